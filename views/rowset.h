#pragma once
// The rows of a statistics window, built in memory and never written back:
// one row per master record (goods in use, partners ...) in code order, with
// accumulator columns that start at 0, then one grouped statement per source
// merged into them by code, letters compared without regard to ASCII case.
// A key without a row is dropped (or counted under a catch-all row the window
// names). A reversed document and its negated copy are both read, so they
// cancel in every total.
//
//   RowSet rows;
//   rows.load(c, "select spbm as bm,spmc as mc from spbm where zz=? order by spbm", {0},
//             "bm", {"sl", "je"});
//   merge(c, rows, {.name = "lld", .sql = ..., .values = ..., .key = "bm",
//                   .adds = {{"sl", "sl"}, {"je", "je"}}});
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

#include "platform/db/connection.h"
#include "shell/conditions.h"
#include "views/codeindex.h"

namespace db {
class Dataset;
}  // namespace db

namespace views {

// The key under which a code is found: ASCII letters folded, nothing else.
QString code_key(const QString& code);

class RowSet {
 public:
  // Reads the master rows of the statement, in its order, and appends the
  // accumulators as numbers set to 0. The code column keys the rows.
  void load(db::Connection& c, const QString& sql, const QVariantList& values, const QString& codeColumn,
            const QStringList& accumulators);
  // Empties the rows; the buffers keep their size for the next computation.
  void clear();
  // Appends a row of a code after the statement's (a catch-all or total row
  // the window names): no name, every accumulator 0. Returns the row.
  int append(const QString& code);
  // Keeps only the rows the test passes (the records the user chose), in
  // their order.
  void retain(const std::function<bool(int row)>& keep);

  // The given rows of another set, in that order, with its columns and code
  // column (a detail over rows already computed).
  void take(const RowSet& from, const QVector<int>& rows);

  int rowCount() const { return rows_; }
  const QStringList& columns() const { return columns_; }
  int columnIndex(const QString& name) const;  // ignoring case; -1 when missing
  // The row of a code, ignoring ASCII case; -1 when there is none.
  int find(const QString& code) const { return index_.find(code); }
  // The row of the code in a column of the query's current row.
  int find(const db::Query& q, int column) const { return index_.find(q, column); }
  int find_utf8(const char* s, qsizetype n) const { return index_.find_utf8(s, n); }
  QString code(int row) const;

  QVariant value(int row, int column) const;
  QVariant value(int row, const QString& column) const;
  double number(int row, const QString& column) const;
  // The value as a number, 0 for none (as plain_number()).
  double number(int row, int column) const;
  // QVariant::toDouble() of a value: what a grid adds up under a column.
  double plain_number(int row, int column) const;
  // The accumulators follow the statement's columns.
  bool is_accumulator(int column) const { return column >= stored_; }
  int first_accumulator() const { return stored_; }
  // Every accumulator's plain_number() added up over the given rows in their
  // order: out[k] is that of column first_accumulator() + k.
  void add_up(const QVector<int>& rows, std::vector<double>& out) const;
  void set(int row, const QString& column, const QVariant& v);
  void set(int row, int column, const QVariant& v);  // a column by its place
  void add(int row, const QString& column, double v);
  void add(int row, int column, double v);
  // Sets a column of every row (a right that zeroes a cost column).
  void set_all(const QString& column, const QVariant& v);

  // The given rows, in that order, as a dataset (printing a filtered and
  // sorted grid).
  void copy_to(db::Dataset& out, const QVector<int>& rows) const;

 private:
  // A cell of the statement's columns: numbers in place, text as UTF-8 in
  // text_, anything else (dates, bytes, a value set later) in others_.
  struct Stored {
    db::Cell::Kind kind;
    quint32 size;
    union {
      qint64 integer;
      double real;
      quint64 at;  // in text_ or others_
    };
  };
  int require(const QString& column) const;
  void index_row(int row);
  void reindex();
  QVariant stored_value(const Stored& cell) const;
  QVariant sum_value(double cell) const;
  double& sum(int row, int column) { return sums_[static_cast<size_t>(row) * width_ + (column - stored_)]; }
  double sum(int row, int column) const { return sums_[static_cast<size_t>(row) * width_ + (column - stored_)]; }

  // Sets the columns and their places by name, in lower case.
  void set_columns(const QStringList& columns);
  QStringList columns_;
  // Each column's place by its name in lower case: a computation asks for
  // columns by name for every row.
  QHash<QString, int> places_;
  int codeColumn_ = -1;
  int stored_ = 0;  // columns read by the statement; the accumulators follow
  int width_ = 0;   // accumulators
  int rows_ = 0;
  std::vector<Stored> cells_;  // rows_ × stored_
  std::vector<double> sums_;   // rows_ × width_; a null or another value marked in a NaN
  std::vector<char> text_;
  std::vector<QVariant> others_;
  CodeIndex index_;
};

// db::to_double() of a column of the query's current row, without a QVariant
// for a number.
double number_of(const db::Query& q, int column);

// What one result column does to the row: adds (sign 1) or subtracts
// (sign −1) the value from an accumulator.
struct Add {
  QString from;
  QString to;
  double sign = 1;
  // Of a source of lines sorted into buckets (Source::bucket), the buckets
  // whose lines it counts, one bit each.
  quint32 buckets = ~0u;
};

// One grouped statement of a source (a line table or one side of it) and how
// its rows are merged.
struct Source {
  QString name;  // "lld", "chyk2": the source as the window names it
  QString sql;
  QVariantList values;
  QString key = QStringLiteral("spbm");  // the result column holding the code
  QVector<Add> adds;
  // The code a null key counts under ("其它"); empty: such rows are dropped.
  QString nullKey;
  // The statement gives lines rather than groups, and the lines of one code
  // are totalled here in the order they come: SQLite groups by sorting every
  // line, which costs more than the totalling.
  bool lines = false;
  // The result column (a small integer, below kBuckets) that sorts each
  // line, or group, into a bucket (its span of dates, its sides), each kept
  // apart and counted by the adds whose mask holds it; the statement then
  // gives each value once rather than once per condition. Empty: none.
  QString bucket;
};
inline constexpr int kBuckets = 8;

// The statement of a dimension's rows (bm and mc, without order by) in code
// order, then one row of `code` with an empty name (the row "其它" of
// documents without a key), last whatever its code sorts as; binds the code.
QString with_catch_all_row(const QString& sql, QVariantList& values, const QString& code);

// Runs the statement and merges its rows; returns how many found a row.
// Throws db::DbError.
int merge(db::Connection& c, RowSet& rows, const Source& source);

// Merges every source, with the sums merge() one after the other gives. A
// long list of statements over a book file or server runs side by side on
// read-only sessions of the same database, one a core (kept beside the
// connection for the next computation), so that a year of every document
// kind is read by every core at once; inside a transaction (whose
// rows only this session sees), on a database held alone or in a small book
// it runs here.
// Throws db::DbError.
void merge_all(db::Connection& c, RowSet& rows, const QVector<Source>& sources);
// The book size (largest document id) from which merge_all reads side by
// side; 0 reads side by side in any book.
void set_side_by_side_from_documents(qint64 documents);

// Whether a row passes a condition set handed by a filter window (the goods
// filter): `columns` maps the set's fields to the rows' columns ("spbm" →
// "bm"); a field missing from it is the column's own name. Text matches as
// shell::render_sql's does, ASCII letters ignoring case, typed wildcards only
// as themselves; a null value passes no condition.
bool row_matches(const RowSet& rows, int row, const shell::ConditionSet& set,
                 const QHash<QString, QString>& columns = {});

// An average of the statistics: 0 when the divisor at 6 decimals is 0,
// otherwise the quotient at `decimals` decimals.
double average(double amount, double divisor, int decimals = 6);

}  // namespace views
