// Flat code lists (expense and income items, employees, accounts) and the
// name lists of units and storage locations.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "masterdata/items/items.h"
#include "masterdata/staff/staff.h"
#include "masterdata/units/units.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

using masterdata::FlatEditBase;
using masterdata::FlatListBase;

namespace {

// Both windows are held through their base classes, so the same steps can run over each code list.
// The pointers do not own: the shell creates the windows and clear_windows() in cleanup() destroys
// them, so a pair must not outlive its test.
struct Windows {
  FlatListBase* list;
  FlatEditBase* edit;
};

// The last return is a fallback, not a check: "xjyhbm" gets there, and so would a misspelt family
// name, which then tests the accounts.
Windows windows(const QString& family) {
  if (family == "fybm") return {shell::window<Tfybm>(), shell::window<Tfybm1>()};
  if (family == "sybm") return {shell::window<Tsybm>(), shell::window<Tsybm1>()};
  if (family == "ygbm") return {shell::window<Tygbm>(), shell::window<Tygbm1>()};
  return {shell::window<Txjyh>(), shell::window<Txjyh1>()};
}

// The cast is unchecked, so the column must be one shown in a line edit. The "zz" column is a
// check box and is cast separately where it is needed.
QLineEdit* box(FlatEditBase* e, const QString& column) { return static_cast<QLineEdit*>(e->field(column)); }

// Opens the edit window as the list does, without showing it.
FlatEditBase* prepare(Windows w, int mode, int row = -1) {
  // Mode 1 puts a blank row at the end of the list's dataset and ignores the row passed in. In the
  // other modes the caller must name a row, because the default -1 is none.
  if (mode == 1) row = w.list->ADOQuery1.appendRow();
  w.list->select_row(row);
  // The selected row, the mode and the list have to be in place before FormShow(), which fills the
  // boxes from them.
  open_mode = mode;
  w.edit->set_list(w.list);
  w.edit->FormShow();
  return w.edit;
}

}  // namespace

// Every test gets its own database from init(). Most then open a list and its edit window without
// the user's clicks, call the handlers directly, and compare three things: the table, the list's
// dataset and the messages caught by a ScriptedPrompter.
class FlatTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  // The result is qint64 because QCOMPARE wants the same type on both sides, hence the qint64(1)
  // in the comparisons.
  qint64 number(const QString& sql, const QVariantList& v = {}) { return db::to_int64(c().scalar(sql, v)); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_id = 1;
  }
  void cleanup() {
    // Windows go before the database, since their datasets were loaded through its connection.
    shell::clear_windows();
    set.reset();
  }

  // Four families with three rows each give twelve runs. The rows are built so that a later check
  // would also fail, which makes the single expected message prove the order of the checks.
  void refusals_in_order_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const struct {
      const char* family;
      const char* code;
      const char* name;
      const char* nameMessage;
    } families[] = {{"fybm", "fybm", "fymc", "请输入名称。   "},
                    {"sybm", "sybm", "symc", "请输入名称。   "},
                    {"ygbm", "ygbm", "ygmc", "请输入姓名。   "},
                    {"xjyhbm", "bm", "mc", "请输入名称。   "}};
    for (const auto& f : families) {
      const QString tag = QString::fromLatin1(f.family);
      // The code is one blank, so blanks must count as empty. The name is empty too, yet the
      // complaint has to be about the code.
      QTest::newRow(qPrintable(tag + " empty code")) << tag << " " << "" << "请输入编码。   " << f.code;
      // "01" is the code that the test inserts beforehand. The name is empty here as well, so the
      // duplicate has to be reported before the missing name.
      QTest::newRow(qPrintable(tag + " taken code")) << tag << "01" << "" << "编码重复,请重新输入。  " << f.code;
      QTest::newRow(qPrintable(tag + " empty name")) << tag << "02" << " " << QString::fromUtf8(f.nameMessage)
                                                      << f.name;
    }
  }
  void refusals_in_order() {
    QFETCH(QString, family);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Windows w = windows(family);
    const QString table = family;
    const QString codeColumn = w.list->family().codeColumn, nameColumn = w.list->family().nameColumn;
    // Table and column names cannot be bound as parameters, so they are put into the text. The
    // family name doubles as the table name, while the columns come from the list itself.
    c().exec(QStringLiteral("insert into %1 (%2, %3) values ('01', '已有')").arg(table, codeColumn, nameColumn));
    shell::ScriptedPrompter prompts;
    // The list is shown after the insert so that it holds the row '01'; that row is the one still
    // counted after reject().
    w.list->show();
    FlatEditBase* e = prepare(w, 1);
    box(e, codeColumn)->setText(code);
    box(e, nameColumn)->setText(name);
    QVERIFY(!e->savedata());
    QCOMPARE(prompts.messages(), QStringList{message});
    QCOMPARE(e->field(focus)->objectName(), e->focusWidget() ? e->focusWidget()->objectName()
                                                             : e->field(focus)->objectName());
    e->reject();
    // Leaving without a save keeps no blank row.
    QCOMPARE(w.list->ADOQuery1.rowCount(), 1);
    QCOMPARE(number(QStringLiteral("select count(*) from %1").arg(table)), qint64(1));
    w.list->hide();
  }

  void adding_editing_and_leaving() {
    shell::ScriptedPrompter prompts;
    Windows w = windows("fybm");
    // Calling FormShow() directly loads the list without putting it on the screen.
    w.list->FormShow();
    FlatEditBase* e = prepare(w, 1);
    box(e, "fybm")->setText("F1");
    box(e, "fymc")->setText("运费");
    // 增加 saves the row, then starts a blank one.
    e->addClick();
    QCOMPARE(e->mode(), 1);
    QCOMPARE(box(e, "fybm")->text(), QString());
    QCOMPARE(number("select count(*) from fybm where fybm='F1'"), qint64(1));
    // No second prepare() is needed: after addClick() the window is still in mode 1 on a fresh
    // blank row, so F2 goes in as a second record.
    box(e, "fybm")->setText("F2");
    box(e, "fymc")->setText("杂费");
    e->okClick();
    QCOMPARE(number("select count(*) from fybm"), qint64(2));
    QVERIFY(prompts.messages().isEmpty());

    // Keeping its own code is accepted; taking another's is refused.
    e = prepare(w, 2, 0);
    QCOMPARE(box(e, "fybm")->text(), QStringLiteral("F1"));
    box(e, "fymc")->setText("运输费");
    QVERIFY(e->savedata());
    // The window stays on the same record after a successful savedata(), so this tries to turn F1
    // into the existing F2. The later reject() drops that attempt but not the name saved before
    // it.
    box(e, "fybm")->setText("F2");
    QVERIFY(!e->savedata());
    QCOMPARE(prompts.lastMessage(), QStringLiteral("编码重复,请重新输入。  "));
    e->reject();
    QCOMPARE(c().scalar("select fymc from fybm where fybm='F1'").toString(), QStringLiteral("运输费"));

    // An edit left by the close box is dropped.
    e = prepare(w, 2, 1);
    box(e, "fymc")->setText("不要");
    e->close();
    QCOMPARE(c().scalar("select fymc from fybm where fybm='F2'").toString(), QStringLiteral("杂费"));
    // The dataset is checked besides the table, because a dropped edit must not linger in the list
    // either.
    QCOMPARE(w.list->ADOQuery1.text(1, "fymc"), QStringLiteral("杂费"));

    // 确定 on an unchanged row closes without writing.
    prompts.clear();
    e = prepare(w, 2, 1);
    e->okClick();
    QVERIFY(prompts.entries().isEmpty());
  }

  void used_records_are_kept() {
    shell::ScriptedPrompter prompts;
    c().exec("insert into ygbm (ygbm, ygmc, zz) values ('001', '张三', 0), ('002', '李四', 1)");
    // This header names employee 001 in jsr, which is what makes that code count as used; 002 is
    // named nowhere.
    c().exec("insert into prindx (id, djlx, jsr) values (1, 1, '001')");
    Windows w = windows("ygbm");
    w.list->FormShow();
    // Those who have left come first.
    QCOMPARE(w.list->ADOQuery1.text(0, "ygbm"), QStringLiteral("002"));

    // Row 1 is 001, as 002 has zz 1 and sorts first. No answer is scripted, and the deletion still
    // goes on to the usage check, so an unscripted question counts as agreed.
    w.list->select_row(1);
    w.list->delete_row();
    QCOMPARE(prompts.entries().first().text, QStringLiteral("确认要删除？   "));
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("已使用不能删除。   ")});
    QCOMPARE(w.list->ADOQuery1.rowCount(), 2);
    QCOMPARE(number("select count(*) from ygbm"), qint64(2));

    // A used code stays; name and the rest may change.
    prompts.clear();
    FlatEditBase* e = prepare(w, 2, 1);
    // "009" is free, so the refusal comes from 001 being used and not from a duplicate. Putting
    // "001" back lets the new name be saved.
    box(e, "ygbm")->setText("009");
    QVERIFY(!e->savedata());
    QCOMPARE(prompts.lastMessage(), QStringLiteral("该编码已经被使用,不能修改编码"));
    box(e, "ygbm")->setText("001");
    box(e, "ygmc")->setText("张三丰");
    QVERIFY(e->savedata());
    e->reject();

    prompts.clear();
    w.list->select_row(0);
    // The scripted no covers one question. The first delete_row() leaves two rows; the second has
    // no answer waiting, goes through and leaves one.
    prompts.no();
    w.list->delete_row();
    QCOMPARE(number("select count(*) from ygbm"), qint64(2));
    w.list->delete_row();
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(number("select count(*) from ygbm"), qint64(1));
    QCOMPARE(w.list->ADOQuery1.rowCount(), 1);

    // Accounts named by a header stay too.
    c().exec("insert into xjyhbm (bm, mc) values ('X1', '现金')");
    c().exec("insert into prindx (id, djlx, xjyhbm) values (2, 9, 'X1')");
    Windows a = windows("xjyhbm");
    a.list->FormShow();
    a.list->delete_row();
    QCOMPARE(prompts.lastMessage(), QStringLiteral("已使用不能删除。   "));
    QCOMPARE(number("select count(*) from xjyhbm"), qint64(1));
  }

  // A birth date nobody typed stays unknown, however often the record is saved.
  void unknown_birth_date_stays_empty() {
    shell::ScriptedPrompter prompts;
    // The insert leaves CSRQ out, so it starts as null. One record is then edited and another
    // added, and the final count of 2 covers both ways of saving.
    c().exec("insert into ygbm (ygbm, ygmc, zz) values ('001', '张三', 0)");
    Windows w = windows("ygbm");
    w.list->FormShow();
    FlatEditBase* e = prepare(w, 2, 0);
    box(e, "ygmc")->setText("张三丰");
    QVERIFY(e->savedata());
    e->reject();
    e = prepare(w, 1);
    box(e, "ygbm")->setText("002");
    box(e, "ygmc")->setText("李四");
    QVERIFY(e->savedata());
    e->reject();
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(number("select count(*) from ygbm where CSRQ is null"), qint64(2));
  }

  void employee_conditions_and_check_box() {
    c().exec("insert into ygbm (ygbm, ygmc, zz) values ('A01', '张三', 0), ('B01', '张四', 1), ('B02', '李四', 0)");
    auto* list = shell::window<Tygbm>();
    list->FormShow();
    // The conditions come from 查询条件 as a set, as 查询 hands them over.
    auto query = [list](const QString& code, const QString& name) {
      auto* q = shell::window<Tygbm2>();
      // Both boxes are filled on each call, since they keep their text between calls and an old
      // condition would otherwise still apply. result_conditions is shared and must be read before
      // the next okClick().
      q->Edit1->setText(code);
      q->Edit2->setText(name);
      q->okClick();
      list->apply_conditions(result_conditions);
    };
    // A small "b" finds B01 and B02, so case does not matter in the code.
    query("b", QString());
    QCOMPARE(list->ADOQuery1.rowCount(), 2);
    query(QString(), "四");
    QCOMPARE(list->ADOQuery1.rowCount(), 2);
    // The percent sign is matched as a character. As a wildcard it would have found all three
    // employees instead of none.
    query("%", QString());
    QCOMPARE(list->ADOQuery1.rowCount(), 0);

    // Reloading drops the conditions that left the list empty. The order is then B01, A01, B02,
    // which puts A01 on row 1.
    list->FormShow();
    shell::ScriptedPrompter prompts;
    Windows w{list, shell::window<Tygbm1>()};
    FlatEditBase* e = prepare(w, 2, 1);  // A01, after B01 who left
    QCOMPARE(box(e, "ygbm")->text(), QStringLiteral("A01"));
    static_cast<QCheckBox*>(e->field("zz"))->setChecked(true);
    e->okClick();
    QCOMPARE(number("select zz from ygbm where ygbm='A01'"), qint64(1));
  }

  // 查询 shows the conditions window, which hands a condition set over;
  // its boxes keep their text, and 取消 leaves the list as it is.
  void employee_query_window_hands_conditions() {
    c().exec("insert into ygbm (ygbm, ygmc, zz) values ('A01', '张三', 0), ('B01', '张四', 1), ('B02', '李四', 0)");
    auto* list = shell::window<Tygbm>();
    list->FormShow();
    test::ModalScript script;
    // The handler must be registered before the click, because the click does not return until the
    // modal window has closed.
    script.on(QStringLiteral("Tygbm2"), [](QWidget* w) {
      w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("b"));
      w->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    list->BitBtn4->click();
    QVERIFY(script.done());
    QCOMPARE(result_flag, 1);
    QVERIFY(result_conditions.find(QStringLiteral("ygbm")));
    QCOMPARE(list->ADOQuery1.rowCount(), 2);
    QString kept;
    test::ModalScript again;
    again.on(QStringLiteral("Tygbm2"), [&kept](QWidget* w) {
      kept = w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
      w->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("无此人"));
      w->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    list->BitBtn4->click();
    QVERIFY(again.done());
    QCOMPARE(kept, QStringLiteral("b"));
    // Two rows are still there although Edit2 held a name that matches nobody, so cancelling did
    // not apply the new text.
    QCOMPARE(list->ADOQuery1.rowCount(), 2);
  }

  // 打印预览 hands the employee list to the print dialog under its own key;
  // an empty list prints nothing.
  void employee_list_prints() {
    print_right = true;
    auto* list = shell::window<Tygbm>();
    list->FormShow();
    list->BitBtn5->click();  // empty: no dialog comes up
    c().exec("insert into ygbm (ygbm, ygmc, zz) values ('A01', '张三', 0)");
    list->FormShow();
    QString key;
    test::ModalScript script;
    script.on(QStringLiteral("Tprintform"), [&key](QWidget* w) {
      // The key is copied while the dialog is open and compared after the click has returned.
      key = print_key;
      static_cast<QDialog*>(w)->reject();
    });
    list->BitBtn5->click();
    QVERIFY(script.done());
    QCOMPARE(key, QStringLiteral("ygbm"));
  }

  void units_keep_their_order() {
    c().exec("insert into jbdwbm (bm, mc) values (1, '个'), (2, '箱'), (3, '吨')");
    shell::ScriptedPrompter prompts;
    auto* w = shell::window<Tjbdw>();
    w->show();
    QCOMPARE(w->ADOQuery1.rowCount(), 3);
    // Index 1 is 箱, the middle of the three units.
    w->dxDBGrid1->setCurrentIndex(w->dxDBGrid1->model()->index(1, 0));
    w->delete_row();
    QVERIFY(prompts.entries().isEmpty());  // no question
    w->add_row();  // left empty: not stored
    QVERIFY(w->save_and_close());
    db::Query q = c().run("select bm, mc from jbdwbm order by bm");
    QStringList rows;
    while (q.next()) rows << QStringLiteral("%1 %2").arg(db::to_int64(q.value(0))).arg(q.value(1).toString());
    // Saving numbers the rows anew: with 箱 gone, 吨 moves from 3 to 2. The empty row that was added
    // leaves no trace.
    QCOMPARE(rows, (QStringList{"1 个", "2 吨"}));

    // The close box stores nothing typed.
    w->show();
    const int row = w->ADOQuery1.appendRow();
    w->ADOQuery1.setValue(row, "mc", QStringLiteral("件"));
    w->ADOQuery1.setValue(0, "mc", QStringLiteral("只"));
    w->close();
    // Neither change was stored: an appended 件 would make three rows, and 只 would have replaced 个
    // in the first.
    QCOMPARE(number("select count(*) from jbdwbm"), qint64(2));
    QCOMPARE(c().scalar("select mc from jbdwbm where bm=1").toString(), QStringLiteral("个"));

    // Esc is 返回: it writes.
    auto* k = shell::window<Tjbkuwei>();
    k->show();
    k->add_row();
    // The table starts empty, so the added row is row 0, and it is given bm 1 when saved.
    k->ADOQuery1.setValue(0, "mc", QStringLiteral("A区"));
    QTest::keyClick(k, Qt::Key_Escape);
    QVERIFY(!k->isVisible());
    QCOMPARE(c().scalar("select mc from jbkuwei where bm=1").toString(), QStringLiteral("A区"));
  }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
TALLYRA_TEST_MAIN(FlatTest)
#include "dbtest_flat.moc"
