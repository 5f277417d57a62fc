#include "platform/db/connection.h"

#include <QSqlError>
#include <QSqlRecord>

#include "platform/db/values.h"

namespace db {
namespace {

constexpr int kBusyTimeoutMs = 60000;
constexpr int kCacheLimit = 512;

QString errorText(const QSqlError& e) {
  QString t = e.databaseText().trimmed();
  if (t.isEmpty()) t = e.text().trimmed();
  return t;
}

}  // namespace

// ---------------------------------------------------------------- Query

Query::Query(std::shared_ptr<QSqlQuery> q, QString sql,
             std::shared_ptr<detail::CachedStatement> entry)
    : q_(std::move(q)), sql_(std::move(sql)), entry_(std::move(entry)) {}

Query::Query(Query&& other) noexcept
    : q_(std::move(other.q_)), sql_(std::move(other.sql_)), entry_(std::move(other.entry_)),
      bindIndex_(other.bindIndex_) {}

Query::~Query() {
  if (q_) q_->finish();
  if (entry_) entry_->busy = false;
}

Query& Query::bind(const QVariant& v) {
  q_->bindValue(bindIndex_++, to_bindable(v));
  return *this;
}

Query& Query::bindAll(const QVariantList& values) {
  for (const QVariant& v : values) bind(v);
  return *this;
}

Query& Query::exec() {
  if (!q_->exec()) {
    const QString msg = errorText(q_->lastError());
    bindIndex_ = 0;
    throw DbError(msg, sql_);
  }
  bindIndex_ = 0;
  return *this;
}

bool Query::next() { return q_->next(); }

QVariant Query::value(const QString& column) const {
  const int i = q_->record().indexOf(column);
  if (i < 0) throw DbError(QStringLiteral("no column %1").arg(column), sql_);
  return q_->value(i);
}

QVariant Query::value(int index) const { return q_->value(index); }
int Query::columnCount() const { return q_->record().count(); }
QString Query::columnName(int index) const { return q_->record().fieldName(index); }
int Query::numRowsAffected() const { return q_->numRowsAffected(); }

// ---------------------------------------------------------------- Connection

Connection::Connection(const QString& name) : name_(name) {}

Connection::~Connection() {
  close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase Connection::database() const { return QSqlDatabase::database(name_, false); }

bool Connection::open(const ConnectParams& params, QString* error) {
  close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  params_ = params;
  const bool sqlite = params.engine == Engine::SQLite;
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
    d.setConnectOptions(QStringLiteral("connect_timeout=10"));
  }
  if (!d.open()) {
    if (error) *error = errorText(d.lastError());
    d = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    return false;
  }
  try {
    if (sqlite && !params.readOnly) {
      execDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
      execDirect(QStringLiteral("PRAGMA synchronous=FULL"));
    } else if (!sqlite) {
      execDirect(QStringLiteral("SET client_min_messages TO warning"));
    }
  } catch (const DbError& e) {
    if (error) *error = e.message();
    close();
    return false;
  }
  return true;
}

void Connection::close() {
  clearCache();
  depth_ = 0;
  rollbackOnly_ = false;
  if (QSqlDatabase::contains(name_)) {
    QSqlDatabase d = QSqlDatabase::database(name_, false);
    if (d.isOpen()) d.close();
  }
}

bool Connection::isOpen() const {
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void Connection::clearCache() {
  for (auto& c : cache_) {
    if (c->query) c->query->finish();
  }
  cache_.clear();
}

Query Connection::prepare(const QString& sql) {
  if (!isOpen()) throw DbError(QStringLiteral("connection %1 is not open").arg(name_), sql);
  auto it = cache_.find(sql);
  if (it != cache_.end() && !(*it)->busy) {
    (*it)->busy = true;
    return Query((*it)->query, sql, *it);
  }
  auto q = std::make_shared<QSqlQuery>(database());
  // PostgreSQL streams forward-only results row by row, which allows only one
  // open result per connection; nested reads need whole results there.
  q->setForwardOnly(engine() == Engine::SQLite);
  if (!q->prepare(sql)) throw DbError(errorText(q->lastError()), sql);
  if (it == cache_.end()) {
    if (cache_.size() >= kCacheLimit) {
      for (auto i = cache_.begin(); i != cache_.end();) {
        if (!(*i)->busy) i = cache_.erase(i); else ++i;
      }
    }
    auto entry = std::make_shared<detail::CachedStatement>();
    entry->query = q;
    entry->busy = true;
    cache_.insert(sql, entry);
    return Query(q, sql, entry);
  }
  // The cached statement is in use by an enclosing loop: run a private one.
  return Query(q, sql, nullptr);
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
  if (!isOpen()) throw DbError(QStringLiteral("connection %1 is not open").arg(name_), sql);
  QSqlQuery q(database());
  if (!q.exec(sql)) throw DbError(errorText(q.lastError()), sql);
}

void Connection::begin() {
  if (depth_ == 0) {
    execDirect(engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                          : QStringLiteral("BEGIN"));
    rollbackOnly_ = false;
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
  // Statements still open would hold the transaction; close them first.
  for (auto& c : cache_) {
    if (c->query && !c->busy) c->query->finish();
  }
  try {
    execDirect(QStringLiteral("ROLLBACK"));
  } catch (const DbError&) {
    // The engine has already ended the transaction.
  }
}

void Connection::lockTable(const QString& table) {
  if (depth_ == 0) throw DbError(QStringLiteral("lock outside a transaction: %1").arg(table));
  if (engine() == Engine::PostgreSQL)
    execDirect(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table));
  // SQLite: BEGIN IMMEDIATE already holds the database's write lock.
}

QString Connection::ciLike(const QString& column) const {
  return engine() == Engine::PostgreSQL ? column + QStringLiteral(" ilike ? escape '\\'")
                                        : column + QStringLiteral(" like ? escape '\\'");
}

QString Connection::ciEquals(const QString& column) const {
  return engine() == Engine::PostgreSQL ? QStringLiteral("lower(%1) = lower(cast(? as text))").arg(column)
                                        : QStringLiteral("lower(%1) = lower(?)").arg(column);
}

bool Connection::tableExists(const QString& table) {
  const QStringList tables = database().tables(QSql::Tables);
  for (const QString& t : tables)
    if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
  return false;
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
