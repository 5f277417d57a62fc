// The income and expense pivots over a year of 200,000 documents of the six
// kinds, one line each: each side by employee, department and partner, the
// expenses by project and one project's expenses by item and account
// compute in less than a second. The expenses by department are compared
// with their grouped statements on the raw driver.
//
//   bench_income_pivots     (TALLYRA_TEST_ENGINE=sqlite or pg)
#include <QApplication>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>

#include "bench/support/fill.h"
#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "statistics/income/pivots.h"
#include "statistics/income/project_expense.h"
#include "tests/support/fixture.h"

namespace {

// Fills a year of income and expense documents and measures the pivots over them. fill_set writes
// the master tables, then the headers in prindx, then one line per header into the table of its
// kind; main passes the period and grouping in StatParams::para and receives the result in Pivot,
// RowSet and Computed. The six combinations of side and grouping run first, then the two project
// reports. The last step repeats the expenses by department beside three grouped statements on the
// raw driver, and bench::outcome() becomes the exit code.
constexpr int kDocs = 200000;
constexpr int kRounds = 3;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  // i % 365 spreads the documents over the whole of 2025, about 548 a day.
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("i % 365"));
  c.exec(series + "insert into fybm (fybm,fymc) select 'F' || i, '费用' || i from s", {30});
  c.exec(series + "insert into sybm (sybm,symc) select 'S' || i, '收入' || i from s", {30});
  c.exec(series + "insert into wldwbm (dwbm,dwmc) select 'P' || i, '单位' || i from s", {1000});
  c.exec(series + "insert into ygbm (ygbm,ygmc) select 'E' || i, '员工' || i from s", {200});
  // Nine departments of two levels (A1, A1B1 …).
  c.exec(series + "insert into bmbm (bmbm,bmmc) select 'A' || i, '部门' || i from s", {9});
  // i / 9 is an integer division: 1 gives A2B0, 9 gives A1B1 and 80 gives A9B8. That includes A1
  // to A9 combined with B1 to B8, the codes the headers use below.
  c.exec(series + "insert into bmbm (bmbm,bmmc) select 'A' || (i % 9 + 1) || 'B' || (i / 9), '小组' || i from s",
         {80});
  c.exec(series + "insert into project (bm,mc) select 'A' || i, '项目' || i from s", {9});
  c.exec(series + "insert into project (bm,mc) select 'A' || (i % 9 + 1) || 'B' || (i / 9), '分项目' || i from s",
         {80});
  c.exec(series + "insert into xjyhbm (bm,mc) select 'K' || i, '账户' || i from s", {5});
  // The six kinds in turn; every 50th without a handler, department, partner
  // or project.
  const int kinds[] = {21, 24, 27, 22, 26, 25};
  // 9 and 8 have no common factor, so the two remainders together reach all 72 codes from A1B1 to
  // A9B8. Header 10 gets A2B3 and the project name 分项目23.
  c.exec(series +
             QStringLiteral("insert into prindx (id,rq,djbh,djlx,draft,jsr,bmbm,dwbm,project_bm,project_mc,xjyhbm,zy) "
                            "select i, %1, 'QT-' || i, case i % 6 when 0 then 21 when 1 then 24 when 2 then 27 "
                            "when 3 then 22 when 4 then 26 else 25 end, 0, "
                            "case when i % 50 = 0 then null else 'E' || (i % 200) end, "
                            "case when i % 50 = 0 then null else 'A' || (i % 9 + 1) || 'B' || (i % 8 + 1) end, "
                            "case when i % 50 = 0 then null else 'P' || (i % 1000) end, "
                            "case when i % 50 = 0 then null else 'A' || (i % 9 + 1) || 'B' || (i % 8 + 1) end, "
                            "case when i % 50 = 0 then null else '分项目' || (i % 9 + 1) || (i % 8 + 1) end, "
                            "'K' || (i % 5 + 1), '摘要' from s")
                 .arg(day),
         {kDocs});
  const char* tables[] = {"fyzc", "yfkzj", "yskjs", "qtsy", "yskzj", "yfkjs"};
  // The first three tables take expense items F, the other three income items S. Document 6 has
  // kind 21 and so gets its line in fyzc with item F7.
  for (int k = 0; k < 6; ++k)
    c.exec(QStringLiteral("insert into %1 (id,hh,bm,je) select id, 1, '%2' || (id % 30 + 1), 12.5 from prindx "
                          "where djlx=?")
               .arg(QLatin1String(tables[k]), QLatin1String(k < 3 ? "F" : "S")),
           {kinds[k]});
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to stand before QApplication, which loads the platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_income_pivots");
  sys_config.project = 2;
  fill_set();

  using namespace statistics;
  using namespace views;
  for (const char* side : {"sr", "fy"})
    for (const char* grouping : {"jsr", "bm", "dw"}) {
      StatParams p;
      p.para = {"2025-01-01", "2025-12-31", side, grouping, "", "", "", ""};
      Pivot items;
      RowSet rows;
      Computed out;
      const QString what = QStringLiteral("%1 by %2").arg(QLatin1String(side), QLatin1String(grouping));
      bench::timed(what, kRounds, 1000, [&] { compute_income_pivot(account_db(), p, items, rows, out); });
    }
  {
    StatParams p;
    p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
    Pivot items;
    RowSet rows;
    Computed out;
    bench::timed(QStringLiteral("expense by project"), kRounds, 1000,
                 [&] { compute_project_expense_pivot(account_db(), p, items, rows, out); });
    // The detail takes the project's name and code in places 2 and 3, where the income pivot has
    // side and grouping.
    p.para = {"2025-01-01", "2025-06-30", "分项目23", "A2B3", "", "", "", ""};
    ProjectExpenseFigures figures;
    bench::timed(QStringLiteral("one project's expenses"), kRounds, 1000,
                 [&] { compute_project_expense_detail(account_db(), p, items, rows, out, figures); });
  }

  // The same conditions as fy by bm in the loop above, so that the raw statements have a matching
  // pivot.
  StatParams p;
  p.para = {"2025-01-01", "2025-12-31", "fy", "bm", "", "", "", ""};
  // b.rq < '2026-01-01' takes in the last day, 2025-12-31, with its times of day. The three pairs
  // of djlx and table are the expense kinds of fill_set and have to change with them.
  const QVector<QByteArray> raw = {
      "select sum(a.je),a.bm,b.bmbm from prindx b,fyzc a where b.djlx=21 and b.rq >= '2025-01-01' and "
      "b.rq < '2026-01-01' and b.draft=0 and a.id=b.id group by a.bm,b.bmbm",
      "select sum(a.je),a.bm,b.bmbm from prindx b,yfkzj a where b.djlx=24 and b.rq >= '2025-01-01' and "
      "b.rq < '2026-01-01' and b.draft=0 and a.id=b.id group by a.bm,b.bmbm",
      "select sum(a.je),a.bm,b.bmbm from prindx b,yskjs a where b.djlx=27 and b.rq >= '2025-01-01' and "
      "b.rq < '2026-01-01' and b.draft=0 and a.id=b.id group by a.bm,b.bmbm"};
  Pivot items;
  RowSet rows;
  Computed out;
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(
      QStringLiteral("expense by department"), kRounds,
      [&] { compute_income_pivot(account_db(), p, items, rows, out); }, *driver, raw);
  return bench::outcome();
}
