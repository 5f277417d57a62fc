// Backing up and restoring an account set holding 100,000 documents with
// 1,600,000 purchase lines, on either engine. The restore is set against the
// raw driver doing the same work in one run: the embedded engine copying every
// table across inside the engine, the server taking every table by COPY.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "platform/db/values.h"
#include "shell/admin/backup.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kDocuments = 100000;
constexpr int kLinesEach = 16;

// Generates both tables inside the engine, with two insert-select statements in one transaction,
// so no row is sent from the client. Only the number generator and the date arithmetic differ
// between the engines.
void fill(db::Connection& c) {
  const bool pg = c.engine() == db::Engine::PostgreSQL;
  const QString numbers = pg ? QStringLiteral("select generate_series(1, %1) as i").arg(kDocuments)
                             : QStringLiteral("with recursive n(i) as (select 1 union all select i+1 "
                                              "from n where i<%1) select i from n").arg(kDocuments);
  // Offsets run from 0 to 359 days, so document 359 falls on 2026-12-26 and document 360 is back
  // on 2026-01-01.
  const QString day = pg ? QStringLiteral("timestamp '2026-01-01' + (i % 360) * interval '1 day'")
                         : QStringLiteral("datetime('2026-01-01', '+' || (i % 360) || ' days')");
  db::Transaction t(c);
  c.execDirect(QStringLiteral("insert into prindx (id, rq, djbh, djlx, dwbm, je) select i, %1, "
                              "'JH-' || i, 1, 'S01', i * 1.5 from (%2) n")
                   .arg(day, numbers));
  c.execDirect(QStringLiteral("insert into jhd (id, hh, spbm, ckbm, sl, dj, je, hsje, bz) "
                              "select i, h, 'G' || (h * 7 % 1000), '01', h, 2.5, h * 2.5, h * 2.9, "
                              "'第' || h || '行' from (%1) n, (%2) l")
                   .arg(numbers, pg ? QStringLiteral("select generate_series(1, %1) as h").arg(kLinesEach)
                                    : QStringLiteral("with recursive m(h) as (select 1 union all select "
                                                     "h+1 from m where h<%1) select h from m")
                                          .arg(kLinesEach)));
  t.commit();
  // A bulk load leaves PostgreSQL's planner without fresh statistics until autovacuum gets to the
  // tables, so they are gathered here, before anything is timed.
  if (pg) c.execDirect(QStringLiteral("ANALYZE"));
}

// Tables of the backup file, as the raw sides read them.
QStringList backup_tables(sqlite3* bak) {
  QStringList out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(bak,
                     "select name from sqlite_master where type='table' and name<>'backup_schema' "
                     "and name not like 'sqlite_%' order by name",
                     -1, &st, nullptr);
  // SQLite owns the returned text and may drop it at the next step; fromUtf8 copies it first.
  while (sqlite3_step(st) == SQLITE_ROW)
    out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return out;
}

// Copies with select *, so each table must have the same columns in the same order in the set and
// in the backup. The backup is opened on its own only to list its tables, then attached to the
// set's connection.
void raw_restore_sqlite(const QString& setFile, const QString& bakFile) {
  sqlite3* db = bench::open_sqlite(setFile);
  sqlite3* bak = bench::open_sqlite(bakFile);
  const QStringList tables = backup_tables(bak);
  sqlite3_close(bak);
  bench::sqlite_exec(db, QStringLiteral("ATTACH DATABASE '%1' AS bak").arg(bakFile).toUtf8().constData());
  // Takes the write lock at once and keeps the whole copy in a single commit.
  bench::sqlite_exec(db, "BEGIN IMMEDIATE");
  for (const QString& t : tables) {
    // The set still holds its rows when the restore starts; without the delete the copied rows
    // would be added to them.
    bench::sqlite_exec(db, QStringLiteral("delete from main.%1").arg(t).toUtf8().constData());
    bench::sqlite_exec(db, QStringLiteral("insert into main.%1 select * from bak.%1").arg(t).toUtf8().constData());
  }
  // Recomputes the warehouse totals from the rows now in sptz, so it has to follow the copy. A
  // warehouse without stock rows gets 0 instead of null.
  bench::sqlite_exec(db, "update ckbm set kczl=coalesce((select sum(a.sl) from sptz a where a.ckbm=ckbm.ckbm),0)");
  bench::sqlite_exec(db, "COMMIT");
  // Has to wait for the commit: SQLite refuses to detach a database that the open transaction is
  // still using.
  bench::sqlite_exec(db, "DETACH DATABASE bak");
  sqlite3_close(db);
}

void raw_restore_pg(const QString& database, const QString& bakFile) {
  PGconn* c = bench::open_pg(database);
  sqlite3* bak = nullptr;
  sqlite3_open_v2(bakFile.toUtf8().constData(), &bak, SQLITE_OPEN_READONLY, nullptr);
  const QStringList tables = backup_tables(bak);
  bench::pg_exec(c, "BEGIN");
  // One statement names all the tables, because PostgreSQL refuses to truncate a table that a
  // foreign key of a table outside the same command refers to. The list must not be empty.
  bench::pg_exec(c, QStringLiteral("TRUNCATE TABLE %1").arg(tables.join(QLatin1Char(','))).toUtf8().constData());
  QByteArray buf;
  for (const QString& t : tables) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(bak, QStringLiteral("select * from %1").arg(t).toUtf8().constData(), -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    // Naming the columns in the COPY ties each value to its column by name, so the backup's column
    // order need not match the server's.
    QByteArray cols;
    for (int i = 0; i < n; ++i) {
      if (i) cols += ',';
      cols += sqlite3_column_name(st, i);
    }
    PGresult* started = PQexec(c, ("COPY " + t.toUtf8() + " (" + cols + ") FROM STDIN").constData());
    // Rows may be sent only once the server has entered copy mode; a missing table or column shows
    // up here.
    if (PQresultStatus(started) != PGRES_COPY_IN) {
      std::fprintf(stderr, "pg: %s\n", PQerrorMessage(c));
      std::exit(1);
    }
    PQclear(started);
    buf.clear();
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) {
        if (i) buf += '\t';
        if (sqlite3_column_type(st, i) == SQLITE_NULL) {
          // The null marker of COPY's text format; an empty field would arrive as an empty string
          // instead.
          buf += "\\N";
          continue;
        }
        // The bench's rows hold no tabs, newlines or backslashes.
        buf.append(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
      }
      buf += '\n';
      // Sends after the row that takes the buffer past 1 MiB (1,048,576 bytes), so memory stays
      // bounded by that plus one row however large the table is.
      if (buf.size() > (1 << 20)) {
        PQputCopyData(c, buf.constData(), int(buf.size()));
        buf.clear();
      }
    }
    if (!buf.isEmpty()) PQputCopyData(c, buf.constData(), int(buf.size()));
    PQputCopyEnd(c, nullptr);
    // Errors in the rows sent are reported only here. Reading on until null also frees the
    // connection, which accepts no further command before that.
    while (PGresult* r = PQgetResult(c)) {
      if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "pg: %s\n", PQresultErrorMessage(r));
        std::exit(1);
      }
      PQclear(r);
    }
    sqlite3_finalize(st);
  }
  bench::pg_exec(c, "update ckbm set kczl=coalesce((select sum(a.sl) from sptz a where a.ckbm=ckbm.ckbm),0)");
  bench::pg_exec(c, "COMMIT");
  sqlite3_close(bak);
  PQfinish(c);
}

}  // namespace

// Exit codes tell the failures apart: 2 for the backup, 3 for the layer's restore, 4 for a wrong
// line count, and 1 from the raw PostgreSQL side. An engine that is not ready ends the run with 0.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_backup", false);
  const bool pg = test::engine() == db::Engine::PostgreSQL;
  fill(set.db());
  const QString file = set.folder() + QStringLiteral("/bench.bak");

  QElapsedTimer t;
  t.start();
  if (!shell::backup_account_set(set.db(), file)) return 2;
  const double backup = t.nsecsElapsed() / 1e9;

  // The raw sides open their own connection from these parameters; database is used as a file path
  // on SQLite and as a database name on PostgreSQL.
  const db::ConnectParams params = set.db().params();
  QString why;
  double layerMs = 0, rawMs = 0;
  bench::compare(
      2,
      [&] {
        if (!shell::restore_account_set(set.db(), file, &why)) {
          std::fprintf(stderr, "restore failed: %s\n", qPrintable(why));
          std::exit(3);
        }
      },
      [&] {
        if (pg) raw_restore_pg(params.database, file);
        else raw_restore_sqlite(params.database, file);
      },
      layerMs, rawMs);
  // Both sides restore the same file over the same set, so exactly 1,600,000 lines must remain
  // whichever ran last; fewer means lost lines, more means rows added twice.
  if (db::to_int64(set.db().scalar(QStringLiteral("select count(*) from jhd"))) != qint64(kDocuments) * kLinesEach)
    return 4;
  QTextStream(stdout) << (pg ? "PostgreSQL" : "SQLite") << ": " << kDocuments << " documents, "
                      << kDocuments * kLinesEach << " lines: backup " << QString::number(backup, 'f', 2)
                      << " s (target for the restore: under 10 s)\n";
  bench::report(QStringLiteral("restore"), layerMs, rawMs);
  return 0;
}
