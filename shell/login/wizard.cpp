#include "shell/login/wizard.h"

#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/account_sets.h"
#include "shell/login/tlogin.h"
#include "shell/login/tlogin1.h"
#include "shell/login/tlogin2.h"
#include "shell/mainform.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace shell {

namespace {

// After stacked dialogs close, the window below takes the keys again.
void give_back_focus(QWidget* w) {
  if (!w || !w->isVisible()) return;
  w->raise();
  w->activateWindow();
}

}  // namespace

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
  else give_back_focus(main);
}

void change_operator() {
  login_step = QStringLiteral("0");
  {
    Tlogin2 page(mainform);
    page.exec();
  }
  if (login_step == QLatin1String("1")) show_status_bar();
  give_back_focus(mainform);
}

void change_account_set() {
  // What a cancelled change gives back, so that backup and restore keep
  // acting on the set the connection is on.
  db::Connection& set = account_db();
  const bool wasOpen = set.isOpen();
  const QString oldCode = zt_code, oldName = zt_name, oldCzyName = czy_name;
  const int oldCzyId = czy_id;
  const QDateTime oldDate = login_date;
  const bool oldPrint = print_right;
  const OperatorRights oldRights = current_rights();
  Tmainform::MenuState oldMenu;
  if (mainform) oldMenu = mainform->menu_state();

  // The set in use stays open until another one is chosen, and a second
  // connection holds it until another one is logged into: no workstation can
  // delete it meanwhile, and a cancelled change finds it again.
  db::Connection holder(QStringLiteral("set-in-use"));
  if (wasOpen) holder.open(set.params());

  for (bool retried = false;; retried = true) {
    login_step = QStringLiteral("0");
    {
      Tlogin1 page(mainform);
      page.exec();
    }
    if (login_step != QLatin1String("0")) {
      give_back_focus(mainform);
      return;
    }

    zt_code = oldCode;
    zt_name = oldName;
    czy_id = oldCzyId;
    czy_name = oldCzyName;
    login_date = oldDate;
    print_right = oldPrint;
    set_current_rights(oldRights);
    if (mainform) mainform->restore_menu_state(oldMenu);
    // Back on the set in use; an embedded set is never made by reconnecting.
    if (!wasOpen || connected_to_set(set, master_db(), oldCode) ||
        open_account_set(set, master_db(), oldCode))
      break;
    show_info(QStringLiteral("数据库连接失败!"));
    if (retried) {
      // Cancelled twice with no set to work on: as a cancelled account-set
      // page at start-up, the program ends.
      if (mainform) mainform->close();
      return;
    }
  }
  show_status_bar();
  give_back_focus(mainform);
}

}  // namespace shell
