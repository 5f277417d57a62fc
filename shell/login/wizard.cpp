#include "shell/login/wizard.h"

#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/tlogin.h"
#include "shell/login/tlogin1.h"
#include "shell/login/tlogin2.h"
#include "shell/mainform.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace shell {

void run_login_wizard(Tmainform* main) {
  main->Timer1->stop();  // once per run of the program
  login_step = QStringLiteral("0");
  {
    Tlogin page(main);
    page.exec();
  }
  if (login_step == QLatin1String("0")) {
    main->close();
    return;
  }
  login_step = QStringLiteral("0");
  {
    Tlogin1 page(main);
    page.exec();
  }
  if (login_step == QLatin1String("0")) main->close();
}

void change_operator() {
  login_step = QStringLiteral("0");
  {
    Tlogin2 page(mainform);
    page.exec();
  }
  if (login_step == QLatin1String("1")) show_status_bar();
}

void change_account_set() {
  // What a cancelled change gives back, so that backup and restore keep
  // acting on the set the connection is on.
  db::Connection& set = account_db();
  const db::ConnectParams params = set.params();
  const bool wasOpen = set.isOpen();
  const QString oldCode = zt_code, oldName = zt_name, oldCzyName = czy_name;
  const int oldCzyId = czy_id;
  const QDateTime oldDate = login_date;
  const bool oldPrint = print_right;
  const OperatorRights oldRights = current_rights();
  Tmainform::MenuState oldMenu;
  if (mainform) oldMenu = mainform->menu_state();

  set.close();
  login_step = QStringLiteral("0");
  {
    Tlogin1 page(mainform);
    page.exec();
  }
  if (login_step != QLatin1String("0")) return;

  set.close();
  if (wasOpen && !set.open(params)) show_info(QStringLiteral("数据库连接失败!"));
  zt_code = oldCode;
  zt_name = oldName;
  czy_id = oldCzyId;
  czy_name = oldCzyName;
  login_date = oldDate;
  print_right = oldPrint;
  set_current_rights(oldRights);
  if (mainform) mainform->restore_menu_state(oldMenu);
  show_status_bar();
}

}  // namespace shell
