// Screenshots of the main window after a login, one per navigation page and
// one with the 销售统计 drop-down list open. Run on a real display (see
// scripts/screenshots.sh); the pictures go to the folder given as argument.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "shell/login/account_sets.h"
#include "shell/login/tlogin1.h"
#include "shell/login/tlogin2.h"
#include "shell/mainform.h"
#include "shell/menu/tdaohang1.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

using shots::settle;
using shots::shoot;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
  QDir().mkpath(out);
  test::AccountSet set;
  if (!set.ok()) return 1;
  set.db().exec("update xtpz set dwqc=? where id=1", {QStringLiteral("示例商贸有限公司")});
  shell::ensure_registry(set.master());
  shell::register_account_set(set.master(), set.code(), QStringLiteral("示例帐套"));

  // The account-set page and the operator page, as a user goes through them.
  Tmainform::set_login_driver([](Tmainform* main) {
    main->Timer1->stop();
    login_step = QStringLiteral("0");
    Tlogin1 page(main);
    page.exec();
  });
  test::ModalScript script;
  script.on(QStringLiteral("Tlogin1"), [](QWidget* w) { static_cast<Tlogin1*>(w)->BitBtn1Click(); })
      .on(QStringLiteral("Tlogin2"), [](QWidget* w) {
        auto* p = static_cast<Tlogin2*>(w);
        p->dxDBGrid1->selectRow(0);
        p->BitBtn1->click();
      });

  auto* main = new Tmainform();
  shell::set_window_parent(main);
  shell::register_shell_windows();
  if (QScreen* s = QApplication::primaryScreen()) main->setGeometry(s->availableGeometry());
  main->showMaximized();
  QElapsedTimer clock;
  clock.start();
  while (!script.done() && clock.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!script.done() || script.failed() || czy_id != 1) return 2;
  settle(800);

  int failures = 0;
  for (int k = 0; k < Tdaohang1::kPages; ++k) {
    main->daohang->select_page(k);
    settle(400);
    if (!shoot(out + QStringLiteral("/mainform-page%1.png").arg(k + 1))) ++failures;
  }
  main->daohang->select_page(1);
  if (auto* b = main->findChild<QToolButton*>(QStringLiteral("RzToolButton6"))) {
    QTimer::singleShot(700, [&] {
      if (!shoot(out + QStringLiteral("/mainform-popup.png"))) ++failures;
      if (QMenu* m = b->menu()) m->close();
    });
    b->showMenu();
  }
  delete main;
  return failures ? 3 : 0;
}
