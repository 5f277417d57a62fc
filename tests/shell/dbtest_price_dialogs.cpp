// The price reference, the member-card number and the payment history.
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QShowEvent>
#include <QtTest>

#include "platform/ui/grid.h"
#include "shell/dialogs/price_dialogs.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

// Drives the price, member-card and payment-history dialogs through the global variables they
// exchange with their callers. A test sets the globals, shows the dialog, clicks or types, and
// reads result_flag and the results back. For the history, ViewedVoucher takes the place of the
// voucher windows: it records the parameters it was shown with and wipes the shared state when
// closed, so the test can see whether the history puts that state back.
class ViewedVoucher : public QDialog {
 public:
  // Keeps a reference to the caller's list, which therefore has to outlive the window.
  ViewedVoucher(const QString& name, QStringList& opened) : name_(name), opened_(opened) {}
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example after restoring a minimised
    // window, and must not count as another opening.
    if (!e->spontaneous()) opened_ << QString("%1:%2:%3").arg(name_).arg(open_mode).arg(open_id);
  }
  // The globals are wiped before the base call, so whatever runs when the dialog finishes already
  // finds them wiped.
  void reject() override {
    cur_djlx = "-100";
    sel_dwbm.clear();
    sp_info = SpInfo();
    open_mode = 1;
    open_id = 0;
    QDialog::reject();
  }

 private:
  QString name_;
  QStringList& opened_;
};

class PriceDialogsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  // The label comes from the data and the price from the grid cell, so the comparison covers the
  // price as the user sees it.
  QStringList prices(Tjgck& d) {
    QStringList out;
    for (int r = 0; r < d.ADOQuery1.rowCount(); ++r)
      out << d.ADOQuery1.text(r, "lb") + "=" + d.DBGridEh1->cellText(r, "jg");
    return out;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // Selects the operator inserted just below, whose rights the tests then change.
    czy_id = 2;
    c().exec("insert into czyxx (id, name, mm) values (2, '采购员', '')");
    c().exec("insert into spbm (spbm, spmc, ysj1, ysj2, ysj3, lsj, cbjj) values ('G1', '螺丝', 1.1, 1.2, 1.3, 2, 0.75)");
    // The price history exists for partner P1 alone; P9 in the table below has none.
    c().exec("insert into pricetrack (spbm, wldwbm, buyprice, saleprice) values ('G1', 'P1', 0.8, 1.5)");
  }
  void cleanup() {
    // The registered functions capture locals of the finished test by reference and must not be
    // called after it.
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // A price the operator may not see keeps its row and shows 0. The second digit governs the last
  // sale price and the third the cost; the first is 1 throughout. A partner without history gives
  // 0 as well.
  void prices_follow_the_rights_data() {
    QTest::addColumn<QString>("rights");  // bz1, bz2, bz28 as "1"/"0"
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QStringList>("rows");
    const QStringList fixed{"预售价1=1.1", "预售价2=1.2", "预售价3=1.3", "零售价=2"};
    QTest::newRow("every right") << "111" << "P1" << fixed + QStringList{"最近进价=0.8", "最近售价=1.5", "成本均价=0.75"};
    QTest::newRow("no cost right") << "110" << "P1" << fixed + QStringList{"最近进价=0.8", "最近售价=1.5", "成本均价=0"};
    QTest::newRow("purchases only") << "101" << "P1" << fixed + QStringList{"最近进价=0.8", "最近售价=0", "成本均价=0.75"};
    QTest::newRow("no history with the partner") << "111" << "P9" << fixed + QStringList{"最近进价=0", "最近售价=0", "成本均价=0.75"};
  }
  void prices_follow_the_rights() {
    QFETCH(QString, rights);
    QFETCH(QString, partner);
    QFETCH(QStringList, rows);
    c().exec("update czyxx set bz1=?, bz2=?, bz28=? where id=2",
             {rights.mid(0, 1).toInt(), rights.mid(1, 1).toInt(), rights.mid(2, 1).toInt()});
    jgck_spbm = "G1";
    sel_dwbm = partner;
    Tjgck d;
    // A value the dialog does not set, so the 0 expected below proves that showing it resets the
    // flag.
    result_flag = 9;
    d.show();
    QCOMPARE(result_flag, 0);
    QCOMPARE(prices(d), rows);
    // Row 6 is the last of the seven, the cost. Without the cost right the price handed back is 0
    // too, so the hidden figure does not leak through the result.
    d.select_row(6);
    d.BitBtn1->click();
    QCOMPARE(result_flag, 1);
    QCOMPARE(result_price, rows[6].section('=', 1).toDouble());
    d.show();
    d.BitBtn2->click();
    QCOMPARE(result_flag, 0);
  }

  // Three blanks count as no number, but a real number is handed back with its surrounding blanks.
  void member_card_number_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("flag");
    QTest::newRow("blanks only") << "   " << 0;
    QTest::newRow("blanks kept") << " 123 " << 1;
  }
  void member_card_number() {
    QFETCH(QString, typed);
    QFETCH(int, flag);
    Tsrhykh d;
    // Still there after blanks were entered, which shows that a refused number leaves the result
    // alone.
    result1 = "before";
    d.show();
    QVERIFY(d.Edit1->text().isEmpty());
    d.Edit1->setText(typed);
    QTest::keyClick(d.Edit1, Qt::Key_Return);  // 确定 is the default button
    QCOMPARE(result_flag, flag);
    QCOMPARE(result1, flag ? typed : QStringLiteral("before"));
    QVERIFY(!d.isVisible());
  }

  void payment_history() {
    c().exec("insert into prindx (id, rq, djbh, djlx, zy, sfje) values (20, '2026-05-02 00:00:00', 'FK-1', 3, '首付', 500), "
             "(21, '2026-05-09 00:00:00', 'FK-2', 3, '尾款', 300), (30, '2026-05-03 00:00:00', 'SK-1', 6, '', 90)");
    // Document 7 is settled by 200 from voucher 20 and 120 from voucher 21; the 300 belongs to
    // document 8 and must not appear. Voucher 21 is inserted first, so the order by date cannot
    // come from the insertion.
    c().exec("insert into fkd (id, hh, djid, jsje) values (21, 1, 7, 120), (20, 2, 7, 200), (20, 1, 8, 300)");
    c().exec("insert into skd (id, hh, djid, jsje) values (30, 1, 7, 90)");
    QStringList opened;
    // Stand-ins for the vouchers: they read the form-open parameters when
    // shown and reset what a document window resets when it closes.
    ViewedVoucher fkd("Tfkd", opened), skd("Tskd", opened);
    register_window_instance("Tfkd", [&] { return &fkd; });
    register_window_instance("Tskd", [&] { return &skd; });
    // The purchase receipt the history was opened from.
    cur_djlx = "1";
    sel_dwbm = "S1";
    sp_info.spbm = "G1";
    Tfkgc d;
    // Set after the dialog was constructed: the parameters are taken when it is shown, which lets
    // one object serve several openings.
    open_id = 7;
    para1 = "1";
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("付款过程"));
    // Two settlements and ten filler rows.
    QCOMPARE(d.ADOQuery1.rowCount(), 12);
    QCOMPARE(d.ADOQuery1.text(0, "djbh"), QStringLiteral("FK-1"));
    // The amount settled on this document, 120, and not the voucher's total of 300.
    QCOMPARE(d.DBGridEh1->cellText(1, "jsje"), QStringLiteral("120"));
    QCOMPARE(d.DBGridEh1->cellText(0, "rq"), QStringLiteral("2026-05-02"));
    d.open_row(5);  // a filler row
    QVERIFY(opened.isEmpty());
    d.open_row(1);
    // Shown without waiting: the call came back with the voucher open, and
    // the history stays open below it.
    QCOMPARE(opened, QStringList{"Tfkd:2:21"});
    QVERIFY(fkd.isVisible());
    QVERIFY(d.isVisible());
    // Row 0 is another voucher, FK-1, yet the window already open is not shown a second time.
    d.open_row(0);  // one instance: already open
    QCOMPARE(opened.size(), 1);
    // Closing sets the document kind to "-100" and clears partner and goods; the history has to
    // restore what its own caller had set.
    fkd.reject();
    QCOMPARE(cur_djlx, QStringLiteral("1"));
    QCOMPARE(sel_dwbm, QStringLiteral("S1"));
    QCOMPARE(sp_info.spbm, QStringLiteral("G1"));
    QVERIFY(d.isVisible());
    d.reject();
    open_id = 7;
    // "2" switches the dialog to receipts: other title, other table and the Tskd window.
    para1 = "2";
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("收款过程"));
    QCOMPARE(d.ADOQuery1.rowCount(), 11);
    d.open_row(0);
    QCOMPARE(opened.last(), QStringLiteral("Tskd:2:30"));
    skd.reject();
    d.reject();
    // Never settled: only the filler rows.
    open_id = 99;
    para1 = "1";
    d.show();
    QCOMPARE(d.ADOQuery1.rowCount(), 10);
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh).
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    // init() gives the operator no rights, and without them the picture would show zeros.
    c().exec("update czyxx set bz1=1, bz2=1, bz28=1 where id=2");
    jgck_spbm = "G1";
    sel_dwbm = "P1";
    Tjgck d;
    d.show();
    // Key presses and the picture need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    QTest::keyClick(d.DBGridEh1, Qt::Key_Down);
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Tjgck.png"));
  }
};

TALLYRA_TEST_MAIN(PriceDialogsTest)
#include "dbtest_price_dialogs.moc"
