#pragma once
#include <QString>

#include <stdexcept>

namespace db {

// Every database failure surfaces as this exception; the transaction scope that
// is left by it rolls back.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message, const QString& sql = {})
      : std::runtime_error(message.toStdString()), message_(message), sql_(sql) {}
  const QString& message() const { return message_; }
  const QString& sql() const { return sql_; }

 private:
  QString message_;
  QString sql_;
};

}  // namespace db
