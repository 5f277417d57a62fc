// A new account set made from the template holds the seed rows in full.
#include <QApplication>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QtTest>

#include <cmath>

#include "platform/db/script.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "tests/support/fixture.h"

class TemplateTest : public QObject {
  Q_OBJECT
 private slots:
  void settings_row_has_no_null_column() {
    test::AccountSet set;
    QVERIFY(set.ok());
    db::Query q = set.db().run("select * from xtpz where id=?", {1});
    QVERIFY(q.next());
    for (int i = 0; i < q.columnCount(); ++i)
      QVERIFY2(!q.value(i).isNull(), qPrintable(q.columnName(i)));
    QVERIFY(!q.next());
  }

  void administrator_holds_every_right_and_no_password() {
    test::AccountSet set;
    QVERIFY(set.ok());
    db::Query q = set.db().run("select * from czyxx where id=?", {1});
    QVERIFY(q.next());
    QCOMPARE(q.value("mm").toString(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    for (int i = 1; i <= 33; ++i) QVERIFY2(db::to_flag(q.value(QString("bz%1").arg(i))), qPrintable(QString::number(i)));
  }

  // An operator's name fills czyxx.name (20 bytes); every column that records
  // who made a row holds it whole.
  void operator_name_fits_where_it_is_recorded_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("prindx") << "prindx" << "zdr";
    QTest::newRow("prindxdd") << "prindxdd" << "zdr";
    QTest::newRow("prindxcg") << "prindxcg" << "zdr";
    QTest::newRow("sjlog") << "sjlog" << "czy";
  }
  void operator_name_fits_where_it_is_recorded() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    test::AccountSet set;
    QVERIFY(set.ok());
    const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    set.db().exec("update czyxx set name=? where id=?", {name, 1});
    // Names from the fixed list above.
    set.db().exec(QStringLiteral("insert into %1 (id, %2) values (?, ?)").arg(table, column), {7, name});
    QCOMPARE(set.db().scalar(QStringLiteral("select %1 from %2 where id=?").arg(column, table), {7}).toString(),
             name);
  }

  void an_existing_set_is_never_overwritten() {
    test::AccountSet set;
    QVERIFY(set.ok());
    set.db().exec("insert into sjlog (id, czy, title) values (?, ?, ?)", {1, "a", "kept"});
    QString error;
    QVERIFY(!schema::create_account_set(set.master(), test::template_file(),
                                        set.folder() + "/data", set.code(), &error));
    QCOMPARE(set.db().scalar("select title from sjlog where id=?", {1}).toString(), QString("kept"));
  }

  // A set made before a column was added gets it, with its index, when it
  // is upgraded; its rows stay, and a second upgrade changes nothing.
  void an_older_set_gets_the_added_columns() {
    test::AccountSet set;
    QVERIFY(set.ok());
    set.db().exec("insert into prindx (id, djlx) values (?, ?)", {5, 11});
    set.db().execDirect("drop index prindx_yyid");
    set.db().execDirect("alter table prindx drop column yyid");
    schema::upgrade_account_set(set.db());
    schema::upgrade_account_set(set.db());
    QCOMPARE(set.db().scalar("select djlx from prindx where id=5 and yyid is null").toInt(), 11);
    QCOMPARE(test::full_scan_in_plan(set.db(), "select id from prindx where yyid=?", {5}), QString());
  }

  // A set posted in before issues moved the stock value at cost, upgraded:
  // exactly the lines a posted document issued at a negative unit cost
  // (which lowered the value by the absolute amount) are marked, so that
  // their reversal or change of batch takes back what they moved; a second
  // upgrade changes nothing.
  void an_older_set_marks_its_issues_at_a_negative_cost_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("cost");    // the line's column of the cost it moved at
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("draft");
    QTest::addColumn<int>("waiting");     // in_out_flag: the goods move through a pending document
    QTest::addColumn<QString>("rkckbz");  // an assembly's line: consumed '0', produced '1'
    QTest::addColumn<int>("marked");
    QTest::newRow("sales bill") << "xsd" << 4 << "cbjj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("sales bill at a positive cost") << "xsd" << 4 << "cbjj" << 4.0 << 0 << 0 << "" << 0;
    QTest::newRow("sales bill at a cost rounding to 0") << "xsd" << 4 << "cbjj" << -0.0000004 << 0 << 0 << "" << 0;
    QTest::newRow("draft sales bill") << "xsd" << 4 << "cbjj" << -4.0 << 1 << 0 << "" << 0;
    QTest::newRow("bill issuing through a product issue") << "xsd" << 4 << "cbjj" << -4.0 << 0 << 1 << "" << 0;
    QTest::newRow("purchase return") << "jhthd" << 2 << "cbjj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("retail bill") << "lsd" << 7 << "cbjj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("consignment dispatch") << "wtfh" << 28 << "cbjj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("requisition") << "lld" << 9 << "dj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("loss") << "bsd" << 12 << "dj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("borrowed goods given back") << "jjhcd" << 18 << "dj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("lend") << "jcd" << 19 << "dj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("product issue") << "ccpck" << 40 << "dj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("pending product issue") << "ccpck" << 40 << "dj" << -4.0 << 3 << 0 << "" << 0;
    QTest::newRow("transfer") << "chyk" << 14 << "cbjj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("price adjustment") << "chtj" << 15 << "cbjj" << -4.0 << 0 << 0 << "" << 1;
    QTest::newRow("assembly's consumed line") << "zzcx" << 16 << "dj" << -4.0 << 0 << 0 << "0" << 1;
    QTest::newRow("assembly's produced line") << "zzcx" << 16 << "dj" << -4.0 << 0 << 0 << "1" << 0;
    QTest::newRow("purchase receipt") << "jhd" << 1 << "zkdj" << -4.0 << 0 << 0 << "" << 0;
    QTest::newRow("sales return") << "xsthd" << 5 << "cbjj" << -4.0 << 0 << 0 << "" << 0;
    QTest::newRow("retail return") << "lsthd" << 8 << "cbjj" << -4.0 << 0 << 0 << "" << 0;
    QTest::newRow("consignment return") << "wtth" << 30 << "cbjj" << -4.0 << 0 << 0 << "" << 0;
    QTest::newRow("materials returned") << "tld" << 10 << "dj" << -4.0 << 0 << 0 << "" << 0;
    QTest::newRow("product receipt") << "ccprk" << 11 << "dj" << -4.0 << 0 << 0 << "" << 0;
    QTest::newRow("overage") << "byd" << 13 << "dj" << -4.0 << 0 << 0 << "" << 0;
    QTest::newRow("borrowed goods") << "jjd" << 17 << "dj" << -4.0 << 0 << 0 << "" << 0;
    QTest::newRow("lent goods back") << "jchrd" << 20 << "dj" << -4.0 << 0 << 0 << "" << 0;
  }
  void an_older_set_marks_its_issues_at_a_negative_cost() {
    QFETCH(QString, table);
    QFETCH(int, djlx);
    QFETCH(QString, cost);
    QFETCH(double, value);
    QFETCH(int, draft);
    QFETCH(int, waiting);
    QFETCH(QString, rkckbz);
    QFETCH(int, marked);
    test::AccountSet set;
    QVERIFY(set.ok());
    db::Connection& c = set.db();
    c.exec("insert into prindx (id, djlx, draft, in_out_flag) values (1, ?, ?, ?)", {djlx, draft, waiting});
    if (rkckbz.isEmpty())
      c.exec(QString("insert into %1 (id, hh, spbm, sl, %2) values (1, 1, 'G1', 2, ?)").arg(table, cost), {value});
    else
      c.exec(QString("insert into %1 (id, hh, spbm, sl, %2, rkckbz) values (1, 1, 'G1', 2, ?, ?)").arg(table, cost),
             {value, rkckbz});
    c.execDirect(QString("alter table %1 drop column jdzbz").arg(table));
    schema::upgrade_account_set(c);
    int changes = 0;
    schema::upgrade_account_set(c, 0, [&] { ++changes; });
    QCOMPARE(changes, 0);
    QCOMPARE(c.scalar(QString("select jdzbz from %1 where id=1").arg(table)).toInt(), marked);
  }

  // A set whose invoice rows were kept before they named their bill line,
  // upgraded on its own engine: a bill of two lines of goods A (100 for 10,
  // 50 for 5), both invoiced, written last line first; each row goes to the
  // line it recorded.
  void an_older_set_gives_invoice_rows_their_lines() {
    test::AccountSet set;
    QVERIFY(set.ok());
    db::Connection& c = set.db();
    c.exec("insert into prindx (id, djlx) values (1, 4)");
    c.exec("insert into xsd (id, hh, spbm, sl, zkje) values (1, 1, 'A', 10, 100), (1, 2, 'A', 5, 50)");
    c.exec("insert into billtrack (id, prindx_id, money) values (1, 1, 150)");
    c.exec("insert into billtrackspbm (billtrack_id, spbm, xsje, xssl, kpje) values (1, 'A', 50, 5, 50), "
           "(1, 'A', 100, 10, 100)");
    c.execDirect("alter table billtrackspbm drop column hh");
    schema::upgrade_account_set(c);
    QCOMPARE(c.scalar("select hh from billtrackspbm where kpje=100").toInt(), 1);
    QCOMPARE(c.scalar("select hh from billtrackspbm where kpje=50").toInt(), 2);
  }

  // A set whose lines were posted before they kept their cost amount gets
  // it when upgraded, by the rule a save writes it with on either engine:
  // the product's 15 significant digits rounded half away from zero, so a
  // product lying just under a half cent in binary (1.005, -8.025) still
  // rounds away; a line of no cost stays 0.
  void an_older_set_gets_each_lines_cost_amount() {
    test::AccountSet set;
    QVERIFY(set.ok());
    db::Connection& c = set.db();
    struct Case {
      double sl, cbjj, cbje;
    };
    const Case cases[] = {{1, 1.005, 1.01}, {-3, 2.675, -8.03}, {0.5, 2.01, 1.01}, {7, 0, 0}, {2.5, 4, 10}};
    test::drop_triggers(c);
    for (const char* table : schema::kCostAmountTables) {
      int hh = 0;
      for (const Case& k : cases)
        c.exec(QString("insert into %1 (id, hh, spbm, sl, cbjj) values (?, ?, ?, ?, ?)").arg(table),
               {1, ++hh, "G1", k.sl, k.cbjj});
      c.execDirect(QString("alter table %1 drop column cbje").arg(table));
    }
    schema::upgrade_account_set(c);
    int changes = 0;
    schema::upgrade_account_set(c, 0, [&] { ++changes; });
    QCOMPARE(changes, 0);
    for (const char* table : schema::kCostAmountTables) {
      int hh = 0;
      for (const Case& k : cases) {
        const double stored = db::to_double(c.scalar(QString("select cbje from %1 where hh=?").arg(table), {++hh}));
        QVERIFY2(qAbs(stored - k.cbje) < 1e-9, qPrintable(QString("%1 line %2: %3").arg(table).arg(hh).arg(stored)));
        QCOMPARE(schema::cost_amount(k.sl, k.cbjj), k.cbje);
      }
    }
  }

  // The database keeps each line's cost amount whoever writes the line: a
  // line inserted without it, or with another amount, and a line whose
  // quantity or cost changes, holds the amount a save writes (cost_amount)
  // on either engine; so does every line of a set of the previous version
  // (no triggers), written meanwhile by that version without the amount,
  // once the set is upgraded, and every line written after that.
  void every_writer_leaves_the_kept_cost_amount_data() {
    QTest::addColumn<bool>("older");
    QTest::newRow("a set of this version") << false;
    QTest::newRow("a set of the previous version, then upgraded") << true;
  }
  void every_writer_leaves_the_kept_cost_amount() {
    QFETCH(bool, older);
    test::AccountSet set;
    QVERIFY(set.ok());
    db::Connection& c = set.db();
    if (older) test::drop_triggers(c);
    // Products half a cent away from a rounding in decimal but not in binary,
    // large and small, negative, and many of the sizes the documents hold.
    QList<QPair<double, double>> products = {{1, 1.005},   {-3, 2.675},   {3, 0.335},     {0.5, 2.01},
                                             {7, 0},       {2.5, 4},      {1, 0.004999},  {-1, 0.005},
                                             {1e9, 3.125}, {1, 1e15 / 3}, {1, 0.0000001}, {123456.789, 1234.5678}};
    QRandomGenerator random(96);
    for (int i = 0; i < 400; ++i) {
      const double sl = random.bounded(-20000, 200000) / std::pow(10.0, random.bounded(0, 4));
      const double cbjj = random.bounded(0, 10000000) / std::pow(10.0, random.bounded(0, 7));
      products << qMakePair(sl, cbjj);
    }
    auto check = [&](const char* table, const QString& how) {
      db::Query q = c.run(QString("select sl, cbjj, cbje from %1 order by hh").arg(table));
      while (q.next()) {
        const double sl = db::to_double(q.value(0)), cbjj = db::to_double(q.value(1));
        const double stored = db::to_double(q.value(2));
        if (stored != schema::cost_amount(sl, cbjj))
          QFAIL(qPrintable(QString("%1 %2: %3 × %4 kept %5, not %6")
                               .arg(table, how).arg(sl, 0, 'g', 17).arg(cbjj, 0, 'g', 17).arg(stored, 0, 'g', 17)
                               .arg(schema::cost_amount(sl, cbjj), 0, 'g', 17)));
      }
    };
    for (const char* table : schema::kCostAmountTables) {
      db::Transaction t(c);
      int hh = 0;
      for (const auto& [sl, cbjj] : products) {
        ++hh;
        // Without the amount, or with one of its own.
        if (hh % 2)
          c.exec(QString("insert into %1 (id, hh, spbm, sl, cbjj) values (1, ?, 'G1', ?, ?)").arg(table), {hh, sl, cbjj});
        else
          c.exec(QString("insert into %1 (id, hh, spbm, sl, cbjj, cbje) values (1, ?, 'G1', ?, ?, 99)").arg(table),
                 {hh, sl, cbjj});
      }
      t.commit();
    }
    if (older) schema::upgrade_account_set(c);
    for (const char* table : schema::kCostAmountTables) check(table, "written");
    for (const char* table : schema::kCostAmountTables) {
      c.exec(QString("update %1 set sl=-sl where hh%3=0").arg(table));
      c.exec(QString("update %1 set cbjj=cbjj*1.5 where hh%3=1").arg(table));
      c.exec(QString("update %1 set sl=sl+1, cbjj=cbjj/7, cbje=0 where hh%3=2").arg(table));
      check(table, "changed");
    }
  }

  // A set made before tables and indexes were added to the scripts gets them
  // when it is upgraded, with the rows a new set starts with in them; a
  // second upgrade changes nothing.
  void an_older_set_gets_the_added_tables_and_indexes() {
    test::AccountSet set;
    QVERIFY(set.ok());
    set.db().execDirect("drop table lld");
    set.db().execDirect("drop table fxqj");
    set.db().execDirect("drop index serial_dwbm");
    // The remark of expense lines and the project name of documents were
    // once narrower.
    if (set.db().engine() == db::Engine::PostgreSQL) {
      set.db().execDirect("alter table fyzc alter column bz type varchar(200)");
      set.db().execDirect("alter table prindx alter column project_mc type varchar(20)");
    }
    schema::upgrade_account_set(set.db());
    schema::upgrade_account_set(set.db());
    set.db().exec("insert into fyzc (id, hh, bm, je, bz) values (1, 1, 'F1', 1, ?)", {QString(2000, QChar(u'费'))});
    set.db().exec("insert into prindx (id, djlx, project_mc) values (1, 1, ?)", {QString(30, QChar(u'项'))});
    set.db().exec("insert into lld (id, hh, spbm, sl) values (?, ?, ?, ?)", {1, 1, "G1", 2});
    QCOMPARE(test::full_scan_in_plan(set.db(), "select sl from lld where id=?", {1}), QString());
    QCOMPARE(test::full_scan_in_plan(set.db(), "select id from serial where dwbm=?", {"P1"}), QString());
    QCOMPARE(set.db().scalar("select count(*) from fxqj where id<9").toInt(), 8);
    QCOMPARE(set.db().scalar("select mc from fxqj where id=8").toString(), QString("1456天以上"));
  }

  // Every table of the scripts was there when sets were first made or is a
  // listed change: otherwise older sets and backups would never get it.
  void every_added_table_is_a_schema_change() {
    QSet<QString> expected = {
        "bmbm",     "ccprk",  "ckbm",   "ckflbm",    "contact",  "customer", "czyxx",     "dqbm",
        "fkd",      "flbm",   "fybm",   "fyzc",      "hyk",      "jbdwbm",   "jbfzdw",    "jbkuwei",
        "jcsptz",   "jhd",    "jhdd",   "jhthd",     "jjsptz",   "khfl",     "lpz",       "pricetrack",
        "pricetracktuihuo",   "prindx", "prindxcg",  "prindxdd", "project",  "report",    "serial",
        "sjlog",    "skd",    "spbm",   "spbm_tmp",  "sppctz",   "sptz",     "sybm",      "wldwbm",
        "wldwbm_tmp",         "wlflbm", "wtdxtz",    "xjyhbm",   "xtpz",     "ygbm"};
    for (const schema::SchemaChange& ch : schema::kSchemaChanges)
      if (!ch.column) expected.insert(QString::fromLatin1(ch.table));
    test::AccountSet set;
    QVERIFY(set.ok());
    QSet<QString> have;
    for (const QString& t : db::table_names(set.db())) have.insert(t.toLower());
    QCOMPARE(have - expected, QSet<QString>());
    QCOMPARE(expected - have, QSet<QString>());
  }
};

TALLYRA_TEST_MAIN(TemplateTest)
#include "dbtest_template.moc"
