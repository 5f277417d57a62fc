#include "platform/excel/cell_text.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "platform/excel/workbook_reader.h"

namespace excel {

// The built-in formats of dates, times and padded numbers decide what a cell
// shows; the Chinese locale's own ones (27 to 36, 50 to 58) are among them.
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

namespace {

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

}  // namespace

bool text_function(QStringView name) {
  static const QStringList names{
      QStringLiteral("CONCATENATE"), QStringLiteral("CONCAT"),  QStringLiteral("TEXTJOIN"), QStringLiteral("LEFT"),
      QStringLiteral("RIGHT"),       QStringLiteral("MID"),     QStringLiteral("LEFTB"),    QStringLiteral("RIGHTB"),
      QStringLiteral("MIDB"),        QStringLiteral("TEXT"),    QStringLiteral("UPPER"),    QStringLiteral("LOWER"),
      QStringLiteral("PROPER"),      QStringLiteral("TRIM"),    QStringLiteral("REPT"),     QStringLiteral("CHAR"),
      QStringLiteral("SUBSTITUTE"),  QStringLiteral("REPLACE"), QStringLiteral("REPLACEB"), QStringLiteral("FIXED"),
      QStringLiteral("DOLLAR"),      QStringLiteral("RMB"),     QStringLiteral("T"),        QStringLiteral("CLEAN")};
  if (name.startsWith(u"_xlfn.", Qt::CaseInsensitive)) name = name.mid(6);
  for (const QString& n : names)
    if (name.compare(n, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool text_function(int number) {
  // The numbers binary formulas give these functions.
  switch (number) {
    case 13: case 14: case 30: case 31: case 48: case 111: case 112: case 113: case 114: case 115: case 116:
    case 118: case 119: case 120: case 130: case 162: case 207: case 208: case 209: case 210: case 336:
      return true;
    default:
      return false;
  }
}

bool formula_gives_text(QStringView f) {
  f = f.trimmed();
  if (f.startsWith(u'=')) f = f.mid(1).trimmed();
  if (f.isEmpty()) return false;
  // Outside quotes and brackets: a joining "&" makes the whole a text, and
  // where the first bracket opened and the outermost one closed.
  int depth = 0, open = -1, close = -1;
  bool quoted = false;
  for (int i = 0; i < f.size(); ++i) {
    const QChar c = f[i];
    if (c == u'"') {
      quoted = !quoted;  // a doubled quote inside a text toggles twice
    } else if (quoted) {
      continue;
    } else if (c == u'(') {
      if (depth++ == 0 && open < 0) open = i;
    } else if (c == u')') {
      if (--depth == 0 && close < 0) close = i;
    } else if (c == u'&' && depth == 0) {
      return true;
    }
  }
  // One quoted text: its closing quote ends the formula and none stands alone inside.
  if (f.startsWith(u'"') && f.endsWith(u'"') && f.size() >= 2) {
    const QStringView inner = f.mid(1, f.size() - 2);
    return inner.count(u'"') % 2 == 0;
  }
  // A function around the whole formula.
  if (open > 0 && close == f.size() - 1) return text_function(f.left(open).trimmed());
  return false;
}

QString boolean_text(bool v) { return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

QString number_text(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    return QString::number(static_cast<qint64>(v));
  return QString::number(v, 'g', 15);
}


NumberFormat::NumberFormat(const QString& code) {
  tokens_ = format_tokens(code, sections_);
  bool date = false, time = false, other = false;
  int zeros = 0, digits = 0;
  bool textBetween = false;  // literal text with digits on both sides
  bool textPending = false;
  for (const FormatToken& t : tokens_) {
    if (t.kind == FormatToken::Part) (QStringLiteral("yMd").contains(t.text[0]) ? date : time) = true;
    else if (t.kind == FormatToken::Elapsed || t.kind == FormatToken::AmPm) time = true;
    else if (t.kind == FormatToken::Symbol) other = true;
    else if (t.kind == FormatToken::Literal && digits > 0) textPending = true;
    if (t.kind == FormatToken::Digit) {
      ++digits;
      if (t.text == QLatin1String("0")) ++zeros;
      textBetween = textBetween || textPending;
      textPending = false;
    }
  }
  seconds_ = std::any_of(tokens_.begin(), tokens_.end(), [](const FormatToken& t) {
    return (t.kind == FormatToken::Part || t.kind == FormatToken::Elapsed) && t.text[0] == QLatin1Char('s');
  });
  if (date) kind_ = time ? DateTime : Date;
  else if (time) kind_ = Time;
  // A whole-number format that pads with zeros (000000, "G"0000) or puts
  // text among the digits (000-0000-0000, ###" "####) shapes the number.
  else if (!other && (zeros >= 2 || textBetween)) kind_ = Shaped;
}

qint64 NumberFormat::bytes() const {
  qint64 b = 64;
  for (const FormatToken& t : tokens_) b += 32 + t.text.size() * qint64(sizeof(QChar));
  return b;
}

// The whole number's digits go into the placeholders from the right, the
// text of the format stays where it stands: a placeholder left without a
// digit shows 0 for "0", a blank for "?" and nothing for "#", and the
// leftmost one takes every digit the others had no room for.
QString NumberFormat::shaped(double v) const {
  const qint64 whole = std::llround(std::fabs(v));  // halves away from zero, as shown
  const QString digits = whole == 0 ? QString() : QString::number(whole);
  int leftmost = -1;
  for (int i = 0; i < tokens_.size() && leftmost < 0; ++i)
    if (tokens_[i].kind == FormatToken::Digit) leftmost = i;
  QStringList pieces;
  qsizetype left = digits.size();  // digits not placed yet
  for (int i = static_cast<int>(tokens_.size()) - 1; i >= 0; --i) {
    const FormatToken& t = tokens_[i];
    if (t.kind != FormatToken::Digit) {
      pieces.prepend(t.text);
    } else if (i == leftmost && left > 0) {
      pieces.prepend(digits.left(left));
      left = 0;
    } else if (left > 0) {
      pieces.prepend(QString(digits[--left]));
    } else {
      pieces.prepend(t.text == QLatin1String("0") ? QStringLiteral("0") : t.text == QLatin1String("?") ? QStringLiteral(" ") : QString());
    }
  }
  return (v < 0 && whole != 0 ? QStringLiteral("-") : QString()) + pieces.join(QString());
}

QString NumberFormat::shown(double v, bool date1904) const {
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
    case Shaped:
      // A negative number with a section of its own is shown as that
      // section says; the general form stands in for it.
      if (std::fabs(v) >= 1e15 || (v < 0 && sections_ > 1)) return number_text(v);
      return shaped(v);
    case Plain: break;
  }
  return number_text(v);
}

void StyleFormats::define(int id, const QString& code) {
  codes_.insert(id, code);
  bytes_ += 64 + code.size() * qint64(sizeof(QChar));
}

void StyleFormats::addStyle(int id) {
  auto it = index_.constFind(id);
  if (it == index_.cend()) {
    formats_.append(NumberFormat(codes_.contains(id) ? codes_.value(id) : builtin_format(id)));
    bytes_ += formats_.last().bytes();
    it = index_.insert(id, static_cast<int>(formats_.size() - 1));
  }
  styles_.append(*it);
  bytes_ += qint64(sizeof(int));
}

QString StyleFormats::shown(int style, double v, bool date1904) const {
  if (style < 0 || style >= styles_.size()) return number_text(v);
  return formats_[styles_[style]].shown(v, date1904);
}

}  // namespace excel
