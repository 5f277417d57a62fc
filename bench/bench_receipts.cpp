// Receipts per partner and per employee, the receivables per employee and the
// daily receipts and payments over a year of 200,000 documents of every kind
// they read (sales kinds with two lines each) and 10,000 partners: each
// summary, and the list behind one partner's, handler's or operator's row,
// takes less than a second. The partner totals are compared with their
// grouped statements on the raw driver.
//
//   bench_receipts     (TALLYRA_TEST_ENGINE=sqlite or pg)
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
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/receipts/daily.h"
#include "statistics/receipts/receipts.h"
#include "tests/support/fixture.h"

namespace {

// Fills one year of documents by formula, then times summaries, list windows and a raw driver
// comparison over that same data. fill_set must run before anything is measured, and it commits
// and analyzes first. The summaries share one parameter object and reuse the same result holders,
// while the windows take their conditions from globals. Since every row follows from its index i,
// the codes opened later are known to have documents.
constexpr int kDocuments = 200000;
constexpr int kPartners = 10000;
constexpr int kRounds = 3;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("i % 365"));
  c.exec(series + "insert into wldwbm (dwbm,dwmc,zz) select 'P' || i, '单位' || i, 0 from s", {kPartners});
  c.exec(series + "insert into ygbm (ygbm,ygmc,zz) select 'E' || i, '员工' || i, 0 from s", {200});
  c.exec(series + "insert into xjyhbm (bm,mc) select 'A' || i, '账户' || i from s", {10});
  c.exec(series + "insert into czyxx (id,name,mm) select i + 1, 'OP' || i, '' from s", {23});
  // Fifteen kinds in turn; every 50th without a handler, every 100th a draft.
  c.exec(series +
             QStringLiteral("insert into prindx (id,rq,djbh,djlx,draft,hcbz,dwbm,jsr,zdr,xjyhbm,je,sfje,zy) "
                            "select i, %1, 'D-' || i, case i % 15 when 0 then 1 when 1 then 2 when 2 then 3 "
                            "when 3 then 4 when 4 then 5 when 5 then 6 when 6 then 7 when 7 then 8 when 8 then 21 "
                            "when 9 then 22 when 10 then 24 when 11 then 25 when 12 then 26 when 13 then 27 "
                            "else 29 end, case when i % 100 = 1 then 1 else 0 end, 0, 'P' || (i % %2), "
                            "case when i % 50 = 0 then null else 'E' || (i % 200) end, 'OP' || (i % 23), "
                            "'A' || (i % 10), 100 + i % 7, (i % 3) * 40, '摘要' from s")
                 .arg(day)
                 .arg(kPartners),
         {kDocuments});
  const struct {
    const char* table;
    int djlx;
    const char* amount;
  } lines[] = {{"xsd", 4, "zkje"}, {"xsthd", 5, "zkje"}, {"lsd", 7, "zkje"}, {"lsthd", 8, "zkje"}, {"wtjs", 29, "je"}};
  for (const auto& l : lines)
    for (int hh = 1; hh <= 2; ++hh)
      c.exec(QStringLiteral("insert into %1 (id,hh,spbm,sl,%2,cbjj) select id, ?, 'G' || (id % 500), 2, 50, 20 "
                            "from prindx where djlx=?")
                 .arg(QLatin1String(l.table), QLatin1String(l.amount)),
             {hh, l.djlx});
  // Commit comes before the analysis, so the planner's statistics describe the finished rows.
  t.commit();
  bench::analyze(c);
}

void timed(const QString& what, const std::function<void()>& fn) { bench::timed(what, kRounds, 1000, fn); }

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so this must be set before it.
  // The windows can then open without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_receipts");
  // Granted before any list window is opened, so that the lists are measured under full rights.
  shell::set_current_rights(shell::all_rights());
  fill_set();

  using namespace statistics;
  using namespace views;
  StatParams p;
  // The first two entries are the period. The third stays empty for the partner, handler and
  // receivables summaries and carries the type for the daily reports.
  p.para = {"2025-01-01", "2025-12-31", "", "", "", "", "", ""};
  p.mode = 1;
  p.costRight = true;
  RowSet rows;
  Computed out;
  timed("receipts by partner", [&] { compute_receipts(account_db(), p, ReceiptsBy::Partner, rows, out); });
  timed("receipts by handler", [&] { compute_receipts(account_db(), p, ReceiptsBy::Handler, rows, out); });
  timed("receivables by handler", [&] { compute_employee_receivables(account_db(), p, rows, out); });
  Pivot accounts;
  // This changes the shared parameters and leaves the third entry at 3 after the loop. It has to
  // be cleared before the partner totals are computed again.
  for (const char* type : {"1", "3"}) {
    p.para[2] = QString::fromLatin1(type);
    timed(QStringLiteral("daily report of type %1").arg(type),
          [&] { compute_daily_report(account_db(), p, accounts, rows, out); });
  }

  // The lists behind one row, opened as their windows open them.
  const struct {
    const char* name;
    const char* window;
    int mode;
    const char* code;
  } lists[] = {{"receipts of a partner", "Tdwhkmxz", 0, "P77"},
               {"receipts of a handler", "Tjsrhkmxz", 1, "E7"},
               {"receipts of an operator", "Tjsrhkmxz", 2, "OP7"},
               {"payments of an operator", "Tjsrhkmxz", 4, "OP7"},
               {"receivables of a handler", "Tjsrysmxz", 0, "E7"}};
  Tdwhkmxz partner;
  Tjsrhkmxz person;
  Tjsrysmxz receivable;
  for (const auto& l : lists) {
    // The casts give the conditional one common pointer type. A name matching neither comparison
    // falls through to the receivables window, so a new window needs its own branch here.
    ReceiptListWindow* w = QLatin1String(l.window) == QLatin1String("Tdwhkmxz")    ? static_cast<ReceiptListWindow*>(&partner)
                           : QLatin1String(l.window) == QLatin1String("Tjsrhkmxz") ? static_cast<ReceiptListWindow*>(&person)
                                                                                   : &receivable;
    w->resize(1200, 700);
    // FormShow takes no arguments, so period, code and mode are handed over through globals. They
    // are set again in every round, and must be set before the call.
    timed(QString::fromLatin1(l.name), [&] {
      para1 = "2025-01-01";
      para2 = "2025-12-31";
      para3 = QString::fromLatin1(l.code);
      open_mode = l.mode;
      w->FormShow();
    });
    QTextStream(stdout) << QString("  documents listed: %1\n").arg(w->total_rows());
  }

  // The partner totals against their statements on the raw driver.
  p.para[2].clear();
  QVector<QByteArray> raw;
  // The statements come from the same parameters as the timed call and have their values written
  // in as literals, since the raw side takes plain text. Building them here keeps that work out of
  // the timing.
  for (const Source& s : receipts_sources(account_db(), p, ReceiptsBy::Partner)) raw << bench::literal(s.sql, s.values);
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(
      QStringLiteral("receipts by partner"), kRounds,
      [&] { compute_receipts(account_db(), p, ReceiptsBy::Partner, rows, out); }, *driver, raw);
  return bench::outcome();
}
