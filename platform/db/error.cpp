/*
 * Turns a failure reported by SQLite or PostgreSQL into a DbError carrying a cause, the engine's
 * own text and the statement. The cause is engine-neutral, and cause_text() gives the user's
 * message for it, empty for Other.
 */
#include "platform/db/error.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include "platform/db/statements.h"

namespace db {

QString cause_text(DbCause cause) {
  switch (cause) {
    case DbCause::ServerLost: return QStringLiteral("与数据库服务器的连接已断开，请检查服务器和网络后重试。");
    case DbCause::DiskFull: return QStringLiteral("磁盘空间已满，数据没有写入，请腾出磁盘空间后重试。");
    case DbCause::ReadOnly: return QStringLiteral("帐套只能读取，不能写入，请检查帐套文件或数据库的写入权限。");
    case DbCause::Other: break;
  }
  return QString();
}

DbCause errno_cause(int error) {
  return error == ENOSPC || error == EDQUOT ? DbCause::DiskFull : DbCause::Other;
}

// Call it before using the handle again, since SQLite keeps the error of the latest call only.
DbError sqlite_failure(sqlite3* db, const QString& sql) {
  const QString text = QString::fromUtf8(sqlite3_errmsg(db));
  // The mask reduces an extended code to its primary one: SQLITE_IOERR_WRITE, 778, becomes 10,
  // SQLITE_IOERR.
  switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_FULL: return DbError(DbCause::DiskFull, text, sql);
    case SQLITE_READONLY: return DbError(DbCause::ReadOnly, text, sql);
    // An I/O error alone doesn't say why, so the system's errno decides whether the disk is full.
    case SQLITE_IOERR: return DbError(errno_cause(sqlite3_system_errno(db)), text, sql);
    default: return DbError(DbCause::Other, text, sql);
  }
}

// The result may be null; the text then comes from the connection, or is a fixed one if that is
// empty too.
DbError pg_failure(PGconn* c, const PGresult* r, const QString& sql) {
  QString text = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : QString();
  if (text.isEmpty()) text = QString::fromUtf8(PQerrorMessage(c)).trimmed();
  if (text.isEmpty()) text = QStringLiteral("connection lost");
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  const QByteArray code(state ? state : "");
  // Class 08 is the connection's; 57P01-57P03 the server shutting down or
  // not yet taking sessions.
  if (PQstatus(c) != CONNECTION_OK || code.startsWith("08") || code == "57P01" || code == "57P02" ||
      code == "57P03")
    return DbError(DbCause::ServerLost, text, sql);
  // Reached only while the connection is up, so a lost session is reported as ServerLost whatever
  // its code.
  if (code == "53100") return DbError(DbCause::DiskFull, text, sql);
  // A database (or server) set to read only: the server's counterpart of a
  // read-only set file.
  if (code == "25006") return DbError(DbCause::ReadOnly, text, sql);
  return DbError(DbCause::Other, text, sql);
}

}  // namespace db
