// Every step that writes opening data: the opening stock row, the opening
// batches (new, changed, deleted), the opening serial numbers (typed,
// deleted), the goods lent, borrowed and consigned, and the partners' and
// accounts' opening money. Each writes only while the books are not opened,
// asked again when it writes: another workstation opening the books after the
// step read them leaves it refused with nothing written. Each checks what it
// writes as every save does.
#include <QtTest>

#include <cmath>
#include <limits>

#include "payments/openings.h"
#include "shell/dialogs/tserialinput.h"
#include "shell/dm1.h"
#include "shell/engine/openings.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "stock/borrowed/opening_ledger.h"
#include "stock/opening/opening_stock.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

namespace {

const QString kBatch = QStringLiteral("指定批次法");

}  // namespace

class OpeningWritesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 batch_ = 0;

  const stock::OpeningLedger& ledger(const QString& step) {
    return step == "goods lent"       ? stock::lent_ledger()
           : step == "goods borrowed" ? stock::borrowed_ledger()
                                      : stock::consigned_ledger();
  }

  // Runs one step with `value` where it takes a typed number (the quantity,
  // cost or amount) and `text` where it takes a typed text: the message it
  // refused with, empty when it wrote.
  QString run(const QString& step, double value = 5, const QString& text = "P2") {
    const QString op = QString::number(czy_id);
    if (step == "opening stock row") return stock::save_opening_row(c(), {"W1", "A", value, 2, false}, op);
    if (step == "new opening batch" || step == "changed opening batch") {
      QString refused;
      stock::save_opening_batch(c(), {step == "new opening batch" ? 0 : batch_, "W1", "B", text, QDate(), value, 3},
                                false, op, &refused);
      return refused;
    }
    if (step == "deleted opening batch") {
      QString refused;
      if (!stock::delete_opening_batch(c(), batch_, &refused) && refused.isEmpty()) return "not deleted";
      return refused;
    }
    if (step == "goods lent" || step == "goods borrowed" || step == "goods consigned") {
      QString refused;
      stock::OpeningEntry e{value, {2.0, 4.0}};
      if (!stock::write_opening(c(), ledger(step), "P1", "A", e, &refused)) return refused;
      return QString();
    }
    if (step == "partner opening")
      return payments::write_openings(payments::partner_openings(), {{"P1", 0, value}});
    if (step == "account opening")
      return payments::write_openings(payments::account_openings(), {{"01", 0, value}});
    return "unknown step " + step;
  }

  // The opening serial dialog of goods S in W1, shown (it has read the
  // numbers); after `between` it types a number or deletes the saved one:
  // the messages it showed, and in `after` the database as it then is.
  QString run_serials(const QString& step, const std::function<void()>& between, QString* after) {
    shell::ScriptedPrompter prompts;
    Tserialinputqc d;
    sp_info.spbm = "S";
    sel_ckbm = "W1";
    d.use_connection(&c(), QString::number(czy_id));
    d.show();
    between();
    if (step == "typed opening serial") {
      d.type_sn("N9");
    } else {
      d.select_row(0);
      d.BitBtn3Click();
    }
    *after = test::database_text(c());
    d.reject();
    return prompts.messages().join('|');
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    sys_config = SysConfig{};
    sys_config.DJXS = 2;
    czy_id = 7;
    stocktest::add_warehouse("W1");
    stocktest::add_goods("A", stocktest::kAverage);
    stocktest::add_goods("B", kBatch);
    stocktest::add_goods("S", stocktest::kAverage);
    c().exec("update spbm set isusesn=1 where spbm='S'");
    c().exec("insert into wldwbm (dwbm, dwmc) values ('P1', '单位一')");
    c().exec("insert into xjyhbm (bm, mc) values ('01', '现金')");
    // Written before the books were opened: a batch and an opening number.
    QString refused;
    batch_ = stock::save_opening_batch(c(), {0, "W1", "B", "P1", QDate(), 4, 3}, false, "7", &refused);
    QVERIFY2(batch_ != 0, qPrintable(refused));
    c().exec("insert into serial (spbm, ckbm, employee, sn, update_flag, tag, serialInputId) "
             "values ('S', 'W1', '7', 'N1', 5, -1, 1)");
  }
  void cleanup() {
    reset_shared_state();
    set.reset();
  }

  // Each step reads, then another workstation opens the books (开帐), then
  // the step writes: refused with its message and nothing written. With the
  // books still in their opening state the same step writes.
  void books_opened_meanwhile_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("opened");
    for (const char* step :
         {"opening stock row", "new opening batch", "changed opening batch", "deleted opening batch",
          "typed opening serial", "deleted opening serial", "goods lent", "goods borrowed", "goods consigned",
          "partner opening", "account opening"}) {
      QTest::newRow(qPrintable(QString("%1: opened meanwhile").arg(step))) << QString(step) << true;
      QTest::newRow(qPrintable(QString("%1: still opening").arg(step))) << QString(step) << false;
    }
  }
  void books_opened_meanwhile() {
    QFETCH(QString, step);
    QFETCH(bool, opened);
    const std::unique_ptr<db::Connection> other = set->second_connection("other");
    auto open_books = [&] {
      if (opened) other->exec("update xtpz set okflag=1 where id=1");
    };
    QString before, after, message;
    if (step.endsWith("opening serial")) {
      message = run_serials(
          step,
          [&] {
            open_books();
            before = test::database_text(c());
          },
          &after);
    } else {
      open_books();
      before = test::database_text(c());
      message = run(step);
      after = test::database_text(c());
    }
    if (opened) {
      QCOMPARE(message, shell::kBooksOpened);
      QCOMPARE(after, before);
    } else if (step == "deleted opening serial") {
      // A saved number goes with its saved opening row, not before.
      QCOMPARE(message, QString());
      QCOMPARE(after, before);
    } else {
      QCOMPARE(message, QString());
      QVERIFY(after != before);
    }
  }

  // What an opening step writes passes the check of every save: numbers
  // finite and within ±10^12, typed or worked out, texts within their
  // columns. Refused naming the field, nothing written; at the bound written.
  void values_are_checked_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: written
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("opening stock row of 10^13") << "opening stock row" << 1e13 << "" << "期初数量超出范围。  ";
    QTest::newRow("opening stock row of NaN") << "opening stock row" << std::nan("") << "" << "期初数量超出范围。  ";
    QTest::newRow("opening stock row worth more than 10^12")
        << "opening stock row" << 1e12 << "" << "期初金额超出范围。  ";
    QTest::newRow("opening stock row of 10^11") << "opening stock row" << 1e11 << "" << "";
    QTest::newRow("new batch of +inf") << "new opening batch" << inf << "P2" << "期初数量超出范围。  ";
    QTest::newRow("new batch number of 51 bytes") << "new opening batch" << 1.0 << QString(51, 'x')
                                                  << "批号不能超过50个字节。  ";
    QTest::newRow("new batch number of 25 Chinese characters")
        << "new opening batch" << 1.0 << QString(25, QChar(u'批')) << "";
    QTest::newRow("changed batch of -10^13") << "changed opening batch" << -1e13 << "P1" << "期初数量超出范围。  ";
    QTest::newRow("goods lent of 10^13") << "goods lent" << 1e13 << "" << "期初数量超出范围。  ";
    QTest::newRow("goods consigned worth more than 10^12")
        << "goods consigned" << 4e11 << "" << "代销金额超出范围。  ";
    QTest::newRow("partner opening of 10^13") << "partner opening" << 1e13 << "" << "期初应收金额超出范围。  ";
    QTest::newRow("account opening of NaN") << "account opening" << std::nan("") << "" << "期初金额超出范围。  ";
    QTest::newRow("account opening of 10^12") << "account opening" << 1e12 << "" << "";
  }
  void values_are_checked() {
    QFETCH(QString, step);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString before = test::database_text(c());
    QCOMPARE(run(step, value, text), message);
    if (message.isEmpty()) QVERIFY(test::database_text(c()) != before);
    else QCOMPARE(test::database_text(c()), before);
  }

  // A record deleted by another workstation after it was chosen is not
  // given an opening.
  void deleted_records_are_refused_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("deleted");  // table:column:code
    QTest::addColumn<QString>("message");
    QTest::newRow("goods of an opening row") << "opening stock row" << "spbm:spbm:A" << "商品A不存在，请重新选择。  ";
    QTest::newRow("warehouse of a batch") << "new opening batch" << "ckbm:ckbm:W1" << "仓库W1不存在，请重新选择。  ";
    QTest::newRow("partner of goods lent") << "goods lent" << "wldwbm:dwbm:P1" << "往来单位P1不存在，请重新选择。  ";
    QTest::newRow("partner") << "partner opening" << "wldwbm:dwbm:P1" << "往来单位P1不存在，请重新选择。  ";
    QTest::newRow("account") << "account opening" << "xjyhbm:bm:01" << "账户01不存在，请重新选择。  ";
  }
  void deleted_records_are_refused() {
    QFETCH(QString, step);
    QFETCH(QString, deleted);
    QFETCH(QString, message);
    const QStringList del = deleted.split(':');
    {
      const std::unique_ptr<db::Connection> other = set->second_connection("other");
      QCOMPARE(other->execAffected(QString("delete from %1 where %2=?").arg(del[0], del[1]), {del[2]}), 1);
    }
    const QString before = test::database_text(c());
    QCOMPARE(run(step), message);
    QCOMPARE(test::database_text(c()), before);
  }
};

TALLYRA_TEST_MAIN(OpeningWritesTest)
#include "dbtest_opening_writes.moc"
