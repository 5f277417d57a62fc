// Splitting a saved document line: the refusals, the two lines on each line
// table, the line number of the new line and a failed write.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/numberedit.h"
#include "schema/schema.h"
#include "shell/dialogs/tcfdj.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

// Compared as whole strings with what the prompter collected, so a change of wording in the dialog
// has to be made here too.
const QString kNotPositive = QStringLiteral("拆分的数量不能小于等于0。");
const QString kNoMatch = QStringLiteral("拆分的数量加起来与原数量不符。");

// These two say which optional columns a line table is given and read back with here. Only xsd and
// lsd get a warehouse, and only lsd goes without a tax flag.
bool has_warehouse(const QString& table) { return table == "xsd" || table == "lsd"; }
bool has_taxflag(const QString& table) { return table != "lsd"; }

// Rounding to 6 decimals before printing lets stored values and sums made by the database be
// compared as text, without binary noise in the last digits.
QString num(const QVariant& v) { return text::plain_number(text::round6(db::to_double(v))); }

}  // namespace

// The split tests share one path: lines() seeds the table of a kind, show() fills the shared
// values and opens the dialog, the parts are entered and confirmed, and the rows are read back as
// space-joined strings. The dialog reports through result_flag, 1 for a split done and 0
// otherwise.
class TcfdjTest : public QObject {
  Q_OBJECT
 private:
  // Made anew by init() before each test and each data row, and dropped by cleanup(), so line
  // numbers and triggers of one row never reach the next. c() is valid only in between.
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Document 50 with lines 1 to 4 (line 2 the one split) and document 51
  // with one line, in the line table of the kind.
  void lines(const QString& table, double sl, double je, double zkje, double sj, double hsje, const QVariant& scrq) {
    // Prices are the same on every line: 10 less 10% is 9, and with 17% tax 10.53. The amounts
    // passed in have to fit them, as 5 pieces give 50, 45, 7.65 and 52.65.
    const QString insert = QString("insert into %1 (id, hh, spbm, ph, scrq, sl, dj, je, zk, zkdj, zkje, sll, sj, hsdj, "
                                   "hsje, bz, kpje, cbjj, yyid, yyhh, fzsl) values "
                                   "(?, ?, ?, ?, ?, ?, 10, ?, 0.9, 9, ?, 17, ?, 10.53, ?, ?, ?, 6.5, ?, ?, ?)")
                               .arg(table);
    // The lines are of posted documents: a split reads the line with its header.
    c().exec("insert into prindx (id, rq, djlx, draft, hcbz, hcd) values (50, '2026-03-01 00:00:00', 0, 0, 0, 0), "
             "(51, '2026-03-01 00:00:00', 0, 0, 0, 0)");
    for (int hh : {1, 3, 4}) c().exec(insert, {50, hh, "G2", "", QVariant(), 1, 10, 9, 1.53, 10.53, "", 0, 0, 0, 0});
    // The invoiced amount is set to the full hsje, and the source line (40, 3) and second-unit
    // quantity 2.5 are filled, so that a value copied or cleared wrongly shows up in kept().
    c().exec(insert, {50, 2, "G1", "P-7", scrq, sl, je, zkje, sj, hsje, "备注", hsje, 40, 3, 2.5});
    c().exec(insert, {51, 1, "G1", "", QVariant(), 1, 10, 9, 1.53, 10.53, "", 0, 0, 0, 0});
    if (has_warehouse(table))
      c().exec(QString("update %1 set ckbm='K1', ckmc='一号库' where id=50 and hh=2").arg(table));
    if (has_taxflag(table)) c().exec(QString("update %1 set taxflag='Y' where id=50 and hh=2").arg(table));
  }
  // Sets the shared values as the cost reports do and shows the dialog.
  void show(Tcfdj& d, int kind, int hh, double total) {
    // The shared values have to be in place before d.show(), because the dialog gets its document,
    // line and total from them and not through arguments.
    open_id = 50;
    cfdj_para1 = kind;
    cfdj_para2 = hh;
    para1 = "G1";
    para2 = "指定批次商品";
    para3 = "P-7";
    para5 = "6.5";
    // The production date and warehouse of line 2 as stored.
    const QString table = shell::split_line_table(kind);
    const QVariant scrq = c().scalar(QString("select scrq from %1 where id=50 and hh=2").arg(table));
    para4 = scrq.isNull() ? QString() : db::to_date(scrq).toString("yyyy-MM-dd");
    para6 = has_warehouse(table) ? "K1" : "";
    result_price = total;
    // 9 is neither of the dialog's results, so a 0 found after showing proves that the dialog
    // reset the flag itself.
    result_flag = 9;
    d.show();
  }
  QString amounts(const QString& table, qint64 id, int hh) {
    db::Query q = c().run(QString("select sl, je, zkje, sj, hsje from %1 where id=? and hh=?").arg(table), {id, hh});
    if (!q.next()) return "<none>";
    QStringList out;
    for (int i = 0; i < 5; ++i) out << num(q.value(i));
    return out.join(' ');
  }
  // For the 5-piece line and its three neighbours this gives "4 8 80 72 12.24 84.24". A split may
  // change only the first number.
  QString document_sums(const QString& table) {
    db::Query q = c().run(
        QString("select count(*), sum(sl), sum(je), sum(zkje), sum(sj), sum(hsje) from %1 where id=50").arg(table));
    q.next();
    QStringList out;
    for (int i = 0; i < 6; ++i) out << num(q.value(i));
    return out.join(' ');
  }
  // What the new line copies, keeps empty or takes from the line.
  QString kept(const QString& table, int hh) {
    db::Query q = c().run(QString("select * from %1 where id=50 and hh=?").arg(table), {hh});
    if (!q.next()) return "<none>";
    const QVariant scrq = q.value("scrq");
    QStringList out{q.value("spbm").toString(), q.value("ph").toString(),
                    scrq.isNull() ? "<null>" : db::to_date(scrq).toString("yyyy-MM-dd")};
    // The order matters: kpje and fzsl come last here and the remark right after them, so the
    // caller can swap all three with one text replacement.
    for (const char* f : {"cbjj", "dj", "zk", "zkdj", "sll", "hsdj", "yyid", "yyhh", "kpje", "fzsl"})
      out << num(q.value(f));
    out << q.value("bz").toString();
    if (has_warehouse(table)) out << q.value("ckbm").toString() + "/" + q.value("ckmc").toString();
    if (has_taxflag(table)) out << q.value("taxflag").toString();
    return out.join(' ');
  }
  // Typed as an operator does: Enter moves on, the last Enter presses 确定.
  void type_parts(Tcfdj& d, const QString& q1, const QString& q2) {
    // Focus and key presses depend on the window being active, so this waits for it before looking
    // at the focus widget.
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.Edit2);
    QTest::keyClicks(d.Edit2, q1);
    QTest::keyClick(d.Edit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.Edit3);
    // Enter in a quantity field must only move the focus. A default button reacting to it would
    // close the dialog with the second part still missing.
    QVERIFY(d.isVisible());
    QTest::keyClicks(d.Edit3, q2);
    QTest::keyClick(d.Edit3, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.BitBtn1);
    QVERIFY(d.isVisible());
    QTest::keyClick(d.BitBtn1, Qt::Key_Return);
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanup() {
    // The shared values outlive the dialog, so they are reset here or the next test would start
    // with this one's document and result.
    reset_shared_state();
    set.reset();
  }

  void splits_each_line_table_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("line");  // sl je zkje sj hsje of line 2
    QTest::addColumn<QVariant>("scrq");
    QTest::addColumn<QString>("q1");
    QTest::addColumn<QString>("q2");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const QString line = "5 50 45 7.65 52.65";
    const QVariant date("2026-03-01 00:00:00");
    // Three fifths of each amount go to the first part and two fifths to the second: 7.65 of tax
    // gives 4.59 and 3.06.
    const QString first = "3 30 27 4.59 31.59";
    const QString second = "2 20 18 3.06 21.06";
    QTest::newRow("purchase return") << 2 << "jhthd" << line << date << "3" << "2" << first << second;
    QTest::newRow("sales bill") << 4 << "xsd" << line << date << "3" << "2" << first << second;
    QTest::newRow("sales return") << 5 << "xsthd" << line << date << "3" << "2" << first << second;
    QTest::newRow("retail bill") << 7 << "lsd" << line << date << "3" << "2" << first << second;
    QTest::newRow("retail return") << 8 << "lsthd" << line << date << "3" << "2" << first << second;
    // 0.1 + 0.2 is not 0.3 in binary; at 6 decimals it is.
    QTest::newRow("parts adding up at 6 decimals, no production date")
        << 4 << "xsd" << "0.3 3 2.7 0.46 3.16" << QVariant() << "0.1" << "0.2" << "0.1 1 0.9 0.15 1.05"
        << "0.2 2 1.8 0.31 2.11";
  }
  void splits_each_line_table() {
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, line);
    QFETCH(QVariant, scrq);
    QFETCH(QString, q1);
    QFETCH(QString, q2);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QCOMPARE(shell::split_line_table(kind), table);
    const QStringList v = line.split(' ');
    lines(table, v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(), scrq);
    // The totals, the other document's line and the copied fields are taken before the dialog
    // opens, since the split changes the table they are compared with.
    const QString sums = document_sums(table);
    const QString other = amounts(table, 51, 1);
    QString copied = kept(table, 2);
    shell::ScriptedPrompter p;
    Tcfdj d;
    show(d, kind, 2, v[0].toDouble());
    QCOMPARE(result_flag, 0);
    QCOMPARE(d.Edit1->text(), v[0]);
    type_parts(d, q1, q2);
    // An empty list shows that the split went through without any message.
    QCOMPARE(p.messages(), QStringList());
    QCOMPARE(result_flag, 1);
    QVERIFY(!d.isVisible());
    QCOMPARE(amounts(table, 50, 2), first);
    QCOMPARE(amounts(table, 50, 5), second);
    // Each part carries the cost amount of its own quantity.
    for (const auto& [hh, q] : {std::pair{2, q1}, std::pair{5, q2}})
      QCOMPARE(num(c().scalar(QString("select cbje from %1 where id=50 and hh=?").arg(table), {hh})),
               num(schema::cost_amount(q.toDouble(), 6.5)));
    // The line keeps its remark, invoiced amount and second-unit quantity;
    // the new line copies goods, batch, prices, tax rate, source line,
    // warehouse and tax flag and leaves the rest empty.
    QCOMPARE(kept(table, 2), copied);
    // Turns the old line's invoiced amount, second-unit quantity and remark into 0, 0 and empty,
    // as the new line must have them. The second replacement serves the row whose hsje is 3.16;
    // the one that finds nothing leaves the text as it is.
    copied = copied.replace("52.65 2.5 备注", "0 0 ").replace("3.16 2.5 备注", "0 0 ");
    QCOMPARE(kept(table, 5), copied);
    // Same count plus one, same totals; the other document is untouched.
    QStringList expected = sums.split(' ');
    expected[0] = QString::number(expected[0].toInt() + 1);
    // Rounding to cents must lose nothing: in the row of 0.3 pieces, tax of 0.46 becomes 0.15 and
    // 0.31, and 3.16 becomes 1.05 and 2.11.
    QCOMPARE(document_sums(table), expected.join(' '));
    QCOMPARE(amounts(table, 51, 1), other);
  }

  // The line split again keeps splitting its rest; the earlier new line stays.
  void split_again_takes_the_next_number() {
    lines("xsd", 5, 50, 45, 7.65, 52.65, QVariant("2026-03-01 00:00:00"));
    {
      Tcfdj d;
      show(d, 4, 2, 5);
      d.Edit2->setText("3");
      d.Edit3->setText("2");
      d.BitBtn1->click();
      QCOMPARE(result_flag, 1);
    }
    Tcfdj d;
    show(d, 4, 2, 3);
    d.Edit2->setText("1");
    d.Edit3->setText("2");
    d.BitBtn1->click();
    QCOMPARE(result_flag, 1);
    QCOMPARE(amounts("xsd", 50, 2), QStringLiteral("1 10 9 1.53 10.53"));
    QCOMPARE(amounts("xsd", 50, 5), QStringLiteral("2 20 18 3.06 21.06"));
    QCOMPARE(amounts("xsd", 50, 6), QStringLiteral("2 20 18 3.06 21.06"));
  }

  void refuses_and_writes_nothing_data() {
    QTest::addColumn<QString>("q1");
    QTest::addColumn<QString>("q2");
    QTest::addColumn<QString>("message");
    // 0 and 5 do add up to the total, as do the next two rows, so only the check for positive
    // parts can refuse them.
    QTest::newRow("first part 0") << "0" << "5" << kNotPositive;
    QTest::newRow("second part left empty") << "5" << "" << kNotPositive;
    QTest::newRow("negative part") << "-1" << "6" << kNotPositive;
    QTest::newRow("parts short of the total") << "2" << "2" << kNoMatch;
    // The sum 5.000001 is off in the sixth decimal, the last one that still counts, while 0.1 +
    // 0.2 against 0.3 passes above.
    QTest::newRow("parts over by a millionth") << "3" << "2.000001" << kNoMatch;
  }
  void refuses_and_writes_nothing() {
    QFETCH(QString, q1);
    QFETCH(QString, q2);
    QFETCH(QString, message);
    lines("lsd", 5, 50, 45, 7.65, 52.65, QVariant());
    // A text of the whole database, not just of lsd, so a write to any other table would be
    // noticed as well.
    const QString before = test::database_text(c());
    shell::ScriptedPrompter p;
    Tcfdj d;
    show(d, 7, 2, 5);
    d.Edit2->setText(q1);
    d.Edit3->setText(q2);
    d.BitBtn1->click();
    QCOMPARE(p.messages(), QStringList{message});
    // After a refusal the dialog stays open for another try, and leaving it by the other button
    // still reports 0.
    QVERIFY(d.isVisible());
    QCOMPARE(result_flag, 0);
    QCOMPARE(test::database_text(c()), before);
    d.BitBtn2->click();
    QCOMPARE(result_flag, 0);
  }

  void failed_write_keeps_the_lines_data() {
    QTest::addColumn<int>("hh");
    QTest::addColumn<bool>("refuse_insert");
    QTest::newRow("new line refused after the line was written") << 2 << true;
    QTest::newRow("no such line") << 9 << false;
  }
  void failed_write_keeps_the_lines() {
    QFETCH(int, hh);
    QFETCH(bool, refuse_insert);
    lines("jhthd", 5, 50, 45, 7.65, 52.65, QVariant());
    // The trigger is made only after lines() has run, as it refuses every insert into the table,
    // including those of the test's own rows.
    if (refuse_insert) {
      if (c().engine() == db::Engine::SQLite) {
        c().execDirect("create trigger refuse before insert on jhthd begin select raise(abort, 'refused'); end");
      } else {
        // PostgreSQL runs a trigger through a function, which must exist first; SQLite takes the
        // body in the trigger itself.
        c().execDirect("create function refuse() returns trigger as $$ begin raise exception 'refused'; end $$ "
                       "language plpgsql");
        c().execDirect("create trigger refuse before insert on jhthd for each row execute function refuse()");
      }
    }
    const QString before = test::database_text(c());
    shell::ScriptedPrompter p;
    Tcfdj d;
    show(d, 2, hh, 5);
    d.Edit2->setText("3");
    d.Edit3->setText("2");
    d.BitBtn1->click();
    // Only the number of messages is checked, since the two cases fail for different reasons.
    QCOMPARE(p.messages().size(), 1);
    QCOMPARE(result_flag, 0);
    QVERIFY(d.isVisible());
    // The transaction must be closed as well as undone, or later work on this connection would run
    // inside it.
    QVERIFY(!c().inTransaction());
    QCOMPARE(test::database_text(c()), before);
  }

  void reads_through_the_line_index() {
    for (int kind : {2, 4, 5, 7, 8}) {
      const QString table = shell::split_line_table(kind);
      // An empty result means that the plan has no full scan. The two queries cover finding one
      // line by id and hh, and going through the lines of one document by id alone.
      QCOMPARE(test::full_scan_in_plan(c(), QString("select sl, je from %1 where id=? and hh=?").arg(table), {50, 2}),
               QString());
      QCOMPARE(test::full_scan_in_plan(c(), QString("select count(*) from %1 where id=?").arg(table), {50}), QString());
    }
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh).
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    lines("xsd", 5, 50, 45, 7.65, 52.65, QVariant("2026-03-01 00:00:00"));
    Tcfdj d;
    show(d, 4, 2, 5);
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    QTest::keyClicks(d.Edit2, "3");
    QTest::keyClick(d.Edit2, Qt::Key_Return);
    // No Enter follows the second part, so the picture shows both quantities filled in and nothing
    // is written.
    QTest::keyClicks(d.Edit3, "2");
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Tcfdj.png"));
  }
};

// The class is declared in a source file, so the moc output is included below it; without that its
// meta-object would be missing at link time.
TALLYRA_TEST_MAIN(TcfdjTest)
#include "dbtest_tcfdj.moc"
