// Workbooks written for the user: numbers are numeric cells, text that looks
// like a formula stays text, and a write that fails leaves the earlier file.
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "platform/excel/xlsx_writer.h"
#include "platform/excel/zip_reader.h"
#include "tests/support/fixture.h"

namespace {

QByteArray zipped(const QString& path, const QString& member) {
  return excel::ZipReader(path).read(member).value_or(QByteArray());
}

struct Cell {
  QString ref, type, value, formula;
};

QList<Cell> cells(const QByteArray& sheet) {
  QList<Cell> out;
  QXmlStreamReader x(sheet);
  Cell cur;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"c") {
      cur = {x.attributes().value("r").toString(), x.attributes().value("t").toString(), {}, {}};
    } else if (x.isStartElement() && x.name() == u"v") {
      cur.value = x.readElementText();
    } else if (x.isStartElement() && x.name() == u"f") {
      cur.formula = x.readElementText();
    } else if (x.isEndElement() && x.name() == u"c") {
      out << cur;
    }
  }
  return out;
}

QStringList shared_strings(const QByteArray& xml) {
  QStringList out;
  QXmlStreamReader x(xml);
  while (!x.atEnd())
    if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"t") out << x.readElementText();
  return out;
}

}  // namespace

class ExcelTest : public QObject {
  Q_OBJECT
 private slots:
  void numbers_and_text() {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    excel::XlsxWriter w(path);
    w.addSheet("清单");
    w.writeHeading(0, 0, "商品编码");
    w.writeRow(1, {QString("A01"), 12.5, 3, QString("=1+2"), QVariant(), QDate(2026, 1, 2)});
    QString error;
    QVERIFY2(w.close(&error), qPrintable(error));

    const QList<Cell> cs = cells(zipped(path, "xl/worksheets/sheet1.xml"));
    const QStringList strings = shared_strings(zipped(path, "xl/sharedStrings.xml"));
    QHash<QString, Cell> byRef;
    for (const Cell& c : cs) byRef[c.ref] = c;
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
    QVERIFY(!excel::ZipReader(dir.filePath("none.xlsx")).isOpen());
  }

  void failed_write_keeps_the_old_file() {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.xlsx");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("old");
    }
    {
      excel::XlsxWriter w(dir.filePath("missing/keep.xlsx"));
      w.write(0, 0, 1);
      QString error;
      QVERIFY(!w.close(&error));
      QVERIFY(!error.isEmpty());
    }
    {
      // Dropped without close: nothing written, nothing left behind.
      excel::XlsxWriter w(path);
      w.write(0, 0, 1);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
};

TALLYRA_TEST_MAIN(ExcelTest)
#include "test_excel.moc"
