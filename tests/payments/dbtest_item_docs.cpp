// The documents of item lines: expenses and other income (Tfyzc) on an
// account, payable and receivable adjustments (Tyfys) on a partner. The
// refusals in their order with nothing written; per kind the balance moved
// and its direction, the items offered, the number and the reversal that
// puts everything back; an item added from the item picker's list.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "masterdata/items/items.h"
#include "masterdata/register.h"
#include "payments/item_window.h"
#include "payments/register.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/payments/money_books.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"

using moneytest::rows;

namespace {

template <class W>
W* open(int kind, int mode, qint64 id = 0) {
  para1 = QString::number(kind);
  open_mode = mode;
  open_id = id;
  W* w = shell::window<W>();
  w->show();
  return w;
}

void close(QDialog* w) {
  shell::ScriptedPrompter p;
  p.no();
  w->reject();
}

void choose(ui::ButtonEdit* e, const QString& code) {
  e->setFocus();
  e->setText(code);
  QTest::keyClick(e, Qt::Key_Return);
}

// Lines typed as the grid hands them over: code with Enter, then amount.
void type_line(shell::ItemLines* l, int row, const QString& code, const QString& amount) {
  l->type_cell(row, "bm", code, true);
  l->type_cell(row, "je", amount, true);
}

payments::ItemDocWindow* open_kind(int kind) {
  if (kind == 21 || kind == 22) return open<Tfyzc>(kind, 1);
  return open<Tyfys>(kind, 1);
}

ui::ButtonEdit* first_field(payments::ItemDocWindow* w) {
  if (auto* f = qobject_cast<Tfyzc*>(w)) return f->dxButtonEdit1;
  return static_cast<Tyfys*>(w)->dxButtonEdit1;
}

}  // namespace

class ItemDocsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 12, 12)));
    c().exec("insert into wldwbm (dwbm, dwmc, qmys, qmyf) values ('P1', '客户一', 1000, 2000)");
    c().exec("insert into xjyhbm (bm, mc, qmye) values ('01', '现金', 10000)");
    c().exec("insert into fybm (fybm, fymc) values ('F1', '差旅费'), ('F2', '房租')");
    c().exec("insert into sybm (sybm, symc) values ('S1', '利息'), ('S2', '租金')");
    c().exec("insert into project (bm, mc) values ('J1', '工程一')");
    payments::register_windows();
    masterdata::register_windows();
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    clear_document_windows();
    reset_shared_state();
    set.reset();
  }

  // Each refusal shows its text, in the order of the checks, and writes
  // nothing: no header, no line, no balance.
  void refusals_in_order_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("head");  // the account or partner chosen
    QTest::addColumn<QString>("amount");  // of the one line with an item; empty: no line
    QTest::addColumn<bool>("projects");   // KG12 and KG15 on
    QTest::addColumn<QString>("message");
    QTest::newRow("expense without account, before its lines") << 21 << false << "0" << false << "账户不能为空。  ";
    QTest::newRow("expense without project") << 21 << true << "10" << true << "项目不能为空。  ";
    QTest::newRow("project before the lines") << 21 << true << "" << true << "项目不能为空。  ";
    QTest::newRow("expense line of 0") << 21 << true << "0" << false << "单价不能小于等于0。  ";
    QTest::newRow("expense without lines") << 21 << true << "" << false << "没有录入入库商品。  ";
    QTest::newRow("income without account") << 22 << false << "10" << false << "账户不能为空。  ";
    QTest::newRow("income needs no project") << 22 << true << "" << true << "没有录入入库商品。  ";
    QTest::newRow("payable increase without partner") << 24 << false << "10" << false << "供货单位不能为空。  ";
    QTest::newRow("receivable increase without partner") << 26 << false << "10" << false << "供货单位不能为空。  ";
    QTest::newRow("receivable decrease line below 0") << 27 << true << "-5" << false << "单价不能小于等于0。  ";
    QTest::newRow("payable decrease without lines") << 25 << true << "" << false << "没有录入入库商品。  ";
  }
  void refusals_in_order() {
    QFETCH(int, kind);
    QFETCH(bool, head);
    QFETCH(QString, amount);
    QFETCH(bool, projects);
    QFETCH(QString, message);
    sys_config.KG[12] = sys_config.KG[15] = projects;
    const QString before = test::database_text(c());
    payments::ItemDocWindow* w = open_kind(kind);
    if (head) choose(first_field(w), kind <= 22 ? "01" : "P1");
    const bool expense = w->kind().items.lookup == QLatin1String("fybm");
    // A line with an item after a blank one: the refusal names its row.
    if (!amount.isEmpty()) type_line(w->lines, 2, expense ? "F1" : "S1", "1");
    if (!amount.isEmpty()) w->ADOQuery2.setValue(2, "je", amount.toDouble());
    shell::ScriptedPrompter prompts;
    w->BitBtn2->click();
    QCOMPARE(prompts.messages(), QStringList{message});
    if (message.startsWith(QStringLiteral("单价"))) QCOMPARE(w->lines->current_row(), 2);
    close(w);
    QCOMPARE(test::database_text(c()), before);
  }

  // Per kind: the lines 100 and 50.5 (a blank line between) move the
  // account or the partner's balance by 150.5 in the kind's direction, are
  // stored numbered 1 and 2 under a number of the kind's prefix, with the
  // kind's items; the reversal puts every balance back and adds a copy with
  // negated lines.
  void each_kind_posts_and_reverses_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("balance");  // what moves
    QTest::addColumn<double>("change");
    QTest::addColumn<QString>("item");     // an item of the kind's list
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("21 expense") << 21 << "select qmye from xjyhbm where bm='01'" << -150.5 << "F1" << "Tfybmcx" << "FY-";
    QTest::newRow("22 other income") << 22 << "select qmye from xjyhbm where bm='01'" << 150.5 << "S1" << "Tsybmcx" << "SR-";
    QTest::newRow("24 payable increase") << 24 << "select qmyf from wldwbm where dwbm='P1'" << 150.5 << "F1" << "Tfybmcx" << "YFZ-";
    QTest::newRow("25 payable decrease") << 25 << "select qmyf from wldwbm where dwbm='P1'" << -150.5 << "S1" << "Tsybmcx" << "YFJ-";
    QTest::newRow("26 receivable increase") << 26 << "select qmys from wldwbm where dwbm='P1'" << 150.5 << "S1" << "Tsybmcx" << "YSZ-";
    QTest::newRow("27 receivable decrease") << 27 << "select qmys from wldwbm where dwbm='P1'" << -150.5 << "F1" << "Tfybmcx" << "YSJ-";
  }
  void each_kind_posts_and_reverses() {
    QFETCH(int, kind);
    QFETCH(QString, balance);
    QFETCH(double, change);
    QFETCH(QString, item);
    QFETCH(QString, picker);
    QFETCH(QString, prefix);
    const QString table = QString::fromLatin1(payments::find_item_kind(kind)->line_table);
    const QString untouched = test::database_text(c(), {"prindx", table});
    const double was = c().scalar(balance).toDouble();
    payments::ItemDocWindow* w = open_kind(kind);
    QCOMPARE(w->lines->items().picker, picker.toLatin1().constData());
    choose(first_field(w), kind <= 22 ? "01" : "P1");
    type_line(w->lines, 0, item, "100");
    type_line(w->lines, 2, item.left(1) + "2", "50.5");
    QVERIFY(!w->lines->item_name(item).isEmpty());
    {
      shell::ScriptedPrompter prompts;
      w->BitBtn2->click();
      QCOMPARE(prompts.messages(), QStringList());
    }
    close(w);
    QCOMPARE(c().scalar(balance).toDouble(), was + change);
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindx"));
    QCOMPARE(rows("select djlx, je, djgs from prindx where id=?", {id}), QString("%1|150.5|自定义;").arg(kind));
    QVERIFY(c().scalar("select djbh from prindx where id=?", {id}).toString().startsWith(prefix));
    QCOMPARE(rows(QString("select hh, je from %1 where id=? order by hh").arg(table), {id}), QString("1|100;2|50.5;"));

    w = kind <= 22 ? static_cast<payments::ItemDocWindow*>(open<Tfyzc>(kind, 2, id))
                   : static_cast<payments::ItemDocWindow*>(open<Tyfys>(kind, 2, id));
    QVERIFY(w->BitBtn6->isEnabled());
    {
      shell::ScriptedPrompter prompts;
      prompts.yes();
      w->BitBtn6->click();
    }
    QVERIFY(w->Label11->isVisibleTo(w));
    QVERIFY(!w->BitBtn6->isEnabled());
    QCOMPARE(return_value, QStringLiteral("hc"));
    close(w);
    QCOMPARE(test::database_text(c(), {"prindx", table}), untouched);
    QCOMPARE(rows("select je, hcd, hcbz, zy from prindx where id>? order by id", {id}), QString("-150.5|1|1|（红字反冲）;"));
    QCOMPARE(rows(QString("select hh, je from %1 where id>? order by hh").arg(table), {id}), QString("1|-100;2|-50.5;"));
  }

  // A discount document a save's 优惠金额 wrote moved no account: 红冲 from
  // its window moves none back, its copy negated as any other.
  void a_discount_document_reverses_without_the_account() {
    qint64 id = 0;
    {
      db::Transaction t(c());
      lock_header();
      id = shell::write_discount_document({{"rq", login_date}, {"xjyhbm", "01"}, {"zdr", "管理员"}, {"djgs", "自定义"}}, 20,
                                          "优惠金额", "XS-1优惠金额");
      t.commit();
    }
    Tfyzc* w = open<Tfyzc>(21, 2, id);
    {
      shell::ScriptedPrompter prompts;
      prompts.yes();
      w->BitBtn6->click();
    }
    close(w);
    QCOMPARE(rows("select je, hcd, hcbz from prindx where id>?", {id}), QString("-20|1|1;"));
    QCOMPARE(rows("select bm, je from fyzc where id>?", {id}), QString("1000|-20;"));
    QCOMPARE(rows("select qmye from xjyhbm where bm='01'"), QString("10000;"));
  }

  // An expense names a project and a partner (KG12, KG13): both are kept
  // with it and its reversal copy; the partner's balances stay as they were.
  void an_expense_keeps_project_and_partner() {
    sys_config.KG[12] = sys_config.KG[13] = true;
    Tfyzc* w = open<Tfyzc>(21, 1);
    QVERIFY(w->dxButtonEdit4->isVisibleTo(w));
    choose(w->dxButtonEdit1, "01");
    choose(w->dxButtonEdit4, "J1");
    choose(w->dxButtonEdit5, "P1");
    type_line(w->lines, 0, "F1", "12.3456");
    w->BitBtn2->click();
    close(w);
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindx"));
    QCOMPARE(rows("select je, dwbm, project_bm, project_mc from prindx where id=?", {id}), QString("12.35|P1|J1|工程一;"));
    w = open<Tfyzc>(21, 2, id);
    {
      shell::ScriptedPrompter prompts;
      prompts.yes();
      w->BitBtn6->click();
    }
    close(w);
    QCOMPARE(rows("select je, dwbm, project_bm, project_mc from prindx where id>?", {id}), QString("-12.35|P1|J1|工程一;"));
    QCOMPARE(rows("select qmys, qmyf from wldwbm where dwbm='P1'"), QString("1000|2000;"));
    // Switched off again, the next show hides both fields.
    sys_config.KG[12] = sys_config.KG[13] = false;
    w = open<Tfyzc>(21, 1);
    QVERIFY(!w->dxButtonEdit4->isVisibleTo(w));
    QVERIFY(!w->dxButtonEdit5->isVisibleTo(w));
    close(w);
  }

  // By keys alone: Enter from the expense's account visits every box in
  // reading order (the department, the handler, the date, the memo, the
  // project and the partner where shown) before the grid; an expense viewed
  // from a query reaches every button, 红冲 too, by Tab.
  void keyboard() {
    sys_config.KG[12] = sys_config.KG[13] = true;
    // The empty boxes open their pickers, which choose nothing.
    for (const char* picker : {"Tbmbmcx", "Tygbmcx", "Tprojectcx", "Twldwbmcx"})
      register_window_show(QLatin1String(picker), [] {});
    Tfyzc* w = open<Tfyzc>(21, 1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    choose(w->dxButtonEdit1, "01");
    QCOMPARE(test::name_of(QApplication::focusWidget()), QStringLiteral("dxButtonEdit2"));
    QCOMPARE(test::enter_walk(w, "DBGridEh1"),
             (QStringList{"dxButtonEdit3", "DBDateTimeEditEh1", "dxDBEdit2", "dxButtonEdit4", "dxButtonEdit5",
                          "DBGridEh1"}));
    type_line(w->lines, 0, "F1", "10");
    w->BitBtn2->click();
    close(w);
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindx"));
    w = open<Tfyzc>(21, 2, id);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->BitBtn6->isEnabled());
    QCOMPARE(test::not_reached_by_tab(w).join(QLatin1Char(' ')), QString());
    close(w);
  }

  // An item added through the picker's 新增 shows in the open window: its
  // name is read again.
  void an_item_added_from_the_picker_shows() {
    Tfyzc* w = open<Tfyzc>(21, 1);
    QCOMPARE(w->lines->item_name("F9"), QString());
    test::ModalScript script;
    script.on("Tfybm", [this](QWidget* list) {
      c().exec("insert into fybm (fybm, fymc) values ('F9', '新费用')");
      static_cast<QDialog*>(list)->reject();
    });
    shell::window<Tfybmcx>()->add_new();
    QVERIFY(script.done());
    QCOMPARE(w->lines->item_name("F9"), QStringLiteral("新费用"));
    close(w);
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): an expense with three
  // items, department and handler, projects and partners in use.
  void screenshots() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    sys_config.KG[12] = sys_config.KG[13] = true;
    c().exec("insert into fybm (fybm, fymc) values ('F3', '办公用品')");
    Tfyzc* w = open<Tfyzc>(21, 1);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    choose(w->dxButtonEdit1, "01");
    choose(w->dxButtonEdit4, "J1");
    choose(w->dxButtonEdit5, "P1");
    w->dxDBEdit2->setText(QStringLiteral("十二月费用"));
    type_line(w->lines, 0, "F1", "1280");
    w->lines->type_cell(0, "bz", QStringLiteral("出差上海"), false);
    type_line(w->lines, 1, "F2", "3500");
    type_line(w->lines, 2, QStringLiteral("办公用品"), "268.5");
    shots::settle(500);
    QVERIFY(shots::shoot(dir + "/Tfyzc.png"));
    close(w);
  }
};

TALLYRA_TEST_MAIN(ItemDocsTest)
#include "dbtest_item_docs.moc"
