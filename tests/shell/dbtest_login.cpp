// The login wizard on the engine under test: the server page and the settings
// file, the account-set page (registry, choosing, creating, deleting) and the
// operator page, driven through their controls with scripted message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/dateedit.h"
#include "schema/schema.h"
#include "shell/app_paths.h"
#include "shell/dm1.h"
#include "shell/login/account_sets.h"
#include "shell/login/inifile.h"
#include "shell/login/server_settings.h"
#include "shell/login/tlogin.h"
#include "shell/login/tlogin1.h"
#include "shell/login/tlogin2.h"
#include "shell/login/tlogin3.h"
#include "shell/login/wizard.h"
#include "shell/mainform.h"
#include "shell/password.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// Tells the branches apart in which the two engines need different preparations or give different
// results.
bool onPg() { return test::engine() == db::Engine::PostgreSQL; }

// A program folder holding the template and nothing connected. Sets made in
// it are dropped again: on PostgreSQL their databases and registry rows
// outlive the folder.
class Home {
 public:
  Home() {
    // The connections, the operator and the account set in use are globals, so a test has to start
    // by wiping what an earlier one left.
    reset_shared_state();
    shell::set_current_rights({});
    // The folder is announced both in the environment and in app_path before create_data_module
    // runs, so that paths derived from either lead into the temporary folder.
    qputenv("TALLYRA_HOME", dir.path().toUtf8());
    app_path = dir.path();
    QDir().mkpath(dataDir());
    // New sets are built from this copy. Without it creating one fails, as
    // template_missing_registers_nothing shows.
    QFile::copy(test::template_file(), dataDir() + QStringLiteral("/erpdata"));
    create_data_module();
    // The wizard is tested from its beginning, so neither connection may be open when a test
    // starts.
    account_db().close();
    master_db().close();
  }
  // Closes the set first, because an open connection keeps its database from being dropped. On
  // SQLite the sets go with the folder; on PostgreSQL their registry rows and databases have to be
  // removed one by one.
  ~Home() {
    shell::clear_windows();
    account_db().close();
    if (onPg() && !codes.isEmpty()) {
      const db::ConnectParams params = test::master_params(dataDir());
      db::Connection own(QStringLiteral("home-cleanup"));
      // A test may have left master_db closed or connected to the data file, so it is reused only
      // when it fits the test server. Otherwise a connection of its own does the cleaning.
      db::Connection& m = test::reusable_master(master_db(), params) ? master_db() : own;
      if (m.isOpen() || m.open(params)) {
        for (const QString& c : codes) {
          // Each code has its own try block: trouble with one is reported and the others are still
          // cleaned up.
          try {
            if (m.tableExists(QStringLiteral("erp_ztmc")))
              m.exec(QStringLiteral("delete from erp_ztmc where code=?"), {c});
            // A test also registers a text that is no valid code. Its registry row is deleted
            // above, but there is no database of that name to drop.
            if (shell::check_set_code(c) == shell::CodeProblem::None) test::drop_set_later(c);
          } catch (const db::DbError& e) {
            qWarning("cleanup of %s: %s", qPrintable(c), qPrintable(e.message()));
          }
        }
      }
    }
    master_db().close();
    reset_shared_state();
    shell::set_current_rights({});
  }
  QString dataDir() const { return dir.path() + QStringLiteral("/data"); }
  // A code of this test's own: the PostgreSQL server is shared.
  QString code(const QString& base) {
    // On PostgreSQL eight hexadecimal digits are added, so T01 becomes something like T013FA85F64.
    // They are made upper case because that is the form the program gives to codes. The result is
    // noted for the destructor.
    QString c = base;
    if (onPg()) c += QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
    codes << c;
    return c;
  }
  // Opens the master connection directly, for tests that start behind the server page. Most
  // helpers that look at sets work through this connection and need it open.
  bool connectMaster() { return master_db().open(test::master_params(dataDir())); }
  // Replaces the whole file, so the text has to hold each section the test needs.
  void writeSettings(const QString& text) {
    QFile f(shell::settings_file());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }
  // A missing file reads as empty, which lets a comparison of before and after work on a first run
  // too.
  QByteArray settingsBytes() const {
    QFile f(shell::settings_file());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The provider line the engine under test needs.
  QString providerLine() const { return onPg() ? QStringLiteral("Provider=PostgreSQL\n") : QString(); }
  // Fields of the server page that reach the engine under test: the test
  // server by user name and password on PostgreSQL; the folder on SQLite.
  void fillServerPage(Tlogin* p) const {
    // Comes before the server fields, because the choice of engine decides whether they are
    // enabled. With the data file there is nothing more to fill in.
    p->set_provider(onPg() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
    if (!onPg()) return;
    const db::ConnectParams m = test::master_params(dataDir());
    // The tests reach the server through its socket folder; a user types
    // its address, on which it listens too.
    QString server = m.host.isEmpty() || m.host.startsWith(QLatin1Char('/')) ? QStringLiteral("127.0.0.1") : m.host;
    if (m.port > 0) server += QStringLiteral(":%1").arg(m.port);
    p->dxEdit1->setText(server);
    // Switches to the mode with user name and password. In the other mode the name of the system
    // user would be sent and no password.
    p->RadioButton2->setChecked(true);
    p->dxEdit2->setText(m.user);
    p->dxEdit3->setText(m.password);
  }
  // A set made and registered as the new-set page does.
  void makeSet(const QString& code, const QString& name) {
    // Needs an open master connection, since the set is entered in the registry there.
    QVERIFY(test::make_registered_set(master_db(), code, name));
  }
  // Asks the engine itself and not the registry: the file on SQLite, the server's list of
  // databases on PostgreSQL. A registered set without a database therefore counts as missing.
  bool setExists(const QString& code) {
    if (!onPg()) return QFileInfo::exists(schema::sqlite_file(dataDir(), code));
    return db::to_int64(master_db().scalar(QStringLiteral("select count(*) from pg_database where datname=?"),
                                           {schema::pg_database(code)})) > 0;
  }
  // Reads one value over a connection of its own, so the program's account connection stays as the
  // test left it. The connection is gone on return and does not hold the set open. A set that
  // cannot be opened gives an invalid value.
  QVariant inSet(const QString& code, const QString& sql, const QVariantList& values = {}) {
    db::Connection c(QStringLiteral("home-check"));
    if (!shell::open_account_set(c, master_db(), code)) return QVariant();
    return c.scalar(sql, values);
  }
  // Gives the number of registry rows and not just yes or no, so that a code entered twice would
  // show.
  int registered(const QString& code) {
    return int(db::to_int64(master_db().scalar(QStringLiteral("select count(*) from erp_ztmc where code=?"), {code})));
  }

  // Members are destroyed after the body of the destructor, so the folder is removed only when the
  // connections to its files are closed.
  QTemporaryDir dir;
  QStringList codes;
};

// Gives the first row whose text matches exactly, or -1. Some tests rely on the -1 to show that a
// set has left the list.
int rowOf(const db::Dataset& ds, const QString& column, const QString& value) {
  for (int r = 0; r < ds.rowCount(); ++r)
    if (ds.text(r, column) == value) return r;
  return -1;
}

// Selects the row as a user would, because the page acts on its current row. A missing code is
// named in the failure.
void chooseSet(Tlogin1* p, const QString& code) {
  const int r = rowOf(p->ADOQuery1, QStringLiteral("code"), code);
  QVERIFY2(r >= 0, qPrintable(code));
  p->dxDBGrid1->selectRow(r);
}

// The operator list has to be searched by name, since the ids are given by the tests themselves.
void chooseOperator(Tlogin2* p, const QString& name) {
  const int r = rowOf(p->ADOQuery1, QStringLiteral("name"), name);
  QVERIFY2(r >= 0, qPrintable(name));
  p->dxDBGrid1->selectRow(r);
}

// Typed as key presses, so that the field's own handling of typing runs.
void type(QLineEdit* edit, const QString& text) {
  // The text is carried by the event and the key code is left unknown, so Chinese characters can
  // be typed this way as well as letters.
  for (const QChar ch : text)
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QString iniValue(const QString& key) {
  // The file is opened again for each call, so the answer is what stands on disk now. A key that
  // is not there gives a null string, on which the checks for the missing password rely.
  return shell::IniFile(shell::settings_file()).value(QStringLiteral("servers"), key);
}

}  // namespace

// A test makes a Home, queues its steps by page name in a ModalScript and then clicks a button or
// shows the main window. Pages hand on their result through globals: login_step is "1" after a
// completed page and "0" after a cancelled one, zt_code and zt_name name the set, czy_id and
// czy_name the operator.
class LoginTest : public QObject {
  Q_OBJECT
 private slots:
  // The driver is a static of the main window. Left in place it would start the wizard as soon as
  // a later test shows its own main window.
  void cleanup() { Tmainform::set_login_driver(nullptr); }

  // ------------------------------------------------------------ the whole wizard

  void first_run_creates_chooses_and_logs_in() {
    // Declared first and so destroyed last, when the windows using its connections are gone.
    Home home;
    // On SQLite there is no settings file at all, as on a real first run. On PostgreSQL the file
    // has to name the engine but nothing else.
    if (onPg()) home.writeSettings(QStringLiteral("[servers]\n") + home.providerLine());
    const QString code = home.code(QStringLiteral("T01"));
    shell::ScriptedPrompter prompts;
    Tmainform main;
    // From here on showing the main window starts the wizard.
    Tmainform::set_login_driver(&shell::run_login_wizard);

    // The values the first page came up with are noted here, because the page is gone by the time
    // they are checked.
    QString server, user, password, typedServer;
    bool windowsMode = false, newSetRowChosen = false;
    test::ModalScript script;
    script
        .on(QStringLiteral("Tlogin"),
            [&](QWidget* w) {
              auto* p = static_cast<Tlogin*>(w);
              // Read before fillServerPage writes over the fields.
              server = p->dxEdit1->text();
              user = p->dxEdit2->text();
              password = p->dxEdit3->text();
              windowsMode = p->RadioButton1->isChecked();
              home.fillServerPage(p);
              // Read again after filling: this is the text that must later stand in the settings
              // file.
              typedServer = p->dxEdit1->text();
              p->Button1->click();
            })
        .on(QStringLiteral("Tlogin1"), [](QWidget* w) { static_cast<Tlogin1*>(w)->Button1->click(); })
        .on(QStringLiteral("Tlogin3"),
            [&](QWidget* w) {
              auto* p = static_cast<Tlogin3*>(w);
              type(p->dxEdit1, code.toLower());  // turned to upper case as typed
              p->dxEdit2->setText(QStringLiteral("测试公司"));
              p->BitBtn1->click();
            })
        .on(QStringLiteral("Tlogin1"),
            [&](QWidget* w) {
              // Back from the new set: the list read again holds it, the
              // first set is current (the new one is not chosen for the
              // user), and Enter goes on (下一步), not into 创建 again.
              auto* p = static_cast<Tlogin1*>(w);
              // The focus moves only when events are processed, so the check is repeated until it
              // holds.
              QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p->BitBtn1));
              QCOMPARE(p->current_row(), 0);
              QCOMPARE(p->dxDBGrid1->currentIndex().row(), 0);
              chooseSet(p, code);
              // A failed comparison leaves the step early, and the flag would then stay false and
              // be caught below.
              newSetRowChosen = true;
              QTest::keyClick(p->BitBtn1, Qt::Key_Return);
            })
        .on(QStringLiteral("Tlogin2"), [](QWidget* w) {
          auto* p = static_cast<Tlogin2*>(w);
          QCOMPARE(p->ADOQuery1.text(p->current_row(), QStringLiteral("name")), QStringLiteral("系统管理员"));
          p->BitBtn1->click();  // the administrator of a new set has no password
        });
    main.show();
    // The wizard runs inside the event loop, which this line keeps going until the last queued
    // step has been carried out, for at most 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(script.done(), 60000);
    QVERIFY(!script.failed());
    QVERIFY(newSetRowChosen);
    // The last step may be done while its dialog is still closing, so wait until no modal window
    // is left.
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // First run: this computer's name, "sa", no password, Windows mode.
    QCOMPARE(server, shell::computer_name());
    QCOMPARE(user, QStringLiteral("sa"));
    QVERIFY(password.isEmpty());
    QVERIFY(windowsMode);
    QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("成功完成！   "));

    QVERIFY(main.isVisible());
    // The result of the last page. The globals that follow belong to a completed login and are
    // compared with what was typed and chosen.
    QCOMPARE(login_step, QStringLiteral("1"));
    // The code was typed in lower case and has to arrive in upper case.
    QCOMPARE(zt_code, code);
    QCOMPARE(zt_name, QStringLiteral("测试公司"));
    QCOMPARE(czy_id, 1);
    QCOMPARE(czy_name, QStringLiteral("系统管理员"));
    // The business date carries no time of day; midnight is what later comparisons expect.
    QCOMPARE(login_date, QDateTime(QDate::currentDate(), QTime(0, 0)));
    QVERIFY(print_right);
    QCOMPARE(main.statusPanel(0)->text(), QStringLiteral("帐套：测试公司"));
    QCOMPARE(main.statusPanel(2)->text(), QStringLiteral("操作员：系统管理员"));
    QVERIFY(account_db().isOpen());
    // An open connection alone does not tell which set it leads to, so the set is checked as well.
    QVERIFY(shell::connected_to_set(account_db(), master_db(), code));

    // The registry row, and the set made from the template with its seed.
    QCOMPARE(master_db().scalar(QStringLiteral("select ztmc from erp_ztmc where code=?"), {code}).toString(),
             QStringLiteral("测试公司"));
    QVERIFY(home.setExists(code));
    QCOMPARE(account_db().scalar(QStringLiteral("select name from czyxx where id=1")).toString(),
             QStringLiteral("系统管理员"));
    // A set needs its one settings row to be logged into, which
    // set_without_its_settings_row_is_refused shows from the other side.
    QCOMPARE(db::to_int64(account_db().scalar(QStringLiteral("select count(*) from xtpz where id=1"))), 1);

    // The file holds what the page held: never "#local#", never a password.
    QCOMPARE(iniValue(QStringLiteral("name")), typedServer);
    QVERIFY(iniValue(QStringLiteral("name")) != QLatin1String("#local#"));
    QVERIFY(iniValue(QStringLiteral("mm")).isNull());
    // fs is 1 for Windows mode and 0 for user and password. On SQLite the page was left in Windows
    // mode, on PostgreSQL fillServerPage changed it.
    QCOMPARE(iniValue(QStringLiteral("fs")), onPg() ? QStringLiteral("0") : QStringLiteral("1"));
  }

  void cancelled_page_closes_the_main_window_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("server page") << "Tlogin";
    QTest::newRow("account-set page") << "Tlogin1";
  }
  void cancelled_page_closes_the_main_window() {
    QFETCH(QString, page);
    Home home;
    if (onPg()) home.writeSettings(QStringLiteral("[servers]\n") + home.providerLine());
    // Taken before the wizard runs; on SQLite this is an empty text because there is no file yet.
    const QByteArray before = home.settingsBytes();
    shell::ScriptedPrompter prompts;
    Tmainform main;
    Tmainform::set_login_driver(&shell::run_login_wizard);
    test::ModalScript script;
    // The account-set page is reached only through a connection, so that case needs a step for the
    // server page first.
    if (page == QLatin1String("Tlogin")) {
      script.on(page, [](QWidget* w) { static_cast<Tlogin*>(w)->Button2->click(); });
    } else {
      script.on(QStringLiteral("Tlogin"), [&](QWidget* w) {
        home.fillServerPage(static_cast<Tlogin*>(w));
        static_cast<Tlogin*>(w)->Button1->click();
      });
      script.on(page, [](QWidget* w) { static_cast<Tlogin1*>(w)->BitBtn2->click(); });
    }
    main.show();
    QTRY_VERIFY_WITH_TIMEOUT(script.done(), 30000);
    QVERIFY(!script.failed());
    // Without a login there is nothing to work on, so the main window closes as well.
    QTRY_VERIFY(!main.isVisible());
    QCOMPARE(login_step, QStringLiteral("0"));
    // The settings are written as soon as the server has answered. Cancelling the first page
    // leaves the file alone, while cancelling the second does not take the saved settings back.
    if (page == QLatin1String("Tlogin")) QCOMPARE(home.settingsBytes(), before);
    else QVERIFY(home.settingsBytes() != before);  // the server connected
    QVERIFY(prompts.messages().isEmpty());
  }

  // ------------------------------------------------------------ server page

  void failed_connection_keeps_the_file_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("reason");  // the engine's reason below the message
    // The address is this computer with port 1, so the attempt is expected to fail and the engine
    // has a reason to give.
    QTest::newRow("server refuses") << "[servers]\nname=127.0.0.1:1\nuser=u1\nmm=old\nfs=0\nProvider=PostgreSQL\n" << true;
    // This provider gives no connection parameters at all, as server_fields_map_to_a_connection
    // checks. No engine is asked, so there is no reason to show below the message.
    QTest::newRow("unknown provider") << "[servers]\nname=srv\nuser=u1\nmm=old\nfs=0\nProvider=SQLOLEDB.1\n" << false;
    QTest::newRow("embedded, no data folder") << "[servers]\nname=srv\nuser=u1\nmm=old\nfs=0\n" << true;
  }
  void failed_connection_keeps_the_file() {
    QFETCH(QString, settings);
    QFETCH(bool, reason);
    Home home;
    home.writeSettings(settings);
    QDir(home.dataDir()).removeRecursively();  // the embedded engine finds no folder
    // The old password is part of these bytes, so the comparison at the end also shows that a
    // failed try does not remove it.
    const QByteArray before = home.settingsBytes();
    shell::ScriptedPrompter prompts;
    Tlogin page;
    page.show();
    // The stored values are the page's presets.
    QCOMPARE(page.dxEdit2->text(), QStringLiteral("u1"));
    QCOMPARE(page.dxEdit3->text(), QStringLiteral("old"));
    QVERIFY(page.RadioButton2->isChecked());
    // Set by hand, so that a "1" after the click could only come from this page.
    login_step = QStringLiteral("0");
    page.Button1->click();
    QCOMPARE(prompts.messages().size(), 1);
    // The first line is the program's own message and the lines after it hold the reason.
    // Splitting lets the fixed part be compared exactly while the reason may differ by engine.
    const QStringList lines = prompts.lastMessage().split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("数据库连接失败！    "));
    QCOMPARE(lines.size() > 1, reason);
    if (reason) QVERIFY(!lines.at(1).trimmed().isEmpty());
    QVERIFY(page.isVisible());
    QCOMPARE(login_step, QStringLiteral("0"));
    QCOMPARE(home.settingsBytes(), before);
    QVERIFY(!master_db().isOpen());
  }

  void connection_saves_the_settings_without_the_password() {
    Home home;
    // Another section of the file belongs to the counter and stays.
    home.writeSettings(QStringLiteral("[POS_PORT]\nmoneybox=COM1\n[servers]\nname=#local#\nmm=stored\n") +
                       home.providerLine());
    shell::ScriptedPrompter prompts;
    Tlogin page;
    page.show();
    QCOMPARE(page.dxEdit1->text(), shell::computer_name());
    QCOMPARE(page.dxEdit3->text(), QStringLiteral("stored"));
    // A first try that fails changes nothing; the second rebuilds everything.
    page.set_provider(QStringLiteral("PostgreSQL"));
    page.dxEdit1->setText(QStringLiteral("127.0.0.1:1"));
    const QByteArray before = home.settingsBytes();
    login_step = QStringLiteral("0");
    page.Button1Click();
    QVERIFY(prompts.lastMessage().startsWith(QStringLiteral("数据库连接失败！    \n")));
    QCOMPARE(home.settingsBytes(), before);
    page.dxEdit1->setText(QStringLiteral("myserver"));
    page.dxEdit2->setText(QStringLiteral("typed"));
    // Semicolon, equals sign and quotes would break a connection string put together carelessly.
    // They stay in the box on SQLite; on PostgreSQL the next call replaces them with the test
    // server's password.
    page.dxEdit3->setText(QStringLiteral("s3cret;x='y'"));
    page.RadioButton1->setChecked(true);
    home.fillServerPage(&page);  // PostgreSQL: the test server's login
    // Read after the last change to the page, so the expected values are the ones the connection
    // is made with.
    const bool windowsMode = page.RadioButton1->isChecked();
    const QString server = page.dxEdit1->text();
    const QString user = page.dxEdit2->text();
    const QString typedPassword = page.dxEdit3->text();
    page.Button1Click();
    // Still the single message of the first try: the second one succeeded without saying anything.
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(login_step, QStringLiteral("1"));
    QVERIFY(!page.isVisible());
    QVERIFY(master_db().isOpen());

    QCOMPARE(iniValue(QStringLiteral("name")), server);
    QCOMPARE(iniValue(QStringLiteral("user")), user);  // written in Windows mode too
    QCOMPARE(iniValue(QStringLiteral("fs")), windowsMode ? QStringLiteral("1") : QStringLiteral("0"));
    QVERIFY(iniValue(QStringLiteral("mm")).isNull());
    // Saving changes one section and must carry the others along.
    QCOMPARE(shell::IniFile(shell::settings_file()).value(QStringLiteral("POS_PORT"), QStringLiteral("moneybox")),
             QStringLiteral("COM1"));
    // The engine chosen on the page.
    QCOMPARE(iniValue(QStringLiteral("Provider")), onPg() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
    // The password lives in memory only, for reconnecting.
    QVERIFY(!home.settingsBytes().contains("s3cret"));
    QVERIFY(!home.settingsBytes().contains("stored"));
    // An empty text is contained in any text, so the check makes sense only when there is a
    // password.
    if (!typedPassword.isEmpty()) QVERIFY(!conn_base.contains(typedPassword));
    if (onPg()) QCOMPARE(master_db().params().password, typedPassword);
  }

  // The page names the engine; server, mode, user and password serve a
  // server only. The choice is stored once a connection succeeds.
  void engine_choice_on_the_server_page_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("serverFields");
    QTest::addColumn<QString>("server");  // what the explanation calls the server
    // The index is the place in the list of engines: 0 the data file, 1 the server, 2 a foreign
    // name from the settings file that is kept as it was found.
    QTest::newRow("no file: the data file") << "" << 0 << false << "SQL Server";
    QTest::newRow("data file") << "Provider=SQLite\n" << 0 << false << "SQL Server";
    // The name is written in lower case here and still recognised.
    QTest::newRow("server") << "Provider=postgresql\n" << 1 << true << "数据库服务器";
    QTest::newRow("another system's name kept") << "Provider=SQLOLEDB.1\n" << 2 << true << "SQL Server";
  }
  void engine_choice_on_the_server_page() {
    QFETCH(QString, stored);
    QFETCH(int, index);
    QFETCH(bool, serverFields);
    QFETCH(QString, server);
    Home home;
    if (!stored.isEmpty()) home.writeSettings(QStringLiteral("[servers]\n") + stored);
    shell::ScriptedPrompter prompts;
    Tlogin page;
    page.show();
    QCOMPARE(page.ComboBox1->currentIndex(), index);
    QCOMPARE(page.Label1->text(), QStringLiteral("请输入服务器(%1)的机器名称或IP地址，").arg(server));
    // The five controls go together: a data file needs neither address, mode, user nor password.
    for (QWidget* w : std::initializer_list<QWidget*>{page.dxEdit1, page.dxEdit2, page.dxEdit3,
                                                      page.RadioButton1, page.RadioButton2})
      QCOMPARE(w->isEnabled(), serverFields);
    // The two changes of the list show that the controls follow the choice at once and in both
    // directions, whatever the file said.
    page.ComboBox1->setCurrentIndex(1);
    QVERIFY(page.dxEdit1->isEnabled() && page.dxEdit3->isEnabled() && page.RadioButton2->isEnabled());
    page.ComboBox1->setCurrentIndex(0);
    QVERIFY(!page.dxEdit1->isEnabled() && !page.dxEdit2->isEnabled() && !page.RadioButton1->isEnabled());
    // The data file connects whatever the engine under test.
    login_step = QStringLiteral("0");
    // Works without the test server. It leaves master_db on the data file, and the destructor of
    // Home allows for that.
    page.Button1Click();
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(login_step, QStringLiteral("1"));
    QCOMPARE(master_db().engine(), db::Engine::SQLite);
    // What was stored before, even a foreign name, gives way to the engine that connected.
    QCOMPARE(iniValue(QStringLiteral("Provider")), QStringLiteral("SQLite"));
  }

  void server_fields_map_to_a_connection_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("windowsMode");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("engine");  // 0 SQLite, 1 PostgreSQL
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // In Windows mode the name of the system user is used instead of the one typed.
    const QString os = shell::os_user_name();
    // Without a provider the embedded engine is meant, and the server text is not used.
    QTest::newRow("no provider: embedded") << "" << "anything" << false << true << 0 << "" << 0 << "" << "";
    QTest::newRow("sqlite named") << "sqlite" << "x" << true << true << 0 << "" << 0 << "" << "";
    // The computer's own name turns into an empty host and port 0, which stand for the local
    // socket and the default port.
    QTest::newRow("windows mode, this computer: local socket, OS login")
        << "PostgreSQL" << shell::computer_name() << true << true << 1 << "" << 0 << os << "";
    // The typed password is dropped in this mode, so it cannot reach another host by accident.
    QTest::newRow("windows mode, other host: no password")
        << "PostgreSQL" << "db.example:6543" << true << true << 1 << "db.example" << 6543 << os << "";
    QTest::newRow("user and password, host and port")
        << "postgresql" << "10.1.2.3:5433" << false << true << 1 << "10.1.2.3" << 5433 << "u" << "p'w";
    // The brackets keep the colons of the address apart from the one before the port: [::1]:5434
    // gives the host ::1 and port 5434.
    QTest::newRow("ipv6 with port") << "PostgreSQL" << "[::1]:5434" << false << true << 1 << "::1" << 5434 << "u" << "p'w";
    QTest::newRow("provider of another system") << "SQLOLEDB.1" << "srv" << false << false << 0 << "" << 0 << "" << "";
  }
  void server_fields_map_to_a_connection() {
    QFETCH(QString, provider);
    QFETCH(QString, server);
    QFETCH(bool, windowsMode);
    QFETCH(bool, known);
    QFETCH(int, engine);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    Home home;
    db::ConnectParams p;
    // The function returns whether it knows the provider, and the parameters are looked at only
    // when it does. User u and the password with a quote are the same in each case, so the
    // expected columns show which of them are passed on.
    QCOMPARE(shell::master_connect_params(provider, server, QStringLiteral("u"), QStringLiteral("p'w"),
                                          windowsMode, &p),
             known);
    if (!known) return;
    QCOMPARE(int(p.engine), engine);
    if (engine == 0) {
      // For the embedded engine the file in the data folder is what counts; host, port and user
      // are not compared.
      QCOMPARE(p.database, home.dataDir() + QStringLiteral("/master.db"));
      return;
    }
    // The server is entered through its standard database postgres, since an account set is a
    // database of its own and may not exist yet.
    QCOMPARE(p.database, QStringLiteral("postgres"));
    QCOMPARE(p.host, host);
    QCOMPARE(p.port, port);
    QCOMPARE(p.user, user);
    QCOMPARE(p.password, password);
  }

  // ------------------------------------------------------------ new set page

  void code_is_checked_on_leaving_the_field_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kept");
    // The last column is what remains in the field: a refused code is wiped, an accepted one stays
    // in upper case.
    QTest::newRow("leading digit") << "1AB" << "帐套代号第一位不能用数字" << "";
    QTest::newRow("hyphen inside") << "A-B" << "注意：帐套代码不能用汉字  " << "";
    QTest::newRow("hyphen last") << "AB-" << "注意：帐套代码不能用汉字  " << "";
    // Forbidden characters are tried in last place as well as inside, so a check that stops one
    // character early would be noticed.
    QTest::newRow("chinese last") << QStringLiteral("A测") << "注意：帐套代码不能用汉字  " << "";
    QTest::newRow("blank inside") << "A B" << "注意：帐套代码不能用汉字  " << "";
    QTest::newRow("path") << "A/../B" << "注意：帐套代码不能用汉字  " << "";
    QTest::newRow("lower case becomes upper") << "a1" << "" << "A1";
    QTest::newRow("one letter") << "a" << "" << "A";
    QTest::newRow("twenty characters") << "abcdefghij0123456789" << "" << "ABCDEFGHIJ0123456789";
  }
  void code_is_checked_on_leaving_the_field() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    Home home;
    shell::ScriptedPrompter prompts;
    Tlogin3 page;
    page.show();
    page.activateWindow();
    // Focus and leaving a field work only in an active window, so the test waits for that before
    // it types.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QTRY_VERIFY(page.dxEdit1->hasFocus());
    type(page.dxEdit1, typed);
    // Enter moves on to the name field (creating nothing); leaving the field
    // checks the code.
    QTest::keyClick(page.dxEdit1, Qt::Key_Return);
    QCOMPARE(prompts.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(page.dxEdit1->text(), kept);
    // After a refusal the cursor goes back to the code; otherwise it moves on to the name. The two
    // lines together rule out that it ends up somewhere else.
    QCOMPARE(page.dxEdit1->hasFocus(), !message.isEmpty());
    QCOMPARE(page.dxEdit2->hasFocus(), message.isEmpty());
    QVERIFY(page.isVisible());
  }

  void create_refuses_bad_input_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Blanks alone count as nothing typed, for the code as for the name.
    QTest::newRow("no code") << "  " << "公司" << "请输入帐套代号。   ";
    QTest::newRow("no name") << "T05" << "   " << "请输入帐套名称。   ";
    QTest::newRow("last character") << "T05-" << "公司" << "注意：帐套代码不能用汉字  ";
    QTest::newRow("leading digit") << "5T" << "公司" << "帐套代号第一位不能用数字";
    QTest::newRow("quote") << "T05'X" << "公司" << "注意：帐套代码不能用汉字  ";
  }
  void create_refuses_bad_input() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    Home home;
    QVERIFY(home.connectMaster());
    // The registry table may not exist yet, and the count below needs it.
    QVERIFY(shell::ensure_registry(master_db()));
    // The PostgreSQL server is shared, so the number of sets is compared with what was there and
    // not with zero.
    const qint64 before = db::to_int64(master_db().scalar(QStringLiteral("select count(*) from erp_ztmc")));
    shell::ScriptedPrompter prompts;
    Tlogin3 page;
    page.show();
    // Text set by the program skips the handling of typed keys and of leaving the field, so the
    // button has to refuse bad input by itself.
    page.dxEdit1->setText(code);
    page.dxEdit2->setText(name);
    page.BitBtn1Click();
    QCOMPARE(prompts.messages().join(QLatin1Char('|')), message);
    QVERIFY(page.isVisible());
    QCOMPARE(db::to_int64(master_db().scalar(QStringLiteral("select count(*) from erp_ztmc"))), before);
    // Looks under the form of the code that a new set would have got. With a blank code there is
    // no name to look for.
    if (!code.trimmed().isEmpty()) QVERIFY(!home.setExists(shell::normalized_set_code(code)));
  }

  void duplicate_code_is_refused_before_anything_is_touched() {
    Home home;
    QVERIFY(home.connectMaster());
    const QString code = home.code(QStringLiteral("T01"));
    shell::ScriptedPrompter prompts;
    {
      // The block ends the first page before the second is opened, so the two do not share any
      // state of the window.
      Tlogin3 page;
      page.show();
      page.dxEdit1->setText(code);
      page.dxEdit2->setText(QStringLiteral("测试公司"));
      page.BitBtn1Click();
      QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("成功完成！   "));
      QVERIFY(!page.isVisible());
      // After success the fields are emptied, so the page does not offer the used code again.
      QVERIFY(page.dxEdit1->text().isEmpty());
      QVERIFY(page.dxEdit2->text().isEmpty());
    }
    // The new set is connected but not chosen.
    QVERIFY(shell::connected_to_set(account_db(), master_db(), code));
    // Creating a set and logging into it are two things: zt_code changes only when the user picks
    // the set from the list.
    QVERIFY(zt_code.isEmpty());
    // This row exists only in the set as it is now. If the second attempt made the set anew, it
    // would be lost.
    account_db().exec(QStringLiteral("insert into sjlog (id, czy, title) values (?, ?, ?)"),
                      {1, QStringLiteral("x"), QStringLiteral("marker")});
    // Closed so that an open connection is not what protects the set; the check of the code has to
    // do it.
    account_db().close();

    prompts.clear();
    Tlogin3 again;
    again.show();
    // A blank in front and lower case give the same code once it is normalised, so this has to
    // count as a duplicate.
    again.dxEdit1->setText(QStringLiteral(" ") + code.toLower());
    again.dxEdit2->setText(QStringLiteral("另一家"));
    again.BitBtn1Click();
    QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("帐套代码已经使用。   "));
    QVERIFY(again.isVisible());
    QCOMPARE(home.registered(code), 1);
    // The row is still there, so the existing set was neither replaced nor filled from the
    // template again.
    QCOMPARE(home.inSet(code, QStringLiteral("select title from sjlog where id=1")).toString(),
             QStringLiteral("marker"));
  }

  void existing_database_of_the_code() {
    Home home;
    QVERIFY(home.connectMaster());
    QVERIFY(shell::ensure_registry(master_db()));
    const QString code = home.code(QStringLiteral("T02"));
    shell::ScriptedPrompter prompts;
    if (onPg()) {
      // An unregistered database of that name is never taken over.
      master_db().execDirect(QStringLiteral("CREATE DATABASE %1").arg(schema::pg_database(code)));
      {
        // The connection lives only inside this block, so nobody holds the database when the page
        // tries to use its name.
        db::ConnectParams p = shell::set_connect_params(master_db(), code);
        db::Connection c(QStringLiteral("foreign"));
        QVERIFY(c.open(p));
        c.execDirect(QStringLiteral("create table foreign_data (id integer)"));
      }
    } else {
      // Leftover files of an unregistered set are cleared first.
      for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        // The three names are the database file and the two files SQLite keeps beside it in WAL
        // mode. Their content is no database, so the new set works only if they are removed first.
        QFile f(schema::sqlite_file(home.dataDir(), code) + suffix);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("leftover");
      }
    }
    Tlogin3 page;
    page.show();
    page.dxEdit1->setText(code);
    page.dxEdit2->setText(QStringLiteral("公司"));
    page.BitBtn1Click();
    // The page closes on both engines, after a failure while creating as well as after success.
    QVERIFY(!page.isVisible());
    if (onPg()) {
      QCOMPARE(prompts.messages(),
               QStringList{QStringLiteral("建立帐套出现错误，请重新输入一个新的帐套代码再试。   ")});
      // The failed attempt must not leave a registry row that points to somebody else's database.
      QCOMPARE(home.registered(code), 0);
      db::Connection c(QStringLiteral("foreign"));
      QVERIFY(c.open(shell::set_connect_params(master_db(), code)));
      QVERIFY(c.tableExists(QStringLiteral("foreign_data")));
      // czyxx is a table that an account set has. Its absence shows that nothing of the template
      // was put into the foreign database.
      QVERIFY(!c.tableExists(QStringLiteral("czyxx")));
    } else {
      QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("成功完成！   "));
      QCOMPARE(home.registered(code), 1);
      QCOMPARE(home.inSet(code, QStringLiteral("select name from czyxx where id=1")).toString(),
               QStringLiteral("系统管理员"));
    }
  }

  void template_missing_registers_nothing() {
    Home home;
    QVERIFY(home.connectMaster());
    QVERIFY(shell::ensure_registry(master_db()));
    // Removed after the registry is ready and before the page starts, so that only the making of
    // the set can fail.
    QFile::remove(shell::template_file());
    const QString code = home.code(QStringLiteral("T03"));
    shell::ScriptedPrompter prompts;
    Tlogin3 page;
    page.show();
    page.dxEdit1->setText(code);
    page.dxEdit2->setText(QStringLiteral("公司"));
    page.BitBtn1Click();
    QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("建立帐套出现错误，请重新输入一个新的帐套代码再试。   "));
    // Input that is refused keeps the page open; a failure while creating closes it.
    QVERIFY(!page.isVisible());
    QCOMPARE(home.registered(code), 0);
    // Neither an entry nor a half-made database may remain, or the code could not be used again.
    QVERIFY(!home.setExists(code));
  }

  // ------------------------------------------------------------ account-set page

  void registry_is_created_when_missing() {
    Home home;
    QVERIFY(home.connectMaster());
    // On the shared server another test may have made the table already, so its absence can be
    // expected only on SQLite.
    if (!onPg()) QVERIFY(!master_db().tableExists(QStringLiteral("erp_ztmc")));
    shell::ScriptedPrompter prompts;
    // Opening the page is what creates the table; no call to ensure_registry comes before it here.
    Tlogin1 page;
    page.show();
    QVERIFY(master_db().tableExists(QStringLiteral("erp_ztmc")));
    if (!onPg()) QCOMPARE(page.ADOQuery1.rowCount(), 0);
    QVERIFY(prompts.messages().isEmpty());
    // Nothing to choose or delete in an empty list.
    if (page.ADOQuery1.rowCount() == 0) {
      page.BitBtn1Click();
      page.Button2Click();
      QVERIFY(prompts.entries().isEmpty());
      QVERIFY(page.isVisible());
    }
  }

  void set_that_cannot_be_opened_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("no database") << "NOSUCHSET";
    QTest::newRow("code that is no code") << "../master";
  }
  void set_that_cannot_be_opened() {
    QFETCH(QString, code);
    Home home;
    QVERIFY(home.connectMaster());
    QVERIFY(shell::ensure_registry(master_db()));
    // A text starting with a dot has to stay as it is to be no valid code, so it bypasses code().
    // The next line puts it on the list for cleaning up.
    const QString registered = code.startsWith(QLatin1Char('.')) ? code : home.code(code);
    home.codes << registered;
    // Only the registry row is made, so the list offers a set that has no database behind it.
    QVERIFY(shell::register_account_set(master_db(), registered, QStringLiteral("坏帐套")) > 0);
    // A value that no set has, to show that a failed attempt does not change which set is in use.
    zt_code = QStringLiteral("BEFORE");
    shell::ScriptedPrompter prompts;
    Tlogin1 page;
    page.show();
    chooseSet(&page, registered);
    page.BitBtn1Click();
    // The same message for both cases: whether the code is impossible or its database is missing
    // makes no difference to the user.
    QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("数据库连接失败!"));
    QVERIFY(page.isVisible());
    QCOMPARE(zt_code, QStringLiteral("BEFORE"));
    QVERIFY(!account_db().isOpen());
    // No empty database appears by trying.
    QVERIFY(!QFileInfo::exists(schema::sqlite_file(home.dataDir(), registered)));
  }

  void cancelled_operator_page_stays_on_the_set_page() {
    Home home;
    QVERIFY(home.connectMaster());
    const QString code = home.code(QStringLiteral("T04"));
    home.makeSet(code, QStringLiteral("四号"));
    shell::ScriptedPrompter prompts;
    Tlogin1 page;
    page.show();
    chooseSet(&page, code);
    test::ModalScript script;
    script.on(QStringLiteral("Tlogin2"), [](QWidget* w) { static_cast<Tlogin2*>(w)->BitBtn2->click(); });
    // The click opens the operator page as a modal window and returns only when the script has
    // cancelled it.
    page.BitBtn1Click();
    QVERIFY(script.done() && !script.failed());
    QVERIFY(page.isVisible());
    QCOMPARE(login_step, QStringLiteral("0"));
    QCOMPARE(zt_code, code);  // connected before the operator logs in
    // The code is set with the connection, but the name and the operator wait for a completed
    // login.
    QVERIFY(zt_name.isEmpty());
    QCOMPARE(czy_id, 0);
  }

  // ------------------------------------------------------------ operator page

  // With several operators listed, Tab leaves the list for the password,
  // which shows "*" for each character (as the server page's does).
  // The two modes lie between the server and the user in the Tab order, and
  // the arrow keys move between them.
  void keyboard_reaches_the_login_mode() {
    Home home;
    // With the data file the controls are disabled and could not take the focus, so the file names
    // the server.
    home.writeSettings(QStringLiteral("[servers]\nProvider=PostgreSQL\n"));
    shell::ScriptedPrompter prompts;
    Tlogin page;
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QVERIFY(page.RadioButton1->isChecked());
    page.dxEdit1->setFocus();
    QTest::keyClick(page.dxEdit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.RadioButton1));
    // In a group of radio buttons an arrow key moves the focus and checks the button it reaches,
    // so both are verified.
    QTest::keyClick(page.RadioButton1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.RadioButton2));
    QVERIFY(page.RadioButton2->isChecked() && !page.RadioButton1->isChecked());
    QTest::keyClick(page.RadioButton2, Qt::Key_Up);
    QVERIFY(page.RadioButton1->isChecked());
    QTest::keyClick(page.RadioButton1, Qt::Key_Down);
    // From the checked button Tab leaves the group and goes on to the user name.
    QTest::keyClick(page.RadioButton2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.dxEdit2));
  }

  void keyboard_reaches_the_password() {
    Home home;
    QVERIFY(home.connectMaster());
    const QString code = home.code(QStringLiteral("T17"));
    home.makeSet(code, QStringLiteral("七号"));
    QVERIFY(shell::open_account_set(account_db(), master_db(), code));
    // The second operator makes the list more than one row long, the case in which Tab might move
    // through the list instead of leaving it.
    account_db().exec(QStringLiteral("insert into czyxx (id, name, mm) values (?, ?, ?)"),
                      {2, QStringLiteral("张三"), password_digest(QString())});
    shell::ScriptedPrompter prompts;
    Tlogin2 page;
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QCOMPARE(page.ADOQuery1.rowCount(), 2);
    page.dxDBGrid1->setFocus();
    QTest::keyClick(page.dxDBGrid1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.dxEdit1));
    QTest::keyClicks(page.dxEdit1, QStringLiteral("ab1"));
    QCOMPARE(page.dxEdit1->displayText(), QStringLiteral("***"));
    page.dxDBGrid1->setFocus();
    // The way back is checked too: the list must not hold the focus in either direction.
    QTest::keyClick(page.dxDBGrid1, Qt::Key_Backtab);
    QVERIFY(QApplication::focusWidget() != page.dxDBGrid1);
    // This page is never shown; displayText gives what the box would show without that.
    Tlogin server;
    server.dxEdit3->setText(QStringLiteral("pw"));
    QCOMPARE(server.dxEdit3->displayText(), QStringLiteral("**"));
  }

  void operator_login_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<bool>("ok");
    QTest::newRow("administrator, empty password") << "系统管理员" << "" << 0 << true;
    QTest::newRow("administrator, wrong password") << "系统管理员" << "x" << 0 << false;
    // Three days back, so the business date taken from the page can be told apart from today's.
    QTest::newRow("chinese password") << "张三" << "密码" << -3 << true;
    // The stored value for this operator was made from other bytes of the same password, so only a
    // digest over the GBK bytes is accepted.
    QTest::newRow("digest of the utf-8 bytes is no match") << "王五" << "密码" << 0 << false;
    QTest::newRow("empty for a password") << "张三" << "" << 0 << false;
    // "??" stored; a character without a GBK code is not a question mark.
    QTest::newRow("character GBK cannot encode") << "赵六" << QStringLiteral("\U0001F600\U0001F600") << 0 << false;
  }
  void operator_login() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(int, dayOffset);
    QFETCH(bool, ok);
    Home home;
    QVERIFY(home.connectMaster());
    const QString code = home.code(QStringLiteral("T06"));
    home.makeSet(code, QStringLiteral("六号"));
    QVERIFY(shell::open_account_set(account_db(), master_db(), code));
    // The two switches make this an operator with limited rights: after the login right 1 is
    // there, right 2 is not, and print_right is off.
    account_db().exec(QStringLiteral("insert into czyxx (id, name, mm, bz1, bz33) values (?, ?, ?, ?, ?)"),
                      {2, QStringLiteral("张三"), password_digest(QStringLiteral("密码")), 1, 0});
    // A digest made from UTF-8 bytes, as a wrong implementation would store it.
    account_db().exec(QStringLiteral("insert into czyxx (id, name, mm) values (?, ?, ?)"),
                      {3, QStringLiteral("王五"), QStringLiteral("a8105204604a0b11e916f3879aae3b0b")});
    // Each of the two typed characters takes two UTF-16 units. A conversion that puts a question
    // mark for each unit would give four of them and let the wrong password in.
    account_db().exec(QStringLiteral("insert into czyxx (id, name, mm) values (?, ?, ?)"),
                      {4, QStringLiteral("赵六"), password_digest(QStringLiteral("????"))});
    // Values no operator here has, so a refused login can be seen to leave the previous operator
    // in place.
    czy_id = 9;
    czy_name = QStringLiteral("之前");
    shell::ScriptedPrompter prompts;
    Tlogin2 page;
    page.show();
    QCOMPARE(page.ADOQuery1.rowCount(), 4);
    // The page offers today as the business date until the user changes it.
    QCOMPARE(page.DBDateTimeEditEh1->date(), QDate::currentDate());
    chooseOperator(&page, name);
    page.dxEdit1->setText(typed);
    const QDate day = QDate::currentDate().addDays(dayOffset);
    page.DBDateTimeEditEh1->setDate(day);
    login_step = QStringLiteral("0");
    page.BitBtn1Click();
    if (!ok) {
      QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("密码错误!"));
      QVERIFY(page.isVisible());
      QCOMPARE(login_step, QStringLiteral("0"));
      QCOMPARE(czy_id, 9);
      QCOMPARE(czy_name, QStringLiteral("之前"));
      // The checks below belong to a successful login.
      return;
    }
    QVERIFY(prompts.messages().isEmpty());
    QVERIFY(!page.isVisible());
    QCOMPARE(login_step, QStringLiteral("1"));
    QCOMPARE(czy_name, name);
    QCOMPARE(login_date, QDateTime(day, QTime(0, 0)));
    // Only two names come this far: the operator with id 2 and the administrator with id 1.
    QCOMPARE(czy_id, name == QStringLiteral("张三") ? 2 : 1);
    QCOMPARE(print_right, name != QStringLiteral("张三"));
    // Both operators have right 1; the next line is the one that separates them.
    QCOMPARE(shell::current_rights().has(1), true);
    QCOMPARE(shell::current_rights().has(2), name != QStringLiteral("张三"));
  }

  // The business date typed by keys over today's: what is typed is the whole
  // date. One typed in part is answered, stays in its box to be finished and
  // nobody logs in, by Enter as by 进入系统; finished, it logs in. One out of
  // the range is refused and the box gets today's date back.
  void business_date_by_keys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byButton");  // else Enter in the box
    QTest::addColumn<QString>("said");    // empty: logged in
    QTest::addColumn<QString>("finish");  // typed after the answer, then Enter
    QTest::addColumn<QDate>("date");      // the business date logged in with
    const QDate nov17(2026, 11, 17);
    QTest::newRow("in full") << "20261117" << false << "" << "" << nov17;
    // With separators a day of one digit is complete, because the date is finished by Enter.
    QTest::newRow("one-digit day") << "2026-11-5" << false << "" << "" << QDate(2026, 11, 5);
    QTest::newRow("slashes, 进入系统") << "2026/11/17" << true << "" << "" << nov17;
    // Year and month are there but no day. The text stays in the box, and 17 typed behind it makes
    // 20261117.
    QTest::newRow("no day, Enter") << "202611" << false << text::kDateUnfinished << "17" << nov17;
    QTest::newRow("no day, 进入系统") << "202611" << true << text::kDateUnfinished << "17" << nov17;
    // Only the first two digits of the year: 20 and the later 261117 add up to the whole date.
    QTest::newRow("short year") << "20" << false << text::kDateUnfinished << "261117" << nov17;
    // A date out of range is taken out of the box, so here the whole date is typed again and not
    // just the rest.
    QTest::newRow("before 1900") << "18991231" << false << text::kDateOutOfRange << "20261117" << nov17;
    // The thirtieth of February has enough digits but does not exist, so it is refused like a date
    // out of range.
    QTest::newRow("no such day, 进入系统") << "20260230" << true << text::kDateOutOfRange << "20261117" << nov17;
  }
  void business_date_by_keys() {
    QFETCH(QString, typed);
    QFETCH(bool, byButton);
    QFETCH(QString, said);
    QFETCH(QString, finish);
    QFETCH(QDate, date);
    Home home;
    QVERIFY(home.connectMaster());
    const QString code = home.code(QStringLiteral("T08"));
    home.makeSet(code, QStringLiteral("八号"));
    QVERIFY(shell::open_account_set(account_db(), master_db(), code));
    shell::ScriptedPrompter prompts;
    Tlogin2 page;
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    login_step = QStringLiteral("0");
    ui::DateEdit* box = page.DBDateTimeEditEh1;
    QCOMPARE(box->date(), QDate::currentDate());
    page.dxEdit1->setFocus();
    // The box is entered by Tab from the password, as at the keyboard, and the keys then replace
    // today's date.
    QTest::keyClick(page.dxEdit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    QTest::keyClicks(box, typed);
    if (byButton) QTest::mouseClick(page.BitBtn1, Qt::LeftButton);
    else QTest::keyClick(box, Qt::Key_Return);
    // Lets closing the page or giving the focus back take effect before the result is looked at.
    QApplication::processEvents();
    if (!said.isEmpty()) {
      QCOMPARE(prompts.messages(), QStringList{said});
      QVERIFY(page.isVisible());
      QCOMPARE(login_step, QStringLiteral("0"));
      // After the answer the cursor has to be in the box again, or the keys that follow would go
      // elsewhere.
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
      // The two refusals differ here: an unfinished date is kept to be completed, an impossible
      // one is replaced by today's.
      if (said == text::kDateUnfinished) QVERIFY(box->isUnfinished());
      else QCOMPARE(box->date(), QDate::currentDate());
      QTest::keyClicks(box, finish);
      QTest::keyClick(box, Qt::Key_Return);
      QApplication::processEvents();
      // Finishing the date brings no second message; the one counted is the answer from before.
      QCOMPARE(prompts.messages().size(), 1);
    } else {
      QCOMPARE(prompts.messages(), QStringList());
    }
    QVERIFY(!page.isVisible());
    QCOMPARE(login_step, QStringLiteral("1"));
    QCOMPARE(login_date, QDateTime(date, QTime(0, 0)));
  }

  // ------------------------------------------------------------ deleting

  void deleting_a_set() {
    Home home;
    QVERIFY(home.connectMaster());
    const QString inUse = home.code(QStringLiteral("T07"));
    const QString other = home.code(QStringLiteral("T08"));
    home.makeSet(inUse, QStringLiteral("在用"));
    home.makeSet(other, QStringLiteral("旧帐"));
    QVERIFY(shell::open_account_set(account_db(), master_db(), other));
    // The administrator of a new set has an empty password. With one of its own a wrong entry can
    // be told from the right one.
    account_db().exec(QStringLiteral("update czyxx set mm=? where id=1"), {password_digest(QStringLiteral("管理"))});
    // From here on nobody holds the set, so the refusal further down can be put down to the
    // connection opened there.
    account_db().close();

    // Logged in somewhere with rights of one's own: the deletion leaves them.
    Tmainform main;
    // Puts together the state of a limited operator in another set by hand. Deleting asks for an
    // administrator's password, and that must not turn into a login.
    zt_code = inUse;
    czy_id = 5;
    czy_name = QStringLiteral("李四");
    print_right = false;
    login_date = QDateTime(QDate(2011, 3, 5), QTime(0, 0));
    shell::OperatorRights mine;
    mine.bz[1] = true;
    shell::apply_rights(mine);
    // Kept for the comparison at the end, where the menu must offer what it did before.
    const Tmainform::MenuState menuBefore = main.menu_state();

    shell::ScriptedPrompter prompts;
    Tlogin1 page;
    page.show();

    // The set in use: refused before any question.
    chooseSet(&page, inUse);
    page.Button2Click();
    QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("正在打开的帐套不能在这里删除！    "));
    // The one entry is the message, so no question was asked.
    QCOMPARE(prompts.entries().size(), 1);

    // Answered No (the default): nothing.
    prompts.clear();
    chooseSet(&page, other);
    page.Button2Click();
    QCOMPARE(prompts.entries().size(), 1);
    QCOMPARE(prompts.entries().first().text, QStringLiteral("确实要删除吗?    "));
    // No answer was queued, so the prompter gives its default.
    QCOMPARE(prompts.entries().first().answer, QStringLiteral("no"));
    QVERIFY(home.setExists(other));

    // Yes, then a wrong password, then cancel: nothing deleted.
    prompts.clear();
    prompts.yes();
    test::ModalScript wrong;
    wrong.on(QStringLiteral("Tlogin2"), [](QWidget* w) {
      auto* p = static_cast<Tlogin2*>(w);
      QCOMPARE(p->ADOQuery1.rowCount(), 1);  // the administrator only
      p->dxEdit1->setText(QStringLiteral("猜的"));
      // The wrong password leaves the page open, which is why a second click is needed to cancel
      // it.
      p->BitBtn1->click();
      p->BitBtn2->click();
    });
    chooseSet(&page, other);
    page.Button2Click();
    QVERIFY(wrong.done() && !wrong.failed());
    QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("密码错误!"));
    QVERIFY(home.setExists(other));
    QCOMPARE(home.registered(other), 1);

    // Open in another program (or on another workstation): nothing removed,
    // the registry row stays and the message says so.
    {
      // A second connection within the same program is enough to hold the set open as another
      // workstation would.
      db::Connection elsewhere(QStringLiteral("another-program"));
      QVERIFY(shell::open_account_set(elsewhere, master_db(), other));
      prompts.clear();
      prompts.yes();
      // This script hides the code of the same name until the block ends; inside it the set to
      // delete is called other.
      test::ModalScript inUse;
      inUse.on(QStringLiteral("Tlogin2"), [](QWidget* w) {
        auto* p = static_cast<Tlogin2*>(w);
        p->dxEdit1->setText(QStringLiteral("管理"));
        p->BitBtn1->click();
      });
      chooseSet(&page, other);
      page.Button2Click();
      QVERIFY(inUse.done() && !inUse.failed());
      QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("删除出错！    "));
      QVERIFY(home.setExists(other));
      // The entry and the database stay together: if the database cannot be removed, its registry
      // row is not removed either.
      QCOMPARE(home.registered(other), 1);
      QVERIFY(rowOf(page.ADOQuery1, QStringLiteral("code"), other) >= 0);
      // The other program goes on working on its set.
      elsewhere.exec(QStringLiteral("insert into sjlog (id, czy, title) values (?, ?, ?)"),
                     {1, QStringLiteral("别处"), QStringLiteral("still here")});
    }
    // Read after the block has ended, when the other connection is closed and what it wrote has to
    // be found in the set.
    QCOMPARE(home.inSet(other, QStringLiteral("select title from sjlog where id=?"), {1}).toString(),
             QStringLiteral("still here"));

    // The administrator's password of that set: deleted.
    prompts.clear();
    prompts.yes();
    test::ModalScript right;
    right.on(QStringLiteral("Tlogin2"), [](QWidget* w) {
      auto* p = static_cast<Tlogin2*>(w);
      p->dxEdit1->setText(QStringLiteral("管理"));
      p->BitBtn1->click();
    });
    chooseSet(&page, other);
    page.Button2Click();
    QVERIFY(right.done() && !right.failed());
    QVERIFY(prompts.messages().isEmpty());
    QVERIFY(!home.setExists(other));
    QCOMPARE(home.registered(other), 0);
    // The page has read its list again, so the deleted set is gone from it without the page being
    // opened anew.
    QCOMPARE(rowOf(page.ADOQuery1, QStringLiteral("code"), other), -1);
    QVERIFY(rowOf(page.ADOQuery1, QStringLiteral("code"), inUse) >= 0);
    // SQLite keeps these files beside the database. Left behind, they could be taken for part of a
    // later set with the same code.
    if (!onPg())
      for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        QVERIFY(!QFileInfo::exists(schema::sqlite_file(home.dataDir(), other) + suffix));

    // The right password was given on the operator page, but only to permit the deletion, so no
    // login is reported.
    QCOMPARE(login_step, QStringLiteral("0"));
    QCOMPARE(czy_id, 5);
    QCOMPARE(czy_name, QStringLiteral("李四"));
    QVERIFY(!print_right);
    QCOMPARE(login_date, QDateTime(QDate(2011, 3, 5), QTime(0, 0)));
    QVERIFY(!shell::current_rights().has(2));
    QCOMPARE(main.menu_state().allowed, menuBefore.allowed);
    QCOMPARE(zt_code, inUse);
  }

  // ------------------------------------------------------------ change of set

  void cancelled_change_of_set_gives_back_the_previous_one() {
    Home home;
    QVERIFY(home.connectMaster());
    const QString first = home.code(QStringLiteral("T10"));
    const QString second = home.code(QStringLiteral("T11"));
    home.makeSet(first, QStringLiteral("第一"));
    home.makeSet(second, QStringLiteral("第二"));
    Tmainform main;
    // The logged-in state is put together by hand: connection, set, operator, date and rights are
    // what has to come back after the cancelled change.
    QVERIFY(shell::open_account_set(account_db(), master_db(), first));
    zt_code = first;
    zt_name = QStringLiteral("第一");
    czy_id = 1;
    czy_name = QStringLiteral("系统管理员");
    login_date = QDateTime(QDate(2011, 3, 5), QTime(0, 0));
    print_right = true;
    shell::apply_rights(shell::all_rights());
    // One item is switched off so that the menu differs from what full rights alone would give.
    // Applying the rights again would not be enough to restore it.
    main.set_allowed(QStringLiteral("dxBarButton258"), false);
    const Tmainform::MenuState menuBefore = main.menu_state();
    // The set in use reminds of stock above its limits.
    sys_config.KG[11] = true;
    QStringList reminded;
    // Puts a function in place of the window that notes the set in use at that moment. It refers
    // to a local list, so the registration has to be cleared before the test ends.
    register_window_show(QStringLiteral("Tkcbj"), [&] { reminded << zt_code; });

    shell::ScriptedPrompter prompts;
    // The starting values are the opposite of the expected ones, so a step that never ran would
    // fail the test.
    bool openWhileListed = false, deletableWhileListed = true, deletableAfterChoice = true;
    test::ModalScript script;
    script
        .on(QStringLiteral("Tlogin1"),
            [&](QWidget* w) {
              auto* p = static_cast<Tlogin1*>(w);
              // While the list is shown the set in use stays open, and no
              // other workstation can delete it.
              openWhileListed = shell::connected_to_set(account_db(), master_db(), first);
              // A real attempt to drop the set. It has to fail because the program still holds its
              // connection to it.
              deletableWhileListed = shell::drop_set_database(master_db(), first);
              chooseSet(p, second);
              p->BitBtn1->click();
            })
        .on(QStringLiteral("Tlogin2"), [](QWidget* w) { static_cast<Tlogin2*>(w)->BitBtn2->click(); })
        .on(QStringLiteral("Tlogin1"), [&](QWidget* w) {
          // Another set chosen but not logged into: still held.
          deletableAfterChoice = shell::drop_set_database(master_db(), first);
          static_cast<Tlogin1*>(w)->BitBtn2->click();
        });
    // Returns when the second page has been cancelled; the three steps above run inside it.
    shell::change_account_set();
    clear_menu_registrations();
    QVERIFY(script.done() && !script.failed());
    QVERIFY(openWhileListed);
    QVERIFY(!deletableWhileListed);
    QVERIFY(!deletableAfterChoice);
    QVERIFY(home.setExists(first));
    QVERIFY(prompts.messages().isEmpty());
    QVERIFY(reminded.isEmpty());  // nobody logged into the set chosen
    // A cancelled change counts as no login, although the program goes on with the previous one.
    QCOMPARE(login_step, QStringLiteral("0"));
    // The connection has to lead to the first set again, and the globals below have to agree with
    // it.
    QVERIFY(shell::connected_to_set(account_db(), master_db(), first));
    QCOMPARE(zt_code, first);
    QCOMPARE(zt_name, QStringLiteral("第一"));
    QCOMPARE(czy_id, 1);
    QCOMPARE(login_date, QDateTime(QDate(2011, 3, 5), QTime(0, 0)));
    QCOMPARE(main.menu_state().allowed, menuBefore.allowed);
    QCOMPARE(main.menu_state().visible, menuBefore.visible);
    // A real query shows that the connection given back can be used.
    QCOMPARE(account_db().scalar(QStringLiteral("select count(*) from czyxx")).toInt(), 1);
    // Set back by hand, since sys_config is shared by the whole program.
    sys_config.KG[11] = false;
  }

  // The set in use cannot be reached again after a cancelled change: the
  // account-set page comes back, and no file is made in its place.
  void cancelled_change_that_cannot_reconnect() {
    Home home;
    QVERIFY(home.connectMaster());
    const QString first = home.code(QStringLiteral("T14"));
    const QString second = home.code(QStringLiteral("T15"));
    home.makeSet(first, QStringLiteral("第一"));
    home.makeSet(second, QStringLiteral("第二"));
    Tmainform main;
    main.show();
    QVERIFY(shell::open_account_set(account_db(), master_db(), first));
    zt_code = first;
    zt_name = QStringLiteral("第一");
    czy_id = 1;
    // Needed on SQLite, where the set is put out of reach by renaming its file.
    const QString file = schema::sqlite_file(home.dataDir(), first);

    shell::ScriptedPrompter prompts;
    test::ModalScript script;
    script
        .on(QStringLiteral("Tlogin1"),
            [&](QWidget* w) {
              auto* p = static_cast<Tlogin1*>(w);
              chooseSet(p, second);
              p->BitBtn1->click();
            })
        .on(QStringLiteral("Tlogin2"),
            [&](QWidget* w) {
              // Meanwhile the set in use goes out of reach.
              if (onPg())
                master_db().execDirect(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false")
                                           .arg(schema::pg_database(first)));
              else
                QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
              // Cancelling leads back to the set page, and cancelling that makes the program
              // return to the first set, which is now out of reach. The message appears and the
              // set page opens a third time.
              static_cast<Tlogin2*>(w)->BitBtn2->click();
            })
        .on(QStringLiteral("Tlogin1"), [](QWidget* w) { static_cast<Tlogin1*>(w)->BitBtn2->click(); })
        .on(QStringLiteral("Tlogin1"),
            [&](QWidget* w) {
              // With the old set gone the user can still go on by logging into another one.
              auto* p = static_cast<Tlogin1*>(w);
              chooseSet(p, second);
              p->BitBtn1->click();
            })
        .on(QStringLiteral("Tlogin2"), [](QWidget* w) { static_cast<Tlogin2*>(w)->BitBtn1->click(); });
    shell::change_account_set();
    // Undoes the lock from the script, so that the first set is an ordinary database again when
    // the test is over.
    if (onPg())
      master_db().execDirect(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true")
                                 .arg(schema::pg_database(first)));
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("数据库连接失败!"));
    if (!onPg()) QVERIFY(!QFileInfo::exists(file));  // never made by reconnecting
    // The login into the second set went through, so the earlier failure left nothing behind.
    QCOMPARE(login_step, QStringLiteral("1"));
    QCOMPARE(zt_code, second);
    QVERIFY(shell::connected_to_set(account_db(), master_db(), second));
    QVERIFY(main.isVisible());
  }

  // Signing in to a set an earlier version left shows the wait window while
  // the set is brought up to date, with no button to cancel it; signing in
  // to it again shows none.
  void upgrade_at_sign_in_shows_the_wait_window() {
    Home home;
    QVERIFY(home.connectMaster());
    const QString code = home.code(QStringLiteral("T17"));
    home.makeSet(code, QStringLiteral("旧帐套"));
    QVERIFY(shell::open_account_set(account_db(), master_db(), code));
    // A set without its triggers counts as one that has to be brought up to date.
    test::drop_triggers(account_db());
    account_db().close();
    // The order matters: the first round brings the set up to date and the second finds nothing
    // left to do.
    for (const bool older : {true, false}) {
      QStringList shown;
      QTimer look;
      look.setSingleShot(true);
      connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->isVisible() && w->objectName() == QLatin1String("Tupgradewait"))
            for (QLabel* l : w->findChildren<QLabel*>())
              shown << QStringLiteral("%1, buttons %2").arg(l->text()).arg(w->findChildren<QAbstractButton*>().size());
      });
      // Started with no delay, the timer fires as soon as an event loop runs. In the first round
      // that happens while the wait window is up, so its text and its number of buttons can be
      // noted.
      look.start(0);
      shell::ScriptedPrompter prompts;
      Tlogin1 page;
      page.show();
      test::ModalScript script;
      // The login itself is not wanted here; bringing the set up to date comes before the operator
      // page.
      script.on(QStringLiteral("Tlogin2"), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
      chooseSet(&page, code);
      page.BitBtn1Click();
      QVERIFY(script.done() && !script.failed());
      look.stop();
      // The text and the count of buttons are compared as one string. In the second round no wait
      // window was there to be noted.
      QCOMPARE(shown, older ? QStringList{QStringLiteral("正在升级帐套，请稍候……, buttons 0")} : QStringList());
      // The window also has to be gone again once the set is ready.
      for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!(w->isVisible() && w->objectName() == QLatin1String("Tupgradewait")));
      QCOMPARE(prompts.messages(), QStringList());
    }
  }

  // A set whose settings row cannot be read is not logged into.
  void set_without_its_settings_row_is_refused() {
    Home home;
    QVERIFY(home.connectMaster());
    const QString code = home.code(QStringLiteral("T16"));
    home.makeSet(code, QStringLiteral("坏帐套"));
    QVERIFY(shell::open_account_set(account_db(), master_db(), code));
    // Takes away the row from which the settings are read, while operators and password stay in
    // order.
    account_db().exec(QStringLiteral("delete from xtpz where id=1"));
    account_db().close();
    // Marks of the set before, to show that neither the name nor the settings are replaced by half
    // of the new ones.
    sys_config.DWQC = QStringLiteral("之前的帐套");
    zt_name = QStringLiteral("之前");
    shell::ScriptedPrompter prompts;
    Tlogin1 page;
    page.show();
    test::ModalScript script;
    // The empty password is right for this administrator, so the refusal comes from the settings
    // alone.
    script.on(QStringLiteral("Tlogin2"), [](QWidget* w) { static_cast<Tlogin2*>(w)->BitBtn1->click(); });
    chooseSet(&page, code);
    page.BitBtn1Click();
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(prompts.messages().join(QLatin1Char('|')), QStringLiteral("读取帐套的系统配置出错，不能进入该帐套。   "));
    QVERIFY(page.isVisible());
    // The operator was accepted, yet the login is not reported as completed.
    QCOMPARE(login_step, QStringLiteral("0"));
    QCOMPARE(zt_name, QStringLiteral("之前"));
    QCOMPARE(sys_config.DWQC, QStringLiteral("之前的帐套"));
  }

  void completed_change_of_set_logs_into_the_new_one() {
    Home home;
    QVERIFY(home.connectMaster());
    const QString first = home.code(QStringLiteral("T12"));
    const QString second = home.code(QStringLiteral("T13"));
    home.makeSet(first, QStringLiteral("第一"));
    home.makeSet(second, QStringLiteral("第二"));
    QVERIFY(shell::open_account_set(account_db(), master_db(), second));
    // The switches are written into the second set before the first one is opened, so they take
    // effect only if the login reads the settings of the new set.
    account_db().exec(QStringLiteral("update xtpz set DWQC=?, KG13=1, okflag=1, KG11=1 where id=1"),
                      {QStringLiteral("第二商贸")});
    Tmainform main;
    main.show();
    QStringList reminded;
    register_window_show(QStringLiteral("Tkcbj"), [&] { reminded << zt_code; });
    // Opening the first set moves the same connection over to it, so the second has to be written
    // to beforehand.
    QVERIFY(shell::open_account_set(account_db(), master_db(), first));
    zt_code = first;
    shell::ScriptedPrompter prompts;
    test::ModalScript script;
    script
        .on(QStringLiteral("Tlogin1"),
            [&](QWidget* w) {
              auto* p = static_cast<Tlogin1*>(w);
              chooseSet(p, second);
              p->BitBtn1->click();
            })
        .on(QStringLiteral("Tlogin2"), [](QWidget* w) { static_cast<Tlogin2*>(w)->BitBtn1->click(); });
    // The handler of the menu item runs the whole change and returns when the two pages have
    // closed.
    main.dxBarButton50Click();
    // The registered function refers to a local list and must not outlive it.
    clear_menu_registrations();
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(login_step, QStringLiteral("1"));
    QCOMPARE(zt_code, second);
    // Reminded once, of the set logged into; then the keys go to the main window.
    QCOMPARE(reminded, QStringList{second});
    // Windows become active through events, so this is repeated until the main window has the
    // keyboard.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&main));
    QVERIFY(shell::connected_to_set(account_db(), master_db(), second));
    QCOMPARE(main.statusPanel(0)->text(), QStringLiteral("帐套：第二"));
    // The two panels draw on different sources: the first shows the name from the registry, this
    // one the company name from the settings of the set.
    QCOMPARE(main.statusPanel(3)->text(), QStringLiteral("第二商贸"));
    // The set's switches: partner items shown, the books opened.
    QVERIFY(main.item(QStringLiteral("dxBarButton254"))->isVisible());
    QVERIFY(main.allowed(QStringLiteral("dxBarButton254")));
    // Of these two items the opened books allow this one and rule out the next.
    QVERIFY(main.allowed(QStringLiteral("dxBarButton259")));
    QVERIFY(!main.allowed(QStringLiteral("dxBarButton258")));
  }
};

TALLYRA_TEST_MAIN(LoginTest)
#include "dbtest_login.moc"
