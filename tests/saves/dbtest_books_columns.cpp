// The table of the books the check (tests/support/books_check) keeps: every
// numeric column of every table of an account set is either named by a rule
// of the check or listed with why it holds no balance, and every table is
// either part of the books or listed as outside them. A column or table added
// to the schema fails here until the check knows it.
#include <QtTest>

#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"

namespace {

// The numeric columns of a table, lower case, as the engine holds them.
QStringList numeric_columns(db::Connection& c, const QString& table) {
  QStringList out;
  if (test::engine() == db::Engine::PostgreSQL) {
    db::Query q = c.run(QStringLiteral("select column_name, data_type from information_schema.columns "
                                       "where table_schema='public' and table_name=?"),
                        {table.toLower()});
    while (q.next()) {
      const QString type = q.value(1).toString();
      if (type == "smallint" || type == "integer" || type == "bigint" || type == "double precision" ||
          type == "real" || type == "numeric")
        out << q.value(0).toString().toLower();
    }
  } else {
    db::Query q = c.run(QStringLiteral("select name, type from pragma_table_info(?)"), {table});
    static const QRegularExpression numeric(QStringLiteral("int|float|real|double|numeric|decimal|bit"),
                                            QRegularExpression::CaseInsensitiveOption);
    while (q.next())
      if (numeric.match(q.value(1).toString()).hasMatch()) out << q.value(0).toString().toLower();
  }
  return out;
}

}  // namespace

class BooksColumnsTest : public QObject {
  Q_OBJECT
 private slots:
  void every_column_known() {
    test::AccountSet set;
    TALLYRA_REQUIRE_ENGINE();
    QVERIFY(set.ok());
    db::Connection& c = set.db();
    const QList<test::BooksColumn> columns = test::books_columns();
    const QMap<QString, QString> outside = test::tables_outside_books();
    const QStringList rules = test::books_rules();
    QMap<QString, QString> known;  // "table.column" -> the rules or the reason
    QSet<QString> books;
    QStringList faults;
    for (const test::BooksColumn& k : columns) {
      const QString key = k.table.toLower() + '.' + k.column.toLower();
      if (known.contains(key)) faults << key + " listed twice";
      known.insert(key, k.rules.isEmpty() ? k.why : k.rules);
      books.insert(k.table.toLower());
      if (k.rules.isEmpty() == k.why.isEmpty()) faults << key + ": either rules or a reason";
      for (const QString& r : k.rules.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        if (!rules.contains(r)) faults << key + ": no rule \"" + r + "\"";
    }
    QSet<QString> outsideLower;
    for (auto it = outside.cbegin(); it != outside.cend(); ++it) outsideLower.insert(it.key().toLower());
    const QStringList tables = db::table_names(c);
    // The schema read as it stands: the tables and their numeric columns.
    QVERIFY(tables.contains(QStringLiteral("spbm"), Qt::CaseInsensitive));
    QVERIFY(numeric_columns(c, QStringLiteral("spbm")).contains(QStringLiteral("kcje")));
    QSet<QString> present;
    for (const QString& t : tables) {
      const QString table = t.toLower();
      present.insert(table);
      if (outsideLower.contains(table)) {
        if (books.contains(table)) faults << table + ": both in the books and outside them";
        continue;
      }
      if (!books.contains(table)) {
        faults << table + ": a table neither in the books nor outside them";
        continue;
      }
      for (const QString& column : numeric_columns(c, table))
        if (!known.contains(table + '.' + column)) faults << table + '.' + column + ": named by no rule, no reason";
    }
    for (const QString& key : known.keys()) {
      const QString table = key.section('.', 0, 0);
      if (!present.contains(table)) faults << key + ": no such table";
      else if (!numeric_columns(c, table).contains(key.section('.', 1))) faults << key + ": no such numeric column";
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }
};

TALLYRA_TEST_MAIN(BooksColumnsTest)
#include "dbtest_books_columns.moc"
