// The assembly window (16): its two goods grids (consumed above, produced
// below) and how each takes its lines, costs and serial numbers; the checks
// in their order with the focus they leave; a save and a reversal through the
// window; its operator's serial rows cleared at show and at exit; the print
// set; and the keys that reach both grids.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tzzcx.h"
#include "stock/register.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"

class TzzcxTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList shown;

  Tzzcx* open(int mode = 1, qint64 id = 0) {
    para1.clear();
    open_mode = mode;
    open_id = id;
    Tzzcx* w = shell::window<Tzzcx>();
    w->show();
    return w;
  }
  void close(Tzzcx* w) {
    shell::ScriptedPrompter p;
    p.no();
    w->reject();
  }
  void choose(Tzzcx* w, const QString& column, const QString& code) {
    w->picker(column)->edit()->setText(code);
    QVERIFY(w->picker(column)->enter());
  }
  shell::GoodsLines* grid(Tzzcx* w, int side) { return side == 1 ? w->lines2 : w->lines; }
  db::Dataset& rows(Tzzcx* w, int side) { return side == 1 ? w->ADOQuery3 : w->ADOQuery2; }
  bool editable(Tzzcx* w, int side, int row, const QString& f) {
    ui::Grid* g = side == 1 ? w->DBGridEh2 : w->DBGridEh1;
    const QModelIndex i = g->model()->index(row, g->fieldColumn(f));
    return g->model()->flags(i) & Qt::ItemIsEditable;
  }
  // Lines as "side:row:spbm:sl[:dj]" typed into the grids (side 0 consumed,
  // 1 produced); a cost is typed only on a produced line.
  void type_lines(Tzzcx* w, const QString& lines) {
    for (const QString& l : lines.split(';', Qt::SkipEmptyParts)) {
      const QStringList f = l.split(':');
      shell::GoodsLines* g = grid(w, f[0].toInt());
      const int row = f[1].toInt();
      g->type_cell(row, "spbm", f[2], true);
      if (f.size() > 3 && !f[3].isEmpty()) g->type_cell(row, "sl", f[3], true);
      if (f.size() > 4) g->type_cell(row, "dj", f[4], true);
    }
  }
  // The goods lines of a grid as "hh:spbm:sl:dj:je:rkckbz", in grid order.
  QString grid_lines(Tzzcx* w, int side) {
    QStringList out;
    db::Dataset& ds = rows(w, side);
    for (int row = 0; row < ds.rowCount(); ++row)
      if (!ds.text(row, "spbm").isEmpty())
        out << QString("%1:%2:%3:%4:%5:%6")
                   .arg(ds.text(row, "hh"), ds.text(row, "spbm"))
                   .arg(ds.number(row, "sl"))
                   .arg(ds.number(row, "dj"))
                   .arg(ds.number(row, "je"))
                   .arg(ds.text(row, "rkckbz"));
    return out.join(' ');
  }
  qint64 last_id() { return db::to_int64(c().scalar("select max(id) from prindx")); }
  double stock(const QString& ckbm, const QString& spbm) {
    return db::to_double(c().scalar("select sl from sptz where ckbm=? and spbm=?", {ckbm, spbm}));
  }
  // Serial rows as "sn:role:tag:ckbm:kind:line:tick", sorted.
  QString serials() {
    QStringList out;
    db::Query q = c().run("select sn, update_flag, tag, ckbm, vchtype, vchlineno, checkflag from serial");
    while (q.next())
      out << QString("%1:%2:%3:%4:%5:%6:%7")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toInt())
                 .arg(q.value(3).toString())
                 .arg(q.value(4).toInt())
                 .arg(q.value(5).toInt())
                 .arg(q.value(6).toInt());
    out.sort();
    return out.join(' ');
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 5, 20)));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库'), ('C2', '二号库')");
    c().exec("insert into ygbm (ygbm, ygmc) values ('E1', '李明')");
    c().exec("insert into spbm (spbm, spmc, isusesn, cbsf, cbjj, kcsl, kcje) values "
             "('G1', '螺丝', 0, '加权平均法', 10, 10, 100), ('B1', '钢板', 0, '指定批次法', 7, 5, 35), "
             "('P1', '机柜', 0, '加权平均法', 0, 0, 0), ('S1', '电机', 1, '加权平均法', 100, 2, 200), "
             "('T1', '整机', 1, '加权平均法', 0, 0, 0)");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 10), ('C1', 'B1', 5), ('C1', 'S1', 2)");
    c().exec("insert into sppctz (ckbm, spbm, sl, jj, ph, scrq) values ('C1', 'B1', 5, 7, 'P9', '2026-03-04 00:00:00')");
    // S1 in C1: A1 from a purchase, A2 opening stock.
    c().exec("insert into serial (prindxid, vchtype, spbm, ckbm, sn, tag, update_flag, checkflag, checkczy, employee) "
             "values (50, 1, 'S1', 'C1', 'A1', 0, 2, 0, '', '1'), (0, 0, 'S1', 'C1', 'A2', -1, 5, 0, '', '1')");
    shown.clear();
    register_window_show("Tspbmcx", [this] { shown << "Tspbmcx:" + para1; });
    register_window_show("Txzpc", [this] {
      shown << "Txzpc:" + para1 + "|" + para2 + "|" + para3;
      result_price = 7;
      result1 = "P9";
      result2 = "2026-03-04";
      result_date = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
      result_flag = 5;
    });
    // The outgoing dialog ticks A1 and A2; the incoming one types N1, N2.
    register_window_show("Tserialinputout", [this] {
      shown << "Tserialinputout:" + serial_djlx + "|" + sp_info.spbm;
      c().exec("update serial set checkflag=1, checkczy='1' where sn in ('A1', 'A2')");
      serial_count = 2;
    });
    register_window_show("Tserialinputin", [this] {
      shown << "Tserialinputin:" + serial_djlx + "|" + sp_info.spbm;
      c().exec("insert into serial (prindxid, vchtype, spbm, ckbm, sn, tag, update_flag, checkflag, checkczy, employee) "
               "values (0, 0, ?, '', 'N1', 0, 0, 0, '', '1'), (0, 0, ?, '', 'N2', 0, 0, 0, '', '1')",
               {sp_info.spbm, sp_info.spbm});
      serial_count = 2;
    });
    register_window_show("Tserialdisplay", [this] { shown << "Tserialdisplay:" + serial_djlx + "|" + sp_info.spbm; });
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // A new document: the title, the two warehouses, the grids with their
  // footers, no goods-details button, serial_djlx left as it was.
  void a_new_document_has_two_grids() {
    serial_djlx = "-";
    // The layout of kind 16 hides a column in both grids alike.
    c().exec("update lpz set xsbz=0 where djlx=16 and zdlm='spgg'");
    Tzzcx* w = open();
    for (ui::Grid* g : {w->DBGridEh1, w->DBGridEh2}) {
      QVERIFY(!g->isFieldVisible("spgg"));
      QVERIFY(g->isFieldVisible("spxh"));
    }
    QCOMPARE(w->LabelTitle->text(), QStringLiteral("组装拆卸单"));
    QStringList labels;
    for (QWidget* edit : {static_cast<QWidget*>(w->dxButtonEdit2), static_cast<QWidget*>(w->dxButtonEdit5)})
      for (QLabel* l : w->findChildren<QLabel*>())
        if (l->buddy() == edit) labels << l->text();
    QCOMPARE(labels, (QStringList{"出货仓库(必填)", "入货仓库(必填)"}));
    QCOMPARE(w->findChild<ui::Grid*>("DBGridEh1"), w->DBGridEh1);
    QCOMPARE(w->findChild<ui::Grid*>("DBGridEh2"), w->DBGridEh2);
    QVERIFY(w->DBGridEh1->isVisibleTo(w) && w->DBGridEh2->isVisibleTo(w));
    QCOMPARE(w->DBGridEh1->footerText("spbm"), QStringLiteral("出库商品"));
    QCOMPARE(w->DBGridEh2->footerText("spbm"), QStringLiteral("入库商品"));
    QCOMPARE(w->findChild<QPushButton*>("SpeedButton1"), nullptr);
    QCOMPARE(w->ADOQuery2.rowCount(), 16);
    QCOMPARE(w->ADOQuery3.rowCount(), 16);
    QCOMPARE(w->ADOQuery2.text(0, "rkckbz") + w->ADOQuery3.text(0, "rkckbz"), QStringLiteral("01"));
    QCOMPARE(w->dxDBEdit3->text(), QStringLiteral("ZC-2026-05-20-1"));
    QCOMPARE(serial_djlx, QStringLiteral("-"));
    close(w);
  }

  // Each grid's goods: the picker starts from its own warehouse; a consumed
  // line is costed from the goods or the batch and its cost, batch and date
  // are read-only; a produced line keeps the cost typed (0 when none).
  void lines_by_grid_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("line");      // spbm:sl[:dj]
    QTest::addColumn<QString>("expected");  // dj|ph|je
    QTest::addColumn<QString>("typed");     // sl ph scrq dj take typing
    QTest::addColumn<QStringList>("dialogs");
    QTest::newRow("consumed, average cost") << 0 << "G1:2" << "10||20" << "1000" << QStringList{"Tspbmcx:C1"};
    QTest::newRow("consumed, batch") << 0 << "B1:2" << "7|P9|14" << "1000"
                                     << QStringList{"Txzpc:C1|B1|lrdj", "Tspbmcx:C1"};
    QTest::newRow("consumed serial goods") << 0 << "S1:" << "100||0" << "0000" << QStringList{"Tspbmcx:C1"};
    QTest::newRow("produced, typed cost") << 1 << "P1:2:12.5" << "12.5||25" << "1111" << QStringList{"Tspbmcx:C2"};
    QTest::newRow("produced without a cost") << 1 << "G1:3" << "0||0" << "1111" << QStringList{"Tspbmcx:C2"};
    QTest::newRow("produced serial goods") << 1 << "T1:" << "0||0" << "0111" << QStringList{"Tspbmcx:C2"};
  }
  void lines_by_grid() {
    QFETCH(int, side);
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QFETCH(QString, typed);
    QFETCH(QStringList, dialogs);
    Tzzcx* w = open();
    choose(w, "ckbm", "C1");
    choose(w, "ckbm2", "C2");
    type_lines(w, QString("%1:0:%2").arg(side).arg(line));
    db::Dataset& ds = rows(w, side);
    QCOMPARE(QString("%1|%2|%3").arg(ds.number(0, "dj")).arg(ds.text(0, "ph")).arg(ds.number(0, "je")), expected);
    QCOMPARE(ds.text(0, "spmc").isEmpty(), false);
    QString got;
    for (const char* f : {"sl", "ph", "scrq", "dj"}) got += editable(w, side, 0, f) ? '1' : '0';
    QCOMPARE(got, typed);
    // The other grid is untouched.
    QCOMPARE(rows(w, 1 - side).text(0, "spbm"), QString());
    // A double click on the goods code opens the picker at the grid's warehouse.
    ui::Grid* g = grid(w, side)->grid();
    emit g->doubleClicked(g->model()->index(1, g->fieldColumn("spbm")));
    QCOMPARE(shown, dialogs);
    close(w);
  }

  // The checks in their order, one refusal at a time, and where each puts
  // the focus; passing numbers each grid from 1 and puts the produced total
  // in the header.
  void checks_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString good = "0:0:G1:2;1:0:P1:1:25";
    QTest::newRow("no consumed warehouse") << "to=C2" << good << "仓库不能为空。  " << "dxButtonEdit2";
    QTest::newRow("no produced warehouse") << "from=C1" << good << "仓库不能为空。  " << "dxButtonEdit5";
    QTest::newRow("no department") << "from=C1 to=C2 kg8" << good << "部门不能为空。  " << "dxButtonEdit3";
    QTest::newRow("no handler") << "from=C1 to=C2 kg7" << good << "经手人不能为空。  " << "dxButtonEdit4";
    QTest::newRow("consumed quantity 0 before the produced grid")
        << "from=C1 to=C2" << "1:0:P1:0:1;0:2:G1:0" << "数量不能小于等于0。  " << "DBGridEh1";
    QTest::newRow("only produced lines") << "from=C1 to=C2" << "1:0:P1:1:25" << "没有录入出库商品。  " << "DBGridEh1";
    QTest::newRow("only consumed lines") << "from=C1 to=C2" << "0:0:G1:1" << "没有录入入库商品。  " << "DBGridEh2";
    QTest::newRow("produced quantity 0") << "from=C1 to=C2" << "0:0:G1:1;1:1:P1:0:25" << "数量不能小于等于0。  "
                                         << "DBGridEh2";
    QTest::newRow("produced negative cost") << "from=C1 to=C2" << "0:0:G1:1;1:1:P1:1:-1" << "单价不能小于0。  "
                                            << "DBGridEh2";
    QTest::newRow("one warehouse, lines 1 and 3 / 2 and 5")
        << "from=C1 to=C1" << "0:0:G1:1;0:2:G1:2;1:1:P1:1:25;1:4:P1:2:0" << "" << "";
  }
  void checks() {
    QFETCH(QString, setup);
    QFETCH(QString, lines);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const QStringList s = setup.split(' ', Qt::SkipEmptyParts);
    for (int kg : {7, 8}) sys_config.KG[kg] = s.contains(QString("kg%1").arg(kg));
    Tzzcx* w = open();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (const QString& t : s) {
      if (t.startsWith("from=")) choose(w, "ckbm", t.mid(5));
      if (t.startsWith("to=")) choose(w, "ckbm2", t.mid(3));
    }
    type_lines(w, lines);
    w->dxDBEdit2->setFocus();
    shell::ScriptedPrompter p;
    QCOMPARE(w->save_check(), message.isEmpty());
    QCOMPARE(p.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
      QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    } else {
      QCOMPARE(grid_lines(w, 0), QStringLiteral("1:G1:1:10:10:0 2:G1:2:10:20:0"));
      QCOMPARE(grid_lines(w, 1), QStringLiteral("1:P1:1:25:25:1 2:P1:2:0:0:1"));
      QCOMPARE(db::to_double(w->header("je")), 25.0);  // the produced total only
    }
    close(w);
  }

  // Saved through the window: consumed out of C1, produced into C2, each
  // grid numbered from 1, a fresh document after; shown again with each grid
  // holding its own lines; 红冲 gives everything back.
  void save_and_reverse() {
    Tzzcx* w = open();
    choose(w, "ckbm", "C1");
    choose(w, "ckbm2", "C2");
    type_lines(w, "0:0:G1:2;0:3:B1:1;1:1:P1:1:25");
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList());
    }
    const qint64 id = last_id();
    QCOMPARE(w->dxButtonEdit2->text(), QString());
    QCOMPARE(grid_lines(w, 0) + grid_lines(w, 1), QString());
    close(w);
    QCOMPARE(stock("C1", "G1"), 8.0);
    QCOMPARE(stock("C1", "B1"), 4.0);
    QCOMPARE(stock("C2", "P1"), 1.0);
    const QVariantMap h = shell::read_row("select * from prindx where id=?", {id});
    QCOMPARE(h.value("djlx").toInt(), 16);
    QCOMPARE(h.value("djbh").toString(), QStringLiteral("ZC-2026-05-20-1"));
    QCOMPARE(db::to_double(h.value("je")), 25.0);
    QCOMPARE(h.value("ckbm2").toString(), QStringLiteral("C2"));

    w = open(2, id);
    QCOMPARE(w->dxButtonEdit5->text(), QStringLiteral("二号库"));
    QCOMPARE(grid_lines(w, 0), QStringLiteral("1:G1:2:10:20:0 2:B1:1:7:7:0"));
    QCOMPARE(grid_lines(w, 1), QStringLiteral("1:P1:1:25:25:1"));
    QCOMPARE(w->ADOQuery3.text(0, "spmc"), QStringLiteral("机柜"));
    QVERIFY(!editable(w, 1, 0, "dj"));
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->reverse_document();
      QCOMPARE(p.messages(), QStringList());
    }
    QCOMPARE(return_value, QStringLiteral("hc"));
    QVERIFY(w->Label11->isVisibleTo(w));
    QVERIFY(!w->BitBtn7->isEnabled());
    close(w);
    QCOMPARE(stock("C1", "G1"), 10.0);
    QCOMPARE(stock("C1", "B1"), 5.0);
    QCOMPARE(stock("C2", "P1"), 0.0);
  }

  // 红冲 of an assembly needs the stock documents' right (bz9), not the
  // transfer's (bz13).
  void reversal_needs_its_right_data() {
    QTest::addColumn<int>("withheld");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("without bz9") << 9 << false;
    QTest::newRow("without bz13") << 13 << true;
  }
  void reversal_needs_its_right() {
    QFETCH(int, withheld);
    QFETCH(bool, enabled);
    c().exec("insert into prindx (id, rq, djbh, djlx, ckbm, ckbm2, zdr, je) "
             "values (4, '2026-05-01 00:00:00', 'ZC-4', 16, 'C1', 'C2', '张三', 5)");
    shell::OperatorRights r = shell::all_rights();
    r.bz[withheld] = false;
    shell::set_current_rights(r);
    Tzzcx* w = open(2, 4);
    QCOMPARE(w->BitBtn7->isEnabled(), enabled);
    close(w);
  }

  // A refused save shows the grid's word and the goods code, writes nothing
  // and keeps the document on screen.
  void refused_save_keeps_the_document_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("consumed beyond the stock") << "0:0:G1:11;1:0:P1:1:25" << "出库商品G1商品库存数量不够。";
    QTest::newRow("produced into a full warehouse") << "0:0:G1:1;1:0:P1:5:25" << "入库商品P1商品库存数量不够。";
  }
  void refused_save_keeps_the_document() {
    QFETCH(QString, lines);
    QFETCH(QString, message);
    c().exec("update ckbm set kcsx=3, kczl=0 where ckbm='C2'");
    Tzzcx* w = open();
    choose(w, "ckbm", "C1");
    choose(w, "ckbm2", "C2");
    type_lines(w, lines);
    const QString before = test::database_text(c());
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList{message});
    }
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(w->ADOQuery2.text(0, "spbm") + w->ADOQuery3.text(0, "spbm"), QStringLiteral("G1P1"));
    close(w);
  }

  // Each grid's serial dialog by its own word, in mode 1 and on a saved
  // document; a double click anywhere on a grid sets its word. The save
  // consumes the ticked numbers and takes the typed ones into C2.
  void serials_by_grid() {
    Tzzcx* w = open();
    choose(w, "ckbm", "C1");
    choose(w, "ckbm2", "C2");
    type_lines(w, "0:0:S1:;1:0:T1::50");
    w->DBGridEh2->doubleClicked(w->DBGridEh2->model()->index(0, w->DBGridEh2->fieldColumn("bz")));
    QCOMPARE(serial_djlx, QStringLiteral("zzcxd_in"));
    w->DBGridEh1->doubleClicked(w->DBGridEh1->model()->index(0, w->DBGridEh1->fieldColumn("sl")));
    w->DBGridEh2->doubleClicked(w->DBGridEh2->model()->index(0, w->DBGridEh2->fieldColumn("sl")));
    QCOMPARE(shown.filter("Tserial"),
             (QStringList{"Tserialinputout:zzcxd_out|S1", "Tserialinputin:zzcxd_in|T1"}));
    QCOMPARE(grid_lines(w, 0), QStringLiteral(":S1:2:100:200:0"));
    QCOMPARE(grid_lines(w, 1), QStringLiteral(":T1:2:50:100:1"));
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList());
    }
    close(w);
    const qint64 id = last_id();
    QCOMPARE(serials(), QString("A1:2:-11:C1:1:0:0 A1:3:0:C1:16:1:0 A2:3:0:C1:16:1:0 A2:5:-2:C1:0:0:0 "
                                "N1:2:0:C2:16:1:0 N2:2:0:C2:16:1:0"));
    shown.clear();
    w = open(3, id);
    w->DBGridEh1->doubleClicked(w->DBGridEh1->model()->index(0, w->DBGridEh1->fieldColumn("sl")));
    w->DBGridEh2->doubleClicked(w->DBGridEh2->model()->index(0, w->DBGridEh2->fieldColumn("sl")));
    QCOMPARE(shown, (QStringList{"Tserialdisplay:zzcxd_out|S1", "Tserialdisplay:zzcxd_in|T1"}));
    QCOMPARE(sel_id, id);
    close(w);
  }

  // Showing the window and leaving it clear this operator's typed numbers
  // and ticks, never another operator's.
  void own_serial_rows_cleared_data() {
    QTest::addColumn<bool>("atExit");
    QTest::addColumn<QString>("typed");  // the typed rows left
    // Leaving without a question keeps the typed numbers for the next showing.
    QTest::newRow("at show") << false << "M2:0:0::0:0:0";
    QTest::newRow("at exit") << true << "M1:0:0::0:0:0 M2:0:0::0:0:0";
  }
  void own_serial_rows_cleared() {
    QFETCH(bool, atExit);
    QFETCH(QString, typed);
    const QString rows = "insert into serial (prindxid, vchtype, spbm, ckbm, sn, tag, update_flag, checkflag, checkczy, "
                         "employee) values (0, 0, 'T1', '', 'M1', 0, 0, 0, '', '1'), (0, 0, 'T1', '', 'M2', 0, 0, 0, '', '2')";
    const QString ticks = "update serial set checkflag=1, checkczy=? where sn=?";
    Tzzcx* w = nullptr;
    if (atExit) w = open();
    c().exec(rows);
    c().exec(ticks, {QString("1"), QString("A1")});
    c().exec(ticks, {QString("2"), QString("A2")});
    if (atExit) close(w);
    else w = open();
    QCOMPARE(serials(), "A1:2:0:C1:1:0:0 A2:5:-1:C1:0:0:1 " + typed);
    if (!atExit) close(w);
  }

  // Printing lists the consumed lines, then the produced ones, numbered 1 to
  // n across both: a new document from its lines on screen, a saved one from
  // what was saved; with the window's six variables under the key "zzcx".
  void print_set_data() {
    QTest::addColumn<bool>("saved");
    QTest::newRow("new document") << false;
    QTest::newRow("saved document") << true;
  }
  void print_set() {
    QFETCH(bool, saved);
    Tzzcx* w = open();
    choose(w, "ckbm", "C1");
    choose(w, "ckbm2", "C2");
    choose(w, "jsr", "E1");
    type_lines(w, "1:0:P1:1:25;0:1:G1:2;1:3:G1:1:5;0:4:B1:1");
    if (saved) {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      close(w);
      w = open(3, last_id());
    }
    print_right = true;
    int printed = -1;
    test::ModalScript script;
    script.on("Tprintform", [&](QWidget* d) {
      printed = d->isVisible() ? 1 : 0;
      static_cast<QDialog*>(d)->reject();
    });
    {
      shell::ScriptedPrompter p;
      w->BitBtn1->click();
      QCOMPARE(p.messages(), QStringList());
    }
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(printed, 1);
    QStringList lines;
    const db::Dataset& ds = w->print_set();
    for (int row = 0; row < ds.rowCount(); ++row)
      lines << ds.text(row, "hh") + ":" + ds.text(row, "spbm") + ":" + ds.text(row, "spmc") + ":" + ds.text(row, "rkckbz");
    QCOMPARE(lines, (QStringList{"1:G1:螺丝:0", "2:B1:钢板:0", "3:P1:机柜:1", "4:G1:螺丝:1"}));
    QCOMPARE(print_key, QStringLiteral("zzcx"));
    QStringList given;
    for (int k = 0; k < print_var_count; ++k) given << print_var_names[k] + "=" + print_var_values[k];
    QCOMPARE(given, (QStringList{"出货仓库=一号库", "入货仓库=二号库", "制单日期=2026-05-20",
                                 "单据编号=ZC-2026-05-20-1", "摘要=", "单据经手人=李明"}));
    close(w);
  }

  // The keyboard alone: Enter through every header box in reading order (the
  // produced goods' warehouse under the consumed goods' one) to the consumed
  // grid, Tab from it to the produced grid, Shift+Tab back; Enter on a goods
  // code opens the picker at that grid's warehouse, F4 a serial dialog.
  void keyboard_reaches_both_grids() {
    Tzzcx* w = open();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto focus = [] { return QApplication::focusWidget(); };
    w->dxButtonEdit2->setFocus();
    w->dxButtonEdit2->setText("C1");
    QTest::keyClick(w->dxButtonEdit2, Qt::Key_Return);
    QCOMPARE(focus(), static_cast<QWidget*>(w->DBDateTimeEditEh1));
    QCOMPARE(test::enter_walk(w, "dxButtonEdit5"),
             (QStringList{"dxButtonEdit3", "dxButtonEdit4", "dxDBEdit2", "dxButtonEdit5"}));
    w->dxButtonEdit5->setText("C2");
    QTest::keyClick(w->dxButtonEdit5, Qt::Key_Return);
    QCOMPARE(focus(), static_cast<QWidget*>(w->DBGridEh1));
    QCOMPARE(w->lines->current_field(), QStringLiteral("spbm"));
    QTest::keyClick(w->DBGridEh1, Qt::Key_Return);
    QTest::keyClick(w->DBGridEh1, Qt::Key_Tab);
    QCOMPARE(focus(), static_cast<QWidget*>(w->DBGridEh2));
    QCOMPARE(w->lines2->current_field(), QStringLiteral("spbm"));
    QTest::keyClick(w->DBGridEh2, Qt::Key_Return);
    QCOMPARE(shown, (QStringList{"Tspbmcx:C1", "Tspbmcx:C2"}));
    for (const QChar ch : QStringLiteral("T1")) QTest::keyClick(focus(), ch.toLatin1());
    QTest::keyClick(focus(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(w->ADOQuery3.text(0, "spbm"), QStringLiteral("T1"));
    QCOMPARE(w->lines2->current_field(), QStringLiteral("sl"));
    QTest::keyClick(w->DBGridEh2, Qt::Key_F4);
    QCOMPARE(shown.last(), QStringLiteral("Tserialinputin:zzcxd_in|T1"));
    QCOMPARE(w->ADOQuery3.number(0, "sl"), 2.0);
    QTest::keyClick(w->DBGridEh2, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focus(), static_cast<QWidget*>(w->DBGridEh1));
    // Enter in the memo goes on to the produced goods' warehouse, then the
    // consumed grid; F4 on its goods code opens the picker.
    w->dxDBEdit2->setFocus();
    QTest::keyClick(w->dxDBEdit2, Qt::Key_Return);
    QCOMPARE(focus(), static_cast<QWidget*>(w->dxButtonEdit5));
    QTest::keyClick(w->dxButtonEdit5, Qt::Key_Return);
    QCOMPARE(focus(), static_cast<QWidget*>(w->DBGridEh1));
    QTest::keyClick(w->DBGridEh1, Qt::Key_F4);
    QCOMPARE(shown.last(), QStringLiteral("Tspbmcx:C1"));
    close(w);
  }

  // Reached by name from the menu and for saved documents of kind 16.
  void registered_for_the_kind() {
    stock::register_windows();
    QVERIFY(window_show_registered("Tzzcx"));
    QVERIFY(document_window_registered(16));
  }
};

TALLYRA_TEST_MAIN(TzzcxTest)
#include "dbtest_tzzcx.moc"
