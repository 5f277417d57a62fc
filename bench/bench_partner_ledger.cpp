// The partner ledger (Tysyfmxz) of a partner with 10^4 documents on books of
// a million document headers: showing it, in detail and in reconciliation
// mode, takes less than 50 ms; compared with reading the same rows through
// the raw driver.
//
// On SQLite the partner's rows lie on as many pages as rows; with the
// connection's default page cache each showing reads them all from the
// operating system again. BENCH_CACHE=1 (a 256 MB page cache) or
// BENCH_MMAP=1 (the file mapped) shows what the connection's settings give.
//
//   bench_partner_ledger            (TALLYRA_TEST_ENGINE=sqlite or pg)
#include <QApplication>
#include <QTextStream>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "bench/support.h"
#include "ledgers/accounts/partner_ledger.h"
#include "ledgers/accounts/tysyfmxz.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kHeaders = 1000000;
constexpr int kPerDay = 1000;
constexpr int kRounds = 7;
constexpr double kLimitMs = 50;

bool pg() { return test::engine() == db::Engine::PostgreSQL; }

// Every hundredth header is partner PX's (10^4), the others spread over a
// thousand partners; the kinds cycle through the ledger's and a few others.
void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString day = pg() ? QStringLiteral("timestamp '2024-01-01' + (i / %1) * interval '1 day'").arg(kPerDay)
                           : QStringLiteral("datetime('2024-01-01', '+' || (i / %1) || ' days')").arg(kPerDay);
  c.exec(QStringLiteral("with recursive s(i) as (select 1 union all select i+1 from s where i<?) "
                        "insert into wldwbm (dwbm,dwmc) select 'P' || i, '单位' || i from s"),
         {1000});
  c.exec(QStringLiteral("insert into wldwbm (dwbm,dwmc,qcys,qcyf) values ('PX','单位X',1000,200)"));
  c.exec(QStringLiteral("with recursive s(i) as (select 1 union all select i+1 from s where i<?) "
                        "insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,sfje,yhje,kpje,hcbz,dzbz,draft) "
                        "select i, %1, case when i % 100 = 0 then 'PX' else 'P' || (i % 1000) end, 'D-' || i, "
                        "case (i / 100) % 16 when 8 then 24 when 9 then 25 when 10 then 26 when 11 then 27 "
                        "when 12 then 29 when 13 then 3 when 14 then 6 when 15 then 4 else 1 + (i / 100) % 16 end, "
                        "'摘要', i % 1000, (i % 1000) / 2, 0, i % 300, "
                        "case when i % 5000 = 0 then 1 else 0 end, i % 2, case when i % 97 = 0 then 1 else 0 end "
                        "from s")
             .arg(day),
         {kHeaders});
  t.commit();
  if (pg()) c.execDirect("VACUUM ANALYZE");
  else c.execDirect("ANALYZE");
}

int failures = 0;

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  test::AccountSet set;
  if (!set.ok()) {
    std::fprintf(stderr, "bench_partner_ledger: no account set\n");
    return 1;
  }
  load_settings();
  fill_set();
  // Experiments: a larger page cache, or the file mapped, on SQLite.
  if (qEnvironmentVariableIsSet("BENCH_CACHE") && !pg()) account_db().execDirect("PRAGMA cache_size=-262144");
  if (qEnvironmentVariableIsSet("BENCH_MMAP") && !pg()) account_db().execDirect("PRAGMA mmap_size=1073741824");
  const QDate first(2024, 1, 1), last = first.addDays(kHeaders / kPerDay);
  login_date = QDateTime(last, QTime(0, 0));

  Tysyfmxz w;
  w.resize(1200, 700);
  auto show = [&](const char* mode) {
    para1 = first.toString("yyyy-MM-dd");
    para2 = last.toString("yyyy-MM-dd");
    para3 = QStringLiteral("PX");
    para4 = QStringLiteral("ys");
    para5 = QString::fromLatin1(mode);
    w.FormShow();
  };
  for (const char* mode : {"mx", "dz"}) {
    if (!bench::within_limit(QStringLiteral("ledger shown (%1)").arg(mode), kRounds, kLimitMs, [&] { show(mode); }))
      ++failures;
    QTextStream(stdout) << QString("  rows %1 of %2, footer 余额 %3\n")
                               .arg(w.model.rowCount())
                               .arg(w.model.rows().size())
                               .arg(w.dxDBGrid1->footerText("ysyfye"));
  }
  if (w.model.rows().size() < 9000) {
    std::fprintf(stderr, "bench_partner_ledger: ledger incomplete\n");
    return 1;
  }

  // The same rows on the raw driver.
  QString sql = ledgers::partner_ledger_statement();
  const QStringList values{QStringLiteral("'PX'"), QStringLiteral("'%1'").arg(db::date_text(first)),
                           QStringLiteral("'%1'").arg(db::date_text(last.addDays(1)))};
  for (const QString& v : values) sql.replace(sql.indexOf(QLatin1Char('?')), 1, v);
  if (qEnvironmentVariableIsSet("BENCH_EXPLAIN")) {
    auto q = account_db().run((pg() ? "explain analyze " : "explain query plan ") + sql);
    while (q.next()) QTextStream(stdout) << q.value(q.columnCount() - 1).toString() << "\n";
  }
  const QByteArray raw = sql.toUtf8();
  double layer = 0, rawMs = 0;
  if (!pg()) {
    sqlite3* h = bench::open_sqlite(schema::sqlite_file(set.folder() + "/data", set.code()));
    bench::compare(kRounds, [&] { show("dz"); }, [&] { bench::sqlite_exec(h, raw.constData()); }, layer, rawMs);
    sqlite3_close(h);
  } else {
    PGconn* h = bench::open_pg(schema::pg_database(set.code()));
    bench::compare(kRounds, [&] { show("dz"); }, [&] { bench::pg_exec(h, raw.constData()); }, layer, rawMs);
    PQfinish(h);
  }
  bench::report(QStringLiteral("ledger of 10^4 documents"), layer, rawMs);
  return failures == 0 ? 0 : 1;
}
