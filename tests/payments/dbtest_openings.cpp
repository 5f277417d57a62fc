// The opening balance lists: a changed opening moves the current balance by
// exactly the difference from the opening as stored (also for a row the
// filter hides at save, and over a posting made meanwhile); a failure half
// way writes nothing; with the books opened nothing can change.
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "payments/openings.h"
#include "payments/register.h"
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
#include "tests/shell/shots/shots.h"

using moneytest::rows;

namespace {

payments::OpeningBalanceList* open_list(const QString& window) {
  payments::OpeningBalanceList* w = window == "Tqcysyf" ? static_cast<payments::OpeningBalanceList*>(shell::window<Tqcysyf>())
                                                        : shell::window<Tqcxjyh>();
  w->show();
  return w;
}

// Refuses every change of partner `dwbm`.
void refuse_partner_update(db::Connection& c, const QString& dwbm) {
  if (c.engine() == db::Engine::SQLite) {
    c.execDirect(QString("create trigger refuse before update on wldwbm for each row when new.dwbm='%1' begin "
                         "select raise(abort, 'refused'); end").arg(dwbm));
  } else {
    c.execDirect("create function refuse() returns trigger as $$ begin raise exception 'refused'; end $$ "
                 "language plpgsql");
    c.execDirect(QString("create trigger refuse before update on wldwbm for each row when (new.dwbm='%1') "
                         "execute function refuse()").arg(dwbm));
  }
}

}  // namespace

class OpeningsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    test::book_setting("okflag", false);
    czy_id = 1;
    login_date = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
    c().exec("insert into wldwbm (dwbm, dwmc, zz, qcys, qmys, qcyf, qmyf) values "
             "('P1', '零', 0, 0, 0, 0, 0), ('P2', '付', 0, 0, 0, 300, 800), ('P3', '收', 0, 500, 650, 0, 0), "
             "('P9', '停用', 1, 40, 40, 0, 0)");
    c().exec("insert into xjyhbm (bm, mc, qcye, qmye) values ('01', '现金', 100, 160), ('02', '银行', 0, 0)");
    payments::register_windows();
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    clear_document_windows();
    reset_shared_state();
    set.reset();
  }

  void a_change_moves_the_current_balance_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");     // set after typing, before the save
    QTest::addColumn<QString>("meanwhile");  // another workstation, after the show
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    const QString partner = "select qcys, qmys, qcyf, qmyf from wldwbm where dwbm=?";
    QTest::newRow("receivable from nothing") << "Tqcysyf" << "P1" << 0 << "1000" << 0 << "" << partner << "1000|1000|0|0;";
    QTest::newRow("payable lowered") << "Tqcysyf" << "P2" << 1 << "200" << 0 << "" << partner << "0|0|200|700;";
    QTest::newRow("rounded to cents") << "Tqcysyf" << "P1" << 0 << "12.345" << 0 << "" << partner << "12.35|12.35|0|0;";
    QTest::newRow("hidden by the filter at save") << "Tqcysyf" << "P1" << 0 << "70" << 1 << "" << partner << "70|70|0|0;";
    QTest::newRow("a posting meanwhile stays")
        << "Tqcysyf" << "P3" << 0 << "400" << 0 << "update wldwbm set qmys=qmys+25 where dwbm='P3'" << partner
        << "400|575|0|0;";
    QTest::newRow("account") << "Tqcxjyh" << "01" << 0 << "40" << 0 << "" << "select qcye, qmye from xjyhbm where bm=?"
                             << "40|100;";
  }
  void a_change_moves_the_current_balance() {
    QFETCH(QString, window);
    QFETCH(QString, key);
    QFETCH(int, pair);
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, meanwhile);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    payments::OpeningBalanceList* w = open_list(window);
    if (!meanwhile.isEmpty()) c().exec(meanwhile);
    QVERIFY(w->type_opening(key, pair, typed));
    w->set_filter(filter);
    // 金额为0 hides the row typed to 70, as every other.
    if (filter == 1) QCOMPARE(w->visible_rows(), 0);
    shell::ScriptedPrompter prompts;
    w->BitBtn2->click();
    QCOMPARE(prompts.messages(), QStringList());
    QVERIFY(!w->isVisible());
    QCOMPARE(rows(query, {key}), expected);
    // A partner not in use is not listed and keeps its balances.
    QCOMPARE(rows("select qcys, qmys from wldwbm where dwbm='P9'"), QString("40|40;"));
  }

  // Three rows changed; the second cannot be written: nothing is, and the
  // window stays open with the message.
  void a_failure_half_way_writes_nothing() {
    payments::OpeningBalanceList* w = open_list("Tqcysyf");
    QVERIFY(w->type_opening("P1", 0, "10"));
    QVERIFY(w->type_opening("P2", 1, "20"));
    QVERIFY(w->type_opening("P3", 0, "30"));
    refuse_partner_update(c(), "P2");
    const QString before = test::database_text(c());
    shell::ScriptedPrompter prompts;
    w->BitBtn2->click();
    QCOMPARE(prompts.messages().size(), 1);
    QVERIFY(w->isVisible());
    QCOMPARE(test::database_text(c()), before);
    w->reject();
  }

  // With the books opened the openings take no typing and the save writes
  // nothing; opened on another workstation after typing, the save is
  // refused with a message and the window stays open.
  void with_the_books_opened_nothing_changes_data() {
    QTest::addColumn<bool>("here");
    QTest::newRow("opened before the show") << true;
    QTest::newRow("opened elsewhere after typing") << false;
  }
  void with_the_books_opened_nothing_changes() {
    QFETCH(bool, here);
    test::book_setting("okflag", here);
    for (const char* window : {"Tqcysyf", "Tqcxjyh"}) {
      const QString key = window == QStringLiteral("Tqcysyf") ? "P1" : "01";
      c().exec("update xtpz set okflag=? where id=1", {here ? 1 : 0});
      payments::OpeningBalanceList* w = open_list(window);
      shell::ScriptedPrompter prompts;
      if (here) {
        const QModelIndex cell = w->dxDBGrid1->model()->index(0, 2);
        QVERIFY(!(w->dxDBGrid1->model()->flags(cell) & Qt::ItemIsEditable));
        QVERIFY(!w->dxDBGrid1->model()->setData(cell, "999", Qt::EditRole));
        QVERIFY(!w->type_opening(key, 0, "999"));
      } else {
        QVERIFY(w->type_opening(key, 0, "999"));
        c().exec("update xtpz set okflag=1 where id=1");
      }
      const QString before = test::database_text(c());
      w->BitBtn2->click();
      QCOMPARE(test::database_text(c()), before);
      QCOMPARE(prompts.messages(), here ? QStringList{} : QStringList{payments::kBooksOpened});
      QCOMPARE(w->isVisible(), !here);
      if (w->isVisible()) w->reject();
    }
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the partner list with
  // one opening typed.
  void screenshots() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("update wldwbm set dh='0571-8888', lxr='王经理' where dwbm='P2'");
    payments::OpeningBalanceList* w = open_list("Tqcysyf");
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->type_opening("P1", 0, "1000"));
    shots::settle(500);
    QVERIFY(shots::shoot(dir + "/Tqcysyf.png"));
    w->reject();
  }
};

TALLYRA_TEST_MAIN(OpeningsTest)
#include "dbtest_openings.moc"
