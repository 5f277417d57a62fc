// Opening the opening-stock and stock-status list (Tqcsp) on books of 100,000
// goods in use, each with stock rows in two warehouses: the window's show
// (category tree, first chunk of rows, totals from SQL) must take less than
// 200 ms, and so must choosing a warehouse, a category and a row filter.
// Scrolling to the end of the list is timed per chunk, which stays flat.
//
//   bench_stock_list            (TALLYRA_TEST_ENGINE=sqlite or pg)
#include <QApplication>
#include <QRadioButton>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

#include "bench/support/fill.h"
#include "bench/support/run.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "stock/opening/tqcsp.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kGoods = 100000;
constexpr int kRounds = 7;
constexpr double kLimitMs = 200;

void fill(const QString& table, const QString& columns, const QString& exprs) {
  account_db().exec(bench::series() + QStringLiteral("insert into %1 (%2) select %3 from s").arg(table, columns, exprs),
                    {kGoods});
}

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  c.exec("insert into ckbm (ckbm,ckmc) values ('01','一号库'),('02','二号库')");
  c.exec("insert into flbm (id,parent,flbm,flmc) values ('1','-1','01','食品'),('2','-1','02','器材')");
  fill("spbm", "spbm,spmc,spgg,jbdw,fl,qckcsl,qccbjj,qckcje,kcsl,kcje,cbjj",
       "'G' || (1000000 + i), '商品' || i, '500ml', '瓶', case when i % 2 = 0 then '01' else '02' end,"
       " 3, 1.5, 4.5, 3, 4.5, 1.5");
  fill("sptz", "ckbm,spbm,sl,qcsl", "'01', 'G' || (1000000 + i), 1, 1");
  fill("sptz", "ckbm,spbm,sl,qcsl", "'02', 'G' || (1000000 + i), 2, 2");
  t.commit();
  if (bench::pg()) bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_stock_list");
  czy_id = 1;
  fill_set();

  Tqcsp w;
  for (const char* mode : {"qc", "qm"}) {
    const QString m = QString::fromLatin1(mode);
    bench::timed(QStringLiteral("show (%1)").arg(m), kRounds, kLimitMs, [&] {
      para1 = m;
      w.show();
      if (w.list.rowCount() == 0 || w.totals().rows != kGoods) {
        std::fprintf(stderr, "bench_stock_list: list incomplete\n");
        std::exit(1);
      }
      w.reject();
    });
  }
  para1 = QStringLiteral("qm");
  w.show();
  bench::timed(QStringLiteral("choose a warehouse"), kRounds, kLimitMs,
               [&] { w.set_warehouse(QStringLiteral("01"), QStringLiteral("一号库")); });
  bench::timed(QStringLiteral("all warehouses again"), kRounds, kLimitMs, [&] { w.all_warehouses(); });
  bench::timed(QStringLiteral("click a category"), kRounds, kLimitMs,
               [&] { w.category_clicked(QStringLiteral("01")); });
  bench::timed(QStringLiteral("row filter 金额不为0"), kRounds, kLimitMs, [&] { w.RadioButton3->click(); });
  // Scrolling on: the chunks far down cost what the first did.
  w.RadioButton1->click();
  w.list.reload();
  const double first = bench::best_ms(kRounds, [&] { w.list.fetchMore(); });
  while (w.list.canFetchMore() && w.list.rowCount() < w.totals().rows - 200 * (kRounds + 2)) w.list.fetchMore();
  const double late = bench::best_ms(kRounds, [&] {
    if (w.list.canFetchMore()) w.list.fetchMore();
  });
  QTextStream(stdout) << QString("%1: %2 ms, near the end %3 ms\n")
                             .arg(QStringLiteral("next chunk"), -40)
                             .arg(first, 0, 'f', 2)
                             .arg(late, 0, 'f', 2);
  w.reject();
  return bench::outcome();
}
