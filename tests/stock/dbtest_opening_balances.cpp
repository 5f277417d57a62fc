// Opening values of goods lent out, borrowed in and consigned, entered in the
// edit dialogs: what a new, an untouched and a posted row hold after each
// change, the questions and their answers, and that a posting made meanwhile
// on another workstation is kept.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/numberedit.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "stock/borrowed/tjcsp.h"
#include "stock/borrowed/twtsp.h"
#include "tests/support/fixture.h"

namespace {

// Fills the opening-value dialogs of three tables by keyboard, presses the save button and
// compares the stored columns, the prompts shown and whether the dialog closed. The dialogs work
// on the one key P1/G1: add_row seeds the stored row, open_edit shows the dialog, type enters the
// figures and stored reads them back. A ScriptedPrompter, set up before the click, gives the
// answers and records the texts. The main test runs from a table of cases; the others cover the
// boxes, a change from a second connection and the use of the key.
const char* const kLentNegative = "借出商品数量为负值，是否继续？";
const char* const kBorrowedNegative = "借入商品数量为负值，是否继续？";
const char* const kConsignedNegative = "代销商品数量为负值，是否继续？";
const char* const kZeroCost = "期初成本单价为零，是否继续？";
const char* const kZeroConsign = "代销单价为零，是否继续？";
// Shown as a message: the cases that expect it script no answer.
const char* const kNegativeValues = "数量、单价、金额不能为负值。";

// "col=value col=value ..."
QList<QPair<QString, QString>> pairs(const QString& spec) {
  // A list rather than a map, so boxes are typed into in the order written.
  QList<QPair<QString, QString>> out;
  for (const QString& p : spec.split(' ', Qt::SkipEmptyParts)) {
    const int eq = static_cast<int>(p.indexOf('='));
    out.append({p.left(eq), p.mid(eq + 1)});
  }
  return out;
}

}  // namespace

class OpeningBalancesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Any name other than the first two opens the wtdxtz dialog.
  stock::OpeningEdit* edit_for(const QString& table) {
    if (table == "jcsptz") return shell::window<Tjcsp1>();
    if (table == "jjsptz") return shell::window<Tjrsp1>();
    return shell::window<Twtsp1>();
  }
  void add_row(const QString& table, const QString& spec) {
    QStringList cols{"dwbm", "spbm"};
    QVariantList values{"P1", "G1"};
    for (const auto& [col, value] : pairs(spec)) {
      cols << col;
      values << value.toDouble();
    }
    // One placeholder per column, with the last comma cut off: the two key columns and "qcsl=5
    // sl=5" give "?,?,?,?". Table and column names cannot be bound as values, so they are put into
    // the text.
    c().exec(QString("insert into %1 (%2) values (%3)")
                 .arg(table, cols.join(','), QString("?,").repeated(cols.size()).chopped(1)),
             values);
  }
  int rows(const QString& table) {
    return int(db::to_int64(c().scalar(QString("select count(*) from %1").arg(table))));
  }
  double stored(const QString& table, const QString& col) {
    return db::to_double(c().scalar(QString("select %1 from %2 where dwbm='P1' and spbm='G1'").arg(col, table)));
  }
  // Typed over what the box shows, as a user does.
  static void type(QLineEdit* e, const QString& text) {
    // Backspace on the selection empties the box even when the new text is empty, and key events
    // let the dialog react as it does to typing.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
  }
  stock::OpeningEdit* open_edit(const QString& table) {
    stock::OpeningEdit* w = edit_for(table);
    w->set_target("P1", "G1");
    w->show();
    return w;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    reset_shared_state();
    czy_id = 1;
    // Set after the reset. Four decimals make an average of 10 / 3 come out as 3.3333 in the cases
    // below.
    sys_config.djxs_format = "0.####";
    c().exec("insert into wldwbm (dwbm, dwmc) values ('P1', '华联超市')");
    c().exec("insert into spbm (spbm, spmc) values ('G1', '扳手')");
  }
  void cleanup() {
    // The windows go before the account set they work on.
    shell::clear_windows();
    set.reset();
  }

  void entering_opening_values_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("before");    // the row as stored, empty for none
    QTest::addColumn<QString>("typed");     // box=value
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("prompts");  // questions and messages, in order
    QTest::addColumn<QString>("after");     // columns checked; empty: the row is as before
    // Tells the two kinds of empty "after" apart: a refusal leaves the dialog open, an unchanged
    // row closes it without a write.
    QTest::addColumn<bool>("closed");

    const QStringList none;
    // The lent and borrowed ledgers differ only in the question's text.
    const struct {
      const char* table;
      const char* negative;
    } ledgers[] = {{"jcsptz", kLentNegative}, {"jjsptz", kBorrowedNegative}};
    // The running figures differ from the opening ones (4 and 8 against 10 and 20), so a shift and
    // an overwrite give different results.
    const QString posted = "qcsl=10 qccbjj=2 qccbje=20 sl=4 cbjj=2 cbje=8 gzbz=1";
    for (const auto& l : ledgers) {
      const QString t = l.table;
      auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(t + ": " + name)) << t; };
      row("new row: running values equal the opening ones")
          << "" << "qcsl=10 qccbjj=2.5" << none << none
          << "qcsl=10 qccbjj=2.5 qccbje=25 sl=10 cbjj=2.5 cbje=25 gzbz=0" << true;
      // 3 × 1.234 is 3.702, stored as 3.7. The unit cost stays as typed and is not worked back
      // from the rounded amount, which would give 1.2333.
      row("amount rounded to cents") << "" << "qcsl=3 qccbjj=1.234" << none << none
                                     << "qcsl=3 qccbje=3.7 sl=3 cbje=3.7 cbjj=1.234" << true;
      row("unposted row takes the new values whole")
          << "qcsl=5 qccbjj=2 qccbje=10 sl=5 cbjj=2 cbje=10 gzbz=0" << "qcsl=8 qccbjj=2" << none << none
          << "qcsl=8 qccbje=16 sl=8 cbje=16 cbjj=2" << true;
      // Quantity 4 + (12 - 10) = 6 and amount 8 + (24 - 20) = 12, so the average stays 12 / 6 = 2.
      row("posted row shifts by the change") << posted << "qcsl=12 qccbjj=2" << none << none
                                             << "qcsl=12 qccbje=24 sl=6 cbje=12 cbjj=2 gzbz=1" << true;
      // The opening amount 12 × 2.5 = 30 adds 10 to the running 8; 18 / 6 gives 3, neither the old
      // cost nor the typed one.
      row("posted row: new unit cost, average recomputed")
          << posted << "qcsl=12 qccbjj=2.5" << none << none << "qcsl=12 qccbje=30 sl=6 cbje=18 cbjj=3" << true;
      // The opening amount stays 20, so the running 10 is now spread over 5 - 2 = 3 and the
      // average is cut to 3.3333.
      row("posted row: average through the price mask")
          << "qcsl=10 qccbjj=2 qccbje=20 sl=5 cbjj=2 cbje=10 gzbz=1" << "qcsl=8 qccbjj=2.5" << none << none
          << "qcsl=8 qccbje=20 sl=3 cbje=10 cbjj=3.3333" << true;
      // 4 + (6 - 10) = 0 leaves nothing to divide by, so cbjj keeps its 2, while the amount 8 +
      // (18 - 20) = 6 remains.
      row("posted row coming to 0 keeps its average") << posted << "qcsl=6 qccbjj=3" << none << none
                                                      << "qcsl=6 qccbje=18 sl=0 cbje=6 cbjj=2" << true;
      // 4 + (2 - 10) = -4 and 8 + (4 - 20) = -8; the average -8 / -4 is still 2.
      row("posted row below 0, Yes") << posted << "qcsl=2 qccbjj=2" << QStringList{"yes"}
                                     << QStringList{l.negative} << "qcsl=2 qccbje=4 sl=-4 cbje=-8 cbjj=2" << true;
      row("posted row below 0, No") << posted << "qcsl=2 qccbjj=2" << QStringList{"no"}
                                    << QStringList{l.negative} << "" << false;
      row("no unit cost, Yes") << "" << "qcsl=5 qccbjj=0" << QStringList{"yes"} << QStringList{kZeroCost}
                               << "qcsl=5 qccbje=0 sl=5 cbje=0" << true;
      row("no unit cost, No") << "" << "qcsl=5 qccbjj=0" << QStringList{"no"} << QStringList{kZeroCost} << ""
                              << false;
      row("negative quantity") << "" << "qcsl=-1 qccbjj=2" << none << QStringList{kNegativeValues} << "" << false;
      row("negative unit cost") << posted << "qcsl=10 qccbjj=-2" << none << QStringList{kNegativeValues} << ""
                                << false;
      // sl is 7 although qcsl is 5; writing this unposted row would set it to 5, so a 7 left in
      // place shows that nothing was written.
      row("unchanged row writes nothing")
          << "qcsl=5 qccbjj=2 qccbje=10 sl=7 cbjj=2 cbje=14 gzbz=0" << "qcsl=5 qccbjj=2" << none << none << ""
          << true;
      // With no stored row yet, saving untouched boxes still writes a row of zeros.
      row("unchanged new row is written") << "" << "" << none << none
                                          << "qcsl=0 qccbje=0 sl=0 cbje=0 gzbz=0" << true;
    }
    const QString consigned = "qcsl=10 qccbjj=2 qccbje=20 qcdxjj=3 qcdxje=30 sl=4 cbjj=2 cbje=8 dxjj=3 dxje=12 gzbz=1";
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name) << QString("wtdxtz"); };
    row("wtdxtz: new row") << "" << "qcsl=10 qccbjj=2.5 qcdxjj=4" << none << none
                           << "qcsl=10 qccbje=25 qcdxje=40 sl=10 cbje=25 dxje=40 cbjj=2.5 dxjj=4 gzbz=0" << true;
    // Each amount shifts by its own change: cbje 8 + (24 - 20) = 12 and dxje 12 + (42 - 30) = 24,
    // which over sl 6 give 2 and 4.
    row("wtdxtz: posted row shifts both amounts") << consigned << "qcsl=12 qccbjj=2 qcdxjj=3.5" << none << none
                                                  << "qcsl=12 qccbje=24 qcdxje=42 sl=6 cbje=12 dxje=24 cbjj=2 dxjj=4"
                                                  << true;
    row("wtdxtz: posted row below 0, Yes")
        << "qcsl=10 qccbjj=2 qccbje=20 qcdxjj=3 qcdxje=30 sl=4 cbjj=2 cbje=8 dxjj=3 dxje=12 gzbz=1"
        << "qcsl=2 qccbjj=2 qcdxjj=3" << QStringList{"yes"} << QStringList{kConsignedNegative}
        << "qcsl=2 sl=-4 cbje=-8 dxje=-12 cbjj=2 dxjj=3" << true;
    row("wtdxtz: posted row below 0, No") << consigned << "qcsl=2 qccbjj=2 qcdxjj=3" << QStringList{"no"}
                                          << QStringList{kConsignedNegative} << "" << false;
    row("wtdxtz: no prices, Yes twice") << "" << "qcsl=5 qccbjj=0 qcdxjj=0" << QStringList{"yes", "yes"}
                                        << QStringList{kZeroCost, kZeroConsign} << "qcsl=5 sl=5 cbje=0 dxje=0" << true;
    row("wtdxtz: no consignment price, No") << "" << "qcsl=5 qccbjj=2 qcdxjj=0" << QStringList{"no"}
                                            << QStringList{kZeroConsign} << "" << false;
    // With a quantity of 0, missing prices raise no question.
    row("wtdxtz: nothing held asks nothing") << "" << "qcsl=0 qccbjj=0 qcdxjj=0" << none << none
                                             << "qcsl=0 sl=0 gzbz=0" << true;
    row("wtdxtz: negative consignment price") << "" << "qcsl=5 qccbjj=2 qcdxjj=-1" << none
                                              << QStringList{kNegativeValues} << "" << false;
  }
  void entering_opening_values() {
    QFETCH(QString, table);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, prompts);
    QFETCH(QString, after);
    QFETCH(bool, closed);
    if (!before.isEmpty()) add_row(table, before);
    shell::ScriptedPrompter p;
    for (const QString& a : answers) p.answer(a);
    stock::OpeningEdit* w = open_edit(table);
    // The expected state follows from the seeded row alone: none is New, gzbz=1 is Posted, gzbz=0
    // is Unposted.
    QVERIFY(w->state() == (before.isEmpty()               ? stock::BalanceState::New
                           : before.contains("gzbz=1") ? stock::BalanceState::Posted
                                                       : stock::BalanceState::Unposted));
    for (const auto& [box, value] : pairs(typed)) type(w->findChild<QLineEdit*>(box), value);
    w->BitBtn1->click();
    QStringList shown;
    for (const auto& e : p.entries()) shown << e.text;
    // Compares number and order too, so an unexpected question fails the case.
    QCOMPARE(shown, prompts);
    QCOMPARE(w->isVisible(), !closed);
    QCOMPARE(w->saved(), closed && !after.isEmpty());
    if (after.isEmpty()) {
      // Nothing written: the row is as it was (or still missing).
      QCOMPARE(rows(table), before.isEmpty() ? 0 : 1);
      for (const auto& [col, value] : pairs(before)) QCOMPARE(stored(table, col), value.toDouble());
    } else {
      QCOMPARE(rows(table), 1);
      for (const auto& [col, value] : pairs(after)) {
        // Leaves room for floating-point noise in the shifted amounts, yet an unrounded 3.33333
        // would still fail against 3.3333.
        if (qAbs(stored(table, col) - value.toDouble()) > 1e-9)
          QFAIL(qPrintable(QString("%1 is %2, expected %3").arg(col).arg(stored(table, col)).arg(value)));
      }
    }
    w->close();
  }

  // The amount box follows the typing and cannot be typed into; Enter walks
  // quantity, unit values and 确定.
  void the_boxes() {
    stock::OpeningEdit* w = open_edit("wtdxtz");
    QCOMPARE(w->windowTitle(), QString("期初数据修改"));
    QVERIFY(!w->amounts[0]->isEnabled() && !w->amounts[1]->isEnabled());
    type(w->qty, "3");
    type(w->prices[0], "1.234");
    QCOMPARE(w->amounts[0]->text(), QString("3.7"));
    type(w->prices[1], "2.005");
    // 3 × 2.005 = 6.015: the half cent goes up.
    QCOMPARE(w->amounts[1]->text(), QString("6.02"));
    // An empty quantity counts as 0 instead of leaving the last amount standing.
    type(w->qty, "");
    QCOMPARE(w->amounts[0]->text(), QString("0"));
    // focusWidget() reports the focus of the active window, so the dialog has to be active before
    // Enter is followed.
    QApplication::setActiveWindow(w);
    w->qty->setFocus();
    QTest::keyClick(w->qty, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->prices[0]);
    QTest::keyClick(w->prices[0], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->prices[1]);
    QTest::keyClick(w->prices[1], Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->BitBtn1));
    w->close();

    stock::OpeningEdit* lent = open_edit("jcsptz");
    QCOMPARE(lent->prices.size(), 1);
    QVERIFY(lent->findChild<QLineEdit*>("qccbje"));
    lent->close();
  }

  // A posting made on another workstation while the dialog is open moves the
  // running values; the change of the opening values is added to them.
  void a_posting_meanwhile_is_kept() {
    add_row("jcsptz", "qcsl=10 qccbjj=2 qccbje=20 sl=4 cbjj=2 cbje=8 gzbz=1");
    stock::OpeningEdit* w = open_edit("jcsptz");
    auto other = set->second_connection("other");
    // The stored row goes to sl 3 and cbje 6 after the dialog has opened on 4 and 8.
    other->exec("update jcsptz set sl=sl-1, cbje=cbje-2 where dwbm='P1' and spbm='G1'");
    type(w->qty, "12");
    w->BitBtn1->click();
    QVERIFY(w->saved());
    // 3 + (12 - 10) = 5, and below 6 + (24 - 20) = 10. Starting from the figures at opening would
    // give 6 and 12 and lose the posting.
    QCOMPARE(stored("jcsptz", "sl"), 5.0);
    QCOMPARE(stored("jcsptz", "cbje"), 10.0);
    QCOMPARE(stored("jcsptz", "qcsl"), 12.0);
  }

  // The row is found through the partner and goods key.
  void reads_through_the_key() {
    for (const char* table : {"jcsptz", "jjsptz", "wtdxtz"}) {
      // The empty text expected here stands for a plan without a full scan.
      QCOMPARE(test::full_scan_in_plan(c(), QString("select qcsl,sl,gzbz from %1 where dwbm=? and spbm=?").arg(table),
                                       {"P1", "G1"}),
               QString());
    }
  }
};

TALLYRA_TEST_MAIN(OpeningBalancesTest)
#include "dbtest_opening_balances.moc"
