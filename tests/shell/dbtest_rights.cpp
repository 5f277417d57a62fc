// Operator rights on the main menu and the navigation labels, the account
// set's menu switches and the start-up reminders.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <algorithm>

#include "shell/dm1.h"
#include "shell/login/tlogin1.h"
#include "shell/login/tlogin2.h"
#include "shell/mainform.h"
#include "shell/password.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// The labels that enabled() checks beside the menu items. Each one turns up in exactly one row of
// each_right_switches_exactly_its_items_data, so a label added here also needs a place in the row
// of the right that switches it. A name the main window lacks would crash enabled(), which uses
// the result of findChild without a check.
const QStringList kLabels = {
    "Label32", "Label33", "Label34", "Label36", "Label40", "Label135", "Label136", "Label137",
    "Label138", "Label42", "Label43", "Label44", "Label45", "Label46", "Label47", "Label48",
    "Label49", "Label55", "Label56", "Label57", "Label58", "Label59", "Label60", "Label62",
    "Label63", "Label69", "Label70", "Label72", "Label73", "Label74", "Label75", "Label76", "Label77"};

// Builds item names from bare numbers, so b({3, 20}) gives dxBarButton3 and dxBarButton20 in that
// order. Callers that compare the result with Menu::enabled() sort it first.
QStringList b(std::initializer_list<int> numbers) {
  QStringList out;
  for (int n : numbers) out << QStringLiteral("dxBarButton%1").arg(n);
  return out;
}

QStringList l(std::initializer_list<int> numbers) {
  QStringList out;
  for (int n : numbers) out << QStringLiteral("Label%1").arg(n);
  return out;
}

// The main window with an action behind every item (so that an item is
// enabled exactly when it is allowed) and its navigation page's labels.
class Menu {
 public:
  Menu() {
    shell::set_current_rights({});
    for (const QString& n : main.item_names())
      if (!main.submenu(n)) register_menu_action(n, [this, n] { ran << n; });
  }
  ~Menu() {
    clear_menu_registrations();
    shell::set_current_rights({});
  }
  // Items the rights allow (a hidden item reads as disabled in Qt) and the
  // labels that are on.
  QStringList enabled() const {
    QStringList out;
    for (const QString& n : main.item_names())
      if (main.allowed(n)) out << n;
    // Labels have no allowed() of their own, so their enabled flag is read directly. Items and
    // labels land in one list, which lets a test compare everything a right touches at once.
    for (const QString& name : kLabels)
      if (main.findChild<QLabel*>(name)->isEnabled()) out << name;
    // Sorted by text, not by number, so dxBarButton20 comes before dxBarButton3. Expected lists
    // have to go through sorted() or minus() to match this order.
    out.sort();
    return out;
  }
  // Every item has an action here, so a shown item is enabled exactly when
  // it is allowed; the items where that fails.
  QStringList mismatched() const {
    QStringList out;
    for (const QString& n : main.item_names())
      if (main.item(n)->isVisible() && main.item(n)->isEnabled() != main.allowed(n)) out << n;
    return out;
  }
  Tmainform main;
  QStringList ran;
};

// What is in a but not in b, sorted. The result is one-sided: an empty list says only that a adds
// nothing to b, so a test for equal sets has to call it both ways. The parameter b hides the
// helper function b() inside the body.
QStringList minus(QStringList a, const QStringList& b) {
  a.removeIf([&](const QString& s) { return b.contains(s); });
  a.sort();
  return a;
}

QStringList sorted(QStringList a) {
  a.sort();
  return a;
}

// Full rights less the listed ones. The numbers index bz directly, so 11 refuses bz11 with no
// shift by one.
shell::OperatorRights rightsWithout(std::initializer_list<int> refused) {
  shell::OperatorRights r = shell::all_rights();
  for (int k : refused) r.bz[k] = false;
  return r;
}

}  // namespace

// Tests rights in three layers: the state of items and labels after apply_rights, the set's
// switches and reminders that build on it, and finally the login pages that trigger both. A slot
// whose name ends in _data supplies the rows for the slot of the same name without that ending,
// and QFETCH reads the columns by name and type.
class RightsTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this before every test slot and before every data row. The rows depend on it:
  // startup_reminders turns KG switches on and never off, and a later row expects only its own two
  // reminders.
  void init() { reset_shared_state(); }

  void menu_at_first_show() {
    Menu menu;
    Tmainform& main = menu.main;
    QStringList tops;
    for (QAction* a : main.menuBar()->actions()) tops << a->text();
    QCOMPARE(tops, (QStringList{"基本信息(&B)", "业务处理(&C)", "仓库管理(&M)", "帐务管理(&F)", "业务报表(&R)",
                                "辅助功能(&O)", "系统维护(&S)", "帮助(&H)", "显示导航窗口"}));
    QCOMPARE(main.item("dxBarButton3")->text(), QStringLiteral("采购入库单"));
    QCOMPARE(main.parent_menu("dxBarButton174"), QStringLiteral("dxBarSubItemXsphb"));
    QCOMPARE(main.parent_menu("dxBarSubItemXsphb"), QStringLiteral("dxBarSubItemXstj"));
    QCOMPARE(main.item("dxBarButton75")->shortcut(), QKeySequence(Qt::Key_F1));
    // Never shown in the menu, yet runnable from elsewhere.
    for (const QString& n : b({27, 124})) {
      QVERIFY(!main.item(n)->isVisible());
      QVERIFY(main.may_run(n));
    }
    // The import has no other way in than its item in 系统维护.
    QVERIFY(main.item("dxBarButton248")->isVisible());
    QCOMPARE(main.parent_menu("dxBarButton248"), QStringLiteral("dxBarSubItemXtwh"));
    // No rights have been applied yet, so this is the state the window is built with: 258 open and
    // 259 closed, the same pair that set_switches expects while okflag is false.
    QVERIFY(!main.allowed("dxBarButton259"));
    QVERIFY(main.allowed("dxBarButton258"));
    main.show();
    // cur_djlx gets its value through the event loop after show(), so the check polls for it
    // instead of reading it once.
    QTRY_COMPARE(cur_djlx, QStringLiteral("-100"));
    for (const QString& n : b({236, 51})) {
      QVERIFY(!main.item(n)->isVisible());
      QVERIFY(!main.item(n)->isEnabled());
    }
    // Help without its file.
    clear_menu_registrations();
    shell::ScriptedPrompter prompts;
    QVERIFY(main.run_item("dxBarButton75"));
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("帮助文件没找到！")});
  }

  void settings_item_logs_and_opens_the_settings_window() {
    test::AccountSet set;
    QVERIFY(set.ok());
    czy_name = QStringLiteral("系统管理员");
    Tmainform main;
    shell::register_shell_windows();
    shell::apply_rights(shell::all_rights());
    test::ModalScript script;
    // The answer has to be in place before run_item, since the settings window is modal and
    // run_item does not return until it is closed. Rejecting it shows that the log entry does not
    // depend on the settings being saved.
    script.on("Txtpz", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QVERIFY(main.run_item("dxBarButton104"));
    QVERIFY(script.done() && !script.failed());
    // The entry carries the operator's name from czy_name, which the test set by hand because
    // nobody logged in.
    QCOMPARE(set.db().scalar("select czy from sjlog where title=?", {"进入系统配置"}).toString(),
             QStringLiteral("系统管理员"));
    // Refusing bz24 switches off the submenu dxBarSubItemGlgj and not the item itself, as the bz24
    // row below shows. The item is blocked through its parent, which is why may_run is asked here
    // and not allowed().
    shell::apply_rights(rightsWithout({24}));
    QVERIFY(!main.may_run("dxBarButton104"));
    // This test has no Menu whose destructor would empty the rights, so it does so itself.
    shell::set_current_rights({});
  }

  // Each row names one right and the complete list of items and labels that go off when it alone
  // is refused. A submenu is listed without its children: they keep their own state and are
  // blocked through the parent when run.
  void each_right_switches_exactly_its_items_data() {
    QTest::addColumn<int>("right");
    QTest::addColumn<QStringList>("off");
    QTest::newRow("bz1") << 1 << b({2, 3, 20});
    QTest::newRow("bz2") << 2 << b({23, 24, 28});
    QTest::newRow("bz3") << 3 << b({27, 124});
    QTest::newRow("bz4") << 4 << b({4, 40});
    QTest::newRow("bz5") << 5 << b({25, 41});
    // Where a right covers both menu items and navigation labels, both belong in the row, since
    // enabled() returns them together.
    QTest::newRow("bz6") << 6 << b({274, 275, 276, 278}) + l({48, 49});
    QTest::newRow("bz7") << 7 << b({135, 136, 137, 138});
    QTest::newRow("bz8") << 8 << b({279, 280, 281, 282});
    // 存货移库单 follows bz13; 往来其它收款 is off while KG13 hides it.
    QTest::newRow("bz9") << 9
                         << b({31, 32, 33, 35, 36, 38, 125, 239}) +
                                QStringList{"dxBarButtonShcprc", "dxBarButtonShcpcc", "dxBarButtonRcccsh"};
    QTest::newRow("bz10") << 10 << b({52, 238});
    QTest::newRow("bz11") << 11
                          << QStringList{"dxBarSubItemKccx", "dxBarSubItemJxctj", "dxBarSubItemYwykh"} +
                                 l({42, 43, 44, 45, 46, 47});
    QTest::newRow("bz12") << 12
                          << QStringList{"dxBarSubItemJhtj"} + l({32, 33, 34, 36, 40, 135, 136, 137, 138});
    // 经营情况统计 and the labels 73, 75 follow bz28.
    QTest::newRow("bz13") << 13 << QStringList{"dxBarSubItemXstj"} + b({11, 34}) + l({69, 70, 72, 74, 76, 77});
    QTest::newRow("bz14") << 14 << QStringList{"dxBarSubItemYsyf"};
    QTest::newRow("bz15") << 15 << b({139, 99, 92}) + l({55, 56, 57, 58, 59, 60, 62, 63});
    QTest::newRow("bz16") << 16 << QStringList{"dxBarSubItemQtfksk"};
    QTest::newRow("bz17") << 17 << QStringList{"dxBarSubItemJjjccx"};
    QTest::newRow("bz18") << 18 << QStringList{"dxBarSubItemWtdxcx"};
    QTest::newRow("bz19") << 19 << QStringList{"dxBarSubItemDjtj"};
    QTest::newRow("bz20") << 20 << QStringList{"dxBarSubItemJbxx"};
    QTest::newRow("bz21") << 21 << b({44, 45});
    QTest::newRow("bz22") << 22 << b({46});
    QTest::newRow("bz23") << 23 << b({48});
    QTest::newRow("bz24") << 24 << QStringList{"dxBarSubItemGlgj"};
    QTest::newRow("bz25") << 25 << b({109});
    QTest::newRow("bz26") << 26 << b({286});
    QTest::newRow("bz27") << 27 << QStringList{"dxBarSubItemQcjz"};
    QTest::newRow("bz28") << 28 << b({170, 216}) + l({73, 75});
    QTest::newRow("bz29") << 29 << b({237});
    QTest::newRow("bz30") << 30 << b({248});
    // The empty lists are expectations too: refusing bz31, bz32 or bz33 must leave every item and
    // label as it was. What bz33 does change is print_right, checked in the login test at the end.
    QTest::newRow("bz31") << 31 << QStringList();
    QTest::newRow("bz32") << 32 << QStringList();
    QTest::newRow("bz33 (print)") << 33 << QStringList();
  }
  void each_right_switches_exactly_its_items() {
    QFETCH(int, right);
    QFETCH(QStringList, off);
    Menu menu;
    shell::apply_rights(shell::all_rights());
    // The baseline is taken from the window itself, so the comparisons below measure the effect of
    // one right and not the fixed state of the menu.
    const QStringList all = menu.enabled();
    // With every right everything is on but 反开帐 and the items the set's
    // switches keep hidden.
    QCOMPARE(minus(sorted(menu.main.item_names() + kLabels), all),
             sorted(b({259, 252, 251, 250, 254, 253})));
    shell::apply_rights(rightsWithout({right}));
    // Compares what was lost with the row. For bz4 the difference must be exactly dxBarButton4 and
    // dxBarButton40; one item too many fails just as one too few does.
    QCOMPARE(minus(all, menu.enabled()), sorted(off));
    QCOMPARE(menu.mismatched(), QStringList());
    // The other direction: refusing a right must not switch anything on.
    QCOMPARE(minus(menu.enabled(), all), QStringList());
    // Granting again puts everything back.
    shell::apply_rights(shell::all_rights());
    QCOMPARE(menu.enabled(), all);
  }

  // Covers items that could seem to belong to two rights. In every row the transfer item equals
  // bz13 whatever bz9 says, and both the business item and Label73 equal bz28 whatever bz13 says.
  // With bz9 refused and bz13 granted, for example, dxBarButton34 is on.
  void later_right_decides_data() {
    QTest::addColumn<bool>("bz9");
    QTest::addColumn<bool>("bz13");
    QTest::addColumn<bool>("bz28");
    QTest::addColumn<bool>("transfer");   // 存货移库单
    QTest::addColumn<bool>("business");   // 经营情况统计
    QTest::addColumn<bool>("costLabel");  // Label73
    QTest::newRow("stock documents without sales queries") << true << false << true << false << true << true;
    QTest::newRow("sales queries without stock documents") << false << true << true << true << true << true;
    QTest::newRow("sales queries without the cost right") << true << true << false << true << false << false;
    QTest::newRow("cost right without sales queries") << true << false << true << false << true << true;
  }
  void later_right_decides() {
    QFETCH(bool, bz9);
    QFETCH(bool, bz13);
    QFETCH(bool, bz28);
    QFETCH(bool, transfer);
    QFETCH(bool, business);
    QFETCH(bool, costLabel);
    Menu menu;
    shell::OperatorRights r = shell::all_rights();
    r.bz[9] = bz9;
    r.bz[13] = bz13;
    r.bz[28] = bz28;
    shell::apply_rights(r);
    QCOMPARE(menu.main.item("dxBarButton34")->isEnabled(), transfer);
    QCOMPARE(menu.main.item("dxBarButton216")->isEnabled(), business);
    QCOMPARE(menu.main.findChild<QLabel*>("Label73")->isEnabled(), costLabel);
  }

  void only_the_value_one_grants_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("granted");
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("null") << QVariant() << false;
    QTest::newRow("empty") << QVariant(QString()) << false;
    QTest::newRow("2") << QVariant(2) << false;
  }
  void only_the_value_one_grants() {
    QFETCH(QVariant, value);
    QFETCH(bool, granted);
    // rights_from_row asks for each column by name, so a lambda can stand in for a database row.
    // Only bz7 gets the value under test; the other columns answer 1.
    const shell::OperatorRights r = shell::rights_from_row([&](const QString& col) {
      return col == QLatin1String("bz7") ? value : QVariant(1);
    });
    QCOMPARE(r.has(7), granted);
    // A neighbour and the highest right used in these tests stay granted, so an odd value in one
    // column does not spill over into others.
    QVERIFY(r.has(6) && r.has(33));
  }

  void a_disabled_menu_blocks_what_is_under_it() {
    Menu menu;
    shell::ScriptedPrompter prompts;
    shell::apply_rights(shell::all_rights());
    QVERIFY(menu.main.run_item("dxBarButton140"));
    QCOMPARE(menu.ran, QStringList{"dxBarButton140"});
    QVERIFY(prompts.messages().isEmpty());

    // Without 库存查询 the alarm keeps its own state but cannot be run.
    shell::apply_rights(rightsWithout({11}));
    QVERIFY(menu.main.item("dxBarButton140")->isEnabled());
    QVERIFY(!menu.main.may_run("dxBarButton140"));
    QVERIFY(!menu.main.run_item("dxBarButton140"));
    // One message for two refusals: may_run only answers the question, while run_item also tells
    // the operator. The trailing blanks are part of the compared text.
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("您没有此项权限！   ")});

    // 仓库信息 needs 销售查询 even when 基本信息 is open.
    shell::apply_rights(rightsWithout({13}));
    QVERIFY(menu.main.item("dxBarSubItemJbxx")->isEnabled());
    QVERIFY(!menu.main.run_item("dxBarButton11"));
    // dxBarButton10 shares the submenu with dxBarButton11 but does not depend on bz13, so it still
    // runs and is added to ran.
    QVERIFY(menu.main.run_item("dxBarButton10"));
    // Without 基本信息 none of its items runs.
    shell::apply_rights(rightsWithout({20}));
    QVERIFY(!menu.main.run_item("dxBarButton10"));
    // ran has been collecting since the start of the test. The refused runs left nothing in it, so
    // it holds just the two successful ones in order.
    QCOMPARE(menu.ran, (QStringList{"dxBarButton140", "dxBarButton10"}));

    // An item whose window is not there stays off whatever the rights.
    clear_menu_registrations();
    shell::apply_rights(shell::all_rights());
    QVERIFY(!menu.main.item("dxBarButton3")->isEnabled());
    // may_run looks at rights alone, whereas the enabled flag also needs a registered action. With
    // full rights and no action the first is true and the second false, and run_item fails.
    QVERIFY(menu.main.may_run("dxBarButton3"));
    QVERIFY(!menu.main.run_item("dxBarButton3"));
    // Registering an action updates the item at once; apply_rights does not have to be called
    // again.
    register_menu_action("dxBarButton3", [] {});
    QVERIFY(menu.main.item("dxBarButton3")->isEnabled());
  }

  void set_switches_data() {
    QTest::addColumn<bool>("kg12");
    QTest::addColumn<bool>("kg13");
    QTest::addColumn<bool>("bz9");
    QTest::addColumn<bool>("bz10");
    QTest::addColumn<bool>("okflag");
    // shown / enabled of 252 251 250 254 253, then enabled of 258 259
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("enabled");
    // The first digit is 258 and the second 259. They swap with okflag: 10 while it is false, 01
    // once it is true.
    QTest::addColumn<QString>("books");
    QTest::newRow("switches off") << false << false << true << true << false << "00000" << "00000" << "10";
    QTest::newRow("projects") << true << false << true << true << false << "11100" << "11100" << "10";
    QTest::newRow("projects without queries") << true << false << true << false << false << "11100" << "01100" << "10";
    QTest::newRow("partners") << false << true << true << true << true << "00011" << "00011" << "01";
    QTest::newRow("partners without stock documents") << false << true << false << true << true << "00011" << "00001" << "01";
    QTest::newRow("both, no rights") << true << true << false << false << false << "11111" << "01100" << "10";
  }
  void set_switches() {
    QFETCH(bool, kg12);
    QFETCH(bool, kg13);
    QFETCH(bool, bz9);
    QFETCH(bool, bz10);
    QFETCH(bool, okflag);
    QFETCH(QString, shown);
    QFETCH(QString, enabled);
    QFETCH(QString, books);
    Menu menu;
    const QStringList items = b({252, 251, 250, 254, 253});
    // Reads the five items into a string of digits, visibility for true and the enabled flag for
    // false, so that one comparison covers them all and a failure shows which position differs.
    auto state = [&](bool visible) {
      QString s;
      for (const QString& n : items) {
        QAction* a = menu.main.item(n);
        s += (visible ? a->isVisible() : a->isEnabled()) ? QLatin1Char('1') : QLatin1Char('0');
      }
      return s;
    };
    shell::OperatorRights r = shell::all_rights();
    r.bz[9] = bz9;
    r.bz[10] = bz10;
    // An earlier set with both switches on: what it showed does not stay.
    sys_config.KG[12] = sys_config.KG[13] = true;
    shell::apply_rights(shell::all_rights());
    shell::apply_set_switches();
    QCOMPARE(state(true), QStringLiteral("11111"));

    // The rights under test go in first and the switches follow, so apply_set_switches must
    // respect refusals already made when it shows an item again. The switches and okflag have to
    // be set before that call.
    shell::apply_rights(r);
    sys_config.KG[12] = kg12;
    sys_config.KG[13] = kg13;
    test::book_setting("okflag", okflag);
    shell::apply_set_switches();
    QCOMPARE(state(true), shown);
    QCOMPARE(state(false), enabled);
    QCOMPARE(QString(QLatin1Char(menu.main.item("dxBarButton258")->isEnabled() ? '1' : '0')) +
                 QLatin1Char(menu.main.item("dxBarButton259")->isEnabled() ? '1' : '0'),
             books);
    // A change of operator applies rights only; a hidden item stays off.
    shell::apply_rights(shell::all_rights());
    // With full rights the enabled digits equal the shown ones. In the row for projects without
    // queries, 01100 becomes 11100: the refused item comes back, while the two hidden by KG13 stay
    // off.
    QCOMPARE(state(false), shown);
  }

  void startup_reminders_data() {
    QTest::addColumn<QList<int>>("switches");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QStringList>("shown");
    // Listed in the order in which the reminders are expected to appear, which is not numeric: 19
    // comes second, right after 11.
    const QList<int> all = {11, 19, 16, 17, 18};
    QTest::newRow("none switched on") << QList<int>() << QList<int>() << QStringList();
    // The text after each window name is para1/para2 as the window finds them. Tkcbj gets its own
    // para1 each time, Tbqzcx and Tcqys see whatever was left there, and Twlfx finds both empty.
    QTest::newRow("all, every right") << all << QList<int>()
                                      << QStringList{"Tkcbj sxbj/old", "Tkcbj xxbj/old", "Tbqzcx xxbj/old",
                                                     "Tcqys xxbj/old", "Twlfx /"};
    // Without bz11 neither Tkcbj nor Tbqzcx opens, so nothing has overwritten para1 and Tcqys
    // finds old/old. With every right it finds xxbj/old, left by the second Tkcbj.
    QTest::newRow("all, no stock queries") << all << QList<int>{11}
                                           << QStringList{"Tcqys old/old", "Twlfx /"};
    QTest::newRow("all, no receivables") << all << QList<int>{14}
                                         << QStringList{"Tkcbj sxbj/old", "Tkcbj xxbj/old", "Tbqzcx xxbj/old"};
    QTest::newRow("lower limit and overdue") << QList<int>{19, 17} << QList<int>()
                                             << QStringList{"Tkcbj xxbj/old", "Tcqys xxbj/old"};
  }
  void startup_reminders() {
    QFETCH(QList<int>, switches);
    QFETCH(QList<int>, refused);
    QFETCH(QStringList, shown);
    QStringList seen;
    for (const char* w : {"Tkcbj", "Tbqzcx", "Tcqys", "Twlfx"}) {
      const QString name = QString::fromLatin1(w);
      // Records the parameters at the moment of the call. Reading them after the run would give
      // just the final values, because the reminders share para1 and para2.
      register_window_show(name, [&seen, name] { seen << name + QLatin1Char(' ') + para1 + QLatin1Char('/') + para2; });
    }
    para1 = para2 = QStringLiteral("old");
    for (int k : switches) sys_config.KG[k] = true;
    shell::OperatorRights r = shell::all_rights();
    for (int k : refused) r.bz[k] = false;
    // No main window exists here, so the rights are set without being applied to a menu. The
    // reminders have to decide by the current rights themselves.
    shell::set_current_rights(r);
    shell::run_startup_reminders();
    // Done before the comparison because QCOMPARE leaves the function on a mismatch, and the
    // registered lambdas refer to the local list seen.
    clear_menu_registrations();
    QCOMPARE(seen, shown);
  }

  // ------------------------------------------------------------ through the pages

  void reminders_run_after_a_completed_login() {
    test::AccountSet set;
    QVERIFY(set.ok());
    shell::ScriptedPrompter prompts;
    QStringList seen;
    register_window_show("Tkcbj", [&] { seen << para1; });
    sys_config.KG[11] = true;
    shell::set_current_rights(shell::all_rights());
    {
      Tlogin1 page;
      page.show();
      login_step = QStringLiteral("0");
      // Cancelling leaves login_step at 0, so no reminder may run although the switch and the
      // right are both there.
      page.BitBtn2Click();  // cancelled: no set was logged into
      QVERIFY(seen.isEmpty());
    }
    // Windows that are not there are left out.
    sys_config.KG[16] = true;
    {
      Tlogin1 page;
      page.show();
      // Skips the login itself and sets only its result. Closing the page with this value is what
      // starts the reminders.
      login_step = QStringLiteral("1");  // as a completed login leaves it
      page.close();
    }
    // A single entry shows that the closing page ran the reminders once, and that KG16, which has
    // no window registered here, neither stopped the run nor added anything.
    QCOMPARE(seen, QStringList{"sxbj"});
    clear_menu_registrations();
    shell::set_current_rights({});
  }

  void login_and_change_of_operator_apply_rights() {
    test::AccountSet set;
    QVERIFY(set.ok());
    // A second operator with four rights. The other bz columns are not given a 1 and therefore
    // count as refused. The password is stored as its digest, while the page below is given the
    // plain text.
    set.db().exec("insert into czyxx (id, name, mm, bz1, bz13, bz20, bz33) values (?, ?, ?, ?, ?, ?, ?)",
                  {2, QStringLiteral("张三"), password_digest("pw"), 1, 1, 1, 1});
    Menu menu;
    shell::ScriptedPrompter prompts;
    {
      Tlogin2 page;
      page.show();
      // Row 1 is the operator just inserted; row 0 is the administrator, who is picked further
      // down.
      page.dxDBGrid1->selectRow(1);
      page.dxEdit1->setText("pw");
      page.BitBtn1Click();
      QCOMPARE(login_step, QStringLiteral("1"));
    }
    QCOMPARE(czy_id, 2);
    // The login has to carry over all four granted rights: bz33 shows in print_right, bz1 in
    // dxBarButton3, and bz13 together with bz20 in dxBarButton11, which needs its own right and an
    // open parent menu. The three disabled items stand for bz2, bz11 and bz22, which were not
    // granted.
    QVERIFY(print_right);
    QVERIFY(menu.main.item("dxBarButton3")->isEnabled());
    QVERIFY(!menu.main.item("dxBarButton24")->isEnabled());
    QVERIFY(menu.main.may_run("dxBarButton11"));
    QVERIFY(!menu.main.item("dxBarSubItemKccx")->isEnabled());
    QVERIFY(!menu.main.item("dxBarButton46")->isEnabled());

    // 更换操作员: the administrator; the set's switches are not run again.
    sys_config.KG[13] = true;
    test::ModalScript script;
    // The change of operator opens the login page as a modal window, so the choice is scripted
    // before run_item is called. No password is entered for the administrator.
    script.on("Tlogin2", [](QWidget* w) {
      auto* p = static_cast<Tlogin2*>(w);
      p->dxDBGrid1->selectRow(0);
      p->BitBtn1->click();
    });
    clear_menu_registrations();  // the main window's own action, not the stand-in
    shell::register_shell_windows();
    QVERIFY(menu.main.run_item("dxBarButton49"));
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(czy_id, 1);
    QCOMPARE(menu.main.statusPanel(2)->text(), QStringLiteral("操作员：系统管理员"));
    // bz22 was refused to the first operator, so this item coming on shows that the new rights
    // replaced the old ones in the open window.
    QVERIFY(menu.main.item("dxBarButton46")->isEnabled());
    QVERIFY(!menu.main.item("dxBarButton254")->isVisible());
    QVERIFY(prompts.messages().isEmpty());
  }
};

TALLYRA_TEST_MAIN(RightsTest)
#include "dbtest_rights.moc"
