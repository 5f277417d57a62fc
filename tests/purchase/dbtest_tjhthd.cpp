// The purchase return window on the document frame: buttons per mode and
// state, goods entry with the partner's return prices and the cost routine
// (moving average, batch picker), the return's line arithmetic, 原进货单 with
// its serial copies, the exit question, and save and 红冲 from the window.
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/engine/doc_rows.h"
#include "purchase/return/tjhthd.h"
#include "shell/dialogs/register.h"
#include "shell/dialogs/source_pickers.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

class TjhthdTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList picked;  // pickers shown, with para1|para2|para3

  void header(qint64 id, int djlx, int hcd = 0, int hcbz = 0) {
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, zdr, hcd, hcbz, je, sfje) "
             "values (?, '2026-05-01 00:00:00', 'P1', ?, ?, 'C1', '管理员', ?, ?, 0, 0)",
             {id, QString("JT-%1").arg(id), djlx, hcd, hcbz});
  }
  Tjhthd* open(int mode, qint64 id = 0) {
    open_mode = mode;
    open_id = id;
    Tjhthd* w = shell::window<Tjhthd>();
    w->show();
    return w;
  }
  void close(Tjhthd* w) {
    shell::ScriptedPrompter p;
    p.no();
    w->reject();
  }
  void choose_partner(Tjhthd* w, const QString& code) {
    w->dxButtonEdit1->setText(code);
    QVERIFY(w->picker("dwbm")->enter());
  }
  void choose_warehouse(Tjhthd* w, const QString& code) {
    w->dxButtonEdit2->setText(code);
    QVERIFY(w->picker("ckbm")->enter());
  }
  QString cell(Tjhthd* w, int row, const QString& f) { return w->ADOQuery2.text(row, f); }
  double num(Tjhthd* w, int row, const QString& f) { return w->ADOQuery2.number(row, f); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 5, 20)));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    c().exec("insert into wldwbm (dwbm, dwmc, dz) values ('P1', '华东供应', '上海'), ('P2', '华南供应', '广州')");
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
    c().exec("insert into spbm (spbm, spmc, sptm, jbdw, dunitratio, isusesn, cbsf, cbjj, kcsl, kcje) values "
             "('G1', '螺丝', '690001', '个', 10, 0, '加权平均法', 2.5, 100, 250), "
             "('B1', '钢板', '690003', '张', 1, 0, '指定批次法', 0, 5, 35), "
             "('S1', '电机', '690009', '台', 1, 1, '加权平均法', 100, 2, 200)");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 100), ('C1', 'B1', 5), ('C1', 'S1', 2)");
    c().exec("insert into sppctz (ckbm, spbm, sl, jj, ph, scrq) values ('C1', 'B1', 5, 7, 'P9', '2026-03-04 00:00:00')");
    c().exec("insert into pricetracktuihuo (spbm, wldwbm, buyprice) values ('G1', 'P1', 3.2), ('G1', 'P2', 3)");
    picked.clear();
    register_window_show("Tspbmcx", [this] { picked << "Tspbmcx:" + para1 + "|" + para2; });
    register_window_show("Txzpc", [this] {
      picked << "Txzpc:" + para1 + "|" + para2 + "|" + para3;
      result_price = 7;
      result1 = "P9";
      result2 = "2026-03-04";
      result_date = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
      result_flag = 5;
    });
    register_window_show("Tserialinputout", [this] {
      picked << "Tserialinputout:" + sp_info.spbm + "|" + (serial_jhthd_src ? "src" : "stock");
      serial_count = c().scalar("select count(*) from serial where checkflag=1 and checkczy='1' and spbm=?",
                                {sp_info.spbm}).toInt();
    });
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  void buttons_per_mode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("hcd");
    QTest::addColumn<int>("hcbz");
    QTest::addColumn<bool>("sourcePicker");
    // prev next history save layout source reverse | 已冲红 红字反冲
    QTest::addColumn<QString>("on");
    QTest::newRow("new") << 1 << 0 << 0 << true << "0001110|00";
    QTest::newRow("new, no source picker yet") << 1 << 0 << 0 << false << "0001100|00";
    QTest::newRow("from a query") << 2 << 0 << 0 << true << "1110001|00";
    QTest::newRow("reversed") << 2 << 0 << 1 << true << "1100000|10";
    QTest::newRow("reversal copy") << 2 << 1 << 1 << true << "1100000|01";
    QTest::newRow("viewed") << 3 << 0 << 0 << true << "1110000|00";
  }
  void buttons_per_mode() {
    QFETCH(int, mode);
    QFETCH(int, hcd);
    QFETCH(int, hcbz);
    QFETCH(bool, sourcePicker);
    QFETCH(QString, on);
    header(4, 2, hcd, hcbz);
    c().exec("insert into jhthd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje, hsje) values (4, 1, 'G1', 2, 3, 6, 1, 3, 6, 6)");
    if (sourcePicker) register_window_show("Tdjyy", [] {});
    Tjhthd* w = open(mode, mode == 1 ? 0 : 4);
    QString got;
    for (QPushButton* b : {w->BitBtn11, w->BitBtn12, w->BitBtn4, w->BitBtn2, w->BitBtn6, w->BitBtn5, w->BitBtn7})
      got += b->isEnabled() ? '1' : '0';
    got += '|';
    got += w->Label11->isVisibleTo(w) ? '1' : '0';
    got += w->Label13->isVisibleTo(w) ? '1' : '0';
    QCOMPARE(got, on);
    QCOMPARE(w->windowTitle(), QStringLiteral("制单：管理员"));
    QCOMPARE(w->dxButtonEdit1->isReadOnly(), mode != 1);
    if (mode == 1) {
      QCOMPARE(w->dxDBEdit3->text(), QStringLiteral("JT-2026-05-20-1"));
      QCOMPARE(w->dxButtonEdit2->text(), QString());  // no preset warehouse
    } else {
      QCOMPARE(cell(w, 0, "spmc"), QStringLiteral("螺丝"));
      QCOMPARE(serial_djlx, QStringLiteral("jhthd"));
    }
    close(w);
  }

  // A typed goods line takes the partner's last return price and the cost
  // routine: the moving average, or the batch picked for batch goods.
  void goods_entry_and_cost() {
    Tjhthd* w = open(1);
    choose_partner(w, "P1");
    choose_warehouse(w, "C1");
    w->lines->type_cell(0, "spbm", "690001", true);  // a barcode
    QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G1"));
    QCOMPARE(num(w, 0, "dj"), 3.2);
    QCOMPARE(num(w, 0, "cbjj"), 2.5);
    QCOMPARE(cell(w, 0, "ph"), QString());
    QCOMPARE(num(w, 0, "zk"), 1.0);
    w->lines->type_cell(1, "spbm", "B1", true);
    QCOMPARE(picked, QStringList{"Txzpc:C1|B1|lrdj"});
    QCOMPARE(num(w, 1, "dj"), 0.0);  // never returned to this partner
    QCOMPARE(num(w, 1, "cbjj"), 7.0);
    QCOMPARE(cell(w, 1, "ph"), QStringLiteral("P9"));
    QCOMPARE(shell::date_of(w->ADOQuery2.value(1, "scrq")), QDate(2026, 3, 4));
    // Another partner re-prices every line.
    choose_partner(w, "P2");
    QCOMPARE(num(w, 0, "dj"), 3.0);
    // An unknown code with the picker cancelled blanks the line.
    w->lines->type_cell(2, "spbm", "XX", true);
    QCOMPARE(picked.last(), QStringLiteral("Tspbmcx:C1|XX"));
    QCOMPARE(cell(w, 2, "spbm"), QString());
    close(w);
  }

  // The return's arithmetic through the cells: amounts to cents, the amount
  // with tax unrounded, a discount of 0 or below is none, a tax rate below 0
  // is 0, blank lines keep nothing; the tax total of the flagged lines.
  void line_cells_and_tax() {
    Tjhthd* w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "3", true);
    w->lines->type_cell(0, "dj", "2.345", true);
    QCOMPARE(num(w, 0, "je"), 7.04);
    QCOMPARE(num(w, 0, "fzsl"), 0.3);
    w->lines->type_cell(0, "zk", "0", true);
    QCOMPARE(num(w, 0, "zk"), 1.0);
    w->lines->type_cell(0, "zk", "0.333", true);
    QCOMPARE(num(w, 0, "zk"), 0.33);
    w->lines->type_cell(0, "sll", "-4", true);
    QCOMPARE(num(w, 0, "sll"), 0.0);
    w->lines->type_cell(0, "sll", "17", true);
    QCOMPARE(num(w, 0, "zkdj"), 0.77);  // djxs_format 0.##
    QCOMPARE(num(w, 0, "zkje"), 2.31);
    QCOMPARE(num(w, 0, "sj"), 0.39);
    QCOMPARE(num(w, 0, "hsje"), 2.7);
    // A quantity recomputes forward from the price.
    w->lines->type_cell(0, "sl", "6", true);
    QCOMPARE(num(w, 0, "dj"), 2.345);
    QCOMPARE(num(w, 0, "je"), 14.07);
    w->lines->type_cell(0, "taxflag", "Y", true);
    QCOMPARE(w->Label19->text(), QStringLiteral("应收税金: ") + text::plain_number(num(w, 0, "zkje") * 17 / 100));
    w->lines->type_cell(1, "sl", "5", true);
    w->lines->type_cell(1, "bz", "memo", true);
    QCOMPARE(num(w, 1, "sl"), 0.0);
    QCOMPARE(cell(w, 1, "bz"), QString());
    // Serial goods take their quantity from the choice only.
    w->lines->type_cell(1, "spbm", "S1", true);
    const QModelIndex serial = w->DBGridEh1->model()->index(1, w->DBGridEh1->fieldColumn("sl"));
    QVERIFY(!(w->DBGridEh1->model()->flags(serial) & Qt::ItemIsEditable));
    close(w);
  }

  // 原进货单: a partner first; the receipt's lines at its prices, its number
  // in the remark, and its serial numbers ticked for the choice; cancelling
  // the picker still keeps later lines off the last return price.
  void source_receipt() {
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, draft) values (9, '2026-05-02', 'P1', 'JH-9', 1, 'C1', 0)");
    c().exec("insert into jhd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje, sll, ph, scrq) values "
             "(9, 1, 'G1', 4, 3, 12, 0.9, 2.7, 10.8, 13, '', null), "
             "(9, 2, 'S1', 2, 100, 200, 1, 100, 200, 0, '', null)");
    c().exec("insert into serial (prindxid, vchtype, spbm, ckbm, sn, update_flag, tag, employee) values "
             "(9, 1, 'S1', 'C1', 'N1', 2, 0, '5'), (9, 1, 'S1', 'C1', 'N2', 2, 0, '5')");
    bool answer = false;
    qint64 source = 9;
    register_window_show("Tdjyy", [&] {
      picked << "Tdjyy:" + para1 + "|" + para2;
      if (answer) {
        open_id = source;
        result1 = QString("JH-%1").arg(source);
        result_flag = 2;
      }
    });
    Tjhthd* w = open(1);
    {
      shell::ScriptedPrompter p;
      w->BitBtn5Click();
      QCOMPARE(p.messages(), QStringList{"请选择往来单位。  "});
      QVERIFY(serial_jhthd_src);
    }
    QVERIFY(picked.isEmpty());
    choose_partner(w, "P1");
    w->BitBtn5Click();  // cancelled
    QCOMPARE(picked, QStringList{"Tdjyy:1|P1"});
    w->lines->type_cell(0, "spbm", "G1", true);
    QCOMPARE(num(w, 0, "dj"), 0.0);  // copying is still under way: no last return price
    w->set_row_null(0);

    answer = true;
    w->lines->type_cell(0, "spbm", "G1", true);  // a line of its own stays
    w->BitBtn5Click();
    QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G1"));
    QCOMPARE(cell(w, 1, "spbm"), QStringLiteral("G1"));
    QCOMPARE(num(w, 1, "sl"), 4.0);
    QCOMPARE(num(w, 1, "dj"), 3.0);
    QCOMPARE(num(w, 1, "zk"), 0.9);
    QCOMPARE(num(w, 1, "sll"), 13.0);
    QCOMPARE(num(w, 1, "cbjj"), 2.7);  // the receipt's cost
    QCOMPARE(num(w, 1, "zkje"), 10.8);
    QCOMPARE(num(w, 1, "yyid"), 9.0);
    QCOMPARE(num(w, 1, "yyhh"), 1.0);
    QCOMPARE(cell(w, 1, "bz"), QStringLiteral("JH-9"));
    QCOMPARE(cell(w, 1, "spmc"), QStringLiteral("螺丝"));
    QCOMPARE(cell(w, 2, "spbm"), QStringLiteral("S1"));
    QCOMPARE(cell(w, 3, "spbm"), QString());
    QCOMPARE(w->ADOQuery2.rowCount(), 3 + 16);
    QCOMPARE(c().scalar("select count(*) from serial where vchtype=2 and update_flag=2 and checkflag=1 and "
                        "checkczy='1'").toInt(), 2);
    // The choice offers the copies; the quantity is what was ticked.
    w->DBGridEh1DblClick(2, "sl");
    QCOMPARE(picked.last(), QStringLiteral("Tserialinputout:S1|src"));
    QCOMPARE(num(w, 2, "sl"), 2.0);

    // With the discount column hidden a copy carries no discount.
    c().exec("update lpz set xsbz=0 where djlx=2 and zdlm in ('zk', 'zkdj', 'zkje')");
    {
      test::ModalScript layout;
      layout.on("Tpzl", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
      w->BitBtn6Click();
      QVERIFY(layout.done());
    }
    QCOMPARE(num(w, 1, "zk"), 1.0);
    QCOMPARE(num(w, 1, "zkje"), 12.0);

    // Another receipt chosen: its lines and copies replace the first one's,
    // the line of its own stays.
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, draft) values (10, '2026-05-03', 'P1', 'JH-10', 1, 'C1', 0)");
    c().exec("insert into jhd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje, sll, ph, scrq) values "
             "(10, 1, 'S1', 1, 90, 90, 1, 90, 90, 0, '', null)");
    c().exec("insert into serial (prindxid, vchtype, spbm, ckbm, sn, update_flag, tag, employee) values "
             "(10, 1, 'S1', 'C1', 'N3', 2, 0, '5')");
    source = 10;
    w->BitBtn5Click();
    QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G1"));
    QCOMPARE(num(w, 0, "yyid"), 0.0);
    QCOMPARE(cell(w, 1, "spbm"), QStringLiteral("S1"));
    QCOMPARE(num(w, 1, "yyid"), 10.0);
    QCOMPARE(cell(w, 1, "bz"), QStringLiteral("JH-10"));
    QCOMPARE(cell(w, 2, "spbm"), QString());
    QCOMPARE(w->ADOQuery2.rowCount(), 2 + 16);
    QCOMPARE(c().scalar("select count(*) from serial where vchtype=2 and sn='N3'").toInt(), 1);
    QCOMPARE(c().scalar("select count(*) from serial where vchtype=2").toInt(), 1);

    // Left without saving: the copies go.
    close(w);
    QCOMPARE(c().scalar("select count(*) from serial where vchtype=2").toInt(), 0);
    QVERIFY(!serial_jhthd_src);
  }

  // The same through the shared receipt picker: the partner's posted
  // receipts are listed, the one chosen fills the lines.
  void source_receipt_in_the_receipt_picker() {
    shell::register_dialog_windows();
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, draft, hcbz, hcd, ifcheck) values "
             "(9, '2026-05-02', 'P1', 'JH-9', 1, 'C1', 0, 0, 0, 't'), "
             "(10, '2026-05-03', 'P2', 'JH-10', 1, 'C1', 0, 0, 0, 't')");
    c().exec("insert into jhd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje) values (9, 1, 'G1', 4, 3, 12, 1, 3, 12)");
    Tjhthd* w = open(1);
    choose_partner(w, "P1");
    QVERIFY(w->BitBtn5->isEnabled());
    int listed = -1;
    test::ModalScript script;
    script.on("Tdjyy", [&](QWidget* d) {
      auto* picker = static_cast<SourcePicker*>(d);
      listed = 0;
      for (int row = 0; row < picker->ADOQuery1.rowCount(); ++row)
        if (db::to_int64(picker->ADOQuery1.value(row, "id")) != 0) ++listed;
      picker->select_row(0);
      picker->BitBtn1Click();
    });
    w->BitBtn5Click();
    QVERIFY(script.done());
    QCOMPARE(listed, 1);
    QCOMPARE(cell(w, 0, "spbm"), QStringLiteral("G1"));
    QCOMPARE(cell(w, 0, "bz"), QStringLiteral("JH-9"));
    QCOMPARE(num(w, 0, "yyid"), 9.0);
    close(w);
  }

  // Saving from the window, then 红冲 from a query: the marker shows, the
  // caller is told, a second 红冲 cannot be pressed.
  void save_and_reverse() {
    Tjhthd* w = open(1);
    choose_partner(w, "P1");
    choose_warehouse(w, "C1");
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "2", true);
    {
      shell::ScriptedPrompter p;
      test::book_setting("okflag", false);
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList{"系统处于期初建帐状态，不能过帐，请先开帐"});
      test::book_setting("okflag", true);
      w->lines->type_cell(0, "sl", "200", true);
      w->BitBtn2Click();
      QCOMPARE(p.lastMessage(), QStringLiteral("G1商品库存数量不够。"));
      QCOMPARE(c().scalar("select count(*) from prindx").toInt(), 0);
      w->lines->type_cell(0, "sl", "2", true);
      w->dxDBCurrencyEdit1->setText("1");
      emit w->dxDBCurrencyEdit1->textEdited("1");
      w->BitBtn2Click();
      QCOMPARE(p.lastMessage(), QStringLiteral("付款账户不能为空。  "));
      w->dxDBCurrencyEdit1->setText("0");
      emit w->dxDBCurrencyEdit1->textEdited("0");
      w->BitBtn2Click();
      QCOMPARE(p.messages().size(), 3);
    }
    const qint64 id = c().scalar("select id from prindx where djlx=2").toLongLong();
    // 2 × 3.2 with the default tax rate 13: 6.4 + 0.83.
    QCOMPARE(c().scalar("select je from prindx where id=?", {id}).toDouble(), 7.23);
    QCOMPARE(c().scalar("select qmyf from wldwbm where dwbm='P1'").toDouble(), -7.23);
    QCOMPARE(c().scalar("select cbjj from jhthd where id=?", {id}).toDouble(), 2.5);
    // The next blank return.
    QCOMPARE(w->dxButtonEdit1->text(), QString());
    QCOMPARE(cell(w, 0, "spbm"), QString());
    QCOMPARE(w->dxDBEdit3->text(), QStringLiteral("JT-2026-05-20-2"));
    close(w);

    w = open(2, id);
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华东供应"));
    QVERIFY(w->BitBtn7->isEnabled());
    {
      shell::ScriptedPrompter p;
      p.no();
      w->BitBtn7->click();
      QCOMPARE(c().scalar("select count(*) from prindx").toInt(), 1);
      p.yes();
      w->BitBtn7->click();
      QCOMPARE(p.entries().at(1).text, QStringLiteral("自动产生一张红冲票，是否继续？"));
    }
    QCOMPARE(return_value, QStringLiteral("hc"));
    QVERIFY(w->Label11->isVisibleTo(w));
    QVERIFY(!w->BitBtn7->isEnabled());
    QCOMPARE(c().scalar("select qmyf from wldwbm where dwbm='P1'").toDouble(), 0.0);
    // Browsing reaches the copy, which shows its own marker.
    QVERIFY(w->browse(true));
    QVERIFY(w->Label13->isVisibleTo(w));
    QVERIFY(!w->browse(true));
    close(w);
  }

  // A window left open on a return that another workstation reversed since:
  // 红冲 reverses nothing more, says so and shows the return as it now stands.
  void stale_reversal() {
    header(5, 2);
    Tjhthd* w = open(2, 5);
    QVERIFY(w->BitBtn7->isEnabled());
    QVERIFY(purchase::reverse_return(5).ok);
    const QString done = test::database_text(c());
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->BitBtn7->click();
      QCOMPARE(p.messages(), QStringList{shell::kAlreadyReversed});
    }
    QCOMPARE(test::database_text(c()), done);
    QVERIFY(w->Label11->isVisibleTo(w));
    QVERIFY(!w->BitBtn7->isEnabled());
    QCOMPARE(return_value, QString());
    close(w);
  }

  // Leaving a return with a partner asks "单据是否保存。   "; Yes saves (and
  // stays open when the save fails), No drops this operator's typed numbers,
  // and the question closed by Esc or the close box stays with the return.
  void exit_question() {
    Tjhthd* w = open(1);
    choose_partner(w, "P1");
    {
      shell::ScriptedPrompter p;
      p.answer("close");
      w->reject();
      QCOMPARE(p.entries().size(), 1);
      QVERIFY(w->isVisible());
      QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华东供应"));
    }
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->reject();
      QCOMPARE(p.entries().first().text, QStringLiteral("单据是否保存。   "));
      QCOMPARE(p.lastMessage(), QStringLiteral("仓库不能为空。  "));
      QVERIFY(w->isVisible());
    }
    c().exec("insert into serial (sn, employee, update_flag) values ('A', '1', 0), ('B', '2', 0)");
    {
      shell::ScriptedPrompter p;
      p.no();
      w->reject();
      QVERIFY(!w->isVisible());
      QCOMPARE(c().scalar("select count(*) from serial").toInt(), 1);
    }
    // Nothing entered: no question.
    w = open(1);
    shell::ScriptedPrompter p;
    w->reject();
    QVERIFY(p.entries().isEmpty());
  }

  void print_variables() {
    sys_config.KG[12] = true;
    Tjhthd* w = open(1);
    choose_partner(w, "P1");
    choose_warehouse(w, "C1");
    const shell::PrintVars v = w->print_vars();
    QStringList names;
    for (const auto& var : v) names << var.name;
    QCOMPARE(names.join(","), QStringLiteral("单位名称,单位地址,单位电话,单位帐号,单位税号,单位邮编,收付款账户,收付金额,"
                                             "制单日期,单据编号,单据经手人,出货仓库,项目名称"));
    QCOMPARE(v.at(1).value, QStringLiteral("上海"));
    QCOMPARE(v.at(11).value, QStringLiteral("一号库"));
    close(w);
  }

  // Under a real display: the header by keyboard (Enter moves on), lines
  // typed and copied from a receipt, Tab out of and back into the grid, Esc
  // asks before leaving.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, fzdw, dunitratio, cbsf, cbjj) values "
             "('G3', '六角扳手', '690013', '8mm', '把', '盒', 12, '加权平均法', 16.5), "
             "('G4', '不锈钢垫片', '690014', 'M8', '个', '包', 100, '加权平均法', 0.04)");
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, draft) values (9, '2026-05-02', 'P1', 'JH-2026-05-02-1', 1, 'C1', 0)");
    c().exec("insert into jhd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje, sll) values "
             "(9, 1, 'G3', 6, 18, 108, 0.9, 16.2, 97.2, 13), (9, 2, 'G4', 500, 0.05, 25, 1, 0.05, 25, 13)");
    register_window_show("Tdjyy", [] {
      open_id = 9;
      result1 = "JH-2026-05-02-1";
      result_flag = 2;
    });
    Tjhthd* w = open(1);
    w->setGeometry(0, 50, 1500, 760);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->dxButtonEdit1));
    QTest::keyClicks(w->dxButtonEdit1, "P1");
    QTest::keyClick(w->dxButtonEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->dxButtonEdit2));
    QTest::keyClicks(w->dxButtonEdit2, "C1");
    QTest::keyClick(w->dxButtonEdit2, Qt::Key_Return);
    // Enter walks on through the header, the entry date first.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBDateTimeEditEh1));
    QCOMPARE(w->dxButtonEdit2->text(), QStringLiteral("一号库"));
    w->dxDBEdit2->setText("质量问题退回");
    w->lines->type_cell(0, "spbm", "690001", true);
    w->lines->type_cell(0, "sl", "40", true);
    w->BitBtn5Click();
    w->lines->type_cell(2, "sl", "200", true);
    w->lines->set_current(3, "spbm");
    w->DBGridEh1->setFocus();
    QTest::keyClick(w->DBGridEh1, Qt::Key_Tab);  // Tab leaves the grid
    QVERIFY(QApplication::focusWidget() != w->DBGridEh1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBGridEh1));
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Tjhthd.png"));
    shell::ScriptedPrompter p;
    p.no();
    QTest::keyClick(w->DBGridEh1, Qt::Key_Escape);
    QCOMPARE(p.entries().value(0).text, QStringLiteral("单据是否保存。   "));
    QVERIFY(!w->isVisible());
  }
};

TALLYRA_TEST_MAIN(TjhthdTest)
#include "dbtest_tjhthd.moc"
