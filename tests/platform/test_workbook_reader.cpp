// Reading workbooks: both formats give the same cells as text, nothing looks
// like a formula to the reader, and broken or oversized files are refused.
#include <QTemporaryDir>
#include <QtTest>

#include "platform/excel/workbook_reader.h"
#include "platform/excel/xlsx_writer.h"
#include "tests/support/fixture.h"
#include "tests/support/xls_file.h"

using excel::WorkbookReader;
using Status = excel::WorkbookReader::Status;

namespace {

const QVector<QVariantList> kRows = {
    {QString("商品编码"), QString("商品全名"), QString("库存上限")},
    {QString("A01"), QString("螺丝 M3"), 12},
    {QString(), QString(), QString()},
    {QString("  B02"), QString("=SUM(A1:A2)"), 2.5},
    {QString("C'03\""), QString("他说\"好\""), QString("007")},
};

void write(const QString& format, const QString& path, const QVector<QVariantList>& rows) {
  if (format == "xls") {
    QVERIFY(test::write_xls(path, rows));
    return;
  }
  excel::XlsxWriter w(path);
  w.addSheet("Sheet1");
  for (int r = 0; r < rows.size(); ++r) w.writeRow(r, rows[r]);
  QString error;
  QVERIFY2(w.close(&error), qPrintable(error));
}

}  // namespace

class WorkbookReaderTest : public QObject {
  Q_OBJECT
 private slots:
  void cells_as_text_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
  }
  void cells_as_text() {
    QFETCH(QString, format);
    QTemporaryDir dir;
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
    QCOMPARE(book.text(9, 9), QString());
  }

  void refusals_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("status");
    for (const char* f : {"xlsx", "xls"}) {
      QTest::addRow("%s missing", f) << f << "missing" << int(Status::CannotOpen);
      QTest::addRow("%s not a workbook", f) << f << "text" << int(Status::NotAWorkbook);
      QTest::addRow("%s cut short", f) << f << "truncate" << int(Status::NotAWorkbook);
      QTest::addRow("%s too many rows", f) << f << "rows" << int(Status::TooLarge);
      QTest::addRow("%s file too big", f) << f << "bytes" << int(Status::TooLarge);
    }
  }
  void refusals() {
    QFETCH(QString, format);
    QFETCH(QString, damage);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString path = dir.filePath("book." + format);
    write(format, path, kRows);
    excel::WorkbookLimits limits;
    if (damage == "missing") {
      QFile::remove(path);
    } else if (damage == "text") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("spbm,spmc\nA01,x\n");
    } else if (damage == "truncate") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.resize(f.size() / 2));
    } else if (damage == "rows") {
      limits.maxRows = 4;
    } else {
      limits.maxFileBytes = 1024;
    }
    WorkbookReader book;
    QCOMPARE(int(book.read(path, limits)), status);
    QCOMPARE(book.rowCount(), 0);
    QCOMPARE(book.text(1, 0), QString());
  }

  void columns_past_the_kept_ones_are_counted_only() {
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.xlsx");
    write("xlsx", path, {{QString("a"), QString("b"), QString("c"), QString("d")}});
    excel::WorkbookLimits limits;
    limits.keepColumns = 2;
    WorkbookReader book;
    QCOMPARE(book.read(path, limits), Status::Ok);
    QCOMPARE(book.columnCount(), 4);
    QCOMPARE(book.text(0, 1), QString("b"));
    QCOMPARE(book.text(0, 3), QString());
  }

  void number_texts() {
    QCOMPARE(excel::number_text(10000), QString("10000"));
    QCOMPARE(excel::number_text(-3), QString("-3"));
    QCOMPARE(excel::number_text(0.1 + 0.2), QString("0.3"));
    QCOMPARE(excel::number_text(1234567.125), QString("1234567.125"));
  }
};

TALLYRA_TEST_MAIN(WorkbookReaderTest)
#include "test_workbook_reader.moc"
