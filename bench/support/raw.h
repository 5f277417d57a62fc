#pragma once
// The raw driver: the same database the layer has open, reached through the
// engine's client library alone (sqlite3, libpq), as the floor the layer's
// figures are set against.
//
//   std::unique_ptr<bench::Raw> raw = bench::open_raw(set);
//   raw->direct("select ...");                        // a statement as text
//   raw->run("update spbm set ... where spbm=?", {1.5, "G1"}, nullptr);  // prepared once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace test {
class AccountSet;
}

namespace bench {

// A bound value of a raw statement: null, a double or text.
struct Param {
  enum Kind { Null, Double, Text } kind;
  double d = 0;
  QByteArray t;
  Param() : kind(Null) {}
  Param(double v) : kind(Double), d(v) {}
  Param(const QString& s) : kind(Text), t(s.toUtf8()) {}
  Param(const char* s) : kind(Text), t(s) {}
};
using Params = std::vector<Param>;

// The first row of a result: for each column whether it is null and its value.
struct Row {
  std::vector<bool> null;
  std::vector<double> num;
  std::vector<QByteArray> text;
};

// A session of its own on the account set's database.
class Raw {
 public:
  virtual ~Raw() = default;
  // Runs a statement given as text, every row read.
  virtual void direct(const char* sql) = 0;
  void direct(const QByteArray& sql) { direct(sql.constData()); }
  // Runs a statement prepared on its first run and kept, every row read;
  // fills row with the first row when asked. Returns whether there was a row.
  virtual bool run(const char* sql, const Params& p, Row* row) = 0;
  // The client library's handle: the one of this engine, the other null.
  virtual sqlite3* sqlite() const { return nullptr; }
  virtual pg_conn* server() const { return nullptr; }
  long statements = 0;
};

// A raw session on the set, the layer's session settings on PostgreSQL;
// closed with the object.
std::unique_ptr<Raw> open_raw(const test::AccountSet& set);

// On PostgreSQL, the server serves the layer's session and the raw one on
// one core, and this process keeps off it: a save bench then does not lean
// to whichever side's server process the machine happened to put on a
// slower core (the same statements gave 0.87 to 1.45 from run to run).
void share_server_core(Raw& raw);

// The layer's work against the same statements run as text on the raw
// session, by turns; prints the best time of each.
void compare_statements(const QString& what, int rounds, const std::function<void()>& layer, Raw& raw,
                        const QVector<QByteArray>& statements, const QString& extra = {});

// A statement with its bound values written in ('?' by '?'), text quoted,
// for the raw driver.
QByteArray literal(const QString& sql, const QVariantList& values);

// Raw handles of a file or database of the benchmark's own choosing.
sqlite3* open_sqlite(const QString& file);
void sqlite_exec(sqlite3* db, const char* sql);
pg_conn* open_pg(const QString& database);
void pg_exec(pg_conn* c, const char* sql);

}  // namespace bench
