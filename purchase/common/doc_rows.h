#pragma once
// What the purchase saves share when they write a document: the values the
// window hands over (a header and its grid lines as maps by lower-case column
// name), read back as text, number or date, and written as rows that name
// their columns. They run on the account-set connection.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace purchase {

// prindx in its column order; every insert names its columns.
extern const QStringList kHeaderColumns;

QString text_of(const QVariantMap& m, const char* key);
double number_of(const QVariantMap& m, const char* key);
bool has_goods(const QVariantMap& line);
// Blank text counts as none.
QVariant null_if_empty(const QVariant& v);
// A date column's value (date, date-time or "yyyy-MM-dd..." text); invalid
// for none.
QDate date_of(const QVariant& v);
// A production date as the line tables store it: midnight of the date, or
// null for none.
QVariant stored_date(const QDate& d);
// The saving moment as the price history keeps it.
QString moment(const QDateTime& t);

// Inserts a row naming its columns. `values` are in the order of `columns`
// (at most 64); a null value leaves the column to its default (null where it
// has none), so a header row read from a window never overrides a not-null
// default. The statement text of each set of columns is made once.
void insert_values(const QString& table, const QStringList& columns, const QVariantList& values);
// The same from values by column name; names missing count as null.
void insert_row(const QString& table, const QStringList& columns, const QVariantMap& values);
// The first row of a query as a map by lower-case column name (empty: none).
QVariantMap read_row(const QString& sql, const QVariantList& values);
// Rows of a query as maps by lower-case column name.
QList<QVariantMap> read_rows(const QString& sql, const QVariantList& values);
bool uses_serials(const QString& spbm);

}  // namespace purchase
