// Report templates and the engine: what the parser refuses, what lands on
// which page, and what a PDF really holds.
#include <QApplication>
#include <QDateTime>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "platform/report/engine.h"
#include "platform/report/expression.h"
#include "platform/report/preview.h"
#include "platform/report/template.h"
#include "tests/support/fixture.h"

using namespace report;

namespace {

// JSON written with single quotes, for legibility.
QString q(const char* json) { return QString::fromUtf8(json).replace(QLatin1Char('\''), QLatin1Char('"')); }

// The quotes are turned in the frame alone, before the arguments go in: bands must come through
// q() already, and extra brings its own leading comma and real double quotes. So the apostrophes
// in a value such as DeleteFile('x') stay as they are. The two-argument arg() fills both places in
// one pass, and a %1 inside the inserted text is not replaced again.
QByteArray wrap(const QString& bands, const QString& extra = {}) {
  return q("{'format': 'tallyra-report', 'version': 1 %1, 'bands': [%2]}").arg(extra, bands).toUtf8();
}


// Rows are numbered from 1, and the tests compute their expected figures from that: row i has
// quantity i and amount i * 1.5, so row 4 is SP0004 with 4 and 6. The warehouses split at n / 2 in
// whole numbers and lie in one run each; three rows give one in the first and two in the second.
TableSource goods(int n) {
  TableSource rows({QStringLiteral("spbm"), QStringLiteral("spmc"), QStringLiteral("sl"), QStringLiteral("je"),
                    QStringLiteral("ckmc")});
  for (int i = 1; i <= n; ++i)
    rows.addRow({QStringLiteral("SP%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i), double(i),
                 i * 1.5, i <= n / 2 ? QStringLiteral("一号库") : QStringLiteral("二号库")});
  return rows;
}

// 客户甲 and 东方商贸有限公司 are looked for again in the page texts, the first to tell the title page from
// the rest, the second to prove that each PDF page carries the page header.
Variables company() {
  return {{QStringLiteral("本单位名称"), QStringLiteral("东方商贸有限公司")},
          {QStringLiteral("单位名称"), QStringLiteral("客户甲")},
          {QStringLiteral("单据编号"), QStringLiteral("XS-2026-12-13-1")}};
}

// The goods list as wide as it gets: nineteen columns under long headings,
// six-character codes and figures of six whole digits.
struct Listing {
  TableSource rows;
  QVector<Column> columns;
};

// Past nineteen columns the headings and kinds of value start over, with the column's index added
// to the heading so that it stays distinct: column 37 is 37 % 19 = 18, headed 备注说明37. Fields are
// named f0, f1 and so on, in the same order as the values in each row.
Listing wideGoods(int columnCount) {
  static const char* const captions[] = {"商品编码", "商品全名", "规格型号", "基本单位", "商品类别", "条形码",
                                         "参考进价", "参考售价", "批发价格", "零售价格", "最低售价", "会员价格",
                                         "库存上限", "库存下限", "库存数量", "库存金额", "重量千克", "产地", "备注说明"};
  QStringList fields;
  QVector<Column> columns;
  for (int c = 0; c < columnCount; ++c) {
    const QString field = QStringLiteral("f%1").arg(c);
    fields << field;
    const QString caption = QString::fromUtf8(captions[c % 19]) + (c >= 19 ? QString::number(c) : QString());
    // Columns 6 to 11 of each round are the prices, which come from the default branch below with
    // up to four decimals (12.3456 * r). The mask keeps them to two at most; the other columns
    // print without one.
    columns.push_back({field, caption, c % 19 >= 6 && c % 19 <= 11 ? QStringLiteral("0.##") : QString()});
  }
  Listing l{TableSource(fields), columns};
  // The widest figures are spread over rows 10, 20, 30, 40 and 50, one kind of column each. A
  // column sized from the first few rows would be too narrow for them, which is what the column
  // test wants to catch.
  for (int r = 1; r <= 60; ++r) {
    QVariantList line;
    for (int c = 0; c < columnCount; ++c) {
      switch (c % 19) {
        case 0: line << QStringLiteral("G%1").arg(r, 5, 10, QLatin1Char('0')); break;
        case 1: line << QStringLiteral("不锈钢十字螺丝刀%1号").arg(r); break;
        case 2: line << QStringLiteral("PH%1x100").arg(r % 3); break;
        case 3: line << QStringLiteral("把"); break;
        case 4: line << QStringLiteral("五金工具"); break;
        case 5: line << QStringLiteral("69%1").arg(r, 11, 10, QLatin1Char('0')); break;
        case 12: line << (r == 10 ? 999999 : r * 10); break;
        case 13: line << (r == 20 ? 999999 : r); break;
        case 14: line << (r == 30 ? 999999.0 : r * 1.5); break;
        case 15: line << (r == 40 ? 999999.99 : r * 12.25); break;
        case 16: line << 0.125 * r; break;
        case 17: line << QStringLiteral("浙江"); break;
        // Odd rows have an empty remark, so the column test has to pass over cells that print
        // nothing.
        case 18: line << (r % 2 ? QString() : QStringLiteral("常备")); break;
        default: line << (r == 50 ? 999999.0 : 12.3456 * r); break;
      }
    }
    l.rows.addRow(line);
  }
  return l;
}

// A receipt's lines whose quantities add up to 122.75.
Listing receipt() {
  Listing l{TableSource({QStringLiteral("hh"), QStringLiteral("spbm"), QStringLiteral("spmc"), QStringLiteral("jbdw"),
                         QStringLiteral("sl"), QStringLiteral("dj"), QStringLiteral("je")}),
            {{QStringLiteral("hh"), QStringLiteral("行号")},
             {QStringLiteral("spbm"), QStringLiteral("商品编码")},
             {QStringLiteral("spmc"), QStringLiteral("商品名称")},
             {QStringLiteral("jbdw"), QStringLiteral("单位")},
             {QStringLiteral("sl"), QStringLiteral("数量"), QStringLiteral("0.####"), QStringLiteral("0.####")},
             {QStringLiteral("dj"), QStringLiteral("单价"), QStringLiteral("0.####")},
             {QStringLiteral("je"), QStringLiteral("金额"), QStringLiteral("0.##"), QStringLiteral("0.##")}}};
  // The amounts are 350.875, 43.75 and 35, together 429.625, which the mask 0.## prints as 429.63.
  // The test looks for that total and for 122.75, so changing a quantity or the price 3.5 means
  // changing the expected texts too.
  const double sl[] = {100.25, 12.5, 10};
  for (int i = 0; i < 3; ++i)
    l.rows.addRow({i + 1, QStringLiteral("G0001%1").arg(i), QStringLiteral("螺丝刀"), QStringLiteral("把"), sl[i], 3.5,
                   sl[i] * 3.5});
  return l;
}

}  // namespace

// Each slot ending in _data fills a table for the slot of the same name, which Qt Test then runs
// once per row; the column names and types there must match the QFETCH lines. The tests share no
// members: each builds its own rows, template and temporary folder, so they can run alone or in
// any order. Checks that read a PDF back are skipped when the poppler tools give no text.
class ReportTest : public QObject {
  Q_OBJECT
 private slots:
  // The first rows spoil the outer frame itself. Those made with wrap() have a valid format and
  // version, so the refusal has to come from the bands or the extra key.
  void parser_refuses_what_it_does_not_know_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not json") << QByteArray("ReportMachine binary \x01\x02");
    QTest::newRow("json array") << QByteArray("[1, 2]");
    QTest::newRow("other format") << q("{'format': 'rm', 'version': 1}").toUtf8();
    QTest::newRow("other version") << q("{'format': 'tallyra-report', 'version': 9}").toUtf8();
    QTest::newRow("unknown key") << wrap({}, QStringLiteral(", \"script\": \"DeleteFile('x')\""));
    QTest::newRow("unknown band") << wrap(q("{'kind': 'child', 'height': 5}"));
    QTest::newRow("unknown object") << wrap(q("{'kind': 'detail', 'height': 5, 'items': [{'type': 'memo'}]}"));
    QTest::newRow("script on an object")
        << wrap(q("{'kind': 'detail', 'height': 5, 'items': [{'type': 'text', 'onBeforePrint': 'x'}]}"));
    QTest::newRow("unclosed reference")
        << wrap(q("{'kind': 'detail', 'height': 5, 'items': [{'type': 'text', 'text': '[spbm'}]}"));
    QTest::newRow("unknown # word")
        << wrap(q("{'kind': 'detail', 'height': 5, 'items': [{'type': 'text', 'text': '[#exec]'}]}"));
    QTest::newRow("negative width")
        << wrap(q("{'kind': 'detail', 'height': 5, 'items': [{'type': 'text', 'w': -3}]}"));
    QTest::newRow("bad frame")
        << wrap(q("{'kind': 'detail', 'height': 5, 'items': [{'type': 'text', 'frame': 'lx'}]}"));
    QTest::newRow("text on a line")
        << wrap(q("{'kind': 'detail', 'height': 5, 'items': [{'type': 'line', 'text': 'a'}]}"));
    QTest::newRow("group footer without header") << wrap(q("{'kind': 'groupFooter', 'group': 'ckmc'}"));
    QTest::newRow("group band without field") << wrap(q("{'kind': 'groupHeader'}"));
    QTest::newRow("unknown paper") << wrap({}, QStringLiteral(", \"page\": {\"size\": \"A9\"}"));
    // Left and right take 120 + 100 = 220 mm, more than the 210 mm of an upright A4 sheet, so no
    // width is left to print on.
    QTest::newRow("margins eat the page")
        << wrap({}, QStringLiteral(", \"page\": {\"margins\": {\"left\": 120, \"right\": 100}}"));
    // What the layout would be asked: 60,000 objects (17.9 GB over 2,000
    // rows), a page of 274 one-millimetre rows of 40 objects, rows that
    // never fill a page, a band taller than the page.
    const QString line = q("{'type': 'line', 'x': 1, 'y': 0, 'w': 5, 'h': 0}");
    QStringList many;
    // One list serves two rows of the table: all 60,000 lines for the limit on objects, the first
    // 40 for the limit per page.
    for (int i = 0; i < 60000; ++i) many << line;
    QTest::newRow("60,000 objects")
        << wrap(q("{'kind': 'detail', 'height': 250, 'items': [%1]}").arg(many.join(QLatin1Char(','))));
    // Forty objects are few for one band; the height of 1 mm is what multiplies them, to 274 * 40
    // = 10,960 on a page. The limit therefore has to weigh the objects against the band's height.
    QTest::newRow("too many objects on a page")
        << wrap(q("{'kind': 'detail', 'height': 1, 'items': [%1]}").arg(many.mid(0, 40).join(QLatin1Char(','))));
    // A single object is enough here: a detail band of height 0 uses up no room, so row after row
    // would land on the same page.
    QTest::newRow("objects on a band without height")
        << wrap(q("{'kind': 'detail', 'height': 0, 'items': [%1]}").arg(line));
    QTest::newRow("band taller than the page") << wrap(q("{'kind': 'summary', 'height': 280}"));
  }
  void parser_refuses_what_it_does_not_know() {
    QFETCH(QByteArray, json);
    Template t;
    QString error;
    QVERIFY(!parse(json, t, &error));
    // A refusal has two halves, the false result and a reason. The wording is left open, so
    // messages can change without touching this test.
    QVERIFY(!error.isEmpty());
  }

  void a_template_survives_writing_and_reading() {
    TableSource rows = goods(3);
    // The changes below reach into bands[1].items[0], so the default template must keep at least
    // two bands and an item in the second.
    Template t = default_template(rows, company(), {}, Page(), QStringLiteral("样板"));
    t.page.size = QStringLiteral("Custom");
    t.page.width = 241;
    t.page.height = 140;
    t.bands[1].items[0].font.italic = true;
    // Two sides joined show that the frame is written as a set of sides, not just as none or all.
    t.bands[1].items[0].frame = FrameLeft | FrameBottom;
    t.bands[1].items[0].format = QStringLiteral("0.00");
    Template back;
    QString error;
    QVERIFY2(parse(serialize(t), back, &error), qPrintable(error));
    // Both templates are compared in written form, so a value that parse() dropped or changed
    // shows up as different text without a comparison field by field.
    QCOMPARE(serialize(back), serialize(t));
    // An automatic template has to keep its flag through the file: the same check as above for the
    // other sort of template, whose layout build() works out from the rows and columns it is
    // given.
    QVERIFY(parse(serialize(automatic_template(QStringLiteral("系统提供模板"))), back));
    QVERIFY(back.automatic);
  }

  void values_print_by_their_format_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // In binary the sum is 0.30000000000000004; without a mask the value must still print as a
    // person would write it.
    QTest::newRow("plain double") << QVariant(0.1 + 0.2) << "" << "0.3";
    QTest::newRow("money mask") << QVariant(1234.5) << "#,##0.00" << "1,234.50";
    // A number stored as text takes the mask as well. The nearest double to 2.005 lies just below
    // it, so rounding the binary value would give 2.00; the expected 2.01 needs rounding by the
    // decimal digits.
    QTest::newRow("text number with mask") << QVariant(QStringLiteral("2.005")) << "0.00" << "2.01";
    QTest::newRow("text stays text") << QVariant(QStringLiteral("abc")) << "0.00" << "abc";
    // A stored time of midnight counts as a plain date and is left out; the next row, at 08:30,
    // keeps its time.
    QTest::newRow("stored date") << QVariant(QStringLiteral("2026-12-13 00:00:00")) << "" << "2026-12-13";
    QTest::newRow("stored time") << QVariant(QStringLiteral("2026-12-13 08:30:00")) << "" << "2026-12-13 08:30:00";
    QTest::newRow("date format") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(0, 0))) << "yyyy年M月d日" << "2026年1月2日";
    // A null prints as nothing even under a number mask, not as 0.00.
    QTest::newRow("null") << QVariant() << "0.00" << "";
  }
  void values_print_by_their_format() {
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(format_value(value, format), expected);
  }

  // Data holding brackets and quotes is printed as it is, never read as a reference.
  void values_are_data() {
    TableSource rows({QStringLiteral("spbm"), QStringLiteral("spmc")});
    // The value holds the name of a variable that is really set, a page word and a sum. If the
    // engine expanded its output a second time, at least the first would be replaced and the
    // search below would fail.
    const QString odd = QStringLiteral("它说'好'\"[本单位名称]\" [#pages] [sum:je]");
    rows.addRow({QStringLiteral("A1"), odd});
    // The same trap the other way round: a variable whose text names spbm, a field these rows do
    // have, with the value A1.
    const Variables vars{{QStringLiteral("本单位名称"), QStringLiteral("东方")},
                         {QStringLiteral("摘要"), QStringLiteral("[spbm]'x'")}};
    const Document d = build(automatic_template({}), rows, vars);
    const QString text = d.pageText(0);
    QVERIFY2(text.contains(odd), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("[spbm]'x'")));
  }

  // Groups with their own sums, the report's sum and a page's sum.
  void groups_and_sums() {
    TableSource rows = goods(4);  // 一号库: rows 1, 2; 二号库: rows 3, 4
    // Doubled brackets stand for a printed bracket, so [[完]] comes out as [完]. The mask 0.00 on
    // the summary touches the sum and leaves the words around it alone.
    const QByteArray json = wrap(q("\n"
      "      {'kind': 'groupHeader', 'group': 'ckmc', 'height': 6, 'items': [{'type': 'text', 'w': 80, 'h': 6, 'text': '仓库 [ckmc]'}]},\n"
      "      {'kind': 'detail', 'height': 6, 'items': [{'type': 'text', 'w': 80, 'h': 6, 'text': '[#line] [spbm] [je]'}]},\n"
      "      {'kind': 'groupFooter', 'group': 'ckmc', 'height': 6, 'items': [{'type': 'text', 'w': 80, 'h': 6, 'text': '小计 [#count] [sum:je]'}]},\n"
      "      {'kind': 'summary', 'height': 6, 'items': [{'type': 'text', 'w': 80, 'h': 6, 'text': '总计 [sum:je] [[完]]', 'format': '0.00'}]},\n"
      "      {'kind': 'pageFooter', 'height': 6, 'items': [{'type': 'text', 'w': 80, 'h': 6, 'text': '本页 [sum:sl] [#page]/[#pages]'}]}"));
    Template t;
    QString error;
    QVERIFY2(parse(json, t, &error), qPrintable(error));
    const Document d = build(t, rows, {});
    QCOMPARE(d.pageCount(), 1);
    // The line number runs on through the groups (3 and 4 in the second), while count and sum
    // start again in each: 1.5 + 3 = 4.5, then 4.5 + 6 = 10.5. The summary adds all four to 15,
    // and the page footer adds the quantities 1 to 4 to 10. The order of the lines is checked as
    // well, with the page footer last.
    QCOMPARE(d.pageText(0).split(QLatin1Char('\n')),
             QStringList({"仓库 一号库", "1 SP0001 1.5", "2 SP0002 3", "小计 2 4.5", "仓库 二号库", "3 SP0003 4.5",
                          "4 SP0004 6", "小计 2 10.5", "总计 15.00 [完]", "本页 10 1/1"}));
  }

  // The system template adds up quantities and amounts, never prices,
  // discounts or rates; rows without headings add up every fraction.
  void system_template_sums_quantities_and_amounts_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("summed");
    QTest::newRow("quantity") << "数量" << true;
    QTest::newRow("amount") << "金额" << true;
    QTest::newRow("tax amount") << "税额" << true;
    QTest::newRow("stock quantity") << "库存数量" << true;
    QTest::newRow("unit price") << "单价" << false;
    QTest::newRow("discount") << "折扣" << false;
    QTest::newRow("tax rate") << "税率" << false;
    QTest::newRow("average cost") << "成本均价" << false;
    QTest::newRow("no heading") << "" << true;
  }
  void system_template_sums_quantities_and_amounts() {
    QFETCH(QString, caption);
    QFETCH(bool, summed);
    TableSource rows = goods(3);
    // An empty caption stands for rows without headings: the field's own name is passed as the
    // heading, and the column must then be summed for its fractions (1.5, 3, 4.5).
    const QVector<Column> columns{{QStringLiteral("spbm"), QStringLiteral("商品编码")},
                                  {QStringLiteral("je"), caption.isEmpty() ? QStringLiteral("je") : caption}};
    const Template t = default_template(rows, company(), columns, Page());
    // The decision is read from the template, before any layout: a summed column has an item in a
    // summary band whose text is exactly [sum:je].
    QStringList sums;
    for (const Band& b : t.bands)
      if (b.kind == BandKind::Summary)
        for (const Item& it : b.items) sums << it.text;
    QCOMPARE(sums.contains(QStringLiteral("[sum:je]")), summed);
  }

  // A long report repeats its page header and column heading on every page,
  // numbers the pages and sums at the end only.
  void long_reports_repeat_their_headings() {
    TableSource rows = goods(200);
    const Document d = build(automatic_template({}), rows, company());
    QVERIFY(d.pageCount() >= 4);
    double sum = 0;
    // The total is 1.5 * 20100 = 30150, exact in binary and short enough for QString::number to
    // write without an exponent, so it can be searched for as text below.
    for (int i = 1; i <= 200; ++i) sum += i * 1.5;
    int detailRows = 0;
    for (int p = 0; p < d.pageCount(); ++p) {
      const QString text = d.pageText(p);
      QVERIFY2(text.contains(QStringLiteral("打印日期")), qPrintable(QString::number(p)));
      QVERIFY(text.contains(QStringLiteral("spmc")));  // the column heading
      QVERIFY(text.contains(QStringLiteral("第 %1 页  共 %2 页").arg(p + 1).arg(d.pageCount())));
      QCOMPARE(text.contains(QStringLiteral("客户甲")), p == 0);  // the title on the first page only
      QCOMPARE(text.contains(QStringLiteral("合计")), p == d.pageCount() - 1);
      // Codes run from SP0001 to SP0200, so SP0 occurs once per row. A total of exactly 200 after
      // the loop means that no row was lost or printed twice at a page break.
      detailRows += int(text.count(QStringLiteral("SP0")));
      // Nothing runs into the page footer.
      for (const Op& op : d.pages[p]) QVERIFY(op.rect.bottom() <= d.page.paperHeight() - d.page.bottom + 1e-6);
    }
    QCOMPARE(detailRows, 200);
    QVERIFY(d.pageText(d.pageCount() - 1).contains(QString::number(sum)));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(write_pdf(d, file));
    const QString text = test::pdf_text(file);
    if (text.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    // pdftotext ends each page with a form feed, so splitting leaves an empty part at the end that
    // must not count as a page.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), d.pageCount());
    for (int p = 0; p < pages.size(); ++p) {
      QVERIFY(pages[p].contains(QStringLiteral("东方商贸有限公司")));
      QVERIFY(pages[p].contains(QStringLiteral("spmc")));
      // Blanks are removed on both sides because pdftotext may set them by the gaps it measures,
      // not by the ones the template wrote.
      QVERIFY(QString(pages[p]).remove(QLatin1Char(' ')).contains(QStringLiteral("第%1页共%2页").arg(p + 1).arg(pages.size())));
    }
  }

  // On paper every heading, value and total of the system template lies
  // whole inside its column, however wide the list: the columns are sized
  // from every row and the totals, a smaller font takes them onto the page,
  // and beyond its floor the list is printed in parts across.
  void figures_lie_inside_their_columns_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("parts");
    // The values in shown are the ones most likely to be cut: the planted large figures and the
    // long headings. For the receipt the column count is 0 and unused, as receipt() has fixed
    // columns.
    QTest::newRow("goods list") << "goods" << 19 << true << QStringList{"G00010", "999999", "999999.99", "商品编码", "库存金额"} << 1;
    QTest::newRow("receipt") << "receipt" << 0 << false << QStringList{"122.75", "429.63", "100.25"} << 1;
    QTest::newRow("forty columns") << "goods" << 40 << true << QStringList{"G00010", "999999", "备注说明37"} << 2;
  }
  void figures_lie_inside_their_columns() {
    QFETCH(QString, kind);
    QFETCH(int, columns);
    QFETCH(bool, landscape);
    QFETCH(QStringList, shown);
    QFETCH(int, parts);
    const Listing l = kind == QLatin1String("receipt") ? receipt() : wideGoods(columns);
    Template t = automatic_template(QStringLiteral("系统提供模板"));
    t.page.landscape = landscape;
    const Document d = build(t, l.rows, company(), l.columns);
    // The number of parts across is read from sources: exactly one where the list has to fit by a
    // smaller font, and at least the given number where it cannot.
    if (parts == 1) QCOMPARE(d.sources.size(), 1);
    else QVERIFY(d.sources.size() >= parts);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(write_pdf(d, file));
    const QVector<test::PdfWord> words = test::pdf_words(file);
    if (words.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QStringList printed;
    for (int p = 0; p < d.pageCount(); ++p) {
      for (const Op& op : d.pages[p]) {
        const QString s = d.text(op);
        // The table's cells: framed, one word each.
        if (op.kind != ItemKind::Text || op.item->frame != FrameAll || s.isEmpty() || s.contains(QLatin1Char(' ')))
          continue;
        // The same text can stand in many cells, so a word counts for a cell only on the same page
        // and with its centre inside the cell. A value cut short or broken over lines would be
        // another word in the PDF and leave this null. Cells with a blank were passed over above
        // because pdftotext splits them into several words.
        const test::PdfWord* found = nullptr;
        for (const test::PdfWord& w : words)
          if (w.page == p && w.text == s && op.rect.contains(w.box.center())) found = &w;
        QVERIFY2(found, qPrintable(QStringLiteral("%1 on page %2 is not whole").arg(s).arg(p + 1)));
        QVERIFY2(found->box.left() >= op.rect.left() - 0.1 && found->box.right() <= op.rect.right() + 0.1,
                 qPrintable(QStringLiteral("%1 runs out of its column").arg(s)));
        printed << s;
      }
    }
    // This also keeps the loop above from passing on nothing: had no cell matched the filter,
    // printed would be empty and the first expected text would fail.
    for (const QString& s : shown) QVERIFY2(printed.contains(s), qPrintable(s));
  }

  // A long text without blanks (serial numbers in a goods remark) is never
  // drawn below the smallest size: in a cell with room below it goes on over
  // the lines the cell holds, else it ends in "…" as a Chinese remark does.
  // Sizes as the PDF holds them (pdftotext -bbox), and a look at the page.
  void long_unbroken_texts_keep_a_readable_size_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("height");  // of the designed cell, mm
    QTest::addColumn<int>("lines");      // at least, on paper
    QTest::addColumn<bool>("ends");      // in "…"
    // The height 0 is not used here, since the system template sets its own row height; the other
    // two rows give the designed cell room for several lines or for one.
    QTest::newRow("system template") << "system" << 0.0 << 2 << true;
    QTest::newRow("cell with room below") << "designed" << 12.0 << 3 << true;
    QTest::newRow("cell of one line") << "designed" << 4.0 << 1 << true;
  }
  void long_unbroken_texts_keep_a_readable_size() {
    QFETCH(QString, kind);
    QFETCH(double, height);
    QFETCH(int, lines);
    QFETCH(bool, ends);
    QString serials;
    // Each number takes 11 characters with its comma, SN20260001, for one, so the text is 880
    // characters long without a blank to break at.
    for (int i = 1; i <= 80; ++i) serials += QStringLiteral("SN2026%1,").arg(i, 4, 10, QLatin1Char('0'));
    TableSource rows({QStringLiteral("spbm"), QStringLiteral("bz")});
    rows.addRow({QStringLiteral("G00001"), serials});
    // This text has full-width commas, not the ASCII one. The checks below rely on that: a word
    // with an ASCII comma belongs to the serial numbers, any other to this remark.
    rows.addRow({QStringLiteral("G00002"), QStringLiteral("不锈钢十字螺丝刀特大号，出厂检验合格，随货附说明书").repeated(6)});
    Document d;
    if (kind == QLatin1String("system")) {
      d = build(automatic_template(QStringLiteral("系统提供模板")), rows, company(),
                {{QStringLiteral("spbm"), QStringLiteral("商品编码")}, {QStringLiteral("bz"), QStringLiteral("备注")}});
    } else {
      Template t;
      Band detail;
      detail.kind = BandKind::Detail;
      detail.height = height;
      Item remark;
      remark.w = 40;
      remark.h = height;
      remark.text = QStringLiteral("[bz]");
      remark.frame = FrameAll;
      remark.valign = 0;
      detail.items = {remark};
      t.bands << detail;
      d = build(t, rows, {});
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("remarks.pdf"));
    QVERIFY(write_pdf(d, file));
    const QVector<test::PdfWord> words = test::pdf_words(file);
    if (words.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    // 6 pt is 2.12 mm; a word's box is at least as high as its size.
    const double smallest = kSmallestPoints * 25.4 / 72 * 0.95;
    QSet<int> tops;
    bool serialEnds = false, remarkEnds = false;
    for (const test::PdfWord& w : words) {
      if (w.text.contains(QLatin1Char(','))) {  // a line of the serial numbers
        QVERIFY2(w.box.height() >= smallest, qPrintable(QStringLiteral("%1 is %2 mm high").arg(w.text).arg(w.box.height())));
        // Tops are counted in steps of half a millimetre, so words of one line that differ
        // slightly fall together: 20.1 and 20.2 both give 40. Lines at least 2 mm apart stay
        // distinct, and the size of the set is the number of lines printed.
        tops << qRound(w.box.top() * 2);
        serialEnds = serialEnds || w.text.endsWith(QStringLiteral("…"));
      }
      if (!w.text.contains(QLatin1Char(',')) && w.text.contains(QStringLiteral("螺"))) QVERIFY(w.box.height() >= smallest);
      if (!w.text.contains(QLatin1Char(',')) && w.text.endsWith(QStringLiteral("…"))) remarkEnds = true;
    }
    QVERIFY2(tops.size() >= lines, qPrintable(QString::number(tops.size())));
    QCOMPARE(serialEnds, ends);
    QCOMPARE(remarkEnds, ends);
    // The page as a user sees it, for a look (kept beside the test's output).
    if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                       QStringLiteral("-singlefile"), file, dir.filePath("page")}) == 0)
      QVERIFY(QFileInfo(dir.filePath("page.png")).size() > 0);
  }

  // A designed cell too narrow for its value: a figure is drawn smaller
  // (not below the smallest size), whole; a text ends in "…".
  void the_engine_never_cuts_a_figure() {
    TableSource rows({QStringLiteral("je"), QStringLiteral("spmc")});
    rows.addRow({1234567.89, QStringLiteral("不锈钢十字螺丝刀特大号")});
    Template t;
    Band detail;
    detail.kind = BandKind::Detail;
    Item figure;
    figure.w = 15;
    figure.h = 6;
    figure.text = QStringLiteral("[je]");
    figure.frame = FrameAll;
    figure.halign = 2;
    // The copy takes over the height and frame, so it must come after those are set; position,
    // width, text and alignment are then replaced. Starting at 15, the name touches the figure's
    // right edge, and a figure running over would run into it.
    Item name = figure;
    name.x = 15;
    name.w = 20;
    name.text = QStringLiteral("[spmc]");
    name.halign = 0;
    detail.items = {figure, name};
    t.bands << detail;
    const Document d = build(t, rows, {});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("narrow.pdf"));
    QVERIFY(write_pdf(d, file));
    const QVector<test::PdfWord> words = test::pdf_words(file);
    if (words.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    // With no band above the detail, the first cell starts right at the page margins. The name's
    // cell ends 20 mm further right, hence 20.05 below with the same small allowance.
    const QRectF cell(t.page.left, t.page.top, 15, 6);
    bool figureWhole = false, textEnds = false;
    for (const test::PdfWord& w : words) {
      if (w.text == QLatin1String("1234567.89"))
        figureWhole = w.box.left() >= cell.left() && w.box.right() <= cell.right() + 0.05;
      if (w.text.startsWith(QStringLiteral("不锈钢")))
        textEnds = w.text.endsWith(QStringLiteral("…")) && w.box.right() <= cell.right() + 20.05;
      if (w.text == QLatin1String("1234567.89")) QVERIFY(w.box.height() >= kSmallestPoints * 25.4 / 72 * 0.95);
    }
    // Both flags start false and are set on finding the word, so a figure that is missing or split
    // into pieces fails here as surely as one that sticks out.
    QVERIFY(figureWhole);
    QVERIFY(textEnds);
  }

  // The preview pages, finds and saves what the engine laid out.
  void preview_pages_and_finds() {
    TableSource rows = goods(200);
    Preview pv(automatic_template({}), rows, company(), {});
    QVERIFY(pv.document().pageCount() > 3);
    QVERIFY(!pv.priorButton->isEnabled());
    pv.nextButton->click();
    // Pages count from 0, so one step forward from the start is page 1 and the last is pageCount()
    // - 1.
    QCOMPARE(pv.currentPage(), 1);
    pv.lastButton->click();
    QCOMPARE(pv.currentPage(), pv.document().pageCount() - 1);
    QVERIFY(!pv.nextButton->isEnabled());
    // The search starts from the last page, where the button left the preview, and a hit makes its
    // page the current one.
    QVERIFY(pv.find(QStringLiteral("SP0150")));
    QVERIFY(pv.document().pageText(pv.currentPage()).contains(QStringLiteral("SP0150")));
    QVERIFY(!pv.find(QStringLiteral("没有这一行")));
    // A smaller page holds fewer rows: page setup lays the report out again.
    const int before = pv.document().pageCount();
    // The hook takes the place of the dialog: it changes the page it is handed and returns true
    // for accepted, so the test runs without a window waiting for input.
    pv.askPage = [](Page& p) {
      p.size = QStringLiteral("A5");
      return true;
    };
    pv.pageSetup();
    QVERIFY(pv.document().pageCount() > before);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preview.pdf"));
    // The file name is captured by reference, so the hook may be called only while file is alive,
    // as savePdf() does here.
    pv.askPdfFile = [&] { return file; };
    QVERIFY(pv.savePdf());
    QVERIFY(QFileInfo(file).size() > 0);
  }
};

// QTEST_MAIN sets up the application object that the preview's widgets need. Q_OBJECT stands in a
// .cpp, so the moc file has to be included after the class.
QTEST_MAIN(ReportTest)
#include "test_report.moc"
