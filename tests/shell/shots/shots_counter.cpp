// Screenshots of the retail counters: the till with goods scanned, a member
// discount, an amount tendered and its change, and the return counter with a
// line taken back; before those, a new set's counter for an operator without
// counter settings: its first opening (设置 first, then the till maximised by
// the window manager), then worked by keys alone (partner, warehouse and
// account typed with Enter, two goods scanned, 退出 asking first and its
// question left by Esc). Run on a real display (see scripts/screenshots.sh); the pictures go
// to the folder given as argument.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <cstdio>

#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "sales/retail/counter_row.h"
#include "sales/retail/tlsd.h"
#include "sales/retail/tlsthd.h"
#include "sales/retail/tpospz.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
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

// A new set's counter opened as the menu opens it: 设置 comes first (closed
// without a change it leaves the row it made on showing, with every right),
// then the till, which the window manager maximises from this first showing
// on. False when it did not.
bool first_opening(const QString& out) {
  open_mode = 1;
  open_id = 0;
  bool settings = false, maximised = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    if (w->objectName() == QLatin1String("Tpospz")) {
      settings = true;
      shots::settle(500);
      shots::shoot(out + QStringLiteral("/tpospz_new_set.png"));
      static_cast<QDialog*>(w)->reject();
    } else if (settings && w->objectName() == QLatin1String("Tlsd")) {
      poll.stop();
      shots::settle(1500);
      const QRect screen = w->screen()->availableGeometry(), frame = w->frameGeometry();
      maximised = w->isMaximized() && frame.top() <= screen.top() && frame.height() >= screen.height() &&
                  frame.width() >= screen.width();
      shots::shoot(out + QStringLiteral("/tlsd_first_opening.png"));
      static_cast<QDialog*>(w)->done(0);
    }
  });
  poll.start(100);
  show_registered_window(QStringLiteral("Tlsd"));
  const bool ok = settings && maximised;
  std::printf("new set's counter maximised at its first opening: %s\n", ok ? "ok" : "FAULT");
  return ok;
}

// A new set's counter by keys: false when a step did not land.
bool counter_by_keys(const QString& out) {
  open_mode = 1;
  open_id = 0;
  Tlsd* w = shell::window<Tlsd>();
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return false;
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) return false;
  shots::settle(400);
  auto focus = [w] { return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(w); };
  auto type = [&](const QString& text) {
    for (const QChar ch : text) QTest::keyClick(focus(), ch.toLatin1());
    QTest::keyClick(focus(), Qt::Key_Return);
    shots::settle(150);
  };
  bool ok = !w->dxButtonEdit1->isReadOnly();
  w->dxButtonEdit1->setFocus();
  type(QStringLiteral("C1"));
  ok = ok && focus() == w->dxButtonEdit2;
  type(QStringLiteral("W1"));
  ok = ok && focus() == w->dxButtonEdit3;
  type(QStringLiteral("01"));
  ok = ok && focus() == w->Edit1;
  type(QStringLiteral("690001"));
  type(QStringLiteral("690002"));
  ok = ok && w->lines->is_goods(1);
  shots::settle(300);
  ok = shots::shoot(out + QStringLiteral("/tlsd_new_set_keys.png")) && ok;
  // 退出 (Alt+Q) asks first; Esc on the question stays with the bill.
  test::ModalScript script(8000);
  script.on(QStringLiteral("MessageBox"), [&](QWidget* box) {
    shots::settle(300);
    shots::shoot(out + QStringLiteral("/tlsd_exit_question.png"));
    QTest::keyClick(box, Qt::Key_Escape);
  });
  QTest::keyClick(focus(), Qt::Key_Q, Qt::AltModifier);
  shots::settle(600);
  ok = ok && script.done() && w->isVisible() && w->lines->is_goods(1);
  // Esc on the counter itself leaves nothing either.
  QTest::keyClick(focus(), Qt::Key_Escape);
  shots::settle(200);
  ok = ok && w->isVisible();
  std::printf("new set's counter by keys: %s\n", ok ? "ok" : "FAULT");
  w->lines->ds().deleteEmptyRows(QStringLiteral("spbm"));
  w->append_init();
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
  test::book_setting("okflag", true);
  c.exec("insert into wldwbm (dwbm, dwmc) values ('C1', '零售客户')");
  c.exec("insert into ckbm (ckbm, ckmc) values ('W1', '门店')");
  c.exec("insert into xjyhbm (bm, mc) values ('01', '现金')");
  c.exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, cbsf, cbjj, zxjj, lsj) values "
         "('G1', '矿泉水', '690001', '550ml', '瓶', '加权平均法', 0.8, 0.9, 2), "
         "('G2', '方便面', '690002', '五连包', '袋', '加权平均法', 7.5, 8, 12.8), "
         "('G3', '纸巾', '690003', '十包装', '提', '加权平均法', 9, 9.5, 15.9)");
  c.exec("insert into sptz (ckbm, spbm, sl) values ('W1', 'G1', 500), ('W1', 'G2', 80), ('W1', 'G3', 60)");
  int failures = 0;
  // Over a main window, modal, as the menu opens them; a new set shows no
  // turnover on the till (its label, shown while the till was being shown,
  // once happened to cover a till left unmaximised).
  QMainWindow main;
  main.setWindowTitle(QStringLiteral("Tallyra进销存"));
  main.showMaximized();
  shell::set_window_parent(&main);
  shell::keep_windows_in_main_area();
  shots::settle(400);
  register_window_show(QStringLiteral("Tpospz"), [] { shell::window<Tpospz>()->exec(); });
  register_window_show(QStringLiteral("Tlsd"), [] { shell::window<Tlsd>()->exec(); });
  if (!first_opening(out)) ++failures;
  sys_config.KG[20] = true;
  // From here 设置 only makes its row.
  register_window_show(QStringLiteral("Tpospz"), [&c] { sales::ensure_counter_row(c, czy_id); });
  if (!counter_by_keys(out)) ++failures;
  const qint64 row = sales::ensure_counter_row(c, czy_id);
  c.exec("update xtpz set DWBM='C1', CKBM='W1', ZHBM='01' where id=?", {row});
  if (!show_counter<Tlsd>({"690001|6", "690002", "G3|2"}, "100", out + QStringLiteral("/tlsd_counter.png")))
    ++failures;
  if (!show_counter<Tlsthd>({"690002"}, QString(), out + QStringLiteral("/tlsthd_return.png"))) ++failures;
  std::printf("counter screenshots: %d failed\n", failures);
  return failures;
}
