// The sales analyses over a year of 200,000 documents (the seven trade kinds,
// requisitions and transfers, two lines each) and 10,000 goods in a hundred
// categories, with partners in regions, documents in departments and the
// stock of ten warehouses: the discount statistics, the twelve months of the
// year, each roll-up by category, region and department, and the best
// sellers of all warehouses and of one, each in less than a second. The
// discount statistics are compared with their statements on the raw driver.
//
//   bench_sales_analyses     (TALLYRA_TEST_ENGINE=sqlite or pg)
//   BENCH_EXPLAIN=1 bench_sales_analyses   also times each statement of the
//                                          best sellers of one warehouse and prints its plan
#include <QApplication>
#include <QTextStream>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <tuple>

#include "bench/support/fill.h"
#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "statistics/sales/goods_sales.h"
#include "statistics/sales/sellers.h"
#include "statistics/sales/tree_sales.h"
#include "statistics/stock/stock_stats.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kDocuments = 200000;
constexpr int kGoods = 10000;
constexpr int kRounds = 3;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series(0);
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("i % 365"));
  // Trees of two levels: ten top codes X0 … X9, each with ten below (X00 … X99).
  for (const auto& [table, code, name, prefix] :
       {std::tuple{"dqbm", "dqbm", "dqmc", "R"}, std::tuple{"bmbm", "bmbm", "bmmc", "B"}}) {
    c.exec(series + QStringLiteral("insert into %1 (%2,%3) select '%4' || i, '节点' || i from s where i<10")
                        .arg(table, code, name, prefix),
           {9});
    c.exec(series + QStringLiteral("insert into %1 (%2,%3) select '%4' || (i / 10) || (i % 10), '节点' || i from s")
                        .arg(table, code, name, prefix),
           {99});
  }
  c.exec(series + "insert into flbm (id,flbm,flmc) select 'T' || i, 'F' || i, '分类' || i from s", {9});
  c.exec(series + "insert into flbm (id,flbm,flmc) select 'C' || i, 'F' || (i / 10) || (i % 10), '分类' || i from s",
         {99});
  c.exec(series + "insert into spbm (spbm,spmc,fl) select 'G' || i, '商品' || i, 'F' || (i % 10) || ((i / 10) % 10) "
                  "from s",
         {kGoods - 1});
  c.exec(series + "insert into wldwbm (dwbm,dwmc,dq) select 'P' || i, '单位' || i, 'R' || (i % 10) || ((i / 10) % 10) "
                  "from s",
         {999});
  c.exec(series + "insert into ygbm (ygbm,ygmc) select 'E' || i, '员工' || i from s", {199});
  c.exec(series + "insert into ckbm (ckbm,ckmc) select 'K' || i, '仓库' || i from s", {9});
  c.exec(series + "insert into sptz (ckbm,spbm,sl) select 'K' || (i % 10), 'G' || (i / 10), 100 from s",
         {kGoods * 10 - 1});
  // Kinds 1, 2, 4, 5, 7, 8, 29, 9, 14 in turn; every 50th reversed, every
  // 100th a draft; one in ten without a department.
  c.exec(series +
             QStringLiteral("insert into prindx (id,rq,dwbm,ckbm,ckbm2,jsr,bmbm,djbh,djlx,zy,hcbz,draft) "
                            "select i, %1, 'P' || (i % 1000), 'K' || (i % 10), 'K' || ((i + 1) % 10), 'E' || (i % 200), "
                            "case when i % 10 = 3 then null else 'B' || (i % 10) || ((i / 10) % 10) end, "
                            "'D-' || i, case i % 9 when 0 then 1 when 1 then 2 when 2 then 4 when 3 then 5 "
                            "when 4 then 7 when 5 then 8 when 6 then 29 when 7 then 9 else 14 end, '摘要', "
                            "case when i % 50 = 0 then 1 else 0 end, case when i % 100 = 1 then 1 else 0 end from s")
                 .arg(day),
         {kDocuments - 1});
  const struct {
    const char* table;
    int djlx;
  } kinds[] = {{"jhd", 1}, {"jhthd", 2}, {"xsd", 4}, {"xsthd", 5}, {"lsd", 7}, {"lsthd", 8}};
  for (const auto& k : kinds)
    for (int hh = 1; hh <= 2; ++hh)
      c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,je,zkdj,zkje,sj,hsje) select id, ?, "
                            "'G' || ((id * ? + 7) % %2), 2, 22, 10, 20, 2, 22 from prindx where djlx=?")
                 .arg(QString::fromLatin1(k.table))
                 .arg(kGoods),
             {hh, hh, k.djlx});
  for (const char* table : {"wtjs", "lld", "chyk"})
    for (int hh = 1; hh <= 2; ++hh)
      c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,dj,je) select id, ?, 'G' || ((id * ? + 7) % %2), 2, 10, 20 "
                            "from prindx where djlx=?")
                 .arg(QString::fromLatin1(table))
                 .arg(kGoods),
             {hh, hh, QString(table) == "wtjs" ? 29 : QString(table) == "lld" ? 9 : 14});
  t.commit();
  bench::analyze(c);
}

views::StatParams year_params(int mode, const QString& warehouse = {}) {
  views::StatParams p;
  p.para = {"2025-01-01", "2025-12-31", warehouse, "", "", "", "", ""};
  p.mode = mode;
  p.costRight = true;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_sales_analyses");
  fill_set();

  using namespace statistics;
  using namespace views;
  const auto timed = [](const QString& what, const std::function<void()>& fn) {
    bench::timed(what, kRounds, 1000, fn);
  };
  RowSet rows, items;
  Computed out;
  timed(QStringLiteral("sales discount"), [&] { compute_discount_stats(account_db(), year_params(0), rows, out); });
  timed(QStringLiteral("sales by month"), [&] { compute_year_sales(account_db(), year_params(0), rows, out); });
  const char* const groupings[] = {"category", "region", "department"};
  for (int mode = 1; mode <= 3; ++mode)
    timed(QStringLiteral("sales by %1").arg(groupings[mode - 1]),
          [&] { compute_tree_sales(account_db(), year_params(mode), items, rows, out); });
  timed(QStringLiteral("best sellers"), [&] { compute_sellers(account_db(), year_params(1), rows, out); });
  timed(QStringLiteral("best sellers of one warehouse"),
        [&] { compute_sellers(account_db(), year_params(1, QStringLiteral("K3")), rows, out); });

  if (qEnvironmentVariableIsSet("BENCH_EXPLAIN")) {
    for (const Source& s : stock::sellers_sources(year_params(1, QStringLiteral("K3")))) {
      const double ms = bench::best_ms(1, [&] { account_db().run(s.sql, s.values).next(); });
      QTextStream(stdout) << s.name << " " << ms << " ms: " << s.sql << "\n";
      bench::explain(s.sql, s.values);
    }
  }

  // The discount statistics against their statements on the raw driver.
  const StatParams p = year_params(0);
  QVector<QByteArray> raw;
  for (const Source& s : discount_sources(account_db(), p)) raw << bench::literal(s.sql, s.values);
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(
      QStringLiteral("sales discount"), kRounds, [&] { compute_discount_stats(account_db(), p, rows, out); }, *driver,
      raw);
  return bench::outcome();
}
