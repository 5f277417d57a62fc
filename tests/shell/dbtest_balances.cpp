// Cash and partner balances, the borrowed-in and lent-out ledgers and the
// consignment ledger.
#include <QApplication>
#include <QtTest>

#include "shell/engine/balances.h"
#include "shell/shared_state.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

using namespace stocktest;

// Exercises the posting and reading functions for money balances and goods ledgers against a
// database that is rebuilt for each test function and each data row. The table-driven tests take
// rows from their _data methods, post them inside save(), then read the tables back with plain
// SQL, so stored values are checked and not just return codes. The remaining tests cover reading
// unit costs, undoing a whole save and the need for an open transaction. Ledger rows exist only
// once a posting creates them, so step order within a row matters.
class BalancesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;

 private slots:
  // Qt Test runs this before every data row, so no row sees balances left by another. If the
  // QVERIFY fails, the test function is skipped.
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    account_db().exec("insert into wldwbm (dwbm,dwmc,qmys,qmyf) values (?,?,?,?)", {"P1", "甲", 100.0, 50.0});
    // P2 and account 1 are inserted without balances; the expected sums of 150 and 1000 rely on
    // them adding nothing.
    account_db().exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {"P2", "乙"});
    account_db().exec("insert into xjyhbm (bm,mc,qmye) values (?,?,?)", {"01", "现金", 1000.0});
    account_db().exec("insert into xjyhbm (bm,mc) values (?,?)", {"1", "银行"});
  }
  void cleanup() { set.reset(); }

  // Signed amounts are added as given; codes that do not exist change nothing
  // and are not refused.
  void money_balances_data() {
    QTest::addColumn<QString>("function");  // cash, ys, yf, or another partner kind
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("query");
    QTest::addColumn<double>("expected");
    QTest::newRow("cash in") << "cash" << "01" << 250.5 << "select qmye from xjyhbm where bm='01'" << 1250.5;
    // 1000 - 1250.25 = -250.25: a cash balance may go negative, unlike a ledger quantity.
    QTest::newRow("cash out") << "cash" << "01" << -1250.25 << "select qmye from xjyhbm where bm='01'" << -250.25;
    QTest::newRow("code 01 is not code 1") << "cash" << "01" << 5.0 << "select qmye from xjyhbm where bm='1'" << 0.0;
    QTest::newRow("unknown account") << "cash" << "02" << 5.0 << "select sum(qmye) from xjyhbm" << 1000.0;
    QTest::newRow("receivable") << "ys" << "P1" << -12.5 << "select qmys from wldwbm where dwbm='P1'" << 87.5;
    QTest::newRow("receivable leaves payable") << "ys" << "P1" << 10.0 << "select qmyf from wldwbm where dwbm='P1'" << 50.0;
    QTest::newRow("payable") << "yf" << "P2" << 0.1 << "select qmyf from wldwbm where dwbm='P2'" << 0.1;
    QTest::newRow("unknown partner") << "ys" << "P9" << 10.0 << "select sum(qmys)+sum(qmyf) from wldwbm" << 150.0;
    QTest::newRow("unknown kind") << "xx" << "P1" << 10.0 << "select sum(qmys)+sum(qmyf) from wldwbm" << 150.0;
    QTest::newRow("amount at 15 digits") << "yf" << "P2" << 0.1 + 0.2 << "select qmyf from wldwbm where dwbm='P2'" << 0.3;
  }
  void money_balances() {
    QFETCH(QString, function);
    QFETCH(QString, code);
    QFETCH(double, amount);
    QFETCH(QString, query);
    QFETCH(double, expected);
    // Anything but cash is handed on as the partner kind, which is how "xx" reaches
    // post_partner_balance. save() must succeed even for rows whose code or kind matches nothing.
    QVERIFY(save([&] {
      return function == "cash" ? post_cash_balance(code, amount) : post_partner_balance(code, function, amount);
    }));
    QCOMPARE(number(query), expected);
  }

  // Steps "<in|out> <jj|jc|wt> <partner> <goods> <qty> <cost or cost amount> [consign amount] <ok|no>";
  // checks "<table> <partner> <goods> <column> <value>".
  void goods_ledgers_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("checks");
    QTest::newRow("lending 5 at 2 to a new partner")
        << QStringList{"in jc P1 A 5 2 ok"}
        << QStringList{"jcsptz P1 A sl 5", "jcsptz P1 A cbje 10", "jcsptz P1 A cbjj 2", "jcsptz P1 A gzbz 1"};
    QTest::newRow("taking everything back keeps the unit cost")
        << QStringList{"in jc P1 A 5 2 ok", "out jc P1 A 5 2 ok"}
        << QStringList{"jcsptz P1 A sl 0", "jcsptz P1 A cbje 0", "jcsptz P1 A cbjj 2"};
    // Two grounds for refusal: 5 - 6 falls below zero, and goods B has no row to take from. The
    // row count shows that the second attempt created none.
    QTest::newRow("taking back more is refused")
        << QStringList{"in jc P1 A 5 2 ok", "out jc P1 A 6 2 no", "out jc P1 B 1 2 no"}
        << QStringList{"jcsptz P1 A sl 5", "rows jcsptz 1"};
    // Only "jj" selects the borrowed-in table; "xx" lands in the lent-out one, hence jcsptz sl 1.
    // The "out jc" step is refused although jjsptz holds 3 of the same goods.
    QTest::newRow("borrowed-in ledger is its own")
        << QStringList{"in jj P1 A 3 4 ok", "out jc P1 A 1 4 no", "in xx P1 A 1 1 ok"}
        << QStringList{"jjsptz P1 A sl 3", "jjsptz P1 A cbjj 4", "jcsptz P1 A sl 1"};
    // 2*3 + 1*6 = 12 over 3 gives 4; taking 1 out at 4 leaves 8 over 2, still 4.
    QTest::newRow("average unit cost")
        << QStringList{"in jj P1 A 2 3 ok", "in jj P1 A 1 6 ok", "out jj P1 A 1 4 ok"}
        << QStringList{"jjsptz P1 A sl 2", "jjsptz P1 A cbje 8", "jjsptz P1 A cbjj 4"};
    // 3 * 1.234 = 3.702 is stored as 3.7, and the unit cost comes from that rounded amount: 3.7 /
    // 3 = 1.233333, not 1.234.
    QTest::newRow("amount kept to 2 decimals")
        << QStringList{"in jj P1 A 3 1.234 ok"}
        << QStringList{"jjsptz P1 A cbje 3.7", "jjsptz P1 A cbjj 1.233333"};
    QTest::newRow("negative quantity into a new row refused")
        << QStringList{"in jj P1 A -1 2 no", "out jj P1 A 1 2 no"}
        << QStringList{"rows jjsptz 0"};
    // With quantity 0 there is nothing to divide by, so the unit cost stays 0 although a cost of 2
    // was given.
    QTest::newRow("zero quantity makes a row without unit cost")
        << QStringList{"in jj P1 A 0 2 ok"}
        << QStringList{"jjsptz P1 A sl 0", "jjsptz P1 A cbjj 0", "jjsptz P1 A gzbz 1"};
    // 0.3 - 0.3000004 rounds to 0 at 6 decimals and passes; a further 0.000001 does not round away
    // and is refused.
    QTest::newRow("quantity tested at 6 decimals")
        << QStringList{"in jj P1 A 0.3 1 ok", "out jj P1 A 0.3000004 1 ok", "out jj P1 A 0.000001 1 no"}
        << QStringList{"rows jjsptz 1"};
    // Goods code 0 reports success without touching a ledger, even for an "out" that would
    // otherwise be refused for want of a row.
    QTest::newRow("goods 0 does nothing")
        << QStringList{"in jj P1 0 1 1 ok", "out wt P1 0 1 1 1 ok"}
        << QStringList{"rows jjsptz 0", "rows wtdxtz 0"};
    // Consignment steps carry total amounts, not unit costs: cost 10 + 2 - 4 = 8 and consign
    // amount 20 + 6 - 8 = 18, each divided by the remaining 3.
    QTest::newRow("consignment in and out")
        << QStringList{"in wt P1 A 4 10 20 ok", "in wt P1 A 1 2 6 ok", "out wt P1 A 2 4 8 ok"}
        << QStringList{"wtdxtz P1 A sl 3", "wtdxtz P1 A cbje 8", "wtdxtz P1 A dxje 18", "wtdxtz P1 A cbjj 2.666667",
                       "wtdxtz P1 A dxjj 6"};
    QTest::newRow("consignment amounts rounded to 2 decimals")
        << QStringList{"in wt P1 A 3 10.005 20.004 ok"}
        << QStringList{"wtdxtz P1 A cbje 10.01", "wtdxtz P1 A dxje 20", "wtdxtz P1 A cbjj 3.336667"};
    // Amounts may leave a remainder, even a negative one: 10 - 9.5 = 0.5 and 20 - 21 = -1. Unit
    // values stay at 10/3 and 20/3 from when stock was last held.
    QTest::newRow("consignment emptied keeps unit values and remainders")
        << QStringList{"in wt P1 A 3 10 20 ok", "out wt P1 A 3 9.5 21 ok", "out wt P1 A 0.1 1 1 no"}
        << QStringList{"wtdxtz P1 A sl 0", "wtdxtz P1 A cbje 0.5", "wtdxtz P1 A dxje -1",
                       "wtdxtz P1 A cbjj 3.333333", "wtdxtz P1 A dxjj 6.666667"};
    QTest::newRow("consignment never below zero")
        << QStringList{"out wt P2 A 1 1 1 no", "in wt P2 A -1 1 1 no", "in wt P2 A 2 1 1 ok", "out wt P2 A 3 1 1 no"}
        << QStringList{"wtdxtz P2 A sl 2", "rows wtdxtz 1"};
  }
  void goods_ledgers() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, checks);
    for (const QString& step : steps) {
      const QStringList t = step.split(' ', Qt::SkipEmptyParts);
      // KG10 is on throughout: the goods ledgers ignore it.
      test::book_setting("KG10", true);
      const bool in = t[0] == "in";
      const QString kind = t[1];
      const double qty = t[4].toDouble();
      const double a = t[5].toDouble();
      // Only consignment steps have eight words; in a seven-word step t[6] is the ok/no marker.
      const double b = t.size() > 7 ? t[6].toDouble() : 0;
      const QString before = snapshot();
      const bool ok = save([&] {
        bool r;
        if (kind == "wt")
          r = in ? post_consign_in(t[3], t[2], qty, a, b) : post_consign_out(t[3], t[2], qty, a, b);
        else
          r = in ? post_borrow_lend_in(t[3], t[2], kind, qty, a) : post_borrow_lend_out(t[3], t[2], kind, qty, a);
        // Compares before save() ends, so a refused posting must itself have written nothing,
        // rather than relying on the rollback. The inner void lambda is needed because QCOMPARE
        // contains a bare return, which would not compile in a lambda returning bool.
        if (!r) [&] { QCOMPARE(snapshot(), before); }();
        return r;
      });
      QVERIFY2(ok == (t.last() == "ok"), qPrintable(step));
      if (!ok) QCOMPARE(snapshot(), before);
    }
    for (const QString& c : checks) {
      const QStringList t = c.split(' ', Qt::SkipEmptyParts);
      // Table and column names cannot be bound as SQL parameters, so they are put into the text;
      // partner and goods are bound.
      const double actual =
          t[0] == "rows" ? number(QString("select count(*) from %1").arg(t[1]))
                         : number(QString("select %1 from %2 where dwbm=? and spbm=?").arg(t[3], t[0]), {t[1], t[2]});
      // An absolute tolerance is used because many expected values are 0, where a relative
      // comparison is of no use.
      QVERIFY2(qAbs(actual - t.last().toDouble()) < 1e-9, qPrintable(QString("%1: got %2").arg(c).arg(actual)));
    }
  }

  void reading_unit_costs() {
    QCOMPARE(read_borrow_lend_cost("A", "P1", "jj"), 0.0);
    // A nonzero start value proves that reading a missing row resets result_price to 0 instead of
    // leaving the old value.
    result_price = 7;
    QCOMPARE(read_consign_cost("A", "P1"), 0.0);
    QCOMPARE(result_price, 0.0);
    QVERIFY(save([] {
      return post_borrow_lend_in("A", "P1", "jj", 4, 2.5) && post_borrow_lend_in("A", "P1", "jc", 2, 1.5) &&
             post_consign_in("A", "P1", 4, 10, 26);
    }));
    QCOMPARE(read_borrow_lend_cost("A", "P1", "jj"), 2.5);
    QCOMPARE(read_borrow_lend_cost("A", "P1", "jc"), 1.5);
    // A kind other than "jj" reads the lent-out ledger, the same fallback the posting functions
    // use.
    QCOMPARE(read_borrow_lend_cost("A", "P1", "other"), 1.5);
    QCOMPARE(read_borrow_lend_cost("A", "P2", "jj"), 0.0);
    // One call yields both unit values: cost 10 / 4 = 2.5 is returned, and 26 / 4 = 6.5 is left in
    // the shared result_price, which must be read before another call replaces it.
    QCOMPARE(read_consign_cost("A", "P1"), 2.5);
    QCOMPARE(result_price, 6.5);
  }

  // A refused ledger line after accepted ones: the caller's rollback undoes the
  // whole save, balances included.
  void refused_line_rolls_back_the_whole_save() {
    const QString before = snapshot();
    // The && chain puts the refusal last: four postings succeed, then 2 are taken from a
    // borrowed-in quantity of 1.
    QVERIFY(!save([] {
      return post_cash_balance("01", 10) && post_partner_balance("P1", "ys", 10) &&
             post_consign_in("A", "P1", 2, 2, 2) && post_borrow_lend_in("A", "P1", "jj", 1, 1) &&
             post_borrow_lend_out("A", "P1", "jj", 2, 1);
    }));
    QCOMPARE(snapshot(), before);
  }

  // These calls are made outside save(), so they must throw rather than return false; the final
  // check confirms that the cash balance was not changed.
  void writers_need_a_transaction() {
    QVERIFY_THROWS_EXCEPTION(db::DbError, post_cash_balance("01", 1));
    QVERIFY_THROWS_EXCEPTION(db::DbError, post_partner_balance("P1", "ys", 1));
    QVERIFY_THROWS_EXCEPTION(db::DbError, post_borrow_lend_in("A", "P1", "jj", 1, 1));
    QVERIFY_THROWS_EXCEPTION(db::DbError, post_consign_out("A", "P1", 1, 1, 1));
    QCOMPARE(number("select qmye from xjyhbm where bm='01'"), 1000.0);
  }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
TALLYRA_TEST_MAIN(BalancesTest)
#include "dbtest_balances.moc"
