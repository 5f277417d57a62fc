// Thousands of random receipts and issues over several goods, warehouses and
// batches, with negative stock allowed now and then: after every step the
// three stock levels agree, the value and the moving-average cost follow the
// posting rules, each warehouse's running total matches its rows, and a
// refused or rolled-back save leaves nothing behind.
#include <QApplication>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include "platform/text/numfmt.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

using namespace stocktest;
using text::round6;

namespace {

constexpr int kSteps = 3000;
constexpr double kCapacity = 400;

struct Goods {
  double kcsl, kcje, cbjj;
};

Goods goods_row(const QString& spbm) {
  db::Query q = account_db().run("select kcsl,kcje,cbjj from spbm where spbm=?", {spbm});
  if (!q.next()) return {};
  return {db::to_double(q.value(0)), db::to_double(q.value(1)), db::to_double(q.value(2))};
}

// The stock row of a warehouse or batch before a step; present=false when missing.
struct Row {
  bool present = false;
  double sl = 0;
};

Row read_row(const QString& sql, const QVariantList& v) {
  db::Query q = account_db().run(sql, v);
  Row r;
  if (q.next()) {
    r.present = true;
    r.sl = db::to_double(q.value(0));
  }
  return r;
}

}  // namespace

class StockInvariantTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;

  // kcsl of every goods item is the sum over its warehouses; for batch goods
  // each warehouse row is the sum of its batches, and no batch lies outside a
  // warehouse row.
  void checkLevels(int step) {
    db::Query g = account_db().run(
        "select s.spbm,s.kcsl,(select coalesce(sum(sl),0) from sptz t where t.spbm=s.spbm) from spbm s");
    while (g.next())
      QVERIFY2(qAbs(db::to_double(g.value(1)) - db::to_double(g.value(2))) < 1e-6,
               qPrintable(QString("step %1 goods %2").arg(step).arg(g.value(0).toString())));
    db::Query w = account_db().run(
        "select t.ckbm,t.spbm,t.sl,(select coalesce(sum(p.sl),0) from sppctz p where p.ckbm=t.ckbm and "
        "p.spbm=t.spbm) from sptz t, spbm s where s.spbm=t.spbm and s.cbsf=?",
        {kCostByBatch});
    while (w.next())
      QVERIFY2(qAbs(db::to_double(w.value(2)) - db::to_double(w.value(3))) < 1e-6,
               qPrintable(QString("step %1 batches of %2 in %3").arg(step).arg(w.value(1).toString(),
                                                                              w.value(0).toString())));
    QCOMPARE(number("select count(*) from sppctz p where not exists (select 1 from sptz t where "
                    "t.ckbm=p.ckbm and t.spbm=p.spbm)"),
             0.0);
    // Each warehouse's running total, which the capacity test reads, is the
    // sum of its rows.
    db::Query k = account_db().run(
        "select b.ckbm,b.kczl,(select coalesce(sum(t.sl),0) from sptz t where t.ckbm=b.ckbm) from ckbm b");
    while (k.next())
      QVERIFY2(qAbs(db::to_double(k.value(1)) - db::to_double(k.value(2))) < 1e-6,
               qPrintable(QString("step %1 total of %2: %3, rows %4")
                              .arg(step)
                              .arg(k.value(0).toString())
                              .arg(db::to_double(k.value(1)), 0, 'g', 17)
                              .arg(db::to_double(k.value(2)), 0, 'g', 17)));
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanup() { set.reset(); }

  void random_postings_keep_stock_consistent() {
    const QStringList goods = {"A1", "A2", "B1", "B2"};
    for (const QString& g : goods) add_goods(g, g.startsWith('B') ? kCostByBatch : kAverage);
    const QStringList warehouses = {"W1", "W2", "WC"};
    add_warehouse("W1");
    add_warehouse("W2");
    add_warehouse("WC", kCapacity);
    const QStringList batchNumbers = {"", "P1", "P2"};
    const QList<QDate> dates = {QDate(), QDate(2009, 3, 5)};
    const QList<double> costs = {2, 2.5, 3.75, 0.1 + 0.2, 0};

    QRandomGenerator rng(20090305);
    int accepted = 0, refused = 0, rolledBack = 0;
    for (int step = 1; step <= kSteps; ++step) {
      const bool receive = rng.bounded(100) < 55;
      const QString g = goods[rng.bounded(goods.size())];
      const QString wh = warehouses[rng.bounded(warehouses.size())];
      const bool byBatch = g.startsWith('B');
      const QString ph = byBatch ? batchNumbers[rng.bounded(batchNumbers.size())] : QString();
      const QDate scrq = byBatch ? dates[rng.bounded(dates.size())] : QDate();
      // Batch goods come and go at a few costs so that issues find their batches.
      const double cost = byBatch || rng.bounded(2) ? costs[rng.bounded(costs.size())]
                                                    : rng.bounded(100000) / 1000.0 - 5;
      double qty = rng.bounded(20000) / 1000.0;
      if (rng.bounded(100) < 5) qty = -qty / 4;
      const bool kg10 = rng.bounded(100) < 30;
      // Now and then a step takes back a line posted by the absolute amount.
      const ValueRule rule = step % 7 == 0 ? ValueRule::Absolute : ValueRule::AtCost;
      const bool absolute = rule == ValueRule::Absolute && round6(cost) < 0;
      test::book_setting("KG10", kg10);

      // What the rules say before the step.
      const double delta = receive ? text::plain_number(qty).toDouble() : -text::plain_number(qty).toDouble();
      const Row whRow = read_row("select sl from sptz where ckbm=? and spbm=?", {wh, g});
      Row batch;
      if (byBatch) {
        QVariantList key{wh, g, text::plain_number(cost).toDouble(), ph};
        if (scrq.isValid()) key << scrq;
        batch = read_row(scrq.isValid()
                             ? "select sl from sppctz where ckbm=? and spbm=? and jj=? and ph=? and scrq=?"
                             : "select sl from sppctz where ckbm=? and spbm=? and jj=? and ph=? and scrq is null",
                         key);
      }
      bool expectOk = true;
      if (receive && wh == "WC" &&
          round6(qty - (kCapacity - number("select coalesce(sum(sl),0) from sptz where ckbm='WC'"))) > 0)
        expectOk = false;
      if (byBatch) {
        if (!batch.present && round6(delta) < 0 && (receive || !kg10)) expectOk = false;
        if (batch.present && round6(batch.sl + delta) < 0 && !kg10) expectOk = false;
      }
      if (round6(whRow.sl + delta) < 0 && !kg10) expectOk = false;

      const Goods before = goods_row(g);
      const QString snap = snapshot();
      if (!receive) QCOMPARE(check_stock_out(g, wh, ph, qty, cost, scrq), expectOk);
      const bool rollBack = rng.bounded(100) < 10;
      bool ok = false;
      {
        db::Transaction t(account_db());
        ok = receive ? post_stock_in(g, wh, ph, qty, cost, scrq, nullptr, rule)
                     : post_stock_out(g, wh, ph, qty, cost, scrq, nullptr, rule);
        if (ok && !rollBack) t.commit();
      }
      QVERIFY2(ok == expectOk, qPrintable(QString("step %1").arg(step)));
      if (!ok || rollBack) {
        QCOMPARE(snapshot(), snap);
        ok ? ++rolledBack : ++refused;
        continue;
      }
      ++accepted;

      // Value: moved by the amount at 4 decimals, up for a receipt and down
      // for an issue; taking back a line issued by the absolute amount, by
      // that.
      const double amount = text::round_to((absolute ? std::fabs(cost) : cost) * qty, 4);
      const double valueDelta = receive ? amount : -amount;
      const Goods after = goods_row(g);
      QVERIFY(qAbs(after.kcsl - (before.kcsl + delta)) < 1e-9);
      QVERIFY2(qAbs(after.kcje - (before.kcje + valueDelta)) < 1e-9, qPrintable(QString("step %1").arg(step)));
      // Cost: 0 with no value; else the average of the new totals, or, when the
      // stock comes to zero, the receipt's cost or the cost before an issue.
      double cbjj;
      if (round6(after.kcje) == 0) cbjj = 0;
      else if (round6(before.kcsl + delta) != 0) cbjj = round6(after.kcje / after.kcsl);
      else cbjj = receive ? text::plain_number(cost).toDouble() : before.cbjj;
      QVERIFY2(qAbs(after.cbjj - cbjj) <= 1.000001e-6,
               qPrintable(QString("step %1: cbjj %2, expected %3").arg(step).arg(after.cbjj).arg(cbjj)));
      // Without KG10 nothing the step touched went below zero.
      if (!kg10) {
        QVERIFY(round6(number("select sl from sptz where ckbm=? and spbm=?", {wh, g})) >= 0);
      }
      checkLevels(step);
      if (QTest::currentTestFailed()) return;
    }
    qInfo("%d accepted, %d refused, %d rolled back", accepted, refused, rolledBack);
    QVERIFY(accepted > kSteps / 2);
    QVERIFY(refused > kSteps / 20);
    QVERIFY(number("select count(*) from sppctz") > 10);
    QVERIFY(number("select count(*) from sptz where sl < 0") > 0);
  }
};

TALLYRA_TEST_MAIN(StockInvariantTest)
#include "dbtest_stock_invariant.moc"
