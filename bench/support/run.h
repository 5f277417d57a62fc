#pragma once
// Timing and raw-driver helpers shared by the benchmarks.
#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <functional>

struct sqlite3;
struct pg_conn;

namespace bench {

// False (after saying so) when the engine under test has no server here.
bool engine_ready();

// Best of `rounds` runs of fn, in milliseconds.
double best_ms(int rounds, const std::function<void()>& fn);
// Runs the two alternately, `rounds` times each, so both meet the same machine
// load and disk state; gives the best time of each.
void compare(int rounds, const std::function<void()>& layer, const std::function<void()>& raw,
             double& layerMs, double& rawMs);
void report(const QString& what, double layerMs, double rawMs, const QString& extra = {});
// Best of `rounds` runs of fn printed against a limit in milliseconds; false
// when it took longer.
bool within_limit(const QString& what, int rounds, double limitMs, const std::function<void()>& fn);

// Raw handles to the same database the fixture opened.
sqlite3* open_sqlite(const QString& file);
void sqlite_exec(sqlite3* db, const char* sql);
pg_conn* open_pg(const QString& database);
void pg_exec(pg_conn* c, const char* sql);
// A statement with its bound values written in ('?' by '?'), text quoted,
// for the raw driver.
QByteArray literal(const QString& sql, const QVariantList& values);

}  // namespace bench
