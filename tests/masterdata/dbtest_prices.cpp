// Price maintenance and the price and discount tracking views.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "masterdata/goods/goods.h"
#include "masterdata/prices/prices.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

// Drives the price list, its single and formula edit windows and the two tracking views against a
// fresh account set per test. init opens the set, makes operator 1 current and inserts four goods,
// whose numbers the expectations below are worked from. A test takes its windows from
// shell::window, calls FormShow to load the rows, acts through the edit or filter window, and then
// checks the grid, the table or both. Windows and the result_ variables are shared state, so a
// filter window's okClick has to run before its conditions are applied.
class PricesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  double number(const QString& sql) { return db::to_double(c().scalar(sql)); }

  // A1 has a cost that makes margins round, A2 has ysj1 0 and so no price to divide by, and B1 is
  // alone in category 02. Z1 carries zz 1, which keeps it out of the list; it shows whether a
  // change reaches goods not listed.
  void goods() {
    c().exec("insert into spbm (spbm, spmc, fl, ysj1, ysj2, lsj, zxjj, cbjj, kcsl, zz) values "
             "('A1', '苹果', '01', 10, 0, 12, 7, 8.333, 2, 0), "
             "('A2', '香蕉', '01', 0, 0, 5, 3, 2.5, 3.5, 0), "
             "('B1', '梨', '02', 4, 0, 6, 2, 1, 1, 0), "
             "('Z1', '停用品', '01', 9, 0, 9, 9, 9, 0, 1)");
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_id = 1;
    goods();
  }
  void cleanup() {
    // The windows go first, so none of them outlives the account set its rows were read from.
    shell::clear_windows();
    set.reset();
  }

  void list_and_margin() {
    auto* w = shell::window<Twjgl>();
    w->FormShow();
    // Goods in use only, by code.
    QCOMPARE(w->ADOQuery1.rowCount(), 3);
    // Margin is taken on ysj1: (10 - 8.333) / 10 = 16.67 percent. A2 has ysj1 0 and shows 0
    // instead of dividing by it.
    QCOMPARE(w->dxDBGrid1->cellText(0, "ml"), QStringLiteral("16.67"));
    QCOMPARE(w->dxDBGrid1->cellText(1, "ml"), QStringLiteral("0"));
    // 2 + 3.5 + 1 for the three listed goods.
    QCOMPARE(w->dxDBGrid1->footerText("kcsl"), QStringLiteral("6.5"));
    // Without the cost right cost and margin show 0.
    c().exec("update czyxx set bz28=0 where id=1");
    w->FormShow();
    QCOMPARE(w->dxDBGrid1->cellText(0, "cbjj"), QStringLiteral("0"));
    // Worked from the hidden cost of 0 the margin would read 100, so it has to be blanked along
    // with the cost.
    QCOMPARE(w->dxDBGrid1->cellText(0, "ml"), QStringLiteral("0"));
  }

  // The lists keep their first two columns in view while the others scroll.
  void frozen_columns_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("物价管理") << "Twjgl";
    QTest::newRow("价格折扣跟踪") << "Tzkgz";
    QTest::newRow("退货价格折扣跟踪") << "Ttuihuozkgz";
  }
  void frozen_columns() {
    QFETCH(QString, window);
    // The branches have different window types but yield the same grid type. A name other than the
    // first two falls to the last window.
    ui::Grid* grid = window == "Twjgl"   ? shell::window<Twjgl>()->dxDBGrid1
                     : window == "Tzkgz" ? shell::window<Tzkgz>()->dxDBGrid1
                                         : shell::window<Ttuihuozkgz>()->dxDBGrid1;
    QCOMPARE(grid->frozenColumns(), 2);
  }

  void single_edit() {
    shell::ScriptedPrompter prompts;
    auto* w = shell::window<Twjgl>();
    w->FormShow();
    // The edit window works on the list's current row, here A1, so the list has to be shown before
    // it.
    auto* e = shell::window<Twjgl1>();
    e->FormShow();
    QCOMPARE(e->prices[0]->text(), QStringLiteral("10"));
    e->prices[0]->setText("20");
    // An emptied box is stored as 0, and the negative price typed below is stored as it stands.
    // The checks tie index 0 to ysj1, 3 to lsj and 4 to zdsj.
    e->prices[3]->clear();
    e->prices[4]->setText("-1");
    QVERIFY(e->okClick());
    QCOMPARE(number("select ysj1 from spbm where spbm='A1'"), 20.0);
    QCOMPARE(number("select lsj from spbm where spbm='A1'"), 0.0);
    QCOMPARE(number("select zdsj from spbm where spbm='A1'"), -1.0);
    // The list shows the new margin without reading again.
    QCOMPARE(w->dxDBGrid1->cellText(0, "ml"), QStringLiteral("58.34"));
    // 取消 drops what was typed.
    e->FormShow();
    e->prices[1]->setText("99");
    e->reject();
    QCOMPARE(number("select ysj2 from spbm where spbm='A1'"), 0.0);
  }

  void formula_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("constant");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QList<double>>("values");  // A1, A2, B1
    // Source 0 is cbjj: 8.333 x 1.2 = 9.9996, which two decimals round to 10.
    QTest::newRow("retail = cost x 1.2") << 3 << 0 << 2 << "1.2" << 2 << "lsj" << QList<double>{10, 3, 1.2};
    // Source 1 is zxjj, so 7 + 0.005 = 7.005. The third decimal survives although two are chosen:
    // adding does not round.
    QTest::newRow("add keeps decimals") << 0 << 1 << 0 << "0.005" << 2 << "ysj1" << QList<double>{7.005, 3.005, 2.005};
    // Source 2 is lsj, and 12, 5 and 6 each lose 1.
    QTest::newRow("subtract") << 4 << 2 << 1 << "1" << 2 << "zdsj" << QList<double>{11, 4, 5};
    // Source 3 is ysj1 and the result is rounded to whole numbers: 10 / 3 gives 3, 0 / 3 gives 0
    // and 4 / 3 gives 1.
    QTest::newRow("divide whole") << 2 << 3 << 3 << "3" << 0 << "ysj3" << QList<double>{3, 0, 1};
    // Index -1 leaves the source box without a choice; 8.333 x 2 = 16.666 then becomes 16.7 at one
    // decimal.
    QTest::newRow("no source is cost") << 1 << -1 << 2 << "2" << 1 << "ysj2" << QList<double>{16.7, 5, 2};
    // A constant of 0 changes nothing, so the values are the lsj the goods began with; otherwise
    // every retail price would drop to 0.
    QTest::newRow("constant 0") << 3 << 0 << 2 << "0" << 2 << "lsj" << QList<double>{12, 5, 6};
  }
  void formula() {
    QFETCH(int, target);
    QFETCH(int, source);
    QFETCH(int, op);
    QFETCH(QString, constant);
    QFETCH(int, decimals);
    QFETCH(QString, column);
    QFETCH(QList<double>, values);
    shell::ScriptedPrompter prompts;
    prompts.yes();
    // Read before the run because Z1's starting value depends on the column: 9 for lsj, 0 for
    // ysj2.
    const double outside = number(QStringLiteral("select %1 from spbm where spbm='Z1'").arg(column));
    auto* w = shell::window<Twjgl>();
    w->FormShow();
    auto* f = shell::window<Twjgl2>();
    f->ComboBox1->setCurrentIndex(target);
    f->ComboBox2->setCurrentIndex(source);
    f->ComboBox3->setCurrentIndex(op);
    f->Edit1->setText(constant);
    f->ComboBox4->setCurrentIndex(decimals);
    f->okClick();
    // A run that changes prices asks once; a constant of 0 ends before the question.
    QCOMPARE(prompts.entries().size(), constant == "0" ? 0 : 1);
    const char* codes[] = {"A1", "A2", "B1"};
    for (int i = 0; i < 3; ++i)
      QCOMPARE(number(QStringLiteral("select %1 from spbm where spbm='%2'").arg(column, codes[i])), values[i]);
    // Goods outside the list keep their prices.
    QCOMPARE(number(QStringLiteral("select %1 from spbm where spbm='Z1'").arg(column)), outside);
  }

  void formula_follows_filter_and_no() {
    shell::ScriptedPrompter prompts;
    auto* w = shell::window<Twjgl>();
    w->FormShow();
    // Category 02 leaves B1 alone in the list, and the formula works on the rows listed.
    shell::ConditionSet only;
    only.add("fl", shell::Match::StartsWith, "02");
    w->apply_conditions(only);
    QCOMPARE(w->ADOQuery1.rowCount(), 1);
    auto* f = shell::window<Twjgl2>();
    f->ComboBox1->setCurrentIndex(3);
    f->ComboBox2->setCurrentIndex(0);
    f->ComboBox3->setCurrentIndex(2);
    f->Edit1->setText("10");
    // The answer is queued before okClick, which asks while it runs. After no, B1 keeps 6; after
    // yes it gets its cost 1 x 10 = 10.
    prompts.no();
    f->okClick();
    QCOMPARE(number("select lsj from spbm where spbm='B1'"), 6.0);
    prompts.yes();
    f->okClick();
    QCOMPARE(number("select lsj from spbm where spbm='B1'"), 10.0);
    // A1 is filtered out; had the formula reached it, lsj would be 83.33 instead of 12.
    QCOMPARE(number("select lsj from spbm where spbm='A1'"), 12.0);
    // The filter stays in force at the next showing.
    w->FormShow();
    QCOMPARE(w->ADOQuery1.rowCount(), 1);
  }

  void tracking_rights_and_filter_data() {
    QTest::addColumn<int>("bz1");
    QTest::addColumn<int>("bz2");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QStringList>("rows");  // spbm/wldwbm
    QTest::newRow("all") << 1 << 1 << "" << "" << QStringList{"01/W1", "010/W1", "101/W2", "9/W2"};
    QTest::newRow("partner only") << 1 << 1 << "W2" << "" << QStringList{"101/W2", "9/W2"};
    // The goods filter matches anywhere in the code: 01 is found in 01, 010 and 101 but not in 9.
    // Rows are expected in text order, which puts 101 before 9.
    QTest::newRow("code contained") << 0 << 1 << "" << "01" << QStringList{"01/W1", "010/W1", "101/W2"};
    QTest::newRow("no sales right") << 1 << 0 << "W1" << "" << QStringList{"01/W1", "010/W1"};
  }
  void tracking_rights_and_filter() {
    QFETCH(int, bz1);
    QFETCH(int, bz2);
    QFETCH(QString, partner);
    QFETCH(QString, goods);
    QFETCH(QStringList, rows);
    c().exec("update czyxx set bz1=?, bz2=? where id=1", {bz1, bz2});
    // Both tables get the same rows, so one set of expectations serves both views. The sale
    // columns are left out on purpose of the checks at the end.
    for (const char* table : {"pricetrack", "pricetracktuihuo"})
      c().exec(QStringLiteral("insert into %1 (spbm, spmc, wldwbm, wldwmc, buyprice, buydiscount, buydatetime) "
                              "values ('01', 'a', 'W1', 'w', 5, 0.9, '2026-01-02 10:00:00'), "
                              "('010', 'b', 'W1', 'w', 6, 1, '2026-01-02 10:00:00'), "
                              "('101', 'c', 'W2', 'v', 7, 1, '2026-01-02 10:00:00'), "
                              "('9', 'd', 'W2', 'v', 8, 1, '2026-01-02 10:00:00')")
                   .arg(table));
    for (PriceTrackView* v : std::initializer_list<PriceTrackView*>{shell::window<Tzkgz>(), shell::window<Ttuihuozkgz>()}) {
      v->FormShow();
      auto* f = shell::window<Tzkgzgl>();
      f->FormShow();
      // Set after FormShow, so that showing the window cannot overwrite them. okClick then turns
      // them into result_conditions, which the view applies.
      f->partnerCode = partner;
      f->goodsCode = goods;
      f->okClick();
      QCOMPARE(result_flag, 1);
      v->apply_conditions(result_conditions);
      QStringList got;
      for (int r = 0; r < v->ADOQuery1.rowCount(); ++r)
        got << v->ADOQuery1.text(r, "spbm") + "/" + v->ADOQuery1.text(r, "wldwbm");
      QCOMPARE(got, rows);
      const int r = 0;
      // Rights blank columns and never remove rows: without bz1 the buy price reads 0 and its time
      // is empty, while the row list stays the same.
      QCOMPARE(v->ADOQuery1.number(r, "buyprice") > 0, bz1 == 1);
      QCOMPARE(v->ADOQuery1.text(r, "buydatetime").isEmpty(), bz1 != 1);
      // A side never written: price 0, discount 1, no time; hidden: 0, 0.
      QCOMPARE(v->ADOQuery1.number(r, "saleprice"), 0.0);
      QCOMPARE(v->ADOQuery1.number(r, "salediscount"), bz2 == 1 ? 1.0 : 0.0);
      QCOMPARE(v->ADOQuery1.text(r, "saledatetime"), QString());
    }
  }

  void tracking_sort_alternates() {
    c().exec("insert into pricetrack (spbm, spmc, wldwbm, wldwmc, buyprice) values "
             "('1', 'a', 'W1', 'w', 5), ('2', 'b', 'W1', 'w', 9), ('3', 'c', 'W1', 'w', 7)");
    auto* v = shell::window<Tzkgz>();
    v->FormShow();
    // Model column 2 holds the goods code, which tells the rows apart.
    auto cell = [&](int row) { return v->dxDBGrid1->model()->index(row, 2).data().toString(); };
    // Column 4 sorts by buy price, 5, 9 and 7 here. The first call puts the highest on top, code
    // 2, and the second the lowest, code 1.
    v->sort_by(4);
    QCOMPARE(cell(0), QStringLiteral("2"));
    v->sort_by(4);
    QCOMPARE(cell(0), QStringLiteral("1"));
    v->FormShow();
    v->sort_by(2);
    // After the new showing the order is descending again, so the highest code leads.
    QCOMPARE(cell(0), QStringLiteral("3"));
  }

  // The goods list, the price list and the tracking views take the main
  // window's client area below its toolbar.
  void lists_take_the_main_area_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("goods list") << "Tspbm";
    QTest::newRow("price list") << "Twjgl";
    QTest::newRow("price tracking") << "Tzkgz";
    QTest::newRow("return price tracking") << "Ttuihuozkgz";
  }
  void lists_take_the_main_area() {
    QFETCH(QString, window);
    QWidget main;
    main.setGeometry(40, 30, 900, 700);
    // The parent is set before shell::window is called, because the list takes its place from this
    // window.
    shell::set_window_parent(&main);
    QDialog* w = nullptr;
    if (window == "Tspbm") w = shell::window<Tspbm>();
    if (window == "Twjgl") w = shell::window<Twjgl>();
    if (window == "Tzkgz") w = shell::window<Tzkgz>();
    if (window == "Ttuihuozkgz") w = shell::window<Ttuihuozkgz>();
    w->show();
    const QRect g = main.geometry();
    // With the main window at 40, 30 and 900 x 700 the list belongs at 40, 80 and measures 892 x
    // 642.
    QCOMPARE(w->geometry(), QRect(g.x(), g.y() + 50, g.width() - 8, g.height() - 58));
    w->hide();
    // main is a local, so the windows are cleared and the parent pointer reset before it goes out
    // of scope.
    shell::clear_windows();
    shell::set_window_parent(nullptr);
  }
};

TALLYRA_TEST_MAIN(PricesTest)
#include "dbtest_prices.moc"
