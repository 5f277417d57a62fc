// The batch picker: what it lists, what a choice returns, its modes and the
// footer with the zero-batch switch.
#include <QApplication>
#include <QProcess>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dialogs/txzpc.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

// Drives a real picker window against a fresh account set holding one goods, B1, with four batches
// in two warehouses. A request goes in through the shared globals para1 (warehouse, empty for
// both), para2 (goods) and para3 (mode), which must be set before the window is shown. The answer
// comes back through result_flag, result_price, result_qty, result_date and result1 to result3.
// Tests choose by row number, so they depend on the listed order P-1, P-2, P-3, P-4.
class TxzpcTest : public QObject {
  Q_OBJECT
 private:
  // Made in init() and dropped in cleanup(). Each picker is a local of its test, so it is gone
  // before the database it reads.
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  void batch(const QString& ck, double sl, double jj, const QString& ph, const QVariant& scrq) {
    c().exec("insert into sppctz (ckbm, spbm, sl, jj, ph, scrq) values (?, 'B1', ?, ?, ?, ?)", {ck, sl, jj, ph, scrq});
  }
  // The flag is preset to 7, neither 0 (nothing chosen) nor 5 (chosen), so a later 0 proves that
  // the picker cleared it.
  void show(Txzpc& d, const QString& ck, const QString& mode) {
    para1 = ck;
    para2 = "B1";
    para3 = mode;
    result_flag = 7;
    d.show();
  }
  // Reads the query behind the list, not the grid, so hidden columns and display formats play no
  // part.
  QStringList column(Txzpc& d, const QString& col) {
    QStringList out;
    for (int r = 0; r < d.ADOQuery1.rowCount(); ++r) out << d.ADOQuery1.text(r, col);
    return out;
  }

 private slots:
  // Warehouses and batches go in out of order, so the sorted list cannot come from the order of
  // insertion. The quantities cover positive, zero and negative stock.
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    c().exec("insert into ckbm (ckbm, ckmc) values ('02', '二号库'), ('01', '一号库')");
    c().exec("insert into spbm (spbm, spmc, cbsf) values ('B1', '指定批次商品', '指定批次法')");
    batch("02", 4, 10.5, "P-3", "2026-03-01 00:00:00");
    batch("01", 0, 9, "P-1", QVariant());
    batch("01", 2.5, 11.25, "P-2", "2026-02-01 00:00:00");
    batch("02", -1, 12, "P-4", QVariant());
  }
  void cleanup() { set.reset(); }

  void lists_batches_by_warehouse() {
    Txzpc d;
    show(d, QString(), "pcmx");
    QCOMPARE(column(d, "ph"), (QStringList{"P-1", "P-2", "P-3", "P-4"}));
    QCOMPARE(column(d, "ckmc"), (QStringList{"一号库", "一号库", "二号库", "二号库"}));
    QCOMPARE(d.Label2->text(), QStringLiteral("指定批次商品"));
    // Stored with a time of day but shown as the date alone; a batch without a date gives an empty
    // cell.
    QCOMPARE(d.dxDBGrid1->cellText(1, "scrq"), QStringLiteral("2026-02-01"));
    QCOMPARE(d.dxDBGrid1->cellText(0, "scrq"), QString());
    QCOMPARE(result_flag, 0);
    // Closed first, because Qt sends no show event to a window already visible and the new
    // warehouse has to be read on showing.
    d.reject();
    show(d, "02", "pcmx");
    QCOMPARE(column(d, "ph"), (QStringList{"P-3", "P-4"}));
  }

  void a_choice_returns_the_batch_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<double>("qty");
    QTest::addColumn<QString>("date");
    QTest::newRow("dated") << 1 << 11.25 << "P-2" << "01" << 2.5 << "2026-02-01";
    QTest::newRow("no date") << 0 << 9.0 << "P-1" << "01" << 0.0 << "";
    QTest::newRow("negative") << 3 << 12.0 << "P-4" << "02" << -1.0 << "";
  }
  void a_choice_returns_the_batch() {
    QFETCH(int, row);
    QFETCH(double, price);
    QFETCH(QString, number);
    QFETCH(QString, warehouse);
    QFETCH(double, qty);
    QFETCH(QString, date);
    Txzpc d;
    show(d, QString(), "lrdj");
    // A known old date is planted so that a batch without a date can be seen to leave result_date
    // alone, while P-2 replaces it with midnight of 2026-02-01.
    const QDateTime before(QDate(2000, 1, 1), QTime(0, 0));
    result_date = before;
    d.select_row(row);
    d.BitBtn1->click();
    QCOMPARE(result_flag, 5);
    QCOMPARE(result_price, price);
    QCOMPARE(result1, number);
    QCOMPARE(result3, warehouse);
    QCOMPARE(result_qty, qty);
    QCOMPARE(result2, date);
    QCOMPARE(result_date, date.isEmpty() ? before : QDateTime(QDate::fromString(date, "yyyy-MM-dd"), QTime(0, 0)));
    QVERIFY(!d.isVisible());
  }

  void nothing_chosen() {
    Txzpc d;
    // Goods without batches: an empty list chooses nothing.
    para1.clear();
    // Set by hand because show() asks for B1; NONE has no batches in the table.
    para2 = "NONE";
    para3 = "lrdj";
    d.show();
    QCOMPARE(d.ADOQuery1.rowCount(), 0);
    d.BitBtn1->click();
    QCOMPARE(result_flag, 0);
    show(d, QString(), "lrdj");
    d.BitBtn2->click();  // 退出
    QCOMPARE(result_flag, 0);
    // Going through show() again puts the 7 back, so closing the window is checked apart from the
    // button before it.
    show(d, QString(), "lrdj");
    d.close();
    QCOMPARE(result_flag, 0);
  }

  // With KG9 off, only lrdj hides the cost column. llcx turns 选择 off even if it was on, lrdj and
  // pcmx turn it on, and an unknown or empty mode leaves it as it was.
  void modes_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("kg9");
    QTest::addColumn<bool>("before");  // 选择 as the previous use left it
    QTest::addColumn<bool>("choose");
    QTest::addColumn<bool>("price");
    QTest::newRow("lrdj, KG9 off") << "lrdj" << false << false << true << false;
    QTest::newRow("lrdj, KG9 on") << "lrdj" << true << false << true << true;
    QTest::newRow("pcmx") << "pcmx" << false << false << true << true;
    QTest::newRow("llcx") << "llcx" << false << true << false << true;
    QTest::newRow("other, was on") << "xyz" << false << true << true << true;
    QTest::newRow("other, was off") << "" << false << false << false << true;
  }
  void modes() {
    QFETCH(QString, mode);
    QFETCH(bool, kg9);
    QFETCH(bool, before);
    QFETCH(bool, choose);
    QFETCH(bool, price);
    sys_config.KG[9] = kg9;
    Txzpc d;
    // Must come before show(), since showing is what applies the mode to the button.
    d.BitBtn1->setEnabled(before);
    show(d, QString(), mode);
    QCOMPARE(d.BitBtn1->isEnabled(), choose);
    QCOMPARE(d.dxDBGrid1->isFieldVisible("jj"), price);
    // With 选择 off, Enter in the list chooses nothing.
    d.dxDBGrid1->setFocus();
    // Row 1 is P-2, whose cost of 11.25 is checked below.
    d.select_row(1);
    QTest::keyClick(d.dxDBGrid1, Qt::Key_Return);
    if (choose) {
      QCOMPARE(result_flag, 5);
      QCOMPARE(result_price, 11.25);  // the cost comes back even when 进价 is hidden
    } else {
      QCOMPARE(result_flag, 0);
      QVERIFY(d.isVisible());
    }
  }

  void footer_follows_the_zero_switch() {
    Txzpc d;
    show(d, QString(), "pcmx");
    // All four batches: 4 + 0 + 2.5 - 1 = 5.5. The footer under ph counts rows instead of adding.
    QCOMPARE(d.dxDBGrid1->footerText("sl"), QStringLiteral("5.5"));
    QCOMPARE(d.dxDBGrid1->footerText("ph"), QStringLiteral("4"));
    d.CheckBox1->click();
    // Only P-1, with quantity 0, drops out; the negative P-4 stays. The sum therefore holds at 5.5
    // while the count goes from 4 to 3.
    QCOMPARE(column(d, "ph"), (QStringList{"P-2", "P-3", "P-4"}));
    QCOMPARE(d.dxDBGrid1->footerText("sl"), QStringLiteral("5.5"));
    QCOMPARE(d.dxDBGrid1->footerText("ph"), QStringLiteral("3"));
    // The switch stays for the next use.
    d.reject();
    show(d, "01", "pcmx");
    QVERIFY(d.CheckBox1->isChecked());
    QCOMPARE(column(d, "ph"), QStringList{"P-2"});
    QCOMPARE(d.dxDBGrid1->footerText("sl"), QStringLiteral("2.5"));
    QCOMPARE(d.dxDBGrid1->footerText("ph"), QStringLiteral("1"));
    // Unticking brings P-1 back at once, without showing the window again: warehouse 01 has two
    // batches.
    d.CheckBox1->click();
    QCOMPARE(d.dxDBGrid1->footerText("ph"), QStringLiteral("2"));
  }

  void print_hands_over_key_and_title() {
    Txzpc d;
    show(d, QString(), "pcmx");
    test::ModalScript script;
    // Set up before the click, because the print form is modal and the click does not return until
    // the form is closed.
    script.on(QStringLiteral("Tprintform"), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    d.BitBtn3->click();
    QVERIFY(script.done());
    QCOMPARE(print_key, QStringLiteral("xzpc"));
    QCOMPARE(print_var_names, QStringList{"小标题"});
    QCOMPARE(print_var_values, QStringList{"指定批次商品"});
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the picker with its
  // batches and footer on a real display.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    // In lrdj mode the cost column shows only with this switch on.
    sys_config.KG[9] = true;
    Txzpc d;
    show(d, QString(), "lrdj");
    d.select_row(1);
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Txzpc.png"));
  }
};

TALLYRA_TEST_MAIN(TxzpcTest)
#include "dbtest_txzpc.moc"
