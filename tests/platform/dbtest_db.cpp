// The database layer on the engine under test: bound values, transaction
// scopes, the table defaults, dates, rounding, like patterns and datasets.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QtTest>

#include <optional>
#include <thread>
#include <vector>

#include "platform/db/chunkedmodel.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/lock_order.h"
#include "platform/db/script.h"
#include "platform/db/values.h"
#include "tests/support/fixture.h"

class DbTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    db::run_script(c(), QStringLiteral(
        "create table t_val (id integer not null primary key, name varchar(50), qty FLOAT, rq DATETIME);\n"
        "create table t_round (kcje FLOAT, kcsl FLOAT);"));
  }
  void cleanup() { set.reset(); }

  void values_round_trip_unchanged_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes and semicolon") << QStringLiteral("O'Brien\"; drop table t_val; --");
    QTest::newRow("backslash") << QStringLiteral("a\\b\\'c");
    QTest::newRow("chinese") << QStringLiteral("测试公司（北京）");
    QTest::newRow("percent") << QStringLiteral("50%_off");
    QTest::newRow("trailing blanks") << QStringLiteral("已使用不能删除。   ");
  }
  void values_round_trip_unchanged() {
    QFETCH(QString, text);
    c().exec("insert into t_val (id, name) values (?, ?)", {1, text});
    QCOMPARE(c().scalar("select name from t_val where id=?", {1}).toString(), text);
    QCOMPARE(c().scalar("select count(*) from t_val where name=?", {text}).toInt(), 1);
    QVERIFY(c().tableExists("t_val"));
  }

  // A column read without a QVariant (cell, text) gives what value() gives:
  // text as its UTF-8 bytes, numbers as numbers, nulls as nulls; dates and
  // the like are left to value().
  void columns_read_as_value_reads_them_data() {
    QTest::addColumn<QString>("expr");
    QTest::addColumn<int>("kind");  // -1: as the engine keeps it
    QTest::newRow("text") << "name" << int(db::Cell::Text);
    QTest::newRow("chinese text") << "'测试公司（北京） '" << int(db::Cell::Text);
    QTest::newRow("empty text") << "''" << int(db::Cell::Text);
    QTest::newRow("null") << "rq" << int(db::Cell::Null);
    QTest::newRow("integer") << "id" << int(db::Cell::Integer);
    QTest::newRow("negative integer") << "-id * 1234567" << int(db::Cell::Integer);
    QTest::newRow("float") << "qty" << int(db::Cell::Real);
    QTest::newRow("sum") << "sum(qty) over ()" << int(db::Cell::Real);
    QTest::newRow("count") << "count(*) over ()" << int(db::Cell::Integer);
    QTest::newRow("date") << "cast('2024-05-06 10:00:00' as timestamp)" << -1;
  }
  void columns_read_as_value_reads_them() {
    QFETCH(QString, expr);
    QFETCH(int, kind);
    c().exec("insert into t_val (id, name, qty, rq) values (?, ?, ?, ?)",
             {7, QStringLiteral("G甲 1"), 0.1 + 0.2, QVariant()});
    db::Query q = c().run(QStringLiteral("select %1 from t_val").arg(expr), {});
    QVERIFY(q.next());
    const QVariant v = q.value(0);
    const db::Cell cell = q.cell(0);
    QCOMPARE(q.text(0), v.toString());
    QCOMPARE(q.text(0).isNull(), v.toString().isNull());
    switch (cell.kind) {
      case db::Cell::Null: QVERIFY(v.isNull()); break;
      case db::Cell::Integer: QCOMPARE(QVariant(qlonglong(cell.integer)), v); break;
      case db::Cell::Real: QCOMPARE(QVariant(cell.real), v); break;
      case db::Cell::Text: QCOMPARE(QVariant(QString::fromUtf8(cell.utf8, cell.size)), v); break;
      case db::Cell::Other: QVERIFY(!v.isNull()); break;
    }
    if (kind >= 0) QCOMPARE(int(cell.kind), kind);
  }

  // Text holding NUL is stored and matched alike on both engines: the NUL is
  // dropped, so "G1\0x" is "G1x", never "G1".
  void nul_in_text_is_dropped_alike_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const QChar nul(0);
    QTest::newRow("inside") << QStringLiteral("G1") + nul + QStringLiteral("x") << QStringLiteral("G1x");
    QTest::newRow("at the end") << QStringLiteral("G1") + nul << QStringLiteral("G1");
    QTest::newRow("only NUL") << QString(nul) << QString();
  }
  void nul_in_text_is_dropped_alike() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    c().exec("insert into t_val (id, name) values (?, ?)", {1, QStringLiteral("G1")});
    c().exec("insert into t_val (id, name) values (?, ?)", {2, typed});
    QCOMPARE(c().scalar("select name from t_val where id=?", {2}).toString(), stored);
    QCOMPARE(c().scalar("select min(id) from t_val where name=?", {typed}).toInt(), stored == "G1" ? 1 : 2);
    QCOMPARE(c().scalar("select count(*) from t_val where name=?", {QStringLiteral("G1") + QChar(0) + "x"}).toInt(),
             stored == "G1x" ? 1 : 0);
  }

  void every_mark_needs_a_value() {
    // A value left out must not be taken from the statement's previous run.
    c().exec("insert into t_val (id, name) values (?, ?)", {1, "a"});
    QVERIFY_THROWS_EXCEPTION(db::DbError, c().exec("insert into t_val (id, name) values (?, ?)", {2}));
    QVERIFY_THROWS_EXCEPTION(db::DbError, c().exec("insert into t_val (id) values (?)", {3, 4}));
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 1);
  }

  void failure_inside_scope_leaves_no_row() {
    try {
      db::Transaction t(c());
      c().exec("insert into t_val (id, name) values (?, ?)", {1, "a"});
      c().exec("insert into t_val (id, name) values (?, ?)", {1, "duplicate key"});
      t.commit();
      QFAIL("the duplicate insert must fail");
    } catch (const db::DbError&) {
    }
    QVERIFY(!c().inTransaction());
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 0);
  }

  void early_exit_and_inner_failure_roll_back() {
    {
      db::Transaction t(c());
      c().exec("insert into t_val (id) values (?)", {1});
      // left without commit
    }
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 0);
    // An inner scope that fails dooms the outer one.
    bool threw = false;
    try {
      db::Transaction outer(c());
      c().exec("insert into t_val (id) values (?)", {2});
      {
        db::Transaction inner(c());
        c().exec("insert into t_val (id) values (?)", {3});
      }
      outer.commit();
    } catch (const db::DbError&) {
      threw = true;
    }
    QVERIFY(threw);
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 0);
    // And a committed scope keeps its rows.
    db::Transaction t(c());
    c().exec("insert into t_val (id) values (?)", {4});
    t.commit();
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 1);
  }

  // Locks are taken in the program's one order: the header first, the log
  // last, the tables between by name. Asking for one that comes before a
  // table already held fails at once and the transaction writes nothing,
  // on both engines; a table asked for again is held already.
  void locks_in_the_program_order_data() {
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<bool>("refused");
    QTest::newRow("header, invoices, settings, a master, the log")
        << QStringList{"prindx", "billtrack", "xtpz", "wldwbm", "sjlog"} << false;
    QTest::newRow("the header again") << QStringList{"prindx", "billtrack", "prindx"} << false;
    QTest::newRow("a bill's reversal: header, invoices, orders, serials")
        << QStringList{"prindx", "billtrack", "prindxdd", "serial"} << false;
    QTest::newRow("orders, then invoices") << QStringList{"prindxdd", "billtrack"} << true;
    QTest::newRow("settings before the partners and accounts") << QStringList{"xtpz", "wldwbm", "xjyhbm"} << false;
    QTest::newRow("two masters against their names' order") << QStringList{"xjyhbm", "wldwbm"} << true;
    QTest::newRow("invoices, then the header") << QStringList{"billtrack", "prindx"} << true;
    QTest::newRow("orders, then the header") << QStringList{"prindxdd", "prindx"} << true;
    QTest::newRow("a master, then the settings") << QStringList{"wldwbm", "xtpz"} << true;
    QTest::newRow("the log, then a master") << QStringList{"sjlog", "wldwbm"} << true;
  }
  void locks_in_the_program_order() {
    QFETCH(QStringList, tables);
    QFETCH(bool, refused);
    bool threw = false;
    try {
      db::Transaction t(c());
      c().exec("insert into t_val (id) values (?)", {1});
      for (const QString& table : tables) c().lockTable(table);
      t.commit();
    } catch (const db::DbError&) {
      threw = true;
    }
    QCOMPARE(threw, refused);
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), refused ? 0 : 1);
    // The same tables asked for together are taken in the order, every one
    // of them held by the server.
    db::Transaction t(c());
    db::lock_tables(c(), tables);
    if (test::engine() == db::Engine::PostgreSQL) {
      const QStringList distinct(QSet<QString>(tables.begin(), tables.end()).values());
      QVariantList names(distinct.begin(), distinct.end());
      const QString marks = QStringList(QList<QString>(names.size(), "?")).join(',');
      QCOMPARE(c().scalar("select count(*) from pg_locks l join pg_class r on r.oid=l.relation "
                          "where l.pid=pg_backend_pid() and l.mode='ExclusiveLock' and r.relname in (" + marks + ")",
                          names)
                   .toInt(),
               int(names.size()));
    }
    t.commit();
  }

  void prindx_defaults() {
    c().exec("insert into prindx (id, djlx) values (?, ?)", {7, 2});
    db::Query q = c().run("select * from prindx where id=?", {7});
    QVERIFY(q.next());
    QCOMPARE(q.columnCount(), 34);
    const QStringList order = {"id", "rq", "dwbm", "djbh", "djlx", "zy", "jsr", "bmbm", "je", "zdr",
                               "hcd", "hcbz", "djgs", "xjyhbm", "sfje", "ye", "ckbm", "skrq", "ckbm2",
                               "hh", "dj", "dzbz", "kpje", "kh", "draft", "ifcheck", "project_bm",
                               "project_mc", "yhje", "taxje", "zhekou", "in_out_flag", "yyid", "hcxm"};
    for (int i = 0; i < order.size(); ++i) QCOMPARE(q.columnName(i).toLower(), order[i]);
    QCOMPARE(db::to_int64(q.value("draft")), 0);
    QCOMPARE(db::to_int64(q.value("hcd")), 0);
    QCOMPARE(db::to_int64(q.value("hcbz")), 0);
    QCOMPARE(db::to_int64(q.value("hh")), 1);
    QCOMPARE(db::to_double(q.value("dj")), 0.0);
    QCOMPARE(db::to_int64(q.value("in_out_flag")), 0);
    QVERIFY(q.value("yyid").isNull());
  }

  void date_matches_its_day_only_at_midnight() {
    const QDate day(2009, 3, 5);
    c().exec("insert into t_val (id, rq) values (?, ?)", {1, QDateTime(day, QTime(0, 0))});
    c().exec("insert into t_val (id, rq) values (?, ?)", {2, QDateTime(day, QTime(10, 0))});
    c().exec("insert into t_val (id, rq) values (?, ?)", {3, day.addDays(1)});
    QCOMPARE(c().scalar("select id from t_val where rq = ?", {day}).toInt(), 1);
    QCOMPARE(c().scalar("select count(*) from t_val where rq = ?", {day}).toInt(), 1);
    // A day's range: from its start to the start of the next day.
    QCOMPARE(c().scalar("select count(*) from t_val where rq >= ? and rq < ?",
                        {day, day.addDays(1)}).toInt(), 2);
    // Dates read back the same on both engines.
    QCOMPARE(db::to_datetime(c().scalar("select rq from t_val where id=?", {2})),
             QDateTime(day, QTime(10, 0)));
  }

  void stored_date_text_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDate day(2009, 3, 5);
    QTest::newRow("day") << "2009-03-05" << QDateTime(day, QTime(0, 0));
    QTest::newRow("day and time") << "2009-03-05 13:04:05" << QDateTime(day, QTime(13, 4, 5));
    QTest::newRow("with T") << "2009-03-05T13:04:05" << QDateTime(day, QTime(13, 4, 5));
    QTest::newRow("blanks around") << " 2009-03-05 13:04:05 " << QDateTime(day, QTime(13, 4, 5));
    QTest::newRow("milliseconds") << "2009-03-05 13:04:05.250" << QDateTime(day, QTime(13, 4, 5, 250));
    QTest::newRow("minutes only") << "2009-03-05 13:04" << QDateTime(day, QTime(13, 4));
    QTest::newRow("no such day") << "2009-02-30" << QDateTime();
    QTest::newRow("no such hour") << "2009-03-05 25:00:00" << QDateTime();
    QTest::newRow("not a date") << "abcd-ef-gh" << QDateTime();
  }
  void stored_date_text() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(db::to_datetime(text), expected);
  }

  void round_of_a_quotient() {
    c().exec("insert into t_round (kcje, kcsl) values (?, ?)", {110, 20});
    QCOMPARE(c().scalar("select round(kcje/kcsl,6) from t_round").toDouble(), 5.5);
    c().exec("update t_round set kcje=?, kcsl=?", {10.0, 3.0});
    QCOMPARE(c().scalar("select round(kcje/kcsl,6) from t_round").toDouble(), 3.333333);
  }

  void case_insensitive_like_matches_literally() {
    c().exec("insert into t_val (id, name) values (?, ?)", {1, "AbC-100%"});
    c().exec("insert into t_val (id, name) values (?, ?)", {2, "abcX1000"});
    c().exec("insert into t_val (id, name) values (?, ?)", {3, "a_c"});
    auto count = [&](const QString& pattern) {
      return c().scalar("select count(*) from t_val where " + c().ciLike("name"), {pattern}).toInt();
    };
    QCOMPARE(count(db::like_prefix("abc")), 2);
    QCOMPARE(count(db::like_contains("100%")), 1);
    QCOMPARE(count(db::like_contains("_")), 1);
    QCOMPARE(c().scalar("select count(*) from t_val where " + c().ciEquals("name"), {"ABC-100%"}).toInt(), 1);
  }

  // Case-blind compares fold ASCII letters and nothing else, on both engines.
  void case_blind_compares_fold_ascii_only_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("same");
    QTest::newRow("ascii") << "AbC-9" << "aBc-9" << true;
    QTest::newRow("umlaut") << "Äpfel" << "äpfel" << false;
    QTest::newRow("umlaut, ascii folded") << "ÄPFEL" << "Äpfel" << true;
    QTest::newRow("full-width") << "ＧＯ" << "ｇｏ" << false;
    QTest::newRow("greek") << "ΣΑ" << "σα" << false;
    QTest::newRow("chinese") << "商品A" << "商品a" << true;
  }
  void case_blind_compares_fold_ascii_only() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, same);
    c().exec("insert into t_val (id, name) values (?, ?)", {1, stored});
    QCOMPARE(c().scalar("select count(*) from t_val where " + c().ciEquals("name"), {typed}).toInt(), same ? 1 : 0);
    QCOMPARE(c().scalar("select count(*) from t_val where " + c().ciLike("name"), {db::like_prefix(typed)}).toInt(),
             same ? 1 : 0);
    // The schema's index key is the very expression the compare folds with.
    const QString key = db::script_statements("select ASCII_LOWER(name) from t_val;", c().engine()).value(0);
    QCOMPARE(c().scalar(key).toString(), c().scalar("select " + db::ascii_lower(c().engine(), "cast(? as text)"), {stored}).toString());
  }

  // An index declared on ASCII_LOWER(column) in a schema script is the one
  // the case-blind compare is planned with.
  void case_blind_index_serves_the_compare() {
    const QString sql = "select id from t_val where " + c().ciEquals("name");
    QVERIFY(!test::full_scan_in_plan(c(), sql, {"abc"}).isEmpty());
    db::run_script(c(), "create index t_val_name_ci on t_val (ASCII_LOWER(name));");
    const QString plan = test::full_scan_in_plan(c(), sql, {"abc"});
    QVERIFY2(plan.isEmpty(), qPrintable(plan));
  }

  void doubles_round_trip_exactly() {
    const QList<double> values = {0.1, 1.0 / 3.0, 123456789.123456, -5.5e-7, 1e15};
    int id = 0;
    for (double v : values) {
      c().exec("insert into t_val (id, qty) values (?, ?)", {++id, v});
      QCOMPARE(c().scalar("select qty from t_val where id=?", {id}).toDouble(), v);
    }
  }

  void dataset_batch_update() {
    for (int i = 1; i <= 3; ++i)
      c().exec("insert into t_val (id, name, qty) values (?, ?, ?)", {i, QString("n%1").arg(i), i});
    db::Dataset ds;
    ds.load(c(), "select * from t_val order by id");
    ds.setUpdateTable("t_val", {"id"});
    QAbstractItemModelTester tester(new db::DatasetModel(&ds, &ds),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(ds.rowCount(), 3);
    ds.setValue(0, "name", "changed");
    ds.deleteRow(1);
    const int r = ds.appendRow();
    ds.setValue(r, "id", 9);
    ds.setValue(r, "name", "new");
    ds.appendRow();  // a blank line
    ds.deleteEmptyRows("name");
    QCOMPARE(ds.rowCount(), 3);
    {
      db::Transaction t(c());
      ds.applyUpdates(c());
      t.commit();
    }
    ds.acceptUpdates();
    QVERIFY(!ds.hasChanges());
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 3);
    QCOMPARE(c().scalar("select name from t_val where id=1").toString(), QString("changed"));
    QCOMPARE(c().scalar("select count(*) from t_val where id=2").toInt(), 0);
    QCOMPARE(c().scalar("select qty from t_val where id=3").toDouble(), 3.0);

    // A failed write keeps the pending changes for another try.
    ds.setValue(0, "id", 3);  // collides with row 3
    try {
      db::Transaction t(c());
      ds.applyUpdates(c());
      t.commit();
      QFAIL("duplicate key must fail");
    } catch (const db::DbError&) {
    }
    QVERIFY(ds.hasChanges());
    ds.cancelUpdates();
    QCOMPARE(ds.value(0, "id").toInt(), 1);
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 3);
  }

  // Columns shown beside the stored ones (goods names on document lines) are
  // never written: not on insert, not on update.
  void local_columns_stay_in_memory() {
    c().exec("insert into t_val (id, name, qty) values (1, 'a', 1)");
    db::Dataset ds;
    ds.load(c(), "select * from t_val");
    ds.setUpdateTable("t_val", {"id"});
    ds.addLocalColumns({"shown"});
    QCOMPARE(ds.value(0, "shown"), QVariant());
    ds.setValue(0, "shown", "name of a");
    ds.setValue(0, "qty", 2);
    const int r = ds.appendRow();
    ds.setValue(r, "id", 2);
    ds.setValue(r, "shown", "name of b");
    {
      db::Transaction t(c());
      ds.applyUpdates(c());
      t.commit();
    }
    ds.acceptUpdates();
    QCOMPARE(ds.text(1, "shown"), QString("name of b"));
    QCOMPARE(c().scalar("select qty from t_val where id=1").toDouble(), 2.0);
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 2);
    ds.load(c(), "select * from t_val");
    QVERIFY(!ds.hasColumn("shown"));
  }

  void empty_query_gives_the_columns() {
    db::Dataset ds;
    ds.load(c(), "select * from prindx where 1=2");
    QCOMPARE(ds.rowCount(), 0);
    QCOMPARE(ds.columnCount(), 34);
    QVERIFY(ds.hasColumn("IN_OUT_FLAG"));
  }

  void copied_ids_move_the_sequence_on() {
    if (c().engine() != db::Engine::PostgreSQL) QSKIP("serial ids are a PostgreSQL matter");
    db::Connection src("copy-source");
    db::ConnectParams p;
    p.database = set->folder() + "/copy.db";
    QVERIFY(src.open(p));
    src.execDirect("create table t_ser (id integer primary key, name varchar(10))");
    for (int i = 1; i <= 3; ++i) src.exec("insert into t_ser (id, name) values (?, ?)", {i, "x"});
    c().execDirect("create table t_ser (id serial primary key, name varchar(10))");
    db::copy_table(src, c(), "t_ser");
    c().exec("insert into t_ser (name) values (?)", {"new"});
    QCOMPARE(c().scalar("select id from t_ser where name=?", {"new"}).toInt(), 4);
  }

  // Rows loaded in bulk (COPY on PostgreSQL) arrive as they were read,
  // whatever characters the text holds.
  void loaded_rows_arrive_unchanged_data() {
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QVariant>("qty");
    QTest::addColumn<QVariant>("rq");
    const QVariant none;
    QTest::newRow("tab, newline, return") << QVariant("a\tb\nc\rd") << QVariant(1.5) << none;
    QTest::newRow("backslashes") << QVariant("\\N \\ \\t x\\") << QVariant(0.1) << none;
    QTest::newRow("nulls") << none << none << none;
    QTest::newRow("empty text") << QVariant("") << QVariant(-5.5e-7) << none;
    QTest::newRow("chinese and a date") << QVariant("测试公司（北京）") << QVariant(123456789.123456)
                                       << QVariant("2026-12-13 10:20:30");
  }
  void loaded_rows_arrive_unchanged() {
    QFETCH(QVariant, name);
    QFETCH(QVariant, qty);
    QFETCH(QVariant, rq);
    db::Connection src("load-source");
    db::ConnectParams p;
    p.database = set->folder() + "/load.db";
    QVERIFY(src.open(p));
    src.execDirect("create table t_val (id integer primary key, name varchar(50), qty FLOAT, rq DATETIME)");
    src.exec("insert into t_val (id, name, qty, rq) values (?, ?, ?, ?)", {7, name, qty, rq});
    src.exec("insert into t_val (id, name, qty, rq) values (?, ?, ?, ?)", {8, "next", 2, rq});
    {
      db::Transaction t(c());
      db::Query rows = src.run("select id, name, qty, rq from t_val order by id");
      c().load("t_val", {"id", "name", "qty", "rq"}, rows);
      t.commit();
    }
    db::Query q = c().run("select name, qty, rq from t_val where id=?", {7});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).isNull(), name.isNull());
    QCOMPARE(q.value(0).toString(), name.toString());
    QCOMPARE(q.value(1).isNull(), qty.isNull());
    QCOMPARE(q.value(1).toDouble(), qty.toDouble());
    QCOMPARE(q.value(2).isNull(), rq.isNull());
    if (!rq.isNull()) QCOMPARE(q.value(2).toString().replace('T', ' ').left(19), rq.toString());
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 2);
  }

  // One statement prepared once and run again with new values, as a save
  // does for each of its lines: every run writes and reads its own values,
  // whether the run before read its rows to the end, in part or not at all.
  void statement_run_again_takes_new_values() {
    db::Query insert = c().prepare(QStringLiteral("insert into t_val (id, name, qty) values (?, ?, ?)"));
    for (int i = 1; i <= 3; ++i) insert.bind(i).bind(QStringLiteral("行%1").arg(i)).bind(i * 1.5).exec();
    db::Query read = c().prepare(QStringLiteral("select name from t_val where id>=? order by id"));
    QVERIFY(read.bind(1).exec().next());
    QCOMPARE(read.value(0).toString(), QStringLiteral("行1"));
    QVERIFY(read.bind(3).exec().next());
    QCOMPARE(read.value(0).toString(), QStringLiteral("行3"));
    QVERIFY(!read.next());
    QVERIFY(read.bind(2).exec().next());
    QCOMPARE(read.value(0).toString(), QStringLiteral("行2"));
    QCOMPARE(c().scalar("select sum(qty) from t_val", {}).toDouble(), 9.0);
  }

  void nested_reads_of_one_statement() {
    for (int i = 1; i <= 3; ++i) c().exec("insert into t_val (id) values (?)", {i});
    int pairs = 0;
    db::Query outer = c().run("select id from t_val order by id");
    while (outer.next()) {
      db::Query inner = c().run("select id from t_val order by id");
      while (inner.next()) ++pairs;
    }
    QCOMPARE(pairs, 9);
  }

  // A statement the server refuses on its first run fails there and is sent
  // again on its next; one that fails while running stays prepared; the
  // session serves the following statements, inside a transaction or not.
  void statements_failing_on_their_first_run_data() {
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("alone") << false;
    QTest::newRow("in a transaction") << true;
  }
  void statements_failing_on_their_first_run() {
    QFETCH(bool, inTransaction);
    const QString later = QStringLiteral("select count(*) from t_later");
    const QString insert = QStringLiteral("insert into t_val (id, name) values (?, 'x')");
    c().exec("insert into t_val (id) values (?)", {1});
    for (const QString& failing : {later, insert}) {
      try {
        std::optional<db::Transaction> t;
        if (inTransaction) t.emplace(c());
        c().exec(failing, {failing == insert ? QVariantList{1} : QVariantList{}});
        QFAIL("the statement must fail");
      } catch (const db::DbError& e) {
        QCOMPARE(e.sql(), failing);
      }
      QVERIFY(!c().inTransaction());
    }
    c().execDirect("create table t_later (id integer)");
    QCOMPARE(c().scalar(later).toInt(), 0);
    c().exec(insert, {2});
    QCOMPARE(c().scalar("select count(*) from t_val where name='x'").toInt(), 1);
  }

  // A PostgreSQL session opened by one connection serves another that takes
  // it over, its prepared statements with it; the first is left closed.
  void session_taken_over() {
    if (c().engine() != db::Engine::PostgreSQL) QSKIP("SQLite handles stay with their Qt connection");
    std::unique_ptr<db::Connection> other = set->second_connection(QStringLiteral("other"));
    const QString count = QStringLiteral("select count(*) from t_val where id > ?");
    QCOMPARE(other->scalar(count, {0}).toInt(), 0);
    db::Connection taker(QStringLiteral("taker"));
    QVERIFY(taker.takeSession(*other));
    QVERIFY(!other->isOpen());
    QVERIFY(!taker.takeSession(*other));
    QVERIFY(taker.isOpen());
    c().exec("insert into t_val (id) values (?)", {1});
    QCOMPARE(taker.scalar(count, {0}).toInt(), 1);
    QCOMPARE(taker.params().database, c().params().database);
  }

  // Side sessions stay from one asking to the next and read on other
  // threads what the connection has committed meanwhile; on SQLite they
  // only read. They go with the connection: the file can then be held alone
  // (as a restore holds it), and no session of theirs stays on the server.
  void side_sessions_go_with_their_connection() {
    const bool sqlite = c().engine() == db::Engine::SQLite;
    const std::vector<db::Connection*> sides = c().sideSessions(3);
    QCOMPARE(int(sides.size()), 3);
    QVERIFY(c().sideSessions(2) == std::vector<db::Connection*>(sides.begin(), sides.begin() + 2));
    c().exec("insert into t_val (id) values (?)", {1});
    std::vector<int> seen(sides.size(), -1);
    std::vector<std::thread> readers;
    for (size_t k = 0; k < sides.size(); ++k)
      readers.emplace_back([&, k] { seen[k] = sides[k]->scalar("select count(*) from t_val").toInt(); });
    for (std::thread& t : readers) t.join();
    QCOMPARE(seen, std::vector<int>(sides.size(), 1));
    if (sqlite) QVERIFY_THROWS_EXCEPTION(db::DbError, sides[0]->exec("insert into t_val (id) values (?)", {2}));

    const db::ConnectParams p = c().params();
    c().close();
    if (sqlite) {
      db::ConnectParams alone = p;
      alone.exclusive = true;
      db::Connection held(QStringLiteral("held"));
      QVERIFY(held.open(alone));
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(
          set->master().scalar("select count(*) from pg_stat_activity where datname = ?", {p.database}).toInt(), 0,
          5000);
    }
    QVERIFY(c().open(p));
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 1);
  }

  // A table is found whatever the case of its name; an index or a view of
  // the name is no table.
  void table_exists_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("table") << "t_val" << true;
    QTest::newRow("other case") << "T_Val" << true;
    QTest::newRow("index") << "t_val_name" << false;
    QTest::newRow("view") << "v_val" << false;
    QTest::newRow("missing") << "no_such" << false;
  }
  void table_exists() {
    QFETCH(QString, name);
    QFETCH(bool, exists);
    c().execDirect("create index t_val_name on t_val (name)");
    c().execDirect("create view v_val as select id from t_val");
    QCOMPARE(c().tableExists(name), exists);
  }

  // A PostgreSQL session plans each run with its values and keeps notices
  // below warnings out of the way; a connection closed and opened again
  // prepares its statements afresh.
  void session_settings_and_reopening() {
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 0);
    const db::ConnectParams p = c().params();
    c().close();
    QVERIFY(c().open(p));
    QCOMPARE(c().scalar("select count(*) from t_val").toInt(), 0);
    if (c().engine() != db::Engine::PostgreSQL) return;
    QCOMPARE(c().scalar("select current_setting('plan_cache_mode')").toString(), QStringLiteral("force_custom_plan"));
    QCOMPARE(c().scalar("select current_setting('client_min_messages')").toString(), QStringLiteral("warning"));
    QCOMPARE(c().scalar("select current_setting('client_encoding')").toString(), QStringLiteral("UTF8"));
    QVERIFY(c().scalar("select current_setting('DateStyle')").toString().startsWith(QLatin1String("ISO")));
  }

  // A list read without the server's lookup cache plans its own statement
  // without it and leaves the session's setting as it was, whether the
  // statement ran or failed, inside a transaction or not.
  void list_without_lookup_cache_data() {
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<bool>("fails");
    QTest::newRow("runs") << false << false;
    QTest::newRow("fails") << false << true;
    QTest::newRow("runs in a transaction") << true << false;
    QTest::newRow("fails in a transaction") << true << true;
  }
  void list_without_lookup_cache() {
    QFETCH(bool, inTransaction);
    QFETCH(bool, fails);
    if (c().engine() != db::Engine::PostgreSQL) QSKIP("a PostgreSQL planner setting");
    c().exec("insert into t_val (id, qty) values (1, 0), (2, 1)");
    db::ChunkedModel m;
    m.setNoLookupCache(true);
    const QString sql = fails ? QStringLiteral("select id, 1/qty as q from t_val")
                              : QStringLiteral("select id, current_setting('enable_memoize') as q from t_val");
    if (inTransaction) c().begin();
    bool threw = false;
    try {
      m.setQuery(c(), sql, {}, QStringLiteral("id"));
    } catch (const db::DbError&) {
      threw = true;
    }
    QCOMPARE(threw, fails);
    if (!fails) QCOMPARE(m.value(0, QStringLiteral("q")).toString(), QStringLiteral("off"));
    if (inTransaction) {
      if (fails) c().rollback();
      else c().commit();
    }
    QCOMPARE(c().scalar("select current_setting('enable_memoize')").toString(), QStringLiteral("on"));
  }
};

TALLYRA_TEST_MAIN(DbTest)
#include "dbtest_db.moc"
