// The business-document query (Tywdjcx) on books of a million document
// headers, a thousand a day: taking the conditions of the last 30 days shows
// the first screen of rows and the footer's count and sum in less than
// 200 ms, and so do the kind selector, 过滤红冲 and a title click. The first
// screen and footer are compared with the same two statements on the raw
// driver. The settlement query (Tdjjscx) over the same books: the period's
// documents of the open-balance kinds and its selectors, in less than 200 ms
// each, compared likewise.
//
//   bench_doc_query            (TALLYRA_TEST_ENGINE=sqlite or pg)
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
#include "ledgers/lists/doc_lists.h"
#include "ledgers/queries/tywdjcx.h"
#include "platform/ui/grid.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// Fills a million headers in prindx, calls the handlers of the two query windows directly and
// compares their first screens with hand-written SQL. login_date is set before the conditions
// dialog d is run, and w then takes the conditions; the settlement window s has its period in
// para1 and para2 instead. The timed steps build on one another, since a later step starts from
// the selectors the one before has set. Columns follow from the row number i, so the expected
// counts can be worked out, and a list that comes out short ends the program.
constexpr int kHeaders = 1000000;
constexpr int kPerDay = 1000;
constexpr int kRounds = 7;
constexpr double kLimitMs = 200;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  // Integer division: ids 1 to 999 fall on 2024-01-01, 1000 to 1999 on the day after, and the last
  // id, 1,000,000, is alone on day 1000.
  const QString day = bench::day_sql("2024-01-01", QStringLiteral("i / %1").arg(kPerDay));
  c.exec(bench::series() + QStringLiteral("insert into wldwbm (dwbm,dwmc) select 'P' || i, '单位' || i from s"),
         {1000});
  c.exec(bench::series() + QStringLiteral("insert into bmbm (bmbm,bmmc) select 'B' || i, '部门' || i from s"), {20});
  c.exec(bench::series() + QStringLiteral("insert into ygbm (ygbm,ygmc) select 'E' || i, '员工' || i from s"), {200});
  // djlx cycles through 1 to 6, ye is 0 for at least every third header and hcbz is 1 for every
  // fiftieth, so the selectors have rows to keep and rows to drop.
  c.exec(bench::series() +
             QStringLiteral("insert into prindx (id,rq,dwbm,bmbm,jsr,djbh,djlx,zy,je,ye,zdr,hcbz,draft) "
                            "select i, %1, 'P' || (i % 1000), 'B' || (i % 20), 'E' || (i % 200), 'D-' || i, 1 + i % 6, "
                            "'摘要', i % 100, case when i % 3 = 0 then 0 else i % 100 end, '管理员', "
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
  bench::Books set("bench_doc_query");
  fill_set();
  // 1,000,000 / 1000 days after 2024-01-01 is 2026-09-27, the day of the newest header.
  const QDate last = QDate(2024, 1, 1).addDays(kHeaders / kPerDay);
  login_date = QDateTime(last, QTime(0, 0));

  Tywdjcx1 d;
  d.FormShow();
  d.okClick();
  Tywdjcx w;
  w.resize(1200, 700);
  bench::timed(QStringLiteral("conditions taken: rows and footer"), kRounds, kLimitMs, [&] {
    w.take_conditions();
    // rowCount() is what the list holds so far, total_rows() the whole result. The period has 30
    // full days and the single header of the last one, 30,001 rows, so the bound of 30,000 is just
    // met.
    if (w.list.rowCount() < 200 || w.total_rows() < 30 * kPerDay) {
      std::fprintf(stderr, "bench_doc_query: list incomplete (%d rows)\n", w.total_rows());
      std::exit(1);
    }
  });
  bench::timed(QStringLiteral("kind 销售单"), kRounds, kLimitMs, [&] {
    w.ComboBox1->setCurrentIndex(4);
    w.filter_changed();
  });
  bench::timed(QStringLiteral("过滤红冲"), kRounds, kLimitMs, [&] {
    w.ComboBox1->setCurrentIndex(0);
    w.ComboBox2->setCurrentIndex(1);
    w.filter_changed();
  });
  bench::timed(QStringLiteral("title click (amount)"), kRounds, kLimitMs,
               [&] { w.sort_by_column(w.dxDBGrid1->fieldColumn("je")); });
  w.take_conditions();
  QTextStream(stdout) << QString("rows in the period: %1, footer %2\n").arg(w.total_rows()).arg(w.dxDBGrid1->footerText("je"));

  // The same first screen and footer on the raw driver.
  const QString from = QStringLiteral("'%1'").arg(last.addDays(-30).toString("yyyy-MM-dd 00:00:00"));
  // The upper bound is midnight after the last day and is compared with <, so a time of day on the
  // last day still counts.
  const QString to = QStringLiteral("'%1'").arg(last.addDays(1).toString("yyyy-MM-dd 00:00:00"));
  // Looked up outside the measured run. The id found, 970000 here, gives the first-screen
  // statement a lower bound, so that finding 200 rows in id order need not start among the older
  // headers.
  const QString first = account_db()
                            .scalar(QStringLiteral("select min(id) from prindx where rq >= %1 and rq < %2").arg(from, to))
                            .toString();
  const QByteArray rows =
      QStringLiteral("select p.*,(select w.dwmc from wldwbm w where w.dwbm=p.dwbm) as dwmc,"
                     "(select b.bmmc from bmbm b where b.bmbm=p.bmbm) as bmmc,"
                     "(select y.ygmc from ygbm y where y.ygbm=p.jsr) as jsrxm from prindx p where p.rq >= %1 and "
                     "p.rq < %2 and p.draft = 0 and p.djlx >= 1 and p.id >= %3 order by p.id limit 200")
          .arg(from, to, first)
          .toUtf8();
  // The footer has no id bound or limit: it must count and sum the whole period.
  const QByteArray footer = QStringLiteral("select count(*),min(id),sum(je) from prindx p where p.rq >= %1 and p.rq < %2 "
                                           "and p.draft = 0 and p.djlx >= 1")
                                .arg(from, to)
                                .toUtf8();
  if (qEnvironmentVariableIsSet("BENCH_EXPLAIN")) {
    // Sorting by amount first makes orderedSql() the statement of a title click; the conditions
    // are taken again afterwards, before the comparison below.
    w.sort_by_column(w.dxDBGrid1->fieldColumn("je"));
    bench::explain(w.list.orderedSql() + " limit 200", w.list.values());
    w.take_conditions();
  }
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(QStringLiteral("first screen and footer"), kRounds, [&] { w.take_conditions(); }, *driver,
                            {rows, footer});

  // 单据结算查询: the menu's period of the last 30 days.
  para1 = last.addDays(-30).toString("yyyy-MM-dd");
  para2 = last.toString("yyyy-MM-dd");
  Tdjjscx s;
  s.resize(1200, 700);
  bench::timed(QStringLiteral("单据结算查询: rows and footers"), kRounds, kLimitMs, [&] {
    s.take_period();
    // The raw statements below keep kinds 1, 2, 4, 5 and 29. Four of the six kinds filled qualify,
    // about 20,000 of the 30,001 rows, so 15,000 leaves room for headers the join drops.
    if (s.list.rowCount() < 200 || s.total_rows() < 15 * kPerDay) {
      std::fprintf(stderr, "bench_doc_query: settlement list incomplete (%d rows)\n", s.total_rows());
      std::exit(1);
    }
  });
  bench::timed(QStringLiteral("未完成结算的单据"), kRounds, kLimitMs, [&] {
    s.ComboBox2->setCurrentIndex(1);
    s.filter_changed();
  });
  bench::timed(QStringLiteral("销售单, 已红冲的单据"), kRounds, kLimitMs, [&] {
    // ComboBox2 still stands at 1 from the step before and is put back to 0, so that the kind and
    // ComboBox3 narrow the list here.
    s.ComboBox1->setCurrentIndex(3);
    s.ComboBox2->setCurrentIndex(0);
    s.ComboBox3->setCurrentIndex(2);
    s.filter_changed();
  });
  s.take_period();
  QTextStream(stdout) << QString("settlement rows in the period: %1, open %2\n").arg(s.total_rows()).arg(s.total("ye"));
  // The first id differs from the one above: 970000 names partner P0, which has no row in wldwbm,
  // and 970001 has djlx 6, so the minimum is 970002 with djlx 1.
  const QString settledFirst =
      account_db()
          .scalar(QStringLiteral("select min(a.id) from prindx a join wldwbm b on b.dwbm=a.dwbm where a.djlx in "
                                 "(1,2,4,5,29) and a.draft=0 and a.rq >= %1 and a.rq < %2")
                      .arg(from, to))
          .toString();
  const QByteArray settleRows =
      QStringLiteral("select a.id,a.rq,a.djlx,a.djbh,a.hcbz,a.dwbm,b.dwmc,a.je,a.ye,a.zy,a.jsr,"
                     "(select y.ygmc from ygbm y where y.ygbm=a.jsr) as ygmc from prindx a join wldwbm b on "
                     "b.dwbm=a.dwbm where a.djlx in (1,2,4,5,29) and a.draft=0 and a.rq >= %1 and a.rq < %2 "
                     "and a.id >= %3 order by a.id limit 200")
          .arg(from, to, settledFirst)
          .toUtf8();
  // Keeps the join although no partner column is read, because it decides which headers count.
  const QByteArray settleFooter =
      QStringLiteral("select count(*),min(a.id),sum(a.je),sum(a.ye) from prindx a join wldwbm b on b.dwbm=a.dwbm "
                     "where a.djlx in (1,2,4,5,29) and a.draft=0 and a.rq >= %1 and a.rq < %2")
          .arg(from, to)
          .toUtf8();
  bench::compare_statements(QStringLiteral("settlement query: first screen and footers"), kRounds,
                            [&] { s.take_period(); }, *driver, {settleRows, settleFooter});
  return bench::outcome();
}
