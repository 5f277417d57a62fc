// The partner analysis and the receivables ageing over a year of 200,000
// documents of the kinds they count, spread over 10^4 partners: the analysis
// of the year and of its first half (the second half rolled back), the
// conditions window with every partner, and the ageing of every partner
// ticked each take less than a second. The ageing's statements are compared
// with the same statements on the raw driver.
//
//   bench_receivables     (TALLYRA_TEST_ENGINE=sqlite or pg)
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
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "statistics/accounts/receivables.h"
#include "statistics/accounts/twlfx.h"
#include "statistics/accounts/tyszlfx.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kDocuments = 200000;
constexpr int kPartners = 10000;
constexpr int kRounds = 3;

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  const QString day = bench::day_sql("2025-01-01", QStringLiteral("i % 365"));
  c.exec(series + "insert into wldwbm (dwbm,dwmc,qmys,qmyf,ysksx) select 'P' || i, '单位' || i, "
                  "(i % 97) * 100, (i % 13) * 10, (i % 5) * 1000 from s",
         {kPartners});
  // The thirteen kinds in turn; every 100th a draft.
  c.exec(series +
             QStringLiteral("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,sfje,hcbz,draft) "
                            "select i, %1, 'P' || (i % %2), 'D-' || i, "
                            "case i % 13 when 0 then 1 when 1 then 2 when 2 then 3 when 3 then 4 when 4 then 5 "
                            "when 5 then 6 when 6 then 7 when 7 then 8 when 8 then 24 when 9 then 25 "
                            "when 10 then 26 when 11 then 27 else 29 end, '摘要', i % 1000, (i % 1000) / 3, 0, "
                            "case when i % 100 = 1 then 1 else 0 end from s")
                 .arg(day)
                 .arg(kPartners),
         {kDocuments});
  t.commit();
  bench::analyze(c);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_receivables");
  fill_set();
  login_date = QDateTime(QDate(2025, 12, 31), QTime(0, 0));

  Twlfx analysis;
  analysis.resize(1200, 700);
  for (const char* end : {"2025-12-31", "2025-06-30"}) {
    bench::timed(QStringLiteral("partner analysis to %1").arg(end), kRounds, 1000, [&] {
      para1 = QStringLiteral("2025-01-01");
      para2 = QString::fromLatin1(end);
      analysis.FormShow();
    });
  }
  QTextStream(stdout) << QString("  partners %1\n").arg(analysis.rows().rowCount());

  Tyszlfx* conditions = shell::window<Tyszlfx>();
  bench::timed(QStringLiteral("ageing conditions"), kRounds, 1000, [&] { conditions->FormShow(); });
  conditions->tick_all(true);
  Tyszlfx1 ageing;
  ageing.resize(1200, 700);
  bench::timed(QStringLiteral("ageing of every partner"), kRounds, 1000, [&] { ageing.FormShow(); });
  QTextStream(stdout) << QString("  rows %1\n").arg(ageing.rows().rowCount());

  // The ageing's statements, one per kind, against the raw driver.
  using namespace statistics;
  using namespace views;
  const QSet<QString> every = conditions->ticked();
  QVector<DateSpan> spans;
  QDate end(2025, 12, 31);
  for (int ts : {30, 30, 30, 90, 180, 365, 730}) {
    spans.push_back({end.addDays(-ts), end});
    end = end.addDays(-ts - 1);
  }
  spans.push_back({QDate(2026, 1, 1), QDate()});
  spans.push_back({QDate(), spans[6].from.addDays(-1)});
  QVector<QByteArray> raw;
  for (int djlx : {1, 2, 3, 4, 5, 6, 24, 25, 26, 27, 29}) {
    const Source s = span_source(djlx, 1, spans);
    raw << bench::literal(s.sql, s.values);
  }
  RowSet rows;
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);
  bench::compare_statements(
      QStringLiteral("ageing computed"), kRounds,
      [&] { receivables_ageing(account_db(), QDate(2025, 12, 31), every, rows); }, *driver, raw);
  shell::clear_windows();
  return bench::outcome();
}
