#include "tests/support/xls_file.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace test {

namespace {

void put16(QByteArray& b, quint16 v) {
  char x[2];
  qToLittleEndian(v, x);
  b.append(x, 2);
}
void put32(QByteArray& b, quint32 v) {
  char x[4];
  qToLittleEndian(v, x);
  b.append(x, 4);
}
void record(QByteArray& s, quint16 type, const QByteArray& body) {
  put16(s, type);
  put16(s, static_cast<quint16>(body.size()));
  s.append(body);
}
QByteArray bof(quint16 kind) {
  QByteArray b;
  put16(b, 0x0600);  // BIFF8
  put16(b, kind);    // 5 workbook globals, 0x10 worksheet
  put16(b, 0x0DBB);
  put16(b, 0x07CC);
  put32(b, 0);
  put32(b, 0x06);
  return b;
}
// Text as UTF-16 without the compressed form: always readable.
QByteArray unicode_string(const QString& s, bool shortLength) {
  QByteArray b;
  if (shortLength) b.append(static_cast<char>(s.size()));
  else put16(b, static_cast<quint16>(s.size()));
  b.append('\x01');
  for (QChar ch : s) put16(b, ch.unicode());
  return b;
}

QByteArray workbook_stream(const QVector<QVariantList>& rows) {
  QStringList strings;
  QHash<QString, int> index;
  int columns = 0;
  for (const QVariantList& r : rows) {
    columns = qMax(columns, static_cast<int>(r.size()));
    for (const QVariant& v : r)
      if (v.typeId() == QMetaType::QString && !v.toString().isEmpty() && !index.contains(v.toString())) {
        index.insert(v.toString(), static_cast<int>(strings.size()));
        strings << v.toString();
      }
  }

  QByteArray globals;
  record(globals, 0x0809, bof(0x0005));
  { QByteArray b; put16(b, 0x04B0); record(globals, 0x0042, b); }  // CODEPAGE: UTF-16
  { QByteArray b; put16(b, 0); record(globals, 0x0022, b); }       // DATEMODE 1900
  // One cell format, the default one, for every cell.
  {
    QByteArray font;
    put16(font, 200); put16(font, 0); put16(font, 0x7FFF); put16(font, 400);
    put16(font, 0); font.append('\0'); font.append('\0'); font.append('\0'); font.append('\0');
    font.append(unicode_string(QStringLiteral("Arial"), true));
    for (int i = 0; i < 5; ++i) record(globals, 0x0031, font);  // FONT (index 4 is skipped)
  }
  for (int i = 0; i < 16; ++i) {
    QByteArray xf;
    put16(xf, 0); put16(xf, 0);
    put16(xf, i < 15 ? 0xFFF5 : 0x0001);  // style XFs, then one cell XF
    put16(xf, 0x20); put16(xf, 0); put32(xf, 0); put32(xf, 0); put16(xf, 0x20C0);
    record(globals, 0x00E0, xf);
  }
  const int boundsheetAt = static_cast<int>(globals.size());
  QByteArray sheetName = unicode_string(QStringLiteral("Sheet1"), true);
  { QByteArray b; put32(b, 0); b.append('\0'); b.append('\0'); b.append(sheetName); record(globals, 0x0085, b); }
  {
    QByteArray b;
    put32(b, static_cast<quint32>(strings.size()));
    put32(b, static_cast<quint32>(strings.size()));
    for (const QString& s : strings) b.append(unicode_string(s, false));
    record(globals, 0x00FC, b);
  }
  record(globals, 0x000A, {});  // EOF

  // Where the sheet starts, written into BOUNDSHEET.
  qToLittleEndian(static_cast<quint32>(globals.size()), globals.data() + boundsheetAt + 4);

  QByteArray sheet;
  record(sheet, 0x0809, bof(0x0010));
  {
    QByteArray b;
    put32(b, 0); put32(b, static_cast<quint32>(rows.size()));
    put16(b, 0); put16(b, static_cast<quint16>(columns)); put16(b, 0);
    record(sheet, 0x0200, b);  // DIMENSIONS
  }
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) {
      const QVariant& v = rows[r][c];
      if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) continue;
      QByteArray b;
      put16(b, static_cast<quint16>(r)); put16(b, static_cast<quint16>(c)); put16(b, 15);
      if (v.typeId() == QMetaType::QString) {
        put32(b, static_cast<quint32>(index.value(v.toString())));
        record(sheet, 0x00FD, b);  // LABELSST
      } else {
        const double d = v.toDouble();
        char x[8];
        std::memcpy(x, &d, 8);
        b.append(x, 8);
        record(sheet, 0x0203, b);  // NUMBER
      }
    }
  }
  record(sheet, 0x000A, {});
  return globals + sheet;
}

}  // namespace

bool write_xls(const QString& path, const QVector<QVariantList>& rows) {
  QByteArray stream = workbook_stream(rows);
  const quint32 streamSize = static_cast<quint32>(stream.size());
  // A stream under 4096 bytes would belong in the mini stream; a larger one is
  // kept in ordinary sectors, so pad with zero bytes past the end of the
  // records (its stated size covers them).
  if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
  const quint32 paddedSize = static_cast<quint32>(stream.size());
  Q_UNUSED(streamSize);
  const int streamSectors = (stream.size() + 511) / 512;
  stream.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));
  const int fatSectors = 1;
  // Sector 0: FAT; 1 … n: the stream; n + 1: the directory.
  const int dirSector = 1 + streamSectors;
  if (dirSector + 1 > 128) return false;  // one FAT sector maps 128 sectors

  QByteArray header;
  header.append(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  header.append(QByteArray(16, '\0'));
  put16(header, 0x003E); put16(header, 0x0003); put16(header, 0xFFFE);
  put16(header, 9); put16(header, 6);
  header.append(QByteArray(6, '\0'));
  put32(header, 0);             // directory sectors (version 3)
  put32(header, fatSectors);
  put32(header, dirSector);
  put32(header, 0);
  put32(header, 4096);          // mini stream cutoff
  put32(header, 0xFFFFFFFE);    // no mini FAT
  put32(header, 0);
  put32(header, 0xFFFFFFFE);    // no DIFAT sectors
  put32(header, 0);
  put32(header, 0);             // DIFAT[0]: the FAT is sector 0
  for (int i = 1; i < 109; ++i) put32(header, 0xFFFFFFFF);

  QByteArray fat;
  put32(fat, 0xFFFFFFFD);
  for (int i = 1; i <= streamSectors; ++i) put32(fat, i == streamSectors ? 0xFFFFFFFE : i + 1);
  put32(fat, 0xFFFFFFFE);
  while (fat.size() < 512) put32(fat, 0xFFFFFFFF);

  auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    QByteArray e;
    for (QChar ch : name) put16(e, ch.unicode());
    put16(e, 0);
    e.append(QByteArray(64 - e.size(), '\0'));
    put16(e, name.isEmpty() ? 0 : static_cast<quint16>((name.size() + 1) * 2));
    e.append(static_cast<char>(type));
    e.append('\x01');  // black
    put32(e, 0xFFFFFFFF);
    put32(e, 0xFFFFFFFF);
    put32(e, child);
    e.append(QByteArray(16 + 4 + 16, '\0'));
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    return e;
  };
  QByteArray dir;
  dir.append(entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0));
  dir.append(entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 1, paddedSize));
  dir.append(entry(QString(), 0, 0xFFFFFFFF, 0xFFFFFFFF, 0));
  dir.append(entry(QString(), 0, 0xFFFFFFFF, 0xFFFFFFFF, 0));

  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.write(header);
  f.write(fat);
  f.write(stream);
  f.write(dir);
  return f.error() == QFile::NoError;
}

}  // namespace test
