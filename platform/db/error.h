#pragma once
#include <QString>

#include <stdexcept>

namespace db {

// What a failure comes from, where the engine tells it apart: the causes a
// user can do something about.
enum class DbCause { Other, ServerLost, DiskFull, ReadOnly };

// The cause in the user's words; empty for Other.
QString cause_text(DbCause cause);
// The cause a failed system call's errno tells (no room left on the disk).
DbCause errno_cause(int error);

// Every database failure surfaces as this exception; the transaction scope that
// is left by it rolls back.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message, const QString& sql = {})
      : std::runtime_error(message.toStdString()), message_(message), sql_(sql) {}
  // A failure of a known cause: message() names the cause in the user's
  // words, what() keeps the engine's own text for the log.
  DbError(DbCause cause, const QString& engineText, const QString& sql = {})
      : std::runtime_error(engineText.toStdString()),
        message_(cause == DbCause::Other ? engineText : cause_text(cause)),
        sql_(sql),
        cause_(cause) {}
  const QString& message() const { return message_; }
  const QString& sql() const { return sql_; }
  DbCause cause() const { return cause_; }

 private:
  QString message_;
  QString sql_;
  DbCause cause_ = DbCause::Other;
};

}  // namespace db
