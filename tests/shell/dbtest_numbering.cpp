// Document kinds, identifiers and numbers: prefixes and day numbers for every
// kind, the settings counters and their widths, free numbers after deletions,
// ids under the lock, rolled-back saves, and two workstations saving at once
// (two processes on one account set).
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <algorithm>

#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

const QDate kDay(2009, 3, 5);

void insert_header(qint64 id, const QDateTime& rq, int djlx, const QString& djbh, int hcd = 0,
                   int draft = 0) {
  account_db().exec(
      "insert into prindx (id, rq, djlx, djbh, hcd, hcbz, draft) values (?, ?, ?, ?, ?, ?, ?)",
      {id, rq, djlx, djbh, hcd, hcd, draft});
}

QDateTime at(const QDate& d, int h = 0, int m = 0) { return QDateTime(d, QTime(h, m)); }

// One save as every document window does it: id, number, header, commit.
// Odd rounds take the sales-bill counter, even rounds the number by day.
QString save_one(int round) {
  db::Transaction t(account_db());
  const qint64 id = next_prindx_id();
  QString djbh;
  if (round % 2) {
    djbh = make_djbh_serial(4);
    advance_djbh_serial(4);
  } else {
    djbh = make_djbh(4, kDay);
  }
  // Hold the lock a moment so that the other workstation is sure to wait here.
  QThread::msleep(2);
  insert_header(id, at(kDay), 4, djbh);
  t.commit();
  return djbh;
}

// Worker process: saves `count` documents into the account set and exits 0,
// or 1 at the first failure.
int run_worker(const QStringList& args) {
  const QString dataDir = args.value(0);
  const QString code = args.value(1);
  const int count = args.value(2).toInt();
  const qint64 startAt = args.value(3).toLongLong();
  TDM1* dm = create_data_module();
  QString error;
  if (!dm->ADOConnection1.open(schema::account_set_params(test::master_params(dataDir), dataDir, code),
                               &error)) {
    qWarning("worker cannot connect: %s", qPrintable(error));
    return 1;
  }
  while (QDateTime::currentMSecsSinceEpoch() < startAt) QThread::msleep(1);
  try {
    for (int i = 0; i < count; ++i) save_one(i);
  } catch (const db::DbError& e) {
    qWarning("worker save failed: %s", qPrintable(e.message()));
    return 1;
  }
  return 0;
}

}  // namespace

class NumberingTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanup() { set.reset(); }

  void kinds_table_covers_every_kind() {
    QList<int> kinds;
    for (const shell::DocKind& k : shell::doc_kinds()) kinds << k.djlx;
    QList<int> expected;
    for (int i = 1; i <= 31; ++i) expected << i;
    expected << 40;
    QCOMPARE(kinds, expected);
    QCOMPARE(shell::find_doc_kind(23)->line_table, QString());
    QCOMPARE(shell::find_doc_kind(7)->view_window, QStringLiteral("Txsd"));
    QVERIFY(!shell::find_doc_kind(32));
    QCOMPARE(shell::find_order_kind(2)->prefix, QStringLiteral("XSD-"));
  }

  // The day number for each kind: two documents of the day counted; a
  // reversal copy, a document stamped with a time of day, one of another day
  // and one of another kind are not.
  void day_number_per_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("lines");
    const char* rows[][3] = {
        {"1", "JH-", "jhd"},     {"2", "JT-", "jhthd"},   {"3", "FK-", "fkd"},
        {"4", "XS-", "xsd"},     {"5", "XT-", "xsthd"},   {"6", "SK-", "skd"},
        {"7", "LS-", "lsd"},     {"8", "LT-", "lsthd"},   {"9", "LL-", "lld"},
        {"10", "TL-", "tld"},    {"11", "RC-", "ccprk"},  {"12", "BS-", "bsd"},
        {"13", "BY-", "byd"},    {"14", "YK-", "chyk"},   {"15", "TJ-", "chtj"},
        {"16", "ZC-", "zzcx"},   {"17", "JJ-", "jjd"},    {"18", "JJH-", "jjhcd"},
        {"19", "JC-", "jcd"},    {"20", "JCH-", "jchrd"}, {"21", "FY-", "fyzc"},
        {"22", "SR-", "qtsy"},   {"23", "YX-", ""},       {"24", "YFZ-", "yfkzj"},
        {"25", "YFJ-", "yfkjs"}, {"26", "YSZ-", "yskzj"}, {"27", "YSJ-", "yskjs"},
        {"28", "WF-", "wtfh"},   {"29", "WJ-", "wtjs"},   {"30", "WT-", "wtth"},
        {"31", "WTJ-", "wttj"},  {"40", "CC-", "ccpck"},
    };
    for (const auto& r : rows)
      QTest::newRow(r[0]) << QString::fromLatin1(r[0]).toInt() << QString::fromLatin1(r[1])
                          << QString::fromLatin1(r[2]);
  }
  void day_number_per_kind() {
    QFETCH(int, kind);
    QFETCH(QString, prefix);
    QFETCH(QString, lines);
    const shell::DocKind* k = shell::find_doc_kind(kind);
    QVERIFY(k);
    QCOMPARE(k->prefix, prefix);
    QCOMPARE(k->line_table, lines);

    const QString stem = prefix + QStringLiteral("2009-03-05-");
    QCOMPARE(make_djbh(kind, kDay), stem + "1");
    const int other = kind == 1 ? 2 : 1;
    insert_header(1, at(kDay), kind, stem + "1");
    insert_header(2, at(kDay), kind, stem + "2");
    insert_header(3, at(kDay), kind, stem + "2", /*hcd=*/1);
    insert_header(4, at(kDay, 10, 30), kind, QStringLiteral("typed"));
    insert_header(5, at(kDay.addDays(-1)), kind, prefix + QStringLiteral("2009-03-04-1"));
    insert_header(6, at(kDay), other, QStringLiteral("other"));
    QCOMPARE(make_djbh(kind, kDay), stem + "3");
    QCOMPARE(make_djbh(kind, kDay.addDays(1)), prefix + QStringLiteral("2009-03-06-1"));
  }

  void unknown_kinds_are_refused_data() {
    QTest::addColumn<int>("kind");
    for (int k : {0, 32, 39, 41, 100}) QTest::addRow("%d", k) << k;
  }
  void unknown_kinds_are_refused() {
    QFETCH(int, kind);
    QVERIFY_THROWS_EXCEPTION(db::DbError, make_djbh(kind, kDay));
  }

  // A number already carried by a header is never handed out again.
  void day_number_skips_numbers_in_use_data() {
    QTest::addColumn<QStringList>("rows");  // "day offset|djbh|draft"
    QTest::addColumn<QString>("expected");
    QTest::newRow("deleted draft in the middle")
        << QStringList{"0|XS-2009-03-05-1|0", "0|XS-2009-03-05-3|0"} << "XS-2009-03-05-4";
    QTest::newRow("draft numbered on the day, saved a day later")
        << QStringList{"1|XS-2009-03-05-1|0"} << "XS-2009-03-05-2";
    QTest::newRow("a run of numbers taken")
        << QStringList{"1|XS-2009-03-05-1|1", "1|XS-2009-03-05-2|1", "1|XS-2009-03-05-3|0"}
        << "XS-2009-03-05-4";
    QTest::newRow("gap left free") << QStringList{"0|XS-2009-03-05-2|0"} << "XS-2009-03-05-3";
  }
  void day_number_skips_numbers_in_use() {
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    qint64 id = 0;
    for (const QString& r : rows) {
      const QStringList p = r.split('|');
      insert_header(++id, at(kDay.addDays(p[0].toInt())), 4, p[1], 0, p[2].toInt());
    }
    const QString number = make_djbh(4, kDay);
    QCOMPARE(number, expected);
    QCOMPARE(c().scalar("select count(*) from prindx where djbh=?", {number}).toInt(), 0);
  }

  void order_numbers_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stem");
    QTest::newRow("purchase order") << 1 << "JHD-2009-03-05-";
    QTest::newRow("sales order") << 2 << "XSD-2009-03-05-";
  }
  void order_numbers() {
    QFETCH(int, kind);
    QFETCH(QString, stem);
    QCOMPARE(make_ddbh(kind, kDay), stem + "1");
    const QString insert = "insert into prindxdd (id, rq, djlx, djbh) values (?, ?, ?, ?)";
    c().exec(insert, {1, at(kDay), kind, stem + "1"});
    c().exec(insert, {2, at(kDay), 3 - kind, QStringLiteral("other kind")});
    QCOMPARE(make_ddbh(kind, kDay), stem + "2");
    // The order numbered "-2" was dated another day: one order counted, "-2" taken.
    c().exec(insert, {3, at(kDay.addDays(2)), kind, stem + "2"});
    QCOMPARE(make_ddbh(kind, kDay), stem + "3");
    // Once "-1" is deleted its number is free again.
    c().exec("delete from prindxdd where id=?", {1});
    QCOMPARE(make_ddbh(kind, kDay), stem + "1");
  }

  void counter_numbers_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("receipt 41 width 5") << 1 << 41 << 5 << "JH-00042";
    QTest::newRow("99999 width 5 keeps six digits") << 1 << 99999 << 5 << "JH-100000";
    QTest::newRow("width 1") << 1 << 0 << 1 << "JH-1";
    QTest::newRow("width 10") << 4 << 8 << 10 << "XS-0000000009";
    QTest::newRow("width 0 unpadded") << 4 << 7 << 0 << "XS-8";
    QTest::newRow("width 11 unpadded") << 4 << 7 << 11 << "XS-8";
    QTest::newRow("negative width unpadded") << 1 << 122 << -3 << "JH-123";
  }
  void counter_numbers() {
    QFETCH(int, kind);
    QFETCH(int, counter);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString col = kind == 1 ? "jhd_djbh_serial" : "xsd_djbh_serial";
    c().exec(QStringLiteral("update xtpz set %1=?, %1_bit=? where id=1").arg(col), {counter, width});
    QCOMPARE(make_djbh_serial(kind), expected);
    // Making the number does not advance the counter; the save does.
    QCOMPARE(make_djbh_serial(kind), expected);
    {
      db::Transaction t(c());
      lock_header();  // as the save that advances it
      advance_djbh_serial(kind);
      t.commit();
    }
    QCOMPARE(c().scalar(QStringLiteral("select %1 from xtpz where id=1").arg(col)).toInt(), counter + 1);
    // The other kind's counter stays.
    const QString otherCol = kind == 1 ? "xsd_djbh_serial" : "jhd_djbh_serial";
    QCOMPARE(c().scalar(QStringLiteral("select %1 from xtpz where id=1").arg(otherCol)).toInt(), 0);
  }

  void counter_only_for_receipts_and_bills() {
    for (int kind : {2, 3, 5, 7, 40})
      QVERIFY_THROWS_EXCEPTION(db::DbError, make_djbh_serial(kind));
    QVERIFY_THROWS_EXCEPTION(db::DbError, advance_djbh_serial(2));
  }

  // Documents and orders are numbered above the highest id given out
  // before rows were deleted, when the settings row keeps one above the
  // largest id left.
  void next_ids_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("mark");  // the settings column; empty: none
    QTest::addColumn<qint64>("given");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("prindx") << "prindx" << "prindx_lastid" << qint64(0) << qint64(42);
    QTest::newRow("prindx, ids given above the largest") << "prindx" << "prindx_lastid" << qint64(50) << qint64(51);
    QTest::newRow("prindx, ids given below the largest") << "prindx" << "prindx_lastid" << qint64(30) << qint64(42);
    QTest::newRow("prindxdd") << "prindxdd" << "prindxdd_lastid" << qint64(0) << qint64(42);
    QTest::newRow("prindxdd, ids given above the largest")
        << "prindxdd" << "prindxdd_lastid" << qint64(50) << qint64(51);
    QTest::newRow("prindxcg") << "prindxcg" << "" << qint64(0) << qint64(42);
  }
  void next_ids() {
    QFETCH(QString, table);
    QFETCH(QString, mark);
    QFETCH(qint64, given);
    QFETCH(qint64, expected);
    auto next = [&] {
      db::Transaction t(c());
      const qint64 id = table == "prindx"     ? next_prindx_id()
                        : table == "prindxdd" ? next_prindxdd_id()
                                              : next_prindxcg_id();
      t.commit();
      return id;
    };
    QCOMPARE(next(), qint64(1));
    c().exec(QStringLiteral("insert into %1 (id) values (?)").arg(table), {41});
    c().exec(QStringLiteral("insert into %1 (id) values (?)").arg(table), {7});
    if (!mark.isEmpty()) c().exec(QStringLiteral("update xtpz set %1=? where id=1").arg(mark), {given});
    QCOMPARE(next(), expected);
    // Only inside a save transaction, which holds the lock to its end.
    QVERIFY_THROWS_EXCEPTION(db::DbError, next_prindx_id());
  }

  // A set an older version made may hold rows naming a document or an
  // order it deleted at the top (id 50, above the largest id left, 41).
  // Upgraded, whether it kept no marks yet or kept them from its own
  // deletions on (0 there), the next one is numbered above every id a row
  // names, and only of what the row names; a mark standing higher stays.
  void an_older_set_numbers_above_the_ids_its_rows_name_data() {
    QTest::addColumn<bool>("marked");     // the set kept the marks (from its deletions on)
    QTest::addColumn<qint64>("kept");     // the marks it kept
    QTest::addColumn<QString>("row");     // naming 50
    QTest::addColumn<QString>("names");   // prindx or prindxdd
    QTest::addColumn<qint64>("expected");  // the next id of what it names
    struct Naming {
      const char* what;
      QString sql;
      QString names;
    };
    const QList<Naming> rows = {
        {"a removed dispatch's serial row",
         "insert into serial (prindxid,vchtype,spbm,sn,update_flag,tag) values (50,28,'S','N1',3,0)", "prindx"},
        {"a removed draft's typed serial row",
         "insert into serial (prindxid,vchtype,spbm,sn,update_flag,tag) values (50,1,'S','N2',1,0)", "prindx"},
        {"the pending receipt of a removed receipt", "insert into prindx (id,djlx,draft,yyid) values (8,11,3,50)",
         "prindx"},
        {"an invoice record of a removed bill", "insert into billtrack (id,prindx_id) values (1,50)", "prindx"},
        {"a payment's line settling a removed receipt", "insert into fkd (id,hh,djid) values (7,1,50)", "prindx"},
        {"a receipt voucher's line settling a removed bill", "insert into skd (id,hh,djid) values (7,1,50)",
         "prindx"},
        {"a purchase return from a removed receipt", "insert into jhthd (id,hh,spbm,yyid) values (7,1,'A',50)",
         "prindx"},
        {"a sales return from a removed bill", "insert into xsthd (id,hh,spbm,yyid) values (7,1,'A',50)", "prindx"},
        {"a retail return from a removed bill", "insert into lsthd (id,hh,spbm,yyid) values (7,1,'A',50)",
         "prindx"},
        {"a receipt from a removed purchase order", "insert into jhd (id,hh,spbm,yyid) values (7,1,'A',50)",
         "prindxdd"},
        {"a bill from a removed sales order", "insert into xsd (id,hh,spbm,yyid) values (7,1,'A',50)", "prindxdd"},
        {"a retail bill from a removed sales order", "insert into lsd (id,hh,spbm,yyid) values (7,1,'A',50)",
         "prindxdd"},
    };
    for (bool marked : {false, true}) {
      const char* age = marked ? "marks kept at 0" : "no marks";
      for (const Naming& r : rows)
        QTest::addRow("%s, %s", age, r.what) << marked << qint64(0) << r.sql << r.names << qint64(51);
      // Lines left of a removed header, of every kind.
      for (const shell::DocKind& k : shell::doc_kinds())
        if (!k.line_table.isEmpty())
          QTest::addRow("%s, lines of a removed %s", age, qPrintable(k.key))
              << marked << qint64(0) << QString("insert into %1 (id,hh) values (50,1)").arg(k.line_table)
              << "prindx" << qint64(51);
      for (const shell::OrderKind& k : shell::order_kinds())
        QTest::addRow("%s, lines of a removed %s", age, qPrintable(k.key))
            << marked << qint64(0) << QString("insert into %1 (id,hh) values (50,1)").arg(k.line_table)
            << "prindxdd" << qint64(51);
    }
    QTest::newRow("marks kept above the rows") << true << qint64(60) << rows.first().sql << "prindx" << qint64(61);
    QTest::newRow("marks kept above the rows, an order's lines")
        << true << qint64(60) << "insert into xsdd (id,hh,spbm) values (50,1,'A')" << "prindxdd" << qint64(61);
  }
  void an_older_set_numbers_above_the_ids_its_rows_name() {
    QFETCH(bool, marked);
    QFETCH(qint64, kept);
    QFETCH(QString, row);
    QFETCH(QString, names);
    QFETCH(qint64, expected);
    for (const char* table : {"prindx", "prindxdd"})
      for (int id : {7, 41}) c().exec(QStringLiteral("insert into %1 (id) values (?)").arg(table), {id});
    c().exec(row);
    // The settings row as that version left it.
    c().exec("update xtpz set prindx_lastid=?, prindxdd_lastid=?", {kept, kept});
    QStringList dropped = {"lastid_named"};
    if (!marked) dropped << "prindx_lastid" << "prindxdd_lastid";
    for (const QString& column : dropped) c().execDirect("alter table xtpz drop column " + column);
    schema::upgrade_account_set(c());
    int changes = 0;
    schema::upgrade_account_set(c(), 0, [&] { ++changes; });
    QCOMPARE(changes, 0);
    db::Transaction t(c());
    const qint64 document = next_prindx_id(), order = next_prindxdd_id();
    t.commit();
    const qint64 untouched = std::max<qint64>(42, kept + 1);
    QCOMPARE(document, names == "prindx" ? expected : untouched);
    QCOMPARE(order, names == "prindxdd" ? expected : untouched);
  }

  void rolled_back_save_consumes_nothing() {
    c().exec("update xtpz set xsd_djbh_serial=?, xsd_djbh_serial_bit=? where id=1", {41, 5});
    insert_header(9, at(kDay), 4, "XS-00041");
    qint64 firstId = 0;
    QString firstNumber;
    try {
      db::Transaction t(c());
      firstId = next_prindx_id();
      firstNumber = make_djbh_serial(4);
      advance_djbh_serial(4);
      insert_header(firstId, at(kDay), 4, firstNumber);
      // A line insert failing later in the save.
      insert_header(firstId, at(kDay), 4, QStringLiteral("duplicate id"));
      t.commit();
      QFAIL("the duplicate header must fail");
    } catch (const db::DbError&) {
    }
    QCOMPARE(firstId, qint64(10));
    QCOMPARE(firstNumber, QStringLiteral("XS-00042"));
    QCOMPARE(c().scalar("select xsd_djbh_serial from xtpz where id=1").toInt(), 41);
    QCOMPARE(c().scalar("select count(*) from prindx").toInt(), 1);
    QCOMPARE(save_one(1), QStringLiteral("XS-00042"));
    QCOMPARE(c().scalar("select max(id) from prindx").toLongLong(), qint64(10));
  }

  void id_range_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<qint64>("high");
    QTest::addColumn<qint64>("low");
    QTest::newRow("whole period") << kDay << kDay.addDays(2) << qint64(9) << qint64(5);
    QTest::newRow("last two days") << kDay.addDays(1) << kDay.addDays(2) << qint64(9) << qint64(7);
    QTest::newRow("one day") << kDay.addDays(1) << kDay.addDays(1) << qint64(7) << qint64(7);
    QTest::newRow("no documents") << kDay.addDays(10) << kDay.addDays(20) << qint64(0) << qint64(0);
  }
  void id_range() {
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(qint64, high);
    QFETCH(qint64, low);
    insert_header(5, at(kDay), 1, "a");
    insert_header(7, at(kDay.addDays(1)), 4, "b");
    insert_header(9, at(kDay.addDays(2)), 21, "c");
    open_id = open_id2 = -1;
    QVERIFY(prindx_id_range(start, end));
    QCOMPARE(open_id, high);
    QCOMPARE(open_id2, low);
  }

  // Two workstations saving at the same time: every save gets its own id and
  // its own number, and the counter advances once per counter number.
  void two_workstations_save_at_once() {
    constexpr int kPerWorker = 40;
    const QString dataDir = set->folder() + QStringLiteral("/data");
    const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 1500;
    QList<QProcess*> workers;
    for (int w = 0; w < 2; ++w) {
      auto* p = new QProcess(this);
      p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      p->start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--save-worker"), dataDir, set->code(), QString::number(kPerWorker),
                QString::number(startAt)});
      QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
      workers << p;
    }
    for (QProcess* p : workers) {
      QVERIFY(p->waitForFinished(120000));
      QCOMPARE(p->exitStatus(), QProcess::NormalExit);
      QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(c().scalar("select count(*) from prindx").toInt(), 2 * kPerWorker);
    QCOMPARE(c().scalar("select count(distinct id) from prindx").toInt(), 2 * kPerWorker);
    QCOMPARE(c().scalar("select count(distinct djbh) from prindx").toInt(), 2 * kPerWorker);
    QCOMPARE(c().scalar("select max(id) from prindx").toInt(), 2 * kPerWorker);
    QCOMPARE(c().scalar("select xsd_djbh_serial from xtpz where id=1").toInt(), kPerWorker);
    QCOMPARE(c().scalar("select count(*) from prindx where djbh like ?", {"XS-2009-03-05-%"}).toInt(),
             kPerWorker);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.value(1) == QLatin1String("--save-worker")) return run_worker(args.mid(2));
  NumberingTest tc;
  return test::run_tests(&tc, argc, argv);
}

#include "dbtest_numbering.moc"
