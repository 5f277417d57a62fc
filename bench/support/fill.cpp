/*
 * Builds SQL text in the wording of the engine under test, and runs the statistics and plan
 * statements on it.
 */
#include "bench/support/fill.h"

#include <QTextStream>

#include "bench/support/run.h"
#include "platform/db/connection.h"
#include "shell/dm1.h"

namespace bench {

QString series(int first) {
  // The first row comes before the test i<?, so a bound below `first` still gives one row; with
  // `first` 1 and 3 bound, i runs 1, 2, 3.
  return QStringLiteral("with recursive s(i) as (select %1 union all select i+1 from s where i<?) ").arg(first);
}

QString day_sql(const char* start, const QString& days) {
  const QString from = QString::fromLatin1(start);
  return pg() ? QStringLiteral("timestamp '%1' + (%2) * interval '1 day'").arg(from, days)
              : QStringLiteral("datetime('%1', '+' || (%2) || ' days')").arg(from, days);
}

// PostgreSQL refuses VACUUM inside a transaction, so none may be open on c.
void analyze(db::Connection& c) { c.execDirect(pg() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE")); }

void explain(const QString& sql, const QVariantList& values, const QString& title) {
  if (!qEnvironmentVariableIsSet("BENCH_EXPLAIN")) return;
  QTextStream out(stdout);
  if (!title.isEmpty()) out << title << ": " << sql << "\n";
  db::Query q = account_db().run(
      (pg() ? QStringLiteral("explain analyze ") : QStringLiteral("explain query plan ")) + sql, values);
  while (q.next()) out << "    " << q.value(q.columnCount() - 1).toString() << "\n";
}

}  // namespace bench
