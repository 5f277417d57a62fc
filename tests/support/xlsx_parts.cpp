#include "tests/support/xlsx_parts.h"

#include <QFile>

#include <minizip/zip.h>

namespace test {

bool write_zip(const QString& path, const QList<ZipPart>& parts) {
  zipFile z = zipOpen64(QFile::encodeName(path).constData(), 0);
  if (!z) return false;
  for (const ZipPart& p : parts) {
    if (zipOpenNewFileInZip64(z, p.name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, 8,
                              p.repeat > 1 ? 1 : 6, 1) != ZIP_OK)
      return false;
    zipWriteInFileInZip(z, p.head.constData(), static_cast<unsigned>(p.head.size()));
    // Many copies per write: minizip's writes are slow in small pieces.
    const qint64 perWrite = qMax<qint64>(1, (1 << 20) / qMax<qsizetype>(1, p.bytes.size()));
    const QByteArray block = p.bytes.repeated(static_cast<qsizetype>(qMin(perWrite, p.repeat)));
    qint64 left = p.repeat;
    while (left > 0) {
      const qint64 n = qMin(left, perWrite);
      zipWriteInFileInZip(z, block.constData(), static_cast<unsigned>(n * p.bytes.size()));
      left -= n;
    }
    zipWriteInFileInZip(z, p.tail.constData(), static_cast<unsigned>(p.tail.size()));
    zipCloseFileInZip(z);
  }
  return zipClose(z, nullptr) == ZIP_OK;
}

bool write_oversized(const QString& path, const QString& kind, int megabytes) {
  const QByteArray workbook =
      R"(<workbook xmlns:r="r"><sheets><sheet name="a" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  const QByteArray rels =
      R"(<Relationships><Relationship Id="rId1" Type="http://x/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
  const qint64 bytes = qint64(megabytes) << 20;
  if (kind == "blank") {
    const QByteArray row = "<row>" + QByteArray(R"(<c s="1"/>)").repeated(1000) + "</row>";
    return write_zip(path, {{"xl/workbook.xml", workbook},
                            {"xl/_rels/workbook.xml.rels", rels},
                            {"xl/worksheets/sheet1.xml", row, bytes / row.size(), "<worksheet><sheetData>",
                             "</sheetData></worksheet>"}});
  }
  const QByteArray item = "<si><t>x</t></si>";
  return write_zip(path, {{"xl/workbook.xml", workbook},
                          {"xl/_rels/workbook.xml.rels", rels},
                          {"xl/sharedStrings.xml", item, bytes / item.size(), "<sst>", "</sst>"},
                          {"xl/worksheets/sheet1.xml",
                           R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)"}});
}

}  // namespace test
