/*
 * Turns a schema script written for two engines into plain statements for one, runs them, and
 * copies tables between connections. Lines are first filtered by engine and joined into
 * statements; type words and case-blind keys are then replaced in each finished statement. A copy
 * hands the rows read from one connection to the other's load() and then moves the id sequence
 * past the copied ids. These functions open no transaction themselves, so a caller who wants all
 * or nothing has to hold one.
 */
#include "platform/db/script.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace db {

QStringList script_statements(const QString& text, Engine engine) {
  const bool pg = engine == Engine::PostgreSQL;
  QStringList out;
  QString cur;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (QString line : lines) {
    QString t = line.trimmed();
    if (t.startsWith(QLatin1String("--@pg "))) {
      if (!pg) continue;
      t = t.mid(6);
    } else if (t.startsWith(QLatin1String("--@sqlite "))) {
      if (pg) continue;
      t = t.mid(10);
    } else if (t.startsWith(QLatin1String("--")) || t.isEmpty()) {
      continue;
    }
    cur += t + QLatin1Char('\n');
    if (t.endsWith(QLatin1Char(';'))) {
      cur.chop(2);  // ";\n"
      out << cur;
      cur.clear();
    }
  }
  // A last statement without its ';' still counts.
  if (!cur.trimmed().isEmpty()) out << cur.trimmed();

  // Whole words in capitals only: DATETIME is replaced, datetime and LAST_DATETIME are not. Quoted
  // text is not spared.
  static const QRegularExpression datetimeWord(QStringLiteral("\\bDATETIME\\b"));
  static const QRegularExpression floatWord(QStringLiteral("\\bFLOAT\\b"));
  static const QRegularExpression bitWord(QStringLiteral("\\bBIT\\b"));
  static const QRegularExpression blobWord(QStringLiteral("\\bBLOB\\b"));
  // ASCII_LOWER(col): the case-blind key that Connection::ciEquals compares.
  static const QRegularExpression asciiLower(QStringLiteral("\\bASCII_LOWER\\(([^()]*)\\)"));
  for (QString& s : out) {
    s.replace(datetimeWord, pg ? QStringLiteral("timestamp") : QStringLiteral("datetime"));
    s.replace(floatWord, pg ? QStringLiteral("double precision") : QStringLiteral("float"));
    s.replace(bitWord, QStringLiteral("smallint"));
    s.replace(blobWord, pg ? QStringLiteral("bytea") : QStringLiteral("blob"));
    // Searched again from the start after each replacement, because the old match's positions no
    // longer fit the changed text.
    for (auto m = asciiLower.match(s); m.hasMatch(); m = asciiLower.match(s))
      s.replace(m.capturedStart(), m.capturedLength(), ascii_lower(engine, m.captured(1).trimmed()));
  }
  return out;
}

void run_script(Connection& c, const QString& text) {
  for (const QString& s : script_statements(text, c.engine())) c.execDirect(s);
}

QStringList table_names(Connection& c) {
  QStringList t;
  if (c.engine() == Engine::PostgreSQL) {
    // Every schema's tables but the system's; outside public with the schema.
    Query q = c.run(QStringLiteral(
        "select case when n.nspname = 'public' then c.relname else n.nspname || '.' || c.relname end "
        "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
        "where c.relkind in ('r', 'p') and c.relname !~ '^pg_' and n.nspname <> 'information_schema'"));
    while (q.next()) t << q.value(0).toString();
  } else {
    t = c.database().tables(QSql::Tables);
    t.removeIf([](const QString& n) { return n.startsWith(QLatin1String("sqlite_")); });
  }
  t.sort(Qt::CaseInsensitive);
  return t;
}

void copy_table(Connection& from, Connection& to, const QString& table) {
  Query src = from.run(QStringLiteral("select * from %1").arg(table));
  const int n = src.columnCount();
  if (n == 0) return;
  QStringList cols;
  for (int i = 0; i < n; ++i) cols << src.columnName(i);
  to.load(table, cols, src);
  // Asked only when there is an id column: PostgreSQL raises an error when asked for the sequence
  // of a column the table lacks.
  if (cols.contains(QStringLiteral("id"), Qt::CaseInsensitive)) follow_id_sequence(to, table);
}

void follow_id_sequence(Connection& c, const QString& table) {
  // Ids were copied as they were: a serial id's sequence must follow them, or
  // the next row the program adds would take an id already in use.
  if (c.engine() != Engine::PostgreSQL ||
      c.scalar(QStringLiteral("select pg_get_serial_sequence(cast(? as text), 'id')"), {table.toLower()})
          .isNull())
    return;
  // With a largest id of 57 the next row gets 58. On an empty table the sequence is set to 1 and
  // marked unused, so the first row gets 1.
  c.run(QStringLiteral("select setval(pg_get_serial_sequence(cast(? as text), 'id'), "
                       "coalesce(max(id), 1), max(id) is not null) from %1").arg(table),
        {table.toLower()});
}

}  // namespace db
