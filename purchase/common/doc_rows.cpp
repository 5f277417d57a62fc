/*
 * Carries purchase documents between value maps and rows of the account-set database. The readers
 * at the top turn map entries into text, numbers and dates; the functions below build inserts from
 * such maps and return query rows in the same form.
 */
#include "purchase/common/doc_rows.h"

#include "platform/db/connection.h"
#include "shell/dm1.h"

namespace purchase {

const QStringList kHeaderColumns = {
    "id",   "rq",   "dwbm",  "djbh",  "djlx",  "zy",         "jsr",        "bmbm",
    "je",   "zdr",  "hcd",   "hcbz",  "djgs",  "xjyhbm",     "sfje",       "ye",
    "ckbm", "skrq", "ckbm2", "hh",    "dj",    "dzbz",       "kpje",       "kh",
    "draft", "ifcheck", "project_bm", "project_mc", "yhje", "taxje", "zhekou", "in_out_flag"};

QString text_of(const QVariantMap& m, const char* key) { return m.value(QLatin1String(key)).toString().trimmed(); }
// A missing key, a null or text that is no number counts as 0.
double number_of(const QVariantMap& m, const char* key) { return m.value(QLatin1String(key)).toDouble(); }
bool has_goods(const QVariantMap& line) { return !text_of(line, "spbm").isEmpty(); }

QVariant null_if_empty(const QVariant& v) {
  // Text with content goes back untrimmed, and a zero is kept since it is not blank.
  return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
}

QDate date_of(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return {};
  // "2024-03-05 10:20:00" is cut to "2024-03-05"; text in another form, such as "2024/3/5", gives
  // an invalid date.
  return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QVariant stored_date(const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

QString moment(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

void insert_row(const QString& table, const QStringList& columns, const QVariantMap& values) {
  QStringList names, marks;
  QVariantList bound;
  for (const QString& col : columns) {
    // Names, marks and bound values grow together, so each mark meets its own value: with rq null,
    // the columns id, rq, zy give "(id,zy) values (?,?)".
    if (!values.contains(col) || values.value(col).isNull()) continue;
    names << col;
    marks << QStringLiteral("?");
    bound << values.value(col);
  }
  account_db().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    bound);
}

QVariantMap read_row(const QString& sql, const QVariantList& values) {
  QVariantMap out;
  db::Query q = account_db().run(sql, values);
  if (!q.next()) return out;
  // Lower-case keys let a lookup work however the query spells its columns; of two columns with
  // one name, the later value stays.
  for (int i = 0; i < q.columnCount(); ++i) out.insert(q.columnName(i).toLower(), q.value(i));
  return out;
}

QList<QVariantMap> read_rows(const QString& sql, const QVariantList& values) {
  QList<QVariantMap> out;
  db::Query q = account_db().run(sql, values);
  while (q.next()) {
    QVariantMap row;
    for (int i = 0; i < q.columnCount(); ++i) row.insert(q.columnName(i).toLower(), q.value(i));
    out << row;
  }
  return out;
}

bool uses_serials(const QString& spbm) {
  // A null flag converts to 0 and so means no serials.
  return account_db().scalar(QStringLiteral("select isusesn from spbm where spbm = ?"), {spbm}).toInt() != 0;
}

}  // namespace purchase
