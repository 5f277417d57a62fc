/*
 * Builds the main window and makes it the parent window before anything else, then sets the focus
 * and commit rules and registers the window groups. A few windows are made next, and the splash
 * stays up while the data module and the remaining registrations run.
 */
#include "shell/startup.h"

#include <QApplication>

#include "platform/ui/closing.h"
#include "platform/ui/commit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/wizard.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/smallforms.h"
#include "shell/admin/books.h"
#include "shell/admin/maintenance_windows.h"
#include "shell/admin/txtpz.h"
#include "shell/dialogs/register.h"
#include "shell/period_picker.h"

namespace shell {

Tmainform* start_up() {
  QApplication::setApplicationDisplayName(QString());
  QApplication::setApplicationName(QStringLiteral("Tallyra进销存"));
  auto* main = new Tmainform();
  // A login driver set before this call is kept; the wizard is only the default.
  if (!Tmainform::has_login_driver()) Tmainform::set_login_driver(&run_login_wizard);
  set_window_parent(main);
  register_window(typeid(Tmainform), main);
  return_focus_on_close();
  keep_windows_in_main_area();
  ui::hold_focus_out_of_closing_windows();
  ui::commit_before_actions();
  register_print_windows();
  register_dialog_windows();
  register_condition_windows();

  // Windows made before the splash, in this order.
  window<Tjdt>();
  window<TfrmShowBox>();
  window<Tloginwait>();
  window<Tfrminputbox>();

  auto* face = new Tface();
  face->show();
  // show() alone may leave the painting queued; repaint() and processEvents() bring the splash up
  // before the work below occupies the thread.
  face->repaint();
  QApplication::processEvents();

  create_data_module();
  // Windows made while the splash is up, in this order.
  window<Txtpz>();
  register_shell_windows();

  register_book_actions();
  register_maintenance_windows();

  delete face;
  return main;
}

}  // namespace shell
