// The consignment windows on books of 200,000 consignment documents of one
// year with a million lines (100 goods, 50 partners; every goods item has
// ten thousand lines, every goods item at one partner two hundred):
//  - the goods ledger (Twtmxz) of one goods item at one partner and at all
//    of them, and the settlement ledger (Twtkhmxz) of one partner over the
//    year, each shown in less than 50 ms;
//  - the customers' list (Twtkh) in less than 50 ms;
//  - the analysis (Twtfx) of the year in less than 1 s.
//
//   bench_consignment            (TALLYRA_TEST_ENGINE=sqlite or pg)
#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

#include "bench/support/fill.h"
#include "bench/support/run.h"
#include "ledgers/consignment/twtkh.h"
#include "ledgers/consignment/twtmxz.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/consignment/twtfx.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kHeaders = 200000;  // five lines each
constexpr int kGoods = 100;
constexpr int kPartners = 50;
constexpr int kRounds = 5;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("(i * 365) / %1"));
  const QString series = bench::series();
  c.exec(series + "insert into wldwbm (dwbm,dwmc,zz) select 'P' || i, '单位' || i, 0 from s", {kPartners});
  c.exec(series + "insert into spbm (spbm,spmc,zz) select 'G' || i, '商品' || i, 0 from s", {kGoods});
  // Kinds by the header: dispatches, settlements, returns, price adjustments;
  // the partner changes every 4 headers so that each partner sees every kind.
  c.exec(series + QStringLiteral("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,hcbz,draft) "
                                 "select i, %1, 'P' || (((i / 4) %% %2) + 1), 'WT-' || i, 28 + (i %% 4), '摘要', 50, "
                                 "case when i %% 97 = 0 then 1 else 0 end, 0 from s")
                      .arg(day.arg(kHeaders), QString::number(kPartners))
                      .replace("%%", "%"),
         {kHeaders});
  const char* tables[] = {"wtfh", "wtjs", "wtth", "wttj"};
  for (int k = 0; k < 4; ++k)
    // Five lines per header: line n carries goods (id / 200 + 3n) mod
    // kGoods, so that each partner has lines of every goods item.
    c.exec(bench::series() +
               QStringLiteral(
                   "insert into %1 (id,hh,spbm,sl,dj,je,cbjj) "
                   "select p.id, s.i, 'G' || (((p.id / 200) + s.i * 3) %% %2 + 1), 2, 5, 10, 3 from prindx p, s "
                   "where p.djlx = %3")
                   .arg(QString::fromLatin1(tables[k]), QString::number(kGoods), QString::number(28 + k))
                   .replace("%%", "%"),
           {5});
  c.exec(QStringLiteral("with recursive p(i) as (select 1 union all select i+1 from p where i<?), "
                        "g(j) as (select 1 union all select j+1 from g where j<?) "
                        "insert into wtdxtz (dwbm,spbm,sl,cbje,dxje) select 'P' || i, 'G' || j, 10, 30, 50 from p, g"),
         {kPartners, kGoods});
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_consignment");
  fill_set();
  account_db().exec("insert into czyxx (id,name,mm,bz28) values (7,'张三','',1)");
  czy_id = 7;
  shell::set_current_rights(shell::all_rights());

  Twtmxz ledger;
  auto show_ledger = [&](const QString& partner) {
    para1 = "2025-01-01";
    para2 = "2025-12-31";
    para3 = "G7";
    para4 = partner;
    ledger.FormShow();
    if (ledger.total_rows() < 100) {
      std::fprintf(stderr, "bench_consignment: ledger incomplete (%d rows)\n", ledger.total_rows());
      std::exit(1);
    }
  };
  bench::timed(QStringLiteral("goods ledger, one partner"), kRounds, 50, [&] { show_ledger(QStringLiteral("P7")); });
  const int one = ledger.total_rows();
  bench::timed(QStringLiteral("goods ledger, all partners"), kRounds, 50, [&] { show_ledger(QString()); });
  QTextStream(stdout) << QString("rows: one partner %1, all partners %2\n").arg(one).arg(ledger.total_rows());

  Twtkhmxz partner;
  bench::timed(QStringLiteral("settlement ledger of a partner"), kRounds, 50, [&] {
    para1 = "2025-01-01";
    para2 = "2025-12-31";
    para3 = "P7";
    partner.FormShow();
  });
  QTextStream(stdout) << QString("settlement ledger rows: %1\n").arg(partner.total_rows());

  Twtkh customers;
  bench::timed(QStringLiteral("customers"), kRounds, 50, [&] { customers.FormShow(); });

  views::RowSet rows;
  bench::timed(QStringLiteral("analysis of the year, all partners"), kRounds, 1000,
               [&] { statistics::consignment_analysis(account_db(), "2025-01-01", "2025-12-31", "", true, rows); });
  bench::timed(QStringLiteral("analysis of a month, one partner"), kRounds, 1000,
               [&] { statistics::consignment_analysis(account_db(), "2025-06-01", "2025-06-30", "P7", true, rows); });
  return bench::outcome();
}
