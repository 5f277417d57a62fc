#pragma once
// Filling a benchmark's books with statements both engines run, and what
// the books hold once they are in use.
#include <QString>
#include <QVariantList>

namespace db {
class Connection;
}

namespace bench {

// "with recursive s(i) as (...) ": i runs from `first` to the bound value.
QString series(int first = 1);
// The date-time `start` ("2024-01-01") plus the whole days of the SQL
// expression `days`, as an expression on the engine under test.
QString day_sql(const char* start, const QString& days);
// What a book in use has by the time it holds this much: the planner's
// statistics on both engines and, on PostgreSQL, the visibility map that
// autovacuum leaves (an index is then read without visiting the table).
void analyze(db::Connection& c);
// With BENCH_EXPLAIN set, prints the statement's plan on the account set
// (on PostgreSQL as run), under a title when one is given.
void explain(const QString& sql, const QVariantList& values = {}, const QString& title = {});

}  // namespace bench
