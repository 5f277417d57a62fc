/*
 * Starts the program and ends it: settings come before the application object, and each module
 * registers its windows before the event loop runs, so the menu's targets are known when the login
 * timer fires.
 */
#include <QApplication>
#include <QScreen>

#include "ledgers/register.h"
#include "masterdata/register.h"
#include "payments/register.h"
#include "platform/db/values.h"
#include "platform/ui/focus_style.h"
#include "platform/ui/translations.h"
#include "purchase/register.h"
#include "sales/register.h"
#include "shell/guard.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/startup.h"
#include "statistics/register.h"
#include "stock/register.h"

int main(int argc, char** argv) {
  ui::use_chinese_dates();
  db::pin_time_zone();
  shell::GuardedApplication app(argc, argv);
  ui::install_qt_translations();
  ui::show_focus_frames();
  Tmainform* main = shell::start_up();
  masterdata::register_windows();
  sales::register_windows();
  purchase::register_windows();
  stock::register_windows();
  payments::register_windows();
  ledgers::register_windows();
  statistics::register_windows();
  // Fill the screen even where no window manager honours "maximized".
  if (QScreen* s = QApplication::primaryScreen()) main->setGeometry(s->availableGeometry());
  main->showMaximized();
  const int rc = app.exec();
  // The registered windows go first, then the main window, while app still exists: a widget may
  // not outlive its QApplication.
  shell::clear_windows();
  delete main;
  return rc;
}
