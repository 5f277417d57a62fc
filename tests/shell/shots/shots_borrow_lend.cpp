// Screenshots of the goods held with partners: the window of borrowed and
// lent goods as a lend-out (kind 19) with a partner, the warehouse, a handler
// and lines priced at the average cost; the consignment window as a
// settlement (kind 29) whose lines came from a dispatch through 委托发货单,
// with money received on an account. Run on a real display (see
// scripts/screenshots.sh); the pictures go to the folder given as argument.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QtTest>

#include <cstdio>

#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "sales/consignment/twtfh.h"
#include "shell/mainform.h"
#include "shell/engine/settings.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tjjjc.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

// Fills two document windows in turn from one account set, using their pickers and line editors as
// a clerk would, and takes a picture of each. The shared globals, above all para1 with the
// document kind, have to be set before a window is shown. The second window builds on the partner,
// handler and goods entered for the first. The exit code is the number of failed pictures, or 1 at
// once when the set, the settings or a window fails to come up.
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
  test::book_setting("okflag", true);
  c.exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
  c.exec("insert into ygbm (ygbm, ygmc) values ('E1', '李明')");
  c.exec("insert into wldwbm (dwbm, dwmc) values ('W1', '华联超市')");
  // Stock value agrees with quantity times average cost: 5000 × 0.32 = 1600 and 20 × 118 = 2360.
  // The warehouse rows in sptz repeat the same quantities.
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
  // Setting the text only puts the code in the box; enter() on the column's picker then takes it
  // up, as the Enter key would. The other coded fields follow the same two steps.
  w->dxButtonEdit1->setText(QStringLiteral("W1"));
  w->picker(QStringLiteral("dwbm"))->enter();
  w->dxButtonEdit2->setText(QStringLiteral("C1"));
  w->picker(QStringLiteral("ckbm"))->enter();
  w->dxButtonEdit4->setText(QStringLiteral("E1"));
  w->picker(QStringLiteral("jsr"))->enter();
  w->dxDBEdit2->setText(QStringLiteral("华联超市借用"));
  // The box and the header column are each given the text, so they agree without an edit signal.
  w->set_header(QStringLiteral("zy"), QStringLiteral("华联超市借用"));
  const QList<QPair<QString, QString>> lines{{QStringLiteral("G1"), QStringLiteral("300")},
                                             {QStringLiteral("G3"), QStringLiteral("2")}};
  // The goods code goes in before the quantity, since it is what makes the row a goods line. No
  // price is typed; that is left to the window.
  for (int row = 0; row < lines.size(); ++row) {
    w->lines->type_cell(row, QStringLiteral("spbm"), lines[row].first, true);
    w->lines->type_cell(row, QStringLiteral("sl"), lines[row].second, true);
  }
  // Rows count from 0, so this is the row after the two typed ones, and the picture shows no cell
  // half edited.
  w->lines->set_current(lines.size(), QStringLiteral("spbm"));
  w->DBGridEh1->setFocus();
  shots::settle(400);
  int failures = shots::shoot(out + QStringLiteral("/tjjjc_lend_out.png")) ? 0 : 1;
  w->hide();

  // W1 holds goods on consignment from an earlier dispatch (id 60).
  c.exec("insert into xjyhbm (bm, mc) values ('X1', '现金')");
  // Amounts follow from the quantities: 500 × 0.32 = 160 at cost and 500 × 0.5 = 250 at the
  // selling price for G1, 4 × 118 = 472 and 4 × 160 = 640 for G3.
  c.exec("insert into wtdxtz (dwbm, spbm, sl, cbje, cbjj, dxje, dxjj, gzbz) values "
         "('W1', 'G1', 500, 160, 0.32, 250, 0.5, 1), ('W1', 'G3', 4, 472, 118, 640, 160, 1)");
  // The total of 570 is the sum of the two dispatch lines below, 250 + 320.
  c.exec("insert into prindx (id, rq, dwbm, djbh, djlx, je, ckbm, zdr, djgs) values "
         "(60, ?, 'W1', 'WF-1', 28, 570, 'C1', '管理员', '自定义')",
         {QDate::currentDate().addDays(-7).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
  c.exec("insert into wtfh (id, hh, spbm, ph, sl, dj, je, bz, cbjj, fzsl) values "
         "(60, 1, 'G1', '', 500, 0.5, 250, '', 0.32, 50), (60, 2, 'G3', '', 2, 160, 320, '', 118, 2)");
  // Takes the place of the dispatch picker: no window opens, and the shared results are filled as
  // if WF-1 had been chosen. It must be registered before BitBtn5Click() asks for it.
  register_window_show(QStringLiteral("Twtfhyy"), [] {
    open_id = 60;
    result1 = QStringLiteral("WF-1");
    result_flag = 2;
  });
  para1 = QStringLiteral("29");
  Twtfh* t = shell::window<Twtfh>();
  t->setGeometry(0, 40, 1300, 700);
  t->show();
  if (!QTest::qWaitForWindowExposed(t)) return 1;
  t->activateWindow();
  shots::settle(300);
  t->dxButtonEdit1->setText(QStringLiteral("W1"));
  t->picker(QStringLiteral("dwbm"))->enter();
  t->dxButtonEdit4->setText(QStringLiteral("E1"));
  t->picker(QStringLiteral("jsr"))->enter();
  // Called once the partner is set, because the dispatch brought in belongs to W1.
  t->BitBtn5Click();
  // Cuts the first line from the 500 dispatched to 300, so the settlement covers only part of it.
  t->lines->type_cell(0, QStringLiteral("sl"), QStringLiteral("300"), true);
  t->dxButtonEdit5->setText(QStringLiteral("X1"));
  t->picker(QStringLiteral("xjyhbm"))->enter();
  t->dxDBCurrencyEdit1->setText(QStringLiteral("300"));
  // Qt emits textEdited only for typing, not for setText(), so the signal is raised by hand to let
  // the window take up the amount.
  emit t->dxDBCurrencyEdit1->textEdited(QStringLiteral("300"));
  // The row after the two lines that came from the dispatch.
  t->lines->set_current(2, QStringLiteral("spbm"));
  t->DBGridEh1->setFocus();
  shots::settle(400);
  if (!shots::shoot(out + QStringLiteral("/twtfh_settlement.png"))) ++failures;
  std::printf("borrow and lend screenshots: %d failed\n", failures);
  return failures;
}
