// The goods record, list, picker and filter.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "masterdata/goods/goods.h"
#include "masterdata/register.h"
#include "shell/mainform.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"

namespace {

// The result is null when the column's box is not a line edit. The combo box "fzdw", for instance,
// has to be fetched through box() and cast on its own.
QLineEdit* edit(Tspbm1* w, const char* column) { return qobject_cast<QLineEdit*>(w->box(QLatin1String(column))); }

// The edit window as a caller opens it, without showing it.
Tspbm1* open_record(int mode, const QString& code = {}) {
  // The mode and the code travel in shared variables, so both must be set before FormShow() reads
  // them. The code stays empty for a new record.
  auto* w = shell::window<Tspbm1>();
  open_mode = mode;
  para1 = code;
  w->FormShow();
  return w;
}

// A new goods item with the required boxes filled.
Tspbm1* new_goods(const QString& code, const QString& name = QStringLiteral("商品")) {
  Tspbm1* w = open_record(1);
  edit(w, "spbm")->setText(code);
  edit(w, "spmc")->setText(name);
  // The category is typed as a code, and category_left() does what leaving the box would do: it
  // looks the code up and shows the name. It therefore relies on the rows that categories()
  // inserts.
  w->flmc->setText(QStringLiteral("0101"));
  w->category_left();
  return w;
}

// Values come out in row order, so comparing the result with a list checks the sorting as well as
// the rows found.
QStringList column(const db::Dataset& ds, const char* col) {
  QStringList out;
  for (int r = 0; r < ds.rowCount(); ++r) out << ds.text(r, QLatin1String(col));
  return out;
}

}  // namespace

// Tests share one fixture: init() opens a fresh database, sets the shared settings and inserts the
// categories, while goods() is called only by tests that need stock items. Records are opened
// through shared variables, driven by direct calls or real key events, and checked against the
// table and the caught messages. Focus and keyboard tests show the window for real and wait until
// it is active.
class GoodsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QString text(const QString& sql, const QVariantList& v = {}) { return c().scalar(sql, v).toString(); }

  // The parent column refers to id, not to flbm, and the two differ: id '02' is category 0101,
  // while category 02 has id '04'. Category 01 has the children 0101 and 0102; 02 stands alone.
  void categories() {
    c().exec("insert into flbm (id, parent, flbm, flmc, pybm, leval, sonnum) values "
             "('01', '-1', '01', '食品', 'SP', 1, -1), ('02', '01', '0101', '饼干', 'BG', 2, 0), "
             "('03', '01', '0102', '零食', 'LS', 2, 0), ('04', '-1', '02', '日用', 'RY', 1, 0)");
  }
  // Several values exist for particular tests. '50%装' and 'X_2' hold the SQL wildcards as plain
  // characters, O'Neil holds a quote, B001 has zz 1 and so sorts first in the list, and B002 has
  // an empty bar code. No goods item sits directly in category 01.
  void goods() {
    c().exec("insert into spbm (spbm, spmc, spgg, spxh, spcd, sptm, fl, pybm, zz, kcsl) values "
             "('A001', '苹果', '大', 'X1', '山东', '6901', '0101', 'PG', 0, 5), "
             "('A002', '广州酒家', '50%装', 'X_2', '广州', '6902', '0102', 'GZJJ', 0, 0), "
             "('B001', 'O''Neil饼', '小', 'Y1', '北京', '6903', '02', 'ONB', 1, 0), "
             "('B002', '香蕉', '中', 'Y2', '海南', '', '0101', 'XJ', 0, 0)");
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_id = 1;
    sys_config.isusesn = true;
    // A new goods item takes this as its cost method, which accepted_values() checks.
    sys_config.CBHSFF = QStringLiteral("加权平均法");
    // This switch shows the kcsl column in the picker. picker_searches() turns it off halfway, so
    // it has to be set again for each test.
    sys_config.KG[5] = true;
    categories();
  }
  void cleanup() {
    // Windows are destroyed first, while the database is still there. The two shared parameters
    // outlive a test and would otherwise reach the next window opened.
    shell::clear_windows();
    para1.clear();
    para2.clear();
    set.reset();
  }

  // Two boxes with five refused keys and one accepted letter each, plus one row for spjc, make
  // thirteen runs.
  void key_filter_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("refused");
    for (const char* b : {"spbm", "spmc"}) {
      for (QChar k : {QChar(' '), QChar('<'), QChar('>'), QChar('`'), QChar('|')})
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(b).arg(k))) << QString(b) << k << true;
      QTest::newRow(qPrintable(QStringLiteral("%1 letter").arg(b))) << QString(b) << QChar('a') << false;
    }
    // The same blank that spbm and spmc refuse is accepted here, so the filter belongs to
    // particular boxes and not to the window.
    QTest::newRow("spjc blank") << "spjc" << QChar(' ') << false;
  }
  void key_filter() {
    QFETCH(QString, box);
    QFETCH(QChar, key);
    QFETCH(bool, refused);
    shell::ScriptedPrompter prompts;
    Tspbm1* w = open_record(1);
    // The temporary byte array lives until the end of this statement, so its pointer is valid
    // during the call but must not be kept.
    QLineEdit* e = edit(w, box.toLatin1().constData());
    e->setText("ab");
    // Real key events are needed, because the refusal happens on typing. setText() goes round it,
    // which is why the two setText() calls here raise no message.
    QTest::keyClicks(e, QString(key));
    QCOMPARE(e->text(), refused ? QStringLiteral("ab") : QStringLiteral("ab") + key);
    QCOMPARE(prompts.messages(), refused ? QStringList{"不支持该字符！"} : QStringList{});
    if (refused) QCOMPARE(prompts.entries().first().caption, QStringLiteral("提示"));
    // A pasted name keeps its blanks.
    e->setText("a b");
    QCOMPARE(e->text(), QStringLiteral("a b"));
    w->reject();
  }

  // Each row spoils one box of an item that would otherwise be accepted, so exactly one message is
  // expected. The focus column names the box the user is sent back to.
  void save_refusals_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("blank code") << "spbm" << "  " << "请输入商品编码。   " << "spbm";
    QTest::newRow("ysj1") << "ysj1" << "-1" << "预售价1不能小于0。   " << "ysj1";
    QTest::newRow("ysj2") << "ysj2" << "-1" << "预售价2不能小于0。   " << "ysj2";
    QTest::newRow("ysj3") << "ysj3" << "-0.5" << "预售价3不能小于0。   " << "ysj3";
    QTest::newRow("lsj") << "lsj" << "-1" << "零售价不能小于0。   " << "lsj";
    QTest::newRow("BZQ") << "BZQ" << "-1" << "保质期不能小于0。   " << "BZQ";
    QTest::newRow("kcsx") << "kcsx" << "-1" << "库存上限不能小于0。   " << "kcsx";
    QTest::newRow("kcxx") << "kcxx" << "-1" << "库存下限不能小于0。   " << "kcxx";
    // The test sets the upper limit to 10 beforehand, so 11 is the smallest whole number that
    // breaks the rule. Equal limits are accepted, as accepted_values() shows.
    QTest::newRow("lower above upper") << "kcxx" << "11" << "库存下限只能小于上限。   " << "kcxx";
    QTest::newRow("no category") << "fl" << "" << "分类不能为空" << "fl";
    // A001 exists and a001 is typed: codes that differ only in case count as the same.
    QTest::newRow("taken code") << "spbm" << "a001" << "商品编码重复,请重新输入。  " << "spbm";
    QTest::newRow("taken barcode") << "sptm" << "6901" << "商品条码重复,请重新输入。  " << "sptm";
    QTest::newRow("blank name") << "spmc" << " " << "请输入商品名称。   " << "spmc";
  }
  void save_refusals() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    goods();
    shell::ScriptedPrompter prompts;
    Tspbm1* w = new_goods("N1");
    // The limit is set before the row's own value, so the "kcsx" row can still overwrite it with
    // -1.
    edit(w, "kcsx")->setText("10");
    // An emptied category takes effect when its box is left, so it needs category_left() besides
    // the changed text.
    if (column == "fl") {
      w->flmc->setText("");
      w->category_left();
    } else {
      edit(w, column.toLatin1().constData())->setText(value);
    }
    QVERIFY(!w->savedata());
    QCOMPARE(prompts.messages(), QStringList{message});
    // The focus is checked for null first, since the next line dereferences it.
    QVERIFY(w->focusWidget());
    QCOMPARE(w->focusWidget()->objectName(), focus);
    // goods() inserted four items, so a count of 4 means that the refused item was not stored.
    QCOMPARE(text("select count(*) from spbm"), QStringLiteral("4"));
    w->reject();
  }

  // The record by keys alone: Tab reaches every box and button; a number
  // box reached by Enter is selected, so 单位换算 typed over its default 1
  // holds what is typed; Enter from 备注 reaches 确定, and Enter on it saves.
  void keyboard() {
    shell::ScriptedPrompter prompts;
    open_mode = 1;
    para1.clear();
    Tspbm1* w = shell::window<Tspbm1>();
    // show() runs the real opening, in contrast to open_record(). The window must also become
    // active, because without that no widget has the application's focus and the comparisons below
    // would fail.
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The names are joined into one string so that a failure prints the boxes that Tab missed.
    QCOMPARE(test::not_reached_by_tab(w).join(QLatin1Char(' ')), QString());
    edit(w, "spbm")->setText("N1");
    edit(w, "spmc")->setText("新品");
    w->flmc->setText(QStringLiteral("0101"));
    w->category_left();
    auto* units = qobject_cast<QComboBox*>(w->box("fzdw"));
    units->setFocus();
    // The combo box is editable and its inner line edit takes the typing, so the key goes there.
    QTest::keyClick(units->lineEdit(), Qt::Key_Return);
    QLineEdit* ratio = edit(w, "dunitratio");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ratio));
    // With the 1 selected, typing 20 replaces it. Were it not selected, the box would end as 120
    // or 201.
    QCOMPARE(ratio->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(ratio, "20");
    QCOMPARE(ratio->text(), QStringLiteral("20"));
    edit(w, "bz")->setFocus();
    QTest::keyClick(edit(w, "bz"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->BitBtn2));
    QTest::keyClick(w->BitBtn2, Qt::Key_Return);
    QCOMPARE(prompts.messages(), QStringList{});
    QVERIFY(!w->isVisible());
    QCOMPARE(text("select dunitratio from spbm where spbm='N1'").toDouble(), 20.0);
  }

  // Enter from a box walks two chains: from the code through the basic boxes,
  // the units and the prices back to 类别, and from 成本核算方法 through the
  // extended boxes to 备注 and 确定. A box the mode disables is passed over
  // (the unit lists of a record viewed).
  void enter_chain_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("walk");
    // This tail is shared by two walks. It ends in fl and spjc, which both walks have already
    // passed near their start, so it shows the chain closing into a ring.
    const QString prices = QStringLiteral("spxh spgg spcd ysj1 ysj2 ysj3 lsj zdsj zgsj fl spjc");
    // Six boxes and the eleven of the tail make seventeen steps. The blank at the end of the text
    // separates the two parts and must stay.
    QTest::newRow("new: from the code back to 类别")
        << 1 << "spbm" << QStringLiteral("spmc fl spjc jbdw fzdw dunitratio ") + prices;
    QTest::newRow("new: from the cost method to 确定")
        << 1 << "cbsf"
        << "sptm BZQ kcsx kcxx userdefinecontent1 userdefinecontent2 userdefinecontent3 userdefinecontent4 "
           "userdefinecontent5 userdefinecontent6 bz BitBtn2";
    // Compared with a new record, jbdw and fzdw are missing, so Enter goes from spjc straight to
    // dunitratio.
    QTest::newRow("viewed: the unit lists passed over")
        << 3 << "spbm" << QStringLiteral("spmc fl spjc dunitratio ") + prices;
  }
  void enter_chain() {
    QFETCH(int, mode);
    QFETCH(QString, from);
    QFETCH(QString, walk);
    goods();
    shell::ScriptedPrompter prompts;
    open_mode = mode;
    // A new record has no code to look up; the viewed one is A001 from goods().
    para1 = mode == 1 ? QString() : QStringLiteral("A001");
    Tspbm1* w = shell::window<Tspbm1>();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (mode == 1) {
      edit(w, "spbm")->setText("N1");
      w->flmc->setText(QStringLiteral("0101"));
      w->category_left();
    }
    QWidget* start = w->box(from);
    // Setting the focus on a disabled widget does nothing, and the walk would then start from some
    // other box.
    QVERIFY(start->isEnabled());
    start->setFocus();
    const QStringList steps = walk.split(QLatin1Char(' '));
    // The chain runs round: as many steps as the walk has, no stop.
    QCOMPARE(test::enter_walk(w, QStringLiteral("-"), int(steps.size())).join(QLatin1Char(' ')), walk);
    QCOMPARE(prompts.messages(), QStringList{});
    w->reject();
  }

  // A picker box entered other than by a click shows its name selected, so
  // that a code typed replaces it: 类别 showing 日用, entered by Tab, by
  // Enter from 最高售价 (the chain coming back round) or by the window, takes
  // 01 typed and Enter as category 01 without opening the picker. 备注, a
  // remark, keeps its text as it is when Enter or the window puts the focus
  // there, and what is typed goes on after it.
  void boxes_entered_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");       // tab, enter (from the box before it on the chain), program
    QTest::addColumn<QString>("selected");  // on entering
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // after typing and Enter
    QTest::newRow("类别 by Tab") << "fl" << "tab" << "日用" << "01" << "食品";
    QTest::newRow("类别 by Enter") << "fl" << "enter" << "日用" << "01" << "食品";
    QTest::newRow("类别 by the window") << "fl" << "program" << "日用" << "01" << "食品";
    QTest::newRow("备注 by Enter") << "bz" << "enter" << "" << "B2" << "备忘B2";
    QTest::newRow("备注 by the window") << "bz" << "program" << "" << "B2" << "备忘B2";
  }
  void boxes_entered() {
    QFETCH(QString, box);
    QFETCH(QString, how);
    QFETCH(QString, selected);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    shell::ScriptedPrompter prompts;
    test::ModalScript picker;
    // The picker is not expected to open. The handler closes it if it does, so the test fails on
    // the ran() check instead of waiting in a modal window.
    picker.on("Tflbmcx", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    open_mode = 1;
    para1.clear();
    Tspbm1* w = shell::window<Tspbm1>();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->flmc->setText(QStringLiteral("02"));
    w->category_left();
    // The code 02 has become its name, which is the text that has to be selected when the box is
    // entered.
    QCOMPARE(w->flmc->text(), QStringLiteral("日用"));
    edit(w, "bz")->setText(QStringLiteral("备忘"));
    QWidget* target = w->box(box);
    if (how == "tab") {
      // Leaving with Backtab and coming back with Tab makes Qt report a real tab as the reason for
      // the focus; setFocus() on its own would not.
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Backtab);
      QVERIFY(QApplication::focusWidget() != target);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (how == "enter") {
      // These are the boxes just before the two targets on the Enter chain: zgsj leads to fl, and
      // userdefinecontent6 leads to bz.
      QWidget* before = w->box(box == "fl" ? "zgsj" : "userdefinecontent6");
      before->setFocus();
      QTest::keyClick(before, Qt::Key_Return);
    } else {
      target->setFocus();
    }
    QCOMPARE(QApplication::focusWidget(), target);
    auto* e = qobject_cast<QLineEdit*>(target);
    QCOMPARE(e->selectedText(), selected);
    // In fl the typed 01 replaces the selected name and Enter turns it into 食品. In bz nothing is
    // selected, so B2 is added to 备忘.
    QTest::keyClicks(e, typed);
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(e->text(), shown);
    QCOMPARE(picker.ran(), QStringList{});
    if (box == "fl") QCOMPARE(QApplication::focusWidget(), w->box("spjc"));
    QCOMPARE(prompts.messages(), QStringList{});
    w->reject();
  }

  // The window going with the focus in a number box left empty: the box's
  // empty default runs while the window is whole, never on boxes already
  // gone (run under valgrind or ASan, the faulty order reads freed memory).
  void goes_with_the_focus_in_a_number_box() {
    open_mode = 1;
    para1.clear();
    Tspbm1* w = shell::window<Tspbm1>();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QLineEdit* ratio = edit(w, "dunitratio");
    ratio->setFocus();
    QTest::keyClick(ratio, Qt::Key_Backspace);
    QVERIFY(ratio->text().isEmpty());
    // A QPointer becomes null when its object is destroyed, so it can be tested after the window
    // has gone, which the plain pointer could not.
    QPointer<QLineEdit> box = ratio;
    // The window is destroyed with the focus still in the emptied box. Moving the focus away first
    // would run the box's default early and miss the case.
    shell::clear_windows();
    QVERIFY(box.isNull());
    QVERIFY(!shell::window_exists<Tspbm1>());
  }

  void accepted_values_data() {
    QTest::addColumn<QString>("kcsx");
    QTest::addColumn<QString>("kcxx");
    QTest::newRow("equal limits") << "10" << "10";
    // An upper limit of 0 means that there is none, so a lower limit of 500 is accepted although
    // it is the larger number.
    QTest::newRow("no upper limit") << "0" << "500";
  }
  void accepted_values() {
    QFETCH(QString, kcsx);
    QFETCH(QString, kcxx);
    shell::ScriptedPrompter prompts;
    Tspbm1* w = new_goods("N1", "新品");
    edit(w, "kcsx")->setText(kcsx);
    edit(w, "kcxx")->setText(kcxx);
    for (const char* col : {"ysj1", "ysj2", "ysj3", "lsj", "zdsj", "zgsj", "BZQ"}) edit(w, col)->clear();
    // A ratio of 0 is not kept: it is stored as 1, as the check further down expects.
    edit(w, "dunitratio")->setText("0");
    // A bar code made of blanks is stored as empty and so stays out of the duplicate check.
    edit(w, "sptm")->setText("   ");
    QVERIFY(w->savedata());
    QCOMPARE(prompts.messages(), QStringList{});
    QCOMPARE(return_value, QStringLiteral("N1"));
    db::Dataset ds;
    // The row is read back from the table into a new dataset, so the checks see what was stored
    // and not what the window holds.
    ds.load(c(), "select * from spbm where spbm='N1'");
    // Emptied boxes: the first sale price 1, every other 0, the ratio 1.
    QCOMPARE(ds.number(0, "ysj1"), 1.0);
    for (const char* col : {"ysj2", "ysj3", "lsj", "zdsj", "zgsj", "BZQ"}) QCOMPARE(ds.number(0, col), 0.0);
    QCOMPARE(ds.number(0, "dunitratio"), 1.0);
    QCOMPARE(ds.text(0, "sptm"), QString());
    QCOMPARE(ds.text(0, "fl"), QStringLiteral("0101"));
    // The pinyin initials were not typed; saving derives them from the name, XP for 新品.
    QCOMPARE(ds.text(0, "pybm"), QStringLiteral("XP"));
    QCOMPARE(ds.text(0, "cbsf"), QStringLiteral("加权平均法"));
    // A second goods item without a bar code is no duplicate.
    w = new_goods("N2");
    QVERIFY(w->savedata());
    w->reject();
  }

  void editing_the_code() {
    goods();
    // A stock row is one way for a code to count as used; the order line for B002 is another.
    // Either is enough to lock the code.
    c().exec("insert into sptz (ckbm, spbm, sl) values ('K1', 'A001', 2)");
    // An order line alone names B002.
    c().exec("insert into jhdd (id, hh, spbm) values (1, 1, 'B002')");
    shell::ScriptedPrompter prompts;
    const struct {
      const char* opened;
      const char* typed;
      const char* message;
    } cases[] = {{"A002", "B002", "商品编码重复,请重新输入。  "},
                 {"A002", "A002", nullptr},
                 {"A002", "C009", nullptr},
                 {"A001", "C010", "该商品已经被使用,不能修改商品编码"},
                 {"B002", "C011", "该商品已经被使用,不能修改商品编码"}};
    // The cases share one database and run in order. The third renames A002 to C009, so a case
    // that opens A002 has to come before it.
    for (const auto& k : cases) {
      prompts.clear();
      Tspbm1* w = open_record(2, QLatin1String(k.opened));
      // A002 lies in category 0102, while A001 and B002 lie in 0101. The name must already be
      // resolved when the record opens.
      QCOMPARE(w->flmc->text(), QString::fromUtf8(k.opened == QLatin1String("A002") ? "零食" : "饼干"));
      edit(w, "spbm")->setText(QLatin1String(k.typed));
      // A case without a message is one that saves.
      QCOMPARE(w->savedata(), k.message == nullptr);
      QCOMPARE(prompts.messages(), k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList{});
      w->reject();
    }
    QCOMPARE(text("select spmc from spbm where spbm='C009'"), QStringLiteral("广州酒家"));
    // A001 is still there under its old code after the refused change to C010.
    QCOMPARE(text("select count(*) from spbm where spbm='A001'"), QStringLiteral("1"));
  }

  // Two locks are told apart. In these rows the serial flag is fixed once kcsl or qckcsl is not 0,
  // while the cost method is fixed by a qckcsl above 0 or by gzbz 1. Hence an opening stock of -2
  // fixes the flag but leaves the cost method open.
  void serial_flag_and_cost_method_data() {
    QTest::addColumn<double>("kcsl");
    QTest::addColumn<double>("qckcsl");
    QTest::addColumn<int>("gzbz");
    QTest::addColumn<bool>("flagChangeable");
    QTest::addColumn<bool>("costEnabled");
    QTest::newRow("fresh") << 0.0 << 0.0 << 0 << true << true;
    QTest::newRow("in stock") << 3.0 << 0.0 << 0 << false << true;
    QTest::newRow("opening stock") << 0.0 << 2.0 << 0 << false << false;
    QTest::newRow("negative opening") << 0.0 << -2.0 << 0 << false << true;
    QTest::newRow("posted") << 0.0 << 0.0 << 1 << true << false;
  }
  void serial_flag_and_cost_method() {
    QFETCH(double, kcsl);
    QFETCH(double, qckcsl);
    QFETCH(int, gzbz);
    QFETCH(bool, flagChangeable);
    QFETCH(bool, costEnabled);
    // The insert does not name isusesn, so checking the box below is a change of the flag.
    c().exec("insert into spbm (spbm, spmc, fl, kcsl, qckcsl, gzbz) values ('S1', '手机', '0101', ?, ?, ?)",
             {kcsl, qckcsl, gzbz});
    shell::ScriptedPrompter prompts;
    Tspbm1* w = open_record(2, "S1");
    QCOMPARE(w->box("cbsf")->isEnabled(), costEnabled);
    w->isusesn->setChecked(true);
    QCOMPARE(w->savedata(), flagChangeable);
    QCOMPARE(prompts.messages(), flagChangeable ? QStringList{}
                                                : QStringList{"该商品有期初或已经被使用,不能修改强制序列号管理标志"});
    // The table is read as well: after a refusal the flag must still be 0, and after a save it
    // must be 1.
    QCOMPARE(text("select isusesn from spbm where spbm='S1'").toInt(), flagChangeable ? 1 : 0);
    w->reject();
  }

  void add_and_copy() {
    // Columns that must not be carried over, such as stock, cost, totals and picture, are filled
    // as well, so a copy that took them would show up below.
    c().exec("insert into spbm (spbm, spmc, spjc, fl, sptm, ysj1, zgsj, fzdw, dunitratio, userdefinecontent3, kcsl, "
             "kcje, cbjj, qckcsl, qccbjj, qckcje, gzbz, kpje, xsje, zxjj, tjbz, pic) values ('C1', '茶杯', '杯', "
             "'0101', '777', 9, 12, '箱', 20, '蓝', 4, 40, 10, 2, 10, 20, 1, 5, 6, 8, 1, ?)",
             {QByteArray("\xFF\xD8notjpeg")});
    shell::ScriptedPrompter prompts;
    Tspbm1* w = open_record(2, "C1");
    edit(w, "spmc")->setText("茶杯二");
    // Copying first saves the record on screen, so the changed name reaches C1, and then goes on
    // with an inserted row in mode 1. The message uses spjc, 杯, and not the name.
    w->copyClick();
    QCOMPARE(prompts.messages(), QStringList{"杯添加成功"});
    QCOMPARE(w->mode(), 1);
    QCOMPARE(text("select spmc from spbm where spbm='C1'"), QStringLiteral("茶杯二"));
    const db::Dataset& ds = w->ADOQuery1;
    QCOMPARE(ds.state(0), db::RowState::Inserted);
    for (const char* col : {"spbm", "spmc", "spjc", "fl", "sptm", "ysj1", "zgsj", "fzdw", "dunitratio",
                            "userdefinecontent3", "zxjj", "tjbz"})
      QVERIFY2(!ds.value(0, col).isNull(), col);
    QCOMPARE(ds.text(0, "spbm"), QStringLiteral("C1"));
    QCOMPARE(ds.number(0, "dunitratio"), 20.0);
    // Stock, cost and money totals and the picture start afresh.
    for (const char* col : {"kcsl", "kcje", "cbjj", "qccbjj", "qckcje", "kpje", "xsje", "pic"})
      QVERIFY2(ds.value(0, col).isNull(), col);
    // These two become 0 instead of null. C1 had opening stock and gzbz 1, and either would
    // disable the cost method, so the enabled box depends on this reset.
    QCOMPARE(ds.number(0, "qckcsl"), 0.0);
    QCOMPARE(ds.number(0, "gzbz"), 0.0);
    QVERIFY(w->box("cbsf")->isEnabled());
    // It carries the saved code and bar code: saved only once both change.
    prompts.clear();
    // The three saves go through the duplicate checks in order: code and bar code both taken, then
    // the bar code alone, then neither.
    QVERIFY(!w->savedata());
    edit(w, "spbm")->setText("C2");
    QVERIFY(!w->savedata());
    edit(w, "sptm")->setText("");
    QVERIFY(w->savedata());
    QCOMPARE(prompts.messages(), (QStringList{"商品编码重复,请重新输入。  ", "商品条码重复,请重新输入。  "}));
    QCOMPARE(text("select kcsl from spbm where spbm='C2'").toDouble(), 0.0);
    QCOMPARE(text("select userdefinecontent3 from spbm where spbm='C2'"), QStringLiteral("蓝"));
    QVERIFY(c().scalar("select pic from spbm where spbm='C2'").isNull());
    w->reject();
  }

  void pictures() {
    QTemporaryDir dir;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(dir.filePath("red.jpg"), "JPEG"));
    // The copy has the same bytes as red.jpg, so its refusal below can only come from the capital
    // letters in the extension.
    QFile::copy(dir.filePath("red.jpg"), dir.filePath("upper.JPG"));
    // A JPEG behind some leading bytes still decodes from its start.
    QFile good(dir.filePath("red.jpg"));
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QFile lead(dir.filePath("lead.jpg"));
    QVERIFY(lead.open(QIODevice::WriteOnly));
    // The length 3 is passed because the first byte is zero, where a plain C string would end.
    // mid(1) drops the picture's own first byte, which the last 0xFF of the prefix replaces.
    lead.write(QByteArray("\x00\xFF\xFF", 3) + bytes.mid(1));
    lead.close();
    QFile bad(dir.filePath("bad.jpg"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    shell::ScriptedPrompter prompts;
    const struct {
      const char* file;
      bool taken;
    } cases[] = {{"upper.JPG", false}, {"bad.jpg", false}, {"missing.jpg", false}, {"lead.jpg", true},
                 {"red.jpg", true}};
    // One window takes all five files in turn. red.jpg comes last, so its bytes are the ones
    // expected in the table, and lead.jpg accepted before it must have been replaced.
    Tspbm1* w = new_goods("P1");
    for (const auto& k : cases) {
      prompts.clear();
      QCOMPARE(w->load_picture(dir.filePath(QLatin1String(k.file))), k.taken);
      QCOMPARE(prompts.messages(), k.taken ? QStringList{} : QStringList{"请检查图片格式，只能上传jpg格式"});
    }
    QVERIFY(w->savedata());
    // The stored picture equals the file byte for byte, so it is not encoded again on the way in.
    QCOMPARE(c().scalar("select pic from spbm where spbm='P1'").toByteArray(), bytes);
    auto* viewer = shell::window<TshowpicForm>();
    QVERIFY(viewer->set_values("P1"));
    viewer->FormShow();
    QVERIFY(viewer->hasPicture());
    // This test does not call goods(), so there is no A001 here. The viewer must then drop the
    // picture it showed for P1.
    viewer->set_values("A001");
    viewer->FormShow();
    QVERIFY(!viewer->hasPicture());
    w->reject();
  }

  void view_mode_is_read_only() {
    goods();
    shell::ScriptedPrompter prompts;
    Tspbm1* w = open_record(3, "A001");
    // These four buttons are disabled, while BitBtn3 stays usable.
    for (QPushButton* b : {w->BitBtn1, w->BitBtn2, w->BitBtn4, w->BitBtn5}) QVERIFY(!b->isEnabled());
    QVERIFY(w->BitBtn3->isEnabled());
    QVERIFY(edit(w, "spmc")->isReadOnly());
    QVERIFY(!w->box("cbsf")->isEnabled());
    // Read-only stops typing but not setText(), so the window now holds a changed name and
    // savedata() itself has to refuse. The copy and add handlers are called directly for the same
    // reason: their buttons being disabled proves nothing about the handlers.
    edit(w, "spmc")->setText("改名");
    QVERIFY(!w->savedata());
    w->copyClick();
    w->addClick();
    QVERIFY(!w->load_picture("x.jpg"));
    QCOMPARE(text("select spmc from spbm where spbm='A001'"), QStringLiteral("苹果"));
    QCOMPARE(text("select count(*) from spbm"), QStringLiteral("4"));
    w->reject();
    // Leaving the window clears the shared code, so the next window opened does not pick it up.
    QVERIFY(para1.isEmpty());
  }

  void filter_conditions_data() {
    QTest::addColumn<QStringList>("boxes");  // Edit1..Edit10 by number: "n=value"
    QTest::addColumn<QStringList>("codes");
    // B001 comes first because of its zz 1; the others follow by code.
    QTest::newRow("none") << QStringList{} << QStringList{"B001", "A001", "A002", "B002"};
    QTest::newRow("code part") << QStringList{"1=a00"} << QStringList{"A001", "A002"};
    QTest::newRow("pinyin") << QStringList{"9=gz"} << QStringList{"A002"};
    // Conditions are joined with "and": A001 and A002 match the code and B002 the pinyin, but no
    // item matches both.
    QTest::newRow("code and pinyin") << QStringList{"1=A", "9=XY"} << QStringList{};
    QTest::newRow("quote") << QStringList{"3=O'N"} << QStringList{"B001"};
    // One item has a percent sign in its spgg. Taken as a wildcard, the sign would match all four.
    QTest::newRow("percent") << QStringList{"4=%"} << QStringList{"A002"};
    QTest::newRow("underscore") << QStringList{"5=_"} << QStringList{"A002"};
    // 690 begins three of the bar codes but equals none, so part of a bar code finds nothing.
    QTest::newRow("barcode exact") << QStringList{"2=690"} << QStringList{};
    QTest::newRow("barcode") << QStringList{"2=6903"} << QStringList{"B001"};
    // No item has category 01 itself; the three found come from 0101 and 0102.
    QTest::newRow("category and below") << QStringList{"8=01"} << QStringList{"A001", "A002", "B002"};
    QTest::newRow("leaf category") << QStringList{"8=0101"} << QStringList{"A001", "B002"};
    QTest::newRow("origin") << QStringList{"6=广"} << QStringList{"A002"};
    // SN9 lies in K1, the location set in sel_ckbm, and belongs to B002. The serial number then
    // decides alone: the code zzz, which matches nothing, is ignored.
    QTest::newRow("serial in stock") << QStringList{"10=SN9", "1=zzz"} << QStringList{"B002"};
    // SN8 lies in K2 and not in K1, so the serial number gives no result and the code condition
    // applies instead.
    QTest::newRow("serial elsewhere") << QStringList{"10=SN8", "1=A002"} << QStringList{"A002"};
  }
  void filter_conditions() {
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, codes);
    goods();
    c().exec("insert into serial (spbm, ckbm, sn, update_flag) values ('B002', 'K1', 'SN9', 2), "
             "('B001', 'K2', 'SN8', 2)");
    auto* f = shell::window<Tspbmgl>();
    f->FormShow();
    QCOMPARE(f->Edit7->text(), QStringLiteral("全部"));
    QLineEdit* edits[] = {f->Edit1, f->Edit2, f->Edit3, f->Edit4, f->Edit5,
                          f->Edit6, f->Edit7, f->Edit8, f->Edit9, f->Edit10};
    // Box numbers start at 1 and the array at 0. The second section() call returns everything
    // after the first equals sign.
    for (const QString& b : boxes) edits[b.section('=', 0, 0).toInt() - 1]->setText(b.section('=', 1));
    sel_ckbm = "K1";
    f->okClick();
    QCOMPARE(result_flag, 1);
    // The location and the serial number serve one search and are both cleared by okClick().
    QVERIFY(sel_ckbm.isEmpty());
    QVERIFY(f->Edit10->text().isEmpty());
    auto* list = shell::window<Tspbm>();
    list->apply_conditions(result_conditions);
    QCOMPARE(column(list->ADOQuery1, "spbm"), codes);
  }

  void picker_searches() {
    goods();
    c().exec("insert into sptz (ckbm, spbm, sl) values ('K1', 'A001', 1.234567), ('K2', 'A002', 3)");
    auto* p = shell::window<Tspbmcx>();
    // para1 names the location whose stock is shown. A001 has stock in K1 and A002 in K2, so A002
    // has to show 0 here.
    para1 = "K1";
    para2.clear();
    p->FormShow();
    QCOMPARE(p->ADOQuery1.rowCount(), 0);
    QCOMPARE(p->ComboBox1->currentIndex(), 5);
    QVERIFY(p->dxDBGrid1->isFieldVisible("kcsl"));
    // Mode 5 looks at pinyin, bar code, code and name; goods not in use too.
    p->Edit1->setText("gz");
    p->search();
    QCOMPARE(column(p->ADOQuery1, "spbm"), QStringList{"A002"});
    QCOMPARE(p->dxDBGrid1->cellText(0, "kcsl"), QStringLiteral("0"));
    // A search that finds nothing empties the grid; the next reads the table.
    p->Edit1->setText("none");
    p->search();
    QCOMPARE(p->ADOQuery1.rowCount(), 0);
    // Every code contains a 0, so this finds all four items, including B001 with zz 1.
    p->Edit1->setText("0");
    p->search();
    QCOMPARE(column(p->ADOQuery1, "spbm"), (QStringList{"A001", "A002", "B001", "B002"}));
    // The stock of 1.234567 is shown rounded to four decimals.
    QCOMPARE(p->dxDBGrid1->cellText(0, "kcsl"), QStringLiteral("1.2346"));
    // The category's goods, narrowed by the next search.
    p->tree_click(1);
    QCOMPARE(column(p->ADOQuery1, "spbm"), (QStringList{"A001", "B002"}));
    p->ComboBox1->setCurrentIndex(1);
    p->Edit1->setText("香");
    p->search();
    QCOMPARE(column(p->ADOQuery1, "spbm"), QStringList{"B002"});
    p->Edit1->clear();
    p->search();
    QCOMPARE(column(p->ADOQuery1, "spbm"), (QStringList{"A001", "B002"}));
    // The first row is taken, as no other was selected. The code goes to result1, the name to
    // result2, and 2 marks a choice.
    p->choose();
    QCOMPARE(result_flag, 2);
    QCOMPARE(result1, QStringLiteral("A001"));
    QCOMPARE(result2, QStringLiteral("苹果"));
    // Text handed over in para2 runs at once and is taken.
    sys_config.KG[5] = false;
    para1.clear();
    // A search text in para2 makes FormShow() search at once. It is cleared on use, so the next
    // opening does not repeat it.
    para2 = "6903";
    p->FormShow();
    QVERIFY(para2.isEmpty());
    QVERIFY(!p->dxDBGrid1->isFieldVisible("kcsl"));
    QCOMPARE(column(p->ADOQuery1, "spbm"), QStringList{"B001"});
    p->cancel();
    QCOMPARE(result_flag, 0);
  }

  void list_tree_and_delete() {
    goods();
    c().exec("insert into sptz (ckbm, spbm, sl) values ('K1', 'A001', 1)");
    auto* list = shell::window<Tspbm>();
    list->FormShow();
    QCOMPARE(column(list->ADOQuery1, "spbm"), (QStringList{"B001", "A001", "A002", "B002"}));
    QCOMPARE(list->dxDBGrid1->cellText(1, "flmc"), QStringLiteral("饼干"));
    // A parent category shows only its own goods.
    int food = -1, biscuits = -1;
    // Tags run from 0 to 3, one per category. The nodes are looked up by name so that the test
    // does not depend on their order.
    for (int r = 0; r < 4; ++r) {
      auto* it = list->TreeView1->itemOfTag(r);
      QVERIFY(it);
      if (it->text(0) == "食品") food = r;
      if (it->text(0) == "饼干") biscuits = r;
    }
    list->tree_click(food);
    QCOMPARE(list->ADOQuery1.rowCount(), 0);
    list->tree_click(biscuits);
    QCOMPARE(column(list->ADOQuery1, "spbm"), (QStringList{"A001", "B002"}));
    shell::ScriptedPrompter prompts;
    // One answer is queued for each of the two delete_row() calls: the first meets A001, which has
    // a stock row, and the second deletes B002.
    prompts.yes().yes();
    list->select_row(0);
    list->delete_row();
    QCOMPARE(prompts.messages(), QStringList{"已使用不能删除。   "});
    QCOMPARE(column(list->ADOQuery1, "spbm"), (QStringList{"A001", "B002"}));
    list->select_row(1);
    list->delete_row();
    QCOMPARE(column(list->ADOQuery1, "spbm"), QStringList{"A001"});
    QCOMPARE(text("select count(*) from spbm"), QStringLiteral("3"));
  }

  void list_reads_in_chunks() {
    // This makes 450 items, G1001 to G1450. Each hundredth has zz 1, so G1100, G1200, G1300 and
    // G1400 must come before the rest.
    c().exec("with recursive s(i) as (select 1 union all select i+1 from s where i<450) "
             "insert into spbm (spbm, spmc, fl, zz) select 'G' || (1000+i), '商品' || i, '0101', "
             "case when i % 100 = 0 then 1 else 0 end from s");
    auto* list = shell::window<Tspbm>();
    list->FormShow();
    const int chunk = masterdata::GoodsPager::kChunk;
    // Opening reads at least one chunk but not the whole table. G1100 is already on top, although
    // its code lies beyond ninety-nine others.
    QVERIFY(list->ADOQuery1.rowCount() >= chunk && list->ADOQuery1.rowCount() < 450);
    QCOMPARE(list->ADOQuery1.text(0, "spbm"), QStringLiteral("G1100"));
    auto* model = list->dxDBGrid1->model();
    QVERIFY(model->canFetchMore({}));
    while (model->canFetchMore({})) model->fetchMore({});
    QCOMPARE(list->ADOQuery1.rowCount(), 450);
    QStringList expected;
    // The expected order is the four items with zz 1, then the other 446 by code, which also shows
    // that no row is lost or repeated where chunks meet.
    for (int i : {100, 200, 300, 400}) expected << QStringLiteral("G%1").arg(1000 + i);
    for (int i = 1; i <= 450; ++i)
      if (i % 100) expected << QStringLiteral("G%1").arg(1000 + i);
    QCOMPARE(column(list->ADOQuery1, "spbm"), expected);
    // Back from the record window the saved row is found, however far down.
    list->FormShow();
    // FormShow() has started the list again from the top. Four items with zz 1 take rows 0 to 3,
    // and G1449 is the 445th of the others, so its row is 4 + 444 = 448. The small g shows that
    // case does not matter.
    QCOMPARE(list->pager().locate("g1449"), 448);
  }

  void queries_use_indexes() {
    auto* list = shell::window<Tspbm>();
    list->FormShow();
    list->tree_click(1);
    // The chunk statements walk an index, never the whole table first.
    const QString plan = test::full_scan_in_plan(
        c(), "select spbm.* from spbm where 1=1 and (spbm.fl=?) order by spbm.spbm limit ?", {"0101", 200});
    QVERIFY2(plan.isEmpty(), qPrintable(plan));
    // Later chunks go on from the last code read, with spbm>?, instead of counting past the rows
    // already read.
    const QString plan2 = test::full_scan_in_plan(
        c(), "select spbm.* from spbm where 1=1 and spbm.zz=? and spbm.spbm>? order by spbm.spbm limit ?",
        {0, "A", 200});
    QVERIFY2(plan2.isEmpty(), qPrintable(plan2));
  }

  // How other windows open these, by class name and shared state, with the
  // keyboard: Enter in the grid chooses, Esc cancels.
  void protocol_by_name() {
    goods();
    c().exec("insert into sptz (ckbm, spbm, sl) values ('K1', 'A001', 2)");
    // Lookup by class name works from the registry, so the windows must be registered before the
    // first show_registered_window().
    masterdata::register_windows();
    para1 = "K1";
    para2 = "苹果";
    // The flag is set to 0 first, so the 2 checked below has to come from this choice.
    result_flag = 0;
    test::ModalScript script;
    script.on("Tspbmcx", [](QWidget* w) {
      auto* p = static_cast<Tspbmcx*>(w);
      QCOMPARE(p->dxDBGrid1->cellText(0, "kcsl"), QStringLiteral("2"));
      QTest::keyClick(p->dxDBGrid1, Qt::Key_Return);
    });
    QVERIFY(show_registered_window("Tspbmcx"));
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(result_flag, 2);
    QCOMPARE(result1, QStringLiteral("A001"));
    QCOMPARE(result2, QStringLiteral("苹果"));
    // The flag still holds 2 from the choice above, so the 0 expected afterwards proves that Esc
    // resets it.
    script.on("Tspbmcx", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QVERIFY(show_registered_window("Tspbmcx"));
    QVERIFY(script.done());
    QCOMPARE(result_flag, 0);

    script.on("Tspbmgl", [](QWidget* w) {
      auto* f = static_cast<Tspbmgl*>(w);
      QTest::keyClicks(f->Edit1, "b0");
      QTest::keyClick(f->Edit1, Qt::Key_Return);
      // In the filter Enter moves on to the next box and does not confirm, so okClick() is called
      // separately.
      QCOMPARE(QApplication::focusWidget(), f->Edit2);
      f->okClick();
    });
    QVERIFY(show_registered_window("Tspbmgl"));
    QVERIFY(script.done());
    QCOMPARE(result_flag, 1);
    QVERIFY(result_conditions.find("spbm"));
    // The condition holds the text as typed, without wildcards or a change of case.
    QCOMPARE(result_conditions.find("spbm")->value.toString(), QStringLiteral("b0"));

    open_mode = 3;
    para1 = "A002";
    script.on("Tspbm1", [](QWidget* w) {
      auto* e = static_cast<Tspbm1*>(w);
      QCOMPARE(edit(e, "spmc")->text(), QStringLiteral("广州酒家"));
      QVERIFY(!e->BitBtn2->isEnabled());
      QTest::keyClick(w, Qt::Key_Escape);
    });
    QVERIFY(show_registered_window("Tspbm1"));
    QVERIFY(script.done());
    QVERIFY(para1.isEmpty());
  }

  // Not a check: with TALLYRA_SHOTS naming a folder (scripts/screenshots.sh)
  // it photographs the goods record and the goods picker.
  void screenshots() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("TALLYRA_SHOTS not set");
    goods();
    c().exec("insert into jbdwbm (bm, mc) values ('01', '个'), ('02', '包')");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('K1', 'A001', 12.5)");
    auto shoot = [&](QWidget* w, const QString& name) {
      w->move(40, 40);
      w->show();
      w->raise();
      w->activateWindow();
      // The wait gives the window system time to place and paint the window before the picture is
      // taken.
      QTest::qWait(1500);
      shots::shoot(dir + "/" + name);
      w->hide();
    };
    open_mode = 2;
    para1 = "A001";
    shoot(shell::window<Tspbm1>(), "goods_record.png");
    para1 = "K1";
    para2 = "a";
    auto* p = shell::window<Tspbmcx>();
    // The picker is shown first so that the search text in para2 runs and fills the grid. Its box
    // can then be emptied for the picture; the show() inside shoot() does nothing on a window
    // already visible, so the rows stay.
    p->show();
    p->Edit1->setText("");
    shoot(p, "goods_picker.png");
    para1.clear();
  }
};

// As the Q_OBJECT class is defined in this source file, its .moc file has to be included after it.
TALLYRA_TEST_MAIN(GoodsTest)
#include "dbtest_goods.moc"
