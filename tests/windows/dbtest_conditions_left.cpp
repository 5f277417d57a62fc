// Every conditions window with a master picker in it (the document, draft,
// pending and order queries, the cheque query, the period pickers, the goods
// and price-tracking filters): a picker chosen from by the keyboard answers
// through result_flag, and yet the window left by 取消, Esc or its close box
// hands nothing over: result_flag is 0 and the menu opens no list. 确定
// after the same choice hands the conditions over.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "ledgers/register.h"
#include "masterdata/common/picker.h"
#include "masterdata/register.h"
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
#include "stock/register.h"
#include "tests/support/fixture.h"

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
};

TALLYRA_TEST_MAIN(ConditionsLeftTest)
#include "dbtest_conditions_left.moc"
