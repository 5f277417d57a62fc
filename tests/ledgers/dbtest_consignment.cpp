// The consignment ledgers over one set of books (consignment_fixture.h):
// 委托代销商品明细账 (Twtmxz) opens at the balance of now less every posted
// movement from the start date on, so its last row is the balance at the end
// date; each kind moves the balances its own way (a price adjustment the
// amount only, a settlement of quantity 0 still lowers the amount); hiding
// a reversal works the balances out again; no cost figure without the cost
// right, on screen or in print. 委托代销客户结算查询 (Twtkh) sums each
// partner's balances, narrowed by the amount buttons (at 6 decimals) and
// 过滤; 委托代理结算明细 (Twtkhmxz) runs the unsettled amount the same way.
// Layouts 283 and 284, drill-downs, printing and the plans of every statement.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "ledgers/consignment/twtkh.h"
#include "ledgers/consignment/twtmxz.h"
#include "ledgers/register.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/print/tprintform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/ledgers/consignment_fixture.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

// Every row loaded, its fields joined by '/', the rows by ';'.
QString rows_of(views::DocListModel& list, const QStringList& fields) {
  while (list.canFetchMore()) list.fetchMore();
  QStringList out;
  for (int r = 0; r < list.rowCount(); ++r) {
    QStringList v;
    for (const QString& f : fields) {
      const QVariant x = list.value(r, f);
      v << (x.typeId() == QMetaType::QString ? x.toString() : text::plain_number(text::round6(db::to_double(x))));
    }
    out << v.join('/');
  }
  return out.join(';');
}

// The printed rows' values of some fields, as rows_of.
QString printed(db::Dataset* ds, const QStringList& fields) {
  QStringList out;
  for (int r = 0; ds && r < ds->rowCount(); ++r) {
    QStringList v;
    for (const QString& f : fields) v << text::plain_number(text::round6(ds->number(r, f)));
    out << v.join('/');
  }
  return out.join(';');
}

}  // namespace

class ConsignmentLedgersTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<shell::ScriptedPrompter> prompts;
  db::Connection& c() { return set->db(); }

  void cost_right(bool on) { consign_test::cost_right(c(), on); }
  void show_ledger(Twtmxz& w, const QString& start, const QString& end, const QString& goods, const QString& partner) {
    para1 = start;
    para2 = end;
    para3 = goods;
    para4 = partner;
    w.FormShow();
  }
  void show_partner(Twtkhmxz& w, const QString& start, const QString& end, const QString& partner) {
    para1 = start;
    para2 = end;
    para3 = partner;
    w.FormShow();
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    prompts = std::make_unique<shell::ScriptedPrompter>();
    load_settings();
    consign_test::log_in(c());
    consign_test::Books{c()}.build();
  }
  void cleanup() {
    // The windows show no messages of their own; a database error would be one.
    QCOMPARE(prompts->messages().join('|'), QString());
    prompts.reset();
    shell::clear_windows();
    clear_document_windows();
    clear_menu_registrations();
    czy_id = 0;
    set.reset();
  }

  void ledger_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<bool>("costs");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("rows");  // 结存数量/结存结算金额/结存成本金额
    // Opening 10, 50, 30 (d1); the movements after the end (d7, d11) are in
    // the opening's sum but not listed; the last row is the balance at the end.
    QTest::newRow("one partner") << "2026-03-01" << "2026-03-31" << "P1" << true << false
                                 << "期初数量：10 结算金额：50"
                                 << "16/80/48;16/76/48;11/51/33;9/41/27;9/35/27;12/50/36;9/35/27";
    QTest::newRow("reversal hidden") << "2026-03-01" << "2026-03-31" << "P1" << true << true
                                     << "期初数量：10 结算金额：50" << "16/80/48;16/76/48;11/51/33;9/41/27;9/35/27";
    QTest::newRow("all partners") << "2026-03-01" << "2026-03-31" << "" << true << false
                                  << "期初数量：10 结算金额：50"
                                  << "16/80/48;16/76/48;23/111/69;18/86/54;16/76/48;16/70/48;19/85/57;16/70/48";
    QTest::newRow("no cost right") << "2026-03-01" << "2026-03-31" << "P1" << false << false
                                   << "期初数量：10 结算金额：50"
                                   << "16/80/0;16/76/0;11/51/0;9/41/0;9/35/0;12/50/0;9/35/0";
    QTest::newRow("period ends early") << "2026-03-01" << "2026-03-12" << "P1" << true << false
                                       << "期初数量：10 结算金额：50" << "16/80/48;16/76/48;11/51/33";
    QTest::newRow("from the first dispatch") << "2026-02-01" << "2026-03-15" << "P1" << true << false
                                             << "期初数量：0 结算金额：0"
                                             << "10/50/30;16/80/48;16/76/48;11/51/33;9/41/27";
    QTest::newRow("nothing held") << "2026-03-01" << "2026-03-31" << "P3" << true << false
                                  << "期初数量：0 结算金额：0" << "";
  }
  void ledger() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, partner);
    QFETCH(bool, costs);
    QFETCH(bool, hide);
    QFETCH(QString, opening);
    QFETCH(QString, rows);
    cost_right(costs);
    Twtmxz w;
    show_ledger(w, start, end, "G", partner);
    if (hide) {
      w.CheckBox1->setChecked(true);
      w.CheckBox1Click();
    }
    QCOMPARE(w.Label2->text(), opening);
    QCOMPARE(rows_of(w.list, {"sl", "jcdxje", "jccbje"}), rows);
    if (!costs) QCOMPARE(w.opening_balance().cbje, 0.0);
    // The footers sum the rows shown.
    double zj = 0, js = 0;
    for (int r = 0; r < w.list.rowCount(); ++r) {
      zj += db::to_double(w.list.value(r, "zjsl"));
      js += db::to_double(w.list.value(r, "jssl"));
    }
    QCOMPARE(w.total("zjsl"), zj);
    QCOMPARE(w.total("jssl"), js);
    QCOMPARE(w.dxDBGrid1->footerText("djbh"), QString::number(w.list.rowCount()));
  }

  // Each kind's own columns: a dispatch increases, a settlement and a return
  // decrease, a price adjustment moves only the amount (its quantities 0);
  // the reversal is red; a draft is never listed.
  void kinds() {
    Twtmxz w;
    show_ledger(w, "2026-03-01", "2026-03-31", "G", "P1");
    QCOMPARE(rows_of(w.list, {"zjsl", "jssl", "dxje", "cbje"}),
             QString("6/0/30/18;0/0/-4/0;0/5/25/15;0/2/10/6;0/0/6/0;3/0/15/9;-3/0/-15/-9"));
    QStringList kinds;
    int col = 0;
    while (col < w.list.columnCount() && w.list.headerData(col, Qt::Horizontal, Qt::UserRole).toString() != "djlx") ++col;
    for (int r = 0; r < w.list.rowCount(); ++r) kinds << w.list.data(w.list.index(r, col)).toString();
    QCOMPARE(kinds.join(','), QString("委托发货单,委托调价单,委托结算单,委托退货单,委托结算单,委托发货单,委托发货单"));
    QVERIFY(!w.list.reversed(0));
    QVERIFY(w.list.reversed(5) && w.list.reversed(6));
    QCOMPARE(w.windowTitle(), QString("委托代销商品明细账 期间2026-03-01至2026-03-31"));
    QCOMPARE(w.goods_text(), QString("毛巾"));
    QCOMPARE(w.partner_text(), QString("华联超市"));
    // All partners; then codes not found show no name, not the previous ones.
    show_ledger(w, "2026-03-01", "2026-03-31", "G", "");
    QCOMPARE(w.partner_text(), QString("全部单位"));
    show_ledger(w, "2026-03-01", "2026-03-31", "NOPE", "PX");
    QCOMPARE(w.goods_text(), QString());
    QCOMPARE(w.partner_text(), QString());
    QCOMPARE(w.list.rowCount(), 0);
  }

  // 打印预览 hands the rows with the key and the three variables; without
  // the cost right every cost column prints 0.
  void ledger_print_data() {
    QTest::addColumn<bool>("costs");
    QTest::addColumn<QString>("costsPrinted");
    QTest::newRow("cost right") << true << "18/48;0/48;15/33;6/27;0/27;9/36;-9/27";
    QTest::newRow("no cost right") << false << "0/0;0/0;0/0;0/0;0/0;0/0;0/0";
  }
  void ledger_print() {
    QFETCH(bool, costs);
    QFETCH(QString, costsPrinted);
    cost_right(costs);
    Twtmxz w;
    show_ledger(w, "2026-03-01", "2026-03-31", "G", "P1");
    QString seen;
    test::ModalScript script;
    script.on("Tprintform", [&](QWidget* d) {
      seen = printed(static_cast<Tprintform*>(d)->RMDBDataSet1, {"cbje", "jccbje"});
      static_cast<QDialog*>(d)->reject();
    });
    w.Button1->click();
    QVERIFY(script.done());
    QCOMPARE(seen, costsPrinted);
    QCOMPARE(print_key, QString("wtmxz"));
    QCOMPARE(print_var_names, (QStringList{"小标题1", "小标题2", "期间"}));
    QCOMPARE(print_var_values, (QStringList{"华联超市", "毛巾", "期间2026-03-01至2026-03-31"}));
  }

  // Layout 283 hides and shows columns; 配置 edits it and applies it again.
  void ledger_layout() {
    c().exec("update lpz set xsbz=0 where djlx=283 and zdlm in ('cbje','jccbje')");
    Twtmxz w;
    show_ledger(w, "2026-03-01", "2026-03-31", "G", "P1");
    QVERIFY(!w.dxDBGrid1->isFieldVisible("cbje"));
    QVERIFY(!w.dxDBGrid1->isFieldVisible("jccbje"));
    QVERIFY(w.dxDBGrid1->isFieldVisible("jcdxje"));
    test::ModalScript script;
    script.on("Tpzl", [&](QWidget* d) {
      QCOMPARE(para1, QString("283"));
      c().exec("update lpz set xsbz=1 where djlx=283 and zdlm='cbje'");
      c().exec("update lpz set xsbz=0 where djlx=283 and zdlm='zy'");
      static_cast<QDialog*>(d)->reject();
    });
    w.Button4->click();
    QVERIFY(script.done());
    QVERIFY(w.dxDBGrid1->isFieldVisible("cbje"));
    QVERIFY(!w.dxDBGrid1->isFieldVisible("jccbje"));
    QVERIFY(!w.dxDBGrid1->isFieldVisible("zy"));
  }

  // 查看单据 opens the row's document in mode 3.
  void ledger_opens_documents() {
    qint64 opened = 0;
    int mode = 0;
    register_document_window(29, [&] {
      opened = open_id;
      mode = open_mode;
    });
    Twtmxz w;
    show_ledger(w, "2026-03-01", "2026-03-31", "G", "P1");
    w.select_row(2);
    const qint64 id = w.current_value("id").toLongLong();
    w.Button2->click();
    QCOMPARE(opened, id);
    QCOMPARE(sel_id, id);
    QCOMPARE(mode, 3);
  }

  // Every statement of the three windows reaches its tables through indexes.
  void plans() {
    Twtmxz w;
    for (const QString& partner : {QString("P1"), QString()}) {
      show_ledger(w, "2026-03-01", "2026-03-31", "G", partner);
      for (bool toEnd : {true, false}) {
        QVariantList values;
        const QString sql = w.rows_sql(values, toEnd);
        QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
      }
    }
    QCOMPARE(test::full_scan_in_plan(c(), "select sum(sl),sum(cbje),sum(dxje) from wtdxtz where spbm=? and dwbm=?",
                                     {"G", "P1"}),
             QString());
    QCOMPARE(test::full_scan_in_plan(c(), "select sum(sl),sum(cbje),sum(dxje) from wtdxtz where spbm=?", {"G"}),
             QString());
    Twtkhmxz k;
    show_partner(k, "2026-03-01", "2026-03-31", "P1");
    for (bool toEnd : {true, false}) {
      QVariantList values;
      const QString sql = k.rows_sql(values, toEnd);
      QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
    }
    QCOMPARE(test::full_scan_in_plan(c(), "select sum(dxje) from wtdxtz where dwbm=?", {"P1"}), QString());
    QCOMPARE(test::full_scan_in_plan(c(), "select sum(t.dxje) from wtdxtz t where t.dwbm=?", {"P1"}), QString());
  }

  // ------------------------------------------------------------ Twtkhmxz

  void partner_ledger_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("rows");  // 增加金额/减少金额/结算金额
    // Opening 50: 20 now, less 30 − 4 − 25 − 10 − 6 + 15 − 15 − 20 + 5 from
    // the start on. The negative price adjustment lowers the amount.
    QTest::newRow("month") << "2026-03-31" << false << "30/0/80;-4/0/76;0/25/51;0/10/41;0/6/35;15/0/50;-15/0/35";
    QTest::newRow("reversal hidden") << "2026-03-31" << true << "30/0/80;-4/0/76;0/25/51;0/10/41;0/6/35";
    QTest::newRow("ends before the settlement") << "2026-03-11" << false << "30/0/80;-4/0/76";
  }
  void partner_ledger() {
    QFETCH(QString, end);
    QFETCH(bool, hide);
    QFETCH(QString, rows);
    Twtkhmxz w;
    show_partner(w, "2026-03-01", end, "P1");
    if (hide) {
      w.CheckBox1->setChecked(true);
      w.CheckBox1Click();
    }
    QCOMPARE(w.Label2->text(), QString("期初结算金额：50"));
    QCOMPARE(w.opening(), 50.0);
    QCOMPARE(rows_of(w.list, {"zjje", "jsje", "ye"}), rows);
    QCOMPARE(w.windowTitle(), "委托代理结算明细 期间2026-03-01至" + end);
    QCOMPARE(w.partner_name(), QString("华联超市"));

    test::ModalScript script;
    script.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w.Button1->click();
    QVERIFY(script.done());
    QCOMPARE(print_key, QString("wtkhmxz"));
    QCOMPARE(print_var_names, (QStringList{"小标题", "期间"}));
    QCOMPARE(print_var_values, (QStringList{"华联超市", "期间2026-03-01至" + end}));
  }

  // ------------------------------------------------------------ Twtkh

  void customers_data() {
    QTest::addColumn<bool>("costs");
    QTest::addColumn<int>("radio");  // 1 全部, 2 金额为0, 3 金额不为0
    QTest::addColumn<QString>("rows");
    // P2 sums three goods; P4's amount is 0 at 6 decimals; P9 is not in use.
    QTest::newRow("all") << true << 1 << "P1/20/18;P2/50/26;P3/0/0;P4/0/0";
    QTest::newRow("zero") << true << 2 << "P3/0/0;P4/0/0";
    QTest::newRow("not zero") << true << 3 << "P1/20/18;P2/50/26";
    QTest::newRow("no cost right") << false << 1 << "P1/20/0;P2/50/0;P3/0/0;P4/0/0";
  }
  void customers() {
    QFETCH(bool, costs);
    QFETCH(int, radio);
    QFETCH(QString, rows);
    cost_right(costs);
    Twtkh* w = shell::window<Twtkh>();
    w->FormShow();
    QVERIFY(w->RadioButton1->isChecked());
    QRadioButton* r = radio == 1 ? w->RadioButton1 : radio == 2 ? w->RadioButton2 : w->RadioButton3;
    r->click();
    QCOMPARE(rows_of(w->list, {"dwbm", "dxje", "cbje"}), rows);
    // A new showing starts with every partner again.
    w->FormShow();
    QVERIFY(w->RadioButton1->isChecked());
    QCOMPARE(w->list.rowCount(), 4);
  }

  // 过滤 narrows by code and name; 结算明细 asks for a period and opens the
  // partner's ledger; 单位详情 the partner record in mode 3; layout 284;
  // 打印预览 with its key.
  void customers_actions() {
    Twtkh* w = shell::window<Twtkh>();
    w->FormShow();
    register_window_show("Tbmcxtj", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("mc", shell::Match::Contains, QString("百货"));
    });
    QVERIFY(w->filterClick());
    QCOMPARE(rows_of(w->list, {"dwbm"}), QString("P2"));
    register_window_show("Tbmcxtj", [] { result_flag = 0; });
    QVERIFY(!w->filterClick());
    QCOMPARE(rows_of(w->list, {"dwbm"}), QString("P2"));
    w->RadioButton3->click();
    QCOMPARE(rows_of(w->list, {"dwbm"}), QString("P1;P2"));

    bool pick = false;
    QStringList ledger;
    register_window_show("Txzrq", [&] {
      if (!pick) return;
      result_flag = 2;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
    });
    register_window_show("Twtkhmxz", [&] { ledger << para1 + "|" + para2 + "|" + para3; });
    w->select_row(1);
    result_flag = 9;  // left over from an earlier pick
    QVERIFY(!w->ledgerClick());
    pick = true;
    QVERIFY(w->ledgerClick());
    QCOMPARE(ledger, QStringList{"2026-03-01|2026-03-31|P2"});

    QString record;
    register_window_show("Twldwbm1", [&] { record = para1 + "|" + QString::number(open_mode); });
    w->Button2->click();
    QCOMPARE(record, QString("P2|3"));

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->Button5->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("wtkh"));
    QCOMPARE(print_var_count, 0);

    c().exec("update lpz set xsbz=0 where djlx=284 and zdlm in ('cbje','dh')");
    w->FormShow();
    QVERIFY(!w->dxDBGrid1->isFieldVisible("cbje"));
    QVERIFY(!w->dxDBGrid1->isFieldVisible("dh"));
    QVERIFY(w->dxDBGrid1->isFieldVisible("dxje"));
    QCOMPARE(text::round6(w->total("dxje")), 70.0);
  }

  // The menu item opens the customers; the consigned-goods list and the
  // analysis open the ledger by name.
  void registered() {
    ledgers::register_windows();
    bool shown = false;
    test::ModalScript script;
    script.on("Twtkh", [&](QWidget* d) {
      shown = true;
      static_cast<QDialog*>(d)->reject();
    });
    QVERIFY(show_registered_window("Twtkh"));
    QVERIFY(script.done());
    QVERIFY(shown);
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "G";
    para4 = "P1";
    test::ModalScript ledger;
    ledger.on("Twtmxz", [&](QWidget* d) {
      QCOMPARE(static_cast<Twtmxz*>(d)->list.rowCount(), 7);
      static_cast<QDialog*>(d)->reject();
    });
    QVERIFY(show_registered_window("Twtmxz"));
    QVERIFY(ledger.done());
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the ledger of a goods
  // item at one consignee with all four kinds and a reversal in red.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    ledgers::register_windows();
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "G";
    para4 = "P1";
    Twtmxz* w = shell::window<Twtmxz>();
    QTimer::singleShot(0, [&] {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      w->activateWindow();
      w->select_row(2);
      shots::settle(300);
      QVERIFY(shots::shoot(dir + "/Twtmxz.png"));
      w->reject();
    });
    QVERIFY(show_registered_window("Twtmxz"));
  }
};

TALLYRA_TEST_MAIN(ConsignmentLedgersTest)
#include "dbtest_consignment.moc"
