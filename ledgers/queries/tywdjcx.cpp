/*
 * Lists business documents, narrows them by kind and reversal, and lets an operator view, copy or
 * partly edit them. Tywdjcx takes its conditions from result_conditions on showing and after its
 * conditions window has answered; the two selectors then only change the filter laid over that
 * statement. Tywdjcx2 edits three header fields of the list's current row: it needs set_list()
 * before it is shown, writes the database first and then updates the row in place. The right to
 * change a kind is tested for the button, on the click and again before writing.
 */
#include "ledgers/queries/tywdjcx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ledgers/queries/draft_copy.h"
#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/frame/picker_field.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

const QString kAll = QStringLiteral("全部");

// Saved documents of a kind are changed only with the kind's right; viewing needs none.
bool may_change_kind(int djlx) {
  // A kind that is not found is refused; a kind whose right is 0 may be changed by everyone.
  const shell::DocKind* k = shell::find_doc_kind(djlx);
  return k && (k->right == 0 || shell::current_rights().has(k->right));
}

// An emptied code box is stored as null, not as an empty string. The code itself is passed on
// untrimmed; the trimming only serves the test.
QVariant code_or_null(const QString& code) {
  return code.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(code);
}

ui::ButtonEdit* name_box(QWidget* parent, const QString& name) {
  auto* e = new ui::ButtonEdit(parent);
  e->setObjectName(name);
  return e;
}

}  // namespace

// ------------------------------------------------------------------ Tywdjcx

namespace {

// Tywdjcx2 rewrites bmmc, jsrxm and zy in the list's rows by these names after a save, so renaming
// a column here means changing it there too.
const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", views::Footer::Text, "合计", 90},
    {"djbh", "编号", views::Footer::Count, nullptr, 150},
    {"djlx", "类别", views::Footer::None, nullptr, 90},
    {"zhekou", "单据统一折扣"},
    {"dwmc", "往来单位", views::Footer::None, nullptr, 160},
    {"zy", "摘要", views::Footer::None, nullptr, 160},
    {"je", "金额", views::Footer::Sum, "0.##"},
    {"jsrxm", "经手人"},
    {"bmmc", "部门"},
    {"zdr", "制单人"}};

// Position links these texts to kind_entries(): both hold 33 entries, and the last one, 产品出库单 at
// index 32, stands for kind 40. An entry added to one needs its partner at the same place in the
// other.
const char* const kKindTexts[] = {"全部",       "进货单",     "进货退货单",   "付款单",     "销售单",
                                  "销售退货单", "收款单",     "POS销售单",    "POS销售退货单", "领料单",
                                  "退料单",     "产品入库单", "报损单",       "报溢单",     "存货移库",
                                  "存货调价",   "组装拆卸单", "借进",         "借进还出",   "借出",
                                  "借出还入",   "费用支出单", "其他收入",     "银行存取款单", "应付款增加",
                                  "应付款减少", "应收款增加", "应收款减少",   "委托发货单", "委托结算单",
                                  "委托退货单", "委托调价单", "产品出库单"};

}  // namespace

const QList<int>& Tywdjcx::kind_entries() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const QList<int> kinds = [] {
    QList<int> k{0};
    for (int i = 1; i <= 31; ++i) k << i;
    k << 40;
    return k;
  }();
  return kinds;
}

// Shared with the draft query, which passes its own names and then changes some of the widgets and
// connections made here. The members must therefore exist by the time this constructor ends.
Tywdjcx::Tywdjcx(const QString& name, const QString& caption, const QString& conditions, const QString& printKey,
                 QWidget* parent)
    : DocListBase(name, caption, kColumns, parent), conditionsWindow_(conditions), printKey_(printKey) {
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  for (const char* t : kKindTexts) ComboBox1->addItem(QString::fromUtf8(t));
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItems({kAll, QStringLiteral("过滤红冲")});
  const char* const captions[] = {"查看单据", "修改", "过滤", "复制草稿", "打印预览", "退出"};
  // The addresses of the members let one loop create the buttons and assign them; the order must
  // match the captions above, as the index also gives the object name.
  QPushButton** buttons[] = {&Button1, &Button2, &Button3, &Button4, &Button5, &Button6};
  auto* buttonRow = button_row = new QHBoxLayout;
  buttonRow->addStretch();
  for (int i = 0; i < 6; ++i) {
    *buttons[i] = shell::make_button(this, QStringLiteral("Button%1").arg(i + 1), QString::fromUtf8(captions[i]));
    buttonRow->addWidget(*buttons[i]);
  }
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("单据类型："), this));
  top->addWidget(ComboBox1);
  top->addSpacing(20);
  Label2 = new QLabel(QStringLiteral("红冲过滤："), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  top->addWidget(Label2);
  top->addWidget(ComboBox2);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttonRow);

  // activated is emitted when the user picks an entry, not when code sets the index.
  // take_conditions() can thus reset both selectors without setting off filter_changed().
  connect(ComboBox1, &QComboBox::activated, this, &Tywdjcx::filter_changed);
  connect(ComboBox2, &QComboBox::activated, this, &Tywdjcx::filter_changed);
  connect(Button1, &QPushButton::clicked, this, &Tywdjcx::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Tywdjcx::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &Tywdjcx::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &Tywdjcx::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &Tywdjcx::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &QDialog::reject);
  // The edit right depends on the kind of the current row, so moving to another row has to test it
  // again. list_read() covers a list that was read anew.
  connect(dxDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { update_buttons(); });
}

void Tywdjcx::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tywdjcx::FormShow() {
  place();
  take_conditions();
  dxDBGrid1->setFocus();
}

// Starts a new list from the shared conditions. Both selectors go back to their first entry so
// that they agree with the filter passed along with the statement, which is every kind from 1 up.
void Tywdjcx::take_conditions() {
  conditions_ = result_conditions;
  reset_sort();
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(0);
  QVariantList values;
  // Fills values along with the statement, so the two must be handed to set_source() together.
  const QString sql = views::doc_header_statement(conditions_, values);
  shell::ConditionSet kinds;
  kinds.add(QStringLiteral("djlx"), shell::Match::AtLeast, 1);
  set_source(sql, values, QStringLiteral("id"), kinds, false);
}

// Entry 0 keeps all kinds from 1 up; any other entry is looked up by position, so index 5 asks for
// kind 5 and index 32 for kind 40. The reversal filter is on only for the second entry of
// ComboBox2.
void Tywdjcx::filter_changed() {
  const int entry = ComboBox1->currentIndex();
  shell::ConditionSet kinds;
  if (entry <= 0) kinds.add(QStringLiteral("djlx"), shell::Match::AtLeast, 1);
  else kinds.add(QStringLiteral("djlx"), shell::Match::Exact, kind_entries().value(entry));
  set_filter(kinds, ComboBox2->currentIndex() == 1);
}

bool Tywdjcx::may_edit_current() const {
  // With no rows there is no kind to test, so the edit button is disabled on an empty list.
  if (empty()) return false;
  return may_change_kind(static_cast<int>(db::to_int64(current_value(QStringLiteral("djlx")))));
}

void Tywdjcx::update_buttons() { Button2->setEnabled(may_edit_current()); }

void Tywdjcx::list_read() { update_buttons(); }

void Tywdjcx::Button1Click() { open_current(2); }

void Tywdjcx::Button2Click() {
  if (!may_edit_current()) return;
  Tywdjcx2* w = shell::window<Tywdjcx2>();
  // The list must be set before exec(), because showing the window makes it read the current row.
  w->set_list(this);
  w->exec();
  dxDBGrid1->setFocus();
}

void Tywdjcx::Button3Click() {
  // Reset so that a flag left by an earlier window is not taken for an answer; without one, the
  // list and its selectors stay as they are.
  result_flag = 0;
  show_registered_window(conditionsWindow_);
  if (result_flag > 0) take_conditions();
  dxDBGrid1->setFocus();
}

void Tywdjcx::Button4Click() {
  if (empty()) return;
  sel_id = db::to_int64(current_value(QStringLiteral("id")));
  const int kind = static_cast<int>(db::to_int64(current_value(QStringLiteral("djlx"))));
  // The same two kinds that copy_to_draft() accepts; for others the button does nothing.
  if (kind != 1 && kind != 4) return;
  ledgers::DraftCopy copy;
  // A database error is shown and ends the step, with the list left as it was.
  try {
    copy = ledgers::copy_to_draft(sel_id);
  } catch (const db::DbError& e) {
    show_info(e.message());
    return;
  }
  // An id of 0 means nothing was copied, for instance because the document no longer exists, so no
  // success is reported.
  if (copy.id == 0) return;
  show_message(QStringLiteral("草稿复制成功,编号为: ") + copy.djbh);
  reload();
  dxDBGrid1->setFocus();
}

void Tywdjcx::Button5Click() { print(printKey_); }

// ------------------------------------------------------------------ Tywdjcx2

Tywdjcx2::Tywdjcx2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tywdjcx2"));
  setWindowTitle(QStringLiteral("部分数据修改"));
  cxButtonEdit1 = name_box(this, QStringLiteral("cxButtonEdit1"));
  cxButtonEdit2 = name_box(this, QStringLiteral("cxButtonEdit2"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // The limit counts GBK bytes, not characters: 60 bytes hold 30 Chinese characters or 60 ASCII
  // ones.
  shell::limit_gbk_bytes(Edit1, 60);
  Edit1->installEventFilter(this);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("部门："), this), 0, 0);
  g->addWidget(cxButtonEdit1, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("经手人："), this), 1, 0);
  g->addWidget(cxButtonEdit2, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("摘要："), this), 2, 0);
  g->addWidget(Edit1, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(g);
  layout->addLayout(buttons);
  resize(360, 160);
  department = new shell::PickerField(cxButtonEdit1, {QStringLiteral("bmbm"), QStringLiteral("Tbmbmcx")}, this);
  handler = new shell::PickerField(cxButtonEdit2, {QStringLiteral("ygbm"), QStringLiteral("Tygbmcx")}, this);
  // Enter runs from department to handler to memo; from there eventFilter() takes it to the
  // confirm button.
  department->next_focus = [this] { return cxButtonEdit2; };
  handler->next_focus = [this] { return Edit1; };
  connect(BitBtn1, &QPushButton::clicked, this, &Tywdjcx2::okClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tywdjcx2::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// Runs at each showing, so a window used again takes up the row that is current now. The row
// number is kept for okClick(); without a list it is -1 and the boxes are blank.
void Tywdjcx2::FormShow() {
  row_ = list_ ? list_->current_row() : -1;
  auto value = [this](const char* f) { return row_ < 0 ? QString() : list_->list.value(row_, QString::fromLatin1(f)).toString(); };
  department->set(value("bmbm"), value("bmmc"));
  handler->set(value("jsr"), value("jsrxm"));
  Edit1->setText(value("zy"));
  cxButtonEdit1->setFocus();
}

bool Tywdjcx2::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit1 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      BitBtn1->setFocus();
      // The key ends here, so Enter in the memo only moves the focus and does not also reach the
      // dialog.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Returns true only after the change is committed and shown in the list. A missing row or right
// closes the window as cancelled, while a database error keeps it open with the entries still in
// place.
bool Tywdjcx2::okClick() {
  // row_ dates from the showing, so it is checked against the rows the list holds now before it is
  // used.
  if (!list_ || row_ < 0 || row_ >= list_->list.rowCount()) {
    reject();
    return false;
  }
  // A box left after typing without Enter shows its held code again first.
  department->leave();
  handler->leave();
  views::DocListModel& rows = list_->list;
  const qint64 id = db::to_int64(rows.value(row_, QStringLiteral("id")));
  // Tested again on the row about to be written, since this window can be given any list through
  // set_list().
  if (!may_change_kind(static_cast<int>(db::to_int64(rows.value(row_, QStringLiteral("djlx")))))) {
    reject();
    return false;
  }
  db::Connection& c = account_db();
  try {
    db::Transaction t(c);
    // Taken before the update, inside the transaction, as the other steps that write documents do.
    lock_header();
    c.exec(QStringLiteral("update prindx set bmbm=?,jsr=?,zy=? where id=?"),
           {code_or_null(department->code()), code_or_null(handler->code()), Edit1->text(), id});
    t.commit();
  } catch (const db::DbError& e) {
    show_info(e.message());
    return false;
  }
  // Reached only after the commit, so the list never shows a change that failed. Codes and names
  // are both replaced: the names are what the grid displays, and the codes fill this window when
  // the row is edited again. The list need not be read anew.
  rows.setValue(row_, QStringLiteral("bmbm"), code_or_null(department->code()));
  rows.setValue(row_, QStringLiteral("bmmc"), department->name());
  rows.setValue(row_, QStringLiteral("jsr"), code_or_null(handler->code()));
  rows.setValue(row_, QStringLiteral("jsrxm"), handler->name());
  rows.setValue(row_, QStringLiteral("zy"), Edit1->text());
  accept();
  return true;
}
