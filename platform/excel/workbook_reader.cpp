#include "platform/excel/workbook_reader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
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

// The code of a built-in format, which a file may name by its number alone.
// Those of dates, times and padded numbers decide what a cell shows; the
// Chinese locale's own ones (27 to 36, 50 to 58) are among them.
QString builtin_format(int id) {
  switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/?\?");
    case 14: return QStringLiteral("yyyy/m/d");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("yyyy/m/d h:mm");
    case 27: case 36: case 50: case 52: case 57: return QStringLiteral("yyyy\"年\"m\"月\"");
    case 28: case 29: case 51: case 53: case 54: case 58: return QStringLiteral("m\"月\"d\"日\"");
    case 30: return QStringLiteral("m-d-yy");
    case 31: return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    case 32: return QStringLiteral("h\"时\"mm\"分\"");
    case 33: return QStringLiteral("h\"时\"mm\"分\"ss\"秒\"");
    case 34: case 55: return QStringLiteral("上午/下午h\"时\"mm\"分\"");
    case 35: case 56: return QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return {};
  }
}

// One piece of a number format's first section.
struct FormatToken {
  enum Kind { Literal, Part, Elapsed, AmPm, Digit, Symbol } kind;
  // Literal: its text. Part: the letters, the first telling what they show:
  // y year, M month, d day, h hour, n minute, s second. Elapsed: h, m or s
  // repeated. AmPm: the two texts. Digit: 0, # or ?. Symbol: . , % / E.
  QString text;
};

// The tokens of a format's first section (the one for positive numbers);
// `sections` is how many sections the format has.
QVector<FormatToken> format_tokens(const QString& code, int& sections) {
  QVector<FormatToken> out;
  sections = 1;
  const int n = static_cast<int>(code.size());
  auto at = [&](int i) { return i < n ? code[i] : QChar(); };
  for (int i = 0; i < n; ++i) {
    const QChar ch = code[i];
    const QChar lower = ch.toLower();
    if (ch == QLatin1Char(';')) {
      // Only the first section is read; count the others.
      for (int j = i; j < n; ++j) {
        if (code[j] == QLatin1Char('"')) {
          for (++j; j < n && code[j] != QLatin1Char('"'); ++j) {}
        } else if (code[j] == QLatin1Char('\\')) {
          ++j;
        } else if (code[j] == QLatin1Char(';')) {
          ++sections;
        }
      }
      break;
    }
    if (ch == QLatin1Char('"')) {
      const int end = static_cast<int>(code.indexOf(QLatin1Char('"'), i + 1));
      const int stop = end < 0 ? n : end;
      out.append({FormatToken::Literal, code.mid(i + 1, stop - i - 1)});
      i = stop;
    } else if (ch == QLatin1Char('\\')) {
      if (i + 1 < n) out.append({FormatToken::Literal, QString(code[++i])});
    } else if (ch == QLatin1Char('_')) {
      ++i;  // the width of the next character, shown as a blank
      out.append({FormatToken::Literal, QStringLiteral(" ")});
    } else if (ch == QLatin1Char('*')) {
      ++i;  // a fill character, repeated to the cell's width: nothing in a text
    } else if (ch == QLatin1Char('[')) {
      const int end = static_cast<int>(code.indexOf(QLatin1Char(']'), i + 1));
      const int stop = end < 0 ? n : end;
      const QString inner = code.mid(i + 1, stop - i - 1).toLower();
      // [h], [mm], [ss]: elapsed time; colours, locales and conditions show nothing.
      if (!inner.isEmpty() && QStringLiteral("hms").contains(inner[0]) && inner.count(inner[0]) == inner.size())
        out.append({FormatToken::Elapsed, inner});
      i = stop;
    } else if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
      out.append({FormatToken::AmPm, QStringLiteral("AM/PM")});
      i += 4;
    } else if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
      out.append({FormatToken::AmPm, QStringLiteral("A/P")});
      i += 2;
    } else if (code.mid(i, 5) == QStringLiteral("上午/下午")) {
      out.append({FormatToken::AmPm, QStringLiteral("上午/下午")});
      i += 4;
    } else if (code.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
      out.append({FormatToken::Symbol, QStringLiteral("General")});
      i += 6;
    } else if (QStringLiteral("ymdhs").contains(lower)) {
      int j = i;
      while (j < n && code[j].toLower() == lower) ++j;
      out.append({FormatToken::Part, QString(j - i, lower == QLatin1Char('m') ? QLatin1Char('M') : lower)});
      i = j - 1;
    } else if (ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('?')) {
      out.append({FormatToken::Digit, QString(ch)});
    } else if ((lower == QLatin1Char('e') && (at(i + 1) == QLatin1Char('+') || at(i + 1) == QLatin1Char('-'))) ||
               ch == QLatin1Char('.') || ch == QLatin1Char(',') || ch == QLatin1Char('%') || ch == QLatin1Char('/')) {
      out.append({FormatToken::Symbol, QString(ch)});
    } else {
      out.append({FormatToken::Literal, QString(ch)});
    }
  }
  // An m next to an hour or a second shows minutes, not the month.
  auto isTime = [](const FormatToken& t, QChar first) {
    return (t.kind == FormatToken::Part || t.kind == FormatToken::Elapsed) && t.text[0] == first;
  };
  for (int i = 0; i < out.size(); ++i) {
    if (out[i].kind != FormatToken::Part || out[i].text[0] != QLatin1Char('M')) continue;
    int before = i - 1, after = i + 1;
    while (before >= 0 && out[before].kind == FormatToken::Literal) --before;
    while (after < out.size() && out[after].kind == FormatToken::Literal) ++after;
    if ((before >= 0 && isTime(out[before], QLatin1Char('h'))) ||
        (after < out.size() && isTime(out[after], QLatin1Char('s'))))
      out[i].text.fill(QLatin1Char('n'));
  }
  return out;
}

// A truth value as a sheet shows it.
QString boolean_text(bool v) { return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

QString serial_date_text(qint64 day, bool date1904) {
  // Day 0 is 1899-12-31 with Excel's phantom 1900-02-29 counted, so the
  // base of day 61 onwards is 1899-12-30.
  const QDate d = date1904 ? QDate(1904, 1, 1).addDays(day)
                           : (day < 61 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day));
  return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A time of day as the format's tokens show it: hours, minutes, seconds
// (with their fraction), elapsed time and the half of the day.
QString time_text(double serial, const QVector<FormatToken>& tokens) {
  int fraction = 0;  // digits after the seconds
  bool twelve = false;
  for (int i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == FormatToken::AmPm) twelve = true;
    if (tokens[i].kind == FormatToken::Symbol && tokens[i].text == QLatin1String(".") && i > 0 &&
        (tokens[i - 1].kind == FormatToken::Part || tokens[i - 1].kind == FormatToken::Elapsed) &&
        tokens[i - 1].text[0] == QLatin1Char('s'))
      for (int j = i + 1; j < tokens.size() && tokens[j].kind == FormatToken::Digit && fraction < 3; ++j) ++fraction;
  }
  qint64 scale = 1;
  for (int i = 0; i < fraction; ++i) scale *= 10;
  const qint64 units = std::llround(serial * 86400.0 * scale);
  const qint64 seconds = units / scale;
  const qint64 ofDay = seconds % 86400;
  const qint64 hour = ofDay / 3600;
  auto padded = [](qint64 v, qsizetype width) { return QStringLiteral("%1").arg(v, int(qMin<qsizetype>(width, 2)), 10, QLatin1Char('0')); };
  QString out;
  for (int i = 0; i < tokens.size(); ++i) {
    const FormatToken& t = tokens[i];
    switch (t.kind) {
      case FormatToken::Part:
        if (t.text[0] == QLatin1Char('h')) out += padded(twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour, t.text.size());
        else if (t.text[0] == QLatin1Char('n')) out += padded(ofDay / 60 % 60, t.text.size());
        else if (t.text[0] == QLatin1Char('s')) out += padded(ofDay % 60, t.text.size());
        break;
      case FormatToken::Elapsed: {
        const qint64 v = t.text[0] == QLatin1Char('h') ? seconds / 3600 : t.text[0] == QLatin1Char('m') ? seconds / 60 : seconds;
        out += QStringLiteral("%1").arg(v, int(t.text.size()), 10, QLatin1Char('0'));
        break;
      }
      case FormatToken::AmPm: {
        const QStringList halves = t.text.split(QLatin1Char('/'));
        out += halves.value(hour < 12 ? 0 : 1);
        break;
      }
      case FormatToken::Symbol:
        if (t.text == QLatin1String(".") && fraction > 0 && i + 1 < tokens.size() && tokens[i + 1].kind == FormatToken::Digit) {
          out += QLatin1Char('.') + QStringLiteral("%1").arg(units % scale, fraction, 10, QLatin1Char('0'));
          while (i + 1 < tokens.size() && tokens[i + 1].kind == FormatToken::Digit) ++i;
        } else {
          out += t.text;
        }
        break;
      default: out += t.text; break;
    }
  }
  return out;
}

// What a cell style's number format makes of a number, as far as the text
// read from it goes: dates as yyyy-MM-dd, times as the format shows them,
// whole numbers padded with zeros as shown; any other number in the general
// form (its decimals and separators are the format's dress, not its value).
class NumberFormat {
 public:
  enum Kind { Plain, Date, Time, DateTime, Padded };

  explicit NumberFormat(const QString& code = {}) {
    int sections = 1;
    tokens_ = format_tokens(code, sections);
    bool date = false, time = false, other = false;
    for (const FormatToken& t : tokens_) {
      if (t.kind == FormatToken::Part) (QStringLiteral("yMd").contains(t.text[0]) ? date : time) = true;
      else if (t.kind == FormatToken::Elapsed || t.kind == FormatToken::AmPm) time = true;
      else if (t.kind == FormatToken::Symbol) other = true;
      else if (t.kind == FormatToken::Digit && t.text == QLatin1String("0")) ++zeros_;
    }
    seconds_ = std::any_of(tokens_.begin(), tokens_.end(), [](const FormatToken& t) {
      return (t.kind == FormatToken::Part || t.kind == FormatToken::Elapsed) && t.text[0] == QLatin1Char('s');
    });
    if (date) kind_ = time ? DateTime : Date;
    else if (time) kind_ = Time;
    // A whole-number format of two zeros or more (000000, "G"0000) pads.
    else if (!other && zeros_ >= 2) kind_ = Padded;
    sections_ = sections;
  }

  Kind kind() const { return kind_; }
  qint64 bytes() const {
    qint64 b = 64;
    for (const FormatToken& t : tokens_) b += 32 + t.text.size() * qint64(sizeof(QChar));
    return b;
  }

  QString shown(double v, bool date1904) const {
    if (!std::isfinite(v)) return number_text(v);
    switch (kind_) {
      case Date:
      case DateTime: {
        if (v < 0 || v > 2958466) return number_text(v);
        const qint64 seconds = std::llround(v * 86400.0);
        QString out = serial_date_text(seconds / 86400, date1904);
        if (kind_ == DateTime) {
          const qint64 s = seconds % 86400;
          out += QStringLiteral(" %1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
          if (seconds_) out += QStringLiteral(":%1").arg(s % 60, 2, 10, QLatin1Char('0'));
        }
        return out;
      }
      case Time:
        if (v < 0 || v > 2958466) return number_text(v);
        return time_text(v, tokens_);
      case Padded: {
        // A negative number with a section of its own is shown as that
        // section says; the general form stands in for it.
        if (std::fabs(v) >= 1e15 || (v < 0 && sections_ > 1)) return number_text(v);
        const qint64 whole = std::llround(std::fabs(v));  // halves away from zero, as shown
        const QString digits = QStringLiteral("%1").arg(whole, zeros_, 10, QLatin1Char('0'));
        QString out = v < 0 && whole != 0 ? QStringLiteral("-") : QString();
        bool placed = false;
        for (const FormatToken& t : tokens_) {
          if (t.kind != FormatToken::Digit) out += t.text;
          else if (!placed) out += digits, placed = true;
        }
        return out;
      }
      case Plain: break;
    }
    return number_text(v);
  }

 private:
  QVector<FormatToken> tokens_;
  Kind kind_ = Plain;
  int sections_ = 1;
  int zeros_ = 0;  // the 0 places of a whole-number format
  bool seconds_ = false;
};

// The number formats of a workbook's cell styles, each format told once.
class StyleFormats {
 public:
  // A format the file defines (or redefines) by its number.
  void define(int id, const QString& code) {
    codes_.insert(id, code);
    bytes_ += 64 + code.size() * qint64(sizeof(QChar));
  }
  // The next cell style, showing numbers by format `id`.
  void addStyle(int id) {
    auto it = index_.constFind(id);
    if (it == index_.cend()) {
      formats_.append(NumberFormat(codes_.contains(id) ? codes_.value(id) : builtin_format(id)));
      bytes_ += formats_.last().bytes();
      it = index_.insert(id, static_cast<int>(formats_.size() - 1));
    }
    styles_.append(*it);
    bytes_ += qint64(sizeof(int));
  }
  QString shown(int style, double v, bool date1904) const {
    if (style < 0 || style >= styles_.size()) return number_text(v);
    return formats_[styles_[style]].shown(v, date1904);
  }
  qint64 bytes() const { return bytes_; }

 private:
  QHash<int, QString> codes_;
  QHash<int, int> index_;
  QVector<NumberFormat> formats_;
  QVector<int> styles_;
  qint64 bytes_ = 0;
};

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

const WorkbookReader::Cell* WorkbookReader::find(int row, int column) const {
  if (row < 0 || row >= rows_ || row + 1 >= rowStart_.size() || column < 0) return nullptr;
  for (quint32 i = rowStart_[row]; i < rowStart_[row + 1]; ++i)
    if (cells_[i].column == static_cast<quint32>(column)) return &cells_[i];
  return nullptr;
}

QString WorkbookReader::text(int row, int column) const {
  const Cell* c = find(row, column);
  if (!c || c->text == kUnreadable) return {};
  return chars_.mid(starts_[c->text], starts_[c->text + 1] - starts_[c->text]);
}

bool WorkbookReader::readable(int row, int column) const {
  const Cell* c = find(row, column);
  return !c || c->text != kUnreadable;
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

bool WorkbookReader::setUnreadable(int row, int column, const WorkbookLimits& limits) {
  rows_ = qMax(rows_, row + 1);
  columns_ = qMax(columns_, column + 1);
  if (column >= limits.keepColumns) return true;
  if (keptBytes() + qint64(sizeof(Cell)) > limits.maxKeptBytes) return false;
  cells_.append({static_cast<quint32>(row), static_cast<quint32>(column), kUnreadable});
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

  // How each cell style shows a number.
  StyleFormats styles;
  if (sizes.contains(stylesPart)) {
    if (const Status s = check(stylesPart); s != Ok) return s;
    Part p(zip, stylesPart, limits.maxPartBytes);
    QXmlStreamReader& x = p.x;
    bool inXfs = false;
    while (p.next()) {
      if (x.isStartElement() && x.name() == u"numFmt") {
        styles.define(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                      x.attributes().value(QStringLiteral("formatCode")).toString());
      } else if (x.isStartElement() && x.name() == u"cellXfs") {
        inXfs = true;
      } else if (x.isEndElement() && x.name() == u"cellXfs") {
        inXfs = false;
      } else if (inXfs && x.isStartElement() && x.name() == u"xf") {
        styles.addStyle(x.attributes().value(QStringLiteral("numFmtId")).toInt());
      }
      styleBytes_ = styles.bytes();
      if (keptBytes() > limits.maxKeptBytes) return TooLarge;
    }
    // Unlike the sheet, a style part that cannot be read only loses the formats.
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
    bool hasValue = false, formula = false;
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
      } else if (x.name() == u"f") {
        formula = true;  // only its stored result (<v>) is read, never the formula
      }
    }
    if (row >= limits.maxRows && (hasValue || formula)) return TooLarge;
    // A formula whose result the file does not hold (or holds as an error)
    // has no value to read; an error typed into a cell has none either.
    if (type == u"e" || (formula && (!hasValue || (value.isEmpty() && type != u"str")))) {
      if (!setUnreadable(row, column, limits)) return TooLarge;
      continue;
    }
    if (!hasValue) continue;
    qint64 text = -1;
    QString shown;
    if (type == u"s") {
      bool ok = false;
      const qint64 i = value.toLongLong(&ok);
      if (!ok || i < 0 || i >= sharedCount) return NotAWorkbook;
      text = i;
    } else if (type == u"inlineStr" || type == u"str" || type == u"d") {
      shown = value;
    } else if (type == u"b") {
      shown = boolean_text(value.trimmed() == QLatin1String("1"));
    } else {
      bool ok = false;
      const double v = value.toDouble(&ok);
      shown = ok ? styles.shown(style, v, date1904) : value;
    }
    if (!setCell(row, column, text, shown, limits)) return TooLarge;
  }
  return p.status();
}
namespace {

// The records of an .xls workbook stream (BIFF8), one at a time.
class BiffRecords {
 public:
  explicit BiffRecords(GsfInput* in) : in_(in) {}
  // The next record, or the current one again after putBack(); false at the
  // end of the stream or when it is cut short (then damaged()).
  bool next() {
    if (back_) {
      back_ = false;
      return true;
    }
    const guint8* head = gsf_input_remaining(in_) >= 4 ? gsf_input_read(in_, 4, nullptr) : nullptr;
    if (!head) return false;
    type = quint16(head[0] | head[1] << 8);
    const int size = head[2] | head[3] << 8;
    body.resize(size);
    if (size > 0 && !gsf_input_read(in_, size, reinterpret_cast<guint8*>(body.data()))) {
      damaged_ = true;
      return false;
    }
    return true;
  }
  void putBack() { back_ = true; }
  bool seek(qint64 at) {
    back_ = false;
    return at >= 0 && at < gsf_input_size(in_) && !gsf_input_seek(in_, at, G_SEEK_SET);
  }
  bool damaged() const { return damaged_; }
  // The current record's body and those of the CONTINUE records after it.
  QVector<QByteArray> continued() {
    QVector<QByteArray> parts{body};
    while (next()) {
      if (type != 0x003C) {
        putBack();
        break;
      }
      parts << body;
    }
    return parts;
  }

  quint16 type = 0;
  QByteArray body;

 private:
  GsfInput* in_;
  bool back_ = false;
  bool damaged_ = false;
};

// Reads across a record and its CONTINUE records. A string's characters may
// be split between two of them; the second then begins with a byte telling
// again whether they are one or two bytes wide.
class Cursor {
 public:
  explicit Cursor(QVector<QByteArray> parts) : parts_(std::move(parts)) {}
  bool ok() const { return ok_; }
  bool atEnd() {
    settle();
    return part_ >= parts_.size();
  }
  quint8 byte() {
    settle();
    if (part_ >= parts_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<quint8>(parts_[part_][at_++]);
  }
  quint16 u16() {
    const quint16 lo = byte();
    return quint16(lo | byte() << 8);
  }
  quint32 u32() {
    const quint32 lo = u16();
    return lo | quint32(u16()) << 16;
  }
  void skip(qint64 n) {
    while (n > 0 && ok_) {
      settle();
      if (part_ >= parts_.size()) {
        ok_ = false;
        return;
      }
      const qint64 step = qMin<qint64>(n, parts_[part_].size() - at_);
      at_ += static_cast<int>(step);
      n -= step;
    }
  }
  // The characters of a string; `wide` from its flags.
  QString chars(int count, bool wide) {
    QString s;
    s.reserve(count);
    while (s.size() < count && ok_) {
      if (part_ < parts_.size() && at_ >= parts_[part_].size()) {
        ++part_;
        at_ = 0;
        if (part_ >= parts_.size()) break;
        wide = byte() & 1;
        continue;
      }
      if (part_ >= parts_.size()) break;
      if (wide) s += QChar(u16());
      else s += QChar(byte());
    }
    if (s.size() < count) ok_ = false;
    return s;
  }
  // An XLUnicodeRichExtendedString (the shared strings, a formula's text)
  // or, when `rich` is false, an XLUnicodeString.
  QString string(bool rich) {
    const int count = u16();
    const quint8 flags = byte();
    const int runs = rich && (flags & 0x08) ? u16() : 0;
    const qint64 extra = rich && (flags & 0x04) ? u32() : 0;
    QString s = chars(count, flags & 1);
    skip(runs * 4LL + extra);
    return s;
  }

 private:
  // Past the end of one part, on to the next.
  void settle() {
    while (part_ < parts_.size() && at_ >= parts_[part_].size()) {
      ++part_;
      at_ = 0;
    }
  }
  QVector<QByteArray> parts_;
  int part_ = 0;
  int at_ = 0;
  bool ok_ = true;
};

// The number an RK value packs: a double's high 30 bits or an integer,
// perhaps hundredths.
double rk_number(quint32 rk) {
  double v;
  if (rk & 2) {
    v = static_cast<double>(static_cast<qint32>(rk) >> 2);
  } else {
    const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, sizeof v);
  }
  return rk & 1 ? v / 100 : v;
}

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace

// Excel 97 to 2003 workbooks: the compound file is opened by libgsf and the
// workbook stream read here, record by record, so that the stored result of
// a formula is read like any other value.
WorkbookReader::Status WorkbookReader::readXls(const QString& path, const WorkbookLimits& limits) {
  using enum Status;
  // libgsf tells of a damaged compound file on the standard error; the
  // status returned tells it here.
  static const bool quiet = [] {
    for (const char* domain : {"libgsf", "libgsf:msole"})
      g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return true;
  }();
  Q_UNUSED(quiet);
  GError* error = nullptr;
  GPtr<GsfInput> file(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
  if (error) g_error_free(std::exchange(error, nullptr));
  if (!file) return CannotOpen;
  GPtr<GsfInfile> compound(gsf_infile_msole_new(file.get(), &error));
  if (error) g_error_free(std::exchange(error, nullptr));
  if (!compound) return NotAWorkbook;
  // Excel 95 and older keep a "Book" stream in another format: not read.
  GPtr<GsfInput> stream(gsf_infile_child_by_name(compound.get(), "Workbook"));
  if (!stream) return NotAWorkbook;
  BiffRecords r(stream.get());
  auto u16 = [&](int at) { return at + 2 <= r.body.size() ? qFromLittleEndian<quint16>(r.body.constData() + at) : 0; };
  auto u32 = [&](int at) { return at + 4 <= r.body.size() ? qFromLittleEndian<quint32>(r.body.constData() + at) : 0; };
  auto f64 = [&](int at) {
    double v = 0;
    if (at + 8 <= r.body.size()) std::memcpy(&v, r.body.constData() + at, sizeof v);
    return v;
  };

  // The workbook globals: BIFF8, not encrypted; the formats, the cell
  // styles, the sheets, the shared strings.
  if (!r.next() || r.type != 0x0809 || u16(0) != 0x0600 || u16(2) != 0x0005) return NotAWorkbook;
  bool date1904 = false;
  int activeTab = 0;
  struct Sheet {
    qint64 at;
    int kind;
  };
  QVector<Sheet> sheets;
  qint64 sharedCount = 0;
  QVector<int> styleFormats;
  StyleFormats styles;
  bool ended = false;
  while (!ended && r.next()) {
    switch (r.type) {
      case 0x002F: return CannotOpen;  // FILEPASS: encrypted
      case 0x0022: date1904 = u16(0) == 1; break;
      case 0x003D: activeTab = u16(10); break;  // WINDOW1: the tab in front
      case 0x041E: {                            // FORMAT
        Cursor c({r.body});
        const int id = c.u16();
        const QString code = c.string(false);
        if (!c.ok()) return NotAWorkbook;
        styles.define(id, code);
        break;
      }
      case 0x00E0: styleFormats << u16(2); break;  // XF
      case 0x0085:                                 // BOUNDSHEET
        if (sheets.size() < 100000) sheets.append({qint64(u32(0)), r.body.size() > 5 ? int(quint8(r.body[5])) : -1});
        break;
      case 0x00FC: {  // SST, continued: shared string i is text i
        if (sharedCount > 0) return NotAWorkbook;
        Cursor c(r.continued());
        c.skip(8);
        while (c.ok() && !c.atEnd()) {
          const QString s = c.string(true);
          if (!c.ok()) return NotAWorkbook;
          if (keptBytes() + s.size() * qint64(sizeof(QChar)) + 4 > limits.maxKeptBytes) return TooLarge;
          addText(s);
          ++sharedCount;
        }
        if (!c.ok()) return NotAWorkbook;
        break;
      }
      case 0x000A: ended = true; break;  // EOF
      default: break;
    }
    if (keptBytes() + styles.bytes() > limits.maxKeptBytes) return TooLarge;
  }
  if (!ended) return NotAWorkbook;
  for (int id : styleFormats) styles.addStyle(id);
  styleBytes_ = styles.bytes();
  if (keptBytes() > limits.maxKeptBytes) return TooLarge;

  // The sheet in front, or the first worksheet when that is a chart.
  if (activeTab < 0 || activeTab >= sheets.size() || sheets[activeTab].kind != 0) {
    activeTab = -1;
    for (int i = 0; i < sheets.size() && activeTab < 0; ++i)
      if (sheets[i].kind == 0) activeTab = i;
  }
  if (activeTab < 0 || !r.seek(sheets[activeTab].at)) return NotAWorkbook;
  if (!r.next() || r.type != 0x0809 || u16(0) != 0x0600 || u16(2) != 0x0010) return NotAWorkbook;

  // A formula whose result is text gives it in the STRING record after it.
  int pendingRow = -1, pendingColumn = -1;
  auto number = [&](int row, int column, int style, double v) {
    return setCell(row, column, -1, styles.shown(style, v, date1904), limits);
  };
  ended = false;
  while (!ended && r.next()) {
    const int row = u16(0), column = u16(2), style = u16(4);
    const quint16 type = r.type;
    if (pendingRow >= 0 && type != 0x0207 && type != 0x04BC && type != 0x0221 && type != 0x0236) {
      // The text result never came.
      if (!setUnreadable(pendingRow, pendingColumn, limits)) return TooLarge;
      pendingRow = -1;
    }
    const bool cell = type == 0x0203 || type == 0x027E || type == 0x00BD || type == 0x00FD || type == 0x0204 ||
                      type == 0x00D6 || type == 0x0205 || type == 0x0006;
    if (cell && (r.body.size() < 8 || row >= limits.maxRows)) return r.body.size() < 8 ? NotAWorkbook : TooLarge;
    bool kept = true;
    switch (type) {
      case 0x0203: kept = number(row, column, style, f64(6)); break;           // NUMBER
      case 0x027E: kept = number(row, column, style, rk_number(u32(6))); break;  // RK
      case 0x00BD:                                                             // MULRK
        for (int at = 4; at + 6 <= r.body.size() - 2 && kept; at += 6)
          kept = number(row, column + (at - 4) / 6, u16(at), rk_number(u32(at + 2)));
        break;
      case 0x00FD: {  // LABELSST
        const qint64 i = u32(6);
        if (r.body.size() < 10 || i >= sharedCount) return NotAWorkbook;
        kept = setCell(row, column, i, {}, limits);
        break;
      }
      case 0x0204:    // LABEL
      case 0x00D6: {  // RSTRING
        Cursor c({r.body.mid(6)});
        const QString s = c.string(false);
        if (!c.ok()) return NotAWorkbook;
        kept = setCell(row, column, -1, s, limits);
        break;
      }
      case 0x0205:  // BOOLERR: a truth value, or an error that has none
        kept = quint8(r.body[7]) ? setUnreadable(row, column, limits)
                                 : setCell(row, column, -1, boolean_text(quint8(r.body[6]) != 0), limits);
        break;
      case 0x0006:  // FORMULA: its stored result
        if (r.body.size() < 14) return NotAWorkbook;
        if (u16(12) != 0xFFFF) {
          kept = number(row, column, style, f64(6));
        } else {
          switch (quint8(r.body[6])) {
            case 0: pendingRow = row, pendingColumn = column; break;
            case 1: kept = setCell(row, column, -1, boolean_text(quint8(r.body[8]) != 0), limits); break;
            case 3: break;  // an empty text
            default: kept = setUnreadable(row, column, limits); break;
          }
        }
        break;
      case 0x0207:  // STRING
        if (pendingRow >= 0) {
          Cursor c(r.continued());
          const QString s = c.string(false);
          if (!c.ok()) return NotAWorkbook;
          kept = setCell(pendingRow, pendingColumn, -1, s, limits);
          pendingRow = -1;
        }
        break;
      case 0x000A: ended = true; break;
      default: break;
    }
    if (!kept) return TooLarge;
  }
  if (!ended || r.damaged()) return NotAWorkbook;
  return Ok;
}

}  // namespace excel
