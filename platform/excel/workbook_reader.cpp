#include "platform/excel/workbook_reader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>

#include <freexl.h>
#include <minizip/unzip.h>

#include "platform/excel/zip_reader.h"

namespace excel {

namespace {

// "BC12" → column 54 (from 0) and row 11; false for anything else.
bool parse_ref(QStringView ref, int& row, int& column) {
  int i = 0;
  qint64 c = 0;
  while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
    c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (c > 1 << 20) return false;
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  bool ok = false;
  const qint64 r = ref.mid(i).toLongLong(&ok);
  if (!ok || r < 1 || r > (1LL << 30)) return false;
  row = static_cast<int>(r - 1);
  column = static_cast<int>(c - 1);
  return true;
}

// Where a relationship's target lies inside the package.
QString resolve_target(const QString& base, const QString& target) {
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (p == QLatin1String("..")) {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (p != QLatin1String(".")) {
      parts << p;
    }
  }
  return parts.join(QLatin1Char('/'));
}

// One part of the package read as XML a token at a time: no token may span
// more than kMaxToken bytes of the part, so the reader never holds more.
constexpr qint64 kMaxToken = 4LL << 20;

class Part {
 public:
  Part(const ZipReader& zip, const QString& name, qint64 maxBytes) : stream_(zip.open(name, maxBytes)) {
    if (!stream_) return;
    stream_->setMaxSpan(kMaxToken);
    x.setDevice(stream_.get());
  }
  // Reads the next token; false at the end of the part or on any fault.
  bool next() {
    if (!stream_ || x.atEnd() || x.hasError()) return false;
    x.readNext();
    stream_->mark();
    // A part of a workbook has no document type; its entities could expand
    // past every cap.
    if (x.tokenType() == QXmlStreamReader::DTD) dtd_ = true;
    return !dtd_ && !x.hasError() && x.tokenType() != QXmlStreamReader::EndDocument;
  }
  WorkbookReader::Status status() const {
    if (!stream_) return WorkbookReader::Status::NotAWorkbook;
    if (stream_->overrun()) return WorkbookReader::Status::TooLarge;
    if (dtd_ || x.hasError() || stream_->damaged()) return WorkbookReader::Status::NotAWorkbook;
    return WorkbookReader::Status::Ok;
  }

 private:
  std::unique_ptr<MemberStream> stream_;
  bool dtd_ = false;

 public:
  QXmlStreamReader x;
};

// The text of an <si> or <is> element: its <t> runs, without the phonetic
// guide (<rPh>) that East Asian workbooks carry beside the text. False when
// it grows past maxChars.
bool string_item(Part& p, QString& out, qint64 maxChars) {
  QXmlStreamReader& x = p.x;
  const QString end = x.name().toString();
  out.clear();
  int phonetic = 0;
  while (p.next()) {
    if (x.isStartElement()) {
      if (x.name() == u"rPh") ++phonetic;
      else if (x.name() == u"t" && phonetic == 0) out += x.readElementText(QXmlStreamReader::IncludeChildElements);
      if (out.size() > maxChars) return false;
    } else if (x.isEndElement()) {
      if (x.name() == u"rPh") --phonetic;
      else if (x.name() == end) break;
    }
  }
  return true;
}

bool is_date_format(int id, const QString& code) {
  if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
    return true;
  if (code.isEmpty()) return false;
  // A custom format is a date when it has date letters outside quoted text and
  // bracketed colours or locales.
  bool quoted = false;
  int bracket = 0;
  for (QChar ch : code) {
    if (ch == QLatin1Char('"')) quoted = !quoted;
    else if (quoted) continue;
    else if (ch == QLatin1Char('[')) ++bracket;
    else if (ch == QLatin1Char(']')) --bracket;
    else if (bracket == 0 && QStringLiteral("ydmYDM").contains(ch)) return true;
  }
  return false;
}

QString serial_date_text(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return number_text(serial);
  // Day 0 is 1899-12-31 with Excel's phantom 1900-02-29 counted, so the
  // base of day 61 onwards is 1899-12-30.
  const qint64 day = static_cast<qint64>(std::floor(serial));
  QDate d = date1904 ? QDate(1904, 1, 1).addDays(day)
                     : (day < 61 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day));
  return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Each member's unpacked size as the zip's directory states it.
QHash<QString, qint64> stated_sizes(const QString& path) {
  QHash<QString, qint64> out;
  unzFile z = unzOpen64(QFile::encodeName(path).constData());
  if (!z) return out;
  for (int rc = unzGoToFirstFile(z); rc == UNZ_OK && out.size() < 100000; rc = unzGoToNextFile(z)) {
    char name[1024];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
      out.insert(QString::fromUtf8(name), static_cast<qint64>(info.uncompressed_size));
  }
  unzClose(z);
  return out;
}

// The header of a compound file, the container of an .xls.
constexpr qint64 kCompoundHeader = 512;

// Whether the counts and places of a compound file's header fit the file:
// the .xls library trusts them, and one claiming more sectors than the file
// holds makes it read past its buffers.
bool compound_header_fits(const QByteArray& head, qint64 fileSize) {
  if (head.size() < kCompoundHeader) return false;
  const auto* b = reinterpret_cast<const uchar*>(head.constData());
  auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b + at); };
  auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b + at); };
  constexpr quint32 kFree = 0xFFFFFFFF;
  const int shift = u16(0x1E);
  if (u16(0x1C) != 0xFFFE || (shift != 9 && shift != 12) || u16(0x20) != 6 || u32(0x38) != 4096) return false;
  const qint64 sector = qint64(1) << shift;
  // The sectors after the header, the last one perhaps cut short.
  const qint64 sectors = fileSize > sector ? (fileSize - sector + sector - 1) / sector : 0;
  const qint64 fat = u32(0x2C), directorySectors = u32(0x28), directory = u32(0x30);
  const qint64 miniFat = u32(0x40), miniFatStart = u32(0x3C), difatStart = u32(0x44), difat = u32(0x48);
  if (fat < 1 || fat > sectors || directorySectors > sectors || directory >= sectors) return false;
  if (miniFat > sectors || (miniFat > 0 && miniFatStart >= sectors)) return false;
  if (difat > sectors || (difat > 0 && difatStart >= sectors)) return false;
  if (fat > 109 + difat * (sector / 4 - 1)) return false;
  for (int i = 0; i < 109; ++i) {
    const quint32 s = u32(0x4C + 4 * i);
    if (s != kFree && s >= sectors) return false;
  }
  return true;
}

}  // namespace

QString number_text(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    return QString::number(static_cast<qint64>(v));
  return QString::number(v, 'g', 15);
}

QString WorkbookReader::text(int row, int column) const {
  if (row < 0 || row >= rows_ || row + 1 >= rowStart_.size() || column < 0) return {};
  for (quint32 i = rowStart_[row]; i < rowStart_[row + 1]; ++i) {
    const Cell& c = cells_[i];
    if (c.column == static_cast<quint32>(column))
      return chars_.mid(starts_[c.text], starts_[c.text + 1] - starts_[c.text]);
  }
  return {};
}

void WorkbookReader::clear() {
  chars_.clear();
  chars_.squeeze();
  starts_ = {0};
  cells_.clear();
  cells_.squeeze();
  rowStart_.clear();
  styleBytes_ = 0;
  rows_ = columns_ = 0;
}

quint32 WorkbookReader::addText(QStringView s) {
  chars_.append(s);
  starts_.append(static_cast<quint32>(chars_.size()));
  return static_cast<quint32>(starts_.size() - 2);
}

qint64 WorkbookReader::keptBytes() const {
  return chars_.size() * qint64(sizeof(QChar)) + starts_.size() * qint64(sizeof(quint32)) +
         cells_.size() * qint64(sizeof(Cell)) + styleBytes_;
}

bool WorkbookReader::setCell(int row, int column, qint64 text, QStringView own, const WorkbookLimits& limits) {
  if (text < 0 && own.isEmpty()) return true;
  if (text >= 0 && starts_[text + 1] == starts_[text]) return true;
  rows_ = qMax(rows_, row + 1);
  columns_ = qMax(columns_, column + 1);
  if (column >= limits.keepColumns) return true;
  if (keptBytes() + own.size() * qint64(sizeof(QChar)) + qint64(sizeof(Cell)) > limits.maxKeptBytes) return false;
  const quint32 t = text >= 0 ? static_cast<quint32>(text) : addText(own);
  cells_.append({static_cast<quint32>(row), static_cast<quint32>(column), t});
  return true;
}

// Orders the kept cells by row and column (a later cell of the same place
// wins, as it overwrote the earlier) and indexes the rows.
void WorkbookReader::finish() {
  auto before = [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; };
  if (!std::is_sorted(cells_.begin(), cells_.end(), before)) std::stable_sort(cells_.begin(), cells_.end(), before);
  qsizetype kept = 0;
  for (qsizetype i = 0; i < cells_.size(); ++i) {
    if (kept > 0 && cells_[kept - 1].row == cells_[i].row && cells_[kept - 1].column == cells_[i].column)
      cells_[kept - 1] = cells_[i];
    else
      cells_[kept++] = cells_[i];
  }
  cells_.resize(kept);
  rowStart_.fill(0, rows_ + 1);
  for (const Cell& c : cells_) ++rowStart_[c.row + 1];
  for (int r = 0; r < rows_; ++r) rowStart_[r + 1] += rowStart_[r];
}

WorkbookReader::Status WorkbookReader::read(const QString& path, const WorkbookLimits& limits) {
  clear();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Status::CannotOpen;
  if (f.size() > limits.maxFileBytes) return Status::TooLarge;
  const QByteArray head = f.read(kCompoundHeader);
  const qint64 size = f.size();
  f.close();
  Status s = Status::NotAWorkbook;
  if (head.startsWith("PK\x03\x04")) s = readXlsx(path, limits);
  else if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
    s = compound_header_fits(head, size) ? readXls(path, limits) : Status::NotAWorkbook;
  if (s == Status::Ok) finish();
  else clear();
  return s;
}

WorkbookReader::Status WorkbookReader::readXlsx(const QString& path, const WorkbookLimits& limits) {
  using enum Status;
  ZipReader zip(path);
  if (!zip.isOpen()) return NotAWorkbook;
  const QHash<QString, qint64> sizes = stated_sizes(path);
  // Each part is read as a stream; one that the zip states larger than the
  // cap is refused unread.
  auto check = [&](const QString& name) {
    if (!sizes.contains(name)) return NotAWorkbook;
    return sizes.value(name) > limits.maxPartBytes ? TooLarge : Ok;
  };

  // The workbook: its sheets, the active one and the date system.
  const QString workbook = QStringLiteral("xl/workbook.xml");
  if (const Status s = check(workbook); s != Ok) return s;
  QStringList sheetIds;
  int activeTab = 0;
  bool date1904 = false;
  {
    Part p(zip, workbook, limits.maxPartBytes);
    QXmlStreamReader& x = p.x;
    while (p.next()) {
      if (!x.isStartElement()) continue;
      if (x.name() == u"sheet") {
        for (const QXmlStreamAttribute& a : x.attributes())
          if (a.name() == u"id" && a.prefix() != u"" && sheetIds.size() < 100000) sheetIds << a.value().toString();
      } else if (x.name() == u"workbookView") {
        activeTab = x.attributes().value(QStringLiteral("activeTab")).toInt();
      } else if (x.name() == u"workbookPr") {
        const QString v = x.attributes().value(QStringLiteral("date1904")).toString();
        date1904 = v == QLatin1String("1") || v == QLatin1String("true");
      }
    }
    if (p.status() != Ok) return p.status();
    if (sheetIds.isEmpty()) return NotAWorkbook;
  }
  if (activeTab < 0 || activeTab >= sheetIds.size()) activeTab = 0;

  // The active sheet's part, and those of the shared strings and the styles.
  QString sheetPart;
  QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
  QString stylesPart = QStringLiteral("xl/styles.xml");
  const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
  if (const Status s = check(rels); s != Ok) return s;
  {
    Part p(zip, rels, limits.maxPartBytes);
    QXmlStreamReader& x = p.x;
    while (p.next()) {
      if (!x.isStartElement() || x.name() != u"Relationship") continue;
      const QString target = resolve_target(QStringLiteral("xl"), x.attributes().value(QStringLiteral("Target")).toString());
      const QString type = x.attributes().value(QStringLiteral("Type")).toString();
      if (x.attributes().value(QStringLiteral("Id")) == sheetIds[activeTab]) sheetPart = target;
      if (type.endsWith(QLatin1String("/sharedStrings"))) sharedPart = target;
      else if (type.endsWith(QLatin1String("/styles"))) stylesPart = target;
    }
    if (p.status() != Ok) return p.status();
  }
  if (sheetPart.isEmpty()) return NotAWorkbook;
  if (const Status s = check(sheetPart); s != Ok) return s;

  // The shared strings are the first kept texts: string i is text i.
  qint64 sharedCount = 0;
  if (sizes.contains(sharedPart)) {
    if (const Status s = check(sharedPart); s != Ok) return s;
    Part p(zip, sharedPart, limits.maxPartBytes);
    QXmlStreamReader& x = p.x;
    QString item;
    while (p.next()) {
      if (!x.isStartElement() || x.name() != u"si") continue;
      const qint64 room = (limits.maxKeptBytes - keptBytes()) / qint64(sizeof(QChar));
      if (!string_item(p, item, room) || keptBytes() + item.size() * 2 + 4 > limits.maxKeptBytes) return TooLarge;
      addText(item);
      ++sharedCount;
    }
    if (p.status() != Ok) return p.status();
  }

  // Which cell styles show a number as a date.
  QVector<bool> dateStyle;
  if (sizes.contains(stylesPart)) {
    if (const Status s = check(stylesPart); s != Ok) return s;
    Part p(zip, stylesPart, limits.maxPartBytes);
    QXmlStreamReader& x = p.x;
    QHash<int, QString> formats;
    bool inXfs = false;
    while (p.next()) {
      if (x.isStartElement() && x.name() == u"numFmt") {
        const QString code = x.attributes().value(QStringLiteral("formatCode")).toString();
        formats.insert(x.attributes().value(QStringLiteral("numFmtId")).toInt(), code);
        styleBytes_ += 64 + code.size() * qint64(sizeof(QChar));
      } else if (x.isStartElement() && x.name() == u"cellXfs") {
        inXfs = true;
      } else if (x.isEndElement() && x.name() == u"cellXfs") {
        inXfs = false;
      } else if (inXfs && x.isStartElement() && x.name() == u"xf") {
        const int id = x.attributes().value(QStringLiteral("numFmtId")).toInt();
        dateStyle << is_date_format(id, formats.value(id));
        styleBytes_ += 1;
      }
      if (keptBytes() > limits.maxKeptBytes) return TooLarge;
    }
    // Unlike the sheet, a style part that cannot be read only loses the dates.
    if (p.status() == TooLarge) return TooLarge;
  }

  Part p(zip, sheetPart, limits.maxPartBytes);
  QXmlStreamReader& x = p.x;
  int rowIndex = -1;
  int nextColumn = 0;  // of a cell that does not say where it is
  QString value;
  while (p.next()) {
    if (!x.isStartElement()) continue;
    if (x.name() == u"row") {
      const int r = x.attributes().value(QStringLiteral("r")).toInt();
      rowIndex = r > 0 ? r - 1 : rowIndex + 1;
      nextColumn = 0;
      continue;
    }
    if (x.name() != u"c") continue;
    const QXmlStreamAttributes attrs = x.attributes();
    int row = rowIndex < 0 ? 0 : rowIndex, column = nextColumn;
    if (!parse_ref(attrs.value(QStringLiteral("r")), row, column)) {
      if (attrs.hasAttribute(QStringLiteral("r"))) return NotAWorkbook;
      row = rowIndex < 0 ? 0 : rowIndex;
      column = nextColumn;
    }
    nextColumn = column + 1;
    const QString type = attrs.value(QStringLiteral("t")).toString();
    const int style = attrs.value(QStringLiteral("s")).toInt();
    bool hasValue = false;
    value.clear();
    while (p.next()) {
      if (x.isEndElement() && x.name() == u"c") break;
      if (!x.isStartElement()) continue;
      if (x.name() == u"v") {
        value = x.readElementText();
        hasValue = true;
      } else if (x.name() == u"is") {
        const qint64 room = (limits.maxKeptBytes - keptBytes()) / qint64(sizeof(QChar));
        if (!string_item(p, value, room)) return TooLarge;
        hasValue = true;
      }
      // <f> holds a formula: only its stored result (<v>) is read.
    }
    if (!hasValue) continue;
    if (row >= limits.maxRows) return TooLarge;
    qint64 text = -1;
    QString shown;
    if (type == u"s") {
      bool ok = false;
      const qint64 i = value.toLongLong(&ok);
      if (!ok || i < 0 || i >= sharedCount) return NotAWorkbook;
      text = i;
    } else if (type == u"inlineStr" || type == u"str" || type == u"e" || type == u"d") {
      shown = value;
    } else if (type == u"b") {
      shown = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else {
      bool ok = false;
      const double v = value.toDouble(&ok);
      if (!ok) shown = value;
      else if (style >= 0 && style < dateStyle.size() && dateStyle[style]) shown = serial_date_text(v, date1904);
      else shown = number_text(v);
    }
    if (!setCell(row, column, text, shown, limits)) return TooLarge;
  }
  return p.status();
}
WorkbookReader::Status WorkbookReader::readXls(const QString& path, const WorkbookLimits& limits) {
  const void* h = nullptr;
  const QByteArray name = QFile::encodeName(path);
  struct Closer {
    const void*& h;
    ~Closer() {
      if (h) freexl_close(h);
    }
  } closer{h};
  if (freexl_open(name.constData(), &h) != FREEXL_OK || !h) return Status::NotAWorkbook;
  unsigned int info = 0;
  if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return Status::CannotOpen;
  if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0) return Status::NotAWorkbook;
  if (freexl_select_active_worksheet(h, 0) != FREEXL_OK) return Status::NotAWorkbook;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(h, &rows, &columns) != FREEXL_OK) return Status::NotAWorkbook;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) return Status::NotAWorkbook;
      QString shown;
      switch (v.type) {
        case FREEXL_CELL_INT: shown = QString::number(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: shown = number_text(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: shown = QString::fromUtf8(v.value.text_value); break;
        default: break;
      }
      if (shown.isEmpty()) continue;
      if (static_cast<qint64>(r) >= limits.maxRows) return Status::TooLarge;
      if (!setCell(static_cast<int>(r), c, -1, shown, limits)) return Status::TooLarge;
    }
  }
  return Status::Ok;
}

}  // namespace excel
