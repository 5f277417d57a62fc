/*
 * Holds a statistics table in memory, with rows found by code, and fills it from grouped
 * statements. load() or take() sets up the columns and the index from code to row, which append()
 * and find() then rely on. merge() and merge_all() read the sources, find the row of each result
 * key and add the signed values to the accumulator columns. The index works on code_key(), so
 * codes match without regard to ASCII case. row_matches() and average() help to filter the table
 * and to derive figures from it.
 */
#include "statistics/common/rowset.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace statistics {

// Lower-cases A to Z and nothing else, so the result does not depend on a locale: "Ab1" gives
// "ab1", and other letters stay as they are.
QString code_key(const QString& code) {
  QString s = code;
  for (QChar& ch : s)
    if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ch = QChar(ch.unicode() + 32);
  return s;
}

void RowSet::clear() {
  columns_.clear();
  rows_.clear();
  index_.clear();
  codeColumn_ = -1;
  stored_ = 0;
}

// Needs the columns of an earlier load() or take(), since codeColumn_ is -1 after clear(). Stored
// columns other than the code stay null, and accumulators start at zero. A code already present
// still gets a new row, but find() goes on giving the first one, so the returned number is the way
// to reach it.
int RowSet::append(const QString& code) {
  QVector<QVariant> row(columns_.size());
  for (int i = stored_; i < columns_.size(); ++i) row[i] = 0.0;
  row[codeColumn_] = code;
  const int n = static_cast<int>(rows_.size());
  const QString key = code_key(code);
  if (!index_.contains(key)) index_.insert(key, n);
  rows_.push_back(std::move(row));
  return n;
}

// Kept rows are moved out as the loop goes, so keep may look at the row it is asked about but not
// at earlier ones. Row numbers change, hence the index is rebuilt, and numbers obtained before the
// call no longer hold.
void RowSet::retain(const std::function<bool(int row)>& keep) {
  QVector<QVector<QVariant>> kept;
  for (int r = 0; r < rows_.size(); ++r)
    if (keep(r)) kept.push_back(std::move(rows_[r]));
  rows_ = std::move(kept);
  index_.clear();
  for (int r = 0; r < rows_.size(); ++r) {
    const QString key = code_key(rows_[r][codeColumn_].toString());
    if (!index_.contains(key)) index_.insert(key, r);
  }
}

// Lays out the statement's own columns first and the accumulators after them: two selected columns
// and eleven accumulators give 13 columns, with stored_ at 2. The code column is checked before
// rows are read, so a missing one throws even for an empty result.
void RowSet::load(db::Connection& c, const QString& sql, const QVariantList& values, const QString& codeColumn,
                  const QStringList& accumulators) {
  clear();
  db::Query q = c.run(sql, values);
  const int stored = q.columnCount();
  for (int i = 0; i < stored; ++i) columns_ << q.columnName(i);
  stored_ = stored;
  columns_ << accumulators;
  codeColumn_ = require(codeColumn);
  while (q.next()) {
    QVector<QVariant> row(columns_.size());
    for (int i = 0; i < stored; ++i) row[i] = q.value(i);
    for (int i = stored; i < columns_.size(); ++i) row[i] = 0.0;
    // Codes differing only in case share a key: the first row keeps it.
    const QString key = code_key(row[codeColumn_].toString());
    if (!index_.contains(key)) index_.insert(key, static_cast<int>(rows_.size()));
    rows_.push_back(std::move(row));
  }
}

// The source must be another set, because clear() empties this one before the source is read. Rows
// are copied in the order given.
void RowSet::take(const RowSet& from, const QVector<int>& rows) {
  clear();
  columns_ = from.columns_;
  codeColumn_ = from.codeColumn_;
  stored_ = from.stored_;
  for (int r : rows) {
    const QString key = code_key(from.code(r));
    if (!index_.contains(key)) index_.insert(key, static_cast<int>(rows_.size()));
    rows_.push_back(from.rows_[r]);
  }
}

int RowSet::columnIndex(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Turns an unknown name into an error, where columnIndex() leaves the -1 to its caller.
int RowSet::require(const QString& column) const {
  const int i = columnIndex(column);
  if (i < 0) throw db::DbError(QStringLiteral("no column %1 in the statistics rows").arg(column));
  return i;
}

int RowSet::find(const QString& code) const { return index_.value(code_key(code), -1); }

QString RowSet::code(int row) const { return codeColumn_ < 0 ? QString() : rows_[row][codeColumn_].toString(); }

QVariant RowSet::value(int row, const QString& column) const { return rows_[row][require(column)]; }

double RowSet::number(int row, const QString& column) const { return db::to_double(value(row, column)); }

void RowSet::set(int row, const QString& column, const QVariant& v) { rows_[row][require(column)] = v; }

void RowSet::add(int row, const QString& column, double v) { add(row, require(column), v); }

void RowSet::add(int row, int column, double v) {
  QVariant& cell = rows_[row][column];
  cell = db::to_double(cell) + v;
}

void RowSet::set_all(const QString& column, const QVariant& v) {
  const int c = require(column);
  for (QVector<QVariant>& row : rows_) row[c] = v;
}

void RowSet::copy_to(db::Dataset& out, const QVector<int>& rows) const {
  out.clear();
  out.addLocalColumns(columns_);
  for (int r : rows) {
    const int n = out.appendRow();
    for (int c = 0; c < columns_.size(); ++c) out.setValue(n, c, rows_[r][c]);
  }
}

// Wraps a statement yielding bm and mc and puts one more row, for code, after its rows: k is 0 for
// the statement's rows and 1 for the added one, and the sort goes by k first. The code is appended
// to values because its placeholder follows those of the wrapped statement.
QString with_catch_all_row(const QString& sql, QVariantList& values, const QString& code) {
  values << code;
  return QStringLiteral("select bm,mc from (select bm,mc,0 as k from (%1) r union all "
                        "select cast(? as varchar(20)),'',1) t order by k,bm")
      .arg(sql);
}

namespace {

// A source's rows as its statement gave them, each found among the rows
// (the lookups run in the reading sessions too): the row and the values of
// the source's adds, row after row. Keys without a row are left out.
struct Fetched {
  QVector<int> rows;
  // Flat, with as many values per row as the source has adds: with 3 adds, the second value of row
  // 2, counted from 0, sits at 2 * 3 + 1 = 7.
  QVector<double> values;
};

// Uses the row set for find() alone, so several sessions can run it at once as long as nobody
// changes the rows meanwhile. Columns are looked up on the first row, so an empty result raises no
// error about names.
Fetched fetch(db::Connection& c, const RowSet& rows, const Source& source) {
  db::Query q = c.run(source.sql, source.values);
  Fetched f;
  QVector<int> from;
  int keyColumn = -1;
  while (q.next()) {
    if (keyColumn < 0) {
      // Result columns by name, once the statement has told its columns.
      for (int k = 0; k < q.columnCount(); ++k)
        if (q.columnName(k).compare(source.key, Qt::CaseInsensitive) == 0) keyColumn = k;
      if (keyColumn < 0) throw db::DbError(QStringLiteral("no column %1 in %2").arg(source.key, source.name));
      for (const Add& a : source.adds) {
        int found = -1;
        for (int k = 0; k < q.columnCount(); ++k)
          if (q.columnName(k).compare(a.from, Qt::CaseInsensitive) == 0) found = k;
        if (found < 0) throw db::DbError(QStringLiteral("no column %1 in %2").arg(a.from, source.name));
        from << found;
      }
    }
    const QVariant key = q.value(keyColumn);
    if (key.isNull() && source.nullKey.isEmpty()) continue;
    const int row = rows.find(key.isNull() ? source.nullKey : key.toString());
    if (row < 0) continue;
    f.rows << row;
    for (int k : from) f.values << db::to_double(q.value(k));
  }
  return f;
}

// The accumulators a source adds to, checked before anything is read.
QVector<int> targets(const RowSet& rows, const Source& source) {
  QVector<int> to;
  for (const Add& a : source.adds) {
    to << rows.columnIndex(a.to);
    if (to.last() < 0) throw db::DbError(QStringLiteral("no column %1 in the statistics rows").arg(a.to));
  }
  return to;
}

int apply(RowSet& rows, const Source& source, const QVector<int>& to, const Fetched& f) {
  const int width = static_cast<int>(to.size());
  for (int r = 0; r < f.rows.size(); ++r)
    for (int i = 0; i < width; ++i) rows.add(f.rows[r], to[i], source.adds[i].sign * f.values[r * width + i]);
  return static_cast<int>(f.rows.size());
}

// Below this many statements the sessions cost more than they save.
constexpr int kSideBySideFrom = 8;
constexpr int kMostSessions = 4;

// How many sessions read the sources: 1 keeps them all on c.
int sessions_for(const db::Connection& c, qsizetype sources) {
  // Other sessions would not see what an open transaction on c has changed.
  if (sources < kSideBySideFrom || c.inTransaction()) return 1;
  const db::ConnectParams& p = c.params();
  if (p.engine == db::Engine::SQLite &&
      (p.exclusive || p.database.isEmpty() || p.database == QLatin1String(":memory:") ||
       p.database.startsWith(QLatin1String("file::memory:"))))
    return 1;
  return std::clamp(QThread::idealThreadCount(), 1, kMostSessions);
}

}  // namespace

int merge(db::Connection& c, RowSet& rows, const Source& source) {
  const QVector<int> to = targets(rows, source);
  return apply(rows, source, to, fetch(c, rows, source));
}

void merge_all(db::Connection& c, RowSet& rows, const QVector<Source>& sources) {
  const int sessions = sessions_for(c, sources.size());
  if (sessions <= 1) {
    for (const Source& s : sources) merge(c, rows, s);
    return;
  }
  QVector<QVector<int>> to;
  for (const Source& s : sources) to << targets(rows, s);

  // Each session takes the next source nobody has taken; c is one of them.
  const qsizetype n = sources.size();
  // Drawing numbers from a counter lets a quick session carry on while another is held by a slow
  // statement. A number goes to one session, so the slots in fetched need no lock.
  std::atomic<qsizetype> next{0};
  std::vector<Fetched> fetched(static_cast<size_t>(n));
  std::vector<std::optional<db::DbError>> failed(static_cast<size_t>(sessions));  // a statement's error
  db::ConnectParams params = c.params();
  if (params.engine == db::Engine::SQLite) params.readOnly = true;
  static std::atomic<int> sequence{0};
  std::vector<std::thread> readers;
  for (int k = 1; k < sessions; ++k) {
    readers.emplace_back([&, k] {
      db::Connection own(QStringLiteral("statistics-reader-%1").arg(++sequence));
      // A session the server refuses (its connections used up) leaves
      // its sources to the others.
      if (!own.open(params)) return;
      try {
        for (qsizetype i = next++; i < n; i = next++) fetched[i] = fetch(own, rows, sources[i]);
      } catch (const db::DbError& e) {
        failed[k] = e;
      }
    });
  }
  // The calling thread has to catch as well: leaving here while readers are still joinable would
  // end the program.
  try {
    for (qsizetype i = next++; i < n; i = next++) fetched[i] = fetch(c, rows, sources[i]);
  } catch (const db::DbError& e) {
    failed[0] = e;
  }
  for (std::thread& t : readers) t.join();
  // Comes before the rows are changed, so a failed read leaves them as they were.
  for (const std::optional<db::DbError>& e : failed)
    if (e) throw *e;
  // Summed apart first, so that each cell is written once.
  const qsizetype width = rows.columns().size();
  // A cell's place is row * width + column: with 13 columns, row 2 and column 4 give 30, and 30 /
  // 13 and 30 % 13 give 2 and 4 back below. Summing in source order keeps the floating-point
  // result independent of which session finished first.
  std::vector<double> sums(static_cast<size_t>(rows.rowCount() * width), 0.0);
  // Marks the cells a source reached. The others must be left alone, or stored text would be
  // overwritten by a number.
  std::vector<char> touched(sums.size(), 0);
  for (qsizetype i = 0; i < n; ++i) {
    const Fetched& f = fetched[i];
    const QVector<int>& cols = to[i];
    const qsizetype adds = cols.size();
    for (qsizetype r = 0; r < f.rows.size(); ++r)
      for (qsizetype k = 0; k < adds; ++k) {
        const size_t cell = static_cast<size_t>(f.rows[r] * width + cols[k]);
        sums[cell] += sources[i].adds[k].sign * f.values[r * adds + k];
        touched[cell] = 1;
      }
  }
  for (size_t cell = 0; cell < sums.size(); ++cell)
    if (touched[cell]) rows.add(static_cast<int>(cell / width), static_cast<int>(cell % width), sums[cell]);
}

namespace {

// Numbers as numbers, everything else as text.
int compare_values(const QVariant& a, const QVariant& b) {
  // Text that reads as a number counts as one: "10" comes after "9", while "A10" comes before
  // "A9". The text comparison minds case.
  bool okA = false, okB = false;
  const double x = a.toDouble(&okA), y = b.toDouble(&okB);
  if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
  return QString::compare(a.toString(), b.toString());
}

}  // namespace

// All conditions must hold, so an empty set matches. An unknown column or a null value fails the
// row, even for Differs.
bool row_matches(const RowSet& rows, int row, const shell::ConditionSet& set,
                 const QHash<QString, QString>& columns) {
  using shell::Match;
  for (const shell::Condition& cond : set.items()) {
    const int c = rows.columnIndex(columns.value(cond.field, cond.field));
    const QVariant v = c < 0 ? QVariant() : rows.value(row, c);
    if (v.isNull()) return false;
    const QString text = code_key(v.toString()), wanted = code_key(cond.value.toString());
    bool ok = false;
    switch (cond.match) {
      // Equals compares text without ASCII case, Exact compares values: "007" and "7" differ for
      // the first and are the same for the second.
      case Match::Equals: ok = text == wanted; break;
      case Match::Exact: ok = compare_values(v, cond.value) == 0; break;
      case Match::Contains: ok = text.contains(wanted); break;
      case Match::StartsWith: ok = text.startsWith(wanted); break;
      // Together with Below this makes a half-open range: from 10 to below 20 takes 10 and leaves
      // out 20.
      case Match::AtLeast: ok = compare_values(v, cond.value) >= 0; break;
      case Match::Below: ok = compare_values(v, cond.value) < 0; break;
      case Match::Differs: ok = compare_values(v, cond.value) != 0; break;
      case Match::OneOf:
        for (const QVariant& one : cond.value.toList())
          if (compare_values(v, one) == 0) ok = true;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

double average(double amount, double divisor, int decimals) {
  // A divisor that round6 brings to zero gives 0 instead of an infinite or absurdly large average.
  if (text::round6(divisor) == 0) return 0;
  return text::round_to(amount / divisor, decimals);
}

}  // namespace statistics
