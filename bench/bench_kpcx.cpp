// 销售开票查询 (Tkpcx) on books of two years of 200,000 document headers
// each, half of them sales documents (bills, returns, retail, consignment
// settlements): showing the last year's 100,000 sales documents gives the
// first screen of rows and the footer's count and three sums in less than
// 200 ms, and so do the two drop-downs, a partner and a title click. The
// first screen and footer are compared with the same statements on the raw
// driver.
//
//   bench_kpcx            (TALLYRA_TEST_ENGINE=sqlite or pg)
#include <QApplication>
#include <QComboBox>
#include <QTextStream>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "bench/support/fill.h"
#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "ledgers/invoices/tkpcx.h"
#include "platform/ui/grid.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kHeaders = 400000;
constexpr int kDays = 730;
constexpr int kRounds = 7;
constexpr double kLimitMs = 200;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString day = bench::day_sql("2024-01-01", QStringLiteral("(i * %1) / %2").arg(kDays).arg(kHeaders));
  c.exec(bench::series() + QStringLiteral("insert into wldwbm (dwbm,dwmc) select 'P' || i, '单位' || i from s"),
         {1000});
  // Kinds in turn: five sales kinds, then five others.
  c.exec(bench::series() +
             QStringLiteral("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,kpje,zdr,hcbz,draft) "
                            "select i, %1, 'P' || (i % 1000), 'D-' || i, "
                            "case i % 10 when 0 then 4 when 1 then 5 when 2 then 7 when 3 then 8 when 4 then 29 "
                            "when 5 then 1 when 6 then 2 when 7 then 3 when 8 then 6 else 9 end, "
                            "'摘要', i % 100, case when i % 3 = 0 then i % 100 else 0 end, '管理员', "
                            "case when i % 50 = 0 then 1 else 0 end, 0 from s")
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
  bench::Books set("bench_kpcx");
  fill_set();
  const QDate from(2025, 1, 1), to(2025, 12, 31);
  para1 = from.toString("yyyy-MM-dd");
  para2 = to.toString("yyyy-MM-dd");

  Tkpcx w;
  w.resize(1200, 700);
  bench::timed(QStringLiteral("shown: rows and footer"), kRounds, kLimitMs, [&] {
    w.FormShow();
    if (w.list.rowCount() < 200 || w.total_rows() < 95000) {
      std::fprintf(stderr, "bench_kpcx: list incomplete (%d rows)\n", w.total_rows());
      std::exit(1);
    }
  });
  bench::timed(QStringLiteral("未开完票单据"), kRounds, kLimitMs, [&] {
    w.ComboBox1->setCurrentIndex(1);
    w.filter_changed();
  });
  bench::timed(QStringLiteral("已红冲的单据"), kRounds, kLimitMs, [&] {
    w.ComboBox1->setCurrentIndex(0);
    w.ComboBox2->setCurrentIndex(2);
    w.filter_changed();
  });
  bench::timed(QStringLiteral("one partner"), kRounds, kLimitMs, [&] {
    w.ComboBox2->setCurrentIndex(0);
    w.partner_code = QStringLiteral("P10");
    w.filter_changed();
    if (w.total_rows() < 50) {
      std::fprintf(stderr, "bench_kpcx: partner list incomplete (%d rows)\n", w.total_rows());
      std::exit(1);
    }
  });
  w.partner_code.clear();
  w.filter_changed();
  bench::timed(QStringLiteral("title click (amount)"), kRounds, kLimitMs,
               [&] { w.sort_by_column(w.dxDBGrid1->fieldColumn("je")); });
  w.FormShow();
  QTextStream(stdout) << QString("sales documents in the year: %1, footer %2 / %3 / %4\n")
                             .arg(w.total_rows())
                             .arg(w.dxDBGrid1->footerText("je"), w.dxDBGrid1->footerText("kpje"),
                                  w.dxDBGrid1->footerText("wkpje"));

  // The same footer and first screen on the raw driver.
  const QString a = QStringLiteral("'%1'").arg(from.toString("yyyy-MM-dd 00:00:00"));
  const QString b = QStringLiteral("'%1'").arg(to.addDays(1).toString("yyyy-MM-dd 00:00:00"));
  const QString base = QStringLiteral(
                           "from prindx a,wldwbm b where a.dwbm=b.dwbm and a.djlx in (4,5,7,8,29) and a.rq >= %1 "
                           "and a.rq < %2 and a.draft=0 and a.djlx >= 1")
                           .arg(a, b);
  const QString first = account_db().scalar("select min(a.id) " + base).toString();
  const QByteArray footer = ("select count(*),min(a.id),sum(a.je),sum(a.kpje),sum(a.je-a.kpje) " + base).toUtf8();
  const QByteArray rows = ("select a.id,a.rq,a.djlx,a.djbh,a.hcbz,a.dwbm,b.dwmc,a.je,a.kpje,a.je-a.kpje as wkpje,a.zy,"
                           "a.jsr " + base + " and a.id >= " + first + " order by a.id limit 200")
                              .toUtf8();
  bench::explain(QString::fromUtf8(footer));
  bench::explain(QString::fromUtf8(rows));
  // The list's own footer and first screen, with their bound values.
  QVariantList footerValues = w.list.values();
  footerValues.removeLast();
  const QString inner = w.list.sql().left(w.list.sql().lastIndexOf(" where dl_k."));
  bench::explain(
      QStringLiteral("select count(*),min(dl_s.id),sum(dl_s.je),sum(dl_s.kpje),sum(dl_s.wkpje) from (%1) dl_s")
          .arg(inner.mid(inner.indexOf('(') + 1).chopped(6)),
      footerValues);
  bench::explain(w.list.orderedSql() + " limit 200", w.list.values());
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(QStringLiteral("first screen and footer"), kRounds, [&] { w.FormShow(); }, *driver,
                            {footer, rows});
  return bench::outcome();
}
