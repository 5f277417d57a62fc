// Operators and passwords: the list, the edit window with the rights, and the
// change of one's own password.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/operators/tczyxx.h"
#include "shell/operators/tczyxx1.h"
#include "shell/operators/tmmxg.h"
#include "shell/password.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// The digest expected in mm once an operator's password has been taken away with BitBtn4 of the
// list.
const QString kEmpty = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");

// Finds a row by id, so the tests do not depend on the order in which the list's query returns the
// operators. The result is -1 when no row has the id, so callers insert the operator before they
// build the list.
int rowOfId(const db::Dataset& ds, int id) {
  for (int r = 0; r < ds.rowCount(); ++r)
    if (db::to_int64(ds.value(r, QStringLiteral("id"))) == id) return r;
  return -1;
}

}  // namespace

// Clicks through the real operator windows and then reads czyxx back, so a result is judged by
// what was stored and not only by what is shown. The click that opens Tczyxx1 blocks until that
// window closes; its handler is therefore registered with a ModalScript beforehand, and done() and
// failed() are checked afterwards. ScriptedPrompter records the messages and questions. The
// globals czy_id and open_mode are shared with the windows: czy_id is set before Tmmxg is built,
// open_mode is read after Tczyxx1 has closed.
class OperatorsTest : public QObject {
  Q_OBJECT
 private:
  // Replaced by init() and released by cleanup(); c() dereferences it, so the helpers work only
  // between the two.
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  // Reads the stored digest from the table itself, past any rows the list's dataset holds.
  QString mm(int id) { return c().scalar("select mm from czyxx where id=?", {id}).toString(); }
  int count() { return int(db::to_int64(c().scalar("select count(*) from czyxx"))); }
  // Stores the digest, not the plain password. Of the two rights set here, bz1 has a check box in
  // the edit window and bz31 has none, so both kinds start from 1.
  void addOperator(int id, const QString& name, const QString& password) {
    c().exec("insert into czyxx (id, name, mm, bz1, bz31) values (?, ?, ?, ?, ?)",
             {id, name, password_digest(password), 1, 1});
  }

 private slots:
  // QtTest calls this before each test function and again for each data row, so every row starts
  // from a new database. If the check fails, the test function is skipped.
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  // Runs after the test function has returned, when its local windows and second connections are
  // already destroyed, and also after a failed check.
  void cleanup() { set.reset(); }

  void administrator_is_kept_as_he_is_data() {
    QTest::addColumn<QString>("button");
    // The blanks at the end belong to the expected text, because messages are compared whole.
    QTest::addColumn<QString>("message");
    QTest::newRow("修改") << "BitBtn2" << "管理员不能修改。   ";
    QTest::newRow("删除") << "BitBtn3" << "管理员不能删除。   ";
    QTest::newRow("取消密码") << "BitBtn4" << "管理员密码不能取消。   ";
  }
  void administrator_is_kept_as_he_is() {
    QFETCH(QString, button);
    QFETCH(QString, message);
    // A new account set has an administrator without a password. Giving him one makes a wrongly
    // performed 取消密码 visible in the digest check below.
    c().exec("update czyxx set mm=? where id=1", {password_digest("admin")});
    shell::ScriptedPrompter prompts;
    Tczyxx list;
    list.show();
    // The administrator is the only operator here, so he is the current row without any
    // select_row().
    QCOMPARE(list.current_row(), 0);
    list.findChild<QPushButton*>(button)->click();
    QCOMPARE(prompts.messages(), QStringList{message});
    QCOMPARE(prompts.entries().size(), 1);  // nothing asked
    QCOMPARE(count(), 1);
    QCOMPARE(mm(1), password_digest("admin"));
    QCOMPARE(c().scalar("select name from czyxx where id=1").toString(), QStringLiteral("系统管理员"));
  }

  void adding_an_operator_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("no password") << "";
    QTest::newRow("chinese password") << QStringLiteral("密码");
  }
  void adding_an_operator() {
    QFETCH(QString, password);
    shell::ScriptedPrompter prompts;
    Tczyxx list;
    list.show();
    QString shown;  // the password field while typed
    test::ModalScript script;
    // This body runs while the click further down is still blocked. A failing QVERIFY inside it
    // leaves only the lambda, not the test, which is why failed() is checked after the click.
    script.on("Tczyxx1", [&](QWidget* w) {
      auto* e = static_cast<Tczyxx1*>(w);
      QVERIFY(e->dxEdit2->isEnabled());
      // check_box() gives null for rights without a box, which are 31 and 32. Boxes 3 and 30 exist
      // but are hidden; isVisibleTo(e) reports that without depending on whether the window itself
      // is on screen.
      for (int k : {1, 2, 30, 33}) QVERIFY(e->check_box(k));
      QVERIFY(!e->check_box(31) && !e->check_box(32));
      QVERIFY(!e->check_box(3)->isVisibleTo(e) && !e->check_box(30)->isVisibleTo(e));
      QVERIFY(!e->check_box(1)->isChecked());
      e->dxEdit1->setText(QStringLiteral("李四"));
      e->dxEdit2->setText(password);
      shown = e->dxEdit2->displayText();
      // Rights 1 and 33 are the two ends of the numbering, so a shift by one between boxes and
      // columns shows up in the loop over all columns.
      e->check_box(1)->setChecked(true);
      e->check_box(33)->setChecked(true);
      e->BitBtn1->click();
    });
    list.BitBtn1->click();
    QVERIFY(script.done() && !script.failed());
    // One asterisk per character: "密码" has size 2 and must show as "**", the empty password as
    // nothing.
    QCOMPARE(shown, QString(password.size(), QLatin1Char('*')));
    // Adding leaves 1 in open_mode; the editing test expects 2.
    QCOMPARE(open_mode, 1);
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(count(), 2);
    // The administrator holds id 1, so the new operator gets 2.
    db::Query q = c().run("select * from czyxx where id=?", {2});
    QVERIFY(q.next());
    QCOMPARE(q.value("name").toString(), QStringLiteral("李四"));
    QCOMPARE(q.value("mm").toString(), password_digest(password));
    // Covers bz31 and bz32 as well, which no box can set: they must read 0 like the unticked ones.
    for (int k = 1; k <= 33; ++k)
      QCOMPARE(db::to_int64(q.value(QStringLiteral("bz%1").arg(k))), (k == 1 || k == 33) ? 1 : 0);
    // The list's own dataset must show the new row and have no edit left pending.
    QCOMPARE(list.ADOQuery1.rowCount(), 2);
    QVERIFY(!list.ADOQuery1.hasChanges());
  }

  // The id must be settled at saving, not at opening. When the window opens only id 1 exists and 2
  // looks free; the other connection then takes 2, so this operator has to be stored as 3, without
  // a message and without overwriting the other row.
  void adding_takes_the_next_free_id() {
    shell::ScriptedPrompter prompts;
    Tczyxx list;
    list.show();
    test::ModalScript script;
    script.on("Tczyxx1", [&](QWidget* w) {
      auto* e = static_cast<Tczyxx1*>(w);
      // Another workstation adds an operator while this one is being typed.
      auto other = set->second_connection("other-workstation");
      other->exec("insert into czyxx (id, name, mm) values (?, ?, ?)", {2, QStringLiteral("别处"), kEmpty});
      e->dxEdit1->setText(QStringLiteral("这里"));
      e->BitBtn1->click();
    });
    list.BitBtn1->click();
    QVERIFY(script.done() && !script.failed());
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(c().scalar("select name from czyxx where id=3").toString(), QStringLiteral("这里"));
    QCOMPARE(c().scalar("select name from czyxx where id=2").toString(), QStringLiteral("别处"));
  }

  // "😀" would be digested as "??": refused, and the window stays open.
  void password_without_a_gbk_code_is_refused() {
    shell::ScriptedPrompter prompts;
    Tczyxx list;
    list.show();
    bool stayed = false;
    test::ModalScript script;
    script.on("Tczyxx1", [&](QWidget* w) {
      auto* e = static_cast<Tczyxx1*>(w);
      e->dxEdit1->setText(QStringLiteral("李四"));
      e->dxEdit2->setText(QStringLiteral("\U0001F600"));
      e->BitBtn1->click();
      // Visibility is noted before BitBtn2 closes the window. That second click is needed, since
      // the refused one leaves the modal window open and the list's click would never return.
      stayed = e->isVisible();
      e->BitBtn2->click();
    });
    list.BitBtn1->click();
    QVERIFY(script.done() && !script.failed());
    QVERIFY(stayed);
    QCOMPARE(prompts.messages(), QStringList{password_not_encodable_message()});
    QCOMPARE(count(), 1);
  }

  // Tab and Shift+Tab leave the list for the buttons, however many rows it has.
  void tab_leaves_the_list() {
    // With three rows, a Tab that merely moved to another cell or row would keep the focus in the
    // grid and fail the test.
    addOperator(2, QStringLiteral("张三"), "");
    addOperator(3, QStringLiteral("王五"), "");
    Tczyxx list;
    list.show();
    // QApplication::focusWidget() is null unless a window of the application is active, so the
    // test waits for activation before it sets the focus.
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.select_row(0);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
      // Set again in each pass, because the Tab of the first pass has moved the focus away.
      list.dxDBGrid1->setFocus();
      QCOMPARE(QApplication::focusWidget(), list.dxDBGrid1);
      QTest::keyClick(list.dxDBGrid1, key);
      QVERIFY2(QApplication::focusWidget() != list.dxDBGrid1, key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
      QCOMPARE(list.current_row(), 0);
    }
  }

  void empty_name_is_refused_and_cancel_drops_the_row() {
    shell::ScriptedPrompter prompts;
    Tczyxx list;
    list.show();
    test::ModalScript script;
    script.on("Tczyxx1", [&](QWidget* w) {
      auto* e = static_cast<Tczyxx1*>(w);
      // Blanks alone must count as an empty name.
      e->dxEdit1->setText(QStringLiteral("   "));
      e->BitBtn1->click();
      QCOMPARE(prompts.messages(), QStringList{QStringLiteral("请输入姓名。   ")});
      QVERIFY(e->isVisible());
      e->BitBtn2->click();
    });
    list.BitBtn1->click();
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(count(), 1);
    // After the cancel, neither the table nor the list's dataset keeps a row for the abandoned
    // operator.
    QCOMPARE(list.ADOQuery1.rowCount(), 1);
    QVERIFY(!list.ADOQuery1.hasChanges());
  }

  void failed_save_writes_nothing_and_can_be_tried_again() {
    addOperator(2, QStringLiteral("张三"), QStringLiteral("pw"));
    shell::ScriptedPrompter prompts;
    Tczyxx list;
    list.show();
    list.select_row(rowOfId(list.ADOQuery1, 2));
    auto other = set->second_connection("other-workstation");
    test::ModalScript script;
    script.on("Tczyxx1", [&](QWidget* w) {
      auto* e = static_cast<Tczyxx1*>(w);
      e->dxEdit1->setText(QStringLiteral("改名"));
      // With the table renamed away the save cannot succeed. Renaming it back lets the second
      // click save the text still standing in the window, with no further message, so the message
      // count stays at 1.
      other->execDirect("alter table czyxx rename to czyxx_away");
      e->BitBtn1->click();
      QCOMPARE(prompts.messages(), QStringList{QStringLiteral("保存出错！   ")});
      QVERIFY(e->isVisible());
      other->execDirect("alter table czyxx_away rename to czyxx");
      e->BitBtn1->click();
    });
    list.BitBtn2->click();
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(c().scalar("select name from czyxx where id=2").toString(), QStringLiteral("改名"));
    QCOMPARE(mm(2), password_digest("pw"));
  }

  void editing_keeps_the_password() {
    addOperator(2, QStringLiteral("张三"), QStringLiteral("旧密码"));
    shell::ScriptedPrompter prompts;
    Tczyxx list;
    list.show();
    list.select_row(rowOfId(list.ADOQuery1, 2));
    test::ModalScript script;
    script.on("Tczyxx1", [&](QWidget* w) {
      auto* e = static_cast<Tczyxx1*>(w);
      QCOMPARE(e->dxEdit1->text(), QStringLiteral("张三"));
      // The stored digest is not shown, and cannot be typed over.
      QVERIFY(e->dxEdit2->text().isEmpty());
      QVERIFY(!e->dxEdit2->isEnabled());
      QVERIFY(e->check_box(1)->isChecked());
      e->dxEdit1->setText(QStringLiteral("张三丰"));
      // The order matters: 全选 sets all 33 rights, including 31 and 32, which have no box, and
      // would set right 5 again if it came after the box was cleared.
      e->BitBtn3->click();  // 全选
      e->check_box(5)->setChecked(false);
      e->BitBtn1->click();
    });
    list.BitBtn2->click();
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(open_mode, 2);
    QCOMPARE(mm(2), password_digest(QStringLiteral("旧密码")));
    db::Query q = c().run("select * from czyxx where id=?", {2});
    QVERIFY(q.next());
    QCOMPARE(q.value("name").toString(), QStringLiteral("张三丰"));
    for (int k = 1; k <= 33; ++k)
      QCOMPARE(db::to_int64(q.value(QStringLiteral("bz%1").arg(k))), k == 5 ? 0 : 1);

    // 全消 clears every right, the ones without a box too: 取消 writes
    // nothing of it, 确定 all of it.
    for (QPushButton* Tczyxx1::*close : {&Tczyxx1::BitBtn2, &Tczyxx1::BitBtn1}) {
      // The first pass closes with 取消 and expects the rights still at 1, the second with 确定 and
      // expects 0. In the reverse order the rights would already be 0 and the cancel would prove
      // nothing.
      script.on("Tczyxx1", [&](QWidget* w) {
        auto* e = static_cast<Tczyxx1*>(w);
        e->BitBtn4->click();
        (e->*close)->click();
      });
      list.BitBtn2->click();
      QVERIFY(script.done() && !script.failed());
      const int expected = close == &Tczyxx1::BitBtn1 ? 0 : 1;
      // The row is looked up again after the window has closed, and the dataset is checked beside
      // the table, so that the list cannot show rights that were not saved.
      QCOMPARE(db::to_int64(list.ADOQuery1.value(rowOfId(list.ADOQuery1, 2), "bz31")), expected);
      for (int k : {1, 31, 32, 33})
        QCOMPARE(db::to_int64(c().scalar(QStringLiteral("select bz%1 from czyxx where id=2").arg(k))), expected);
    }
    QVERIFY(prompts.messages().isEmpty());
  }

  void delete_and_remove_password_ask_first_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::newRow("删除, no") << "BitBtn3" << "确实要删除吗?" << "no";
    QTest::newRow("删除, yes") << "BitBtn3" << "确实要删除吗?" << "yes";
    QTest::newRow("取消密码, no") << "BitBtn4" << "确实要取消吗?" << "no";
    QTest::newRow("取消密码, yes") << "BitBtn4" << "确实要取消吗?" << "yes";
  }
  void delete_and_remove_password_ask_first() {
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    addOperator(2, QStringLiteral("张三"), QStringLiteral("pw"));
    addOperator(3, QStringLiteral("王五"), QStringLiteral("pw"));
    shell::ScriptedPrompter prompts;
    // Queued before the click, because the question is asked and answered inside it.
    prompts.answer(answer);
    Tczyxx list;
    list.show();
    list.select_row(rowOfId(list.ADOQuery1, 2));
    list.findChild<QPushButton*>(button)->click();
    QCOMPARE(prompts.entries().size(), 1);
    QCOMPARE(prompts.entries().first().caption, QStringLiteral("确认信息"));
    QCOMPARE(prompts.entries().first().text, question);
    const bool yes = answer == QLatin1String("yes");
    const bool deleting = button == QLatin1String("BitBtn3");
    // Three operators exist at this point: deleting with yes leaves 2, every other row of the data
    // leaves 3.
    QCOMPARE(count(), deleting && yes ? 2 : 3);
    if (!deleting) QCOMPARE(mm(2), yes ? kEmpty : password_digest("pw"));
    QCOMPARE(mm(3), password_digest("pw"));  // the other operator untouched
  }

  void changing_ones_password_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");
    QTest::newRow("wrong old password") << "pw" << "px" << "n" << "n" << "原密码不对！   " << "pw";
    QTest::newRow("confirmation differs") << "pw" << "pw" << "n1" << "n2" << "请重新输入新密码！   " << "pw";
    QTest::newRow("changed") << "pw" << "pw" << QStringLiteral("新密码") << QStringLiteral("新密码")
                             << "修改成功！     " << QStringLiteral("新密码");
    QTest::newRow("removed") << "pw" << "pw" << "" << "" << "修改成功！     " << "";
    // An empty message means that no prompt may appear; the page must still close.
    QTest::newRow("no password, all empty: silent") << "" << "" << "" << "" << "" << "";
    QTest::newRow("no password given one") << "" << "" << "a" << "a" << "修改成功！     " << "a";
    QTest::newRow("new password GBK cannot encode")
        << "pw" << "pw" << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600")
        << password_not_encodable_message() << "pw";
  }
  void changing_ones_password() {
    QFETCH(QString, stored);
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QString, after);
    addOperator(2, QStringLiteral("张三"), stored);
    // A second operator with the same stored password reveals an update that reaches more rows
    // than the one of czy_id.
    addOperator(3, QStringLiteral("王五"), stored);
    czy_id = 2;
    shell::ScriptedPrompter prompts;
    Tmmxg page;
    page.show();
    QVERIFY(page.dxEdit1->text().isEmpty());
    page.dxEdit1->setText(old);
    page.dxEdit2->setText(fresh);
    page.dxEdit3->setText(confirm);
    QCOMPARE(page.dxEdit1->displayText(), QString(old.size(), QLatin1Char('*')));
    page.BitBtn1->click();
    // Without an expected message the list must be empty, not hold one empty string.
    QCOMPARE(prompts.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(mm(2), password_digest(after));
    QCOMPARE(mm(3), password_digest(stored));
    // The page closes after a change, and also in the silent case, where after equals stored but
    // message is empty. With "px" typed for "pw", after equals stored and a message appears, so
    // the page stays open.
    const bool done = after != stored || message.isEmpty();
    QCOMPARE(page.isVisible(), !done);
  }

  void administrator_changes_his_own_password() {
    czy_id = 1;
    shell::ScriptedPrompter prompts;
    Tmmxg page;
    page.show();
    // The old password stays empty, as none is stored yet. The quote and the SQL comment marker in
    // the new one must reach the digest as plain text.
    page.dxEdit2->setText("root'--");
    page.dxEdit3->setText("root'--");
    page.BitBtn1->click();
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("修改成功！     ")});
    QCOMPARE(mm(1), password_digest("root'--"));
  }
};

TALLYRA_TEST_MAIN(OperatorsTest)
#include "dbtest_operators.moc"
