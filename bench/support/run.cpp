#include "bench/support.h"

#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "tests/support/fixture.h"

namespace bench {

bool engine_ready() {
  db::pin_time_zone();  // as the program does at start
  if (test::engine_available()) return true;
  QTextStream(stdout) << "skipped: no PostgreSQL server (TALLYRA_TEST_PG)\n";
  return false;
}

double best_ms(int rounds, const std::function<void()>& fn) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer t;
    t.start();
    fn();
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  return best;
}

void compare(int rounds, const std::function<void()>& layer, const std::function<void()>& raw,
             double& layerMs, double& rawMs) {
  layerMs = 1e300;
  rawMs = 1e300;
  for (int i = 0; i < rounds; ++i) {
    layerMs = std::min(layerMs, best_ms(1, layer));
    rawMs = std::min(rawMs, best_ms(1, raw));
  }
}

void report(const QString& what, double layerMs, double rawMs, const QString& extra) {
  QTextStream(stdout) << QString("%1: layer %2 ms, raw %3 ms, ratio %4 %5\n")
                             .arg(what, -34)
                             .arg(layerMs, 0, 'f', 2)
                             .arg(rawMs, 0, 'f', 2)
                             .arg(layerMs / rawMs, 0, 'f', 2)
                             .arg(extra);
}

bool within_limit(const QString& what, int rounds, double limitMs, const std::function<void()>& fn) {
  const double ms = best_ms(rounds, fn);
  const bool ok = ms < limitMs;
  QTextStream(stdout) << QString("%1: %2 ms (limit %3) %4\n")
                             .arg(what, -40)
                             .arg(ms, 0, 'f', 1)
                             .arg(limitMs, 0, 'f', 0)
                             .arg(ok ? "ok" : "TOO SLOW");
  return ok;
}

sqlite3* open_sqlite(const QString& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite open failed\n");
    std::exit(1);
  }
  sqlite3_busy_timeout(db, 60000);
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
                               .arg(p.host).arg(p.port).arg(p.user, database, QString::fromLatin1(db::pg_session_settings()));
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

QByteArray literal(const QString& sql, const QVariantList& values) {
  QString out;
  int v = 0;
  for (const QChar ch : sql) {
    if (ch != QLatin1Char('?')) {
      out += ch;
      continue;
    }
    const QVariant x = values.value(v++);
    if (x.typeId() == QMetaType::QString) out += QLatin1Char('\'') + x.toString() + QLatin1Char('\'');
    else out += x.toString();
  }
  return out.toUtf8();
}

}  // namespace bench
