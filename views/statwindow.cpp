/*
 * Shows rows computed from the database in a grid that can be sorted, filtered, totalled, printed
 * and drilled into. Each time the program shows the window it takes its parameters and calls
 * compute(), which has compute_rows fill rows_ and computed_ and then hands them to the grid
 * through RowSetModel and RowProxy. Filters, selection and printing speak in row numbers of rows_,
 * so grid positions are first mapped back through the proxy. Windows pass codes and dates to each
 * other through the shared para and result variables, which must be set before the other window
 * opens.
 */
#include "views/statwindow.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/conditions.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace views {

namespace {

// Counts from 0, so 0 gives para1 and 7 gives para8. Any other index gives null, and the callers
// here dereference without a check, so they must keep their loops below 8.
QString* shared_para(int i) {
  QString* const paras[] = {&para1, &para2, &para3, &para4, &para5, &para6, &para7, &para8};
  return i >= 0 && i < 8 ? paras[i] : nullptr;
}

const QString* shared_result(int i) {
  const QString* const results[] = {&result1, &result2, &result3, &result4, &result5, &result6, &result7};
  return i >= 0 && i < 7 ? results[i] : nullptr;
}

}  // namespace

// Takes a copy of the shared variables, so that a window opened later can overwrite them without
// changing the parameters this one was computed with.
StatParams StatParams::from_shared() {
  StatParams p;
  for (int i = 0; i < 8; ++i) p.para[i] = *shared_para(i);
  p.mode = open_mode;
  p.submode = open_submode;
  p.costRight = shell::current_rights().has(28);
  return p;
}

QString period_caption(const QString& title, const QString& start, const QString& end) {
  return title + start + QStringLiteral("至") + end;
}

// The text from the marker on, the marker included, cut at 200 characters. A caption "X
// 2024-01-01至2024-01-31" with the marker "2024" gives "2024-01-01至2024-01-31"; a marker that does
// not occur gives an empty string.
QString period_variable(const QString& caption, const QString& marker) {
  const int at = caption.indexOf(marker);
  return at < 0 ? QString() : caption.mid(at, 200);
}

// Joins the names behind the codes of the parameters, goods first. The lookups leave their answer
// in shared variables (sp_info, result2), so each name must be read straight after its own lookup.
// A code that is empty or not found adds nothing to the label.
QString condition_label(const std::array<QString, 8>& para, bool others, bool departmentFirst) {
  QString label;
  if (!para[3].isEmpty() && lookup_goods(para[3], QStringLiteral("bm"))) label += QStringLiteral("商品：") + sp_info.spmc;
  struct Part {
    const QString& code;
    const char* kind;
    const char* text;
    bool other;
  };
  // A Part refers to the caller's strings rather than copying them, so it must not outlive the
  // para array.
  const Part handler{para[5], "ygbm", "  经手：", others}, department{para[6], "bmbm", "  部门：", others};
  const Part parts[] = {{para[2], "wldw", "  单位：", false},
                        {para[4], "ckbm", "  仓库：", false},
                        departmentFirst ? department : handler,
                        departmentFirst ? handler : department};
  for (const auto& part : parts) {
    if (part.code.isEmpty()) continue;
    // The catch-all code is printed as it stands, without a lookup, but only for handler and
    // department and only when the caller sets `others`.
    if (part.other && part.code == QStringLiteral("其它"))
      label += QString::fromUtf8(part.text) + part.code;
    else if (lookup_code_name(QString::fromLatin1(part.kind), part.code, QStringLiteral("bm")))
      label += QString::fromUtf8(part.text) + result2;
  }
  return label;
}

QString stock_print_key(const QString& stem, const QString& warehouse) {
  return warehouse.isEmpty() ? stem : stem + QStringLiteral("ck");
}

QVariant period_start(const QString& start) {
  return db::date_text(QDate::fromString(start, QStringLiteral("yyyy-MM-dd")));
}

// The exclusive upper end of a period: 2024-12-31 gives 2025-01-01, so a "less than" comparison
// takes in the whole last day whatever the time of day.
QVariant day_after(const QString& end) {
  return db::date_text(QDate::fromString(end, QStringLiteral("yyyy-MM-dd")).addDays(1));
}

// ------------------------------------------------------------------ RowSetModel

RowSetModel::RowSetModel(const QVector<StatColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), fixed_(static_cast<int>(columns.size())) {
  // The window's own columns come first and fixed_ keeps their number, so that set_added can cut
  // the lists back to them.
  for (const StatColumn& c : columns) {
    fields_ << QString::fromLatin1(c.field);
    titles_ << QString::fromUtf8(c.caption);
  }
}

// Keeps the pointer, not a copy, so the set must outlive its use here. map_ translates a grid
// column into a column of the set, with -1 for a field the set lacks, which then shows blank. Call
// it again after the set is rebuilt, even with the same pointer, because the map and the row count
// would be stale.
void RowSetModel::set_rows(const RowSet* rows) {
  beginResetModel();
  rows_ = rows;
  map_.clear();
  for (const QString& f : fields_) map_ << (rows_ ? rows_->columnIndex(f) : -1);
  endResetModel();
}

// Replaces the columns added by an earlier call and leaves the fixed ones with their present
// titles. The rows are let go because map_ no longer fits the fields; the grid stays empty until
// set_rows is called.
void RowSetModel::set_added(const QVector<AddedColumn>& added) {
  beginResetModel();
  rows_ = nullptr;
  map_.clear();
  fields_.resize(fixed_);
  titles_.resize(fixed_);
  for (const AddedColumn& c : added) {
    fields_ << c.field;
    titles_ << c.caption;
  }
  endResetModel();
}

void RowSetModel::set_title(const QString& f, const QString& title) {
  for (int i = 0; i < fields_.size(); ++i)
    if (f.compare(fields_[i], Qt::CaseInsensitive) == 0 && titles_[i] != title) {
      titles_[i] = title;
      emit headerDataChanged(Qt::Horizontal, i, i);
    }
}

QString RowSetModel::field(int column) const {
  return column >= 0 && column < fields_.size() ? fields_[column] : QString();
}

int RowSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !rows_ ? 0 : rows_->rowCount();
}

int RowSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

// Takes a row number of the set, not a grid position. The signal covers the whole row, which lets
// the proxy test and place the row again and drop its kept sums.
void RowSetModel::row_changed(int row) {
  if (rows_ && row >= 0 && row < rows_->rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const {
  if (!rows_ || !index.isValid()) return {};
  // A row whose reversedField holds a true flag is written in red in every column.
  if (role == Qt::ForegroundRole && !reversedField.isEmpty()) {
    const int r = rows_->columnIndex(reversedField);
    return r >= 0 && db::to_flag(rows_->value(index.row(), r)) ? QVariant(QBrush(Qt::red)) : QVariant();
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const int c = map_.value(index.column(), -1);
  if (c < 0) return {};
  const QVariant v = rows_->value(index.row(), c);
  // Only the displayed text becomes a name. The edit role still gives the number, and since the
  // proxy sorts by that role, such a column sorts by number and not by name.
  if (role == Qt::DisplayRole && kindName && !v.isNull() && fields_[index.column()].compare(kindField, Qt::CaseInsensitive) == 0)
    return kindName(static_cast<int>(db::to_int64(v)));
  return v;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= fields_.size())
    return QAbstractTableModel::headerData(section, o, role);
  if (role == Qt::DisplayRole) return titles_[section];
  if (role == ui::FieldNameRole) return field(section);
  if (role == ui::CodeNamesRole && kindName && fields_[section].compare(kindField, Qt::CaseInsensitive) == 0)
    return QVariant::fromValue(ui::CodeNames{kindName});
  return {};
}

RowProxy::RowProxy(QObject* parent) : QSortFilterProxyModel(parent) {
  // Connected before any view, so that a view asking on the same signal
  // gets the new order and sums.
  const auto moved = [this] {
    // A new order or selection of rows makes both the row list and the sums stale.
    shownValid_ = false;
    summed_ = false;
  };
  // Changed values leave the row list good. If the change also moves or hides a row, the proxy
  // sends a signal of that kind as well.
  const auto changed = [this] { summed_ = false; };
  connect(this, &QAbstractItemModel::modelReset, this, moved);
  connect(this, &QAbstractItemModel::layoutChanged, this, moved);
  connect(this, &QAbstractItemModel::rowsInserted, this, moved);
  connect(this, &QAbstractItemModel::rowsRemoved, this, moved);
  connect(this, &QAbstractItemModel::rowsMoved, this, moved);
  connect(this, &QAbstractItemModel::dataChanged, this, changed);
  connect(this, &QAbstractItemModel::headerDataChanged, this, changed);
}

// The set's row numbers in grid order, mapped once and kept until the rows move. The size is
// compared too, so that a list of the wrong length is never returned. The reference is to the kept
// list, so a later call can change its contents.
const QVector<int>& RowProxy::shown() const {
  const int n = rowCount();
  if (!shownValid_ || shown_.size() != n) {
    shown_.resize(n);
    for (int r = 0; r < n; ++r) shown_[r] = mapToSource(index(r, 0)).row();
    shownValid_ = true;
    summed_ = false;
  }
  return shown_;
}

// Answers the grid's request for a column total over the shown rows only; other requests go to the
// base class. Without rows, or for a field the set lacks, the total is 0.
QVariant RowProxy::headerData(int section, Qt::Orientation o, int role) const {
  const auto* model = qobject_cast<const RowSetModel*>(sourceModel());
  if (role != ui::ColumnSumRole || o != Qt::Horizontal || !model)
    return QSortFilterProxyModel::headerData(section, o, role);
  const RowSet* rows = model->row_set();
  const int c = model->row_column(section);
  double sum = 0;
  if (!rows || c < 0) return sum;
  // Must come before summed_ is tested, because shown() clears that flag when it rebuilds the
  // list.
  const QVector<int>& shownRows = shown();
  // The first accumulator asked for adds up all of them in one pass, and the others are then read
  // from sums_. With 3 statement columns, column 5 is sums_[2]. A statement column is added up
  // anew at each request.
  if (rows->is_accumulator(c)) {
    if (!summed_) rows->add_up(shownRows, sums_);
    summed_ = true;
    return sums_[static_cast<size_t>(c - rows->first_accumulator())];
  }
  for (int r : shownRows) sum += rows->plain_number(r, c);
  return sum;
}

// The test receives a row number of the set, not a grid position; with no test set every row
// passes.
bool RowProxy::filterAcceptsRow(int row, const QModelIndex&) const { return !accept || accept(row); }

// ------------------------------------------------------------------ StatWindowBase

StatWindowBase::StatWindowBase(const QString& objectName, const QString& caption,
                               const QVector<StatColumn>& columns, const QString& picker, int results,
                               QWidget* parent)
    : QDialog(parent), columns_(columns), picker_(picker), results_(results) {
  setObjectName(objectName);
  setWindowTitle(caption);
  resize(1000, 600);
  model_ = new RowSetModel(columns_, this);
  proxy_ = new RowProxy(this);
  proxy_->setSourceModel(model_);
  // Sorts by the raw values, so numbers order as numbers and not as their displayed text.
  proxy_->setSortRole(Qt::EditRole);
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  dxDBGrid1->setModel(proxy_);
  dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  apply_columns({});
  // Lets eventFilter see the Enter key before the grid does.
  dxDBGrid1->installEventFilter(this);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { grid_enter(); });
  connect(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &StatWindowBase::sort_by_column);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  top_ = new QHBoxLayout;
  top_->addWidget(Label1);
  top_->addStretch();
  buttons_ = new QHBoxLayout;
  buttons_->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top_);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons_);
}

// Needs the fields already in the model in the same order: the fixed columns, then the added ones,
// so with 12 fixed columns the first added one is column 12. Old footers are cleared first, or
// those of columns no longer there would stay. A width of 0 leaves the column's width alone.
void StatWindowBase::apply_columns(const QVector<AddedColumn>& added) {
  dxDBGrid1->clearFooters();
  auto apply = [this](int i, const QString& f, Foot footer, const QString& mask, bool masked, int width) {
    if (footer == Foot::Total) dxDBGrid1->setFooterText(f, QStringLiteral("合计"));
    else if (footer == Foot::Count) dxDBGrid1->setFooterCount(f);
    else if (footer == Foot::Sum) dxDBGrid1->setFooterSum(f, mask);
    // A summed column gets a mask even if the window names none, so that its cells and its total
    // are formatted alike.
    if (masked || footer == Foot::Sum) dxDBGrid1->setDisplayMask(f, mask);
    if (width > 0) dxDBGrid1->setColumnWidth(i, width);
  };
  const QString plain = QStringLiteral("0.######");
  for (int i = 0; i < columns_.size(); ++i) {
    const StatColumn& c = columns_[i];
    apply(i, QString::fromLatin1(c.field), c.footer, c.mask ? QString::fromLatin1(c.mask) : plain, c.mask != nullptr,
          c.width);
  }
  for (int i = 0; i < added.size(); ++i)
    apply(static_cast<int>(columns_.size()) + i, added[i].field, added[i].footer, plain, true, added[i].width);
}

QPushButton* StatWindowBase::add_button(const QString& name, const QString& caption) {
  QPushButton* b = shell::make_button(this, name, caption);
  buttons_->addWidget(b);
  return b;
}

void StatWindowBase::place() {
  // With a main form of 1280 by 800 the window becomes 1272 by 742, placed 50 below the top.
  // Without a main form it keeps its present size.
  if (mainform) setGeometry(0, 50, mainform->width() - 8, mainform->height() - 58);
}

void StatWindowBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored, and must not start the computation again.
  if (!e->spontaneous()) FormShow();
}

// kept_ has to be filled before compute(), which reads its parameters from there and not from the
// shared variables.
void StatWindowBase::FormShow() {
  place();
  kept_ = params_at_show();
  compute();
}

void StatWindowBase::compute() {
  // The grid lets go of the rows before they are built again.
  model_->set_rows(nullptr);
  // A filter of the last computation can hold column numbers and conditions that do not fit the
  // new rows, so the window starts unfiltered. Sorting by -1 brings back the order of the set.
  proxy_->accept = nullptr;
  proxy_->sort(-1);
  sortField_.clear();
  sortDescending_ = false;
  computed_ = Computed();
  try {
    compute_rows(kept_, rows_, computed_);
  } catch (const db::DbError& e) {
    // A failed statement may leave the set half filled; it is emptied so that no partial totals
    // are shown, and the window goes on with an empty grid.
    rows_.clear();
    show_info(e.message());
  }
  // A computation that adds columns replaces those of the one before.
  // Footers and widths are set while the grid has no rows, so that the sums
  // are added up once, when the rows come (the header keeps the widths).
  const bool columnsChange = hasAdded_ || !computed_.added.isEmpty();
  // Also true when the last computation added columns and this one adds none, since the old ones
  // must then be taken away.
  if (columnsChange) {
    model_->set_added(computed_.added);
    apply_columns(computed_.added);
  }
  hasAdded_ = !computed_.added.isEmpty();
  model_->set_rows(&rows_);
  proxy_->refilter();
  // Titles are found by field name, so those of added columns can be set only after set_added.
  for (auto it = computed_.titles.cbegin(); it != computed_.titles.cend(); ++it) model_->set_title(it.key(), it.value());
  for (auto it = computed_.visible.cbegin(); it != computed_.visible.cend(); ++it)
    dxDBGrid1->setFieldVisible(it.key(), it.value());
  setWindowTitle(computed_.caption);
  Label1->setText(computed_.label);
  after_compute();
  select_shown(0);
  dxDBGrid1->setFocus();
}

bool StatWindowBase::period() {
  // Cleared first, so that a picker closed without a choice is not taken for a confirmed one
  // because of an earlier window's flag.
  result_flag = 0;
  if (!show_registered_window(picker_) || result_flag == 0) return false;
  // The choice goes both to the shared variables, for windows opened from here, and to kept_, for
  // the computation below. There are only seven results, hence the second limit.
  for (int i = 0; i < results_ && i < 7; ++i) {
    *shared_para(i) = *shared_result(i);
    kept_.para[i] = *shared_result(i);
  }
  // Puts open_mode back to the mode this window works with, after a picker that changes it.
  if (pickerSetsMode_) open_mode = kept_.mode;
  compute();
  return true;
}

void StatWindowBase::rows_changed() {
  // Setting the same set again rebuilds the column map and makes the grid read every row anew.
  model_->set_rows(&rows_);
  set_filter(nullptr);
}

void StatWindowBase::set_title(const QString& field, const QString& title) { model_->set_title(field, title); }

// ------------------------------------------------------------------ filters

void StatWindowBase::set_filter(std::function<bool(int)> f) {
  // Replaces the filter in force; two filters are never combined. An empty function shows all
  // rows.
  proxy_->accept = std::move(f);
  proxy_->refilter();
  select_shown(0);
}

// The row is a number of rows_, and one out of range is ignored, so the -1 of a code that was not
// found may be passed on.
void StatWindowBase::add_to_row(int row, const QString& column, double v) {
  if (row < 0 || row >= rows_.rowCount()) return;
  rows_.add(row, column, v);
  model_->row_changed(row);
}

// Shows the rows in which at least one of the fields is not 0 at 6 decimals: 0.0000004 counts as
// 0, 0.000001 does not. Column numbers are looked up once rather than for every row. Fields the
// set lacks are skipped, and if none remains every row is hidden.
void StatWindowBase::filter_nonzero(const QStringList& fields) {
  QVector<int> cols;
  for (const QString& f : fields)
    if (const int c = rows_.columnIndex(f); c >= 0) cols << c;
  set_filter([this, cols](int row) {
    for (int c : cols)
      if (text::round6(rows_.number(row, c)) != 0) return true;
    return false;
  });
}

bool StatWindowBase::filter_goods(const QHash<QString, QString>& columns) {
  result_flag = 0;
  result_conditions = shell::ConditionSet();
  show_registered_window(QStringLiteral("Tspbmgl"));
  dxDBGrid1->setFocus();
  if (result_flag != 1) return false;
  // The filter keeps its own copy, because the shared conditions are cleared and refilled by the
  // next filter window while this filter is still in use.
  const shell::ConditionSet set = result_conditions;
  set_filter([this, set, columns](int row) { return row_matches(rows_, row, set, columns); });
  return true;
}

bool StatWindowBase::filter_codes() {
  result_flag = 0;
  result_conditions = shell::ConditionSet();
  show_registered_window(QStringLiteral("Tbmcxtj"));
  dxDBGrid1->setFocus();
  // Closing the window without a choice leaves the filter in force as it was.
  if (result_flag == 0) return false;
  const shell::ConditionSet set = result_conditions;
  set_filter([this, set](int row) { return row_matches(rows_, row, set); });
  return true;
}

// The goods window names its fields spbm and spmc, while the rows of a goods dimension hold them
// as bm and mc, so the names are mapped.
bool StatWindowBase::filter_dimension(bool goods) {
  if (goods)
    return filter_goods({{QStringLiteral("spbm"), QStringLiteral("bm")}, {QStringLiteral("spmc"), QStringLiteral("mc")}});
  return filter_codes();
}

void StatWindowBase::clear_filter() { set_filter(nullptr); }

// ------------------------------------------------------------------ sorting

void StatWindowBase::sort_by_column(int column) { sort_by_field(model_->field(column)); }

void StatWindowBase::sort_by_field(const QString& field) {
  if (!sortable_) return;
  int column = -1;
  for (int i = 0; i < model_->columnCount(); ++i)
    if (model_->field(i).compare(field, Qt::CaseInsensitive) == 0) column = i;
  // With no row shown nothing happens, and the remembered direction does not flip either.
  if (column < 0 || shown_count() == 0) return;
  // Descending first; the same title again ascending, and then descending again.
  const bool descending = !(sortField_.compare(field, Qt::CaseInsensitive) == 0 && sortDescending_);
  sortField_ = model_->field(column);
  sortDescending_ = descending;
  proxy_->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  select_shown(0);
}

// ------------------------------------------------------------------ rows shown

int StatWindowBase::shown_count() const { return proxy_->rowCount(); }

// Row numbers of rows_ in the order of the grid: after a sort the first entry may be 7 if row 7 of
// the set stands on top.
QVector<int> StatWindowBase::shown_rows() const {
  QVector<int> out;
  for (int r = 0; r < proxy_->rowCount(); ++r) out << proxy_->mapToSource(proxy_->index(r, 0)).row();
  return out;
}

// Falls back to the first shown row when the grid has no current one; -1 means that no row is
// shown.
int StatWindowBase::current_row() const {
  QModelIndex i = dxDBGrid1->currentIndex();
  if (!i.isValid()) i = proxy_->index(0, 0);
  return i.isValid() ? proxy_->mapToSource(i).row() : -1;
}

QString StatWindowBase::current_code() const {
  const int r = current_row();
  return r < 0 ? QString() : rows_.code(r);
}

// A position outside the shown rows does nothing, so callers need not check for an empty grid.
void StatWindowBase::select_shown(int position) {
  if (position < 0 || position >= proxy_->rowCount()) return;
  dxDBGrid1->setCurrentIndex(proxy_->index(position, 0));
  dxDBGrid1->selectRow(position);
}

// ------------------------------------------------------------------ print and drills

shell::PrintOptions StatWindowBase::shown_dataset(db::Dataset& ds) const {
  // Only the rows that pass the filter are copied, in the sorted order, so the paper matches the
  // screen.
  rows_.copy_to(ds, shown_rows());
  // The grid's shown columns, with their masks and totals.
  return {.view = dxDBGrid1};
}

void StatWindowBase::print() {
  db::Dataset ds;
  const shell::PrintOptions options = shown_dataset(ds);
  shell::print_rows(ds, computed_.printKey, computed_.printVars, QStringLiteral("-100"), options);
  dxDBGrid1->setFocus();
}

void StatWindowBase::preview_grid(const QString& heading) {
  db::Dataset ds;
  const shell::PrintOptions options = shown_dataset(ds);
  shell::preview_rows(ds, heading, options);
  dxDBGrid1->setFocus();
}

// Hands over through the shared variables, then opens the window. Parameters beyond those given
// keep their old values, and a mode or submode of 0 leaves the shared one as it is. kept_ is not
// touched, so this window's own parameters survive. Returns false without opening anything when no
// row is shown.
bool StatWindowBase::drill(const QString& window, const Handover& h) {
  if (shown_count() == 0) return false;
  for (int i = 0; i < h.paras.size() && i < 8; ++i) *shared_para(i) = h.paras[i];
  if (h.mode) open_mode = h.mode;
  if (h.submode) open_submode = h.submode;
  show_registered_window(window);
  dxDBGrid1->setFocus();
  return true;
}

bool StatWindowBase::show_goods() {
  return drill(QStringLiteral("Tspbm1"), {.paras = {current_code()}, .mode = 3});
}

bool StatWindowBase::eventFilter(QObject* o, QEvent* e) {
  if (o == dxDBGrid1 && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      grid_enter();
      // Reports the key as handled, so that neither the grid nor the dialog's default button also
      // acts on it.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace views
