// The sales order window: its numbers and warehouse, the price of a new line,
// a fresh goods cache per order, the stamps a sales bill's save and reversal
// leave, 执行中止, the save question of a changed open order and a stale
// window that may not overwrite an order a bill has taken lines from.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "sales/bill/bill_save.h"
#include "sales/order/txsdd.h"
#include "sales/register.h"
#include "shell/dialogs/source_pickers.h"
#include "shell/dm1.h"
#include "shell/engine/posting.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"

using namespace stocktest;

class TxsddTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  Txsdd* open(int mode, qint64 id = 0) {
    open_mode = mode;
    open_id = id;
    Txsdd* w = shell::window<Txsdd>();
    w->show();
    return w;
  }
  void close(QDialog* w) {
    shell::ScriptedPrompter p;
    p.no().answer("exit");
    w->reject();
  }
  // A new order of goods A: 10 at 3 to customer C1 from warehouse W1.
  qint64 new_order() {
    Txsdd* w = open(1);
    w->dxButtonEdit1->setText("C1");
    w->picker("dwbm")->enter();
    w->dxButtonEdit2->setText("W1");
    w->picker("ckbm")->enter();
    w->lines->type_cell(0, "spbm", "A", true);
    w->lines->type_cell(0, "sl", "10", true);
    w->lines->type_cell(0, "dj", "3", true);
    w->BitBtn2Click();
    close(w);
    return db::to_int64(c().scalar("select max(id) from prindxdd"));
  }
  // A posted sales bill taking sl of the order's first line.
  qint64 bill_from(qint64 order, double sl) {
    sales::Bill b;
    b.header = {{"djbh", "XS-preview"}, {"rq", QDateTime(QDate(2026, 12, 12), QTime(0, 0))},
                {"skrq", QDateTime(QDate(2026, 12, 12), QTime(0, 0))},
                {"dwbm", "C1"}, {"ckbm", "W1"}, {"xjyhbm", QString()}, {"sfje", 0.0}, {"yhje", 0.0},
                {"zdr", "张三"}, {"djgs", "自定义"}, {"jsr", QString()}, {"bmbm", QString()}};
    b.lines = {{{"spbm", "A"}, {"spmc", "商品A"}, {"sl", sl}, {"dj", 3.0}, {"je", sl * 3}, {"zk", 1.0},
                {"zkdj", 3.0}, {"zkje", sl * 3}, {"hsdj", 3.0}, {"hsje", sl * 3}, {"ph", QString()},
                {"yyid", order}, {"yyhh", 1}, {"cbjj", 2.0}}};
    sales::fill_bill(b);
    sales::BillSaveOptions o;
    o.partner_code = "C1";
    o.partner_name = "客户一";
    const auto saved = sales::save_bill(b, o);
    if (!saved.ok) qWarning("bill: %s", qPrintable(saved.message));
    return saved.ok ? saved.id : 0;
  }
  QString flags(qint64 id) {
    return rows_text({QStringLiteral("select yzxbz,wcbz from prindxdd where id=%1").arg(id),
                      QStringLiteral("select hh,sl,jhsl from xsdd where id=%1 order by hh").arg(id)});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    sys_config.djbh_modify = false;
    shell::set_current_rights(shell::all_rights());
    add_warehouse("W1");
    c().exec("insert into wldwbm (dwbm,dwmc,skqx,ysksx) values ('C1','客户一',0,0)");
    c().exec("update spbm set ysj1=12, zxjj=7 where spbm='A'");
    {
      db::Transaction t(c());
      QVERIFY(post_stock_in("A", "W1", "", 100, 2, {}));
      t.commit();
    }
    register_window_show("Tspbmcx", [] {});
    sales::register_windows();
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // A new order: numbered XSD- on its date, its memo labelled "说  明", its
  // warehouse kept, open; saved, it shows its warehouse fixed.
  void save_new_order() {
    QVERIFY(window_show_registered("Txsdd"));
    Txsdd* w = open(1);
    QCOMPARE(w->windowTitle(), QStringLiteral("制单：张三"));
    QCOMPARE(w->header("djbh").toString(), QStringLiteral("XSD-2026-12-12-1"));
    QLabel* memo = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->buddy() == w->dxDBEdit2) memo = l;
    QVERIFY(memo);
    QCOMPARE(memo->text(), QStringLiteral("说  明"));
    const qint64 id = new_order();
    QCOMPARE(rows_text({"select djbh,dwbm,ckbm,djlx,wcbz,yzxbz,je from prindxdd"}),
             QStringLiteral("XSD-2026-12-12-1|C1|W1|2|0|0|30|\n--\n"));
    QCOMPARE(rows_text({"select id,hh,spbm,sl,dj,hsje,jhsl from xsdd"}),
             QString("%1|1|A|10|3|30|0|\n--\n").arg(id));
    Txsdd* v = open(2, id);
    QCOMPARE(v->dxButtonEdit2->text(), QStringLiteral("仓库W1"));
    QVERIFY(v->dxButtonEdit2->isReadOnly());
    QVERIFY(!v->BitBtn2->isEnabled());
    QVERIFY(v->BitBtn7->isEnabled());
    QVERIFY(!v->Label13->isVisibleTo(v));
    close(v);
  }

  // A new line takes sale price 1 of its goods only with KG2; the purchase
  // order's switch and price play no part.
  void new_line_price_data() {
    QTest::addColumn<bool>("kg1");
    QTest::addColumn<bool>("kg2");
    QTest::addColumn<double>("dj");
    QTest::newRow("KG2 on") << false << true << 12.0;
    QTest::newRow("KG2 off") << false << false << 0.0;
    QTest::newRow("only KG1 on") << true << false << 0.0;
  }
  void new_line_price() {
    QFETCH(bool, kg1);
    QFETCH(bool, kg2);
    QFETCH(double, dj);
    sys_config.KG[1] = kg1;
    sys_config.KG[2] = kg2;
    Txsdd* w = open(1);
    w->lines->type_cell(0, "spbm", "A", true);
    QCOMPARE(w->ADOQuery2.number(0, "dj"), dj);
    QCOMPARE(w->ADOQuery2.number(0, "zk"), 1.0);
    close(w);
  }

  // Each new order reads its goods afresh: a name changed after the last
  // order shows on the next.
  void goods_read_afresh_per_order() {
    Txsdd* w = open(1);
    w->lines->type_cell(0, "spbm", "A", true);
    QCOMPARE(w->ADOQuery2.text(0, "spmc"), QStringLiteral("商品A"));
    c().exec("update spbm set spmc='新名' where spbm='A'");
    w->append_init();
    w->lines->type_cell(0, "spbm", "A", true);
    QCOMPARE(w->ADOQuery2.text(0, "spmc"), QStringLiteral("新名"));
    close(w);
  }

  // A bill's save and reversal move the order's progress; the window shows
  // it by its stamp, locked, with 执行中止 while the order is not complete.
  void progress_stamps_data() {
    QTest::addColumn<double>("taken");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("stop");
    QTest::newRow("part taken") << 4.0 << false << "已执行" << true;
    QTest::newRow("all taken") << 10.0 << false << "已完成" << false;
    QTest::newRow("all taken, bill reversed") << 10.0 << true << "已执行" << true;
  }
  void progress_stamps() {
    QFETCH(double, taken);
    QFETCH(bool, reversed);
    QFETCH(QString, stamp);
    QFETCH(bool, stop);
    const qint64 id = new_order();
    const qint64 bill = bill_from(id, taken);
    QVERIFY(bill);
    if (reversed) QVERIFY(sales::reverse_bill(bill).ok);
    Txsdd* w = open(2, id);
    QVERIFY(w->Label13->isVisibleTo(w));
    QCOMPARE(w->Label13->text(), stamp);
    QVERIFY(w->locked());
    QVERIFY(w->dxButtonEdit1->isReadOnly());
    QCOMPARE(w->BitBtn7->isEnabled(), stop);
    close(w);
  }

  // 执行中止: Yes completes the order, which the order picker no longer
  // lists; No changes nothing.
  void stop_completes_data() {
    QTest::addColumn<bool>("executed");
    QTest::addColumn<bool>("yes");
    QTest::newRow("open, Yes") << false << true;
    QTest::newRow("open, No") << false << false;
    QTest::newRow("executed, Yes") << true << true;
  }
  void stop_completes() {
    QFETCH(bool, executed);
    QFETCH(bool, yes);
    const qint64 id = new_order();
    if (executed) QVERIFY(bill_from(id, 4));
    const QString before = flags(id);
    Txsdd* w = open(2, id);
    {
      shell::ScriptedPrompter p;
      if (yes) p.yes();
      else p.no();
      w->BitBtn7Click();
      QCOMPARE(p.entries().value(0).text, QStringLiteral("中止后订单不再执行。   "));
    }
    // The sales bill's order picker.
    auto offered = [&] {
      db::Query q = c().run(Tddyy::list_sql(), {"C1", 2});
      double n = 0;
      while (q.next()) ++n;
      return n;
    };
    if (yes) {
      QCOMPARE(number("select wcbz from prindxdd where id=?", {id}), 1.0);
      QCOMPARE(w->Label13->text(), QStringLiteral("已完成"));
      QVERIFY(!w->BitBtn7->isEnabled());
      QCOMPARE(offered(), 0.0);
    } else {
      QCOMPARE(flags(id), before);
      QCOMPARE(offered(), 1.0);
    }
    close(w);
  }

  // A changed open order asks "单据是否保存。   " on leaving and on browsing;
  // Yes rewrites it under its id and number, No leaves it as saved, and the
  // question closed without a choice (Esc, the close box) stays with it.
  void save_question_of_a_changed_order_data() {
    QTest::addColumn<bool>("browse");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<double>("saved");
    QTest::addColumn<bool>("stays");
    QTest::newRow("leaving, Yes") << false << "yes" << 6.0 << false;
    QTest::newRow("leaving, No") << false << "no" << 10.0 << false;
    QTest::newRow("leaving, closed") << false << "close" << 10.0 << true;
    QTest::newRow("browsing, Yes") << true << "yes" << 6.0 << false;
    QTest::newRow("browsing, closed") << true << "close" << 10.0 << true;
  }
  void save_question_of_a_changed_order() {
    QFETCH(bool, browse);
    QFETCH(QString, answer);
    QFETCH(double, saved);
    QFETCH(bool, stays);
    const qint64 id = new_order();
    const QString djbh = c().scalar("select djbh from prindxdd where id=?", {id}).toString();
    Txsdd* w = open(2, id);
    w->lines->type_cell(0, "sl", "6", true);
    shell::ScriptedPrompter p;
    p.answer(answer);
    if (browse) {
      QCOMPARE(w->browse(false), false);  // no order before it: stays either way
      QCOMPARE(w->doc_id(), id);
    } else {
      QCOMPARE(w->exit_window(), !stays);
    }
    QCOMPARE(p.entries().value(0).text, QStringLiteral("单据是否保存。   "));
    QCOMPARE(number("select sl from xsdd where id=?", {id}), saved);
    QCOMPARE(c().scalar("select djbh from prindxdd where id=?", {id}).toString(), djbh);
    QCOMPARE(number("select count(*) from prindxdd"), 1.0);
    if (stays) QCOMPARE(w->ADOQuery2.number(0, "sl"), 6.0);
    close(w);
  }

  // By keys alone: Enter from the customer visits every header box in
  // reading order, the handler, 出货仓库, the dates and the memo, before
  // the grid; Esc on a new order with a customer asks, and the question
  // closed stays with the order.
  void keyboard() {
    auto focus = [] { return QApplication::focusWidget(); };
    Txsdd* w = open(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->dxButtonEdit1->setFocus();
    w->dxButtonEdit1->setText("C1");
    QTest::keyClick(w->dxButtonEdit1, Qt::Key_Return);
    QCOMPARE(test::name_of(focus()), QStringLiteral("dxButtonEdit4"));
    QCOMPARE(test::enter_walk(w, "DBGridEh1"),
             (QStringList{"dxButtonEdit2", "DBDateTimeEditEh1", "DBDateTimeEditEh2", "dxDBEdit2", "DBGridEh1"}));
    shell::ScriptedPrompter p;
    p.answer("close");
    QTest::keyClick(focus(), Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QCOMPARE(p.entries().size(), 1);
    QCOMPARE(p.entries().first().text, QStringLiteral("单据是否保存。   "));
    close(w);
  }

  // A window still showing the order open after a bill took lines from it
  // cannot write it back: nothing changes and the order shows as executed.
  void stale_window_cannot_overwrite() {
    const qint64 id = new_order();
    Txsdd* w = open(2, id);
    w->lines->type_cell(0, "sl", "20", true);
    QVERIFY(bill_from(id, 4));
    const QString taken = flags(id);
    shell::ScriptedPrompter p;
    p.yes();
    QVERIFY(!w->exit_window());
    QCOMPARE(flags(id), taken);
    QCOMPARE(w->Label13->text(), QStringLiteral("已执行"));
    QVERIFY(w->locked());
    close(w);
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): an order of three
  // lines that a bill has taken part of, with its stamp.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("update spbm set spmc='不锈钢螺丝', jbdw='个' where spbm='A'");
    c().exec("update spbm set spmc='六角扳手', jbdw='把' where spbm='B'");
    Txsdd* w = open(1);
    w->dxButtonEdit1->setText("C1");
    w->picker("dwbm")->enter();
    w->dxButtonEdit2->setText("W1");
    w->picker("ckbm")->enter();
    w->dxDBEdit2->insert(QStringLiteral("年底备货"));
    w->lines->type_cell(0, "spbm", "A", true);
    w->lines->type_cell(0, "sl", "10", true);
    w->lines->type_cell(0, "dj", "3", true);
    w->lines->type_cell(1, "spbm", "B", true);
    w->lines->type_cell(1, "sl", "4", true);
    w->lines->type_cell(1, "dj", "18", true);
    w->lines->type_cell(1, "zk", "0.9", true);
    w->BitBtn2Click();
    close(w);
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindxdd"));
    QVERIFY(bill_from(id, 6));
    w = open(2, id);
    w->setGeometry(0, 50, 1500, 760);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Txsdd_executed.png"));
    close(w);
  }
};

TALLYRA_TEST_MAIN(TxsddTest)
#include "dbtest_txsdd.moc"
