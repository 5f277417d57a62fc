// The operator's counter row: made with its defaults on first use, with an id
// that no other workstation takes at the same moment; the window "POS配置"
// editing it, its code boxes and pickers.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <thread>

#include "platform/db/values.h"
#include "sales/retail/counter_row.h"
#include "sales/retail/tpospz.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// Column and value of a new operator's row, as stored.
struct Default {
  const char* column;
  // The value's type picks the comparison in the test: an int is compared as a number, anything
  // else as text.
  QVariant value;
};
// An empty string here also matches a NULL column, because both turn into an empty QString when
// compared.
const Default kDefaults[] = {
    {"SFKZ", 1},   {"CBHSFF", "加权平均法"}, {"DJXS", 4},   {"SLL", 4},    {"SLXS", 4},   {"KG1", 1},
    {"KG2", 1},    {"KG3", 1},              {"KG4", 1},    {"KG5", 1},    {"KG6", 1},    {"KG7", 1},
    {"KG8", 1},    {"KG9", 1},              {"KG10", 1},   {"KG11", 1},   {"XGRQ", 1},   {"XGDW", 1},
    {"XGCK", 1},   {"XGZH", 1},             {"XGZK", 1},   {"JRBBJ", 1},  {"DWBM", ""},  {"CKBM", ""},
    {"ZHBM", ""},  {"SBMWS", 1},            {"SBM", "22"}, {"TMWS", 2},   {"SJWS", 3},   {"ZLWS", 4},
    {"dz", ""},    {"dh", ""},
};

}  // namespace

// Qt Test runs init() before and cleanup() after each test slot and each data row, so every case
// starts on a new account set and may change or empty xtpz freely.
class TpospzTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  // Usable only between init() and cleanup(), since it dereferences the account set that cleanup()
  // destroys.
  db::Connection& c() { return set->db(); }

  // The column name is pasted into the SQL because a placeholder can only stand for a value, so
  // pass nothing but fixed column names. Leaving out id 1 keeps the system row from being taken
  // for the row of an operator with the same czyid.
  QVariant stored(qint64 czyid, const QString& column) {
    return c().scalar(QStringLiteral("select %1 from xtpz where czyid=? and id<>1").arg(column), {czyid});
  }
  int rows_of(qint64 czyid) {
    return int(db::to_int64(c().scalar("select count(*) from xtpz where czyid=? and id<>1", {czyid})));
  }
  // Showing the window is what creates the operator's row if there is none, for the operator in
  // czy_id. Call this again after a button has closed the window rather than going on with the
  // closed one.
  Tpospz* open_window() {
    Tpospz* w = shell::window<Tpospz>();
    w->show();
    return w;
  }
  // Codes and names for the three boxes to resolve. Code 99 is left out on purpose: a later test
  // uses it as a warehouse that no longer exists.
  void add_masters() {
    c().exec("insert into wldwbm (dwbm, dwmc) values ('C01', '华联超市')");
    c().exec("insert into wldwbm (dwbm, dwmc) values ('C02', '零散客户')");
    c().exec("insert into ckbm (ckbm, ckmc) values ('01', '门店仓')");
    c().exec("insert into ckbm (ckbm, ckmc) values ('02', '总仓')");
    c().exec("insert into xjyhbm (bm, mc) values ('1001', '现金')");
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // The operator the window works for; the tests then look for the row with czyid 7.
    czy_id = 7;
  }
  void cleanup() {
    // Registered callbacks can hold references to a test's local variables, so they must be gone
    // before the next test runs.
    clear_menu_registrations();
    set.reset();
  }

  void new_operator_gets_a_row_with_the_defaults() {
    shell::ScriptedPrompter prompts;
    Tpospz* w = open_window();
    QCOMPARE(w->windowTitle(), QString("POS配置"));
    QCOMPARE(rows_of(7), 1);
    const qint64 id = db::to_int64(stored(7, "id"));
    QVERIFY(id > 1);
    for (const Default& d : kDefaults) {
      const QVariant v = stored(7, d.column);
      // Numbers go through double so that the column's stored numeric type does not matter: SFKZ
      // passes as 1.0 against 1.0, while CBHSFF is compared as text.
      if (d.value.typeId() == QMetaType::Int) QCOMPARE(db::to_double(v), d.value.toDouble());
      else QCOMPARE(v.toString(), d.value.toString());
    }
    // Switches the counter row does not set keep the table's own defaults.
    QCOMPARE(db::to_int64(stored(7, "KG12")), 0);
    // The check boxes are found by object name, which has to stay equal to the column name.
    for (const char* box : {"XGRQ", "XGDW", "XGCK", "XGZH", "XGZK", "JRBBJ"})
      QVERIFY2(w->findChild<QCheckBox*>(box)->isChecked(), box);
    QCOMPARE(w->SBMWS->value(), 1);
    QCOMPARE(w->SBM->text(), QString("22"));
    QCOMPARE(w->TMWS->value(), 2);
    QCOMPARE(w->SJWS->value(), 3);
    QCOMPARE(w->ZLWS->value(), 4);
    QVERIFY(w->DWBM->text().isEmpty() && w->CKBM->text().isEmpty() && w->ZHBM->text().isEmpty());
    QCOMPARE(w->PageControl1->currentIndex(), 0);

    // Cancel keeps the row; the next showing opens it again.
    w->XGZK->setChecked(false);
    // The box was just unchecked, so the stored 1 read below shows that cancelling wrote nothing.
    w->BitBtn2->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(rows_of(7), 1);
    QCOMPARE(db::to_int64(stored(7, "XGZK")), 1);
    w = open_window();
    QCOMPARE(rows_of(7), 1);
    QCOMPARE(db::to_int64(stored(7, "id")), id);
    QVERIFY(w->XGZK->isChecked());
    w->BitBtn2->click();
    QVERIFY(prompts.messages().isEmpty());
    // The system row is untouched.
    QCOMPARE(db::to_int64(c().scalar("select czyid from xtpz where id=1")), 0);
  }

  void ids_are_never_one_and_follow_the_largest() {
    // This removes the system row too, so there is no largest id to count from.
    c().exec("delete from xtpz");
    QCOMPARE(sales::ensure_counter_row(c(), 3), 2);  // an empty table still leaves 1 to the system row
    c().exec("insert into xtpz (ID, czyid) values (40, 9)");
    // One above the largest id, 40, and not the first gap, which would be 3.
    QCOMPARE(sales::ensure_counter_row(c(), 4), 41);
    QCOMPARE(sales::ensure_counter_row(c(), 3), 2);  // found again, not made again
    // Operator 9's row was inserted by hand, and it is found by czyid just like a row made by the
    // function.
    QCOMPARE(sales::ensure_counter_row(c(), 9), 40);
  }

  void the_system_row_is_never_an_operators_row() {
    // An operator id equal to the system row's czyid still gets a row of its own.
    const qint64 id = sales::ensure_counter_row(c(), 0);
    QVERIFY(id > 1);
    QCOMPARE(sales::read_counter_settings(c(), 0).found, true);
    // Two rows share czyid 0 now: the system row and the new one. Only the id tells them apart.
    QCOMPARE(db::to_int64(c().scalar("select count(*) from xtpz where czyid=0")), 2);
  }

  void a_workstation_waits_for_another_creating_a_row() {
    // This workstation holds the lock while it writes a row; the other one,
    // creating its operator's row meanwhile, must come after it.
    const db::ConnectParams params = c().params();
    std::atomic<bool> started{false};
    qint64 otherId = 0;
    QString otherError;
    db::Transaction t(c());
    // Taken inside the transaction and before the largest id is read, so the id worked out next
    // stays free until the commit.
    c().lockTable("xtpz");
    // With only the system row present this is 2, and the other workstation must then get 3.
    const qint64 mine = db::to_int64(c().scalar("select max(id) from xtpz")) + 1;
    std::thread other([&] {
      // The second workstation has its own connection, opened inside its own thread, because
      // sharing one connection would put both sides in the same transaction.
      db::Connection oc(QStringLiteral("other-workstation"));
      if (!oc.open(params, &otherError)) return;
      started = true;
      try {
        otherId = sales::ensure_counter_row(oc, 8);
      } catch (const db::DbError& e) {
        otherError = e.message();
      }
      oc.close();
    });
    while (!started && otherError.isEmpty()) QThread::msleep(5);
    // Time for the other one to reach the lock (the result does not depend on it).
    QThread::msleep(300);
    // Written only after the pause. Had the other side read the largest id without waiting, it
    // would have arrived at this same id.
    c().exec("insert into xtpz (ID, czyid) values (?, 7)", {mine});
    t.commit();
    // The commit has to come first, or the other thread would wait for the lock while this one
    // waits for the thread. The join comes before the checks because a failing check returns at
    // once, and destroying a thread that is still joinable ends the program.
    other.join();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QCOMPARE(otherId, mine + 1);
  }

  void workstations_creating_rows_at_once_get_unique_ids() {
    const db::ConnectParams params = c().params();
    constexpr int kStations = 4, kOperators = 5;
    std::vector<std::thread> stations;
    // Sized before the threads start, and each thread touches only its own element, so no mutex is
    // needed.
    std::vector<QString> errors(kStations);
    std::vector<std::vector<qint64>> ids(kStations);
    std::atomic<int> ready{0};
    for (int s = 0; s < kStations; ++s) {
      stations.emplace_back([&, s] {
        db::Connection oc(QStringLiteral("station-%1").arg(s));
        if (!oc.open(params, &errors[s])) {
          // A station that cannot connect still counts as ready; otherwise the others would spin
          // forever.
          ++ready;
          return;
        }
        ++ready;
        while (ready < kStations) std::this_thread::yield();
        try {
          // Operator numbers do not overlap: station 2 with k = 3 uses 123. This holds while
          // kOperators is at most 10.
          for (int k = 0; k < kOperators; ++k) ids[s].push_back(sales::ensure_counter_row(oc, 100 + s * 10 + k));
        } catch (const db::DbError& e) {
          // An exception leaving a thread function would end the whole program, so it is kept as
          // text and checked after the join.
          errors[s] = e.message();
        }
        oc.close();
      });
    }
    for (std::thread& t : stations) t.join();
    QSet<qint64> seen;
    for (int s = 0; s < kStations; ++s) {
      QVERIFY2(errors[s].isEmpty(), qPrintable(errors[s]));
      for (qint64 id : ids[s]) {
        QVERIFY(id > 1);
        QVERIFY2(!seen.contains(id), qPrintable(QString::number(id)));
        seen.insert(id);
      }
    }
    QCOMPARE(seen.size(), kStations * kOperators);
    // Twenty rows for twenty different operators: together with the next check this rules out both
    // a lost row and an operator with two rows.
    QCOMPARE(db::to_int64(c().scalar("select count(*) from xtpz where id<>1")), qint64(kStations * kOperators));
    QCOMPARE(db::to_int64(c().scalar("select count(distinct czyid) from xtpz where id<>1")),
             qint64(kStations * kOperators));
  }

  void edits_are_saved_to_the_operators_row_only() {
    add_masters();
    sales::ensure_counter_row(c(), 3);  // another operator's row
    shell::ScriptedPrompter prompts;
    Tpospz* w = open_window();
    // Enter resolves by code, then by name, and moves on.
    w->DWBM->setText("c02");
    // The lower-case code still finds C02. The box then shows the name, while the row behind the
    // window holds the code.
    QTest::keyClick(w->DWBM, Qt::Key_Return);
    QCOMPARE(w->DWBM->text(), QString("零散客户"));
    QCOMPARE(w->row().text(0, "DWBM"), QString("C02"));
    w->CKBM->setText("门店仓");
    QTest::keyClick(w->CKBM, Qt::Key_Return);
    QCOMPARE(w->CKBM->text(), QString("门店仓"));
    QCOMPARE(w->row().text(0, "CKBM"), QString("01"));
    w->ZHBM->setText("1001");
    QTest::keyClick(w->ZHBM, Qt::Key_Return);
    QCOMPARE(w->ZHBM->text(), QString("现金"));
    w->XGRQ->setChecked(false);
    w->JRBBJ->setChecked(false);
    w->SBMWS->setValue(2);
    w->SBM->setText("28");
    w->TMWS->setValue(5);
    w->SJWS->setValue(10);
    w->ZLWS->setValue(0);
    w->BitBtn1->click();
    QVERIFY(!w->isVisible());
    QVERIFY(prompts.messages().isEmpty());
    const sales::CounterSettings s = sales::read_counter_settings(c(), 7);
    QVERIFY(s.found);
    // Only the two unchecked rights are off; the other four keep the 1 they got when the row was
    // made.
    QVERIFY(!s.xgrq && s.xgdw && s.xgck && s.xgzh && s.xgzk && !s.jrbbj);
    QCOMPARE(s.dwbm, QString("C02"));
    QCOMPARE(s.ckbm, QString("01"));
    QCOMPARE(s.zhbm, QString("1001"));
    QCOMPARE(db::to_int64(stored(7, "SBMWS")), 2);
    QCOMPARE(stored(7, "SBM").toString(), QString("28"));
    QCOMPARE(db::to_int64(stored(7, "TMWS")), 5);
    QCOMPARE(db::to_int64(stored(7, "SJWS")), 10);
    QCOMPARE(db::to_int64(stored(7, "ZLWS")), 0);
    // The other operator and the system row are as they were.
    const sales::CounterSettings other = sales::read_counter_settings(c(), 3);
    QVERIFY(other.xgrq && other.jrbbj && other.dwbm.isEmpty());
    // Operator rows get KG3 = 1, so a 0 here shows that neither creating nor saving a row reached
    // the system row.
    QCOMPARE(db::to_int64(c().scalar("select KG3 from xtpz where id=1")), 0);
    // Digits stop at 10.
    w = open_window();
    // QSpinBox clamps a value above its maximum instead of refusing it, so 11 becomes 10.
    w->TMWS->setValue(11);
    QCOMPARE(w->TMWS->value(), 10);
    w->BitBtn2->click();
  }

  // An operator without a row has none of the six rights and the system
  // row's defaults; nothing is written for it.
  void an_operator_without_a_row_works_from_the_system_defaults() {
    c().exec("update xtpz set DWBM='C01', CKBM='01', ZHBM='1001' where id=1");
    const sales::CounterSettings s = sales::read_counter_settings(c(), 7);
    QVERIFY(!s.found);
    // The rights do not fall back to the system row; only the three codes below do.
    QVERIFY(!s.xgrq && !s.xgdw && !s.xgck && !s.xgzh && !s.xgzk && !s.jrbbj);
    QCOMPARE(s.dwbm, QString("C01"));
    QCOMPARE(s.ckbm, QString("01"));
    QCOMPARE(s.zhbm, QString("1001"));
    QCOMPARE(db::to_int64(c().scalar("select count(*) from xtpz where czyid=7")), 0);
  }

  void a_deleted_default_shows_empty_and_is_kept() {
    add_masters();
    const qint64 id = sales::ensure_counter_row(c(), 7);
    // Code 99 matches no warehouse, so the box has no name to show. Saving without touching the
    // box must not turn that empty text into an empty code.
    c().exec("update xtpz set CKBM='99', DWBM='C01', dz=?, dh=? where id=?", {"南京路1号", "021-1", id});
    Tpospz* w = open_window();
    QCOMPARE(w->DWBM->text(), QString("华联超市"));
    QVERIFY(w->CKBM->text().isEmpty());
    w->BitBtn1->click();
    QCOMPARE(stored(7, "CKBM").toString(), QString("99"));
    QCOMPARE(stored(7, "dz").toString(), QString("南京路1号"));
    QCOMPARE(stored(7, "dh").toString(), QString("021-1"));
  }

  void leaving_a_box_clears_or_shows_the_stored_name() {
    add_masters();
    const qint64 id = sales::ensure_counter_row(c(), 7);
    c().exec("update xtpz set DWBM='C01', CKBM='02' where id=?", {id});
    Tpospz* w = open_window();
    QApplication::setActiveWindow(w);
    // Typed without Enter: dropped when the box is left.
    w->DWBM->setFocus();
    w->DWBM->setText("C02");
    // C02 is a valid code, yet leaving the box does not look it up: the name of the stored C01
    // comes back.
    w->code_exit(Tpospz::Partner);
    QCOMPARE(w->DWBM->text(), QString("华联超市"));
    QCOMPARE(w->row().text(0, "DWBM"), QString("C01"));
    // Emptied: the column is cleared.
    w->CKBM->clear();
    w->code_exit(Tpospz::Warehouse);
    QCOMPARE(w->row().text(0, "CKBM"), QString());
    w->BitBtn1->click();
    QCOMPARE(stored(7, "DWBM").toString(), QString("C01"));
    QCOMPARE(stored(7, "CKBM").toString(), QString());
  }

  void unknown_text_shows_the_picker_data() {
    // The box travels as an int and is cast back to the enum in the test.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("picker");
    QTest::newRow("partner") << int(Tpospz::Partner) << "Twldwbmcx";
    QTest::newRow("warehouse") << int(Tpospz::Warehouse) << "Tckbmcx";
    QTest::newRow("account") << int(Tpospz::Account) << "Txjyhbmcx";
  }
  void unknown_text_shows_the_picker() {
    QFETCH(int, box);
    QFETCH(QString, picker);
    add_masters();
    // A picker that records what it was given and answers with a choice or a cancel.
    QStringList given;
    bool choose = false;
    auto answer = [&](const QString& name) {
      // The name is captured by value because the callback outlives this call; the rest is by
      // reference, so the test can switch the answer later through choose.
      register_window_show(name, [&, name] {
        given << name + ":" + para1;
        if (!choose) {
          result_flag = 0;
          return;
        }
        result_flag = 2;
        // Every picker fills all three pairs with different values, so a box that read another
        // box's result would show the wrong code.
        sel_dwbm = "P9";
        sel_dwmc = "选中单位";
        sel_ckbm = "W9";
        sel_ckmc = "选中仓库";
        result1 = "A9";
        result2 = "选中账户";
      });
    };
    for (const char* name : {"Twldwbmcx", "Tckbmcx", "Txjyhbmcx"}) answer(name);
    // Both arrays are indexed by the CodeBox value, so their order must follow the enum.
    const QString columns[] = {"DWBM", "CKBM", "ZHBM"};
    const QString chosen[][2] = {{"P9", "选中单位"}, {"W9", "选中仓库"}, {"A9", "选中账户"}};
    Tpospz* w = open_window();
    QLineEdit* e = w->findChild<QLineEdit*>(columns[box]);

    // Cancelled: nothing changes.
    result_flag = 5;  // left over from an earlier pick
    // The surrounding spaces must be gone by the time the picker receives the text.
    e->setText("  无此编码 ");
    w->code_enter(Tpospz::CodeBox(box));
    QCOMPARE(given, QStringList{picker + ":无此编码"});
    QCOMPARE(w->row().text(0, columns[box]), QString());

    // Chosen: code stored, name shown.
    choose = true;
    w->code_enter(Tpospz::CodeBox(box));
    QCOMPARE(w->row().text(0, columns[box]), chosen[box][0]);
    QCOMPARE(e->text(), chosen[box][1]);

    // The button shows the picker without a lookup.
    given.clear();
    // 01 is an existing warehouse code that a lookup would resolve, so the picker being called
    // shows that the button skips the lookup.
    e->setText("01");
    w->findChild<QToolButton*>(columns[box] + "Button")->click();
    QCOMPARE(given, QStringList{picker + ":01"});
    w->BitBtn2->click();
    // A choice was made twice, but only in the window's row; cancelling leaves the stored column
    // empty.
    QCOMPARE(stored(7, columns[box]).toString(), QString());
  }

  void device_settings_open_from_the_window() {
    bool shown = false;
    Tpospz* w = open_window();
    test::ModalScript script;
    // Registered before the click, so the handler is ready when the dialog appears; rejecting the
    // dialog closes it again.
    script.on("Tpossetting", [&](QWidget* d) {
      shown = true;
      static_cast<QDialog*>(d)->reject();
    });
    w->BitBtn3->click();
    QVERIFY(script.done() && !script.failed());
    QVERIFY(shown);
    w->BitBtn2->click();
  }
};

TALLYRA_TEST_MAIN(TpospzTest)
#include "dbtest_tpospz.moc"
