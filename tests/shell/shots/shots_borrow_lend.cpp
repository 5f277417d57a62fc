// Screenshot of the window of borrowed and lent goods as a lend-out (kind
// 19): a partner, the warehouse, a handler and lines priced at the average
// cost. Run on a real display (see scripts/screenshots.sh); the picture goes
// to the folder given as argument.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QtTest>

#include <cstdio>

#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/engine/settings.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tjjjc.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
  QDir().mkpath(out);
  test::AccountSet set;
  if (!set.ok() || !load_settings()) return 1;
  db::Connection& c = set.db();
  czy_id = 1;
  czy_name = QStringLiteral("管理员");
  login_date = QDateTime(QDate::currentDate(), QTime(0, 0));
  shell::set_current_rights(shell::all_rights());
  sys_config.okflag = true;
  c.exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
  c.exec("insert into ygbm (ygbm, ygmc) values ('E1', '李明')");
  c.exec("insert into wldwbm (dwbm, dwmc) values ('W1', '华联超市')");
  c.exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, dunitratio, cbsf, cbjj, zxjj, kcsl, kcje) values "
         "('G1', '十字螺丝', '690001', 'M4×20', '个', 10, '加权平均法', 0.32, 0.35, 5000, 1600), "
         "('G3', '直流电机', '690009', '24V', '台', 1, '加权平均法', 118, 0, 20, 2360)");
  c.exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 5000), ('C1', 'G3', 20)");

  para1 = QStringLiteral("19");
  open_mode = 1;
  open_id = 0;
  Tjjjc* w = shell::window<Tjjjc>();
  w->setGeometry(0, 40, 1300, 700);
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return 1;
  w->activateWindow();
  shots::settle(300);
  w->dxButtonEdit1->setText(QStringLiteral("W1"));
  w->picker(QStringLiteral("dwbm"))->enter();
  w->dxButtonEdit2->setText(QStringLiteral("C1"));
  w->picker(QStringLiteral("ckbm"))->enter();
  w->dxButtonEdit4->setText(QStringLiteral("E1"));
  w->picker(QStringLiteral("jsr"))->enter();
  w->dxDBEdit2->setText(QStringLiteral("华联超市借用"));
  w->set_header(QStringLiteral("zy"), QStringLiteral("华联超市借用"));
  const QList<QPair<QString, QString>> lines{{QStringLiteral("G1"), QStringLiteral("300")},
                                             {QStringLiteral("G3"), QStringLiteral("2")}};
  for (int row = 0; row < lines.size(); ++row) {
    w->lines->type_cell(row, QStringLiteral("spbm"), lines[row].first, true);
    w->lines->type_cell(row, QStringLiteral("sl"), lines[row].second, true);
  }
  w->lines->set_current(lines.size(), QStringLiteral("spbm"));
  w->DBGridEh1->setFocus();
  shots::settle(400);
  const int failures = shots::shoot(out + QStringLiteral("/tjjjc_lend_out.png")) ? 0 : 1;
  std::printf("borrow and lend screenshots: %d failed\n", failures);
  return failures;
}
