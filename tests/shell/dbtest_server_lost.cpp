// A workstation whose server goes away and comes back: the action that met
// the loss fails with nothing written, the next one works on a new session
// with the sign-in's settings, and no transaction goes on in a session it did
// not begin in. The failures a user can act on (the server gone, a full
// disk, a set that cannot be written) are named in Chinese by every message
// that follows a database error.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include <pwd.h>
#include <unistd.h>

#include "platform/db/connection.h"
#include "shell/engine/save_steps.h"
#include "shell/guard.h"
#include "shell/prompter.h"
#include "tests/support/fixture.h"

namespace {

const QString kActionFailed = QStringLiteral("数据库出错，操作没有完成！   \n");
const QString kBackupFailed = QStringLiteral("备份出错！   ");

// A PostgreSQL server of the test's own, stopped and started again without
// disturbing the server the other tests share. The server refuses to run as
// root: its programs run as the user postgres then.
class OwnServer {
 public:
  OwnServer() {
    bin_ = qEnvironmentVariable("TALLYRA_TEST_PG_BIN");
    if (bin_.isEmpty() || !dir_.isValid()) return;
    if (geteuid() == 0) {
      const passwd* pg = getpwnam("postgres");
      if (!pg || ::chown(QFile::encodeName(dir_.path()).constData(), pg->pw_uid, pg->pw_gid) != 0) return;
    }
    if (!tool("initdb", {"-D", data(), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C.UTF-8", "-N"}))
      return;
    QFile conf(data() + "/postgresql.conf");
    if (!conf.open(QIODevice::Append)) return;
    conf.write(QStringLiteral("port = %1\nunix_socket_directories = '%2'\nlisten_addresses = ''\nfsync = off\n")
                   .arg(kPort)
                   .arg(dir_.path())
                   .toUtf8());
    conf.close();
    up_ = start();
    if (!up_) return;
    // A program ended by an exception no case caught takes its server with
    // it rather than leaving it running.
    running() = this;
    std::set_terminate([] {
      if (OwnServer* s = running()) s->halt();
      std::abort();
    });
  }
  ~OwnServer() {
    running() = nullptr;
    if (up_) halt();
  }
  void halt() { tool("pg_ctl", {"-D", data(), "-m", "immediate", "-w", "stop"}); }
  bool up() const { return up_; }
  bool start() { return tool("pg_ctl", {"-D", data(), "-l", dir_.filePath("server.log"), "-w", "start"}); }
  // As an administrator stops it: the sessions are ended, their transactions
  // rolled back.
  bool stop() { return tool("pg_ctl", {"-D", data(), "-m", "fast", "-w", "stop"}); }
  bool restart() { return stop() && start(); }
  db::ConnectParams params(const QString& database) const {
    db::ConnectParams p;
    p.engine = db::Engine::PostgreSQL;
    p.host = dir_.path();
    p.port = kPort;
    p.user = QStringLiteral("postgres");
    p.database = database;
    return p;
  }

 private:
  static constexpr int kPort = 54329;  // names the socket in the test's own folder
  static OwnServer*& running() {
    static OwnServer* s = nullptr;
    return s;
  }
  QString data() const { return dir_.filePath("data"); }
  bool tool(const QString& name, QStringList args) const {
    QString program = bin_ + QLatin1Char('/') + name;
    if (geteuid() == 0) {
      args = QStringList{"-u", "postgres", "--", program} + args;
      program = QStringLiteral("runuser");
    }
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  QTemporaryDir dir_;
  QString bin_;
  bool up_ = false;
};

enum Cause { Lost, Full, ReadOnly, Other };

}  // namespace

class ServerLostTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<OwnServer> server;
  db::Connection c{QStringLiteral("workstation")};

  qint64 backend() { return c.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong(); }
  // A save as the user starts it: one transaction, under the guard.
  bool save_document(int id, const QString& note) {
    return shell::run_guarded([&] {
      db::Transaction t(c);
      c.exec(QStringLiteral("insert into t_doc (id, note) values (?, ?)"), {id, note});
      t.commit();
    });
  }
  qint64 documents() { return c.scalar(QStringLiteral("select count(*) from t_doc")).toLongLong(); }

  // The session carries what the sign-in's session was opened with.
  void signed_in_settings() {
    QCOMPARE(c.scalar("select current_setting('plan_cache_mode')").toString(), QStringLiteral("force_custom_plan"));
    QCOMPARE(c.scalar("select current_setting('client_min_messages')").toString(), QStringLiteral("warning"));
    QCOMPARE(c.scalar("select current_setting('client_encoding')").toString(), QStringLiteral("UTF8"));
    QCOMPARE(c.scalar("select current_setting('work_mem')").toString(), QStringLiteral("32MB"));
    QVERIFY(c.scalar("select current_setting('DateStyle')").toString().startsWith(QLatin1String("ISO")));
  }

  // The error of a step that meets `cause` on the engine under test, from
  // the engine itself; false when the engine has no such cause.
  bool failure_of(Cause cause, QTemporaryDir& dir, std::optional<db::DbError>& out) {
    const bool pg = test::engine() == db::Engine::PostgreSQL;
    db::Connection w(QStringLiteral("failing"));
    db::ConnectParams p = test::master_params(dir.path());
    if (!pg) p.database = dir.filePath(QStringLiteral("set.db"));
    if (!w.open(p)) return false;
    try {
      switch (cause) {
        case Lost: {
          if (!pg) return false;  // a file has no server to lose
          db::Connection other(QStringLiteral("administrator"));
          if (!other.open(p)) return false;
          const qint64 pid = w.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
          db::Transaction t(w);
          w.scalar(QStringLiteral("select 1"));
          other.scalar(QStringLiteral("select pg_terminate_backend(?)"), {pid});
          for (int i = 0; i < 500 && other.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = ?"),
                                                  {pid}).toLongLong() > 0; ++i)
            QThread::msleep(10);
          w.scalar(QStringLiteral("select 2"));
          break;
        }
        case Full:
          if (pg) {
            w.execDirect(QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'could not extend file' USING ERRCODE = 'disk_full'; "
                                        "END $$"));
          } else {
            // A file that may grow no further: as a disk with no room left.
            w.execDirect(QStringLiteral("create table t_full (b blob)"));
            w.execDirect(QStringLiteral("PRAGMA max_page_count = 2"));
            w.exec(QStringLiteral("insert into t_full (b) values (zeroblob(100000))"));
          }
          break;
        case ReadOnly:
          if (pg) {
            w.execDirect(QStringLiteral("SET default_transaction_read_only = on"));
            w.execDirect(QStringLiteral("create table t_read (id integer)"));
          } else {
            // A set file the system lets no one write is opened for reading
            // only, as this one is.
            w.execDirect(QStringLiteral("create table t_read (id integer)"));
            db::Connection reader(QStringLiteral("reader"));
            db::ConnectParams r = p;
            r.readOnly = true;
            if (!reader.open(r)) return false;
            reader.exec(QStringLiteral("insert into t_read (id) values (?)"), {1});
          }
          break;
        case Other:
          w.scalar(QStringLiteral("select count(*) from no_such_table"));
          break;
      }
    } catch (const db::DbError& e) {
      out = e;
    }
    return out.has_value();
  }

 private slots:
  void initTestCase() {
    if (test::engine() != db::Engine::PostgreSQL) return;
    server = std::make_unique<OwnServer>();
    if (!server->up()) return;
    db::Connection admin(QStringLiteral("admin"));
    QVERIFY(admin.open(server->params(QStringLiteral("postgres"))));
    admin.execDirect(QStringLiteral("create database books"));
    QVERIFY(c.open(server->params(QStringLiteral("books"))));
    c.execDirect(QStringLiteral("create table t_doc (id integer primary key, note varchar(20))"));
  }
  void init() {
    const QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (name.startsWith(QLatin1String("causes"))) return;
    if (test::engine() != db::Engine::PostgreSQL) QSKIP("a file has no server to lose");
    if (!server || !server->up()) QSKIP("no server of the test's own (TALLYRA_TEST_PG_BIN)");
    QVERIFY(c.isOpen());
    c.exec(QStringLiteral("delete from t_doc"));
  }
  void cleanupTestCase() {
    c.close();
    server.reset();
  }

  // The server stops and starts again under a save: the save fails whole,
  // its transaction is not carried on in the new session even though the
  // server is back, and the next action works.
  void save_under_way_when_the_server_restarts() {
    const qint64 before = backend();
    shell::ScriptedPrompter prompts;
    bool restarted = false;
    QString saved;
    const bool done = shell::run_guarded([&] {
      try {
        db::Transaction t(c);
        c.exec(QStringLiteral("insert into t_doc (id, note) values (?, ?)"), {1, QStringLiteral("表头")});
        restarted = server->restart();
        c.exec(QStringLiteral("insert into t_doc (id, note) values (?, ?)"), {2, QStringLiteral("明细")});
        t.commit();
      } catch (const db::DbError& e) {
        saved = shell::save_failed("document save", e);
        throw;
      }
    });
    QVERIFY(restarted);
    QVERIFY(!done);
    const QString lost = db::cause_text(db::DbCause::ServerLost);
    QCOMPARE(saved, shell::kSaveFailed + QLatin1Char('\n') + lost);
    QCOMPARE(prompts.messages(), QStringList{kActionFailed + lost});

    prompts.clear();
    QVERIFY(save_document(3, QStringLiteral("下一张")));
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(documents(), 1);
    QCOMPARE(c.scalar(QStringLiteral("select id from t_doc")).toLongLong(), 3);
    QVERIFY(backend() != before);
    signed_in_settings();
  }

  // A workstation left idle over the restart: its first action works.
  void idle_workstation_across_a_restart() {
    c.exec(QStringLiteral("insert into t_doc (id, note) values (?, ?)"), {1, QStringLiteral("已存")});
    const qint64 before = backend();
    QVERIFY(server->restart());
    shell::ScriptedPrompter prompts;
    qint64 count = -1;
    QVERIFY(shell::run_guarded([&] { count = documents(); }));
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(count, 1);
    QVERIFY(backend() != before);
    signed_in_settings();
  }

  // While the server is down each action fails naming the lost server, and
  // tries again; once it is back the next action works.
  void actions_while_the_server_is_down() {
    QVERIFY(server->stop());
    shell::ScriptedPrompter prompts;
    const auto count = [&] { documents(); };
    QVERIFY(!shell::run_guarded(count));
    QVERIFY(!shell::run_guarded(count));
    const QString failed = kActionFailed + db::cause_text(db::DbCause::ServerLost);
    QCOMPARE(prompts.messages(), (QStringList{failed, failed}));
    QVERIFY(server->start());
    prompts.clear();
    QVERIFY(save_document(1, QStringLiteral("恢复后")));
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(documents(), 1);
    signed_in_settings();
  }

  // A step that relies on its session (a session lock) keeps it: lost, its
  // statements fail until the step ends.
  void a_held_session_is_not_replaced() {
    const qint64 before = backend();
    {
      db::SessionHold hold(c);
      QVERIFY(server->restart());
      try {
        documents();
        QFAIL("a statement ran in a session the step does not hold");
      } catch (const db::DbError& e) {
        QCOMPARE(e.cause(), db::DbCause::ServerLost);
      }
    }
    QCOMPARE(documents(), 0);
    QVERIFY(backend() != before);
  }

  // The message after each kind of failure, from the engine's own error: the
  // action's, a save's, a reversal's and a fixed one's (a backup's) name the
  // cause in Chinese; any other failure keeps the engine's text in the
  // action's message and nothing more in the fixed ones.
  void causes_named_in_messages_data() {
    QTest::addColumn<int>("cause");
    QTest::addColumn<int>("named");
    QTest::newRow("a lost server") << int(Lost) << int(db::DbCause::ServerLost);
    QTest::newRow("a full disk") << int(Full) << int(db::DbCause::DiskFull);
    QTest::newRow("a read-only set") << int(ReadOnly) << int(db::DbCause::ReadOnly);
    QTest::newRow("another failure") << int(Other) << int(db::DbCause::Other);
  }
  void causes_named_in_messages() {
    QFETCH(int, cause);
    QFETCH(int, named);
    QTemporaryDir dir;
    std::optional<db::DbError> e;
    if (!failure_of(Cause(cause), dir, e)) {
      if (cause == Lost && test::engine() == db::Engine::SQLite) QSKIP("a file has no server to lose");
      QFAIL("the failure did not come about");
    }
    QCOMPARE(int(e->cause()), named);
    const QString text = db::cause_text(db::DbCause(named));
    const QString line = text.isEmpty() ? QString() : QLatin1Char('\n') + text;
    if (!text.isEmpty()) QCOMPARE(e->message(), text);
    else QVERIFY(e->message().contains(QLatin1String("no_such_table")));
    shell::ScriptedPrompter prompts;
    QVERIFY(!shell::run_guarded([&] { throw *e; }));
    QCOMPARE(prompts.messages(), QStringList{kActionFailed + e->message()});
    QCOMPARE(shell::save_failed("save", *e), shell::kSaveFailed + line);
    QCOMPARE(shell::reversal_failed("reversal", *e), shell::kReversalFailed + line);
    QCOMPARE(shell::with_cause(kBackupFailed, *e), kBackupFailed + line);
    // The engine's own text stays for the log.
    QVERIFY(!QString::fromUtf8(e->what()).isEmpty());
    QVERIFY(QString::fromUtf8(e->what()) != text);
  }
};

TALLYRA_TEST_MAIN(ServerLostTest)

#include "dbtest_server_lost.moc"
