// Backup and restore of a whole account set (also between the engines),
// opening the books and taking the opening back, clearing the set, the
// clean-up of documents by kind and date, and the operation-log viewer.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <future>
#include <thread>

#include "platform/db/lock_order.h"
#include "platform/db/script.h"
#include "platform/db/values.h"
#include "platform/ui/dateedit.h"
#include "schema/schema.h"
#include "shell/admin/backup.h"
#include "shell/admin/books.h"
#include "shell/admin/clearing.h"
#include "shell/admin/maintenance_windows.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/oplog.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// Declared types of every table's columns, read from the template.
QList<QPair<QString, QString>> column_types(const QString& table) {
  db::Connection t(QStringLiteral("types-") + table);
  db::ConnectParams p;
  p.database = test::template_file();
  p.readOnly = true;
  t.open(p);
  QList<QPair<QString, QString>> out;
  db::Query q = t.run(QStringLiteral("select name, type from pragma_table_info(?)"), {table});
  while (q.next()) out << qMakePair(q.value(0).toString().toLower(), q.value(1).toString().toLower());
  return out;
}

QStringList template_tables() {
  db::Connection t(QStringLiteral("tables"));
  db::ConnectParams p;
  p.database = test::template_file();
  p.readOnly = true;
  t.open(p);
  return db::table_names(t);
}

QVariant sample(const QString& type, int row) {
  if (type.contains(QLatin1String("int")) || type.contains(QLatin1String("bit")))
    return 1000 + row;
  if (type.contains(QLatin1String("float")) || type.contains(QLatin1String("double")) ||
      type.contains(QLatin1String("real")))
    return 0.1 + row * 1.25;
  if (type.contains(QLatin1String("date")) || type.contains(QLatin1String("time")))
    return QStringLiteral("2026-0%1-1%1 10:20:30").arg(row + 1);
  // Text within the column's width.
  static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
  const auto m = width.match(type);
  const int n = m.hasMatch() ? m.captured(1).toInt() : 100;
  return (n >= 5 ? QStringLiteral("值'[%1]").arg(row) : QString::number(row)).left(n);
}

// Replaces every table's rows with three rows of its own, so a table the
// backup forgets shows up in the comparison.
void fill_every_table(db::Connection& c) {
  db::Transaction t(c);
  db::lock_tables(c, {"prindx", "billtrack", "prindxdd", "prindxcg", "serial", "xtpz", "sjlog"});
  for (const QString& table : template_tables()) {
    c.exec(QStringLiteral("delete from %1").arg(table));
    const auto cols = column_types(table);
    QStringList names, marks;
    for (const auto& col : cols) {
      names << col.first;
      marks << QStringLiteral("?");
    }
    for (int row = 0; row < 3; ++row) {
      QVariantList values;
      for (const auto& col : cols) values << sample(col.second, row);
      c.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             values);
    }
  }
  t.commit();
}

QString normal(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("<null>");
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
      return db::datetime_text(v.toDateTime());
    default: {
      QString s = v.toString();
      bool isNumber = false;
      const double d = s.toDouble(&isNumber);
      if (isNumber) return QString::number(d, 'g', 15);
      return s.replace(QLatin1Char('T'), QLatin1Char(' '));
    }
  }
}

// Every table's rows as sorted text.
QMap<QString, QStringList> contents(db::Connection& c) {
  QMap<QString, QStringList> out;
  for (const QString& table : template_tables()) {
    QStringList rows;
    db::Query q = c.run(QStringLiteral("select * from %1").arg(table));
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.columnCount(); ++i) cells << q.columnName(i).toLower() + '=' + normal(q.value(i));
      cells.sort();
      rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    out.insert(table.toLower(), rows);
  }
  return out;
}

// An account set of the embedded engine beside the set under test.
struct SqliteSet {
  QTemporaryDir dir;
  db::Connection c{QStringLiteral("sqlite-set")};
  SqliteSet() {
    const QString path = dir.filePath(QStringLiteral("S01.db"));
    QFile::copy(test::template_file(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db::ConnectParams p;
    p.database = path;
    c.open(p);
  }
};

// Runs the statements on a backup file, which stays a file of one piece.
bool change_file(const QString& file, const QStringList& statements) {
  db::Connection f(QStringLiteral("change-file"));
  db::ConnectParams p;
  p.database = file;
  p.exclusive = true;
  if (!f.open(p)) return false;
  for (const QString& sql : statements) f.execDirect(sql);
  f.execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
  return true;
}

// Runs a backup of the set in a child process killed before its rename.
bool backup_killed_before_rename(db::Connection& set, const QString& file) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TALLYRA_CRASH_AT"), QStringLiteral("backup-before-rename"));
  env.insert(QStringLiteral("TALLYRA_BACKUP_CHILD"), set.params().database + QLatin1Char('|') + file);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {});
  return child.waitForFinished(30000) && child.exitStatus() == QProcess::CrashExit;
}

int count(db::Connection& c, const QString& sql, const QVariantList& v = {}) {
  return db::to_int64(c.scalar(sql, v));
}

}  // namespace

class BackupTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QString bakDir() { return set->folder() + QStringLiteral("/bak"); }

  void add_header(int id, int djlx, const QString& rq, int draft = 0) {
    c().exec("insert into prindx (id, rq, djbh, djlx, draft) values (?, ?, ?, ?, ?)",
             {id, rq, QStringLiteral("D-%1").arg(id), djlx, draft});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QDir().mkpath(bakDir());
    czy_name = QStringLiteral("系统管理员");
    czy_id = 1;
    login_date = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
  }
  void cleanup() { set.reset(); }

  void proposed_name_has_no_leading_zeros_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name");
    QTest::newRow("single digits") << QDate(2011, 3, 5) << "A01-2011-3-5.bak";
    QTest::newRow("double digits") << QDate(2026, 12, 13) << "A01-2026-12-13.bak";
  }
  void proposed_name_has_no_leading_zeros() {
    QFETCH(QDate, day);
    QFETCH(QString, name);
    QCOMPARE(shell::backup_file_name(QStringLiteral("A01"), day), name);
  }

  // Every table comes back row for row, on the same engine and, where a
  // server is available, across the engines in both directions.
  void round_trip_keeps_every_row() {
    fill_every_table(c());
    const auto before = contents(c());
    const QString file = bakDir() + QStringLiteral("/a.bak");
    QVERIFY(shell::backup_account_set(c(), file));
    QVERIFY(shell::is_account_set_backup(file));

    // Into the set itself after it was emptied.
    for (const QString& t : template_tables()) c().exec(QStringLiteral("delete from %1").arg(t));
    QVERIFY(shell::restore_account_set(c(), file));
    QCOMPARE(contents(c()), before);

    // Into an embedded set, and from there back into this one.
    SqliteSet other;
    QVERIFY(other.c.isOpen());
    QVERIFY(shell::restore_account_set(other.c, file));
    QCOMPARE(contents(other.c), before);
    const QString back = bakDir() + QStringLiteral("/b.bak");
    other.c.exec("update xtpz set dwqc=? where 1=1", {QStringLiteral("换了名字")});
    const auto changed = contents(other.c);
    QVERIFY(shell::backup_account_set(other.c, back));
    QVERIFY(shell::restore_account_set(c(), back));
    QCOMPARE(contents(c()), changed);
  }

  void backup_change_restore_through_the_menu() {
    c().exec("update xtpz set dwqc=? where id=1", {QStringLiteral("原来的公司")});
    const QString file = bakDir() + QStringLiteral("/T-2026-12-13.bak");
    {
      shell::ScriptedPrompter p;
      p.yes().answer(file);
      shell::backup_action();
      QCOMPARE(p.messages(), QStringList{QStringLiteral("备份完成！   ")});
    }
    QVERIFY(QFileInfo::exists(file));
    add_header(1, 1, QStringLiteral("2026-12-13 00:00:00"));
    c().exec("update xtpz set dwqc=? where id=1", {QStringLiteral("后来的公司")});

    shell::ScriptedPrompter p;
    p.yes().answer(file);
    test::ModalScript script;
    script.on(QStringLiteral("Tlogin1"), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    shell::restore_action();
    QCOMPARE(p.messages(), QStringList{QStringLiteral("恢复完成！   ")});
    QVERIFY(script.done());
    QCOMPARE(count(c(), "select count(*) from prindx"), 0);
    QCOMPARE(c().scalar("select dwqc from xtpz where id=1").toString(), QStringLiteral("原来的公司"));
    QCOMPARE(sys_config.DWQC, QStringLiteral("原来的公司"));
    QCOMPARE(login_step, QStringLiteral("0"));
    // Each action wrote its log line before its dialog.
    QCOMPARE(count(c(), "select count(*) from sjlog where title in ('进行备份','进行恢复')"), 1);
  }

  void not_a_backup_is_refused_and_nothing_changes_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("database without the set's tables") << "other";
    QTest::newRow("missing file") << "missing";
  }
  void not_a_backup_is_refused_and_nothing_changes() {
    QFETCH(QString, kind);
    const QString file = bakDir() + QStringLiteral("/x.bak");
    if (kind == QLatin1String("text")) {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("select 1; drop table prindx;\n");
    } else if (kind == QLatin1String("other")) {
      db::Connection o(QStringLiteral("other-db"));
      db::ConnectParams p;
      p.database = file;
      QVERIFY(o.open(p));
      o.execDirect(QStringLiteral("create table xtpz (id integer)"));
      o.close();
    }
    add_header(1, 1, QStringLiteral("2026-12-13 00:00:00"));
    const auto before = contents(c());
    shell::ScriptedPrompter p;
    p.yes().answer(file);
    shell::restore_action();
    QCOMPARE(p.messages(), QStringList{QStringLiteral("恢复出错！   \n所选文件不是帐套备份文件。")});
    QCOMPARE(contents(c()).value("prindx"), before.value("prindx"));
  }

  // A real backup changed one way each: refused before anything changes, with
  // the reason in plain words (no path, no engine text).
  void hostile_backup_is_refused_and_nothing_changes_data() {
    QTest::addColumn<QStringList>("change");  // statements run on the backup file
    QTest::addColumn<QString>("reason");
    QStringList others;  // every table but the three a backup was once known by
    for (const QString& t : template_tables())
      if (t != QLatin1String("xtpz") && t != QLatin1String("prindx") && t != QLatin1String("czyxx"))
        others << QStringLiteral("drop table %1").arg(t);
    QTest::newRow("only settings, headers and operators")
        << others << QStringLiteral("备份文件不完整：缺少数据表 %1。").arg(others.first().mid(11));
    QTest::newRow("renamed column") << QStringList{"alter table prindx rename column djbh to djbh2"}
                                    << "备份文件不完整：数据表 prindx 缺少列 djbh。";
    QTest::newRow("missing column") << QStringList{"alter table sjlog drop column title"}
                                    << "备份文件不完整：数据表 sjlog 缺少列 title。";
    QTest::newRow("no settings row") << QStringList{"delete from xtpz"} << "备份文件中没有系统设置或操作员。";
    QTest::newRow("no operator") << QStringList{"delete from czyxx"} << "备份文件中没有系统设置或操作员。";
    QTest::newRow("view in place of a table")
        << QStringList{"drop table ckbm", "create view ckbm as select * from bmbm"}
        << "备份文件不完整：缺少数据表 ckbm。";
    QTest::newRow("text in a number column") << QStringList{"update prindx set je='一百' where id=1"}
                                             << "备份文件中数据表 prindx 的数字列里有不是数字的值。";
    QTest::newRow("newer version") << QStringList{"update backup_schema set version=version+1"}
                                   << "备份文件来自较新版本的程序，不能在这里恢复。";
    QTest::newRow("damaged version row") << QStringList{"update backup_schema set version='x'"}
                                         << "备份文件已损坏。";
  }
  void hostile_backup_is_refused_and_nothing_changes() {
    QFETCH(QStringList, change);
    QFETCH(QString, reason);
    add_header(1, 1, QStringLiteral("2026-12-13 00:00:00"));
    c().exec("insert into ckbm (ckbm, ckmc, kczl) values ('01', '仓库', 0)");
    const QString file = bakDir() + QStringLiteral("/h.bak");
    QVERIFY(shell::backup_account_set(c(), file));
    QVERIFY(change_file(file, change));
    c().exec("update xtpz set dwqc=? where id=1", {QStringLiteral("现在的公司")});
    add_header(2, 1, QStringLiteral("2026-12-14 00:00:00"));
    auto before = contents(c());
    shell::ScriptedPrompter p;
    p.yes().answer(file);
    shell::restore_action();
    QCOMPARE(p.messages(), QStringList{QStringLiteral("恢复出错！   \n") + reason});
    auto after = contents(c());
    after.remove(QStringLiteral("sjlog"));  // the action's own log line
    before.remove(QStringLiteral("sjlog"));
    QCOMPARE(after, before);
  }

  // A backup whose tables hold their columns in another order than a new
  // set's comes back column by column, into a new embedded set and into the
  // set under test: the file of a set the upgrade gave its lines' cost
  // amounts (last), and a file of the version before them, which the
  // restore brings up to date (the amounts added last again, and set).
  void columns_in_another_order_data() {
    QTest::addColumn<bool>("upgradedSet");
    QTest::newRow("a set upgraded in place") << true;
    QTest::newRow("a backup of the version before the cost amounts") << false;
  }
  void columns_in_another_order() {
    QFETCH(bool, upgradedSet);
    // The version before the cost amounts: the first change adding one.
    const int version = test::version_before("cbje");
    QVERIFY(version > 0);
    if (upgradedSet) {
      test::drop_triggers(c());
      for (const char* t : schema::kCostAmountTables)
        c().execDirect(QStringLiteral("alter table %1 drop column cbje").arg(QLatin1String(t)));
      schema::upgrade_account_set(c());
    }
    fill_every_table(c());
    const auto before = contents(c());
    const QString file = bakDir() + QStringLiteral("/order.bak");
    QVERIFY(shell::backup_account_set(c(), file));
    if (!upgradedSet) {
      db::Connection f(QStringLiteral("older-file"));
      db::ConnectParams p;
      p.database = file;
      p.exclusive = true;
      QVERIFY(f.open(p));
      test::drop_triggers(f);
      for (const char* t : schema::kCostAmountTables)
        f.execDirect(QStringLiteral("alter table %1 drop column cbje").arg(QLatin1String(t)));
      f.exec(QStringLiteral("update backup_schema set version=?"), {version});
      f.execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    QString why;
    SqliteSet other;
    QVERIFY(other.c.isOpen());
    QVERIFY2(shell::restore_account_set(other.c, file, &why), qPrintable(why));
    QCOMPARE(contents(other.c), before);
    for (const QString& t : template_tables()) c().exec(QStringLiteral("delete from %1").arg(t));
    QVERIFY2(shell::restore_account_set(c(), file, &why), qPrintable(why));
    QCOMPARE(contents(c()), before);
  }

  // A backup written before backups recorded their version, whose warehouse
  // totals disagree with its stock rows: taken, and the totals recounted.
  void previous_version_backup_restores_and_recounts() {
    c().exec("insert into ckbm (ckbm, ckmc, kczl) values ('01', '仓库', 0)");
    c().exec("insert into sptz (ckbm, spbm, qcsl, sl) values ('01', 'G1', 0, 8)");
    c().exec("insert into sptz (ckbm, spbm, qcsl, sl) values ('01', 'G2', 0, 4)");
    add_header(1, 1, QStringLiteral("2026-12-13 00:00:00"));
    const QString file = bakDir() + QStringLiteral("/old.bak");
    QVERIFY(shell::backup_account_set(c(), file));
    QVERIFY(change_file(file, {"drop table backup_schema", "update ckbm set kczl=99"}));
    c().exec("delete from prindx");
    c().exec("delete from sptz");
    QString why;
    QVERIFY2(shell::restore_account_set(c(), file, &why), qPrintable(why));
    QCOMPARE(count(c(), "select count(*) from prindx"), 1);
    QCOMPARE(count(c(), "select count(*) from sptz"), 2);
    QCOMPARE(c().scalar("select kczl from ckbm where ckbm='01'").toDouble(), 12.0);
    QVERIFY(!c().tableExists(QStringLiteral("backup_schema")));
  }

  // A backup of the tables before the stock document lines were added: taken,
  // its rows kept, the new tables there and empty.
  void backup_before_added_tables_restores() {
    add_header(1, 1, QStringLiteral("2026-12-13 00:00:00"));
    c().exec("insert into lld (id, hh, spbm, sl) values (5, 1, 'G1', 2)");
    const QString file = bakDir() + QStringLiteral("/v2.bak");
    QVERIFY(shell::backup_account_set(c(), file));
    QVERIFY(change_file(file, {"drop table lld", "drop table tld", "drop table ccpck", "drop table bsd",
                               "drop table byd", "update backup_schema set version=2"}));
    c().exec("delete from prindx");
    QString why;
    QVERIFY2(shell::restore_account_set(c(), file, &why), qPrintable(why));
    QCOMPARE(count(c(), "select count(*) from prindx"), 1);
    QCOMPARE(count(c(), "select count(*) from lld"), 0);
    QCOMPARE(count(c(), "select count(*) from byd"), 0);
  }

  // A backup of the time before invoice rows named their bill line: each
  // row is taken for the line of its goods whose amount and quantity it
  // recorded, each line once by a record and in line order; only a row no
  // line matches goes to the first line of its goods. Bill 1 has two lines
  // of goods A, 100 for 10 and 50 for 5, and one of B.
  void older_invoice_rows_find_their_lines_data() {
    QTest::addColumn<QString>("rows");      // record:goods:amount:quantity:invoiced ..., in the order written
    QTest::addColumn<QString>("expected");  // record:invoiced:line ..., by record and line
    QTest::newRow("two lines both invoiced") << "1:A:100:10:100 1:A:50:5:50 1:B:30:3:30"
                                             << "1:100:1 1:50:2 1:30:3";
    QTest::newRow("written last line first") << "1:A:50:5:50 1:A:100:10:100" << "1:100:1 1:50:2";
    QTest::newRow("two records, each line once a record")
        << "1:A:100:10:60 1:A:50:5:0 2:A:100:10:40 2:A:50:5:50" << "1:60:1 1:0:2 2:40:1 2:50:2";
    QTest::newRow("a line matched twice by a record: the second row to the first line")
        << "1:A:50:5:20 1:A:50:5:30" << "1:30:1 1:20:2";
    QTest::newRow("no line matches") << "1:A:70:7:70 1:B:30:3:30" << "1:70:1 1:30:3";
  }
  void older_invoice_rows_find_their_lines() {
    QFETCH(QString, rows);
    QFETCH(QString, expected);
    add_header(1, 4, QStringLiteral("2026-12-13 00:00:00"));
    c().exec("insert into xsd (id, hh, spbm, sl, zkje) values (1, 1, 'A', 10, 100), (1, 2, 'A', 5, 50), "
             "(1, 3, 'B', 3, 30)");
    c().exec("insert into billtrack (id, prindx_id, money) values (1, 1, 0), (2, 1, 0)");
    for (const QString& r : rows.split(' ')) {
      const QStringList f = r.split(':');
      c().exec("insert into billtrackspbm (billtrack_id, ckbm, spbm, xsje, xssl, kpje) values (?, 'W1', ?, ?, ?, ?)",
               {f[0].toInt(), f[1], f[2].toDouble(), f[3].toDouble(), f[4].toDouble()});
    }
    // The version before the rows had their line.
    int version = 0;
    for (int i = 0; i < int(std::size(schema::kSchemaChanges)); ++i)
      if (QLatin1String(schema::kSchemaChanges[i].table) == QLatin1String("billtrackspbm") &&
          schema::kSchemaChanges[i].column)
        version = i + 1;
    QVERIFY(version > 0);
    const QString file = bakDir() + QStringLiteral("/invoiced.bak");
    QVERIFY(shell::backup_account_set(c(), file));
    QVERIFY(change_file(file, {"alter table billtrackspbm drop column hh",
                               QStringLiteral("update backup_schema set version=%1").arg(version)}));
    c().exec("delete from billtrackspbm");
    QString why;
    QVERIFY2(shell::restore_account_set(c(), file, &why), qPrintable(why));
    QStringList got;
    db::Query q = c().run("select billtrack_id, kpje, hh from billtrackspbm order by billtrack_id, hh, kpje");
    while (q.next())
      got << QStringLiteral("%1:%2:%3").arg(db::to_int64(q.value(0))).arg(db::to_double(q.value(1))).arg(db::to_int64(q.value(2)));
    QCOMPARE(got.join(' '), expected);
  }

  // A backup of a set whose rows still name documents and orders deleted at
  // the top (the serial rows of dispatch 50, a bill line taken from order
  // 30), made by a version that kept no id marks or kept them only from its
  // deletions on (0 there): restored, the next document and order are
  // numbered above them.
  void an_older_backup_numbers_above_the_ids_its_rows_name_data() {
    QTest::addColumn<QStringList>("dropped");  // the columns the backup's version lacked
    QTest::newRow("a backup from before the marks") << QStringList{"prindx_lastid", "prindxdd_lastid", "lastid_named"};
    QTest::newRow("a backup with the marks at 0") << QStringList{"lastid_named"};
  }
  void an_older_backup_numbers_above_the_ids_its_rows_name() {
    QFETCH(QStringList, dropped);
    add_header(7, 4, QStringLiteral("2026-12-13 00:00:00"));
    c().exec("insert into xsd (id, hh, spbm, sl, yyid, yyhh) values (7, 1, 'A', 2, 30, 1)");
    c().exec("insert into serial (prindxid, vchtype, spbm, sn, update_flag, tag) values (50, 28, 'S', 'N1', 3, 0)");
    int version = 0;
    for (int i = 0; i < int(std::size(schema::kSchemaChanges)) && !version; ++i)
      if (QLatin1String(schema::kSchemaChanges[i].table) == QLatin1String("xtpz") &&
          dropped.contains(QLatin1String(schema::kSchemaChanges[i].column)))
        version = i + 1;
    QVERIFY(version > 0);
    const QString file = bakDir() + QStringLiteral("/marks.bak");
    QVERIFY(shell::backup_account_set(c(), file));
    QStringList older;
    for (const QString& column : dropped) older << QStringLiteral("alter table xtpz drop column %1").arg(column);
    older << QStringLiteral("update backup_schema set version=%1").arg(version);
    QVERIFY(change_file(file, older));
    QString why;
    QVERIFY2(shell::restore_account_set(c(), file, &why), qPrintable(why));
    db::Transaction t(c());
    const qint64 document = next_prindx_id(), order = next_prindxdd_id();
    t.commit();
    QCOMPARE(document, qint64(51));
    QCOMPARE(order, qint64(31));
  }

  // Another program on the set: refused, nothing changed, and this program
  // keeps working on the set; with the other gone the restore goes through.
  void restore_refused_while_another_program_has_the_set() {
    const QString file = bakDir() + QStringLiteral("/held.bak");
    QVERIFY(shell::backup_account_set(c(), file));
    add_header(1, 1, QStringLiteral("2026-12-13 00:00:00"));
    const auto before = contents(c());
    auto other = set->second_connection(QStringLiteral("other-workstation"));
    QVERIFY(other->isOpen());
    QCOMPARE(count(*other, "select count(*) from prindx"), 1);
    QString why;
    QVERIFY(!shell::restore_account_set(c(), file, &why));
    QCOMPARE(why, QStringLiteral("帐套正在被其他程序使用，请先在其他工作站上退出本软件。"));
    QVERIFY(c().isOpen());
    QCOMPARE(contents(c()), before);
    other->close();
    QVERIFY2(shell::restore_account_set(c(), file, &why), qPrintable(why));
    QCOMPARE(count(c(), "select count(*) from prindx"), 0);
  }

  // A backup killed before its rename leaves its temporary file; the next
  // backup into the folder clears it, and leaves every other file alone.
  void killed_backup_temporary_goes_with_the_next_backup() {
    if (test::engine() != db::Engine::SQLite) QSKIP("the file handling is the same on both engines");
    const QStringList others{QStringLiteral(".notes.tmp"), QStringLiteral("a.bak.tmp"),
                             QStringLiteral(".a.bak.1234.tmp")};
    for (const QString& name : others) {
      QFile f(bakDir() + QLatin1Char('/') + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString file = bakDir() + QStringLiteral("/keep.bak");
    QVERIFY(backup_killed_before_rename(c(), file));
    const auto files = [&] {
      QStringList l = QDir(bakDir()).entryList(QDir::Files | QDir::Hidden);
      l.sort();
      return l;
    };
    QCOMPARE(files().size(), others.size() + 1);

    QVERIFY(shell::backup_account_set(c(), file));
    QStringList expected = others;
    expected << QStringLiteral("keep.bak");
    expected.sort();
    QCOMPARE(files(), expected);
  }

  void cancelled_dialogs_run_nothing() {
    // The dialog proposes the backup folder, made when missing.
    QVERIFY(QDir(bakDir()).removeRecursively());
    shell::ScriptedPrompter p;
    p.yes();  // the question; the file dialog is then cancelled
    shell::backup_action();
    QVERIFY(QFileInfo(bakDir()).isDir());
    p.yes();
    shell::restore_action();
    QVERIFY(p.messages().isEmpty());
    QVERIFY(QDir(bakDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(count(c(), "select count(*) from sjlog"), 2);
  }

  // The process killed before the new backup replaces the old one: the old
  // file is still there, whole, and no temporary file is mistaken for it.
  void killed_backup_leaves_the_previous_file() {
    if (test::engine() != db::Engine::SQLite) QSKIP("the file handling is the same on both engines");
    const QString file = bakDir() + QStringLiteral("/keep.bak");
    QVERIFY(shell::backup_account_set(c(), file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    f.close();
    add_header(1, 1, QStringLiteral("2026-12-13 00:00:00"));

    QVERIFY(backup_killed_before_rename(c(), file));

    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    QVERIFY(shell::is_account_set_backup(file));
  }

  void closing_offers_a_backup_only_after_a_login_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("questions");
    QTest::newRow("logged in") << "1" << 1;
    QTest::newRow("login cancelled") << "0" << 0;
  }
  void closing_offers_a_backup_only_after_a_login() {
    QFETCH(QString, step);
    QFETCH(int, questions);
    login_step = step;
    shell::ScriptedPrompter p;
    p.no();
    shell::offer_backup_on_close();
    int asked = 0;
    for (const auto& e : p.entries())
      if (e.kind == QLatin1String("question")) {
        ++asked;
        QCOMPARE(e.text, QStringLiteral("建议您在退出软件前备份数据！请点是，备份到指定路径  "));
      }
    QCOMPARE(asked, questions);
    QVERIFY(p.messages().isEmpty());
  }

  void taking_back_the_opening_data() {
    QTest::addColumn<QList<int>>("drafts");  // draft flag of each header
    QTest::addColumn<bool>("refused");
    QTest::newRow("no documents") << QList<int>{} << false;
    QTest::newRow("drafts and pending only") << QList<int>{1, 3, 3} << false;
    QTest::newRow("one posted document") << QList<int>{1, 0} << true;
  }
  void taking_back_the_opening() {
    QFETCH(QList<int>, drafts);
    QFETCH(bool, refused);
    {
      shell::ScriptedPrompter p;
      shell::open_books();
      QCOMPARE(p.messages(), QStringList{QStringLiteral("成功开帐")});
      QVERIFY(sys_config.okflag);
      QCOMPARE(count(c(), "select okflag from xtpz where id=1"), 1);
    }
    for (int i = 0; i < drafts.size(); ++i) add_header(i + 1, 1, QStringLiteral("2026-12-13 00:00:00"), drafts[i]);
    shell::ScriptedPrompter p;
    shell::take_back_opening();
    QCOMPARE(p.messages(), QStringList{refused ? QStringLiteral("已录入单据,不能反开账")
                                               : QStringLiteral("已经成功反开帐")});
    QCOMPARE(sys_config.okflag, refused);
    QCOMPARE(count(c(), "select okflag from xtpz where id=1"), refused ? 1 : 0);
  }

  // Another workstation saving a document (under the header lock, as every
  // save) while the opening is taken back, or the set cleared: the step
  // waits for that save and finds its document.
  void waiting_for_a_save_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("反开帐") << "take back";
    QTest::newRow("clearing the set") << "clear";
    QTest::newRow("cleaning up documents") << "clean up";
  }
  void waiting_for_a_save() {
    QFETCH(QString, step);
    {
      shell::ScriptedPrompter p;
      shell::open_books();
    }
    c().exec("insert into sptz (ckbm, spbm, qcsl, sl) values ('01', 'G1', 5, 5)");
    const QString dataDir = set->folder() + QStringLiteral("/data");
    const db::ConnectParams params = schema::account_set_params(test::master_params(dataDir), dataDir, set->code());
    std::promise<void> locked;
    std::thread other([&] {
      db::Connection o(QStringLiteral("saving-workstation"));
      QString error;
      if (!o.open(params, &error)) {
        locked.set_value();
        return;
      }
      db::Transaction t(o);
      o.lockTable(QStringLiteral("prindx"));
      o.exec("insert into prindx (id, rq, djbh, djlx, draft) values (1, '2026-12-13 00:00:00', 'X-1', 9, 0)");
      o.exec("update sptz set sl=sl-1 where spbm='G1'");
      locked.set_value();
      QThread::msleep(300);
      t.commit();
    });
    locked.get_future().wait();
    shell::ScriptedPrompter p;
    if (step == "take back") shell::take_back_opening();
    if (step == "clear") shell::clear_account_set(c(), false);
    if (step == "clean up") {
      int kind = 0;
      while (shell::cleanup_kinds().at(kind).djlx != 9 || shell::cleanup_kinds().at(kind).order) ++kind;
      shell::clean_up_documents(c(), QDate(2026, 12, 1), QDate(2026, 12, 31), {kind});
    }
    other.join();
    if (step == "take back") {
      QCOMPARE(p.messages(), QStringList{QStringLiteral("已录入单据,不能反开账")});
      QVERIFY(sys_config.okflag);
      QCOMPARE(count(c(), "select okflag from xtpz where id=1"), 1);
      return;
    }
    QCOMPARE(count(c(), "select count(*) from prindx"), 0);
    // Cleared, the stock is its opening again; cleaned up, it keeps what
    // the document moved.
    QCOMPARE(count(c(), "select sl from sptz where spbm='G1'"), step == "clear" ? 5 : 4);
  }

  void clearing_the_set_data() {
    QTest::addColumn<bool>("opening");
    QTest::newRow("keep opening balances") << false;
    QTest::newRow("clear opening balances") << true;
  }
  void clearing_the_set() {
    QFETCH(bool, opening);
    c().exec("insert into spbm (spbm, spmc, qckcsl, qccbjj, qckcje, kcsl, cbjj, kcje, xsje, zxjj) "
             "values ('G1', '甲', 5, 2, 10, 8, 3, 24, 99, 4)");
    c().exec("insert into sptz (ckbm, spbm, qcsl, sl) values ('01', 'G1', 5, 8)");
    c().exec("insert into sptz (ckbm, spbm, qcsl, sl) values ('02', 'G1', 0, 3)");
    c().exec("insert into ckbm (ckbm, ckmc, kczl) values ('01', '仓库', 8)");
    c().exec("insert into wldwbm (dwbm, dwmc, qcys, qcyf, qmys, qmyf) values ('C1', '客户', 7, 6, 70, 60)");
    c().exec("insert into xjyhbm (bm, mc, qcye, qmye) values ('01', '现金', 100, 250)");
    c().exec("update xtpz set okflag=1, jhd_djbh_serial=41, xsd_djbh_serial=9, sys3='77' where id=1");
    add_header(1, 1, QStringLiteral("2026-12-13 00:00:00"));
    QVERIFY(write_log(QStringLiteral("进入进货单")));
    test::book_setting("okflag", true);

    shell::ScriptedPrompter p;
    p.yes();
    Txtcj w;
    w.CheckBox1->setChecked(opening);
    w.Button1Click();
    QCOMPARE(p.messages(), QStringList{QStringLiteral("重建成功！ ")});
    QVERIFY(!w.CheckBox1->isChecked());
    QVERIFY(!sys_config.okflag);

    const double q = opening ? 0 : 5;
    QCOMPARE(count(c(), "select count(*) from prindx"), 0);
    QCOMPARE(count(c(), "select count(*) from sjlog"), 0);
    db::Query g = c().run("select kcsl, cbjj, kcje, qckcsl, xsje, zxjj from spbm where spbm='G1'");
    QVERIFY(g.next());
    QCOMPARE(g.value("kcsl").toDouble(), q);
    QCOMPARE(g.value("cbjj").toDouble(), opening ? 0.0 : 2.0);
    QCOMPARE(g.value("kcje").toDouble(), opening ? 0.0 : 10.0);
    QCOMPARE(g.value("xsje").toDouble(), 0.0);
    QCOMPARE(g.value("zxjj").toDouble(), 0.0);
    // Stock rows without an opening quantity are gone.
    QCOMPARE(count(c(), "select count(*) from sptz"), opening ? 0 : 1);
    // The warehouse's running total, which the capacity test reads, follows.
    QCOMPARE(c().scalar("select kczl from ckbm where ckbm='01'").toDouble(), q);
    QCOMPARE(c().scalar("select qmys from wldwbm where dwbm='C1'").toDouble(), opening ? 0.0 : 7.0);
    QCOMPARE(c().scalar("select qmyf from wldwbm where dwbm='C1'").toDouble(), opening ? 0.0 : 6.0);
    QCOMPARE(c().scalar("select qmye from xjyhbm where bm='01'").toDouble(), opening ? 0.0 : 100.0);
    db::Query x = c().run("select okflag, jhd_djbh_serial, xsd_djbh_serial, sys3 from xtpz where id=1");
    QVERIFY(x.next());
    QCOMPARE(db::to_int64(x.value("okflag")), qint64(0));
    QCOMPARE(db::to_int64(x.value("jhd_djbh_serial")), qint64(0));
    QCOMPARE(db::to_int64(x.value("xsd_djbh_serial")), qint64(0));
    QCOMPARE(x.value("sys3").toString().trimmed(), QStringLiteral("10000"));
  }

  // A statement failing half way leaves the whole set as it was, and the
  // books stay opened in memory too.
  void failed_clearing_changes_nothing() {
    c().exec("insert into spbm (spbm, spmc, qckcsl, kcsl) values ('G1', '甲', 5, 8)");
    add_header(1, 1, QStringLiteral("2026-12-13 00:00:00"));
    if (c().engine() == db::Engine::SQLite) {
      c().execDirect("create trigger nodelete before delete on sjlog begin select raise(abort, 'refused'); end");
    } else {
      c().execDirect("create function refuse() returns trigger as $$ begin raise exception 'refused'; end $$ "
                     "language plpgsql");
      c().execDirect("create trigger nodelete before delete on sjlog for each row execute function refuse()");
    }
    QVERIFY(write_log(QStringLiteral("一行")));
    c().exec("update xtpz set okflag=1 where id=1");
    test::book_setting("okflag", true);
    const auto before = contents(c());
    shell::ScriptedPrompter p;
    p.yes();
    Txtcj w;
    w.CheckBox1->setChecked(true);
    w.Button1Click();
    QVERIFY(p.messages().isEmpty());
    QCOMPARE(contents(c()), before);
    QVERIFY(sys_config.okflag);
  }

  void clean_up_by_kind_and_dates() {
    add_header(1, 1, QStringLiteral("2026-01-01 00:00:00"));
    add_header(2, 1, QStringLiteral("2026-06-30 00:00:00"));
    add_header(3, 1, QStringLiteral("2026-07-01 00:00:00"));  // after the range
    add_header(4, 3, QStringLiteral("2026-03-01 00:00:00"));  // a kind not ticked
    add_header(5, 23, QStringLiteral("2026-03-01 00:00:00")); // no line table
    c().exec("insert into prindxdd (id, rq, djbh, djlx) values (1, '2026-02-01 00:00:00', 'JHD-1', 1)");
    c().exec("insert into prindxdd (id, rq, djbh, djlx) values (2, '2026-02-01 00:00:00', 'XSD-1', 2)");
    c().exec("insert into spbm (spbm, spmc, kcsl) values ('G1', '甲', 8)");

    const auto& kinds = shell::cleanup_kinds();
    QList<int> chosen;
    for (int i = 0; i < kinds.size(); ++i)
      if (kinds[i].caption == QStringLiteral("进货单") || kinds[i].caption == QStringLiteral("进货订单") ||
          kinds[i].caption == QStringLiteral("银行存取"))
        chosen << i;
    shell::ScriptedPrompter p;
    p.yes();
    Tsjql w;
    w.DateEdit1->setDate(QDate(2026, 1, 1));
    w.DateEdit2->setDate(QDate(2026, 6, 30));
    for (int i : chosen) w.boxes[i]->setChecked(true);
    w.Button1Click();
    QCOMPARE(p.messages(), QStringList{QStringLiteral("恭喜！数据清理成功。 ")});
    QCOMPARE(count(c(), "select count(*) from prindx where id in (1,2,5)"), 0);
    QCOMPARE(count(c(), "select count(*) from prindx where id in (3,4)"), 2);
    QCOMPARE(count(c(), "select count(*) from prindxdd"), 1);
    QCOMPARE(c().scalar("select kcsl from spbm where spbm='G1'").toDouble(), 8.0);
  }

  void clean_up_window_defaults_and_refill() {
    Tsjql w;
    w.show();  // a closed window's boxes leave their focus without a word
    w.FormShow();
    QCOMPARE(w.DateEdit1->date(), QDate(2025, 12, 13));
    QCOMPARE(w.DateEdit2->date(), QDate(2026, 12, 14));
    QCOMPARE(w.boxes.size(), 33);
    QCOMPARE(w.boxes.first()->text(), QStringLiteral("进货订单"));
    // The counter's documents are never cleaned up: their boxes are not shown.
    QStringList hidden;
    for (QCheckBox* b : w.boxes)
      if (b->isHidden()) hidden << b->text();
    QCOMPARE(hidden, (QStringList{QStringLiteral("销售（POS）单"), QStringLiteral("销售退货（POS）")}));
    w.DateEdit1->clear();
    w.DateEdit2->clear();
    QEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w.DateEdit1, &out);
    QApplication::sendEvent(w.DateEdit2, &out);
    QCOMPARE(w.DateEdit1->date(), QDate(2024, 12, 13));
    QCOMPARE(w.DateEdit2->date(), QDate(2025, 12, 13));
  }

  void log_filter_and_delete() {
    const auto line = [&](int id, const QString& czy, const QString& rq) {
      c().exec("insert into sjlog (id, czy, title, rq) values (?, ?, ?, ?)", {id, czy, QStringLiteral("t"), rq});
    };
    line(1, QStringLiteral("张三"), QStringLiteral("2026-11-12 09:00:00"));  // before the default range
    line(2, QStringLiteral("张三"), QStringLiteral("2026-11-13 00:00:00"));
    line(3, QStringLiteral("李四"), QStringLiteral("2026-12-01 10:00:00"));
    line(4, QStringLiteral("张三"), QStringLiteral("2026-12-13 17:45:00"));  // on the end day
    c().exec("insert into czyxx (id, name, mm) values (2, '张三', '')");

    Tsjlog list;
    list.FormShow();
    QCOMPARE(list.ADOQuery1.rowCount(), 4);
    QCOMPARE(db::to_int64(list.ADOQuery1.value(0, "id")), qint64(4));  // newest first

    open_mode = 1;
    {
      Tsjlog1 f(&list);
      f.FormShow();
      QCOMPARE(f.ComboBox1->itemText(0), QStringLiteral("全体人员"));
      QCOMPARE(f.DateEdit1->date(), QDate(2026, 11, 13));
      QCOMPARE(f.DateEdit2->date(), QDate(2026, 12, 13));
      f.ComboBox1->setCurrentText(QStringLiteral("张三"));
      f.Button1Click();
    }
    QCOMPARE(list.ADOQuery1.rowCount(), 2);  // lines 4 and 2: the end day counts

    open_mode = 2;
    {
      Tsjlog1 f(&list);
      f.FormShow();
      f.Button1Click();  // 全体人员 with the default dates
    }
    QCOMPARE(count(c(), "select count(*) from sjlog"), 1);
    QCOMPARE(count(c(), "select id from sjlog"), 1);
    // The list keeps the filter it had, reopened.
    QCOMPARE(list.ADOQuery1.rowCount(), 0);
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // A child started by killed_backup_leaves_the_previous_file: back up and be
  // killed at the named step.
  const QString child = qEnvironmentVariable("TALLYRA_BACKUP_CHILD");
  if (!child.isEmpty()) {
    db::Connection c(QStringLiteral("child"));
    db::ConnectParams p;
    p.database = child.section(QLatin1Char('|'), 0, 0);
    if (!c.open(p)) return 2;
    return shell::backup_account_set(c, child.section(QLatin1Char('|'), 1)) ? 0 : 3;
  }
  BackupTest tc;
  return test::run_tests(&tc, argc, argv);
}

#include "dbtest_backup.moc"
