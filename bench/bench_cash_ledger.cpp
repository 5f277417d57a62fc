// The cash and bank ledger (Tyhmxz) of an account with 10^4 documents on
// books of a million document headers (money lines of every kind, transfers
// into the account among them): showing it (rows, running balance and
// footers) takes less than 50 ms, and so does 不显示红冲; the first screen
// is compared with the same statement on the raw driver.
//
//   bench_cash_ledger            (TALLYRA_TEST_ENGINE=sqlite or pg)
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
#include "ledgers/accounts/cash_ledger.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kHeaders = 1000000;
constexpr int kPerDay = 1000;
constexpr int kRounds = 7;
constexpr double kLimitMs = 50;

// Every hundredth header is account AX's own; every thousandth of the
// others, offset by fifty, a transfer into it; the rest spread over a hundred
// accounts. The kinds cycle through the ledger's and a few it leaves out.
void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString day = bench::day_sql("2024-01-01", QStringLiteral("i / %1").arg(kPerDay));
  c.exec(bench::series() + QStringLiteral("insert into xjyhbm (bm,mc) select 'A' || i, '账户' || i from s"), {100});
  c.exec(QStringLiteral("insert into xjyhbm (bm,mc,qcye) values ('AX','账户X',1000)"));
  c.exec(bench::series() +
             QStringLiteral(
                 "insert into prindx (id,rq,djbh,djlx,zy,je,sfje,yhje,xjyhbm,ckbm2,hcbz,draft) "
                 "select i, %1, 'D-' || i, "
                 "case when i % 1000 = 50 then 23 else "
                 "case (i / 100) % 16 when 8 then 21 when 9 then 22 when 10 then 23 when 11 then 29 "
                 "when 12 then 24 when 13 then 9 when 14 then 3 when 15 then 6 else 1 + (i / 100) % 16 end end, "
                 "'摘要', i % 1000, (i % 1000) / 2, i % 7, "
                 "case when i % 100 = 0 then 'AX' else 'A' || (i % 100) end, "
                 "case when i % 1000 = 50 then 'AX' else null end, "
                 "case when i % 5000 = 0 then 1 else 0 end, case when i % 97 = 0 then 1 else 0 end "
                 "from s")
                 .arg(day),
         {kHeaders});
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_cash_ledger");
  fill_set();
  const QDate first(2024, 1, 1), last = first.addDays(kHeaders / kPerDay);

  Tyhmxz w;
  auto show = [&] {
    para1 = first.toString("yyyy-MM-dd");
    para2 = last.toString("yyyy-MM-dd");
    para3 = QStringLiteral("AX");
    w.FormShow();
    if (w.total_rows() < 9000) {
      std::fprintf(stderr, "bench_cash_ledger: ledger incomplete (%d rows)\n", w.total_rows());
      std::exit(1);
    }
  };
  bench::timed(QStringLiteral("ledger shown: rows, balance and footers"), kRounds, kLimitMs, show);
  QTextStream(stdout) << QString("rows of the ledger: %1, footer 增加金额 %2\n")
                             .arg(w.total_rows())
                             .arg(w.total("zjje"), 0, 'f', 2);
  bench::timed(QStringLiteral("不显示红冲"), kRounds, kLimitMs, [&] {
    w.CheckBox1->setChecked(!w.CheckBox1->isChecked());
    w.CheckBox1Click();
  });

  show();
  const QByteArray rows = bench::literal(w.list.orderedSql() + " limit 200", w.list.values());
  bench::explain(w.list.orderedSql() + " limit 200", w.list.values());
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(QStringLiteral("ledger of 10^4 documents: footers and first screen"), kRounds, show,
                            *driver, {rows});
  return bench::outcome();
}
