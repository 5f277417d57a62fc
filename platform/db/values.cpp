/*
 * Turns dates into fixed 19-character text and reads values of varying type back into dates,
 * numbers and flags. On the way out, stampInto() lays down the digits for stamp_chars(),
 * date_text() and datetime_text(). On the way in, to_datetime() takes typed dates directly, tries
 * read_stamp() on text and then falls back on Qt's parser; to_date() keeps the day of its result.
 * An invalid date becomes a null text or false, and a null value an invalid date, 0 or false.
 */
#include "platform/db/values.h"

#include <QFileInfo>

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
  // Part i has its separator at 4 + 3i and two digits after it: the hour (i = 2) puts a blank at
  // 10 and digits at 11 and 12. The last digit lands at 18, so buf needs 19 bytes and gets no NUL.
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

// On false buf is left untouched, so the caller must not read it.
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

// Seconds are cut, not rounded: 14:05:59 gives 14:05:00.
QString minute_text(const QDateTime& dt) {
  return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QStringLiteral(":00")
                      : QString();
}

namespace {

// 'yyyy-MM-dd' or 'yyyy-MM-dd hh:mm:ss' (or with a 'T'), the forms both
// engines hand back, read without the format parser, which costs more than
// the query; anything else is left to it.
bool read_stamp(const QString& s, QDateTime* out) {
  const qsizetype n = s.size();
  // Fixing the length first keeps every index below within the text.
  if (n != 10 && n != 19) return false;
  auto digits = [&](int from, int count, int* value) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
      const char16_t c = s.at(i).unicode();
      if (c < u'0' || c > u'9') return false;
      v = v * 10 + (c - u'0');
    }
    *value = v;
    return true;
  };
  int y, mo, d, h = 0, mi = 0, se = 0;
  if (!digits(0, 4, &y) || s.at(4) != u'-' || !digits(5, 2, &mo) || s.at(7) != u'-' || !digits(8, 2, &d))
    return false;
  if (n == 19 && ((s.at(10) != u' ' && s.at(10) != u'T') || !digits(11, 2, &h) || s.at(13) != u':' ||
                  !digits(14, 2, &mi) || s.at(16) != u':' || !digits(17, 2, &se)))
    return false;
  // Digits alone prove no date: 2023-02-30 gets this far and is refused here.
  const QDate date(y, mo, d);
  const QTime time(h, mi, se);
  if (!date.isValid() || !time.isValid()) return false;
  *out = QDateTime(date, time);
  return out->isValid();
}

}  // namespace

QDateTime to_datetime(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return {};
  QDateTime quick;
  if (read_stamp(s, &quick)) return quick;
  // Reached by text read_stamp() refuses: "2024-03-05 14:07" has 16 characters and matches the
  // fourth pattern.
  for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                        "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
    const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
    if (dt.isValid()) return dt;
  }
  return QDateTime::fromString(s, Qt::ISODate);
}

QDate to_date(const QVariant& v) { return to_datetime(v).date(); }

void pin_time_zone() {
  // A TZ that is set but empty counts as set and stays.
  if (qEnvironmentVariableIsSet("TZ")) return;
  // Without the file the C library keeps to UTC; say so once.
  qputenv("TZ", QFileInfo::exists(QStringLiteral("/etc/localtime")) ? ":/etc/localtime" : "UTC");
}

double to_double(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

qint64 to_int64(const QVariant& v) {
  if (v.isNull()) return 0;
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  // Text such as "12.7" is no whole number to toLongLong(), so it goes through double and is cut
  // to 12; text that is no number gives 0.
  return ok ? n : static_cast<qint64>(v.toDouble());
}

bool to_flag(const QVariant& v) {
  if (v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed().toLower();
    // Other text is false, even "2", while a numeric 2 is true below.
    return s == QLatin1String("1") || s == QLatin1String("t") || s == QLatin1String("true");
  }
  return v.toLongLong() != 0;
}

}  // namespace db
