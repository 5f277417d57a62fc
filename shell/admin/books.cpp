#include "shell/admin/books.h"

#include <QApplication>
#include <QDate>
#include <QDir>

#include "platform/db/values.h"
#include "shell/admin/backup.h"
#include "shell/app_paths.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/oplog.h"
#include "shell/engine/settings.h"
#include "shell/guard.h"
#include "shell/login/tlogin1.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "shell/smallforms.h"

namespace shell {

namespace {

const QString kFilter = QStringLiteral("帐套备份文件(*.bak);;所有文件(*)");

// The wait window, up and painted while the user-interface thread is busy.
struct WaitWindow {
  Tjdt w{mainform};
  WaitWindow() { show_now(&w); }
};

// The dialog, the wait window and the message of a backup.
void run_backup() {
  // The folder must exist, or the file dialog opens wherever a dialog was last.
  QDir().mkpath(backup_dir());
  const QString proposed =
      QDir(backup_dir()).filePath(backup_file_name(zt_code, QDate::currentDate()));
  const QString path = prompter().saveFileName(QString(), proposed, kFilter);
  if (path.isEmpty()) return;
  bool ok;
  db::DbCause cause = db::DbCause::Other;
  {
    WaitWindow wait;
    ok = backup_account_set(account_db(), path, nullptr, &cause);
  }
  if (ok) show_info(QStringLiteral("备份完成！   "));
  else show_info(with_cause(QStringLiteral("备份出错！   "), db::DbError(cause, QString())));
}

}  // namespace

void backup_action() {
  if (!ask_confirm(QStringLiteral("确认进行帐套备份吗？  "))) return;
  write_log(QStringLiteral("进行备份"));
  run_backup();
}

void restore_action() {
  if (!ask_confirm(QStringLiteral("确认进行帐套恢复吗？  "))) return;
  write_log(QStringLiteral("进行恢复"));
  const QString path = prompter().openFileName(QString(), backup_dir(), kFilter);
  if (path.isEmpty()) return;
  QString why;
  bool restored;
  bool loaded = false;
  {
    WaitWindow wait;
    restored = restore_account_set(account_db(), path, &why);
    if (restored) {
      try {
        loaded = load_settings();
      } catch (const db::DbError&) {
      }
    }
  }
  if (!restored) {
    show_info(QStringLiteral("恢复出错！   \n") + why);
    return;
  }
  // The rows are the backup's even when its settings cannot be read: the
  // settings in memory are no longer the set's, so log in again either way.
  show_info(loaded ? QStringLiteral("恢复完成！   ")
                   : QStringLiteral("恢复出错！   \n") + QStringLiteral("恢复后的帐套设置不能读取，请重新登录。"));
  // The restored set holds its own operators and rights: log in again.
  login_step = QStringLiteral("0");
  {
    Tlogin1 page(mainform);
    page.exec();
  }
  if (login_step == QLatin1String("0") && mainform) mainform->close();
}

void open_books() {
  {
    db::Transaction t(account_db());
    lock_header();
    account_db().lockTable(QStringLiteral("xtpz"));
    account_db().exec(QStringLiteral("update xtpz set okflag=1 where id=1"));
    t.commit();
  }
  sys_config.okflag = true;
  show_info(QStringLiteral("成功开帐"));
  apply_set_switches();
}

void take_back_opening() {
  {
    db::Transaction t(account_db());
    // Under the header lock no document is being saved on another
    // workstation: the count and the change of state are one step.
    lock_header();
    account_db().lockTable(QStringLiteral("xtpz"));
    const qint64 posted =
        db::to_int64(account_db().scalar(QStringLiteral("select count(*) as count from prindx where draft=0")));
    if (posted > 0) {
      t.commit();
      show_info(QStringLiteral("已录入单据,不能反开账"));
      return;
    }
    account_db().exec(QStringLiteral("update xtpz set okflag=0 where id=1"));
    t.commit();
  }
  sys_config.okflag = false;
  show_info(QStringLiteral("已经成功反开帐"));
  apply_set_switches();
}

void offer_backup_on_close() {
  if (login_step != QLatin1String("1")) return;
  if (!ask_confirm(QStringLiteral("建议您在退出软件前备份数据！请点是，备份到指定路径  "))) return;
  try {
    write_log(QStringLiteral("进行备份"));
    run_backup();
  } catch (const db::DbError& e) {
    // The program ends whatever happens here.
    show_info(with_cause(QStringLiteral("备份出错！   "), e));
  }
}

void register_book_actions() {
  register_menu_action(QStringLiteral("dxBarButton44"), &backup_action);
  register_menu_action(QStringLiteral("dxBarButton45"), &restore_action);
  register_menu_action(QStringLiteral("dxBarButton258"), &open_books);
  register_menu_action(QStringLiteral("dxBarButton259"), &take_back_opening);
  set_close_query(&offer_backup_on_close);
}

}  // namespace shell
