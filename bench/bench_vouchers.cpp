// Payment vouchers on a book of 10^6 document headers (100 partners, every
// kind, one in seven still open): one partner's open items listed as the
// voucher lists them when the partner is chosen (goal: at most 200 ms), against
// the same statement read whole through the raw driver; and a payment of 2 with
// 0.5 off settling 200 open receipts of another supplier saved as the window
// saves it (check, then the save transaction: id, number, the partner and
// account still there and the settled receipts' balances as read, the balance
// of each settled receipt, payable, cash, the discount document, header and
// lines)
// against the same statements through the raw driver (goal: at most 1.2x).
#include <QApplication>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/support/documents.h"
#include "bench/support/fill.h"
#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "payments/settlement.h"
#include "payments/voucher_save.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kHeaders = 1000000;
constexpr int kPartners = 100;
constexpr int kRounds = 10;
constexpr int kSaveRounds = 20;
const char* const kPartner = "W42";
constexpr int kSettled = 200;
constexpr int kVouchers = 5;
constexpr qint64 kFirstSettled = 2000001;
const QDate kDay(2026, 12, 10);

void fill_book() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  c.exec(bench::series() + QStringLiteral("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,sfje,ye,hcbz,draft) "
                                          "select i, %1, 'W' || (i % %2), 'H' || i, 1 + i % 31, '', 100, 0, "
                                          "case when i % 7 = 0 then 100 else 0 end, 0, 0 from s")
                               .arg(bench::day_sql("2009-02-01", "i/2000"))
                               .arg(kPartners),
         {kHeaders});
  for (int p = 0; p < kPartners; ++p)
    c.exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {QString("W%1").arg(p), QString("单位%1").arg(p)});
  c.exec("insert into xjyhbm (bm,mc) values (?,?)", {"01", "现金"});
  // The supplier of the settling save: 200 open receipts.
  c.exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {"PB", "供应商"});
  for (int i = 0; i < kSettled; ++i)
    c.exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,sfje,ye,hcbz,draft) "
           "values (?, '2026-11-01 00:00:00', 'PB', ?, 1, '', 1000, 0, 1000, 0, 0)",
           {kFirstSettled + i, QString("JH-%1").arg(i)});
  t.commit();
  if (bench::pg()) bench::analyze(c);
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

payments::Voucher make_voucher() {
  payments::Voucher v;
  v.header = {{"djbh", "FK-preview"}, {"rq", "2026-12-10 00:00:00"}, {"dwbm", "PB"}, {"xjyhbm", "01"},
              {"sfje", 2.0},          {"yhje", 0.5},                 {"zdr", "bench"}, {"jsr", QString()},
              {"bmbm", QString()}};
  for (int i = 0; i < kSettled; ++i) v.lines << payments::SettledLine{i + 1, kFirstSettled + i, 1, 0.0125};
  return v;
}

// Saves of either side so far: each takes 0.0125 off every settled receipt.
int saved = 0;

// The window lists the receipts just before the save: their balances as the
// saves before it left them.
void layer_save(payments::Voucher& v) {
  const payments::VoucherKind& kind = payments::payment_voucher();
  for (payments::SettledLine& l : v.lines) l.ye = 1000 - 0.0125 * saved;
  ++saved;
  if (payments::check_voucher(kind, v.header) || !payments::save_voucher(kind, v).ok) {
    std::fprintf(stderr, "save refused\n");
    std::exit(1);
  }
}

void raw_save(bench::Raw& r, bool sqlite) {
  using bench::Param;
  using bench::Row;
  const QString day = kDay.toString("yyyy-MM-dd") + " 00:00:00";
  const QString login = QDate(2026, 12, 10).toString("yyyy-MM-dd") + " 00:00:00";
  const auto [id, number] = bench::raw_open_document(r, sqlite, 3, "FK", kDay, false);
  Row row;
  // Under the lock: the partner and the account still there, and the
  // balances of the receipts as the window read them.
  r.run("select 9, bm from xjyhbm where bm in (?) union all select 11, dwbm from wldwbm where dwbm in (?)",
        {"01", "PB"}, &row);
  static const QByteArray settled = [] {
    QByteArray s = "select id, djlx, ye from prindx where hcbz=0 and draft=0 and id in (?";
    for (int i = 1; i < 256; ++i) s += ",?";
    return s + ")";
  }();
  bench::Params ids;
  for (int i = 0; i < 256; ++i) ids.push_back(double(kFirstSettled + std::min(i, kSettled - 1)));
  r.run(settled.constData(), ids, &row);
  ++saved;
  for (int i = 0; i < kSettled; ++i)
    r.run("update prindx set ye=ye+? where id=?", {-0.0125, double(kFirstSettled + i)}, nullptr);
  r.run("update wldwbm set qmyf=qmyf+? where dwbm=?", {-1.5, "PB"}, nullptr);
  r.run("update xjyhbm set qmye=qmye+? where bm=?", {-1.5, "01"}, nullptr);
  // The discount document takes the next id under the header lock, held
  // already: the settings are read again.
  r.run(bench::kSettingsRead, {}, &row);
  r.run("select max(id) as num from prindx", {}, &row);
  const double discount = row.num[0] + 2;
  r.run("select count(*) as num from prindx where hcd<>1 and djlx=? and rq=?", {21.0, login}, &row);
  const QString fy = QString("FY-%1-%2").arg(kDay.toString("yyyy-MM-dd")).arg(qint64(row.num[0]) + 1);
  r.run("select count(*) from prindx where djbh=?", {fy}, &row);
  r.run(
      "insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,zdr,hcd,hcbz,djgs,xjyhbm,sfje,ye,ckbm2,hh,dj,dzbz,kpje,kh,"
      "draft,ifcheck,yhje,taxje,zhekou,in_out_flag) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {discount, day,     "PB", fy,  21.0, number + "优惠金额",
       -0.5,     "bench", 0.0,  0.0, "",   "01",
       1.5,      0.0,     "",   1.0, 0.0,  0.0,
       0.0,      "",      0.0,  "t", -0.5, 0.0,
       100.0,    0.0},
      nullptr);
  r.run("insert into fyzc (id,hh,bm,je,bz) values (?,1,'1000',?,?)", {discount, -0.5, "优惠金额"}, nullptr);
  r.run(
      "insert into prindx (id,rq,dwbm,djbh,djlx,jsr,bmbm,je,zdr,xjyhbm,sfje,ye,yhje) "
      "values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {id, day, "PB", number, 3.0, Param(), Param(), 1.5, "bench", "01", 1.5, 0.0, 0.5}, nullptr);
  for (int i = 0; i < kSettled; ++i)
    r.run("insert into fkd (id,hh,djid,jsje) values (?,?,?,?)", {id, double(i + 1), double(kFirstSettled + i), 0.0125},
          nullptr);
  r.direct("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_vouchers", false);
  sys_config.okflag = true;
  account_db().exec("update xtpz set okflag=1 where id=1");
  login_date = QDateTime(QDate(2026, 12, 10), QTime(0, 0));
  czy_id = 1;
  czy_name = "bench";
  fill_book();

  const bool sqlite = !bench::pg();
  std::unique_ptr<bench::Raw> raw = bench::open_raw(set);
  bench::share_server_core(*raw);
  const QString plan = test::full_scan_in_plan(set.db(), kOpenItems, {QString::fromLatin1(kPartner), 1, 2});
  if (!plan.isEmpty()) std::printf("open items read a table whole:\n%s\n", qPrintable(plan));

  int listed = 0;
  double layer = 0, rawMs = 0;
  bench::compare(
      kRounds, [&] { listed = payments::open_items(payments::payment_voucher(), kPartner).size(); },
      [&] { sqlite ? raw_open_items_sqlite(raw->sqlite()) : raw_open_items_pg(raw->server()); }, layer, rawMs);
  if (layer > 200) bench::count_failure();
  bench::report(QString("open items of one partner (%1 of %2 headers)").arg(listed).arg(kHeaders), layer, rawMs,
                layer <= 200 ? "(goal <= 200 ms: met)" : "(goal <= 200 ms: MISSED)");

  bench::compare_document_saves<payments::Voucher>(
      QString("a voucher settling %1 receipts").arg(kSettled), kSaveRounds, kVouchers, [&] { return make_voucher(); },
      layer_save, [&] { raw_save(*raw, sqlite); });
  return bench::outcome();
}
