// 委托代销往来分析 (Twtfx) over the consignment books of
// tests/ledgers/consignment_fixture.h: per goods item what was dispatched,
// returned and settled in the period and what consignees held at its end
// (the balance of now turned back by the documents after the period, which
// the ledger's last row agrees with), "发货均价" at 2 decimals and 0 without
// a dispatch; an empty period's message; no cost without the cost right, on
// screen or in print; layout 285; the boxes, 往来明细 and 期间.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/print/tprintform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/consignment/twtfx.h"
#include "statistics/register.h"
#include "tests/ledgers/consignment_fixture.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

const QStringList kFields = {"fhsl", "fhjj", "fhje", "thsl", "thje", "jssl", "jsjj", "jsje", "sl", "dxje", "cbje"};

QString n(double v) { return text::plain_number(text::round6(v)); }

// The shown rows: code=the fields joined by '/'.
QString shown(Twtfx* w) {
  QStringList out;
  for (int r : w->shown_rows()) {
    QStringList v;
    for (const QString& f : kFields) v << n(w->rows().number(r, f));
    out << w->rows().code(r) + "=" + v.join('/');
  }
  return out.join(',');
}

}  // namespace

class ConsignmentAnalysisTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<shell::ScriptedPrompter> prompts;
  db::Connection& c() { return set->db(); }

  void cost_right(bool on) { consign_test::cost_right(c(), on); }
  Twtfx* show(const QString& start, const QString& end, const QString& partner) {
    para1 = start;
    para2 = end;
    para3 = partner;
    Twtfx* w = shell::window<Twtfx>();
    w->FormShow();
    return w;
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
    prompts.reset();
    shell::clear_windows();
    clear_menu_registrations();
    czy_id = 0;
    set.reset();
  }

  void analysis_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<bool>("costs");
    QTest::addColumn<QString>("rows");  // 发货数量/均价/金额, 退货数量/金额, 结算数量/均价/金额, 结存数量, 未结算金额, 成本金额
    QTest::addColumn<QString>("message");
    // G at P1: the reversed dispatch and its copy cancel; the settlement of
    // quantity 0 counts its amount; the later settlement raises the end
    // balance, the later dispatch lowers it (now 6, 20, 18).
    QTest::newRow("one partner") << "2026-03-01" << "2026-03-31" << "P1" << true
                                 << "G=6/5/30/2/10/5/6.2/31/9/35/27,H=0/0/0/0/0/0/0/0/0/0/0,K=0/0/0/0/0/0/0/0/0/0/0"
                                 << "";
    // Every partner: 10 for 3 pieces of K is 3.33 a piece; H has a balance
    // and no dispatch (average 0).
    QTest::newRow("all partners") << "2026-03-01" << "2026-03-31" << "" << true
                                  << "G=13/5/65/2/10/5/6.2/31/16/70/48,H=0/0/0/0/0/0/0/0/1/5/2,K=3/3.33/10/0/0/0/0/0/3/10/3"
                                  << "";
    QTest::newRow("no cost right") << "2026-03-01" << "2026-03-31" << "P1" << false
                                   << "G=6/5/30/2/10/5/6.2/31/9/35/0,H=0/0/0/0/0/0/0/0/0/0/0,K=0/0/0/0/0/0/0/0/0/0/0"
                                   << "";
    // Up to 03-12: the return, the second settlement and the reversal are
    // after the end and roll the balance back to 11, 51, 33.
    QTest::newRow("ends early") << "2026-03-01" << "2026-03-12" << "P1" << true
                                << "G=6/5/30/0/0/5/5/25/11/51/33,H=0/0/0/0/0/0/0/0/0/0/0,K=0/0/0/0/0/0/0/0/0/0/0"
                                << "";
    // No document at all in the period: the message, the balances of now.
    QTest::newRow("empty period") << "2025-01-01" << "2025-01-31" << "P1" << true
                                  << "G=0/0/0/0/0/0/0/0/6/20/18,H=0/0/0/0/0/0/0/0/0/0/0,K=0/0/0/0/0/0/0/0/0/0/0"
                                  << "没有符合条件的记录。  ";
  }
  void analysis() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, partner);
    QFETCH(bool, costs);
    QFETCH(QString, rows);
    QFETCH(QString, message);
    cost_right(costs);
    Twtfx* w = show(start, end, partner);
    QCOMPARE(shown(w), rows);
    QCOMPARE(prompts->messages().join('|'), message);
    QCOMPARE(w->windowTitle(), "委托代销往来分析 期间" + start + "至" + end);
    QCOMPARE(w->Label1->text(), partner.isEmpty() ? QString("全部单位") : QString("单位名称：华联超市"));
  }

  // The headless computation gives the window's rows.
  void headless() {
    views::RowSet rows;
    QVERIFY(statistics::consignment_analysis(c(), "2026-03-01", "2026-03-31", "", true, rows));
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.number(rows.find("k"), "fhjj"), 3.33);
    QVERIFY(!statistics::consignment_analysis(c(), "2025-01-01", "2025-01-31", "", true, rows));
    QCOMPARE(rows.number(rows.find("G"), "sl"), 13.0);
  }

  // The boxes narrow the rows and lock each other; layout 285; 往来明细,
  // 期间 and printing.
  void window() {
    statistics::register_windows();
    cost_right(false);
    Twtfx* w = show("2026-03-01", "2026-03-31", "P1");
    w->CheckBox1->click();
    QCOMPARE(w->shown_count(), 1);
    QVERIFY(!w->CheckBox2->isEnabled());
    w->CheckBox1->click();
    QCOMPARE(w->shown_count(), 3);
    QVERIFY(w->CheckBox2->isEnabled());
    w->CheckBox2->click();
    QCOMPARE(w->shown_count(), 1);
    QVERIFY(!w->CheckBox1->isEnabled());

    QString handed;
    register_window_show("Twtmxz", [&] { handed = QStringList{para1, para2, para3, para4}.join('|'); });
    QVERIFY(w->ledger());
    QCOMPARE(handed, QString("2026-03-01|2026-03-31|G|P1"));

    register_window_show("Txzrq2", [] {
      result1 = "2026-03-01";
      result2 = "2026-03-31";
      result3 = "";
      result_flag = 3;
    });
    QVERIFY(w->period());
    QVERIFY(!w->CheckBox2->isChecked() && w->CheckBox1->isEnabled());
    QCOMPARE(w->shown_count(), 3);
    QCOMPARE(w->Label1->text(), QString("全部单位"));
    w->select_shown(0);
    QVERIFY(w->ledger());
    QCOMPARE(handed, QString("2026-03-01|2026-03-31|G|"));

    QString printedCost;
    test::ModalScript script;
    script.on("Tprintform", [&](QWidget* d) {
      db::Dataset* ds = static_cast<Tprintform*>(d)->RMDBDataSet1;
      QStringList v;
      for (int r = 0; ds && r < ds->rowCount(); ++r) v << n(ds->number(r, "cbje"));
      printedCost = v.join(',');
      static_cast<QDialog*>(d)->reject();
    });
    w->BitBtn5->click();
    QVERIFY(script.done());
    QCOMPARE(printedCost, QString("0,0,0"));
    QCOMPARE(print_key, QString("wtfx"));
    QCOMPARE(print_var_names, (QStringList{"小标题", "期间"}));
    QCOMPARE(print_var_values, (QStringList{"全部单位", "期间2026-03-01至2026-03-31"}));

    c().exec("update lpz set xsbz=0 where djlx=285 and zdlm in ('fhjj','jsjj')");
    test::ModalScript layout;
    layout.on("Tpzl", [&](QWidget* d) {
      QCOMPARE(para1, QString("285"));
      c().exec("update lpz set xsbz=0 where djlx=285 and zdlm='cbje'");
      static_cast<QDialog*>(d)->reject();
    });
    w->BitBtn4->click();
    QVERIFY(layout.done());
    for (const char* f : {"fhjj", "jsjj", "cbje"}) QVERIFY(!w->dxDBGrid1->isFieldVisible(f));
    QVERIFY(w->dxDBGrid1->isFieldVisible("fhje"));
  }

  // The line statements read the documents from the first id on by the
  // lines' id index; the balances by the goods.
  void plans() {
    for (const char* t : {"wtfh", "wtth", "wtjs", "wttj"})
      for (const QString& partner : {QString(" and b.dwbm=?"), QString()}) {
        QVariantList values{28, 100, 200, db::date_text(QDate(2026, 3, 1))};
        if (!partner.isEmpty()) values << "P1";
        QCOMPARE(test::full_scan_in_plan(c(),
                                         QString("select a.spbm,sum(a.sl) from prindx b cross join %1 a where a.id=b.id "
                                                 "and b.djlx=? and b.draft=0 and b.id>=? and b.id<=? and b.rq>=?%2 "
                                                 "group by a.spbm")
                                             .arg(t, partner),
                                         values),
                 QString());
      }
    QCOMPARE(test::full_scan_in_plan(c(), "select spbm,sum(sl),sum(cbje),sum(dxje) from wtdxtz where dwbm=? group by spbm",
                                     {"P1"}),
             QString());
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the analysis of a
  // month over every partner.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    statistics::register_windows();
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "";
    Twtfx* w = shell::window<Twtfx>();
    QTimer::singleShot(0, [&] {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      w->activateWindow();
      shots::settle(300);
      QVERIFY(shots::shoot(dir + "/Twtfx.png"));
      w->reject();
    });
    QVERIFY(show_registered_window("Twtfx"));
  }
};

TALLYRA_TEST_MAIN(ConsignmentAnalysisTest)
#include "dbtest_consignment_analysis.moc"
