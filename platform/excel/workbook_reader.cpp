#include "platform/excel/workbook_reader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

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

// The text of an <si> or <is> element: its <t> runs, without the phonetic
// guide (<rPh>) that East Asian workbooks carry beside the text.
QString string_item(QXmlStreamReader& x) {
  const QString end = x.name().toString();
  QString out;
  int phonetic = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"rPh") ++phonetic;
      else if (x.name() == u"t" && phonetic == 0) out += x.readElementText(QXmlStreamReader::IncludeChildElements);
    } else if (x.isEndElement()) {
      if (x.name() == u"rPh") --phonetic;
      else if (x.name() == end) break;
    }
  }
  return out;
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

}  // namespace

QString number_text(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    return QString::number(static_cast<qint64>(v));
  return QString::number(v, 'g', 15);
}

QString WorkbookReader::text(int row, int column) const {
  if (row < 0 || row >= cells_.size()) return {};
  const QStringList& r = cells_[row];
  return column >= 0 && column < r.size() ? r[column] : QString();
}

void WorkbookReader::setCell(int row, int column, const QString& text, const WorkbookLimits& limits) {
  if (text.isEmpty()) return;
  rows_ = qMax(rows_, row + 1);
  columns_ = qMax(columns_, column + 1);
  if (column >= limits.keepColumns) return;
  if (cells_.size() <= row) cells_.resize(row + 1);
  QStringList& r = cells_[row];
  while (r.size() <= column) r << QString();
  r[column] = text;
}

WorkbookReader::Status WorkbookReader::read(const QString& path, const WorkbookLimits& limits) {
  cells_.clear();
  rows_ = columns_ = 0;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Status::CannotOpen;
  if (f.size() > limits.maxFileBytes) return Status::TooLarge;
  const QByteArray magic = f.read(8);
  f.close();
  Status s = Status::NotAWorkbook;
  if (magic.startsWith("PK\x03\x04")) s = readXlsx(path, limits);
  else if (magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) s = readXls(path, limits);
  if (s != Status::Ok) {
    cells_.clear();
    rows_ = columns_ = 0;
  }
  return s;
}

WorkbookReader::Status WorkbookReader::readXlsx(const QString& path, const WorkbookLimits& limits) {
  ZipReader zip(path);
  if (!zip.isOpen()) return Status::NotAWorkbook;
  const QHash<QString, qint64> sizes = stated_sizes(path);
  bool tooLarge = false, damaged = false;
  auto part = [&](const QString& name) -> QByteArray {
    if (!sizes.contains(name)) return {};
    if (sizes.value(name) > limits.maxPartBytes) {
      tooLarge = true;
      return {};
    }
    std::optional<QByteArray> bytes = zip.read(name, limits.maxPartBytes);
    if (!bytes) damaged = true;  // unreadable, or larger than it said
    return bytes.value_or(QByteArray());
  };

  // The workbook: its sheets, the active one and the date system.
  const QByteArray workbook = part(QStringLiteral("xl/workbook.xml"));
  if (tooLarge) return Status::TooLarge;
  if (workbook.isEmpty() || damaged) return Status::NotAWorkbook;
  QStringList sheetIds;
  int activeTab = 0;
  bool date1904 = false;
  {
    QXmlStreamReader x(workbook);
    while (!x.atEnd()) {
      if (x.readNext() != QXmlStreamReader::StartElement) continue;
      if (x.name() == u"sheet") {
        for (const QXmlStreamAttribute& a : x.attributes())
          if (a.name() == u"id" && a.prefix() != u"") sheetIds << a.value().toString();
      } else if (x.name() == u"workbookView") {
        activeTab = x.attributes().value(QStringLiteral("activeTab")).toInt();
      } else if (x.name() == u"workbookPr") {
        const QString v = x.attributes().value(QStringLiteral("date1904")).toString();
        date1904 = v == QLatin1String("1") || v == QLatin1String("true");
      }
    }
    if (x.hasError() || sheetIds.isEmpty()) return Status::NotAWorkbook;
  }
  if (activeTab < 0 || activeTab >= sheetIds.size()) activeTab = 0;

  QHash<QString, QString> targets;  // relationship id → part
  QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
  QString stylesPart = QStringLiteral("xl/styles.xml");
  {
    QXmlStreamReader x(part(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!x.atEnd()) {
      if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"Relationship") continue;
      const QString target = resolve_target(QStringLiteral("xl"), x.attributes().value(QStringLiteral("Target")).toString());
      const QString type = x.attributes().value(QStringLiteral("Type")).toString();
      targets.insert(x.attributes().value(QStringLiteral("Id")).toString(), target);
      if (type.endsWith(QLatin1String("/sharedStrings"))) sharedPart = target;
      else if (type.endsWith(QLatin1String("/styles"))) stylesPart = target;
    }
  }
  if (tooLarge) return Status::TooLarge;
  const QString sheetPart = targets.value(sheetIds[activeTab]);
  if (sheetPart.isEmpty()) return Status::NotAWorkbook;

  QStringList strings;
  if (sizes.contains(sharedPart)) {
    QXmlStreamReader x(part(sharedPart));
    if (tooLarge) return Status::TooLarge;
    while (!x.atEnd()) {
      if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si") strings << string_item(x);
    }
    if (x.hasError() || damaged) return Status::NotAWorkbook;
  }

  // Which cell styles show a number as a date.
  QVector<bool> dateStyle;
  if (sizes.contains(stylesPart)) {
    QXmlStreamReader x(part(stylesPart));
    if (tooLarge) return Status::TooLarge;
    QHash<int, QString> formats;
    bool inXfs = false;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == u"numFmt") {
        formats.insert(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                       x.attributes().value(QStringLiteral("formatCode")).toString());
      } else if (x.isStartElement() && x.name() == u"cellXfs") {
        inXfs = true;
      } else if (x.isEndElement() && x.name() == u"cellXfs") {
        inXfs = false;
      } else if (inXfs && x.isStartElement() && x.name() == u"xf") {
        const int id = x.attributes().value(QStringLiteral("numFmtId")).toInt();
        dateStyle << is_date_format(id, formats.value(id));
      }
    }
  }

  const QByteArray sheet = part(sheetPart);
  if (tooLarge) return Status::TooLarge;
  if (sheet.isEmpty() || damaged) return Status::NotAWorkbook;
  QXmlStreamReader x(sheet);
  int rowIndex = -1;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == u"row") {
      const int r = x.attributes().value(QStringLiteral("r")).toInt();
      rowIndex = r > 0 ? r - 1 : rowIndex + 1;
      continue;
    }
    if (x.name() != u"c") continue;
    const QXmlStreamAttributes attrs = x.attributes();
    int row = rowIndex < 0 ? 0 : rowIndex, column = 0;
    if (!parse_ref(attrs.value(QStringLiteral("r")), row, column)) {
      if (attrs.hasAttribute(QStringLiteral("r"))) return Status::NotAWorkbook;
      column = rows_ > row && row < cells_.size() ? static_cast<int>(cells_[row].size()) : 0;
    }
    const QString type = attrs.value(QStringLiteral("t")).toString();
    const int style = attrs.value(QStringLiteral("s")).toInt();
    QString value;
    bool hasValue = false;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isEndElement() && x.name() == u"c") break;
      if (!x.isStartElement()) continue;
      if (x.name() == u"v") {
        value = x.readElementText();
        hasValue = true;
      } else if (x.name() == u"is") {
        value = string_item(x);
        hasValue = true;
      }
      // <f> holds a formula: only its stored result (<v>) is read.
    }
    if (!hasValue) continue;
    if (row >= limits.maxRows) return Status::TooLarge;
    QString shown;
    if (type == u"s") {
      bool ok = false;
      const int i = value.toInt(&ok);
      if (!ok || i < 0 || i >= strings.size()) return Status::NotAWorkbook;
      shown = strings[i];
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
    setCell(row, column, shown, limits);
  }
  if (x.hasError()) return Status::NotAWorkbook;
  return Status::Ok;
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
      setCell(static_cast<int>(r), c, shown, limits);
    }
  }
  return Status::Ok;
}

}  // namespace excel
