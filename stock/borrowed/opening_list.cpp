/*
 * Lists the goods in use with their figures from an opening ledger, for one partner or summed over
 * all, and lets the user edit the opening values of one partner's goods. Showing the list reads
 * the cost right and then loads through set_partner, fill_list and reload; every change of partner
 * or filter ends in reload too. edit_current hands partner and goods to OpeningEdit, which reads
 * the row when shown, checks the entry and saves it with write_opening. The list then copies the
 * written balance into its current row instead of loading again.
 */
#include "stock/borrowed/opening_list.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace stock {
namespace {

const QString kAllPartners = QStringLiteral("全部单位");
const QString kQtyMask = QStringLiteral("#.######");
const QString kAmountMask = QStringLiteral("0.##");

// Goods columns the goods filter may name, with the list's alias.
const char* const kGoodsFields[] = {"spbm", "sptm", "spmc", "spgg", "spxh", "spcd", "fl", "pybm"};

// Rounded to 6 decimals first, so a calculation residue such as -0.0000001 does not count as
// negative.
bool negative(double v) { return text::round6(v) < 0; }

}  // namespace

// A main window of 1000 × 700 gives a list of 992 × 642 starting 50 down, ending 8 short of the
// right and bottom edges. Without a main window the list keeps its own size.
void place_list_window(QWidget* w) {
  if (!mainform) return;
  w->setGeometry(0, 50, mainform->width() - 8, mainform->height() - 58);
}

// ---------------------------------------------------------------------------
// OpeningEdit

OpeningEdit::OpeningEdit(const OpeningLedger& ledger, const QString& name, QWidget* parent)
    : QDialog(parent), ledger_(ledger) {
  setObjectName(name);
  setWindowTitle(QStringLiteral("期初数据修改"));
  auto* grid = new QGridLayout;
  // Makes either a box the user types in, which drives recompute, or a disabled one that only
  // shows an amount derived from the others.
  auto number = [this](const QString& objectName, bool typed) {
    auto* e = new ui::NumberEdit(this);
    e->setObjectName(objectName);
    if (typed) {
      e->setDecimals(6);
      e->setAllowNegative(true);  // refused on 确定 with its own message
      e->setDisplayMask(QStringLiteral("0.######"));
      e->installEventFilter(this);
      // textEdited comes from typing only. Values set by FormShow therefore do not start
      // recompute, and the stored amounts appear as they were stored.
      connect(e, &QLineEdit::textEdited, this, &OpeningEdit::recompute);
      // A box left empty reads 0.
      connect(e, &QLineEdit::editingFinished, this, [this, e] {
        if (e->isEmpty()) {
          e->setValue(0.0);
          recompute();
        }
      });
    } else {
      e->setEnabled(false);
      e->setDisplayMask(kAmountMask);
    }
    return e;
  };
  int row = 0;
  auto add = [&](const char* caption, QWidget* box) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setBuddy(box);
    grid->addWidget(label, row, 0, Qt::AlignRight);
    grid->addWidget(box, row, 1);
    ++row;
  };
  qty = number(QStringLiteral("qcsl"), true);
  add(ledger.qtyLabel, qty);
  // The path of the Enter key: the quantity, each unit value in ledger order, then 确定. The amount
  // boxes are left out as they take no input.
  enterOrder_ << qty;
  for (const PricedAmount& a : ledger.amounts) {
    auto* p = number(QString::fromLatin1(a.price), true);
    auto* m = number(QString::fromLatin1(a.amount), false);
    add(a.priceLabel, p);
    add(a.amountLabel, m);
    prices << p;
    amounts << m;
    enterOrder_ << p;
  }
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  enterOrder_ << BitBtn1;
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  setMinimumWidth(300);
  connect(BitBtn1, &QPushButton::clicked, this, &OpeningEdit::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Has to be called before the dialog is shown, because FormShow reads the row by these two codes.
void OpeningEdit::set_target(const QString& dwbm, const QString& spbm) {
  dwbm_ = dwbm;
  spbm_ = spbm;
}

void OpeningEdit::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous event comes from the window system, such as a restore after minimizing; loading
  // then would overwrite what the user has typed.
  if (!e->spontaneous()) FormShow();
}

void OpeningEdit::FormShow() {
  // Reset at each showing, or a cancelled edit would look saved to edit_current because of an
  // earlier one.
  saved_ = false;
  loaded_ = Balance();
  try {
    loaded_ = read_balance(account_db(), ledger_, dwbm_, spbm_);
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
  }
  // After a failed read the vectors are empty. Resizing gives one zero per amount, which the loop
  // below needs to index them.
  loaded_.price.resize(ledger_.amounts.size());
  loaded_.amount.resize(ledger_.amounts.size());
  qty->setValue(loaded_.qcsl);
  for (int k = 0; k < prices.size(); ++k) {
    prices[k]->setValue(loaded_.price[k]);
    amounts[k]->setValue(loaded_.amount[k]);
  }
  qty->setFocus();
  qty->selectAll();
}

OpeningEntry OpeningEdit::entry() const {
  OpeningEntry e;
  e.qcsl = db::to_double(qty->value());
  for (const ui::NumberEdit* p : prices) e.price << db::to_double(p->value());
  return e;
}

void OpeningEdit::recompute() {
  const OpeningEntry e = entry();
  for (int k = 0; k < amounts.size(); ++k) amounts[k]->setValue(e.amount(k));
}

// Compares at 6 decimals, the precision the boxes take, so differences in the binary value do not
// count as a change. The amounts need no comparison since they follow from quantity and unit
// value.
bool OpeningEdit::modified() const {
  const OpeningEntry e = entry();
  if (text::round6(e.qcsl) != text::round6(loaded_.qcsl)) return true;
  for (int k = 0; k < e.price.size(); ++k)
    if (text::round6(e.price[k]) != text::round6(loaded_.price.value(k))) return true;
  return false;
}

// Enter moves the focus along enterOrder_ and is swallowed there, so it does not press the default
// button while the user is still in a box. The filter is installed on the typed boxes only; on 确定
// itself Enter keeps its usual effect.
bool OpeningEdit::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    const int i = static_cast<int>(enterOrder_.indexOf(static_cast<QWidget*>(o)));
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && i >= 0 && i + 1 < enterOrder_.size()) {
      enterOrder_[i + 1]->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void OpeningEdit::BitBtn1Click() {
  // An unchanged stored row closes without a write, and saved() stays false. A New row goes on
  // even when unchanged, so confirming zeros still creates it.
  if (loaded_.state != BalanceState::New && !modified()) {
    accept();
    return;
  }
  recompute();
  const OpeningEntry e = entry();
  bool below = negative(e.qcsl);
  for (int k = 0; k < e.price.size(); ++k) below = below || negative(e.price[k]) || negative(e.amount(k));
  if (below) {
    show_info(QStringLiteral("数量、单价、金额不能为负值。"));
    qty->setFocus();
    return;
  }
  // A unit value of 0 is questioned only when there is a quantity, as without one the amount is 0
  // anyway. Each amount of the ledger asks its own question, and one refusal returns to the
  // dialog.
  const bool hasQty = text::round6(e.qcsl) > 0;
  for (int k = 0; k < e.price.size(); ++k) {
    if (hasQty && text::round6(e.price[k]) == 0 && !ask_confirm(QString::fromUtf8(ledger_.amounts[k].zeroQuestion)))
      return;
  }
  // Only a posted row can fall below 0 here, since in the other states the running quantity
  // becomes the entered one, already checked above. With opening 10 and running 2, entering 5
  // gives 2 + 5 - 10 = -3 and asks. This uses the balance loaded at showing; write_opening works
  // out the stored value from a fresh read.
  if (loaded_.state == BalanceState::Posted && negative(shifted_quantity(loaded_, e.qcsl)) &&
      !ask_confirm(QString::fromUtf8(ledger_.negativeQuestion)))
    return;
  try {
    QString refused;
    const std::optional<Balance> written = write_opening(account_db(), ledger_, dwbm_, spbm_, e, &refused);
    // The dialog stays open after a refusal, with the entry kept, and likewise after a database
    // error.
    if (!written) {
      show_info(refused);
      return;
    }
    written_ = *written;
  } catch (const db::DbError& err) {
    show_message(err.message(), true);
    return;
  }
  saved_ = true;
  accept();
}

// ---------------------------------------------------------------------------
// OpeningList

OpeningList::OpeningList(const OpeningLedger& ledger, const QVector<ListFigure>& figures, const QString& name,
                         QWidget* parent)
    : QDialog(parent), ledger_(ledger), figures_(figures) {
  setObjectName(name);
  resize(900, 600);
  Label1 = new QToolButton(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setText(QStringLiteral("全部单位："));
  Label1->setAutoRaise(true);
  Label1->setToolTip(QStringLiteral("显示全部单位"));
  Edit1 = new ui::ButtonEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  Edit1->setMinimumWidth(240);

  QVector<db::DatasetModel::Column> columns{{QStringLiteral("spbm"), QStringLiteral("商品编码"), false},
                                            {QStringLiteral("spmc"), QStringLiteral("商品名称"), false},
                                            {QStringLiteral("spgg"), QStringLiteral("规格"), false},
                                            {QStringLiteral("spxh"), QStringLiteral("型号"), false},
                                            {QStringLiteral("spcd"), QStringLiteral("产地"), false},
                                            {QStringLiteral("jbdw"), QStringLiteral("单位"), false}};
  for (const ListFigure& f : figures_)
    columns.append({QString::fromLatin1(f.field), QString::fromUtf8(f.caption), false});
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1, columns);
  dxDBGrid1->setFooterText(QStringLiteral("spbm"), QStringLiteral("    合计"));
  // The goods name takes the room the figures leave.
  dxDBGrid1->horizontalHeader()->setStretchLastSection(false);
  dxDBGrid1->horizontalHeader()->setSectionResizeMode(dxDBGrid1->fieldColumn(QStringLiteral("spmc")),
                                                      QHeaderView::Stretch);
  for (const ListFigure& f : figures_) {
    const QString field = QString::fromLatin1(f.field);
    // A figure with a negative amount index is the quantity, shown with up to 6 decimals; any
    // other index points into the ledger's amounts and shows up to 2.
    dxDBGrid1->setDisplayMask(field, f.amount < 0 ? kQtyMask : kAmountMask);
    dxDBGrid1->setFooterSum(field, f.amount < 0 ? QStringLiteral("0.######") : kAmountMask);
  }

  top_ = new QHBoxLayout;
  top_->addWidget(Label1);
  top_->addWidget(Edit1);
  buttons_ = new QHBoxLayout;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top_);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons_);

  connect(Edit1, &ui::ButtonEdit::buttonClicked, this, &OpeningList::choose_partner);
  connect(Label1, &QToolButton::clicked, this, &OpeningList::all_partners);
  connect(dxDBGrid1, &QAbstractItemView::activated, this, [this] {
    // Activating a row edits it only where the window has an edit button and that button is
    // enabled, so the grid gives no way around a disabled button.
    if (editButton_ && editButton_->isEnabled()) edit_current();
  });
}

void OpeningList::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void OpeningList::FormShow() {
  place_list_window(this);
  // Set to false before the query, so that a database error leaves the cost hidden. It has to be
  // settled before set_partner, whose reload builds the cost column from it.
  costRight_ = false;
  try {
    costRight_ = shell::operator_has_right(account_db(), 28);
  } catch (const db::DbError&) {
  }
  set_partner(QString(), QString());
  dxDBGrid1->setFocus();
}

// Only reads the shared setting; write_opening asks lock_openings again inside its transaction
// before it writes.
bool OpeningList::may_edit() const { return !sys_config.okflag; }

// An empty code means all partners. Changing the partner also drops both filters, through
// fill_list.
void OpeningList::set_partner(const QString& code, const QString& name) {
  dwbm_ = code;
  Edit1->setText(code.isEmpty() ? kAllPartners : name);
  fill_list();
}

QString OpeningList::partner_text() const { return Edit1->text(); }

void OpeningList::fill_list() {
  rowFilter_.clear();
  goodsFilter_ = shell::ConditionSet();
  reload();
}

// The row filter and the goods filter exclude each other: setting one clears the other. The
// condition goes into the statement as text, so it has to be valid SQL over the list's column
// names.
void OpeningList::set_row_filter(const QString& condition) {
  rowFilter_ = condition;
  goodsFilter_ = shell::ConditionSet();
  reload();
}

void OpeningList::set_goods_filter(const shell::ConditionSet& conditions) {
  rowFilter_.clear();
  goodsFilter_ = conditions;
  reload();
}

void OpeningList::clear_filter() {
  rowFilter_.clear();
  goodsFilter_ = shell::ConditionSet();
  reload();
}

// Picks the ledger column behind a figure: the running one while running_ is set, otherwise the
// opening one.
QString OpeningList::figure_source(const ListFigure& f) const {
  if (f.amount < 0) return running_ ? QStringLiteral("sl") : QStringLiteral("qcsl");
  const PricedAmount& a = ledger_.amounts[f.amount];
  return QString::fromLatin1(running_ ? a.runAmount : a.amount);
}

// Builds and runs the list's statement. The ledger is summed per goods item first, so without a
// partner 3 held at one and 4 at another show as 7; with a partner the sum covers that partner's
// rows alone.
void OpeningList::reload() {
  db::Connection& c = account_db();
  QStringList shown, sums;
  for (const ListFigure& f : figures_) {
    const QString field = QString::fromLatin1(f.field);
    sums << QStringLiteral("sum(%1) as %2").arg(figure_source(f), field);
    // Without the right the cost column stays in the result but reads 0, so the grid keeps its
    // columns, and a row filter on the cost sees 0 as well.
    if (f.amount == 0 && !costRight_) shown << QStringLiteral("0 as ") + field;
    else shown << QStringLiteral("coalesce(t.%1,0) as %1").arg(field);
  }
  // The conditions name bare columns; the alias is needed because spbm exists in both joined
  // tables and would be ambiguous.
  QHash<QString, QString> goodsColumns;
  for (const char* f : kGoodsFields) goodsColumns.insert(QString::fromLatin1(f), QStringLiteral("s.") + f);
  QVariantList values;
  QString partner;
  if (!dwbm_.isEmpty()) {
    partner = QStringLiteral(" where dwbm=?");
    values << dwbm_;
  }
  const shell::SqlCondition goods = shell::render_sql(c, goodsFilter_, goodsColumns);
  // The values are bound by position: the partner's placeholder stands in the inner select, ahead
  // of the goods conditions, so its value has to be first.
  values += goods.values;
  // The left join keeps goods that have no ledger row, with figures of 0, so that an opening can
  // be entered for them. The outer select lets the row filter use the figures by their alias,
  // after the sums and the replacement of nulls.
  const QString sql =
      QStringLiteral(
          "select * from (select s.spbm,s.spmc,s.spgg,s.spxh,s.spcd,s.jbdw,s.sptm,s.fl,s.pybm,%1 from spbm s "
          "left join (select spbm,%2 from %3%4 group by spbm) t on t.spbm=s.spbm where s.zz=0%5) x%6 order by x.spbm")
          .arg(shown.join(','), sums.join(','), QString::fromLatin1(ledger_.table), partner, goods.andClause(),
               rowFilter_.isEmpty() ? QString() : QStringLiteral(" where ") + rowFilter_);
  try {
    ADOQuery1.load(c, sql, values);
  } catch (const db::DbError& e) {
    // Emptied so that rows of the previous partner or filter do not stay under the new heading.
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  if (ADOQuery1.rowCount() > 0) select_row(0);
}

// Falls back to the first row when the grid has no valid current one, and gives -1 for an empty
// list.
int OpeningList::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void OpeningList::select_row(int row) { dxDBGrid1->selectRow(row); }

void OpeningList::choose_partner() {
  para1.clear();
  // The window answers through shared variables. The flag is cleared first, or an earlier answer
  // would be taken for this one if the user cancels.
  result_flag = 0;
  show_registered_window(QStringLiteral("Twldwbmcx"));
  if (result_flag > 0) {
    // Copied before the shared variables are cleared, so the choice is not left behind for another
    // window.
    const QString code = sel_dwbm, name = sel_dwmc;
    sel_dwbm.clear();
    sel_dwmc.clear();
    set_partner(code, name);
  }
  dxDBGrid1->setFocus();
}

void OpeningList::all_partners() { set_partner(QString(), QString()); }

void OpeningList::filter_goods() {
  result_flag = 0;
  // Cleared along with the flag, so conditions from an earlier use are not carried over. Only a
  // flag of 1 replaces the filter; otherwise the list stays as it was.
  result_conditions = shell::ConditionSet();
  show_registered_window(QStringLiteral("Tspbmgl"));
  if (result_flag == 1) set_goods_filter(result_conditions);
  dxDBGrid1->setFocus();
}

void OpeningList::edit_current() {
  const int row = current_row();
  if (row < 0) return;
  if (dwbm_.isEmpty()) {
    show_info(QStringLiteral(" 请选择具体往来单位，汇总数不能修改！"));
    return;
  }
  OpeningEdit* edit = edit_window();
  edit->set_target(dwbm_, ADOQuery1.text(row, QStringLiteral("spbm")));
  edit->exec();
  // False after a cancel and also after confirming an unchanged row; the list already shows the
  // right figures then.
  if (edit->saved()) {
    // The row shows the partner's new figures.
    const Balance& b = edit->written();
    // Follows the choices of figure_source and the cost rule of reload, and has to stay in step
    // with both. As nothing is loaded again, the row keeps its place even if its new figures no
    // longer meet the filter.
    for (const ListFigure& f : figures_) {
      double v = f.amount < 0 ? (running_ ? b.sl : b.qcsl)
                              : (running_ ? b.runAmount.value(f.amount) : b.amount.value(f.amount));
      if (f.amount == 0 && !costRight_) v = 0;
      ADOQuery1.setValue(row, QString::fromLatin1(f.field), v);
    }
  }
  select_row(row);
  dxDBGrid1->setFocus();
}

void OpeningList::print_list(const QString& key, const report::Variables& vars) {
  shell::print_rows(ADOQuery1, key, vars, QStringLiteral("-100"), {.view = dxDBGrid1});
}

// Drops the rows on every way of closing through done; FormShow loads them again at the next
// showing.
void OpeningList::done(int r) {
  ADOQuery1.clear();
  QDialog::done(r);
}

}  // namespace stock
