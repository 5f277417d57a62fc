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

#include "bench/support/fill.h"
#include "bench/support/raw.h"
#include "bench/support/run.h"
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

// Every hundredth header is partner PX's (10^4), the others spread over a
// thousand partners; the kinds cycle through the ledger's and a few others.
void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString day = bench::day_sql("2024-01-01", QStringLiteral("i / %1").arg(kPerDay));
  c.exec(bench::series() + QStringLiteral("insert into wldwbm (dwbm,dwmc) select 'P' || i, '单位' || i from s"),
         {1000});
  c.exec(QStringLiteral("insert into wldwbm (dwbm,dwmc,qcys,qcyf) values ('PX','单位X',1000,200)"));
  c.exec(bench::series() +
             QStringLiteral("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,sfje,yhje,kpje,hcbz,dzbz,draft) "
                            "select i, %1, case when i % 100 = 0 then 'PX' else 'P' || (i % 1000) end, 'D-' || i, "
                            "case (i / 100) % 16 when 8 then 24 when 9 then 25 when 10 then 26 when 11 then 27 "
                            "when 12 then 29 when 13 then 3 when 14 then 6 when 15 then 4 else 1 + (i / 100) % 16 end, "
                            "'摘要', i % 1000, (i % 1000) / 2, 0, i % 300, "
                            "case when i % 5000 = 0 then 1 else 0 end, i % 2, case when i % 97 = 0 then 1 else 0 end "
                            "from s")
                 .arg(day),
         {kHeaders});
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_partner_ledger");
  fill_set();
  // Experiments: a larger page cache, or the file mapped, on SQLite.
  if (qEnvironmentVariableIsSet("BENCH_CACHE") && !bench::pg()) account_db().execDirect("PRAGMA cache_size=-262144");
  if (qEnvironmentVariableIsSet("BENCH_MMAP") && !bench::pg()) account_db().execDirect("PRAGMA mmap_size=1073741824");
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
    bench::timed(QStringLiteral("ledger shown (%1)").arg(mode), kRounds, kLimitMs, [&] { show(mode); });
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
  bench::explain(sql);
  const QByteArray raw = sql.toUtf8();
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(QStringLiteral("ledger of 10^4 documents"), kRounds, [&] { show("dz"); }, *driver, {raw});
  return bench::outcome();
}
