/*
 * Serves a query to Qt views as a table that is read in chunks while the user scrolls. setQuery
 * and setOrder start again through reload, which reads the first chunk and learns the field names;
 * fetchMore and findKey append further ones. Each later chunk is found by the order value and key
 * of the last row held, not by an offset, so rows_ must stay in the order of orderBy. shown_ maps
 * the displayed columns to positions in the fetched rows.
 */
#include "platform/db/chunkedmodel.h"

#include <QDateTime>

#include <optional>

#include "platform/db/connection.h"
#include "platform/db/values.h"

namespace db {

ChunkedModel::ChunkedModel(QObject* parent) : QAbstractTableModel(parent) {}

// Before the first chunk is read no field names are known and every entry of shown_ is -1; reload
// works them out again.
void ChunkedModel::setColumns(const QVector<Column>& columns) {
  beginResetModel();
  columns_ = columns;
  shown_.clear();
  for (const Column& c : columns_) shown_ << fieldIndex(c.field);
  endResetModel();
}

// The connection is kept as a pointer and used by each later fetch, so it must outlive them. The
// key column must be unique and not null: if two rows with key 7 fall on either side of a chunk's
// end, the second is skipped. An order set earlier stays in force, so the new query must yield
// that field too.
void ChunkedModel::setQuery(Connection& c, const QString& sql, const QVariantList& values,
                            const QString& keyColumn, int chunkRows) {
  conn_ = &c;
  sql_ = sql;
  values_ = values;
  key_ = keyColumn;
  // A size of 0 would read nothing and yet never count as the end, as 0 < 0 is false, and findKey
  // would loop forever.
  chunk_ = qMax(1, chunkRows);
  reload();
}

void ChunkedModel::reload() {
  beginResetModel();
  rows_.clear();
  fields_.clear();
  keyIndex_ = -1;
  atEnd_ = conn_ == nullptr || sql_.isEmpty();
  try {
    if (!atEnd_) rows_ = readChunk();
  } catch (...) {
    // The reset begun above has to be ended before the exception leaves, or attached views stay in
    // the middle of it. The list is then empty and fetches no more; the query is kept, so reload
    // can be called again.
    atEnd_ = true;
    shown_.fill(-1, columns_.size());
    endResetModel();
    throw;
  }
  shown_.clear();
  for (const Column& col : columns_) shown_ << fieldIndex(col.field);
  endResetModel();
}

// Columns and sort order survive. With the query text gone, a later reload leaves the list empty
// until setQuery is called.
void ChunkedModel::clear() {
  beginResetModel();
  rows_.clear();
  sql_.clear();
  values_.clear();
  atEnd_ = true;
  endResetModel();
}

// Rows already read are in the old order and cannot be continued in the new one, so reading starts
// over. An empty field returns to plain key order.
void ChunkedModel::setOrder(const QString& field, Qt::SortOrder order) {
  orderField_ = field;
  order_ = order;
  reload();
}

namespace {

// A value read back, bound again for the next chunk: dates as the text both
// engines compare.
QVariant rebind(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) return datetime_text(to_datetime(v));
  return v;
}

}  // namespace

QString ChunkedModel::orderBy() const {
  if (orderField_.isEmpty()) return QStringLiteral(" order by chunk_q.%1").arg(key_);
  // The key breaks ties upwards in both directions, which is why readChunk can ask for a greater
  // key either way. Nulls are placed explicitly because databases differ in where they put them by
  // default.
  return order_ == Qt::AscendingOrder
             ? QStringLiteral(" order by chunk_q.%1 asc nulls first, chunk_q.%2").arg(orderField_, key_)
             : QStringLiteral(" order by chunk_q.%1 desc nulls last, chunk_q.%2").arg(orderField_, key_);
}

// The whole list in the order shown, without a limit; it needs the same bound values as the query
// itself.
QString ChunkedModel::orderedSql() const {
  return QStringLiteral("select * from (%1) chunk_q").arg(sql_) + orderBy();
}

QVector<QVector<QVariant>> ChunkedModel::readChunk() {
  // The query's own values come first because its placeholders stand inside the subquery, ahead of
  // those in the where clause added below.
  QVariantList v = values_;
  QString sql = QStringLiteral("select * from (%1) chunk_q").arg(sql_);
  if (!rows_.isEmpty()) {
    const QVariant key = rows_.last().value(keyIndex_);
    if (orderField_.isEmpty() || orderIndex_ < 0) {
      sql += QStringLiteral(" where chunk_q.%1 > ?").arg(key_);
      v << key;
    } else {
      // After the last row read in (field, key) order, nulls placed as orderBy() puts them.
      const QVariant last = rows_.last().value(orderIndex_);
      const QString f = QStringLiteral("chunk_q.") + orderField_, k = QStringLiteral("chunk_q.") + key_;
      const bool asc = order_ == Qt::AscendingOrder;
      if (last.isNull()) {
        // Ascending, the nulls come first: the remaining nulls follow by key, then all rows with a
        // value. Descending, they come last, so only nulls are left.
        sql += asc ? QStringLiteral(" where ((%1 is null and %2 > ?) or %1 is not null)").arg(f, k)
                   : QStringLiteral(" where %1 is null and %2 > ?").arg(f, k);
        v << key;
      } else {
        // Ascending after a row with value 5 and key 12, the row (5, 14) qualifies and (5, 9) does
        // not, having been read already. Descending also lets nulls in, as they are still to come.
        // The value is bound twice to match the placeholders.
        sql += asc ? QStringLiteral(" where (%1 > ? or (%1 = ? and %2 > ?))").arg(f, k)
                   : QStringLiteral(" where (%1 < ? or (%1 = ? and %2 > ?) or %1 is null)").arg(f, k);
        v << rebind(last) << rebind(last) << key;
      }
    }
  }
  sql += orderBy() + QStringLiteral(" limit %1").arg(chunk_);
  std::optional<NoLookupCache> noCache;
  if (noLookupCache_) noCache.emplace(*conn_);
  Query q = conn_->run(sql, v);
  noCache.reset();
  if (fields_.isEmpty()) {
    for (int i = 0; i < q.columnCount(); ++i) fields_ << q.columnName(i);
    keyIndex_ = fieldIndex(key_);
    // Without the key there is no telling where the next chunk starts, so the list is refused at
    // its first chunk.
    if (keyIndex_ < 0) throw DbError(QStringLiteral("list has no key column %1").arg(key_));
    orderIndex_ = orderField_.isEmpty() ? -1 : fieldIndex(orderField_);
  }
  const int n = static_cast<int>(fields_.size());
  QVector<QVector<QVariant>> chunk;
  while (q.next()) {
    QVector<QVariant> r(n);
    for (int i = 0; i < n; ++i) r[i] = q.value(i);
    chunk.push_back(std::move(r));
  }
  // A short chunk marks the end. With 200 rows and chunks of 100 the second is still full, so a
  // third, empty read is needed to find out.
  atEnd_ = chunk.size() < chunk_;
  return chunk;
}

// Case is ignored, and of two columns with the same name the first is found.
int ChunkedModel::fieldIndex(const QString& field) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int ChunkedModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ChunkedModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ChunkedModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size() || index.column() >= shown_.size()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const int c = shown_[index.column()];
  // A column whose field the query does not yield stays blank.
  if (c < 0) return {};
  const QVariant v = rows_[index.row()][c];
  if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDateTime) {
    const QDateTime dt = v.toDateTime();
    // A time of exactly midnight is taken as a plain date. The edit role gets the value
    // unformatted.
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  return v;
}

QVariant ChunkedModel::headerData(int section, Qt::Orientation o, int role) const {
  // Grids find a column by the field behind it (ui::FieldNameRole).
  if (o == Qt::Horizontal && role == Qt::UserRole && section >= 0 && section < columns_.size())
    return columns_[section].field;
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Horizontal) return section >= 0 && section < columns_.size() ? QVariant(columns_[section].caption) : QVariant();
  return section + 1;
}

Qt::ItemFlags ChunkedModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool ChunkedModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void ChunkedModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || atEnd_) return;
  QVector<QVector<QVariant>> added;
  try {
    // Read before beginInsertRows, so a failure leaves no insertion open in the views.
    added = readChunk();
  } catch (const DbError&) {
    // The list keeps what it has; scrolling on does not try again.
    atEnd_ = true;
    return;
  }
  if (added.isEmpty()) return;
  const int before = static_cast<int>(rows_.size());
  beginInsertRows({}, before, before + static_cast<int>(added.size()) - 1);
  rows_ += added;
  endInsertRows();
}

QVariant ChunkedModel::value(int row, const QString& field) const {
  const int c = fieldIndex(field);
  if (row < 0 || row >= rows_.size() || c < 0) return {};
  return rows_[row][c];
}

// Changes only the row in memory; a reload brings back what the database holds. Changing the key
// or the order field of the last row would also shift where the next chunk starts.
void ChunkedModel::setValue(int row, const QString& field, const QVariant& v) {
  const int c = fieldIndex(field);
  if (row < 0 || row >= rows_.size() || c < 0) return;
  rows_[row][c] = v;
  // The same field may be shown in more than one column, and each of them is announced.
  for (int i = 0; i < shown_.size(); ++i) {
    if (shown_[i] != c) continue;
    const QModelIndex ix = index(row, i);
    emit dataChanged(ix, ix);
  }
}

// Reads on until the key turns up, so a missing key loads the entire list. It ends because each
// pass either adds rows or sets atEnd_, also after a database error; `from` spares searching the
// earlier rows again.
int ChunkedModel::findKey(const QVariant& key) {
  int from = 0;
  for (;;) {
    for (int r = from; r < rows_.size(); ++r)
      if (rows_[r].value(keyIndex_) == key) return r;
    if (atEnd_) return -1;
    from = static_cast<int>(rows_.size());
    fetchMore();
  }
}

}  // namespace db
