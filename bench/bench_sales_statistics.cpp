// The purchase and sales statistics over a year of 200,000 documents of the
// seven trade kinds, two lines each: every dimension of both sides computes
// in less than a second, and the document list of one goods item over the
// whole year opens (rows and footers) in less than 200 ms. The statistics of
// each document kind, the sales ranking of each grouping and purchases and
// sales by project also compute in less than a second. The statistics by
// goods are compared with their grouped statements on the raw driver.
//
//   bench_sales_statistics     (TALLYRA_TEST_ENGINE=sqlite or pg)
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
#include "statistics/sales/kind_stats.h"
#include "statistics/sales/project_stats.h"
#include "statistics/sales/ranking.h"
#include "statistics/sales/trade_stats.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kDocuments = 200000;
constexpr int kGoods = 2000;
constexpr int kRounds = 3;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("i % 365"));
  c.exec(series + "insert into spbm (spbm,spmc) select 'G' || i, '商品' || i from s", {kGoods});
  c.exec(series + "insert into wldwbm (dwbm,dwmc) select 'P' || i, '单位' || i from s", {1000});
  c.exec(series + "insert into ygbm (ygbm,ygmc) select 'E' || i, '员工' || i from s", {200});
  c.exec(series + "insert into bmbm (bmbm,bmmc) select 'B' || i, '部门' || i from s", {20});
  c.exec(series + "insert into ckbm (ckbm,ckmc) select 'K' || i, '仓库' || i from s", {10});
  c.exec(series + "insert into project (bm,mc) select 'J' || i, '项目' || i from s", {50});
  // Kinds 1, 2, 4, 5, 7, 8, 29 in turn; every 50th reversed, every 100th a
  // draft; one in ten without a project.
  c.exec(series +
             QStringLiteral("insert into prindx (id,rq,dwbm,ckbm,jsr,bmbm,project_bm,djbh,djlx,zy,hcbz,draft) "
                            "select i, %1, 'P' || (i % 1000), 'K' || (i % 10), 'E' || (i % 200), 'B' || (i % 20), "
                            "case when i % 10 = 3 then null else 'J' || (i % 50) end, "
                            "'D-' || i, case i % 7 when 0 then 1 when 1 then 2 when 2 then 4 when 3 then 5 "
                            "when 4 then 7 when 5 then 8 else 29 end, '摘要', "
                            "case when i % 50 = 0 then 1 else 0 end, case when i % 100 = 1 then 1 else 0 end from s")
                 .arg(day),
         {kDocuments});
  const struct {
    const char* table;
    int djlx;
  } kinds[] = {{"jhd", 1}, {"jhthd", 2}, {"xsd", 4}, {"xsthd", 5}, {"lsd", 7}, {"lsthd", 8}};
  for (const auto& k : kinds)
    for (int hh = 1; hh <= 2; ++hh)
      c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,zkdj,zkje,sj,hsje) select id, ?, 'G' || ((id * ? + 7) % %2), "
                            "2, 10, 20, 2, 22 from prindx where djlx=?")
                 .arg(QString::fromLatin1(k.table))
                 .arg(kGoods),
             {hh, hh, k.djlx});
  for (int hh = 1; hh <= 2; ++hh)
    c.exec(QStringLiteral("insert into wtjs (id,hh,spbm,sl,dj,je) select id, ?, 'G' || ((id * ? + 7) % %1), 2, 10, 20 "
                          "from prindx where djlx=29")
               .arg(kGoods),
           {hh, hh});
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_sales_statistics");
  fill_set();

  using namespace statistics;
  using namespace views;
  const char* const dims[] = {"goods", "partner", "warehouse", "employee", "department"};
  for (int submode = 1; submode <= 2; ++submode)
    for (int mode = 1; mode <= 5; ++mode) {
      StatParams p;
      p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
      p.mode = mode;
      p.submode = submode;
      const QString what = QStringLiteral("%1 by %2").arg(submode == 1 ? "purchases" : "sales", dims[mode - 1]);
      RowSet rows;
      Computed out;
      bench::timed(what, kRounds, 1000, [&] { compute_trade_stats(account_db(), p, rows, out); });
    }

  // The statistics of each document kind and the sales ranking of each grouping.
  for (int selector = 1; selector <= 6; ++selector) {
    StatParams p;
    p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
    p.mode = selector;
    RowSet rows;
    Computed out;
    bench::timed(QStringLiteral("document kind %1").arg(selector), kRounds, 1000,
                 [&] { compute_kind_stats(account_db(), p, rows, out); });
  }
  for (int mode = 1; mode <= 5; ++mode) {
    StatParams p;
    p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
    p.mode = mode;
    p.costRight = true;
    RowSet rows;
    Computed out;
    bench::timed(QStringLiteral("sales ranking by %1").arg(dims[mode - 1]), kRounds, 1000,
                 [&] { compute_ranking(account_db(), p, rows, out); });
  }
  // Purchases and sales by project, all projects and one.
  for (int submode = 1; submode <= 2; ++submode)
    for (const QString& project : {QString(), QStringLiteral("J7")}) {
      StatParams p;
      p.para = {"2025-01-01", "2025-12-31", project, "", "", "", "", ""};
      p.submode = submode;
      const QString what = QStringLiteral("%1 by project%2")
                               .arg(submode == 1 ? "purchases" : "sales", project.isEmpty() ? "" : " (one)");
      RowSet rows;
      Computed out;
      bench::timed(what, kRounds, 1000, [&] { compute_project_stats(account_db(), p, rows, out); });
    }

  // The list of one goods item's sales over the year.
  para1 = "2025-01-01";
  para2 = "2025-12-31";
  para3 = para5 = para6 = para7 = para8 = "";
  para4 = "G77";
  open_mode = 2;
  Tjhxsmx w;
  w.resize(1200, 700);
  bench::timed(QStringLiteral("sales list of one goods item"), kRounds, 200, [&] { w.FormShow(); });
  QTextStream(stdout) << QString("documents listed: %1\n").arg(w.total_rows());

  // Sales by goods against its grouped statements on the raw driver.
  StatParams p;
  p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
  p.mode = 1;
  p.submode = 2;
  QVector<QByteArray> raw;
  for (const char* t : {"xsd", "xsthd", "lsd", "lsthd"})
    raw << QStringLiteral("select sum(a.sl),sum(a.zkje),sum(a.sj),sum(a.hsje),a.spbm from %1 a,prindx b where "
                          "a.id=b.id and b.rq >= '2025-01-01' and b.rq < '2026-01-01' and b.draft=0 group by a.spbm")
               .arg(QString::fromLatin1(t))
               .toUtf8();
  raw << QByteArray(
      "select sum(a.sl),sum(a.je),sum(0),sum(a.je),a.spbm from wtjs a,prindx b where a.id=b.id and "
      "b.rq >= '2025-01-01' and b.rq < '2026-01-01' and b.draft=0 group by a.spbm");
  RowSet rows;
  Computed out;
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(
      QStringLiteral("sales by goods"), kRounds, [&] { compute_trade_stats(account_db(), p, rows, out); }, *driver,
      raw);
  return bench::outcome();
}
