#include "tests/support/xls_file.h"

#include "platform/text/gbk.h"
#include "tests/support/book_cell.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <cmath>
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
// Which Excel writes the file: 97 and later (BIFF8) or 5 and 95 (BIFF5),
// whose texts are bytes of its code page.
struct Version {
  bool biff5 = false;
  int codePage = 1200;
};

QByteArray bof(quint16 kind, const Version& ver) {
  QByteArray b;
  put16(b, ver.biff5 ? 0x0500 : 0x0600);
  put16(b, kind);    // 5 workbook globals, 0x10 worksheet
  put16(b, 0x0DBB);
  put16(b, 0x07CC);
  if (ver.biff5) return b;
  put32(b, 0);
  put32(b, 0x06);
  return b;
}
// Text as bytes of the code page, after its length in one or two bytes.
QByteArray byte_string(const QString& s, bool shortLength, const Version& ver) {
  const QByteArray bytes = ver.codePage == 936 ? text::to_gbk(s) : s.toLatin1();
  QByteArray b;
  if (shortLength) b.append(static_cast<char>(bytes.size()));
  else put16(b, static_cast<quint16>(bytes.size()));
  return b + bytes;
}
// Text as UTF-16 without the compressed form: always readable.
QByteArray unicode_string(const QString& s, bool shortLength, const Version& ver = {}) {
  if (ver.biff5) return byte_string(s, shortLength, ver);
  QByteArray b;
  if (shortLength) b.append(static_cast<char>(s.size()));
  else put16(b, static_cast<quint16>(s.size()));
  b.append('\x01');
  for (QChar ch : s) put16(b, ch.unicode());
  return b;
}

// The RK value of a plain number, when one holds it exactly: a 30-bit
// whole number, hundredths of one, or a double whose low 34 bits are zero.
bool rk_number(const BookCell& cell, quint32& rk) {
  const QVariant& v = cell.value;
  if (cell.kind != BookCell::Value || v.isNull() || v.typeId() == QMetaType::QString || v.typeId() == QMetaType::Bool)
    return false;
  const double d = v.toDouble();
  constexpr double kLimit = 1 << 29;
  if (d == std::floor(d) && std::fabs(d) < kLimit) {
    rk = (static_cast<quint32>(static_cast<qint32>(d)) << 2) | 2;
    return true;
  }
  const double hundredths = std::round(d * 100);
  if (std::fabs(hundredths) < kLimit && hundredths / 100 == d) {
    rk = (static_cast<quint32>(static_cast<qint32>(hundredths)) << 2) | 3;
    return true;
  }
  quint64 bits;
  std::memcpy(&bits, &d, 8);
  if ((bits & 0x3FFFFFFFFULL) != 0) return false;
  rk = static_cast<quint32>(bits >> 32);
  return true;
}

QByteArray workbook_stream(const QVector<QVariantList>& rows, const Version& ver) {
  QStringList strings;
  QHash<QString, int> index;
  QStringList formats;  // number formats 164 onwards, cell styles 16 onwards
  QStringList names;    // defined names, from 1
  int columns = 0;
  for (const QVariantList& r : rows) {
    columns = qMax(columns, static_cast<int>(r.size()));
    for (const QVariant& cell : r) {
      const BookCell b = book_cell(cell);
      const QVariant& v = b.value;
      if (!ver.biff5 && b.kind == BookCell::Value && v.typeId() == QMetaType::QString && !v.toString().isEmpty() &&
          !index.contains(v.toString())) {
        index.insert(v.toString(), static_cast<int>(strings.size()));
        strings << v.toString();
      }
      if (!b.format.isEmpty() && !formats.contains(b.format)) formats << b.format;
      if (!b.name.isEmpty() && !names.contains(b.name)) names << b.name;
    }
  }

  QByteArray globals;
  record(globals, 0x0809, bof(0x0005, ver));
  { QByteArray b; put16(b, static_cast<quint16>(ver.codePage)); record(globals, 0x0042, b); }  // CODEPAGE
  { QByteArray b; put16(b, 0); record(globals, 0x0022, b); }       // DATEMODE 1900
  // The number formats the cells use, as FORMAT records.
  for (int i = 0; i < formats.size(); ++i) {
    QByteArray b;
    put16(b, static_cast<quint16>(164 + i));
    b.append(unicode_string(formats[i], ver.biff5, ver));
    record(globals, 0x041E, b);
  }
  // The default cell format, then one for each number format.
  {
    QByteArray font;
    put16(font, 200); put16(font, 0); put16(font, 0x7FFF); put16(font, 400);
    put16(font, 0); font.append('\0'); font.append('\0'); font.append('\0'); font.append('\0');
    font.append(unicode_string(QStringLiteral("Arial"), true, ver));
    for (int i = 0; i < 5; ++i) record(globals, 0x0031, font);  // FONT (index 4 is skipped)
  }
  for (int i = 0; i < 16 + formats.size(); ++i) {
    QByteArray xf;
    put16(xf, 0); put16(xf, static_cast<quint16>(i < 16 ? 0 : 164 + i - 16));
    put16(xf, i < 15 ? 0xFFF5 : 0x0001);  // style XFs, then the cell XFs
    if (ver.biff5) put16(xf, 0x20), put32(xf, 0), put32(xf, 0), put16(xf, 0);
    else put16(xf, 0x20), put16(xf, 0), put32(xf, 0), put32(xf, 0), put16(xf, 0x20C0);
    record(globals, 0x00E0, xf);
  }
  const int boundsheetAt = static_cast<int>(globals.size());
  QByteArray sheetName = unicode_string(QStringLiteral("Sheet1"), true, ver);
  { QByteArray b; put32(b, 0); b.append('\0'); b.append('\0'); b.append(sheetName); record(globals, 0x0085, b); }
  // The references to sheets: the book itself (SUPBOOK of one sheet, 0x0401),
  // then EXTERNSHEET entry 0 for the sheet after this one, 1 for this one and
  // 2 for the span from this one to the next.
  if (!ver.biff5) {
    { QByteArray b; put16(b, 1); put16(b, 0x0401); record(globals, 0x01AE, b); }
    QByteArray b;
    put16(b, 3);
    put16(b, 0); put16(b, 1); put16(b, 1);
    put16(b, 0); put16(b, 0); put16(b, 0);
    put16(b, 0); put16(b, 0); put16(b, 1);
    record(globals, 0x0017, b);
  }
  // NAME: a function kept by name, with no formula of its own.
  for (const QString& n : names) {
    QByteArray b;
    put16(b, 0x000A);  // a hidden function
    b.append('\0');
    b.append(static_cast<char>(n.size()));
    put16(b, 0); put16(b, 0); put16(b, 0); put32(b, 0);
    if (!ver.biff5) b.append('\0');
    b.append(n.toLatin1());
    record(globals, 0x0018, b);
  }
  // SST: a record holds at most 8224 bytes, the rest goes on in CONTINUE
  // records; a string cut there goes on after a byte repeating its flags.
  if (!ver.biff5) {
    constexpr int kMax = 8224;
    QByteArray b;
    put32(b, static_cast<quint32>(strings.size()));
    put32(b, static_cast<quint32>(strings.size()));
    quint16 type = 0x00FC;
    auto flush = [&] {
      record(globals, type, b);
      b.clear();
      type = 0x003C;
    };
    for (const QString& s : strings) {
      if (b.size() + 5 > kMax) flush();  // the header and one character stay together
      put16(b, static_cast<quint16>(s.size()));
      b.append('\x01');
      for (QChar ch : s) {
        if (b.size() + 2 > kMax) {
          flush();
          b.append('\x01');
        }
        put16(b, ch.unicode());
      }
    }
    flush();
  }
  record(globals, 0x000A, {});  // EOF

  // Where the sheet starts, written into BOUNDSHEET.
  qToLittleEndian(static_cast<quint32>(globals.size()), globals.data() + boundsheetAt + 4);

  QByteArray sheet;
  record(sheet, 0x0809, bof(0x0010, ver));
  {
    QByteArray b;
    put32(b, 0); put32(b, static_cast<quint32>(rows.size()));
    put16(b, 0); put16(b, static_cast<quint16>(columns)); put16(b, 0);
    record(sheet, 0x0200, b);  // DIMENSIONS
  }
  auto xf_of = [&](const BookCell& cell) {
    return cell.format.isEmpty() ? 15 : 16 + static_cast<int>(formats.indexOf(cell.format));
  };
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) {
      const BookCell cell = book_cell(rows[r][c]);
      const QVariant& v = cell.value;
      if (cell.kind == BookCell::Value &&
          (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())))
        continue;
      const int xf = xf_of(cell);
      // Numbers an RK value holds go in as Excel writes them: RK, or MULRK
      // for a run of them side by side.
      quint32 rk = 0;
      if (rk_number(cell, rk)) {
        QByteArray b;
        put16(b, static_cast<quint16>(r)); put16(b, static_cast<quint16>(c));
        int last = c;
        do {
          put16(b, static_cast<quint16>(xf_of(book_cell(rows[r][last]))));
          put32(b, rk);
          ++last;
        } while (last < rows[r].size() && rk_number(book_cell(rows[r][last]), rk));
        if (last - c == 1) {
          record(sheet, 0x027E, b);  // RK
        } else {
          put16(b, static_cast<quint16>(last - 1));
          record(sheet, 0x00BD, b);  // MULRK
        }
        c = last - 1;
        continue;
      }
      QByteArray b;
      put16(b, static_cast<quint16>(r)); put16(b, static_cast<quint16>(c)); put16(b, static_cast<quint16>(xf));
      if (cell.kind == BookCell::ErrorValue) {
        b.append("\x2A\x01", 2);  // #N/A
        record(sheet, 0x0205, b);  // BOOLERR
      } else if (cell.kind != BookCell::Value) {
        // FORMULA: the stored result, then the parsed formula, a constant
        // giving that result; a text result follows in a STRING record.
        const bool text = cell.kind == BookCell::UnstoredFormula || v.typeId() == QMetaType::QString;
        QByteArray tokens, shared;
        if (cell.kind == BookCell::ErrorFormula) {
          b.append("\x02\0\x07\0\0\0\xFF\xFF", 8);  // #DIV/0!
          tokens.append("\x1C\x07", 2);
        } else if (cell.kind == BookCell::TextFormulaNumber) {
          // The number stored, the formula CONCATENATE("组合","名称").
          const double d = v.toDouble();
          char x[8];
          std::memcpy(x, &d, 8);
          b.append(x, 8);
          for (const QString& part : {QStringLiteral("组合"), QStringLiteral("名称")}) {
            tokens.append('\x17');
            tokens.append(unicode_string(part, true, ver));
          }
          tokens.append("\x42\x02", 2);
          char f[2];
          qToLittleEndian(quint16(336), f);
          tokens.append(f, 2);
        } else if (cell.kind == BookCell::NumberFormula) {
          const double d = v.toDouble();
          char x[8];
          std::memcpy(x, &d, 8);
          b.append(x, 8);
          tokens = ver.biff5 ? cell.tokens95 : cell.tokens;
          if (cell.shared || cell.array) {
            // The cell names its group by the group's first cell; the first
            // is followed by the group's SHRFMLA (or ARRAY) record, which
            // takes in the members below it.
            int first = r, last = r;
            while (first > 0 && book_cell(rows[first].value(c)).tokens.isEmpty()) --first;
            if (!tokens.isEmpty()) {
              while (last + 1 < rows.size()) {
                const BookCell below = book_cell(rows[last + 1].value(c));
                if (below.kind != BookCell::NumberFormula || below.shared != cell.shared || !below.tokens.isEmpty()) break;
                ++last;
              }
              shared.clear();
              put16(shared, static_cast<quint16>(r)); put16(shared, static_cast<quint16>(last));
              shared.append(static_cast<char>(c)); shared.append(static_cast<char>(c));
              if (cell.shared) {
                shared.append('\0'); shared.append(static_cast<char>(last - r + 1));
              } else {
                put16(shared, 0); put32(shared, 0);
              }
              put16(shared, static_cast<quint16>(tokens.size()));
              shared.append(tokens);
            }
            tokens = QByteArray("\x01", 1);
            put16(tokens, static_cast<quint16>(first));
            if (ver.biff5) tokens.append(static_cast<char>(c)).append('\0');
            else put16(tokens, static_cast<quint16>(c));
          }
        } else if (text) {
          b.append("\0\0\0\0\0\0\xFF\xFF", 8);
          tokens.append('\x17');
          tokens.append(unicode_string(v.toString(), true, ver));
        } else if (v.typeId() == QMetaType::Bool) {
          b.append("\x01\0", 2); b.append(v.toBool() ? '\x01' : '\0'); b.append("\0\0\0\xFF\xFF", 5);
          tokens.append('\x1D'); tokens.append(v.toBool() ? '\x01' : '\0');
        } else {
          const double d = v.toDouble();
          char x[8];
          std::memcpy(x, &d, 8);
          b.append(x, 8);
          tokens.append('\x1F');
          tokens.append(x, 8);
        }
        put16(b, 0); put32(b, 0);
        put16(b, static_cast<quint16>(tokens.size()));
        b.append(tokens);
        record(sheet, 0x0006, b);
        if (!shared.isEmpty()) record(sheet, cell.shared ? 0x04BC : 0x0221, shared);  // SHRFMLA, ARRAY
        if (text && cell.kind == BookCell::Formula) record(sheet, 0x0207, unicode_string(v.toString(), false, ver));
      } else if (v.typeId() == QMetaType::QString && ver.biff5) {
        b.append(unicode_string(v.toString(), false, ver));
        record(sheet, 0x0204, b);  // LABEL
      } else if (v.typeId() == QMetaType::QString) {
        put32(b, static_cast<quint32>(index.value(v.toString())));
        record(sheet, 0x00FD, b);  // LABELSST
      } else if (v.typeId() == QMetaType::Bool) {
        b.append(v.toBool() ? '\x01' : '\0'); b.append('\0');
        record(sheet, 0x0205, b);  // BOOLERR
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

namespace {

bool write_compound(const QString& path, const QVector<QVariantList>& rows, const Version& ver) {
  QByteArray stream = workbook_stream(rows, ver);
  const quint32 streamSize = static_cast<quint32>(stream.size());
  // A stream under 4096 bytes would belong in the mini stream; a larger one is
  // kept in ordinary sectors, so pad with zero bytes past the end of the
  // records (its stated size covers them).
  if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
  const quint32 paddedSize = static_cast<quint32>(stream.size());
  Q_UNUSED(streamSize);
  const int streamSectors = (stream.size() + 511) / 512;
  stream.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));
  // Sectors 0 … f - 1: the FAT; then the stream; then the directory.
  int fatSectors = 1;
  while (fatSectors * 128 < fatSectors + streamSectors + 1) ++fatSectors;
  if (fatSectors > 109) return false;  // past what the header lists
  const int streamStart = fatSectors;
  const int dirSector = streamStart + streamSectors;

  QByteArray header;
  header.append(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  header.append(QByteArray(16, '\0'));
  put16(header, 0x003E); put16(header, 0x0003); put16(header, 0xFFFE);
  put16(header, 9); put16(header, 6);
  header.append(QByteArray(6, '\0'));
  put32(header, 0);             // directory sectors (version 3)
  put32(header, static_cast<quint32>(fatSectors));
  put32(header, static_cast<quint32>(dirSector));
  put32(header, 0);
  put32(header, 4096);          // mini stream cutoff
  put32(header, 0xFFFFFFFE);    // no mini FAT
  put32(header, 0);
  put32(header, 0xFFFFFFFE);    // no DIFAT sectors
  put32(header, 0);
  for (int i = 0; i < 109; ++i) put32(header, i < fatSectors ? static_cast<quint32>(i) : 0xFFFFFFFF);

  QByteArray fat;
  for (int i = 0; i < fatSectors; ++i) put32(fat, 0xFFFFFFFD);
  for (int i = 0; i < streamSectors; ++i)
    put32(fat, i == streamSectors - 1 ? 0xFFFFFFFE : static_cast<quint32>(streamStart + i + 1));
  put32(fat, 0xFFFFFFFE);
  while (fat.size() < fatSectors * 512) put32(fat, 0xFFFFFFFF);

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
  dir.append(entry(ver.biff5 ? QStringLiteral("Book") : QStringLiteral("Workbook"), 2, 0xFFFFFFFF, static_cast<quint32>(streamStart), paddedSize));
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

}  // namespace

bool write_xls(const QString& path, const QVector<QVariantList>& rows) { return write_compound(path, rows, {}); }

bool write_xls95(const QString& path, const QVector<QVariantList>& rows, int codePage) {
  return write_compound(path, rows, {true, codePage});
}

}  // namespace test
