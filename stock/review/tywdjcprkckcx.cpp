/*
 * Finds documents waiting for review. The conditions dialog adds fixed conditions for the review
 * state and the document kinds to what the user enters. The list builds its statement from the
 * shared result_conditions, narrows the rows by kind, and hands the chosen document to Tlldsh
 * through shared variables, which must be set before that window opens.
 */
#include "stock/review/tywdjcprkckcx.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace stock {

// Each setting contributes its own kind: both on gives 11 and 40, both off an empty list.
QVariantList review_kinds() {
  QVariantList kinds;
  if (sys_config.jhd_inflag) kinds << 11;
  if (sys_config.xsd_outflag) kinds << 40;
  return kinds;
}

}  // namespace stock

// ------------------------------------------------------------ Tywdjcprkckcx1

Tywdjcprkckcx1::Tywdjcprkckcx1(QWidget* parent)
    : Tywdjcx1(QStringLiteral("Tywdjcprkckcx1"), QStringLiteral("待审核单据查询条件"), 3, parent) {
  // editingFinished comes on Enter or when the field loses focus, so a cleared date is refilled as
  // the user moves on.
  connect(dxDateEdit1, &QLineEdit::editingFinished, this, &Tywdjcprkckcx1::default_dates);
  connect(dxDateEdit2, &QLineEdit::editingFinished, this, &Tywdjcprkckcx1::default_dates);
}

// A date the user cleared is the last 30 days' start or end again.
void Tywdjcprkckcx1::default_dates() {
  // Counted from the login date, not the computer's clock: a login date of 31 March gives 1 March
  // as the start.
  const QDate today = login_date.date();
  dxDateEdit1->setDateIfNone(today.addDays(-30));
  dxDateEdit2->setDateIfNone(today);
}

// The conditions of the document query without a project.
void Tywdjcprkckcx1::shown() {
  Tywdjcx1::shown();
  // Hidden after the base class has prepared the form, so its setup cannot bring the field back.
  Label10->hide();
  cxButtonEdit6->hide();
  cxButtonEdit6->setEnabled(false);
}

void Tywdjcprkckcx1::add_conditions(shell::ConditionSet& set) {
  using shell::Match;
  // Must precede the base call, which would otherwise meet a date still empty.
  default_dates();
  Tywdjcx1::add_conditions(set);
  // Tlldsh::pending tests the same two fields again before it lets a document be posted.
  set.add(QStringLiteral("ifcheck"), Match::Exact, QStringLiteral("f"));
  set.add(QStringLiteral("hcbz"), Match::Exact, 0);
  const QVariantList kinds = stock::review_kinds();
  if (!kinds.isEmpty()) set.add(QStringLiteral("djlx"), Match::OneOf, kinds);
}

// ------------------------------------------------------------- Tywdjcprkckcx

namespace {

const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", views::Footer::Text, "合计", 90},
    {"djbh", "编号", views::Footer::Count, nullptr, 150},
    {"djlx", "类别", views::Footer::None, nullptr, 90},
    {"dwmc", "往来单位", views::Footer::None, nullptr, 160},
    {"zy", "摘要", views::Footer::None, nullptr, 160},
    {"je", "金额", views::Footer::Sum, "0.##"},
    {"jsrxm", "经手人"},
    {"bmmc", "部门"},
    {"zdr", "制单人"}};

// 单据类型: its entries and their kinds (0: every kind).
const struct {
  // The combo box is filled in this order and filter_changed uses its index to look up the kind
  // here, so an entry's text and kind must move together.
  const char* text;
  int djlx;
} kKindEntries[] = {{"全部", 0}, {"产品入库单", 11}, {"产品出库单", 40}};

}  // namespace

Tywdjcprkckcx::Tywdjcprkckcx(QWidget* parent)
    : DocListBase(QStringLiteral("Tywdjcprkckcx"), QStringLiteral("待审核单据查询"), kColumns, parent) {
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  dxDBGrid1->setAlternatingRowColors(true);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  for (const auto& e : kKindEntries) ComboBox1->addItem(QString::fromUtf8(e.text));
  const char* const captions[] = {"调入单据", "过滤", "打印预览", "退出"};
  // Holds the addresses of the member pointers, so the loop can create each button and store it in
  // its member.
  QPushButton** buttons[] = {&Button1, &Button2, &Button3, &Button4};
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  for (int i = 0; i < 4; ++i) {
    *buttons[i] = shell::make_button(this, QStringLiteral("Button%1").arg(i + 1), QString::fromUtf8(captions[i]));
    buttonRow->addWidget(*buttons[i]);
  }
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("单据类型："), this));
  top->addWidget(ComboBox1);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttonRow);

  // activated fires on a user's choice only, so the setCurrentIndex in take_conditions does not
  // start a second filtering.
  connect(ComboBox1, &QComboBox::activated, this, &Tywdjcprkckcx::filter_changed);
  connect(Button1, &QPushButton::clicked, this, &Tywdjcprkckcx::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Tywdjcprkckcx::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &Tywdjcprkckcx::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tywdjcprkckcx::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Restoring a minimized window must not run FormShow, which would reset the sort order and the
  // chosen kind.
  if (!e->spontaneous()) FormShow();
}

void Tywdjcprkckcx::FormShow() {
  place();
  take_conditions();
  dxDBGrid1->setFocus();
}

// Starts over with a new result: sorting is reset and the kind returns to 全部, matching the
// unrestricted filter set below. doc_header_statement fills values along with the statement, so
// the two must be passed on together.
void Tywdjcprkckcx::take_conditions() {
  reset_sort();
  ComboBox1->setCurrentIndex(0);
  QVariantList values;
  const QString sql = views::doc_header_statement(result_conditions, values);
  shell::ConditionSet kinds;
  kinds.add(QStringLiteral("djlx"), shell::Match::AtLeast, 1);
  set_source(sql, values, QStringLiteral("id"), kinds, false);
}

void Tywdjcprkckcx::filter_changed() {
  // A combo box without a selection reports -1, which is treated as the first entry, 全部.
  const int entry = qMax(0, ComboBox1->currentIndex());
  shell::ConditionSet kinds;
  // 0 marks 全部 and becomes "at least 1"; 产品入库单 becomes exactly 11.
  if (kKindEntries[entry].djlx == 0) kinds.add(QStringLiteral("djlx"), shell::Match::AtLeast, 1);
  else kinds.add(QStringLiteral("djlx"), shell::Match::Exact, kKindEntries[entry].djlx);
  set_filter(kinds, false);
}

void Tywdjcprkckcx::Button1Click() {
  if (empty()) return;
  // Tlldsh counts a document as pending only in mode 2; another mode would open it without the
  // offer to post.
  open_mode = 2;
  open_id = db::to_int64(current_value(QStringLiteral("id")));
  para1 = QString::number(db::to_int64(current_value(QStringLiteral("djlx"))));
  show_registered_window(QStringLiteral("Tlldsh"));
  // The document may have been posted in the window, so the rows are read again.
  reload();
  dxDBGrid1->setFocus();
}

void Tywdjcprkckcx::Button2Click() {
  // Cleared first, so a value left from an earlier query is not taken for a confirmation; if it is
  // still 0 afterwards, the list keeps its present result.
  result_flag = 0;
  show_registered_window(QStringLiteral("Tywdjcprkckcx1"));
  if (result_flag > 0) take_conditions();
  dxDBGrid1->setFocus();
}

void Tywdjcprkckcx::Button3Click() { print(QStringLiteral("ywdjcx")); }
