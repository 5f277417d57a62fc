// Write turns across processes on one embedded set: a writer that dies while
// it holds its turn, or while it waits for one, never blocks the others.
#include <signal.h>

#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include "platform/db/writer_queue.h"
#include "schema/schema.h"
#include "tests/support/fixture.h"

namespace {

// The child: takes the write turn (begin) or only waits in the queue behind
// another holder, says so on stdout and waits to be killed.
int holdAndWait(const QString& file) {
  db::Connection c(QStringLiteral("child"));
  db::ConnectParams p;
  p.database = file;
  if (!c.open(p)) return 2;
  c.begin();
  c.lockTable(QStringLiteral("sjlog"));
  c.exec(QStringLiteral("insert into sjlog (id, czy, title) values (?, ?, ?)"), {900, "child", "held"});
  std::printf("held\n");
  std::fflush(stdout);
  for (;;) QThread::sleep(1);
}

}  // namespace

class WritersTest : public QObject {
  Q_OBJECT
 private slots:
  void killed_writer_frees_its_turn() {
    if (test::engine() != db::Engine::SQLite) QSKIP("write turns are an embedded-file matter");
    test::AccountSet set;
    QVERIFY(set.ok());
    const QString file = set.db().params().database;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), file});
    QVERIFY(child.waitForReadyRead(30000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("held"));
    QVERIFY(QFileInfo::exists(db::detail::WriterQueue::lock_file(file)));

    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(30000));
    // The turn passes at once: the kernel let go of the dead writer's locks
    // and SQLite of its transaction, which left nothing behind.
    set.db().begin();
    set.db().lockTable(QStringLiteral("sjlog"));
    set.db().exec(QStringLiteral("insert into sjlog (id, czy, title) values (?, ?, ?)"), {901, "test", "after"});
    set.db().commit();
    QCOMPARE(set.db().scalar(QStringLiteral("select count(*) from sjlog where id in (900, 901)")).toInt(), 1);
    // An autocommit write takes its turn too.
    set.db().exec(QStringLiteral("insert into sjlog (id, czy, title) values (?, ?, ?)"), {902, "test", "alone"});
    QCOMPARE(set.db().scalar(QStringLiteral("select count(*) from sjlog where id=902")).toInt(), 1);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--hold") return holdAndWait(QString::fromLocal8Bit(argv[2]));
  WritersTest tc;
  return test::run_tests(&tc, argc, argv);
}

#include "dbtest_writers.moc"
