// Start-up: the main window first, the splash gone again, connections closed.
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/smallforms.h"
#include "shell/startup.h"
#include "tests/support/fixture.h"

// Runs as one test because each stage builds on the one before: creation, first showing, login,
// status bar, teardown.
class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  void starts_without_a_server() {
    reset_shared_state();
    bool driverRan = false;
    // Stands in for the login, so the test needs no user or server. It must be in place before the
    // window is shown, since showing starts the timer.
    Tmainform::set_login_driver([&](Tmainform*) { driverRan = true; });
    Tmainform* main = shell::start_up();
    QVERIFY(main);
    QCOMPARE(main->windowTitle(), QStringLiteral("Tallyra进销存"));
    QCOMPARE(mainform, main);
    // The splash is gone before the main window is first shown.
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<Tface*>(w));
    QVERIFY(shell::window_exists<Tjdt>());
    QVERIFY(shell::window_exists<Tfrminputbox>());
    QVERIFY(DM1);
    // The data module exists after start-up, but neither connection has been opened.
    QVERIFY(!DM1->ADOConnection1.isOpen());
    QVERIFY(!DM1->ADOConnection2.isOpen());
    QVERIFY(!app_path.isEmpty());

    main->showMaximized();
    // The timer fires only from the event loop, which this macro keeps running while it waits.
    QTRY_VERIFY(driverRan);  // the one-shot timer started the login
    QCOMPARE(cur_djlx, QStringLiteral("-100"));
    QCOMPARE(from_draft, 0);

    zt_name = QStringLiteral("测试公司");
    czy_name = QStringLiteral("系统管理员");
    login_date = QDateTime(QDate(2009, 3, 5), QTime(0, 0));
    sys_config.DWQC = QStringLiteral("测试商贸有限公司");
    // The panels are filled from the globals set just above, as a login would leave them.
    QVERIFY(show_status_bar());
    QCOMPARE(main->statusPanel(0)->text(), QStringLiteral("帐套：测试公司"));
    QCOMPARE(main->statusPanel(1)->text(), QStringLiteral("上机日期：2009-03-05"));
    QCOMPARE(main->statusPanel(2)->text(), QStringLiteral("操作员：系统管理员"));
    QCOMPARE(main->statusPanel(3)->text(), QStringLiteral("测试商贸有限公司"));
    QVERIFY(main->statusPanel(4)->text().isEmpty());

    // The driver holds a reference to the local driverRan, so it is removed before this function
    // returns.
    Tmainform::set_login_driver(nullptr);
    shell::clear_windows();
    delete main;
  }
};

TALLYRA_TEST_MAIN(StartupTest)
#include "test_startup.moc"
