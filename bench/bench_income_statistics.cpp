// The other income and expense statistics over a year of 200,000 documents of
// the six item kinds, two lines each: the sums per item of both sides, the
// months of the year (all, and one handler in one department) and the
// document list of one item over the year each take less than a second. The
// expense sums are compared with their grouped statements on the raw driver.
//
//   bench_income_statistics     (TALLYRA_TEST_ENGINE=sqlite or pg)
#include <QApplication>
#include <QTextStream>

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
#include "statistics/income/income_stats.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kDocuments = 200000;
constexpr int kItems = 50;
constexpr int kRounds = 3;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("i % 365"));
  c.exec(series + "insert into sybm (sybm,symc) select 'S' || i, '收入' || i from s", {kItems});
  c.exec(series + "insert into fybm (fybm,fymc) select 'F' || i, '费用' || i from s", {kItems});
  c.exec(series + "insert into wldwbm (dwbm,dwmc) select 'P' || i, '单位' || i from s", {1000});
  c.exec(series + "insert into ygbm (ygbm,ygmc) select 'E' || i, '员工' || i from s", {200});
  c.exec(series + "insert into bmbm (bmbm,bmmc) select 'B' || i, '部门' || i from s", {20});
  // Kinds 21, 22, 24 … 27 in turn; every 50th reversed, every 100th a draft.
  c.exec(series +
             QStringLiteral("insert into prindx (id,rq,dwbm,jsr,bmbm,djbh,djlx,zy,hcbz,draft) "
                            "select i, %1, 'P' || (i % 1000), 'E' || (i % 200), 'B' || (i % 20), "
                            "'D-' || i, case i % 6 when 0 then 21 when 1 then 22 when 2 then 24 when 3 then 25 "
                            "when 4 then 26 else 27 end, '摘要', "
                            "case when i % 50 = 0 then 1 else 0 end, case when i % 100 = 1 then 1 else 0 end from s")
                 .arg(day),
         {kDocuments});
  const struct {
    const char* table;
    int djlx;
    const char* item;
  } kinds[] = {{"fyzc", 21, "F"}, {"qtsy", 22, "S"},  {"yfkzj", 24, "F"},
               {"yfkjs", 25, "S"}, {"yskzj", 26, "S"}, {"yskjs", 27, "F"}};
  for (const auto& k : kinds)
    for (int hh = 1; hh <= 2; ++hh)
      c.exec(QStringLiteral("insert into %1 (id,hh,bm,je) select id, ?, '%2' || ((id * ? + 7) % %3), 20 "
                            "from prindx where djlx=?")
                 .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.item))
                 .arg(kItems),
             {hh, hh, k.djlx});
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_income_statistics");
  fill_set();

  using namespace statistics;
  using namespace views;
  for (int side = 1; side <= 2; ++side) {
    const QString name = side == 1 ? QStringLiteral("income") : QStringLiteral("expense");
    StatParams p;
    p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
    p.mode = side;
    RowSet rows;
    Computed out;
    bench::timed(name + " by item", kRounds, 1000, [&] { compute_income_stats(account_db(), p, rows, out); });
    bench::timed(name + " by month", kRounds, 1000, [&] { compute_year_income_stats(account_db(), p, rows, out); });
    p.para[2] = QStringLiteral("E7");
    p.para[3] = QStringLiteral("B7");
    bench::timed(name + " by month of a handler and department", kRounds, 1000,
                 [&] { compute_year_income_stats(account_db(), p, rows, out); });
  }

  // The list of one expense item's documents over the year.
  para1 = "2025-01-01";
  para2 = "2025-12-31";
  para3 = "F7";
  para4 = para5 = para6 = para7 = "";
  open_mode = 2;
  Tsrfymx w;
  w.resize(1200, 700);
  bench::timed(QStringLiteral("expense list of one item"), kRounds, 1000, [&] {
    para1 = "2025-01-01";
    para2 = "2025-12-31";
    para3 = "F7";
    w.FormShow();
  });
  QTextStream(stdout) << QString("documents listed: %1\n").arg(w.total_rows());

  // The expense sums against their grouped statements on the raw driver.
  StatParams p;
  p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
  p.mode = 2;
  QVector<QByteArray> raw;
  for (const char* t : {"fyzc", "yfkzj", "yskjs"})
    raw << QStringLiteral(
               "select sum(a.je),a.bm from %1 a,prindx b where a.id=b.id and b.rq >= '2025-01-01' and "
               "b.rq < '2026-01-01' and b.draft=0 group by a.bm")
               .arg(QString::fromLatin1(t))
               .toUtf8();
  RowSet rows;
  Computed out;
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(
      QStringLiteral("expense by item"), kRounds, [&] { compute_income_stats(account_db(), p, rows, out); }, *driver,
      raw);
  return bench::outcome();
}
