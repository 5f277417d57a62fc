#include "platform/db/lock_check.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include "platform/db/connection.h"
#include "platform/db/error.h"

namespace db {

namespace {

// What the header lock stands for besides the headers: every document's
// lines, and the balances and last prices the documents move. The steps of
// the books write them only under that lock.
const QSet<QString>& header_rows() {
  static const QSet<QString> rows = {
      // lines of documents
      QStringLiteral("jhd"), QStringLiteral("jhthd"), QStringLiteral("xsd"), QStringLiteral("xsthd"),
      QStringLiteral("lsd"), QStringLiteral("lsthd"), QStringLiteral("jjd"), QStringLiteral("jjhcd"),
      QStringLiteral("jcd"), QStringLiteral("jchrd"), QStringLiteral("wtfh"), QStringLiteral("wtjs"),
      QStringLiteral("wtth"), QStringLiteral("wttj"), QStringLiteral("fyzc"), QStringLiteral("qtsy"),
      QStringLiteral("yfkzj"), QStringLiteral("yfkjs"), QStringLiteral("yskzj"), QStringLiteral("yskjs"),
      QStringLiteral("fkd"), QStringLiteral("skd"), QStringLiteral("ccprk"), QStringLiteral("lld"),
      QStringLiteral("tld"), QStringLiteral("ccpck"), QStringLiteral("bsd"), QStringLiteral("byd"),
      QStringLiteral("chyk"), QStringLiteral("chtj"), QStringLiteral("zzcx"),
      // balances and last prices; a partner's and an account's balances are
      // columns of their master records
      QStringLiteral("wldwbm.balance"), QStringLiteral("xjyhbm.balance"), QStringLiteral("sptz"), QStringLiteral("sppctz"), QStringLiteral("jjsptz"), QStringLiteral("jcsptz"),
      QStringLiteral("wtdxtz"), QStringLiteral("pricetrack"), QStringLiteral("pricetracktuihuo")};
  return rows;
}

// The lines of the other headers of the order, under their header's lock.
const QHash<QString, QString>& lines_of() {
  static const QHash<QString, QString> lines = {
      {QStringLiteral("billtrackspbm"), QStringLiteral("billtrack")},
      {QStringLiteral("billtrackspbmsumtable"), QStringLiteral("billtrack")},
      {QStringLiteral("jhdd"), QStringLiteral("prindxdd")},
      {QStringLiteral("xsdd"), QStringLiteral("prindxdd")},
      {QStringLiteral("lsdcg"), QStringLiteral("prindxcg")}};
  return lines;
}

bool is_word(QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); }

// The statement's words (lower case) and its single characters of
// punctuation; quoted text and bound marks are left out.
QStringList tokens(const QString& sql) {
  QStringList out;
  const QString s = sql.toLower();
  for (qsizetype i = 0; i < s.size();) {
    const QChar ch = s[i];
    if (ch == QLatin1Char('\'')) {
      for (++i; i < s.size() && s[i] != QLatin1Char('\''); ++i) {
      }
      ++i;
    } else if (is_word(ch)) {
      const qsizetype start = i;
      while (i < s.size() && is_word(s[i])) ++i;
      out << s.mid(start, i - start);
    } else {
      if (!ch.isSpace()) out << QString(ch);
      ++i;
    }
  }
  return out;
}

// Words after a table that are not its alias.
bool ends_table(const QString& word) {
  static const QSet<QString> words = {
      QStringLiteral("where"),  QStringLiteral("join"),   QStringLiteral("left"),   QStringLiteral("right"),
      QStringLiteral("inner"),  QStringLiteral("outer"),  QStringLiteral("cross"),  QStringLiteral("full"),
      QStringLiteral("on"),     QStringLiteral("group"),  QStringLiteral("order"),  QStringLiteral("having"),
      QStringLiteral("union"),  QStringLiteral("limit"),  QStringLiteral("set"),    QStringLiteral("values"),
      QStringLiteral("select"), QStringLiteral("except"), QStringLiteral("using"),  QStringLiteral("offset"),
      QStringLiteral("for"),    QStringLiteral("returning"), QStringLiteral("natural"), QStringLiteral("default")};
  return words.contains(word);
}

QStringList parse_tables(const QString& sql) {
  const QStringList t = tokens(sql);
  QStringList out;
  auto table_at = [&](qsizetype& i) -> bool {
    // schema.table: the table
    if (i + 2 < t.size() && t[i + 1] == QLatin1String(".") && is_word(t[i + 2][0])) i += 2;
    if (i >= t.size() || !is_word(t[i][0])) return false;
    if (!out.contains(t[i])) out << t[i];
    ++i;
    return true;
  };
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QString& w = t[i];
    const bool from = w == QLatin1String("from");
    if (!from && w != QLatin1String("join") && w != QLatin1String("into") && w != QLatin1String("update")) continue;
    qsizetype j = i + 1;
    if (!table_at(j)) continue;
    // from a x, b y: every table of the list
    while (from) {
      if (j < t.size() && t[j] == QLatin1String("as")) ++j;
      if (j < t.size() && is_word(t[j][0]) && !ends_table(t[j])) ++j;
      if (j >= t.size() || t[j] != QLatin1String(",")) break;
      ++j;
      if (!table_at(j)) break;
    }
    i = j - 1;
  }
  // The balances kept in master records, read by name or with every column.
  static const QList<std::pair<QString, QStringList>> balances = {
      {QStringLiteral("wldwbm"), {QStringLiteral("qmys"), QStringLiteral("qmyf")}},
      {QStringLiteral("xjyhbm"), {QStringLiteral("qmye")}}};
  for (const auto& [table, columns] : balances) {
    if (!out.contains(table)) continue;
    bool read = t.contains(QStringLiteral("*"));
    for (const QString& column : columns) read = read || t.contains(column);
    if (read) out << table + QStringLiteral(".balance");
  }
  return out;
}

}  // namespace

namespace detail {

const QStringList& tables_named(const QString& sql) {
  // The statements of a save run again for each of its lines.
  thread_local QHash<QString, QStringList> parsed;
  auto it = parsed.constFind(sql);
  if (it == parsed.constEnd()) it = parsed.insert(sql, parse_tables(sql));
  return *it;
}

bool lock_stands_for(const QString& lock, const QString& table) {
  if (lock == table) return true;
  if (lock == QLatin1String("prindx")) return header_rows().contains(table);
  const auto it = lines_of().constFind(table);
  return it != lines_of().constEnd() && *it == lock;
}

namespace {

// The tables each connection's open transaction read before a lock standing
// for them, with the first statement that read each; kept beside the
// connections, which run on several threads.
QMutex g_mutex;
QHash<const Connection*, QHash<QString, QString>> g_reads;

}  // namespace

void note_reads(const Connection& c, const QString& sql, const QStringList& held) {
  const QStringList& tables = tables_named(sql);
  const QMutexLocker lock(&g_mutex);
  QHash<QString, QString>& reads = g_reads[&c];
  for (const QString& table : tables) {
    if (reads.contains(table)) continue;
    bool locked = false;
    for (const QString& l : held)
      if (lock_stands_for(l, table)) {
        locked = true;
        break;
      }
    if (!locked) reads.insert(table, sql);
  }
}

void check_reads(const Connection& c, const QStringList& locks) {
  QHash<QString, QString> reads;
  {
    const QMutexLocker lock(&g_mutex);
    reads = g_reads.value(&c);
  }
  for (auto it = reads.constBegin(); it != reads.constEnd(); ++it)
    for (const QString& lock : locks)
      if (lock_stands_for(lock, it.key())) {
        throw DbError(QStringLiteral("%1 read before the lock of %2: a step decides from what it reads under its lock")
                          .arg(it.key(), lock),
                      it.value());
      }
}

void forget_reads(const Connection& c) {
  const QMutexLocker lock(&g_mutex);
  g_reads.remove(&c);
}

}  // namespace detail

}  // namespace db
