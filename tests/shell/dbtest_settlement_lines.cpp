// The settlement lines of a voucher: the open documents they are listed from,
// returns shown negative, the lines of a saved voucher, typing an amount, and
// the lines dropped before a save.
#include <QApplication>
#include <QtTest>

#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/frame/settlement_lines.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

using shell::OpenDocument;
using shell::SettlementLines;

// Checks SettlementLines through both its dataset and its grid text. Each test builds its own
// widget, dataset and lines object, fills it with list() or open_saved(), changes amounts, and
// reads the result back by row. The account database opened in init matters to the saved-voucher
// test, which seeds the rows it opens.
class SettlementLinesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  static OpenDocument item(qint64 id, const QString& djbh, double je, double ye, int djlx) {
    OpenDocument it;
    it.id = id;
    it.rq = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    it.djbh = djbh;
    it.je = je;
    it.ye = ye;
    it.djlx = djlx;
    return it;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanup() {
    reset_shared_state();
    set.reset();
  }

  void listed_documents_and_returns() {
    QWidget w;
    db::Dataset ds;
    // The 2 is the djlx of JT-1, the document that must come out negative. The saved-voucher test
    // passes 5, and there the djlx 5 document is the negative one.
    SettlementLines lines(ds, "fkd", 2, &w);
    lines.list({item(5, "JH-1", 100, 80, 1), item(6, "JT-1", 30, 30, 2)}, 11);
    // Two documents are padded with empty lines up to the 11 asked for, so row 2 below is the
    // first line without a document.
    QCOMPARE(ds.rowCount(), 11);
    QCOMPARE(ds.value(0, "hh").toInt(), 1);
    QCOMPARE(lines.document(1), qint64(6));
    QCOMPARE(lines.item(1).ye, -30.0);
    QCOMPARE(lines.grid()->cellText(1, "je"), QStringLiteral("-30"));
    QCOMPARE(lines.grid()->cellText(0, "djbh"), QStringLiteral("JH-1"));
    QVERIFY(!lines.holds_document(2));
    // Eleven documents or more: no empty lines.
    QVector<OpenDocument> many;
    // Listing again replaces the earlier lines: 12 rows result, not 11 + 12. hh counts from 1, so
    // row 11 carries 12.
    for (int i = 1; i <= 12; ++i) many << item(i, QString("JH-%1").arg(i), 10, 10, 1);
    lines.list(many, 11);
    QCOMPARE(ds.rowCount(), 12);
    QCOMPARE(ds.value(11, "hh").toInt(), 12);
  }

  void typed_amounts_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("jsje");
    QTest::newRow("a document line, rounded to 6 decimals") << 0 << "12.34567891" << true << 12.345679;
    QTest::newRow("a negative amount on a return") << 1 << "-5" << true << -5.0;
    QTest::newRow("more than the open balance is taken") << 0 << "500" << true << 500.0;
    QTest::newRow("not a number keeps the amount") << 0 << "12a" << false << 7.0;
    QTest::newRow("emptied: 0") << 0 << "" << true << 0.0;
    // Row 2 lies past the two documents: the text is accepted, yet the amount stays 0.
    QTest::newRow("an empty line keeps 0") << 2 << "40" << true << 0.0;
  }
  void typed_amounts() {
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(double, jsje);
    QWidget w;
    db::Dataset ds;
    SettlementLines lines(ds, "fkd", 2, &w);
    lines.list({item(5, "JH-1", 100, 80, 1), item(6, "JT-1", 30, 30, 2)}, 11);
    // Starting row 0 at 7 tells a refused entry, which leaves 7, from an emptied one, which gives
    // 0.
    lines.set_amount(0, 7.0);
    QCOMPARE(lines.type_amount(row, typed), taken);
    QCOMPARE(lines.amount(row), jsje);
  }

  // A saved voucher shows the documents it settled, a return negative, and
  // only the lines that settle something are kept for the save.
  void saved_lines_and_blank_lines() {
    c().exec("insert into prindx (id, rq, djbh, djlx, je, ye) values (5, '2026-05-01 00:00:00', 'XS-1', 4, 100, 20), "
             "(6, '2026-05-02 00:00:00', 'XT-1', 5, 30, 0)");
    // hh jumps from 1 to 3, but the second line still lands in row 1. Two saved lines and 11 empty
    // ones make the 13 rows, and the footer adds 80 and -30 to 50.
    c().exec("insert into skd (id, hh, djid, jsje) values (9, 1, 5, 80), (9, 3, 6, -30)");
    QWidget w;
    db::Dataset ds;
    SettlementLines lines(ds, "skd", 5, &w);
    lines.open_saved(9, 11);
    QCOMPARE(ds.rowCount(), 13);
    QCOMPARE(lines.item(1).je, -30.0);
    QCOMPARE(lines.grid()->cellText(0, "djbh"), QStringLiteral("XS-1"));
    QCOMPARE(lines.grid()->footerText("jsje"), QStringLiteral("50"));
    // Row 0 keeps its document but loses its amount, and row 5 has no document, so both must go.
    // Document 6 then moves up from row 1 to row 0.
    lines.set_amount(0, 0.0);
    lines.set_amount(5, 3.0);  // an empty line
    lines.delete_blank_lines();
    QCOMPARE(ds.rowCount(), 1);
    QCOMPARE(lines.document(0), qint64(6));
  }
};

TALLYRA_TEST_MAIN(SettlementLinesTest)
#include "dbtest_settlement_lines.moc"
