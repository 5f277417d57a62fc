/*
 * Keeps the rows of a query in memory, lets callers edit them by row number, and writes the
 * differences to one table. Row numbers index live_, which points into rows_, so a deleted row
 * vanishes from view while its stored values stay at hand. Edits change a row's current values and
 * state, and applyUpdates() compares these with the originals to build its SQL. It leaves the
 * states alone, so acceptUpdates() has to follow once the transaction has committed. Changes to
 * the row set are announced by a signal before and after, except in acceptUpdates(), which keeps
 * row numbers as they are.
 */
#include "platform/db/dataset.h"

#include "platform/db/values.h"

namespace db {

Dataset::Dataset(QObject* parent) : QObject(parent) {}

void Dataset::load(Connection& c, const QString& sql, const QVariantList& values) {
  // The query runs before anything is announced or cleared, so a statement that fails here leaves
  // the old rows in place.
  Query q = c.run(sql, values);
  emit aboutToReset();
  rows_.clear();
  live_.clear();
  columns_.clear();
  storedColumns_ = -1;
  const int n = q.columnCount();
  for (int i = 0; i < n; ++i) columns_ << q.columnName(i);
  while (q.next()) {
    Row r;
    r.cur.resize(n);
    for (int i = 0; i < n; ++i) r.cur[i] = q.value(i);
    r.orig = r.cur;
    r.stored = true;
    live_.push_back(static_cast<int>(rows_.size()));
    rows_.push_back(std::move(r));
  }
  emit resetDone();
}

// Reads the whole chunk into a side list first, because the announcement needs the last row number
// before any row is added: with 200 rows held and 50 read it names 200 to 249. An empty chunk
// sends no signal.
int Dataset::appendLoaded(Connection& c, const QString& sql, const QVariantList& values) {
  Query q = c.run(sql, values);
  const int n = q.columnCount();
  if (columns_.isEmpty())
    for (int i = 0; i < n; ++i) columns_ << q.columnName(i);
  QVector<Row> fresh;
  while (q.next()) {
    Row r;
    r.cur.resize(n);
    for (int i = 0; i < n; ++i) r.cur[i] = q.value(i);
    r.orig = r.cur;
    r.stored = true;
    fresh.push_back(std::move(r));
  }
  if (fresh.isEmpty()) return 0;
  const int first = rowCount();
  emit aboutToAppendLoaded(first, first + static_cast<int>(fresh.size()) - 1);
  for (Row& r : fresh) {
    live_.push_back(static_cast<int>(rows_.size()));
    rows_.push_back(std::move(r));
  }
  emit appendedLoaded();
  return static_cast<int>(fresh.size());
}

// Pending edits go with the rows, but the columns stay, so rows can still be appended afterwards.
void Dataset::clear() {
  emit aboutToReset();
  rows_.clear();
  live_.clear();
  emit resetDone();
}

void Dataset::setUpdateTable(const QString& table, const QStringList& keyColumns) {
  table_ = table;
  keys_ = keyColumns;
}

void Dataset::addLocalColumns(const QStringList& names) {
  emit aboutToReset();
  // Only the first call sets the boundary: with 5 stored columns, adding 2 and later 1 gives 8
  // columns and a boundary still at 5.
  if (storedColumns_ < 0) storedColumns_ = static_cast<int>(columns_.size());
  columns_ << names;
  for (Row& r : rows_) {
    r.cur.resize(columns_.size());
    r.orig.resize(columns_.size());
  }
  emit resetDone();
}

int Dataset::columnIndex(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int Dataset::requireColumn(const QString& name) const {
  const int i = columnIndex(name);
  if (i < 0) throw DbError(QStringLiteral("dataset has no column %1").arg(name));
  return i;
}

QVariant Dataset::value(int row, int col) const { return rows_[live_[row]].cur[col]; }
QVariant Dataset::value(int row, const QString& col) const { return value(row, requireColumn(col)); }
QString Dataset::text(int row, const QString& col) const { return value(row, col).toString(); }
double Dataset::number(int row, const QString& col) const { return to_double(value(row, col)); }

void Dataset::setValue(int row, int col, const QVariant& v) {
  Row& r = rows_[live_[row]];
  // The null check is separate so that going between null and a value that compares equal to it
  // still counts as a change.
  if (r.cur[col] == v && r.cur[col].isNull() == v.isNull()) return;
  r.cur[col] = v;
  if (!calculated_.isEmpty() && calculated_.contains(columns_[col], Qt::CaseInsensitive)) {
    // A computed value is no change to write or to take back.
    r.orig[col] = v;
    emit valueChanged(row, col);
    return;
  }
  // An inserted row stays Inserted when edited, so it is written as an insert and not as an update
  // of a row the table lacks.
  if (r.state == RowState::Unchanged) r.state = RowState::Modified;
  emit valueChanged(row, col);
}

void Dataset::setValue(int row, const QString& col, const QVariant& v) {
  setValue(row, requireColumn(col), v);
}

RowState Dataset::state(int row) const { return rows_[live_[row]].state; }

int Dataset::appendRow() { return insertRow(rowCount()); }

// The new row goes to the end of rows_ and only its index is placed: with live_ at 0,1,2,
// inserting before 1 gives 0,3,1,2. Existing indexes therefore stay valid.
int Dataset::insertRow(int before) {
  emit aboutToInsert(before);
  Row r;
  r.cur.resize(columns_.size());
  r.orig = r.cur;
  r.state = RowState::Inserted;
  rows_.push_back(std::move(r));
  live_.insert(before, static_cast<int>(rows_.size() - 1));
  emit inserted(before);
  return before;
}

// The row stays in rows_ because applyUpdates() needs its original key for the delete, and
// cancelUpdates() may bring it back.
void Dataset::deleteRow(int row) {
  emit aboutToRemove(row);
  rows_[live_[row]].state = RowState::Deleted;
  live_.remove(row);
  emit removed(row);
}

void Dataset::deleteEmptyRows(const QString& col) {
  const int c = requireColumn(col);
  // Runs from the end, since each deletion shifts the numbers of the rows after it.
  for (int i = rowCount() - 1; i >= 0; --i)
    if (value(i, c).toString().trimmed().isEmpty()) deleteRow(i);
}

bool Dataset::hasChanges() const {
  for (const Row& r : rows_)
    if (r.state != RowState::Unchanged) return true;
  return false;
}

// Deletes go first, so a new row can take the key of a deleted one; updates and inserts follow in
// display order. A failing statement throws and leaves the states unchanged, so the same changes
// can be applied again after a rollback.
void Dataset::applyUpdates(Connection& c) {
  if (table_.isEmpty()) throw DbError(QStringLiteral("dataset has no update table"));
  QVector<int> keyIdx;
  for (const QString& k : keys_) keyIdx << requireColumn(k);
  const int storedCount = storedColumns_ < 0 ? static_cast<int>(columns_.size()) : storedColumns_;
  QVector<bool> isLive(rows_.size(), false);
  for (int i : live_) isLive[i] = true;

  auto whereKeys = [&](QVariantList& vals, const Row& r) {
    QString w;
    for (int k = 0; k < keyIdx.size(); ++k) {
      if (k) w += QStringLiteral(" and ");
      w += columns_[keyIdx[k]] + QStringLiteral("=?");
      // Binds the original key, which is what the table still holds: a key edited from 5 to 7
      // gives "set id=? where id=?" with 7 and 5.
      vals << r.orig[keyIdx[k]];
    }
    return w;
  };

  for (int i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    // A row added and deleted again before saving was never in the table, so there is nothing to
    // delete.
    if (isLive[i] || !r.stored) continue;
    if (keyIdx.isEmpty()) throw DbError(QStringLiteral("no key to delete from %1").arg(table_));
    QVariantList vals;
    const QString sql = QStringLiteral("delete from %1 where %2").arg(table_, whereKeys(vals, r));
    c.exec(sql, vals);
  }
  for (int i : live_) {
    const Row& r = rows_[i];
    if (r.state == RowState::Modified) {
      QStringList sets;
      QVariantList vals;
      for (int col = 0; col < storedCount; ++col) {
        if (r.cur[col] == r.orig[col] && r.cur[col].isNull() == r.orig[col].isNull()) continue;
        if (calculated_.contains(columns_[col], Qt::CaseInsensitive)) continue;
        sets << columns_[col] + QStringLiteral("=?");
        vals << r.cur[col];
      }
      // A row stays Modified even when its values were set back to the originals; it then has no
      // column to write.
      if (sets.isEmpty()) continue;
      if (keyIdx.isEmpty()) throw DbError(QStringLiteral("no key to update %1").arg(table_));
      // The new values are already in vals and whereKeys() appends the keys after them, matching
      // the order of the '?' marks.
      const QString sql = QStringLiteral("update %1 set %2 where %3")
                              .arg(table_, sets.join(QLatin1Char(',')), whereKeys(vals, r));
      c.exec(sql, vals);
    } else if (r.state == RowState::Inserted) {
      QStringList cols;
      QStringList marks;
      QVariantList vals;
      for (int col = 0; col < storedCount; ++col) {
        if (r.cur[col].isNull()) continue;  // the table's default applies
        if (calculated_.contains(columns_[col], Qt::CaseInsensitive)) continue;
        cols << columns_[col];
        marks << QStringLiteral("?");
        vals << r.cur[col];
      }
      if (cols.isEmpty()) continue;
      const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(table_, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
      c.exec(sql, vals);
    }
  }
}

// Rebuilds rows_ in display order without the deleted rows, so live_ becomes 0,1,2 and so on.
// Calling this before the commit would lose the originals that a retry or cancelUpdates() needs.
void Dataset::acceptUpdates() {
  QVector<Row> kept;
  kept.reserve(live_.size());
  for (int i : live_) {
    Row r = rows_[i];
    r.orig = r.cur;
    r.state = RowState::Unchanged;
    r.stored = true;
    kept.push_back(std::move(r));
  }
  rows_ = std::move(kept);
  for (int i = 0; i < live_.size(); ++i) live_[i] = i;
}

void Dataset::cancelUpdates() {
  emit aboutToReset();
  QVector<Row> kept;
  for (const Row& r0 : rows_) {
    // Rows that were never stored are dropped, whether still shown or already deleted.
    if (!r0.stored) continue;
    Row r = r0;
    r.cur = r.orig;
    r.state = RowState::Unchanged;
    kept.push_back(std::move(r));
  }
  // Rows come back in load order; deleted ones take their old place again.
  rows_ = std::move(kept);
  live_.clear();
  for (int i = 0; i < rows_.size(); ++i) live_.push_back(i);
  emit resetDone();
}

}  // namespace db
