// Reading workbooks: both formats give the same cells as text (a formula's
// stored result, a number or a text as its number format shows it), nothing
// looks like a formula to the reader, a cell with no value to read is told,
// and broken or oversized files are refused.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/resource.h>

#include "platform/excel/workbook_reader.h"
#include "platform/excel/xlsx_writer.h"
#include "tests/support/book_cell.h"
#include "tests/support/fixture.h"
#include "tests/support/xls_file.h"
#include "tests/support/xlsx_parts.h"

using excel::WorkbookReader;
using test::write_oversized;
using test::write_zip;
using Status = excel::WorkbookReader::Status;

namespace {

// Indices into these rows are spelled out in cells_as_text, and refusals sets its row cap one
// below their number, so a changed row means changing both. The third row is blank on purpose: it
// must still count, so that "  B02" stays at row 3. "=SUM(A1:A2)" and "007" are strings, and must
// come back letter for letter, while 12 and 2.5 go in as numbers.
const QVector<QVariantList> kRows = {
    {QString("商品编码"), QString("商品全名"), QString("库存上限")},
    {QString("A01"), QString("螺丝 M3"), 12},
    {QString(), QString(), QString()},
    {QString("  B02"), QString("=SUM(A1:A2)"), 2.5},
    {QString("C'03\""), QString("他说\"好\""), QString("007")},
};

// QVERIFY returns from the function it stands in, so this helper has to return void, and a failed
// write ends the helper but not the test that called it. That test then runs on, with the failure
// already recorded.
void write(const QString& format, const QString& path, const QVector<QVariantList>& rows) {
  if (format == "xls") {
    QVERIFY(test::write_xls(path, rows));
    return;
  }
  if (format == "xls95") {
    QVERIFY(test::write_xls95(path, rows));
    return;
  }
  // Any format name other than the two binary ones ends here, with the writer from platform/excel
  // and not one of the test writers. The xlsx case of cells_as_text is therefore a round trip
  // through XlsxWriter and WorkbookReader.
  excel::XlsxWriter w(path);
  w.addSheet("Sheet1");
  for (int r = 0; r < rows.size(); ++r) w.writeRow(r, rows[r]);
  QString error;
  QVERIFY2(w.close(&error), qPrintable(error));
}

// The rows as an office suite writes them (book_cell.h): formulas with
// their stored results, number formats.
// The sheet's name is kept by an .xlsx; the binary formats name a sheet in
// a formula by its place.
void write_cells(const QString& format, const QString& path, const QVector<QVariantList>& rows,
                 const QString& sheet = QStringLiteral("Sheet1")) {
  // QVERIFY expands to a single do/while statement, which is why it can be the whole branch before
  // an else without braces. The sheet name reaches only the .xlsx writer, so in the binary formats
  // a case with another name differs only by the tokens in its formula.
  if (format == "xls") QVERIFY(test::write_xls(path, rows));
  else if (format == "xls95") QVERIFY(test::write_xls95(path, rows));
  else QVERIFY(test::write_xlsx_cells(path, rows, sheet));
}

// The child's side of the memory test: reads the workbook and tells its
// status, its rows and the peak of its resident memory in kilobytes.
int read_and_tell(const QString& path) {
  WorkbookReader book;
  const Status s = book.read(path);
  rusage use{};
  // ru_maxrss is a high-water mark for the whole life of the process, so it counts the start of
  // the application as well as the reading, and memory already given back. It must be asked for
  // after read(), or the peak of the reading would not be in it.
  getrusage(RUSAGE_SELF, &use);
  // The parent test splits this line at its blanks and expects exactly three numbers in this
  // order. Anything else printed to standard output by the child would break that count.
  std::printf("%d %d %ld\n", int(s), book.rowCount(), use.ru_maxrss);
  // The exit code is 0 even when the workbook was refused. The parent learns of a refusal from the
  // first number printed, and a code other than 0 tells it that the child itself failed.
  return 0;
}

// A compound-file header field of an .xls set to another value.
void patch32(const QString& path, int offset, quint32 value) {
  QFile f(path);
  // ReadWrite keeps the content, where WriteOnly alone would empty the file. Only the four bytes
  // at the offset change, and the rest stays a valid workbook.
  QVERIFY(f.open(QIODevice::ReadWrite));
  QVERIFY(f.seek(offset));
  char b[4];
  // Compound files store their header fields low byte first, whatever the machine. So 0x00060014
  // written at 0x1E becomes the bytes 14 00 06 00, which sets two 16-bit fields at once: the
  // sector shift to 0x14 = 20, a sector of 2^20 bytes, and the mini sector shift at 0x20 to its
  // usual 6.
  qToLittleEndian(value, b);
  QCOMPARE(f.write(b, 4), 4);
}

// The same kept as a shared formula (a formula filled down): the cell names
// its group, the group's formula follows it.
QVariant shared(const QVariant& formula) {
  // value() hands out a copy, so the flag is set on that copy, which is then wrapped again, and
  // the caller's variant stays unshared. The other cells of the group are written with
  // test::group_member.
  test::BookCell cell = formula.value<test::BookCell>();
  cell.shared = true;
  return QVariant::fromValue(cell);
}

// The smallest workbook part the deep formula test needs. Its r:id has to equal the Id in
// kOneSheetRels, since that pair is the only link from the sheet's entry to the part with its
// cells.
const QByteArray kOneSheet =
    R"(<workbook xmlns:r="r"><sheets><sheet name="a" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// The target is relative to the folder of the workbook part, so it names xl/worksheets/sheet1.xml,
// the name the test must give the part in the zip.
const QByteArray kOneSheetRels =
    R"(<Relationships><Relationship Id="rId1" Type="http://x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";

// activeTab counts from 0, so 1 means the second sheet, "b", which leads by rId2 to other.xml. The
// first sheet is packed with no rows at all, so a reader that took the first one would show 0 rows
// where the test wants 3.
const QByteArray kWorkbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView activeTab="1"/></bookViews><sheets>)"
    R"(<sheet name="a" sheetId="1" r:id="rId1"/><sheet name="b" sheetId="2" r:id="rId2"/></sheets></workbook>)";
// Both ways to write a target are here. A leading slash counts from the root of the package, so
// rId2 is xl/worksheets/other.xml, and the others are relative to xl/. Joining the slashed one to
// xl/ as well would give a part that is not in the zip.
const QByteArray kRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://x/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://x/worksheet" Target="/xl/worksheets/other.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://x/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId4" Type="http://x/styles" Target="styles.xml"/></Relationships>)";
// The table has two entries, so the valid indices are 0 and 1. Entry 1 is made of two runs, "螺"
// and "丝 ", and gives "螺丝 " with its last blank kept. The "luosi" inside rPh is a reading aid and
// must not be joined to it.
const QByteArray kStrings =
    R"(<sst><si><t>商品</t></si><si><r><t>螺</t></r><r><t xml:space="preserve">丝 </t></r>)"
    R"(<rPh><t>luosi</t></rPh></si></sst>)";
// A cell's s attribute is an index into cellXfs, not a format number. So s="1" leads to format
// 170, declared here as yyyy/mm/dd, and s="2" to format 14, which has no numFmt entry because it
// is built in and has to be known to the reader.
const QByteArray kStyles =
    R"(<styleSheet><numFmts><numFmt numFmtId="170" formatCode="yyyy/mm/dd"/></numFmts>)"
    R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
// Row 2 is left out altogether, so places must come from the r attributes: the sheet counts 3 rows
// although only two are written. The last cell is H3, which makes 8 columns. Indices in the t="s"
// cells point into kStrings, and C3 has a formula but no v element, the case of a cell with
// nothing stored.
const QByteArray kOther =
    R"(<worksheet><sheetData>)"
    R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
    R"(<row r="3"><c r="A3" t="inlineStr"><is><t>=A1&amp;"x"</t></is></c>)"
    R"(<c r="B3"><f>1+2</f><v>3</v></c><c r="C3"><f>NOW()</f></c>)"
    R"(<c r="D3" t="str"><f>A1</f><v>商品</v></c><c r="E3" t="b"><v>1</v></c>)"
    R"(<c r="F3" s="1"><v>46023</v></c><c r="G3" s="2"><v>46023.5</v></c><c r="H3" s="0"><v>0.1</v></c></row>)"
    R"(</sheetData></worksheet>)";

}  // namespace

// QtTest finds the private slots through the meta-object, which is why the .moc is included at the
// end. A slot whose name ends in _data fills the table for the slot of the same name, and that one
// runs once for each row. The column names in addColumn and the variables in QFETCH must match in
// name and type.
class WorkbookReaderTest : public QObject {
  Q_OBJECT
 private slots:
  void cells_as_text_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
    QTest::newRow("xls of Excel 95") << "xls95";
  }
  void cells_as_text() {
    QFETCH(QString, format);
    QTemporaryDir dir;
    // The ending is the format's own name, so the Excel 95 file is called book.xls95. Reading it
    // has to succeed all the same, which means that the ending must not decide whether a file is
    // accepted.
    const QString path = dir.filePath("book." + format);
    write(format, path, kRows);
    WorkbookReader book;
    QCOMPARE(book.read(path), Status::Ok);
    QCOMPARE(book.rowCount(), 5);
    QCOMPARE(book.columnCount(), 3);
    QCOMPARE(book.text(0, 0), QString("商品编码"));
    QCOMPARE(book.text(1, 1), QString("螺丝 M3"));
    QCOMPARE(book.text(1, 2), QString("12"));  // a whole number shows without decimals
    QCOMPARE(book.text(2, 0), QString());      // the blank row inside the range
    QCOMPARE(book.text(3, 0), QString("  B02"));
    QCOMPARE(book.text(3, 1), QString("=SUM(A1:A2)"));  // text, never a formula
    QCOMPARE(book.text(3, 2), QString("2.5"));
    QCOMPARE(book.text(4, 0), QString("C'03\""));
    QCOMPARE(book.text(4, 1), QString("他说\"好\""));
    QCOMPARE(book.text(4, 2), QString("007"));
    // A place far outside the 5 by 3 range is no error: it gives an empty text, the same as a
    // blank cell.
    QCOMPARE(book.text(9, 9), QString());
  }

  // One cell per row, written by each format's writer and read back as the
  // office suite shows it.
  void stored_results_and_formats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("readable");
    struct Case {
      const char* name;
      QVariant cell;
      // What the sheet would show, blanks included. In "_(#,##0.00_)" each underscore leaves room
      // as wide as the character after it, so 1234.5 gives " 1,234.50 " with a blank at either
      // end. In "0.0,," each comma at the end divides by 1000, so 1234567 becomes 1.234567 and
      // shows as "1.2".
      const char* shown;
      // An empty text does not imply false here. A formula whose stored result is an empty text,
      // and -3 under "0;;0" with its empty section for negatives, both show "" and are readable.
      // Only a formula with no stored result and a text formula with a number stored expect false.
      bool readable;
    };
    // Some near neighbours follow different rules. Whole seconds of a clock time are cut: 0.7
    // seconds past noon under hh:mm:ss stays 12:00:00. With a date or an elapsed [h] they are
    // rounded: half a second before midnight on 45356 becomes 2024-03-06 00:00:00, and 43200.5
    // seconds become 12:00:01. The double nearest to 1.005 lies just below it, yet "0.00" must
    // give 1.01, so rounding the binary value as it stands is not enough.
    const Case cases[] = {
        {"formula number", test::formula(30), "30", true},
        {"formula fraction", test::formula(2.75), "2.75", true},
        {"formula text", test::formula(QString("备注公式")), "备注公式", true},
        {"formula truth", test::formula(true), "TRUE", true},
        {"formula empty text", test::formula(QString("")), "", true},
        {"formula error", test::formula_error(), "#DIV/0!", true},
        {"error value", test::error_value(), "#N/A", true},
        {"formula without result", test::formula_unstored(), "", false},
        {"text formula with a number stored", test::text_formula_with_number(0), "", false},
        {"truth value", QVariant(false), "FALSE", true},
        {"hundredths", QVariant(12.34), "12.34", true},
        {"large whole number", QVariant(1099511627776.0), "1099511627776", true},
        {"fraction", QVariant(1.0 / 3), "0.333333333333333", true},
        {"padded code", test::formatted(42, "000000"), "000042", true},
        {"padded with text", test::formatted(42, "\"G\"0000"), "G0042", true},
        {"padded half up", test::formatted(41.5, "000000"), "000042", true},
        {"padded negative", test::formatted(-42, "0000"), "-0042", true},
        {"padded formula", test::formula(7, "0000"), "0007", true},
        {"padded wider than asked", test::formatted(1234567, "0000"), "1234567", true},
        {"time h:mm", test::formatted(0.5, "h:mm"), "12:00", true},
        {"time hh:mm:ss", test::formatted(0.375, "hh:mm:ss"), "09:00:00", true},
        {"time AM/PM", test::formatted(0.75, "h:mm AM/PM"), "6:00 PM", true},
        {"time elapsed", test::formatted(1.5, "[h]:mm"), "36:00", true},
        {"time minutes", test::formatted(1.0 / 1440, "mm:ss"), "01:00", true},
        {"time tenths", test::formatted(0.5 + 1.25 / 86400, "h:mm:ss.0"), "12:00:01.3", true},
        {"time Chinese", test::formatted(0.5, "h\"时\"mm\"分\""), "12时00分", true},
        {"time formula", test::formula(0.5, "hh:mm"), "12:00", true},
        {"date", test::formatted(46023, "yyyy/m/d"), "2026/1/1", true},
        {"date and time", test::formatted(46023.5, "yyyy-mm-dd hh:mm"), "2026-01-01 12:00", true},
        {"decimals as shown", test::formatted(2.5, "0.00"), "2.50", true},
        {"thousands as shown", test::formatted(1234567, "#,##0"), "1,234,567", true},
        {"percent as shown", test::formatted(0.5, "0%"), "50%", true},
        {"text format", test::formatted(42, "@"), "42", true},
        // Text among the digits stays where the format puts it.
        {"telephone with dashes", test::formatted(13800138000, "000-0000-0000"), "138-0013-8000", true},
        {"telephone with blanks", test::formatted(13800138000, "000 0000 0000"), "138 0013 8000", true},
        {"placeholders without zeros", test::formatted(13800138000, "###-####-####"), "138-0013-8000", true},
        {"escaped dashes", test::formatted(1234567, "0\\-000\\-000"), "1-234-567", true},
        {"quoted text between", test::formatted(20260105, "0000\"年\"00\"月\"00\"日\""), "2026年01月05日", true},
        {"text before and between", test::formatted(5, "\"No.\"00-00"), "No.00-05", true},
        {"more digits than places", test::formatted(123456789, "00-00"), "1234567-89", true},
        {"negative with text between", test::formatted(-13800138000, "000-0000-0000"), "-138-0013-8000", true},
        {"formula with text between", test::formula(13800138000.0, "000-0000-0000"), "138-0013-8000", true},
        {"one digit place and a unit", test::formatted(42, "0\"件\""), "42件", true},
        // Every format as the sheet shows it, whatever the column's width:
        // the texts LibreOffice shows for these cells.
        {"text before a number", test::formatted(5, "\"Tel: \"0"), "Tel: 5", true},
        {"negative before text", test::formatted(-5, "\"Tel: \"0"), "-Tel: 5", true},
        {"text around a number", test::formatted(7, "\"第\"0\"批\""), "第7批", true},
        {"grouping and a unit", test::formatted(1234.5, "#,##0.00\"元\""), "1,234.50元", true},
        {"decimals and a unit", test::formatted(12.34, "0.0\"kg\""), "12.3kg", true},
        {"escaped currency", test::formatted(1234.5, "\\￥#,##0.00"), "￥1,234.50", true},
        {"escaped currency negative", test::formatted(-1234.5, "\\￥#,##0.00"), "-￥1,234.50", true},
        {"currency of a locale", test::formatted(1234.5, "[$￥-804]#,##0.00"), "￥1,234.50", true},
        {"percent and text", test::formatted(0.85, "0%\" 折\""), "85% 折", true},
        {"number in a text format with text", test::formatted(42, "\"编号\"@"), "42", true},
        {"text in a text format with text", test::formatted_text("A01", "\"编号\"@"), "编号A01", true},
        {"text in a fourth section", test::formatted_text("abc", "0;-0;0;\"文本\"@"), "文本abc", true},
        {"text in a number format", test::formatted_text("abc", "0.00"), "abc", true},
        {"negative section with text", test::formatted(-5, "0.00;\"欠\"0.00"), "欠5.00", true},
        {"zero section with text", test::formatted(0, "0.00;\"欠\"0.00;\"零\""), "零", true},
        {"empty negative section", test::formatted(-3, "0;;0"), "", true},
        {"brackets for negatives", test::formatted(-1234.5, "_(#,##0.00_);(#,##0.00)"), "(1,234.50)", true},
        {"blank as wide as a bracket", test::formatted(1234.5, "_(#,##0.00_);(#,##0.00)"), " 1,234.50 ", true},
        {"accounting zero", test::formatted(0, "_-* #,##0.00_-;-* #,##0.00_-;_-* \"-\"??_-;_-@_-"), " -   ", true},
        {"fill shows nothing", test::formatted(5, "\"Tel\" * 0"), "Tel 5", true},
        {"colour ignored", test::formatted(5, "[Red]0.00"), "5.00", true},
        {"condition met", test::formatted(150, "[>100]\"大\"0;[<=100]\"小\"0"), "大150", true},
        {"second condition", test::formatted(50, "[>100]\"大\"0;[<=100]\"小\"0"), "小50", true},
        {"percent", test::formatted(0.15, "0%"), "15%", true},
        {"percent with decimals", test::formatted(0.125, "0.00%"), "12.50%", true},
        {"fixed decimals", test::formatted(12.5, "0.00"), "12.50", true},
        {"grouping", test::formatted(1234567.891, "#,##0.00"), "1,234,567.89", true},
        {"grouping of padding", test::formatted(5, "0,000"), "0,005", true},
        {"thousands scaled", test::formatted(1234567, "0.0,,"), "1.2", true},
        {"decimals rounded half up", test::formatted(1.005, "0.00"), "1.01", true},
        {"negative rounded to zero", test::formatted(-0.001, "0.00"), "0.00", true},
        {"optional decimals", test::formatted(1.5, "0.0#"), "1.5", true},
        {"no decimals left", test::formatted(5, "#.##"), "5", true},
        {"scientific", test::formatted(1234567, "0.00E+00"), "1.23E+06", true},
        {"engineering", test::formatted(12345, "##0.0E+0"), "12.3E+3", true},
        {"fraction", test::formatted(1.5, "# ?/?"), "1 1/2", true},
        {"fraction of a whole number", test::formatted(2, "# ?/?"), "2    ", true},
        {"general with a unit", test::formatted(-42, "General\"件\""), "-42件", true},
        {"date as formatted", test::formatted(45356, "yyyy/m/d"), "2024/3/5", true},
        {"date with Chinese text", test::formatted(45356, "yyyy\"年\"m\"月\"d\"日\""), "2024年3月5日", true},
        {"date after text", test::formatted(45356, "\"日期:\"yyyy/mm/dd"), "日期:2024/03/05", true},
        {"date of a locale", test::formatted(45356, "[$-804]yyyy\"年\"m\"月\"d\"日\""), "2024年3月5日", true},
        {"month's first letter of a locale", test::formatted(45601, "[$-804]mmmmm"), "十", true},
        {"date with seconds", test::formatted(45356.5, "yyyy-mm-dd hh:mm:ss"), "2024-03-05 12:00:00", true},
        {"date and twelve hours", test::formatted(45356.75, "yyyy/m/d h:mm AM/PM"), "2024/3/5 6:00 PM", true},
        {"seconds cut, not rounded", test::formatted(0.5 + 0.7 / 86400, "hh:mm:ss"), "12:00:00", true},
        {"last second of a day", test::formatted(0.9999999, "hh:mm:ss"), "23:59:59", true},
        {"date rounded to the next day", test::formatted(45356 + 86399.5 / 86400, "yyyy-mm-dd hh:mm:ss"), "2024-03-06 00:00:00", true},
        {"elapsed time rounded", test::formatted(43200.5 / 86400, "[h]:mm:ss"), "12:00:01", true},
        {"elapsed minutes", test::formatted(1.5, "[mm]:ss"), "2160:00", true},
        {"general small", test::formatted(0.000015, "General"), "0.000015", true},
        {"general tiny", test::formatted(1e-10, "General"), "1E-10", true},
        {"general huge", test::formatted(1e16, "General"), "1E+016", true},
    };
    // Each case runs in all three formats with the same expected text, so a new case adds three
    // runs and must be something that all three writers can store.
    for (const char* f : {"xlsx", "xls", "xls95"})
      for (const Case& c : cases) QTest::addRow("%s %s", f, c.name) << f << c.cell << QString(c.shown) << c.readable;
  }
  void stored_results_and_formats() {
    QFETCH(QString, format);
    QFETCH(QVariant, cell);
    QFETCH(QString, shown);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    const QString path = dir.filePath("book." + format);
    // The cell under test is B2, index (1, 1). The text after it is there to show that a cell read
    // wrongly, or told as unreadable, does not shift or swallow its neighbour.
    write_cells(format, path, {{QString("值")}, {QString("A01"), cell, QString("后")}});
    WorkbookReader book;
    QCOMPARE(book.read(path), Status::Ok);
    QCOMPARE(book.text(1, 1), shown);
    QCOMPARE(book.readable(1, 1), readable);
    QCOMPARE(book.text(1, 2), QString("后"));
    QVERIFY(book.readable(1, 2));
  }

  // A formula cell with a number stored has no value to read only when no
  // number can be its result: a text, a join, a text function, branches or
  // the cells it names on its own sheet all giving text; a reference naming
  // that sheet, quoted or not and in any letter case, is one of its cells.
  // Any other keeps its stored number. The row: A2 "A01", B2 the formula, C2
  // "后", D2 12, E2 "是", and A3 "下" below, on the sheet named `sheet` (the
  // binary formats name it by its place); A to C are kept, the cells past
  // them still tell what they hold.
  void formula_results_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("shown");  // empty: no value to read
    QTest::addColumn<QString>("sheet");
    using T = test::FormulaTokens;
    using test::number_formula;
    // Each formula is given twice: as text, and as the tokens of the binary formats. The two must
    // say the same. Tokens are in postfix order and count rows and columns from 0, so ref(1, 3) is
    // D2, area(1, 0, 4) is A2:E2 and block(1, 4, 8, 4) is E2:E9. The first argument of
    // number_formula is the stored number.
    struct Case {
      const char* name;
      QVariant cell;
      const char* shown;
      // Cases that give no fourth value get this name. One that names its own sheet in the formula
      // must agree with it, apart from letter case and quoting, or the reference would count as
      // one to another sheet.
      const char* sheet = "Sheet1";
    };
    // The texts all store 0, and the question is whether that 0 may be shown. It depends on what
    // the formula can give, not on the number: a plain 0 under SUM(A2:A2) is kept although A2 is a
    // text, while the same 0 under =A2 is not. F2 is empty, and a reference to an empty cell gives
    // 0, so it is kept too.
    const Case cases[] = {
        // A number can be the result.
        {"a number cell", number_formula(12, "D2", [](T& t) { t.ref(1, 3); }), "12"},
        {"an empty cell", number_formula(0, "F2", [](T& t) { t.ref(1, 5); }), "0"},
        {"IF of numbers", number_formula(100, "IF(C2>0,100,0)", [](T& t) {
           // funcVar takes the number of arguments and then the function, so a full IF is
           // funcVar(3, 1) and one without an else is funcVar(2, 1). The attr tokens mark the
           // branches and are not operands, so they must not be counted among the three.
           t.ref(1, 2).integer(0).greater().attr(0x02, 0).integer(100).attr(0x08, 0).integer(0).attr(0x08, 0).funcVar(3, 1);
         }), "100"},
        {"IF comparing a text", number_formula(1, "IF(E2=\"是\",1,0)", [](T& t) {
           // The text "是" stands only in the condition. It must not make the result a text, since
           // both branches are numbers.
           t.ref(1, 4).text("是").equal().attr(0x02, 0).integer(1).attr(0x08, 0).integer(0).attr(0x08, 0).funcVar(3, 1);
         }), "1"},
        {"IF without an else", number_formula(0, "IF(E2=\"是\",\"有\")", [](T& t) {
           // The one branch written is a text, but without an else a failed condition gives a
           // truth value, so the stored 0 can be real and is kept.
           t.ref(1, 4).text("是").equal().attr(0x02, 0).text("有").attr(0x08, 0).funcVar(2, 1);
         }), "0"},
        {"IF of a text cell and a number cell", number_formula(12, "IF(C2=\"后\",D2,A2)", [](T& t) {
           // One branch leads to D2, a number, and the other to A2, a text. A single branch that
           // can give a number is enough to keep the 12.
           t.ref(1, 2).text("后").equal().attr(0x02, 0).ref(1, 3).attr(0x08, 0).ref(1, 0).attr(0x08, 0).funcVar(3, 1);
         }), "12"},
        {"CHOOSE of numbers", number_formula(20, "CHOOSE(2,10,20)", [](T& t) {
           // The choice token is followed by a table of 16-bit words, one more than there are
           // choices: two choices, three words. A reader of the tokens has to step over the table,
           // or it would take its bytes for tokens. The function's three arguments are the index
           // and the two choices.
           t.integer(2).attr(0x04, 2).u16(0).u16(0).u16(0).integer(10).attr(0x08, 0).integer(20).attr(0x08, 0).funcVar(3, 100);
         }), "20"},
        {"VLOOKUP of a price", number_formula(12, "VLOOKUP(A2,A2:E2,4,FALSE)", [](T& t) {
           // Column 4 of A2:E2 is D2, which holds 12. The key in A2 is a text, but only the column
           // that is returned decides.
           t.ref(1, 0).area(1, 0, 4).integer(4).boolean(false).funcVar(4, 102);
         }), "12"},
        {"VLOOKUP of a column a cell tells", number_formula(0, "VLOOKUP(A2,A2:C2,D2,FALSE)", [](T& t) {
           // The column number stands in D2 and is not written in the formula. The formula by
           // itself then does not settle which column is returned, so the number is kept, although
           // every cell of A2:C2 is a text.
           t.ref(1, 0).area(1, 0, 2).ref(1, 3).boolean(false).funcVar(4, 102);
         }), "0"},
        {"INDEX of a number", number_formula(12, "INDEX(A2:E2,4)", [](T& t) { t.area(1, 0, 4).integer(4).funcVar(2, 29); }),
         "12"},
        {"SUMIF with a text criterion", number_formula(12, "SUMIF(E2:E9,\"是\",D2:D9)", [](T& t) {
           t.block(1, 4, 8, 4).text("是").block(1, 3, 8, 3).funcVar(3, 345);
         }), "12"},
        {"COUNTIF", number_formula(4, "COUNTIF(A2:E2,\"*\")", [](T& t) { t.area(1, 0, 4).text("*").func(346); }), "4"},
        {"LEN of a text", number_formula(3, "LEN(\"abc\")", [](T& t) { t.text("abc").func(32); }), "3"},
        {"VALUE of a text", number_formula(12, "VALUE(\"12\")", [](T& t) { t.text("12").func(33); }), "12"},
        {"a text added to", number_formula(5, "\"5\"+0", [](T& t) { t.text("5").integer(0).add(); }), "5"},
        {"CELL", number_formula(2, "CELL(\"row\",A2)", [](T& t) { t.text("row").ref(1, 0).funcVar(2, 125); }), "2"},
        {"IFERROR of a number", number_formula(12, "_xlfn.IFERROR(D2,\"无\")", [](T& t) {
           // A function called by its name has the name token as its first operand and is counted
           // with it. IFERROR with two arguments is therefore funcVar(3, 255), and the name has to
           // be left out when the results are judged. D2 is a number, so the 12 stays.
           t.name(1).ref(1, 3).text("无").funcVar(3, 255);
         }, "_xlfn.IFERROR"), "12"},
        {"another sheet's cell", number_formula(7, "Sheet2!A2", [](T& t) { t.ref3d(1, 0); }), "7"},
        {"a name", number_formula(7, "Price", [](T& t) { t.name(1); }, "Price"), "7"},
        {"LOOKUP of a number", number_formula(12, "LOOKUP(12,D2:D2)", [](T& t) { t.integer(12).area(1, 3, 3).funcVar(2, 28); }),
         "12"},
        {"a number from text", number_formula(6, "LEN(A2)*2", [](T& t) { t.ref(1, 0).func(32).integer(2).u8(0x05); }), "6"},
        {"a sum", number_formula(0, "SUM(A2:A2)", [](T& t) { t.area(1, 0, 0).funcVar(1, 4); }), "0"},
        {"a comparison", number_formula(0, "A2=C2", [](T& t) { t.ref(1, 0).ref(1, 2).equal(); }), "0"},
        {"shared sum", shared(number_formula(0, "SUM(A2:A2)", [](T& t) { t.area(1, 0, 0).funcVar(1, 4); })), "0"},
        // Nothing but text can be.
        {"a text", number_formula(0, "\"备注\"", [](T& t) { t.text("备注"); }), ""},
        {"IF of texts", number_formula(0, "IF(1>0,\"是\",\"否\")", [](T& t) {
           t.integer(1).integer(0).greater().attr(0x02, 0).text("是").attr(0x08, 0).text("否").attr(0x08, 0).funcVar(3, 1);
         }), ""},
        {"CHOOSE of texts", number_formula(0, "CHOOSE(2,\"甲\",\"乙\")", [](T& t) {
           t.integer(2).attr(0x04, 2).u16(0).u16(0).u16(0).text("甲").attr(0x08, 0).text("乙").attr(0x08, 0).funcVar(3, 100);
         }), ""},
        {"joined texts", number_formula(0, "\"备注\"&\"公式\"", [](T& t) { t.text("备注").text("公式").join(); }), ""},
        {"LEFT", number_formula(0, "LEFT(D2,1)", [](T& t) { t.ref(1, 3).integer(1).funcVar(2, 115); }), ""},
        {"TEXT", number_formula(0, "TEXT(D2,\"0\")", [](T& t) { t.ref(1, 3).text("0").func(48); }), ""},
        {"T", number_formula(0, "T(D2)", [](T& t) { t.ref(1, 3).func(130); }), ""},
        {"IF of a text cell and a text", number_formula(0, "IF(D2>0,E2,\"无\")", [](T& t) {
           // E2 lies past the three columns that are kept, so its text is not stored. That it
           // holds a text must still be known, or this IF could not be judged.
           t.ref(1, 3).integer(0).greater().attr(0x02, 0).ref(1, 4).attr(0x08, 0).text("无").attr(0x08, 0).funcVar(3, 1);
         }), ""},
        {"IFS of texts", number_formula(0, "_xlfn.IFS(D2>0,\"多\",D2<0,\"少\")", [](T& t) {
           // Conditions and results take turns after the name: two pairs and the name make five
           // operands. Only every second argument is a result, and the comparisons with 0 must not
           // pass for numbers the formula can give.
           t.name(1).ref(1, 3).integer(0).greater().text("多").ref(1, 3).integer(0).less().text("少").funcVar(5, 255);
         }, "_xlfn.IFS"), ""},
        {"SWITCH of texts", number_formula(0, "_xlfn.SWITCH(D2,1,\"一\",\"其他\")", [](T& t) {
           // The 1 is a value to compare D2 with, not a result. The results are "一" and the last
           // argument, "其他", which has no value before it because it is the default.
           t.name(1).ref(1, 3).integer(1).text("一").text("其他").funcVar(5, 255);
         }, "_xlfn.SWITCH"), ""},
        {"IFNA of a lookup", number_formula(0, "_xlfn.IFNA(VLOOKUP(D2,A2:C2,3,FALSE),\"无\")", [](T& t) {
           // The inner VLOOKUP takes four operands and leaves one, so the outer call sees three:
           // the name, the lookup and the text. Column 3 of A2:C2 is C2, a text, so neither way
           // gives a number.
           t.name(1).ref(1, 3).area(1, 0, 2).integer(3).boolean(false).funcVar(4, 102).text("无").funcVar(3, 255);
         }, "_xlfn.IFNA"), ""},
        {"a text cell past the kept columns", number_formula(0, "E2", [](T& t) { t.ref(1, 4); }), ""},
        {"a text cell further on", number_formula(0, "A3", [](T& t) { t.ref(2, 0); }), ""},
        {"OFFSET to a text cell", number_formula(0, "OFFSET(A2,0,2)", [](T& t) {
           // No rows down and two columns right of A2 is C2, a text. The reference has to be
           // worked out from the constants, since C2 itself appears nowhere in the formula.
           t.ref(1, 0).integer(0).integer(2).funcVar(3, 78);
         }), ""},
        {"IF choosing a text cell", number_formula(0, "IF(ISBLANK(C2),A2,C2)", [](T& t) {
           // ISBLANK gives a truth value, but it is only the condition. Both cells that can be
           // chosen, A2 and C2, are texts.
           t.ref(1, 2).func(129).attr(0x02, 0).ref(1, 0).attr(0x08, 0).ref(1, 2).attr(0x08, 0).funcVar(3, 1);
         }), ""},
        {"CHOOSE of text cells", number_formula(0, "CHOOSE(2,A2,C2)", [](T& t) {
           t.integer(2).attr(0x04, 2).u16(0).u16(0).u16(0).ref(1, 0).attr(0x08, 0).ref(1, 2).attr(0x08, 0).funcVar(3, 100);
         }), ""},
        {"IFERROR called by name", number_formula(0, "_xlfn.IFERROR(A2,C2)", [](T& t) {
           t.name(1).ref(1, 0).ref(1, 2).funcVar(3, 255);
         }, "_xlfn.IFERROR"), ""},
        {"VLOOKUP of a text", number_formula(0, "VLOOKUP(A2,A2:C2,3,FALSE)", [](T& t) {
           // The same lookup as the one for a price, but column 3 of A2:C2 is C2, which holds a
           // text. The stored 0 can then not be its result.
           t.ref(1, 0).area(1, 0, 2).integer(3).boolean(false).funcVar(4, 102);
         }), ""},
        {"INDEX of a text", number_formula(0, "INDEX(A2:C2,1,3)", [](T& t) { t.area(1, 0, 2).integer(1).integer(3).funcVar(3, 29); }),
         ""},
        {"a reference", number_formula(0, "A2", [](T& t) { t.ref(1, 0); }), ""},
        {"a reference in brackets", number_formula(0, "(+C2)", [](T& t) { t.ref(1, 2).u8(0x12).paren(); }), ""},
        {"shared IF", shared(number_formula(0, "IF(ISBLANK(C2),A2,C2)", [](T& t) {
           t.ref(1, 2).func(129).attr(0x02, 0).ref(1, 0).attr(0x08, 0).ref(1, 2).attr(0x08, 0).funcVar(3, 1);
         })), ""},
        // Its own sheet named.
        {"its sheet named", number_formula(0, "Sheet1!A2", [](T& t) { t.ref3d(1, 0, 0); }), ""},
        {"its sheet named in another case", number_formula(0, "sHEET1!$C$2", [](T& t) { t.ref3d(1, 2, 0); }), ""},
        {"its sheet quoted", number_formula(0, "'库存 表'!C2", [](T& t) { t.ref3d(1, 2, 0); }), "", "库存 表"},
        {"its sheet quoted in another case", number_formula(0, "'stock list'!A2", [](T& t) { t.ref3d(1, 0, 0); }), "",
         "Stock List"},
        {"a quote in its sheet's name", number_formula(0, "'O''Neil'!A2", [](T& t) { t.ref3d(1, 0, 0); }), "",
         "O'Neil"},
        {"a block of its sheet named", number_formula(0, "INDEX(Sheet1!A2:C2,1,3)", [](T& t) {
           // The arguments of block3d are first row, first column, last row, last column and
           // sheet, so this is A2:C2 on sheet 0, the workbook's own. Row 1, column 3 of that block
           // is C2.
           t.block3d(1, 0, 1, 2, 0).integer(1).integer(3).funcVar(3, 29);
         }), ""},
        {"a number cell of its sheet named", number_formula(12, "Sheet1!D2", [](T& t) { t.ref3d(1, 3, 0); }), "12"},
        {"another sheet quoted", number_formula(7, "'库存 表2'!A2", [](T& t) { t.ref3d(1, 0, 1); }), "7", "库存 表"},
        // A span of sheets from its own to itself is its own sheet.
        {"a span of its sheet", number_formula(0, "Sheet1:Sheet1!A2", [](T& t) { t.ref3d(1, 0, 0); }), ""},
        {"a span of its sheet in other cases", number_formula(0, "sheet1:SHEET1!$C$2", [](T& t) { t.ref3d(1, 2, 0); }),
         ""},
        {"a span of its sheet quoted", number_formula(0, "'库存 表:库存 表'!C2", [](T& t) { t.ref3d(1, 2, 0); }), "",
         "库存 表"},
        {"a span of its sheet quoted in other cases",
         number_formula(0, "'Stock List:stock LIST'!A2", [](T& t) { t.ref3d(1, 0, 0); }), "", "Stock List"},
        {"a block of a span of its sheet", number_formula(0, "INDEX(Sheet1:Sheet1!A2:C2,1,3)", [](T& t) {
           // The tokens are the same as for the block of the sheet named once: for the binary
           // formats a span from a sheet to itself is again sheet 0. The different spellings of a
           // span are told apart only in the formula's text. A span that goes on to another sheet
           // is written with 2.
           t.block3d(1, 0, 1, 2, 0).integer(1).integer(3).funcVar(3, 29);
         }), ""},
        {"a number cell of a span of its sheet", number_formula(12, "Sheet1:Sheet1!D2", [](T& t) { t.ref3d(1, 3, 0); }),
         "12"},
        {"a span on to another sheet", number_formula(7, "Sheet1:Sheet2!A2", [](T& t) { t.ref3d(1, 0, 2); }), "7"},
        // Either end of the span quoted on its own, as office suites write it.
        {"a span of its sheet, each end quoted", number_formula(0, "'库存 表':'库存 表'!C2", [](T& t) { t.ref3d(1, 2, 0); }),
         "", "库存 表"},
        {"a span of its sheet, the first end quoted", number_formula(0, "'Sheet1':Sheet1!A2", [](T& t) { t.ref3d(1, 0, 0); }),
         ""},
        {"a span of its sheet, the last end quoted", number_formula(0, "sheet1:'SHEET1'!$C$2", [](T& t) { t.ref3d(1, 2, 0); }),
         ""},
        {"a span of its sheet, quoted ends in other cases",
         number_formula(0, "'stock LIST':'Stock list'!A2", [](T& t) { t.ref3d(1, 0, 0); }), "", "Stock List"},
        {"a span of its sheet, quoted ends with a quote in the name",
         number_formula(0, "'O''Neil':'O''Neil'!A2", [](T& t) { t.ref3d(1, 0, 0); }), "", "O'Neil"},
        {"IF over a span of its sheet with quoted ends",
         number_formula(0, "IF(D2>0,'库存 表':'库存 表'!C2,\"无\")", [](T& t) {
           t.ref(1, 3).integer(0).greater().attr(0x02, 0).ref3d(1, 2, 0).attr(0x08, 0).text("无").attr(0x08, 0).funcVar(3, 1);
         }), "", "库存 表"},
        {"INDEX of a span of its sheet with quoted ends",
         number_formula(0, "INDEX('库存 表':'库存 表'!A2:C2,1,3)", [](T& t) {
           t.block3d(1, 0, 1, 2, 0).integer(1).integer(3).funcVar(3, 29);
         }), "", "库存 表"},
        {"a span of its sheet with quoted ends joined",
         number_formula(0, "'Sheet1':Sheet1!A2&Sheet1:'Sheet1'!C2", [](T& t) {
           // The colons and quotes belong to the two references and the & between them is the
           // join. Splitting at the wrong one would lose a reference, and a join gives a text
           // whatever its operands are.
           t.ref3d(1, 0, 0).ref3d(1, 2, 0).join();
         }), ""},
        {"a number cell of a span of its sheet with quoted ends",
         number_formula(12, "'库存 表':'库存 表'!D2", [](T& t) { t.ref3d(1, 3, 0); }), "12", "库存 表"},
        {"a span with quoted ends on to another sheet",
         number_formula(7, "'库存 表':'库存 表2'!A2", [](T& t) { t.ref3d(1, 0, 2); }), "7", "库存 表"},
        {"a span with its first end quoted on to another sheet",
         number_formula(7, "'Sheet1':Sheet2!A2", [](T& t) { t.ref3d(1, 0, 2); }), "7"},

        {"a span on to another sheet quoted", number_formula(7, "'库存 表:库存 表2'!A2", [](T& t) { t.ref3d(1, 0, 2); }),
         "7", "库存 表"},
    };
    for (const char* f : {"xlsx", "xls", "xls95"})
      for (const Case& c : cases)
        QTest::addRow("%s %s", f, c.name) << f << c.cell << QString(c.shown) << QString(c.sheet);
  }
  void formula_results() {
    QFETCH(QString, format);
    QFETCH(QVariant, cell);
    QFETCH(QString, shown);
    QFETCH(QString, sheet);
    QTemporaryDir dir;
    const QString path = dir.filePath("book." + format);
    write_cells(format, path, {{QString("值")}, {QString("A01"), cell, QString("后"), 12, QString("是")}, {QString("下")}},
                sheet);
    excel::WorkbookLimits limits;
    // Three columns keep A to C, so D2 and E2 are read but their texts are dropped. Many of the
    // formulas refer to exactly these two, so raising this number would leave untested that
    // dropped cells are still known as number or text.
    limits.keepColumns = 3;
    WorkbookReader book;
    QCOMPARE(book.read(path, limits), Status::Ok);
    // The expected readability is taken from the expected text, so a case in this table cannot ask
    // for a cell that is readable and empty. Such cases belong in stored_results_and_formats_data.
    QCOMPARE(book.readable(1, 1), !shown.isEmpty());
    QCOMPARE(book.text(1, 1), shown);
    QCOMPARE(book.text(1, 2), QString("后"));
  }

  // A formula filled down is kept once for all its cells; each is judged at
  // its own references: a shared formula's shift with the cell's place, an
  // array formula's are the array's. Column B: =A2 filled down over a text
  // and a number; C: an array giving texts; D: an array of A2:A3.
  void formula_groups_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
    QTest::newRow("xls of Excel 95") << "xls95";
  }
  void formula_groups() {
    QFETCH(QString, format);
    using T = test::FormulaTokens;
    QTemporaryDir dir;
    const QString path = dir.filePath("book." + format);
    // refN gives a distance from the cell and not a place: same row, one column left. From B2 that
    // is A2, "A01", and from B3 it is A3, the number 12, so one formula needs two answers.
    QVariant filled = shared(test::number_formula(0, "A2", [](T& t) { t.refN(0, -1); }));
    test::BookCell texts = test::number_formula(0, "\"甲\"&\"乙\"", [](T& t) { t.text("甲").text("乙").join(); })
                               .value<test::BookCell>();
    // Unlike the filled formula, this one names fixed rows, 1 to 2 of column 0, and they stay the
    // same for every cell of the array.
    test::BookCell block = test::number_formula(0, "A2:A3", [](T& t) { t.block(1, 0, 2, 0); }).value<test::BookCell>();
    texts.array = block.array = true;
    // The formulas stand in the first cell of each group, on the second row. The third row holds
    // only members with their own stored numbers, 12, 0 and 12, where true marks a member of an
    // array and not of a shared formula.
    write_cells(format, path,
                {{QString("值")},
                 {QString("A01"), filled, QVariant::fromValue(texts), QVariant::fromValue(block)},
                 {12, test::group_member(12), test::group_member(0, true), test::group_member(12, true)}});
    WorkbookReader book;
    QCOMPARE(book.read(path), Status::Ok);
    // Judged at B2, the shared formula gives the text in A2, so its stored 0 is not shown. The
    // next line asks for the opposite answer from the same formula one row down.
    QVERIFY(!book.readable(1, 1));
    QCOMPARE(book.text(2, 1), QString("12"));
    QVERIFY(!book.readable(1, 2));
    QVERIFY(!book.readable(2, 2));
    // A2:A3 has a number in it, so a number can be the array's result and both stored values are
    // kept, even the 0 beside the text in A2.
    QCOMPARE(book.text(1, 3), QString("0"));
    QCOMPARE(book.text(2, 3), QString("12"));
  }

  // A formula of any depth is judged in time that grows with its length: a
  // crafted file gets its answer, never a crash. An .xls record holds a
  // formula of some 8,000 steps at most.
  void deep_formulas_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("text");  // brackets round a text, else round 1
    for (int depth : {100000, 1000000})
      for (bool text : {false, true}) QTest::addRow("xlsx %d %s", depth, text ? "text" : "number") << "xlsx" << depth << text;
    for (const char* f : {"xls", "xls95"})
      for (bool text : {false, true}) QTest::addRow("%s 8000 %s", f, text ? "text" : "number") << f << 8000 << text;
  }
  void deep_formulas() {
    QFETCH(QString, format);
    QFETCH(int, depth);
    QFETCH(bool, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("deep." + format);
    if (format == "xlsx") {
      // Opening brackets, one operand, closing brackets. A judge that called itself once for each
      // bracket would run out of stack at a depth of 1,000,000. After the XML is decoded the
      // operand is either "x" in quotes or 1.
      const QByteArray formula = QByteArray("(").repeated(depth) + (text ? "&quot;x&quot;" : "1") + QByteArray(")").repeated(depth);
      QVERIFY(write_zip(path, {{"xl/workbook.xml", kOneSheet},
                               {"xl/_rels/workbook.xml.rels", kOneSheetRels},
                               {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"2\"><c r=\"B2\"><f>" + formula +
                                                                "</f><v>1</v></c></row></sheetData></worksheet>"}}));
      // Repeated brackets pack so well that two million of them fit in less than 20,000 bytes. A
      // cap on the size of the file would therefore not keep such a formula out.
      QVERIFY(QFileInfo(path).size() < 20000);
    } else {
      // The formula's text is left empty, since the binary formats store only tokens. The empty
      // first row and the blank first cell put the formula at B2, the same place as in the .xlsx,
      // so the checks below serve both.
      write_cells(format, path, {{}, {QVariant(), test::number_formula(1, {}, [&](test::FormulaTokens& t) {
                                         text ? t.text("x") : t.integer(1);
                                         // In postfix order a bracket is one token after its
                                         // operand, so the depth is simply the number of these
                                         // tokens behind the text or the 1.
                                         for (int i = 0; i < depth; ++i) t.paren();
                                       })}});
    }
    QElapsedTimer took;
    // The clock starts after the file is written, so the limit of 10 seconds covers the reading
    // alone. It is far above what is needed for work that grows with the length, but work that
    // grew with its square would go past it at this depth.
    took.start();
    WorkbookReader book;
    QCOMPARE(book.read(path), Status::Ok);
    QVERIFY2(took.elapsed() < 10000, qPrintable(QStringLiteral("%1 ms").arg(took.elapsed())));
    QCOMPARE(book.readable(1, 1), !text);
    QCOMPARE(book.text(1, 1), text ? QString() : QString("1"));
  }

  // Many and long shared strings in an .xls go on in CONTINUE records, cut
  // inside a string's characters too.
  void long_shared_strings() {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xls");
    QVector<QVariantList> rows;
    // Six characters 1500 times make 9000 characters, about 18,000 bytes at two bytes each. A
    // record holds at most 8224 bytes, so this one string has to run over several of them.
    const QString longText = QString("长文本abc").repeated(1500);
    for (int i = 0; i < 3000; ++i) rows << QVariantList{QStringLiteral("商品%1").arg(i), i == 1234 ? longText : QString("x")};
    QVERIFY(test::write_xls(path, rows));
    WorkbookReader book;
    QCOMPARE(book.read(path), Status::Ok);
    QCOMPARE(book.rowCount(), 3000);
    // All 3000 names are checked and not a sample, because a cut joined wrongly can spoil the
    // strings that follow it in the table and leave those before it intact.
    for (int i = 0; i < 3000; ++i) QCOMPARE(book.text(i, 0), QStringLiteral("商品%1").arg(i));
    QCOMPARE(book.text(1234, 1), longText);
    QCOMPARE(book.text(1235, 1), QString("x"));
  }

  // Excel 95 keeps texts as bytes of the workbook's code page.
  void excel95_code_pages_data() {
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::newRow("GBK") << 936 << QString("螺丝 M3（不锈钢）");
    QTest::newRow("Western") << 1252 << QString("Café Müller");
  }
  void excel95_code_pages() {
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    // The text is stored twice, as a plain cell and as a formula's result, because both have to be
    // decoded by the code page. The second row has a plain number and a padded one, to show that
    // numbers and formats do not depend on the page.
    QVERIFY(test::write_xls95(path, {{QString("名称"), text, test::formula(text)}, {42, test::formatted(7, "0000")}}, codePage));
    WorkbookReader book;
    QCOMPARE(book.read(path), Status::Ok);
    QCOMPARE(book.rowCount(), 2);
    // The heading is Chinese and can be written only in page 936. Page 1252 has no such
    // characters, so nothing is asked of it there.
    if (codePage == 936) QCOMPARE(book.text(0, 0), QString("名称"));
    QCOMPARE(book.text(0, 1), text);
    QCOMPARE(book.text(0, 2), text);  // a formula's text result
    QCOMPARE(book.text(1, 0), QString("42"));
    QCOMPARE(book.text(1, 1), QString("0007"));
  }

  void refusals_data() {
    QTest::addColumn<QString>("format");
    // Either a word that refusals() looks for, or a patch of the header as "0x", two hex digits of
    // offset, "=" and the value in hex. The offset must have exactly two digits, since it is cut
    // out by position. Any word that is not known there is treated as "bytes".
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("status");
    for (const char* f : {"xlsx", "xls"}) {
      QTest::addRow("%s missing", f) << f << "missing" << int(Status::CannotOpen);
      QTest::addRow("%s not a workbook", f) << f << "text" << int(Status::NotAWorkbook);
      QTest::addRow("%s cut short", f) << f << "truncate" << int(Status::NotAWorkbook);
      QTest::addRow("%s too many rows", f) << f << "rows" << int(Status::TooLarge);
      QTest::addRow("%s file too big", f) << f << "bytes" << int(Status::TooLarge);
    }
    // Compound-file headers whose counts do not fit the file: the .xls
    // library would read past its buffers on them.
    QTest::newRow("xls claims 0x7fffffff FAT sectors") << "xls" << "0x2C=7fffffff" << int(Status::NotAWorkbook);
    QTest::newRow("xls directory past the end") << "xls" << "0x30=00010000" << int(Status::NotAWorkbook);
    QTest::newRow("xls DIFAT of 0x7fffffff sectors") << "xls" << "0x48=7fffffff" << int(Status::NotAWorkbook);
    QTest::newRow("xls mini FAT of 0x7fffffff sectors") << "xls" << "0x40=7fffffff" << int(Status::NotAWorkbook);
    // The header lists the places of the first FAT sectors from 0x4C on, four bytes each, so 0x50
    // is the second entry. It is pointed at sector 0x1000, which a file this small does not have.
    QTest::newRow("xls FAT sector past the end") << "xls" << "0x50=00001000" << int(Status::NotAWorkbook);
    QTest::newRow("xls sector size 2^20") << "xls" << "0x1E=00060014" << int(Status::NotAWorkbook);
  }
  void refusals() {
    QFETCH(QString, format);
    QFETCH(QString, damage);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString path = dir.filePath("book." + format);
    // A good workbook is always written first, so the damage or the lowered cap is the only reason
    // for the refusal.
    write(format, path, kRows);
    excel::WorkbookLimits limits;
    if (damage == "missing") {
      QFile::remove(path);
    } else if (damage == "text") {
      // The file keeps the ending of a workbook while its content is plain text, so the refusal
      // has to come from the content.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("spbm,spmc\nA01,x\n");
    } else if (damage == "truncate") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      // A zip has its directory at the end, so half an .xlsx has lost it. Half an .xls still
      // begins with a whole header, whose sector numbers now point past the end.
      QVERIFY(f.resize(f.size() / 2));
    } else if (damage.startsWith("0x")) {
      // For "0x2C=7fffffff", mid(2, 2) is "2C", offset 44, and mid(5) is "7fffffff", the part
      // after the equals sign.
      patch32(path, damage.mid(2, 2).toInt(nullptr, 16), damage.mid(5).toUInt(nullptr, 16));
    } else if (damage == "rows") {
      // One less than the five rows of kRows, so it is the last row that goes over the cap.
      limits.maxRows = 4;
    } else {
      limits.maxFileBytes = 1024;
    }
    WorkbookReader book;
    QCOMPARE(int(book.read(path, limits)), status);
    // A refused book must look empty, with no rows left from the part that was read before the
    // refusal. Cell (1, 0) would be "A01" in the undamaged file.
    QCOMPARE(book.rowCount(), 0);
    QCOMPARE(book.text(1, 0), QString());
  }

  void packages_of_other_writers() {
    QTemporaryDir dir;
    const QString path = dir.filePath("other.xlsx");
    // The shared strings, styles and both sheets are found through kRels, so each name here has to
    // agree with a target there. The part names are written from the package's root, without a
    // leading slash.
    QVERIFY(write_zip(path, {{"xl/workbook.xml", kWorkbook},
                             {"xl/_rels/workbook.xml.rels", kRels},
                             {"xl/sharedStrings.xml", kStrings},
                             {"xl/styles.xml", kStyles},
                             {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"},
                             {"xl/worksheets/other.xml", kOther}}));
    WorkbookReader book;
    QCOMPARE(book.read(path), Status::Ok);  // the active sheet, the second
    QCOMPARE(book.rowCount(), 3);
    QCOMPARE(book.columnCount(), 8);
    QCOMPARE(book.text(0, 0), QString("商品"));
    QCOMPARE(book.text(0, 1), QString("螺丝 "));       // runs joined, phonetic guide left out
    QCOMPARE(book.text(2, 0), QString("=A1&\"x\""));  // inline text stays text
    QCOMPARE(book.text(2, 1), QString("3"));            // a formula's stored result
    QCOMPARE(book.text(2, 2), QString());               // no stored result: nothing is evaluated
    QVERIFY(!book.readable(2, 2));                      // and the cell says so
    QVERIFY(book.readable(2, 1));
    QVERIFY(book.readable(5, 5));                       // outside the range: nothing to read
    QCOMPARE(book.text(2, 3), QString("商品"));
    QCOMPARE(book.text(2, 4), QString("TRUE"));
    QCOMPARE(book.text(2, 5), QString("2026/01/01"));  // as its format shows it
    QCOMPARE(book.text(2, 6), QString("2026/1/1"));    // built-in format 14 of the Chinese locale
    QCOMPARE(book.text(2, 7), QString("0.1"));

    // A shared string index past the table is a damaged file.
    QByteArray bad = kOther;
    // replace() changes every match, so the pattern runs on to the end of the row. Only B1 ends
    // its row with a 1; E3 holds a 1 as well but has cells after it. B1 then asks for string 9 of
    // a table of two.
    bad.replace("<v>1</v></c></row>", "<v>9</v></c></row>");
    const QString broken = dir.filePath("broken.xlsx");
    QVERIFY(write_zip(broken, {{"xl/workbook.xml", kWorkbook},
                               {"xl/_rels/workbook.xml.rels", kRels},
                               {"xl/sharedStrings.xml", kStrings},
                               {"xl/worksheets/other.xml", bad}}));
    QCOMPARE(book.read(broken), Status::NotAWorkbook);
    // A part that would unpack past the cap is refused before it is read.
    excel::WorkbookLimits limits;
    limits.maxPartBytes = 200;
    // This is the file that was read without complaint above, so the cap on a part is all that
    // changes the answer. The sheet and the workbook part are both longer than 200 bytes.
    QCOMPARE(book.read(path, limits), Status::TooLarge);
  }

  void columns_past_the_kept_ones_are_counted_only() {
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.xlsx");
    write("xlsx", path, {{QString("a"), QString("b"), QString("c"), QString("d")}});
    excel::WorkbookLimits limits;
    // Two columns keep indices 0 and 1. "b" is then the last text kept and "d" at index 3 reads as
    // empty, though the width is still told as 4.
    limits.keepColumns = 2;
    WorkbookReader book;
    QCOMPARE(book.read(path, limits), Status::Ok);
    QCOMPARE(book.columnCount(), 4);
    QCOMPARE(book.text(0, 1), QString("b"));
    QCOMPARE(book.text(0, 3), QString());
  }

  // Small files that unpack to hundreds of megabytes are read as a stream:
  // the reader's memory stays bounded whatever the sheet's size. Measured in
  // a child process, whose peak is its own.
  void oversized_sheets_read_in_bounded_memory_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("megabytes");  // read whole, each took 3 to 8 times as much
    QTest::addColumn<int>("rows");
    QTest::newRow("blank cells") << "blank" << 100 << 0;  // no cell with anything in it
    // 64 megabytes of strings, but a single row on the sheet. The child must tell that one row as
    // well as stay small, so a reader that gave up early would not pass.
    QTest::newRow("shared strings") << "strings" << 64 << 1;
  }
  void oversized_sheets_read_in_bounded_memory() {
    QFETCH(QString, kind);
    QFETCH(int, megabytes);
    QFETCH(int, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xlsx");
    QVERIFY(write_oversized(path, kind, megabytes));
    // The shift binds tighter than the comparison, so the limit is 4 MB. It makes sure that the
    // file is really small against what it unpacks to.
    QVERIFY(QFileInfo(path).size() < 4 << 20);
    QProcess child;
    // The child is this same program: main() sees --read and the path and reads the workbook
    // instead of running the tests. A peak measured in the parent would also contain writing the
    // big file and the tests that ran before.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path});
    // In milliseconds, so five minutes. Without an argument the wait would end after 30 seconds.
    QVERIFY(child.waitForFinished(300000));
    QCOMPARE(child.exitCode(), 0);
    const QList<QByteArray> told = child.readAllStandardOutput().trimmed().split(' ');
    QCOMPARE(told.size(), 3);
    QCOMPARE(told[0].toInt(), int(Status::Ok));
    QCOMPARE(told[1].toInt(), rows);
    // The child tells kilobytes, and a shift by 10 turns them into megabytes, rounded down.
    const qint64 peakMb = told[2].toLongLong() >> 10;
    QVERIFY2(peakMb < 200, qPrintable(QStringLiteral("peak %1 MB").arg(peakMb)));
  }

  // More kept text than the cap is refused, not read on.
  void kept_text_is_capped() {
    QTemporaryDir dir;
    const QString path = dir.filePath("strings.xlsx");
    QVERIFY(write_oversized(path, "strings", 4));
    excel::WorkbookLimits limits;
    // 1 MB against a file with 4 megabytes of strings is refused. The second half raises the cap
    // to 16 MB and reads the same file, which proves that the cap and not the file caused the
    // refusal.
    limits.maxKeptBytes = 1 << 20;
    WorkbookReader book;
    QCOMPARE(book.read(path, limits), Status::TooLarge);
    limits.maxKeptBytes = 16 << 20;
    QCOMPARE(book.read(path, limits), Status::Ok);
    QCOMPARE(book.text(0, 0), QString("x"));
  }

  void number_texts() {
    QCOMPARE(excel::number_text(10000), QString("10000"));
    QCOMPARE(excel::number_text(-3), QString("-3"));
    // The sum is stored as 0.30000000000000004. Its text has to drop the digits past what a double
    // holds reliably, or prices added up would show such tails.
    QCOMPARE(excel::number_text(0.1 + 0.2), QString("0.3"));
    QCOMPARE(excel::number_text(1234567.125), QString("1234567.125"));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The application object has to exist first, and the tests must not start in the child, so the
  // check stands between the two. read_and_tell() does its work and its return value becomes the
  // exit code. The two arguments and the program's name make an argc of 3; any other command line
  // goes on to the tests.
  if (argc == 3 && QByteArray(argv[1]) == "--read") return read_and_tell(QString::fromLocal8Bit(argv[2]));
  WorkbookReaderTest tc;
  return test::run_tests(&tc, argc, argv);
}
#include "test_workbook_reader.moc"
