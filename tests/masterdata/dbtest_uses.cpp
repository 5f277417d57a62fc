// The table of uses against the installed schema: every column that holds a
// master code is a use or is explained below, every use is found by an index,
// and a record named by one use alone is neither deleted nor given a new code.
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "masterdata/common/use_check.h"
#include "masterdata/goods/goods.h"
#include "masterdata/items/items.h"
#include "masterdata/partners/partners.h"
#include "masterdata/staff/staff.h"
#include "masterdata/warehouses/warehouses.h"
#include "platform/db/script.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// Names of the columns that hold a code of goods (spbm), partners (dwbm,
// wldwbm), warehouses (ckbm, ckbm2), categories (fl, flbm), expense and
// income items (bm, fybm, sybm), departments (bmbm, bm), employees (ygbm,
// jsr, employee), accounts (xjyhbm, zhbm, bm), projects (project_bm, bm),
// regions (dq, dqbm), units (jbdw, fzdw, jbkuwei), member cards (kh) and the
// warehouse a goods line was posted in (gzckbm).
const QStringList kCodeNames = {"spbm", "dwbm",  "wldwbm", "ckbm",     "ckbm2",      "fl",   "flbm",
                                "bm",   "fybm",  "sybm",   "bmbm",     "ygbm",       "jsr",  "employee",
                                "xjyhbm", "zhbm", "project_bm", "dq", "dqbm", "jbdw", "fzdw", "jbkuwei", "kh",
                                "gzckbm"};

// Columns of those names that are no use of a master record, and why.
const struct {
  // Written in lower case, as the checks compare it exactly with the lower-cased names from
  // schemaColumns.
  const char* table;
  const char* column;
  // For the reader of the list; no check uses it.
  const char* why;
} kNotUses[] = {
    {"spbm", "jbdw", "the unit's name as text; the unit list only offers names to type"},
    {"spbm", "fzdw", "the auxiliary unit's name as text, as jbdw"},
    {"spbm", "jbkuwei", "the storage location's name as text, as jbdw"},
    {"jbdwbm", "bm", "a position in the list of unit names, not a code"},
    {"jbfzdw", "bm", "a position in the list of unit names, not a code"},
    {"jbkuwei", "bm", "a position in the list of location names, not a code"},
    {"ygbm", "bm", "the employee's department: no window writes it"},
    {"project", "fl", "present in the table; no window writes it"},
    {"serial", "employee", "the operator (czy_id) who typed the number, not an employee code"},
    {"khfl", "flbm", "the follow-up register's own categories; customers keep their name as text"},
    {"spbm_tmp", "spbm", "a staged import row, not yet a record"},
    {"spbm_tmp", "fl", "a staged import row, not yet a record"},
    {"spbm_tmp", "jbdw", "a staged import row; a unit's name as text, as spbm.jbdw"},
    {"wldwbm_tmp", "dwbm", "a staged import row, not yet a record"},
    {"wldwbm_tmp", "fl", "a staged import row, not yet a record"},
    {"jhd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"jhthd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"xsd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"xsthd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"lsd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"lsthd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"wtfh", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"wtth", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"ccprk", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"lld", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"tld", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"ccpck", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"bsd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"byd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"chyk", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"chtj", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"zzcx", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"jjd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"jjhcd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"jcd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
    {"jchrd", "gzckbm", "the warehouse the line was posted in: always the one its header or the line itself names, whose use keeps the record"},
};

// Compares exactly, letter case included, so both the caller and the table of masters have to give
// lower-case names.
bool isMaster(const QString& table, const QString& column) {
  for (const masterdata::Master& m : masterdata::masters())
    if (table == QLatin1String(m.table) && column == QLatin1String(m.codeColumn)) return true;
  return false;
}

bool isUse(const QString& table, const QString& column) {
  for (const masterdata::Use& u : masterdata::uses())
    if (table == QLatin1String(u.table) && column == QLatin1String(u.column)) return true;
  return false;
}

// Looks for the pair of table and column, so a reason given for one table does not excuse the same
// column name in another: bm is explained for jbdwbm but is a use in fyzc.
bool isNotUse(const QString& table, const QString& column) {
  for (const auto& n : kNotUses)
    if (table == QLatin1String(n.table) && column == QLatin1String(n.column)) return true;
  return false;
}

// table.column of every column of the installed schema, in lower case.
QStringList schemaColumns(db::Connection& c) {
  QStringList out;
  for (const QString& table : db::table_names(c)) {
    // The condition is never true, so no row is read, but the result still carries its columns.
    // That gives their names without asking the database's own catalog.
    db::Query q = c.run(QStringLiteral("select * from %1 where 1 = 0").arg(table));
    // Lower case makes the names comparable however the schema writes them: CKBM of xtpz becomes
    // xtpz.ckbm.
    for (int i = 0; i < q.columnCount(); ++i) out << table.toLower() + QLatin1Char('.') + q.columnName(i).toLower();
  }
  return out;
}

masterdata::FlatListBase* listOf(const QString& family) {
  if (family == "goods") return shell::window<Tspbm>();
  if (family == "partner") return shell::window<Twldwbm>();
  if (family == "warehouse") return shell::window<Tckbm>();
  if (family == "account") return shell::window<Txjyh>();
  if (family == "income") return shell::window<Tsybm>();
  // Serves the item family, the expense items, and any name not listed above.
  return shell::window<Tfybm>();
}

}  // namespace

// Checks the table of uses from two sides. The first two tests compare it with the installed
// schema and with the query plans, without any window. The others put a record and a single use
// into the tables and then try to delete or recode the record through its list and edit windows,
// where the refusal must come and the row must stay.
class UsesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 number(const QString& sql, const QVariantList& v = {}) { return db::to_int64(c().scalar(sql, v)); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_id = 1;
  }
  void cleanup() {
    // The windows are cleared before the account set is dropped. para1 is shared by all tests and
    // is emptied so that nothing in it reaches the next one.
    shell::clear_windows();
    para1.clear();
    set.reset();
  }

  // A table or column added later that names a code fails here until it
  // joins the table of uses or the list above.
  void every_code_column_is_a_use_or_explained() {
    QStringList unexplained;
    const QStringList columns = schemaColumns(c());
    for (const QString& tc : columns) {
      // Splits at the first dot: spbm.fl gives table spbm and column fl.
      const QString table = tc.section(QLatin1Char('.'), 0, 0), column = tc.section(QLatin1Char('.'), 1);
      // Only columns whose name is in kCodeNames are looked at. A code column with a new name has
      // to be added there first, or this test passes over it.
      if (!kCodeNames.contains(column)) continue;
      if (isMaster(table, column) || isUse(table, column) || isNotUse(table, column)) continue;
      unexplained << tc;
    }
    // Comparing the joined names with an empty string makes a failure print the columns at fault
    // and not just a count.
    QCOMPARE(unexplained.join(QStringLiteral(", ")), QString());
    // Nothing listed names a column that is not there.
    QStringList stale;
    // The opposite direction: each use, master and explained column must exist in the schema.
    // After a rename or a drop, the old entry turns up here instead of lingering unnoticed.
    for (const masterdata::Use& u : masterdata::uses())
      if (!columns.contains(QStringLiteral("%1.%2").arg(QLatin1String(u.table), QLatin1String(u.column))))
        stale << QStringLiteral("%1.%2").arg(QLatin1String(u.table), QLatin1String(u.column));
    for (const masterdata::Master& m : masterdata::masters())
      if (!columns.contains(QStringLiteral("%1.%2").arg(QLatin1String(m.table), QLatin1String(m.codeColumn))))
        stale << QStringLiteral("%1.%2").arg(QLatin1String(m.table), QLatin1String(m.codeColumn));
    for (const auto& n : kNotUses)
      if (!columns.contains(QStringLiteral("%1.%2").arg(QLatin1String(n.table), QLatin1String(n.column))))
        stale << QStringLiteral("%1.%2").arg(QLatin1String(n.table), QLatin1String(n.column));
    QCOMPARE(stale.join(QStringLiteral(", ")), QString());
  }

  void every_use_is_found_by_an_index() {
    QStringList scans;
    for (const masterdata::Use& u : masterdata::uses()) {
      // Looks for one row by the code column alone, so an index helps only if it can be searched
      // by that column.
      const QString sql = QStringLiteral("select 1 from %1 where %2 = ? limit 1")
                              .arg(QLatin1String(u.table), QLatin1String(u.column));
      // The value is a filler; what counts is the plan, and an empty text means that no full scan
      // was found in it. All scans are collected first, so one run names every missing index.
      const QString plan = test::full_scan_in_plan(c(), sql, {"X"});
      if (!plan.isEmpty()) scans << sql + QStringLiteral(": ") + plan;
    }
    QCOMPARE(scans.join(QLatin1Char('\n')), QString());
  }

  // One row names the record and nothing else does: the list's 删除 keeps
  // it, and where the family's edit window is a plain one on the list's
  // rows, so does a change of its code.
  void a_record_named_by_one_use_is_kept_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("use");
    // C1 is the record under test throughout. Other codes in these rows, such as G9 and P9, name
    // records that are never created, so C1 has this single use.
    QTest::newRow("goods: receipt line") << "goods" << "insert into jhd (id, hh, spbm) values (1, 1, 'C1')";
    QTest::newRow("goods: return line") << "goods" << "insert into jhthd (id, hh, spbm) values (1, 1, 'C1')";
    QTest::newRow("goods: sales bill line") << "goods" << "insert into xsd (id, hh, spbm) values (1, 1, 'C1')";
    QTest::newRow("goods: retail bill line") << "goods" << "insert into lsd (id, hh, spbm) values (1, 1, 'C1')";
    QTest::newRow("goods: retail return line") << "goods" << "insert into lsthd (id, hh, spbm) values (1, 1, 'C1')";
    QTest::newRow("goods: held retail line") << "goods" << "insert into lsdcg (id, hh, spbm) values (1, 1, 'C1')";
    QTest::newRow("goods: sales order line") << "goods" << "insert into xsdd (id, hh, spbm) values (1, 1, 'C1')";
    QTest::newRow("goods: order line") << "goods" << "insert into jhdd (id, hh, spbm) values (1, 1, 'C1')";
    QTest::newRow("goods: pending receipt line") << "goods" << "insert into ccprk (id, hh, spbm) values (1, 1, 'C1')";
    QTest::newRow("goods: price history") << "goods" << "insert into pricetrack (spbm, wldwbm) values ('C1', 'P9')";
    QTest::newRow("goods: return price history")
        << "goods" << "insert into pricetracktuihuo (spbm, wldwbm) values ('C1', 'P9')";
    QTest::newRow("goods: borrowed") << "goods" << "insert into jjsptz (dwbm, spbm) values ('P9', 'C1')";
    QTest::newRow("goods: lent") << "goods" << "insert into jcsptz (dwbm, spbm) values ('P9', 'C1')";
    // Here the goods code is the filler and the line's own ckbm names the record.
    QTest::newRow("warehouse: line's own warehouse")
        << "warehouse" << "insert into jhd (id, hh, spbm, ckbm) values (1, 1, 'G9', 'C1')";
    QTest::newRow("warehouse: sales bill line's own warehouse")
        << "warehouse" << "insert into xsd (id, hh, spbm, ckbm) values (1, 1, 'G9', 'C1')";
    QTest::newRow("warehouse: serial number") << "warehouse" << "insert into serial (spbm, ckbm, sn) values ('G9', 'C1', 'S1')";
    // Row 1 of xtpz is there already, so the use is made by an update instead of an insert.
    QTest::newRow("warehouse: counter default") << "warehouse" << "update xtpz set CKBM='C1' where id=1";
    QTest::newRow("partner: serial number") << "partner" << "insert into serial (spbm, dwbm, sn) values ('G9', 'C1', 'S1')";
    QTest::newRow("partner: counter default") << "partner" << "update xtpz set DWBM='C1' where id=1";
    QTest::newRow("account: counter default") << "account" << "update xtpz set ZHBM='C1' where id=1";
    // ckbm2 holds an account code on this djlx 23 header, although the note at kCodeNames lists
    // the column under warehouses.
    QTest::newRow("account: a cash transfer's target")
        << "account" << "insert into prindx (id, djlx, ckbm2) values (1, 23, 'C1')";
    // The column is called bm for expense and income items alike, and the table decides which it
    // is: fyzc, yfkzj and yskjs name expense items, while qtsy, yfkjs and yskzj name income items.
    QTest::newRow("expense item: discount line") << "item" << "insert into fyzc (id, hh, bm, je) values (1, 1, 'C1', -10)";
    QTest::newRow("expense item: payable increase line")
        << "item" << "insert into yfkzj (id, hh, bm, je) values (1, 1, 'C1', 10)";
    QTest::newRow("expense item: receivable decrease line")
        << "item" << "insert into yskjs (id, hh, bm, je) values (1, 1, 'C1', 10)";
    QTest::newRow("income item: other income line")
        << "income" << "insert into qtsy (id, hh, bm, je) values (1, 1, 'C1', 10)";
    QTest::newRow("income item: payable decrease line")
        << "income" << "insert into yfkjs (id, hh, bm, je) values (1, 1, 'C1', 10)";
    QTest::newRow("income item: receivable increase line")
        << "income" << "insert into yskzj (id, hh, bm, je) values (1, 1, 'C1', 10)";
    // One table of cheques is a use for two families: bank_bm names the account here and wldwbm
    // the partner in the next row.
    QTest::newRow("account: cheque") << "account" << "insert into checkbill (check_no, bank_bm) values ('1', 'C1')";
    QTest::newRow("partner: cheque") << "partner" << "insert into checkbill (check_no, wldwbm) values ('1', 'C1')";
  }
  void a_record_named_by_one_use_is_kept() {
    QFETCH(QString, family);
    QFETCH(QString, use);
    masterdata::FlatListBase* list = listOf(family);
    const masterdata::FlatFamily& f = list->family();
    const QString table = QString::fromLatin1(f.table), code = QString::fromLatin1(f.codeColumn);
    // Written straight to the table with code and name alone, so the same statement fits every
    // family. It has to come before FormShow, which reads the rows.
    c().exec(QStringLiteral("insert into %1 (%2, %3) values ('C1', '用过')").arg(table, code, QLatin1String(f.nameColumn)));
    c().exec(use);
    shell::ScriptedPrompter prompts;
    list->FormShow();
    for (int r = 0; r < list->ADOQuery1.rowCount(); ++r)
      if (list->ADOQuery1.text(r, code) == "C1") list->select_row(r);
    // Makes sure the list stands on C1; otherwise the delete below would try another record and
    // prove nothing.
    QCOMPARE(list->ADOQuery1.text(list->current_row(), code), QStringLiteral("C1"));
    list->delete_row();
    // Exactly one message is expected, the refusal. The count after it shows that the row is still
    // in the table and not just in the list.
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("已使用不能删除。   ")});
    QCOMPARE(number(QStringLiteral("select count(*) from %1 where %2='C1'").arg(table, code)), qint64(1));

    // These two families have a plain edit window on the list's rows, so the change of code is
    // tried there as well.
    if (family == "item" || family == "account") {
      prompts.clear();
      // The two windows have different types; casting one to the base gives the conditional a
      // common type.
      masterdata::FlatEditBase* e = family == "item" ? static_cast<masterdata::FlatEditBase*>(shell::window<Tfybm1>())
                                                     : shell::window<Txjyh1>();
      // Puts the list back on C1 after the refused delete.
      list->reopen_at("C1");
      // Mode 2 means editing the current row in these flat windows, unlike the tree windows, where
      // 2 adds a child.
      open_mode = 2;
      e->set_list(list);
      e->FormShow();
      static_cast<QLineEdit*>(e->field(code))->setText("C2");
      QVERIFY(!e->savedata());
      QCOMPARE(prompts.messages(), QStringList{QStringLiteral("该编码已经被使用,不能修改编码")});
      e->reject();
      // C1 is still found, so the new code C2 was not written.
      QCOMPARE(number(QStringLiteral("select count(*) from %1 where %2='C1'").arg(table, code)), qint64(1));
    }
    list->hide();
  }

  // Another workstation saves a document naming the item while the delete
  // runs: the delete waits for the save's lock and then finds the use.
  void a_use_written_meanwhile_keeps_the_record() {
    c().exec("insert into fybm (fybm, fymc) values ('1000', '优惠')");
    shell::ScriptedPrompter prompts;
    auto* list = shell::window<Tfybm>();
    list->FormShow();
    list->reopen_at("1000");
    // Copied before the thread starts, so the thread opens its own connection without touching the
    // fixture's.
    const db::ConnectParams params = c().params();
    // The one thing the two threads share, hence atomic. It stays 0 until the other side is ready
    // or has failed, and either change ends the wait below.
    std::atomic<int> step{0};  // 1: the save holds its lock, 2: failed
    std::thread save([&] {
      db::Connection own(QStringLiteral("other-workstation"));
      if (!own.open(params)) {
        // Without this the main thread would wait forever for a connection that never opened.
        step = 2;
        return;
      }
      try {
        db::Transaction t(own);
        // The lock is on prindx although the line goes into fyzc; this is the lock the delete has
        // to wait for.
        own.lockTable(QStringLiteral("prindx"));
        own.exec(QStringLiteral("insert into fyzc (id, hh, bm, je) values (1, 1, '1000', -10)"));
        // Set after the insert and before the commit, so the delete starts while the use is
        // written but not yet visible to others.
        step = 1;
        // Holds the lock for half a second, long enough for the delete to start and run into it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        t.commit();
      } catch (const db::DbError&) {
        step = 2;
      }
    });
    while (step == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Runs on the fixture's side while the other transaction is still open. Had it looked for uses
    // without waiting, it could have missed the uncommitted line and removed the item.
    list->delete_row();
    // Joined before any check, since a failed QCOMPARE returns and would destroy a running thread.
    save.join();
    // Still 1 after the join means that the insert and the commit both went through, so the
    // refusal checked next comes from a use that was really saved.
    QCOMPARE(step.load(), 1);
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("已使用不能删除。   ")});
    QCOMPARE(number("select count(*) from fybm"), qint64(1));
  }
};

TALLYRA_TEST_MAIN(UsesTest)
#include "dbtest_uses.moc"
