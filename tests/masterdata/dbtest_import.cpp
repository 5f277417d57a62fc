// Workbook import of goods and partners: new codes go in, taken and empty ones
// wait in the staging table to be corrected, renumbered and moved; a broken
// or refused workbook writes nothing.
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "masterdata/import/texcel.h"
#include "platform/db/values.h"
#include "platform/excel/xlsx_writer.h"
#include "platform/report/engine.h"
#include "platform/report/workbook.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/book_cell.h"
#include "tests/support/fixture.h"
#include "tests/support/xls_file.h"
#include "tests/support/xlsx_parts.h"
#include "tests/shell/shots/shots.h"

namespace {

// The tests address columns by their place in this row: 0 is the code, 1 the full name, 7 the
// upper limit, 8 the lower limit, 9 the remark. It fills sheet row 1, so rows[2] of a book is the
// row that a message calls 第3行.
const QVariantList kGoodsHeader = {QString("商品编码"), QString("商品全名"), QString("商品简称"),
                                   QString("商品型号"), QString("商品规格"), QString("基本单位"),
                                   QString("商品产地"), QString("库存上限"), QString("库存下限"),
                                   QString("备注")};

// Picks the writer by format; whatever is neither xls nor xls95 is written as xlsx. A failing
// QVERIFY returns from this function only: the test is marked failed, but the caller carries on
// with whatever is at the path.
void write_book(const QString& format, const QString& path, const QVector<QVariantList>& rows) {
  if (format == "xls") {
    QVERIFY(test::write_xls(path, rows));
    return;
  }
  if (format == "xls95") {
    QVERIFY(test::write_xls95(path, rows));
    return;
  }
  // Formulas and number formats as an office suite writes them; plain
  // values through the program's own writer.
  for (const QVariantList& r : rows)
    for (const QVariant& v : r)
      if (v.typeId() == qMetaTypeId<test::BookCell>()) {
        // One BookCell anywhere sends the whole book through the cell writer, so plain values in
        // the same book must be accepted there too.
        QVERIFY(test::write_xlsx_cells(path, rows));
        return;
      }
  excel::XlsxWriter w(path);
  for (int r = 0; r < rows.size(); ++r) w.writeRow(r, rows[r]);
  QString error;
  QVERIFY2(w.close(&error), qPrintable(error));
}

}  // namespace

// Each test runs against its own account set, which init() seeds with the single good A01.
// importing() writes a workbook and puts its path on a tab of the Texcel window; the test then
// calls import_file() itself and checks three things: the prompter's messages, the book tables
// (spbm, wldwbm) and the staging tables (spbm_tmp, wldwbm_tmp). The ScriptedPrompter is created
// before the window is used, so that it records what the import says.
class ImportTest : public QObject {
  Q_OBJECT
 private:
  // Rebuilt by init() for every test and every data row, whereas dir and the books in it last as
  // long as the test object.
  std::unique_ptr<test::AccountSet> set;
  QTemporaryDir dir;
  QString path_of_last_book;
  db::Connection& c() { return set->db(); }
  qint64 number(const QString& sql, const QVariantList& v = {}) { return db::to_int64(c().scalar(sql, v)); }
  QString text(const QString& sql, const QVariantList& v = {}) { return c().scalar(sql, v).toString(); }

  // Prepares an import without starting it. That gap lets a test change the limits, damage the
  // file or set a category before it calls import_file().
  Texcel* importing(int tab, const QString& format, const QVector<QVariantList>& rows) {
    // The directory is shared by all tests, so the time in milliseconds keeps the books apart,
    // also when one test writes two of the same format.
    const QString path = dir.filePath(QStringLiteral("book%1.%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(format));
    write_book(format, path, rows);
    Texcel* w = shell::window<Texcel>();
    // The window is not shown here, so its show handler is called directly. The path goes in after
    // it, as the last thing to touch the field.
    w->FormShow();
    w->pages[tab].FileEdit->setText(path);
    path_of_last_book = path;
    return w;
  }
  // Returns the staged codes in tmpid order, which the tests compare with the order of the sheet.
  // Table and column names cannot be bound as parameters and go into the SQL text, so pass fixed
  // names only.
  QStringList staged(const QString& table = "spbm_tmp", const QString& code = "spbm") {
    QStringList out;
    db::Query q = c().run(QStringLiteral("select %1 from %2 order by tmpid").arg(code, table));
    while (q.next()) out << q.value(0).toString();
    return out;
  }

 private slots:
  // Qt Test calls this before each test function and again before each of its data rows. A01 is
  // both the taken code that imports collide with and the reason why an untouched spbm counts 1,
  // not 0.
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_id = 1;
    c().exec("insert into spbm (spbm, spmc, kcsx) values ('A01', '旧螺丝', 5)");
  }
  void cleanup() {
    // The windows work on the account set's database, so they have to go before the set is
    // destroyed.
    shell::clear_windows();
    set.reset();
  }

  void new_codes_go_in_the_rest_is_staged_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
  }
  // Of the seven rows below the header, two go in (B01 and "  C01") and five are staged. A code
  // made only of blanks counts as empty, while leading blanks in front of a real code are kept as
  // part of it.
  void new_codes_go_in_the_rest_is_staged() {
    QFETCH(QString, format);
    shell::ScriptedPrompter p;
    Texcel* w = importing(Texcel::Goods, format,
                          {kGoodsHeader,
                           {QString("B01"), QString("六角螺母"), QString("螺母"), QString("M6"), QString("镀锌"),
                            QString("个"), QString("宁波"), 100, 10, QString("备注'; drop table spbm; --")},
                           {QString("A01"), QString("重复的螺丝")},          // taken
                           {QString("a01"), QString("大小写不同")},           // taken, other case
                           {QString("B01"), QString("同一文件里重复")},       // inserted just above
                           {},                                                // blank row
                           {QString("  C01"), QString("=HYPERLINK(\"x\")"), QString("他说\"好\"")},
                           {QString(" "), QString("无编码"), QVariant(), QVariant(), QVariant(), QVariant(),
                            QVariant(), 7}});
    w->import_file(Texcel::Goods);
    // Staged rows do not change the closing message; only the label and the grid tell that some
    // are left.
    QCOMPARE(p.messages(), QStringList{"商品信息导入完毕"});

    // New codes, with every column, the pinyin, the default category and cost method.
    db::Query q = c().run("select * from spbm where spbm='B01'");
    QVERIFY(q.next());
    QCOMPARE(q.value("spmc").toString(), QString("六角螺母"));
    QCOMPARE(q.value("spgg").toString(), QString("镀锌"));
    QCOMPARE(db::to_int64(q.value("kcsx")), 100);
    QCOMPARE(db::to_int64(q.value("kcxx")), 10);
    // The quote and the SQL in the remark must arrive as plain text. The row count further down
    // also shows that the table is still there.
    QCOMPARE(q.value("bz").toString(), QString("备注'; drop table spbm; --"));
    // The first letters of the pinyin of 六角螺母: liu, jiao, luo, mu.
    QCOMPARE(q.value("pybm").toString(), QString("LJLM"));
    QCOMPARE(q.value("fl").toString(), QString("00"));
    QCOMPARE(q.value("cbsf").toString(), QString("加权平均法"));
    // Stored as read: leading blanks, quotes and formula-looking text.
    QCOMPARE(text("select spmc from spbm where spbm='  C01'"), QString("=HYPERLINK(\"x\")"));
    QCOMPARE(text("select spjc from spbm where spbm='  C01'"), QString("他说\"好\""));
    QVERIFY(c().scalar("select spxh from spbm where spbm='  C01'").isNull());  // blank cell: unset
    // The seeded A01 plus B01 and "  C01".
    QCOMPARE(number("select count(*) from spbm"), 3);
    QCOMPARE(text("select spmc from spbm where spbm='A01'"), QString("旧螺丝"));

    // Sheet order is kept. Both rows without a usable code, the blank one and the one coded " ",
    // get the placeholder 待修改, so this text may occur more than once in the table.
    QCOMPARE(staged(), (QStringList{"A01", "a01", "B01", "待修改", "待修改"}));
    // The ids count the staged rows from 1, not the rows of the sheet: the fifth staged row is the
    // seventh record.
    QCOMPARE(number("select max(id) from spbm_tmp"), 5);
    // A staged row keeps its other columns, here the limit 7, so correcting the code is enough to
    // move it.
    QCOMPARE(number("select kcsx from spbm_tmp where spmc='无编码'"), 7);
    QCOMPARE(w->pages[0].ProblemLabel->text(), QString("下面是有问题的商品数据,共 5 条"));
    // isHidden() reads the label's own flag. isVisible() would be false in any case, because the
    // window around it is not shown.
    QVERIFY(!w->pages[0].ProblemLabel->isHidden());
    QCOMPARE(w->pages[0].rows.rowCount(), 5);
  }

  void refused_workbooks_write_nothing_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    // Every kind of damage is tried in each format, since each format has its own writer here. The
    // messages are fragments, looked for inside the text shown.
    for (const char* f : {"xlsx", "xls", "xls95"}) {
      QTest::addRow("%s broken", f) << f << "broken" << "不是可以导入的Excel文件";
      QTest::addRow("%s too many rows", f) << f << "rows" << "文件太大";
      QTest::addRow("%s limit not whole", f) << f << "limit" << "第3行库存上限不是整数，导入已取消";
      QTest::addRow("%s code too long", f) << f << "long" << "第3行商品编码超过20个字节";
      QTest::addRow("%s no name", f) << f << "noname" << "第3行商品全名不能为空";
      QTest::addRow("%s empty sheet", f) << f << "empty" << "的工作表是空的，没有可以导入的数据。";
      QTest::addRow("%s formula without result", f) << f << "unstored"
                                                     << "第3行第H列（库存上限）的值无法读取，导入已取消，没有导入任何数据。";
      QTest::addRow("%s text formula with a number stored", f)
          << f << "textnumber" << "第3行第B列（商品全名）的值无法读取，导入已取消";
      QTest::addRow("%s time as a limit", f) << f << "time" << "第3行库存上限不是整数，导入已取消";
    }
  }
  void refused_workbooks_write_nothing() {
    QFETCH(QString, format);
    QFETCH(QString, damage);
    QFETCH(QString, message);
    shell::ScriptedPrompter p;
    // The default row is valid; the cases broken, rows and empty spoil the book in another way and
    // leave it alone.
    QVariantList bad = {QString("D01"), QString("好名字")};
    if (damage == "limit")
      bad = {QString("D01"), QString("名"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QString("十个")};
    // 23 characters of one byte each, over the limit of 20 bytes.
    if (damage == "long") bad = {QString("D0123456789012345678901"), QString("名")};
    if (damage == "noname") bad = {QString("D01"), QVariant(), QString("只有简称")};
    if (damage == "unstored")
      bad = {QString("D01"), QString("名"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), test::formula_unstored()};
    if (damage == "textnumber") bad = {QString("D01"), test::text_formula_with_number(0)};
    // Half a day is 12:00 on the sheet and 0.5 in the cell; neither is a whole number. In a text
    // column the same cell is accepted and stored as 12:00.
    if (damage == "time")
      bad = {QString("D01"), QString("名"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), test::formatted(0.5, "h:mm")};
    // The bad row sits between a good one and a duplicate. An import that wrote as it read would
    // leave B01 in spbm, and one that staged before checking would leave A01 in spbm_tmp, so both
    // counts below would catch it.
    QVector<QVariantList> rows = {kGoodsHeader, {QString("B01"), QString("第一行")}, bad, {QString("A01"), QString("x")}};
    // Not even a header is left. That is refused, while a sheet with a header and no records
    // imports normally, as header_only_and_no_file checks.
    if (damage == "empty") rows.clear();
    Texcel* w = importing(Texcel::Goods, format, rows);
    // The book has four rows with its header, one more than allowed. The limit is lowered on the
    // window, so the test needs no huge file.
    if (damage == "rows") w->limits.maxRows = 3;
    if (damage == "broken") {
      QFile f(w->pages[0].FileEdit->text());
      QVERIFY(f.open(QIODevice::ReadWrite));
      // Cutting the file in half keeps its beginning but loses its end. The QFile closes with this
      // block, before the import opens the path.
      QVERIFY(f.resize(f.size() / 2));
    }
    w->import_file(Texcel::Goods);
    // Exactly one message: the refusal is not followed by the usual closing message.
    QCOMPARE(p.messages().size(), 1);
    QVERIFY2(p.lastMessage().contains(message), qPrintable(p.lastMessage()));
    QCOMPARE(number("select count(*) from spbm"), 1);
    QCOMPARE(number("select count(*) from spbm_tmp"), 0);
    QVERIFY(w->pages[0].ProblemLabel->isHidden());
  }

  // A formula cell with a number stored imports that number unless no
  // number can be its result; then the whole workbook is refused, naming
  // the cell. Row 2 holds B01 with a name and 40 as its 库存上限; the
  // formula goes in row 3, in 库存上限 (a number) or 商品全名 (a text).
  void formula_cells_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");  // the column's value, or the refusal
    using T = test::FormulaTokens;
    using test::number_formula;
    // One formula cell with the column it goes in and what must come of it. The formula is given
    // both as text and as a list of tokens, operands before their operator; the two have to agree,
    // because the same case runs in all three formats.
    struct Case {
      const char* name;
      QVariant cell;
      int column;
      const char* expected;
    };
    // Starts with 第, which is how formula_cells tells a refusal from a value. All refused cases
    // sit in column 1, so one text serves them.
    const char* refused = "第3行第B列（商品全名）的值无法读取，导入已取消，没有导入任何数据。";
    // Token references count rows and columns from 0: ref(1, 7) is H2 and area(1, 0, 7) is A2:H2.
    // The stored numbers are what the formulas really give; COUNTIF(A2:B2,"*"), for one, finds the
    // two texts B01 and 第一行 and gives 2.
    const Case cases[] = {
        {"a number cell", number_formula(40, "H2", [](T& t) { t.ref(1, 7); }), 7, "40"},
        {"IF of numbers", number_formula(100, "IF(C3>0,100,0)", [](T& t) {
           t.ref(2, 2).integer(0).greater().attr(0x02, 0).integer(100).attr(0x08, 0).integer(0).attr(0x08, 0).funcVar(3, 1);
         }), 7, "100"},
        {"VLOOKUP of a limit", number_formula(40, "VLOOKUP(\"B01\",A2:H2,8,FALSE)", [](T& t) {
           // The lookup finds B01 in A2 and takes the eighth column of A2:H2, which is H2 with 40.
           t.text("B01").area(1, 0, 7).integer(8).boolean(false).funcVar(4, 102);
         }), 7, "40"},
        {"CHOOSE of numbers", number_formula(20, "CHOOSE(2,10,20)", [](T& t) {
           t.integer(2).attr(0x04, 2).u16(0).u16(0).u16(0).integer(10).attr(0x08, 0).integer(20).attr(0x08, 0).funcVar(3, 100);
         }), 7, "20"},
        {"IF comparing a text", number_formula(1, "IF(B2=\"第一行\",1,0)", [](T& t) {
           // B2 does hold 第一行, so the result is 1. A text is compared, but both branches are
           // numbers, so the stored number is a possible result and must not be refused.
           t.ref(1, 1).text("第一行").equal().attr(0x02, 0).integer(1).attr(0x08, 0).integer(0).attr(0x08, 0).funcVar(3, 1);
         }), 7, "1"},
        {"SUMIF", number_formula(40, "SUMIF(A2:A2,\"B01\",H2:H2)", [](T& t) {
           // A2 equals B01, so the one cell summed is H2, giving 40. Text arguments alone do not
           // make the result a text.
           t.area(1, 0, 0).text("B01").area(1, 7, 7).funcVar(3, 345);
         }), 7, "40"},
        {"COUNTIF", number_formula(2, "COUNTIF(A2:B2,\"*\")", [](T& t) { t.area(1, 0, 1).text("*").func(346); }), 7, "2"},
        {"LEN", number_formula(3, "LEN(\"abc\")", [](T& t) { t.text("abc").func(32); }), 8, "3"},
        {"VALUE", number_formula(12, "VALUE(\"12\")", [](T& t) { t.text("12").func(33); }), 8, "12"},
        {"a text added to", number_formula(5, "\"5\"+0", [](T& t) { t.text("5").integer(0).add(); }), 8, "5"},
        {"CELL", number_formula(3, "CELL(\"row\",A3)", [](T& t) { t.text("row").ref(2, 0).funcVar(2, 125); }), 8, "3"},
        {"IF of texts", number_formula(0, "IF(1>0,\"是\",\"否\")", [](T& t) {
           // Both branches are texts, so a stored 0 cannot be the result, whichever way the
           // condition goes.
           t.integer(1).integer(0).greater().attr(0x02, 0).text("是").attr(0x08, 0).text("否").attr(0x08, 0).funcVar(3, 1);
         }), 1, refused},
        {"CHOOSE of texts", number_formula(0, "CHOOSE(2,\"甲\",\"乙\")", [](T& t) {
           t.integer(2).attr(0x04, 2).u16(0).u16(0).u16(0).text("甲").attr(0x08, 0).text("乙").attr(0x08, 0).funcVar(3, 100);
         }), 1, refused},
        {"joined texts", number_formula(0, "\"备注\"&\"公式\"", [](T& t) { t.text("备注").text("公式").join(); }), 1, refused},
        {"a text cell", number_formula(0, "B2", [](T& t) { t.ref(1, 1); }), 1, refused},
        {"a text cell of a span of its sheet, ends quoted",
         number_formula(0, "'Sheet1':'sheet1'!B2", [](T& t) { t.ref3d(1, 1, 0); }), 1, refused},
        {"IF over a span of its sheet, an end quoted", number_formula(0, "IF(H2>0,Sheet1:'Sheet1'!B2,\"无\")", [](T& t) {
           // One branch is the text cell B2 and the other a literal text. The import has to follow
           // the reference through the sheet span to see that no number can result.
           t.ref(1, 7).integer(0).greater().attr(0x02, 0).ref3d(1, 1, 0).attr(0x08, 0).text("无").attr(0x08, 0).funcVar(3, 1);
         }), 1, refused},
        {"a number cell of a span of its sheet, ends quoted",
         number_formula(40, "'Sheet1':'Sheet1'!H2", [](T& t) { t.ref3d(1, 7, 0); }), 7, "40"},
    };
    for (const char* f : {"xlsx", "xls", "xls95"})
      for (const Case& c : cases) QTest::addRow("%s %s", f, c.name) << f << c.cell << c.column << QString(c.expected);
  }
  void formula_cells() {
    QFETCH(QString, format);
    QFETCH(QVariant, cell);
    QFETCH(int, column);
    QFETCH(QString, expected);
    shell::ScriptedPrompter p;
    // Nine values, so that column 8 exists to be overwritten. A case in column 1 replaces the
    // name.
    QVariantList row = {QString("D01"), QString("名"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    row[column] = cell;
    Texcel* w = importing(Texcel::Goods, format,
                          {kGoodsHeader,
                           {QString("B01"), QString("第一行"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 40},
                           row});
    w->import_file(Texcel::Goods);
    if (expected.startsWith("第")) {
      QCOMPARE(p.messages().size(), 1);
      QVERIFY2(p.lastMessage().contains(expected), qPrintable(p.lastMessage()));
      // B01 in row 2 is valid, yet it is not written either; only the seeded A01 remains.
      QCOMPARE(number("select count(*) from spbm"), 1);
      return;
    }
    QCOMPARE(p.messages(), QStringList{"商品信息导入完毕"});
    // Only columns 7 and 8 get this far, since each case in column 1 expects a refusal.
    QCOMPARE(text(QStringLiteral("select %1 from spbm where spbm='D01'").arg(column == 7 ? "kcsx" : "kcxx")), expected);
  }

  // A workbook as an office suite saves it: formulas import with the results
  // the file stores, every text cell as its format shows it (a code padded
  // with zeros, a time, a percent, a date with text); each row stored is
  // compared with what the sheet shows.
  void stored_results_and_shown_codes_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
    QTest::newRow("xls of Excel 95") << "xls95";
  }
  // The same number may be stored in two ways: a text column takes what the format shows, a limit
  // takes the number itself. So 1234 shown as 1,234 is stored as 1234 in the limit column, while
  // 1234.5 in a text column becomes 1,234.50元.
  void stored_results_and_shown_codes() {
    QFETCH(QString, format);
    using test::formatted;
    using test::formula;
    shell::ScriptedPrompter p;
    Texcel* w = importing(Texcel::Goods, format,
                          {kGoodsHeader,
                           {formatted(42, "000000"), formula(QString("六角螺母")), formula(QString("螺") + "母"),
                            formatted(0.5, "h:mm"), formatted(0.375, "hh:mm:ss"), QString("个"), formula(true),
                            formula(30), formula(3, "0"), formula(QString("备注公式"))},
                           {formula(QString("G0010")), QString("垫片"), QVariant(), QVariant(), QVariant(),
                            QVariant(), QVariant(), formatted(7, "0000"), 2},
                           {formula(7, "\"P\"000"), QString("弹簧"), formula(QString("")), QVariant(),
                            formatted(46023, "yyyy/m/d")},
                           {QString("Q01"), QString("锁扣"), test::error_value(), test::formula_error()},
                           {QString("R01"), QString("卡箍"), formatted(0.15, "0%"), formatted(1234.5, "#,##0.00\"元\""),
                            formatted(45356, "yyyy\"年\"m\"月\"d\"日\""), QVariant(), QVariant(), formatted(1234, "#,##0"),
                            formatted(12, "0.00"), test::formatted_text("A", "\"编号\"@")}});
    w->import_file(Texcel::Goods);
    QCOMPARE(p.messages(), QStringList{"商品信息导入完毕"});
    // In order of spbm, as the query below sorts them, with the fields in the order of its select
    // list. Some worked values: 42 as 000000 gives 000042, 0.375 of a day is 09:00:00, day 46023
    // is 2026/1/1.
    const QVector<QStringList> goods = {
        {"000042", "六角螺母", "螺母", "12:00", "09:00:00", "个", "TRUE", "30", "3", "备注公式"},
        {"G0010", "垫片", "", "", "", "", "", "7", "2", ""},
        {"P007", "弹簧", "", "", "2026/1/1", "", "", "0", "0", ""},  // unset limits: the table's 0
        {"Q01", "锁扣", "#N/A", "#DIV/0!", "", "", "", "0", "0", ""},  // errors as the sheet shows them
        // Text columns as their formats show them; the limits the numbers the cells hold.
        {"R01", "卡箍", "15%", "1,234.50元", "2024年3月5日", "", "", "1234", "12", "编号A"},
    };
    db::Query q = c().run("select spbm, spmc, spjc, spxh, spgg, jbdw, spcd, kcsx, kcxx, bz from spbm "
                          "where spbm <> 'A01' order by spbm");
    for (const QStringList& expected : goods) {
      QVERIFY(q.next());
      QStringList stored;
      // Compared as strings, so numbers and texts fit in one list. An unset column reads as an
      // empty string here, the same as an empty text.
      for (int i = 0; i < expected.size(); ++i) stored << q.value(i).toString();
      QCOMPARE(stored, expected);
    }
    // No sixth good: the loop alone would not notice a surplus row.
    QVERIFY(!q.next());
    QCOMPARE(number("select count(*) from spbm_tmp"), 0);

    // Partners: a padded code and a padded telephone number.
    p.clear();
    // Only the first two columns have a heading, yet the later ones are imported: a column is
    // known by its place. Index 4 is the telephone (dh), 6 the address (dz), 8 the remark (bz).
    w = importing(Texcel::Partners, format,
                  {{QString("往来单位编号"), QString("往来单位名称")},
                   {formatted(7, "0000"), formula(QString("华东贸易")), QVariant(), QVariant(),
                    formatted(5712345678, "00000000000"), QVariant(), formula(QString("上海")), QVariant(),
                    formatted(0.75, "h:mm AM/PM")},
                   {formatted(8, "0000"), QString("华北商行"), QVariant(), QVariant(),
                    formatted(13800138000, "000-0000-0000"), QVariant(), QVariant(), QVariant(),
                    formatted(2026, "\"编号\"00-00")}});
    w->import_file(Texcel::Partners);
    QCOMPARE(p.messages(), QStringList{"往来信息导入完毕"});
    db::Query partner = c().run("select dwbm, dwmc, dh, dz, bz from wldwbm where dwbm='0007'");
    QVERIFY(partner.next());
    QStringList stored;
    for (int i = 0; i < 5; ++i) stored << partner.value(i).toString();
    // Eleven zeros in the format pad the ten-digit number with one zero in front, and 0.75 of a
    // day shows as 6:00 PM.
    QCOMPARE(stored, (QStringList{"0007", "华东贸易", "05712345678", "上海", "6:00 PM"}));
    // A telephone with dashes between its digits, a number with text before and among them.
    db::Query second = c().run("select dwbm, dwmc, dh, bz from wldwbm where dwbm='0008'");
    QVERIFY(second.next());
    stored.clear();
    for (int i = 0; i < 4; ++i) stored << second.value(i).toString();
    QCOMPARE(stored, (QStringList{"0008", "华北商行", "138-0013-8000", "编号20-26"}));
  }

  // Rows go in a statement at a time: a code that repeats in another
  // statement, or in another case, is still staged, rows that set other
  // columns go in as they are, and the staged rows keep the sheet's order.
  void many_rows_in_batches() {
    // Rows 0 to 649 get codes K0000 to K0649; rows 650 to 1299 repeat them in lower case. The
    // first half goes in and the second half, taken by then, is staged.
    shell::ScriptedPrompter p;
    QVector<QVariantList> rows = {kGoodsHeader};
    for (int i = 0; i < 1300; ++i) {
      const QString code = i < 650 ? QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'))
                                   : QStringLiteral("k%1").arg(i - 650, 4, 10, QLatin1Char('0'));
      QVariantList r{code, QStringLiteral("商品%1").arg(i)};
      // Every seventh row has no short name, so neighbouring rows fill different sets of columns.
      // This is what could go wrong when several rows share a statement.
      if (i % 7 != 0) r << QStringLiteral("简%1").arg(i);
      rows << r;
    }
    Texcel* w = importing(Texcel::Goods, "xlsx", rows);
    w->import_file(Texcel::Goods);
    QCOMPARE(p.messages(), QStringList{"商品信息导入完毕"});
    // The 650 upper-case codes and A01.
    QCOMPARE(number("select count(*) from spbm"), 651);
    QCOMPARE(number("select count(*) from spbm_tmp"), 650);
    QCOMPARE(text("select spjc from spbm where spbm='K0001'"), QString("简1"));
    // Row 7 divides by 7 and got no short name. It must be null, not a value carried over from a
    // neighbour.
    QVERIFY(c().scalar("select spjc from spbm where spbm='K0007'").isNull());
    QCOMPARE(text("select spmc from spbm where spbm='K0649'"), QString("商品649"));
    const QStringList codes = staged();
    QCOMPARE(codes.first(), QString("k0000"));
    QCOMPARE(codes.last(), QString("k0649"));
    // Ids run on across statements: the last staged row is number 650.
    QCOMPARE(number("select id from spbm_tmp where spbm='k0649'"), 650);
    // k0002 is row 652, and 652 leaves 1 when divided by 7, so it has a short name. k0001 is row
    // 651, which is 93 times 7, so it has none.
    QCOMPARE(text("select spjc from spbm_tmp where spbm='k0002'"), QString("简652"));
    QCOMPARE(text("select spjc from spbm_tmp where spbm='k0001'"), QString());  // the staging default
  }

  void header_only_and_no_file() {
    shell::ScriptedPrompter p;
    Texcel* w = importing(Texcel::Goods, "xlsx", {kGoodsHeader});
    w->import_file(Texcel::Goods);
    w->pages[0].FileEdit->clear();
    w->import_file(Texcel::Goods);
    // An empty file field is no error: the second import ends with the same message and changes
    // nothing.
    QCOMPARE(p.messages(), (QStringList{"商品信息导入完毕", "商品信息导入完毕"}));
    QCOMPARE(number("select count(*) from spbm"), 1);
    QVERIFY(w->pages[0].ProblemLabel->isHidden());
  }

  // Every row from the second is a record, whatever its code: a list saved
  // as a workbook by the program (its title lines taken off) imports its
  // totals line too (one without a name is refused as any other record),
  // and a record coded 合计 is a record.
  void every_row_is_a_record_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("footers");  // under the first three columns
    QTest::addColumn<QStringList>("codes");    // the first reads 合计 on a record line when not exported
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QString>("message");
    // The totals line carries 合计 in the code column and 2 in the name column, so it passes as a
    // complete record and is imported.
    QTest::newRow("goods, 合计 and a count") << int(Texcel::Goods) << QStringList{"合计", "2", ""}
                                              << QStringList{"B01", "B02"} << true << "商品信息导入完毕";
    // Here the name under the totals is blank. The heading and two records take rows 1 to 3, so
    // the refusal names row 4, and the two good records are not written either.
    QTest::newRow("goods, 合计 after blanks") << int(Texcel::Goods) << QStringList{"    合计", "", ""}
                                               << QStringList{"B01", "B02"} << true << "第4行商品全名不能为空";
    QTest::newRow("partners, 合计 and a count") << int(Texcel::Partners) << QStringList{"合计", "2", ""}
                                                << QStringList{"K01", "K02"} << true << "往来信息导入完毕";
    // Written directly, without a report, so 合计 comes first as an ordinary code and B02 after it
    // must still be read.
    QTest::newRow("goods, a record coded 合计") << int(Texcel::Goods) << QStringList{}
                                                << QStringList{"合计", "B02"} << false << "商品信息导入完毕";
  }
  void every_row_is_a_record() {
    QFETCH(int, tab);
    QFETCH(QStringList, footers);
    QFETCH(QStringList, codes);
    QFETCH(bool, exported);
    QFETCH(QString, message);
    const bool goods = tab == Texcel::Goods;
    const QString table = goods ? "spbm" : "wldwbm", code = goods ? "spbm" : "dwbm", name = goods ? "spmc" : "dwmc";
    QVector<QVariantList> lines;
    for (const QString& k : codes) lines.push_back({k, "名称" + k, QString("简称")});
    QString path = dir.filePath(QStringLiteral("exported%1.xlsx").arg(QTest::currentDataTag()));
    if (exported) {
      // Builds the sheet the way a list is exported: records in a source, columns with given
      // footers, tabulated and then written by the report code instead of write_book().
      report::TableSource rows({code, name, "jc"});
      for (const QVariantList& l : lines) rows.addRow(l);
      QVector<report::Column> columns{{code, "编码"}, {name, "名称"}, {"jc", "简称"}};
      for (int i = 0; i < columns.size(); ++i) {
        columns[i].footerGiven = true;
        // An empty footer becomes None rather than an empty text.
        columns[i].footer = footers[i].isEmpty() ? report::Column::FooterKind::None : report::Column::FooterKind::Text;
        columns[i].footerText = footers[i];
      }
      report::Sheet sheet = report::tabulate(report::automatic_template("系统提供模板"), rows, {}, columns);
      // Makes sure that the totals line really exists with its leading blanks, since the rest of
      // the test would prove little without it.
      QCOMPARE(sheet.totals.value(0).toString(), footers[0]);
      // Title lines would push the headings down from row 1, and the import takes every row from
      // the second as a record.
      sheet.title.clear();
      QString error;
      QVERIFY2(report::write_xlsx(sheet, path, &error), qPrintable(error));
    } else {
      lines.prepend(kGoodsHeader);
      write_book("xlsx", path, lines);
    }
    shell::ScriptedPrompter p;
    Texcel* w = shell::window<Texcel>();
    w->FormShow();
    w->pages[tab].FileEdit->setText(path);
    w->import_file(tab);
    QCOMPARE(p.messages().size(), 1);
    QVERIFY2(p.lastMessage().contains(message), qPrintable(p.lastMessage()));
    QStringList imported;
    // arg() replaces both places marked %1. A01 is left out because init() put it there; among the
    // partners the condition matches nothing.
    db::Query q = c().run(QStringLiteral("select %1 from %2 where %1<>'A01'").arg(code, table));
    while (q.next()) imported << q.value(0).toString();
    imported.sort();
    QStringList expected;
    // After a refusal the list stays empty: nothing at all may have been imported.
    if (message.endsWith("导入完毕")) expected = codes;
    if (exported && !expected.isEmpty()) expected << footers[0];  // the totals line, its code as read
    // The query sets no order, so both lists are sorted before they are compared.
    expected.sort();
    QCOMPARE(imported, expected);
    QCOMPARE(staged(goods ? "spbm_tmp" : "wldwbm_tmp", code), QStringList());
  }

  // Follows two staged rows through the whole repair: renumbering, correcting one in the grid,
  // moving, and deleting the one that stays taken.
  void renumber_correct_and_move() {
    shell::ScriptedPrompter p;
    const QVariantList pending = {QString(), QString("无编码"), QVariant(), QVariant(), QVariant(),
                                  QVariant(), QVariant(), 3, 1};
    Texcel* w = importing(Texcel::Goods, "xlsx", {kGoodsHeader, {QString("A01"), QString("重复")}, pending});
    w->import_file(Texcel::Goods);
    QCOMPARE(number("select sys3 from xtpz where id=1"), 10000);
    w->renumber(Texcel::Goods);
    // Each staged code gets a hyphen and the next number from sys3 appended. Starting at 10000,
    // two rows use 10000 and 10001, and 10002 is stored for the next time.
    QCOMPARE(staged(), (QStringList{"A01-10000", "待修改-10001"}));
    QCOMPARE(text("select sys3 from xtpz where id=1"), QString("10002"));

    // A correction in the grid: a free code and a new name (whose pinyin follows).
    Texcel::Page& pg = w->pages[0];
    // Row 1 of the grid is the second staged row, the one that came without a code.
    pg.rows.setValue(1, "spbm", "E01");
    pg.rows.setValue(1, "spmc", "垫片");
    QVERIFY(w->save_edits(Texcel::Goods));
    // A limit that is not a whole number is refused and not written.
    pg.rows.setValue(0, "kcsx", "abc");
    QVERIFY(!w->save_edits(Texcel::Goods));
    QVERIFY(p.lastMessage().contains("库存上限不是整数"));
    // Drops the refused "abc". A move also takes over edits still pending in the grid, as
    // partners_tab relies on, so the bad limit must not be left there.
    pg.rows.cancelUpdates();
    // Another workstation takes A01-10000 meanwhile: it stays staged.
    c().exec("insert into spbm (spbm, spmc) values ('a01-10000', '别人的')");
    p.clear();
    w->move_to_books(Texcel::Goods);
    // Only E01 is moved; the taken row is neither counted nor reported as an error.
    QCOMPARE(p.messages(), QStringList{"1 条商品数据已经成功保存到帐套"});
    db::Query q = c().run("select spmc, pybm, kcsx, kcxx, cbsf, fl, spjc from spbm where spbm='E01'");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("垫片"));
    // Follows the corrected name 垫片 (dian, pian), not the 无编码 that was read from the sheet.
    QCOMPARE(q.value(1).toString(), QString("DP"));
    // The limits 3 and 1 come from the workbook and have survived staging, renumbering and the
    // correction.
    QCOMPARE(db::to_int64(q.value(2)), 3);
    QCOMPARE(db::to_int64(q.value(3)), 1);
    QCOMPARE(q.value(4).toString(), QString("加权平均法"));
    QCOMPARE(q.value(5).toString(), QString("00"));
    QCOMPARE(q.value(6).toString(), QString());
    QCOMPARE(staged(), QStringList{"A01-10000"});
    QCOMPARE(pg.ProblemLabel->text(), QString("下面是有问题的商品数据,共 1 条"));

    // Moving what is still taken moves nothing.
    p.clear();
    w->move_to_books(Texcel::Goods);
    QCOMPARE(p.messages(), QStringList{"0 条商品数据已经成功保存到帐套"});

    // The current row goes, whatever other rows share its id.
    w->query_problems(Texcel::Goods);
    pg.Grid->setCurrentIndex(pg.Grid->model()->index(0, 1));
    w->delete_current(Texcel::Goods);
    QCOMPARE(staged(), QStringList());
    QCOMPARE(pg.ProblemLabel->text(), QString("下面是有问题的商品数据,共 0 条"));
  }

  // The second tab runs through the same steps with its own tables, messages and column list. The
  // row for K02 has a tenth value, 忽略, beyond the nine columns that are imported.
  void partners_tab() {
    shell::ScriptedPrompter p;
    c().exec("insert into wldwbm (dwbm, dwmc) values ('K01', '老客户')");
    Texcel* w = importing(Texcel::Partners, "xls",
                          {{QString("往来单位编号"), QString("往来单位名称")},
                           {QString("K02"), QString("华东贸易"), QString("华东"), QString("税1"), QString("123"),
                            QString("张三"), QString("上海"), QString("工行"), QString("备注"), QString("忽略")},
                           {QString("K01"), QString("重复客户")}});
    // Set after importing() has run the show handler and before the import. The category is
    // written to new and staged rows alike, so a row that is moved later still has it.
    w->pages[Texcel::Partners].category = "0301";
    w->import_file(Texcel::Partners);
    QCOMPARE(p.messages(), QStringList{"往来信息导入完毕"});
    db::Query q = c().run("select dwmc, dwjc, sh, dh, lxr, dz, khh, bz, pybm, fl, qmys from wldwbm where dwbm='K02'");
    QVERIFY(q.next());
    // The first eight fields are the sheet's columns after the code, each of them filled above;
    // none may be lost.
    for (int i = 0; i < 8; ++i) QVERIFY(!q.value(i).toString().isEmpty());
    QCOMPARE(q.value(8).toString(), QString("HDMY"));
    QCOMPARE(q.value(9).toString(), QString("0301"));
    QCOMPARE(db::to_double(q.value(10)), 0.0);
    QCOMPARE(staged("wldwbm_tmp", "dwbm"), QStringList{"K01"});
    QCOMPARE(text("select fl from wldwbm_tmp"), QString("0301"));
    QCOMPARE(w->pages[1].ProblemLabel->text(), QString("下面是有问题的往来数据,共 1 条"));
    QVERIFY(w->pages[Texcel::Partners].category.isEmpty());  // cleared after every import

    // No save_edits() here: move_to_books() has to save the pending code by itself, otherwise K01
    // would still be taken and 0 rows would move.
    w->pages[1].rows.setValue(0, "dwbm", "K03");
    p.clear();
    w->move_to_books(Texcel::Partners);
    QCOMPARE(p.messages(), QStringList{"1 条往来数据已经成功保存到帐套"});
    QCOMPARE(text("select dwmc from wldwbm where dwbm='K03'"), QString("重复客户"));
  }

  // U01 has stock in sptz and K01 a document in prindx, so both must stay. A01 and K02 are used
  // nowhere and go.
  void clearing_keeps_used_records() {
    shell::ScriptedPrompter p;
    c().exec("insert into spbm (spbm, spmc) values ('U01', '在库')");
    c().exec("insert into sptz (ckbm, spbm, qcsl, sl) values ('01', 'U01', 0, 3)");
    c().exec("insert into wldwbm (dwbm, dwmc) values ('K01', '有单据'), ('K02', '没用过')");
    c().exec("insert into prindx (id, rq, dwbm, djlx) values (1, '2026-01-01 00:00:00', 'K01', 1)");
    c().exec("insert into spbm_tmp (spbm, id) values ('X', 1)");
    // A value other than the initial 10000, so that the reset checked below can be seen.
    c().exec("update xtpz set sys3='10055' where id=1");
    Texcel* w = shell::window<Texcel>();
    // Answered with no first: both goods, A01 and U01, must still be there.
    p.no();
    w->clear_imported(Texcel::Goods);
    QCOMPARE(number("select count(*) from spbm"), 2);
    QCOMPARE(p.entries().last().text, QString("确实要删除吗?    "));

    p.clear();
    p.yes();
    w->clear_imported(Texcel::Goods);
    QCOMPARE(p.messages(), QStringList{"清除成功"});
    QCOMPARE(number("select count(*) from spbm"), 1);
    QCOMPARE(text("select spbm from spbm"), QString("U01"));
    QCOMPARE(number("select count(*) from spbm_tmp"), 0);
    // Clearing the goods also sets the renumbering counter back to its starting value.
    QCOMPARE(text("select sys3 from xtpz where id=1"), QString("10000"));

    p.clear();
    p.yes();
    w->clear_imported(Texcel::Partners);
    QCOMPARE(p.messages(), QStringList{"往来信息清除成功"});
    QCOMPARE(text("select dwbm from wldwbm"), QString("K01"));
  }

  void screenshots() {
    // This local dir hides the member of the same name. importing() still writes its book to the
    // temporary directory; only the pictures go here.
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("TALLYRA_SHOTS not set");
    shell::ScriptedPrompter p;
    Texcel* w = importing(Texcel::Goods, "xlsx",
                          {kGoodsHeader, {QString("A01"), QString("重复的螺丝"), QString("螺丝")},
                           {QString(), QString("无编码的商品")}, {QString("B01"), QString("新商品")}});
    w->move(30, 30);
    w->show();
    w->raise();
    // The window has to be active, because the key presses below are sent through the desktop and
    // reach whatever has the focus.
    w->activateWindow();
    w->pages[0].FileEdit->setText(path_of_last_book);
    w->import_file(Texcel::Goods);
    // Runs the event loop for a while so that the window is painted before the picture is taken;
    // the waits below do the same.
    QTest::qWait(1500);
    shots::shoot(dir + "/texcel_goods.png");
    QProcess::execute("xdotool", {"key", "Tab", "Tab", "Tab"});
    QTest::qWait(500);
    shots::shoot(dir + "/texcel_goods_tab.png");
    w->PageControl1->setCurrentIndex(1);
    QTest::qWait(800);
    shots::shoot(dir + "/texcel_partners.png");
    w->hide();
  }

  // Puts one row in each staging table without any import and closes the window by reject(). Both
  // tables must be emptied, whichever tab is open; counts cannot be negative, so a sum of 0 proves
  // both.
  void closing_discards_the_staging_rows() {
    c().exec("insert into spbm_tmp (spbm, id) values ('X', 1)");
    c().exec("insert into wldwbm_tmp (dwbm, id) values ('Y', 1)");
    Texcel* w = shell::window<Texcel>();
    w->show();
    w->reject();
    QCOMPARE(number("select count(*) from spbm_tmp") + number("select count(*) from wldwbm_tmp"), 0);
  }
};

TALLYRA_TEST_MAIN(ImportTest)
#include "dbtest_import.moc"
