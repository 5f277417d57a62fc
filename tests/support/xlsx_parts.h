#pragma once
// Workbook packages for tests and benchmarks: parts written as another
// program might write them, and small files that unpack to a great deal.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace test {

// A part of the package; with a repeat count, its bytes that many times over
// between head and tail (written a piece at a time, so that a huge part
// costs no memory here).
struct ZipPart {
  QString name;
  QByteArray bytes;
  qint64 repeat = 1;
  QByteArray head = {};
  QByteArray tail = {};
};
bool write_zip(const QString& path, const QList<ZipPart>& parts);

// A workbook of one sheet whose parts unpack to about `megabytes` of blank
// cells (kind "blank": no cell holds anything) or of one-letter shared
// strings (kind "strings": cell A1 shows the first), as a small file.
bool write_oversized(const QString& path, const QString& kind, int megabytes);

// A workbook of one sheet, named `sheet`, as an office suite writes it: the
// rows as write_xls takes them (book_cell.h), texts as shared strings,
// number formats in the styles part, formulas with their stored result.
bool write_xlsx_cells(const QString& path, const QVector<QVariantList>& rows,
                      const QString& sheet = QStringLiteral("Sheet1"));

// The names of a written workbook's sheets, in order, as its workbook part
// holds them.
QStringList sheet_names(const QString& path);

}  // namespace test
