// Workbooks written for the user: numbers are numeric cells, text that looks
// like a formula stays text, and a write that fails leaves the earlier file.
// Cells read back show what their number format shows in a Chinese office
// suite.
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "platform/excel/cell_text.h"
#include "platform/excel/xlsx_writer.h"
#include "platform/excel/zip_reader.h"
#include "tests/support/fixture.h"
#include "tests/support/xlsx_parts.h"

namespace {

// A member that cannot be read becomes an empty array, so the parsers below return empty lists and
// the caller's comparison fails in the ordinary way.
QByteArray zipped(const QString& path, const QString& member) {
  return excel::ZipReader(path).read(member).value_or(QByteArray());
}

// The cell as the sheet's XML holds it. With type "s" the value is an index into the shared
// strings, not the text itself; a numeric cell has an empty type.
struct Cell {
  QString ref, type, value, formula;
};

// Collects cells in document order: the opening c starts a fresh record, v and f fill it, and the
// closing c stores it. Broken XML ends the loop too, since atEnd() turns true on an error, and the
// cells read so far are returned.
QList<Cell> cells(const QByteArray& sheet) {
  QList<Cell> out;
  QXmlStreamReader x(sheet);
  Cell cur;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"c") {
      // Value and formula are cleared here, or a cell without them would inherit those of the cell
      // before.
      cur = {x.attributes().value("r").toString(), x.attributes().value("t").toString(), {}, {}};
    } else if (x.isStartElement() && x.name() == u"v") {
      // readElementText() stops on the closing v, so the loop still meets the closing c that
      // stores the cell.
      cur.value = x.readElementText();
    } else if (x.isStartElement() && x.name() == u"f") {
      cur.formula = x.readElementText();
    } else if (x.isEndElement() && x.name() == u"c") {
      out << cur;
    }
  }
  return out;
}

// Positions in this list serve as the indexes that cells hold. That works while every shared
// string has a single t element; one split into several formatted runs would take several places
// and shift the rest.
QStringList shared_strings(const QByteArray& xml) {
  QStringList out;
  QXmlStreamReader x(xml);
  while (!x.atEnd())
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"t") out << x.readElementText();
  return out;
}

}  // namespace

// Workbooks are written through XlsxWriter and then examined as zipped XML, so the checks see the
// file itself and not the writer's view of it. Format tests need no file and ask StyleFormats
// directly. Qt runs a method ending in _data first and then calls its namesake once per row.
class ExcelTest : public QObject {
  Q_OBJECT
 private slots:
  void numbers_and_text() {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    excel::XlsxWriter w(path);
    w.addSheet("清单");
    w.writeHeading(0, 0, "商品编码");
    // Rows and columns count from 0, so this fills A2 to F2. The invalid QVariant stands at E2,
    // where no cell at all is expected, and the date is expected as text.
    w.writeRow(1, {QString("A01"), 12.5, 3, QString("=1+2"), QVariant(), QDate(2026, 1, 2)});
    QString error;
    QVERIFY2(w.close(&error), qPrintable(error));

    const QList<Cell> cs = cells(zipped(path, "xl/worksheets/sheet1.xml"));
    const QStringList strings = shared_strings(zipped(path, "xl/sharedStrings.xml"));
    QHash<QString, Cell> byRef;
    for (const Cell& c : cs) byRef[c.ref] = c;
    // Gives an empty string for any cell that is not a shared string, so a text written as a
    // number or formula fails the comparison. Looking up a missing ref through byRef[] inserts an
    // empty cell, so text("E2") must not be called before the contains() check on E2.
    auto text = [&](const QString& ref) {
      return byRef[ref].type == "s" ? strings.value(byRef[ref].value.toInt()) : QString();
    };
    QCOMPARE(text("A1"), QString("商品编码"));
    QCOMPARE(text("A2"), QString("A01"));
    QCOMPARE(byRef["B2"].type, QString());  // numeric
    QCOMPARE(byRef["B2"].value.toDouble(), 12.5);
    QCOMPARE(byRef["C2"].value.toInt(), 3);
    QCOMPARE(text("D2"), QString("=1+2"));
    QVERIFY(byRef["D2"].formula.isEmpty());
    QVERIFY(!byRef.contains("E2"));
    QCOMPARE(text("F2"), QString("2026-01-02"));

    // A member larger than the cap is refused rather than read.
    excel::ZipReader zip(path);
    QVERIFY(zip.members().contains("xl/worksheets/sheet1.xml"));
    QVERIFY(zip.read("xl/worksheets/sheet1.xml", 16) == std::nullopt);
    QVERIFY(zip.read("no/such.xml") == std::nullopt);
    // A file that does not exist shows through isOpen().
    QVERIFY(!excel::ZipReader(dir.filePath("none.xlsx")).isOpen());
  }

  // Whatever a sheet is called, the workbook is written, its sheet under a
  // name a sheet may hold: no [ ] : * ? / \ or control characters, no
  // apostrophe or blank at either end, at most 31 units without a character
  // cut in two, never empty.
  void sheet_names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    const QString smile = QStringLiteral("\U0001F600");
    QTest::newRow("apostrophes around") << "'月报'" << "月报";
    QTest::newRow("apostrophes and blanks around") << " ''月报' " << "月报";
    QTest::newRow("an apostrophe inside") << "O'Neil" << "O'Neil";
    // Once the ends are stripped nothing is left, and the fallback name steps in.
    QTest::newRow("an apostrophe alone") << "'" << "Sheet1";
    QTest::newRow("blanks alone") << "   " << "Sheet1";
    QTest::newRow("characters a sheet may not hold") << "a/b:c*d?e[f]g\\h" << "a_b_c_d_e_f_g_h";
    // The newline at the end is replaced like the tab, not stripped like a blank.
    QTest::newRow("control characters") << "月\t报\n" << "月_报_";
    QTest::newRow("31 units") << QString(31, u'表') << QString(31, u'表');
    QTest::newRow("32 units") << QString(32, u'表') << QString(31, u'表');
    // The smile takes two UTF-16 units, so 29 + 2 fills the limit exactly and only the last
    // character is dropped.
    QTest::newRow("a pair ending at 31") << QString(29, u'月') + smile + "报" << QString(29, u'月') + smile;
    // Here 30 + 2 makes 32. Cutting at 31 would leave half a pair, so the whole character goes and
    // 30 units remain.
    QTest::newRow("a pair across 31") << QString(30, u'月') + smile << QString(30, u'月');
    // Cutting to 31 units leaves the apostrophe last, so the ends have to be stripped after the
    // cut as well, which gives 30.
    QTest::newRow("an apostrophe at 31") << QString(30, u'x') + "'y" << QString(30, u'x');
    QTest::newRow("a character outside the basic plane") << smile << smile;
    QTest::newRow("half a character") << QString(QChar(0xD83D)) + "报" << "_报";
  }
  void sheet_names() {
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QCOMPARE(excel::sheet_name(name), sheet);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    excel::XlsxWriter w(path);
    w.addSheet(name);
    w.write(0, 0, 1);
    QString error;
    QVERIFY2(w.close(&error), qPrintable(error));
    // Checks the name in the finished file too, since sheet_name() could be right while addSheet()
    // wrote something else.
    QCOMPARE(test::sheet_names(path), QStringList{sheet});
  }

  void failed_write_keeps_the_old_file() {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.xlsx");
    {
      // The inner block closes the file, so "old" is on disk before any writer runs.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("old");
    }
    {
      // The missing folder is reported by close(), not by the constructor or write(), so a caller
      // has to check the result of close().
      excel::XlsxWriter w(dir.filePath("missing/keep.xlsx"));
      w.write(0, 0, 1);
      QString error;
      QVERIFY(!w.close(&error));
      QCOMPARE(error, QStringLiteral("文件夹不存在"));
    }
    {
      // A folder by the file's name is not replaced.
      QVERIFY(QDir(dir.path()).mkdir("folder.xlsx"));
      excel::XlsxWriter w(dir.filePath("folder.xlsx"));
      w.write(0, 0, 1);
      QString error;
      QVERIFY(!w.close(&error));
      QCOMPARE(error, QStringLiteral("已有同名的文件夹"));
      QVERIFY(QDir(dir.path()).rmdir("folder.xlsx"));
    }
    {
      // Dropped without close: nothing written, nothing left behind.
      excel::XlsxWriter w(path);
      w.write(0, 0, 1);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
    // Hidden files are counted too, so a temporary file left by any of the three attempts would
    // make this more than one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }

  // A number (or a text) through a format as a zh-CN Excel shows it. 45356
  // is Tuesday 2024-03-05; 0.770833… is 18:30.
  void formats_as_shown_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // As a fraction of a day, 18.5 / 24 is 0.770833…
    const double evening = 18.5 / 24;
    // The code is a format string, or "builtin N" for a format known by number alone. The type of
    // value picks the path in formats_as_shown(): a QString is shown as text, anything else as a
    // number.
    struct Case {
      const char* name;
      const char* code;
      QVariant value;
      const char* shown;
    };
    // Some rows worked out: 0.1234 in hundredths is 12.34, shown as 12, with the absent whole part
    // leaving its blank in front. 0.25 in tenths is 2.5 and rounds up to 3. 1.25 under [h] is 30
    // hours. The five-m code keeps just the first character of the month, so October, November and
    // December all show 十. Of the sections split by semicolons the fourth is for text: ";;;" has
    // it empty and hides the text, while ";;" has none and leaves the text alone.
    const Case cases[] = {
        // Names of the Chinese locale.
        {"short month", "[$-804]mmm", 45356, "3月"},
        {"long month", "[$-804]mmmm", 45356, "三月"},
        {"month's letter", "[$-804]mmmmm", 45356, "三"},
        {"November", "[$-804]mmmm", 45601, "十一月"},
        {"November's letter", "[$-804]mmmmm", 45601, "十"},
        {"December's letter", "[$-804]mmmmm", 46387, "十"},
        {"October's letter", "[$-804]mmmmm", 45577, "十"},
        {"short day", "[$-804]ddd", 45356, "周二"},
        {"long day", "[$-804]dddd", 45356, "星期二"},
        {"locale by its tag", "[$-zh-CN]mmmm", 45356, "三月"},
        {"locale with a currency", "[$¥-804]dddd", 45356, "¥星期二"},
        {"date with the day", "[$-804]yyyy\"年\"m\"月\"d\"日\" dddd", 45356, "2024年3月5日 星期二"},
        {"afternoon", "[$-804]AM/PMh\"时\"mm\"分\"", evening, "下午6时30分"},
        {"morning", "[$-804]h:mm AM/PM", 0.375, "9:00 上午"},
        {"Chinese weekday", "aaaa", 45356, "星期二"},
        {"Chinese weekday's number", "aaa", 45356, "二"},
        {"Chinese weekday with the locale", "[$-804]aaaa", 45356, "星期二"},
        // Formats naming no locale, or another, show what they showed.
        {"month without a locale", "mmmm", 45356, "March"},
        {"short month without a locale", "mmm", 45356, "Mar"},
        {"day without a locale", "dddd", 45356, "Tuesday"},
        {"short day without a locale", "ddd", 45356, "Tue"},
        {"AM/PM without a locale", "h:mm AM/PM", evening, "6:30 PM"},
        {"English locale", "[$-409]mmmm dddd", 45356, "March Tuesday"},
        {"built-in twelve hours", "builtin 18", evening, "6:30 PM"},
        {"built-in Chinese half day", "builtin 34", evening, "下午6时30分"},
        {"built-in date", "builtin 14", 45356, "2024/3/5"},
        // Chinese numerals: a general number with units, digit places digit by digit.
        {"lower case", "[DBNum1]General", 123, "一百二十三"},
        {"financial", "[DBNum2]General", 123, "壹佰贰拾叁"},
        {"full width", "[DBNum3]General", 123, "１百２十３"},
        {"ten to nineteen", "[DBNum1][$-804]General", 12, "十二"},
        {"financial ten to nineteen", "[DBNum2][$-804]General", 12, "壹拾贰"},
        {"gaps of zeros", "[DBNum1][$-804]General", 100010001, "一亿〇一万〇一"},
        {"financial gap", "[DBNum2][$-804]General", 10001, "壹万零壹"},
        {"tens of thousands", "[DBNum1]General", 120000, "十二万"},
        {"zero", "[DBNum1]General", 0, "〇"},
        {"decimals", "[DBNum2][$-804]General", 12.5, "壹拾贰.伍"},
        {"negative", "[DBNum1]General", -1234.5, "-一千二百三十四.五"},
        {"general with a unit", "[DBNum1]General\"件\"", 3, "三件"},
        {"digit places", "[DBNum2][$-804]0.00", 12.5, "壹贰.伍零"},
        {"full-width places", "[DBNum3][$-804]#,##0.00", 1234.56, "１,２３４.５６"},
        {"quoted digits kept", "[DBNum1]\"第12号\"0", 5, "第12号五"},
        {"scientific", "[DBNum1][$-804]0.00E+00", 1234.56, "一.二三E+〇三"},
        {"fraction", "[DBNum1][$-804]# ?/16", 1.25, "一 四/一六"},
        {"date", "[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"", 45356, "二〇二四年三月五日"},
        {"date with tens", "[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"", 46387, "二〇二六年十二月三十一日"},
        {"padded date", "[DBNum1][$-804]yyyy-mm-dd", 45000, "二〇二三-〇三-十五"},
        {"financial date", "[DBNum2][$-804]yyyy\"年\"m\"月\"d\"日\"", 45356, "贰零贰肆年叁月伍日"},
        {"full-width date", "[DBNum3][$-804]yyyy\"年\"m\"月\"d\"日\"", 42712, "２０１６年１２月８日"},
        {"month and day", "[DBNum1][$-804]m\"月\"d\"日\"", 42712, "十二月八日"},
        {"time", "[DBNum1][$-804]AM/PMh\"时\"mm\"分\"", evening, "下午六时三十分"},
        {"hours", "[DBNum1][$-804][h]\"小时\"", 1.25, "三十小时"},
        {"text under numerals", "0;0;0;[DBNum1]\"12:\"@", QString("A5"), "12:A5"},
        // Fractions with a written-out denominator.
        {"hundredths", "# ?\?/100", 0.1234, " 12/100"},
        {"hundredths with a whole", "# ?\?/100", 1.88, "1 88/100"},
        {"tenths alone", "?/10", 1.88, "19/10"},
        {"tenths rounded", "?/10", 0.25, "3/10"},
        {"tenths with a unit", "0 ?/10\"斤\"", 2.5, "2 5/10斤"},
        {"eighths", "# ?/8", 1.5, "1 4/8"},
        {"sixteenths", "# ?\?/16", 0.5, "  8/16"},
        // An empty section hides what it shows.
        {"hidden text", ";;;", QString("备注"), ""},
        {"hidden number", ";;;", 5, ""},
        {"hidden text in a fourth section", "0;-0;0;", QString("备注"), ""},
        {"three sections leave a text", ";;", QString("备注"), "备注"},
    };
    for (const Case& c : cases) QTest::newRow(c.name) << QString(c.code) << c.value << QString(c.shown);
    // Every Chinese locale, of any region, however its id is written, shows
    // what [$-804] shows; other languages' ids keep English names.
    const struct {
      const char* code;
      const char* shown;
    } parts[] = {
        {"mmmm", "三月"},
        {"mmm", "3月"},
        {"dddd", "星期二"},
        {"ddd", "周二"},
        {"h:mm AM/PM", "6:30 下午"},
    };
    // Each numeric id is hexadecimal with 4 in its low ten bits, the language part of a Windows
    // locale id; the bits above name the region. 0C09 gives 9 and 411 gives 11 hex, so they belong
    // to the list further down. Tags are matched whatever their case. With five codes for each of
    // 14 ids this adds 70 rows.
    for (const char* id : {"4", "404", "0404", "804", "C04", "c04", "1004", "1404", "7804", "7C04", "20404", "zh-TW",
                           "zh-Hant-HK", "ZH-cn"})
      for (const auto& p : parts)
        QTest::addRow("[$-%s]%s", id, p.code) << QStringLiteral("[$-%1]%2").arg(id, p.code)
                                              << QVariant(p.code[0] == 'h' ? evening : 45356.0) << QString(p.shown);
    const struct {
      const char* code;
      const char* shown;
    } english[] = {
        {"[$-9]mmmm", "March"},         {"[$-409]ddd", "Tue"},      {"[$-411]dddd", "Tuesday"},
        {"[$-0C09]h:mm AM/PM", "6:30 PM"}, {"[$-1009]mmmm", "March"}, {"[$-x-sysdate]mmmm", "March"},
    };
    for (const auto& e : english)
      QTest::addRow("not Chinese: %s", e.code)
          << QString(e.code) << QVariant(QString(e.code).contains("AM") ? evening : 45356.0) << QString(e.shown);
  }
  void formats_as_shown() {
    QFETCH(QString, code);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    // A built-in format is named by its number alone, as the files do.
    excel::StyleFormats styles;
    // mid(8) skips "builtin " with its blank, so "builtin 18" adds style format 18 with no
    // define().
    if (code.startsWith("builtin ")) {
      styles.addStyle(code.mid(8).toInt());
    } else {
      // The code is tied to number 164 and the style then refers to that number, so both calls
      // must use the same one. Either way the style is the first one added, which is why it is
      // asked for below as index 0.
      styles.define(164, code);
      styles.addStyle(164);
    }
    if (value.typeId() == QMetaType::QString) {
      const QString text = styles.shownText(0, value.toString());
      // A null text is shown as it is; an empty one hides it.
      QCOMPARE(text.isNull() ? value.toString() : text, shown);
      // QString() and "" compare equal, so the line above cannot tell "leave the text alone" from
      // "hide it". This one insists on a null result exactly when the text is unchanged: 备注 under
      // ";;" gives null, under ";;;" an empty string that is not null.
      QCOMPARE(text.isNull(), shown == value.toString());
    } else {
      QCOMPARE(styles.shown(0, value.toDouble(), false), shown);
    }
  }
};

TALLYRA_TEST_MAIN(ExcelTest)
#include "test_excel.moc"
