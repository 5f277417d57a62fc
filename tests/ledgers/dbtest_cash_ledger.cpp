// 现金银行 and 现金银行明细: which documents of every kind move an account
// and by how much (paid and discount amounts, a transfer on both of its
// accounts, expenses and other income whatever their amount), posted ones
// only, the end day inclusive; the running balance from the opening of the
// books worked out again when 不显示红冲 changes; the windows by name, the
// period picker between them, documents opened in mode 3; the rows read
// through indexes.
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "ledgers/accounts/cash_ledger.h"
#include "ledgers/register.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

const QDateTime kDay(QDate(2026, 3, 10), QTime(0, 0));

struct Doc {
  int kind = 4;
  double sfje = 0, yhje = 0, je = 0;
  QString account = QStringLiteral("01"), to;
  int draft = 0, hcbz = 0, hcd = 0;
  QDateTime rq = kDay;
};

}  // namespace

Q_DECLARE_METATYPE(Doc)

class CashLedgerTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<shell::ScriptedPrompter> prompts;
  db::Connection& c() { return set->db(); }
  qint64 nextId = 100;

  qint64 doc(const Doc& d) {
    const qint64 id = nextId++;
    c().exec("insert into prindx (id,rq,djbh,djlx,zy,xjyhbm,ckbm2,draft,hcbz,hcd,je,sfje,yhje) "
             "values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {id, db::datetime_text(d.rq), QStringLiteral("NO-%1").arg(id), d.kind, QStringLiteral("摘要%1").arg(id),
              d.account, d.to.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(d.to), d.draft, d.hcbz,
              d.hcd, d.je, d.sfje, d.yhje});
    return id;
  }
  void show(Tyhmxz& w, const QString& account) {
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = account;
    w.FormShow();
  }
  static QString column(Tyhmxz& w, const QString& field) {
    while (w.list.canFetchMore()) w.list.fetchMore();
    QStringList out;
    for (int r = 0; r < w.list.rowCount(); ++r) out << QString::number(db::to_double(w.list.value(r, field)));
    return out.join(',');
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    prompts = std::make_unique<shell::ScriptedPrompter>();
    load_settings();
    set_current_rights(shell::all_rights());
    c().exec("insert into xjyhbm (bm,mc,qcye,qmye) values ('02','工商银行',0,250.5),('01','现金',500,1200)");
  }
  void cleanup() {
    // Neither window shows messages of its own; a database error would be one.
    QCOMPARE(prompts->messages().join('|'), QString());
    prompts.reset();
    shell::clear_windows();
    clear_document_windows();
    set.reset();
  }

  void kinds_data() {
    QTest::addColumn<Doc>("d");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("moved");  // 增加金额/减少金额; empty: not listed
    auto row = [](const char* name, Doc d, const char* account, const char* moved) {
      QTest::newRow(name) << d << QString(account) << QString(moved);
    };
    row("purchase receipt with a discount", Doc{.kind = 1, .sfje = 800, .yhje = 30}, "01", "-30/800");
    row("purchase return", Doc{.kind = 2, .sfje = 200}, "01", "200/0");
    row("payment with a discount", Doc{.kind = 3, .sfje = 500, .yhje = 20}, "01", "-20/500");
    row("sales bill with a discount", Doc{.kind = 4, .sfje = 1000, .yhje = 50}, "01", "1000/-50");
    row("sales return", Doc{.kind = 5, .sfje = 100}, "01", "0/100");
    row("receipt with a discount", Doc{.kind = 6, .sfje = 300, .yhje = 10}, "01", "300/-10");
    row("retail bill", Doc{.kind = 7, .sfje = 60}, "01", "60/0");
    row("retail return", Doc{.kind = 8, .sfje = 40}, "01", "0/40");
    row("expense", Doc{.kind = 21, .je = 50}, "01", "0/50");
    row("expense of 0", Doc{.kind = 21}, "01", "0/0");
    row("other income", Doc{.kind = 22, .je = 70}, "01", "70/0");
    row("transfer, the account it leaves", Doc{.kind = 23, .je = 300, .to = "02"}, "01", "0/300");
    row("transfer, the account it enters", Doc{.kind = 23, .je = 300, .to = "02"}, "02", "300/0");
    row("consignment settlement", Doc{.kind = 29, .sfje = 90}, "01", "90/0");
    row("sales bill paid nothing at once", Doc{.kind = 4, .je = 1000}, "01", "");
    row("purchase receipt paid nothing at once", Doc{.kind = 1, .yhje = 5, .je = 800}, "01", "");
    row("consignment settlement paid nothing at once", Doc{.kind = 29, .je = 90}, "01", "");
    row("receivable increase", Doc{.kind = 26, .sfje = 90, .je = 90}, "01", "");
    row("another account's sales bill", Doc{.kind = 4, .sfje = 1000}, "02", "");
    row("draft sales bill", Doc{.kind = 4, .sfje = 1000, .draft = 1}, "01", "");
    row("draft transfer", Doc{.kind = 23, .je = 300, .to = "02", .draft = 1}, "02", "");
    row("on the start day", Doc{.kind = 22, .je = 70, .rq = QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, "01", "70/0");
    row("the day before the start", Doc{.kind = 22, .je = 70, .rq = QDateTime(QDate(2026, 2, 28), QTime(23, 0))},
        "01", "");
    row("on the end day", Doc{.kind = 22, .je = 70, .rq = QDateTime(QDate(2026, 3, 31), QTime(0, 0))}, "01", "70/0");
    row("late on the end day", Doc{.kind = 22, .je = 70, .rq = QDateTime(QDate(2026, 3, 31), QTime(18, 30))}, "01",
        "70/0");
    row("the day after the end", Doc{.kind = 22, .je = 70, .rq = QDateTime(QDate(2026, 4, 1), QTime(0, 0))}, "01", "");
    row("transfer entering, the day after the end",
        Doc{.kind = 23, .je = 300, .to = "02", .rq = QDateTime(QDate(2026, 4, 1), QTime(0, 0))}, "02", "");
  }
  // One document in the ledger of the row's account: listed or not, what it
  // adds and takes away, the balance after it from the books' opening.
  void kinds() {
    QFETCH(Doc, d);
    QFETCH(QString, account);
    QFETCH(QString, moved);
    doc(d);
    Tyhmxz w;
    show(w, account);
    if (moved.isEmpty()) {
      QCOMPARE(w.list.rowCount(), 0);
      QCOMPARE(w.dxDBGrid1->footerText("djbh"), QString("0"));
      return;
    }
    QCOMPARE(w.list.rowCount(), 1);
    QCOMPARE(column(w, "zjje") + "/" + column(w, "jsje"), moved);
    const double opening = account == "01" ? 500 : 0;
    QCOMPARE(w.opening(), opening);
    QCOMPARE(db::to_double(w.list.value(0, "ye")), opening + w.total("zjje") - w.total("jsje"));
    QCOMPARE(w.list.value(0, "djlx").toInt(), d.kind);
  }

  // A bill with its discount expense, a reversed purchase and its copy, a
  // transfer out; what came before the start day is left out, the balance
  // starting from the opening of the books. Hiding the reversed pair works
  // the balances out again without them; showing it, with them.
  void running_balance() {
    doc(Doc{.kind = 4, .sfje = 1000, .rq = QDateTime(QDate(2026, 2, 1), QTime(0, 0))});
    doc(Doc{.kind = 4, .sfje = 1000, .yhje = 50});
    doc(Doc{.kind = 21, .je = 50});
    doc(Doc{.kind = 1, .sfje = 800, .hcbz = 1});
    doc(Doc{.kind = 1, .sfje = -800, .hcbz = 1, .hcd = 1});
    doc(Doc{.kind = 23, .je = 300, .to = "02"});
    Tyhmxz w;
    show(w, "01");
    const QString all = "1550,1500,700,1500,1200";
    QCOMPARE(column(w, "ye"), all);
    QCOMPARE(w.total("zjje"), 1000.0);
    QCOMPARE(w.total("jsje"), 300.0);
    QVERIFY(!w.list.data(w.list.index(0, 0), Qt::ForegroundRole).isValid());
    for (int r : {2, 3})
      QCOMPARE(w.list.data(w.list.index(r, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    w.CheckBox1->setChecked(true);
    w.CheckBox1Click();
    QCOMPARE(column(w, "ye"), QString("1550,1500,1200"));
    QCOMPARE(w.current_row(), 0);
    w.CheckBox1->setChecked(false);
    w.CheckBox1Click();
    QCOMPARE(column(w, "ye"), all);
    // A new showing lists them all again.
    w.CheckBox1->setChecked(true);
    w.CheckBox1Click();
    show(w, "01");
    QVERIFY(!w.CheckBox1->isChecked());
    QCOMPARE(column(w, "ye"), all);
  }

  void windows_data() {
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<int>("picked");  // result_flag of the period picker
    QTest::addColumn<bool>("ledger");
    QTest::newRow("an account picked") << true << 1 << true;
    QTest::newRow("the picker cancelled") << true << 0 << false;
    QTest::newRow("no accounts") << false << 1 << false;
  }
  // 现金银行 by name lists the accounts by code; 明细帐 on its second row
  // goes through the period picker to the ledger of that account, which
  // shows its name, opening, caption and rows.
  void windows() {
    QFETCH(bool, accounts);
    QFETCH(int, picked);
    QFETCH(bool, ledger);
    if (!accounts) c().exec("delete from xjyhbm");
    doc(Doc{.kind = 22, .je = 70});
    doc(Doc{.kind = 22, .je = 30, .rq = QDateTime(QDate(2026, 4, 1), QTime(0, 0))});
    ledgers::register_windows();
    int pickers = 0;
    register_window_show("Txzrq", [&] {
      ++pickers;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
      result_flag = picked;
    });
    bool ledgerShown = false;
    test::ModalScript script;
    script.on("Tyh", [&](QWidget* w) {
      auto* list = static_cast<Tyh*>(w);
      QCOMPARE(list->windowTitle(), QString("现金银行"));
      QCOMPARE(list->list.rowCount(), accounts ? 2 : 0);
      if (accounts) {
        QCOMPARE(list->current_value("bm").toString(), QString("01"));
        QCOMPARE(list->dxDBGrid1->footerText("mc"), QString("2"));
        QCOMPARE(list->total("qmye"), 1450.5);
        list->select_row(1);
        list->select_row(0);
      }
      list->Button1->click();
      QCOMPARE(pickers, accounts ? 1 : 0);
      QCOMPARE(ledgerShown, ledger);
      list->Button3->click();
    });
    if (ledger)
      script.on("Tyhmxz", [&](QWidget* w) {
        ledgerShown = true;
        auto* l = static_cast<Tyhmxz*>(w);
        QCOMPARE(l->windowTitle(), QString(" 期间2026-03-01至2026-03-31"));
        QCOMPARE(l->Label1->text(), QString("名称：现金"));
        QCOMPARE(l->Label2->text(), QString("期初余额：500"));
        QCOMPARE(column(*l, "ye"), QString("570"));
        QCOMPARE(l->current_row(), 0);
        l->Button3->click();
      });
    QVERIFY(show_registered_window("Tyh"));
    QVERIFY(script.done());
    QCOMPARE(ledgerShown, ledger);
  }

  // 查看单据 opens the row's document in mode 3; a reversal made there reads
  // the ledger again and goes to its last row.
  void opens_documents() {
    const qint64 first = doc(Doc{.kind = 22, .je = 70});
    const qint64 second = doc(Doc{.kind = 23, .je = 300, .account = "02", .to = "01"});
    qint64 opened = 0;
    int mode = 0;
    register_document_window(23, [&] {
      opened = open_id;
      mode = open_mode;
      c().exec("update prindx set hcbz=1 where id=?", {open_id});
      doc(Doc{.kind = 23, .je = -300, .account = "02", .to = "01", .hcbz = 1, .hcd = 1});
      return_value = "hc";
    });
    Tyhmxz w;
    show(w, "01");
    QCOMPARE(w.current_value("id").toLongLong(), first);
    w.select_row(1);
    w.Button2Click();
    QCOMPARE(opened, second);
    QCOMPARE(sel_id, second);
    QCOMPARE(mode, 3);
    QCOMPARE(w.current_row(), 2);
    QCOMPARE(column(w, "ye"), QString("570,870,570"));
  }

  // Both selects of the ledger are served by indexes.
  void indexed() {
    Tyhmxz w;
    show(w, "01");
    QVariantList values;
    const QString sql = w.rows_sql(values);
    QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the cash account's
  // ledger with a discounted bill, a reversed pair in red and transfers.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    doc(Doc{.kind = 4, .sfje = 1000, .yhje = 50});
    doc(Doc{.kind = 21, .je = 50});
    doc(Doc{.kind = 6, .sfje = 300, .rq = kDay.addDays(1)});
    doc(Doc{.kind = 1, .sfje = 800, .hcbz = 1, .rq = kDay.addDays(2)});
    doc(Doc{.kind = 1, .sfje = -800, .hcbz = 1, .hcd = 1, .rq = kDay.addDays(2)});
    doc(Doc{.kind = 23, .je = 300, .to = "02", .rq = kDay.addDays(4)});
    doc(Doc{.kind = 23, .je = 120, .account = "02", .to = "01", .rq = kDay.addDays(6)});
    doc(Doc{.kind = 22, .je = 70, .rq = kDay.addDays(9)});
    ledgers::register_windows();
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "01";
    Tyhmxz* w = shell::window<Tyhmxz>();
    QTimer::singleShot(0, [&] {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      w->activateWindow();
      w->select_row(1);
      shots::settle(300);
      QVERIFY(shots::shoot(dir + "/Tyhmxz.png"));
      w->reject();
    });
    QVERIFY(show_registered_window("Tyhmxz"));
  }
};

TALLYRA_TEST_MAIN(CashLedgerTest)
#include "dbtest_cash_ledger.moc"
