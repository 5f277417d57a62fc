#include "platform/db/connection.h"
#include "platform/db/lock_check.h"

#include <QRegularExpression>
#include <atomic>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QThread>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/db/lock_order.h"
#include "platform/db/statements.h"
#include "platform/db/values.h"
#include "platform/db/writer_queue.h"

namespace db {
namespace {

constexpr int kCacheLimit = 512;

// Settings of every PostgreSQL session. Statements stay prepared for the whole
// session, and after five runs the server would plan them once for any value.
// Such a plan has to guess how many rows a value matches, and on skewed data
// (a goods item with thousands of batches, a period with most documents) it
// picked an index that walks a large part of the table. Planning each run
// with the values themselves costs little beside the round trip.
// A book's working set sits in memory, where an index lookup costs about what
// a sequential page does; at the default random_page_cost a goods item's
// ledger hashed the whole header table once per line table instead.
// A list reads its footers with its rows (a window over every row): at the
// default 4 MB of sort memory a ledger of ten thousand rows went to disk.
constexpr char kSessionSettings[] =
    "-c client_min_messages=warning -c plan_cache_mode=force_custom_plan -c random_page_cost=1.1 "
    "-c max_parallel_workers_per_gather=0 -c work_mem=32MB -c DateStyle=ISO -c bytea_output=escape";
constexpr qint64 kStatisticsIntervalMs = 3 * 3600 * 1000;
// The most of a book file a side session maps (SQLite caps it lower where
// it must).
constexpr qint64 kMappedBytes = qint64(1) << 34;

}  // namespace

const char* pg_session_settings() { return kSessionSettings; }

NoLookupCache::NoLookupCache(Connection& c) {
  if (c.engine() != Engine::PostgreSQL || !c.isOpen()) return;
  c.execDirect(QStringLiteral("set enable_memoize = off"));
  c_ = &c;
}

NoLookupCache::~NoLookupCache() {
  if (!c_) return;
  // Inside a transaction that a failed statement spoiled the reset fails
  // too; the rollback then undoes the setting with the rest. A session lost
  // meanwhile took the setting with it: no new one is opened for it.
  try {
    c_->runDirect(QStringLiteral("reset enable_memoize"));
  } catch (const DbError&) {
  }
}

namespace {

QString errorText(const QSqlError& e) {
  QString t = e.databaseText().trimmed();
  if (t.isEmpty()) t = e.text().trimmed();
  return t;
}

}  // namespace

// Text never carries NUL to the database: PostgreSQL cannot store it and
// would cut the value there, SQLite would keep it; both drop it alike.
QByteArray textBytes(const QVariant& v) {
  QString s = v.toString();
  if (s.contains(QChar(0))) s.remove(QChar(0));
  return s.toUtf8();
}

void putText(const QVariant& v, QByteArray& out) {
  if (v.typeId() != QMetaType::QString) {
    out = textBytes(v);
    return;
  }
  const QString& s = *static_cast<const QString*>(v.constData());
  out.resize(s.size() * 3);
  QStringEncoder utf8(QStringEncoder::Utf8);
  out.truncate(utf8.appendToBuffer(out.data(), s) - out.constData());
  if (memchr(out.constData(), 0, size_t(out.size()))) out.replace(QByteArray(1, '\0'), QByteArray());
}

// Text in the text format of COPY: the characters that delimit rows and
// fields escaped, NUL dropped (as textBytes does).
void appendCopyBytes(QByteArray& out, const char* p, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i) {
    const char ch = p[i];
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': break;
      default: out += ch;
    }
  }
}

// One value in the text format of COPY: \N for null, the characters that
// delimit rows and fields escaped.
void appendCopyValue(QByteArray& out, const QVariant& v) {
  if (v.isNull()) {
    out += "\\N";
    return;
  }
  QByteArray text;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      out += QByteArray::number(v.toLongLong());
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      out += QByteArray::number(v.toDouble(), 'g', 17);
      return;
    case QMetaType::Bool:
      out += v.toBool() ? '1' : '0';
      return;
    case QMetaType::QByteArray:
      // bytea's hex input, its backslash escaped for COPY.
      out += "\\\\x";
      out += v.toByteArray().toHex();
      return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
      char buf[19];
      if (stamp_chars(v, buf)) out.append(buf, 19);
      else out += "\\N";
      return;
    }
    default:
      text = textBytes(v);
  }
  appendCopyBytes(out, text.constData(), text.size());
}

int detail::Statement::columnIndex(const QString& name) {
  if (names_.isEmpty()) {
    const int n = columnCount();
    for (int i = 0; i < n; ++i) names_ << columnName(i);
  }
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// ---------------------------------------------------------------- Query

Query::Query(std::shared_ptr<detail::Statement> st, Connection* owner) : st_(std::move(st)), owner_(owner) {}

Query::Query(Query&& other) noexcept
    : st_(std::move(other.st_)), owner_(other.owner_), bindIndex_(other.bindIndex_) {}

Query::~Query() {
  if (st_) {
    st_->finish();
    st_->busy = false;
  }
}

Query& Query::bind(const QVariant& v) {
  // A statement run again ends its last run before new values go in: SQLite
  // ignores values bound to a statement that was stepped and not reset.
  if (bindIndex_ == 0) st_->finish();
  st_->bind(bindIndex_++, v);
  return *this;
}

Query& Query::bindAll(const QVariantList& values) {
  for (const QVariant& v : values) bind(v);
  return *this;
}

Query& Query::exec() {
  const int bound = bindIndex_;
  bindIndex_ = 0;
  if (owner_) owner_->checkWrite(st_->sql());
  st_->exec(bound);
  return *this;
}

bool Query::next() { return st_->next(); }

QVariant Query::value(const QString& column) const {
  const int i = st_->columnIndex(column);
  if (i < 0) throw DbError(QStringLiteral("no column %1").arg(column), st_->sql());
  return st_->value(i);
}

QVariant Query::value(int index) const { return st_->value(index); }

Cell Query::cell(int index) const { return st_->cell(index); }

QString Query::text(int index) const {
  const Cell c = st_->cell(index);
  switch (c.kind) {
    case Cell::Null: return QString();
    case Cell::Text: return QString::fromUtf8(c.utf8, c.size);
    case Cell::Integer: return QString::number(c.integer);
    default: return st_->value(index).toString();
  }
}
int Query::columnCount() const { return st_->columnCount(); }
QString Query::columnName(int index) const { return st_->columnName(index); }
int Query::numRowsAffected() const { return st_->rowsAffected(); }

void detail::Statement::appendCopyText(int index, QByteArray& out) const { appendCopyValue(out, value(index)); }

// ---------------------------------------------------------------- Connection

Connection::Connection(const QString& name) : name_(name) {}

Connection::~Connection() {
  close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase Connection::database() const { return QSqlDatabase::database(name_, false); }

bool Connection::open(const ConnectParams& params, QString* error) {
  // Memory statistics take one lock around every allocation of every
  // session; sessions reading side by side in threads would queue on it.
  // Set before the library starts, which the first open does.
  static const int memstatusOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  Q_UNUSED(memstatusOff);
  close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  params_ = params;
  const bool sqlite = params.engine == Engine::SQLite;
  if (!sqlite) return openPg(error);
  {
    QSqlDatabase d = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", name_);
    d.setDatabaseName(params.database);
    if (sqlite) {
      QString opts = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
      if (params.readOnly) opts += QStringLiteral(";QSQLITE_OPEN_READONLY");
      d.setConnectOptions(opts);
    } else {
      if (!params.host.isEmpty()) d.setHostName(params.host);
      if (params.port > 0) d.setPort(params.port);
      if (!params.user.isEmpty()) d.setUserName(params.user);
      if (!params.password.isEmpty()) d.setPassword(params.password);
      // Session settings go with the connection request rather than a round
      // trip each after it.
      d.setConnectOptions(QStringLiteral("connect_timeout=10 options='%1'").arg(kSessionSettings));
    }
    if (!d.open()) {
      if (error) *error = errorText(d.lastError());
    } else {
      const QVariant h = d.driver()->handle();
      handle_ = sqlite ? static_cast<void*>(*static_cast<sqlite3* const*>(h.constData()))
                       : static_cast<void*>(*static_cast<PGconn* const*>(h.constData()));
    }
  }
  if (!handle_) {
    QSqlDatabase::removeDatabase(name_);
    return false;
  }
  try {
    if (sqlite && params.exclusive) {
      // In exclusive locking mode the first transaction takes the file's
      // exclusive lock and keeps it until the connection closes; every other
      // connection holds a shared lock while it has the file open.
      execDirect(QStringLiteral("PRAGMA busy_timeout=0"));
      execDirect(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
      execDirect(QStringLiteral("BEGIN EXCLUSIVE"));
      execDirect(QStringLiteral("COMMIT"));
    }
    if (sqlite) {
      // The default 2 MB page cache is far smaller than the pages one
      // partner's or goods item's rows lie on in a grown book, so every
      // showing of a ledger read them all from the file again.
      execDirect(QStringLiteral("PRAGMA cache_size=-%1").arg(kSqliteCacheKib));
    }
    if (sqlite && !params.readOnly) {
      // Sessions opening a file not yet on the write-ahead log switch it
      // together; the engine refuses all but one at once rather than let them
      // wait on each other, and the others find it switched when they try again.
      QElapsedTimer clock;
      clock.start();
      for (;;) {
        try {
          execDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
          break;
        } catch (const DbError&) {
          if (sqlite3_errcode(static_cast<sqlite3*>(handle_)) != SQLITE_BUSY || clock.elapsed() > kBusyTimeoutMs)
            throw;
          QThread::msleep(10);
        }
      }
      execDirect(QStringLiteral("PRAGMA synchronous=FULL"));
      if (!params.exclusive && !params.database.isEmpty() && params.database != QLatin1String(":memory:"))
        writers_ = std::make_unique<detail::WriterQueue>(params.database);
    }
  } catch (const DbError& e) {
    if (error) *error = e.message();
    close();
    return false;
  }
  statsAge_.start();
  return true;
}

// A PostgreSQL session is the client library's own: every statement goes
// through it directly, and a session opened on one thread can be handed to a
// connection of another (takeSession).
bool Connection::openPg(QString* error) {
  handle_ = connectPg(error);
  if (!handle_) return false;
  statsAge_.start();
  return true;
}

void* Connection::connectPg(QString* error) const {
  const QByteArray host = params_.host.toUtf8(), port = QByteArray::number(params_.port),
                   user = params_.user.toUtf8(), password = params_.password.toUtf8(),
                   database = params_.database.toUtf8();
  std::vector<const char*> keys, values;
  auto add = [&](const char* k, const QByteArray& v, bool given) {
    if (!given) return;
    keys.push_back(k);
    values.push_back(v.constData());
  };
  add("host", host, !params_.host.isEmpty());
  add("port", port, params_.port > 0);
  add("user", user, !params_.user.isEmpty());
  add("password", password, !params_.password.isEmpty());
  add("dbname", database, true);
  add("connect_timeout", QByteArrayLiteral("10"), true);
  add("client_encoding", QByteArrayLiteral("UTF8"), true);
  // Session settings go with the connection request rather than a round
  // trip each after it.
  const QByteArray options(kSessionSettings);
  add("options", options, true);
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* c = PQconnectdbParams(keys.data(), values.data(), 0);
  if (PQstatus(c) != CONNECTION_OK) {
    if (error) *error = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    PQfinish(c);
    return nullptr;
  }
  return c;
}

namespace {

// Whether the session has ended. Between statements the server sends
// nothing unless it is ending the session (its shutdown, a terminated
// backend): what waits on the socket is read, and a closed socket marks the
// session bad. Nothing is sent, so nothing waits on the server.
bool pg_session_ended(PGconn* c) {
  for (int i = 0; i < 4 && PQstatus(c) == CONNECTION_OK; ++i) {
    pollfd p{PQsocket(c), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !PQconsumeInput(c)) break;
  }
  return PQstatus(c) != CONNECTION_OK;
}

}  // namespace

// A session the server ended (restarted, or the network dropped it) is
// replaced by a new one with the same options, that is the sign-in's
// settings, before the next statement: only outside a transaction, so that
// none goes on in a session it did not begin in, and never in a scope that
// holds the session. Nothing is run again: the statement that met the end
// failed with its action. The statements prepared on the ended session go
// with it; one still in use keeps its session until the connection closes,
// and fails if run again.
void Connection::reopenIfLost() {
  if (depth_ > 0 || held_ > 0 || !handle_ || params_.engine != Engine::PostgreSQL) return;
  if (!pg_session_ended(static_cast<PGconn*>(handle_))) return;
  QString why;
  void* fresh = connectPg(&why);
  if (!fresh) throw DbError(DbCause::ServerLost, why);
  clearCache();
  ended_.push_back(std::exchange(handle_, fresh));
}

SessionHold::SessionHold(Connection& c) : c_(c) { ++c_.held_; }

SessionHold::~SessionHold() { --c_.held_; }

bool Connection::takeSession(Connection& other) {
  // A SQLite handle belongs to its Qt connection and stays with it.
  if (!other.handle_ || other.params_.engine != Engine::PostgreSQL) return false;
  close();
  params_ = other.params_;
  handle_ = std::exchange(other.handle_, nullptr);
  cache_ = std::move(other.cache_);
  other.cache_.clear();
  statementSeq_ = other.statementSeq_;
  statsAge_ = other.statsAge_;
  depth_ = std::exchange(other.depth_, 0);
  rollbackOnly_ = std::exchange(other.rollbackOnly_, false);
  sides_ = std::move(other.sides_);
  other.sides_.clear();
  ended_ = std::exchange(other.ended_, {});
  return true;
}

void Connection::close() {
  closeSideSessions();
  refreshStatistics();
  // Closing the session frees its prepared statements on the server, without
  // a round trip for each.
  for (const auto& st : cache_) st->detach();
  clearCache();
  writers_.reset();
  depth_ = 0;
  rollbackOnly_ = false;
  detail::forget_reads(*this);
  if (handle_ && params_.engine == Engine::PostgreSQL) PQfinish(static_cast<PGconn*>(handle_));
  handle_ = nullptr;
  for (void* ended : ended_) PQfinish(static_cast<PGconn*>(ended));
  ended_.clear();
  if (QSqlDatabase::contains(name_)) {
    QSqlDatabase d = QSqlDatabase::database(name_, false);
    if (d.isOpen()) d.close();
  }
}

bool Connection::isOpen() const { return handle_ != nullptr; }

std::vector<Connection*> Connection::sideSessions(int count) {
  std::vector<Connection*> out;
  if (!handle_) return out;
  ConnectParams p = params_;
  const bool sqlite = p.engine == Engine::SQLite;
  if (sqlite) {
    p.readOnly = true;
    p.exclusive = false;
  }
  while (int(sides_.size()) < count) {
    auto side = std::make_unique<Connection>(name_ + QStringLiteral("-side-%1").arg(sides_.size() + 1));
    if (!side->open(p)) break;
    // A side session reads the pages of the file mapped, straight from the
    // system's cache, rather than copying each into a cache of its own.
    if (sqlite) side->execDirect(QStringLiteral("PRAGMA mmap_size=%1").arg(kMappedBytes));
    sides_.push_back(std::move(side));
  }
  for (int i = 0; i < count && i < int(sides_.size()); ++i) out.push_back(sides_[size_t(i)].get());
  return out;
}

void Connection::closeSideSessions() { sides_.clear(); }

void Connection::clearCache() { cache_.clear(); }

std::shared_ptr<detail::Statement> Connection::newStatement(const QString& sql) {
  if (engine() == Engine::SQLite)
    return detail::make_sqlite_statement(static_cast<sqlite3*>(handle_), sql, writers_.get());
  const QByteArray name = "tq_" + QByteArray::number(++statementSeq_);
  return detail::make_pg_statement(static_cast<PGconn*>(handle_), sql, name);
}

Query Connection::prepare(const QString& sql) {
  reopenIfLost();
  if (!handle_) throw DbError(QStringLiteral("connection %1 is not open").arg(name_), sql);
  auto it = cache_.find(sql);
  if (it != cache_.end() && !(*it)->busy) {
    (*it)->busy = true;
    return Query(*it, this);
  }
  std::shared_ptr<detail::Statement> st = newStatement(sql);
  st->busy = true;
  if (it == cache_.end()) {
    if (cache_.size() >= kCacheLimit) {
      for (auto i = cache_.begin(); i != cache_.end();) {
        if (!(*i)->busy) i = cache_.erase(i); else ++i;
      }
    }
    cache_.insert(sql, st);
  }
  // When the cached statement is in use by an enclosing loop, st is a private one.
  return Query(st, this);
}

Query Connection::run(const QString& sql, const QVariantList& values) {
  Query q = prepare(sql);
  q.bindAll(values);
  q.exec();
  return q;
}

void Connection::exec(const QString& sql, const QVariantList& values) { run(sql, values); }

int Connection::execAffected(const QString& sql, const QVariantList& values) {
  return run(sql, values).numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values) {
  Query q = run(sql, values);
  if (!q.next()) return {};
  return q.value(0);
}

void Connection::execDirect(const QString& sql) {
  reopenIfLost();
  runDirect(sql);
}

void Connection::runDirect(const QString& sql) {
  if (!handle_) throw DbError(QStringLiteral("connection %1 is not open").arg(name_), sql);
  const QByteArray text = sql.toUtf8();
  if (engine() == Engine::SQLite) {
    sqlite3* db = static_cast<sqlite3*>(handle_);
    if (sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) throw sqlite_failure(db, sql);
    return;
  }
  PGconn* c = static_cast<PGconn*>(handle_);
  PGresult* r = PQexec(c, text.constData());
  const auto st = PQresultStatus(r);
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
    PQclear(r);
    return;
  }
  DbError failure = pg_failure(c, r, sql);
  PQclear(r);
  throw failure;
}

void Connection::load(const QString& table, const QStringList& columns, Query& rows) {
  reopenIfLost();
  if (!handle_) throw DbError(QStringLiteral("connection %1 is not open").arg(name_));
  const QString list = columns.join(QLatin1Char(','));
  if (engine() == Engine::SQLite) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(table, list, marks.join(QLatin1Char(',')));
    const QScopedValueRollback<bool> loading(loading_, true);
    while (rows.next()) {
      Query dst = prepare(insert);
      for (int i = 0; i < columns.size(); ++i) dst.bind(rows.value(i));
      dst.exec();
    }
    return;
  }
  PGconn* c = static_cast<PGconn*>(handle_);
  const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, list);
  PGresult* r = PQexec(c, sql.toUtf8().constData());
  if (PQresultStatus(r) != PGRES_COPY_IN) {
    DbError failure = pg_failure(c, r, sql);
    PQclear(r);
    throw failure;
  }
  PQclear(r);
  std::optional<DbError> failure;
  QByteArray buf;
  constexpr int kChunk = 1 << 20;
  buf.reserve(kChunk + 4096);
  bool sent = true;
  const char* abandon = nullptr;
  try {
    while (sent && rows.next()) {
      for (int i = 0; i < columns.size(); ++i) {
        if (i) buf += '\t';
        rows.st_->appendCopyText(i, buf);
      }
      buf += '\n';
      if (buf.size() >= kChunk) {
        sent = PQputCopyData(c, buf.constData(), int(buf.size())) == 1;
        buf.clear();
      }
    }
    if (sent && !buf.isEmpty()) sent = PQputCopyData(c, buf.constData(), int(buf.size())) == 1;
  } catch (const DbError& e) {
    // The source failed: the server drops what it took of this COPY.
    abandon = "source failed";
    failure = e;
  }
  PQputCopyEnd(c, abandon);
  bool ok = sent && !abandon;
  while ((r = PQgetResult(c)) != nullptr) {
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      ok = false;
      if (!failure) failure = pg_failure(c, r, sql);
    }
    PQclear(r);
  }
  if (!ok) throw failure ? *failure : pg_failure(c, nullptr, sql);
}

void Connection::begin() {
  if (depth_ == 0) {
    // Writers of every process take the write lock in the order they asked.
    if (writers_) writers_->acquire(kBusyTimeoutMs);
    try {
      execDirect(engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                            : QStringLiteral("BEGIN"));
    } catch (const DbError&) {
      if (writers_) writers_->release();
      throw;
    }
    rollbackOnly_ = false;
    locked_.clear();
    detail::forget_reads(*this);
  }
  ++depth_;
}

void Connection::commit() {
  if (depth_ == 0) throw DbError(QStringLiteral("commit without a transaction"));
  if (depth_ > 1) {
    --depth_;
    return;
  }
  if (rollbackOnly_) {
    rollback();
    throw DbError(QStringLiteral("transaction rolled back by an inner failure"));
  }
  try {
    execDirect(QStringLiteral("COMMIT"));
  } catch (const DbError&) {
    depth_ = 1;
    rollback();
    throw;
  }
  depth_ = 0;
  if (writers_) writers_->release();
  if (engine() == Engine::SQLite && statsAge_.isValid() && statsAge_.hasExpired(kStatisticsIntervalMs))
    refreshStatistics();
}

void Connection::refreshStatistics() {
  // SQLite plans from the statistics ANALYZE leaves; "PRAGMA optimize" renews
  // them for the tables this session used whose size has changed a lot since,
  // and is meant to run before a connection closes and every few hours on a
  // long one. The limit bounds the rows it reads per index. PostgreSQL's
  // autovacuum does the same on the server.
  if (!handle_ || engine() != Engine::SQLite || params_.readOnly || depth_ > 0) return;
  statsAge_.start();
  try {
    execDirect(QStringLiteral("PRAGMA analysis_limit=1000"));
    execDirect(QStringLiteral("PRAGMA optimize"));
  } catch (const DbError&) {
    // Statistics only guide the planner: a busy database can have them later.
  }
}

void Connection::rollback() {
  if (depth_ == 0) return;
  if (depth_ > 1) {
    --depth_;
    rollbackOnly_ = true;
    return;
  }
  depth_ = 0;
  rollbackOnly_ = false;
  try {
    runDirect(QStringLiteral("ROLLBACK"));  // on the session the transaction ran on, lost or not
  } catch (const DbError&) {
    // The engine has already ended the transaction.
  }
  if (writers_) writers_->release();
}

namespace {

// A table's place in the lock order: the named ones first, then all others
// (by name), the log last.
int lock_rank(const QString& table) {
  static const QStringList first = {QStringLiteral("prindx"),    QStringLiteral("billtrack"),
                                    QStringLiteral("prindxdd"),  QStringLiteral("prindxcg"),
                                    QStringLiteral("serial"),    QStringLiteral("xtpz")};
  if (const qsizetype i = first.indexOf(table); i >= 0) return int(i);
  return table == QLatin1String("sjlog") ? int(first.size()) + 1 : int(first.size());
}

}  // namespace

bool lock_precedes(const QString& a, const QString& b) {
  const QString la = a.toLower(), lb = b.toLower();
  const int ra = lock_rank(la), rb = lock_rank(lb);
  return ra != rb ? ra < rb : la < lb;
}

namespace {
bool write_check_on();
}  // namespace

void Connection::lockTable(const QString& table) { lockTables({table}); }

void Connection::lockTables(const QStringList& tables) {
  if (depth_ == 0) throw DbError(QStringLiteral("lock outside a transaction: %1").arg(tables.join(QLatin1Char(','))));
  // A lock is held to the transaction's end: a step that locks again (the
  // discount document of a voucher) need not ask the server twice.
  QStringList names;
  for (const QString& table : tables) {
    const QString name = table.toLower();
    if (!locked_.contains(name) && !names.contains(name)) names << name;
  }
  if (names.isEmpty()) return;
  std::sort(names.begin(), names.end(), lock_precedes);
  if (write_check_on()) detail::check_reads(*this, names);
  for (const QString& held : std::as_const(locked_))
    if (lock_precedes(names.first(), held))
      throw DbError(
          QStringLiteral("lock of %1 asked for after %2, against the lock order").arg(names.first(), held));
  // One statement for them all: the server takes a list's locks one by one
  // in the order the list gives.
  if (engine() == Engine::PostgreSQL)
    execDirect(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(names.join(QStringLiteral(", "))));
  // SQLite: BEGIN IMMEDIATE already holds the database's write lock.
  locked_ << names;
}

namespace {

std::atomic<int> g_writeCheck{-1};  // -1: not yet read from the environment

bool write_check_on() {
  int on = g_writeCheck.load(std::memory_order_relaxed);
  if (on < 0) {
    on = qEnvironmentVariableIsSet("TALLYRA_LOCK_CHECK") ? 1 : 0;
    g_writeCheck.store(on, std::memory_order_relaxed);
  }
  return on == 1;
}

// The table a statement writes, when it is one the lock order names; empty
// for reads and for writes of other tables. A table named with its schema
// (main.prindx) is that table.
QString ordered_write_target(const QString& sql) {
  static const QRegularExpression write(
      QStringLiteral("^\\s*(?:insert\\s+(?:or\\s+\\w+\\s+)?into|update|delete\\s+from)\\s+(?:\\w+\\.)?(\\w+)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = write.match(sql);
  if (!m.hasMatch()) return {};
  const QString table = m.captured(1).toLower();
  return lock_rank(table) != lock_rank(QStringLiteral("spbm")) ? table : QString();
}

}  // namespace

void Connection::setWriteCheck(bool on) { g_writeCheck.store(on ? 1 : 0, std::memory_order_relaxed); }

// Statements run with bound values are checked; the schema's scripts
// (execDirect) and whole tables copied (load) write a set no step of the
// program is using yet. Inside a transaction a write to a table of the order
// needs that table's lock, whether or not the transaction holds others: a
// row it writes first is held to its end, against whoever then takes the
// order's locks before it comes to its own. A single statement outside a
// transaction is not checked: it holds nothing while it waits, so it cannot
// close a circle of waits. What the transaction reads is noted for the
// locks it takes after it (lock_check.h).
void Connection::checkWrite(const QString& sql) const {
  if (depth_ == 0 || loading_ || !write_check_on()) return;
  const QString table = ordered_write_target(sql);
  if (!table.isEmpty() && !locked_.contains(table))
    throw DbError(QStringLiteral("write to %1 before its lock, against the lock order").arg(table), sql);
  detail::note_reads(*this, sql, locked_);
}

void lock_tables(Connection& c, const QStringList& tables) { c.lockTables(tables); }

QString ascii_lower(Engine engine, const QString& expr) {
  return engine == Engine::PostgreSQL ? QStringLiteral("lower(%1 collate \"C\")").arg(expr)
                                      : QStringLiteral("lower(%1)").arg(expr);
}

// The bound value as text: PostgreSQL cannot infer the type of a bare mark
// inside a function call.
QString Connection::ciLike(const QString& column) const {
  // SQLite's like already ignores the case of ASCII letters, and of no others.
  if (engine() == Engine::SQLite) return column + QStringLiteral(" like ? escape '\\'");
  return ascii_lower(engine(), column) + QStringLiteral(" like ") +
         ascii_lower(engine(), QStringLiteral("cast(? as text)")) + QStringLiteral(" escape '\\'");
}

QString Connection::ciEquals(const QString& column) const {
  const QString value = engine() == Engine::SQLite ? QStringLiteral("?") : QStringLiteral("cast(? as text)");
  return ascii_lower(engine(), column) + QStringLiteral(" = ") + ascii_lower(engine(), value);
}

bool Connection::tableExists(const QString& table) {
  if (engine() == Engine::SQLite)
    return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)"),
                  {table}).toInt() > 0;
  // The catalogue itself: the system views over it cost more to plan than
  // the lookup, and a set's opening asks for many tables.
  return scalar(QStringLiteral("select count(*) from pg_class where relnamespace=cast(current_schema() as regnamespace) "
                               "and relname=cast(lower(cast(? as text)) as name) and relkind in ('r','p')"),
                {table}).toInt() > 0;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& c) : c_(c) { c_.begin(); }

Transaction::~Transaction() {
  if (!done_) c_.rollback();
}

void Transaction::commit() {
  done_ = true;
  c_.commit();
}

// ---------------------------------------------------------------- like patterns

QString like_escape(const QString& typed) {
  QString out;
  out.reserve(typed.size() + 4);
  for (QChar ch : typed) {
    if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
      out += QLatin1Char('\\');
    out += ch;
  }
  return out;
}

QString like_contains(const QString& typed) {
  return QStringLiteral("%") + like_escape(typed) + QStringLiteral("%");
}

QString like_prefix(const QString& typed) { return like_escape(typed) + QStringLiteral("%"); }

}  // namespace db
