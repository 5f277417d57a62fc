// Rounding by display masks and the GBK byte rules.
#include <QApplication>
#include <QtTest>

#include <cmath>
#include <limits>

#include "platform/text/gbk.h"
#include "platform/text/numfmt.h"
#include "tests/support/fixture.h"

// Pins down how numbers round, both as masked text and as doubles, and how text turns into GBK
// bytes. Qt Test runs a _data slot first and then its namesake once per row. The mask table fixes
// the expected strings, and a later test compares round_to with the text format_mask gives for the
// same value. The slots share no state, so their order does not matter.
class NumfmtTest : public QObject {
  Q_OBJECT
 private slots:
  void masks_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("drop zeros") << 3.5 << "0.##" << "3.5";
    QTest::newRow("integer") << 3.0 << "0.##" << "3";
    // The double nearest 2.675 lies just below it, so rounding its exact binary value would give
    // 2.67. Taken to 15 significant digits first it is 2.67500000000000, a tie, which goes to
    // 2.68.
    QTest::newRow("half up") << 2.675 << "0.##" << "2.68";
    QTest::newRow("half away from zero") << -2.675 << "0.##" << "-2.68";
    QTest::newRow("carry") << 9.995 << "0.##" << "10";
    QTest::newRow("below half") << 0.0049 << "0.##" << "0";
    // A result of zero carries no minus, so "-0" is wrong here.
    QTest::newRow("negative to zero") << -0.0001 << "0.##" << "0";
    QTest::newRow("first place") << 0.005 << "0.##" << "0.01";
    QTest::newRow("six places") << 1.0 / 3.0 << "0.######" << "0.333333";
    QTest::newRow("four places") << 110.0 / 3.0 << "0.####" << "36.6667";
    QTest::newRow("no decimals") << 2.5 << "0" << "3";
    QTest::newRow("fixed") << 3.5 << "0.00" << "3.50";
    QTest::newRow("grouped") << 1234567.891 << "#,##0.00" << "1,234,567.89";
    // 1e20 is past the range of a 64-bit integer, so the digits cannot come by way of one.
    QTest::newRow("large") << 1e20 << "0" << "100000000000000000000";
    QTest::newRow("float noise") << 0.1 + 0.2 << "0.######" << "0.3";
    // An exact tie at the 15th significant digit rounds up, not to even.
    QTest::newRow("15th digit tie") << 463093670900.0625 << "0.###" << "463093670900.063";
    QTest::newRow("15th digit tie, whole") << 102332674043372.5 << "0" << "102332674043373";
    QTest::newRow("15th digit tie, negative") << -178200449176960.5 << "0.#" << "-178200449176961";
    // The 15-digit limit reaches whole numbers too: the 16th digit, 5, rounds the tens from 6 to 7
    // and leaves a 0.
    QTest::newRow("16 digits") << 4159413994695065.0 << "0" << "4159413994695070";
    QTest::newRow("nines carry") << 9.9999999999999995 << "0.##" << "10";
  }
  void masks() {
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(text::format_mask(value, mask), expected);
  }

  void rounding_reads_back() {
    QCOMPARE(text::round6(0.1 + 0.2), 0.3);
    QCOMPARE(text::round_to(2.675, 2), 2.68);
    QCOMPARE(text::round_to(463093670900.0625, 3), 463093670900.063);
    // Negative zero equals 0 when compared, so only the sign bit shows it.
    QVERIFY(!std::signbit(text::round6(-1e-9)));
    // Infinity and NaN are no 0: a sign test on them never passes them as one.
    QCOMPARE(text::round6(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    QCOMPARE(text::round_to(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
    QVERIFY(std::isnan(text::round6(std::nan(""))));
    // The bound of every quantity, price and amount, itself within it.
    QVERIFY(text::number_in_range(1e12) && text::number_in_range(-1e12));
    // The first value is 100 past the bound. NaN compares false with everything, so a check that
    // only looks for values outside the bound would let it in.
    QVERIFY(!text::number_in_range(1.0000000001e12) && !text::number_in_range(std::nan("")));
    QCOMPARE(text::decimals_mask(0), QString("0"));
    QCOMPARE(text::decimals_mask(4), QString("0.####"));
    QCOMPARE(text::plain_number(5.5), QString("5.5"));
    QCOMPARE(text::plain_number(1e-7), QString("0.0000001"));
  }

  // Rounding reads back as the rounded text does, whole numbers and ties
  // near the 15th digit included.
  void rounding_agrees_with_the_text_data() {
    QTest::addColumn<double>("value");
    const double values[] = {0.0, -0.0, 7, -7, 999999999999999, -999999999999999, 1e15, 123456789012345678.0,
                             2.675, -2.675, 0.1 + 0.2, 1.00005, 102332674043372.5, 463093670900.0625, 1e-7, -4.5e-7};
    // Seventeen significant digits tell any two doubles apart, so each row gets its own name.
    for (double v : values) QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
  }
  void rounding_agrees_with_the_text() {
    QFETCH(double, value);
    for (int decimals : {0, 2, 4, 6}) {
      const double rounded = text::round_to(value, decimals);
      QCOMPARE(rounded, text::format_mask(value, text::decimals_mask(decimals)).toDouble());
      QVERIFY(!std::signbit(rounded) || rounded != 0);
    }
  }

  void gbk_bytes() {
    QCOMPARE(text::to_gbk(QStringLiteral("中")), QByteArray("\xd6\xd0"));
    QCOMPARE(text::gbk_length(QStringLiteral("测试ab")), 6);
    QCOMPARE(text::from_gbk(text::to_gbk(QStringLiteral("密码abc"))), QStringLiteral("密码abc"));
    // The emoji is two UTF-16 units and has no GBK code; each unit becomes one question mark.
    QCOMPARE(text::to_gbk(QStringLiteral("a😀b")), QByteArray("a??b"));
  }
};

TALLYRA_TEST_MAIN(NumfmtTest)
#include "test_numfmt.moc"
