// The distribution tables: the stock of 100,000 goods in 20 warehouses
// (Tspckfb) within 200 ms, and the sales of a year by warehouse (Tspxsckfb)
// over books of 200,000 documents (1,600,000 lines) of every kind with goods
// lines over 14 months and 10,000 goods, within a second. The statements are
// run on the raw driver for comparison.
//
//   bench_distribution          (TALLYRA_TEST_ENGINE=sqlite or pg)
//   BENCH_EXPLAIN=1 bench_distribution   also prints each statement's plan
#include <QApplication>
#include <QTextStream>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>

#include "bench/support/fill.h"
#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "ledgers/stock/distribution.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "tests/support/fixture.h"

namespace {

// Fills two sets of books with generated rows and measures the pivots computed from them.
// stock_case and sales_case run one after the other: each opens its own bench::Books, fills it
// through account_db() in one transaction, times the ledgers functions against a limit and then
// runs statements on a second, raw connection. The fills build SQL around bench::series(), whose s
// yields the row number i, so codes, dates and quantities follow from i and come out the same in
// each run. main returns bench::outcome() as the exit code.
constexpr int kStockGoods = 100000;
constexpr int kWarehouses = 20;
constexpr int kStockedIn = 3;  // warehouses holding each goods item
constexpr int kGoods = 10000;
constexpr int kDocuments = 200000;
// 366 days of 2024 plus 31 and 28 of 2025.
constexpr int kDays = 425;  // 2024-01-01 to the end of February 2025
constexpr int kRounds = 3;

// Codes are padded to two digits, 01 to 20, so that sorting them as text gives the numeric order
// fill_stock's row_number() counts on. The caller owns the transaction.
void fill_warehouses(db::Connection& c) {
  c.exec(bench::series() +
             "insert into ckbm (ckbm,ckmc) select case when i < 10 then '0' || i else '' || i end, '仓库' || i from s",
         {kWarehouses});
}

// 100,000 goods, each in three of the twenty warehouses.
void fill_stock() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  fill_warehouses(c);
  // kcsl is 30 because the loop below stores 10 in each of three warehouses.
  c.exec(series + "insert into spbm (spbm,spmc,spgg,spxh,kcsl,zz) select 'G' || i, '商品' || i, 'M' || (i % 30), "
                  "'X' || (i % 12), 30, 0 from s",
         {kStockGoods});
  // Pass k puts goods i into the warehouse at position (i + 7k) % 20, counted from 0. G5 lands at
  // 5, 12 and 19, which are warehouses 06, 13 and 20; the steps of 7 keep the three apart.
  for (int k = 0; k < kStockedIn; ++k)
    c.exec(QStringLiteral("insert into sptz (ckbm,spbm,sl) select b.ckbm, a.spbm, 10 from spbm a, "
                          "(select ckbm, row_number() over (order by ckbm) - 1 as n from ckbm) b "
                          "where b.n = (cast(substr(a.spbm, 2) as integer) + %1) % %2")
               .arg(k * 7)
               .arg(kWarehouses),
           {});
  t.commit();
  bench::analyze(c);
}

struct LineKind {
  const char* table;
  int djlx;
};
// Every kind with goods lines, each as often as the others.
const LineKind kLineKinds[] = {{"jhd", 1},   {"jhthd", 2}, {"xsd", 4},    {"xsthd", 5}, {"lsd", 7},   {"lsthd", 8},
                               {"lld", 9},   {"tld", 10},  {"ccprk", 11}, {"ccpck", 40}, {"bsd", 12},  {"byd", 13},
                               {"chyk", 14}, {"chtj", 15}, {"zzcx", 16},  {"jjd", 17},  {"jjhcd", 18}, {"jcd", 19},
                               {"jchrd", 20}, {"wtfh", 28}, {"wtjs", 29}, {"wtth", 30}};

// 200,000 documents of eight lines over 14 months, in the twenty warehouses.
void fill_documents() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  fill_warehouses(c);
  c.exec(series + "insert into spbm (spbm,spmc,zz) select 'G' || i, '商品' || i, 0 from s", {kGoods});
  // Builds case i % 22 when 0 then 1 when 1 then 2 and so on: document 25 leaves 3 and becomes
  // djlx 5, whose lines go to xsthd.
  QString kind = QStringLiteral("case i % %1").arg(std::size(kLineKinds));
  for (int k = 0; k < int(std::size(kLineKinds)); ++k)
    kind += QStringLiteral(" when %1 then %2").arg(k).arg(kLineKinds[k].djlx);
  kind += QStringLiteral(" end");
  // The integer division moves on a day about every 470 documents.
  const QString day = bench::day_sql("2024-01-01", QStringLiteral("i * %1 / %2").arg(kDays).arg(kDocuments));
  // Gives the codes of fill_warehouses: i % 20 = 8 becomes 09, 9 becomes 10 and 19 becomes 20.
  const QString warehouse = QStringLiteral("case when i % %1 < 9 then '0' || (i % %1 + 1) else '' || (i % %1 + 1) end")
                                .arg(kWarehouses);
  // One in a hundred is a draft.
  c.exec(series + QStringLiteral("insert into prindx (id,rq,djlx,djbh,ckbm,draft,hcd,hcbz,je,zdr) "
                                 "select i, %1, %2, 'D-' || i, %3, case when i % 100 = 0 then 1 else 0 end, "
                                 "0, 0, 0, '管理员' from s")
                      .arg(day, kind, warehouse),
         {kDocuments});
  const QString lines = QStringLiteral("(select 1 as hh union all select 2 union all select 3 union all select 4 union all "
                                       "select 5 union all select 6 union all select 7 union all select 8) h");
  for (const LineKind& k : kLineKinds)
    c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,dj,je) select p.id, h.hh, "
                          "'G' || (1 + (p.id * 7 + h.hh * 1237) % %2), 1 + h.hh, 10, 10.0 * (1 + h.hh) "
                          "from prindx p, %3 where p.djlx = ?")
               .arg(QLatin1String(k.table))
               .arg(kGoods)
               .arg(lines),
           {k.djlx});
  t.commit();
  bench::analyze(c);
}

void stock_case() {
  bench::Books set("bench_distribution");
  fill_stock();
  views::Pivot warehouses;
  views::RowSet rows;
  views::Computed out;
  // An untimed run comes first: with rows or warehouses missing, the times below would say
  // nothing, so the program ends.
  ledgers::compute_stock_distribution(account_db(), warehouses, rows, out);
  if (rows.rowCount() != kStockGoods || warehouses.count() != kWarehouses) {
    std::fprintf(stderr, "bench_distribution: rows missing (%d)\n", rows.rowCount());
    std::exit(1);
  }
  bench::timed(QStringLiteral("Tspckfb 100,000 goods, 20 warehouses"), kRounds, 200,
               [&] { ledgers::compute_stock_distribution(account_db(), warehouses, rows, out); });

  auto* w = shell::window<Tspckfb>();
  w->resize(1200, 700);
  bench::timed(QStringLiteral("Tspckfb window"), kRounds, 200, [&] { w->compute(); });

  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(
      QStringLiteral("Tspckfb statements"), kRounds,
      [&] { ledgers::compute_stock_distribution(account_db(), warehouses, rows, out); }, *driver,
      {"select ckbm as bm,ckmc as mc from ckbm order by ckbm",
       "select pybm,spbm as bm,spmc as mc,spgg,spxh,spcd,fl,sptm from spbm where zz=0 order by spbm",
       "select spbm,ckbm,sl from sptz"});

  views::Pivot models;
  bench::timed(QStringLiteral("Tspggxpxhtj 100,000 goods"), kRounds, 200,
               [&] { ledgers::compute_model_stock(account_db(), models, rows, out); });
  // The windows go before set, which is destroyed at the end of this function.
  shell::clear_windows();
}

void sales_case() {
  bench::Books set("bench_distribution");
  QElapsedTimer filling;
  filling.start();
  fill_documents();
  QTextStream(stdout) << QString("books filled in %1 s\n").arg(filling.elapsed() / 1000.0, 0, 'f', 1);

  // 2024 covers 366 of the 425 days, so about 86 in 100 documents fall in the period.
  views::StatParams p;
  p.para[0] = QStringLiteral("2024-01-01");
  p.para[1] = QStringLiteral("2024-12-31");
  // The statements come from the ledger code itself, so the raw comparison follows a change made
  // there.
  const QVector<ledgers::SalesStatement> statements = ledgers::sales_distribution_statements(p);
  for (const ledgers::SalesStatement& s : statements) bench::explain(s.sql, s.values, s.table);
  views::Pivot warehouses;
  views::RowSet rows;
  views::Computed out;
  bench::timed(QStringLiteral("Tspxsckfb a year"), kRounds, 1000,
               [&] { ledgers::compute_sales_distribution(account_db(), p, warehouses, rows, out); });

  // The raw side takes statement text without a list of values, so they are written into the SQL.
  QVector<QByteArray> literal;
  for (const ledgers::SalesStatement& s : statements) literal << bench::literal(s.sql, s.values);
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(
      QStringLiteral("Tspxsckfb statements"), kRounds,
      [&] { ledgers::compute_sales_distribution(account_db(), p, warehouses, rows, out); }, *driver, literal);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when QApplication is constructed, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  shell::set_current_rights(shell::all_rights());
  stock_case();
  sales_case();
  return bench::outcome();
}
