// Every conditions window with a master picker in it (the document, draft,
// pending and order queries, the cheque query, the period pickers, the goods
// and price-tracking filters): a picker chosen from by the keyboard answers
// through result_flag, and yet the window left by 取消, Esc or its close box
// hands nothing over: result_flag is 0 and the menu opens no list. 确定
// after the same choice hands the conditions over. Tab goes through every
// conditions window top to bottom, left to right, whichever boxes its
// switches show.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "ledgers/invoices/tbilltracespbm.h"
#include "ledgers/orders/tddcx1.h"
#include "ledgers/queries/tywdraftcx.h"
#include "ledgers/register.h"
#include "masterdata/cards/cards.h"
#include "masterdata/common/picker.h"
#include "masterdata/goods/goods.h"
#include "masterdata/partners/partners.h"
#include "masterdata/prices/prices.h"
#include "masterdata/register.h"
#include "masterdata/staff/staff.h"
#include "payments/cheques.h"
#include "payments/register.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/mainform.h"
#include "shell/menu/open_items.h"
#include "shell/period_picker.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/stat_pickers.h"
#include "statistics/accounts/tyszlfx.h"
#include "stock/register.h"
#include "stock/review/tywdjcprkckcx.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "views/doc_conditions.h"

namespace {

// How a picker is answered with the keyboard.
using Choose = std::function<void(masterdata::GridPickerBase*)>;

// The code typed in the search box, Enter, then Enter on the row found.
Choose searched(const char* code) {
  return [code](masterdata::GridPickerBase* p) {
    QTest::keyClicks(p->Edit1, QString::fromLatin1(code));
    QTest::keyClick(p->Edit1, Qt::Key_Return);
    QTest::keyClick(p->dxDBGrid1, Qt::Key_Return);
  };
}

// The second node of the picker's category tree by the arrow keys, then
// Enter on the row it lists.
void from_the_tree(masterdata::GridPickerBase* p) {
  // Tab into the tree makes its first node the current one once the picker
  // is the active window.
  QTest::qWaitForWindowActive(p);
  auto* tree = p->findChild<ui::TreeList*>();
  tree->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tree, Qt::Key_Down);
  p->dxDBGrid1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(p->dxDBGrid1, Qt::Key_Return);
}

struct Member {
  const char* window;  // its registered name
  const char* menu;    // the menu item that opens it before its list; nullptr: opened by a list
  const char* box;     // the picker box
  const char* picker;
  Choose choose;
  const char* shown;   // what the box shows once chosen
};

const QList<Member>& members() {
  static const QList<Member> m = {
      {"Tywdjcx1", "dxBarButton52", "cxButtonEdit5", "Txjyhbmcx", searched("01"), "现金"},
      {"Tywdraftcx1", "dxBarButton238", "cxButtonEdit1", "Twldwbmcx", searched("P1"), "华东商贸"},
      {"Tywdjcprkckcx1", "dxBarButtonShcprc", "cxButtonEdit5", "Txjyhbmcx", searched("01"), "现金"},
      {"Tddcx1", "dxBarButton289", "cxButtonEdit1", "Twldwbmcx", searched("P1"), "华东商贸"},
      {"Tcheckbillcx1", "dxBarButton263", "dxButtonEdit2", "Txjyhbmcx", searched("01"), "现金"},
      {"Txzrq3", "dxBarButton69", "dxButtonEdit1", "Twldwbmcx", searched("P1"), "华东商贸"},
      {"Tzkgzgl", nullptr, "Edit1", "Twldwbmcx", searched("P1"), "华东商贸"},
      {"Tspbmgl", nullptr, "Edit7", "Tflbmcx", from_the_tree, "饼干"},
  };
  return m;
}

// Every conditions window, as its caller shows it.
const QList<QPair<const char*, std::function<QDialog*()>>>& conditions_windows() {
  static const QList<QPair<const char*, std::function<QDialog*()>>> w = {
      {"Txzrq", [] { return shell::window<Txzrq>(); }},
      {"Txzrq1", [] { return shell::window<Txzrq1>(); }},
      {"Txzrq2", [] { return shell::window<Txzrq2>(); }},
      {"Txzrq3", [] { return shell::window<Txzrq3>(); }},
      {"Txzrq4", [] { return shell::window<Txzrq4>(); }},
      {"Txzrq5", [] { return shell::window<Txzrq5>(); }},
      {"Txzrq6", [] { return shell::window<Txzrq6>(); }},
      {"Txzrqproject", [] { return shell::window<Txzrqproject>(); }},
      {"Tbmcxtj", [] { return shell::window<Tbmcxtj>(); }},
      {"Tspbmgl", [] { return shell::window<Tspbmgl>(); }},
      {"Tspbmglbilltracespbm1", [] { return shell::window<Tspbmglbilltracespbm1>(); }},
      {"Tzkgzgl", [] { return shell::window<Tzkgzgl>(); }},
      {"Twldwbm2", [] { return shell::window<Twldwbm2>(); }},
      {"Tygbm2", [] { return shell::window<Tygbm2>(); }},
      {"Thyk2", [] { return shell::window<Thyk2>(); }},
      {"Tywdjcx1", [] { return shell::window<Tywdjcx1>(); }},
      {"Tywdraftcx1", [] { return shell::window<Tywdraftcx1>(); }},
      {"Tywdjcprkckcx1", [] { return shell::window<Tywdjcprkckcx1>(); }},
      {"Tddcx1", [] { return shell::window<Tddcx1>(); }},
      {"Tcheckbillcx1", [] { return shell::window<Tcheckbillcx1>(); }},
      {"Tyszlfx", [] { return shell::window<Tyszlfx>(); }},
  };
  return w;
}

// Whether b comes after a as the window is read: a row below, or in the
// same row further right.
bool reads_after(const QWidget* a, const QWidget* b) {
  const QRect ra(a->mapTo(a->window(), QPoint()), a->size()), rb(b->mapTo(b->window(), QPoint()), b->size());
  const bool sameRow = qAbs(ra.center().y() - rb.center().y()) * 2 < qMax(ra.height(), rb.height());
  return sameRow ? rb.center().x() > ra.center().x() : rb.center().y() > ra.center().y();
}

// The stops of a whole Tab round, from the one read first.
QList<QWidget*> tab_stops(QDialog* w) {
  QList<QWidget*> stops{QApplication::focusWidget()};
  stops << test::tab_round(w);
  // The top one, the leftmost of its row.
  const auto first = std::min_element(stops.begin(), stops.end(), reads_after);
  std::rotate(stops.begin(), first, stops.end());
  return stops;
}

}  // namespace

class ConditionsLeftTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 12, 12)));
    set->db().exec("insert into wldwbm (dwbm, dwmc, pybm) values ('P1', '华东商贸', 'HDSM')");
    set->db().exec("insert into xjyhbm (bm, mc) values ('01', '现金')");
    set->db().exec("insert into flbm (id, parent, flbm, flmc, pybm, leval, sonnum) values "
                   "('1', '-1', '01', '百货', 'BH', 1, -1), ('2', '1', '0101', '饼干', 'BG', 2, 0)");
    clear_menu_registrations();
    masterdata::register_windows();
    ledgers::register_windows();
    stock::register_windows();
    payments::register_windows();
    shell::register_condition_windows();
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  void left_after_a_pick_hands_nothing_over_data() {
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("leave");
    for (int i = 0; i < members().size(); ++i)
      for (const char* leave : {"取消", "Esc", "close box", "确定"})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(members()[i].window, leave))) << i << QString(leave);
  }
  void left_after_a_pick_hands_nothing_over() {
    QFETCH(int, member);
    QFETCH(QString, leave);
    const Member& m = members()[member];
    shell::ScriptedPrompter prompts;
    QString shown;
    test::ModalScript script;
    script.on(m.window, [&](QWidget* w) {
      auto* box = w->findChild<ui::ButtonEdit*>(m.box);
      box->setFocus(Qt::TabFocusReason);
      QTest::keyClick(box, Qt::Key_F4);
      shown = box->text();
      if (leave == "取消" || leave == "确定") {
        for (QPushButton* b : w->findChildren<QPushButton*>())
          if (b->text() == leave && b->isVisible()) {
            b->click();
            break;
          }
      } else if (leave == "Esc") {
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
      } else {
        w->close();
      }
    });
    script.on(m.picker, [&](QWidget* p) { m.choose(static_cast<masterdata::GridPickerBase*>(p)); });
    // A list opened all the same is closed again, so that the test goes on
    // to say so.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&m] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || w->objectName() == m.window || w->objectName() == m.picker) return;
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      else w->close();
    });
    closer.start(20);
    bool listed = false;
    if (m.menu && leave != "确定") listed = shell::run_open_item(*shell::find_open_item(m.menu));
    else show_registered_window(m.window);
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(shown, QString::fromUtf8(m.shown));
    QVERIFY(!listed);
    if (leave == "确定") QVERIFY(result_flag > 0);
    else QCOMPARE(result_flag, 0);
    QCOMPARE(prompts.messages(), QStringList{});
  }

  // Tab goes top to bottom, left to right through every conditions window,
  // with projects (KG12) on and off.
  void tab_in_reading_order_data() {
    QTest::addColumn<int>("member");
    QTest::addColumn<bool>("projects");
    for (int i = 0; i < conditions_windows().size(); ++i)
      for (bool projects : {true, false})
        QTest::newRow(qPrintable(QStringLiteral("%1, KG12 %2").arg(conditions_windows()[i].first, projects ? "on" : "off")))
            << i << projects;
  }
  void tab_in_reading_order() {
    QFETCH(int, member);
    QFETCH(bool, projects);
    sys_config.KG[12] = projects;
    QDialog* w = conditions_windows()[member].second();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(QApplication::focusWidget());
    const QList<QWidget*> stops = tab_stops(w);
    QVERIFY(stops.size() > 2);
    QStringList order;
    for (QWidget* s : stops) order << test::name_of(s);
    for (int i = 1; i < stops.size(); ++i)
      QVERIFY2(reads_after(stops[i - 1], stops[i]), qPrintable(order.join(QStringLiteral(" → "))));
    // Whatever the buttons, the last stops are 确定 then 取消 (or 关闭).
    QVERIFY2(qobject_cast<QPushButton*>(stops.last()), qPrintable(order.join(QStringLiteral(" → "))));
    w->reject();
  }

  // 单据查询条件 and the two windows built on it, named stop by stop: the
  // project box in its place when projects are on.
  void document_conditions_tab_order_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("projects");
    QTest::addColumn<QString>("order");
    const QString head = "dxDateEdit1 dxDateEdit2 cxButtonEdit1 cxButtonEdit2 cxButtonEdit3 cxButtonEdit4 cxButtonEdit5 "
                         "Edit1 Edit2 ";
    const QString tail = "ComboBox1 BitBtn1 BitBtn2";
    QTest::newRow("单据查询条件, KG12 on") << "Tywdjcx1" << true << head + "cxButtonEdit6 " + tail;
    QTest::newRow("单据查询条件, KG12 off") << "Tywdjcx1" << false << head + tail;
    QTest::newRow("草稿查询条件, KG12 on") << "Tywdraftcx1" << true << head + "cxButtonEdit6 " + tail;
    QTest::newRow("草稿查询条件, KG12 off") << "Tywdraftcx1" << false << head + tail;
    // The pending documents have no project.
    QTest::newRow("待审核单据查询条件, KG12 on") << "Tywdjcprkckcx1" << true << head + tail;
    QTest::newRow("待审核单据查询条件, KG12 off") << "Tywdjcprkckcx1" << false << head + tail;
  }
  void document_conditions_tab_order() {
    QFETCH(QString, window);
    QFETCH(bool, projects);
    QFETCH(QString, order);
    sys_config.KG[12] = projects;
    QDialog* w = nullptr;
    for (const auto& m : conditions_windows())
      if (window == QLatin1String(m.first)) w = m.second();
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(test::name_of(QApplication::focusWidget()), QStringLiteral("dxDateEdit1"));
    QStringList names;
    for (QWidget* s : tab_stops(w)) names << test::name_of(s);
    QCOMPARE(names.join(QLatin1Char(' ')), order);
    w->reject();
  }
};

TALLYRA_TEST_MAIN(ConditionsLeftTest)
#include "dbtest_conditions_left.moc"
