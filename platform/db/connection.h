#pragma once
// One database connection on either engine, with bound-value statements, a
// cache of prepared statements and nesting transaction scopes.
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

#include "platform/db/error.h"

namespace db {

enum class Engine { SQLite, PostgreSQL };

struct ConnectParams {
  Engine engine = Engine::SQLite;
  QString database;  // SQLite: the file path; PostgreSQL: the database name
  QString host;      // PostgreSQL only; empty means the local socket
  int port = 0;      // 0: the driver's default
  QString user;
  QString password;
  bool readOnly = false;  // SQLite: open the file without changing it
  // SQLite: hold the file alone while open; opening fails at once when any
  // other connection (of this program or another) has it open.
  bool exclusive = false;
};

class Connection;

// A column of the current row as the engine holds it, read without building a
// QVariant: text as its UTF-8 bytes (valid until the next row), numbers as
// numbers. Other values (dates, flags, bytes) are read through value().
struct Cell {
  enum Kind : quint8 { Null, Integer, Real, Text, Other };
  Kind kind = Null;
  qint64 integer = 0;
  double real = 0;
  const char* utf8 = nullptr;
  qsizetype size = 0;
};

namespace detail {
class WriterQueue;
// A statement prepared on the engine's own handle.
class Statement {
 public:
  virtual ~Statement() = default;
  virtual void bind(int index, const QVariant& v) = 0;
  virtual void exec(int bound) = 0;  // throws DbError; `bound` values were bound
  virtual bool next() = 0;
  virtual QVariant value(int index) const = 0;
  virtual Cell cell(int) const { return {Cell::Other}; }
  virtual int columnCount() const = 0;
  virtual QString columnName(int index) const = 0;
  virtual int rowsAffected() const = 0;
  virtual void finish() = 0;
  // The session is closing and takes what the statement holds on the server
  // with it; the statement no longer reaches the session.
  virtual void detach() {}
  int columnIndex(const QString& name);
  // The value in the text format of PostgreSQL's COPY, appended to out.
  virtual void appendCopyText(int index, QByteArray& out) const;
  const QString& sql() const { return sql_; }
  bool busy = false;

 protected:
  QString sql_;
  QStringList names_;  // column names, filled on first lookup
};
}  // namespace detail

// A statement in use. Values are always bound; '?' marks each one.
class Query {
 public:
  Query(Query&& other) noexcept;
  Query& operator=(Query&&) = delete;
  ~Query();

  Query& bind(const QVariant& v);
  Query& bindAll(const QVariantList& values);
  // Runs the statement; throws DbError on failure.
  Query& exec();
  bool next();
  QVariant value(const QString& column) const;  // case-insensitive
  QVariant value(int index) const;
  // The column without a QVariant in between (long result sets read into
  // memory); text(i) is what value(i).toString() gives.
  Cell cell(int index) const;
  QString text(int index) const;
  int columnCount() const;
  QString columnName(int index) const;
  int numRowsAffected() const;

 private:
  friend class Connection;
  Query(std::shared_ptr<detail::Statement> st, Connection* owner);
  std::shared_ptr<detail::Statement> st_;
  Connection* owner_ = nullptr;
  int bindIndex_ = 0;
};

class Connection {
 public:
  explicit Connection(const QString& name);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens (closing any earlier session); false with a reason on failure.
  bool open(const ConnectParams& params, QString* error = nullptr);
  void close();
  bool isOpen() const;
  Engine engine() const { return params_.engine; }
  const ConnectParams& params() const { return params_; }
  const QString& name() const { return name_; }
  // The Qt connection of a SQLite file; PostgreSQL sessions have none.
  QSqlDatabase database() const;
  // Takes over the other connection's open PostgreSQL session, which is
  // closed there: a session may be opened ahead on another thread. False,
  // and nothing changed, when the other holds no PostgreSQL session.
  bool takeSession(Connection& other);
  // The sqlite3* or PGconn* under the connection.
  void* nativeHandle() const { return handle_; }

  Query prepare(const QString& sql);
  Query run(const QString& sql, const QVariantList& values = {});  // executed
  void exec(const QString& sql, const QVariantList& values = {});
  int execAffected(const QString& sql, const QVariantList& values = {});
  // First column of the first row; a null QVariant when there is no row.
  QVariant scalar(const QString& sql, const QVariantList& values = {});
  // Statements with no values and no caching (DDL, pragmas).
  void execDirect(const QString& sql);
  // A PostgreSQL session the server ended (a restart, a dropped network) is
  // opened again, with the sign-in's options, by the first statement after
  // it outside a transaction; that statement throws db::DbError (cause
  // ServerLost) when the server cannot be reached yet. The statement that
  // met the end failed, and is not run again.

  // Adds every row `rows` has left to `table`, its columns in the order of
  // `columns`, in the caller's transaction: on PostgreSQL as one COPY, which
  // the server takes many times faster than row-by-row inserts.
  void load(const QString& table, const QStringList& columns, Query& rows);

  // Transactions: the outermost begin starts one, inner ones join it.
  void begin();
  void commit();
  void rollback();
  bool inTransaction() const { return depth_ > 0; }
  void markRollbackOnly() { rollbackOnly_ = true; }

  // Sessions of this connection's database beside it, at most `count`, for
  // statements read side by side on other threads, each by one thread at a
  // time: opened on the first asking (on SQLite read-only), kept while this
  // connection stays open on its database and closed with it. Fewer when
  // the server refuses more.
  std::vector<Connection*> sideSessions(int count);
  void closeSideSessions();

  // Takes the lock under which "largest id + 1" is read: the whole database on
  // SQLite (taken at begin), the table on PostgreSQL.
  void lockTable(const QString& table);
  // Several at once, taken in the order's sequence whatever the list's.
  void lockTables(const QStringList& tables);
  // A write inside a transaction to a table of the order it has not locked
  // throws db::DbError, as a lock out of order does: its row locks would be
  // taken against the order's locks.
  // On while TALLYRA_LOCK_CHECK is set (every test runs with it), or after
  // setWriteCheck(true).
  static void setWriteCheck(bool on);
  void checkWrite(const QString& sql) const;

  // Dialect pieces shared by every statement writer. Case-blind compares
  // fold ASCII letters only, through ascii_lower(), so that an index on
  // ASCII_LOWER(column) in the schema serves them.
  QString ciLike(const QString& column) const;    // case-insensitive like ? escape
  QString ciEquals(const QString& column) const;  // case-insensitive = ?
  bool tableExists(const QString& table);

 private:
  friend class Query;
  friend class SessionHold;
  friend class NoLookupCache;
  void runDirect(const QString& sql);
  void reopenIfLost();
  void* connectPg(QString* error) const;
  void clearCache();
  void refreshStatistics();
  std::shared_ptr<detail::Statement> newStatement(const QString& sql);
  bool openPg(QString* error);
  QString name_;
  ConnectParams params_;
  QHash<QString, std::shared_ptr<detail::Statement>> cache_;
  void* handle_ = nullptr;  // sqlite3* owned by the Qt driver, or our own PGconn*
  std::unique_ptr<detail::WriterQueue> writers_;  // SQLite files written by several processes
  int statementSeq_ = 0;
  QElapsedTimer statsAge_;  // since the planner statistics were last renewed
  int depth_ = 0;
  bool rollbackOnly_ = false;
  bool loading_ = false;  // load() at work: its rows are not checked
  QStringList locked_;  // tables the open transaction has locked (PostgreSQL)
  std::vector<std::unique_ptr<Connection>> sides_;
  std::vector<void*> ended_;  // PGconn* the server ended, kept for statements still in use
  int held_ = 0;              // SessionHold scopes open
};

// Scope of one transaction: committed only by commit(); left any other way
// (an exception, an early return) it rolls back, so nothing half-written stays.
class Transaction {
 public:
  explicit Transaction(Connection& c);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& c_;
  bool done_ = false;
};

// Scope of a step that relies on its session across statements outside a
// transaction (a session lock it took): a lost session is not replaced
// meanwhile, so the step's statements fail rather than go on in a session
// without what it holds.
class SessionHold {
 public:
  explicit SessionHold(Connection& c);
  ~SessionHold();
  SessionHold(const SessionHold&) = delete;
  SessionHold& operator=(const SessionHold&) = delete;

 private:
  Connection& c_;
};

// The settings every PostgreSQL session starts with, as the text of the
// connection's options (benchmarks open their raw sessions with them too).
const char* pg_session_settings();
// The page cache of every SQLite session, in KiB: the pages one partner's or
// goods item's rows lie on in a grown book.
inline constexpr int kSqliteCacheKib = 65536;

// Scope in which the PostgreSQL planner keeps no per-statement lookup cache
// (memoize) in its plans; nothing on SQLite. A ledger looks each line's
// header up once, so such a cache never hits and only costs the time it
// takes to fill. The setting is back at the session's default when the
// scope ends, whether or not the statements in it succeeded.
class NoLookupCache {
 public:
  explicit NoLookupCache(Connection& c);
  ~NoLookupCache();
  NoLookupCache(const NoLookupCache&) = delete;
  NoLookupCache& operator=(const NoLookupCache&) = delete;

 private:
  Connection* c_ = nullptr;  // null: nothing to restore
};

// expr with its ASCII letters folded to lower case and every other character
// as it is, on the engine's terms: SQLite's lower() folds ASCII only, and
// PostgreSQL's does so under the "C" collation. The schema's ASCII_LOWER(col)
// turns into this same text, so the planner matches the compare to the index.
QString ascii_lower(Engine engine, const QString& expr);

// '%', '_' and '\' typed by a user match literally inside a like pattern.
QString like_escape(const QString& typed);
QString like_contains(const QString& typed);  // %typed%
QString like_prefix(const QString& typed);    // typed%

}  // namespace db
