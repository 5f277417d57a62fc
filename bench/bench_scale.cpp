// Time per call of every shared function of the shell's engine as the books
// grow: three account sets hold 10^3, 10^4 and 10^5 goods, partners, other
// master records, stock rows, batches, headers, orders and log lines, and each
// function is timed on each set in turn (interleaved, best of several rounds),
// so the growth factor 10^3 -> 10^5 compares like with like.
//
// The functions run in a transaction that is rolled back after each round,
// so the sets keep their size; the time of begin and rollback is not counted.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/support/fill.h"
#include "bench/support/run.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/lookups.h"
#include "shell/engine/oplog.h"
#include "shell/engine/posting.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};
constexpr int kCallsPerRound = 20;
constexpr int kRounds = 12;
constexpr double kGrowthLimit = 2.0;
constexpr double kSqliteLimitMs = 1.0;

const QDate kCrowdedDay(2009, 1, 1);  // holds half of the headers, all of kind 1
const QDate kFirstDay(2009, 2, 1);    // from here on about 20 headers a day
const QDate kSomeDay = kFirstDay.addDays(10);

[[noreturn]] void fail(const QString& what) {
  std::fprintf(stderr, "bench_scale: %s\n", qPrintable(what));
  std::exit(1);
}

// Runs "insert ... select <exprs> from s" over s(i) = 1..n.
void fill(int n, const QString& table, const QString& columns, const QString& exprs,
          const QString& where = {}) {
  account_db().exec(bench::series() + QStringLiteral("insert into %1 (%2) select %3 from s%4")
                                          .arg(table, columns, exprs,
                                               where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                    {n});
}

// The day kFirstDay + i/step as a date-time expression.
QString day_expr(const QString& step) { return bench::day_sql("2009-02-01", QStringLiteral("i/%1").arg(step)); }

void fill_set(int n) {
  db::Transaction t(account_db());
  // Master records of every lookup kind: code, name.
  struct Master {
    const char* table;
    const char* columns;
    const char* exprs;
  };
  const Master masters[] = {
      {"spbm", "spbm,spmc,sptm", "'G' || i, '商品' || i, '69' || (100000000+i)"},
      {"wldwbm", "dwbm,dwmc", "'W' || i, '单位' || i"},
      {"ckbm", "ckbm,ckmc", "'K' || i, '仓库' || i"},
      {"xjyhbm", "bm,mc", "'X' || i, '账户' || i"},
      {"ygbm", "ygbm,ygmc", "'Y' || i, '员工' || i"},
      {"fybm", "fybm,fymc", "'F' || i, '费用' || i"},
      {"sybm", "sybm,symc", "'S' || i, '收入' || i"},
      {"dqbm", "dqbm,dqmc", "'D' || i, '地区' || i"},
      {"bmbm", "bmbm,bmmc", "'M' || i, '部门' || i"},
      {"project", "bm,mc", "'P' || i, '项目' || i"},
      {"flbm", "id,flbm,flmc", "'I' || i, 'L' || i, '商品类' || i"},
      {"wlflbm", "id,flbm,flmc", "'I' || i, 'L' || i, '单位类' || i"},
      {"ckflbm", "id,flbm,flmc", "'I' || i, 'L' || i, '仓库类' || i"},
  };
  for (const Master& m : masters) fill(n, m.table, m.columns, m.exprs);
  db::Connection& c = account_db();
  c.exec("insert into spbm (spbm,spmc,cbsf) values (?,?,?)", {"B1", "批次商品", kCostByBatch});
  c.exec("insert into ckbm (ckbm,ckmc,kcsx) values (?,?,?)", {"WH", "有容量仓库", 1000000000});
  c.exec("insert into ckbm (ckbm,ckmc) values (?,?)", {"WF", "无容量仓库"});

  // Stock: every goods item in the warehouse with a capacity, and n batches of
  // one goods item at one cost.
  fill(n, "sptz", "ckbm,spbm,sl", "'WH', 'G' || i, 1");
  c.exec("insert into sptz (ckbm,spbm,sl) values (?,?,?)", {"WH", "B1", n + 10});
  fill(n, "sppctz", "ckbm,spbm,jj,ph,sl", "'WH', 'B1', 5, 'P' || i, 1");
  c.exec("insert into sppctz (ckbm,spbm,jj,ph,sl) values (?,?,?,?,?)", {"WH", "B1", 5.0, "PX", 10});
  recount_warehouse_stock(account_db());
  c.exec("update spbm set kcsl=1, kcje=5, cbjj=5");

  // Partner ledgers and price history.
  for (const char* table : {"pricetrack", "pricetracktuihuo"})
    fill(n, table, "wldwbm,spbm,buyprice,saleprice", "'W' || i, 'G' || i, 4, 6");
  for (const char* table : {"jjsptz", "jcsptz", "wtdxtz"})
    fill(n, table, "dwbm,spbm,sl,cbje,cbjj", "'W' || i, 'G' || i, 100, 500, 5");

  // Headers: the even ids all on one day of kind 1, the odd ones 20 a day of
  // every kind; orders and held bills 20 a day; the log.
  fill(n, "prindx", "id,rq,djbh,djlx", "i, '2009-01-01 00:00:00', 'H' || i, 1", "i % 2 = 0");
  fill(n, "prindx", "id,rq,djbh,djlx,hcd", QString("i, %1, 'H' || i, 1 + i % 31, case when i % 97 = 0 then 1 else 0 end")
                                                .arg(day_expr("40")),
       "i % 2 = 1");
  fill(n, "prindxdd", "id,rq,djbh,djlx", QString("i, %1, 'D' || i, 1 + i % 2").arg(day_expr("20")));
  fill(n, "prindxcg", "id,rq,djbh,djlx", QString("i, %1, 'C' || i, 7").arg(day_expr("20")));
  fill(n, "sjlog", "id,czy,title,rq", "i, '系统管理员', '打开窗口' || i, '2009-01-01 10:00:00'");
  t.commit();
  // What autovacuum does by the time the books hold this much: statistics,
  // and (for tables that only grow) the visibility map that lets an index be
  // read without visiting the table.
  if (bench::pg()) bench::analyze(c);
}

struct Call {
  QString name;
  std::function<void(int n)> run;  // n: the size of the set, for keys in its middle
  bool excepted = false;
};

void expect(bool ok, const QString& what) {
  if (!ok) fail(what + " gave the wrong answer");
}

std::vector<Call> calls() {
  std::vector<Call> out;
  struct Kind {
    const char* kind;
    const char* code;
    const char* name;
  };
  const Kind kinds[] = {
      {"dqbm", "d", "地区"},     {"wldw", "w", "单位"},     {"flbm", "l", "商品类"},   {"ckbm", "k", "仓库"},
      {"bmbm", "m", "部门"},     {"ygbm", "y", "员工"},     {"xjyhbm", "x", "账户"},   {"sybm", "s", "收入"},
      {"fybm", "f", "费用"},     {"ckflbm", "l", "仓库类"}, {"wlflbm", "l", "单位类"}, {"spbm", "g", "商品"},
      {"project", "p", "项目"},
  };
  for (const Kind& k : kinds) {
    const QString kind = k.kind;
    const QString code = k.code;
    const QString name = k.name;
    // Codes typed in lower case: the lookup ignores ASCII case.
    out.push_back({"lookup_code_name " + kind + " bm", [=](int n) {
                     expect(lookup_code_name(kind, code + QString::number(n / 2), "bm"), kind);
                   }});
    out.push_back({"lookup_code_name " + kind + " mc", [=](int n) {
                     expect(lookup_code_name(kind, name + QString::number(n / 2), "mc"), kind);
                   }});
  }
  out.push_back({"lookup_goods bm", [](int n) { expect(lookup_goods("g" + QString::number(n / 2), "bm"), "goods"); }});
  out.push_back({"lookup_goods tm", [](int n) {
                   expect(lookup_goods("69" + QString::number(100000000 + n / 2), "tm"), "goods tm");
                 }});
  out.push_back({"lookup_goods mc", [](int n) { expect(lookup_goods("商品" + QString::number(n / 2), "mc"), "goods mc"); }});
  out.push_back({"lookup_goods_price bm", [](int n) {
                   const QString m = QString::number(n / 2);
                   expect(lookup_goods_price("G" + m, "bm", "W" + m), "goods price");
                 }});

  out.push_back({"post_stock_in (no capacity)", [](int n) {
                   expect(post_stock_in("G" + QString::number(n / 2), "WF", "", 1, 5, {}), "in");
                 }});
  out.push_back({"post_stock_in (capacity, n rows)", [](int n) {
                   expect(post_stock_in("G" + QString::number(n / 2), "WH", "", 1, 5, {}), "in WH");
                 }});
  out.push_back({"post_stock_out", [](int n) {
                   expect(post_stock_out("G" + QString::number(n / 2), "WH", "", 1, 5, {}), "out");
                 }});
  out.push_back({"check_stock_out", [](int n) {
                   expect(check_stock_out("G" + QString::number(n / 2), "WH", "", 1, 5, {}), "check");
                 }});
  out.push_back({"post_stock_in batch (n batches)", [](int) {
                   expect(post_stock_in("B1", "WH", "PX", 1, 5, {}), "batch in");
                 }});
  out.push_back({"post_stock_out batch (n batches)", [](int) {
                   expect(post_stock_out("B1", "WH", "PX", 1, 5, {}), "batch out");
                 }});
  out.push_back({"post_cash_balance", [](int n) { post_cash_balance("X" + QString::number(n / 2), 10); }});
  out.push_back({"post_partner_balance", [](int n) { post_partner_balance("W" + QString::number(n / 2), "ys", 10); }});
  out.push_back({"post_borrow_lend_in", [](int n) {
                   const QString m = QString::number(n / 2);
                   expect(post_borrow_lend_in("G" + m, "W" + m, "jj", 1, 5), "borrow in");
                 }});
  out.push_back({"post_borrow_lend_out", [](int n) {
                   const QString m = QString::number(n / 2);
                   expect(post_borrow_lend_out("G" + m, "W" + m, "jc", 1, 5), "lend out");
                 }});
  out.push_back({"read_borrow_lend_cost", [](int n) {
                   const QString m = QString::number(n / 2);
                   expect(read_borrow_lend_cost("G" + m, "W" + m, "jj") == 5, "borrow cost");
                 }});
  out.push_back({"post_consign_in", [](int n) {
                   const QString m = QString::number(n / 2);
                   expect(post_consign_in("G" + m, "W" + m, 1, 5, 6), "consign in");
                 }});
  out.push_back({"post_consign_out", [](int n) {
                   const QString m = QString::number(n / 2);
                   expect(post_consign_out("G" + m, "W" + m, 1, 5, 6), "consign out");
                 }});
  out.push_back({"read_consign_cost", [](int n) {
                   const QString m = QString::number(n / 2);
                   expect(read_consign_cost("G" + m, "W" + m) == 5, "consign cost");
                 }});

  out.push_back({"make_djbh", [](int) { expect(make_djbh(1, kSomeDay).startsWith("JH-2009-02-11-"), "make_djbh"); }});
  out.push_back({"make_djbh, day holding n/2 of the kind", [](int n) {
                   expect(make_djbh(1, kCrowdedDay) == "JH-2009-01-01-" + QString::number(n / 2 + 1), "crowded day");
                 },
                 true});
  out.push_back({"make_djbh_serial", [](int) { expect(make_djbh_serial(1) == "JH-00001", "serial"); }});
  out.push_back({"make_ddbh", [](int) { expect(make_ddbh(1, kSomeDay).startsWith("JHD-2009-02-11-"), "make_ddbh"); }});
  out.push_back({"next_prindx_id", [](int n) { expect(next_prindx_id() == n + 1, "prindx id"); }});
  out.push_back({"next_prindxdd_id", [](int n) { expect(next_prindxdd_id() == n + 1, "prindxdd id"); }});
  out.push_back({"next_prindxcg_id", [](int n) { expect(next_prindxcg_id() == n + 1, "prindxcg id"); }});
  out.push_back({"prindx_id_range (10 days)", [](int) {
                   prindx_id_range(kFirstDay.addDays(1), kFirstDay.addDays(10));
                   expect(open_id > open_id2 && open_id2 > 0, "id range");
                 }});
  out.push_back({"write_log", [](int) { write_log("打开窗口"); }});
  out.push_back({"load_settings", [](int) { expect(load_settings(), "settings"); }});
  return out;
}

struct Set {
  int n;
  db::ConnectParams params;
  QString code;
};

// Best time per call of each call on the set now open, in ms, folded into best.
void time_calls(const Set& set, const std::vector<Call>& cs, std::vector<double>& best) {
  db::Connection& c = account_db();
  for (size_t i = 0; i < cs.size(); ++i) {
    db::Transaction t(c);
    cs[i].run(set.n);  // prepares the statements; the first run is not counted
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kCallsPerRound; ++k) cs[i].run(set.n);
    const double ms = timer.nsecsElapsed() / 1e6 / kCallsPerRound;
    best[i] = std::min(best[i], ms);
  }  // rolled back: the set keeps its size
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  test::AccountSet home;
  if (!home.ok()) fail("no account set");
  const QString dataDir = home.folder() + "/data";
  const db::ConnectParams master = test::master_params(dataDir);

  std::vector<Set> sets;
  for (int n : kSizes) {
    Set s;
    s.n = n;
    if (sets.empty()) {
      s.code = home.code();
    } else {
      s.code = home.code() + QString::number(n);
      QString error;
      if (!schema::create_account_set(master_db(), test::template_file(), dataDir, s.code, &error))
        fail("creating a set: " + error);
    }
    s.params = schema::account_set_params(master, dataDir, s.code);
    QString error;
    if (!account_db().open(s.params, &error)) fail("opening a set: " + error);
    QElapsedTimer t;
    t.start();
    fill_set(n);
    QTextStream(stdout) << QString("filled the set of %1 in %2 s\n").arg(n).arg(t.elapsed() / 1000.0, 0, 'f', 1);
    sets.push_back(s);
  }

  load_settings();
  // Issues never refused for stock: every save reads the switch from the set.
  sys_config.KG[10] = true;
  account_db().exec("update xtpz set KG10=1 where id=1");
  czy_name = "系统管理员";
  const std::vector<Call> cs = calls();
  std::vector<std::vector<double>> best(sets.size(), std::vector<double>(cs.size(), 1e300));
  for (int round = 0; round < kRounds; ++round) {
    for (size_t s = 0; s < sets.size(); ++s) {
      QString error;
      if (!account_db().open(sets[s].params, &error)) fail("opening a set: " + error);
      sys_config.KG[10] = true;
      account_db().exec("update xtpz set KG10=1 where id=1");
      time_calls(sets[s], cs, best[s]);
    }
  }

  QTextStream out(stdout);
  const bool sqlite = !bench::pg();
  out << QString("\n%1: time per call in ms\n").arg(sqlite ? "SQLite" : "PostgreSQL");
  out << QString("%1 %2 %3 %4 %5\n")
             .arg("call", -42)
             .arg("10^3", 9)
             .arg("10^4", 9)
             .arg("10^5", 9)
             .arg("growth", 8);
  double worstGrowth = 0;
  double worstMs = 0;
  for (size_t i = 0; i < cs.size(); ++i) {
    const double growth = best.back()[i] / best.front()[i];
    out << QString("%1 %2 %3 %4 %5%6\n")
               .arg(cs[i].name, -42)
               .arg(best[0][i], 9, 'f', 4)
               .arg(best[1][i], 9, 'f', 4)
               .arg(best[2][i], 9, 'f', 4)
               .arg(growth, 8, 'f', 2)
               .arg(cs[i].excepted ? "  (excepted: counts the day's headers)" : "");
    if (cs[i].excepted) continue;
    worstGrowth = std::max(worstGrowth, growth);
    worstMs = std::max(worstMs, best.back()[i]);
  }
  const bool ok = worstGrowth <= kGrowthLimit && (!sqlite || worstMs <= kSqliteLimitMs);
  out << QString("largest growth %1 (limit %2); slowest call at 10^5 %3 ms%4: %5\n")
             .arg(worstGrowth, 0, 'f', 2)
             .arg(kGrowthLimit, 0, 'f', 1)
             .arg(worstMs, 0, 'f', 4)
             .arg(sqlite ? QString(" (limit %1)").arg(kSqliteLimitMs, 0, 'f', 1) : QString())
             .arg(ok ? "flat" : "GROWS");
  out.flush();

  // The fixture drops its own set; the others go here.
  QString error;
  account_db().open(sets.front().params, &error);
  if (bench::pg()) {
    for (size_t s = 1; s < sets.size(); ++s)
      master_db().execDirect(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(schema::pg_database(sets[s].code)));
  }
  return ok ? 0 : 1;
}
