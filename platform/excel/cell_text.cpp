#include "platform/excel/cell_text.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/excel/workbook_reader.h"
#include "platform/text/numfmt.h"

namespace excel {

// The built-in formats of the Chinese locale, which a file may name by their
// number alone: dates, times, currency and padded numbers decide what a cell
// shows (27 to 36 and 50 to 58 are the locale's own).
QString builtin_format(int id) {
  switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: return QStringLiteral("\"¥\"#,##0;\"¥\"\\-#,##0");
    case 6: return QStringLiteral("\"¥\"#,##0;[Red]\"¥\"\\-#,##0");
    case 7: return QStringLiteral("\"¥\"#,##0.00;\"¥\"\\-#,##0.00");
    case 8: return QStringLiteral("\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00");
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
    case 41: return QStringLiteral("_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ");
    case 42: return QStringLiteral("_ \"¥\"* #,##0_ ;_ \"¥\"* \\-#,##0_ ;_ \"¥\"* \"-\"_ ;_ @_ ");
    case 43: return QStringLiteral("_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ ");
    case 44: return QStringLiteral("_ \"¥\"* #,##0.00_ ;_ \"¥\"* \\-#,##0.00_ ;_ \"¥\"* \"-\"??_ ;_ @_ ");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return {};
  }
}

QString boolean_text(bool v) { return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// As a general cell shows a number: 15 significant digits, written out from
// 10^-9 up to 10^15 (and whole numbers a double holds exactly beyond it),
// with a power of ten otherwise.
QString number_text(double v) {
  if (!std::isfinite(v)) return QString::number(v);
  const double a = std::fabs(v);
  if (a == 0) return QStringLiteral("0");
  const QString sign = v < 0 ? QStringLiteral("-") : QString();
  if (a >= 1e15 && v == std::floor(v) && a < 9007199254740992.0) return QString::number(qint64(v));
  const QString e = QString::number(a, 'e', 14);  // d.dddddddddddddde±XX
  const qsizetype at = e.indexOf(u'e');
  QString digits = e.left(1) + e.mid(2, at - 2);
  while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);
  const int power = e.mid(at + 1).toInt();
  const int decimals = qMax<int>(0, int(digits.size()) - 1 - power);
  if (a < 1e15 && power >= -9 && decimals <= 16) {
    QString out;
    if (power >= 0) {
      const QString whole = digits.left(power + 1);
      out = whole + QString(power + 1 - whole.size(), u'0');
      if (digits.size() > power + 1) out += u'.' + digits.mid(power + 1);
    } else {
      out = QStringLiteral("0.") + QString(-power - 1, u'0') + digits;
    }
    return sign + out;
  }
  QString out = digits.left(1);
  if (digits.size() > 1) out += u'.' + digits.mid(1);
  return sign + out + QStringLiteral("E%1%2").arg(power < 0 ? QStringLiteral("-") : QStringLiteral("+")).arg(std::abs(power), power < 0 ? 2 : 3, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------
// Number formats

namespace {

using Token = NumberFormat::Token;
using Section = NumberFormat::Section;

// How many blanks the room of a character takes where "_x" leaves it blank.
int blank_width(QChar c) {
  static constexpr quint8 kWidths[96] = {
      1, 1, 1, 2, 2, 3, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 2, 2, 2, 2,
      3, 2, 2, 2, 2, 2, 2, 3, 2, 1, 2, 2, 2, 3, 3, 3, 2, 3, 2, 2, 2, 2, 2, 3, 2, 2, 2, 1, 1, 1, 2, 2,
      1, 2, 2, 2, 2, 2, 1, 2, 2, 1, 1, 2, 1, 3, 2, 2, 2, 2, 1, 2, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 2, 1};
  const ushort u = c.unicode();
  if (u < 32) return 0;
  return u < 128 ? kWidths[u - 32] : 2;
}

bool is_part(const Token& t) { return t.kind >= Token::Year; }

// Whether a format's locale ([$-804], [$¥-404], [$-0C04], [$-zh-TW]) is
// Chinese, of any region or script: all show the same Chinese names. A
// locale id's primary language is its low 10 bits (4 for Chinese); the
// region above them, and the calendar and numeral bits above the id, are not
// read.
bool chinese_locale(QStringView id) {
  bool hex = false;
  const uint lcid = id.toUInt(&hex, 16);
  if (hex) return (lcid & 0x3FF) == 0x004;
  return id.compare(u"zh", Qt::CaseInsensitive) == 0 || id.startsWith(u"zh-", Qt::CaseInsensitive);
}

// A literal's digits in a section of Chinese numerals stand aside from the
// number's while the section is placed: a quoted "123" stays as it is.
constexpr char16_t kKeptDigit = 0xE000;

bool ascii_digit(QChar c) { return c >= u'0' && c <= u'9'; }

QVector<Section> parse_format(const QString& code) {
  QVector<Section> out(1);
  const qsizetype n = code.size();
  auto literal = [&](const QString& s) {
    QVector<Token>& ts = out.last().tokens;
    if (!ts.isEmpty() && ts.last().kind == Token::Literal) ts.last().text += s;
    else ts.append({Token::Literal, s});
  };
  auto add = [&](Token::Kind k, const QString& text = {}, int count = 0) { out.last().tokens.append({k, text, count}); };
  auto at = [&](qsizetype i, QLatin1String word) { return QStringView(code).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0; };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = code[i];
    const QChar lower = ch.toLower();
    if (ch == u';') {
      out.append(Section());
    } else if (ch == u'"') {
      qsizetype end = code.indexOf(u'"', i + 1);
      if (end < 0) end = n;
      literal(code.mid(i + 1, end - i - 1));
      i = end;
    } else if (ch == u'\\') {
      if (i + 1 < n) literal(QString(code[++i]));
    } else if (ch == u'_') {
      if (i + 1 < n) literal(QString(blank_width(code[++i]), u' '));
    } else if (ch == u'*') {
      ++i;  // a fill to the cell's width: nothing in the text
    } else if (ch == u'[') {
      qsizetype end = code.indexOf(u']', i + 1);
      if (end < 0) end = n;
      const QString inner = code.mid(i + 1, end - i - 1);
      i = end;
      const QString lowerInner = inner.toLower();
      if (!inner.isEmpty() && QStringLiteral("<>=").contains(inner[0])) {
        qsizetype k = 0;
        while (k < inner.size() && QStringLiteral("<>=").contains(inner[k])) ++k;
        out.last().condition = true;
        out.last().op = inner.left(k);
        out.last().operand = inner.mid(k).trimmed().toDouble();
      } else if (!inner.isEmpty() && QStringLiteral("hms").contains(lowerInner[0]) &&
                 lowerInner.count(lowerInner[0]) == lowerInner.size()) {
        add(Token::Elapsed, QString(lowerInner[0]), int(inner.size()));
      } else if (lowerInner.size() == 6 && lowerInner.startsWith(u"dbnum") && lowerInner[5] >= u'1' &&
                 lowerInner[5] <= u'3') {
        out.last().native = lowerInner[5].unicode() - u'0';
      } else if (inner.startsWith(u'$')) {
        // [$¥-804]: a currency's symbol before the locale's number.
        const qsizetype dash = inner.indexOf(u'-');
        const QString symbol = inner.mid(1, dash < 0 ? -1 : dash - 1);
        if (!symbol.isEmpty()) literal(symbol);
        if (dash >= 0 && chinese_locale(QStringView(inner).mid(dash + 1))) out.last().chinese = true;
      }
      // Colours and conditions' companions show nothing.
    } else if (at(i, QLatin1String("AM/PM"))) {
      add(Token::AmPm, QStringLiteral("AM/PM"));
      i += 4;
    } else if (at(i, QLatin1String("A/P"))) {
      add(Token::AmPm, QStringLiteral("A/P"));
      i += 2;
    } else if (QStringView(code).mid(i, 5) == u"上午/下午") {
      add(Token::AmPm, QStringLiteral("上午/下午"));
      i += 4;
    } else if (at(i, QLatin1String("General"))) {
      add(Token::General);
      i += 6;
    } else if (lower == u'e' && i + 1 < n && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
      add(Token::Exponent, QString(code[++i]));
    } else if (QStringLiteral("ymdhsa").contains(lower)) {
      qsizetype j = i;
      while (j < n && code[j].toLower() == lower) ++j;
      const int count = int(j - i);
      if (lower == u'a' && count < 3) {
        literal(code.mid(i, count));
      } else {
        const Token::Kind kind = lower == u'y' ? Token::Year
                                 : lower == u'm' ? Token::Month
                                 : lower == u'd' ? (count >= 3 ? Token::Weekday : Token::Day)
                                 : lower == u'a' ? Token::Weekday
                                 : lower == u'h' ? Token::Hour
                                                 : Token::Second;
        add(kind, lower == u'a' ? QStringLiteral("a") : QString(), count);
      }
      i = j - 1;
    } else if (ch == u'0' || ch == u'#' || ch == u'?') {
      add(Token::Digit, QString(ch));
    } else if (ch == u'.') {
      add(Token::Point);
    } else if (ch == u',') {
      add(Token::Comma);
    } else if (ch == u'%') {
      add(Token::Percent);
    } else if (ch == u'/') {
      add(Token::Slash);
    } else if (ch == u'@') {
      add(Token::At);
    } else {
      literal(QString(ch));
    }
  }
  for (Section& s : out) {
    QVector<Token>& ts = s.tokens;
    // An m next to an hour or a second shows minutes, not the month.
    auto isTime = [](const Token& t, QChar letter) {
      return (t.kind == Token::Hour && letter == u'h') || (t.kind == Token::Second && letter == u's') ||
             (t.kind == Token::Elapsed && t.text[0] == letter);
    };
    for (qsizetype i = 0; i < ts.size(); ++i) {
      if (ts[i].kind != Token::Month) continue;
      qsizetype before = i - 1, after = i + 1;
      while (before >= 0 && ts[before].kind == Token::Literal) --before;
      while (after < ts.size() && ts[after].kind == Token::Literal) ++after;
      if ((before >= 0 && isTime(ts[before], u'h')) || (after < ts.size() && isTime(ts[after], u's')))
        ts[i].kind = Token::Minute;
    }
    // Digits written after a fraction's "/" are its denominator ("?/100"):
    // the first of them is text, the zeros among them digit places.
    for (qsizetype i = 0; i + 1 < ts.size(); ++i) {
      const QString& first = ts[i + 1].text;
      if (ts[i].kind != Token::Slash || ts[i + 1].kind != Token::Literal || first.isEmpty() || !ascii_digit(first[0]) ||
          first[0] == u'0')
        continue;
      QString digits, rest;
      qsizetype end = i + 1;
      for (; end < ts.size() && rest.isEmpty(); ++end) {
        const Token& t = ts[end];
        if (t.kind == Token::Digit && t.text == u"0") {
          digits += u'0';
        } else if (t.kind == Token::Literal) {
          qsizetype k = 0;
          while (k < t.text.size() && ascii_digit(t.text[k])) ++k;
          digits += t.text.left(k);
          rest = t.text.mid(k);
        } else {
          break;
        }
      }
      if (digits.size() > 15) continue;
      ts.remove(i + 1, end - i - 1);
      ts.insert(i + 1, {Token::Denominator, digits});
      if (!rest.isEmpty()) ts.insert(i + 2, {Token::Literal, rest});
    }
    if (s.native > 0)
      for (Token& t : ts)
        if (t.kind == Token::Literal)
          for (QChar& c : t.text)
            if (ascii_digit(c)) c = QChar(kKeptDigit + (c.unicode() - u'0'));
    for (const Token& t : ts) {
      if (t.kind == Token::Year || t.kind == Token::Month || t.kind == Token::Day || t.kind == Token::Weekday) s.date = true;
      else if (is_part(t)) s.time = true;
      if (t.kind == Token::Elapsed) s.elapsed = true;
      if (t.kind == Token::At) s.text = true;
    }
  }
  return out;
}

// x rounded half away from zero to `decimals` places on its 15 significant
// digits, as a sheet rounds what it shows: the whole digits (empty below 1)
// and exactly `decimals` digits after the point.
void rounded(double x, int decimals, QString& whole, QString& frac) {
  const QString r = text::format_mask(std::fabs(x), decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0"));
  const qsizetype dot = r.indexOf(u'.');
  whole = dot < 0 ? r : r.left(dot);
  frac = dot < 0 ? QString() : r.mid(dot + 1);
  if (whole == u"0") whole.clear();
}

// Digits placed into the digit places of tokens [begin, end) from the right,
// with the text of the format where it stands: a place without a digit shows
// 0 for "0", a blank for "?" and nothing for "#"; the leftmost place takes
// every digit the others had no room for. With `grouping`, thousands are
// separated. `before` puts the digits in front of `end` when no place is
// there (".00" still shows 12.50).
QString whole_part(const QVector<Token>& ts, qsizetype begin, qsizetype end, const QString& digits, bool grouping,
                   bool before) {
  qsizetype leftmost = -1;
  for (qsizetype i = begin; i < end && leftmost < 0; ++i)
    if (ts[i].kind == Token::Digit) leftmost = i;
  QString out;
  qsizetype left = digits.size();
  int placed = 0;
  auto put = [&](QChar d) {
    if (grouping && placed > 0 && placed % 3 == 0) out.prepend(u',');
    out.prepend(d);
    ++placed;
  };
  if (leftmost < 0 && before)
    while (left > 0) put(digits[--left]);
  for (qsizetype i = end - 1; i >= begin; --i) {
    const Token& t = ts[i];
    switch (t.kind) {
      case Token::Digit:
        if (left > 0) {
          do put(digits[--left]);
          while (i == leftmost && left > 0);
        } else if (t.text == u"0") {
          put(u'0');
        } else if (t.text == u"?") {
          out.prepend(u' ');
        }
        break;
      case Token::Literal: out.prepend(t.text); break;
      case Token::Percent: out.prepend(u'%'); break;
      case Token::Slash: out.prepend(u'/'); break;
      case Token::Point: out.prepend(u'.'); break;
      default: break;
    }
  }
  return out;
}

// The decimals placed left to right into the digit places of tokens
// [begin, end); trailing zeros in "#" places are dropped, in "?" places
// blank. `shown` tells whether any decimal shows.
QString fraction_part(const QVector<Token>& ts, qsizetype begin, qsizetype end, const QString& digits, bool& shown) {
  QVector<qsizetype> places;
  for (qsizetype i = begin; i < end; ++i)
    if (ts[i].kind == Token::Digit) places << i;
  QStringList what;
  for (qsizetype k = 0; k < places.size(); ++k) what << QString(k < digits.size() ? digits[k] : QChar(u'0'));
  for (qsizetype k = places.size() - 1; k >= 0 && what[k] == u"0"; --k) {
    const QString& p = ts[places[k]].text;
    if (p == u"0") break;
    what[k] = p == u"?" ? QStringLiteral(" ") : QString();
  }
  shown = places.isEmpty() || std::any_of(what.begin(), what.end(), [](const QString& s) { return !s.isEmpty(); });
  QString out;
  qsizetype k = 0;
  for (qsizetype i = begin; i < end; ++i) {
    const Token& t = ts[i];
    switch (t.kind) {
      case Token::Digit: out += what[k++]; break;
      case Token::Literal: out += t.text; break;
      case Token::Percent: out += u'%'; break;
      case Token::Slash: out += u'/'; break;
      default: break;
    }
  }
  return out;
}

qsizetype find(const QVector<Token>& ts, Token::Kind kind, qsizetype from = 0, qsizetype to = -1) {
  if (to < 0) to = ts.size();
  for (qsizetype i = from; i < to; ++i)
    if (ts[i].kind == kind) return i;
  return -1;
}

// Chinese numerals as a zh-CN office suite shows them: [DBNum1] lower case
// (its zero the "〇" Office writes in Chinese dates), [DBNum2] the financial
// capitals, [DBNum3] full-width digits.
constexpr char16_t kNativeDigits[3][11] = {u"〇一二三四五六七八九", u"零壹贰叁肆伍陆柒捌玖", u"０１２３４５６７８９"};
constexpr char16_t kNativeUnits[3][4] = {u"十百千", u"拾佰仟", u"十百千"};

// A text's digits one for one in the numerals of `native` (none: 0), and a
// literal's digits kept aside as they were.
QString native_text(QStringView text, int native) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (native > 0 && ascii_digit(c)) out += QChar(kNativeDigits[native - 1][c.unicode() - u'0']);
    else if (c >= QChar(kKeptDigit) && c <= QChar(kKeptDigit + 9)) out += QChar(u'0' + (c.unicode() - kKeptDigit));
    else out += c;
  }
  return out;
}

// Whole digits (without leading zeros) read out with units: 123 一百二十三,
// 100010001 一亿〇一万〇一 (a gap of zeros reads as one); at the head of a number
// ten to nineteen drop their one (十二), the financial capitals keep it (壹拾贰).
QString native_units(QStringView digits, int native, bool head = true) {
  const QChar zero(kNativeDigits[native - 1][0]);
  for (const auto& [places, unit] : {std::pair{8, u'亿'}, std::pair{4, u'万'}}) {
    if (digits.size() <= places) continue;
    QString out = native_units(digits.first(digits.size() - places), native, head) + QChar(unit);
    const QStringView low = digits.last(places);
    qsizetype first = 0;
    while (first < low.size() && low[first] == u'0') ++first;
    if (first == low.size()) return out;
    if (first > 0) out += zero;
    return out + native_units(low.mid(first), native, false);
  }
  QString out;
  bool gap = false;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    const int d = digits[i].unicode() - u'0';
    const qsizetype place = digits.size() - 1 - i;
    if (d == 0) {
      gap = !out.isEmpty();
      continue;
    }
    if (gap) out += zero, gap = false;
    if (!(head && i == 0 && d == 1 && place == 1 && native != 2)) out += QChar(kNativeDigits[native - 1][d]);
    if (place > 0) out += QChar(kNativeUnits[native - 1][place - 1]);
  }
  return out.isEmpty() ? QString(zero) : out;
}

// A general number in Chinese numerals: the whole part with units, the
// decimals digit by digit (12.5 壹拾贰.伍), a power of ten digit by digit.
QString native_general(const QString& text, int native) {
  if (text.contains(u'E')) return native_text(text, native);
  const qsizetype dot = text.indexOf(u'.');
  QString out = native_units(QStringView(text).first(dot < 0 ? text.size() : dot), native);
  if (dot >= 0) out += u'.' + native_text(QStringView(text).mid(dot + 1), native);
  return out;
}

// A date or time part in the section's numerals: `padded` as the format
// pads `value`. Chinese numerals take units from ten on (十五, 二十三) and
// read smaller values digit by digit (〇三); full-width ones stay digits
// (１５) except in a duration, which takes units too.
QString native_part(const QString& padded, qint64 value, int native, bool units) {
  if (native == 0) return padded;
  if (value >= 10 && units) return native_units(QString::number(value), native);
  return native_text(padded, native);
}

// A number (at least 0) in a number section; `minus` puts the sign in front.
// Digit places give ASCII digits, which the section's numerals replace
// afterwards; a general number is read out with units here.
QString number_in(const Section& s, double x, bool minus) {
  const QVector<Token>& ts = s.tokens;
  const qsizetype count = ts.size();
  const QString sign = minus ? QStringLiteral("-") : QString();
  if (find(ts, Token::General) >= 0) {
    const QString general = s.native > 0 ? native_general(number_text(x), s.native) : number_text(x);
    QString out;
    for (const Token& t : ts) out += t.kind == Token::General ? general : t.kind == Token::Literal ? t.text : QString();
    return (x != 0 ? sign : QString()) + out;
  }
  const qsizetype exponent = find(ts, Token::Exponent);
  const qsizetype mantissaEnd = exponent < 0 ? count : exponent;
  qsizetype lastDigit = -1;
  for (qsizetype i = 0; i < mantissaEnd; ++i)
    if (ts[i].kind == Token::Digit) lastDigit = i;
  if (find(ts, Token::Percent) >= 0) x *= 100;
  // Commas between digit places group thousands; those after the last
  // place divide by a thousand each.
  const qsizetype point = find(ts, Token::Point, 0, mantissaEnd);
  const qsizetype wholeEnd = point < 0 ? mantissaEnd : point;
  bool grouping = false;
  for (qsizetype i = 0; i < mantissaEnd; ++i) {
    if (ts[i].kind != Token::Comma) continue;
    if (i > lastDigit && lastDigit >= 0) x /= 1000;
    else if (i < wholeEnd && find(ts, Token::Digit, 0, i) >= 0 && find(ts, Token::Digit, i, wholeEnd) >= 0) grouping = true;
  }

  // A fraction: whole places, a numerator and a denominator around "/".
  const qsizetype slash = exponent < 0 && point < 0 ? find(ts, Token::Slash) : -1;
  if (slash > 0 && ts[slash - 1].kind == Token::Digit) {
    qsizetype numerator = slash;
    while (numerator > 0 && ts[numerator - 1].kind == Token::Digit) --numerator;
    qsizetype denominatorEnd = slash + 1;
    while (denominatorEnd < count && ts[denominatorEnd].kind == Token::Digit) ++denominatorEnd;
    const int places = int(denominatorEnd - slash - 1);
    // A denominator written out: "# ?/8", "# ??/100".
    const bool written = places == 0 && denominatorEnd < count && ts[denominatorEnd].kind == Token::Denominator;
    const qint64 fixed = written ? ts[denominatorEnd].text.toLongLong() : 0;
    const bool hasWhole = find(ts, Token::Digit, 0, numerator) >= 0;
    double whole = hasWhole ? std::floor(x) : 0;
    const double part = x - whole;
    qint64 num = 0, den = 1;
    if (fixed > 0) {
      den = fixed;
      num = std::llround(part * double(den));
    } else {
      const qint64 most = qint64(std::pow(10.0, qMax(places, 1))) - 1;
      double best = 2;
      for (qint64 d = 1; d <= most; ++d) {
        const qint64 k = std::llround(part * double(d));
        const double error = std::fabs(part - double(k) / double(d));
        if (error < best) best = error, num = k, den = d;
      }
    }
    if (hasWhole && num == den) whole += 1, num = 0;
    const bool zero = whole == 0 && num == 0;
    const QString wholeDigits = whole > 0 || num == 0 ? QString::number(qint64(whole)) : QString();
    qsizetype wholeEnd2 = 0;
    for (qsizetype i = 0; i < numerator; ++i)
      if (ts[i].kind == Token::Digit) wholeEnd2 = i + 1;
    QString out = whole_part(ts, 0, wholeEnd2, wholeDigits, grouping, false);
    QString rest = whole_part(ts, wholeEnd2, numerator, QString(), false, false) +
                   whole_part(ts, numerator, slash, QString::number(num), false, false) + u'/';
    // The denominator's digits stand from the left, blanks after them.
    const QString d = QString::number(den);
    qsizetype k = 0;
    for (qsizetype i = slash + 1; i < count; ++i) {
      const Token& t = ts[i];
      if (t.kind == Token::Digit)
        rest += k < d.size() ? QString(d[k++]) : t.text == u"?" ? QStringLiteral(" ") : t.text == u"0" ? QStringLiteral("0") : QString();
      else if (t.kind == Token::Literal)
        rest += t.text;
      else if (t.kind == Token::Denominator)
        rest += t.text, k = d.size();
    }
    // A whole number shows blanks where its fraction would stand.
    if (num == 0 && hasWhole) rest.fill(u' ');
    out += rest;
    return (zero ? QString() : sign) + out;
  }

  int decimals = 0;
  if (point >= 0)
    for (qsizetype i = point + 1; i < mantissaEnd; ++i) decimals += ts[i].kind == Token::Digit;
  QString whole, frac;
  QString exponentText;
  if (exponent >= 0) {
    // The mantissa keeps as many whole digits as it has places; with "#"
    // among them (##0.0E+0) the power is a multiple of their count.
    int wholePlaces = 0;
    bool hash = false;
    for (qsizetype i = 0; i < wholeEnd; ++i)
      if (ts[i].kind == Token::Digit) ++wholePlaces, hash = hash || ts[i].text == u"#";
    wholePlaces = qMax(wholePlaces, 1);
    const bool engineering = hash && wholePlaces > 1;
    int power = 0;
    if (x != 0) {
      const int magnitude = int(std::floor(std::log10(x)));
      power = engineering ? int(std::floor(double(magnitude) / wholePlaces)) * wholePlaces : magnitude - (wholePlaces - 1);
      rounded(x / std::pow(10.0, power), decimals, whole, frac);
      // A mantissa rounded up past its places (9.999 to 10.00) moves the power on.
      if (whole.size() > wholePlaces) {
        power += engineering ? wholePlaces : 1;
        rounded(x / std::pow(10.0, power), decimals, whole, frac);
      }
    } else {
      rounded(0, decimals, whole, frac);
    }
    int expPlaces = 0;
    QString after;
    for (qsizetype i = exponent + 1; i < count; ++i) {
      if (ts[i].kind == Token::Digit) ++expPlaces;
      else if (ts[i].kind == Token::Literal) after += ts[i].text;
    }
    const QString expSign = power < 0 ? QStringLiteral("-") : ts[exponent].text == u"+" ? QStringLiteral("+") : QString();
    exponentText = QStringLiteral("E") + expSign + QStringLiteral("%1").arg(std::abs(power), expPlaces, 10, QLatin1Char('0')) + after;
  } else {
    rounded(x, decimals, whole, frac);
  }
  const bool zero = whole.isEmpty() && !frac.contains(QRegularExpression(QStringLiteral("[1-9]")));
  QString out = whole_part(ts, 0, wholeEnd, whole, grouping, point >= 0 || exponent >= 0);
  if (point >= 0) {
    bool shown = false;
    const QString decimalsText = fraction_part(ts, point + 1, mantissaEnd, frac, shown);
    out += (shown ? QStringLiteral(".") : QString()) + decimalsText;
  }
  return (zero ? QString() : sign) + out + exponentText;
}

QDate serial_date(qint64 day, bool date1904) {
  return date1904 ? QDate(1904, 1, 1).addDays(day) : QDate(1899, 12, 30).addDays(day);
}

// x rounded half away from zero at 10^-places.
double round_at(double x, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(x * scale) / scale;
}

// A date or time as the section shows it. A clock's parts are cut, not
// rounded (23:59:59.7 shows 23:59:59), unless the whole rounds up to the
// next day beside a date; a duration ([h]) is rounded to what it shows.
QString date_time_in(const Section& s, double v, bool date1904) {
  const QVector<Token>& ts = s.tokens;
  int fractionDigits = 0;  // after the seconds
  for (qsizetype i = 1; i < ts.size(); ++i) {
    const Token& prev = ts[i - 1];
    if (ts[i].kind == Token::Point && (prev.kind == Token::Second || (prev.kind == Token::Elapsed && prev.text == u"s")))
      for (qsizetype j = i + 1; j < ts.size() && ts[j].kind == Token::Digit && fractionDigits < 9; ++j) ++fractionDigits;
  }
  bool twelve = find(ts, Token::AmPm) >= 0;
  qint64 day = qint64(std::floor(v));
  qint64 hour = 0, minute = 0, second = 0;
  qint64 total = 0;  // the duration's seconds
  QString fraction(fractionDigits, u'0');
  QString sign;
  if (s.elapsed) {
    QString whole;
    rounded(v * 86400.0, fractionDigits, whole, fraction);
    total = whole.toLongLong();
    if (v < 0 && (total > 0 || fraction.contains(QRegularExpression(QStringLiteral("[1-9]"))))) sign = QStringLiteral("-");
    hour = total / 3600 % 24;
    minute = total / 60 % 60;
    second = total % 60;
  } else {
    const double raw = (v - std::floor(v)) * 86400.0;
    const double scale = std::pow(10.0, fractionDigits);
    if (!s.time) {
      if (std::round(raw * 1000.0) >= 86400000.0) ++day;  // to the millisecond
    } else if (s.date && std::round(raw * scale) >= 86400.0 * scale) {
      ++day;
    } else {
      const int places = std::fabs(v) >= 1 ? std::clamp(10 - int(std::ceil(std::log10(std::fabs(v)))), 2, 9) : 9;
      double secs = round_at(raw, places);
      if (secs >= 86400.0) secs = raw;
      hour = qint64(secs / 3600);
      secs -= double(hour) * 3600;
      minute = qint64(secs / 60);
      secs -= double(minute) * 60;
      second = qint64(secs);
      secs -= double(second);
      if (fractionDigits > 0) {
        QString w;
        rounded(secs, fractionDigits, w, fraction);
        if (!w.isEmpty()) fraction = QStringLiteral("%1").arg(qint64(std::floor(secs * scale)), fractionDigits, 10, QLatin1Char('0'));
      }
    }
  }
  const QDate date = serial_date(day, date1904);
  const QLocale c = QLocale::c();
  // A part padded to two places for two letters, in the section's numerals.
  const bool units = s.native != 3;
  auto padded = [&](qint64 value, int count) {
    return native_part(QStringLiteral("%1").arg(value, count >= 2 ? 2 : 1, 10, QLatin1Char('0')), value, s.native, units);
  };
  // Chinese month and weekday names as Excel shows them in zh-CN: mmm 3月,
  // mmmm 三月, mmmmm the name's first letter (三, and 十 for 十一月 and 十二月);
  // ddd 周二, dddd 星期二; aaa 二 and aaaa 星期二 in any locale.
  auto chineseMonth = [&] { return native_units(QString::number(date.month()), 1); };
  const QChar chineseDay = QStringView(u"日一二三四五六")[date.dayOfWeek() % 7];
  QString out = sign;
  for (qsizetype i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    switch (t.kind) {
      case Token::Literal: out += t.text; break;
      case Token::Year:
        out += t.count <= 2 ? padded(date.year() % 100, 2) : native_part(QString::number(date.year()), 0, s.native, false);
        break;
      case Token::Month:
        if (t.count <= 2) out += padded(date.month(), t.count);
        else if (s.chinese)
          out += t.count == 3   ? padded(date.month(), 1) + QStringLiteral("月")
                 : t.count == 4 ? chineseMonth() + QStringLiteral("月")
                                : chineseMonth().left(1);
        else if (t.count == 3) out += c.monthName(date.month(), QLocale::ShortFormat);
        else if (t.count == 4) out += c.monthName(date.month(), QLocale::LongFormat);
        else out += c.monthName(date.month(), QLocale::LongFormat).left(1);
        break;
      case Token::Day: out += padded(date.day(), t.count); break;
      case Token::Weekday:
        if (t.text == u"a") out += t.count == 3 ? QString(chineseDay) : QStringLiteral("星期") + chineseDay;
        else if (s.chinese) out += (t.count == 3 ? QStringLiteral("周") : QStringLiteral("星期")) + chineseDay;
        else out += c.dayName(date.dayOfWeek(), t.count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case Token::Hour: out += padded(twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour, t.count); break;
      case Token::Minute: out += padded(minute, t.count); break;
      case Token::Second: out += padded(second, t.count); break;
      case Token::Elapsed: {
        const qint64 value = t.text == u"h" ? total / 3600 : t.text == u"m" ? total / 60 : total;
        out += native_part(QStringLiteral("%1").arg(value, t.count, 10, QLatin1Char('0')), value, s.native, true);
        break;
      }
      case Token::AmPm: {
        const bool pm = hour >= 12;
        if (t.text == u"A/P") out += pm ? u'p' : u'a';
        else if (s.chinese && t.text == u"AM/PM") out += pm ? QStringLiteral("下午") : QStringLiteral("上午");
        else out += t.text.split(u'/').value(pm ? 1 : 0);
        break;
      }
      case Token::Denominator: out += t.text; break;
      case Token::Point:
        if (fractionDigits > 0 && i > 0 && i + 1 < ts.size() && ts[i + 1].kind == Token::Digit &&
            (ts[i - 1].kind == Token::Second || ts[i - 1].kind == Token::Elapsed)) {
          out += u'.' + fraction;
          while (i + 1 < ts.size() && ts[i + 1].kind == Token::Digit) ++i;
        } else {
          out += u'.';
        }
        break;
      case Token::Digit: out += t.text; break;
      case Token::Slash: out += u'/'; break;
      case Token::Comma: out += u','; break;
      case Token::Percent: out += u'%'; break;
      default: break;
    }
  }
  return out;
}

bool holds(const Section& s, double v) {
  const QString& op = s.op;
  const double w = s.operand;
  if (op == u"<") return v < w;
  if (op == u"<=" || op == u"=<") return v <= w;
  if (op == u">") return v > w;
  if (op == u">=" || op == u"=>") return v >= w;
  if (op == u"<>") return v != w;
  return v == w;
}

}  // namespace

NumberFormat::NumberFormat(const QString& code) {
  sections_ = parse_format(code.isEmpty() ? QStringLiteral("General") : code);
  const int count = int(sections_.size());
  if (count >= 4) textSection_ = 3;
  else if (sections_.last().text) textSection_ = count - 1;
  numberSections_ = qMin(textSection_ >= 0 ? textSection_ : count, 3);
  // "@" alone shows a text as it is.
  if (textSection_ >= 0 && sections_[textSection_].tokens.size() == 1 && sections_[textSection_].tokens[0].kind == Token::At &&
      count == 1)
    dresses_ = false;
  else
    dresses_ = textSection_ >= 0;
}

qint64 NumberFormat::bytes() const {
  qint64 b = 64;
  for (const Section& s : sections_) {
    b += 64;
    for (const Token& t : s.tokens) b += 32 + t.text.size() * qint64(sizeof(QChar));
  }
  return b;
}

QString NumberFormat::shown(double v, bool date1904) const {
  if (!std::isfinite(v) || numberSections_ == 0) return number_text(v);
  // The section: by the conditions the first two carry, else the first for
  // positive numbers (and zero when there is no third), the second for
  // negative ones, the third for zero.
  int index = 0;
  const bool conditions = sections_[0].condition || (numberSections_ > 1 && sections_[1].condition);
  if (conditions) {
    if (sections_[0].condition ? holds(sections_[0], v) : v >= 0) index = 0;
    else if (numberSections_ > 1 && (!sections_[1].condition || holds(sections_[1], v))) index = 1;
    else if (numberSections_ > 2) index = 2;
    else return number_text(v);
  } else if (numberSections_ == 2) {
    index = v < 0 ? 1 : 0;
  } else if (numberSections_ >= 3) {
    index = v > 0 ? 0 : v < 0 ? 1 : 2;
  }
  const Section& s = sections_[index];
  QString out;
  if (s.date || s.time) {
    if (v < -693593 || v > 2958465) return number_text(v);  // before year 1 or after 9999
    out = date_time_in(s, index == 0 ? v : std::fabs(v), date1904);
  } else {
    // Only the first section shows the minus sign; the others show it as
    // their text says.
    out = number_in(s, std::fabs(v), index == 0 && v < 0);
  }
  return s.native > 0 ? native_text(out, s.native) : out;
}

QString NumberFormat::shownText(QStringView text) const {
  if (!dresses_) return text.toString();
  // Empty, not null, for an empty text section (";;;" hides a text too).
  QString out(0, QChar());
  for (const Token& t : sections_[textSection_].tokens) {
    if (t.kind == Token::At) out += text;
    else if (t.kind == Token::Literal) out += native_text(t.text, 0);
  }
  return out;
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

const NumberFormat* StyleFormats::format(int style) const {
  return style >= 0 && style < styles_.size() ? &formats_[styles_[style]] : nullptr;
}

QString StyleFormats::shown(int style, double v, bool date1904) const {
  const NumberFormat* f = format(style);
  return f ? f->shown(v, date1904) : number_text(v);
}

QString StyleFormats::shownText(int style, QStringView text) const {
  const NumberFormat* f = format(style);
  return f && f->dressesText() ? f->shownText(text) : QString();
}

}  // namespace excel
