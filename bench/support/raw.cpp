/*
 * Runs statements straight on sqlite3 or libpq, behind one interface that open_raw fills with the
 * session of the engine under test. Each session prepares a statement on its first run, keeps it
 * until the session ends, and reads a result to its end before run returns. The first row goes
 * into a Row by column index. An error at any step of opening or running is printed to stderr and
 * ends the program with 1, so callers have no failure to handle.
 */
#include "bench/support/raw.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QVariant>

#include <sched.h>

#include <cstdio>
#include <cstdlib>

#include "bench/support/run.h"
#include "platform/db/connection.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "tests/support/fixture.h"

namespace bench {

namespace {

// Owns the handle it is given. The kept statements are finalized before the close, because
// sqlite3_close refuses a connection that still has any.
class RawSqlite : public Raw {
 public:
  explicit RawSqlite(sqlite3* db) : db_(db) {}
  ~RawSqlite() override {
    for (sqlite3_stmt* s : cache_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void direct(const char* sql) override { sqlite_exec(db_, sql); }
  sqlite3* sqlite() const override { return db_; }
  bool run(const char* sql, const Params& p, Row* row) override {
    ++statements;
    // The key is the address of the text, not its content. A statement must therefore come from
    // one lasting string, such as a constant; another text put in the same buffer would run the
    // statement prepared for the first.
    sqlite3_stmt*& st = cache_[sql];
    if (!st && sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) fail(sql);
    // SQLite numbers its marks from 1, hence i + 1. SQLITE_STATIC binds text without copying it,
    // so p has to stay unchanged until the last step below; p needs a value for each mark.
    for (int i = 0; i < int(p.size()); ++i) {
      if (p[i].kind == Param::Double)
        sqlite3_bind_double(st, i + 1, p[i].d);
      else if (p[i].kind == Param::Text)
        sqlite3_bind_text(st, i + 1, p[i].t.constData(), int(p[i].t.size()), SQLITE_STATIC);
      else
        sqlite3_bind_null(st, i + 1);
    }
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(sql);
    const bool hasRow = rc == SQLITE_ROW;
    if (hasRow && row) {
      const int n = sqlite3_column_count(st);
      // The vectors are refilled for each result, so nothing stays from an earlier use of the row.
      // A text column sets only text and leaves num at 0; a number sets only num; a null leaves
      // both at their defaults.
      row->null.assign(n, false);
      row->num.assign(n, 0);
      row->text.assign(n, {});
      for (int i = 0; i < n; ++i) {
        row->null[i] = sqlite3_column_type(st, i) == SQLITE_NULL;
        if (sqlite3_column_type(st, i) == SQLITE_TEXT)
          row->text[i] = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        else
          row->num[i] = sqlite3_column_double(st, i);
      }
    }
    // Every further row read too, as the layer reads a result to its end.
    while (rc == SQLITE_ROW && (rc = sqlite3_step(st)) == SQLITE_ROW)
      for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) sqlite3_column_text(st, i);
    // The loop above leaves rc at SQLITE_DONE after the last row, so anything else here is an
    // error met while reading further rows.
    if (rc != SQLITE_DONE) fail(sql);
    // Without the reset the statement could hold its read open, and the next run could not bind
    // new values to it.
    sqlite3_reset(st);
    return hasRow;
  }

 private:
  [[noreturn]] void fail(const char* sql) {
    std::fprintf(stderr, "sqlite: %s in %s\n", sqlite3_errmsg(db_), sql);
    std::exit(1);
  }
  sqlite3* db_;
  QHash<const char*, sqlite3_stmt*> cache_;
};

// Owns the connection; the server drops the prepared statements with the session, so PQfinish is
// all the cleanup needed.
class RawPg : public Raw {
 public:
  explicit RawPg(PGconn* c) : c_(c) {}
  ~RawPg() override { PQfinish(c_); }
  void direct(const char* sql) override { pg_exec(c_, sql); }
  pg_conn* server() const override { return c_; }
  bool run(const char* sql, const Params& p, Row* row) override {
    ++statements;
    // Keyed by address, as in RawSqlite. An empty name marks a text not yet prepared. The lookup
    // has already added the entry when size() is read, so the first statement is "s1", and since
    // no entry is removed, no name comes twice.
    QByteArray& name = cache_[sql];
    if (name.isEmpty()) {
      name = "s" + QByteArray::number(cache_.size());
      QByteArray text;
      int n = 0;
      // libpq wants numbered marks: "ckbm=? and spbm=?" is prepared as "ckbm=$1 and spbm=$2". Each
      // ? is replaced, also one inside quoted text, so the statements can use it only as a mark.
      for (const char* s = sql; *s; ++s) {
        if (*s == '?')
          text += "$" + QByteArray::number(++n);
        else
          text += *s;
      }
      check(PQprepare(c_, name.constData(), text.constData(), n, nullptr), sql);
    }
    // ptrs points into values, so both are sized first and live until PQexecPrepared returns.
    std::vector<QByteArray> values(p.size());
    std::vector<const char*> ptrs(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
      // 17 significant digits are enough for the server to read back exactly the same double.
      if (p[i].kind == Param::Double)
        values[i] = QByteArray::number(p[i].d, 'g', 17);
      else
        values[i] = p[i].t;
      // A null pointer is how libpq sends a null. Empty text has a pointer of its own and arrives
      // as ''.
      ptrs[i] = p[i].kind == Param::Null ? nullptr : values[i].constData();
    }
    PGresult* r = PQexecPrepared(c_, name.constData(), int(p.size()), ptrs.data(), nullptr, nullptr, 0);
    // The result is kept here because its rows are still to be read; PQclear below frees it.
    check(r, sql, false);
    const bool hasRow = PQntuples(r) > 0;
    if (hasRow && row) {
      const int n = PQnfields(r);
      row->null.assign(n, false);
      row->num.assign(n, 0);
      row->text.assign(n, {});
      for (int i = 0; i < n; ++i) {
        row->null[i] = PQgetisnull(r, 0, i);
        row->text[i] = QByteArray(PQgetvalue(r, 0, i));
        // Values arrive as text, so num is parsed for each column, and text that does not start
        // with a number gives 0.
        row->num[i] = std::strtod(PQgetvalue(r, 0, i), nullptr);
      }
    }
    PQclear(r);
    return hasRow;
  }

 private:
  void check(PGresult* r, const char* sql, bool clear = true) {
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "pg: %s in %s\n", PQerrorMessage(c_), sql);
      std::exit(1);
    }
    if (clear) PQclear(r);
  }
  PGconn* c_;
  QHash<const char*, QByteArray> cache_;
};

}  // namespace

std::unique_ptr<Raw> open_raw(const test::AccountSet& set) {
  if (!pg()) return std::make_unique<RawSqlite>(open_sqlite(schema::sqlite_file(set.folder() + "/data", set.code())));
  return std::make_unique<RawPg>(open_pg(schema::pg_database(set.code())));
}

// Call it once both sessions are open, as it asks each for its backend's process id. The ids are
// used on this machine, so the server has to run here too.
void share_server_core(Raw& raw) {
  if (!pg()) return;
  const cpu_set_t mine = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
  }();
  // With a single core there is none to leave to this side.
  if (CPU_COUNT(&mine) < 2) return;
  int core = -1;
  // Ends on the highest core allowed: with cores 0 to 3, the servers get 3 and this side keeps 0,
  // 1 and 2.
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &mine)) core = c;
  Row row;
  raw.run("select pg_backend_pid()", {}, &row);
  const pid_t servers[] = {static_cast<pid_t>(account_db().scalar(QStringLiteral("select pg_backend_pid()")).toLongLong()),
                           static_cast<pid_t>(row.num.at(0))};
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  for (pid_t server : servers)
    if (sched_setaffinity(server, sizeof one, &one) != 0) {
      std::fprintf(stderr, "the server sessions could not be put on one core; figures may lean either way\n");
      return;
    }
  // Reached only when both servers were moved. Id 0 stands for the calling thread, and threads it
  // starts later inherit the mask.
  cpu_set_t rest = mine;
  CPU_CLR(core, &rest);
  sched_setaffinity(0, sizeof rest, &rest);
}

void compare_statements(const QString& what, int rounds, const std::function<void()>& layer, Raw& raw,
                        const QVector<QByteArray>& statements, const QString& extra) {
  double layerMs = 0, rawMs = 0;
  compare(
      rounds, layer,
      [&] {
        for (const QByteArray& s : statements) raw.direct(s);
      },
      layerMs, rawMs);
  report(what, layerMs, rawMs, extra);
}

sqlite3* open_sqlite(const QString& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite open failed\n");
    std::exit(1);
  }
  // Waits up to 60 seconds for a lock the layer's connection holds, instead of failing at once.
  sqlite3_busy_timeout(db, 60000);
  // The layer's session settings, so that both sides keep the same pages.
  sqlite_exec(db, QByteArray("PRAGMA cache_size=-" + QByteArray::number(db::kSqliteCacheKib)).constData());
  sqlite_exec(db, "PRAGMA journal_mode=WAL");
  sqlite_exec(db, "PRAGMA synchronous=FULL");
  return db;
}

void sqlite_exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    std::exit(1);
  }
}

pg_conn* open_pg(const QString& database) {
  const db::ConnectParams p = test::master_params(QString());
  // The layer's session settings, so that both sides plan alike.
  const QString conninfo = QString("host=%1 port=%2 user=%3 dbname=%4 options='%5'")
                               .arg(p.host)
                               .arg(p.port)
                               .arg(p.user, database, QString::fromLatin1(db::pg_session_settings()));
  PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
  if (PQstatus(c) != CONNECTION_OK) {
    std::fprintf(stderr, "pg: %s\n", PQerrorMessage(c));
    std::exit(1);
  }
  return c;
}

void pg_exec(pg_conn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  const auto st = PQresultStatus(r);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    std::fprintf(stderr, "pg: %s\n", PQerrorMessage(c));
    std::exit(1);
  }
  PQclear(r);
}

// "spbm=? and sl>?" with "G1" and 2.5 becomes "spbm='G1' and sl>2.5". Only string values are
// quoted, and a mark beyond the end of the list is replaced by nothing.
QByteArray literal(const QString& sql, const QVariantList& values) {
  QString out;
  int v = 0;
  for (const QChar ch : sql) {
    if (ch != QLatin1Char('?')) {
      out += ch;
      continue;
    }
    const QVariant x = values.value(v++);
    if (x.typeId() == QMetaType::QString)
      out += QLatin1Char('\'') + x.toString() + QLatin1Char('\'');
    else
      out += x.toString();
  }
  return out.toUtf8();
}

}  // namespace bench
