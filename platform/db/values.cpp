#include "platform/db/values.h"

namespace db {
namespace {

// Dates are formatted on every bound value: done by hand, the locale-aware
// formatter costs more than the statement itself.
void stampInto(char* buf, const QDate& d, int h, int m, int s) {
  const int y = d.year();
  const int parts[] = {d.month(), d.day(), h, m, s};
  buf[0] = char('0' + y / 1000 % 10);
  buf[1] = char('0' + y / 100 % 10);
  buf[2] = char('0' + y / 10 % 10);
  buf[3] = char('0' + y % 10);
  const char seps[] = {'-', '-', ' ', ':', ':'};
  for (int i = 0; i < 5; ++i) {
    buf[4 + i * 3] = seps[i];
    buf[5 + i * 3] = char('0' + parts[i] / 10);
    buf[6 + i * 3] = char('0' + parts[i] % 10);
  }
}

QString stamp(const QDate& d, int h, int m, int s) {
  char buf[19];
  stampInto(buf, d, h, m, s);
  return QString::fromLatin1(buf, 19);
}

}  // namespace

bool stamp_chars(const QVariant& v, char* buf) {
  if (v.typeId() == QMetaType::QDate) {
    const QDate d = v.toDate();
    if (!d.isValid()) return false;
    stampInto(buf, d, 0, 0, 0);
    return true;
  }
  const QDateTime dt = v.toDateTime();
  if (!dt.isValid()) return false;
  const QTime t = dt.time();
  stampInto(buf, dt.date(), t.hour(), t.minute(), t.second());
  return true;
}

QString date_text(const QDate& d) { return d.isValid() ? stamp(d, 0, 0, 0) : QString(); }

QString datetime_text(const QDateTime& dt) {
  if (!dt.isValid()) return QString();
  const QTime t = dt.time();
  return stamp(dt.date(), t.hour(), t.minute(), t.second());
}

QString minute_text(const QDateTime& dt) {
  return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QStringLiteral(":00")
                      : QString();
}

QDateTime to_datetime(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return {};
  for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                        "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
    const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
    if (dt.isValid()) return dt;
  }
  return QDateTime::fromString(s, Qt::ISODate);
}

QDate to_date(const QVariant& v) { return to_datetime(v).date(); }

double to_double(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

qint64 to_int64(const QVariant& v) {
  if (v.isNull()) return 0;
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  return ok ? n : static_cast<qint64>(v.toDouble());
}

bool to_flag(const QVariant& v) {
  if (v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("1") || s == QLatin1String("t") || s == QLatin1String("true");
  }
  return v.toLongLong() != 0;
}

}  // namespace db
