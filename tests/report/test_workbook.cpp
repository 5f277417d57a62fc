// A report saved as a workbook from the preview: the title and variables on
// top, the column headings, one row per record with numbers as numeric cells,
// and the totals. Read back with the zip reader and QXmlStreamReader.
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

#include "platform/excel/zip_reader.h"
#include "platform/report/preview.h"
#include "platform/report/workbook.h"
#include "tests/support/xlsx_parts.h"

using namespace report;

namespace {

// One sheet's cells by reference ("B3"): numbers as doubles, texts as texts.
QHash<QString, QVariant> readSheet(const QString& path) {
  excel::ZipReader zip(path);
  const QByteArray sheet = zip.read(QStringLiteral("xl/worksheets/sheet1.xml")).value_or(QByteArray());
  QStringList strings;
  QXmlStreamReader s(zip.read(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));
  while (!s.atEnd())
    if (s.readNext() == QXmlStreamReader::StartElement && s.name() == u"si") {
      QString text;
      while (!(s.readNext() == QXmlStreamReader::EndElement && s.name() == u"si") && !s.atEnd())
        if (s.isStartElement() && s.name() == u"t") text += s.readElementText();
      strings << text;
    }
  QHash<QString, QVariant> out;
  QXmlStreamReader x(sheet);
  QString ref, type;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"c") {
      ref = x.attributes().value("r").toString();
      type = x.attributes().value("t").toString();
    } else if (x.isStartElement() && x.name() == u"f") {
      out[ref] = QStringLiteral("formula");
    } else if (x.isStartElement() && x.name() == u"v") {
      const QString v = x.readElementText();
      if (type == u"s") out[ref] = strings.value(v.toInt());
      else if (type.isEmpty() || type == u"n") out[ref] = v.toDouble();
      else out[ref] = v;
    }
  }
  return out;
}

TableSource threeLines() {
  TableSource rows({QStringLiteral("spbm"), QStringLiteral("spmc"), QStringLiteral("sl"), QStringLiteral("je")});
  rows.addRow({QStringLiteral("SP001"), QStringLiteral("螺丝刀"), 1.0, 12.25});
  rows.addRow({QStringLiteral("=SUM(A1)"), QStringLiteral("扳手 [spbm]"), 2.0, 24.5});
  rows.addRow({QStringLiteral("007"), QStringLiteral("锤子"), 3.0, 36.75});
  return rows;
}

const Variables kVars{{QStringLiteral("本单位名称"), QStringLiteral("东方商贸有限公司")},
                      {QStringLiteral("标题"), QStringLiteral("销售单")},
                      {QStringLiteral("单位名称"), QStringLiteral("客户甲")}};

const QVector<Column> kColumns{{QStringLiteral("spbm"), QStringLiteral("商品编码")},
                               {QStringLiteral("spmc"), QStringLiteral("商品名称")},
                               {QStringLiteral("sl"), QStringLiteral("数量")},
                               {QStringLiteral("je"), QStringLiteral("金额")}};

bool isNumber(const QVariant& v) { return v.typeId() == QMetaType::Double; }

// Title, headings over the columns, the detail and a total under the amount.
const char* const kDesignedColumns = R"({"format": "tallyra-report", "version": 1, "bands": [
      {"kind": "title", "height": 8, "items": [
        {"type": "text", "x": 0, "w": 60, "h": 8, "text": "[本单位名称]"},
        {"type": "text", "x": 100, "w": 60, "h": 8, "text": "客户：[单位名称]"}]},
      {"kind": "columnHeader", "height": 6, "items": [
        {"type": "text", "x": 0, "w": 70, "h": 6, "text": "商品"},
        {"type": "text", "x": 70, "w": 30, "h": 6, "text": "金额"}]},
      {"kind": "detail", "height": 6, "items": [
        {"type": "text", "x": 30, "w": 40, "h": 6, "text": "[spmc]"},
        {"type": "text", "x": 0, "w": 30, "h": 6, "text": "[#line]. [spbm]"},
        {"type": "text", "x": 70, "w": 30, "h": 6, "text": "[je]", "format": "0.0"}]},
      {"kind": "summary", "height": 6, "items": [
        {"type": "text", "x": 70, "w": 30, "h": 6, "text": "[sum:je]"}]}]})";

}  // namespace

class WorkbookTest : public QObject {
  Q_OBJECT
 private slots:
  // The system template's report of three lines, saved from the preview.
  void the_preview_saves_a_workbook() {
    TableSource rows = threeLines();
    Preview pv(automatic_template(QStringLiteral("系统提供模板")), rows, kVars, kColumns);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("销售单"));
    pv.askXlsxFile = [&] { return file; };
    pv.xlsButton->click();
    QVERIFY2(QFileInfo::exists(file + ".xlsx"), qPrintable(pv.statusLabel->text()));
    const QHash<QString, QVariant> c = readSheet(file + ".xlsx");

    // Title lines, a blank line, then the table.
    QCOMPARE(c.value("A1").toString(), QStringLiteral("东方商贸有限公司"));
    QCOMPARE(c.value("A2").toString(), QStringLiteral("销售单"));
    QCOMPARE(c.value("A3").toString(), QStringLiteral("单位名称：客户甲"));
    QVERIFY(c.value("A4").toString().startsWith(QStringLiteral("打印日期：")));
    QVERIFY(!c.contains("A5"));
    const QStringList headings{"商品编码", "商品名称", "数量", "金额"};
    for (int col = 0; col < 4; ++col)
      QCOMPARE(c.value(QString(QChar('A' + col)) + "6").toString(), headings[col]);
    const char* const codes[] = {"SP001", "=SUM(A1)", "007"};
    const char* const names[] = {"螺丝刀", "扳手 [spbm]", "锤子"};
    for (int r = 0; r < 3; ++r) {
      const QString row = QString::number(7 + r);
      QCOMPARE(c.value("A" + row), QVariant(QString::fromUtf8(codes[r])));  // text stays text, never a formula
      QCOMPARE(c.value("B" + row), QVariant(QString::fromUtf8(names[r])));
      QVERIFY(isNumber(c.value("C" + row)));
      QCOMPARE(c.value("C" + row).toDouble(), r + 1.0);
      QVERIFY(isNumber(c.value("D" + row)));
      QCOMPARE(c.value("D" + row).toDouble(), 12.25 * (r + 1));
    }
    QCOMPARE(c.value("A10").toString(), QStringLiteral("合计"));
    QVERIFY(isNumber(c.value("D10")));
    QCOMPARE(c.value("D10").toDouble(), 73.5);
    QVERIFY(!c.contains("A11"));
  }

  // 存为Excel writes the workbook whatever the template is called, its sheet
  // named as a sheet may be (excel::sheet_name).
  void templates_named_as_no_sheet_may_be_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("apostrophes around") << "'月报'" << "月报";
    QTest::newRow("a pair cut at 31") << QString(30, u'月') + QStringLiteral("\U0001F600") << QString(30, u'月');
    QTest::newRow("a slash") << "进/销" << "进_销";
  }
  void templates_named_as_no_sheet_may_be() {
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    TableSource rows = threeLines();
    Preview pv(automatic_template(name), rows, kVars, kColumns);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("月报.xlsx"));
    pv.askXlsxFile = [&] { return file; };
    pv.xlsButton->click();
    QCOMPARE(pv.statusLabel->text(), QStringLiteral("已存为 ") + file);
    QCOMPARE(test::sheet_names(file), QStringList{sheet});
    QVERIFY(readSheet(file).values().contains(QVariant(QStringLiteral("螺丝刀"))));
  }

  // A file that cannot be written is told in Chinese, the file named, with
  // the reason; no file is left.
  void files_not_written_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");  // as the preview writes it
    QTest::newRow("存为Excel") << "xlsButton" << "missing/月报.xlsx";
    QTest::newRow("存为PDF") << "pdfButton" << "missing/月报.pdf";
  }
  void files_not_written() {
    QFETCH(QString, button);
    QFETCH(QString, file);
    TableSource rows = threeLines();
    Preview pv(automatic_template(QStringLiteral("'月报'")), rows, kVars, kColumns);
    QTemporaryDir dir;
    const QString asked = dir.filePath(QStringLiteral("missing/月报"));
    pv.askXlsxFile = [&] { return asked; };
    pv.askPdfFile = [&] { return asked; };
    pv.findChild<QToolButton*>(button)->click();
    QCOMPARE(pv.statusLabel->text(), QStringLiteral("不能写入 %1：文件夹不存在").arg(dir.filePath(file)));
    QVERIFY(!QFileInfo::exists(dir.filePath(file)));
  }

  // A grid's footer set as text is the totals line; a figure the window
  // worked out stays a figure where the column's mask shows it as written.
  void text_footers_are_the_totals_line() {
    TableSource rows = threeLines();
    QVector<Column> columns = kColumns;
    const char* const footers[] = {"合计", "3", "约6", "1,234.50"};
    for (int i = 0; i < 4; ++i) {
      columns[i].footerGiven = true;
      columns[i].footer = Column::FooterKind::Text;
      columns[i].footerText = QString::fromUtf8(footers[i]);
    }
    columns[2].format = QStringLiteral("0.##");
    columns[3].format = QStringLiteral("#,##0.00");
    const Sheet s = tabulate(automatic_template(QStringLiteral("系统提供模板")), rows, kVars, columns);
    QCOMPARE(s.totals, (QVariantList{QStringLiteral("合计"), QStringLiteral("3"), QStringLiteral("约6"), 1234.5}));
    QCOMPARE(s.totalFormats.value(3), QStringLiteral("#,##0.00"));
    // Footers without text make no totals line.
    for (Column& c : columns) c.footerText.clear(), c.footer = Column::FooterKind::None;
    QVERIFY(tabulate(automatic_template(QStringLiteral("系统提供模板")), rows, kVars, columns).totals.isEmpty());
  }

  // A designed template: texts of several parts are written as printed, a
  // heading spanning two columns heads both, a lone number stays a number,
  // rounded by its mask as printed (the rows keep theirs).
  void designed_columns() {
    const QByteArray json = kDesignedColumns;
    Template t;
    QString error;
    QVERIFY2(parse(json, t, &error), qPrintable(error));
    TableSource rows = threeLines();
    const Sheet s = tabulate(t, rows, kVars);
    QCOMPARE(s.title, (QVector<QStringList>{{"东方商贸有限公司", "客户：客户甲"}}));
    QCOMPARE(s.headers, QStringList({"商品", "商品", "金额"}));
    QCOMPARE(s.rows.size(), 3);
    QCOMPARE(s.rows[0], (QVariantList{QStringLiteral("1. SP001"), QStringLiteral("螺丝刀"), 12.3}));
    QCOMPARE(rows.value(0, 3), QVariant(12.25));
    QCOMPARE(s.rows[2][0], QVariant(QStringLiteral("3. 007")));
    QCOMPARE(s.totals, (QVariantList{QVariant(), QVariant(), 73.5}));

    QTemporaryDir dir;
    const QString file = dir.filePath("designed.xlsx");
    QVERIFY2(write_xlsx(s, file, &error), qPrintable(error));
    const QHash<QString, QVariant> c = readSheet(file);
    QCOMPARE(c.value("B1").toString(), QStringLiteral("客户：客户甲"));
    QCOMPARE(c.value("A4").toString(), QStringLiteral("1. SP001"));
    QCOMPARE(c.value("C6"), QVariant(36.8));
    QCOMPARE(c.value("C7"), QVariant(73.5));
  }
};

QTEST_MAIN(WorkbookTest)
#include "test_workbook.moc"
