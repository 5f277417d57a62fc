// Payment vouchers on a book of 10^6 document headers (100 partners, every
// kind, one in five still open): one partner's open items listed as the
// voucher lists them when the partner is chosen (goal: at most 200 ms), against
// the same statement read whole through the raw driver.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "bench/raw_postings.h"
#include "bench/support.h"
#include "payments/settlement.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kHeaders = 1000000;
constexpr int kPartners = 100;
constexpr int kRounds = 10;
const char* const kPartner = "W42";

bool pg() { return test::engine() == db::Engine::PostgreSQL; }

void fill_book() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString day = pg() ? QStringLiteral("timestamp '2009-02-01' + (i/2000) * interval '1 day'")
                           : QStringLiteral("datetime('2009-02-01', '+' || (i/2000) || ' days')");
  c.exec(QStringLiteral("with recursive s(i) as (select 1 union all select i+1 from s where i<?) "
                        "insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,sfje,ye,hcbz,draft) "
                        "select i, %1, 'W' || (i % %2), 'H' || i, 1 + i % 31, '', 100, 0, "
                        "case when i % 7 = 0 then 100 else 0 end, 0, 0 from s")
             .arg(day)
             .arg(kPartners),
         {kHeaders});
  for (int p = 0; p < kPartners; ++p)
    c.exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {QString("W%1").arg(p), QString("单位%1").arg(p)});
  c.exec("insert into xjyhbm (bm,mc) values (?,?)", {"01", "现金"});
  t.commit();
  if (pg()) c.execDirect("VACUUM ANALYZE");
}

const char* const kOpenItems =
    "select id, rq, djbh, zy, je, ye, djlx from prindx where dwbm=? and djlx in (?,?) and ye<>0 and hcbz=0 "
    "and draft=0 order by id";

int raw_open_items_sqlite(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, kOpenItems, -1, &st, nullptr) != SQLITE_OK) std::exit(1);
  sqlite3_bind_text(st, 1, kPartner, -1, SQLITE_STATIC);
  sqlite3_bind_int(st, 2, 1);
  sqlite3_bind_int(st, 3, 2);
  int n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    QString(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    sqlite3_column_double(st, 5);
    ++n;
  }
  sqlite3_finalize(st);
  return n;
}

int raw_open_items_pg(PGconn* c) {
  const char* values[] = {kPartner, "1", "2"};
  PGresult* r = PQexecParams(c,
                             "select id, rq, djbh, zy, je, ye, djlx from prindx where dwbm=$1 and djlx in "
                             "($2::int,$3::int) and ye<>0 and hcbz=0 and draft=0 order by id",
                             3, nullptr, values, nullptr, nullptr, 0);
  const int n = PQntuples(r);
  for (int i = 0; i < n; ++i) QString::fromUtf8(PQgetvalue(r, i, 2));
  PQclear(r);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  test::AccountSet set;
  if (!set.ok()) return 1;
  sys_config.okflag = true;
  login_date = QDateTime(QDate(2026, 12, 10), QTime(0, 0));
  czy_id = 1;
  czy_name = "bench";
  fill_book();

  const bool sqlite = !pg();
  sqlite3* sh = nullptr;
  PGconn* ph = nullptr;
  if (sqlite) sh = bench::open_sqlite(schema::sqlite_file(set.folder() + "/data", set.code()));
  else ph = bench::open_pg(schema::pg_database(set.code()));

  const QString plan = test::full_scan_in_plan(
      set.db(), kOpenItems, {QString::fromLatin1(kPartner), 1, 2});
  if (!plan.isEmpty()) std::printf("open items read a table whole:\n%s\n", qPrintable(plan));

  int listed = 0;
  double layer = 0, rawMs = 0;
  bench::compare(
      kRounds, [&] { listed = payments::open_items(payments::payment_voucher(), kPartner).size(); },
      [&] { sqlite ? raw_open_items_sqlite(sh) : raw_open_items_pg(ph); }, layer, rawMs);
  bench::report(QString("open items of one partner (%1 of %2 headers)").arg(listed).arg(kHeaders), layer, rawMs,
                layer <= 200 ? "(goal <= 200 ms: met)" : "(goal <= 200 ms: MISSED)");

  if (sh) sqlite3_close(sh);
  if (ph) PQfinish(ph);
  return 0;
}
