/*
 * Shows one partner's ledger of a period and, in reconciliation mode, lets its rows be ticked and
 * its sales bills be invoiced. The model keeps all rows as read plus a list of positions in them,
 * which filtering and sorting rebuild; the rows themselves do not move. FormShow copies the shared
 * parameters, reads the rows, hands them to the model and then applies the starting filter, in
 * that order. Ticks change in memory only and are written together on exit.
 */
#include "ledgers/accounts/tysyfmxz.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "ledgers/accounts/bill_invoices.h"
#include "ledgers/accounts/ledger_controls.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/print/print.h"
#include "shell/shared_state.h"
#include "views/doclist.h"

namespace ledgers {
namespace {

// One caption per Col, in its order; the one for kYsyfye gives way to the title set for the view.
const char* const kCaptions[] = {"日期",     "编号",     "单据类型", "摘要",     "增加金额",
                                 "减少金额", "余额",     "对帐标志", "开票金额", "未开票金额"};
enum Col { kRq, kDjbh, kDjlx, kZy, kZjje, kJsje, kYsyfye, kDzbz, kKpje, kWkpje, kColumns };

// Gives the stored value, not its display: djlx stays a number, so sorting that column goes by
// kind number and not by name.
QVariant field_value(const LedgerRow& r, int col) {
  switch (col) {
    case kRq: return r.rq;
    case kDjbh: return r.djbh;
    case kDjlx: return r.djlx;
    case kZy: return r.zy;
    case kZjje: return r.zjje;
    case kJsje: return r.jsje;
    case kYsyfye: return r.ysyfye;
    case kDzbz: return r.dzbz;
    case kKpje: return r.kpje;
    case kWkpje: return r.wkpje;
  }
  return {};
}

}  // namespace

// A name's position is its column number, so the list must keep the order of Col. Printing takes
// its columns from here too.
const QStringList& PartnerLedgerModel::fields() {
  static const QStringList f{"rq", "djbh", "djlx", "zy", "zjje", "jsje", "ysyfye", "dzbz", "kpje", "wkpje"};
  return f;
}

// Drops filter and sort along with the old rows, so a caller that wants a filter must set it
// afterwards, as FormShow does.
void PartnerLedgerModel::set_rows(QVector<LedgerRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  filter_ = Filter::None;
  sortField_.clear();
  rebuild();
  endResetModel();
}

// The sort stays in force; only the shown rows are picked again.
void PartnerLedgerModel::set_filter(Filter f) {
  beginResetModel();
  filter_ = f;
  rebuild();
  endResetModel();
}

void PartnerLedgerModel::sort_by(const QString& field, Qt::SortOrder order) {
  beginResetModel();
  // 未开票金额 sorts by the invoiced amount.
  sortField_ = field.compare(QLatin1String("wkpje"), Qt::CaseInsensitive) == 0 ? QStringLiteral("kpje") : field;
  sortOrder_ = order;
  rebuild();
  endResetModel();
}

void PartnerLedgerModel::clear_sort() {
  beginResetModel();
  sortField_.clear();
  rebuild();
  endResetModel();
}

// visible_ holds positions in rows_: with four rows and the second one reversed, HideReversed
// gives 0, 2, 3. Callers wrap this in a model reset because the row count may change.
void PartnerLedgerModel::rebuild() {
  visible_.clear();
  for (int i = 0; i < rows_.size(); ++i) {
    const LedgerRow& r = rows_[i];
    if ((filter_ == Filter::HideReversed && r.hcbz) || (filter_ == Filter::Unreconciled && r.dzbz) ||
        (filter_ == Filter::Reconciled && !r.dzbz))
      continue;
    visible_.push_back(i);
  }
  // An empty or unknown sort field gives −1 and leaves the order as read.
  const int col = static_cast<int>(fields().indexOf(sortField_.toLower()));
  if (col < 0) return;
  // Ties keep the id order.
  std::stable_sort(visible_.begin(), visible_.end(), [&](int a, int b) {
    const QVariant va = field_value(rows_[a], col), vb = field_value(rows_[b], col);
    const QPartialOrdering o = QVariant::compare(va, vb);
    // Descending tests for Greater instead of reversing the result, so ties keep id order both
    // ways: amounts 50, 20, 50 with ids 1, 2, 3 come out as 1, 3, 2.
    return sortOrder_ == Qt::AscendingOrder ? o == QPartialOrdering::Less : o == QPartialOrdering::Greater;
  });
}

// Takes a position in rows_, not a shown row; a row hidden by the filter needs no signal. The
// filter is not applied again, so a row ticked under 只显示未对帐单据 stays in view until the next
// rebuild.
void PartnerLedgerModel::row_changed(int index) {
  const int row = static_cast<int>(visible_.indexOf(index));
  if (row >= 0) emit dataChanged(this->index(row, 0), this->index(row, kColumns - 1));
}

void PartnerLedgerModel::set_balance_title(const QString& title) {
  balanceTitle_ = title;
  emit headerDataChanged(Qt::Horizontal, kYsyfye, kYsyfye);
}

int PartnerLedgerModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

int PartnerLedgerModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant PartnerLedgerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= visible_.size()) return {};
  const LedgerRow& r = shown(index.row());
  if (role == Qt::ForegroundRole) return r.hcbz ? QVariant(QBrush(Qt::red)) : QVariant();
  // Only the display shows the kind's name; EditRole falls through to the number, which is what
  // printClick takes.
  if (role == Qt::DisplayRole && index.column() == kDjlx) return views::doc_kind_name(r.djlx);
  if (role == Qt::DisplayRole || role == Qt::EditRole) return field_value(r, index.column());
  return {};
}

QVariant PartnerLedgerModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= kColumns) return QAbstractTableModel::headerData(section, o, role);
  if (role == ui::FieldNameRole) return fields()[section];
  if (role == ui::CodeNamesRole && section == kDjlx) return QVariant::fromValue(ui::CodeNames{views::doc_kind_name});
  if (role == Qt::DisplayRole) return section == kYsyfye ? balanceTitle_ : QString::fromUtf8(kCaptions[section]);
  return {};
}

}  // namespace ledgers

using ledgers::LedgerMode;
using ledgers::LedgerView;
using Filter = ledgers::PartnerLedgerModel::Filter;

Tysyfmxz::Tysyfmxz(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tysyfmxz"));
  setWindowTitle(QStringLiteral("应收应付明细"));
  resize(1000, 600);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  CheckBox1 = ledgers::make_reversed_check(this);
  ComboBox1 = ledgers::make_reconciled_combo(this);
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("查看单据"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("打印预览"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("退出"));

  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  dxDBGrid1->setModel(&model);
  dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  dxDBGrid1->setCheckField(QStringLiteral("dzbz"));
  dxDBGrid1->setFooterText(QStringLiteral("rq"), QStringLiteral("合计"));
  dxDBGrid1->setFooterCount(QStringLiteral("djbh"));
  for (const char* f : {"zjje", "jsje", "ysyfye", "kpje", "wkpje"}) {
    dxDBGrid1->setDisplayMask(QString::fromLatin1(f), QStringLiteral("0.##"));
    dxDBGrid1->setFooterSum(QString::fromLatin1(f), QStringLiteral("0.##"));
  }
  const int widths[] = {90, 150, 90, 180, 100, 100, 100, 70, 100, 100};
  for (int i = 0; i < 10; ++i) dxDBGrid1->setColumnWidth(i, widths[i]);
  dxDBGrid1->installEventFilter(this);

  ledgers::lay_out_ledger(this, {Button1, Button2, Button3}, {Label1, Label2, Label3}, CheckBox1, ComboBox1, dxDBGrid1);

  connect(Button1, &QPushButton::clicked, this, &Tysyfmxz::viewClick);
  connect(Button2, &QPushButton::clicked, this, &Tysyfmxz::printClick);
  connect(Button3, &QPushButton::clicked, this, &Tysyfmxz::exitClick);
  // clicked and activated report the user's action only, so FormShow can set both controls without
  // starting a filter.
  connect(CheckBox1, &QCheckBox::clicked, this, &Tysyfmxz::reversed_filter_changed);
  connect(ComboBox1, &QComboBox::activated, this, &Tysyfmxz::reconciled_filter_changed);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { cell_double_clicked(i.column()); });
  // A sales bill's invoices are entered from its 未开票金额.
  dxDBGrid1->setCellAction(QStringLiteral("wkpje"), QStringLiteral("开票"),
                           [this](int row) { return reconciling() && model.shown(row).djlx == 4; });
  connect(dxDBGrid1, &ui::Grid::checkToggled, this, [this](int row, const QString&) { toggle_reconciled(row); });
  connect(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tysyfmxz::sort_by_column);
}

void Tysyfmxz::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show, as on restoring a minimized window, must not run FormShow: reading again
  // would discard ticks not yet saved.
  if (!e->spontaneous()) FormShow();
}

void Tysyfmxz::FormShow() {
  if (mainform) setGeometry(0, 50, mainform->width() - 8, mainform->height() - 58);
  // The parameters are shared between windows and may change when another one opens or closes, so
  // they are copied first.
  start_ = para1;
  end_ = para2;
  dwbm_ = para3;
  // Anything but "ys" counts as payable, and on the next line anything but "dz" as detail.
  view_ = para4 == QLatin1String("ys") ? LedgerView::Receivable : LedgerView::Payable;
  mode_ = para5 == QLatin1String("dz") ? LedgerMode::Reconcile : LedgerMode::Detail;
  const bool ys = view_ == LedgerView::Receivable;
  // printClick cuts the period out of this title at the first 期, so the words before 期间 must not
  // contain that character.
  setWindowTitle((ys ? QStringLiteral("应收帐款明细 期间") : QStringLiteral("应付帐款明细 期间")) + start_ +
                 QStringLiteral("至") + end_);
  model.set_balance_title(ys ? QStringLiteral("应收余额") : QStringLiteral("应付余额"));

  const bool dz = reconciling();
  for (const char* f : {"dzbz", "kpje", "wkpje"}) dxDBGrid1->setFieldVisible(QString::fromLatin1(f), dz);
  dxDBGrid1->setSelectionBehavior(dz ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  CheckBox1->setVisible(true);
  ComboBox1->setVisible(dz);
  Button3->setText(dz ? QStringLiteral("保存退出") : QStringLiteral("退出"));
  nextDescending_ = true;

  QVector<ledgers::LedgerRow> rows;
  // Cleared first, so that after a failed read the window does not show the previous partner; the
  // rows then stay empty too.
  partner_ = {};
  try {
    partner_ = ledgers::read_ledger_partner(account_db(), dwbm_, view_);
    rows = ledgers::read_partner_ledger(account_db(), dwbm_, QDate::fromString(start_, QStringLiteral("yyyy-MM-dd")),
                                        QDate::fromString(end_, QStringLiteral("yyyy-MM-dd")), view_, mode_);
  } catch (const db::DbError& e) {
    show_info(e.message());
  }
  Label1->setText(QStringLiteral("单位名称：") + partner_.dwmc);
  Label2->setText(QStringLiteral("单位编码：") + partner_.dwbm);
  Label3->setText((ys ? QStringLiteral("期初应收余额：") : QStringLiteral("期初应付余额：")) +
                  text::plain_number(partner_.opening));
  model.set_rows(std::move(rows));

  // Detail mode shows reversed documents; reconciliation starts without them.
  ComboBox1->setCurrentIndex(0);
  CheckBox1->setChecked(dz);
  // setChecked emits no clicked signal, so the filter is applied by hand; this also selects the
  // first row.
  reversed_filter_changed();
}

// Without a current cell the first shown row stands in; −1 means there is none, and callers must
// test for it before asking the model.
int Tysyfmxz::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < model.rowCount()) return i.row();
  return model.rowCount() > 0 ? 0 : -1;
}

namespace {

// The model reset before this call clears the view's current cell; an empty list only takes the
// focus.
void go_first(ui::Grid* grid, QAbstractItemModel& m) {
  if (m.rowCount() > 0) grid->setCurrentIndex(m.index(0, 0));
  grid->setFocus();
}

}  // namespace

// Only the control used last filters: the two are never combined.
void Tysyfmxz::reversed_filter_changed() {
  model.set_filter(CheckBox1->isChecked() ? Filter::HideReversed : Filter::None);
  go_first(dxDBGrid1, model);
}

void Tysyfmxz::reconciled_filter_changed() {
  // In the order of the combo's entries; the clamp turns the −1 of no selection into 全部.
  static const Filter filters[] = {Filter::None, Filter::Unreconciled, Filter::Reconciled};
  model.set_filter(filters[std::clamp(ComboBox1->currentIndex(), 0, 2)]);
  go_first(dxDBGrid1, model);
}

void Tysyfmxz::viewClick() {
  const int row = current_row();
  if (row < 0) return;
  const ledgers::LedgerRow& r = model.shown(row);
  return_value.clear();
  sel_id = r.id;
  open_document(r.djlx, 3, r.id);
  dxDBGrid1->setFocus();
}

// 开票金额 does nothing, 未开票金额 opens the invoices of a sales bill (kind 4), other columns open the
// document. The first two are hidden in detail mode.
void Tysyfmxz::cell_double_clicked(int column) {
  const int row = current_row();
  if (row < 0) return;
  const QString field = dxDBGrid1->columnField(column).toLower();
  if (field == QLatin1String("kpje")) return;
  if (field != QLatin1String("wkpje")) {
    viewClick();
    return;
  }
  const ledgers::LedgerRow& r = model.shown(row);
  if (r.djlx != 4) return;
  // The position in rows_ identifies the row whatever the filter or sort.
  const int index = model.shown_index(row);
  if (!ledgers::show_bill_invoices(dxDBGrid1->cellText(row, QStringLiteral("rq")), r.djbh, QStringLiteral("4"), r.id))
    return;
  // The records keep the bill's invoiced amount; the row takes it as they left it.
  try {
    ledgers::LedgerRow& held = model.rows()[index];
    // Only the invoiced amount is read back, so unsaved ticks survive. A bill of je 1000 without
    // yhje and now 400 invoiced shows 600 not invoiced.
    held.kpje = ledgers::read_invoiced(account_db(), held.id);
    held.wkpje = ledgers::not_invoiced(held);
    model.row_changed(index);
  } catch (const db::DbError& e) {
    show_info(e.message());
  }
  dxDBGrid1->setFocus();
}

void Tysyfmxz::toggle_reconciled(int row) {
  if (!reconciling() || row < 0 || row >= model.rowCount()) return;
  const int index = model.shown_index(row);
  ledgers::LedgerRow& r = model.rows()[index];
  // storedDzbz is left alone, so a second click restores the match and save_reconciled skips the
  // row.
  r.dzbz = !r.dzbz;
  model.row_changed(index);
}

void Tysyfmxz::sort_by_column(int column) {
  const QString field = dxDBGrid1->columnField(column);
  if (field.isEmpty()) return;
  // One flag serves all columns: the first click after FormShow sorts descending, the next
  // ascending, even on another column.
  model.sort_by(field, nextDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  nextDescending_ = !nextDescending_;
  go_first(dxDBGrid1, model);
}

// Prints the rows as shown, with filter and sort. id and hcbz are appended after the ten model
// columns and filled by name, hence the loop's size less 2.
void Tysyfmxz::printClick() {
  db::Dataset rows;
  QStringList columns = ledgers::PartnerLedgerModel::fields();
  columns << QStringLiteral("id") << QStringLiteral("hcbz");
  rows.addLocalColumns(columns);
  for (int i = 0; i < model.rowCount(); ++i) {
    const int r = rows.appendRow();
    for (int c = 0; c < columns.size() - 2; ++c)
      rows.setValue(r, c, model.data(model.index(i, c), Qt::EditRole));
    rows.setValue(r, QStringLiteral("id"), model.shown(i).id);
    rows.setValue(r, QStringLiteral("hcbz"), model.shown(i).hcbz);
  }
  const QString caption = windowTitle();
  const bool ys = view_ == LedgerView::Receivable;
  shell::print_rows(rows, reconciling() ? QStringLiteral("ysyfmxzdz") : QStringLiteral("ysyfmxz"),
                    {{QStringLiteral("期间"), caption.mid(caption.indexOf(QStringLiteral("期"))).left(200)},
                     {QStringLiteral("类型"), ys ? QStringLiteral("应收") : QStringLiteral("应付")},
                     {QStringLiteral("小标题"), QStringLiteral("单位名称：") + partner_.dwmc}},
                    QStringLiteral("-100"), {.view = dxDBGrid1});
  dxDBGrid1->setFocus();
}

void Tysyfmxz::exitClick() {
  if (reconciling()) {
    // Every row of the period, hidden by a filter or not; only the ticks.
    try {
      ledgers::save_reconciled(account_db(), model.rows());
    } catch (const db::DbError& e) {
      show_info(e.message());
      // The dialog stays open with its ticks, so that saving can be tried again.
      return;
    }
  }
  accept();
}

bool Tysyfmxz::eventFilter(QObject* o, QEvent* e) {
  if (o == dxDBGrid1 && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      viewClick();
      // True keeps the key from the grid's own handling, so Enter only opens the document.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}
