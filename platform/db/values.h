#pragma once
// Dates travel as text through these helpers only: 'yyyy-MM-dd hh:mm:ss' is what
// both engines store and compare, so a date at 00:00 equals its day exactly.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

QString date_text(const QDate& d);          // 'yyyy-MM-dd 00:00:00'
QString datetime_text(const QDateTime& dt);  // 'yyyy-MM-dd hh:mm:ss'
QString minute_text(const QDateTime& dt);    // 'yyyy-MM-dd hh:mm:00' (log times)

// Writes the 19 characters 'yyyy-MM-dd hh:mm:ss' of a valid date to buf;
// false for an invalid one.
bool stamp_chars(const QVariant& dateOrDateTime, char* buf);

// Reads a stored date whatever the engine handed back (text or a date-time).
QDateTime to_datetime(const QVariant& v);
QDate to_date(const QVariant& v);

// Called once at start: with TZ unset the C library looks at /etc/localtime
// again on every local-time conversion, and every date read makes one.
void pin_time_zone();

// Typed readers tolerant of engine differences (text numbers on SQLite, bools).
double to_double(const QVariant& v);
qint64 to_int64(const QVariant& v);
bool to_flag(const QVariant& v);

}  // namespace db
