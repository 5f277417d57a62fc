// Creating an account set cut short at each step (a process killed there) on
// the engine under test: the code stays free, nothing half-made is ever
// registered or reachable, and the next creation of the code succeeds and
// clears what the dead one left. Codes that are reserved words of SQL work.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/login/account_sets.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

bool onPg() { return test::engine() == db::Engine::PostgreSQL; }

// The child: creates `code` in the program folder TALLYRA_HOME and is killed
// at the crash point TALLYRA_CRASH_AT. Exit code 3 means it was never killed.
int createAndDie(const QString& code) {
  create_data_module();
  const QString dataDir = qEnvironmentVariable("TALLYRA_HOME") + QStringLiteral("/data");
  if (!master_db().open(test::master_params(dataDir))) return 2;
  if (!shell::ensure_registry(master_db())) return 2;
  shell::remove_set_files(master_db(), code);
  shell::create_account_set(master_db(), code, QStringLiteral("中途"));
  return 3;
}

// A program folder with the template; the sets made in it are dropped again.
class Home {
 public:
  Home() {
    reset_shared_state();
    qputenv("TALLYRA_HOME", dir.path().toUtf8());
    app_path = dir.path();
    QDir().mkpath(dataDir());
    QFile::copy(test::template_file(), dataDir() + QStringLiteral("/erpdata"));
    create_data_module();
    account_db().close();
    ok = master_db().open(test::master_params(dataDir())) && shell::ensure_registry(master_db());
  }
  ~Home() {
    account_db().close();
    if (onPg() && master_db().isOpen()) {
      for (const QString& c : codes) {
        try {
          master_db().exec(QStringLiteral("delete from erp_ztmc where code=?"), {c});
          master_db().execDirect(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                     .arg(schema::pg_identifier(schema::pg_database(c))));
        } catch (const db::DbError& e) {
          qWarning("cleanup of %s: %s", qPrintable(c), qPrintable(e.message()));
        }
      }
    }
    master_db().close();
    reset_shared_state();
  }
  QString dataDir() const { return dir.path() + QStringLiteral("/data"); }
  // A code of this test's own (the PostgreSQL server is shared), or the
  // reserved word itself on SQLite.
  QString code(const QString& base) {
    QString c = base;
    if (onPg() && c.size() < 6) c += QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
    codes << c;
    return c;
  }
  int registered(const QString& code) {
    return int(db::to_int64(master_db().scalar(QStringLiteral("select count(*) from erp_ztmc where code=?"), {code})));
  }
  // Databases (PostgreSQL) or files (SQLite) of the code, finished or not.
  QStringList traces(const QString& code) {
    QStringList out;
    if (onPg()) {
      db::Query q = master_db().run(QStringLiteral("select datname from pg_database where datname like ?"),
                                    {QStringLiteral("%") + schema::pg_database(code)});
      while (q.next()) out << q.value(0).toString();
    } else {
      for (const QString& f : QDir(dataDir()).entryList({code + QStringLiteral(".db*")}, QDir::Files)) out << f;
    }
    out.sort();
    return out;
  }
  QString adminOf(const QString& code) {
    db::Connection c(QStringLiteral("check-") + code);
    if (!shell::open_account_set(c, master_db(), code)) return QString();
    return c.scalar(QStringLiteral("select name from czyxx where id=1")).toString();
  }

  QTemporaryDir dir;
  QStringList codes;
  bool ok = false;
};

}  // namespace

class SetCreationTest : public QObject {
  Q_OBJECT
 private slots:
  void killed_while_creating_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("complete");  // the kill came after the set was in place
    for (const char* step : {"cleared", "created", "filled", "placed", "enrolled"})
      QTest::newRow(step) << QString::fromLatin1(step) << false;
    QTest::newRow("done") << QStringLiteral("done") << true;
  }
  void killed_while_creating() {
    TALLYRA_REQUIRE_ENGINE();
    QFETCH(QString, step);
    QFETCH(bool, complete);
    // Steps of the other engine are not reached: the child ends on its own.
    const bool reached = onPg() ? step != QLatin1String("placed") : step != QLatin1String("created");
    Home home;
    QVERIFY(home.ok);
    const QString code = home.code(QStringLiteral("K"));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TALLYRA_CRASH_AT"), QStringLiteral("create-set-") + step);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--create-and-die"), code});
    QVERIFY(child.waitForFinished(60000));
    if (reached) {
      QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    } else {
      QCOMPARE(child.exitStatus(), QProcess::NormalExit);
      QCOMPARE(child.exitCode(), 3);
      complete = true;
    }

    if (complete) {
      QCOMPARE(home.registered(code), 1);
      QCOMPARE(home.adminOf(code), QStringLiteral("系统管理员"));
      return;
    }
    // Nothing registered; on the server no database under the code (an
    // embedded set's file may stand unregistered: creation clears it first).
    QCOMPARE(home.registered(code), 0);
    if (onPg()) QVERIFY(!home.traces(code).contains(schema::pg_database(code)));

    // The next creation of the code succeeds and leaves nothing else behind.
    shell::remove_set_files(master_db(), code);
    QVERIFY(shell::create_account_set(master_db(), code, QStringLiteral("公司")) > 0);
    QCOMPARE(home.registered(code), 1);
    QCOMPARE(home.adminOf(code), QStringLiteral("系统管理员"));
    const QStringList expected =
        onPg() ? QStringList{schema::pg_database(code)} : QStringList{code + QStringLiteral(".db")};
    QStringList left = home.traces(code);
    left.removeAll(code + QStringLiteral(".db-wal"));
    left.removeAll(code + QStringLiteral(".db-shm"));
    left.removeAll(code + QStringLiteral(".db-lock"));
    QCOMPARE(left, expected);
  }

  // Several workstations starting on a new server (or a new shared folder) at
  // once: each finds the registry made, none fails making it.
  void registry_made_by_several_at_once() {
    TALLYRA_REQUIRE_ENGINE();
    QTemporaryDir dir;
    db::ConnectParams params = test::master_params(dir.path());
    db::Connection admin(QStringLiteral("registry-admin"));
    if (onPg()) {
      QVERIFY(admin.open(params));
      params.database = QStringLiteral("tallyra_registry_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
      admin.execDirect(QStringLiteral("CREATE DATABASE %1").arg(schema::pg_identifier(params.database)));
    }
    constexpr int kWorkstations = 6;
    for (int round = 0; round < 5; ++round) {
      if (!onPg()) params.database = dir.filePath(QStringLiteral("master%1.db").arg(round));
      std::atomic<int> ready{0};
      std::atomic<int> made{0};
      QStringList errors;
      std::mutex errorsLock;
      std::vector<std::thread> workstations;
      for (int i = 0; i < kWorkstations; ++i)
        workstations.emplace_back([&, i] {
          db::Connection c(QStringLiteral("starting-%1-%2").arg(round).arg(i));
          QString error;
          const bool open = c.open(params, &error);
          ++ready;
          while (ready < kWorkstations) std::this_thread::yield();
          if (open && shell::ensure_registry(c)) {
            ++made;
            return;
          }
          std::lock_guard<std::mutex> g(errorsLock);
          errors << error;
        });
      for (std::thread& t : workstations) t.join();
      QVERIFY2(made == kWorkstations, qPrintable(errors.join(QLatin1Char('\n'))));
      if (onPg()) {
        db::Connection c(QStringLiteral("registry-check"));
        QVERIFY(c.open(params));
        QVERIFY(c.tableExists(QStringLiteral("erp_ztmc")));
        c.execDirect(QStringLiteral("drop table erp_ztmc"));
      }
    }
    if (onPg())
      admin.execDirect(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(schema::pg_identifier(params.database)));
  }

  // Codes that are words of SQL are valid codes and work like any other.
  void reserved_words_as_codes_data() {
    QTest::addColumn<QString>("code");
    for (const char* w : {"SELECT", "USER", "ORDER", "TABLE", "DO", "ALL", "GROUP"})
      QTest::newRow(w) << QString::fromLatin1(w);
  }
  void reserved_words_as_codes() {
    TALLYRA_REQUIRE_ENGINE();
    QFETCH(QString, code);
    Home home;
    QVERIFY(home.ok);
    if (onPg() && home.registered(code) > 0) QSKIP("the shared server already has this set");
    home.codes << code;
    shell::remove_set_files(master_db(), code);
    QVERIFY(shell::create_account_set(master_db(), code, QStringLiteral("公司")) > 0);
    QCOMPARE(home.adminOf(code), QStringLiteral("系统管理员"));
    account_db().close();
    QString error;
    QVERIFY2(shell::drop_set_database(master_db(), code, &error), qPrintable(error));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--create-and-die") return createAndDie(QString::fromLocal8Bit(argv[2]));
  SetCreationTest tc;
  return test::run_tests(&tc, argc, argv);
}

#include "dbtest_set_creation.moc"
