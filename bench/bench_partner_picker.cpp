// The partner picker over 10,000 partners: showing it (categories, empty
// grid) and searching, from a narrow text to one that every partner matches,
// then narrowing the rows loaded. Each step must take under 200 ms, drawn.
#include <QApplication>
#include <QLineEdit>
#include <QTextStream>

#include "bench/support/run.h"
#include "masterdata/partners/partners.h"
#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kPartners = 10000;
constexpr int kRounds = 7;
constexpr double kLimitMs = 200;

// The 40 categories are 001 to 040, all under parent -1, and i % 40 + 1 puts 250 partners in each:
// K00001 falls in 002, K00040 in 001. The codes are zero-padded, so a partner's fl must be built
// in the same three-digit form as flbm.
void fill() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  for (int i = 1; i <= 40; ++i) {
    const QString k = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    c.exec("insert into wlflbm (id, parent, flbm, flmc, pybm, leval, sonnum) values (?, '-1', ?, ?, ?, 1, 0)",
           {k, k, QStringLiteral("分类%1").arg(i), QStringLiteral("FL%1").arg(i)});
  }
  for (int i = 1; i <= kPartners; ++i)
    c.exec("insert into wldwbm (dwbm, dwmc, dwjc, pybm, fl, dz, dh) values (?, ?, ?, ?, ?, ?, ?)",
           {QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("往来单位%1").arg(i),
            QStringLiteral("单位%1").arg(i), QStringLiteral("WLDW%1").arg(i),
            QStringLiteral("%1").arg(i % 40 + 1, 3, 10, QLatin1Char('0')), QStringLiteral("某市某路%1号").arg(i),
            QStringLiteral("0571-%1").arg(i)});
  t.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_partner_picker", false);
  czy_id = 1;
  fill();
  auto* p = shell::window<Twldwbmcx>();
  bool slow = false;
  // Both callbacks run inside the measured body, so a step's time includes its preparation, such
  // as reopening the picker. Events are processed last so that drawing counts too.
  auto step = [&](const QString& what, const std::function<void()>& prepare, const std::function<void()>& act) {
    const double ms = bench::best_ms(kRounds, [&] {
      prepare();
      act();
      QApplication::processEvents();
    });
    QTextStream(stdout) << QStringLiteral("%1: %2 ms (%3 rows shown)\n")
                               .arg(what)
                               .arg(ms, 0, 'f', 1)
                               .arg(p->visible_count());
    // A slow step is remembered rather than ending the run, so the later steps are still printed;
    // it then sets the exit code.
    slow |= ms > kLimitMs;
  };
  // Gives every round a newly shown picker instead of the rows the previous round left. para1 is
  // shared state and is set before show().
  auto reopen = [&] {
    p->hide();
    para1 = QStringLiteral("单位");
    p->show();
    QApplication::processEvents();
  };
  step("open", [&] { p->hide(); para1 = QStringLiteral("单位"); }, [&] { p->show(); });
  step("search K0123 (fuzzy)", [&] { reopen(); p->Edit1->setText("K0123"); }, [&] { p->search(); });
  // Matches 11 names: 999 and 9990 to 9999.
  step("search 单位999 (fuzzy)", [&] { reopen(); p->Edit1->setText("单位999"); }, [&] { p->search(); });
  step("search 单位 (every partner)", [&] { reopen(); p->Edit1->setText("单位"); }, [&] { p->search(); });
  // The first search loads all the partners during preparation, so the second starts from a full
  // grid. W99 occurs in the pybm of 111 partners: 99, 990 to 999 and 9900 to 9999.
  step("narrow the 10,000 loaded by W99", [&] {
    reopen();
    p->Edit1->setText("单位");
    p->search();
    QApplication::processEvents();
    p->Edit1->setText("W99");
  }, [&] { p->search(); });
  p->hide();
  QTextStream(stdout) << (slow ? "slower than 200 ms\n" : "all under 200 ms\n");
  return slow ? 1 : 0;
}
