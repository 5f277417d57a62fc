// The base of the statistics windows: rows found by code whatever the case of
// its letters, keys without a row dropped or counted under the catch-all row,
// the six-decimal average rule, and the window's kept parameters through
// 期间, filters, title sorting, printing and drill-downs.
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <bit>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "views/statwindow.h"

using namespace views;

namespace {

const QVector<StatColumn> kColumns = {{"bm", "商品编码", Foot::Total},
                                      {"mc", "商品名称", Foot::Count},
                                      {"q", "数量", Foot::Sum},
                                      {"a", "金额", Foot::Sum, "0.00"}};

// A member as small as can be: the goods in use with their stock quantity
// and amount, the amounts scaled by the kept mode so that a computation shows
// which parameters it ran with.
class TestStats : public StatWindowBase {
 public:
  TestStats() : StatWindowBase(QStringLiteral("TestStats"), QStringLiteral("测试"), kColumns, QStringLiteral("Txzrq4"), 3) {}
  using StatWindowBase::FormShow;
  RowSet& own_rows_for_test() { return own_rows(); }
  void add_to_row_for_test(int row, const QString& column, double v) { add_to_row(row, column, v); }

 protected:
  void compute_rows(const StatParams& p, RowSet& rows, Computed& out) override {
    rows.load(account_db(), "select spbm as bm,spmc as mc,spgg,kcsl,kcje from spbm where zz=0 order by spbm", {}, "bm",
              {"q", "a"});
    for (int r = 0; r < rows.rowCount(); ++r) {
      rows.set(r, "q", rows.number(r, "kcsl"));
      rows.set(r, "a", rows.number(r, "kcje") * p.mode);
    }
    out.caption = period_caption("测试统计 期间", p.start(), p.end());
    out.label = p.para[2].isEmpty() ? QString() : "仓库：" + p.para[2];
    out.printKey = stock_print_key("cstj", p.para[2]);
    out.printVars = {{"期间", period_variable(out.caption)}, {"小标题", out.label}};
    out.visible = {{"a", p.costRight}};
  }
};

QString codes(const StatWindowBase& w) {
  QStringList out;
  for (int r : w.shown_rows()) out << w.rows().code(r);
  return out.join(',');
}

}  // namespace

class StatBaseTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void goods(const char* code, double kcsl, double kcje, const char* spgg = "", int zz = 0) {
    c().exec("insert into spbm (spbm, spmc, spgg, kcsl, kcje, zz) values (?, ?, ?, ?, ?, ?)",
             {QString::fromUtf8(code), QStringLiteral("商品") + QString::fromUtf8(code), QString::fromUtf8(spgg), kcsl,
              kcje, zz});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    shell::set_current_rights(shell::all_rights());
    print_right = true;
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  // One statement merged into the rows: its keys find their rows whatever
  // the case of their letters; keys without a row are dropped, a null key
  // counts under the catch-all row only when the source names one.
  void merge_by_code_data() {
    QTest::addColumn<QString>("nullKey");
    QTest::addColumn<double>("sign");
    QTest::addColumn<QString>("expected");  // q of A01, b02, 其它
    QTest::newRow("adds") << "" << 1.0 << "7 3 0";
    QTest::newRow("subtracts") << "" << -1.0 << "-7 -3 0";
    QTest::newRow("null key to the catch-all row") << "其它" << 1.0 << "7 3 4";
  }
  void merge_by_code() {
    QFETCH(QString, nullKey);
    QFETCH(double, sign);
    QFETCH(QString, expected);
    goods("A01", 0, 0);
    goods("b02", 0, 0);
    goods("其它", 0, 0);
    goods("C03", 0, 0, "", 1);  // not in use: no row
    RowSet rows;
    rows.load(c(), "select spbm,spmc from spbm where zz=0 order by spbm", {}, "spbm", {"q"});
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.find("a01"), rows.find("A01"));
    QCOMPARE(rows.find("B02"), rows.find("b02"));
    QCOMPARE(rows.find("c03"), -1);
    const QString sql =
        "select a.spbm, sum(a.sl) as sl from (select 'a01' as spbm, 5 as sl union all select 'A01', 2 "
        "union all select 'B02', 3 union all select 'c03', 8 union all select 'x', 9 "
        "union all select null, 4) a group by a.spbm";
    const int merged = merge(c(), rows, {.name = "t", .sql = sql, .adds = {{"sl", "q", sign}}, .nullKey = nullKey});
    QCOMPARE(merged, nullKey.isEmpty() ? 3 : 4);
    QStringList got;
    for (const char* code : {"A01", "b02", "其它"}) got << text::format_mask(rows.number(rows.find(code), "q"), "0.##");
    QCOMPARE(got.join(' '), expected);
  }

  // A long list of statements read side by side sums as one after the other
  // does; inside a transaction its unsaved rows count; a failing statement
  // fails the whole merge.
  void merge_all_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<bool>("failing");
    QTest::newRow("saved rows") << false << false;
    QTest::newRow("inside a transaction") << true << false;
    QTest::newRow("a statement fails") << false << true;
  }
  void merge_all() {
    QFETCH(bool, unsaved);
    QFETCH(bool, failing);
    // Side by side even in this small book.
    views::set_side_by_side_from_documents(0);
    struct Restore {
      ~Restore() { views::set_side_by_side_from_documents(5000); }
    } restore;
    goods("A01", 0, 0);
    goods("b02", 0, 0);
    c().exec("insert into sptz (ckbm, spbm, sl) values ('01', 'A01', 2), ('02', 'a01', 3), ('01', 'B02', 5)");
    QVector<Source> sources;
    for (int i = 1; i <= 12; ++i)
      sources << Source{.name = QStringLiteral("s%1").arg(i),
                        .sql = "select spbm, sum(sl) * ? as sl from sptz group by spbm",
                        .values = {i},
                        .adds = {{"sl", "q", i % 3 == 0 ? -1.0 : 1.0}}};
    if (failing) sources[7].sql = "select spbm, sum(sl) as sl from no_such_table group by spbm";
    auto load = [&](RowSet& rows) {
      rows.load(c(), "select spbm from spbm where zz=0 order by spbm", {}, "spbm", {"q"});
    };
    std::optional<db::Transaction> t;
    if (unsaved) {
      t.emplace(c());
      c().exec("insert into sptz (ckbm, spbm, sl) values ('02', 'b02', 1)");
    }
    RowSet one, all;
    load(one);
    load(all);
    if (failing) {
      QVERIFY_THROWS_EXCEPTION(db::DbError, views::merge_all(c(), all, sources));
      return;
    }
    for (const Source& s : sources) merge(c(), one, s);
    views::merge_all(c(), all, sources);
    // 1 + 2 − 3 + 4 + 5 − 6 + … − 12 = 18 times each goods item's stock.
    QCOMPARE(all.number(all.find("A01"), "q"), 18 * 5.0);
    QCOMPARE(all.number(all.find("B02"), "q"), 18 * (unsaved ? 6.0 : 5.0));
    for (int r = 0; r < all.rowCount(); ++r) QCOMPARE(all.number(r, "q"), one.number(r, "q"));
  }

  // Codes are found whatever the case of their ASCII letters and nothing
  // else; the first of codes equal but for case keeps its number; a pivot's
  // index drops blanks at both ends. UTF-8 lookups (text read from a
  // statement) find what QString lookups find, long codes too.
  void code_index_data() {
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("expected");
    const QString longCode = QString(70, QLatin1Char('X')) + "1";
    QTest::newRow("as added") << false << "A01" << 0;
    QTest::newRow("other case") << false << "a01" << 0;
    QTest::newRow("chinese, ascii folded") << false << "商品b" << 1;
    QTest::newRow("full-width not folded") << false << "ｇｏ" << -1;
    QTest::newRow("full-width as added") << false << "ＧＯ" << 2;
    QTest::newRow("umlaut not folded") << false << "äpfel" << -1;
    QTest::newRow("blanks kept") << false << "c3" << -1;
    QTest::newRow("blanks as added") << false << " c3 " << 3;
    QTest::newRow("blanks dropped") << true << "c3" << 3;
    QTest::newRow("ideographic blank dropped") << true << QString::fromUtf8("\u3000C3") << 3;
    QTest::newRow("long code") << false << longCode.toLower() << 4;
    QTest::newRow("empty code") << false << "" << 5;
    QTest::newRow("missing") << false << "A011" << -1;
  }
  void code_index() {
    QFETCH(bool, trim);
    QFETCH(QString, code);
    QFETCH(int, expected);
    CodeIndex index(trim);
    const QString longCode = QString(70, QLatin1Char('X')) + "1";
    int n = 0;
    for (const QString& added : {QString("A01"), QString("商品B"), QString("ＧＯ"), QString(" c3 "), longCode, QString()})
      QVERIFY(index.insert(added, n++));
    QVERIFY(!index.insert(QString("a01"), 9));
    QCOMPARE(index.size(), 6);
    QCOMPARE(index.find(code), expected);
    const QByteArray utf8 = code.toUtf8();
    QCOMPARE(index.find_utf8(utf8.constData(), utf8.size()), expected);
    index.clear();
    QCOMPARE(index.find(code), -1);
  }

  // Values a member sets read back as they were set, in the statement's
  // columns and in the accumulators (a null total stays null), through
  // retain and take too; adding to a null adds to 0.
  void rows_keep_what_is_set_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("v");
    QTest::newRow("accumulator, number") << "q" << QVariant(2.5);
    QTest::newRow("accumulator, null") << "q" << QVariant();
    QTest::newRow("accumulator, integer") << "q" << QVariant(1);
    QTest::newRow("accumulator, text") << "q" << QVariant(QString("7.5"));
    QTest::newRow("accumulator, empty text") << "q" << QVariant(QString());
    QTest::newRow("stored, text") << "mc" << QVariant(QString("合计"));
    QTest::newRow("stored, null") << "mc" << QVariant();
    QTest::newRow("stored, number") << "spgg" << QVariant(-0.0);
  }
  void rows_keep_what_is_set() {
    QFETCH(QString, column);
    QFETCH(QVariant, v);
    goods("A01", 1, 0, "M1");
    goods("b02", 2, 0);
    RowSet rows;
    rows.load(c(), "select spbm,spmc as mc,spgg from spbm where zz=0 order by spbm", {}, "spbm", {"q"});
    const int b = rows.find("B02");
    rows.set(b, column, v);
    const auto same = [&](const RowSet& r, int row) {
      const QVariant got = r.value(row, column);
      return got.typeId() == v.typeId() && got.isNull() == v.isNull() && got == v;
    };
    QVERIFY(same(rows, b));
    QCOMPARE(rows.number(b, column), db::to_double(v));
    QCOMPARE(rows.value(rows.find("a01"), "q"), QVariant(0.0));
    QCOMPARE(rows.value(rows.find("a01"), "mc"), QVariant(QString("商品A01")));
    RowSet detail;
    detail.take(rows, {b});
    QVERIFY(same(detail, 0));
    QCOMPARE(detail.find("b02"), 0);
    rows.retain([&](int r) { return r == b; });
    QCOMPARE(rows.rowCount(), 1);
    QVERIFY(same(rows, 0));
    rows.add(0, column, 1.25);
    QCOMPARE(rows.value(0, column), QVariant(db::to_double(v) + 1.25));
  }

  // The footer sums are those of the cells as shown, added in the shown
  // order to the last bit, after sorting, filtering, a change in place and
  // with a null among them.
  void footer_sums_add_the_shown_cells() {
    goods("G1", 0.1, 1e16);
    goods("G2", 0.2, 1);
    goods("G3", 0.3, -1e16);
    goods("G4", 0.7, 1);
    open_mode = 1;
    TestStats w;
    w.FormShow();
    const auto cells = [&](const char* field) {
      const QAbstractItemModel* m = w.dxDBGrid1->model();
      const int c = w.dxDBGrid1->fieldColumn(field);
      double sum = 0;
      for (int r = 0; r < m->rowCount(); ++r) sum += m->index(r, c).data(Qt::EditRole).toDouble();
      return sum;
    };
    const auto check = [&] {
      for (const char* f : {"q", "a"})
        if (std::bit_cast<quint64>(w.dxDBGrid1->footerSum(f)) != std::bit_cast<quint64>(cells(f))) return false;
      return true;
    };
    QVERIFY(check());
    const double unsorted = w.dxDBGrid1->footerSum("a");
    w.sort_by_field("a");
    QVERIFY(check());
    QVERIFY(w.dxDBGrid1->footerSum("a") != unsorted);  // 1e16 + 1 + 1 − 1e16 is another order's sum
    w.filter_nonzero({"a"});
    QVERIFY(check());
    w.own_rows_for_test().set(0, "q", QVariant());
    w.add_to_row_for_test(1, "q", 0.05);
    QVERIFY(check());
  }

  // Averages are 0 when the divisor at six decimals is 0, and are kept at six decimals.
  void averages_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("divisor");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << 10.0 << 4.0 << 2.5;
    QTest::newRow("six decimals") << 2.0 << 3.0 << 0.666667;
    QTest::newRow("divisor 0") << 5.0 << 0.0 << 0.0;
    QTest::newRow("divisor 0 at six decimals") << 1.0 << 0.0000004 << 0.0;
    QTest::newRow("divisor not 0 at six decimals") << 1.0 << 0.0000005 << 2000000.0;
    QTest::newRow("negative divisor") << 10.0 << -4.0 << -2.5;
  }
  void averages() {
    QFETCH(double, amount);
    QFETCH(double, divisor);
    QFETCH(double, expected);
    QCOMPARE(average(amount, divisor), expected);
  }

  // The window keeps what it was shown with: 期间 takes the new period and
  // warehouse and keeps the mode; a cancelled 期间 changes nothing; the
  // caption, 期间 variable and print key follow; "ck" with a warehouse.
  void kept_parameters_period_and_print() {
    goods("G1", 2, 10);
    goods("G2", 5, 20);
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "";
    open_mode = 2;
    TestStats w;
    w.FormShow();
    QCOMPARE(w.windowTitle(), QString("测试统计 期间2026-03-01至2026-03-31"));
    QCOMPARE(w.dxDBGrid1->footerText("a"), QString("60.00"));
    QCOMPARE(w.dxDBGrid1->footerText("mc"), QString("2"));
    QCOMPARE(w.dxDBGrid1->footerText("bm"), QString("合计"));

    test::ModalScript script;
    script.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w.print();
    QCOMPARE(print_key, QString("cstj"));
    QCOMPARE(print_var_names, (QStringList{"期间", "小标题"}));
    QCOMPARE(print_var_values, (QStringList{"期间2026-03-01至2026-03-31", ""}));

    // 期间 cancelled: nothing changes.
    register_window_show("Txzrq4", [] { result_flag = 0; });
    open_mode = 9;
    QVERIFY(!w.period());
    QCOMPARE(w.kept().para[0], QString("2026-03-01"));

    // Confirmed: new period and warehouse, the kept mode.
    register_window_show("Txzrq4", [] {
      result_flag = 3;
      result1 = "2026-04-01";
      result2 = "2026-04-30";
      result3 = "K1";
    });
    QVERIFY(w.period());
    QCOMPARE(open_mode, 2);
    QCOMPARE(para3, QString("K1"));
    QCOMPARE(w.kept().para[2], QString("K1"));
    QCOMPARE(w.windowTitle(), QString("测试统计 期间2026-04-01至2026-04-30"));
    QCOMPARE(w.Label1->text(), QString("仓库：K1"));
    QCOMPARE(w.dxDBGrid1->footerText("a"), QString("60.00"));
    test::ModalScript again;
    again.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w.print();
    QCOMPARE(print_key, QString("cstjck"));
    QCOMPARE(print_var_values, (QStringList{"期间2026-04-01至2026-04-30", "仓库：K1"}));
  }

  // Title clicks: descending, then ascending, then descending again; another
  // title starts descending. Filters narrow the rows shown and replace each
  // other; a new computation starts unsorted and unfiltered.
  void sorting_and_filters() {
    goods("G1", 3, 0, "红");
    goods("G2", 0, 0, "蓝");
    goods("G3", 1, 0.0000004, "红色");
    goods("G4", 3, 7, "Blue");
    open_mode = 1;
    TestStats w;
    w.FormShow();
    QCOMPARE(codes(w), QString("G1,G2,G3,G4"));
    w.sort_by_field("q");
    QCOMPARE(codes(w), QString("G1,G4,G3,G2"));  // ties keep code order
    QCOMPARE(w.current_code(), QString("G1"));
    w.sort_by_field("q");
    QCOMPARE(codes(w), QString("G2,G3,G1,G4"));
    w.sort_by_field("q");
    QCOMPARE(codes(w), QString("G1,G4,G3,G2"));
    w.sort_by_column(w.dxDBGrid1->fieldColumn("bm"));
    QCOMPARE(codes(w), QString("G4,G3,G2,G1"));

    w.filter_nonzero({"a"});  // 0.0000004 is 0 at six decimals
    QCOMPARE(codes(w), QString("G4"));
    QCOMPARE(w.dxDBGrid1->footerText("mc"), QString("1"));
    w.filter_nonzero({"q", "a"});
    QCOMPARE(codes(w), QString("G4,G3,G1"));

    // The goods filter over the rows' own columns, letters ignoring case.
    register_window_show("Tspbmgl", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("spbm", shell::Match::Contains, "g").add("spgg", shell::Match::Contains, "红");
    });
    QVERIFY(w.filter_goods({{"spbm", "bm"}}));
    QCOMPARE(codes(w), QString("G3,G1"));
    register_window_show("Tspbmgl", [] { result_flag = 0; });
    QVERIFY(!w.filter_goods({{"spbm", "bm"}}));
    QCOMPARE(codes(w), QString("G3,G1"));

    w.compute();
    QCOMPARE(codes(w), QString("G1,G2,G3,G4"));
    QVERIFY(w.sort_field().isEmpty());
  }

  // A drill-down sets the parameters it hands and open_mode, and shows its
  // window; without rows it shows nothing. The goods record opens in mode 3.
  void drill_downs() {
    goods("G1", 1, 1);
    goods("G2", 2, 2);
    open_mode = 1;
    para4 = "old";
    TestStats w;
    w.FormShow();
    QStringList opened;
    register_window_show("Tdetail", [&] { opened << QString("%1|%2|%3|%4|%5").arg(open_mode).arg(para1, para2, para3, para4); });
    register_window_show("Tspbm1", [&] { opened << QString("goods %1 %2").arg(open_mode).arg(para1); });
    w.select_shown(1);
    QVERIFY(w.drill("Tdetail", {.paras = {"s", "e", w.current_code()}}));
    QVERIFY(w.show_goods());
    QCOMPARE(opened, (QStringList{"1|s|e|G2|old", "goods 3 G2"}));

    c().exec("update spbm set zz=1");
    w.compute();
    opened.clear();
    QVERIFY(!w.drill("Tdetail", {.paras = {"s"}}));
    QVERIFY(!w.show_goods());
    QVERIFY(opened.isEmpty());
  }

  // Without the cost right the member hides its cost column.
  void cost_right() {
    goods("G1", 1, 5);
    shell::OperatorRights r = shell::all_rights();
    r.bz[28] = false;
    shell::set_current_rights(r);
    TestStats w;
    w.FormShow();
    QVERIFY(!w.kept().costRight);
    QVERIFY(!w.dxDBGrid1->isFieldVisible("a"));
  }
};

TALLYRA_TEST_MAIN(StatBaseTest)
#include "dbtest_stat_base.moc"
