// The stock ledger (Tkcmxz) of one goods item on books of a million stock
// lines, ten thousand of them the item's own, spread over receipts, bills,
// requisitions and transfers: showing the ledger of a year (rows and
// footers) takes less than 50 ms over all warehouses, in one warehouse and
// with 不显示红冲. Compared with the same statement on the raw driver.
//
//   bench_stock_ledger            (TALLYRA_TEST_ENGINE=sqlite or pg)
#include <QApplication>
#include <QCheckBox>
#include <QTextStream>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "bench/support/fill.h"
#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "ledgers/stock/tkcmxz.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kHeaders = 100000;  // ten lines each
constexpr int kGoods = 100;       // ten thousand lines each
constexpr int kRounds = 7;
constexpr double kLimitMs = 50;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("i %% 365"));
  const QString series = bench::series();
  c.exec(series + "insert into ckbm (ckbm,ckmc) select 'W' || i, '仓库' || i from s", {4});
  c.exec(series + "insert into spbm (spbm,spmc,qckcsl) select 'G' || i, '商品' || i, 100 from s", {kGoods});
  // Kinds by the header: receipts, bills, requisitions and transfers.
  c.exec(series + QStringLiteral("insert into prindx (id,rq,djbh,djlx,zy,ckbm,ckbm2,hcbz,draft) "
                                 "select i, %1, 'D-' || i, case i %% 4 when 0 then 1 when 1 then 4 when 2 then 9 else 14 end, "
                                 "'摘要', 'W' || (i %% 4), 'W' || ((i + 1) %% 4), case when i %% 97 = 0 then 1 else 0 end, 0 from s")
                      .arg(day).replace("%%", "%"),
         {kHeaders});
  const struct {
    const char* table;
    int rest;
  } tables[] = {{"jhd", 0}, {"xsd", 1}, {"lld", 2}, {"chyk", 3}};
  for (const auto& tb : tables) {
    const QString priced = QString::fromLatin1(tb.table) == "jhd" || QString::fromLatin1(tb.table) == "xsd"
                               ? QStringLiteral(",zkdj,cbjj")
                               : QString::fromLatin1(tb.table) == "chyk" ? QStringLiteral(",cbjj") : QString();
    const QString pricedValues = priced == ",zkdj,cbjj" ? QStringLiteral(",2.5,2") : priced.isEmpty() ? QString() : QStringLiteral(",2");
    // Ten lines per header: line n carries goods (id + 7n) mod kGoods, so
    // each goods item has lines of every kind.
    c.exec(bench::series() +
               QStringLiteral("insert into %1 (id,hh,spbm,sl,dj,je,ph%2) "
                              "select p.id, s.i, 'G' || ((p.id + s.i * 7) %% %3), 3, 2, 6, ''%4 from prindx p, s "
                              "where p.id %% 4 = %5")
                   .arg(QString::fromLatin1(tb.table), priced, QString::number(kGoods), pricedValues,
                        QString::number(tb.rest))
                   .replace("%%", "%"),
           {10});
  }
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_stock_ledger");
  fill_set();
  account_db().exec("insert into czyxx (id,name,mm,bz28) values (7,'张三','',1)");
  czy_id = 7;
  const qint64 own = db::to_int64(account_db().scalar(
      "select (select count(*) from jhd where spbm='G7')+(select count(*) from xsd where spbm='G7')+"
      "(select count(*) from lld where spbm='G7')+(select count(*) from chyk where spbm='G7')"));

  Tkcmxz w;
  auto show = [&](const QString& warehouse) {
    para1 = "2025-01-01";
    para2 = "2025-12-31";
    para3 = "G7";
    para4 = warehouse;
    para5 = "@@@@@@";
    w.FormShow();
    if (w.list.rowCount() < 200) {
      std::fprintf(stderr, "bench_stock_ledger: ledger incomplete (%d rows)\n", w.total_rows());
      std::exit(1);
    }
  };
  bench::timed(QStringLiteral("all warehouses: rows and footers"), kRounds, kLimitMs, [&] { show(QString()); });
  QTextStream(stdout) << QString("lines of the item: %1, rows of its ledger: %2\n").arg(own).arg(w.total_rows());
  bench::timed(QStringLiteral("one warehouse"), kRounds, kLimitMs, [&] { show(QStringLiteral("W1")); });
  bench::timed(QStringLiteral("不显示红冲"), kRounds, kLimitMs, [&] {
    w.CheckBox1->setChecked(!w.CheckBox1->isChecked());
    w.CheckBox1Click();
  });

  show(QString());
  // The same first screen, its footers riding along, on the raw driver.
  const QByteArray rows = bench::literal(w.list.orderedSql() + " limit 200", w.list.values());
  bench::explain(w.list.orderedSql() + " limit 200", w.list.values());
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  if (bench::pg()) driver->direct("set enable_memoize = off");  // as the ledger reads
  bench::compare_statements(QStringLiteral("ledger of a year: footers and first screen"), kRounds,
                            [&] { show(QString()); }, *driver, {rows});
  return bench::outcome();
}
