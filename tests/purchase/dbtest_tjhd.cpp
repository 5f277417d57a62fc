// The purchase receipt window on the document frame: buttons per mode and
// state, the warehouse preset, browsing, goods entry, line arithmetic through
// the grid's cells, partner re-pricing, the exit prompt and printing.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "purchase/receipt/tjhd.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/print/tprintform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "shell/engine/settings.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"

// Drives the purchase receipt window against a fresh account set per test and reads the outcome
// from its widgets, its header and line datasets, and the tables. init() builds the database,
// master data, operator and fake picker windows; a test then adds documents, opens the window
// through the shared globals, and works it through cells, pickers, buttons or key events. Those
// globals (mode, document id, selections, picker results, switches) carry data both ways between
// window and test, so their values must be in place before the call that reads them. cleanup()
// drops windows and registrations, resets the globals and releases the database last.
class TjhdTest : public QObject {
  Q_OBJECT
 private:
  // Owned here and replaced per test and per data row. c() dereferences it, so database access
  // works only between init() and cleanup().
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList picked;  // pickers shown, with para1|para2

  // Writes the document row straight into prindx, so stock, balances and last prices stay as they
  // were. Partner P1, warehouse C1 and the date are fixed, and the number comes from the id:
  // header(4, 0) gives JH-4. Call it before open(), which loads the row.
  void header(qint64 id, int draft, int hcd = 0, int hcbz = 0, int djlx = 1) {
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, zdr, draft, hcd, hcbz) "
             "values (?, '2026-05-01 00:00:00', 'P1', ?, ?, 'C1', '管理员', ?, ?, ?)",
             {id, QString("JH-%1").arg(id), djlx, draft, hcd, hcbz});
  }
  // The discount is fixed at 1, so discounted price and amount equal the plain ones: line(4, 1,
  // "G1", 2, 3) stores je and zkje as 6.
  void line(qint64 id, int hh, const QString& spbm, double sl, double dj) {
    c().exec("insert into jhd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje) values (?, ?, ?, ?, ?, ?, 1, ?, ?)",
             {id, hh, spbm, sl, dj, sl * dj, dj, sl * dj});
  }
  // Shows the window as a menu item or a query would.
  Tjhd* open(int mode, qint64 id = 0, int draft = 0) {
    // The window gets its mode, document and draft flag through these globals alone, so they are
    // set before it is fetched and shown. All three are written on each call, so nothing is left
    // over from an earlier window.
    open_mode = mode;
    open_id = id;
    from_draft = draft;
    Tjhd* w = shell::window<Tjhd>();
    w->show();
    return w;
  }
  // Leaves the window with the exit question answered in advance. A receipt holding nothing but
  // its preset warehouse asks no question, and the answer then simply goes unused. reject() hides
  // the window, and the pointer can still be asked for its visibility afterwards.
  void close(Tjhd* w) {
    shell::ScriptedPrompter p;
    p.answer("exit");
    w->reject();
  }
  // cell() and num() read the line dataset, not the grid's text, so they show what was stored and
  // not what an open editor displays.
  QString cell(Tjhd* w, int row, const QString& f) { return w->ADOQuery2.text(row, f); }
  double num(Tjhd* w, int row, const QString& f) { return w->ADOQuery2.number(row, f); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    // Tests lean on these three values: the exit prompt deletes serial numbers of employee '1',
    // the window title and the zdr field carry the name, and the login date appears in the new
    // document's number and date box.
    czy_id = 1;
    czy_name = QStringLiteral("管理员");
    login_date = QDateTime(QDate(2026, 5, 20), QTime(0, 0));
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into wldwbm (dwbm, dwmc, dz, dh, lxr) values ('P1', '华东供应', '上海', '021-1', '王'), "
             "('P2', '华南供应', '广州', '020-2', '李')");
    // Free room is limit minus stock: 10 for C1, 70 for C2. C3 has no limit. The preset therefore
    // falls on C2, which many later expectations rely on.
    c().exec("insert into ckbm (ckbm, ckmc, kcsx, kczl) values ('C1', '一号库', 100, 90), ('C2', '二号库', 100, 30), "
             "('C3', '三号库', null, 0)");
    // The three goods cover the cases: G1 has an auxiliary ratio of 10, G2 a ratio of 0 that must
    // not lead to a division, and S1 is tracked by serial number.
    c().exec("insert into spbm (spbm, spmc, sptm, jbdw, dunitratio, isusesn) values "
             "('G1', '螺丝', '690001', '个', 10, 0), ('G2', '螺母', '690002', '个', 0, 0), "
             "('S1', '电机', '690009', '台', 1, 1)");
    // G2 has no last price from either partner, so re-pricing has to bring it to 0, while G1
    // changes between 8 and 7.5 with the partner.
    c().exec("insert into pricetrack (spbm, wldwbm, buyprice) values ('G1', 'P1', 8), ('G1', 'P2', 7.5)");
    picked.clear();
    // Pickers of other subsystems, as small fakes under their names.
    register_window_show("Tspbmcx", [this] {
      // Records the warehouse and the typed text it was called with. It only reports a choice for
      // the text "pick-g2"; for other text result_flag is left alone, which the window takes as a
      // cancelled picker.
      picked << "Tspbmcx:" + para1 + "|" + para2;
      if (para2 == "pick-g2") {
        result1 = "G2";
        result_flag = 2;
      }
    });
    register_window_show("Twldwbmcx", [this] {
      // Chooses P2 whatever was typed, so a test can tell a partner taken from the picker from one
      // resolved by its code.
      picked << "Twldwbmcx:" + para1;
      sel_dwbm = "P2";
      sel_dwmc = "华南供应";
      result_flag = 2;
    });
  }
  void cleanup() {
    // Windows go while the account set they read from still exists. The registrations must go too:
    // some handlers capture local variables of a test by reference, and the button rows expect an
    // order picker registered for one row to be gone in the next.
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  void buttons_per_mode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("draft");
    QTest::addColumn<int>("hcd");
    QTest::addColumn<int>("hcbz");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("orderPicker");
    // prev next history save layout order reverse | 已冲红 红字反冲
    QTest::addColumn<QString>("on");
    QTest::newRow("new") << 1 << 0 << 0 << 0 << true << true << "0001110|00";
    QTest::newRow("new, no order picker yet") << 1 << 0 << 0 << 0 << true << false << "0001100|00";
    // A draft opens in mode 1 like a new receipt, but the arrows are on while save and the order
    // picker are off.
    QTest::newRow("draft") << 1 << 1 << 0 << 0 << true << true << "1100100|00";
    QTest::newRow("from a query") << 2 << 0 << 0 << 0 << true << true << "1110001|00";
    // hcbz is 1 on both sides of a reversal and hcd tells them apart: 0 is the reversed original,
    // 1 the copy. Either way history and reverse are off, and only the label differs.
    QTest::newRow("reversed") << 2 << 0 << 0 << 1 << true << true << "1100000|10";
    QTest::newRow("reversal copy") << 2 << 0 << 1 << 1 << true << true << "1100000|01";
    QTest::newRow("without the receipt right") << 2 << 0 << 0 << 0 << false << true << "1110000|00";
    QTest::newRow("viewed") << 3 << 0 << 0 << 0 << true << true << "1110000|00";
  }
  void buttons_per_mode() {
    QFETCH(int, mode);
    QFETCH(int, draft);
    QFETCH(int, hcd);
    QFETCH(int, hcbz);
    QFETCH(bool, right);
    QFETCH(bool, orderPicker);
    QFETCH(QString, on);
    header(4, draft, hcd, hcbz);
    line(4, 1, "G1", 2, 3);
    shell::OperatorRights r = shell::all_rights();
    // Only this right changes in the row without it, and only the reverse button goes off;
    // browsing and history stay available.
    r.bz[1] = right;
    shell::set_current_rights(r);
    if (orderPicker) register_window_show("Tddyy", [] {});
    // Only a new receipt gets id 0. Document 4 is in the table for those rows as well, yet must
    // not show up in the window.
    Tjhd* w = open(mode, mode == 1 && !draft ? 0 : 4, draft);
    QString got;
    for (QPushButton* b : {w->BitBtn11, w->BitBtn12, w->BitBtn4, w->BitBtn2, w->BitBtn6, w->BitBtn5, w->BitBtn7})
      got += b->isEnabled() ? '1' : '0';
    got += '|';
    // isVisibleTo() asks whether the label would be shown within the window, so the answer doesn't
    // depend on the window really being on screen.
    got += w->Label11->isVisibleTo(w) ? '1' : '0';
    got += w->Label13->isVisibleTo(w) ? '1' : '0';
    QCOMPARE(got, on);
    const bool editable = mode == 1;
    // Editing follows the mode alone, so a draft is as open to typing as a new receipt.
    QCOMPARE(w->dxButtonEdit1->isReadOnly(), !editable);
    QCOMPARE(w->dxDBCurrencyEdit2->isReadOnly(), !editable);
    if (mode != 1 || draft) {
      // The loaded document: names from the codes, goods data from the cache.
      QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华东供应"));
      QCOMPARE(cell(w, 0, "spmc"), QStringLiteral("螺丝"));
      // One loaded line plus the 16 blank lines a new receipt starts with.
      QCOMPARE(w->ADOQuery2.rowCount(), 17);
      QCOMPARE(sel_id, qint64(4));
    }
    close(w);
  }

  void warehouse_preset_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");
    // Compares limit minus stock: C1 has 10, C2 has 70 and C3 without a limit counts as 0, so C2
    // wins.
    QTest::newRow("most free room") << "" << "C2";
    // Without any limit all three count as 0, whatever their stock, and the tie goes to C1.
    // Subtracting the stock from a missing limit would give C1 -90 and C3 0, and so pick C3.
    QTest::newRow("unlimited counts 0") << "update ckbm set kcsx=null" << "C1";
    // C1 and C2 fall to 100 - 150 = -50, so the 0 of the unlimited C3 is now the largest.
    QTest::newRow("full warehouses below unlimited") << "update ckbm set kczl=150 where kcsx is not null" << "C3";
    QTest::newRow("no warehouse") << "delete from ckbm" << "";
  }
  void warehouse_preset() {
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    if (!setup.isEmpty()) c().exec(setup);
    Tjhd* w = open(1);
    QCOMPARE(w->header("ckbm").toString(), expected);
    QCOMPARE(w->picker("ckbm")->code(), expected);
    QCOMPARE(w->dxButtonEdit2->text().isEmpty(), expected.isEmpty());
    close(w);
  }

  void new_document_defaults() {
    Tjhd* w = open(1);
    QCOMPARE(w->ADOQuery2.rowCount(), 16);
    QCOMPARE(w->header("djbh").toString(), QStringLiteral("JH-2026-05-20-1"));
    QCOMPARE(w->header("zdr").toString(), czy_name);
    QCOMPARE(w->header("djlx").toInt(), 1);
    QCOMPARE(w->windowTitle(), QStringLiteral("制单：管理员"));
    QCOMPARE(serial_djlx, QStringLiteral("jhd"));
    QCOMPARE(w->DBDateTimeEditEh1->text(), QStringLiteral("2026-05-20"));
    close(w);
    // Leaving the window puts the shared document type and the draft flag back, so neither lingers
    // for whatever opens next.
    QCOMPARE(cur_djlx, QStringLiteral("-100"));
    QCOMPARE(from_draft, 0);
  }

  void browsing_stops_at_the_ends() {
    for (qint64 id : {3, 5, 9}) header(id, 0);
    header(6, 1);        // a draft: not walked from a posted receipt
    header(7, 0, 0, 0, 4);  // a sales bill
    header(8, 0, 1, 1);  // a reversal copy is walked like any receipt
    // The walk covers 3, 5, 8 and 9: draft 6 and sales bill 7 are passed over. browse() returns
    // false at an end and leaves the shown document where it is, which the repeated id checks
    // confirm.
    Tjhd* w = open(2, 5);
    QVERIFY(w->browse(false));
    QCOMPARE(w->doc_id(), qint64(3));
    QVERIFY(!w->browse(false));
    QCOMPARE(w->doc_id(), qint64(3));
    QCOMPARE(w->dxDBEdit3->text(), QStringLiteral("JH-3"));
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(5));
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(8));
    // Labels and buttons have to be worked out again for each document reached: the reversal copy
    // 8 shows its mark and blocks reversing, and going on to 9 must undo both.
    QVERIFY(w->Label13->isVisibleTo(w));
    QVERIFY(!w->BitBtn7->isEnabled());
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(9));
    QVERIFY(!w->Label13->isVisibleTo(w));
    QVERIFY(w->BitBtn7->isEnabled());
    QCOMPARE(sel_id, qint64(9));
    QVERIFY(!w->browse(true));
    QCOMPARE(w->doc_id(), qint64(9));
    close(w);
    // Finishing a draft walks the drafts.
    header(11, 1);
    w = open(1, 6, 1);
    // From draft 6 the next stop is 11. The posted documents 7, 8 and 9 in between are skipped,
    // the mirror of the walk above.
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(11));
    QVERIFY(!w->browse(true));
    close(w);
  }

  void goods_resolution_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("spbm");
    QTest::addColumn<QString>("picker");  // shown picker with para1|para2, or empty
    QTest::newRow("barcode") << "690001" << "G1" << "";
    QTest::newRow("code, other case") << "g1" << "G1" << "";
    QTest::newRow("name") << "螺母" << "G2" << "";
    // The picker opens only after barcode, code and name have all failed. It receives C2, the
    // preset warehouse, and the text as typed.
    QTest::newRow("unknown, picker cancelled") << "XX" << "" << "Tspbmcx:C2|XX";
    QTest::newRow("unknown, picker chooses") << "pick-g2" << "G2" << "Tspbmcx:C2|pick-g2";
  }
  void goods_resolution() {
    QFETCH(QString, typed);
    QFETCH(QString, spbm);
    QFETCH(QString, picker);
    Tjhd* w = open(1);
    // The last argument stands for confirming with Enter; false leaves the cell without it.
    w->lines->type_cell(0, "spbm", typed, true);
    QCOMPARE(cell(w, 0, "spbm"), spbm);
    QCOMPARE(picked.join(","), picker);
    if (spbm.isEmpty()) {
      QCOMPARE(cell(w, 0, "spmc"), QString());
      // The discount default of 1 comes with resolved goods. A failed lookup leaves the line
      // blank, so its discount must stay 0.
      QCOMPARE(num(w, 0, "zk"), 0.0);
    } else {
      QCOMPARE(cell(w, 0, "sptm"), spbm == "G1" ? QStringLiteral("690001") : QStringLiteral("690002"));
      QVERIFY(!cell(w, 0, "spmc").isEmpty());
      QCOMPARE(num(w, 0, "zk"), 1.0);  // the discount default
    }
    close(w);
  }

  void a_confirmed_goods_cell() {
    Tjhd* w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    // Typed over without Enter: the stored code stays; emptied: the line goes.
    w->lines->type_cell(0, "spbm", "G2", false);
    QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G1"));
    w->lines->type_cell(0, "sl", "4", false);
    // A lone space counts as an emptied code. Unlike an unconfirmed different code, which is
    // dropped, emptying takes effect without Enter and takes the quantity, amount and name along.
    w->lines->type_cell(0, "spbm", " ", false);
    QCOMPARE(cell(w, 0, "spbm"), QString());
    QCOMPARE(num(w, 0, "sl"), 0.0);
    QCOMPARE(num(w, 0, "je"), 0.0);
    QCOMPARE(cell(w, 0, "spmc"), QString());
    close(w);
  }

  // Typing through the cells: quantity and price, then a new quantity keeps
  // the amount, a price again; the totals follow; blank lines take nothing.
  void line_cells_and_totals() {
    sys_config.KG[1] = true;  // last price as the default price
    Tjhd* w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    QCOMPARE(num(w, 0, "dj"), 0.0);  // no partner yet: no last price
    // 10 at 3 gives an amount of 30, and 10 divided by the ratio 10 gives an auxiliary quantity of
    // 1.
    w->lines->type_cell(0, "sl", "10", true);
    w->lines->type_cell(0, "dj", "3", true);
    QCOMPARE(num(w, 0, "je"), 30.0);
    QCOMPARE(num(w, 0, "fzsl"), 1.0);  // ratio 10
    // A changed quantity holds the amount and derives the price: 30 / 12 = 2.5. Typing the price
    // afterwards turns it round, and 12 at 3 gives 36.
    w->lines->type_cell(0, "sl", "12", true);
    QCOMPARE(num(w, 0, "je"), 30.0);
    QCOMPARE(num(w, 0, "dj"), 2.5);
    w->lines->type_cell(0, "dj", "3", true);
    QCOMPARE(num(w, 0, "je"), 36.0);
    // Negative input is not kept: the discount stays 1 and, below, the tax rate stays 0.
    w->lines->type_cell(0, "zk", "-0.5", true);
    QCOMPARE(num(w, 0, "zk"), 1.0);
    w->lines->type_cell(0, "zk", "0.5", true);
    w->lines->type_cell(0, "sll", "-3", true);
    QCOMPARE(num(w, 0, "sll"), 0.0);
    // The tax is worked on the discounted amount: 36 * 0.5 = 18, 10 percent of that is 1.8, and
    // the amount with tax is 19.8.
    w->lines->type_cell(0, "sll", "10", true);
    QCOMPARE(num(w, 0, "zkje"), 18.0);
    QCOMPARE(num(w, 0, "sj"), 1.8);
    QCOMPARE(num(w, 0, "hsje"), 19.8);
    // Ratio 0: no auxiliary quantity.
    w->lines->type_cell(1, "spbm", "G2", true);
    w->lines->type_cell(1, "sl", "5", true);
    w->lines->type_cell(1, "dj", "2", true);
    QCOMPARE(num(w, 1, "fzsl"), 0.0);
    // A blank line keeps nothing typed.
    w->lines->type_cell(2, "sl", "7", true);
    w->lines->type_cell(2, "bz", "memo", true);
    QCOMPARE(num(w, 2, "sl"), 0.0);
    QCOMPARE(cell(w, 2, "bz"), QString());
    w->lines->type_cell(0, "taxflag", "Y", true);
    QCOMPARE(w->Label15->text(), QStringLiteral("折前合计金额: 46"));
    QCOMPARE(w->Label16->text(), QStringLiteral("合计金额: 28"));
    QCOMPARE(w->Label19->text(), QStringLiteral("应收税金: 1.8"));
    w->dxDBCurrencyEdit2->setText("3");
    // The handler is called directly after the box is filled. The allowance comes off the
    // discounted total, 28 - 3 = 25, and is stored in the header too.
    w->dxDBCurrencyEdit2Change();
    QCOMPARE(w->Label18->text(), QStringLiteral("优惠后金额: 25"));
    QCOMPARE(w->header("yhje").toDouble(), 3.0);
    close(w);
  }

  void partner_reprices_every_line() {
    Tjhd* w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "2", true);
    w->lines->type_cell(0, "dj", "5", true);
    w->lines->type_cell(1, "spbm", "G2", true);
    w->lines->type_cell(1, "sl", "1", true);
    w->lines->type_cell(1, "dj", "4", true);
    // Lower case on purpose: the partner code is matched without regard to case, and the header
    // takes the stored spelling P1.
    w->dxButtonEdit1->setText("p1");
    QVERIFY(w->picker("dwbm")->enter());
    QCOMPARE(w->header("dwbm").toString(), QStringLiteral("P1"));
    QCOMPARE(sel_dwbm, QStringLiteral("P1"));
    // The typed price of 5 gives way to the last price 8, and the amount is worked out again as 2
    // * 8 = 16. The 4 typed for G2 is lost as well, since a partner without a last price sets 0.
    QCOMPARE(num(w, 0, "dj"), 8.0);
    QCOMPARE(num(w, 0, "je"), 16.0);
    QCOMPARE(num(w, 1, "dj"), 0.0);  // never bought from this partner
    // Through the picker: the other partner's price.
    w->dxButtonEdit1->setText("华");
    QVERIFY(w->picker("dwbm")->click());
    QCOMPARE(picked.last(), QStringLiteral("Twldwbmcx:华"));
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华南供应"));
    QCOMPARE(num(w, 0, "dj"), 7.5);
    // Typed without Enter and left: the chosen partner comes back.
    w->dxButtonEdit1->setText("P1");
    // Qt emits textEdited only for user input, not for setText(), so the signal is sent by hand to
    // make the text count as typed. Leaving without Enter then discards it, although P1 is a valid
    // code.
    emit w->dxButtonEdit1->textEdited("P1");
    w->picker("dwbm")->leave();
    QCOMPARE(w->header("dwbm").toString(), QStringLiteral("P2"));
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华南供应"));
    close(w);
  }

  void price_reference_needs_a_partner() {
    sys_config.KG[1] = true;
    int shown = 0;
    register_window_show("Tjgck", [&] {
      ++shown;
      result_price = 6.5;
      result_flag = 1;
    });
    Tjhd* w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "2", true);
    shell::ScriptedPrompter p;
    w->DBGridEh1DblClick(0, "dj");
    QCOMPARE(p.lastMessage(), QStringLiteral("您没有选择供货单位"));
    QCOMPARE(shown, 0);
    // The goods code is handed over before the partner is checked, so it is set even though the
    // price window was refused.
    QCOMPARE(jgck_spbm, QStringLiteral("G1"));
    // The check looks at this global, so setting it is enough. The partner box is left alone,
    // which keeps re-pricing out of the way: the 6.5 can only come from the fake window, and 2 *
    // 6.5 = 13.
    sel_dwbm = "P1";
    w->DBGridEh1DblClick(0, "dj");
    QCOMPARE(shown, 1);
    QCOMPARE(num(w, 0, "dj"), 6.5);
    QCOMPARE(num(w, 0, "je"), 13.0);
    close(w);
  }

  void serial_goods_quantity_is_not_typed() {
    Tjhd* w = open(1);
    w->lines->type_cell(0, "spbm", "S1", true);
    w->lines->type_cell(1, "spbm", "G1", true);
    const QModelIndex serial = w->DBGridEh1->model()->index(0, w->DBGridEh1->fieldColumn("sl"));
    const QModelIndex plain = w->DBGridEh1->model()->index(1, w->DBGridEh1->fieldColumn("sl"));
    // Asks the model for its flags instead of typing, since a refused edit would look the same as
    // an edit that changed nothing.
    QVERIFY(!(w->DBGridEh1->model()->flags(serial) & Qt::ItemIsEditable));
    QVERIFY(w->DBGridEh1->model()->flags(plain) & Qt::ItemIsEditable);
    close(w);
    // Booked between two windows: the receipt opened afterwards lets the quantity of serial goods
    // be typed.
    test::book_setting("jhd_inflag", true);
    w = open(1);
    w->lines->type_cell(0, "spbm", "S1", true);
    QVERIFY(w->DBGridEh1->model()->flags(w->DBGridEh1->model()->index(0, w->DBGridEh1->fieldColumn("sl"))) &
            Qt::ItemIsEditable);
    close(w);
  }

  void order_needs_a_partner() {
    register_window_show("Tddyy", [this] { picked << "Tddyy:" + para1 + "|" + para2; });
    Tjhd* w = open(1);
    shell::ScriptedPrompter p;
    w->BitBtn5Click();
    QCOMPARE(p.lastMessage(), QStringLiteral("请选择往来单位。  "));
    // The flag is already set when the missing partner stops the click, so it does not mean that
    // an order was chosen.
    QVERIFY(w->lines_from_order);
    QVERIFY(picked.isEmpty());
    w->dxButtonEdit1->setText("P1");
    w->picker("dwbm")->enter();
    w->BitBtn5Click();
    QCOMPARE(picked, QStringList{"Tddyy:1|P1"});
    close(w);
  }

  void exit_prompt() {
    Tjhd* w = open(1);
    w->dxButtonEdit1->setText("P1");
    w->picker("dwbm")->enter();
    {
      shell::ScriptedPrompter p;
      // Choosing to post on the way out runs into the books not being opened yet. exit_window()
      // then returns false and the receipt stays open.
      p.answer("bill");
      test::book_setting("okflag", false);
      QVERIFY(!w->exit_window());
      QCOMPARE(p.lastMessage(), QStringLiteral("系统处于期初建帐状态，不能过帐，请先开帐"));
    }
    {
      // Closing the question without a choice goes back to the receipt.
      shell::ScriptedPrompter p;
      p.answer("close");
      w->reject();
      QVERIFY(w->isVisible());
      QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华东供应"));
    }
    {
      // A typed serial number of this operator goes with "exit"; another's stays.
      c().exec("insert into serial (sn, employee, update_flag) values ('A', '1', 0), ('B', '2', 0)");
      shell::ScriptedPrompter p;
      p.answer("exit");
      w->reject();
      QVERIFY(!w->isVisible());
      // Serial A belongs to employee 1, the operator set in init(), and is deleted; B of employee
      // 2 is the one row left.
      QCOMPARE(c().scalar("select count(*) from serial").toInt(), 1);
    }
    // Nothing chosen: no question.
    w = open(1);
    c().exec("delete from ckbm");
    // A new receipt comes up with its preset warehouse, so that is cleared as well to have truly
    // nothing chosen.
    w->picker("ckbm")->clear();
    shell::ScriptedPrompter p;
    w->reject();
    QVERIFY(p.entries().isEmpty());
    QVERIFY(!w->isVisible());
  }

  // 保存单据 posts the receipt and starts the next one on the same warehouse;
  // a refused check says why and writes nothing; 红冲 of the saved receipt
  // from a query reverses it once and marks it.
  void save_and_reverse() {
    // The books have to be opened for posting; exit_prompt shows the refusal without this.
    test::book_setting("okflag", true);
    Tjhd* w = open(1);
    w->dxButtonEdit1->setText("P1");
    w->picker("dwbm")->enter();
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "4", true);
    w->lines->type_cell(0, "dj", "2.5", true);
    QCOMPARE(w->header("ckbm").toString(), QString("C2"));
    {
      shell::ScriptedPrompter p;
      w->BitBtn2->click();
      QVERIFY2(p.entries().isEmpty(), qPrintable(p.lastMessage()));
    }
    const qint64 id = db::to_int64(c().scalar("select id from prindx where djlx=1 and draft=0"));
    QVERIFY(id > 0);
    // Posting reaches three tables: 4 pieces in stock at C2, 4 * 2.5 = 10 owed to P1, and the last
    // price of G1 moving from 8 to 2.5.
    QCOMPARE(db::to_double(c().scalar("select sl from sptz where spbm='G1' and ckbm='C2'")), 4.0);
    QCOMPARE(db::to_double(c().scalar("select qmyf from wldwbm where dwbm='P1'")), 10.0);
    QCOMPARE(db::to_double(c().scalar("select buyprice from pricetrack where spbm='G1' and wldwbm='P1'")), 2.5);
    QCOMPARE(w->header("ckbm").toString(), QString("C2"));
    QVERIFY(w->ADOQuery2.text(0, "spbm").isEmpty());
    {
      shell::ScriptedPrompter p;
      w->BitBtn2->click();
      // The next receipt keeps the warehouse but not the partner, so saving it as it stands stops
      // at the partner check and the document count stays 1.
      QCOMPARE(p.lastMessage(), QStringLiteral("供货单位不能为空。  "));
    }
    QCOMPARE(db::to_int64(c().scalar("select count(*) from prindx")), 1);
    close(w);

    // Emptied so that the "hc" found later can only come from this reversal.
    return_value.clear();
    w = open(2, id);
    QVERIFY(w->BitBtn7->isEnabled());
    {
      shell::ScriptedPrompter p;
      // Declining the question must write nothing, hence the unchanged count.
      p.no();
      w->BitBtn7->click();
      QCOMPARE(db::to_int64(c().scalar("select count(*) from prindx")), 1);
    }
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->BitBtn7->click();
      QCOMPARE(p.entries().size(), 1);
    }
    QCOMPARE(return_value, QString("hc"));
    // The reversal takes back both effects of the save: stock 4 - 4 = 0 and debt 10 - 10 = 0. The
    // original row is marked and the open window follows at once, with the label shown and the
    // button off, so a second reversal can't be started from it.
    QCOMPARE(db::to_double(c().scalar("select sl from sptz where spbm='G1' and ckbm='C2'")), 0.0);
    QCOMPARE(db::to_double(c().scalar("select qmyf from wldwbm where dwbm='P1'")), 0.0);
    QCOMPARE(db::to_int64(c().scalar("select hcbz from prindx where id=?", {id})), 1);
    QVERIFY(w->Label11->isVisible());
    QVERIFY(!w->BitBtn7->isEnabled());
    close(w);
  }

  // With typed numbers every new receipt starts with an empty number; a
  // project box left empty clears the project's name with its code; with a
  // warehouse per line, a line whose warehouse is no warehouse is refused
  // with the focus on its warehouse cell.
  void typed_number_project_and_line_warehouse() {
    test::book_setting("okflag", true);
    sys_config.djbh_modify = true;
    sys_config.KG[12] = true;
    c().exec("insert into project (bm, mc) values ('X1', '一期工程')");
    Tjhd* w = open(1);
    QCOMPARE(w->dxDBEdit3->text(), QString());
    w->dxDBEdit3->setText("JH-A1");
    // setText() alone would not count as typing, so the signal that makes the window take the
    // number is emitted by hand.
    emit w->dxDBEdit3->textEdited("JH-A1");
    w->dxButtonEdit1->setText("P1");
    w->picker("dwbm")->enter();
    w->dxButtonEdit6->setText("X1");
    QVERIFY(w->picker("project_bm")->enter());
    QCOMPARE(w->header("project_mc").toString(), QStringLiteral("一期工程"));
    emit w->dxButtonEdit6->textEdited(QString());
    w->dxButtonEdit6->clear();
    w->picker("project_bm")->leave();
    QCOMPARE(w->header("project_bm").toString(), QString());
    // The name has to be null and not merely empty, and the saved row is checked for the same.
    QVERIFY(w->header("project_mc").isNull());
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "1", true);
    {
      shell::ScriptedPrompter p;
      w->BitBtn2->click();
      QVERIFY2(p.entries().isEmpty(), qPrintable(p.lastMessage()));
    }
    QCOMPARE(c().scalar("select djbh from prindx where djlx=1").toString(), QStringLiteral("JH-A1"));
    QVERIFY(c().scalar("select project_mc from prindx where djlx=1").isNull());
    // The next receipt: no number until one is typed.
    QCOMPARE(w->dxDBEdit3->text(), QString());
    // A typed number belongs to one receipt. It must not carry over, or the next one would be
    // saved under JH-A1 again.
    QCOMPARE(w->header("djbh").toString(), QString());
    w->dxButtonEdit1->setText("P1");
    w->picker("dwbm")->enter();
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "1", true);
    {
      shell::ScriptedPrompter p;
      w->BitBtn2->click();
      QCOMPARE(p.messages(), QStringList{"单据编号不能为空。  "});
    }
    close(w);

    sys_config.djbh_modify = false;
    sys_config.KG[22] = true;
    w = open(1);
    w->dxButtonEdit1->setText("P1");
    w->picker("dwbm")->enter();
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "ckbm", "C1", true);
    w->lines->type_cell(0, "sl", "1", true);
    w->lines->type_cell(1, "spbm", "G2", true);
    w->lines->type_cell(1, "ckbm", "C9", true);
    w->lines->type_cell(1, "sl", "1", true);
    // C9 is accepted into the cell but finds no name. The mistake only comes to light on saving.
    QCOMPARE(cell(w, 1, "ckmc"), QString());
    w->lines->set_current(0, "spbm");
    {
      shell::ScriptedPrompter p;
      w->BitBtn2->click();
      QCOMPARE(p.messages(), QStringList{"仓库不能为空。  "});
    }
    QCOMPARE(w->lines->current_row(), 1);
    QCOMPARE(w->DBGridEh1->columnField(w->DBGridEh1->currentIndex().column()), QStringLiteral("ckbm"));
    // JH-A1 from the first part is still the only receipt; the refused one left no row behind.
    QCOMPARE(c().scalar("select count(*) from prindx where djbh<>'JH-A1'").toInt(), 0);
    close(w);
  }

  void print_variables_in_order() {
    header(4, 0);
    c().exec("update prindx set zy='月初进货', sfje=12.5 where id=4");
    line(4, 1, "G1", 2, 3);
    sys_config.KG[12] = true;
    print_right = true;
    Tjhd* w = open(2, 4);
    test::ModalScript script;
    // The print form is modal and would hold up the click, so the script rejects it as soon as it
    // appears. The variables are already filled by then and outlive the form.
    script.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn1->click();
    QVERIFY(script.done());
    QCOMPARE(print_key, QStringLiteral("jhd"));
    QCOMPARE(print_var_count, 16);
    // Names and values are two lists matched by position, so the order is part of what is checked:
    // value 7 is the contact, 9 the amount and 14 the warehouse name.
    QCOMPARE(print_var_names,
             (QStringList{"单位名称", "单位编码", "单位地址", "单位电话", "单位帐号", "单位税号", "单位邮编",
                          "单位联系人", "收付款账户", "收付金额", "制单日期", "单据编号", "单据经手人", "单据说明",
                          "收货仓库", "项目名称"}));
    QCOMPARE(print_var_values.mid(0, 4), (QStringList{"华东供应", "P1", "上海", "021-1"}));
    QCOMPARE(print_var_values[7], QStringLiteral("王"));
    QCOMPARE(print_var_values[9], QStringLiteral("12.5"));
    QCOMPARE(print_var_values[10], QStringLiteral("2026-05-01"));
    QCOMPARE(print_var_values[11], QStringLiteral("JH-4"));
    QCOMPARE(print_var_values[13], QStringLiteral("月初进货"));
    QCOMPARE(print_var_values[14], QStringLiteral("一号库"));
    // Viewed documents print without their blank lines.
    QCOMPARE(w->ADOQuery2.rowCount(), 1);
    close(w);
  }

  // The frame's text boxes take no more than their columns hold (GBK bytes).
  void header_texts_hold_their_columns_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // A Chinese character takes two bytes in GBK, so 30 of them fill 60 bytes and the 31st is
    // refused. In the mixed row 29 take 58, "ab" brings it to 60 and "c" no longer fits.
    QTest::newRow("说明") << "dxDBEdit2" << QString(31, QChar(0x8865)) << QString(30, QChar(0x8865));
    QTest::newRow("说明, mixed") << "dxDBEdit2" << QString(29, QChar(0x8865)) + "abc" << QString(29, QChar(0x8865)) + "ab";
    QTest::newRow("编号") << "dxDBEdit3" << QString(21, QChar('7')) << QString(20, QChar('7'));
  }
  void header_texts_hold_their_columns() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // The number box takes typing only with this switch on, and the last data row needs it. The
    // other rows are not affected.
    sys_config.djbh_modify = true;
    Tjhd* w = open(1);
    auto* edit = w->findChild<QLineEdit*>(box);
    edit->clear();
    edit->setFocus();
    for (const QChar ch : typed) {  // typed one key at a time (keyClicks knows no Chinese)
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit, &press);
    }
    QCOMPARE(edit->text(), kept);
    close(w);
  }

  // A receipt typed with the keyboard alone: Enter on an empty lookup opens
  // its picker once and moves on; typing on a cell starts editing it; Enter
  // moves to the next column the user may type in, and from the last to the
  // next line's goods code; F4 on a serial goods' quantity takes its numbers.
  void keyboard_entry() {
    int serial_windows = 0, handler_pickers = 0;
    register_window_show("Tygbmcx", [&] { ++handler_pickers; });  // chooses nothing
    register_window_show("Tserialinputin", [&] {
      ++serial_windows;
      serial_count = 2;
    });
    Tjhd* w = open(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Looked up anew for each key, because the first key on a cell opens an editor that takes over
    // the focus. A pointer kept from before would send the rest to the grid.
    auto focus = [] { return QApplication::focusWidget(); };
    auto type = [&](const QString& text) {
      // Key by key to whatever has the focus: the first opens the cell editor.
      for (const QChar ch : text) QTest::keyClick(focus(), ch.toLatin1());
      QTest::keyClick(focus(), Qt::Key_Return);
      QApplication::processEvents();  // the cell editor commits after its key
    };
    w->dxButtonEdit4->setFocus();
    QTest::keyClick(w->dxButtonEdit4, Qt::Key_Return);
    // Choosing nothing still moves on to the next box, so an empty handler does not trap the
    // keyboard.
    QCOMPARE(handler_pickers, 1);
    // Every box after the handler in reading order (the number is not
    // typed), then the grid.
    QCOMPARE(focus(), static_cast<QWidget*>(w->dxButtonEdit5));
    QCOMPARE(test::enter_walk(w, "DBGridEh1"),
             (QStringList{"dxDBCurrencyEdit1", "dxDBCurrencyEdit2", "dxDBEdit2", "DBGridEh1"}));
    QCOMPARE(focus(), static_cast<QWidget*>(w->DBGridEh1));
    QCOMPARE(w->lines->current_field(), QStringLiteral("spbm"));
    type("G1");
    QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G1"));
    QCOMPARE(w->lines->current_field(), QStringLiteral("sl"));
    type("5");
    QCOMPARE(num(w, 0, "sl"), 5.0);
    QCOMPARE(w->lines->current_field(), QStringLiteral("dj"));
    type("2");
    QCOMPARE(num(w, 0, "je"), 10.0);
    QCOMPARE(w->lines->current_row(), 0);
    QVERIFY(w->lines->current_field() != QLatin1String("spbm"));
    // Enter walks the remaining typed columns, then to the next line.
    for (int i = 0; i < 30 && w->lines->current_row() == 0; ++i) {
      const QModelIndex at = w->DBGridEh1->currentIndex();
      QVERIFY2(at.flags() & Qt::ItemIsEditable, qPrintable(w->lines->current_field()));
      QTest::keyClick(w->DBGridEh1, Qt::Key_Return);
    }
    QCOMPARE(w->lines->current_row(), 1);
    QCOMPARE(w->lines->current_field(), QStringLiteral("spbm"));
    type("S1");
    // The cursor stops on the quantity although serial goods don't let it be typed there, because
    // F4 needs that cell. The fake window reports 2 numbers, and that count becomes the quantity.
    QCOMPARE(w->lines->current_field(), QStringLiteral("sl"));
    QTest::keyClick(w->DBGridEh1, Qt::Key_F4);
    QCOMPARE(serial_windows, 1);
    QCOMPARE(num(w, 1, "sl"), 2.0);
    QCOMPARE(focus(), static_cast<QWidget*>(w->DBGridEh1));
    close(w);
  }

  // By keys alone: a save refused at a line's warehouse (a warehouse per
  // line) keeps the cursor on that cell, wherever the key was pressed; a
  // goods chosen in the picker from a goods cell moves on to the quantity; a
  // viewed receipt's buttons (红冲 too) are all reached by Tab; a receipt left
  // as it came up (its preset warehouse only) closes without a question; the
  // printed receipt is headed with its title.
  void keyboard_rows_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("refused line warehouse keeps its cell") << "refused";
    QTest::newRow("refused, after a real message box") << "refused-box";
    QTest::newRow("goods picked moves on") << "picked";
    QTest::newRow("viewed: every button by Tab") << "tab";
    QTest::newRow("new: every stop shows the focus") << "new-focus";
    QTest::newRow("blank closes quietly") << "blank";
    QTest::newRow("printed under its title") << "title";
  }
  void keyboard_rows() {
    QFETCH(QString, step);
    auto focus = [] { return QApplication::focusWidget(); };
    if (step == "tab" || step == "title") {
      header(4, 0);
      line(4, 1, "G1", 2, 3);
      print_right = true;
      Tjhd* w = open(2, 4);
      w->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(w));
      if (step == "tab") {
        QVERIFY(w->BitBtn7->isEnabled());
        QCOMPARE(test::not_reached_by_tab(w).join(QLatin1Char(' ')), QString());
        // Every stop shows the focus, the grid's and the buttons' too.
        QCOMPARE(test::stops_without_focus(w).join(QLatin1Char(' ')), QString());
      } else {
        QString title;
        test::ModalScript script;
        script.on("Tprintform", [&](QWidget* d) {
          // Read inside the script, while the form is open; after reject() the click returns and
          // the form may be gone.
          title = static_cast<Tprintform*>(d)->caller_caption;
          static_cast<QDialog*>(d)->reject();
        });
        w->BitBtn1->click();
        QVERIFY(script.done());
        QCOMPARE(title, QStringLiteral("进货入库单"));
      }
      close(w);
      return;
    }
    Tjhd* w = open(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (step == "new-focus") {
      QCOMPARE(test::stops_without_focus(w).join(QLatin1Char(' ')), QString());
      close(w);
      return;
    }
    if (step == "blank") {
      shell::ScriptedPrompter p;
      // Makes sure the preset is really there, so the quiet close shows that a preset warehouse
      // alone does not count as input.
      QVERIFY(!w->dxButtonEdit2->text().isEmpty());
      QTest::keyClick(w->dxButtonEdit1, Qt::Key_Escape);
      QVERIFY(!w->isVisible());
      QVERIFY(p.entries().isEmpty());
      return;
    }
    if (step == "picked") {
      w->DBGridEh1->setFocus();
      w->lines->set_current(0, "spbm");
      // This text makes the fake goods picker choose G2, so the path through the picker is taken
      // and not a direct match.
      for (const QChar ch : QStringLiteral("pick-g2")) QTest::keyClick(focus(), ch.toLatin1());
      QTest::keyClick(focus(), Qt::Key_Return);
      QApplication::processEvents();
      QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G2"));
      QCOMPARE(w->lines->current_field(), QStringLiteral("sl"));
      // The first key goes to the grid and opens the editor; Enter then goes to whatever holds the
      // focus, which is that editor. The goods code is checked again to show that the 4 landed in
      // the quantity.
      QTest::keyClick(w->DBGridEh1, '4');
      QTest::keyClick(focus(), Qt::Key_Return);
      QApplication::processEvents();
      QCOMPARE(num(w, 0, "sl"), 4.0);
      QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G2"));
      close(w);
      return;
    }
    sys_config.KG[22] = true;
    test::book_setting("okflag", true);
    // The window was opened before the switch for a warehouse per line was set, so it is closed
    // and opened again to come up with it.
    close(w);
    w = open(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->dxButtonEdit1->setText("P1");
    QVERIFY(w->picker("dwbm")->enter());
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "2", true);
    w->lines->type_cell(1, "spbm", "G2", true);
    w->lines->type_cell(1, "sl", "1", true);
    // Written straight into the dataset, past the cell's own lookup.
    w->ADOQuery2.setValue(1, "ckbm", QStringLiteral("XX"));  // no such warehouse
    // The key is pressed outside the grid, so the cursor can only reach the warehouse cell if the
    // refused save takes it there.
    w->dxDBEdit2->setFocus();
    if (step == "refused-box") {
      // The message box answered by Enter; the focus coming back from it
      // (as the program hands it back) enters the grid from outside and
      // must leave the cell alone.
      shell::return_focus_on_close();
      QString shown;
      test::ModalScript script;
      script.on("MessageBox", [&](QWidget* d) {
        shown = static_cast<QMessageBox*>(d)->text();
        QTest::keyClick(d, Qt::Key_Return);
      });
      QTest::keyClick(w->dxDBEdit2, Qt::Key_F11);
      QVERIFY(script.done());
      // Activation comes back through the window system some time after the box closes, so this
      // waits for it before looking at the focus.
      QTRY_VERIFY(w->isActiveWindow());
      QApplication::processEvents();
      QCOMPARE(shown, QStringLiteral("仓库不能为空。  "));
      QCOMPARE(focus(), static_cast<QWidget*>(w->DBGridEh1));
      QCOMPARE(w->lines->current_row(), 1);
      QCOMPARE(w->lines->current_field(), QStringLiteral("ckbm"));
      close(w);
      return;
    }
    shell::ScriptedPrompter p;
    QTest::keyClick(w->dxDBEdit2, Qt::Key_F11);
    QCOMPARE(p.messages(), QStringList{"仓库不能为空。  "});
    QCOMPARE(focus(), static_cast<QWidget*>(w->DBGridEh1));
    QCOMPARE(w->lines->current_row(), 1);
    QCOMPARE(w->lines->current_field(), QStringLiteral("ckbm"));
    QCOMPARE(c().scalar("select count(*) from prindx").toInt(), 0);
    // The prompter from above is still in place, so it gets the exit answer itself instead of
    // going through close().
    p.answer("exit");
    w->reject();
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): a receipt with five
  // lines on a real display.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, fzdw, dunitratio) values "
             "('G3', '六角扳手', '690003', '8mm', '把', '盒', 12), ('G4', '不锈钢垫片', '690004', 'M8', '个', '包', 100), "
             "('G5', '膨胀螺栓', '690005', 'M10×80', '套', '箱', 50)");
    c().exec("insert into ygbm (ygbm, ygmc) values ('01', '张三')");
    sys_config.KG[1] = true;
    Tjhd* w = open(1);
    w->setGeometry(0, 50, 1500, 760);
    w->dxButtonEdit1->setText("P1");
    w->picker("dwbm")->enter();
    w->dxButtonEdit4->setText("01");
    w->picker("jsr")->enter();
    w->dxDBEdit2->setText("五月常规补货");
    const QList<QStringList> rows{{"690001", "100", "0.35"}, {"G2", "200", "0.12"}, {"G3", "5", "18"},
                                  {"G4", "1000", "0.05"}, {"G5", "40", "2.6"}};
    for (int i = 0; i < rows.size(); ++i) {
      w->lines->type_cell(i, "spbm", rows[i][0], true);
      w->lines->type_cell(i, "sl", rows[i][1], true);
      w->lines->type_cell(i, "dj", rows[i][2], true);
    }
    w->lines->type_cell(2, "zk", "0.9", true);
    // Row 5 is the first blank line after the five filled ones.
    w->lines->set_current(5, "spbm");
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->DBGridEh1->setFocus();
    // Inside the grid Enter moves between cells, while Tab has to leave it. Shift+Tab must lead
    // straight back, which also puts the focus on the grid for the picture.
    QTest::keyClick(w->DBGridEh1, Qt::Key_Tab);  // Tab leaves the grid
    QVERIFY(QApplication::focusWidget() != w->DBGridEh1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBGridEh1));
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Tjhd.png"));
    close(w);
  }
};

// The Q_OBJECT class is defined in this source file and not in a header, so its moc output is
// included below, after the class is complete.
TALLYRA_TEST_MAIN(TjhdTest)
#include "dbtest_tjhd.moc"
