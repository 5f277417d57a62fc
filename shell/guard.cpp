/*
 * Runs actions inside one pair of catch blocks, so a thrown error becomes a log entry, a message
 * box and a false result; GuardedApplication sends its events through the same path.
 */
#include "shell/guard.h"

#include <exception>

#include "platform/db/error.h"
#include "shell/boxes.h"

namespace shell {

QString database_error_text(const QString& reason) {
  return QStringLiteral("数据库出错，操作没有完成！   \n") + reason;
}

QString with_cause(const QString& message, const db::DbError& e) {
  if (e.cause() == db::DbCause::Other) return message;
  return message + QLatin1Char('\n') + e.message();
}

bool run_guarded(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const db::DbError& e) {
    // The SQL text goes to the log only; the box shows just the reason.
    qWarning("database error: %s [%s]", e.what(), qPrintable(e.sql()));
    show_info(database_error_text(e.message()));
  } catch (const std::exception& e) {
    qWarning("failure: %s", e.what());
    show_info(QStringLiteral("程序出错，操作没有完成！   \n") + QString::fromLocal8Bit(e.what()));
  }
  return false;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  // Stays false when the handler throws, so Qt learns the event was not handled.
  bool handled = false;
  run_guarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace shell
