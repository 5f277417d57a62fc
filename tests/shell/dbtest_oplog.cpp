// The operation log: one line per call with operator, title and the time to
// the minute; ids ascend and stop at 20000.
#include <QApplication>
#include <QtTest>

#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/engine/oplog.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

// Calls write_log() against a new account set and reads sjlog back over the same connection, which
// is also what lets the last test wrap the call in a transaction. The operator's name reaches the
// log through the global czy_name, set before each test. A new line gets the highest existing id
// plus one; once 20000 is taken, nothing more is written.
class OplogTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Cuts seconds and milliseconds off a copy: 14:05:37 becomes 14:05:00.
  static QDateTime minute_of(QDateTime t) {
    t.setTime(QTime(t.time().hour(), t.time().minute()));
    return t;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_name = QStringLiteral("张会计");
  }
  void cleanup() { set.reset(); }

  void writes_operator_title_and_minute() {
    const QString title = QStringLiteral("进入销售单");
    // Taken on both sides of the call, so a minute that turns during it does no harm: starting at
    // 10:07:59, both 10:07 and 10:08 are accepted.
    const QDateTime before = minute_of(QDateTime::currentDateTime());
    QVERIFY(write_log(title));
    const QDateTime after = minute_of(QDateTime::currentDateTime());
    db::Query q = c().run("select id, czy, title, rq from sjlog");
    QVERIFY(q.next());
    QCOMPARE(db::to_int64(q.value("id")), qint64(1));
    QCOMPARE(q.value("czy").toString(), czy_name);
    QCOMPARE(q.value("title").toString(), title);
    const QDateTime rq = db::to_datetime(q.value("rq"));
    QCOMPARE(rq.time().second(), 0);
    QCOMPARE(rq.time().msec(), 0);
    QVERIFY(rq >= before && rq <= after);
    QVERIFY(!q.next());
  }

  // A quote or other SQL text in a title is stored as it is.
  void titles_are_stored_verbatim_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("quote") << QStringLiteral("进入'销售单");
    QTest::newRow("statement text") << QStringLiteral("x'); delete from sjlog; --");
    QTest::newRow("trailing blanks") << QStringLiteral("备份帐套   ");
  }
  void titles_are_stored_verbatim() {
    QFETCH(QString, title);
    // Takes id 1, so the title under test is at id 2. The count of 2 shows that no text in the
    // title ran as a statement.
    QVERIFY(write_log(QStringLiteral("first")));
    QVERIFY(write_log(title));
    QCOMPARE(c().scalar("select title from sjlog where id=?", {2}).toString(), title);
    QCOMPARE(c().scalar("select count(*) from sjlog").toInt(), 2);
  }

  void ids_ascend_and_stop_at_20000_data() {
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("written");  // id of the new line, 0 when none
    QTest::newRow("empty log") << QList<int>{} << 1;
    // The gap between 3 and 41 is not filled: the next id follows the highest.
    QTest::newRow("after 41") << QList<int>{3, 41} << 42;
    QTest::newRow("19999 takes the last id") << QList<int>{19999} << 20000;
    QTest::newRow("full") << QList<int>{20000} << 0;
    // Only two lines exist and 19999 is free, yet nothing is written, because the highest id
    // decides and not the number of lines.
    QTest::newRow("oldest lines deleted, newest kept") << QList<int>{19998, 20000} << 0;
    QTest::newRow("newest lines deleted") << QList<int>{1, 2, 500} << 501;
  }
  void ids_ascend_and_stop_at_20000() {
    QFETCH(QList<int>, existing);
    QFETCH(int, written);
    for (int id : existing)
      c().exec("insert into sjlog (id, czy, title, rq) values (?, ?, ?, ?)",
               {id, QStringLiteral("old"), QStringLiteral("old"), QDateTime(QDate(2009, 1, 1), QTime(8, 0))});
    // A full log is no error to the caller: the result is true even when no line is added.
    QVERIFY(write_log(QStringLiteral("新的一行")));
    QCOMPARE(c().scalar("select count(*) from sjlog").toInt(), existing.size() + (written ? 1 : 0));
    if (written)
      QCOMPARE(c().scalar("select title from sjlog where id=?", {written}).toString(),
               QStringLiteral("新的一行"));
    QCOMPARE(c().scalar("select count(*) from sjlog where id>20000").toInt(), 0);
  }

  // Inside a caller's transaction the line shares its fate.
  void joins_the_callers_transaction() {
    {
      // Leaving the block without commit() rolls the line back, although write_log() has already
      // returned true.
      db::Transaction t(c());
      QVERIFY(write_log(QStringLiteral("rolled back")));
    }
    QCOMPARE(c().scalar("select count(*) from sjlog").toInt(), 0);
    {
      db::Transaction t(c());
      QVERIFY(write_log(QStringLiteral("kept")));
      t.commit();
    }
    // The id is 1 again, since the line rolled back before has left no trace in the table.
    QCOMPARE(c().scalar("select title from sjlog where id=1").toString(), QStringLiteral("kept"));
  }
};

TALLYRA_TEST_MAIN(OplogTest)
#include "dbtest_oplog.moc"
