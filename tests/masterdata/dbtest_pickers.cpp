// The picker protocol: presets, searches, choices and cancels, leaf-only
// category pickers and the employees offered.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "masterdata/categories/categories.h"
#include "masterdata/categories/warehouse_categories.h"
#include "masterdata/regions/regions.h"
#include "masterdata/staff/staff.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

using masterdata::GridPickerBase;

namespace {

// Reads column 0 of each model row in the grid's own order, so a comparison on the raw result
// checks the order too. Tests that only care which rows are there sort the list first.
QStringList codes(const GridPickerBase& p) {
  QStringList out;
  auto* m = p.dxDBGrid1->model();
  for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
  return out;
}

}  // namespace

// The tests and pickers talk through globals: para1 carries the preset in, result_flag answers 2
// for a choice and 0 otherwise, and result1 and result2 receive the chosen code and name. Most
// tests call FormShow, search, choose and cancel directly, without a modal loop. Those that go
// through run_picker first register a ModalScript handler, which acts on the dialog while the call
// is blocked.
class PickersTest : public QObject {
  Q_OBJECT
 private:
  // Exists only between init and cleanup. c() dereferences it unchecked, so the database can't be
  // used outside that span.
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // The names overlap on purpose: 东 occurs in 01 and 02, 华 in 01 and 03, while 华南 is the full name
  // of 03 alone.
  void regions() {
    c().exec("insert into dqbm (dqbm, dqmc) values ('01', '华东'), ('0101', '上海'), ('02', '东北'), ('03', '华南')");
  }
  // Builds one parent, 01, with leaves 0101 and 0102, plus the top-level leaves 02 and 03. Row 03
  // has a null pybm, so a pinyin search misses it, and it shares the name 零食 with 0102, so a name
  // search finds both.
  void categories(const QString& table) {
    c().exec(QStringLiteral("insert into %1 (id, parent, flbm, flmc, pybm, leval, sonnum) values "
                            "('01', '-1', '01', '食品', 'SP', 1, -1), "
                            "('02', '01', '0101', '张三饼', 'ZSB', 2, 0), "
                            "('03', '01', '0102', '零食', 'LS', 2, 0), "
                            "('04', '-1', '02', '日用', 'RY', 1, 0), "
                            "('05', '-1', '03', '零食', null, 1, 0)")
                 .arg(table));
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // Operator 1 is the czyxx row whose bz20 the rights test switches off.
    czy_id = 1;
  }
  void cleanup() {
    // The windows go first, while the account set and its connection still exist.
    shell::clear_windows();
    set.reset();
  }

  // The box column is what FormShow leaves in Edit1: empty when the preset is blank or matches a
  // code or full name, the preset itself when it had to be searched for.
  void presets_position_or_search_data() {
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("box");
    const QStringList all{"01", "0101", "02", "03"};
    QTest::newRow("none") << "" << all << "01" << "";
    QTest::newRow("code") << "02" << all << "02" << "";
    QTest::newRow("code, other case of letters") << "0101" << all << "0101" << "";
    QTest::newRow("full name") << "华南" << all << "03" << "";
    // 东 is no code or full name, so it filters: 华东 and 东北 match, giving 01 and 02 with the first
    // one current.
    QTest::newRow("part of a name") << "东" << QStringList{"01", "02"} << "01" << "东";
    // A preset that matches nothing leaves the whole list in place. The same kind of text typed
    // into the box and searched empties the grid instead.
    QTest::newRow("found nowhere") << "西藏" << all << "01" << "西藏";
  }
  void presets_position_or_search() {
    QFETCH(QString, preset);
    QFETCH(QStringList, listed);
    QFETCH(QString, current);
    QFETCH(QString, box);
    regions();
    auto* p = shell::window<Tdqbmcx>();
    // A stale 2 from an earlier choice, so that the 0 checked below proves FormShow resets the
    // flag.
    result_flag = 2;
    para1 = preset;
    p->FormShow();
    QCOMPARE(result_flag, 0);
    QCOMPARE(codes(*p), listed);
    QCOMPARE(p->current_code(), current);
    QCOMPARE(p->Edit1->text(), box);
    QCOMPARE(para1, preset);  // the caller's text is kept
  }

  void choosing_and_cancelling() {
    regions();
    auto* p = shell::window<Tdqbmcx>();
    result1 = result2 = QString();
    para1 = "02";
    p->FormShow();
    p->choose();
    QCOMPARE(result_flag, 2);
    QCOMPARE(result1, QStringLiteral("02"));
    QCOMPARE(result2, QStringLiteral("东北"));

    // A cancel after an earlier choice answers 0 and leaves the slots.
    para1 = "03";
    p->FormShow();
    p->cancel();
    QCOMPARE(result_flag, 0);
    // The slots still hold the earlier choice, so a caller has to look at result_flag before
    // reading them.
    QCOMPARE(result1, QStringLiteral("02"));

    // 选中 on an empty list chooses nothing.
    para1.clear();
    p->FormShow();
    p->Edit1->setText("没有");
    p->search();
    QCOMPARE(p->visible_count(), 0);
    p->choose();
    QCOMPARE(result_flag, 0);
    QCOMPARE(result1, QStringLiteral("02"));

    // Through the caller's helper, shown for real: Esc cancels.
    test::ModalScript script;
    script.on("Tdqbmcx", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QVERIFY(!masterdata::run_picker(p, "01"));
    QVERIFY(script.done() && !script.failed());
    test::ModalScript enter;
    enter.on("Tdqbmcx", [](QWidget* w) {
      auto* picker = static_cast<Tdqbmcx*>(w);
      // The preset 华南 has already placed the grid on 03, so Return alone chooses that row.
      QTest::keyClick(picker->dxDBGrid1, Qt::Key_Return);
    });
    const auto chosen = masterdata::run_picker(p, "华南");
    QVERIFY(enter.done() && !enter.failed());
    QVERIFY(chosen);
    QCOMPARE(chosen->code, QStringLiteral("03"));
  }

  // Enter in a picker's search box searches what is typed and puts the
  // focus on the grid, the picker still open; Enter in the grid then
  // chooses its current row (the first the search found, or the one moved
  // to), and on a grid the text found nothing in it closes unchosen.
  void enter_in_the_search_box_searches_data() {
    // The found codes are written in sorted order, because the test sorts the grid's codes before
    // comparing. A flag of 0 goes with an empty code.
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("down");  // Down presses in the grid before Enter
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("code");
    QTest::newRow("regions, typed text: the first it finds")
        << "Tdqbmcx" << "" << "华" << 0 << QStringList{"01", "03"} << 2 << "01";
    QTest::newRow("regions, typed text: the next row") << "Tdqbmcx" << "" << "华" << 1 << QStringList{"01", "03"} << 2 << "03";
    QTest::newRow("regions, a text found nowhere") << "Tdqbmcx" << "" << "西藏" << 0 << QStringList{} << 0 << "";
    // An empty box in a category picker lists the leaves that have a pinyin code, so 03 is absent,
    // and so is the parent 01.
    QTest::newRow("partner categories, empty box: the first")
        << "Twlflbmcx" << "" << "" << 0 << QStringList{"0101", "0102", "02"} << 2 << "0101";
    QTest::newRow("partner categories, typed text") << "Twlflbmcx" << "" << "LS" << 0 << QStringList{"0102"} << 2 << "0102";
    QTest::newRow("goods categories, the preset") << "Tflbmcx" << "日用" << "" << 0 << QStringList{"02"} << 2 << "02";
  }
  void enter_in_the_search_box_searches() {
    QFETCH(QString, picker);
    QFETCH(QString, preset);
    QFETCH(QString, typed);
    QFETCH(int, down);
    QFETCH(QStringList, found);
    QFETCH(int, flag);
    QFETCH(QString, code);
    regions();
    categories("wlflbm");
    categories("flbm");
    // The three pickers are unrelated types to the conditional operator, so each branch is cast to
    // QDialog to give it one common type.
    QDialog* w = picker == "Tdqbmcx"     ? static_cast<QDialog*>(shell::window<Tdqbmcx>())
                 : picker == "Twlflbmcx" ? static_cast<QDialog*>(shell::window<Twlflbmcx>())
                                         : static_cast<QDialog*>(shell::window<Tflbmcx>());
    auto* p = static_cast<masterdata::GridPickerBase*>(w);
    result1.clear();
    test::ModalScript script;
    // The captures by reference hold because run_picker returns before these locals go out of
    // scope. A failed check in here returns from the lambda only, not from the test function.
    script.on(picker, [&](QWidget*) {
      p->Edit1->setFocus();
      // With nothing typed, the box stays as the preset left it, and Return searches on that.
      if (!typed.isEmpty()) p->Edit1->insert(typed);  // as typed (Chinese comes through the input method)
      QTest::keyClick(p->Edit1, Qt::Key_Return);
      QVERIFY(p->isVisible());
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p->dxDBGrid1));
      QStringList listed = codes(*p);
      listed.sort();
      QCOMPARE(listed, found);
      for (int i = 0; i < down; ++i) QTest::keyClick(p->dxDBGrid1, Qt::Key_Down);
      QTest::keyClick(p->dxDBGrid1, Qt::Key_Return);
    });
    const auto chosen = masterdata::run_picker(w, preset);
    QVERIFY(script.done() && !script.failed());
    QVERIFY(!p->isVisible());
    QCOMPARE(result_flag, flag);
    // No choice is compared as an empty string, which is what the row found nowhere expects.
    QCOMPARE(chosen ? chosen->code : QString(), code);
  }

  void adding_needs_the_master_data_right() {
    regions();
    auto* p = shell::window<Tdqbmcx>();
    para1.clear();
    p->FormShow();
    QVERIFY(p->BitBtn3->isEnabled());
    // The right is read again at each FormShow: the same window had the button enabled a moment
    // ago and disables it on the next showing.
    c().exec("update czyxx set bz20=0 where id=1");
    p->FormShow();
    QVERIFY(!p->BitBtn3->isEnabled());
  }

  void category_pickers_offer_leaves_only_data() {
    QTest::addColumn<QString>("family");
    QTest::newRow("goods") << "flbm";
    QTest::newRow("partners") << "wlflbm";
  }
  void category_pickers_offer_leaves_only() {
    QFETCH(QString, family);
    categories(family);
    masterdata::CategoryPickerBase* p = family == "flbm" ? static_cast<masterdata::CategoryPickerBase*>(
                                                               shell::window<Tflbmcx>())
                                                         : shell::window<Twlflbmcx>();
    para1.clear();
    p->FormShow();
    // No preset, empty box, pinyin mode: every leaf with a pinyin code.
    QStringList leaves = codes(*p);
    leaves.sort();
    // Row 03 drops out for its null pinyin code and 01 because it has children.
    QCOMPARE(leaves, (QStringList{"0101", "0102", "02"}));
    // The tree, unlike the grid, does show the parent: 01, 02 and 03 are its top-level entries.
    QCOMPARE(p->TreeView1->topLevelItemCount(), 3);

    struct Case {
      int mode;
      QString typed;
      QStringList found;
    };
    // Code 01 contains the text 01 as well, but as a parent it stays out, leaving 0101 and 0102.
    // In name mode the null pinyin code no longer matters, so 03 appears beside 0102.
    const Case cases[] = {
        {0, "zs", {"0101"}},         // pinyin, either case
        {1, "01", {"0101", "0102"}},  // code contains
        {2, "零食", {"0102", "03"}},  // name contains
        {1, "%", {}},                 // typed wildcards match literally
    };
    for (const Case& k : cases) {
      p->ComboBox1->setCurrentIndex(k.mode);
      p->Edit1->setText(k.typed);
      p->search();
      QStringList got = codes(*p);
      got.sort();
      QCOMPARE(got, k.found);
      // A search empties the box, so the next one starts from blank text.
      QCOMPARE(p->Edit1->text(), QString());
    }

    // A parent in the tree yields nothing; a leaf its namesakes.
    p->tree_click(0);  // 食品, a parent
    QCOMPARE(p->visible_count(), 0);
    p->choose();
    QCOMPARE(result_flag, 0);

    // A preset: leaves containing it, positioned on the code; it holds for
    // every search of this showing.
    para1 = "01";
    p->FormShow();
    QStringList got = codes(*p);
    got.sort();
    QCOMPARE(got, (QStringList{"0101", "0102"}));
    para1 = "0102";
    p->FormShow();
    QCOMPARE(p->current_code(), QStringLiteral("0102"));
    p->ComboBox1->setCurrentIndex(2);
    p->Edit1->setText("日用");
    p->search();
    // 日用 alone would find 02, but the preset 0102 still governs the list, so the typed text
    // changes nothing.
    QCOMPARE(codes(*p), QStringList{"0102"});
    p->choose();
    QCOMPARE(result_flag, 2);
    QCOMPARE(result1, QStringLiteral("0102"));
    QCOMPARE(result2, QStringLiteral("零食"));
  }

  void category_picker_forgets_the_preset_when_closed() {
    categories("flbm");
    auto* p = shell::window<Tflbmcx>();
    test::ModalScript script;
    script.on("Tflbmcx", [](QWidget* w) { static_cast<Tflbmcx*>(w)->cancel(); });
    QVERIFY(!masterdata::run_picker(p, "02"));
    QVERIFY(script.done() && !script.failed());
    // The preset was 02. Emptying para1 on close keeps it from narrowing a later showing, since a
    // category preset filters every search.
    QCOMPARE(para1, QString());
  }

  void warehouse_category_picker_offers_parents_too() {
    c().exec("insert into ckflbm (id, parent, flbm, flmc) values ('01', '-1', '01', '主仓'), ('02', '01', '0101', '冷库')");
    auto* p = shell::window<Tckflbmcx>();
    para1.clear();
    p->FormShow();
    // Compared unsorted, so this also fixes the order: the parent 01 comes before its child 0101.
    QCOMPARE(codes(*p), (QStringList{"01", "0101"}));
  }

  // A zz of 1 marks the one who left, 002. Presetting that code therefore behaves like a text
  // found nowhere: the full list stays and the text remains in the box.
  void employees_who_left_are_never_offered() {
    c().exec("insert into ygbm (ygbm, ygmc, zz) values ('001', '张三', 0), ('002', '李四', 1), ('003', '王五', 0), "
             "('E0000000000000000009', '赵六', 0)");
    auto* p = shell::window<Tygbmcx>();
    para1 = "002";
    p->FormShow();
    QCOMPARE(codes(*p), (QStringList{"001", "003", "E0000000000000000009"}));
    QCOMPARE(p->Edit1->text(), QStringLiteral("002"));
    p->Edit1->setText("李");
    p->search();
    QCOMPARE(p->visible_count(), 0);
    // Code against the first 20 characters, name against the first 10.
    para1 = QStringLiteral("e0000000000000000009-more");
    p->FormShow();
    // Cut to 20 characters, the preset becomes e0000000000000000009, which matches the code
    // regardless of letter case. The list isn't narrowed, so all three employees remain.
    QCOMPARE(p->current_code(), QStringLiteral("E0000000000000000009"));
    QCOMPARE(p->visible_count(), 3);
    para1 = QStringLiteral("王五");
    p->FormShow();
    QCOMPARE(p->current_code(), QStringLiteral("003"));
  }

  // Not a check: with TALLYRA_SHOTS naming a folder (scripts/screenshots.sh
  // runs it on a virtual display with a window manager) it shows the region
  // list and the goods-category picker and photographs the screen.
  void screenshots() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("TALLYRA_SHOTS not set");
    regions();
    // The parent column takes a row id, not a code, so it is looked up from the inserted rows.
    // Together with the update below this gives three levels: 01, 0101, 010101.
    c().exec("insert into dqbm (dqbm, dqmc, bz, parent) select '010101', '浦东', '新区', id from dqbm where dqbm='0101'");
    c().exec("update dqbm set parent=(select id from dqbm where dqbm='01') where dqbm='0101'");
    categories("flbm");
    auto shoot = [&](QWidget* w, const QString& name) {
      w->show();
      w->raise();
      w->activateWindow();
      // Keeps the event loop running so the window can be placed and painted before the screen is
      // captured.
      QTest::qWait(1500);
      shots::shoot(dir + "/" + name);
      w->hide();
    };
    auto* list = shell::window<Tdqbm>();
    list->move(40, 40);
    shoot(list, "region_list.png");
    auto* picker = shell::window<Tflbmcx>();
    // Set before the picker is shown, so the preset is there when it opens. Line by line nothing
    // else resets para1 between tests, hence the clear at the end.
    para1 = "01";
    picker->move(40, 40);
    shoot(picker, "goods_category_picker.png");
    para1.clear();
  }
};

// The test class with Q_OBJECT lives in a .cpp file, so moc's output has to be included below for
// it to link.
TALLYRA_TEST_MAIN(PickersTest)
#include "dbtest_pickers.moc"
