// The cheque register: the save's refusals in order with nothing written; a
// save in add mode and one in edit mode each followed by a genuinely new
// cheque; the search by number within the dates; deletion from the list.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "payments/cheques.h"
#include "payments/register.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/payments/money_books.h"
#include "tests/support/fixture.h"

using moneytest::rows;

namespace {

// Drives the cheque entry window, the search conditions and the list against a fresh account set
// for each test, and checks the outcome in the checkbill table. Windows take their input from
// shared globals, so the mode and id must be set before show(). The small helpers type into the
// entry window as a user would, and the tests then save and read the rows back. The conditions
// window likewise hands its result to the list through shared state.
Tcheckbilladd* open_entry(int mode, qint64 id = 0) {
  open_mode = mode;
  open_id = id;
  auto* w = shell::window<Tcheckbilladd>();
  w->show();
  return w;
}

// Typing alone is not enough here: the Return key makes the field look up the code, after which it
// shows the name, as 客户一 for P1.
void choose(ui::ButtonEdit* e, const QString& code) {
  e->setFocus();
  e->setText(code);
  QTest::keyClick(e, Qt::Key_Return);
}

// An empty account or partner leaves that field as it is, while number and remark are always
// overwritten; without a remark argument the memo is cleared.
void fill(Tcheckbilladd* w, const QString& number, const QString& account, const QString& partner,
          const QString& remark = {}) {
  if (!account.isEmpty()) choose(w->dxButtonEdit1, account);
  if (!partner.isEmpty()) choose(w->dxButtonEdit2, partner);
  w->DBEdit1->setText(number);
  w->DBMemo1->setText(remark);
}

}  // namespace

class ChequesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    czy_id = 1;
    // The business date is fixed so that expected dates don't depend on the day the tests run: new
    // cheques get it at midnight, and the search starts one month before it.
    login_date = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
    c().exec("insert into wldwbm (dwbm, dwmc) values ('P1', '客户一'), ('P2', '客户二')");
    c().exec("insert into xjyhbm (bm, mc) values ('01', '现金'), ('02', '银行')");
    payments::register_windows();
  }
  void cleanup() {
    // Windows go first, while the account set they were opened on still exists; the set itself is
    // released last. The registrations are dropped because init makes them anew for each test.
    shell::clear_windows();
    clear_menu_registrations();
    clear_document_windows();
    reset_shared_state();
    set.reset();
  }

  void refusals_in_order_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("message");
    QTest::newRow("no number") << "" << "01" << "P1" << "支票号不能为空。  ";
    // Account and partner are both missing, yet one message is expected: the save stops at its
    // first refusal.
    QTest::newRow("number alone: the account first") << "123" << "" << "" << "账户不能为空。  ";
    QTest::newRow("no partner") << "123" << "01" << "" << "往来单位不能为空。  ";
  }
  void refusals_in_order() {
    QFETCH(QString, number);
    QFETCH(QString, account);
    QFETCH(QString, partner);
    QFETCH(QString, message);
    Tcheckbilladd* w = open_entry(1);
    fill(w, number, account, partner);
    // Set up only after the fields are filled, so the messages compared below are those raised by
    // the click.
    shell::ScriptedPrompter prompts;
    w->BitBtn1->click();
    QCOMPARE(prompts.messages(), QStringList{message});
    QCOMPARE(rows("select count(*) from checkbill"), QString("0;"));
    w->reject();
  }

  // Added, then edited: each save leaves a blank entry on the business date
  // that adds a cheque of its own; viewing saves nothing.
  void every_save_is_followed_by_a_new_cheque() {
    Tcheckbilladd* w = open_entry(1);
    fill(w, "A100", "01", "P1", "首张");
    QVERIFY(w->save());
    QCOMPARE(rows("select check_no, bank_bm, bank_mc, wldwbm, wldwmc, remark from checkbill"),
             QString("A100|01|现金|P1|客户一|首张;"));
    QCOMPARE(db::to_datetime(c().scalar("select recorddatetime from checkbill")), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    // The window stays open after the save with its fields emptied; only the date is filled in
    // again.
    QCOMPARE(w->DBEdit1->text(), QString());
    QCOMPARE(w->dxButtonEdit1->text(), QString());
    QCOMPARE(w->DBDateTimeEditEh1->date(), QDate(2026, 12, 12));
    w->reject();
    // The table holds just the one cheque at this point, so the query needs no condition.
    const qint64 id = db::to_int64(c().scalar("select id from checkbill"));

    // Mode 2 is viewing, where the save button is disabled; mode 3 below opens the same row for
    // editing.
    w = open_entry(2, id);
    QVERIFY(!w->BitBtn1->isEnabled());
    QCOMPARE(w->dxButtonEdit2->text(), QStringLiteral("客户一"));
    w->reject();

    w = open_entry(3, id);
    choose(w->dxButtonEdit2, "P2");
    w->DBMemo1->setText("改过");
    QVERIFY(w->save());
    // The window was opened for editing, but after its save it must have let go of the old id.
    // Otherwise A101 would overwrite A100 instead of becoming a second row.
    fill(w, "A101", "02", "P1");
    QVERIFY(w->save());
    w->reject();
    QCOMPARE(rows("select check_no, wldwbm, remark from checkbill order by id"), QString("A100|P2|改过;A101|P1|;"));
  }

  void search_by_number_within_dates_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("found");
    // Of the three numbers containing 12, 120 is left out because its date, 1 October, lies before
    // the range that starts on 12 November.
    QTest::newRow("contains 12, within the dates") << "12" << "" << "X125;112;";
    QTest::newRow("and the partner") << "12" << "P2" << "112;";
    // Taken as a wildcard, the sign would match all four cheques within the dates instead of just
    // 5%.
    QTest::newRow("a percent sign is itself") << "%" << "" << "5%;";
  }
  void search_by_number_within_dates() {
    QFETCH(QString, number);
    QFETCH(QString, partner);
    QFETCH(QString, found);
    c().exec("insert into checkbill (check_no, bank_bm, wldwbm, recorddatetime) values "
             "('X125', '01', 'P1', '2026-12-01 00:00:00'), ('112', '01', 'P2', '2026-12-12 00:00:00'), "
             "('120', '01', 'P1', '2026-10-01 00:00:00'), ('5%', '01', 'P1', '2026-12-05 00:00:00'), "
             "('77', '01', 'P1', '2026-12-06 00:00:00')");
    auto* cond = shell::window<Tcheckbillcx1>();
    cond->show();
    // The start date is preset to one month before the business date of 12 December.
    QCOMPARE(cond->DateEdit1->date(), QDate(2026, 11, 12));
    if (!partner.isEmpty()) choose(cond->dxButtonEdit1, partner);
    cond->Edit1->setText(number);
    cond->BitBtn1->click();
    QCOMPARE(result_flag, 1);
    auto* list = shell::window<Tcheckbillcx>();
    list->show();
    QString got;
    // Joined in the order of the list, so the comparison checks the sequence of the rows as well
    // as their presence.
    for (int r = 0; r < list->list.rowCount(); ++r) got += list->list.value(r, "check_no").toString() + ';';
    QCOMPARE(got, found);
    list->reject();
  }

  // 删除 removes the current cheque at once; an open list shows a cheque
  // saved from the entry window.
  void the_list_deletes_and_follows_saves() {
    c().exec("insert into checkbill (check_no, bank_bm, wldwbm, recorddatetime) values "
             "('1', '01', 'P1', '2026-12-01 00:00:00'), ('2', '01', 'P1', '2026-12-02 00:00:00')");
    // Empty conditions put no limit on the list, so both cheques appear without going through the
    // conditions window.
    result_conditions = shell::ConditionSet();
    auto* list = shell::window<Tcheckbillcx>();
    list->show();
    QCOMPARE(list->list.rowCount(), 2);
    // Rows count from 0, so this is cheque 2, and cheque 1 must be the one that remains.
    list->select_row(1);
    list->delete_current();
    QCOMPARE(rows("select check_no from checkbill"), QString("1;"));
    QCOMPARE(list->list.rowCount(), 1);
    Tcheckbilladd* w = open_entry(1);
    fill(w, "3", "01", "P2");
    QVERIFY(w->save());
    w->reject();
    // The list was neither reopened nor searched again; the saved cheque brings it from one row
    // back to two.
    QCOMPARE(list->list.rowCount(), 2);
    list->reject();
  }
};

TALLYRA_TEST_MAIN(ChequesTest)
#include "dbtest_cheques.moc"
