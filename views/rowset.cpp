#include "views/rowset.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"

#include <QThread>

#include <algorithm>
#include <bit>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace views {

QString code_key(const QString& code) {
  QString s = code;
  for (QChar& ch : s)
    if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ch = QChar(ch.unicode() + 32);
  return s;
}

namespace {

// Accumulators are plain doubles; a null, or a value of another kind a
// window set, is kept as a NaN no arithmetic gives, marked in its payload.
constexpr quint64 kMarkMask = 0xffffff0000000000ull;
constexpr quint64 kNullMark = 0x7ffd5a0000000000ull;
constexpr quint64 kOtherMark = 0x7ffd5b0000000000ull;  // | the value's place in others_

inline quint64 bits_of(double d) { return std::bit_cast<quint64>(d); }
inline bool marked(double d) {
  const quint64 m = bits_of(d) & kMarkMask;
  return m == kNullMark || m == kOtherMark;
}

}  // namespace

void RowSet::set_columns(const QStringList& columns) {
  columns_ = columns;
  places_.clear();
  // Of two names that differ only in case, the first, as a search in order
  // finds it.
  for (int i = 0; i < columns_.size(); ++i) {
    const QString key = columns_[i].toLower();
    if (!places_.contains(key)) places_.insert(key, i);
  }
}

void RowSet::clear() {
  set_columns({});
  codeColumn_ = -1;
  stored_ = 0;
  width_ = 0;
  rows_ = 0;
  cells_.clear();
  sums_.clear();
  text_.clear();
  others_.clear();
  index_.clear();
}

void RowSet::index_row(int row) {
  // Codes differing only in case share a key: the first row keeps it.
  if (codeColumn_ >= 0 && codeColumn_ < stored_) {
    const Stored& c = cells_[static_cast<size_t>(row) * stored_ + codeColumn_];
    if (c.kind == db::Cell::Text) {
      index_.insert_utf8(text_.data() + c.at, c.size, row);
      return;
    }
  }
  index_.insert(code(row), row);
}

void RowSet::reindex() {
  index_.clear();
  for (int r = 0; r < rows_; ++r) index_row(r);
}

int RowSet::append(const QString& code) {
  const int n = rows_++;
  for (int i = 0; i < stored_; ++i) cells_.push_back({db::Cell::Null, 0, {0}});
  sums_.insert(sums_.end(), static_cast<size_t>(width_), 0.0);
  set(n, codeColumn_, code);
  index_row(n);
  return n;
}

void RowSet::retain(const std::function<bool(int row)>& keep) {
  // Every row is asked before any moves.
  std::vector<char> kept(static_cast<size_t>(rows_));
  for (int r = 0; r < rows_; ++r) kept[static_cast<size_t>(r)] = keep(r);
  int to = 0;
  for (int r = 0; r < rows_; ++r) {
    if (!kept[static_cast<size_t>(r)]) continue;
    if (to != r) {
      std::copy_n(cells_.begin() + static_cast<qsizetype>(r) * stored_, stored_,
                  cells_.begin() + static_cast<qsizetype>(to) * stored_);
      std::copy_n(sums_.begin() + static_cast<qsizetype>(r) * width_, width_,
                  sums_.begin() + static_cast<qsizetype>(to) * width_);
    }
    ++to;
  }
  rows_ = to;
  cells_.resize(static_cast<size_t>(rows_) * stored_);
  sums_.resize(static_cast<size_t>(rows_) * width_);
  reindex();
}

void RowSet::load(db::Connection& c, const QString& sql, const QVariantList& values, const QString& codeColumn,
                  const QStringList& accumulators) {
  clear();
  db::Query q = c.run(sql, values);
  const int stored = q.columnCount();
  QStringList columns;
  for (int i = 0; i < stored; ++i) columns << q.columnName(i);
  stored_ = stored;
  width_ = static_cast<int>(accumulators.size());
  set_columns(columns + accumulators);
  codeColumn_ = require(codeColumn);
  while (q.next()) {
    for (int i = 0; i < stored; ++i) {
      const db::Cell v = q.cell(i);
      Stored cell{v.kind, 0, {0}};
      switch (v.kind) {
        case db::Cell::Null: break;
        case db::Cell::Integer: cell.integer = v.integer; break;
        case db::Cell::Real: cell.real = v.real; break;
        case db::Cell::Text:
          cell.at = text_.size();
          cell.size = static_cast<quint32>(v.size);
          text_.insert(text_.end(), v.utf8, v.utf8 + v.size);
          break;
        case db::Cell::Other:
          cell.at = others_.size();
          others_.push_back(q.value(i));
          break;
      }
      cells_.push_back(cell);
    }
    index_row(rows_++);
  }
  sums_.assign(static_cast<size_t>(rows_) * width_, 0.0);
}

void RowSet::take(const RowSet& from, const QVector<int>& rows) {
  clear();
  set_columns(from.columns_);
  codeColumn_ = from.codeColumn_;
  stored_ = from.stored_;
  width_ = from.width_;
  // The cells point into the other set's text and values.
  text_ = from.text_;
  others_ = from.others_;
  for (int r : rows) {
    cells_.insert(cells_.end(), from.cells_.begin() + static_cast<qsizetype>(r) * stored_,
                  from.cells_.begin() + static_cast<qsizetype>(r + 1) * stored_);
    sums_.insert(sums_.end(), from.sums_.begin() + static_cast<qsizetype>(r) * width_,
                 from.sums_.begin() + static_cast<qsizetype>(r + 1) * width_);
    ++rows_;
  }
  reindex();
}

int RowSet::columnIndex(const QString& name) const {
  // Names come in lower case mostly: looked up as they are first.
  if (const auto it = places_.constFind(name); it != places_.cend()) return *it;
  const auto it = places_.constFind(name.toLower());
  return it == places_.cend() ? -1 : *it;
}

int RowSet::require(const QString& column) const {
  const int i = columnIndex(column);
  if (i < 0) throw db::DbError(QStringLiteral("no column %1 in the statistics rows").arg(column));
  return i;
}

QString RowSet::code(int row) const { return codeColumn_ < 0 ? QString() : value(row, codeColumn_).toString(); }

QVariant RowSet::stored_value(const Stored& cell) const {
  switch (cell.kind) {
    case db::Cell::Null: return QVariant();
    case db::Cell::Integer: return QVariant(qlonglong(cell.integer));
    case db::Cell::Real: return QVariant(cell.real);
    case db::Cell::Text: return QVariant(QString::fromUtf8(text_.data() + cell.at, cell.size));
    case db::Cell::Other: break;
  }
  return others_[cell.at];
}

QVariant RowSet::sum_value(double cell) const {
  if (!marked(cell)) return QVariant(cell);
  const quint64 b = bits_of(cell);
  if ((b & kMarkMask) == kNullMark) return QVariant();
  return others_[b & ~kMarkMask];
}

QVariant RowSet::value(int row, int column) const {
  if (column < stored_) return stored_value(cells_[static_cast<size_t>(row) * stored_ + column]);
  return sum_value(sum(row, column));
}

QVariant RowSet::value(int row, const QString& column) const { return value(row, require(column)); }

double RowSet::number(int row, const QString& column) const { return number(row, require(column)); }

double RowSet::number(int row, int column) const { return plain_number(row, column); }

double RowSet::plain_number(int row, int column) const {
  if (column >= stored_) {
    const double d = sum(row, column);
    if (!marked(d)) return d;
  } else {
    const Stored& c = cells_[static_cast<size_t>(row) * stored_ + column];
    if (c.kind == db::Cell::Integer) return static_cast<double>(c.integer);
    if (c.kind == db::Cell::Real) return c.real;
  }
  return value(row, column).toDouble();
}

void RowSet::add_up(const QVector<int>& rows, std::vector<double>& out) const {
  out.assign(static_cast<size_t>(width_), 0.0);
  for (int r : rows) {
    const double* row = sums_.data() + static_cast<size_t>(r) * width_;
    for (int k = 0; k < width_; ++k) out[k] += marked(row[k]) ? sum_value(row[k]).toDouble() : row[k];
  }
}

void RowSet::set(int row, const QString& column, const QVariant& v) { set(row, require(column), v); }

void RowSet::set(int row, int column, const QVariant& v) {
  if (column >= stored_) {
    double& d = sum(row, column);
    if (v.typeId() == QMetaType::Double) {
      d = v.toDouble();
    } else if (!v.isValid()) {
      d = std::bit_cast<double>(kNullMark);
    } else {
      d = std::bit_cast<double>(kOtherMark | others_.size());
      others_.push_back(v);
    }
    return;
  }
  Stored& c = cells_[static_cast<size_t>(row) * stored_ + column];
  // A figure worked out for every row is kept as a number, not a value apart.
  if (v.typeId() == QMetaType::Double) {
    c = {db::Cell::Real, 0, {0}};
    c.real = v.toDouble();
    return;
  }
  c = {db::Cell::Other, 0, {0}};
  c.at = others_.size();
  others_.push_back(v);
}

void RowSet::add(int row, const QString& column, double v) { add(row, require(column), v); }

void RowSet::add(int row, int column, double v) {
  if (column >= stored_) {
    double& d = sum(row, column);
    d = marked(d) ? db::to_double(sum_value(d)) + v : d + v;
    return;
  }
  Stored& c = cells_[static_cast<size_t>(row) * stored_ + column];
  const double was = db::to_double(stored_value(c));
  c = {db::Cell::Real, 0, {0}};
  c.real = was + v;
}

void RowSet::set_all(const QString& column, const QVariant& v) {
  const int c = require(column);
  for (int r = 0; r < rows_; ++r) set(r, c, v);
}

void RowSet::copy_to(db::Dataset& out, const QVector<int>& rows) const {
  out.clear();
  out.addLocalColumns(columns_);
  for (int r : rows) {
    const int n = out.appendRow();
    for (int c = 0; c < columns_.size(); ++c) out.setValue(n, c, value(r, c));
  }
}

double number_of(const db::Query& q, int column) {
  const db::Cell c = q.cell(column);
  switch (c.kind) {
    case db::Cell::Null: return 0.0;
    case db::Cell::Integer: return static_cast<double>(c.integer);
    case db::Cell::Real: return c.real;
    default: return db::to_double(q.value(column));
  }
}

QString with_catch_all_row(const QString& sql, QVariantList& values, const QString& code) {
  values << code;
  return QStringLiteral("select bm,mc from (select bm,mc,0 as k from (%1) r union all "
                        "select cast(? as varchar(20)),'',1) t order by k,bm")
      .arg(sql);
}

namespace {

// A source's rows as its statement gave them, each found among the rows
// (the lookups run in the reading sessions too): the row and the values of
// the result columns the source's adds read, each column once however many
// adds read it, row after row (a source of lines gives each row once, with
// its lines' totals). Keys without a row are left out.
struct Fetched {
  QVector<int> rows;
  QVector<double> values;
  qsizetype width = 0;  // values a row
  QVector<int> of;      // each add's value among a row's
  QVector<quint8> buckets;  // each row's bucket, when the source has them
  double value(qsizetype row, qsizetype add) const { return values[row * width + of[add]]; }
};

// Whether an add counts a fetched row: the row's bucket is in its mask.
bool counts(const Fetched& f, const Source& source, qsizetype row, qsizetype add) {
  return f.buckets.isEmpty() || (source.adds[add].buckets >> f.buckets[row]) & 1u;
}

Fetched fetch(db::Connection& c, const RowSet& rows, const Source& source) {
  db::Query q = c.run(source.sql, source.values);
  Fetched f;
  QVector<int> from;  // the result columns read
  int keyColumn = -1;
  int bucketColumn = -1;
  const bool buckets = !source.bucket.isEmpty();
  // Lines: where each row's (and bucket's) total is kept in f (-1: not yet).
  std::vector<int> at;
  if (source.lines) at.assign(static_cast<size_t>(rows.rowCount()) * (buckets ? kBuckets : 1), -1);
  while (q.next()) {
    if (keyColumn < 0) {
      // Result columns by name, once the statement has told its columns.
      for (int k = 0; k < q.columnCount(); ++k) {
        if (q.columnName(k).compare(source.key, Qt::CaseInsensitive) == 0) keyColumn = k;
        if (buckets && q.columnName(k).compare(source.bucket, Qt::CaseInsensitive) == 0) bucketColumn = k;
      }
      if (keyColumn < 0) throw db::DbError(QStringLiteral("no column %1 in %2").arg(source.key, source.name));
      if (buckets && bucketColumn < 0)
        throw db::DbError(QStringLiteral("no column %1 in %2").arg(source.bucket, source.name));
      for (const Add& a : source.adds) {
        int found = -1;
        for (int k = 0; k < q.columnCount(); ++k)
          if (q.columnName(k).compare(a.from, Qt::CaseInsensitive) == 0) found = k;
        if (found < 0) throw db::DbError(QStringLiteral("no column %1 in %2").arg(a.from, source.name));
        const qsizetype place = from.indexOf(found);
        if (place < 0) from << found;
        f.of << static_cast<int>(place < 0 ? from.size() - 1 : place);
      }
      f.width = from.size();
    }
    const bool null = q.cell(keyColumn).kind == db::Cell::Null;
    if (null && source.nullKey.isEmpty()) continue;
    const int row = null ? rows.find(source.nullKey) : rows.find(q, keyColumn);
    if (row < 0) continue;
    int bucket = 0;
    if (buckets) {
      bucket = static_cast<int>(number_of(q, bucketColumn));
      if (bucket < 0 || bucket >= kBuckets) throw db::DbError(QStringLiteral("bucket %1 in %2").arg(bucket).arg(source.name));
    }
    if (source.lines) {
      int& slot = at[static_cast<size_t>(row) * (buckets ? kBuckets : 1) + bucket];
      if (slot >= 0) {
        double* total = f.values.data() + static_cast<qsizetype>(slot) * f.width;
        for (int k : from) *total++ += number_of(q, k);
        continue;
      }
      slot = static_cast<int>(f.rows.size());
    }
    f.rows << row;
    if (buckets) f.buckets << static_cast<quint8>(bucket);
    for (int k : from) f.values << number_of(q, k);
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
  for (qsizetype r = 0; r < f.rows.size(); ++r)
    for (qsizetype i = 0; i < to.size(); ++i)
      if (counts(f, source, r, i)) rows.add(f.rows[r], to[i], source.adds[i].sign * f.value(r, i));
  return static_cast<int>(f.rows.size());
}

// Below this many statements the sessions cost more than they save.
constexpr int kSideBySideFrom = 8;
// Nor do they in a book of fewer documents than this (its largest document
// id), whose statements take less time than opening a session does.
std::atomic<qint64> sideBySideFromDocuments{5000};

// How many sessions read the sources: 1 keeps them all on c.
int sessions_for(db::Connection& c, qsizetype sources) {
  if (sources < kSideBySideFrom || c.inTransaction()) return 1;
  const db::ConnectParams& p = c.params();
  if (p.engine == db::Engine::SQLite &&
      (p.exclusive || p.database.isEmpty() || p.database == QLatin1String(":memory:") ||
       p.database.startsWith(QLatin1String("file::memory:"))))
    return 1;
  const qint64 from = sideBySideFromDocuments.load();
  if (from > 0 && db::to_int64(c.scalar(QStringLiteral("select max(id) from prindx"))) < from) return 1;
  // One session a core, and no more than there are statements.
  return std::clamp(QThread::idealThreadCount(), 1, static_cast<int>(sources));
}

}  // namespace

void set_side_by_side_from_documents(qint64 documents) { sideBySideFromDocuments = documents; }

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
  std::atomic<qsizetype> next{0};
  std::vector<Fetched> fetched(static_cast<size_t>(n));
  std::vector<std::optional<db::DbError>> failed(static_cast<size_t>(sessions));  // a statement's error
  // The side sessions are the connection's, opened and kept on its thread;
  // a reader thread only runs statements on its own.
  const std::vector<db::Connection*> sides = c.sideSessions(sessions - 1);
  std::vector<std::thread> readers;
  for (size_t k = 1; k <= sides.size(); ++k) {
    readers.emplace_back([&, k] {
      try {
        for (qsizetype i = next++; i < n; i = next++) fetched[i] = fetch(*sides[k - 1], rows, sources[i]);
      } catch (const db::DbError& e) {
        failed[k] = e;
      }
    });
  }
  try {
    for (qsizetype i = next++; i < n; i = next++) fetched[i] = fetch(c, rows, sources[i]);
  } catch (const db::DbError& e) {
    failed[0] = e;
  }
  for (std::thread& t : readers) t.join();
  for (size_t k = 1; k < failed.size(); ++k)
    // A session the server has dropped meanwhile is opened anew next time.
    if (failed[k]) c.closeSideSessions();
  for (const std::optional<db::DbError>& e : failed)
    if (e) throw *e;
  // Summed apart first, so that each cell is written once.
  const qsizetype width = rows.columns().size();
  std::vector<double> sums(static_cast<size_t>(rows.rowCount() * width), 0.0);
  std::vector<char> touched(sums.size(), 0);
  for (qsizetype i = 0; i < n; ++i) {
    const Fetched& f = fetched[i];
    const QVector<int>& cols = to[i];
    const qsizetype adds = cols.size();
    for (qsizetype r = 0; r < f.rows.size(); ++r)
      for (qsizetype k = 0; k < adds; ++k) {
        if (!counts(f, sources[i], r, k)) continue;
        const size_t cell = static_cast<size_t>(f.rows[r] * width + cols[k]);
        sums[cell] += sources[i].adds[k].sign * f.value(r, k);
        touched[cell] = 1;
      }
  }
  for (size_t cell = 0; cell < sums.size(); ++cell)
    if (touched[cell]) rows.add(static_cast<int>(cell / width), static_cast<int>(cell % width), sums[cell]);
}

namespace {

// Numbers as numbers, everything else as text.
int compare_values(const QVariant& a, const QVariant& b) {
  bool okA = false, okB = false;
  const double x = a.toDouble(&okA), y = b.toDouble(&okB);
  if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
  return QString::compare(a.toString(), b.toString());
}

}  // namespace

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
      case Match::Equals: ok = text == wanted; break;
      case Match::Exact: ok = compare_values(v, cond.value) == 0; break;
      case Match::Contains: ok = text.contains(wanted); break;
      case Match::StartsWith: ok = text.startsWith(wanted); break;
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
  if (text::round6(divisor) == 0) return 0;
  return text::round_to(amount / divisor, decimals);
}

}  // namespace views
