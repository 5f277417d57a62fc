#include <QApplication>

#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Tmainform* main = shell::start_up();
  main->showMaximized();
  const int rc = app.exec();
  shell::clear_windows();
  delete main;
  return rc;
}
