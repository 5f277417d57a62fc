// Stock postings: warehouse and batch ledgers, goods totals and the
// moving-average cost, negative stock, capacity and refusals.
#include <QApplication>
#include <QtTest>

#include "shell/engine/posting.h"
#include "shell/shared_state.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

using namespace stocktest;

// Runs stock postings against a fresh account set and compares the figures they leave with
// expectations written as short text lines. A table row holds steps and checks: postings() feeds
// the steps to runStep(), which makes each posting in a transaction of its own, then hands the
// checks to check(), which reads one number back by SQL. Steps build on the stock left by earlier
// ones, so their order matters and a failed step ends the row. The other slots cover what the step
// language cannot say: moved flags, null batch numbers, several postings in one save, rewritten
// rows and thrown errors.
class PostingTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;

  // One step: "<in|out|chk> <goods> <warehouse> <qty> <cost> [ph=..] [d=yyyy-MM-dd]
  // [kg10] [abs] <ok|no>" (abs: taking back a line issued by the absolute
  // amount). Each posting is one save; a refused one rolls back and must
  // have written nothing even before the rollback.
  void runStep(const QString& step) {
    const QStringList t = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Six words are the least a step can have: operation, goods, warehouse, quantity, cost and the
    // verdict at the end.
    QVERIFY2(t.size() >= 6, qPrintable(step));
    const QString op = t[0];
    const QString goods = t[1];
    const QString wh = t[2];
    const double qty = t[3].toDouble();
    const double cost = t[4].toDouble();
    QString ph;
    QDate scrq;
    ValueRule rule = ValueRule::AtCost;
    // Switched off at the start of a step, so kg10 holds just for the step that names it and does
    // not leak into the next.
    test::book_setting("KG10", false);
    // Options sit between the cost and the verdict, hence the stop one word before the end. A step
    // without ph= or d= posts with a null batch number and an invalid date.
    for (int i = 5; i < t.size() - 1; ++i) {
      if (t[i].startsWith("ph=")) ph = t[i].mid(3);
      else if (t[i].startsWith("d=")) scrq = QDate::fromString(t[i].mid(2), "yyyy-MM-dd");
      else if (t[i] == "kg10") test::book_setting("KG10", true);
      else if (t[i] == "abs") rule = ValueRule::Absolute;
      else QFAIL(qPrintable("unknown option in " + step));
    }
    const bool expected = t.last() == "ok";
    // Taken after the KG10 switch is set, so a difference found later comes from the posting.
    const QString before = snapshot();
    bool result = false;
    if (op == "chk") {
      // A check runs outside a transaction and must leave the data as it was whichever answer it
      // gives.
      result = check_stock_out(goods, wh, ph, qty, cost, scrq);
      QCOMPARE(snapshot(), before);
    } else {
      // The transaction lives to the end of this block. Without commit() it is rolled back there,
      // which is why the comparison for a refusal inside the block still sees anything the refused
      // posting wrote.
      db::Transaction tr(account_db());
      result = op == "in" ? post_stock_in(goods, wh, ph, qty, cost, scrq, nullptr, rule)
                          : post_stock_out(goods, wh, ph, qty, cost, scrq, nullptr, rule);
      if (result) tr.commit();
      else QCOMPARE(snapshot(), before);
    }
    // These macros return from runStep() alone; a caller that must not go on after a failure has
    // to ask QTest::currentTestFailed().
    QVERIFY2(result == expected, qPrintable(step));
    // Second comparison for a refusal, now after the rollback.
    if (!result) QCOMPARE(snapshot(), before);
  }

  // "<sptz wh goods|kczl wh|kcsl goods|kcje goods|cbjj goods|batch wh goods ph:cost[@date]|batches goods|rows goods> value"
  void check(const QString& expectation) {
    const QStringList t = expectation.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The expected number is the last word, so the words before it are the key of the figure to
    // read.
    const double expected = t.last().toDouble();
    double actual = 0;
    if (t[0] == "sptz") {
      actual = number("select sl from sptz where ckbm=? and spbm=?", {t[1], t[2]});
    } else if (t[0] == "kczl") {
      actual = number("select kczl from ckbm where ckbm=?", {t[1]});
    } else if (t[0] == "kcsl" || t[0] == "kcje" || t[0] == "cbjj") {
      // A column name cannot be bound as a parameter, so it is put into the text; the condition
      // above limits it to three known names.
      actual = number(QString("select %1 from spbm where spbm=?").arg(t[0]), {t[1]});
    } else if (t[0] == "batch") {
      // ph:cost or ph:cost@yyyy-MM-dd
      const QString ph = t[3].section(':', 0, 0);
      // "P1:5@2009-03-05" splits into number P1, cost 5 and date 2009-03-05; "P1:5" leaves the
      // date empty.
      const double jj = t[3].section(':', 1).section('@', 0, 0).toDouble();
      const QString date = t[3].section('@', 1);
      // An undated batch needs its own query, because in SQL "scrq = NULL" matches no row.
      actual = date.isEmpty()
                   ? number("select sl from sppctz where ckbm=? and spbm=? and ph=? and jj=? and scrq is null",
                            {t[1], t[2], ph, jj})
                   : number("select sl from sppctz where ckbm=? and spbm=? and ph=? and jj=? and scrq=?",
                            {t[1], t[2], ph, jj, QDate::fromString(date, "yyyy-MM-dd")});
    } else if (t[0] == "batches" || t[0] == "rows") {
      const QString table = t[0] == "batches" ? "sppctz" : "sptz";
      actual = number(QString("select count(*) from %1 where spbm=?").arg(table), {t[1]});
    } else {
      QFAIL(qPrintable("unknown check " + expectation));
    }
    // The tolerance absorbs binary noise yet stays far below the smallest figure tested, the
    // -0.0000004 of the rounding row. Seventeen digits in the message tell any two doubles apart.
    QVERIFY2(qAbs(actual - expected) < 1e-9,
             qPrintable(QString("%1: got %2").arg(expectation).arg(actual, 0, 'g', 17)));
  }

 private slots:
  // Runs before each data row too, so rows do not see one another's stock. A and C carry a moving
  // average, B is costed by batch; WC holds at most 100 and WS at most 1, while W1 and W2 are
  // added without a capacity.
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    add_goods("A", kAverage);
    add_goods("C", kAverage);
    add_goods("B", kCostByBatch);
    add_warehouse("W1");
    add_warehouse("W2");
    add_warehouse("WC", 100);
    add_warehouse("WS", 1);
  }
  void cleanup() { set.reset(); }

  void postings_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("checks");
    QTest::newRow("receipt into empty stock")
        << QStringList{"in A W1 10 5 ok"}
        << QStringList{"sptz W1 A 10", "kcsl A 10", "kcje A 50", "cbjj A 5"};
    // The average runs over both warehouses: 10 x 5 + 10 x 6 = 110, and 110 / 20 = 5.5.
    QTest::newRow("second receipt averages the cost")
        << QStringList{"in A W1 10 5 ok", "in A W2 10 6 ok"}
        << QStringList{"sptz W2 A 10", "kcsl A 20", "kcje A 110", "cbjj A 5.5"};
    // 20 x 5.5 takes out exactly the 110 received. With neither quantity nor value left, the cost
    // falls to 0 as well.
    QTest::newRow("issuing everything zeroes value and cost")
        << QStringList{"in A W1 10 5 ok", "in A W1 10 6 ok", "out A W1 20 5.5 ok"}
        << QStringList{"sptz W1 A 0", "kcsl A 0", "kcje A 0", "cbjj A 0"};
    // The check has to agree with the posting on both sides of the limit: 11 of 10 is refused, 10
    // of 10 passes.
    QTest::newRow("issue beyond stock refused without KG10")
        << QStringList{"in A W1 10 5 ok", "out A W1 11 5 no", "chk A W1 11 5 no", "chk A W1 10 5 ok"}
        << QStringList{"sptz W1 A 10", "kcsl A 10", "kcje A 50", "cbjj A 5"};
    // Value follows quantity below zero: 50 - 55 = -5 for -1 piece, which is still 5 a piece.
    QTest::newRow("issue beyond stock with KG10")
        << QStringList{"in A W1 10 5 ok", "chk A W1 11 5 kg10 ok", "out A W1 11 5 kg10 ok"}
        << QStringList{"sptz W1 A -1", "kcsl A -1", "kcje A -5", "cbjj A 5"};
    // The 10 pieces in W1 do not help W2. With KG10 the issue creates the W2 row at -3, and the
    // goods total becomes 7 worth 50 - 15 = 35.
    QTest::newRow("issue from a warehouse without a row")
        << QStringList{"in A W1 10 5 ok", "out A W2 3 5 no", "chk A W2 3 5 no", "out A W2 3 5 kg10 ok"}
        << QStringList{"sptz W2 A -3", "sptz W1 A 10", "kcsl A 7", "kcje A 35"};
    // 0.1 + 0.2 - 0.3 leaves 5.6e-17 of value: no value for the cost rule.
    QTest::newRow("value left only as binary residue counts as none")
        << QStringList{"in A W1 0.1 1 ok", "in A W1 0.2 1 ok", "out A W1 0.3 1 ok"}
        << QStringList{"kcsl A 0", "kcje A 0", "cbjj A 0"};
    // Nothing is taken from the value, so 50 spreads over 8 pieces: 6.25.
    QTest::newRow("issue at unit cost 0 keeps the value")
        << QStringList{"in A W1 10 5 ok", "out A W1 2 0 ok"}
        << QStringList{"kcsl A 8", "kcje A 50", "cbjj A 6.25"};
    // 2 x -3 is an amount of -6; taking it out gives 50 + 6 = 56, and 56 / 8 = 7.
    QTest::newRow("issue at a negative cost raises the value by its amount")
        << QStringList{"in A W1 10 5 ok", "out A W1 2 -3 ok"}
        << QStringList{"kcsl A 8", "kcje A 56", "cbjj A 7"};
    // The reversal multiplies -2 by -3, so 6 leaves the value again: 56 - 6 = 50 for 10 pieces.
    QTest::newRow("issue at a negative cost taken back")
        << QStringList{"in A W1 10 5 ok", "out A W1 2 -3 ok", "out A W1 -2 -3 ok"}
        << QStringList{"kcsl A 10", "kcje A 50", "cbjj A 5"};
    // A line issued when an issue at a negative cost lowered the value by
    // the absolute amount: 44 left; its reversal (a negative issue) or its
    // return to the batch (a receipt) puts the 6 back.
    QTest::newRow("issue by the absolute amount reversed")
        << QStringList{"in A W1 10 5 ok", "out A W1 2 -3 abs ok", "out A W1 -2 -3 abs ok"}
        << QStringList{"kcsl A 10", "kcje A 50", "cbjj A 5"};
    QTest::newRow("issue by the absolute amount received back")
        << QStringList{"in A W1 10 5 ok", "out A W1 2 -3 abs ok", "in A W1 2 -3 abs ok"}
        << QStringList{"kcsl A 10", "kcje A 50", "cbjj A 5"};
    // With a cost above zero the rule makes no difference: 8 goes out and 8 comes back.
    QTest::newRow("a positive cost is its absolute amount")
        << QStringList{"in A W1 10 5 ok", "out A W1 2 4 abs ok", "in A W1 2 4 abs ok"}
        << QStringList{"kcsl A 10", "kcje A 50", "cbjj A 5"};
    // The quantity reaches 0 but 50 - 40 = 10 of value stays. There is nothing to divide by, so
    // the cost keeps its last figure, unlike the row above where the value ran out too.
    QTest::newRow("issue that empties stock keeps the cost")
        << QStringList{"in A W1 10 5 ok", "out A W1 10 4 ok"}
        << QStringList{"kcsl A 0", "kcje A 10", "cbjj A 5"};
    // The issue leaves -5 pieces worth -20; the receipt adds 30, so 10 of value stands against 0
    // pieces. The cost becomes the receipt's own 6, not the 4 from before.
    QTest::newRow("receipt that empties stock takes its cost")
        << QStringList{"out A W1 5 4 kg10 ok", "in A W1 5 6 ok"}
        << QStringList{"sptz W1 A 0", "kcsl A 0", "kcje A 10", "cbjj A 6"};
    // A negative receipt is held to the same limit as an issue: 10 - 4 = 6 passes, 6 - 7 = -1
    // needs KG10. The value then is 30 - 35 = -5.
    QTest::newRow("negative receipt within stock")
        << QStringList{"in A W1 10 5 ok", "in A W1 -4 5 ok", "in A W1 -7 5 no", "in A W1 -7 5 kg10 ok"}
        << QStringList{"sptz W1 A -1", "kcsl A -1", "kcje A -5"};
    // With KG10 the row is created at -2; -10 of value over -2 pieces gives 5.
    QTest::newRow("negative receipt into a warehouse without a row")
        << QStringList{"in A W1 -2 5 no", "in A W1 -2 5 kg10 ok"}
        << QStringList{"sptz W1 A -2", "kcsl A -2", "cbjj A 5"};
    // 3 x 1.23456789 = 3.70370367 is stored as 3.7037. The cost is worked out from that rounded
    // amount, 3.7037 / 3 = 1.2345667, and kept to 6 decimals.
    QTest::newRow("amount kept to 4 decimals")
        << QStringList{"in A W1 3 1.23456789 ok"}
        << QStringList{"kcje A 3.7037", "cbjj A 1.234567"};
    // 0.3 - 0.3000004 rounds to zero at 6 decimals and passes, though the ledger keeps the
    // unrounded -0.0000004. 0.3 - 0.300001 is -0.000001 and is refused.
    QTest::newRow("signs tested at 6 decimals")
        << QStringList{"in A W1 0.3 5 ok", "out A W1 0.3000004 5 ok", "in A W2 0.3 5 ok",
                       "out A W2 0.300001 5 no", "chk A W2 0.300001 5 no", "chk A W2 0.3000004 5 ok"}
        << QStringList{"sptz W1 A -0.0000004", "sptz W2 A 0.3"};
    // Capacity covers the goods of a warehouse together: 95 of C leave room for 5 of A, and then
    // not even 0.000001 more.
    QTest::newRow("capacity 100 holding 95")
        << QStringList{"in C WC 95 1 ok", "in A WC 6 5 no", "in A WC 5 5 ok", "in A WC 0.000001 5 no"}
        << QStringList{"sptz WC A 5", "kcsl A 5", "kczl WC 100"};
    // -10 of C widens the room to 110, so the warehouse total after the receipt is 100, which is
    // full.
    QTest::newRow("negative stock counts against capacity")
        << QStringList{"out C WC 10 1 kg10 ok", "in A WC 110 1 ok", "in A WC 0.1 1 no"}
        << QStringList{"sptz WC A 110", "kczl WC 100"};
    // 1 - (0.2 + 0.6) is 0.19999999999999996 in binary; the room is compared
    // at 6 decimals like every other stock test.
    QTest::newRow("capacity filled exactly")
        << QStringList{"in C WS 0.2 1 ok", "in A WS 0.6 1 ok", "in A WS 0.2 1 ok", "in A WS 0.000001 1 no"}
        << QStringList{"sptz WS A 0.8"};
    QTest::newRow("no capacity, any quantity")
        << QStringList{"in A W1 1000000 1 ok"}
        << QStringList{"sptz W1 A 1000000"};
    // Goods code 0 is answered with success and leaves no ledger row.
    QTest::newRow("goods 0 does nothing")
        << QStringList{"in 0 W1 5 5 ok", "out 0 W1 5 5 ok", "chk 0 W1 5 5 ok"}
        << QStringList{"rows 0 0"};
    // One batch number at two costs makes two batches. The issue at 5 takes from the first, 10 - 3
    // = 7, and the value is 50 + 24 - 15 = 59.
    QTest::newRow("batch receipt and issue")
        << QStringList{"in B W1 10 5 ph=P1 ok", "in B W1 4 6 ph=P1 ok", "out B W1 3 5 ph=P1 ok"}
        << QStringList{"batch W1 B P1:5 7", "batches B 2", "sptz W1 B 11", "kcsl B 11", "kcje B 59"};
    // At 5.0001 no batch is found, so the issue is refused; with KG10 it opens a second batch of
    // its own below zero and the warehouse total drops to 7.
    QTest::newRow("batch matched on its exact cost")
        << QStringList{"in B W1 10 5 ph=P1 ok", "chk B W1 3 5.0001 ph=P1 no", "out B W1 3 5.0001 ph=P1 no",
                       "out B W1 3 5.0001 ph=P1 kg10 ok"}
        << QStringList{"batches B 2", "sptz W1 B 7"};
    // Both costs read 0.3 at 15 digits, so the issue finds the batch. The emptied batch stays as a
    // row with quantity 0.
    QTest::newRow("batch cost as written at 15 digits")
        << QStringList{"in B W1 1 0.30000000000000004 ph=P1 ok", "out B W1 1 0.3 ph=P1 ok"}
        << QStringList{"batches B 1", "batch W1 B P1:0.3 0"};
    // An issue without a date does not fall back to the dated batch, and a date one day off does
    // not match either.
    QTest::newRow("batch matched on its production date")
        << QStringList{"in B W1 10 5 ph=P1 d=2009-03-05 ok", "out B W1 4 5 ph=P1 no",
                       "out B W1 4 5 ph=P1 d=2009-03-06 no", "out B W1 4 5 ph=P1 d=2009-03-05 ok"}
        << QStringList{"batch W1 B P1:5@2009-03-05 6", "batches B 1"};
    // Neither another number nor no number at all reaches P1.
    QTest::newRow("batch matched on its number")
        << QStringList{"in B W1 10 5 ph=P1 ok", "out B W1 4 5 ph=P2 no", "out B W1 4 5 no"}
        << QStringList{"batches B 1", "batch W1 B P1:5 10"};
    // An issue may open a batch under KG10, a negative receipt may not. The second try, with 10
    // pieces of P2 in the warehouse, shows that the refusal comes from the batch and not from the
    // warehouse total.
    QTest::newRow("negative receipt into a missing batch refused even with KG10")
        << QStringList{"in B W1 -2 5 ph=P1 kg10 no", "in B W1 10 5 ph=P2 ok", "in B W1 -2 5 ph=P1 kg10 no"}
        << QStringList{"batches B 1", "sptz W1 B 10"};
    // The same batch in W2 holds 5 and still does not cover W1, as batches are kept by warehouse.
    // With KG10 the negative receipt brings W1 to 2 - 3 = -1.
    QTest::newRow("batch below zero only with KG10")
        << QStringList{"in B W1 2 5 ph=P1 ok", "in B W2 5 5 ph=P1 ok", "out B W1 3 5 ph=P1 no",
                       "in B W1 -3 5 ph=P1 no", "in B W1 -3 5 ph=P1 kg10 ok"}
        << QStringList{"batch W1 B P1:5 -1", "sptz W1 B -1", "batch W2 B P1:5 5"};
    // P2 at -3 leaves the warehouse with 2 while P1 still holds 5. Both ledgers must cover an
    // issue, so 4 is refused and 2 passes.
    QTest::newRow("batch stock fine, warehouse short")
        << QStringList{"in B W1 5 5 ph=P1 ok", "out B W1 3 6 ph=P2 kg10 ok", "out B W1 4 5 ph=P1 no",
                       "chk B W1 4 5 ph=P1 no", "out B W1 2 5 ph=P1 ok"}
        << QStringList{"batch W1 B P1:5 3", "batch W1 B P2:6 -3", "sptz W1 B 0"};
  }
  void postings() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, checks);
    for (const QString& s : steps) {
      runStep(s);
      // A failed step leaves stock the later figures were not written for, so the row stops here.
      if (QTest::currentTestFailed()) return;
    }
    for (const QString& c : checks) check(c);
  }

  // The flag goes from 0 to 1 for the goods posted and stays 0 for C, which was not touched. For B
  // it is read from the batch, after two receipts that fall into the same one.
  void a_posting_marks_the_goods_moved() {
    QCOMPARE(number("select gzbz from spbm where spbm=?", {"A"}), 0.0);
    runStep("in A W1 1 1 ok");
    QCOMPARE(number("select gzbz from spbm where spbm=?", {"A"}), 1.0);
    QCOMPARE(number("select gzbz from spbm where spbm=?", {"C"}), 0.0);
    runStep("in B W1 1 1 ph=P1 ok");
    runStep("in B W1 1 1 ph=P1 ok");
    QCOMPARE(number("select gzbz from sppctz where spbm=?", {"B"}), 1.0);
  }

  // A batch without a number is stored with the empty text, however the
  // caller spells "no number".
  void batch_without_number() {
    // Null text and empty text must meet in one batch: 3 received under one spelling, 1 issued
    // under the other, 2 left.
    QVERIFY(save([] { return post_stock_in("B", "W1", QString(), 3, 5, {}); }));
    QVERIFY(save([] { return post_stock_out("B", "W1", "", 1, 5, {}); }));
    QVERIFY(save([] { return check_stock_out("B", "W1", QString(), 2, 5, {}); }));
    // A batch stored with NULL as its number would escape this count, since NULL does not equal
    // the empty text.
    QCOMPARE(number("select count(*) from sppctz where ph=? and scrq is null", {""}), 1.0);
    QCOMPARE(number("select sl from sppctz where ph=?", {""}), 2.0);
  }

  // Refused postings leave the caller's earlier work alone until the caller
  // rolls back, and the rollback then removes everything of the save.
  void refused_line_rolls_back_the_whole_save() {
    runStep("in A W1 10 5 ok");
    const QString before = snapshot();
    test::book_setting("KG10", false);
    // The first issue leaves 6, so the third posting asks for 7 of 6 and fails. The && chain
    // returns that refusal to save(), after two postings have already been written.
    bool ok = save([] {
      return post_stock_out("A", "W1", "", 4, 5, {}) && post_stock_in("B", "W2", "P1", 3, 2, {}) &&
             post_stock_out("A", "W1", "", 7, 5, {});
    });
    QVERIFY(!ok);
    QCOMPARE(snapshot(), before);
  }

  // Stock rows rewritten by other statements (clearing the account set back
  // to its opening stock) are followed by a recount, after which the
  // capacity test sees the new quantities.
  void recount_after_rewritten_rows() {
    runStep("in C WC 60 1 ok");
    runStep("in A WC 30 1 ok");
    runStep("in A W1 7 1 ok");
    save([] {
      account_db().exec("update sptz set sl=? where ckbm=? and spbm=?", {5, "WC", "C"});
      account_db().exec("delete from sptz where ckbm=? and spbm=?", {"W1", "A"});
      // The two statements above change sptz directly and leave ckbm.kczl untouched, so it has to
      // be counted again: 5 + 30 = 35 in WC and 0 in W1, whose row is gone.
      recount_warehouse_stock(account_db());
      return true;
    });
    check("kczl WC 35");
    check("kczl W1 0");
    check("kczl W2 0");
    // 100 - 35 leaves exactly 65; one millionth more is refused.
    runStep("in A WC 65.000001 1 no");
    runStep("in A WC 65 1 ok");
  }

  // Wrong use throws, whereas a stock shortage returns false. The first two calls fail for want of
  // a transaction.
  void misuse_is_an_error() {
    QVERIFY_THROWS_EXCEPTION(db::DbError, post_stock_in("A", "W1", "", 1, 1, {}));
    QVERIFY_THROWS_EXCEPTION(db::DbError, post_stock_out("A", "W1", "", 1, 1, {}));
    // Opened so that the calls below fail on the unknown goods code and not on the absent
    // transaction.
    db::Transaction t(account_db());
    QVERIFY_THROWS_EXCEPTION(db::DbError, post_stock_in("NOSUCH", "W1", "", 1, 1, {}));
    QVERIFY_THROWS_EXCEPTION(db::DbError, check_stock_out("NOSUCH", "W1", "", 1, 1, {}));
  }
};

TALLYRA_TEST_MAIN(PostingTest)
#include "dbtest_posting.moc"
