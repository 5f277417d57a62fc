// The cost of sales and the business result over a year of 200,000
// documents of the sixteen kinds the business result reads, two lines each:
// the list of sales documents with their cost and profit, and the business
// result, each in less than a second. The cost list is compared with its
// statement on the raw driver.
//
//   bench_cost_statistics     (TALLYRA_TEST_ENGINE=sqlite or pg)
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
#include "statistics/income/business_result.h"
#include "statistics/sales/cost_stats.h"
#include "tests/support/fixture.h"

namespace {

// Spread evenly over the sixteen kinds, this makes 12,500 documents of each and 25,000 lines in
// each line table.
constexpr int kDocuments = 200000;
constexpr int kGoods = 2000;
constexpr int kItems = 50;
constexpr int kRounds = 3;

// The kinds in turn, with their line tables; goods lines or item lines.
struct Kind {
  const char* table;
  // Written to the header by fill_set and matched again when the lines are inserted, so it has to
  // be unique within kKinds.
  int djlx;
  // Otherwise the prefix of the item codes: S for those in sybm, F for those in fybm.
  const char* item;  // nullptr: goods lines
};
// clang-format off
const Kind kKinds[] = {
    {"xsd", 4, nullptr},    {"xsthd", 5, nullptr}, {"lsd", 7, nullptr},   {"lsthd", 8, nullptr},
    {"wtjs", 29, nullptr},  {"byd", 13, nullptr},  {"bsd", 12, nullptr},  {"chtj", 15, nullptr},
    {"jhthd", 2, nullptr},  {"zzcx", 16, nullptr}, {"qtsy", 22, "S"},     {"yskzj", 26, "S"},
    {"yfkjs", 25, "S"},     {"fyzc", 21, "F"},     {"yfkzj", 24, "F"},    {"yskjs", 27, "F"},
};
// clang-format on
constexpr int kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

// Headers must be in place before the lines, since each line insert selects its document ids from
// prindx by kind.
void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  // Offsets 0 to 364 cover the 365 days of 2025, the period main asks for.
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("i % 365"));
  c.exec(series + "insert into spbm (spbm,spmc) select 'G' || i, '商品' || i from s", {kGoods});
  c.exec(series + "insert into wldwbm (dwbm,dwmc) select 'P' || i, '单位' || i from s", {1000});
  c.exec(series + "insert into sybm (sybm,symc) select 'S' || i, '收入' || i from s", {kItems});
  c.exec(series + "insert into fybm (fybm,fymc) select 'F' || i, '费用' || i from s", {kItems});
  // Builds a CASE that maps the remainder of the id to a position in kKinds: id 1 gives the second
  // entry, kind 5, and id 16 gives the first, kind 4. Reordering the array therefore changes which
  // ids get which kind.
  QString kind = QStringLiteral("case i % %1").arg(kKindCount);
  for (int k = 0; k < kKindCount; ++k) kind += QStringLiteral(" when %1 then %2").arg(k).arg(kKinds[k].djlx);
  kind += QStringLiteral(" end");
  // Every 50th reversed, every 100th a draft.
  c.exec(series + QStringLiteral("insert into prindx (id,rq,dwbm,ckbm,djbh,djlx,zy,hcbz,draft) "
                                 "select i, %1, 'P' || (i % 1000), 'K1', 'D-' || i, %2, '摘要', "
                                 "case when i % 50 = 0 then 1 else 0 end, case when i % 100 = 1 then 1 else 0 end "
                                 "from s")
                      .arg(day, kind),
         {kDocuments});
  for (const Kind& k : kKinds)
    for (int hh = 1; hh <= 2; ++hh) {
      // The table decides the column list: only some inserts carry a unit cost (cbjj) or
      // discounted amounts. Where cbjj is given, a line sells 2 at 10 for 20 and costs 2 at 6,
      // which is 12.
      const QString table = QString::fromLatin1(k.table);
      if (k.item)
        c.exec(QStringLiteral("insert into %1 (id,hh,bm,je) select id, ?, '%2' || ((id * ? + 7) % %3), 20 "
                              "from prindx where djlx=?")
                   .arg(table, QString::fromLatin1(k.item))
                   .arg(kItems),
               {hh, hh, k.djlx});
      else if (table == "wtjs" || table == "chtj")
        c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,dj,je,cbjj) select id, ?, 'G' || ((id * ? + 7) % %2), "
                              "2, 10, 20, 6 from prindx where djlx=?")
                   .arg(table)
                   .arg(kGoods),
               {hh, hh, k.djlx});
      else if (table == "byd" || table == "bsd" || table == "zzcx")
        c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,dj,je%3) select id, ?, 'G' || ((id * ? + 7) % %2), "
                              "2, 10, 20%4 from prindx where djlx=?")
                   .arg(table)
                   .arg(kGoods)
                   .arg(table == "zzcx" ? QStringLiteral(",rkckbz") : QString(),
                        table == "zzcx" ? QStringLiteral(", cast(? as varchar(1))") : QString()),
               // An assembly's first line a part consumed, its second the product.
               table == "zzcx" ? QVariantList{hh, hh, QString::number(hh - 1), k.djlx} : QVariantList{hh, hh, k.djlx});
      else
        c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,dj,je,zkdj,zkje,cbjj) select id, ?, "
                              "'G' || ((id * ? + 7) % %2), 2, 10, 20, 10, 20, 6 from prindx where djlx=?")
                   .arg(table)
                   .arg(kGoods),
               {hh, hh, k.djlx});
    }
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_cost_statistics");
  fill_set();

  using namespace statistics;
  using namespace views;
  // Parameters go by position: 0 and 1 are the first and last day, 3 is the goods code, and an
  // empty string sets no filter.
  StatParams p;
  p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
  p.costRight = true;
  // Shared by all the computations below, so a figure has to be printed before the next one fills
  // them again.
  RowSet rows;
  Computed out;
  bench::timed(QStringLiteral("business result"), kRounds, 1000,
               [&] { compute_business_result(account_db(), p, rows, out); });
  // Picks the profit by its row key and must stay ahead of the cost list, which reuses rows.
  QTextStream(stdout) << QString("profit: %1\n").arg(rows.number(rows.find("@lr"), "je"), 0, 'f', 2);
  bench::timed(QStringLiteral("cost of sales"), kRounds, 1000, [&] { compute_cost_stats(account_db(), p, rows, out); });
  QTextStream(stdout) << QString("documents listed: %1\n").arg(rows.rowCount());
  // A copy, so that p still asks for all goods in the comparison at the end.
  StatParams one = p;
  one.para[3] = QStringLiteral("G77");
  bench::timed(QStringLiteral("cost of sales of one goods item"), kRounds, 1000,
               [&] { compute_cost_stats(account_db(), one, rows, out); });

  // The cost list against its statement on the raw driver.
  QVariantList values;
  // Writes the bound values into the statement's text, since the raw side is handed plain
  // statements without parameters.
  const QByteArray raw = bench::literal(cost_stats_sql(account_db(), p, values), values);
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  // The layer's time covers the whole computation, including the filling of rows and out, while
  // the raw side runs just the one statement.
  bench::compare_statements(QStringLiteral("cost of sales"), kRounds,
                            [&] { compute_cost_stats(account_db(), p, rows, out); }, *driver, {raw});
  return bench::outcome();
}
