#pragma once
// The two engines' statements behind Connection, and the value texts they
// share: SQLite through its C library, PostgreSQL through libpq. Internal to
// platform/db.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

#include "platform/db/connection.h"

struct sqlite3;
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace db {

// How long a session waits for another's write lock.
inline constexpr int kBusyTimeoutMs = 60000;

// Text never carries NUL to the database: PostgreSQL cannot store it and
// would cut the value there, SQLite would keep it; both drop it alike.
QByteArray textBytes(const QVariant& v);
// textBytes() into a buffer kept from one value to the next: a statement
// bound again and again fills the same bytes rather than new ones.
void putText(const QVariant& v, QByteArray& out);
// Text in the text format of COPY: the characters that delimit rows and
// fields escaped, NUL dropped (as textBytes does).
void appendCopyBytes(QByteArray& out, const char* p, qsizetype n);
// One value in the text format of COPY: \N for null, the characters that
// delimit rows and fields escaped.
void appendCopyValue(QByteArray& out, const QVariant& v);

// A failed call's error, with the cause the engine's code (or the system's
// errno under it) or the session's state tells: a full disk, a read-only
// file, a server gone. `r` may be null (the session's own text then).
DbError sqlite_failure(sqlite3* db, const QString& sql);
DbError pg_failure(PGconn* c, const PGresult* r, const QString& sql);

namespace detail {
std::shared_ptr<Statement> make_sqlite_statement(sqlite3* db, const QString& sql, WriterQueue* writers);
std::shared_ptr<Statement> make_pg_statement(PGconn* c, const QString& sql, const QByteArray& name);
}  // namespace detail

}  // namespace db
