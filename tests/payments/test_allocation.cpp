// Automatic allocation of a voucher's amount over the partner's open
// documents: the three passes, on lines as the voucher shows them (a return
// negative, an empty line without a document).
#include <QApplication>
#include <QtTest>

#include <optional>

#include "payments/settlement.h"
#include "platform/text/numfmt.h"
#include "tests/support/fixture.h"

using Balances = QVector<std::optional<double>>;
Q_DECLARE_METATYPE(Balances)

class AllocationTest : public QObject {
  Q_OBJECT
 private slots:
  void three_passes_data() {
    QTest::addColumn<double>("payment");
    QTest::addColumn<double>("discount");
    QTest::addColumn<Balances>("ye");
    QTest::addColumn<QVector<double>>("jsje");
    QTest::addColumn<double>("left");
    const std::optional<double> empty;
    QTest::newRow("receipts only, the last paid in part")
        << 100.0 << 0.0 << Balances{80.0, 70.0, 40.0} << QVector<double>{80, 20, 0} << 0.0;
    QTest::newRow("a return adds to the pool")
        << 100.0 << 0.0 << Balances{80.0, 70.0, -30.0} << QVector<double>{80, 50, -30} << 0.0;
    QTest::newRow("the discount is allocated with the payment")
        << 1000.0 << 50.0 << Balances{1050.0, empty} << QVector<double>{1050, 0} << 0.0;
    QTest::newRow("a return larger than all receipts is used in part")
        << 60.0 << 0.0 << Balances{50.0, -300.0, 20.0} << QVector<double>{50, -10, 20} << 0.0;
    QTest::newRow("a pool left over releases the returns")
        << 200.0 << 0.0 << Balances{-30.0, 80.0, empty, -20.0} << QVector<double>{0, 80, 0, 0} << 120.0;
    QTest::newRow("no residue of the arithmetic reaches a further line")
        << 0.1 << 0.2 << Balances{0.3, 0.5} << QVector<double>{0.3, 0} << 0.0;
    // Balances carrying more places than the pool is told at: the pool is
    // used up by the first three and nothing is left for a fourth.
    QTest::newRow("balances with more than 6 decimals never settle beyond the payment")
        << 100.0 << 0.0 << Balances{33.3333333, 33.3333333, 33.3333333, 10.0}
        << QVector<double>{33.3333333, 33.3333333, 33.3333333, 0} << 0.0;
    QTest::newRow("a return with more than 6 decimals adds to the pool as it stands")
        << 10.0 << 0.0 << Balances{-20.0000004, 30.0000004} << QVector<double>{-20.0000004, 30.0000004} << 0.0;
    QTest::newRow("no open documents")
        << 100.0 << 0.0 << Balances{empty, empty} << QVector<double>{0, 0} << 100.0;
  }
  void three_passes() {
    QFETCH(double, payment);
    QFETCH(double, discount);
    QFETCH(Balances, ye);
    QFETCH(QVector<double>, jsje);
    QFETCH(double, left);
    const payments::Allocation a = payments::allocate(ye, payment, discount);
    QCOMPARE(a.jsje.size(), jsje.size());
    for (qsizetype i = 0; i < jsje.size(); ++i) QCOMPARE(text::round6(a.jsje[i]), text::round6(jsje[i]));
    QCOMPARE(a.left, left);
    // What the lines settle is the pool less what is left, to the last place
    // of the number rule, never more.
    double settled = 0;
    for (double j : a.jsje) settled += j;
    QVERIFY2(text::round6(settled + a.left - text::round6(payment + discount)) <= 0,
             qPrintable(text::plain_number(settled)));
  }
};

TALLYRA_TEST_MAIN(AllocationTest)
#include "test_allocation.moc"
