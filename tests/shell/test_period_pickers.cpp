// The period pickers ("选择日期范围") and the filter window "过滤条件": dates on
// the first showing and kept between showings, the refused period, what each
// picker hands back, a cancel after an earlier choice, and the menu rows that
// show them.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "shell/mainform.h"
#include "shell/menu/open_items.h"
#include "shell/period_picker.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/stat_pickers.h"
#include "tests/support/fixture.h"

namespace {

shell::PeriodPickerBase* picker(const QString& name) {
  if (name == "Txzrq") return shell::window<Txzrq>();
  if (name == "Txzrq1") return shell::window<Txzrq1>();
  if (name == "Txzrq2") return shell::window<Txzrq2>();
  if (name == "Txzrq3") return shell::window<Txzrq3>();
  if (name == "Txzrq4") return shell::window<Txzrq4>();
  if (name == "Txzrq5") return shell::window<Txzrq5>();
  if (name == "Txzrq6") return shell::window<Txzrq6>();
  if (name == "Txzrqproject") return shell::window<Txzrqproject>();
  return nullptr;
}

const QStringList kNames = {"Txzrq", "Txzrq1", "Txzrq2", "Txzrq3", "Txzrq4", "Txzrq5", "Txzrq6", "Txzrqproject"};

QStringList results() { return {result1, result2, result3, result4, result5, result6, result7}; }

}  // namespace

class PeriodPickersTest : public QObject {
  Q_OBJECT
 private:
  QStringList shown;          // master pickers shown, with para1|para2
  bool cancelPicks = false;   // the master pickers answer nothing

  shell::PeriodPickerBase* show(const QString& name) {
    shell::PeriodPickerBase* p = picker(name);
    result_flag = 9;
    p->show();
    return p;
  }
  // A master picker that answers like the real one: partner and warehouse in
  // sel_*, the others in result1/result2, with result_flag 2.
  void stub(const char* window, QString* code, QString* name, const QString& c, const QString& n) {
    register_window_show(QString::fromLatin1(window), [=, this] {
      shown << QString::fromLatin1(window) + ":" + para1 + "|" + para2;
      if (cancelPicks) return;
      *code = c;
      *name = n;
      result_flag = 2;
    });
  }

 private slots:
  void init() {
    reset_shared_state();
    login_date = QDateTime(QDate(2026, 5, 20), QTime(0, 0));
    shown.clear();
    cancelPicks = false;
    stub("Twldwbmcx", &sel_dwbm, &sel_dwmc, "P1", "华东供应");
    stub("Tckbmcx", &sel_ckbm, &sel_ckmc, "C1", "一号库");
    stub("Tspbmcx", &result1, &result2, "G1", "螺丝");
    stub("Tbmbmcx", &result1, &result2, "D1", "销售部");
    stub("Tygbmcx", &result1, &result2, "E1", "王五");
    stub("Tprojectcx", &result1, &result2, "J1", "一期工程");
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
  }

  void first_show_dates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    for (const QString& n : {"Txzrq", "Txzrq1", "Txzrq2", "Txzrq3", "Txzrq4", "Txzrqproject"})
      QTest::newRow(qPrintable(n)) << n << "2026-04-20";
    for (const QString& n : {"Txzrq5", "Txzrq6"}) QTest::newRow(qPrintable(n)) << n << "2026-05-20";
  }
  // Shown for the first time: the row's default start, login_date as the
  // end, nothing chosen yet. A second showing keeps a changed period; a box
  // left empty gets its default again, on leaving it and on 确定.
  void first_show_dates() {
    QFETCH(QString, name);
    QFETCH(QString, start);
    shell::PeriodPickerBase* p = show(name);
    QCOMPARE(result_flag, 0);
    QCOMPARE(p->windowTitle(), QStringLiteral("选择日期范围"));
    QCOMPARE(p->DateEdit1->text(), start);
    QCOMPARE(p->DateEdit2->text(), QStringLiteral("2026-05-20"));

    p->DateEdit1->setText("2026-01-02");
    p->DateEdit2->setText("2026-02-03");
    p->okClick();
    QVERIFY(!p->isVisible());
    login_date = QDateTime(QDate(2026, 6, 1), QTime(0, 0));
    show(name);
    QCOMPARE(p->DateEdit1->text(), QStringLiteral("2026-01-02"));
    QCOMPARE(p->DateEdit2->text(), QStringLiteral("2026-02-03"));

    QApplication::setActiveWindow(p);
    p->DateEdit2->clear();
    p->DateEdit2->setFocus();
    p->DateEdit1->setFocus();  // leaves the emptied end date
    QCOMPARE(p->DateEdit2->text(), QStringLiteral("2026-06-01"));
    p->DateEdit1->clear();
    p->okClick();
    QCOMPARE(result1, QDate(2026, 6, 1).addDays(start == "2026-05-20" ? 0 : -30).toString("yyyy-MM-dd"));
    QCOMPARE(result2, QStringLiteral("2026-06-01"));
  }

  // Typed by keys: a date typed over the one shown is the date typed, and
  // Enter hands the period back; a date typed in part is answered, stays in
  // its box with the focus, and nothing is handed back.
  void typed_by_keys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");  // empty: nothing handed back
    QTest::newRow("a one-digit day over a date") << "2026-12-1" << "2026-12-01";
    QTest::newRow("in full") << "20261201" << "2026-12-01";
    QTest::newRow("no day") << "202612" << "";
  }
  void typed_by_keys() {
    QFETCH(QString, typed);
    QFETCH(QString, result);
    shell::PeriodPickerBase* p = show("Txzrq");
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p));
    p->DateEdit1->setDate(QDate(2026, 11, 16));
    p->DateEdit2->setDate(QDate(2026, 12, 20));
    p->DateEdit1->setFocus(Qt::TabFocusReason);
    shell::ScriptedPrompter prompts;
    result1 = "before";
    QTest::keyClicks(p->DateEdit1, typed);
    QTest::keyClick(p->DateEdit1, Qt::Key_Return);
    QApplication::processEvents();
    if (result.isEmpty()) {
      QCOMPARE(prompts.messages(), QStringList{text::kDateUnfinished});
      QCOMPARE(result1, QStringLiteral("before"));
      QVERIFY(p->isVisible());
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p->DateEdit1));
      QCOMPARE(p->DateEdit1->displayText(), QStringLiteral("2026-12-__"));
      // Nor by 确定.
      QTest::keyClick(p->DateEdit1, Qt::Key_Tab);
      QVERIFY(p->isVisible());
      QCOMPARE(prompts.messages().size(), 2);
      p->reject();
    } else {
      QCOMPARE(prompts.messages(), QStringList());
      QVERIFY(!p->isVisible());
      QCOMPARE(result1, result);
      QCOMPARE(result2, QStringLiteral("2026-12-20"));
    }
  }

  void refused_period_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("start a day after the end") << "2026-03-02" << "2026-03-01" << false;
    QTest::newRow("exchanged") << "2026-03-01" << "2026-03-02" << true;
    QTest::newRow("one day") << "2026-03-01" << "2026-03-01" << true;
    QTest::newRow("across a year") << "2026-01-01" << "2025-12-31" << false;
  }
  // A start after the end is refused with the message, nothing is handed back
  // and the window stays open on the start date.
  void refused_period() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, accepted);
    for (const QString& name : kNames) {
      shell::PeriodPickerBase* p = show(name);
      QApplication::setActiveWindow(p);
      result1 = "before";
      p->DateEdit1->setText(start);
      p->DateEdit2->setText(end);
      p->DateEdit2->setFocus();
      shell::ScriptedPrompter prompts;
      p->BitBtn1->click();
      if (accepted) {
        QVERIFY(prompts.messages().isEmpty());
        QVERIFY2(result_flag > 0, qPrintable(name));
        QCOMPARE(result1, start);
        QCOMPARE(result2, end);
        QVERIFY(!p->isVisible());
      } else {
        QCOMPARE(prompts.messages(), QStringList{QStringLiteral("结束日期不能小于开始日期。  ")});
        QCOMPARE(result_flag, 0);
        QCOMPARE(result1, QStringLiteral("before"));
        QVERIFY(p->isVisible());
        QCOMPARE(QApplication::focusWidget(), p->DateEdit1);
        p->reject();
      }
    }
  }

  void hands_back_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pick");     // condition boxes whose picker is used, by index
    QTest::addColumn<QString>("reset");    // "all" labels clicked afterwards
    QTest::addColumn<bool>("second");      // the second of the two-way choice
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("further");  // result3 … result7 after 确定
    const QString x = "x";  // left as it was
    QTest::newRow("Txzrq") << "Txzrq" << "" << "" << false << 2 << QStringList{x, x, x, x, x};
    QTest::newRow("Txzrq1 receivables") << "Txzrq1" << "" << "" << false << 3 << QStringList{"ys", x, x, x, x};
    QTest::newRow("Txzrq1 payables") << "Txzrq1" << "" << "" << true << 3 << QStringList{"yf", x, x, x, x};
    QTest::newRow("Txzrq2 all") << "Txzrq2" << "" << "" << false << 3 << QStringList{"", x, x, x, x};
    QTest::newRow("Txzrq2 partner") << "Txzrq2" << "0" << "" << false << 3 << QStringList{"P1", x, x, x, x};
    // Partner, warehouse, goods, department, handler as shown; handed back
    // as partner, goods, warehouse, handler, department.
    QTest::newRow("Txzrq3 all") << "Txzrq3" << "" << "" << false << 7 << QStringList{"", "", "", "", ""};
    QTest::newRow("Txzrq3 every condition")
        << "Txzrq3" << "01234" << "" << false << 7 << QStringList{"P1", "G1", "C1", "E1", "D1"};
    QTest::newRow("Txzrq3 partner put back to all")
        << "Txzrq3" << "02" << "0" << false << 7 << QStringList{"", "G1", "", "", ""};
    QTest::newRow("Txzrq4 warehouse") << "Txzrq4" << "0" << "" << false << 3 << QStringList{"C1", x, x, x, x};
    QTest::newRow("Txzrq5 sales") << "Txzrq5" << "" << "" << false << 3 << QStringList{"1", x, x, x, x};
    QTest::newRow("Txzrq5 purchases") << "Txzrq5" << "" << "" << true << 3 << QStringList{"3", x, x, x, x};
    QTest::newRow("Txzrq6 department and handler")
        << "Txzrq6" << "01" << "" << false << 4 << QStringList{"E1", "D1", x, x, x};
    QTest::newRow("Txzrq6 handler only") << "Txzrq6" << "1" << "" << false << 4 << QStringList{"E1", "", x, x, x};
    QTest::newRow("Txzrqproject all projects") << "Txzrqproject" << "" << "" << false << 7 << QStringList{"", x, x, x, x};
    QTest::newRow("Txzrqproject project") << "Txzrqproject" << "0" << "" << false << 7
                                          << QStringList{"J1", x, x, x, x};
    QTest::newRow("Txzrqproject project put back to all")
        << "Txzrqproject" << "0" << "0" << false << 7 << QStringList{"", x, x, x, x};
  }
  // Each picker's flag and results: the chosen codes in their slots, empty
  // for "all"; the master pickers open with no preset search and answer
  // nothing through result_flag or sel_*.
  void hands_back() {
    QFETCH(QString, name);
    QFETCH(QString, pick);
    QFETCH(QString, reset);
    QFETCH(bool, second);
    QFETCH(int, flag);
    QFETCH(QStringList, further);
    shell::PeriodPickerBase* p = show(name);
    QCOMPARE(p->RadioButton1 != nullptr, name == "Txzrq1" || name == "Txzrq5");
    for (QChar c : pick) {
      const int i = c.digitValue();
      para1 = "preset";
      p->condition_box(i)->button()->click();
      QCOMPARE(result_flag, 0);
      QVERIFY(sel_dwbm.isEmpty() && sel_ckbm.isEmpty() && sel_dwmc.isEmpty() && sel_ckmc.isEmpty());
      QVERIFY(shown.last().section(':', 1).startsWith('|'));  // no preset search
    }
    for (QChar c : reset) p->condition_label(c.digitValue())->click();
    if (second) p->RadioButton2->click();
    result3 = result4 = result5 = result6 = result7 = "x";
    p->okClick();
    QCOMPARE(result_flag, flag);
    QCOMPARE(result1, QString(name == "Txzrq5" || name == "Txzrq6" ? "2026-05-20" : "2026-04-20"));
    QCOMPARE(results().mid(2), further);
  }

  // The boxes show the chosen names and the "all" texts; the goods picker
  // opens on the goods item held; a cancelled master picker changes nothing.
  void condition_boxes() {
    shell::PeriodPickerBase* p = show("Txzrq3");
    QStringList all;
    for (int i = 0; i < p->condition_count(); ++i)
      all << p->condition_label(i)->text() + p->condition_box(i)->text();
    QCOMPARE(all, (QStringList{"全部单位：全部单位", "全部仓库：全部仓库", "全部商品：全部商品", "全部部门：全部部门",
                               "经手人：全体人员"}));
    for (int i = 0; i < p->condition_count(); ++i) QVERIFY(p->condition_box(i)->isReadOnly());
    p->pick(2);
    p->pick(2);
    QCOMPARE(shown, (QStringList{"Tspbmcx:|", "Tspbmcx:|G1"}));
    QCOMPARE(p->condition_box(2)->text(), QStringLiteral("螺丝"));
    cancelPicks = true;
    p->pick(2);
    p->pick(0);
    QCOMPARE(p->condition_box(2)->text(), QStringLiteral("螺丝"));
    QCOMPARE(p->condition_code(2), QStringLiteral("G1"));
    QCOMPARE(p->condition_box(0)->text(), QStringLiteral("全部单位"));
    QCOMPARE(result_flag, 0);
  }

  // A second showing keeps the two-way choice and puts the conditions back to
  // all; a cancel after an earlier choice leaves result_flag 0 although the
  // results still hold the earlier texts.
  void second_showing_and_cancel() {
    shell::PeriodPickerBase* p = show("Txzrq1");
    p->RadioButton2->click();
    p->okClick();
    show("Txzrq1");
    QVERIFY(p->RadioButton2->isChecked());
    p->BitBtn2->click();
    QCOMPARE(result_flag, 0);
    QCOMPARE(result3, QStringLiteral("yf"));

    p = show("Txzrq3");
    p->pick(0);
    p->okClick();
    QCOMPARE(result3, QStringLiteral("P1"));
    show("Txzrq3");
    QCOMPARE(p->condition_box(0)->text(), QStringLiteral("全部单位"));
    QCOMPARE(p->condition_code(0), QString());
    p->pick(0);
    p->reject();  // the close box
    QCOMPARE(result_flag, 0);
    QCOMPARE(result3, QStringLiteral("P1"));
  }

  // Every menu row that shows a period picker can run once its report window
  // is there: the picker is registered under the name the row gives.
  void menu_rows_find_their_pickers() {
    shell::register_condition_windows();
    int rows = 0;
    for (const shell::OpenItem* r = shell::open_items_begin(); r != shell::open_items_end(); ++r) {
      if (!r->picker || !shell::find_period_picker(QString::fromLatin1(r->picker))) continue;
      ++rows;
      QVERIFY2(window_show_registered(QString::fromLatin1(r->picker)), r->item);
      QCOMPARE(r->query, false);
    }
    QVERIFY(rows > 0);
    for (const QString& n : kNames) QVERIFY(window_show_registered(n));
    QVERIFY(window_show_registered("Txzsp"));
    QVERIFY(window_show_registered("Tbmcxtj"));
  }

  // The picker with every condition, one of them chosen, and the one with a
  // two-way choice (on request, under a
  // real display: TALLYRA_SHOTS names the folder).
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    shell::PeriodPickerBase* p = show("Txzrq3");
    p->pick(0);
    p->move(100, 100);
    QVERIFY(QTest::qWaitForWindowExposed(p));
    QTest::qWait(300);
    QVERIFY(p->grab().save(dir + "/Txzrq3.png"));
    p->reject();
    p = show("Txzrq5");
    QVERIFY(QTest::qWaitForWindowExposed(p));
    QTest::qWait(300);
    QVERIFY(p->grab().save(dir + "/Txzrq5.png"));
    p->reject();
  }

  void filter_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("conditions");  // field=value, each a containment
    QTest::newRow("both empty") << "" << "" << QStringList{};
    QTest::newRow("both blank") << "  " << " " << QStringList{};
    QTest::newRow("code") << " 01 " << "" << QStringList{"bm=01"};
    QTest::newRow("name") << "" << "螺丝" << QStringList{"mc=螺丝"};
    QTest::newRow("both, with the field names typed") << "bm" << "mc's" << QStringList{"bm=bm", "mc=mc's"};
  }
  // 过滤条件 hands the typed texts over as containment conditions on bm and
  // mc (each grid renders them over its own columns), result_flag 1; it
  // starts empty at every showing; 取消 leaves 0.
  void filter() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QStringList, conditions);
    auto* w = shell::window<Tbmcxtj>();
    w->Edit1->setText("old");
    result_flag = 9;
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("过滤条件"));
    QCOMPARE(result_flag, 0);
    QCOMPARE(w->Edit1->text(), QString());
    w->Edit1->setText(code);
    w->Edit2->setText(name);
    result1 = "bm like '%x%'";
    w->BitBtn1->click();
    QCOMPARE(result_flag, 1);
    QCOMPARE(result1, QString());
    QStringList got;
    for (const shell::Condition& c : result_conditions.items()) {
      QCOMPARE(c.match, shell::Match::Contains);
      got << c.field + "=" + c.value.toString();
    }
    QCOMPARE(got, conditions);

    w->show();
    w->Edit1->setText("02");
    w->BitBtn2->click();
    QCOMPARE(result_flag, 0);
  }
};

TALLYRA_TEST_MAIN(PeriodPickersTest)
#include "test_period_pickers.moc"
