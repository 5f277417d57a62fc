#include "platform/text/numfmt.h"

#include <cmath>

namespace text {
namespace {

// Rounds |value| to `decimals` places on its 15-significant-digit decimal text.
// Returns the digits left of the point and the `decimals` digits right of it.
void roundDecimal(double value, int decimals, QString& intPart, QString& fracPart) {
  const double a = std::fabs(value);
  intPart = QStringLiteral("0");
  fracPart = QString(decimals, QLatin1Char('0'));
  if (a == 0.0 || !std::isfinite(a)) return;
  const QString e = QString::number(a, 'e', 14);  // d.dddddddddddddde±XX
  const int ePos = e.indexOf(QLatin1Char('e'));
  QString digits = e.left(ePos);
  digits.remove(QLatin1Char('.'));
  int exp = e.mid(ePos + 1).toInt();
  // Place value of digits[i] is 10^(exp - i); keep digits down to 10^-decimals.
  int keep = exp + decimals + 1;  // number of leading digits kept
  if (keep <= 0) {
    if (keep == 0 && digits[0] >= QLatin1Char('5')) {
      digits = QStringLiteral("1");
      exp = -decimals;
      keep = 1;
    } else {
      return;
    }
  } else if (keep < digits.size()) {
    const bool up = digits[keep] >= QLatin1Char('5');
    digits.truncate(keep);
    if (up) {
      int i = keep - 1;
      while (i >= 0) {
        if (digits[i] == QLatin1Char('9')) {
          digits[i] = QLatin1Char('0');
          --i;
        } else {
          digits[i] = QChar(digits[i].unicode() + 1);
          break;
        }
      }
      if (i < 0) {
        digits.prepend(QLatin1Char('1'));
        ++exp;
        ++keep;
      }
    }
  }
  // Lay the digits out around the decimal point.
  QString whole;
  QString frac;
  for (int i = 0; i < digits.size(); ++i) {
    const int place = exp - i;
    if (place >= 0) whole += digits[i];
    else if (-place <= decimals) {
      while (frac.size() < -place - 1) frac += QLatin1Char('0');
      frac += digits[i];
    }
  }
  if (exp >= digits.size()) whole += QString(exp - digits.size() + 1, QLatin1Char('0'));
  if (whole.isEmpty()) whole = QStringLiteral("0");
  while (frac.size() < decimals) frac += QLatin1Char('0');
  intPart = whole;
  fracPart = frac;
}

}  // namespace

QString format_mask(double value, const QString& mask) {
  const int dot = mask.indexOf(QLatin1Char('.'));
  const QString fracMask = dot < 0 ? QString() : mask.mid(dot + 1);
  const QString intMask = dot < 0 ? mask : mask.left(dot);
  const int decimals = static_cast<int>(fracMask.size());
  const int required = static_cast<int>(fracMask.count(QLatin1Char('0')));
  const bool group = intMask.contains(QLatin1Char(','));

  QString whole;
  QString frac;
  roundDecimal(value, decimals, whole, frac);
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
  return format_mask(value, decimals_mask(decimals)).remove(QLatin1Char(',')).toDouble();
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

}  // namespace text
