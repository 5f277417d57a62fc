// Line arithmetic of the priced goods documents: every order in which a line's
// numbers can be typed, with the settings' masks, half away from zero.
#include <QApplication>
#include <QtTest>

#include "platform/text/numfmt.h"
#include "shell/frame/line_math.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

using shell::Line;

namespace {

// The amount mask goes into hsjexs_format, the price mask into djxs_format and the ratio mask into
// dwratioxs_format. Other settings keep their defaults, so a profile built from this depends on
// the three arguments alone.
SysConfig masks(const QString& dj, const QString& je, const QString& ratio) {
  SysConfig c;
  c.djxs_format = dj;
  c.hsjexs_format = je;
  c.dwratioxs_format = ratio;
  return c;
}

// Sets only what a calculation starts from; the results are left for the re_calc functions. With
// the default ratio of 1, fzsl comes out equal to sl, which several tests below rely on by passing
// sl as the expected fzsl.
Line make(double sl, double dj, double zk, double sll, double ratio = 1) {
  Line l;
  l.sl = sl;
  l.dj = dj;
  l.zk = zk;
  l.sll = sll;
  l.dunitratio = ratio;
  return l;
}

// Filled by position, so the order of the members matters. It differs from the order in some of
// the data rows, and zk and sll are absent: a test that changes those must compare them itself.
struct Expect {
  double sl, dj, je, zkdj, zkje, sj, hsje, hsdj, fzsl;
};

// QCOMPARE returns from this helper only; the failure is still recorded, but the calling test goes
// on. Doubles are compared with a relative tolerance, so tiny binary differences pass, while an
// expected 0 must be met exactly.
void check(const Line& l, const Expect& e) {
  QCOMPARE(l.sl, e.sl);
  QCOMPARE(l.dj, e.dj);
  QCOMPARE(l.je, e.je);
  QCOMPARE(l.zkdj, e.zkdj);
  QCOMPARE(l.zkje, e.zkje);
  QCOMPARE(l.sj, e.sj);
  QCOMPARE(l.hsje, e.hsje);
  QCOMPARE(l.hsdj, e.hsdj);
  QCOMPARE(l.fzsl, e.fzsl);
}

}  // namespace

// Lines are worked in two directions: re_calc goes forward from sl, dj, zk and sll, while re_calc1
// and re_calc_tax go back from a typed je or hsje. The profile made from the masks decides the
// rounding of each result, so the same line gives different numbers under different profiles. The
// later tests add typed text, the counters' change and the totals.
class LineMathTest : public QObject {
  Q_OBJECT
 private slots:
  void forward_data() {
    QTest::addColumn<QString>("djMask");
    QTest::addColumn<QString>("jeMask");
    QTest::addColumn<QString>("ratioMask");
    QTest::addColumn<double>("sl");
    QTest::addColumn<double>("dj");
    QTest::addColumn<double>("zk");
    QTest::addColumn<double>("sll");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QVector<double>>("out");  // je zkdj zkje sj hsje hsdj fzsl
    // With no discount and no tax the steps are easy to follow: 10 × 3 gives je 30, zkdj stays 3,
    // zkje is 30 again, and hsje and hsdj repeat them.
    QTest::newRow("plain") << "0.##" << "0.##" << "0.##" << 10.0 << 3.0 << 1.0 << 0.0 << 1.0
                           << QVector<double>{30, 3, 30, 0, 30, 3, 10};
    // The tax per unit is rounded to the price mask, the sum with zkdj is not.
    QTest::newRow("discount and tax") << "0.##" << "0.##" << "0.##" << 3.0 << 9.99 << 0.9 << 13.0 << 1.0
                                      << QVector<double>{29.97, 8.99, 26.97, 3.5061, 30.48, 10.16, 3};
    // je and zkdj both meet the half here: 2.345 becomes 2.35, and zkje is then 1 × 2.35.
    QTest::newRow("half away from zero") << "0.##" << "0.##" << "0.##" << 1.0 << 2.345 << 1.0 << 0.0 << 1.0
                                         << QVector<double>{2.35, 2.35, 2.35, 0, 2.35, 2.35, 1};
    // The same half on the negative side: -2.345 goes to -2.35, not to -2.34. zkdj stays positive,
    // as only sl carries the sign.
    QTest::newRow("negative half away") << "0.##" << "0.##" << "0.##" << -1.0 << 2.345 << 1.0 << 0.0 << 1.0
                                        << QVector<double>{-2.35, 2.35, -2.35, 0, -2.35, 2.35, -1};
    // Shows which product uses a rounded price. je is 3 × 1.33335 = 4.00005, rounded to 4.0001,
    // but zkje is 3 × the already rounded 1.3334 = 4.0002. Swapping the rounding and the
    // multiplication would make the two equal.
    QTest::newRow("four decimal prices") << "0.####" << "0.####" << "0.####" << 3.0 << 1.33335 << 1.0 << 0.0 << 3.0
                                         << QVector<double>{4.0001, 1.3334, 4.0002, 0, 4.0002, 1.3334, 1};
    // Rounding early shows most with whole numbers: 3 × 1.5 = 4.5 gives je 5, while zkdj 1.5
    // becomes 2 and zkje 3 × 2 = 6. fzsl is 3 / 2 = 1.5, rounded to 2 by the ratio mask.
    QTest::newRow("whole amounts") << "0" << "0" << "0" << 3.0 << 1.5 << 1.0 << 0.0 << 2.0
                                   << QVector<double>{5, 2, 6, 0, 6, 2, 2};
    QTest::newRow("auxiliary quantity rounded") << "0.##" << "0.##" << "0.##" << 10.0 << 1.0 << 1.0 << 0.0 << 3.0
                                                << QVector<double>{10, 1, 10, 0, 10, 1, 3.33};
    // A ratio of 0 must not be divided by; fzsl is set to 0 and the other results are the same as
    // with any other ratio.
    QTest::newRow("ratio 0 gives fzsl 0") << "0.##" << "0.##" << "0.##" << 10.0 << 1.0 << 1.0 << 0.0 << 0.0
                                          << QVector<double>{10, 1, 10, 0, 10, 1, 0};
    // The amounts are 0 but the unit prices are not: hsdj is 5 + 13 % of 5 = 5.65, so it cannot
    // have been derived from hsje / sl.
    QTest::newRow("quantity 0") << "0.##" << "0.##" << "0.##" << 0.0 << 5.0 << 1.0 << 13.0 << 2.0
                                << QVector<double>{0, 5, 0, 0, 0, 5.65, 0};
    // je keeps the undiscounted 4 × 5 = 20; everything worked from zkdj, tax included, is 0.
    QTest::newRow("discount 0 makes it free") << "0.##" << "0.##" << "0.##" << 4.0 << 5.0 << 0.0 << 13.0 << 1.0
                                              << QVector<double>{20, 0, 0, 0, 0, 0, 4};
  }
  void forward() {
    QFETCH(QString, djMask);
    QFETCH(QString, jeMask);
    QFETCH(QString, ratioMask);
    QFETCH(double, sl);
    QFETCH(double, dj);
    QFETCH(double, zk);
    QFETCH(double, sll);
    QFETCH(double, ratio);
    QFETCH(QVector<double>, out);
    Line l = make(sl, dj, zk, sll, ratio);
    shell::re_calc(l, shell::receipt_profile(masks(djMask, jeMask, ratioMask)));
    // sl and dj are expected back unchanged: the forward calculation rounds its results, not the
    // typed numbers.
    check(l, {sl, dj, out[0], out[1], out[2], out[3], out[4], out[5], out[6]});
  }

  // The order of typing a receipt line: quantity and price, then a
  // new quantity keeps the amount, then the price again.
  void typing_sequence() {
    const shell::MathProfile p = shell::receipt_profile(masks("0.##", "0.##", "0.##"));
    Line l = make(10, 3, 1, 0);
    shell::re_calc(l, p);
    QCOMPARE(l.je, 30.0);
    // The kept je of 30 is spread over 12, so dj becomes 30 / 12 = 2.5.
    l.sl = 12;  // je is not 0: worked back
    shell::re_calc1(l, p, false);
    check(l, {12, 2.5, 30, 2.5, 30, 0, 30, 2.5, 10});  // fzsl not recomputed backwards
    l.dj = 3;
    // Going forward again brings fzsl up to date: it was still 10 from the first quantity and
    // becomes 12, with je 12 × 3 = 36.
    shell::re_calc(l, p);
    QCOMPARE(l.je, 36.0);
    QCOMPARE(l.fzsl, 12.0);
  }

  void backward_data() {
    QTest::addColumn<bool>("withTax");
    QTest::addColumn<bool>("keepPrice");
    QTest::addColumn<double>("sl");
    QTest::addColumn<double>("dj");
    QTest::addColumn<double>("zk");
    QTest::addColumn<double>("sll");
    QTest::addColumn<double>("typed");  // je, or hsje with tax
    QTest::addColumn<QVector<double>>("out");  // dj je zkdj zkje sj hsje hsdj
    // dj keeps four places (10 / 3 = 3.3333) whatever the price mask, while zkdj follows the mask
    // with 3.33. zkje is taken from the typed amount and stays 10; 3 × 3.33 would give 9.99.
    QTest::newRow("amount gives the price") << false << false << 3.0 << 0.0 << 1.0 << 0.0 << 10.0
                                            << QVector<double>{3.3333, 10, 3.33, 10, 0, 10, 3.33};
    // dj is 100 / 4 = 25 before discount. From there zkje is 100 × 0.9 = 90, sj 13 % of that,
    // 11.7, and hsje 101.7.
    QTest::newRow("amount with discount and tax") << false << false << 4.0 << 0.0 << 0.9 << 13.0 << 100.0
                                                  << QVector<double>{25, 100, 22.5, 90, 11.7, 101.7, 25.43};
    // With keepPrice the typed 50 is given up: je is worked out again as 10 × 3 = 30.
    QTest::newRow("order lines keep the price") << false << true << 10.0 << 3.0 << 1.0 << 0.0 << 50.0
                                                << QVector<double>{3, 30, 3, 30, 0, 30, 3};
    // Nothing can be divided by 0, so dj becomes 0 and the earlier 7 is lost, while the typed 50
    // stays in je, zkje and hsje.
    QTest::newRow("quantity 0") << false << false << 0.0 << 7.0 << 1.0 << 0.0 << 50.0
                                << QVector<double>{0, 50, 0, 50, 0, 50, 0};
    // The tax is taken out first: 113 / 1.13 = 100 gives je, and 100 / 10 gives dj.
    QTest::newRow("amount with tax") << true << false << 10.0 << 0.0 << 1.0 << 13.0 << 113.0
                                     << QVector<double>{10, 100, 10, 100, 13, 113, 11.3};
    // The typed amount with tax stays even where the parts do not add up to it.
    QTest::newRow("amount with tax kept") << true << false << 3.0 << 0.0 << 1.0 << 13.0 << 100.0
                                          << QVector<double>{29.4985, 88.4955752212389, 29.5, 88.4956, 11.5044,
                                                             100, 33.34};
    // dj stays 5 and je is 2 × 5 = 10, with sj 1. The typed hsje of 30 is kept all the same,
    // although the parts make 11.
    QTest::newRow("amount with tax, order line") << true << true << 2.0 << 5.0 << 1.0 << 10.0 << 30.0
                                                 << QVector<double>{5, 10, 5, 10, 1, 30, 5.5};
  }
  void backward() {
    QFETCH(bool, withTax);
    QFETCH(bool, keepPrice);
    QFETCH(double, sl);
    QFETCH(double, dj);
    QFETCH(double, zk);
    QFETCH(double, sll);
    QFETCH(double, typed);
    QFETCH(QVector<double>, out);
    const shell::MathProfile p = shell::receipt_profile(masks("0.##", "0.##", "0.##"));
    // A ratio of 2 makes a recomputed fzsl sl / 2, which is never the 99 set below.
    Line l = make(sl, dj, zk, sll, 2);
    l.fzsl = 99;  // left alone backwards
    if (withTax) {
      l.hsje = typed;
      // Both functions expect the typed amount to be in the line already: re_calc_tax starts from
      // hsje, re_calc1 from je.
      shell::re_calc_tax(l, p, keepPrice);
    } else {
      l.je = typed;
      shell::re_calc1(l, p, keepPrice);
    }
    QCOMPARE(l.dj, out[0]);
    QCOMPARE(l.je, out[1]);
    QCOMPARE(l.zkdj, out[2]);
    QCOMPARE(l.zkje, out[3]);
    QCOMPARE(l.sj, out[4]);
    QCOMPARE(l.hsje, out[5]);
    QCOMPARE(l.hsdj, out[6]);
    QCOMPARE(l.fzsl, 99.0);
  }

  // The sales bill's typed cells, one line each: the line is first worked
  // forward from its start values, then one cell is typed. keepPrice is a
  // draft being finished or lines taken from an order.
  void sales_typing_data() {
    QTest::addColumn<QString>("djMask");
    QTest::addColumn<QString>("jeMask");
    QTest::addColumn<bool>("keepPrice");
    QTest::addColumn<QVector<double>>("start");  // sl dj zk sll ratio
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<double>>("out");  // sl dj je zk zkdj zkje sll sj hsje hsdj fzsl
    const QString d2 = QStringLiteral("0.##"), d3 = QStringLiteral("0.###"), d6 = QStringLiteral("0.######");
    const QString a2 = QStringLiteral("0.##"), a0 = QStringLiteral("0");
    QTest::newRow("price: 10 at 2.5, tax 17")
        << d3 << a2 << false << QVector<double>{10, 0, 1, 17, 1} << "dj" << "2.5"
        << QVector<double>{10, 2.5, 25, 1, 2.5, 25, 17, 4.25, 29.25, 2.925, 10};
    // dj is 25 / 20 = 1.25. The tax per unit, 0.2125, is rounded to 0.213 before it is added,
    // hence hsdj 1.463. fzsl still shows the 10 of the start line.
    QTest::newRow("quantity keeps the amount")
        << d3 << a2 << false << QVector<double>{10, 2.5, 1, 17, 1} << "sl" << "20"
        << QVector<double>{20, 1.25, 25, 1, 1.25, 25, 17, 4.25, 29.25, 1.463, 10};
    QTest::newRow("quantity, draft or order: amount from the price")
        << d3 << a2 << true << QVector<double>{10, 2.5, 1, 17, 1} << "sl" << "20"
        << QVector<double>{20, 2.5, 50, 1, 2.5, 50, 17, 8.5, 58.5, 2.925, 10};
    // 30 / 7 gives dj 4.2857 and zkdj 4.29, but zkje stays at the kept 30 and is not 7 × 4.29 =
    // 30.03.
    QTest::newRow("quantity keeps the amount, two price places")
        << d2 << a0 << false << QVector<double>{3, 10, 1, 0, 1} << "sl" << "7"
        << QVector<double>{7, 4.2857, 30, 1, 4.29, 30, 0, 0, 30, 4.29, 3};
    // 4 × 1.3333 = 5.3332 is cut to 5 by the whole-number mask. zkdj is then 5 / 4 = 1.25, taken
    // from the rounded amount, while dj itself stays 1.3333.
    QTest::newRow("quantity, draft: amount at the amount-with-tax mask")
        << d2 << a0 << true << QVector<double>{3, 1.3333, 1, 0, 1} << "sl" << "4"
        << QVector<double>{4, 1.3333, 5, 1, 1.25, 5, 0, 0, 5, 1.25, 3};
    // The start line has je 0, so there is no amount to keep. The line is worked forward to 3 × 4
    // = 12, and fzsl follows to 3, unlike in the rows that keep the amount.
    QTest::newRow("quantity on a line without amount")
        << d2 << a2 << false << QVector<double>{0, 4, 1, 0, 1} << "sl" << "3"
        << QVector<double>{3, 4, 12, 1, 4, 12, 0, 0, 12, 4, 3};
    // je stays 3.9999 under the mask "0", but hsje obeys it: zkje 3.99 + sj 0.5187 = 4.5087
    // becomes 5.
    QTest::newRow("amount at four places whatever the mask")
        << d2 << a0 << false << QVector<double>{3, 0, 1, 13, 1} << "dj" << "1.3333"
        << QVector<double>{3, 1.3333, 3.9999, 1, 1.33, 3.99, 13, 0.5187, 5, 1.5, 3};
    QTest::newRow("amount gives the price")
        << d3 << a2 << false << QVector<double>{3, 0, 1, 0, 1} << "je" << "10"
        << QVector<double>{3, 3.3333, 10, 1, 3.333, 10, 0, 0, 10, 3.333, 3};
    QTest::newRow("amount with tax 117 at 17")
        << d3 << a2 << false << QVector<double>{1, 0, 1, 17, 1} << "hsje" << "117"
        << QVector<double>{1, 100, 100, 1, 100, 100, 17, 17, 117, 117, 1};
    // The discount plays no part in working back: je is 117 / 1.17 = 100. zkje 90 and sj 15.3 add
    // up to 105.3, which shows in hsdj, while hsje keeps the typed 117.
    QTest::newRow("amount with tax kept under a discount")
        << d3 << a2 << false << QVector<double>{1, 0, 0.9, 17, 1} << "hsje" << "117"
        << QVector<double>{1, 100, 100, 0.9, 90, 90, 17, 15.3, 117, 105.3, 1};
    QTest::newRow("negative discount becomes 1")
        << d2 << a2 << false << QVector<double>{2, 10, 0.5, 0, 1} << "zk" << "-0.5"
        << QVector<double>{2, 10, 20, 1, 10, 20, 0, 0, 20, 10, 2};
    QTest::newRow("discount 0 stays")
        << d2 << a2 << false << QVector<double>{2, 10, 1, 0, 1} << "zk" << "0"
        << QVector<double>{2, 10, 20, 0, 0, 0, 0, 0, 0, 0, 2};
    QTest::newRow("negative tax rate becomes 0")
        << d2 << a2 << false << QVector<double>{2, 10, 1, 13, 1} << "sll" << "-3"
        << QVector<double>{2, 10, 20, 1, 10, 20, 0, 0, 20, 10, 2};
    QTest::newRow("discounted price gives the ratio")
        << d2 << a2 << false << QVector<double>{4, 25, 1, 0, 1} << "zkdj" << "20"
        << QVector<double>{4, 25, 100, 0.8, 20, 80, 0, 0, 80, 20, 4};
    // The typed 2 is not kept. It only yields zk = 2 / 3 = 0.6667, and zkdj is then worked out
    // again as 3 × 0.6667 = 2.0001, which also carries into zkje 6.0003.
    QTest::newRow("discounted price: ratio at four places")
        << d6 << a2 << false << QVector<double>{3, 3, 1, 0, 1} << "zkdj" << "2"
        << QVector<double>{3, 3, 9, 0.6667, 2.0001, 6.0003, 0, 0, 6, 2.0001, 3};
    QTest::newRow("discounted price 0 gives the ratio 0")
        << d2 << a2 << false << QVector<double>{4, 25, 1, 0, 1} << "zkdj" << "0"
        << QVector<double>{4, 25, 100, 0, 0, 0, 0, 0, 0, 0, 4};
    QTest::newRow("discounted amount gives the ratio")
        << d2 << a2 << false << QVector<double>{4, 25, 1, 0, 1} << "zkje" << "85"
        << QVector<double>{4, 25, 100, 0.85, 21.25, 85, 0, 0, 85, 21.25, 4};
    // je is 0 because sl is, so 10 / 0 is avoided by setting zk to 0; the typed 10 does not
    // survive in zkje.
    QTest::newRow("discounted amount without an amount gives the ratio 0")
        << d2 << a2 << false << QVector<double>{0, 5, 1, 0, 1} << "zkje" << "10"
        << QVector<double>{0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A typed 0 does not clear sl. It stays 5, and fzsl is worked out again from it: 5 / 12 =
    // 0.4167, shown as 0.42.
    QTest::newRow("second unit 0 leaves the quantity")
        << d2 << a2 << false << QVector<double>{5, 2, 1, 0, 12} << "fzsl" << "0"
        << QVector<double>{5, 2, 10, 1, 2, 10, 0, 0, 10, 2, 0.42};
    // sl becomes 3 × 12 = 36 and the line is worked forward from it, giving je 72.
    QTest::newRow("second unit 3 at ratio 12")
        << d2 << a2 << false << QVector<double>{5, 2, 1, 0, 12} << "fzsl" << "3"
        << QVector<double>{36, 2, 72, 1, 2, 72, 0, 0, 72, 2, 3};
    // A typed value other than 0 does replace sl, here with 3 × 0 = 0, so the amounts drop to 0
    // while dj and zkdj keep their 2.
    QTest::newRow("second unit at ratio 0 gives fzsl 0")
        << d2 << a2 << false << QVector<double>{5, 2, 1, 0, 0} << "fzsl" << "3"
        << QVector<double>{0, 2, 0, 1, 2, 0, 0, 0, 0, 2, 0};
  }
  void sales_typing() {
    QFETCH(QString, djMask);
    QFETCH(QString, jeMask);
    QFETCH(bool, keepPrice);
    QFETCH(QVector<double>, start);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QVector<double>, out);
    const shell::MathProfile p = shell::sales_profile(masks(djMask, jeMask, "0.##"));
    Line l = make(start[0], start[1], start[2], start[3], start[4]);
    // Has to come before the typing: whether a new sl keeps the amount depends on the je this
    // leaves in the line, and the expected fzsl is often the one computed here.
    shell::re_calc(l, p);
    QVERIFY(shell::type_number(l, field, text, p, keepPrice));
    // zk and sll are compared here because Expect has no place for them; the list below therefore
    // skips out[3] and out[6].
    QCOMPARE(l.zk, out[3]);
    QCOMPARE(l.sll, out[6]);
    check(l, {out[0], out[1], out[2], out[4], out[5], out[7], out[8], out[9], out[10]});
  }

  void typed_values_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty quantity") << "sl" << "" << 0.0;
    // The seventh place decides: 1.23456789 goes up to 1.234568.
    QTest::newRow("quantity at 6 decimals") << "sl" << "1.23456789" << 1.234568;
    QTest::newRow("negative discount") << "zk" << "-0.5" << 1.0;
    QTest::newRow("discount 0 stays") << "zk" << "0" << 0.0;
    // A lone blank counts as empty and gives 0. Under this profile that 0 stands, as the row
    // before shows; only a negative entry turns into 1.
    QTest::newRow("empty discount") << "zk" << " " << 0.0;
    QTest::newRow("discount at 4 decimals") << "zk" << "0.85555" << 0.8556;
    QTest::newRow("negative tax rate") << "sll" << "-3" << 0.0;
    QTest::newRow("tax rate at 4 decimals") << "sll" << "13.00005" << 13.0001;
  }
  void typed_values() {
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(double, value);
    const shell::MathProfile p = shell::receipt_profile(masks("0.##", "0.##", "0.##"));
    // Columns other than "sl" and "zk" fall through to the tax rate. Only the discount and the tax
    // rate take the profile, since their rules can differ by document.
    const double got = column == "sl" ? shell::typed_number(text)
                       : column == "zk" ? shell::typed_discount(text, p)
                                        : shell::typed_tax_rate(text, p);
    QCOMPARE(got, value);
  }

  // The members round amounts differently: the sales bill keeps four places of
  // je whatever the amount mask; returns and orders two, hsje unrounded.
  void profiles() {
    // The amount mask "0" makes the profiles tell apart: whatever keeps decimals below does so in
    // spite of the mask.
    const SysConfig c = masks("0.##", "0", "0.##");
    Line l = make(3, 1.3333, 1, 13);
    // Each profile gets its own copy of the line before any calculation, so no result can leak
    // into the next one.
    Line sales = l, receipt = l, ret = l;
    shell::re_calc(receipt, shell::receipt_profile(c));
    shell::re_calc(sales, shell::sales_profile(c));
    shell::re_calc(ret, shell::return_order_profile(c));
    QCOMPARE(receipt.je, 4.0);
    QCOMPARE(sales.je, 3.9999);
    QCOMPARE(ret.je, 4.0);
    QCOMPARE(ret.zkje, 3.99);
    QCOMPARE(ret.sj, 0.52);
    QCOMPARE(ret.hsje, 4.51);  // unrounded sum of two 2-place values
    QCOMPARE(receipt.hsje, 5.0);
    // Stock documents: the amount at two places whatever the amount mask,
    // the auxiliary quantity by its mask.
    Line stock = make(3, 1.234, 0, 0);
    // 3 × 1.234 = 3.702 gives 3.7 at two places, where the mask "0" would give 4. zk is 0 here and
    // does not touch je.
    shell::re_calc(stock, shell::stock_profile(c));
    QCOMPARE(stock.je, 3.7);
    Line aux = make(10, 1, 0, 0, 4);
    // 10 / 4 = 2.5 survives only because the ratio mask has one place; the amount mask "0" would
    // make it 3.
    shell::re_calc(aux, shell::stock_profile(masks("0.##", "0", "0.#")));
    QCOMPARE(aux.fzsl, 2.5);
  }

  // The sales return against the sales bill on the same line: amounts at two
  // places where the bill keeps four, the amount with tax unrounded; a
  // discount typed as 0 stays 0 on the sales return, where the purchase
  // return and the orders make it 1.
  void sales_return_data() {
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QVector<double>>("in");   // sl dj zk sll
    QTest::addColumn<QVector<double>>("out");  // je zkdj zkje sj hsje hsdj
    // Each step starts from the rounded one before: 3.018 becomes 3.02, 17 % of that is 0.5134,
    // rounded to 0.51, and the two make 3.53.
    QTest::newRow("sales return: 3 at 1.006, tax 17")
        << "return" << QVector<double>{3, 1.006, 1, 17} << QVector<double>{3.02, 1.006, 3.02, 0.51, 3.53, 1.177};
    // Unrounded to two places, 3.018 gives sj 0.5131 and a sum of 3.5311. The mask brings hsje to
    // the same 3.53 as on the return, so the difference shows only in the parts.
    QTest::newRow("sales bill: the same line at four places")
        << "bill" << QVector<double>{3, 1.006, 1, 17} << QVector<double>{3.018, 1.006, 3.018, 0.5131, 3.53, 1.177};
    QTest::newRow("sales return: discounted price 8 on 10")
        << "return" << QVector<double>{2, 10, 0.8, 0} << QVector<double>{20, 8, 16, 0, 16, 8};
  }
  void sales_return() {
    QFETCH(QString, profile);
    QFETCH(QVector<double>, in);
    QFETCH(QVector<double>, out);
    const SysConfig c = masks("0.###", "0.##", "0.##");
    const shell::MathProfile p = profile == "bill" ? shell::sales_profile(c) : shell::sales_return_profile(c);
    Line l = make(in[0], in[1], in[2], in[3]);
    shell::re_calc(l, p);
    // The last value is sl again, because the line has ratio 1 and fzsl must equal it.
    check(l, {in[0], in[1], out[0], out[1], out[2], out[3], out[4], out[5], in[0]});
  }
  void return_discount_entry_data() {
    QTest::addColumn<bool>("salesReturn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("zk");
    QTest::newRow("sales return: 0 stays") << true << "0" << 0.0;
    QTest::newRow("sales return: empty counts 0") << true << "" << 0.0;
    QTest::newRow("sales return: negative is none") << true << "-0.5" << 1.0;
    QTest::newRow("sales return: two places") << true << "0.333" << 0.33;
    // The same text "0" as in the first row, but under return_order_profile it becomes 1, so the
    // full price applies.
    QTest::newRow("purchase return and orders: 0 is none") << false << "0" << 1.0;
  }
  void return_discount_entry() {
    QFETCH(bool, salesReturn);
    QFETCH(QString, text);
    QFETCH(double, zk);
    const SysConfig c = masks("0.##", "0.##", "0.##");
    const shell::MathProfile p = salesReturn ? shell::sales_return_profile(c) : shell::return_order_profile(c);
    QCOMPARE(shell::typed_discount(text, p), zk);
  }

  // The retail counters: the discounted amount at four places (two at the
  // return counter), tax at two, the amount with tax their unrounded sum;
  // the amount due at two places and the change against it.
  void counter_data() {
    QTest::addColumn<bool>("returnCounter");
    QTest::addColumn<QString>("djMask");
    QTest::addColumn<QVector<double>>("in");   // sl dj zk sll tendered
    QTest::addColumn<QVector<double>>("out");  // je zkdj zkje sj hsje hsdj due change
    QTest::newRow("counter: 3 at 9.99, 10 % off")
        << false << "0.##" << QVector<double>{3, 9.99, 0.9, 0, 30}
        << QVector<double>{29.97, 8.99, 26.97, 0, 26.97, 8.99, 26.97, 3.03};
    // With a four-place price mask zkdj is 8.991 and zkje 26.973. The amount due is rounded to
    // 26.97, and the change is 30 - 26.97 = 3.03.
    QTest::newRow("counter: four places of the discounted amount")
        << false << "0.####" << QVector<double>{3, 9.99, 0.9, 0, 30}
        << QVector<double>{29.97, 8.991, 26.973, 0, 26.973, 8.991, 26.97, 3.03};
    QTest::newRow("return counter: two places")
        << true << "0.####" << QVector<double>{3, 9.99, 0.9, 0, 30}
        << QVector<double>{29.97, 8.991, 26.97, 0, 26.97, 8.991, 26.97, 3.03};
    // sj is 13 % of 3.99 = 0.5187, rounded to 0.52 before adding, so hsje is 4.51 and the change
    // from 5 is 0.49.
    QTest::newRow("counter: tax on the discounted amount")
        << false << "0.##" << QVector<double>{3, 1.3333, 1, 13, 5}
        << QVector<double>{4, 1.33, 3.99, 0.52, 4.51, 1.5, 4.51, 0.49};
    // A tender below the amount due gives a negative change, 50 - 87.5 = -37.5; it is not held at
    // 0.
    QTest::newRow("counter: amount due rounded, short tender")
        << false << "0.####" << QVector<double>{1, 87.5049, 1, 0, 50}
        << QVector<double>{87.5, 87.5049, 87.5049, 0, 87.5049, 87.5049, 87.5, -37.5};
  }
  void counter() {
    QFETCH(bool, returnCounter);
    QFETCH(QString, djMask);
    QFETCH(QVector<double>, in);
    QFETCH(QVector<double>, out);
    // The amount mask "0" is passed although the rows expect decimals: neither counter profile may
    // round amounts by it, or 29.97 would come out as 30.
    const SysConfig c = masks(djMask, "0", "0.##");
    const shell::MathProfile p = returnCounter ? shell::return_counter_profile(c) : shell::counter_profile(c);
    Line l = make(in[0], in[1], in[2], in[3]);
    shell::re_calc(l, p);
    check(l, {in[0], in[1], out[0], out[1], out[2], out[3], out[4], out[5], in[0]});
    const double due = shell::counter_amount_due(l.hsje);
    QCOMPARE(due, out[6]);
    // The change is taken from the rounded amount due and not from hsje; with hsje 26.973 it would
    // be 3.027.
    QCOMPARE(shell::counter_change(in[4], due), out[7]);
  }

  // Discount typed at the counters: four places at the till, two at the
  // return counter, and 0 means none at both.
  void counter_discount_entry_data() {
    QTest::addColumn<bool>("returnCounter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("zk");
    QTest::newRow("counter: four places") << false << "0.85555" << 0.8556;
    QTest::newRow("counter: 0 is none") << false << "0" << 1.0;
    // Three typed places meet a limit of two, and the half goes up: 0.855 becomes 0.86. The till
    // would keep it as 0.855.
    QTest::newRow("return counter: two places") << true << "0.855" << 0.86;
    QTest::newRow("return counter: negative is none") << true << "-1" << 1.0;
  }
  void counter_discount_entry() {
    QFETCH(bool, returnCounter);
    QFETCH(QString, text);
    QFETCH(double, zk);
    const SysConfig c = masks("0.##", "0.##", "0.##");
    const shell::MathProfile p = returnCounter ? shell::return_counter_profile(c) : shell::counter_profile(c);
    QCOMPARE(shell::typed_discount(text, p), zk);
  }

  // A mask rounds as the number it shows reads back.
  void masks_round_as_shown() {
    // round_mask and format_mask are held against each other and not against fixed results, so a
    // change to the rounding of one must be made in the other too. Numbers like 2.675 and 1.005
    // are stored slightly below the half they show, which is where two ways of rounding drift
    // apart first.
    for (const char* mask : {"0", "0.##", "0.00", "0.####", "#0.000000", "0."})
      for (double v : {0.0, -0.0, 12.0, 2.675, -2.675, 1.005, 0.1 + 0.2, 99999.995, -1234.56789, 1e-9})
        QCOMPARE(shell::round_mask(v, mask), text::format_mask(v, mask).toDouble());
  }

  void totals() {
    shell::Totals t;
    Line a = make(1, 100, 0.9, 13);
    shell::re_calc(a, shell::receipt_profile(masks("0.##", "0.##", "0.##")));
    // One such line has je 100, zkje 90 and sj 11.7. Added twice, je and zkje double, while the
    // tax is counted once.
    t.add(a, true);
    t.add(a, false);  // not flagged "Y": no tax counted, though sj is computed
    QCOMPARE(t.je, 200.0);
    QCOMPARE(t.zkje, 180.0);
    QCOMPARE(t.tax, 11.7);
    // The 30 comes off the sum of zkje, 180 - 30 = 150; neither je nor the tax enters into it.
    QCOMPARE(t.after_discount(30), 150.0);
  }
};

TALLYRA_TEST_MAIN(LineMathTest)
#include "test_line_math.moc"
