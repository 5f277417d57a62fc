// Screenshots of a purchase receipt typed with the keyboard alone: the
// partner, two lines (goods, quantity, price, Enter on to the next line), the
// serial numbers of the second by F4 in the real entry dialog, and F11 to
// save. Run on a real display (see scripts/screenshots.sh); the pictures go
// to the folder given as argument. Exits non-zero when a step does not land
// where a user's key would take it.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "purchase/receipt/tjhd.h"
#include "shell/dialogs/register.h"
#include "shell/dialogs/tserialinput.h"
#include "shell/engine/settings.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

using shots::settle;
using shots::shoot;

QWidget* focus() { return QApplication::focusWidget(); }

QString name_of(QWidget* w) { return w ? w->objectName() : QStringLiteral("(none)"); }

QString out;  // the pictures' folder

// What the screen showed when a step went wrong goes with the message.
[[noreturn]] void fail(const QString& what) {
  shoot(out + QStringLiteral("/tjhd_keyboard_failed.png"));
  std::fprintf(stderr, "shots_receipt_keyboard: %s (focus on %s)\n", qPrintable(what), qPrintable(name_of(focus())));
  std::fflush(stderr);
  std::_Exit(3);
}

// Key by key to whatever has the focus, then Enter.
void type(const QString& text) {
  for (const QChar ch : text) QTest::keyClick(focus(), ch.toLatin1());
  QTest::keyClick(focus(), Qt::Key_Return);
  settle(150);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
  QDir().mkpath(out);
  // A dialog the keys failed to close would hold the script forever.
  QTimer::singleShot(90000, [] { fail(QStringLiteral("timed out")); });

  test::AccountSet set;
  if (!set.ok() || !load_settings()) return 1;
  db::Connection& c = set.db();
  czy_id = 1;
  czy_name = QStringLiteral("管理员");
  login_date = QDateTime(QDate::currentDate(), QTime(0, 0));
  shell::set_current_rights(shell::all_rights());
  test::book_setting("okflag", true);
  sys_config.jhd_inpromptflag = false;
  c.exec("insert into wldwbm (dwbm, dwmc, dz, dh, lxr) values ('P1', '华东五金供应', '上海', '021-1', '王')");
  c.exec("insert into ckbm (ckbm, ckmc, kcsx, kczl) values ('C1', '一号库', 5000, 0)");
  c.exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, dunitratio, isusesn) values "
         "('G1', '十字螺丝', '690001', 'M4×20', '个', 10, 0), ('S1', '直流电机', '690009', '24V', '台', 1, 1)");
  shell::register_dialog_windows();

  open_mode = 1;
  open_id = 0;
  from_draft = 0;
  Tjhd* w = shell::window<Tjhd>();
  w->setGeometry(0, 40, 1500, 760);
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) fail(QStringLiteral("receipt not shown"));
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) fail(QStringLiteral("receipt not active"));
  settle(300);

  // The partner by its code, then Enter through the header to the lines.
  w->dxButtonEdit1->setFocus();
  settle(100);
  type(QStringLiteral("P1"));
  for (int i = 0; i < 12 && focus() != w->DBGridEh1; ++i) {
    QTest::keyClick(focus(), Qt::Key_Return);
    settle(100);
  }
  if (focus() != w->DBGridEh1) fail(QStringLiteral("Enter never reached the lines"));
  if (w->header(QStringLiteral("dwbm")).toString() != QLatin1String("P1")) fail(QStringLiteral("partner not taken"));

  // First line: goods, quantity, price; Enter walks on to the next line.
  type(QStringLiteral("G1"));
  type(QStringLiteral("200"));
  type(QStringLiteral("0.35"));
  for (int i = 0; i < 30 && w->lines->current_row() == 0; ++i) {
    QTest::keyClick(w->DBGridEh1, Qt::Key_Return);
    settle(50);
  }
  if (w->lines->current_row() != 1) fail(QStringLiteral("Enter did not reach the second line"));

  // Second line: serial-numbered goods; F4 on the quantity opens the entry
  // dialog, where each number is typed and entered, and Tab, Tab, Space
  // reach and press 确 定.
  type(QStringLiteral("S1"));
  if (w->lines->current_field() != QLatin1String("sl")) fail(QStringLiteral("not on the quantity"));
  bool serialsTyped = false;
  QTimer::singleShot(0, [&] {
    QElapsedTimer t;
    t.start();
    QWidget* d = nullptr;
    while (t.elapsed() < 10000) {
      d = QApplication::activeModalWidget();
      if (d && d->objectName() == QLatin1String("Tserialinputin") && d->isActiveWindow()) break;
      settle(50);
    }
    auto* dialog = qobject_cast<Tserialinputin*>(d);
    if (!dialog) fail(QStringLiteral("no serial-number dialog"));
    settle(300);
    if (focus() != dialog->Edit1) fail(QStringLiteral("the entry box has no focus"));
    type(QStringLiteral("SN2405-0001"));
    type(QStringLiteral("SN2405-0002"));
    type(QStringLiteral("SN2405-0003"));
    settle(300);
    if (!shoot(out + QStringLiteral("/tjhd_keyboard_serials.png"))) fail(QStringLiteral("no picture"));
    for (int i = 0; i < 5 && focus() != dialog->BitBtn1; ++i) {
      QTest::keyClick(focus(), Qt::Key_Tab);
      settle(50);
    }
    if (focus() != dialog->BitBtn1) fail(QStringLiteral("Tab never reached 确 定"));
    serialsTyped = true;
    QTest::keyClick(focus(), Qt::Key_Space);
  });
  QTest::keyClick(w->DBGridEh1, Qt::Key_F4);
  settle(300);
  if (!serialsTyped) fail(QStringLiteral("serial dialog not driven"));
  if (w->ADOQuery2.number(1, QStringLiteral("sl")) != 3.0) fail(QStringLiteral("quantity is not the count of numbers"));
  if (focus() != w->DBGridEh1) fail(QStringLiteral("focus did not come back to the lines"));
  QTest::keyClick(w->DBGridEh1, Qt::Key_Return);
  settle(100);
  type(QStringLiteral("186"));
  settle(300);
  int failures = 0;
  if (!shoot(out + QStringLiteral("/tjhd_keyboard.png"))) ++failures;

  // F11 saves; the window starts the next receipt.
  QTest::keyClick(focus(), Qt::Key_F11);
  settle(800);
  if (!shoot(out + QStringLiteral("/tjhd_keyboard_saved.png"))) ++failures;
  const qint64 saved = db::to_int64(c.scalar("select count(*) from prindx where djlx=1 and draft=0"));
  const qint64 numbers = db::to_int64(c.scalar("select count(*) from serial where spbm='S1' and update_flag=2"));
  const double total = db::to_double(c.scalar("select sum(je) from prindx where djlx=1"));
  std::printf("receipts saved: %lld, serial numbers in stock: %lld, amount %.2f\n", static_cast<long long>(saved),
              static_cast<long long>(numbers), total);
  if (saved != 1 || numbers != 3) ++failures;
  return failures;
}
