// Member cards: the dates a new card starts with, the edit window's checks in
// their order, 停用 and 清除消费 written at once, and the list's conditions.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "masterdata/cards/cards.h"
#include "platform/db/values.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/masterdata/boxes.h"
#include "tests/support/fixture.h"

using test::box;
using test::column;
using test::shown;
using test::type;

// Each test drives the real list window Thyk and edit window Thyk1, taken from the window
// registry, and then reads table hyk back through c() to see what was stored. The windows also
// take part of their input from shared state such as open_mode, login_date and print_right, so a
// test has to set these before it opens a window.
class CardsTest : public QObject {
  Q_OBJECT
 private:
  // Rebuilt by init and released by cleanup, so cards inserted by one test are gone before the
  // next. c() dereferences it and works only between those two.
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Opens the edit window over the list: a negative row appends a new card, any other value edits
  // that list row. The list is shown first if it is hidden, and the row is made current before the
  // edit window receives the list. The caller has to close the window itself.
  Thyk1* edit(int row = -1) {
    auto* list = shell::window<Thyk>();
    if (!list->isVisible()) list->show();
    if (row < 0) list->append_row();
    else list->select_row(row);
    auto* e = shell::window<Thyk1>();
    e->set_list(list);
    // Mode 1 goes with an appended row and 2 with an existing one. It is set before the window is
    // shown, so it is already in place while the window opens.
    open_mode = row < 0 ? 1 : 2;
    test::show_active(e);
    return e;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    reset_shared_state();
    czy_id = 1;
    // The day before a leap day: 365 days on from 2024-02-28 is 2025-02-27, whereas adding a
    // calendar year would give 2025-02-28.
    login_date = QDateTime(QDate(2024, 2, 28), QTime(0, 0));
  }
  void cleanup() {
    // Windows go first, while the account set still exists, so that closing them cannot meet a
    // connection that is already gone.
    shell::clear_windows();
    set.reset();
  }

  // A new card is issued on the business date and runs 365 days; both dates
  // can be changed before saving.
  void new_card_dates() {
    shell::ScriptedPrompter prompts;
    Thyk1* e = edit();
    QCOMPARE(box(e, "DBDateEdit1")->text(), QStringLiteral("2024-02-28"));
    QCOMPARE(box(e, "DBDateEdit2")->text(), QStringLiteral("2025-02-27"));  // across 29 February
    box(e, "DBEdit1")->setText("V001");
    box(e, "DBEdit2")->setText("张三");
    box(e, "DBEdit3")->setText("110101");
    // addClick saves and stays open on a fresh card, while okClick further down saves and closes,
    // so one showing of the window yields two cards.
    e->addClick();
    QVERIFY(prompts.messages().isEmpty());
    // The next card gets the defaults too.
    QCOMPARE(box(e, "DBDateEdit1")->text(), QStringLiteral("2024-02-28"));
    box(e, "DBEdit1")->setText("V002");
    box(e, "DBEdit2")->setText("李四");
    box(e, "DBEdit3")->setText("110102");
    // Only the second card's end date is changed, so the two rows read back show the default and
    // the edited date side by side.
    static_cast<ui::DateEdit*>(box(e, "DBDateEdit2"))->setDate(QDate(2024, 12, 31));
    e->okClick();
    QVERIFY(!e->isVisible());
    db::Query q = c().run("select kh, fkrq, yxrq, sybz, ljje, scrq from hyk order by kh");
    QVERIFY(q.next());
    QCOMPARE(db::to_date(q.value(1)), QDate(2024, 2, 28));
    QCOMPARE(db::to_date(q.value(2)), QDate(2025, 2, 27));
    // The flag, the total and the last consumption date were never typed: a new card starts active
    // (0), with a total of 0 and no date.
    QCOMPARE(db::to_int64(q.value(3)), qint64(0));
    QCOMPARE(db::to_double(q.value(4)), 0.0);
    QVERIFY(q.value(5).isNull());
    QVERIFY(q.next());
    QCOMPARE(db::to_date(q.value(2)), QDate(2024, 12, 31));
  }

  // The number's uniqueness is tested only once every required field is there.
  void checks_in_order_data() {
    // Each row fills the boxes that come before the one under test and leaves that one blank, so
    // the expected message can only come from the check in question.
    QTest::addColumn<QString>("kh");
    QTest::addColumn<QString>("xm");
    QTest::addColumn<QString>("zjhm");
    QTest::addColumn<QString>("fkrq");
    QTest::addColumn<QString>("yxrq");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no number") << " " << "" << "" << "" << "" << "请输入卡号。   " << "DBEdit1";
    QTest::newRow("no name") << "V001" << " " << "" << "" << "" << "请输入姓名。   " << "DBEdit2";
    QTest::newRow("no identity") << "V001" << "张" << " " << "" << "" << "请输入证件号码。   " << "DBEdit3";
    QTest::newRow("no issue date") << "V001" << "张" << "1" << "" << "" << "请输入发卡日期。   " << "DBDateEdit1";
    // An incomplete date counts as no date and gets the same message as an empty box.
    QTest::newRow("half a date") << "V001" << "张" << "1" << "2024-1" << "" << "请输入发卡日期。   "
                                 << "DBDateEdit1";
    QTest::newRow("no valid-until") << "V001" << "张" << "1" << "2024-01-01" << "" << "请输入有效日期。   "
                                    << "DBDateEdit2";
    QTest::newRow("number taken") << "V001" << "张" << "1" << "2024-01-01" << "2025-01-01"
                                  << "卡号重复,请重新输入。  " << "DBEdit1";
    // v001 collides with the stored V001, so the comparison of numbers ignores case.
    QTest::newRow("number taken, other case") << "v001" << "张" << "1" << "2024-01-01" << "2025-01-01"
                                              << "卡号重复,请重新输入。  " << "DBEdit1";
  }
  void checks_in_order() {
    QFETCH(QString, kh);
    QFETCH(QString, xm);
    QFETCH(QString, zjhm);
    QFETCH(QString, fkrq);
    QFETCH(QString, yxrq);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // V001 is taken for every data row. The row "no name" also uses V001 and still expects the
    // message about the name, which would fail if the duplicate test ran earlier.
    c().exec("insert into hyk (kh, xm, ZJHM, fkrq, yxrq) values ('V001', '已有', '9', '2024-01-01 00:00:00', "
             "'2025-01-01 00:00:00')");
    shell::ScriptedPrompter prompts;
    Thyk1* e = edit();
    box(e, "DBEdit1")->setText(kh);
    box(e, "DBEdit2")->setText(xm);
    box(e, "DBEdit3")->setText(zjhm);
    box(e, "DBDateEdit1")->setText(fkrq);
    box(e, "DBDateEdit2")->setText(yxrq);
    QVERIFY(!e->savedata());
    // Exactly one message is expected: the checks stop at the first failure and put the focus in
    // the box concerned.
    QCOMPARE(prompts.messages(), QStringList{message});
    QCOMPARE(e->focusWidget()->objectName(), focus);
    // Cancelling has to drop the row that edit() appended, so both the table and the list are back
    // to the one stored card.
    e->reject();
    QCOMPARE(c().scalar("select count(*) from hyk").toInt(), 1);
    QCOMPARE(shell::window<Thyk>()->ADOQuery1.rowCount(), 1);
  }

  // 停用 and 清除消费 write at once, without a question.
  void stop_and_clear() {
    c().exec("insert into hyk (kh, xm, ZJHM, fkrq, yxrq, sybz, scrq, scje, ljje) values "
             "('V001', '张三', '1', '2024-01-01 00:00:00', '2025-01-01 00:00:00', 0, '2024-02-01 00:00:00', 50, 300), "
             "('V002', '李四', '2', '2024-01-01 00:00:00', '2025-01-01 00:00:00', 1, null, 0, 0)");
    shell::ScriptedPrompter prompts;
    auto* list = shell::window<Thyk>();
    list->show();
    QCOMPARE(column(list->ADOQuery1, "kh"), (QStringList{"V001", "V002"}));
    QCOMPARE(list->dxDBGrid1->cellText(0, "fkrq"), QStringLiteral("2024-01-01"));
    // Reads the flag from the table instead of the list, so a change held only in the dataset
    // would not pass.
    auto sybz = [this](const char* kh) {
      return db::to_int64(c().scalar("select sybz from hyk where kh=?", {QString::fromLatin1(kh)}));
    };
    list->select_row(0);
    list->BitBtn8->click();
    QCOMPARE(sybz("V001"), qint64(1));
    list->BitBtn8->click();
    QCOMPARE(sybz("V001"), qint64(0));  // pressed twice: active again
    list->select_row(1);
    list->toggle_stop();
    QCOMPARE(sybz("V002"), qint64(0));  // a stopped card is reactivated
    // A card without a flag becomes active.
    list->ADOQuery1.setValue(1, "sybz", QVariant());
    // The null sits only in the dataset. Treating it as 0 would flip it to 1 and stop the card, so
    // the expected 0 shows that null has its own case.
    list->toggle_stop();
    QCOMPARE(sybz("V002"), qint64(0));
    QCOMPARE(list->current_row(), 1);

    list->select_row(0);
    list->BitBtn7->click();
    db::Query q = c().run("select scrq, scje, ljje from hyk where kh='V001'");
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QCOMPARE(db::to_double(q.value(1)), 0.0);
    QCOMPARE(db::to_double(q.value(2)), 0.0);
    QVERIFY(prompts.entries().isEmpty());
    // Nothing is left pending in the dataset, so a later save or cancel in the list has nothing of
    // these two actions to write or undo.
    QVERIFY(!list->ADOQuery1.hasChanges());

    // The edit window shows the consumption, read-only.
    Thyk1* e = edit(1);
    QVERIFY(box(e, "DBText3")->isReadOnly());
    QCOMPARE(box(e, "DBText3")->text(), QStringLiteral("0.00"));
    e->reject();
    list->hide();
  }

  void conditions_match_literally_data() {
    QTest::addColumn<QString>("kh");
    QTest::addColumn<QString>("xm");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("quote") << "'" << "" << QStringList{"A'1"};
    QTest::newRow("percent") << "" << "%" << QStringList{"B1"};
    QTest::newRow("underscore") << "_" << "" << QStringList{"C_1"};
    // The digit 1 occurs in all four numbers, so only the name condition narrows the result to D1:
    // both conditions must hold.
    QTest::newRow("both") << "1" << "王" << QStringList{"D1"};
    QTest::newRow("any") << "" << "" << QStringList{"A'1", "B1", "C_1", "D1"};
  }
  void conditions_match_literally() {
    QFETCH(QString, kh);
    QFETCH(QString, xm);
    QFETCH(QStringList, found);
    c().exec("insert into hyk (kh, xm, ZJHM, fkrq, yxrq) values "
             "('A''1', '张', '1', '2024-01-01', '2025-01-01'), ('B1', '百%', '1', '2024-01-01', '2025-01-01'), "
             "('C_1', '李', '1', '2024-01-01', '2025-01-01'), ('D1', '王', '1', '2024-01-01', '2025-01-01')");
    auto* list = shell::window<Thyk>();
    list->show();
    test::ModalScript script;
    // The handler is registered before the click because the click opens Thyk2 modally and returns
    // only once that window is closed. done() then confirms that the window did appear.
    script.on("Thyk2", [&](QWidget* w) {
      auto* q = static_cast<Thyk2*>(w);
      q->Edit1->setText(kh);
      q->Edit2->setText(xm);
      q->okClick();
    });
    list->BitBtn4->click();
    QVERIFY(script.done());
    QCOMPARE(column(list->ADOQuery1, "kh"), found);
    // Cancelled conditions leave the list as it is.
    test::ModalScript cancel;
    cancel.on("Thyk2", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    list->BitBtn4->click();
    QVERIFY(cancel.done());
    QCOMPARE(column(list->ADOQuery1, "kh"), found);
    // The boxes keep their text.
    QCOMPARE(shell::window<Thyk2>()->Edit1->text(), kh);
    list->hide();
  }

  void list_prints_under_its_key() {
    c().exec("insert into hyk (kh, xm, ZJHM, fkrq, yxrq) values ('V1', '张', '1', '2024-01-01', '2025-01-01')");
    print_right = true;
    auto* list = shell::window<Thyk>();
    list->show();
    QString key;
    test::ModalScript script;
    script.on("Tprintform", [&key](QWidget* w) {
      // The key is shared state, so it is read while the print form is open, and the form is then
      // cancelled without printing.
      key = print_key;
      static_cast<QDialog*>(w)->reject();
    });
    list->BitBtn5->click();
    QVERIFY(script.done());
    QCOMPARE(key, QStringLiteral("hyk"));
    QCOMPARE(print_var_count, 0);
    list->hide();
  }
};

// The class is declared in a .cpp, so its moc output has to be included after it; without that the
// Q_OBJECT members would be missing at link time.
TALLYRA_TEST_MAIN(CardsTest)
#include "dbtest_cards.moc"
