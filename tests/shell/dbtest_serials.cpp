// Serial numbers: typing incoming numbers, choosing outgoing ones, opening
// stock entry, the displays, and two workstations working on one goods item.
#include <QApplication>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dialogs/tserialdisplay.h"
#include "shell/dialogs/tserialinput.h"
#include "shell/dialogs/tserialinputout.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

namespace {

// Goods code shared by the fixture rows, the dialogs and the save: Row::spbm defaults to it and
// open() puts it into sp_info.spbm, so a row belongs to other goods only when a test says so, as
// O1 does with G2.
const QString G = QStringLiteral("G1");

// One row for the serial table, usually filled by position, so the field order matters: {"S3", 5,
// -1, "01"} is number, role, tag and warehouse. A new field placed before spbm would shift the
// long initializer of O1, which reaches spbm as its eleventh value.
struct Row {
  QString sn;
  int role = 2;
  int tag = 0;
  QString ckbm = QStringLiteral("01");
  QString employee;
  int vchtype = 0;
  qint64 prindxid = 0;
  QString djbh;
  int checkflag = 0;
  QString checkczy;
  QString spbm = G;
};

// Inserts the row directly, past every dialog check, so a test can set up states that typing would
// refuse. role goes into the update_flag column. The bound values follow the column list, not the
// field order of Row, so a column added here needs its value at the matching place.
void add(db::Connection& c, const Row& r) {
  c.exec("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,serialInputId,sn,"
         "comment,tag,billdate,goodsid,update_flag,checkflag,djbh,checkczy) "
         "values (?,?,0,0,?,'',?,?,0,?,'',?,'2026-01-01 00:00:00',0,?,?,?,?)",
         {r.prindxid, r.vchtype, r.spbm, r.ckbm, r.employee, r.sn, r.tag, r.role, r.checkflag, r.djbh,
          r.checkczy});
}

// Keeps the dataset's own row order, so comparing the result with a list checks the sorting of the
// display as well as its contents.
QStringList column(const db::Dataset& ds, const QString& col) {
  QStringList out;
  for (int r = 0; r < ds.rowCount(); ++r) out << ds.text(r, col);
  return out;
}

// Gives the first matching row, or -1 when the dataset does not hold the number; one test uses the
// -1 to show that a row has left the list.
int rowOf(const db::Dataset& ds, const QString& sn) {
  for (int r = 0; r < ds.rowCount(); ++r)
    if (ds.text(r, "sn") == sn) return r;
  return -1;
}

// Serial numbers of the rows matching a condition, sorted.
QStringList sns(db::Connection& c, const QString& where, const QVariantList& v = {}) {
  // Reads the table rather than a dialog's dataset, so it shows what was really written. The
  // condition is pasted into the SQL as it stands and varying values go through v; "1=1" selects
  // every row.
  QStringList out;
  db::Query q = c.run("select sn from serial where " + where + " order by sn", v);
  while (q.next()) out << q.value(0).toString();
  return out;
}

}  // namespace

// Runs each test against a new account set: rows are added directly, a dialog is driven through
// its methods or buttons, and then the dialog's dataset, the table, the scripted messages and the
// shared variables are compared. QtTest feeds a function from the one of the same name ending in
// _data. The dialogs take the goods code, kind word and warehouse from shared variables and return
// their count in serial_count, so even two dialogs in one test overwrite each other's result, and
// each count must be checked right after its own click.
class SerialsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Shows a dialog as its caller does: goods code set, kind word set.
  template <class D>
  void open(D& d, const QString& word, const QString& op = QStringLiteral("1"), db::Connection* conn = nullptr) {
    // Both variables are set on every call because a dialog's closing button empties sp_info.spbm;
    // a test that opens the same dialog again would otherwise start without a goods code. Without
    // conn the dialog works on the set's own connection, and op is the operator whose rows and
    // ticks it handles.
    sp_info.spbm = G;
    serial_djlx = word;
    d.use_connection(conn ? conn : &c(), op);
    d.show();
  }

 private slots:
  // QtTest calls this before every data row too, so no row of a table-driven test sees serial
  // numbers left by the one before. The operator matches the default op of open().
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    czy_id = 1;
    serial_ckbm = "01";  // the warehouse an outgoing line issues from
  }
  // Runs after the test function has returned, so its local dialogs and second connections are
  // gone before the set they work on is destroyed.
  void cleanup() { set.reset(); }

  // ------------------------------------------------------------ incoming

  void incoming_words_type_rows_of_their_kind_data() {
    // Pairs each incoming kind word with the vchtype its typed rows must carry; the word also
    // names the data row.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("vchtype");
    const std::pair<const char*, int> words[] = {{"jhd", 1},   {"xsthd", 5},  {"lsthd", 8},    {"wtthd", 30},
                                                 {"tld", 10},  {"cprkd", 11}, {"byd", 13},     {"zzcxd_in", 16},
                                                 {"jjd", 17},  {"jchrd", 20}};
    for (const auto& [w, k] : words) QTest::newRow(w) << QString::fromLatin1(w) << k;
  }
  void incoming_words_type_rows_of_their_kind() {
    QFETCH(QString, word);
    QFETCH(int, vchtype);
    shell::ScriptedPrompter prompts;
    Tserialinputin d;
    d.set_djbh("JH-1");
    open(d, word);
    // The padding must not reach the table: the number is expected back as "A1".
    d.type_sn("  A1 ");
    d.type_sn("A2");
    QCOMPARE(column(d.ADOQuery1, "sn"), (QStringList{"A1", "A2"}));
    QCOMPARE(serial_n, 2);
    // OK counts the typed rows into serial_count, then empties the goods code and sets the running
    // number serial_n back to 0. The rows stay in the table with update_flag 0.
    d.BitBtn1Click();
    QCOMPARE(serial_count, 2);
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(sp_info.spbm, QString());
    QCOMPARE(serial_n, 0);
    // Sorting by sn gives the typing order here, A1 then A2, so serialInputId must equal the loop
    // counter: 1, then 2.
    db::Query q = c().run("select vchtype, update_flag, tag, employee, djbh, serialInputId from serial order by sn");
    int n = 0;
    while (q.next()) {
      ++n;
      QCOMPARE(int(db::to_int64(q.value(0))), vchtype);
      QCOMPARE(int(db::to_int64(q.value(1))), 0);
      QCOMPARE(int(db::to_int64(q.value(2))), 0);
      QCOMPARE(q.value(3).toString(), QStringLiteral("1"));
      QCOMPARE(q.value(4).toString(), QStringLiteral("JH-1"));
      QCOMPARE(int(db::to_int64(q.value(5))), n);
    }
    QCOMPARE(n, 2);
  }

  // Each row describes one number X already in the table and the message that typing X again must
  // give. Role 2 with tag 0 refuses it, while role 2 with tag 8 lets it come back in. Role 5
  // refuses it with tag -1 but accepts it with tag -2.
  void incoming_refusals_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("fromSale");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("checkflag");
    QTest::addColumn<int>("vchtype");
    QTest::addColumn<QString>("message");  // empty: accepted
    // The two texts differ only in the final exclamation mark, which belongs to the opening stock
    // refusal, so the test also tells which check refused the number.
    const QString in = QStringLiteral("X 已经存在"), opening = QStringLiteral("X 已经存在!");
    for (const char* w : {"jhd", "lsthd", "tld", "cprkd", "byd", "zzcxd_in", "jjd", "jchrd"}) {
      QTest::addRow("%s in stock", w) << w << false << 2 << 0 << 0 << 0 << in;
      QTest::addRow("%s sold", w) << w << false << 2 << 8 << 0 << 0 << QString();
      QTest::addRow("%s opening", w) << w << false << 5 << -1 << 0 << 0 << opening;
    }
    QTest::newRow("jhd typed by another") << "jhd" << false << 0 << 0 << 0 << 1 << in;
    QTest::newRow("jhd in a draft") << "jhd" << false << 1 << 0 << 0 << 1 << in;
    QTest::newRow("jhd opening sold") << "jhd" << false << 5 << -2 << 0 << 0 << QString();
    QTest::newRow("xsthd in stock") << "xsthd" << false << 2 << 0 << 0 << 0 << in;
    QTest::newRow("xsthd sold") << "xsthd" << false << 2 << 8 << 0 << 0 << QString();
    QTest::newRow("xsthd opening") << "xsthd" << false << 5 << -1 << 0 << 0 << opening;
    QTest::newRow("xsthd typed") << "xsthd" << false << 0 << 0 << 0 << 5 << in;
    // With serial_xsthd_src set, a number in stock may be typed, while the next row shows that one
    // already copied (update_flag 0, checkflag 1) is still refused.
    QTest::newRow("xsthd from bill, in stock") << "xsthd" << true << 2 << 0 << 0 << 0 << QString();
    QTest::newRow("xsthd from bill, copied") << "xsthd" << true << 0 << 0 << 1 << 5 << in;
    QTest::newRow("xsthd from bill, opening") << "xsthd" << true << 5 << -1 << 0 << 0 << opening;
    QTest::newRow("wtthd in stock") << "wtthd" << false << 2 << 0 << 0 << 0 << in;
    QTest::newRow("wtthd consigned") << "wtthd" << false << 2 << 7 << 0 << 0 << QString();
  }
  void incoming_refusals() {
    QFETCH(QString, word);
    QFETCH(bool, fromSale);
    QFETCH(int, role);
    QFETCH(int, tag);
    QFETCH(int, checkflag);
    QFETCH(int, vchtype);
    QFETCH(QString, message);
    Row r{"X", role, tag};
    // A row of role 0 looks like a typed one, so it is given to operator 2. The count below asks
    // for operator 1 and therefore sees only what this dialog added.
    r.employee = role == 0 ? QStringLiteral("2") : QString();
    r.checkflag = checkflag;
    r.checkczy = checkflag ? QStringLiteral("1") : QString();
    r.vchtype = vchtype;
    add(c(), r);
    // Assigned for every data row, false included, because the variable is shared and would carry
    // a true over to the next row.
    serial_xsthd_src = fromSale;
    shell::ScriptedPrompter prompts;
    Tserialinputin d;
    open(d, word);
    d.type_sn("X");
    // Typing writes to the table at once, so the outcome can be counted without pressing OK. An
    // accepted number leaves two rows for X: the old one and the new one with update_flag 0.
    const int typed = int(db::to_int64(c().scalar("select count(*) from serial where update_flag=0 and employee='1'")));
    if (message.isEmpty()) {
      QVERIFY(prompts.messages().isEmpty());
      QCOMPARE(typed, 1);
    } else {
      QCOMPARE(prompts.messages(), QStringList{message});
      QCOMPARE(typed, 0);
    }
    // The input field is emptied after a refusal as well as after an accepted number.
    QCOMPARE(d.Edit1->text(), QString());
  }

  void incoming_empty_and_repeated_numbers() {
    shell::ScriptedPrompter prompts;
    Tserialinputin d;
    open(d, "xsthd");
    // Blank input is dropped without a message and without a row, whether it is spaces or nothing.
    d.type_sn("   ");
    d.type_sn("");
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(d.ADOQuery1.rowCount(), 0);
    // The same number twice on one line is refused for every kind.
    d.type_sn("R1");
    d.type_sn("R1");
    QCOMPARE(prompts.messages(), QStringList{"R1 已经存在"});
    QCOMPARE(d.ADOQuery1.rowCount(), 1);
  }

  void incoming_ok_cancel_and_close_box() {
    shell::ScriptedPrompter prompts;
    Tserialinputin d;
    d.set_djbh("JH-9");
    open(d, "jhd");
    d.type_sn("A");
    d.type_sn("B");
    d.BitBtn1Click();
    QCOMPARE(serial_count, 2);
    // 取 消 on the same line later removes everything typed under the number.
    open(d, "jhd");
    // OK has not turned the rows into saved ones: opening the line again lists A and B as typed
    // rows, which is why cancelling can still remove them together with C.
    QCOMPARE(column(d.ADOQuery1, "sn"), (QStringList{"A", "B"}));
    d.type_sn("C");
    d.BitBtn2->click();
    QCOMPARE(serial_count, 0);
    QCOMPARE(sns(c(), "1=1"), QStringList());
    // The close box is 取 消 too.
    open(d, "jhd");
    d.type_sn("D");
    // A deliberately wrong value: serial_count is already 0 from the cancel above, so without it
    // the check could not show that closing the window sets the count.
    serial_count = 7;
    d.close();
    QCOMPARE(serial_count, 0);
    QCOMPARE(sns(c(), "1=1"), QStringList());
  }

  void incoming_notes_and_deleting() {
    shell::ScriptedPrompter prompts;
    Tserialinputin d;
    open(d, "jhd");
    for (const char* s : {"A", "B", "C"}) d.type_sn(s);
    // The note is set in the dataset, not through SQL; the query after OK shows that it reached
    // the table.
    d.ADOQuery1.setValue(rowOf(d.ADOQuery1, "B"), "comment", QStringLiteral("外箱破损"));
    d.select_row(rowOf(d.ADOQuery1, "A"));
    d.BitBtn3Click();
    QCOMPARE(column(d.ADOQuery1, "sn"), (QStringList{"B", "C"}));
    QCOMPARE(serial_n, 3);  // the running number is not lowered
    d.BitBtn1Click();
    // The count comes from the rows that are left, B and C, and not from the running number, which
    // is still 3.
    QCOMPARE(serial_count, 2);
    QCOMPARE(c().scalar("select comment from serial where sn='B'").toString(), QStringLiteral("外箱破损"));
    open(d, "jhd");
    d.BitBtn4Click();
    QCOMPARE(d.ADOQuery1.rowCount(), 0);
    QCOMPARE(sns(c(), "1=1"), QStringList());
  }

  // The saved row has update_flag 1 and belongs to operator 2, but carries the document number
  // given to the dialog. It is listed and counted with the newly typed S2: 1 + 1 = 2.
  void incoming_draft_lists_and_counts_its_saved_rows() {
    Row saved{"S1", 1, 0};
    saved.djbh = "JH-5";
    saved.employee = "2";  // saved by someone else: the draft's rows go by document
    add(c(), saved);
    shell::ScriptedPrompter prompts;
    Tserialinputin d;
    d.set_djbh("JH-5");
    from_draft = 1;
    open(d, "jhd");
    QCOMPARE(column(d.ADOQuery1, "sn"), QStringList{"S1"});
    d.type_sn("S2");
    d.BitBtn1Click();
    QCOMPARE(serial_count, 2);
  }

  void two_operators_typing_never_touch_each_others_rows() {
    // Declared before the dialogs so that it is destroyed after them, since b works on this
    // connection.
    auto c2 = set->second_connection("ws2");
    shell::ScriptedPrompter prompts;
    Tserialinputin a, b;
    open(a, "jhd", "1");
    a.type_sn("A1");
    a.type_sn("A2");
    open(b, "jhd", "2", c2.get());
    QCOMPARE(b.ADOQuery1.rowCount(), 0);  // the other operator's rows are not listed
    b.type_sn("B1");
    b.type_sn("A1");  // but they are numbers already typed
    QCOMPARE(prompts.messages(), QStringList{"A1 已经存在"});
    b.BitBtn4Click();  // 删除全部: only b's own
    QCOMPARE(sns(c(), "1=1"), (QStringList{"A1", "A2"}));
    b.type_sn("B2");
    b.BitBtn1Click();
    QCOMPARE(serial_count, 1);
    a.BitBtn1Click();
    // a's count is A1 and A2. b's OK just before wrote 1 into the same variable, so the two checks
    // cannot be moved behind both clicks.
    QCOMPARE(serial_count, 2);
    // b's 取 消 deletes b's typed rows only.
    open(b, "jhd", "2", c2.get());
    // B2 went through an OK earlier but is still a typed row, so rejecting the reopened dialog
    // deletes it, while A1 and A2 stay.
    b.reject();
    QCOMPARE(sns(c(), "1=1"), (QStringList{"A1", "A2"}));
  }

  // ------------------------------------------------------------ outgoing

  // Goods G1: S1 in stock (01), S2 in stock (02), S3 opening (01), S4 sold,
  // S5 in stock but ticked by operator 9, C1 a receipt's copy for a return
  // and W1 a dispatch's copy for a settlement, both made for operator 1.
  void addStock(bool copies = true) {
    add(c(), {"S1", 2, 0, "01"});
    add(c(), {"S2", 2, 0, "02"});
    add(c(), {"S3", 5, -1, "01"});
    add(c(), {"S4", 2, 8, "01"});
    Row s5{"S5", 2, 0, "01"};
    // A tick is a pair of columns: checkflag 1 and the operator in checkczy. Tests that select by
    // checkczy alone rely on both being set together.
    s5.checkflag = 1;
    s5.checkczy = "9";
    add(c(), s5);
    // C1 and W1 already carry operator 1's tick. Tests that compare or count that operator's ticks
    // leave them out, or they would appear beside the numbers the test ticked.
    if (copies) {
      Row c1{"C1", 2, 0, "02"};
      c1.vchtype = 2;
      c1.checkflag = 1;
      c1.checkczy = "1";
      add(c(), c1);
      Row w1{"W1", 0, 0, "01"};
      w1.vchtype = 29;
      w1.checkflag = 1;
      w1.checkczy = "1";
      add(c(), w1);
    }
    // A number in stock under other goods, to show that listing and typing stay within the goods
    // code of the line.
    add(c(), {"O1", 2, 0, "01", {}, 0, 0, {}, 0, {}, "G2"});
  }

  void outgoing_listing_by_kind_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("fromSource");
    QTest::addColumn<QStringList>("listed");
    // C1, a return's copy, is offered only to the return that made it. A
    // line that issues from a warehouse is offered that warehouse's numbers.
    const QStringList all{"S1", "S2", "S3"};
    for (const char* w : {"xsd", "lsd", "wtfhd", "lld", "cprcd", "bsd", "zzcxd_out", "jjhcd", "jcd"})
      QTest::newRow(w) << w << false << QStringList{"S1", "S3"};
    // The settlement is not bound to warehouse 01, so S2 of warehouse 02 appears too. With its
    // source flag set it gets only W1, the dispatch's copy.
    QTest::newRow("wtjsd") << "wtjsd" << false << all;
    QTest::newRow("wtjsd from dispatch") << "wtjsd" << true << QStringList{"W1"};
    // A purchase return takes S2 from another warehouse but not S3, whose role 5 and tag -1 mark
    // it as opening stock.
    QTest::newRow("jhthd") << "jhthd" << false << QStringList{"S1", "S2"};
    QTest::newRow("jhthd from receipt") << "jhthd" << true << QStringList{"C1"};
    QTest::newRow("chykd from 01") << "chykd" << false << QStringList{"S1", "S3"};
  }
  void outgoing_listing_by_kind() {
    QFETCH(QString, word);
    QFETCH(bool, fromSource);
    QFETCH(QStringList, listed);
    addStock();
    // One data column drives both source flags; the kind word decides which of them counts. Both
    // are assigned on every row so that none keeps the value of the row before.
    serial_wtjs = fromSource;
    serial_jhthd_src = fromSource;
    serial_ckbm = "01";
    shell::ScriptedPrompter prompts;
    Tserialinputout d;
    open(d, word);
    QCOMPARE(column(d.ADOQuery1, "sn"), listed);
    // The list must be numbered 1 to n in display order without gaps: for S1 and S3 that is 1 and
    // 2, although S2 lies between them in the table.
    QStringList numbers;
    for (int i = 1; i <= listed.size(); ++i) numbers << QString::number(i);
    QCOMPARE(column(d.ADOQuery1, "serialInputId"), numbers);
    // Asks the table as well, because the numbering must be stored and not merely shown: for a
    // sale, S3 as the last of two has serialInputId 2.
    QCOMPARE(c().scalar("select serialInputId from serial where sn=?", {listed.last()}).toInt(), listed.size());
  }

  void outgoing_typing_by_kind_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("sale, in stock") << "xsd" << QStringList{"S1"} << QStringList{"S1"} << QStringList();
    QTest::newRow("sale, opening") << "xsd" << QStringList{"S3"} << QStringList{"S3"} << QStringList();
    // Typing a number selects it and does not toggle it: the second S1 leaves the tick in place.
    QTest::newRow("sale, twice") << "xsd" << QStringList{"S1", "S1"} << QStringList{"S1"} << QStringList();
    QTest::newRow("sale, unknown") << "xsd" << QStringList{"ZZ"} << QStringList() << QStringList{"ZZ 不存在"};
    QTest::newRow("sale, sold") << "xsd" << QStringList{"S4"} << QStringList() << QStringList{"S4 不存在"};
    // Only a number that is unknown or already sold brings a message. One that exists but cannot
    // be taken here, for its goods, its warehouse or another operator's tick, is passed over
    // silently.
    QTest::newRow("sale, other goods") << "xsd" << QStringList{"O1"} << QStringList() << QStringList();
    QTest::newRow("sale, another's tick") << "xsd" << QStringList{"S5"} << QStringList() << QStringList();
    QTest::newRow("sale, blank") << "xsd" << QStringList{"  "} << QStringList() << QStringList();
    QTest::newRow("sale, other warehouse") << "xsd" << QStringList{"S2"} << QStringList() << QStringList();
    QTest::newRow("requisition, other warehouse") << "lld" << QStringList{"S2", "S3"} << QStringList{"S3"}
                                                  << QStringList();
    QTest::newRow("transfer, opening") << "chykd" << QStringList{"S3"} << QStringList{"S3"} << QStringList();
    QTest::newRow("transfer, other warehouse") << "chykd" << QStringList{"S2"} << QStringList() << QStringList();
    QTest::newRow("return, opening") << "jhthd" << QStringList{"S3"} << QStringList() << QStringList();
    QTest::newRow("return, in stock") << "jhthd" << QStringList{"S2"} << QStringList{"S2"} << QStringList();
  }
  void outgoing_typing_by_kind() {
    QFETCH(QString, word);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, messages);
    addStock(false);
    serial_ckbm = "01";
    shell::ScriptedPrompter prompts;
    Tserialinputout d;
    open(d, word);
    for (const QString& s : typed) d.type_sn(s);
    QCOMPARE(prompts.messages(), messages);
    QCOMPARE(sns(c(), "checkflag=1 and checkczy='1' and spbm=?", {G}), ticked);
    d.BitBtn1Click();
    QCOMPARE(serial_count, ticked.size());
    // Whatever was typed, operator 9 must still hold the tick on S5.
    QCOMPARE(sns(c(), "checkczy='9'"), QStringList{"S5"});
  }

  // 确 定 counts the ticks the line may take: a tick left in another
  // warehouse (the header's warehouse was changed since) is not counted.
  void outgoing_count_is_the_warehouse_only() {
    addStock(false);
    // Sets operator 1's tick in warehouse 02 directly, as a sale from 01 would not offer S2.
    c().exec("update serial set checkflag=1, checkczy='1' where sn='S2'");
    shell::ScriptedPrompter prompts;
    Tserialinputout d;
    open(d, "xsd");
    QCOMPARE(column(d.ADOQuery1, "sn"), (QStringList{"S1", "S3"}));
    d.type_sn("S3");
    d.BitBtn1Click();
    QCOMPARE(serial_count, 1);
    // Now the case is reversed: S3 is still ticked in 01 and S2 in 02, so the operator holds two
    // ticks, but the line issuing from 02 counts only S2.
    serial_ckbm = "02";
    open(d, "xsd");
    QCOMPARE(column(d.ADOQuery1, "sn"), QStringList{"S2"});
    d.BitBtn1Click();
    QCOMPARE(serial_count, 1);
  }

  void outgoing_ticks_clear_and_cancel() {
    addStock();
    shell::ScriptedPrompter prompts;
    Tserialinputout d;
    open(d, "xsd");
    d.toggle_row(rowOf(d.ADOQuery1, "S1"));
    d.select_row(rowOf(d.ADOQuery1, "S3"));
    // The space key must toggle the selected row just as toggle_row does, so S3 has to be selected
    // first.
    QTest::keyClick(d.DBGrid1, Qt::Key_Space);
    // C1 and W1 are in the result although the sale does not list them, because addStock() ticked
    // them for operator 1. Clearing the choice below removes their ticks too.
    QCOMPARE(sns(c(), "checkczy='1' and spbm=?", {G}), (QStringList{"C1", "S1", "S3", "W1"}));
    d.toggle_row(rowOf(d.ADOQuery1, "S3"));  // unticked again
    QCOMPARE(sns(c(), "checkczy='1' and spbm=?", {G}), (QStringList{"C1", "S1", "W1"}));
    d.BitBtn4Click();  // 清空选择: every tick of the goods, but only the operator's own
    QCOMPARE(sns(c(), "checkflag=1"), QStringList{"S5"});
    d.BitBtn1Click();
    QCOMPARE(serial_count, 0);
    // 取 消 with a remembered number: ticks of rows without it stay.
    d.set_djbh("XS-1");
    open(d, "xsd");
    d.type_sn("S1");
    d.BitBtn2->click();
    QCOMPARE(serial_count, 0);
    QCOMPARE(sns(c(), "checkczy='1'"), QStringList{"S1"});
    // ... and without one, the ticks of rows that carry none go.
    d.set_djbh(QString());
    open(d, "xsd");
    d.close();
    QCOMPARE(sns(c(), "checkczy='1'"), QStringList());
    QCOMPARE(sns(c(), "checkczy='9'"), QStringList{"S5"});
  }

  void outgoing_search_is_literal() {
    // The numbers are picked to expose wildcards: "12" is part of A12 and B120 but not of D1%2,
    // and a percent sign taken as a pattern would match all four.
    for (const char* s : {"A12", "B120", "C13", "D1%2"}) add(c(), {s, 2, 0});
    c().exec("update serial set comment='红色' where sn='C13'");
    shell::ScriptedPrompter prompts;
    Tserialinputout d;
    open(d, "xsd");
    d.set_search("12", QString());
    QCOMPARE(column(d.ADOQuery1, "sn"), (QStringList{"A12", "B120"}));
    d.set_search("%", QString());
    QCOMPARE(column(d.ADOQuery1, "sn"), QStringList{"D1%2"});
    d.set_search(QString(), "红");
    QCOMPARE(column(d.ADOQuery1, "sn"), QStringList{"C13"});
    d.set_search(QString(), QString());
    QCOMPARE(d.ADOQuery1.rowCount(), 4);
    // The search window: 确定 hands over both texts, 取消 keeps the search.
    test::ModalScript script;
    // The handler has to be registered before BitBtn3Click, because the search window is modal and
    // the click returns only after it has been closed.
    script.on("Tserialfilter", [](QWidget* w) {
      auto* f = static_cast<Tserialfilter*>(w);
      // The spaces must be cut off, since the result has to be the same as for "12".
      f->Edit1->setText(" 12 ");
      f->Button1->click();
    });
    d.BitBtn3Click();
    QCOMPARE(column(d.ADOQuery1, "sn"), (QStringList{"A12", "B120"}));
    test::ModalScript script2;
    script2.on("Tserialfilter", [](QWidget* w) {
      auto* f = static_cast<Tserialfilter*>(w);
      // Cancelling discards the "C": the list keeps the matches of the previous search, and
      // result1 is left empty.
      f->Edit1->setText("C");
      f->Button2->click();
    });
    d.BitBtn3Click();
    QCOMPARE(column(d.ADOQuery1, "sn"), (QStringList{"A12", "B120"}));
    QCOMPARE(result1, QString());
  }

  void two_operators_ticking_one_number() {
    addStock(false);
    // Moves S2 into warehouse 01 so that both sales can offer it; otherwise operator 2 would have
    // nothing to tick once S1 is gone.
    c().exec("update serial set ckbm='01' where sn='S2'");
    auto c2 = set->second_connection("ws2");
    shell::ScriptedPrompter prompts;
    Tserialinputout a, b;
    open(a, "xsd", "1");
    open(b, "xsd", "2", c2.get());
    // Both see S1; the first tick wins, the second is told.
    a.toggle_row(rowOf(a.ADOQuery1, "S1"));
    // b's list was loaded before a ticked S1 and still shows it, so the conflict is found only
    // when b ticks. b is told and the row leaves b's list.
    b.toggle_row(rowOf(b.ADOQuery1, "S1"));
    QCOMPARE(prompts.messages(), QStringList{"S1 已被其他操作员选择"});
    QCOMPARE(rowOf(b.ADOQuery1, "S1"), -1);
    // Typing S1 gets b no further than ticking it did: only S2 ends up with operator 2.
    b.type_sn("S1");
    b.type_sn("S2");
    QCOMPARE(sns(c(), "checkczy='2'"), QStringList{"S2"});
    b.BitBtn4Click();  // b clears only b's ticks
    QCOMPARE(sns(c(), "checkczy='1'"), QStringList{"S1"});
    b.type_sn("S2");
    b.BitBtn1Click();
    QCOMPARE(serial_count, 1);
    a.BitBtn1Click();
    QCOMPARE(serial_count, 1);

    // The saves: each takes its own operator's ticks; a number that another
    // save took first refuses the whole save.
    serials::Take take;
    take.spbm = G;
    take.ckbm = "01";
    take.quantity = 1;
    take.prindxid = 11;
    take.vchtype = 4;
    take.vchlineno = 1;
    {
      db::Transaction t(c());
      c().lockTable("serial");  // as the save's header lock takes it
      serials::Outgoing out(c(), "1");
      // An empty string means success; otherwise the text is the reason for the refusal. take()
      // and finish() both have to pass before the commit.
      QCOMPARE(out.take(take), QString());
      QCOMPARE(out.finish(), QString());
      t.commit();
    }
    // Taking a number leaves two rows for it: the stock row with update_flag 2, now tagged 8, and
    // a row with update_flag 3 that carries the document's prindxid.
    QCOMPARE(c().scalar("select tag from serial where sn='S1' and update_flag=2").toInt(), 8);
    QCOMPARE(sns(c(), "update_flag=3 and prindxid=11"), QStringList{"S1"});
    // A stale tick on the number already taken (a workstation that ticked it
    // before the save cleared the tick) cannot take it again.
    c2->exec("update serial set checkflag=1, checkczy='2' where sn='S1' and update_flag=2");
    take.prindxid = 12;
    {
      // This block ends without a commit, so the transaction is rolled back when it goes out of
      // scope. The checks after it therefore find no row for 12 and both of operator 2's ticks
      // still in place.
      db::Transaction t(*c2);
      c2->lockTable("serial");
      serials::Outgoing out(*c2, "2");
      QCOMPARE(out.take(take), G + "商品库存数量不够。");
    }
    QCOMPARE(sns(c(), "prindxid=12"), QStringList());
    QCOMPARE(sns(c(), "checkczy='2'"), (QStringList{"S1", "S2"}));  // rolled back whole

    // A document window left by operator 2 forgets 2's typed rows and ticks only.
    add(c(), {"T1", 0, 0, "", "1"});
    add(c(), {"T2", 0, 0, "", "2"});
    c().exec("update serial set checkflag=1, checkczy='1' where sn='S3'");
    serials::forget_unsaved(*c2, "2");
    // Operator 2's ticks on S1 and S2 are gone, while S3 of operator 1 and S5 of operator 9
    // remain. Among the typed rows only T2 is removed.
    QCOMPARE(sns(c(), "checkflag=1"), (QStringList{"S3", "S5"}));
    QCOMPARE(sns(c(), "update_flag=0"), QStringList{"T1"});
  }

  // ------------------------------------------------------------ opening stock

  void opening_entry() {
    // The four rows differ in one respect each: P1 is opening stock of warehouse 02, P2 has role
    // 2, P3 is opening stock with tag -2, and P4 has role 6, a typed opening number, but belongs
    // to operator 2.
    add(c(), {"P1", 5, -1, "02"});  // opening stock in another warehouse
    add(c(), {"P2", 2, 0, "01"});   // brought in by a receipt
    add(c(), {"P3", 5, -2, "01"});  // opening, sold since
    Row other{"P4", 6, 0, "01"};
    other.employee = "2";
    add(c(), other);
    shell::ScriptedPrompter prompts;
    Tserialinputqc d;
    sel_ckbm = "01";
    open(d, QString());
    QCOMPARE(column(d.ADOQuery1, "sn"), QStringList{"P3"});
    d.type_sn("P1");
    d.type_sn("P4");
    // P2 is accepted although it is in stock through a receipt; only opening numbers, saved or
    // typed and whatever their warehouse or operator, are refused here.
    d.type_sn("P2");
    d.type_sn("Q1");
    QCOMPARE(prompts.messages(), (QStringList{"P1 已存在", "P4 已存在"}));
    QCOMPARE(sns(c(), "update_flag=6 and employee='1' and ckbm='01'"), (QStringList{"P2", "Q1"}));
    d.BitBtn1Click();
    QCOMPARE(serial_count, 2);  // typed here; P3 was sold, P4 is another operator's
    // 取 消 leaves the saved opening numbers of the warehouse.
    open(d, QString());
    d.type_sn("Q2");
    d.reject();
    QCOMPARE(serial_count, 1);
    // Rejecting removes P2 and Q1 as well as Q2: the earlier OK had left them as typed rows with
    // update_flag 6.
    QCOMPARE(sns(c(), "update_flag=6 and employee='1'"), QStringList());
    // 删除全部 takes the operator's typed numbers of every warehouse.
    Row typed2{"Q3", 6, 0, "02"};
    typed2.employee = "1";
    add(c(), typed2);
    open(d, QString());
    d.type_sn("Q4");
    d.BitBtn4Click();
    QCOMPARE(sns(c(), "update_flag=6"), QStringList{"P4"});
  }

  // ------------------------------------------------------------ displays

  void display_by_kind_data() {
    // Gives the update_flag and, where it matters, the vchtype by which each kind word finds a
    // document's numbers. A role of -1 marks words that must list nothing.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("vchtype");  // the kind the rows must carry; 0 any
    const std::tuple<const char*, int, int> words[] = {
        {"jhd", 2, 0},    {"xsd", 3, 0},         {"lsd", 3, 0},        {"jhthd", 9, 2},  {"xsthd", 10, 0},
        {"lsthd", 10, 0}, {"wtfhd", 3, 28},      {"wtjsd", 12, 0},     {"wtthd", 13, 30}, {"lld", 3, 9},
        {"tld", 2, 10},   {"cprkd", 2, 11},      {"cprcd", 3, 40},     {"chykd", 18, 0}, {"bsd", 19, 0},
        {"byd", 2, 13},   {"zzcxd_out", 3, 16},  {"zzcxd_in", 2, 16},  {"jjd", 2, 17},   {"jjhcd", 3, 18},
        {"jcd", 3, 19},   {"jchrd", 2, 20},      {"jhdd", -1, 0},      {"xsdd", -1, 0}};
    for (const auto& [w, r, k] : words) QTest::newRow(w) << QString::fromLatin1(w) << r << k;
  }
  void display_by_kind() {
    QFETCH(QString, word);
    QFETCH(int, role);
    QFETCH(int, vchtype);
    // Words that list nothing still get rows, with role 2, so the empty result comes from the word
    // and not from an empty table. Where any kind will do, 99 stands in for it.
    const int roleUsed = role < 0 ? 2 : role;
    const int kind = vchtype ? vchtype : 99;
    Row shown{"D2", roleUsed, -3};  // a reversed document still shows its numbers
    shown.prindxid = 7;
    shown.vchtype = kind;
    add(c(), shown);
    // D1 is added after D2 but expected first, so the check also covers sorting by number.
    Row first = shown;
    first.sn = "D1";
    first.tag = 0;
    add(c(), first);
    Row otherDoc = shown;
    otherDoc.sn = "D3";
    otherDoc.prindxid = 8;
    add(c(), otherDoc);
    Row otherKind = shown;
    otherKind.sn = "D4";
    // Whether D4 is shown depends on the kind column: for jhthd the rows have kind 2 and D4 has 3,
    // so it is left out; for jhd they have 99 and 100, and it is listed.
    otherKind.vchtype = kind + 1;
    add(c(), otherKind);
    Row otherRole = shown;
    otherRole.sn = "D5";
    otherRole.role = roleUsed + 100;
    add(c(), otherRole);
    // The display finds its document through this shared id, which must equal the prindxid of the
    // expected rows; D3 with 8 stays out.
    sel_id = 7;
    Tserialdisplay d;
    open(d, word);
    QStringList expected;
    if (role >= 0) expected = vchtype ? QStringList{"D1", "D2"} : QStringList{"D1", "D2", "D4"};
    QCOMPARE(column(d.ADOQuery1, "sn"), expected);
    d.BitBtn1->click();
    QCOMPARE(sp_info.spbm, QString());
  }

  void display_in_stock() {
    add(c(), {"N2", 2, 0, "01"});
    add(c(), {"N1", 5, -1, "02"});
    add(c(), {"N3", 2, 8, "01"});
    add(c(), {"N4", 5, -2, "01"});
    Tserialdisplaynoprindx d;
    // This display takes its goods code from para2, and an empty sel_ckbm means every warehouse.
    // N3 and N4 stay out because their tags, 8 and -2, mark them as sold.
    para2 = G;
    sel_ckbm.clear();
    open(d, QString());
    QCOMPARE(column(d.ADOQuery1, "sn"), (QStringList{"N1", "N2"}));
    // The numbering follows the sorted list, not the insertion order: N1 was added second but gets
    // 1.
    QCOMPARE(column(d.ADOQuery1, "serialInputId"), (QStringList{"1", "2"}));
    d.accept();
    sel_ckbm = "01";
    open(d, QString());
    QCOMPARE(column(d.ADOQuery1, "sn"), QStringList{"N2"});
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the choice dialog
  // with a few rows, one ticked, on a real display.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    addStock(false);
    c().exec("update serial set comment='外包装完好' where sn='S2'");
    Tserialinputout d;
    open(d, "xsd");
    d.toggle_row(rowOf(d.ADOQuery1, "S1"));
    // Only puts text into the field for the picture; the number is not entered, so S3 is not
    // ticked.
    d.Edit1->setText("S3");
    // The window must be on the screen before it is captured; the short wait after activating it
    // lets the repaint finish.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Tserialinputout.png"));
  }
};

TALLYRA_TEST_MAIN(SerialsTest)
#include "dbtest_serials.moc"
