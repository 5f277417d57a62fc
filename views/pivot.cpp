/*
 * Lays the cells of all columns in one block at the end of each row, with the total last, and
 * finds a cell by arithmetic instead of by name. Call load first and then load_rows: load clears
 * the base, so rows loaded earlier cannot be added to until load_rows runs again.
 */
#include "views/pivot.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

namespace views {

void Pivot::clear() {
  columns_.clear();
  index_.clear();
  base_ = -1;
}

void Pivot::load(db::Connection& c, const QString& sql, const QVariantList& values, const QStringList& cells) {
  clear();
  cells_ = cells;
  db::Query q = c.run(sql, values);
  while (q.next()) {
    const QString code = q.value(0).toString().trimmed();
    // The index stores the place the column is about to take; a refused duplicate is skipped
    // before the push, so index and list stay aligned.
    if (!index_.insert(code, count())) continue;
    columns_.push_back({code, q.value(1).toString(), cells_.value(0) + code});
  }
}

QStringList Pivot::fields() const {
  QStringList out;
  for (int i = 0; i < count(); ++i)
    for (int k = 0; k < cells(); ++k) out << field(i, k);
  out << total_field();
  return out;
}

void Pivot::load_rows(db::Connection& c, RowSet& rows, const QString& sql, const QVariantList& values,
                      const QString& codeColumn, const QStringList& more) {
  rows.load(c, sql, values, codeColumn, more + fields());
  // The cells are the last columns; found by place, so that no code can
  // reach a column of the statement's by its field name.
  base_ = static_cast<int>(rows.columns().size()) - count() * cells() - 1;
}

bool Pivot::add(RowSet& rows, int row, const QString& code, double amount, int cell, bool toTotal) const {
  return add_to_column(rows, row, find(code), amount, cell, toTotal);
}

// With base 3, three columns and two cells each, column 1 cell 1 lies at 3+1*2+1=6 and the total
// at 3+3*2=9. A row of -1 is refused as a missing column is.
bool Pivot::add_to_column(RowSet& rows, int row, int column, double amount, int cell, bool toTotal) const {
  if (base_ < 0) throw db::DbError(QStringLiteral("pivot rows not loaded"));
  if (row < 0 || column < 0 || cell < 0 || cell >= cells()) return false;
  rows.add(row, base_ + column * cells() + cell, amount);
  if (toTotal) rows.add(row, base_ + count() * cells(), amount);
  return true;
}

}  // namespace views
