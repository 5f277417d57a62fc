// The sales bill window on the priced goods frame: buttons per mode, new
// lines' prices and partner re-pricing, the member card, lines from a sales
// order, the price reference, the discount columns, retail bills shown
// read-only, browsing, and printing a bill saved or being entered; by keys,
// a money box after a picker and a date box typed over partly.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "sales/bill/txsd.h"
#include "sales/register.h"
#include "shell/dm1.h"
#include "shell/engine/save_steps.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/print/tprintform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"

class TxsdTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList picked;  // pickers shown, with para1|para2

  void header(qint64 id, int draft, int hcd = 0, int hcbz = 0, int djlx = 4) {
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, zdr, draft, hcd, hcbz, skrq) "
             "values (?, '2026-05-01 00:00:00', 'P1', ?, ?, 'C1', '管理员', ?, ?, ?, '2026-06-01 00:00:00')",
             {id, QString("XS-%1").arg(id), djlx, draft, hcd, hcbz});
  }
  void line(qint64 id, int hh, const QString& spbm, double sl, double dj, const char* table = "xsd") {
    c().exec(QString("insert into %1 (id, hh, spbm, sl, dj, je, zk, zkdj, zkje) values (?, ?, ?, ?, ?, ?, 1, ?, ?)")
                 .arg(table),
             {id, hh, spbm, sl, dj, sl * dj, dj, sl * dj});
  }
  // Shows the window as a menu item or a query would.
  Txsd* open(int mode, qint64 id = 0, int draft = 0, const QString& kind = "4") {
    open_mode = mode;
    open_id = id;
    from_draft = draft;
    para1 = kind;
    Txsd* w = shell::window<Txsd>();
    w->show();
    return w;
  }
  void close(Txsd* w) {
    shell::ScriptedPrompter p;
    p.answer("exit");
    w->reject();
  }
  void choose_partner(Txsd* w, const QString& code) {
    w->dxButtonEdit1->setText(code);
    QVERIFY(w->picker("dwbm")->enter());
  }
  double num(Txsd* w, int row, const QString& f) { return w->ADOQuery2.number(row, f); }
  // A new bill of P1 from C1, shown and active, with one line of G1 (in
  // stock) at the quantity and price typed (no price: the partner's);
  // nullptr when the window did not become active.
  Txsd* bill_of_goods_in_stock(const QString& sl, const QString& dj) {
    test::book_setting("okflag", true);
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 10)");
    c().exec("update spbm set kcsl=10, kcje=20 where spbm='G1'");
    Txsd* w = open(1);
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) return nullptr;
    w->dxButtonEdit1->setText("P1");
    w->picker("dwbm")->enter();
    w->dxButtonEdit2->setText("C1");
    w->picker("ckbm")->enter();
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", sl, true);
    if (!dj.isEmpty()) w->lines->type_cell(0, "dj", dj, true);
    return w;
  }
  bool cell_editable(Txsd* w, int row, const QString& f) {
    QAbstractItemModel* m = w->DBGridEh1->model();
    return m->flags(m->index(row, w->DBGridEh1->fieldColumn(f))) & Qt::ItemIsEditable;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    czy_id = 1;
    czy_name = QStringLiteral("管理员");
    login_date = QDateTime(QDate(2026, 5, 20), QTime(0, 0));
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into wldwbm (dwbm, dwmc, dz, dh, lxr) values ('P1', '华东商贸', '上海', '021-1', '王'), "
             "('P2', '华南商贸', '广州', '020-2', '李')");
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库'), ('C2', '二号库')");
    c().exec("insert into spbm (spbm, spmc, sptm, jbdw, dunitratio, isusesn, cbsf, cbjj) values "
             "('G1', '螺丝', '690001', '个', 10, 0, '加权平均法', 2), ('G2', '螺母', '690002', '个', 0, 0, '加权平均法', 0), "
             "('S1', '电机', '690009', '台', 1, 1, '加权平均法', 50)");
    c().exec("insert into pricetrack (spbm, wldwbm, buyprice, saleprice) values ('G1', 'P1', 3, 9), ('G1', 'P2', 2, 6)");
    picked.clear();
    register_window_show("Tspbmcx", [this] { picked << "Tspbmcx:" + para1 + "|" + para2; });
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    clear_document_windows();
    reset_shared_state();
    set.reset();
  }

  void buttons_per_mode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("draft");
    QTest::addColumn<int>("hcd");
    QTest::addColumn<int>("hcbz");
    // prev next history save layout order reverse | 已冲红 红字反冲 | header editable
    QTest::addColumn<QString>("on");
    QTest::newRow("new") << 1 << 0 << 0 << 0 << "0001110|00|1";
    QTest::newRow("draft") << 1 << 1 << 0 << 0 << "0001100|00|1";
    QTest::newRow("from a query") << 2 << 0 << 0 << 0 << "1110001|00|0";
    QTest::newRow("a draft reached by browsing") << 2 << 1 << 0 << 0 << "1110000|00|0";
    QTest::newRow("reversed") << 2 << 0 << 0 << 1 << "1100000|10|0";
    QTest::newRow("reversal copy") << 2 << 0 << 1 << 1 << "1100000|01|0";
    QTest::newRow("viewed") << 3 << 0 << 0 << 0 << "1110000|00|0";
  }
  void buttons_per_mode() {
    QFETCH(int, mode);
    QFETCH(int, draft);
    QFETCH(int, hcd);
    QFETCH(int, hcbz);
    QFETCH(QString, on);
    header(4, draft, hcd, hcbz);
    line(4, 1, "G1", 2, 3);
    register_window_show("Tddyy", [] {});
    // Only a draft opened to be finished comes from the draft list.
    Txsd* w = open(mode, mode == 1 && !draft ? 0 : 4, mode == 1 ? draft : 0);
    QString got;
    for (QPushButton* b : {w->BitBtn11, w->BitBtn12, w->BitBtn4, w->BitBtn2, w->BitBtn6, w->BitBtn5, w->BitBtn7})
      got += b->isEnabled() ? '1' : '0';
    got += '|';
    got += w->Label11->isVisibleTo(w) ? '1' : '0';
    got += w->Label13->isVisibleTo(w) ? '1' : '0';
    got += '|';
    got += w->dxButtonEdit1->isReadOnly() || w->DBDateTimeEditEh2->isReadOnly() ? '0' : '1';
    QCOMPARE(got, on);
    QCOMPARE(w->BitBtn2->text(), QStringLiteral("保存单据(F11)"));
    QCOMPARE(w->windowTitle(), QStringLiteral("制单：管理员"));
    if (mode > 1 || draft) {
      QCOMPARE(w->DBDateTimeEditEh2->date(), QDate(2026, 6, 1));
    } else {
      QCOMPARE(w->header("skrq").toString().left(10), QStringLiteral("2026-05-20"));
      QCOMPARE(w->header("djlx").toInt(), 4);
      QCOMPARE(w->header("djbh").toString(), QStringLiteral("XS-2026-05-20-1"));
    }
    close(w);
  }

  // A new line takes the partner's last sale price only with KG2, and only
  // when it has none yet.
  void new_line_price_data() {
    QTest::addColumn<bool>("kg2");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<double>("dj");
    QTest::newRow("KG2 on: last sale price") << true << "G1" << 9.0;
    QTest::newRow("KG2 off") << false << "G1" << 0.0;
    QTest::newRow("KG2 on, never sold to the partner") << true << "G2" << 0.0;
    QTest::newRow("KG2 on, by barcode") << true << "690001" << 9.0;
  }
  void new_line_price() {
    QFETCH(bool, kg2);
    QFETCH(QString, goods);
    QFETCH(double, dj);
    sys_config.KG[2] = kg2;
    Txsd* w = open(1);
    choose_partner(w, "P1");
    w->lines->type_cell(0, "spbm", goods, true);
    QCOMPARE(num(w, 0, "dj"), dj);
    QCOMPARE(num(w, 0, "zk"), 1.0);
    QCOMPARE(num(w, 0, "cbjj"), goods == "G2" ? 0.0 : 2.0);  // the moving average
    close(w);
  }

  // Choosing or re-entering the partner prices every goods line anew, KG2 or
  // not, the same partner again included; a partner typed wrong with the
  // picker cancelled keeps the partner held before and prices the lines for
  // it once more.
  void partner_reprices_every_line() {
    register_window_show("Twldwbmcx", [this] {
      picked << "Twldwbmcx:" + para1;
      if (para1 != "华") return;  // cancelled
      sel_dwbm = "P2";
      sel_dwmc = "华南商贸";
      result_flag = 2;
    });
    Txsd* w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "2", true);
    w->lines->type_cell(0, "dj", "5", true);
    w->lines->type_cell(1, "spbm", "G2", true);
    w->lines->type_cell(1, "sl", "1", true);
    w->lines->type_cell(1, "dj", "4", true);
    choose_partner(w, "p1");
    QCOMPARE(sel_dwbm, QStringLiteral("P1"));
    QCOMPARE(num(w, 0, "dj"), 9.0);
    QCOMPARE(num(w, 0, "je"), 18.0);
    QCOMPARE(num(w, 1, "dj"), 0.0);
    QCOMPARE(w->Label16->text(), QStringLiteral("合计金额: 18"));
    w->dxButtonEdit1->setText("华");
    QVERIFY(w->picker("dwbm")->click());
    QCOMPARE(num(w, 0, "dj"), 6.0);
    // Typed prices, then a partner that is not found and the picker
    // cancelled: the partner stays, and the lines take its prices again.
    w->lines->type_cell(0, "dj", "5", true);
    w->dxButtonEdit1->setText("无此单位");
    QVERIFY(!w->picker("dwbm")->enter());
    QCOMPARE(picked.last(), QStringLiteral("Twldwbmcx:无此单位"));
    QCOMPARE(w->header("dwbm").toString(), QStringLiteral("P2"));
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华南商贸"));
    QCOMPARE(sel_dwbm, QStringLiteral("P2"));
    QCOMPARE(num(w, 0, "dj"), 6.0);
    QCOMPARE(num(w, 0, "je"), 12.0);
    // The same partner chosen again by Enter on its name prices the typed
    // line anew.
    w->lines->type_cell(0, "dj", "5", true);
    QVERIFY(w->picker("dwbm")->enter());
    QCOMPARE(num(w, 0, "dj"), 6.0);
    QCOMPARE(num(w, 0, "je"), 12.0);
    close(w);
  }

  // A draft being finished keeps its lines' own prices and tax flags, and a
  // new quantity works the amount from the price.
  void finishing_a_draft() {
    sys_config.KG[2] = true;
    sys_config.xsd_taxflag_default = true;
    header(6, 1);
    c().exec("insert into xsd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje, taxflag) values "
             "(6, 1, 'G1', 2, 5, 10, 1, 5, 10, 'N')");
    Txsd* w = open(1, 6, 1);
    QCOMPARE(sel_dwbm, QStringLiteral("P1"));
    QCOMPARE(sel_dwmc, QStringLiteral("华东商贸"));
    QCOMPARE(num(w, 0, "dj"), 5.0);
    QCOMPARE(w->ADOQuery2.text(0, "taxflag"), QStringLiteral("N"));
    QCOMPARE(w->Label16->text(), QStringLiteral("合计金额: 10"));
    QCOMPARE(w->Label1->text(), QStringLiteral("销售出库单"));
    w->lines->type_cell(0, "sl", "4", true);
    QCOMPARE(num(w, 0, "je"), 20.0);
    QCOMPARE(num(w, 0, "dj"), 5.0);
    close(w);
  }

  void member_card_data() {
    QTest::addColumn<QString>("card");  // empty: the input cancelled
    QTest::addColumn<bool>("taken");
    QTest::newRow("in use") << "K1" << true;
    QTest::newRow("expires on the business date") << "K4" << true;
    QTest::newRow("withdrawn") << "K2" << false;
    QTest::newRow("expired") << "K3" << false;
    QTest::newRow("not on file") << "K9" << false;
    QTest::newRow("cancelled") << "" << false;
  }
  void member_card() {
    QFETCH(QString, card);
    QFETCH(bool, taken);
    c().exec("insert into hyk (kh, xm, ZJHM, fkrq, yxrq, sybz) values "
             "('K1', '甲', '1', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0), "
             "('K2', '乙', '2', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1), "
             "('K3', '丙', '3', '2026-01-01 00:00:00', '2026-05-19 00:00:00', 0), "
             "('K4', '丁', '4', '2026-01-01 00:00:00', '2026-05-20 00:00:00', 0)");
    int shown = 0;
    register_window_show("Tsrhykh", [&] {
      ++shown;
      result1 = card;
      result_flag = card.isEmpty() ? 0 : 1;
    });
    Txsd* w = open(1);
    w->set_header("kh", "K0");
    shell::ScriptedPrompter p;
    // F2 in a header field opens the card input.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(w->dxButtonEdit3, &f2);
    QCOMPARE(shown, 1);
    QCOMPARE(w->header("kh").toString(), taken ? card : QStringLiteral("K0"));
    const bool refused = !taken && !card.isEmpty();
    QCOMPARE(p.messages(), refused ? QStringList{QStringLiteral("会员卡已停用，请与会员卡管理中心联系！  ")} : QStringList{});
    close(w);
  }

  // 选择订单 needs a partner; the order's lines come with what is left to
  // deliver, and a quantity typed on them works the amount from the price.
  void lines_from_an_order() {
    c().exec("insert into prindxdd (id, rq, dwbm, djbh, djlx) values (30, '2026-05-02', 'P1', 'XSD-30', 2)");
    c().exec("insert into xsdd (id, hh, spbm, sl, jhsl, dj, zk, sll) values (30, 1, 'G1', 10, 4, 2.5, 0.8, 13), "
             "(30, 2, 'G2', 5, 0, 4, 1, 0)");
    register_window_show("Tddyy", [this] {
      picked << "Tddyy:" + para1 + "|" + para2;
      open_id = 30;
      result1 = "XSD-30";
      result_flag = 2;
    });
    Txsd* w = open(1);
    w->lines->type_cell(0, "spbm", "G2", true);  // replaced by the order's lines
    {
      shell::ScriptedPrompter p;
      w->BitBtn5Click();
      QCOMPARE(p.lastMessage(), QStringLiteral("请选择往来单位。  "));
      QVERIFY(w->lines_from_order);
      QVERIFY(picked.isEmpty());
    }
    choose_partner(w, "P1");
    w->BitBtn5Click();
    QCOMPARE(picked, QStringList{"Tddyy:2|P1"});
    QCOMPARE(w->ADOQuery2.rowCount(), 1 + 2 + 16);
    QCOMPARE(w->ADOQuery2.text(1, "spbm"), QStringLiteral("G1"));
    QCOMPARE(num(w, 1, "sl"), 6.0);
    QCOMPARE(num(w, 1, "zk"), 0.8);
    QCOMPARE(num(w, 1, "sll"), 13.0);
    QCOMPARE(num(w, 1, "zkje"), 12.0);
    QCOMPARE(w->ADOQuery2.value(1, "yyid").toLongLong(), qint64(30));
    QCOMPARE(w->ADOQuery2.value(1, "yyhh").toInt(), 1);
    QCOMPARE(w->ADOQuery2.text(1, "bz"), QStringLiteral("XSD-30"));
    QCOMPARE(num(w, 1, "cbjj"), 2.0);
    QCOMPARE(num(w, 2, "sl"), 5.0);
    w->lines->type_cell(1, "sl", "8", true);
    QCOMPARE(num(w, 1, "je"), 20.0);
    QCOMPARE(num(w, 1, "dj"), 2.5);
    // Without an order the amount stays and the price is worked back.
    w->lines_from_order = false;
    w->lines->type_cell(1, "sl", "10", true);
    QCOMPARE(num(w, 1, "je"), 20.0);
    QCOMPARE(num(w, 1, "dj"), 2.0);
    close(w);
  }

  void price_reference_needs_a_partner() {
    sys_config.KG[2] = true;
    int shown = 0;
    register_window_show("Tjgck", [&] {
      ++shown;
      result_price = 6.5;
      result_flag = 1;
    });
    Txsd* w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "2", true);
    shell::ScriptedPrompter p;
    w->DBGridEh1DblClick(0, "dj");
    QCOMPARE(p.lastMessage(), QStringLiteral("您没有选择购货单位"));
    QCOMPARE(shown, 0);
    QCOMPARE(jgck_spbm, QStringLiteral("G1"));
    choose_partner(w, "P1");
    w->DBGridEh1DblClick(0, "dj");
    QCOMPARE(shown, 1);
    QCOMPARE(num(w, 0, "dj"), 6.5);
    QCOMPARE(num(w, 0, "je"), 13.0);
    close(w);
  }

  // The discounted price and amount are typed only with KG30, and give the
  // ratio back; hiding the discount column resets every line's ratio.
  void discount_columns() {
    sys_config.KG[30] = false;
    Txsd* w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "4", true);
    w->lines->type_cell(0, "dj", "25", true);
    QVERIFY(!cell_editable(w, 0, "zkdj"));
    QVERIFY(!cell_editable(w, 0, "je"));
    close(w);
    sys_config.KG[30] = true;
    sys_config.KG[27] = true;
    w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "4", true);
    w->lines->type_cell(0, "dj", "25", true);
    QVERIFY(cell_editable(w, 0, "zkdj"));
    QVERIFY(cell_editable(w, 0, "zkje"));
    QVERIFY(cell_editable(w, 0, "je"));
    QVERIFY(!cell_editable(w, 0, "fzsl"));
    w->lines->type_cell(0, "zkje", "85", true);
    QCOMPARE(num(w, 0, "zk"), 0.85);
    QCOMPARE(num(w, 0, "zkdj"), 21.25);
    // Typed on a line without goods: the cell shows 1, nothing is worked.
    w->lines->type_cell(1, "zkdj", "5", true);
    QCOMPARE(num(w, 1, "zkdj"), 1.0);
    QCOMPARE(num(w, 1, "zk"), 0.0);
    c().exec("update lpz set xsbz=0 where djlx=4 and zdlm in ('zk', 'zkdj', 'zkje')");
    {
      test::ModalScript layout;
      layout.on("Tpzl", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
      w->BitBtn6Click();
      QVERIFY(layout.done());
    }
    QVERIFY(!w->DBGridEh1->isFieldVisible("zk"));
    QCOMPARE(num(w, 0, "zk"), 1.0);
    QCOMPARE(num(w, 0, "zkje"), 100.0);
    QCOMPARE(w->Label16->text(), QStringLiteral("合计金额: 100"));
    close(w);
    // A saved bill with a discounted line shows the discount columns.
    header(4, 0);
    c().exec("insert into xsd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje) values (4, 1, 'G1', 2, 10, 20, 0.9, 9, 18)");
    w = open(2, 4);
    QVERIFY(w->DBGridEh1->isFieldVisible("zk"));
    QVERIFY(w->DBGridEh1->isFieldVisible("zkje"));
    close(w);
  }

  // A retail bill opened from a query: its lsd lines, read-only, in the
  // layout of kind 7.
  void retail_bill_is_shown_read_only() {
    sales::register_windows();
    header(12, 0, 0, 0, 7);
    line(12, 1, "G1", 3, 4, "lsd");
    line(12, 2, "G2", 1, 5, "lsd");
    header(13, 0);
    line(13, 1, "G2", 7, 1);
    c().exec("update lpz set xsbz=0 where djlx=7 and zdlm='spgg'");
    Txsd* w = nullptr;
    QTimer::singleShot(0, [&] {
      w = shell::window<Txsd>();
      QCOMPARE(w->doc_kind(), 7);
      QCOMPARE(w->ADOQuery2.rowCount(), 2 + 16);
      QCOMPARE(w->ADOQuery2.text(0, "spbm"), QStringLiteral("G1"));
      QCOMPARE(w->ADOQuery2.text(0, "spmc"), QStringLiteral("螺丝"));
      QCOMPARE(num(w, 1, "je"), 5.0);
      QVERIFY(!cell_editable(w, 0, "sl"));
      QVERIFY(!cell_editable(w, 16, "spbm"));
      QVERIFY(w->dxButtonEdit1->isReadOnly());
      QVERIFY(!w->BitBtn2->isEnabled());
      QVERIFY(!w->DBGridEh1->isFieldVisible("spgg"));
      w->reject();
    });
    open_document(7, 2, 12);
    QVERIFY(w);
    QCOMPARE(cur_djlx, QStringLiteral("-100"));
    // The same window shows a sales bill with its xsd lines afterwards.
    QTimer::singleShot(0, [&] {
      QCOMPARE(w->doc_kind(), 4);
      QCOMPARE(w->ADOQuery2.text(0, "spbm"), QStringLiteral("G2"));
      QCOMPARE(num(w, 0, "sl"), 7.0);
      QVERIFY(w->DBGridEh1->isFieldVisible("spgg"));
      w->reject();
    });
    open_document(4, 3, 13);
  }

  void browsing_stops_at_the_ends() {
    for (qint64 id : {3, 5, 9}) header(id, 0);
    header(6, 1);           // a draft of the kind is walked too
    header(7, 0, 0, 0, 1);  // a purchase receipt is not
    header(8, 0, 1, 1);     // nor is a reversal copy left out
    Txsd* w = open(2, 5);
    QVERIFY(w->browse(false));
    QCOMPARE(w->doc_id(), qint64(3));
    QVERIFY(!w->browse(false));
    QCOMPARE(w->doc_id(), qint64(3));
    QCOMPARE(w->dxDBEdit3->text(), QStringLiteral("XS-3"));
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(5));
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(6));
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(8));
    QVERIFY(w->Label13->isVisibleTo(w));
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(9));
    QCOMPARE(sel_id, qint64(9));
    QVERIFY(!w->browse(true));
    QCOMPARE(w->doc_id(), qint64(9));
    close(w);
  }

  void print_a_saved_bill() {
    header(4, 0);
    c().exec("update prindx set zy='月初销售', sfje=12.5 where id=4");
    line(4, 1, "G1", 2, 3);
    line(4, 2, "G2", 1, 4);
    print_right = true;
    Txsd* w = open(2, 4);
    test::ModalScript script;
    script.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn1->click();
    QVERIFY(script.done());
    QCOMPARE(print_key, QStringLiteral("xsd"));
    QCOMPARE(print_var_count, 15);
    QCOMPARE(print_var_names,
             (QStringList{"单位名称", "单位编码", "单位地址", "单位电话", "单位帐号", "单位税号", "单位邮编",
                          "单位联系人", "收付款账户", "收付金额", "制单日期", "单据编号", "单据经手人", "单据说明",
                          "出货仓库"}));
    QCOMPARE(print_var_values.mid(0, 4), (QStringList{"华东商贸", "P1", "上海", "021-1"}));
    QCOMPARE(print_var_values[9], QStringLiteral("12.5"));
    QCOMPARE(print_var_values[11], QStringLiteral("XS-4"));
    QCOMPARE(print_var_values[13], QStringLiteral("月初销售"));
    QCOMPARE(print_var_values[14], QStringLiteral("一号库"));
    // The lines without the blank ones, no check asked.
    QCOMPARE(w->ADOQuery2.rowCount(), 2);
    close(w);
  }

  // A bill being entered prints only with a cost for every line (a cost
  // typed here is the goods' cost at once) and the stock to issue.
  void print_checks_of_a_new_bill_data() {
    QTest::addColumn<QString>("typedCost");  // the answer to the cost question, "" when not asked
    QTest::addColumn<double>("stock");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("printed");
    QTest::newRow("cost typed, in stock") << "1.5" << 10.0 << "" << true;
    QTest::newRow("no cost") << "0" << 10.0 << "商品 螺母 没有库存均价" << false;
    QTest::newRow("cost typed, short of stock") << "1.5" << 2.0 << "G2商品库存数量不够。" << false;
  }
  void print_checks_of_a_new_bill() {
    QFETCH(QString, typedCost);
    QFETCH(double, stock);
    QFETCH(QString, message);
    QFETCH(bool, printed);
    print_right = true;
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G2', ?)", {stock});
    c().exec("update spbm set kcsl=? where spbm='G2'", {stock});
    Txsd* w = open(1);
    choose_partner(w, "P1");  // the save's checks run first and pass
    w->dxButtonEdit2->setText("C1");
    QVERIFY(w->picker("ckbm")->enter());
    w->lines->type_cell(0, "spbm", "G2", true);
    w->lines->type_cell(0, "sl", "3", true);
    shell::ScriptedPrompter p;
    p.answer(typedCost);
    test::ModalScript script;
    script.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn1Click();
    QCOMPARE(script.done(), printed);
    QCOMPARE(p.messages(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(p.entries().first().text, QStringLiteral("商品 螺母 均价为0,请输入均价"));
    const double cost = typedCost.toDouble();
    QCOMPARE(db::to_double(c().scalar("select cbjj from spbm where spbm='G2'")), cost);
    QCOMPARE(num(w, 0, "cbjj"), cost);
    close(w);
  }

  // The save button posts the bill on screen and prepares the next one; the
  // exit prompt's "draft" keeps a draft; 红冲 from a query reverses the
  // posted bill and the window shows it reversed.
  void save_and_reverse_through_the_window() {
    test::book_setting("okflag", true);
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 10)");
    c().exec("update spbm set kcsl=10, kcje=20 where spbm='G1'");
    c().exec("update ckbm set kczl=10 where ckbm='C1'");
    Txsd* w = open(1);
    choose_partner(w, "P1");
    w->dxButtonEdit2->setText("C1");
    QVERIFY(w->picker("ckbm")->enter());
    w->lines->type_cell(2, "spbm", "G1", true);
    w->lines->type_cell(2, "sl", "3", true);
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList{});
    }
    const qint64 id = c().scalar("select id from prindx where djlx=4 and draft=0").toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(c().scalar("select hh from xsd where id=?", {id}).toInt(), 1);
    QCOMPARE(c().scalar("select je from prindx where id=?", {id}).toDouble(), 27.0);
    QCOMPARE(c().scalar("select sl from sptz where ckbm='C1' and spbm='G1'").toDouble(), 7.0);
    QVERIFY(w->dxButtonEdit1->text().isEmpty());  // the next bill

    choose_partner(w, "P2");
    w->dxButtonEdit2->setText("C1");
    QVERIFY(w->picker("ckbm")->enter());
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "1", true);
    {
      shell::ScriptedPrompter p;
      p.answer("draft");
      w->reject();
      QCOMPARE(p.messages(), QStringList{});
      QVERIFY(!w->isVisible());
    }
    QCOMPARE(c().scalar("select count(*) from prindx where djlx=4 and draft=1 and dwbm='P2'").toInt(), 1);

    w = open(2, id);
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->BitBtn7->click();
    }
    QCOMPARE(c().scalar("select hcbz from prindx where id=?", {id}).toInt(), 1);
    QCOMPARE(c().scalar("select sl from sptz where ckbm='C1' and spbm='G1'").toDouble(), 10.0);
    QCOMPARE(return_value, QStringLiteral("hc"));
    QVERIFY(w->Label11->isVisibleTo(w));
    close(w);
  }

  // What is typed is what is saved, on either engine: the memo box and the
  // text cells take no more bytes than their columns hold; the goods cell
  // takes a name or initials to look up, whatever their length.
  void texts_take_no_more_than_their_columns() {
    Txsd* w = open(1);
    choose_partner(w, "P1");
    w->lines->type_cell(0, "spbm", "G1", true);
    auto typed = [](QLineEdit* e, const QString& text) {
      for (const QChar ch : text) e->insert(QString(ch));
      return e->text();
    };
    QCOMPARE(typed(w->dxDBEdit2, QString(31, QChar(u'备'))), QString(30, QChar(u'备')));
    auto cell_editor = [w](const QString& field) {
      const QModelIndex i = w->DBGridEh1->model()->index(0, w->DBGridEh1->fieldColumn(field));
      w->DBGridEh1->setCurrentIndex(i);
      w->DBGridEh1->edit(i);
      auto* e = qobject_cast<QLineEdit*>(w->DBGridEh1->indexWidget(i));
      if (e) e->clear();
      return e;
    };
    QLineEdit* remark = cell_editor("bz");
    QVERIFY(remark);
    QCOMPARE(typed(remark, QString(1001, QChar(u'备'))).size(), 1000);
    QTest::keyClick(remark, Qt::Key_Escape);
    QLineEdit* goods = cell_editor("spbm");
    QVERIFY(goods);
    QCOMPARE(typed(goods, QString(60, 'g')).size(), 60);
    QTest::keyClick(goods, Qt::Key_Escape);
    close(w);
  }

  // A save that fails is never silent: a database error and a refusal
  // found inside the save's transaction are shown, nothing is written and
  // the bill stays on screen.
  void failed_save_is_shown_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("a database error") << "error" << shell::kSaveFailed;
    QTest::newRow("the partner deleted by another workstation") << "deleted" << "往来单位P1不存在，请重新选择。  ";
  }
  void failed_save_is_shown() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    test::book_setting("okflag", true);
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 10)");
    c().exec("update spbm set kcsl=10, kcje=20 where spbm='G1'");
    Txsd* w = open(1);
    choose_partner(w, "P1");
    w->dxButtonEdit2->setText("C1");
    QVERIFY(w->picker("ckbm")->enter());
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "3", true);
    if (fault == "error") {
      // The bill's lines cannot be written.
      if (c().engine() == db::Engine::SQLite) {
        c().execDirect("create trigger refuse before insert on xsd begin select raise(abort, 'refused'); end");
      } else {
        c().execDirect("create function refuse() returns trigger as $$ begin raise exception 'refused'; end $$ "
                       "language plpgsql");
        c().execDirect("create trigger refuse before insert on xsd for each row execute function refuse()");
      }
    } else {
      const std::unique_ptr<db::Connection> other = set->second_connection("other");
      other->exec("delete from wldwbm where dwbm='P1'");
    }
    const QString before = test::database_text(c());
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList{message});
    }
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(w->mode(), 1);
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华东商贸"));
    QCOMPARE(w->ADOQuery2.text(0, "spbm"), QStringLiteral("G1"));
    close(w);
  }

  // "过账必须打印": the first save of the opening prints the bill, then saves
  // it, and later saves of the opening do not print; "打印必须过帐": the first
  // print of a new bill saves it afterwards, and later prints do not save.
  // Neither automatic action calls back into the other. A bill its print
  // refuses (short of stock) is neither printed nor saved, the refusal shown
  // once.
  void print_and_save_guards_data() {
    QTest::addColumn<bool>("printFirst");  // print2 and the save button, else print1 and the print button
    QTest::addColumn<QString>("quantities");  // of the bills entered one after the other
    QTest::addColumn<int>("prints");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("save prints first, once") << true << "2 3" << 1 << 2 << QStringList{};
    QTest::newRow("print saves after, once") << false << "2 3" << 2 << 1 << QStringList{};
    QTest::newRow("save, print refused") << true << "20" << 0 << 0 << QStringList{"G1商品库存数量不够。"};
    QTest::newRow("print refused") << false << "20" << 0 << 0 << QStringList{"G1商品库存数量不够。"};
  }
  void print_and_save_guards() {
    QFETCH(bool, printFirst);
    QFETCH(QString, quantities);
    QFETCH(int, prints);
    QFETCH(int, saved);
    QFETCH(QStringList, messages);
    test::book_setting("okflag", true);
    sys_config.print2 = printFirst;
    sys_config.print1 = !printFirst;
    print_right = true;
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 10)");
    c().exec("update spbm set kcsl=10, kcje=20 where spbm='G1'");
    Txsd* w = open(1);
    shell::ScriptedPrompter p;
    // As many print dialogs as bills: those that come up are closed.
    test::ModalScript script;
    for (int i = 0; i < 2; ++i) script.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    for (const QString& sl : quantities.split(' ')) {
      choose_partner(w, "P1");
      w->dxButtonEdit2->setText("C1");
      QVERIFY(w->picker("ckbm")->enter());
      w->lines->type_cell(0, "spbm", "G1", true);
      w->lines->type_cell(0, "sl", sl, true);
      if (printFirst) w->BitBtn2Click();
      else w->BitBtn1Click();
    }
    QCOMPARE(script.ran().size(), prints);
    QCOMPARE(p.messages(), messages);
    QCOMPARE(c().scalar("select count(*) from prindx where djlx=4 and draft=0").toInt(), saved);
    const double left = c().scalar("select sl from sptz where ckbm='C1' and spbm='G1'").toDouble();
    QCOMPARE(left, saved == 0 ? 10.0 : saved == 1 ? 8.0 : 5.0);
    close(w);
  }

  // Leaving: a bill with neither partner nor warehouse closes at once; a bill
  // with one asks, and "exit" drops only this operator's typed serial rows.
  void exit_prompt() {
    c().exec("insert into serial (spbm, sn, update_flag, employee) values ('S1', 'A', 0, '1'), ('S1', 'B', 0, '2')");
    Txsd* w = open(1);
    {
      shell::ScriptedPrompter p;
      w->reject();
      QVERIFY(p.entries().isEmpty());
      QVERIFY(!w->isVisible());
    }
    w = open(1);
    c().exec("insert into serial (spbm, sn, update_flag, employee) values ('S1', 'C', 0, '1')");
    w->dxButtonEdit2->setText("C1");
    QVERIFY(w->picker("ckbm")->enter());
    {
      shell::ScriptedPrompter p;
      p.answer("close");
      w->reject();
      QVERIFY(w->isVisible());
      p.answer("exit");
      w->reject();
      QVERIFY(!w->isVisible());
    }
    QCOMPARE(c().scalar("select count(*) from serial where employee='1'").toInt(), 0);
    QCOMPARE(c().scalar("select count(*) from serial where employee='2'").toInt(), 1);
  }

  // A bill by keys alone: Enter from the partner visits every header box in
  // reading order (the account, the received amount, the discount and the
  // due date too) before the grid; a goods chosen in the picker from a goods
  // cell moves on to its quantity; a bill viewed from a query reaches 红冲 and
  // every other button by Tab; the printed bill is headed 销售出库单.
  void keyboard() {
    register_window_show("Tspbmcx", [] {
      result1 = "G1";
      result_flag = 2;
    });
    auto focus = [] { return QApplication::focusWidget(); };
    Txsd* w = open(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->dxButtonEdit1->setFocus();
    w->dxButtonEdit1->setText("P1");
    QTest::keyClick(w->dxButtonEdit1, Qt::Key_Return);
    QCOMPARE(focus(), static_cast<QWidget*>(w->dxButtonEdit2));
    QCOMPARE(w->header("dwbm").toString(), QStringLiteral("P1"));
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华东商贸"));
    w->dxButtonEdit2->setText("C1");
    QTest::keyClick(w->dxButtonEdit2, Qt::Key_Return);
    QCOMPARE(w->header("ckbm").toString(), QStringLiteral("C1"));
    QCOMPARE(focus(), static_cast<QWidget*>(w->DBDateTimeEditEh1));
    QCOMPARE(test::enter_walk(w, "DBGridEh1"),
             (QStringList{"dxButtonEdit3", "dxButtonEdit4", "dxButtonEdit5", "dxDBCurrencyEdit1", "dxDBCurrencyEdit2",
                          "dxDBEdit2", "DBDateTimeEditEh2", "DBGridEh1"}));
    QCOMPARE(w->lines->current_field(), QStringLiteral("spbm"));
    QTest::keyClick(w->DBGridEh1, Qt::Key_F4);
    QCOMPARE(w->ADOQuery2.text(0, "spbm"), QStringLiteral("G1"));
    QCOMPARE(w->lines->current_field(), QStringLiteral("sl"));
    QTest::keyClick(w->DBGridEh1, '3');
    QTest::keyClick(focus(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(num(w, 0, "sl"), 3.0);
    QCOMPARE(w->ADOQuery2.text(0, "spbm"), QStringLiteral("G1"));
    close(w);

    header(4, 0);
    line(4, 1, "G1", 2, 3);
    print_right = true;
    w = open(2, 4);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->BitBtn7->isEnabled());
    QCOMPARE(test::not_reached_by_tab(w).join(QLatin1Char(' ')), QString());
    QString title;
    test::ModalScript script;
    script.on("Tprintform", [&](QWidget* d) {
      title = static_cast<Tprintform*>(d)->caller_caption;
      static_cast<QDialog*>(d)->reject();
    });
    w->BitBtn1->click();
    QVERIFY(script.done());
    QCOMPARE(title, QStringLiteral("销售出库单"));
    close(w);
  }

  // A money box reached from a picker takes what is typed over it, however
  // often the picker hands the focus back (the account chosen twice, the
  // amount typed each time); the saved bill has the amount typed last.
  void money_box_after_a_picker() {
    shell::return_focus_on_close();
    c().exec("insert into xjyhbm (bm, mc) values ('K1', '现金')");
    // The picker is a modal window of its own: the bill's window takes the
    // focus back from it.
    register_window_show("Txjyhbmcx", [] {
      QDialog picker(QApplication::activeWindow());
      QTimer::singleShot(0, &picker, &QDialog::accept);
      picker.exec();
      result1 = "K1";
      result2 = "现金";
      result_flag = 2;
    });
    Txsd* w = bill_of_goods_in_stock("10", "10");
    QVERIFY(w);
    for (const QString typed : {"100", "50"}) {
      w->dxButtonEdit5->setFocus();
      QTest::keyClick(w->dxButtonEdit5, Qt::Key_F4);
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->dxDBCurrencyEdit1));
      QTRY_VERIFY(w->isActiveWindow());
      QTest::keyClicks(w->dxDBCurrencyEdit1, typed);
      QCOMPARE(w->dxDBCurrencyEdit1->text(), typed);
    }
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList{});
    }
    QCOMPARE(c().scalar("select sfje from prindx where djlx=4 and draft=0").toDouble(), 50.0);
    QCOMPARE(c().scalar("select xjyhbm from prindx where djlx=4 and draft=0").toString(), QStringLiteral("K1"));
    close(w);
  }

  // A date box left with a year out of the range (typed as 0016) is refused
  // and keeps its date; the saved bill has dates in range.
  void year_typed_partly_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::newRow("收款日期") << "DBDateTimeEditEh2" << "skrq";
    QTest::newRow("录入日期") << "DBDateTimeEditEh1" << "rq";
  }
  void year_typed_partly() {
    QFETCH(QString, box);
    QFETCH(QString, column);
    Txsd* w = bill_of_goods_in_stock("1", QString());
    QVERIFY(w);
    auto* date = w->findChild<ui::DateEdit*>(box);
    QVERIFY(date);
    const QString before = date->text();
    shell::ScriptedPrompter p;
    date->setFocus();
    date->setCursorPosition(0);
    QTest::keyClicks(date, "00161201");
    QCOMPARE(date->text(), QStringLiteral("0016-12-01"));
    QTest::keyClick(date, Qt::Key_Tab);
    QTRY_COMPARE(p.messages(), QStringList{text::kDateOutOfRange});
    QCOMPARE(date->text(), before);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(date));
    w->BitBtn2Click();
    QCOMPARE(p.messages().size(), 1);
    const QDate saved = db::to_date(c().scalar(QString("select %1 from prindx where djlx=4 and draft=0").arg(column)));
    QCOMPARE(saved, QDate::fromString(before, "yyyy-MM-dd"));
    close(w);
  }

  // On a real display (scripts/screenshots.sh): a bill with five lines and
  // its totals, and a reversed bill viewed from a query.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, fzdw, dunitratio, cbsf, cbjj) values "
             "('G3', '六角扳手', '690003', '8mm', '把', '盒', 12, '加权平均法', 11), "
             "('G4', '不锈钢垫片', '690004', 'M8', '个', '包', 100, '加权平均法', 0.02), "
             "('G5', '膨胀螺栓', '690005', 'M10×80', '套', '箱', 50, '加权平均法', 1.6)");
    c().exec("insert into ygbm (ygbm, ygmc) values ('01', '张三')");
    c().exec("insert into xjyhbm (bm, mc) values ('01', '现金')");
    sys_config.KG[2] = true;
    sys_config.xsd_tax = true;
    sys_config.xsd_taxflag_default = true;
    Txsd* w = open(1);
    w->setGeometry(0, 50, 1500, 760);
    choose_partner(w, "P1");
    w->dxButtonEdit2->setText("C1");
    w->picker("ckbm")->enter();
    w->dxButtonEdit4->setText("01");
    w->picker("jsr")->enter();
    w->dxButtonEdit5->setText("01");
    w->picker("xjyhbm")->enter();
    w->dxDBEdit2->setText("五月门店配送");
    const QList<QStringList> rows{{"690001", "100", ""}, {"G2", "200", "0.3"}, {"G3", "5", "25"},
                                  {"G4", "1000", "0.08"}, {"G5", "40", "3.5"}};
    for (int i = 0; i < rows.size(); ++i) {
      w->lines->type_cell(i, "spbm", rows[i][0], true);
      w->lines->type_cell(i, "sl", rows[i][1], true);
      if (!rows[i][2].isEmpty()) w->lines->type_cell(i, "dj", rows[i][2], true);
    }
    w->lines->type_cell(2, "zk", "0.9", true);
    w->lines->type_cell(4, "sll", "13", true);
    w->dxDBCurrencyEdit2->setText("20");
    w->dxDBCurrencyEdit2Change();
    w->lines->set_current(5, "spbm");
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    w->DBGridEh1->setFocus();
    shots::settle(400);
    QVERIFY(shots::shoot(dir + "/Txsd.png"));
    close(w);

    header(21, 0, 0, 1);
    c().exec("update prindx set zy='退回重开', sfje=120, xjyhbm='01', jsr='01' where id=21");
    line(21, 1, "G1", 20, 9);
    line(21, 2, "G3", 2, 25);
    w = open(2, 21);
    w->setGeometry(0, 50, 1500, 760);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    shots::settle(400);
    QVERIFY(shots::shoot(dir + "/Txsd_reversed.png"));
    close(w);
  }
};

TALLYRA_TEST_MAIN(TxsdTest)
#include "dbtest_txsd.moc"
