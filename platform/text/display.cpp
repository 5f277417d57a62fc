/*
 * Turns a value into its shown text, choosing by the stored type first and then by the format.
 * Strings get a second look: under a number mask they are read as numbers, otherwise as date
 * stamps, and what fits neither comes back unchanged. No call leaves state behind for the next.
 */
#include "platform/text/display.h"

#include <QDateTime>
#include <QRegularExpression>

#include "platform/text/numfmt.h"

namespace text {
namespace {

// The pattern checks only the shape: "2024-02-30" matches but gives an invalid date, so
// display_value keeps the string. Fractions of a second are dropped.
QDateTime stampOf(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d([ T]\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?)?$"));
  if (s.size() < 10 || !re.match(s).hasMatch()) return {};
  const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
  if (s.size() == 10) return QDateTime(d, QTime(0, 0));
  return QDateTime(d, QTime::fromString(s.mid(11, 8), QStringLiteral("hh:mm:ss")));
}

// Without a format, a stamp at exactly midnight shows as a bare date.
QString dateText(const QDateTime& dt, const QString& format) {
  if (!format.isEmpty()) return dt.toString(format);
  return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                  : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

bool is_number(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
      return true;
    default:
      return false;
  }
}

// One format string serves numbers and dates; a letter or dash, as in "yyyy-MM-dd", rules out a
// number mask.
bool is_number_mask(const QString& f) {
  if (f.isEmpty()) return false;
  for (QChar c : f)
    if (c != QLatin1Char('0') && c != QLatin1Char('#') && c != QLatin1Char(',') && c != QLatin1Char('.')) return false;
  return true;
}

double mask_value(double value, const QString& mask) {
  // Decimals are the characters after the first dot: "#,##0.00" has 8, the dot at index 5, so 8 -
  // 5 - 1 = 2.
  const int dot = static_cast<int>(mask.indexOf(QLatin1Char('.')));
  return round_to(value, dot < 0 ? 0 : static_cast<int>(mask.size()) - dot - 1);
}

QString display_value(const QVariant& v, const QString& format) {
  if (v.isNull() || !v.isValid()) return {};
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return is_number_mask(format) ? format_mask(v.toDouble(), format) : plain_number(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
      return is_number_mask(format) ? format_mask(v.toDouble(), format) : v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime: return dateText(v.toDateTime(), format);
    case QMetaType::QDate: return dateText(QDateTime(v.toDate(), QTime(0, 0)), format);
    default: break;
  }
  const QString s = v.toString();
  if (is_number_mask(format)) {
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? format_mask(d, format) : s;
  }
  const QDateTime dt = stampOf(s);
  if (dt.isValid()) return dateText(dt, format);
  return s;
}

}  // namespace text
