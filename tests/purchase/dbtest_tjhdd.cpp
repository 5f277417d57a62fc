// The purchase order window and its progress: saving new orders under their
// own ids and numbers, rewriting an open order, a stale window refused after a
// receipt took lines, receipts taking the remaining quantities through
// 选择订单, the stamps and the lock, 执行中止, the checks, browsing and printing.
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "purchase/order/tjhdd.h"
#include "purchase/receipt/tjhd.h"
#include "purchase/register.h"
#include "shell/dialogs/register.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

class TjhddTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList picked;     // order pickers shown, with para1|para2
  qint64 offered = 0;     // the order the fake order picker hands back

  void order(qint64 id, const QVariant& jsr, int yzxbz = 0, int wcbz = 0, int djlx = 1) {
    c().exec("insert into prindxdd (id, rq, djbh, dwbm, jsr, jhrq, wcbz, yzxbz, zy, je, zdr, djlx) "
             "values (?, '2026-05-01 00:00:00', ?, 'P1', ?, '2026-05-10 00:00:00', ?, ?, '五月', 0, '管理员', ?)",
             {id, QString("JHD-%1").arg(id), jsr, wcbz, yzxbz, djlx});
  }
  void order_line(qint64 id, int hh, const QString& spbm, double sl, double dj, double zk = 1, double sll = 0,
                  double jhsl = 0) {
    const double zkdj = zk * dj, zkje = sl * zkdj, sj = zkje * sll / 100;
    c().exec("insert into jhdd (id, hh, spbm, ph, sl, dj, je, zk, zkdj, zkje, sll, sj, hsdj, hsje, bz, jhsl, fzsl) "
             "values (?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, 0)",
             {id, hh, spbm, sl, dj, sl * dj, zk, zkdj, zkje, sll, sj, zkdj, zkje + sj, jhsl});
  }
  QString rows(const QString& sql) {
    QStringList out;
    db::Query q = c().run(sql);
    while (q.next()) {
      QStringList r;
      for (int i = 0; i < q.columnCount(); ++i) {
        const QVariant v = q.value(i);
        if (v.isNull()) r << QStringLiteral("null");
        else if (v.typeId() == QMetaType::Bool) r << (v.toBool() ? "1" : "0");
        else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) r << v.toString();
        else r << QString::number(db::to_double(v));
      }
      out << r.join(',');
    }
    return out.join(' ');
  }
  Tjhdd* open(int mode, qint64 id = 0) {
    open_mode = mode;
    open_id = id;
    Tjhdd* w = shell::window<Tjhdd>();
    w->show();
    return w;
  }
  void close(QDialog* w) {
    shell::ScriptedPrompter p;
    p.no().answer("exit");
    w->reject();
  }
  void partner(Tjhdd* w, const QString& code) {
    w->dxButtonEdit1->setText(code);
    w->picker("dwbm")->enter();
  }
  // A receipt that takes the offered order through 选择订单; `keep` trims the
  // taken lines: a quantity per line, or "" to drop the line.
  void receive(qint64 order_id, const QStringList& keep = {}) {
    offered = order_id;
    open_mode = 1;
    open_id = 0;
    Tjhd* r = shell::window<Tjhd>();
    r->show();
    r->dxButtonEdit1->setText("P1");
    r->picker("dwbm")->enter();
    r->BitBtn5Click();
    for (int i = 0; i < keep.size(); ++i) {
      if (keep[i].isEmpty()) r->lines->type_cell(i, "spbm", "", false);
      else r->lines->type_cell(i, "sl", keep[i], true);
    }
    r->BitBtn2Click();
    QCOMPARE(r->ADOQuery2.rowCount(), 16);  // saved: a blank receipt follows
    shell::ScriptedPrompter p;
    p.answer("exit");
    r->reject();
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    czy_id = 1;
    czy_name = QStringLiteral("管理员");
    login_date = QDateTime(QDate(2026, 5, 20), QTime(0, 0));
    min_rq = QDateTime();
    min_rq2 = QDateTime();
    test::book_setting("okflag", true);
    sys_config.SLL = 0;
    sys_config.KG[1] = false;
    sys_config.KG[7] = false;
    sys_config.djbh_modify = false;
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into wldwbm (dwbm, dwmc, dz, dh, khh, sh, yb) values "
             "('P1', '华东供应', '上海', '021-1', '工行', '310', '200000'), ('P2', '华南供应', '广州', '020-2', '', '', '')");
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
    c().exec("insert into ygbm (ygbm, ygmc) values ('01', '张三')");
    c().exec("insert into spbm (spbm, spmc, sptm, jbdw, fzdw, dunitratio, isusesn, zxjj) values "
             "('G1', '螺丝', '690001', '个', '盒', 10, 0, 1.5), ('G2', '螺母', '690002', '个', '', 1, 0, 0)");
    picked.clear();
    offered = 0;
    register_window_show("Tddyy", [this] {
      picked << para1 + "|" + para2;
      open_id = offered;
      result1 = QString("JHD-%1").arg(offered);
      result_flag = offered ? 2 : 0;
    });
    register_window_show("Tspbmcx", [] {});
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // A new order: the preview number on the business date, the saved one on
  // the order date, its own id, the lines numbered, je the sum with tax, no
  // warehouse; then a blank order follows and the next one counts on.
  void save_new_orders() {
    purchase::register_windows();
    QVERIFY(window_show_registered("Tjhdd"));
    Tjhdd* w = open(1);
    QCOMPARE(w->header("djbh").toString(), QStringLiteral("JHD-2026-05-20-1"));
    QCOMPARE(w->DBDateTimeEditEh2->text(), QStringLiteral("2026-05-20"));
    QCOMPARE(w->windowTitle(), QStringLiteral("制单：管理员"));
    QCOMPARE(w->ADOQuery2.rowCount(), 16);
    QVERIFY(!w->BitBtn7->isEnabled());
    QVERIFY(!w->Label13->isVisibleTo(w));
    partner(w, "P1");
    QCOMPARE(QApplication::focusWidget() == w->dxButtonEdit4 || !w->isActiveWindow(), true);
    w->DBDateTimeEditEh1->setDate(QDate(2026, 5, 18));
    emit w->DBDateTimeEditEh1->editingFinished();
    w->lines->type_cell(0, "spbm", "690001", true);  // a barcode
    QCOMPARE(w->ADOQuery2.text(0, "spbm"), QStringLiteral("G1"));
    QCOMPARE(w->ADOQuery2.text(0, "spmc"), QStringLiteral("螺丝"));
    w->lines->type_cell(0, "sl", "10", true);
    w->lines->type_cell(0, "dj", "2.5", true);
    w->lines->type_cell(2, "spbm", "G2", true);  // a gap: the lines are renumbered
    w->lines->type_cell(2, "sl", "4", true);
    w->lines->type_cell(2, "dj", "3", true);
    w->lines->type_cell(2, "sll", "10", true);
    w->lines->type_cell(2, "bz", "加急", true);
    w->BitBtn2Click();
    QCOMPARE(rows("select id, djbh, dwbm, jsr, wcbz, yzxbz, je, zdr, djlx, ckbm from prindxdd"),
             QStringLiteral("1,JHD-2026-05-18-1,P1,null,0,0,38.2,管理员,1,null"));
    QCOMPARE(db::to_date(c().scalar("select rq from prindxdd where id=1")), QDate(2026, 5, 18));
    QCOMPARE(db::to_date(c().scalar("select jhrq from prindxdd where id=1")), QDate(2026, 5, 20));
    QCOMPARE(rows("select id, hh, spbm, sl, dj, je, sj, hsje, bz, jhsl from jhdd order by hh"),
             QStringLiteral("1,1,G1,10,2.5,25,0,25,,0 1,2,G2,4,3,12,1.2,13.2,加急,0"));
    QCOMPARE(return_value, QStringLiteral("hc"));
    QVERIFY(w->dxButtonEdit1->text().isEmpty());
    QCOMPARE(w->ADOQuery2.rowCount(), 16);
    partner(w, "P2");
    w->lines->type_cell(0, "spbm", "G2", true);
    w->lines->type_cell(0, "sl", "1", true);
    w->BitBtn2Click();
    QCOMPARE(rows("select id, djbh, dwbm from prindxdd where id=2"), QStringLiteral("2,JHD-2026-05-20-1,P2"));
    close(w);
    QCOMPARE(cur_djlx, QStringLiteral("-100"));
  }

  // Leaving a new order: asked only once a partner is entered; Yes saves it
  // and the window stays open while the check refuses.
  void exit_prompt_of_a_new_order_data() {
    QTest::addColumn<bool>("partner");
    QTest::addColumn<bool>("goods");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("saved");
    QTest::newRow("nothing entered") << false << true << "" << true << 0;
    QTest::newRow("answered No") << true << true << "no" << true << 0;
    QTest::newRow("answered Yes") << true << true << "yes" << true << 1;
    QTest::newRow("Yes, refused by the check") << true << false << "yes" << false << 0;
  }
  void exit_prompt_of_a_new_order() {
    QFETCH(bool, partner);
    QFETCH(bool, goods);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(int, saved);
    Tjhdd* w = open(1);
    if (partner) this->partner(w, "P1");
    if (goods) {
      w->lines->type_cell(0, "spbm", "G1", true);
      w->lines->type_cell(0, "sl", "2", true);
    }
    shell::ScriptedPrompter p;
    if (!answer.isEmpty()) p.answer(answer);
    QCOMPARE(w->exit_window(), closes);
    QCOMPARE(p.entries().isEmpty() ? QString() : p.entries().first().text,
             partner ? QStringLiteral("单据是否保存。   ") : QString());
    if (!closes) QCOMPARE(p.lastMessage(), QStringLiteral("没有录入入库商品。  "));
    QCOMPARE(c().scalar("select count(*) from prindxdd").toInt(), saved);
    close(w);
  }

  // The checks in their order; a refusal writes nothing and focuses the field.
  void checks_in_order_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("number empty") << "djbh_modify" << "单据编号不能为空。  " << "dxDBEdit3";
    QTest::newRow("before opening the books") << "min_rq" << "单据日期不能小于开帐日期。  " << "DBDateTimeEditEh1";
    QTest::newRow("before month end") << "min_rq2" << "单据日期不能小于上次月结日期。  " << "DBDateTimeEditEh1";
    QTest::newRow("no partner") << "no partner" << "供货单位不能为空。  " << "dxButtonEdit1";
    QTest::newRow("no handler with KG7") << "KG7" << "经手人不能为空。  " << "dxButtonEdit4";
    QTest::newRow("quantity 0") << "sl 0" << "数量不能小于等于0。  " << "DBGridEh1";
    QTest::newRow("no goods") << "no goods" << "没有录入入库商品。  " << "DBGridEh1";
  }
  void checks_in_order() {
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    if (setup == "djbh_modify") sys_config.djbh_modify = true;
    if (setup == "min_rq") min_rq = QDateTime(QDate(2026, 6, 1), QTime(0, 0));
    if (setup == "min_rq2") min_rq2 = QDateTime(QDate(2026, 5, 21), QTime(0, 0));
    if (setup == "KG7") sys_config.KG[7] = true;
    Tjhdd* w = open(1);
    w->activateWindow();
    if (setup != "no partner") partner(w, "P1");
    if (setup != "no goods") {
      w->lines->type_cell(0, "spbm", "G1", true);
      w->lines->type_cell(0, "sl", setup == "sl 0" ? "0" : "2", true);
    }
    shell::ScriptedPrompter p;
    w->BitBtn2Click();
    QCOMPARE(p.messages(), QStringList{message});
    QCOMPARE(w->focusWidget() ? w->focusWidget()->objectName() : QString(), focus);
    QCOMPARE(c().scalar("select count(*) from prindxdd").toInt(), 0);
    QCOMPARE(c().scalar("select count(*) from jhdd").toInt(), 0);
    close(w);
  }

  // The order's arithmetic: amounts to cents, the amount with tax unrounded;
  // a discount of 0 or less is none, a negative tax rate 0.
  void line_arithmetic() {
    Tjhdd* w = open(1);
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "3", true);
    w->lines->type_cell(0, "dj", "2.5", true);
    w->lines->type_cell(0, "zk", "0.9", true);
    w->lines->type_cell(0, "sll", "13", true);
    auto n = [w](const char* f) { return w->ADOQuery2.number(0, f); };
    QCOMPARE(n("je"), 7.5);
    QCOMPARE(n("zkdj"), 2.25);
    QCOMPARE(n("zkje"), 6.75);
    QCOMPARE(n("sj"), 0.88);
    QCOMPARE(n("hsje"), 7.63);
    QCOMPARE(n("fzsl"), 0.3);
    QVERIFY(w->lines_changed);
    w->lines->type_cell(0, "zk", "0", true);
    QCOMPARE(n("zk"), 1.0);
    w->lines->type_cell(0, "zk", "0.855", true);
    QCOMPARE(n("zk"), 0.86);
    w->lines->type_cell(0, "sll", "-3", true);
    QCOMPARE(n("sll"), 0.0);
    w->lines->type_cell(1, "sl", "5", true);  // a blank line takes no number
    QCOMPARE(w->ADOQuery2.number(1, "sl"), 0.0);
    // The goods' latest purchase price with KG1, on a line without a price.
    sys_config.KG[1] = true;
    w->lines->type_cell(1, "spbm", "G1", true);
    QCOMPARE(w->ADOQuery2.number(1, "dj"), 1.5);
    w->lines->type_cell(1, "spbm", "", false);  // an empty code clears the line
    QVERIFY(w->ADOQuery2.text(1, "spbm").isEmpty());
    QCOMPARE(w->ADOQuery2.number(1, "dj"), 0.0);
    close(w);
  }

  // Buttons, stamp and lock of each state.
  void states_data() {
    QTest::addColumn<int>("yzxbz");
    QTest::addColumn<int>("wcbz");
    QTest::addColumn<bool>("right");
    // print save stop prev next layout
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("editable");
    QTest::newRow("saved, open") << 0 << 0 << true << "101111" << "" << true;
    QTest::newRow("executed") << 1 << 0 << true << "101111" << "已执行" << false;
    QTest::newRow("completed") << 1 << 1 << true << "100111" << "已完成" << false;
    QTest::newRow("stopped before any receipt") << 0 << 1 << true << "100111" << "已完成" << false;
    QTest::newRow("open, without the purchase right") << 0 << 0 << false << "100111" << "" << false;
  }
  void states() {
    QFETCH(int, yzxbz);
    QFETCH(int, wcbz);
    QFETCH(bool, right);
    QFETCH(QString, on);
    QFETCH(QString, stamp);
    QFETCH(bool, editable);
    order(3, "01", yzxbz, wcbz);
    order_line(3, 1, "G1", 10, 2, 1, 0, yzxbz ? 4 : 0);
    shell::OperatorRights r = shell::all_rights();
    r.bz[1] = right;
    shell::set_current_rights(r);
    Tjhdd* w = open(2, 3);
    QString got;
    for (QPushButton* b : {w->BitBtn1, w->BitBtn2, w->BitBtn7, w->BitBtn11, w->BitBtn12, w->BitBtn6})
      got += b->isEnabled() ? '1' : '0';
    QCOMPARE(got, on);
    QCOMPARE(w->Label13->isVisibleTo(w) ? w->Label13->text() : QString(), stamp);
    QCOMPARE(w->editable(), editable);
    QCOMPARE(w->dxButtonEdit1->isReadOnly(), !editable);
    QCOMPARE(w->dxDBEdit2->isReadOnly(), !editable);
    QCOMPARE(w->DBDateTimeEditEh2->isEnabled(), editable);
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华东供应"));
    QCOMPARE(w->dxButtonEdit4->text(), QStringLiteral("张三"));
    QCOMPARE(w->ADOQuery2.text(0, "spmc"), QStringLiteral("螺丝"));
    QCOMPARE(w->ADOQuery2.number(0, "jhsl"), yzxbz ? 4.0 : 0.0);
    QCOMPARE(w->ADOQuery2.rowCount(), 17);
    // A locked order takes no goods and no numbers.
    w->lines->type_cell(0, "sl", "7", true);
    QCOMPARE(w->ADOQuery2.number(0, "sl"), editable ? 7.0 : 10.0);
    QCOMPARE(w->changed(), editable);
    close(w);
  }

  // Only the quantity, price, discount, tax and goods count as changes of the
  // lines; an order loaded without a handler counts as changed at once.
  void what_counts_as_changed() {
    order(3, "01");
    order_line(3, 1, "G1", 10, 2);
    Tjhdd* w = open(2, 3);
    QVERIFY(!w->changed());
    w->lines->type_cell(0, "bz", "改备注", true);
    w->lines->type_cell(0, "ph", "B7", true);
    w->lines->type_cell(0, "scrq", "2026-04-01", true);
    QVERIFY(!w->changed());
    {
      shell::ScriptedPrompter p;
      QVERIFY(w->exit_window());
      QVERIFY(p.entries().isEmpty());
    }
    close(w);
    order(4, QVariant());
    order_line(4, 1, "G1", 1, 2);
    w = open(2, 4);
    QVERIFY(w->changed());
    shell::ScriptedPrompter p;
    p.no();
    QVERIFY(w->exit_window());
    QCOMPARE(p.entries().size(), 1);
    QCOMPARE(p.entries()[0].text, QStringLiteral("单据是否保存。   "));
    close(w);
  }

  // An open order is edited in place and saved on exit: header and lines
  // rewritten under its id and number.
  void rewrite_open_order() {
    order(3, "01");
    order_line(3, 1, "G1", 10, 2);
    order_line(3, 2, "G2", 5, 3);
    Tjhdd* w = open(2, 3);
    w->lines->type_cell(0, "sl", "12", true);
    w->lines->type_cell(1, "spbm", "", false);  // the second line goes
    w->dxDBEdit2->setText("改过");
    emit w->dxDBEdit2->textEdited("改过");
    shell::ScriptedPrompter p;
    p.yes();
    QVERIFY(w->exit_window());
    QCOMPARE(rows("select id, djbh, zy, je, wcbz, yzxbz from prindxdd"), QStringLiteral("3,JHD-3,改过,24,0,0"));
    QCOMPARE(rows("select id, hh, spbm, sl, je from jhdd"), QStringLiteral("3,1,G1,12,24"));
    close(w);
  }

  // A window still showing an order as open after a receipt took lines from
  // it cannot write it back: the save is refused, nothing changes, and the
  // order is shown again as executed and locked.
  void stale_window_cannot_overwrite() {
    order(3, "01");
    order_line(3, 1, "G1", 10, 2);
    order_line(3, 2, "G2", 5, 3);
    Tjhdd* w = open(2, 3);
    w->lines->type_cell(0, "sl", "20", true);
    QVERIFY(w->changed());
    receive(3, {"4", ""});
    const QString before = test::database_text(c());
    QCOMPARE(rows("select hh, sl, jhsl from jhdd order by hh"), QStringLiteral("1,10,4 2,5,0"));
    shell::ScriptedPrompter p;
    p.yes();
    QVERIFY(!w->exit_window());  // stays open
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(w->ADOQuery2.number(0, "sl"), 10.0);
    QCOMPARE(w->ADOQuery2.number(0, "jhsl"), 4.0);
    QCOMPARE(w->Label13->text(), QStringLiteral("已执行"));
    QVERIFY(w->Label13->isVisibleTo(w));
    QVERIFY(w->locked());
    QVERIFY(!w->changed());
    close(w);
  }

  // 选择订单 takes the remaining quantity of every order line, with the
  // order's price, discount and tax, its id and line number, and its number as
  // the remark; two receipts show the progress, lock the order and complete it.
  void receipts_take_the_remaining_quantities() {
    order(5, "01");
    order_line(5, 1, "G1", 10, 2);
    order_line(5, 2, "G2", 5, 3, 0.9, 13);
    offered = 5;
    open_mode = 1;
    open_id = 0;
    Tjhd* r = shell::window<Tjhd>();
    r->show();
    r->dxButtonEdit1->setText("P1");
    r->picker("dwbm")->enter();
    r->BitBtn5Click();
    QCOMPARE(picked, QStringList{"1|P1"});
    QCOMPARE(r->ADOQuery2.rowCount(), 18);
    auto line = [r](int row) {
      QStringList out;
      for (const char* f : {"spbm", "sl", "dj", "zk", "sll", "yyid", "yyhh", "bz"}) out << r->ADOQuery2.text(row, f);
      return out.join(',');
    };
    QCOMPARE(line(0), QStringLiteral("G1,10,2,1,0,5,1,JHD-5"));
    QCOMPARE(line(1), QStringLiteral("G2,5,3,0.9,13,5,2,JHD-5"));
    QCOMPARE(r->ADOQuery2.number(1, "zkje"), 13.5);
    r->lines->type_cell(0, "sl", "4", true);
    QCOMPARE(r->ADOQuery2.number(0, "je"), 8.0);  // the order's price stays
    r->lines->type_cell(1, "spbm", "", false);
    r->BitBtn2Click();
    close(r);
    QCOMPARE(rows("select hh, jhsl from jhdd where id=5 order by hh"), QStringLiteral("1,4 2,0"));
    QCOMPARE(rows("select yzxbz, wcbz from prindxdd where id=5"), QStringLiteral("1,0"));

    Tjhdd* w = open(2, 5);
    QCOMPARE(w->Label13->text(), QStringLiteral("已执行"));
    QVERIFY(w->locked());
    QVERIFY(w->BitBtn7->isEnabled());
    close(w);

    receive(5);  // the rest: 6 and 5
    QCOMPARE(rows("select hh, jhsl from jhdd where id=5 order by hh"), QStringLiteral("1,10 2,5"));
    QCOMPARE(rows("select yzxbz, wcbz from prindxdd where id=5"), QStringLiteral("1,1"));
    w = open(2, 5);
    QCOMPARE(w->Label13->text(), QStringLiteral("已完成"));
    QVERIFY(!w->BitBtn7->isEnabled());
    close(w);
  }

  // With the real order picker: the receipt lists the partner's open order,
  // 查看单据 shows it in the order window over the receipt (whose partner
  // stays), and 确定 takes its lines.
  void through_the_order_picker() {
    shell::register_dialog_windows();
    purchase::register_windows();
    order(6, "01");
    order_line(6, 1, "G1", 10, 2, 1, 0, 3);
    open_mode = 1;
    open_id = 0;
    Tjhd* r = shell::window<Tjhd>();
    r->show();
    r->dxButtonEdit1->setText("P1");
    r->picker("dwbm")->enter();
    sel_dwbm = "P1";
    QString viewed;
    test::ModalScript script;
    script.on("Tddyy", [](QWidget* d) {
      d->findChild<QPushButton*>("BitBtn3")->click();
      d->findChild<QPushButton*>("BitBtn1")->click();
    });
    script.on("Tjhdd", [&viewed](QWidget* d) {
      auto* w = static_cast<Tjhdd*>(d);
      viewed = QString("%1|%2|%3").arg(w->mode()).arg(w->dxDBEdit3->text()).arg(w->BitBtn7->isEnabled());
      shell::ScriptedPrompter p;
      p.no();
      w->reject();
    });
    r->BitBtn5Click();
    QVERIFY(script.done());
    QCOMPARE(viewed, QStringLiteral("2|JHD-6|1"));
    QCOMPARE(sel_dwbm, QStringLiteral("P1"));
    QCOMPARE(r->ADOQuery2.text(0, "spbm"), QStringLiteral("G1"));
    QCOMPARE(r->ADOQuery2.number(0, "sl"), 7.0);
    QCOMPARE(r->ADOQuery2.text(0, "yyid"), QStringLiteral("6"));
    close(r);
  }

  // 执行中止 completes an order: an open one as the window holds it, an
  // executed one as the receipts left it (even when its check would fail on
  // data that can no longer be edited); No changes nothing.
  void stop_completes_data() {
    QTest::addColumn<bool>("executed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("after");
    QTest::newRow("open order") << false << "yes" << "1,0|1,10,0";
    QTest::newRow("executed, no handler, KG7 on") << true << "yes" << "1,1|1,10,4";
    QTest::newRow("answered No") << false << "no" << "0,0|1,10,0";
  }
  void stop_completes() {
    QFETCH(bool, executed);
    QFETCH(QString, answer);
    QFETCH(QString, after);
    if (executed) sys_config.KG[7] = true;
    order(3, executed ? QVariant() : QVariant("01"), executed ? 1 : 0);
    order_line(3, 1, "G1", 10, 2, 1, 0, executed ? 4 : 0);
    Tjhdd* w = open(2, 3);
    shell::ScriptedPrompter p;
    p.answer(answer);
    w->BitBtn7Click();
    QCOMPARE(p.entries().first().text, QStringLiteral("中止后订单不再执行。   "));
    QVERIFY(p.messages().isEmpty());
    QCOMPARE(rows("select wcbz, yzxbz from prindxdd") + "|" + rows("select hh, sl, jhsl from jhdd"), after);
    const bool stopped = answer == "yes";
    QCOMPARE(w->Label13->isVisibleTo(w) ? w->Label13->text() : QString(),
             stopped ? QStringLiteral("已完成") : executed ? QStringLiteral("已执行") : QString());
    QCOMPARE(w->BitBtn7->isEnabled(), !stopped);
    QCOMPARE(w->locked(), stopped || executed);
    close(w);
  }

  // Browsing walks the purchase orders only; a changed order is offered for
  // saving first.
  void browsing() {
    for (qint64 id : {3, 5, 9}) order(id, "01");
    order(4, "01", 0, 0, 2);  // a sales order
    for (qint64 id : {3, 4, 5, 9}) order_line(id, 1, "G1", 1, 2);
    Tjhdd* w = open(2, 5);
    QVERIFY(w->browse(false));
    QCOMPARE(w->doc_id(), qint64(3));
    QVERIFY(!w->browse(false));
    QCOMPARE(w->dxDBEdit3->text(), QStringLiteral("JHD-3"));
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(5));
    w->lines->type_cell(0, "sl", "6", true);
    shell::ScriptedPrompter p;
    p.yes();
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(9));
    QCOMPARE(p.entries().size(), 1);
    QCOMPARE(rows("select sl from jhdd where id=5"), QStringLiteral("6"));
    close(w);
  }

  void print_variables_in_order() {
    order(3, "01");
    order_line(3, 1, "G1", 2, 3);
    print_right = true;
    Tjhdd* w = open(2, 3);
    test::ModalScript script;
    script.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn1->click();
    QVERIFY(script.done());
    QCOMPARE(print_key, QStringLiteral("jhdd"));
    QCOMPARE(print_var_count, 9);
    QCOMPARE(print_var_names, (QStringList{"单位名称", "单位地址", "单位电话", "单位帐号", "单位税号", "单位邮编",
                                           "制单日期", "单据编号", "单据经手人"}));
    QCOMPARE(print_var_values, (QStringList{"华东供应", "上海", "021-1", "工行", "310", "200000", "2026-05-01",
                                            "JHD-3", "张三"}));
    // The blank lines come back after printing: the open order takes lines.
    QCOMPARE(w->ADOQuery2.rowCount(), 17);
    close(w);
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): an order with lines on
  // a real display, driven by the keyboard.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, fzdw, dunitratio) values "
             "('G3', '六角扳手', '690003', '8mm', '把', '盒', 12), ('G4', '不锈钢垫片', '690004', 'M8', '个', '包', 100)");
    order(3, "01", 1);
    order_line(3, 1, "G1", 100, 0.35, 1, 0, 60);
    order_line(3, 2, "G2", 200, 0.12, 1, 0, 200);
    order_line(3, 3, "G3", 5, 18, 0.9, 13, 0);
    order_line(3, 4, "G4", 1000, 0.05, 1, 0, 500);
    Tjhdd* w = open(2, 3);
    w->setGeometry(0, 50, 1500, 760);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Tjhdd_executed.png"));
    close(w);
    w = open(1);
    w->setGeometry(0, 50, 1500, 760);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Partner by keyboard: code and Enter moves on to the handler, then the
    // entry and delivery dates, then the memo.
    QTest::keyClicks(w->dxButtonEdit1, "P1");
    QTest::keyClick(w->dxButtonEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->dxButtonEdit4));
    QTest::keyClicks(w->dxButtonEdit4, "01");
    QTest::keyClick(w->dxButtonEdit4, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBDateTimeEditEh1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBDateTimeEditEh2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->dxDBEdit2));
    w->dxDBEdit2->insert(QStringLiteral("六月备货"));
    QTest::keyClick(w->dxDBEdit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBGridEh1));
    const QList<QStringList> lines{{"690001", "100", "0.35"}, {"G2", "200", "0.12"}, {"G3", "5", "18"}};
    for (int i = 0; i < lines.size(); ++i) {
      w->lines->type_cell(i, "spbm", lines[i][0], true);
      w->lines->type_cell(i, "sl", lines[i][1], true);
      w->lines->type_cell(i, "dj", lines[i][2], true);
    }
    w->lines->type_cell(2, "zk", "0.9", true);
    w->lines->set_current(3, "spbm");
    QTest::keyClick(w->DBGridEh1, Qt::Key_Tab);  // Tab leaves the grid
    QVERIFY(QApplication::focusWidget() != w->DBGridEh1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBGridEh1));
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Tjhdd.png"));
    close(w);
  }
};

TALLYRA_TEST_MAIN(TjhddTest)
#include "dbtest_tjhdd.moc"
