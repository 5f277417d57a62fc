// The order statistics over a year of 200,000 purchase and sales orders, two
// lines each: every dimension of both sides computes in less than a second,
// and the list of one goods item's orders over the whole year opens (rows
// and footers) in less than 200 ms. The sales orders by goods are compared
// with their grouped statement on the raw driver.
//
//   bench_order_statistics     (TALLYRA_TEST_ENGINE=sqlite or pg)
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
#include "statistics/sales/order_stats.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kOrders = 200000;
constexpr int kGoods = 2000;
constexpr int kRounds = 3;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("i % 365"));
  c.exec(series + "insert into spbm (spbm,spmc,kcsl,kcje) select 'G' || i, '商品' || i, 10, 100 from s", {kGoods});
  c.exec(series + "insert into wldwbm (dwbm,dwmc) select 'P' || i, '单位' || i from s", {1000});
  c.exec(series + "insert into ygbm (ygbm,ygmc) select 'E' || i, '员工' || i from s", {200});
  c.exec(series + "insert into ckbm (ckbm,ckmc) select 'K' || i, '仓库' || i from s", {10});
  // Each goods item stocked in two warehouses.
  for (int k = 0; k < 2; ++k)
    c.exec(series + "insert into sptz (ckbm,spbm,sl) select 'K' || ((i + ?) % 10), 'G' || i, 5 from s", {kGoods, k});
  // Purchase and sales orders in turn; every 50th without a handler.
  c.exec(series +
             QStringLiteral("insert into prindxdd (id,rq,djbh,dwbm,jsr,wcbz,yzxbz,zy,je,djlx,ckbm) "
                            "select i, %1, 'DD-' || i, 'P' || (i % 1000), "
                            "case when i % 50 = 0 then null else 'E' || (i % 200) end, case when i % 3 = 0 then 1 else 0 end, 0, '摘要', 60, "
                            "1 + i % 2, 'K' || (i % 10) from s")
                 .arg(day),
         {kOrders});
  const struct {
    const char* table;
    int djlx;
  } sides[] = {{"jhdd", 1}, {"xsdd", 2}};
  for (const auto& side : sides)
    for (int hh = 1; hh <= 2; ++hh)
      c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,hsdj,hsje,jhsl) select id, ?, 'G' || ((id * ? + 7) % %2), "
                            "3, 10, 30, id % 4 from prindxdd where djlx=?")
                 .arg(QString::fromLatin1(side.table))
                 .arg(kGoods),
             {hh, hh, side.djlx});
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_order_statistics");
  fill_set();

  using namespace statistics;
  using namespace views;
  const struct {
    int mode;
    const char* name;
  } dims[] = {{1, "goods"}, {2, "partner"}, {4, "employee"}};
  for (int submode = 1; submode <= 2; ++submode)
    for (const auto& d : dims) {
      StatParams p;
      p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
      p.mode = d.mode;
      p.submode = submode;
      const QString what =
          QStringLiteral("%1 orders by %2").arg(submode == 1 ? "purchase" : "sales", QString::fromLatin1(d.name));
      RowSet rows;
      Computed out;
      bench::timed(what, kRounds, 1000, [&] { compute_order_stats(account_db(), p, rows, out); });
    }

  // The list of one goods item's sales orders over the year.
  para1 = "2025-01-01";
  para2 = "2025-12-31";
  para3 = para5 = para6 = para7 = para8 = "";
  para4 = "G77";
  open_mode = 2;
  Tjhxsddmx w;
  w.resize(1200, 700);
  bench::timed(QStringLiteral("sales orders of one goods item"), kRounds, 200, [&] { w.FormShow(); });
  QTextStream(stdout) << QString("orders listed: %1\n").arg(w.total_rows());

  // Sales orders by goods against its grouped statement on the raw driver.
  StatParams p;
  p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
  p.mode = 1;
  p.submode = 2;
  const QByteArray raw(
      "select sum(a.sl),sum(a.hsje),sum(a.jhsl),sum(a.sl-a.jhsl),a.spbm from xsdd a,prindxdd b "
      "where a.id=b.id and b.djlx=2 and b.rq >= '2025-01-01' and b.rq < '2026-01-01' group by a.spbm");
  RowSet rows;
  Computed out;
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(QStringLiteral("sales orders by goods"), kRounds,
                            [&] { compute_order_stats(account_db(), p, rows, out); }, *driver, {raw});
  return bench::outcome();
}
