// The opening receivables and payables (Tqcysyf) over 10^5 partners: the
// window shown with every partner listed (goal: at most 200 ms), against the
// same statement read whole through the raw driver; and one opening changed
// and saved as 保存退出 saves it (every row compared, then the transaction
// moving the opening and the current balance) (goal: at most 100 ms), against
// the same transaction through the raw driver.
#include <QApplication>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>

#include "bench/support/raw.h"
#include "bench/support/raw_postings.h"
#include "bench/support/fill.h"
#include "bench/support/run.h"
#include "payments/openings.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// The save step below edits partners W150000 to W150099, so this must stay above 50,100 or those
// rows won't exist.
constexpr int kPartners = 100000;
constexpr int kRounds = 7;

// Each partner gets zz=0, so the list statement selects it, and a current receivable 5 above its
// opening: i = 50,000 gives 50,000 % 3 = 2, so qcys 200 and qmys 205.
void fill() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  c.exec(bench::series() +
             QStringLiteral("insert into wldwbm (dwbm,dwmc,zz,qcys,qmys,qcyf,qmyf,dh,lxr) "
                            "select 'W' || (100000 + i), '往来单位' || i, 0, i % 3 * 100, i % 3 * 100 + 5, 0, 0, "
                            "'0571-' || i, '联系人' || i from s"),
         {kPartners});
  t.commit();
  if (bench::pg()) bench::analyze(c);
}

const char* const kList = "select dwbm,dwmc,qcys,qcyf,dh,lxr from wldwbm where zz=0 order by dwbm";

// The rows are read and dropped; only the cost of fetching and converting them matters. SQLite's
// text pointers last only until the next step, so they are converted inside the loop, while libpq
// holds the whole result until PQclear.
void raw_list(bench::Raw& r) {
  if (sqlite3* sh = r.sqlite()) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(sh, kList, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      sqlite3_column_double(st, 2);
      sqlite3_column_double(st, 3);
    }
    sqlite3_finalize(st);
  } else {
    PGresult* res = PQexec(r.server(), kList);
    for (int i = 0; i < PQntuples(res); ++i) {
      QString::fromUtf8(PQgetvalue(res, i, 0));
      QString::fromUtf8(PQgetvalue(res, i, 1));
    }
    PQclear(res);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_openings", false);
  czy_id = 1;
  sys_config.okflag = false;
  fill();
  const bool sqlite = !bench::pg();
  std::unique_ptr<bench::Raw> raw = bench::open_raw(set);

  auto* w = shell::window<Tqcysyf>();
  double layer = 0, rawMs = 0;
  bench::compare(
      kRounds,
      [&] {
        // show() does nothing on a visible widget, so each round hides the window first.
        w->hide();
        w->show();
        QApplication::processEvents();
      },
      [&] { raw_list(*raw); }, layer, rawMs);
  if (layer > 200) bench::count_failure();
  bench::report(QString("Tqcysyf shown over %1 partners (%2 rows read)").arg(kPartners).arg(w->ADOQuery1->rowCount()),
                layer, rawMs, layer <= 200 ? "(goal <= 200 ms: met)" : "(goal <= 200 ms: MISSED)");

  int n = 0;
  double save = 0, saveRaw = 0;
  bench::compare(
      kRounds,
      [&] {
        // n grows with every call, so each save has a new amount to write. The partner follows it,
        // W150000 for n = 1 and W150006 for n = 7, and comes round again after 100 calls.
        ++n;
        w->type_opening(QString("W%1").arg(150000 + (n - 1) % 100), 0, QString::number(n));
        if (!w->save_data()) std::exit(1);
      },
      [&] {
        // Both engines take their write lock before the update: SQLite through IMMEDIATE,
        // PostgreSQL through the table lock, which lasts until COMMIT.
        raw->direct(sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
        if (!sqlite) raw->direct("LOCK TABLE wldwbm IN EXCLUSIVE MODE");
        // The right-hand sides see the row as it was, so qcys in the first assignment is still the
        // old opening. From opening 0 and balance 5, n = 3 gives 3 and 8; running it again with
        // the same n changes nothing.
        raw->run("update wldwbm set qmys=qmys+?-qcys, qcys=? where dwbm=?", {double(n), double(n), "W150001"}, nullptr);
        raw->direct("COMMIT");
      },
      save, saveRaw);
  if (save > 100) bench::count_failure();
  bench::report("one opening changed and saved", save, saveRaw,
                save <= 100 ? "(goal <= 100 ms: met)" : "(goal <= 100 ms: MISSED)");
  w->hide();
  return bench::outcome();
}
