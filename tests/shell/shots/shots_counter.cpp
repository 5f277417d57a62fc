// Screenshots of the retail counters: the till with goods scanned, a member
// discount, an amount tendered and its change, and the return counter with a
// line taken back. Run on a real display (see scripts/screenshots.sh); the
// pictures go to the folder given as argument.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <cstdio>

#include "platform/ui/numberedit.h"
#include "sales/retail/counter_row.h"
#include "sales/retail/tlsd.h"
#include "sales/retail/tlsthd.h"
#include "shell/engine/settings.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

// The counter maximised with the codes scanned ("code|quantity").
template <class W>
bool show_counter(const QStringList& scans, const QString& tendered, const QString& file) {
  open_mode = 1;
  open_id = 0;
  W* w = shell::window<W>();
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return false;
  w->activateWindow();
  shots::settle(400);
  for (const QString& s : scans) {
    const QStringList parts = s.split('|');
    if (parts.size() > 1) {
      w->Edit2->setText(parts[1]);
      emit w->Edit2->editingFinished();
    }
    w->Edit1->setText(parts[0]);
    QTest::keyClick(w->Edit1, Qt::Key_Return);
  }
  if (!tendered.isEmpty()) {
    w->dxDBCurrencyEdit1->setText(tendered);
  }
  w->Edit1->setFocus();
  shots::settle(400);
  const bool ok = shots::shoot(file);
  w->hide();
  shots::settle(200);
  return ok;
}

}  // namespace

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
  sys_config.KG[20] = true;
  c.exec("insert into wldwbm (dwbm, dwmc) values ('C1', '零售客户')");
  c.exec("insert into ckbm (ckbm, ckmc) values ('W1', '门店')");
  c.exec("insert into xjyhbm (bm, mc) values ('01', '现金')");
  c.exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, cbsf, cbjj, zxjj, lsj) values "
         "('G1', '矿泉水', '690001', '550ml', '瓶', '加权平均法', 0.8, 0.9, 2), "
         "('G2', '方便面', '690002', '五连包', '袋', '加权平均法', 7.5, 8, 12.8), "
         "('G3', '纸巾', '690003', '十包装', '提', '加权平均法', 9, 9.5, 15.9)");
  c.exec("insert into sptz (ckbm, spbm, sl) values ('W1', 'G1', 500), ('W1', 'G2', 80), ('W1', 'G3', 60)");
  const qint64 row = sales::ensure_counter_row(c, czy_id);
  c.exec("update xtpz set DWBM='C1', CKBM='W1', ZHBM='01' where id=?", {row});
  int failures = 0;
  if (!show_counter<Tlsd>({"690001|6", "690002", "G3|2"}, "100", out + QStringLiteral("/tlsd_counter.png")))
    ++failures;
  if (!show_counter<Tlsthd>({"690002"}, QString(), out + QStringLiteral("/tlsthd_return.png"))) ++failures;
  std::printf("counter screenshots: %d failed\n", failures);
  return failures;
}
