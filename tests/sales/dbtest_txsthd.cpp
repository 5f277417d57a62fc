// The sales return window on the priced goods frame: buttons per mode and
// kind (a retail return shown from a query), new lines' prices and costs,
// the checks in their order with the field each one leaves the focus in,
// 原销售单 with the bill's serial numbers (a second bill, leaving with No),
// the bill's prices kept through the customer box, and save and 红冲 from
// the window.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "sales/register.h"
#include "sales/return/txsthd.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"

class TxsthdTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList picked;  // pickers shown, with para1|para2
  qint64 source = 0;   // the bill Tdjyy answers with (0: cancelled)

  void header(qint64 id, int djlx, int hcd = 0, int hcbz = 0) {
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, zdr, hcd, hcbz, je, sfje) "
             "values (?, '2026-05-01 00:00:00', 'P1', ?, ?, 'C1', '管理员', ?, ?, 0, 0)",
             {id, QString("XT-%1").arg(id), djlx, hcd, hcbz});
  }
  Txsthd* open(int mode, qint64 id = 0, const QString& kind = "5") {
    open_mode = mode;
    open_id = id;
    para1 = kind;
    Txsthd* w = shell::window<Txsthd>();
    w->show();
    return w;
  }
  void close(Txsthd* w) {
    shell::ScriptedPrompter p;
    p.no();
    w->reject();
  }
  void choose(Txsthd* w, const QString& column, ui::ButtonEdit* edit, const QString& code) {
    edit->setText(code);
    QVERIFY(w->picker(column)->enter());
  }
  QString cell(Txsthd* w, int row, const QString& f) { return w->ADOQuery2.text(row, f); }
  double num(Txsthd* w, int row, const QString& f) { return w->ADOQuery2.number(row, f); }
  int count(const QString& sql) { return int(db::to_int64(c().scalar(sql))); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 5, 20)));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    c().exec("insert into wldwbm (dwbm, dwmc, dz) values ('P1', '华东商贸', '上海'), ('P2', '华南商贸', '广州')");
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
    c().exec("insert into ygbm (ygbm, ygmc) values ('01', '张三')");
    c().exec("insert into xjyhbm (bm, mc) values ('01', '现金')");
    c().exec("insert into spbm (spbm, spmc, sptm, jbdw, dunitratio, isusesn, cbsf, cbjj, ysj1) values "
             "('G1', '螺丝', '690001', '个', 10, 0, '加权平均法', 2.5, 8), "
             "('G2', '螺母', '690002', '个', 1, 0, '加权平均法', 0, 8), "
             "('S1', '电机', '690009', '台', 1, 1, '加权平均法', 100, 150)");
    c().exec("insert into pricetracktuihuo (spbm, wldwbm, buyprice, saleprice) values ('G1', 'P1', 1, 7.5), "
             "('G1', 'P2', 1, 6)");
    c().exec("insert into pricetrack (spbm, wldwbm, buyprice, saleprice) values ('G2', 'P1', 3.2, 9)");
    // A bill of P1 that sold G1 at a discount and two numbered S1.
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, draft, hcd, hcbz, ifcheck) values "
             "(9, '2026-05-02', 'P1', 'XS-9', 4, 'C1', 0, 0, 0, 't'), "
             "(10, '2026-05-03', 'P1', 'XS-10', 4, 'C1', 0, 0, 0, 't')");
    c().exec("insert into xsd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje, sll, cbjj) values "
             "(9, 1, 'G1', 5, 100, 500, 0.9, 90, 450, 13, 2.2), (9, 2, 'S1', 2, 150, 300, 1, 150, 300, 0, 100), "
             "(10, 1, 'S1', 1, 140, 140, 1, 140, 140, 0, 100)");
    c().exec("insert into serial (prindxid, vchtype, spbm, ckbm, sn, update_flag, tag, employee, djbh) values "
             "(9, 4, 'S1', 'C1', 'N1', 3, 0, '5', 'XS-9'), (9, 4, 'S1', 'C1', 'N2', 3, 0, '5', 'XS-9'), "
             "(10, 4, 'S1', 'C1', 'N3', 3, 0, '5', 'XS-10')");
    picked.clear();
    source = 0;
    register_window_show("Tspbmcx", [this] { picked << "Tspbmcx:" + para1 + "|" + para2; });
    register_window_show("Tdjyy", [this] {
      picked << "Tdjyy:" + para1 + "|" + para2;
      if (source) {
        open_id = source;
        result1 = QString("XS-%1").arg(source);
        result_flag = 2;
      }
    });
    register_window_show("Tserialinputin", [this] {
      picked << "Tserialinputin:" + sp_info.spbm + "|" + serial_djlx;
      serial_count = count("select count(*) from serial where update_flag=0 and employee='1' and djbh=''");
    });
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    clear_document_windows();
    reset_shared_state();
    set.reset();
  }

  // By keys alone: the customer and the warehouse typed and Enter are
  // chosen and the focus moves on, every header box in reading order to the
  // grid; the question on leaving, closed without a choice, stays.
  void keyboard() {
    auto focus = [] { return QApplication::focusWidget(); };
    Txsthd* w = open(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->dxButtonEdit1->setFocus();
    w->dxButtonEdit1->setText("P1");
    QTest::keyClick(w->dxButtonEdit1, Qt::Key_Return);
    QCOMPARE(w->header("dwbm").toString(), QStringLiteral("P1"));
    QCOMPARE(focus(), static_cast<QWidget*>(w->dxButtonEdit2));
    w->dxButtonEdit2->setText("C1");
    QTest::keyClick(w->dxButtonEdit2, Qt::Key_Return);
    QCOMPARE(w->header("ckbm").toString(), QStringLiteral("C1"));
    QCOMPARE(test::enter_walk(w, "DBGridEh1"),
             (QStringList{"dxButtonEdit3", "dxButtonEdit4", "dxButtonEdit5", "dxDBCurrencyEdit1", "dxDBEdit2",
                          "DBGridEh1"}));
    shell::ScriptedPrompter p;
    p.answer("close");
    QTest::keyClick(focus(), Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QCOMPARE(p.entries().size(), 1);
    close(w);
  }

  void buttons_per_mode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("hcd");
    QTest::addColumn<int>("hcbz");
    // prev next history save layout source reverse | 已冲红 红字反冲
    QTest::addColumn<QString>("on");
    QTest::newRow("new") << 1 << 5 << 0 << 0 << "0001110|00";
    QTest::newRow("from a query") << 2 << 5 << 0 << 0 << "1110001|00";
    QTest::newRow("reversed") << 2 << 5 << 0 << 1 << "1100000|10";
    QTest::newRow("reversal copy") << 2 << 5 << 1 << 1 << "1100000|01";
    QTest::newRow("viewed") << 3 << 5 << 0 << 0 << "1110000|00";
    QTest::newRow("retail return from a query") << 2 << 8 << 0 << 0 << "1110001|00";
  }
  void buttons_per_mode() {
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(int, hcd);
    QFETCH(int, hcbz);
    QFETCH(QString, on);
    sales::register_windows();
    header(4, kind, hcd, hcbz);
    c().exec(QString("insert into %1 (id, hh, spbm, sl, dj, je, zk, zkdj, zkje, hsje) values "
                     "(4, 1, 'G1', 2, 3, 6, 0.9, 2.7, 5.4, 5.4)")
                 .arg(kind == 8 ? "lsthd" : "xsthd"));
    bool seen = false;
    auto inspect = [&](Txsthd* w) {
      seen = true;
      QString got;
      for (QPushButton* b : {w->BitBtn11, w->BitBtn12, w->BitBtn4, w->BitBtn2, w->BitBtn6, w->BitBtn5, w->BitBtn7})
        got += b->isEnabled() ? '1' : '0';
      got += '|';
      got += w->Label11->isVisibleTo(w) ? '1' : '0';
      got += w->Label13->isVisibleTo(w) ? '1' : '0';
      QCOMPARE(got, on);
      QCOMPARE(w->dxButtonEdit1->isReadOnly(), mode != 1);
      if (mode == 1) {
        QCOMPARE(w->dxDBEdit3->text(), QStringLiteral("XT-2026-05-20-1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("制单：管理员"));
      } else {
        QCOMPARE(w->doc_kind(), kind);
        QCOMPARE(cell(w, 0, "spmc"), QStringLiteral("螺丝"));
        QCOMPARE(num(w, 0, "zkje"), 5.4);
        QVERIFY(w->DBGridEh1->isFieldVisible("zk"));  // a discounted line shows its discount
        QCOMPARE(serial_djlx, QString(kind == 8 ? "lsthd" : "xsthd"));
        QCOMPARE(QString(w->spec().print_key), QStringLiteral("xsthd"));
      }
    };
    if (mode == 1) {
      Txsthd* w = open(1);
      inspect(w);
      close(w);
    } else {
      // As a query opens it: modal, looked at while shown.
      QTimer::singleShot(0, [&] {
        Txsthd* w = shell::window<Txsthd>();
        inspect(w);
        w->reject();
      });
      open_document(kind, mode, 4);
    }
    QVERIFY(seen);
  }

  // A new line takes the partner's last return price (0 without one; the
  // preset sale price never, whatever KG2 says), and comes back at the
  // moving-average cost or, without one, the partner's last purchase price.
  void new_line_prices_data() {
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<bool>("kg2");
    QTest::addColumn<double>("dj");
    QTest::addColumn<double>("cbjj");
    QTest::newRow("return price of the partner") << "P1" << "G1" << false << 7.5 << 2.5;
    QTest::newRow("another partner's") << "P2" << "G1" << false << 6.0 << 2.5;
    QTest::newRow("KG2 ignored") << "P2" << "G1" << true << 6.0 << 2.5;
    QTest::newRow("no return history, no cost: last purchase price") << "P1" << "G2" << true << 0.0 << 3.2;
    QTest::newRow("no purchase by the partner either") << "P2" << "G2" << false << 0.0 << 0.0;
  }
  void new_line_prices() {
    QFETCH(QString, partner);
    QFETCH(QString, goods);
    QFETCH(bool, kg2);
    QFETCH(double, dj);
    QFETCH(double, cbjj);
    sys_config.KG[2] = kg2;
    Txsthd* w = open(1);
    choose(w, "dwbm", w->dxButtonEdit1, partner);
    w->lines->type_cell(0, "spbm", goods, true);
    QCOMPARE(num(w, 0, "dj"), dj);
    QCOMPARE(num(w, 0, "cbjj"), cbjj);
    QCOMPARE(num(w, 0, "zk"), 1.0);
    close(w);
  }

  // Each check through the window, in its order: its message and the field
  // the focus goes to; nothing is saved.
  void checks_in_order_data() {
    QTest::addColumn<QString>("breaks");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("number") << "djbh" << "单据编号不能为空。  " << "dxDBEdit3";
    QTest::newRow("before opening") << "rq" << "单据日期不能小于开帐日期。  " << "DBDateTimeEditEh1";
    QTest::newRow("before month end") << "rq2" << "单据日期不能小于上次月结日期。  " << "DBDateTimeEditEh1";
    QTest::newRow("partner") << "dwbm" << "供货单位不能为空。  " << "dxButtonEdit1";
    QTest::newRow("warehouse") << "ckbm" << "仓库不能为空。  " << "dxButtonEdit2";
    QTest::newRow("department") << "kg8" << "部门不能为空。  " << "dxButtonEdit3";
    QTest::newRow("handler") << "kg7" << "经手人不能为空。  " << "dxButtonEdit4";
    QTest::newRow("paid back below 0") << "sfje" << "付款金额不能小于0。  " << "dxDBCurrencyEdit1";
    QTest::newRow("paid back without account") << "xjyhbm" << "付款账户不能为空。  " << "dxDBCurrencyEdit1";
    QTest::newRow("quantity") << "sl" << "数量不能小于等于0。  " << "DBGridEh1";
    QTest::newRow("no goods") << "lines" << "没有录入入库商品。  " << "DBGridEh1";
  }
  void checks_in_order() {
    QFETCH(QString, breaks);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Txsthd* w = open(1);
    if (breaks != "dwbm") choose(w, "dwbm", w->dxButtonEdit1, "P1");
    if (breaks != "ckbm") choose(w, "ckbm", w->dxButtonEdit2, "C1");
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "2", true);
    if (breaks == "djbh") w->dxDBEdit3->setText("");
    if (breaks == "djbh") w->set_header("djbh", QString());
    if (breaks == "rq") w->set_header("rq", QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    if (breaks == "rq2") min_rq2 = QDateTime(QDate(2026, 5, 21), QTime(0, 0));
    if (breaks == "kg8") sys_config.KG[8] = true;
    if (breaks == "kg7") sys_config.KG[7] = true;
    if (breaks == "sfje" || breaks == "xjyhbm") {
      const QString amount = breaks == "sfje" ? "-1" : "5";
      w->dxDBCurrencyEdit1->setText(amount);
      emit w->dxDBCurrencyEdit1->textEdited(amount);
    }
    if (breaks == "sl") w->lines->type_cell(0, "sl", "0", true);
    if (breaks == "lines") w->set_row_null(0);
    shell::ScriptedPrompter p;
    w->BitBtn2Click();
    QCOMPARE(p.messages(), QStringList{message});
    QCOMPARE(w->focusWidget() ? w->focusWidget()->objectName() : QString(), focus);
    QCOMPARE(count("select count(*) from prindx where djlx=5"), 0);
    p.no();
    w->reject();
  }

  // 原销售单: a partner first; the bill's whole lines at its price and cost,
  // its number in the remark, and the numbers it sold as the return's
  // unsaved rows, listed by the entry dialog. A second bill replaces the
  // first one's lines and copies, not a line or a number typed by hand;
  // leaving with No drops only this operator's unsaved rows.
  void source_bill() {
    Txsthd* w = open(1);
    {
      shell::ScriptedPrompter p;
      w->BitBtn5Click();
      QCOMPARE(p.messages(), QStringList{"请选择往来单位。  "});
      QVERIFY(serial_xsthd_src);
    }
    QVERIFY(picked.isEmpty());
    choose(w, "dwbm", w->dxButtonEdit1, "P1");
    w->BitBtn5Click();  // cancelled
    QCOMPARE(picked, QStringList{"Tdjyy:4|P1"});
    w->lines->type_cell(0, "spbm", "G2", true);  // a line of its own, no return price while copying
    QCOMPARE(num(w, 0, "dj"), 0.0);
    w->lines->type_cell(0, "sl", "1", true);
    c().exec("insert into serial (spbm, sn, update_flag, vchtype, employee, djbh) values ('S1', 'T1', 0, 5, '1', '')");

    source = 9;
    w->BitBtn5Click();
    QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G2"));
    QCOMPARE(cell(w, 1, "spbm"), QStringLiteral("G1"));
    QCOMPARE(num(w, 1, "sl"), 5.0);
    QCOMPARE(num(w, 1, "dj"), 100.0);
    QCOMPARE(num(w, 1, "zk"), 0.9);
    QCOMPARE(num(w, 1, "sll"), 13.0);
    QCOMPARE(num(w, 1, "cbjj"), 2.2);  // the sale's cost
    QCOMPARE(num(w, 1, "zkje"), 450.0);
    QCOMPARE(num(w, 1, "yyid"), 9.0);
    QCOMPARE(num(w, 1, "yyhh"), 1.0);
    QCOMPARE(cell(w, 1, "bz"), QStringLiteral("XS-9"));
    QCOMPARE(cell(w, 1, "spmc"), QStringLiteral("螺丝"));
    QCOMPARE(cell(w, 2, "spbm"), QStringLiteral("S1"));
    QCOMPARE(w->ADOQuery2.rowCount(), 3 + 16);
    QCOMPARE(count("select count(*) from serial where update_flag=0 and vchtype=5 and employee='1' and "
                   "checkflag=1 and checkczy='1'"),
             2);
    // The entry dialog lists the copies with the number typed by hand.
    w->DBGridEh1DblClick(2, "sl");
    QCOMPARE(picked.last(), QStringLiteral("Tserialinputin:S1|xsthd"));
    QCOMPARE(num(w, 2, "sl"), 3.0);

    source = 10;
    w->BitBtn5Click();
    QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G2"));
    QCOMPARE(num(w, 0, "yyid"), 0.0);
    QCOMPARE(cell(w, 1, "spbm"), QStringLiteral("S1"));
    QCOMPARE(num(w, 1, "yyid"), 10.0);
    QCOMPARE(cell(w, 2, "spbm"), QString());
    QCOMPARE(w->ADOQuery2.rowCount(), 2 + 16);
    QCOMPARE(c().scalar("select count(*) from serial where update_flag=0 and sn in ('N3', 'T1')").toInt(), 2);
    QCOMPARE(count("select count(*) from serial where update_flag=0"), 2);

    c().exec("insert into serial (spbm, sn, update_flag, vchtype, employee) values ('S1', 'T2', 0, 5, '2')");
    close(w);
    QCOMPARE(count("select count(*) from serial where update_flag=0"), 1);
    QCOMPARE(count("select count(*) from serial where update_flag=0 and employee='2'"), 1);
    QVERIFY(!serial_xsthd_src);
  }

  // A return taken from a bill keeps the bill's prices whatever happens in
  // the customer box; a line typed by hand is repriced whenever a customer
  // is chosen (the same one again by Enter on its name included) and after
  // a name not found with the picker cancelled (for the customer held), not
  // when the picker opened by its key is closed with Esc. After 原销售单 the
  // focus is on the first line's quantity. The saved lines say so.
  void source_prices_kept_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<double>("typed_price");  // the typed line's price saved
    QTest::newRow("Enter on the customer's name") << "enter" << 7.5;  // P1's last return price of G1
    QTest::newRow("picker closed with Esc") << "esc" << 4.0;
    QTest::newRow("a name not found, picker cancelled") << "unknown" << 7.5;
    QTest::newRow("another customer") << "other" << 6.0;  // P2's last return price of G1
  }
  void source_prices_kept() {
    QFETCH(QString, way);
    QFETCH(double, typed_price);
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, draft, hcd, hcbz, ifcheck) values "
             "(11, '2026-05-04', 'P1', 'XS-11', 4, 'C1', 0, 0, 0, 't')");
    c().exec("insert into xsd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje, sll, cbjj) values "
             "(11, 1, 'G1', 1, 10, 10, 1, 10, 10, 0, 2.2)");
    register_window_show("Twldwbmcx", [way] {
      if (way != "other") return;
      sel_dwbm = "P2";
      sel_dwmc = "华南商贸";
      result_flag = 2;
    });
    Txsthd* w = open(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    choose(w, "dwbm", w->dxButtonEdit1, "P1");
    choose(w, "ckbm", w->dxButtonEdit2, "C1");
    source = 11;
    w->BitBtn5->setFocus();
    QTest::keyClick(w->BitBtn5, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBGridEh1));
    QCOMPARE(w->lines->current_row(), 0);
    QCOMPARE(w->lines->current_field(), QStringLiteral("sl"));
    w->lines->type_cell(1, "spbm", "G1", true);
    w->lines->type_cell(1, "sl", "1", true);
    w->lines->type_cell(1, "dj", "4", true);

    w->dxButtonEdit1->setFocus();
    if (way == "enter") {
      QTest::keyClick(w->dxButtonEdit1, Qt::Key_Return);
    } else if (way == "unknown") {
      w->dxButtonEdit1->setText("无此单位");
      QTest::keyClick(w->dxButtonEdit1, Qt::Key_Return);
    } else {
      QTest::keyClick(w->dxButtonEdit1, Qt::Key_F4);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(w->header("dwbm").toString(), way == "other" ? QStringLiteral("P2") : QStringLiteral("P1"));
    QCOMPARE(num(w, 0, "dj"), 10.0);
    QCOMPARE(num(w, 1, "dj"), typed_price);
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList{});
    }
    QCOMPARE(c().scalar("select dj from xsthd where yyid=11").toDouble(), 10.0);
    QCOMPARE(c().scalar("select zkje from xsthd where yyid=11").toDouble(), 10.0);
    QCOMPARE(c().scalar("select dj from xsthd where yyid=0").toDouble(), typed_price);
    close(w);
  }

  // Saving from the window, then 红冲 from a query: the marker shows, the
  // caller is told, a second 红冲 cannot be pressed.
  void save_and_reverse() {
    Txsthd* w = open(1);
    choose(w, "dwbm", w->dxButtonEdit1, "P1");
    choose(w, "ckbm", w->dxButtonEdit2, "C1");
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "4", true);
    {
      shell::ScriptedPrompter p;
      test::book_setting("okflag", false);
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList{"系统处于期初建帐状态，不能过帐，请先开帐"});
      test::book_setting("okflag", true);
      w->BitBtn2Click();
      QCOMPARE(p.messages().size(), 1);
    }
    const qint64 id = c().scalar("select id from prindx where djlx=5").toLongLong();
    // 4 × 7.5, valued as the bill without the tax (3.9 at the default rate).
    QCOMPARE(c().scalar("select je from prindx where id=?", {id}).toDouble(), 30.0);
    QCOMPARE(c().scalar("select qmys from wldwbm where dwbm='P1'").toDouble(), -30.0);
    QCOMPARE(c().scalar("select cbjj from xsthd where id=?", {id}).toDouble(), 2.5);
    QCOMPARE(c().scalar("select sl from sptz where ckbm='C1' and spbm='G1'").toDouble(), 4.0);
    // The next blank return.
    QCOMPARE(w->dxButtonEdit1->text(), QString());
    QCOMPARE(cell(w, 0, "spbm"), QString());
    QCOMPARE(w->dxDBEdit3->text(), QStringLiteral("XT-2026-05-20-2"));
    close(w);

    w = open(2, id);
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华东商贸"));
    QVERIFY(w->BitBtn7->isEnabled());
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->BitBtn7->click();
      QCOMPARE(p.entries().at(0).text, QStringLiteral("自动产生一张红冲票，是否继续？"));
    }
    QCOMPARE(return_value, QStringLiteral("hc"));
    QVERIFY(w->Label11->isVisibleTo(w));
    QVERIFY(!w->BitBtn7->isEnabled());
    QCOMPARE(c().scalar("select qmys from wldwbm where dwbm='P1'").toDouble(), 0.0);
    QCOMPARE(c().scalar("select sl from sptz where ckbm='C1' and spbm='G1'").toDouble(), 0.0);
    close(w);
  }

  // On a real display (scripts/screenshots.sh): a return with a line typed
  // and the lines of a sales bill copied by 原销售单.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, fzdw, dunitratio, cbsf, cbjj) values "
             "('G3', '六角扳手', '690003', '8mm', '把', '盒', 12, '加权平均法', 11)");
    sys_config.xsd_taxflag_default = true;
    source = 9;
    Txsthd* w = open(1);
    w->setGeometry(0, 50, 1500, 760);
    choose(w, "dwbm", w->dxButtonEdit1, "P1");
    choose(w, "ckbm", w->dxButtonEdit2, "C1");
    choose(w, "jsr", w->dxButtonEdit4, "01");
    choose(w, "xjyhbm", w->dxButtonEdit5, "01");
    w->dxDBCurrencyEdit1->setText("200");
    emit w->dxDBCurrencyEdit1->textEdited("200");
    w->dxDBEdit2->setText("客户退回包装破损");
    w->lines->type_cell(0, "spbm", "G3", true);
    w->lines->type_cell(0, "sl", "2", true);
    w->lines->type_cell(0, "dj", "25", true);
    w->BitBtn5Click();
    w->lines->set_current(3, "spbm");
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    w->DBGridEh1->setFocus();
    shots::settle(400);
    QVERIFY(shots::shoot(dir + "/Txsthd.png"));
    close(w);
  }
};

TALLYRA_TEST_MAIN(TxsthdTest)
#include "dbtest_txsthd.moc"
