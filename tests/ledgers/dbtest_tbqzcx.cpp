// 保质期查询: a batch is listed when it holds stock, its goods item has a
// shelf life and its expiry (production date + shelf life) falls on or before
// the business date + N days, expired ones included; one day later it is
// not. Rows come by warehouse, then batch row; the batch cost shows 0 without
// the cost right, yet the batch's ledger still gets its real cost. The
// start-up reminder shows the list only to operators with the stock-query
// right.
#include <QApplication>
#include <QSpinBox>
#include <QtTest>

#include "ledgers/lists/tbqzcx.h"
#include "ledgers/register.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/period_picker.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

class TbqzcxTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  const QDate today = QDate(2024, 1, 25);

  void batch(qint64 id, const char* ckbm, const char* spbm, double sl, const QVariant& scrq) {
    c().exec("insert into sppctz (id,ckbm,spbm,sl,jj,ph,scrq) values (?,?,?,?,2.5,?,?)",
             {id, ckbm, spbm, sl, QString("PH%1").arg(id), scrq});
  }
  static QVariant day(int y, int m, int d) { return db::date_text(QDate(y, m, d)); }
  static QString ids(const views::DocListBase& w) {
    QStringList out;
    for (int r = 0; r < w.list.rowCount(); ++r) out << w.list.value(r, "id").toString();
    return out.join(',');
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    load_settings();
    login_date = QDateTime(today, QTime(0, 0));
    set_current_rights(shell::all_rights());
    c().exec("insert into ckbm (ckbm,ckmc) values ('W1','一号库'),('W2','二号库')");
    c().exec("insert into spbm (spbm,spmc,bzq) values ('G1','牛奶',30),('G2','螺丝',0),('G3','面包',10)");
    batch(1, "W2", "G1", 5, day(2024, 1, 1));     // expires 2024-01-31
    batch(2, "W1", "G1", 3, day(2023, 12, 1));    // expired 2023-12-31
    batch(3, "W1", "G1", 0, day(2024, 1, 1));     // nothing left
    batch(4, "W1", "G2", 9, day(2020, 1, 1));     // no shelf life
    batch(5, "W1", "G1", 4, QVariant(QMetaType(QMetaType::QString)));  // no production date
    batch(6, "W1", "G1", -1, day(2023, 1, 1));    // below zero
    batch(7, "W1", "G3", 2, day(2024, 1, 15));    // expires on the business date
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    for (int k : {11, 16, 17, 18, 19}) sys_config.KG[k] = false;
    set.reset();
  }

  void due_batches_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<bool>("costRight");
    QTest::addColumn<QString>("expected");
    QTest::newRow("N 0: due today and expired") << 0 << "" << true << "2,7";
    QTest::newRow("N 5: a day short") << 5 << "" << true << "2,7";
    QTest::newRow("N 6: due on the limit") << 6 << "" << true << "2,7,1";
    QTest::newRow("N 6 in W2") << 6 << "W2" << true << "1";
    QTest::newRow("N 600 in W1") << 600 << "W1" << true << "2,7";
    QTest::newRow("without the cost right") << 6 << "" << false << "2,7,1";
  }
  void due_batches() {
    QFETCH(int, days);
    QFETCH(QString, warehouse);
    QFETCH(bool, costRight);
    QFETCH(QString, expected);
    shell::OperatorRights rights = shell::all_rights();
    rights.bz[28] = costRight;
    set_current_rights(rights);
    Tbqzcx w;
    w.SpinEdit1->setValue(days);
    w.FormShow();
    QCOMPARE(w.Edit1->text(), QString("全部仓库"));
    if (!warehouse.isEmpty()) {
      register_window_show("Tckbmcx", [warehouse] {
        QVERIFY(para1.isEmpty());
        sel_ckbm = warehouse;
        sel_ckmc = "库";
        result_flag = 2;
      });
      para1 = "preset";
      w.warehouse->pick();
      QCOMPARE(w.warehouse->code(), warehouse);
      QCOMPARE(w.Edit1->text(), QString("库"));
      QVERIFY(sel_ckbm.isEmpty() && sel_ckmc.isEmpty());
    }
    QCOMPARE(ids(w), expected);
    for (int r = 0; r < w.list.rowCount(); ++r)
      QCOMPARE(db::to_double(w.list.value(r, "jj")), costRight ? 2.5 : 0.0);
    const int first = expected.split(',').indexOf("1");
    if (first >= 0) {
      QCOMPARE(db::to_date(w.list.value(first, "dqrq")), QDate(2024, 1, 31));
      QCOMPARE(w.list.value(first, "ckmc").toString(), QString("二号库"));
      QCOMPARE(w.list.value(first, "spmc").toString(), QString("牛奶"));
    }
    // No table is read row by row: the batches through the index of those in
    // stock or their key, the goods and warehouses by their keys.
    const QString plan = test::full_scan_in_plan(c(), w.list.orderedSql(), w.list.values());
    for (const QString& step : plan.split('\n'))
      QVERIFY2(!step.contains("Seq Scan") && !(step.startsWith("SCAN ") && !step.contains("sppctz_in_stock")),
               qPrintable(plan));
    if (!warehouse.isEmpty()) {
      w.warehouse->set_all();
      QCOMPARE(w.Edit1->text(), QString("全部仓库"));
      QVERIFY(w.total_rows() > int(expected.count(',') + 1));
    }
  }

  // 批次明细 hands the batch to its ledger with its real cost even when the
  // list shows 0; 商品详情 opens the goods record for viewing.
  void row_actions() {
    shell::OperatorRights rights = shell::all_rights();
    rights.bz[28] = false;
    set_current_rights(rights);
    QStringList seen;
    register_window_show("Txzrq", [] {
      result1 = "2024-01-01";
      result2 = "2024-01-25";
      result_flag = 2;
    });
    register_window_show("Tkcmxz", [&seen] {
      seen << QStringList{para1, para2, para3, para4, para5, para6, QString::number(result_price),
                          QString::number(result_qty)}
                  .join('|');
    });
    register_window_show("Tspbm1", [&seen] { seen << QString("Tspbm1 %1 %2").arg(open_mode).arg(para1); });
    Tbqzcx w;
    w.SpinEdit1->setValue(6);
    w.FormShow();
    w.select_row(2);
    w.batchClick();
    w.goodsClick();
    QCOMPARE(seen, (QStringList{"2024-01-01|2024-01-25|G1|W2|PH1|2024-01-01|2.5|5", "Tspbm1 3 G1"}));
  }

  // KG16 shows the list at start-up, and only to holders of bz11.
  void startup_reminder_data() {
    QTest::addColumn<bool>("bz11");
    QTest::newRow("with bz11") << true;
    QTest::newRow("without bz11") << false;
  }
  void startup_reminder() {
    QFETCH(bool, bz11);
    sys_config.KG[16] = true;
    shell::OperatorRights rights = shell::all_rights();
    rights.bz[11] = bz11;
    set_current_rights(rights);
    ledgers::register_windows();
    int listed = -1;
    test::ModalScript script(5000);
    if (bz11)
      script.on("Tbqzcx", [&listed](QWidget* w) {
        listed = static_cast<Tbqzcx*>(w)->total_rows();
        w->close();
      });
    shell::run_startup_reminders();
    QVERIFY(script.done());
    QCOMPARE(shell::window_exists<Tbqzcx>(), bz11);
    QCOMPARE(listed, bz11 ? 2 : -1);  // 1 day ahead: the expired batch and today's
  }
};

TALLYRA_TEST_MAIN(TbqzcxTest)
#include "dbtest_tbqzcx.moc"
