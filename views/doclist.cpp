/*
 * Shows a list of documents in a grid, with kind names, reversed rows in red and footers for
 * counts and sums. set_source() stores a statement and its values, and read() wraps it in the
 * current filter, loads the rows and refreshes the footers; the filter setters and reload() come
 * back to read() as well. Sorting goes through the model and leaves filter and totals alone.
 * Opening a row hands its document to open_document() and uses the shared sel_id and return_value
 * to pass the id and learn the outcome.
 */
#include "views/doclist.h"

#include <QBrush>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/shared_state.h"

namespace views {

QString doc_kind_name(int djlx) {
  static const char* const names[] = {
      nullptr,      "进货单",   "进货退货单", "付款单",     "销售单",     "销售退货单", "收款单",
      "零售单",     "零售退货单", "领料单",   "退料单",     "产成品入库", "报损单",     "报溢单",
      "存货移库",   "存货调价", "组装拆卸单", "借进",       "借进还出",   "借出",       "借出还入",
      "费用支出单", "其他收入", "银行存取款单", "应付款增加", "应付款减少", "应收款增加", "应收款减少",
      "委托发货单", "委托结算单", "委托退货单", "委托调价单"};
  // Entry 0 is null and must stay outside the range, which has to grow with the table. Kind 28
  // gives 委托发货单, while an unlisted 32 comes out as "32".
  if (djlx >= 1 && djlx <= 31) return QString::fromUtf8(names[djlx]);
  if (djlx == 40) return QStringLiteral("产成品出库");
  return QString::number(djlx);
}

// ------------------------------------------------------------------ DocListModel

bool DocListModel::reversed(int row) const {
  return !reversedField.isEmpty() && db::to_flag(value(row, reversedField));
}

// Colours all cells of a reversed row, and replaces the kind number by its name for display; other
// roles still get the raw value.
QVariant DocListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::ForegroundRole) return reversed(index.row()) ? QVariant(QBrush(Qt::red)) : QVariant();
  if (role == Qt::DisplayRole && !kindField.isEmpty() &&
      headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString().compare(kindField, Qt::CaseInsensitive) == 0) {
    // Read through EditRole to get the stored number rather than display text; a null stays blank
    // instead of becoming the name of kind 0.
    const QVariant v = db::ChunkedModel::data(index, Qt::EditRole);
    return v.isNull() ? QVariant() : QVariant(kindName(static_cast<int>(db::to_int64(v))));
  }
  return db::ChunkedModel::data(index, role);
}

// Hands the grid the number-to-name function of the kind column, so that it can translate codes
// itself. The field name is asked of the base class, which avoids calling back into this override.
QVariant DocListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role == ui::CodeNamesRole && o == Qt::Horizontal && !kindField.isEmpty() && kindName &&
      db::ChunkedModel::headerData(section, o, ui::FieldNameRole).toString().compare(kindField, Qt::CaseInsensitive) == 0)
    return QVariant::fromValue(ui::CodeNames{kindName});
  return db::ChunkedModel::headerData(section, o, role);
}

// ------------------------------------------------------------------ DocListBase

DocListBase::DocListBase(const QString& objectName, const QString& caption, const QVector<DocListColumn>& columns,
                         QWidget* parent)
    : QDialog(parent), columns_(columns) {
  setObjectName(objectName);
  setWindowTitle(caption);
  resize(1000, 600);
  QVector<db::ChunkedModel::Column> cols;
  // The model's columns follow columns_ one for one; setColumnWidth() and sort_by_column() rely on
  // that to use the same index for both.
  for (const DocListColumn& c : columns_) cols.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.caption)});
  list.setColumns(cols);
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  dxDBGrid1->setModel(&list);
  dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int i = 0; i < columns_.size(); ++i) {
    const DocListColumn& c = columns_[i];
    const QString f = QString::fromLatin1(c.field);
    if (c.footer == Footer::Text) dxDBGrid1->setFooterText(f, QString::fromUtf8(c.text ? c.text : ""));
    else if (c.footer != Footer::None) dxDBGrid1->setFooterText(f, QString());
    if (c.footer == Footer::Sum) dxDBGrid1->setDisplayMask(f, QString::fromLatin1(c.text ? c.text : "0.##"));
    if (c.width > 0) dxDBGrid1->setColumnWidth(i, c.width);
  }
  dxDBGrid1->installEventFilter(this);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { grid_enter(); });
  connect(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &DocListBase::sort_by_column);
}

void DocListBase::place() {
  // Covers the main form below its top 50 pixels: a form of 1200 by 800 gives a list of 1192 by
  // 742. Without a main form the size from the constructor stays.
  if (mainform) setGeometry(0, 50, mainform->width() - 8, mainform->height() - 58);
}

// The statement is later used as a derived table, so it has to be valid inside parentheses, and
// values must follow the order of its placeholders. key names a result column that the rows are
// read by.
void DocListBase::set_source(const QString& sql, const QVariantList& values, const QString& key,
                             const shell::ConditionSet& filter, bool hideReversed) {
  sql_ = sql;
  values_ = values;
  key_ = key;
  filter_ = filter;
  hideReversed_ = hideReversed;
  read();
}

void DocListBase::set_filter(const shell::ConditionSet& filter, bool hideReversed) {
  filter_ = filter;
  hideReversed_ = hideReversed;
  read();
}

void DocListBase::set_hide_reversed(bool hide) {
  hideReversed_ = hide;
  read();
}

void DocListBase::reload() { read(); }

void DocListBase::reset_sort() {
  list.clearOrder();
  // Makes the next header click sort descending. The direction is shared by all columns, so a
  // click on one column followed by a click on another gives descending, then ascending.
  nextDescending_ = true;
}

void DocListBase::sort_by_column(int column) {
  if (column < 0 || column >= columns_.size() || sql_.isEmpty()) return;
  const QString field = QString::fromLatin1(columns_[column].field);
  const Qt::SortOrder order = nextDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
  nextDescending_ = !nextDescending_;
  try {
    list.setOrder(field, order);
  } catch (const db::DbError& e) {
    show_info(e.message());
  }
  if (!empty()) select_row(0);
}

QString DocListBase::filtered_sql(QVariantList& values) const {
  // Works on a copy, so hiding reversed rows does not leave an extra condition behind in filter_.
  shell::ConditionSet f = filter_;
  if (hideReversed_ && !list.reversedField.isEmpty()) f.add(list.reversedField, shell::Match::Exact, 0);
  QHash<QString, QString> cols;
  for (const shell::Condition& c : f.items()) cols.insert(c.field, QStringLiteral("dl_q.") + c.field);
  const shell::SqlCondition w = shell::render_sql(account_db(), f, cols);
  // The source's own values come first because its placeholders stand in the inner select, before
  // those of the where clause.
  values = values_ + w.values;
  return shown_rows(QStringLiteral("select * from (%1) dl_q").arg(sql_) + w.where(), values);
}

// Loads rows and totals from the same filtered statement, so the footers cover the whole list and
// not just the rows fetched so far. footers_with_rows() chooses between one statement with window
// totals and two separate ones. Does nothing before a source is set.
void DocListBase::read() {
  if (sql_.isEmpty()) return;
  QVariantList values;
  const QString sql = filtered_sql(values);
  try {
    if (footers_with_rows()) {
      // The count and sums ride along every row.
      const QStringList fields = footer_sums();
      QStringList exprs{QStringLiteral("dl_w.*"), QStringLiteral("count(*) over () as dl_count")};
      for (const QString& f : fields) exprs << QStringLiteral("sum(dl_w.%1) over () as dl_sum_%1").arg(f);
      // Both texts go in through one arg() call, so a percent sign followed by a digit in the
      // inner SQL is not taken for a placeholder.
      list.setQuery(account_db(), QStringLiteral("select %1 from (%2) dl_w").arg(exprs.join(QLatin1Char(',')), sql), values,
                    key_);
      sums_.clear();
      // The totals are repeated on each row, so the first one is enough; without rows there is
      // nothing to read them from and they become 0.
      totalRows_ = list.rowCount() > 0 ? static_cast<int>(db::to_int64(list.value(0, QStringLiteral("dl_count")))) : 0;
      for (const QString& f : fields)
        sums_.insert(f, list.rowCount() > 0 ? db::to_double(list.value(0, QStringLiteral("dl_sum_") + f)) : 0.0);
    } else {
      // The footers first: they give the smallest key of the list, from
      // which the rows are read. An engine that guesses the period's
      // documents to be spread over all keys would otherwise walk the key
      // index from its start.
      const QVariant first = read_footers(sql, values);
      QVariantList listValues = values;
      QString listSql = sql;
      // No smallest key means nothing to start from, and the statement runs as it is. If the
      // smallest key is 9000, "dl_k.key >= 9000" is added, which narrows the search but not the
      // result; its value goes last, like its placeholder.
      if (!first.isNull()) {
        listSql = QStringLiteral("select * from (%1) dl_k where dl_k.%2 >= ?").arg(sql, key_);
        listValues << first;
      }
      list.setQuery(account_db(), listSql, listValues, key_);
    }
  } catch (const db::DbError& e) {
    // Rows, count and sums are emptied together, so the footers written below cannot show totals
    // of an earlier list.
    list.clear();
    totalRows_ = 0;
    sums_.clear();
    show_info(e.message());
  }
  for (const DocListColumn& c : columns_) {
    const QString f = QString::fromLatin1(c.field);
    if (c.footer == Footer::Count) dxDBGrid1->setFooterText(f, QString::number(totalRows_));
    else if (c.footer == Footer::Sum)
      dxDBGrid1->setFooterText(f, text::format_mask(sums_.value(f.toLower()), QString::fromLatin1(c.text ? c.text : "0.##")));
  }
  if (!empty()) select_row(0);
  list_read();
}

// Lower-case names are the keys of sums_, and read() looks them up the same way. read_footers()
// also relies on the order staying the same between its select and its results.
QStringList DocListBase::footer_sums() const {
  QStringList fields;
  for (const DocListColumn& c : columns_)
    if (c.footer == Footer::Sum) fields << QString::fromLatin1(c.field).toLower();
  return fields;
}

QVariant DocListBase::read_footers(const QString& sql, const QVariantList& values) {
  QStringList exprs{QStringLiteral("count(*)"), QStringLiteral("min(dl_s.%1)").arg(key_)};
  const QStringList fields = footer_sums();
  for (const QString& f : fields) exprs << QStringLiteral("sum(dl_s.%1)").arg(f);
  db::Query q = account_db().run(QStringLiteral("select %1 from (%2) dl_s").arg(exprs.join(QLatin1Char(',')), sql), values);
  sums_.clear();
  totalRows_ = 0;
  if (!q.next()) return {};
  totalRows_ = static_cast<int>(db::to_int64(q.value(0)));
  // Columns 0 and 1 are the count and the smallest key, so the first sum is in column 2.
  for (int i = 0; i < fields.size(); ++i) sums_.insert(fields[i], db::to_double(q.value(i + 2)));
  return q.value(1);
}

// Falls back to the first row when the grid has no valid current one, so opening and
// current_value() work without a selection; -1 means an empty list.
int DocListBase::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < list.rowCount()) return i.row();
  return list.rowCount() > 0 ? 0 : -1;
}

void DocListBase::select_row(int row) {
  if (row < 0 || row >= list.rowCount()) return;
  dxDBGrid1->setCurrentIndex(list.index(row, 0));
  dxDBGrid1->selectRow(row);
}

void DocListBase::go_last() {
  while (list.canFetchMore()) {
    const int before = list.rowCount();
    list.fetchMore();
    // Ends the loop when a fetch brings no rows although more were announced; otherwise it would
    // run forever. On an empty list select_row() then gets -1 and ignores it.
    if (list.rowCount() == before) break;
  }
  select_row(list.rowCount() - 1);
}

QVariant DocListBase::current_value(const QString& field) const {
  const int r = current_row();
  return r < 0 ? QVariant() : list.value(r, field);
}

bool DocListBase::open_current(int mode) {
  if (empty()) return false;
  // Cleared before opening, so that a value left by an earlier window is not taken for this
  // document's answer. After "hc" the list is read again and its last row selected.
  return_value.clear();
  // The row's document, whatever key orders the list (a ledger's rows are lines).
  sel_id = db::to_int64(current_value(QStringLiteral("id")));
  const int kind = static_cast<int>(db::to_int64(current_value(QStringLiteral("djlx"))));
  open_document(kind, mode, sel_id);
  if (return_value == QLatin1String("hc")) {
    reload();
    go_last();
    return_value.clear();
  }
  dxDBGrid1->setFocus();
  return true;
}

void DocListBase::print(const QString& key, const shell::PrintVars& vars) {
  db::Dataset rows;
  try {
    // Loads the complete statement in the list's current order, because the grid may hold just the
    // chunks fetched so far. If that fails, the message is shown and nothing is printed.
    rows.load(account_db(), list.orderedSql(), list.values());
  } catch (const db::DbError& e) {
    show_info(e.message());
    return;
  }
  shell::print_rows(rows, key, vars, QStringLiteral("-100"), {.view = dxDBGrid1});
  dxDBGrid1->setFocus();
}

bool DocListBase::eventFilter(QObject* o, QEvent* e) {
  if (o == dxDBGrid1 && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      grid_enter();
      // Stops Enter here, so that it does not travel on to QDialog, which would press its default
      // button.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace views
