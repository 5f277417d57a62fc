#include "platform/text/numfmt.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace text {
namespace {

// The digits of |value| rounded half away from zero to `decimals` places, on
// its 15-significant-digit decimal text: whole part and exactly `decimals`
// fraction digits. Plain chars: documents round every line several times.
struct Rounded {
  char whole[400];  // up to 309 digits before the point
  int wholeLen = 0;
  char frac[32];
  int fracLen = 0;
};

// The 15 significant digits of a > 0, rounded half up as Qt's
// QByteArray::number(a, 'e', 14) gives them (printf would round an exact tie
// to even), and the power of ten of the first.
void fifteen_digits(double a, char* digits, int& n, int& exp) {
  // 17 correctly rounded digits decide the 15th unless the two after it read
  // "50": then the tie may be exact, and Qt's own conversion decides.
  char buf[40];
  const auto end = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 16).ptr;
  *end = 0;
  // buf: d.dddddddddddddddde±XX
  char d17[17];
  int k = 0;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') d17[k++] = *p;
  exp = std::atoi(p + 1);
  if (d17[15] == '5' && d17[16] == '0') {
    const QByteArray e = QByteArray::number(a, 'e', 14);
    n = 0;
    const char* q = e.constData();
    for (; *q != 'e'; ++q)
      if (*q != '.') digits[n++] = *q;
    exp = std::atoi(q + 1);
    return;
  }
  std::memcpy(digits, d17, 15);
  n = 15;
  if (d17[15] >= '5') {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';  // 9.99…→10.0…: the trailing digit is a zero
      ++exp;
    }
  }
}

void roundDecimal(double value, int decimals, Rounded& r) {
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  const double a = std::fabs(value);
  r.whole[0] = '0';
  r.wholeLen = 1;
  r.fracLen = decimals;
  std::memset(r.frac, '0', sizeof r.frac);
  if (a == 0.0 || !std::isfinite(a)) return;
  char digits[20];
  int n = 0;
  int exp = 0;
  fifteen_digits(a, digits, n, exp);
  // Place value of digits[i] is 10^(exp - i); keep digits down to 10^-decimals.
  int keep = exp + decimals + 1;  // number of leading digits kept
  if (keep <= 0) {
    if (keep == 0 && digits[0] >= '5') {
      digits[0] = '1';
      n = 1;
      exp = -decimals;
    } else {
      return;
    }
  } else if (keep < n) {
    const bool up = digits[keep] >= '5';
    n = keep;
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        std::memmove(digits + 1, digits, size_t(n));
        digits[0] = '1';
        ++n;
        ++exp;
      }
    }
  }
  // Lay the digits out around the decimal point.
  r.wholeLen = 0;
  for (int i = 0; i < n; ++i) {
    const int place = exp - i;
    if (place >= 0) r.whole[r.wholeLen++] = digits[i];
    else if (-place <= decimals) r.frac[-place - 1] = digits[i];
  }
  for (int place = exp - n; place >= 0; --place) r.whole[r.wholeLen++] = '0';
  if (r.wholeLen == 0) r.whole[r.wholeLen++] = '0';
}

}  // namespace

QString format_mask(double value, const QString& mask) {
  const int dot = mask.indexOf(QLatin1Char('.'));
  const QString fracMask = dot < 0 ? QString() : mask.mid(dot + 1);
  const QString intMask = dot < 0 ? mask : mask.left(dot);
  const int decimals = static_cast<int>(fracMask.size());
  const int required = static_cast<int>(fracMask.count(QLatin1Char('0')));
  const bool group = intMask.contains(QLatin1Char(','));

  Rounded r;
  roundDecimal(value, decimals, r);
  QString whole = QString::fromLatin1(r.whole, r.wholeLen);
  QString frac = QString::fromLatin1(r.frac, r.fracLen);
  while (frac.size() > required && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  if (group) {
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
  }
  const bool zero = whole == QLatin1String("0") && frac.count(QLatin1Char('0')) == frac.size();
  QString out = whole;
  if (!frac.isEmpty()) out += QLatin1Char('.') + frac;
  if (value < 0 && !zero) out.prepend(QLatin1Char('-'));
  return out;
}

double round_to(double value, int decimals) {
  // Infinity and NaN stay what they are: no test on the rounded value takes
  // them for 0, and the save's checks name them.
  if (!std::isfinite(value)) return value;
  // A whole number below 10^15 is its own 15-digit text: rounding to any
  // number of places leaves it as it is. Quantities mostly are.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) return value == 0.0 ? 0.0 : value;
  Rounded r;
  roundDecimal(value, decimals, r);
  char text[440];
  int n = 0;
  if (value < 0) text[n++] = '-';
  std::memcpy(text + n, r.whole, size_t(r.wholeLen));
  n += r.wholeLen;
  text[n++] = '.';
  std::memcpy(text + n, r.frac, size_t(r.fracLen));
  n += r.fracLen;
  text[n] = 0;
  const double out = std::strtod(text, nullptr);
  return out == 0.0 ? 0.0 : out;  // no negative zero
}

double round6(double value) { return round_to(value, 6); }

QString decimals_mask(int decimals) {
  if (decimals <= 0) return QStringLiteral("0");
  return QStringLiteral("0.") + QString(decimals, QLatin1Char('#'));
}

QString plain_number(double value) {
  if (value == 0.0) return QStringLiteral("0");
  QString s = QString::number(value, 'g', 15);
  if (s.contains(QLatin1Char('e'))) {
    // Write small and large numbers out in full.
    return format_mask(value, QStringLiteral("0.") + QString(20, QLatin1Char('#')));
  }
  return s;
}

bool number_in_range(double value) { return std::isfinite(value) && std::fabs(value) <= kNumberBound; }

bool date_in_range(const QDate& d) { return d.isValid() && d >= QDate(1900, 1, 1) && d <= QDate(2099, 12, 31); }

const QString kDateOutOfRangeAfterName = QStringLiteral("必须在1900-01-01至2099-12-31之间。  ");
const QString kDateOutOfRange = QStringLiteral("日期") + kDateOutOfRangeAfterName;
const QString kDateUnfinished = QStringLiteral("日期不完整，请输入完整的日期。  ");

QDate typed_date(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
    return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
  const QStringList parts = t.split(QRegularExpression(QStringLiteral("[-/.]")));
  if (parts.size() != 3 || parts[0].size() != 4) return {};
  bool y = false, m = false, d = false;
  const QDate date(parts[0].toInt(&y), parts[1].toInt(&m), parts[2].toInt(&d));
  return y && m && d && parts[1].size() <= 2 && parts[2].size() <= 2 ? date : QDate();
}

}  // namespace text
