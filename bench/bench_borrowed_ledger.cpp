// 借进借出明细账 (Tjjjcmxz) of one partner and goods item on books of a
// million borrow and lend lines (250,000 documents of the four kinds, four
// lines each, 200 partners, 100 goods): showing the ledger of a quarter
// (opening, rows, running balance and footers) takes less than 50 ms, and so
// do the ledger of the whole book and 不显示红冲. The first screen is compared
// with the same statement on the raw driver; the time of the list of 20,000
// balances (借进借出查询) is printed.
//
//   bench_borrowed_ledger            (TALLYRA_TEST_ENGINE=sqlite or pg)
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTextStream>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

#include "bench/support/fill.h"
#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "ledgers/borrowed/tjjjccx.h"
#include "ledgers/borrowed/tjjjcmxz.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kHeaders = 250000;  // four lines each
constexpr int kPerDay = 500;
constexpr int kPartners = 200;
constexpr int kGoods = 100;
constexpr int kRounds = 7;
constexpr double kLimitMs = 50;

// Header i is of kind 17 + i % 4 and of partner (i / 4) % 200, so every
// partner has documents of every kind; its line s carries goods
// (i / 4 + 7 s) % 100, 3 of it on a borrow or lend, 2 on a return. Every
// 97th header is a reversed one.
void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString day = bench::day_sql("2024-01-01", QStringLiteral("i / %1").arg(kPerDay));
  const QString series = bench::series();
  c.exec(series + "insert into wldwbm (dwbm,dwmc,zz) select 'P' || (i - 1), '单位' || i, 0 from s", {kPartners});
  c.exec(series + "insert into spbm (spbm,spmc) select 'G' || (i - 1), '商品' || i from s", {kGoods});
  c.exec(series + QStringLiteral("insert into prindx (id,rq,dwbm,djbh,djlx,zy,hcbz,draft) "
                                 "select i, %1, 'P' || ((i / 4) % %2), 'D-' || i, 17 + i % 4, '摘要', "
                                 "case when i % 97 = 0 then 1 else 0 end, 0 from s")
                      .arg(day)
                      .arg(kPartners),
         {kHeaders});
  const char* tables[] = {"jjd", "jjhcd", "jcd", "jchrd"};
  for (int k = 0; k < 4; ++k)
    c.exec(bench::series() +
               QStringLiteral("insert into %1 (id,hh,spbm,sl,dj,je) "
                              "select p.id, s.i, 'G' || ((p.id / 4 + s.i * 7) % %2), %4, 2, 2 * %4 from prindx p, s "
                              "where p.djlx = %3")
                   .arg(QString::fromLatin1(tables[k]))
                   .arg(kGoods)
                   .arg(17 + k)
                   .arg(k % 2 == 0 ? 3 : 2),
           {4});
  for (const char* table : {"jjsptz", "jcsptz"})
    c.exec(QStringLiteral("insert into %1 (dwbm,spbm,sl,cbje) select w.dwbm, g.spbm, 30, 60 from wldwbm w, spbm g")
               .arg(QString::fromLatin1(table)));
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_borrowed_ledger");
  fill_set();
  const qint64 lines = db::to_int64(account_db().scalar(
      "select (select count(*) from jjd)+(select count(*) from jjhcd)+(select count(*) from jcd)+"
      "(select count(*) from jchrd)"));

  // Partner P7 has goods G14, G21, G28 and G35 on every line of its documents.
  Tjjjcmxz w;
  auto show = [&](const QString& start, const QString& end, int atLeast) {
    para1 = start;
    para2 = end;
    para3 = QStringLiteral("G14");
    para4 = QStringLiteral("P7");
    para5 = QStringLiteral("jj");
    w.FormShow();
    if (w.total_rows() < atLeast) {
      std::fprintf(stderr, "bench_borrowed_ledger: ledger incomplete (%d rows)\n", w.total_rows());
      std::exit(1);
    }
  };
  auto quarter = [&] { show(QStringLiteral("2025-01-01"), QStringLiteral("2025-03-31"), 50); };
  bench::timed(QStringLiteral("a quarter: opening, rows, balance and footers"), kRounds, kLimitMs, quarter);
  QTextStream(stdout) << QString("lines of the book: %1, rows of the quarter: %2, %3\n")
                             .arg(lines)
                             .arg(w.total_rows())
                             .arg(w.Label2->text());
  bench::timed(QStringLiteral("the whole book"), kRounds, kLimitMs,
               [&] { show(QStringLiteral("2024-01-01"), QStringLiteral("2025-12-31"), 500); });
  QTextStream(stdout) << QString("rows of the whole book: %1\n").arg(w.total_rows());
  bench::timed(QStringLiteral("不显示红冲"), kRounds, kLimitMs, [&] {
    w.CheckBox1->setChecked(!w.CheckBox1->isChecked());
    w.CheckBox1Click();
  });

  Tjjjccx list;
  const double listMs = bench::best_ms(kRounds, [&] {
    para1 = QStringLiteral("jj");
    list.FormShow();
  });
  QTextStream(stdout) << QString("借进借出查询 of %1 balances: %2 ms\n").arg(list.total_rows()).arg(listMs, 0, 'f', 1);

  quarter();
  const QByteArray rows = bench::literal(w.list.orderedSql() + " limit 200", w.list.values());
  bench::explain(w.list.orderedSql() + " limit 200", w.list.values());
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(QStringLiteral("ledger of a quarter: footers and first screen"), kRounds, quarter, *driver,
                            {rows});
  return bench::outcome();
}
