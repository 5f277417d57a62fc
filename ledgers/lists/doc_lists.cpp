/*
 * Two document lists over prindx, each made of a fixed statement plus conditions rendered by
 * render_sql. The settlement list puts just the period into the SQL and applies kind, partner,
 * open balance and reversal as a row filter, so its selectors work on the period already read. The
 * drill-down list puts its caller's conditions into the SQL and leaves one choice on screen,
 * hiding reversed documents. Both take their input from the shared para variables when shown, and
 * both print the period by cutting it out of the window title, so title and data have to be set
 * together.
 */
#include "ledgers/lists/doc_lists.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/period_picker.h"
#include "shell/shared_state.h"

namespace ledgers {

// For "查看单据 期间A至B" the result is "期间A至B". The test for a negative position is needed because
// mid(-1, 200) would return the beginning of the caption instead of nothing.
QString period_of_caption(const QString& caption) {
  const int at = caption.indexOf(QStringLiteral("期"));
  return at < 0 ? QString() : caption.mid(at, 200);
}

}  // namespace ledgers

namespace {

using views::Footer;

const QString kAll = QStringLiteral("全部");

// The period of a report's parameters ('yyyy-mm-dd'): from the start day to
// the whole end day, whatever time a document carries.
void add_period(shell::ConditionSet& set, const QString& start, const QString& end) {
  // Each end stands alone: text that is no valid yyyy-MM-dd date adds no condition, which leaves
  // that side of the period open.
  const QDate from = QDate::fromString(start.trimmed(), QStringLiteral("yyyy-MM-dd"));
  const QDate to = QDate::fromString(end.trimmed(), QStringLiteral("yyyy-MM-dd"));
  if (from.isValid()) set.add(QStringLiteral("rq"), shell::Match::AtLeast, db::date_text(from));
  // Below the following day, not up to the end day: with an end of 31 March the limit is 1 April,
  // and a document of the 31st at 18:00 is kept.
  if (to.isValid()) set.add(QStringLiteral("rq"), shell::Match::Below, db::date_text(to.addDays(1)));
}

QHBoxLayout* button_row(const QList<QPushButton*>& buttons) {
  auto* row = new QHBoxLayout;
  // The stretch in front pushes the buttons to the right edge, in the order of the list passed in.
  row->addStretch();
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

// ------------------------------------------------------------------ Tdjjscx

const QVector<views::DocListColumn> kSettlementColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djlx", "单据类型", Footer::None, nullptr, 90},
    {"djbh", "编号", Footer::Count, nullptr, 150},
    {"dwmc", "往来单位", Footer::None, nullptr, 160},
    {"zy", "摘要", Footer::None, nullptr, 160},
    {"je", "金额", Footer::Sum, "0.##"},
    {"ye", "未结算金额", Footer::Sum, "0.##"},
    {"ygmc", "经手人"}};

// The kinds that keep an open balance; a document whose partner has no
// record is not listed (the partner table is joined).
const QString kSettlementStatement = QStringLiteral(
    "select a.id,a.rq,a.djlx,a.djbh,a.hcbz,a.dwbm,b.dwmc,a.je,a.ye,a.zy,a.jsr,"
    "(select y.ygmc from ygbm y where y.ygbm=a.jsr) as ygmc "
    "from prindx a join wldwbm b on b.dwbm=a.dwbm where a.djlx in (1,2,4,5,29) and a.draft=0");

// Captions and kind numbers are paired by position, and position 0 means no particular kind. A
// further kind needs an entry in both arrays, a higher upper bound in Tdjjscx::filter_changed and
// its number in the djlx list of kSettlementStatement; missing in the last, it could be chosen but
// would show no rows.
const char* const kSettlementKinds[] = {"全部", "进货单", "进货退货单", "销售单", "销售退货单", "委托结算单"};
const int kSettlementKindNumbers[] = {0, 1, 2, 4, 5, 29};

// ------------------------------------------------------------------ Tmldjcx

const QVector<views::DocListColumn> kDrillColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djbh", "编号", Footer::Count, nullptr, 150},
    {"djlx", "类别", Footer::None, nullptr, 90},
    {"dwmc", "往来单位", Footer::None, nullptr, 160},
    {"zy", "摘要", Footer::None, nullptr, 160},
    {"je", "金额", Footer::Sum, "0.##"},
    {"jsrxm", "经手人"},
    {"bmmc", "部门"},
    {"zdr", "制单人"}};

// Whole header rows with the names of partner, department and handler, as
// the document query reads them.
const QString kDrillStatement = QStringLiteral(
    "select p.*,(select w.dwmc from wldwbm w where w.dwbm=p.dwbm) as dwmc,"
    "(select b.bmmc from bmbm b where b.bmbm=p.bmbm) as bmmc,"
    "(select y.ygmc from ygbm y where y.ygbm=p.jsr) as jsrxm from prindx p");

}  // namespace

// ------------------------------------------------------------------ Tdjjscx

Tdjjscx::Tdjjscx(QWidget* parent)
    : DocListBase(QStringLiteral("Tdjjscx"), QStringLiteral("单据结算查询"), kSettlementColumns, parent) {
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  // The ConditionBox brings its own label and edit box. Label1 and Edit1 merely point at them, so
  // there is one partner selection and its code is read through partner->code().
  partner = new shell::ConditionBox(shell::PeriodCondition::Partner, this);
  Label1 = partner->label;
  Label1->setObjectName(QStringLiteral("Label1"));
  Edit1 = partner->box;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMinimumWidth(180);
  // The three selectors share one handler. It is tied to activated, which setCurrentIndex does not
  // emit, so take_period can put them back to 全部 without filtering the old rows.
  auto combo = [this](const char* name, const QStringList& items) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    connect(c, &QComboBox::activated, this, &Tdjjscx::filter_changed);
    return c;
  };
  QStringList kinds;
  for (const char* k : kSettlementKinds) kinds << QString::fromUtf8(k);
  ComboBox1 = combo("ComboBox1", kinds);
  ComboBox2 = combo("ComboBox2", {kAll, QStringLiteral("未完成结算的单据"), QStringLiteral("已完成结算的单据")});
  ComboBox3 = combo("ComboBox3", {kAll, QStringLiteral("未红冲的单据"), QStringLiteral("已红冲的单据")});
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("查看单据"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("期间"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("打印预览"));
  Button4 = shell::make_button(this, QStringLiteral("Button4"), QStringLiteral("退出"));

  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(Edit1);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("单据类型："), this));
  top->addWidget(ComboBox1);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("结算类型："), this));
  top->addWidget(ComboBox2);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("红冲类型："), this));
  top->addWidget(ComboBox3);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(button_row({Button1, Button2, Button3, Button4}));

  // A partner chosen or put back to all narrows the rows; the grid keeps the focus.
  connect(partner, &shell::ConditionBox::changed, this, [this] {
    filter_changed();
    dxDBGrid1->setFocus();
  });
  // QWidget::setFocus is overloaded; qOverload<>() picks the form without arguments.
  connect(Edit1, &ui::ButtonEdit::buttonClicked, dxDBGrid1, qOverload<>(&QWidget::setFocus));
  connect(Button1, &QPushButton::clicked, this, [this] { open_current(3); });
  connect(Button2, &QPushButton::clicked, this, &Tdjjscx::periodClick);
  connect(Button3, &QPushButton::clicked, this, &Tdjjscx::printClick);
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdjjscx::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // A show event sent by the window system, such as restoring the window, must not reset the
  // selectors and read again.
  if (!e->spontaneous()) FormShow();
}

// Placing the window belongs to showing it, so it stays out of take_period, which periodClick
// repeats while the window is open.
void Tdjjscx::FormShow() {
  place();
  take_period();
  dxDBGrid1->setFocus();
}

// The period is copied into members, and the selectors go back to 全部 before the read so that they
// agree with the unrestricted rows that follow.
void Tdjjscx::take_period() {
  start_ = para1;
  end_ = para2;
  partner->reset();
  for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) c->setCurrentIndex(0);
  reset_sort();
  shell::ConditionSet period;
  add_period(period, start_, end_);
  QHash<QString, QString> cols;
  // The statement joins two tables, so the bare field names of the conditions are mapped to the
  // document table's alias: rq becomes a.rq.
  for (const shell::Condition& c : period.items()) cols.insert(c.field, QStringLiteral("a.") + c.field);
  const shell::SqlCondition w = shell::render_sql(account_db(), period, cols);
  setWindowTitle(QStringLiteral("单据结算查询  期间") + start_ + QStringLiteral("至") + end_);
  // This is the kind condition filter_changed uses for 全部, so the first display and a later return
  // to 全部 treat kinds alike.
  shell::ConditionSet kinds;
  kinds.add(QStringLiteral("djlx"), shell::Match::AtLeast, 1);
  // andClause, because the statement already has a where; w.values fill the placeholders in the
  // same order.
  set_source(kSettlementStatement + w.andClause(), w.values, QStringLiteral("id"), kinds, false);
}

// Builds the whole filter anew from every selector, so changing one keeps the effect of the
// others. Nothing is added to the SQL here, and the period stays as take_period read it.
void Tdjjscx::filter_changed() {
  using shell::Match;
  shell::ConditionSet f;
  // Position and kind number differ from the third entry on: 销售单 is position 3 and kind 4, 委托结算单
  // position 5 and kind 29. The bound turns the -1 of a combo box without selection into 全部 and
  // keeps the index inside the array.
  const int kind = kSettlementKindNumbers[qBound(0, ComboBox1->currentIndex(), 5)];
  if (kind == 0) f.add(QStringLiteral("djlx"), Match::AtLeast, 1);
  else f.add(QStringLiteral("djlx"), Match::Exact, kind);
  f.add(QStringLiteral("dwbm"), Match::Exact, partner->code());
  // A return's negative balance is open too.
  if (ComboBox2->currentIndex() == 1) f.add(QStringLiteral("ye"), Match::Differs, 0);
  else if (ComboBox2->currentIndex() == 2) f.add(QStringLiteral("ye"), Match::Exact, 0);
  // Position 0 adds no condition, so reversed and unreversed documents show together.
  if (ComboBox3->currentIndex() == 1) f.add(QStringLiteral("hcbz"), Match::Exact, 0);
  else if (ComboBox3->currentIndex() == 2) f.add(QStringLiteral("hcbz"), Match::Exact, 1);
  set_filter(f, false);
}

void Tdjjscx::periodClick() {
  // Cleared first because the flag is shared; a leftover value would pass for a confirmed period.
  // After a cancel the rows and selectors stay as they were.
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq"));
  if (result_flag != 0) {
    para1 = result1;
    para2 = result2;
    take_period();
  }
  dxDBGrid1->setFocus();
}

void Tdjjscx::printClick() {
  // Taken from the title, which take_period writes along with the read, so the printed period is
  // the one of the rows shown, even if para1 and para2 have since been changed by another window.
  print(QStringLiteral("djjscx"), {{QStringLiteral("期间"), ledgers::period_of_caption(windowTitle())}});
}

// ------------------------------------------------------------------ Tmldjcx

Tmldjcx::Tmldjcx(QWidget* parent) : DocListBase(QStringLiteral("Tmldjcx"), QStringLiteral("单据查询"), kDrillColumns, parent) {
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({kAll, QStringLiteral("过滤红冲")});
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("查看单据"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("打印预览"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("退出"));
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("红冲过滤："), this));
  top->addWidget(ComboBox1);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(button_row({Button1, Button2, Button3}));
  connect(ComboBox1, &QComboBox::activated, this, &Tmldjcx::filter_changed);
  connect(Button1, &QPushButton::clicked, this, [this] { open_current(3); });
  connect(Button2, &QPushButton::clicked, this, &Tmldjcx::printClick);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void Tmldjcx::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tmldjcx::FormShow() {
  place();
  take_parameters();
  dxDBGrid1->setFocus();
}

// The period and the codes come straight from the para variables, so the caller has to fill them
// before showing the window. The codes are trimmed and then compared exactly.
void Tmldjcx::take_parameters() {
  using shell::Match;
  shell::ConditionSet set;
  add_period(set, para1, para2);
  bool numeric = false;
  // para8 is text: "4" gives kind 4, while blank or other text leaves numeric false and ends as
  // kind -1.
  const int kind = para8.trimmed().toInt(&numeric);
  // A kind that is no number lists nothing rather than every kind.
  set.add(QStringLiteral("djlx"), Match::Exact, numeric ? kind : -1);
  // Codes held by the caller's condition boxes: compared as stored.
  set.add(QStringLiteral("dwbm"), Match::Exact, para3.trimmed());
  set.add(QStringLiteral("ckbm"), Match::Exact, para5.trimmed());
  set.add(QStringLiteral("jsr"), Match::Exact, para6.trimmed());
  set.add(QStringLiteral("bmbm"), Match::Exact, para7.trimmed());
  // kDrillStatement calls the document table p, so each condition is mapped to it, for example
  // dwbm to p.dwbm.
  QHash<QString, QString> cols;
  for (const shell::Condition& c : set.items()) cols.insert(c.field, QStringLiteral("p.") + c.field);
  const shell::SqlCondition w = shell::render_sql(account_db(), set, cols);
  setWindowTitle(QStringLiteral("查看单据 期间") + para1 + QStringLiteral("至") + para2);
  reset_sort();
  ComboBox1->setCurrentIndex(0);
  // where() and not andClause(), since kDrillStatement ends with its from clause. The empty set
  // means no row filter: the caller's conditions are already in the SQL.
  set_source(kDrillStatement + w.where(), w.values, QStringLiteral("id"), {}, false);
}

// Position 1 is 过滤红冲; position 0 shows reversed documents again.
void Tmldjcx::filter_changed() { set_hide_reversed(ComboBox1->currentIndex() == 1); }

void Tmldjcx::printClick() {
  print(QStringLiteral("mldjcx"), {{QStringLiteral("期间"), ledgers::period_of_caption(windowTitle())}});
}
