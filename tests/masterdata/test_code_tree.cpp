// The code-tree rules as pure functions: splitting, depth, width, row keys.
#include <QApplication>
#include <QtTest>

#include "masterdata/trees/code_tree.h"
#include "tests/support/fixture.h"

using namespace masterdata::tree;

// Checks the arithmetic behind hierarchical codes in which each level takes w characters, working
// on plain values with no database or window. The slots ending in _data fill tables, and Qt Test
// runs the slot of the same name once per row, so the names and column names of a pair must stay
// in step. The remaining slots compare fixed examples directly.
class CodeTreeTest : public QObject {
  Q_OBJECT
 private slots:
  void splitting_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("parentPart");
    QTest::addColumn<QString>("item");
    QTest::newRow("sibling of a top row") << "01" << 2 << 1 << "" << "";
    QTest::newRow("sibling on an empty table") << "" << 2 << 1 << "" << "";
    // Mode 1 drops the last w characters: 010203 with w 2 gives the parent part 0102, and the item
    // is left blank for the new code.
    QTest::newRow("sibling at level 3") << "010203" << 2 << 1 << "0102" << "";
    QTest::newRow("child takes the whole code") << "0102" << 2 << 2 << "0102" << "";
    QTest::newRow("child of the top with w 3") << "001" << 3 << 2 << "001" << "";
    QTest::newRow("edit a top row") << "01" << 2 << 3 << "" << "01";
    QTest::newRow("edit a level-3 row") << "010203" << 2 << 3 << "0102" << "03";
    QTest::newRow("edit with w 1") << "123" << 1 << 3 << "12" << "3";
  }
  void splitting() {
    QFETCH(QString, code);
    QFETCH(int, w);
    QFETCH(int, mode);
    QFETCH(QString, parentPart);
    QFETCH(QString, item);
    // The table holds the mode as an int: 1 for a sibling, 2 for a child, 3 for editing the row
    // itself.
    const SplitCode s = split_code(code, w, static_cast<Mode>(mode));
    QCOMPARE(s.parentPart, parentPart);
    QCOMPARE(s.item, item);
  }

  void depth_and_width_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("w");
    QTest::addColumn<bool>("childAllowed");
    QTest::newRow("8 of 10 with w 2") << "01020304" << 2 << true;
    QTest::newRow("10 with w 2") << "0102030405" << 2 << false;
    QTest::newRow("5 with w 1") << "12345" << 1 << false;
    // With w 4 the present length decides, not the length a child would have: 19 still passes
    // although the child would reach 23, while 20 is refused.
    QTest::newRow("19 with w 4") << QString(19, QLatin1Char('1')) << 4 << true;
    QTest::newRow("20 with w 4") << QString(20, QLatin1Char('1')) << 4 << false;
  }
  void depth_and_width() {
    QFETCH(QString, code);
    QFETCH(int, w);
    QFETCH(bool, childAllowed);
    QCOMPARE(can_add_child(code, w), childAllowed);
  }

  void item_width() {
    QVERIFY(item_width_ok(QStringLiteral("01"), 2));
    // Surrounding blanks don't count towards the width, so these four characters pass as two.
    QVERIFY(item_width_ok(QStringLiteral(" 01 "), 2));
    QVERIFY(!item_width_ok(QStringLiteral("1"), 2));
    QVERIFY(!item_width_ok(QStringLiteral("12"), 3));
    QCOMPARE(width_message(2), QStringLiteral("每级编码长度为2位"));
    QCOMPARE(width_message(3), QStringLiteral("每级编码长度为3位"));
  }

  void row_keys_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<int>("w");
    QTest::addColumn<QString>("text");
    QTest::newRow("7 with w 2") << qint64(7) << 2 << "07";
    QTest::newRow("42 with w 3") << qint64(42) << 3 << "042";
    // Padding only lengthens: a number already wider than w keeps all its digits.
    QTest::newRow("100 with w 2 stays") << qint64(100) << 2 << "100";
    QTest::newRow("w 10") << qint64(5) << 10 << "0000000005";
    // At w 10 the key is still filled with zeros, at w 12 it comes back as the bare number.
    QTest::newRow("w 12 plain") << qint64(5) << 12 << "5";
  }
  void row_keys() {
    QFETCH(qint64, n);
    QFETCH(int, w);
    QFETCH(QString, text);
    QCOMPARE(id_text(n, w), text);
  }

  void parents_and_levels() {
    QCOMPARE(parent_codes(QStringLiteral("010203"), 2), (QStringList{"01", "0102"}));
    // Cutting w characters from a top code leaves nothing, and that empty rest is not listed as a
    // parent.
    QCOMPARE(parent_codes(QStringLiteral("01"), 2), QStringList{});
    // A code whose length is no multiple of w loses w characters at a time
    // from its end.
    QCOMPARE(parent_codes(QStringLiteral("A01"), 2), QStringList{"A"});
    // C0001 loses 01, then 00, giving C00 and C; the list runs from the shortest code to the
    // longest.
    QCOMPARE(parent_codes(QStringLiteral("C0001"), 2), (QStringList{"C", "C00"}));
    QCOMPARE(parent_codes(QStringLiteral("C0001"), 1), (QStringList{"C", "C0", "C00", "C000"}));
    QCOMPARE(level_of(QStringLiteral("010203"), 2), 3);
    QCOMPARE(level_of(QString(), 2), 0);
  }
};

TALLYRA_TEST_MAIN(CodeTreeTest)
#include "test_code_tree.moc"
