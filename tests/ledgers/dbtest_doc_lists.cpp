// 单据结算查询 and the drill-down list 单据查询: the settlement query lists
// the posted documents of the open-balance kinds of the period whose partner
// exists, open ones by a balance other than 0 (a return's negative balance
// too), and narrows them by kind, partner and reversal; the drill-down list
// takes one kind with its drafts and pending rows under the caller's exact
// conditions. Both statements are served by indexes, and both open a row for
// viewing only.
#include <QApplication>
#include <QComboBox>
#include <QtTest>

#include "ledgers/lists/doc_lists.h"
#include "ledgers/register.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/period_picker.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

class DocListsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  const QDate today = QDate(2026, 6, 30);

  struct Doc {
    qint64 id;
    int kind;
    const char* dwbm;
    double je, ye;
    int hcbz = 0;
    int draft = 0;
    int daysAgo = 1;
    const char* bmbm = "01";
    const char* ckbm = "W1";
    const char* jsr = "E1";
  };
  void add(const Doc& d) {
    c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,ckbm,je,ye,zdr,hcbz,draft) "
             "values (?,?,?,?,?,?,?,?,?,?,?,'管理员',?,?)",
             {d.id, db::date_text(today.addDays(-d.daysAgo)), d.dwbm, QString("D-%1").arg(d.id), d.kind,
              QString("memo %1").arg(d.id), d.jsr, d.bmbm, d.ckbm, d.je, d.ye, d.hcbz, d.draft});
  }
  static QString ids(const views::DocListBase& w) {
    QStringList out;
    for (int r = 0; r < w.list.rowCount(); ++r) out << w.list.value(r, "id").toString();
    return out.join(',');
  }
  // The period of the menu's picker: the last 30 days up to today.
  void period() {
    para1 = today.addDays(-30).toString("yyyy-MM-dd");
    para2 = today.toString("yyyy-MM-dd");
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    load_settings();
    login_date = QDateTime(today, QTime(0, 0));
    set_current_rights(shell::all_rights());
    c().exec("insert into wldwbm (dwbm,dwmc) values ('P1','华联超市'),('P2','东方五金')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('E1','李明')");
  }
  void cleanup() {
    shell::clear_windows();
    clear_document_windows();
    clear_menu_registrations();
    set.reset();
  }

  // Selectors of the settlement query over one set of documents: settled
  // means a balance of 0, open any other (a return's -20 too); documents of
  // other kinds, drafts, other periods and partners without a record never
  // show. The footers follow the rows.
  void settlement_selectors_data() {
    QTest::addColumn<int>("kind");     // entry of 单据类型
    QTest::addColumn<int>("settled");  // entry of 结算类型
    QTest::addColumn<int>("reversed");  // entry of 红冲类型
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("open");  // footer of 未结算金额
    QTest::newRow("all") << 0 << 0 << 0 << "" << "1,2,3,4,5,10" << 145.0;
    QTest::newRow("open") << 0 << 1 << 0 << "" << "1,2,5,10" << 145.0;
    QTest::newRow("settled") << 0 << 2 << 0 << "" << "3,4" << 0.0;
    QTest::newRow("not reversed") << 0 << 0 << 1 << "" << "1,2,3,10" << 95.0;
    QTest::newRow("reversed") << 0 << 0 << 2 << "" << "4,5" << 50.0;
    QTest::newRow("进货退货单") << 2 << 0 << 0 << "" << "2" << -20.0;
    QTest::newRow("委托结算单") << 5 << 0 << 0 << "" << "5" << 50.0;
    QTest::newRow("销售单, open") << 3 << 1 << 0 << "" << "10" << 15.0;
    QTest::newRow("partner P2") << 0 << 0 << 0 << "P2" << "3,4,10" << 15.0;
    QTest::newRow("partner P1, open, not reversed") << 0 << 1 << 1 << "P1" << "1,2" << 80.0;
  }
  void settlement_selectors() {
    QFETCH(int, kind);
    QFETCH(int, settled);
    QFETCH(int, reversed);
    QFETCH(QString, partner);
    QFETCH(QString, expected);
    QFETCH(double, open);
    add({1, 1, "P1", 100, 100});
    add({2, 2, "P1", -30, -20});
    add({3, 4, "P2", 80, 0});
    add({4, 5, "P2", -10, 0, 1});
    add({5, 29, "P1", 50, 50, 1});
    add({6, 4, "P9", 10, 10});           // no partner record
    add({7, 3, "P1", 10, 10});           // a payment keeps no balance
    add({8, 4, "P1", 10, 10, 0, 1});     // a draft
    add({9, 4, "P1", 10, 10, 0, 0, 31});  // before the period
    add({10, 4, "P2", 15, 15, 0, 0, 0});  // on the end day
    period();
    Tdjjscx w;
    w.take_period();
    QCOMPARE(w.windowTitle(), QString("单据结算查询  期间2026-05-31至2026-06-30"));
    QCOMPARE(w.Edit1->text(), QString("全部单位"));
    QCOMPARE(w.list.value(0, "ygmc").toString(), QString("李明"));
    const int kindCol = w.dxDBGrid1->fieldColumn("djlx");
    QCOMPARE(w.list.data(w.list.index(1, kindCol)).toString(), QString("进货退货单"));
    w.ComboBox1->setCurrentIndex(kind);
    w.ComboBox2->setCurrentIndex(settled);
    w.ComboBox3->setCurrentIndex(reversed);
    if (!partner.isEmpty()) {
      // The partner picker answers through sel_dwbm and sel_dwmc.
      register_window_show("Twldwbmcx", [partner] {
        QCOMPARE(para1, QString());
        sel_dwbm = partner;
        sel_dwmc = "name";
        result_flag = 2;
      });
      para1 = "preset";
      w.partner->pick();
      QCOMPARE(w.partner->code(), partner);
      QCOMPARE(w.Edit1->text(), QString("name"));
      QVERIFY(sel_dwbm.isEmpty());
    } else {
      w.filter_changed();
    }
    QCOMPARE(ids(w), expected);
    QCOMPARE(w.total("ye"), open);
    QCOMPARE(w.total_rows(), int(expected.count(',') + 1));
    QCOMPARE(test::full_scan_in_plan(c(), w.list.orderedSql(), w.list.values()), QString());
    if (!partner.isEmpty()) {
      // 全部单位： gives every partner back under the other selectors.
      w.partner->set_all();
      QVERIFY(w.partner->code().isEmpty());
      QCOMPARE(w.Edit1->text(), QString("全部单位"));
      QVERIFY(w.total_rows() > int(expected.count(',') + 1));
    }
  }

  // 期间 takes a new period and puts every selector back to 全部.
  void settlement_period() {
    add({1, 1, "P1", 100, 100, 0, 0, 40});
    add({2, 4, "P2", 80, 0});
    period();
    Tdjjscx w;
    w.take_period();
    w.ComboBox2->setCurrentIndex(1);
    w.filter_changed();
    QCOMPARE(ids(w), QString());
    register_window_show("Txzrq", [this] {
      result1 = today.addDays(-60).toString("yyyy-MM-dd");
      result2 = today.toString("yyyy-MM-dd");
      result_flag = 2;
    });
    w.periodClick();
    QCOMPARE(ids(w), QString("1,2"));
    QCOMPARE(w.ComboBox2->currentIndex(), 0);
    QCOMPARE(w.windowTitle(), QString("单据结算查询  期间2026-05-01至2026-06-30"));
  }

  // The drill-down list of one kind: drafts and pending rows listed, the
  // department an exact code (not those below it), 过滤红冲 hiding reversed
  // documents and their copies, para4 unread.
  void drill_down_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("hideReversed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("price adjustments") << "15" << "" << "" << "" << "" << false << "1,2,3,4,5";
    QTest::newRow("过滤红冲") << "15" << "" << "" << "" << "" << true << "1,2,5";
    QTest::newRow("department exact") << "15" << "" << "" << "" << "01" << false << "1,3,4";
    QTest::newRow("department below") << "15" << "" << "" << "" << "0101" << false << "2";
    QTest::newRow("warehouse") << "15" << "" << "W2" << "" << "" << false << "5";
    QTest::newRow("handler") << "15" << "" << "" << "E2" << "" << false << "2";
    QTest::newRow("partner") << "15" << "P2" << "" << "" << "" << false << "3";
    QTest::newRow("overages") << "13" << "" << "" << "" << "" << false << "6";
    QTest::newRow("not a kind") << "x" << "" << "" << "" << "" << false << "";
  }
  void drill_down() {
    QFETCH(QString, kind);
    QFETCH(QString, partner);
    QFETCH(QString, warehouse);
    QFETCH(QString, handler);
    QFETCH(QString, department);
    QFETCH(bool, hideReversed);
    QFETCH(QString, expected);
    add({1, 15, "P1", 10, 0});
    add({2, 15, "P1", 20, 0, 0, 1, 1, "0101", "W1", "E2"});  // a draft
    add({3, 15, "P2", 30, 0, 1});                             // reversed ...
    add({4, 15, "P1", -30, 0, 1});                            // ... and its copy
    add({5, 15, "P1", 5, 0, 0, 3, 1, "02", "W2"});            // pending
    add({6, 13, "P1", 7, 0});
    add({7, 15, "P1", 9, 0, 0, 0, 31});  // before the period
    period();
    para3 = partner;
    para4 = "W2";  // not read
    para5 = warehouse;
    para6 = handler;
    para7 = department;
    para8 = kind;
    Tmldjcx w;
    w.take_parameters();
    QCOMPARE(w.windowTitle(), QString("查看单据 期间2026-05-31至2026-06-30"));
    if (hideReversed) {
      w.ComboBox1->setCurrentIndex(1);
      w.filter_changed();
    }
    QCOMPARE(ids(w), expected);
    QCOMPARE(w.total_rows(), expected.isEmpty() ? 0 : int(expected.count(',') + 1));
    QCOMPARE(test::full_scan_in_plan(c(), w.list.orderedSql(), w.list.values()), QString());
  }

  // Both lists are opened by name (the menu, the statistics) and open the
  // row's document for viewing, sel_id set.
  void open_for_viewing_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Tdjjscx") << "Tdjjscx";
    QTest::newRow("Tmldjcx") << "Tmldjcx";
  }
  void open_for_viewing() {
    QFETCH(QString, window);
    add({1, 4, "P1", 100, 100});
    add({2, 4, "P2", 50, 50});
    period();
    para3 = para5 = para6 = para7 = "";
    para8 = "4";
    int mode = 0;
    qint64 opened = 0;
    register_document_window(4, [&] {
      mode = open_mode;
      opened = open_id;
    });
    ledgers::register_windows();
    QVERIFY(window_show_registered(window));
    test::ModalScript script;
    script.on(window, [&](QWidget* w) {
      auto* list = static_cast<views::DocListBase*>(w);
      QCOMPARE(list->total_rows(), 2);
      list->select_row(1);
      QTest::keyClick(list->dxDBGrid1, Qt::Key_Return);
      w->close();
    });
    show_registered_window(window);
    QVERIFY(script.done());
    QCOMPARE(mode, 3);
    QCOMPARE(opened, qint64(2));
    QCOMPARE(sel_id, qint64(2));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the settlement query
  // with open, settled and reversed documents, on a real display.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('P3','城南百货'),('P4','明达电器')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('E2','王芳')");
    const int kinds[] = {1, 4, 4, 2, 29, 5, 4, 1};
    const char* const partners[] = {"P1", "P2", "P3", "P4"};
    for (int i = 1; i <= 24; ++i) {
      const int kind = kinds[i % 8];
      const double sign = kind == 2 || kind == 5 ? -1 : 1;
      const double je = sign * 118.5 * i;
      const double ye = i % 3 == 0 ? 0 : (i % 3 == 1 ? je : je / 2);
      c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,je,ye,zdr,hcbz,draft) "
               "values (?,?,?,?,?,?,?,?,?,'管理员',?,0)",
               {i, db::date_text(today.addDays(-(24 - i))), partners[i % 4],
                QString("D-2026-06-%1-1").arg(i, 2, 10, QChar('0')), kind, i % 5 ? "货款" : "（红字反冲）",
                i % 2 ? "E1" : "E2", je, ye, i == 10 || i == 11 ? 1 : 0});
    }
    period();
    Tdjjscx* w = shell::window<Tdjjscx>();
    w->show();
    w->setGeometry(0, 40, 1300, 700);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    w->select_row(4);
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tdjjscx.png"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(DocListsTest)
#include "dbtest_doc_lists.moc"
