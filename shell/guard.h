#pragma once
// Actions started by the user (menu items, buttons) run through one guard: a
// database error or any other failure inside them is shown and the program
// keeps running, instead of the error ending the process.
#include <QApplication>

#include <functional>

namespace db {
class DbError;
}

namespace shell {

// "数据库出错，操作没有完成！   " followed by the engine's reason.
QString database_error_text(const QString& reason);

// A fixed message shown after a database error ("保存出错！   "), with the
// error's cause on a line of its own when the engine told one (a server
// gone, a full disk, a read-only set file); the message alone otherwise.
QString with_cause(const QString& message, const db::DbError& e);

// Runs action; on a failure shows it with show_info. False when it failed.
bool run_guarded(const std::function<void()>& action);

// The program's application object: every event (a button's click, a key, a
// timer) is delivered under run_guarded, so a failure in a window's handler
// ends that handler only and the window stays usable.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace shell
