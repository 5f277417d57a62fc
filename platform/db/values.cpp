#include "platform/db/values.h"

namespace db {

QString date_text(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")
                     : QString();
}

QString datetime_text(const QDateTime& dt) {
  return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

QString minute_text(const QDateTime& dt) {
  return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QStringLiteral(":00")
                      : QString();
}

QVariant to_bindable(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QDate:
      return v.toDate().isValid() ? QVariant(date_text(v.toDate())) : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::QDateTime:
      return v.toDateTime().isValid() ? QVariant(datetime_text(v.toDateTime()))
                                      : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::Bool:
      return QVariant(v.toBool() ? 1 : 0);
    default:
      return v;
  }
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
