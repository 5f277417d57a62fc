// Inserting and updating rows through the database layer against the raw
// driver (sqlite3 / libpq) on the same database, in one run.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>

#include <cstdio>
#include <QDateTime>

#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "platform/db/script.h"
#include "schema/schema.h"
#include "tests/support/fixture.h"

namespace {

// Runs one workload through different interfaces: 2,000 inserts, 2,000 updates by id and a delete
// of all rows, inside one transaction. layerRun goes through db::Connection, sqliteRun and pgRun
// through the driver's C calls with prepared statements. main creates the table, opens a second
// connection to the same database for the raw side and hands both runs to bench::compare, whose
// two times go to bench::report. The delete at the end lets the next run insert the same ids
// again.
constexpr int kRows = 2000;
constexpr int kRounds = 15;

// Row 2 goes in with qty 3.0 and is updated to 5.25; the raw runs must write the same figures for
// the times to be comparable.
void layerRun(db::Connection& c) {
  db::Transaction t(c);
  const QDateTime when(QDate(2009, 3, 5), QTime(10, 0));
  for (int i = 1; i <= kRows; ++i)
    c.exec("insert into b_rows (id, name, qty, rq) values (?, ?, ?, ?)",
           {i, QStringLiteral("商品%1").arg(i), i * 1.5, when});
  for (int i = 1; i <= kRows; ++i) c.exec("update b_rows set qty=qty+? where id=?", {2.25, i});
  c.exec("delete from b_rows");
  t.commit();
}

void sqliteRun(sqlite3* db) {
  // IMMEDIATE takes the write lock at once instead of at the first insert.
  bench::sqlite_exec(db, "BEGIN IMMEDIATE");
  sqlite3_stmt* ins = nullptr;
  sqlite3_stmt* upd = nullptr;
  sqlite3_prepare_v2(db, "insert into b_rows (id, name, qty, rq) values (?, ?, ?, ?)", -1, &ins, nullptr);
  sqlite3_prepare_v2(db, "update b_rows set qty=qty+? where id=?", -1, &upd, nullptr);
  for (int i = 1; i <= kRows; ++i) {
    const QByteArray name = QStringLiteral("商品%1").arg(i).toUtf8();
    sqlite3_bind_int(ins, 1, i);
    // Bound values outlast sqlite3_reset, and name dies with this iteration, so SQLITE_TRANSIENT
    // has SQLite keep its own copy.
    sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 3, i * 1.5);
    // SQLite has no date type: a program on the raw driver formats the text too.
    char when[24];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", 2009, 3, 5, 10, 0, 0);
    // 19 is the length of 2009-03-05 10:00:00 without the closing zero byte.
    sqlite3_bind_text(ins, 4, when, 19, SQLITE_TRANSIENT);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  for (int i = 1; i <= kRows; ++i) {
    sqlite3_bind_double(upd, 1, 2.25);
    sqlite3_bind_int(upd, 2, i);
    sqlite3_step(upd);
    sqlite3_reset(upd);
  }
  sqlite3_finalize(ins);
  sqlite3_finalize(upd);
  bench::sqlite_exec(db, "delete from b_rows");
  bench::sqlite_exec(db, "COMMIT");
}

// prepared belongs to the connection c: the names ins and upd stay defined for the session, and
// preparing them twice there is an error.
void pgRun(PGconn* c, bool& prepared) {
  if (!prepared) {
    PQclear(PQprepare(c, "ins", "insert into b_rows (id, name, qty, rq) values ($1, $2, $3, $4)", 4, nullptr));
    PQclear(PQprepare(c, "upd", "update b_rows set qty=qty+$1 where id=$2", 2, nullptr));
    prepared = true;
  }
  bench::pg_exec(c, "BEGIN");
  for (int i = 1; i <= kRows; ++i) {
    const QByteArray id = QByteArray::number(i);
    const QByteArray name = QStringLiteral("商品%1").arg(i).toUtf8();
    // 17 significant digits bring a double back unchanged from its text.
    const QByteArray qty = QByteArray::number(i * 1.5, 'g', 17);
    char when[24];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", 2009, 3, 5, 10, 0, 0);
    // v holds bare pointers, so the byte arrays must live until PQexecPrepared returns.
    const char* v[4] = {id.constData(), name.constData(), qty.constData(), when};
    PQclear(PQexecPrepared(c, "ins", 4, v, nullptr, nullptr, 0));
  }
  for (int i = 1; i <= kRows; ++i) {
    const QByteArray id = QByteArray::number(i);
    const char* v[2] = {"2.25", id.constData()};
    PQclear(PQexecPrepared(c, "upd", 2, v, nullptr, nullptr, 0));
  }
  bench::pg_exec(c, "delete from b_rows");
  bench::pg_exec(c, "COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_db", false);
  db::run_script(set.db(), "create table b_rows (id integer not null primary key, name varchar(20), qty FLOAT, rq DATETIME);");

  double layer = 0;
  double raw = 0;
  if (test::engine() == db::Engine::SQLite) {
    sqlite3* h = bench::open_sqlite(schema::sqlite_file(set.folder() + "/data", set.code()));
    bench::compare(kRounds, [&] { layerRun(set.db()); }, [&] { sqliteRun(h); }, layer, raw);
    sqlite3_close(h);
  } else {
    PGconn* h = bench::open_pg(schema::pg_database(set.code()));
    bool prepared = false;
    bench::compare(kRounds, [&] { layerRun(set.db()); }, [&] { pgRun(h, prepared); }, layer, raw);
    PQfinish(h);
    if (qEnvironmentVariableIsSet("BENCH_SESSION_HANDLE")) {
      PGconn* qh = static_cast<PGconn*>(set.db().nativeHandle());
      // This is another session, where ins and upd do not exist yet, so it needs its own flag.
      bool prep2 = false;
      double r2 = bench::best_ms(kRounds, [&] { pgRun(qh, prep2); });
      bench::report("raw on the program's session", layer, r2);
    }
  }
  bench::report(QStringLiteral("%1 inserts + %1 updates").arg(kRows), layer, raw, "(target <= 1.3)");
  return 0;
}
