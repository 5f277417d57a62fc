// The lists of opening borrowed, lent and consigned goods: figures per goods
// for one partner or summed over all, their filters, the refusal to edit a
// sum, editing through the list, the cost right, the modes of the consigned
// list and its spread over the partners.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "stock/borrowed/tjcsp.h"
#include "stock/borrowed/twtsp.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

class OpeningListsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // A partner picker that answers with the partner given, or cancels.
  void partner_picker(const QString& code, const QString& name) {
    register_window_show("Twldwbmcx", [code, name] {
      result_flag = code.isEmpty() ? 0 : 2;
      sel_dwbm = code;
      sel_dwmc = name;
    });
  }
  // "spbm=figure,figure;spbm=..." of the list.
  static QString rows(stock::OpeningList* w, const QStringList& fields) {
    QStringList out;
    for (int r = 0; r < w->ADOQuery1.rowCount(); ++r) {
      QStringList v;
      for (const QString& f : fields) v << w->dxDBGrid1->cellText(r, f);
      out << w->ADOQuery1.text(r, "spbm") + "=" + v.join(',');
    }
    return out.join(';');
  }
  static int row_of(stock::OpeningList* w, const QString& spbm) {
    for (int r = 0; r < w->ADOQuery1.rowCount(); ++r)
      if (w->ADOQuery1.text(r, "spbm") == spbm) return r;
    return -1;
  }
  template <class T>
  T* open(const QString& mode = QString()) {
    para1 = mode;
    T* w = shell::window<T>();
    w->show();
    return w;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    reset_shared_state();
    czy_id = 1;
    sys_config.djxs_format = "0.####";
    c().exec("insert into wldwbm (dwbm, dwmc) values ('P1', '华联超市'), ('P2', '金桥商行'), ('P3', '东方五金')");
    c().exec("insert into spbm (spbm, spmc, zz) values ('G1', '扳手', 0), ('G2', '螺丝刀', 0), ('G3', '停用锤子', 1), "
             "('G4', '螺丝', 0)");
    for (const char* table : {"jcsptz", "jjsptz"}) {
      c().exec(QString("insert into %1 (dwbm, spbm, qcsl, qccbjj, qccbje, sl, cbje) values "
                       "('P1','G1',3,10,30,1,10), ('P2','G1',2,5,10,2,10), ('P2','G2',5,1,5,5,5), "
                       "('P1','G3',7,1,7,7,7), ('P1','G9',1,1,1,1,1)")
                   .arg(table));
    }
    c().exec("insert into wtdxtz (dwbm, spbm, qcsl, qccbje, qcdxje, sl, cbje, dxje, gzbz) values "
             "('P1','G1',3,30,45,1,10,15,1), ('P2','G1',2,10,16,0,0,0,1), ('P3','G1',0,0,0,4,8,12,1), "
             "('P2','G2',5,5,9,5,5,9,0)");
    c().exec("update wtdxtz set qccbjj=1, qcdxjj=1.8 where dwbm='P2' and spbm='G2'");
  }
  void cleanup() {
    clear_menu_registrations();
    shell::clear_windows();
    set.reset();
  }

  void borrowed_and_lent_lists_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("lent") << "Tjcsp" << "期初借出商品";
    QTest::newRow("borrowed") << "Tjrsp" << "期初借进商品";
  }
  void borrowed_and_lent_lists() {
    QFETCH(QString, window);
    QFETCH(QString, caption);
    stock::BorrowLendList* w = window == "Tjcsp" ? static_cast<stock::BorrowLendList*>(open<Tjcsp>())
                                                 : open<Tjrsp>();
    QCOMPARE(w->windowTitle(), caption);
    // All partners: opening figures summed per goods in use; rows of goods
    // out of use or unknown are left out.
    QCOMPARE(w->Edit1->text(), QString("全部单位"));
    QCOMPARE(rows(w, {"sl", "je"}), QString("G1=5,40;G2=5,5;G4=0,0"));
    QCOMPARE(w->dxDBGrid1->footerText("sl"), QString("10"));
    QCOMPARE(w->dxDBGrid1->footerText("je"), QString("45"));
    QCOMPARE(w->dxDBGrid1->footerText("spbm"), QString("    合计"));
    QCOMPARE(w->current_row(), 0);

    // One partner: goods it holds none of show 0; the check box hides them.
    partner_picker("P1", "华联超市");
    w->Edit1->buttonClicked();
    QCOMPARE(w->dwbm(), QString("P1"));
    QCOMPARE(w->Edit1->text(), QString("华联超市"));
    QVERIFY(sel_dwbm.isEmpty() && sel_dwmc.isEmpty());
    QCOMPARE(rows(w, {"sl", "je"}), QString("G1=3,30;G2=0,0;G4=0,0"));
    w->CheckBox1->click();
    QCOMPARE(rows(w, {"sl", "je"}), QString("G1=3,30"));
    // A cancelled pick keeps the partner.
    partner_picker(QString(), QString());
    w->Edit1->buttonClicked();
    QCOMPARE(w->dwbm(), QString("P1"));
    // 全部单位： goes back to all partners and clears the check box.
    w->Label1->click();
    QCOMPARE(w->dwbm(), QString());
    QVERIFY(!w->CheckBox1->isChecked());
    QCOMPARE(rows(w, {"sl", "je"}), QString("G1=5,40;G2=5,5;G4=0,0"));
  }

  // 过滤 hands conditions, not text; they replace the quantity filter while
  // the check box keeps its tick.
  void the_goods_filter() {
    auto* w = open<Tjcsp>();
    w->CheckBox1->click();
    QCOMPARE(rows(w, {"sl"}), QString("G1=5;G2=5"));
    bool answer = true;
    register_window_show("Tspbmgl", [&] {
      result_flag = answer ? 1 : 0;
      result_conditions = shell::ConditionSet();
      result_conditions.add("spmc", shell::Match::Contains, "螺丝");
    });
    w->BitBtn1->click();
    QCOMPARE(rows(w, {"sl"}), QString("G2=5;G4=0"));
    QVERIFY(w->CheckBox1->isChecked());
    // A typed wildcard matches itself only.
    register_window_show("Tspbmgl", [&] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("spbm", shell::Match::Contains, "%");
    });
    w->BitBtn1->click();
    QCOMPARE(w->ADOQuery1.rowCount(), 0);
    // Cancelled: the list stays.
    answer = false;
    w->CheckBox1->click();
    w->CheckBox1->click();
    register_window_show("Tspbmgl", [&] { result_flag = 0; });
    w->BitBtn1->click();
    QCOMPARE(rows(w, {"sl"}), QString("G1=5;G2=5"));
  }

  void editing_a_sum_is_refused_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("lent") << "Tjcsp";
    QTest::newRow("consigned") << "Twtsp";
  }
  void editing_a_sum_is_refused() {
    QFETCH(QString, window);
    shell::ScriptedPrompter p;
    stock::OpeningList* w = window == "Tjcsp" ? static_cast<stock::OpeningList*>(open<Tjcsp>())
                                              : open<Twtsp>("qc");
    QPushButton* edit = w->findChild<QPushButton*>("BitBtn2");
    QVERIFY(edit->isEnabled());
    edit->click();
    QCOMPARE(p.messages(), QStringList{" 请选择具体往来单位，汇总数不能修改！"});
    QVERIFY(!shell::window_exists<Tjcsp1>() && !shell::window_exists<Twtsp1>());
  }

  // Once the books are opened the lists only show: the button is off and
  // Enter or a double click in the list opens nothing.
  void books_opened() {
    test::book_setting("okflag", true);
    shell::ScriptedPrompter p;
    auto* w = open<Tjrsp>();
    QVERIFY(!w->BitBtn2->isEnabled());
    partner_picker("P1", "华联超市");
    w->Edit1->buttonClicked();
    QTest::keyClick(w->dxDBGrid1, Qt::Key_Return);
    QTest::mouseDClick(w->dxDBGrid1->viewport(), Qt::LeftButton, {},
                       w->dxDBGrid1->visualRect(w->dxDBGrid1->model()->index(0, 0)).center());
    QVERIFY(!shell::window_exists<Tjrsp1>());
    QVERIFY(p.entries().isEmpty());
    auto* wt = open<Twtsp>("qm");
    QVERIFY(!wt->BitBtn2->isEnabled());
  }

  // Through the list: the partner's row of the current goods is edited and
  // the list shows its new figures.
  void editing_through_the_list() {
    auto* w = open<Tjcsp>();
    partner_picker("P1", "华联超市");
    w->Edit1->buttonClicked();
    w->select_row(row_of(w, "G2"));
    test::ModalScript script;
    script.on("Tjcsp1", [](QWidget* d) {
      auto* e = static_cast<Tjcsp1*>(d);
      QVERIFY(e->state() == stock::BalanceState::New);
      e->qty->setText("4");
      e->prices[0]->setText("2");
      e->BitBtn1->click();
    });
    QTest::keyClick(w->dxDBGrid1, Qt::Key_Return);
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(w->current_row(), row_of(w, "G2"));
    QCOMPARE(rows(w, {"sl", "je"}), QString("G1=3,30;G2=4,8;G4=0,0"));
    QCOMPARE(db::to_double(c().scalar("select sl from jcsptz where dwbm='P1' and spbm='G2'")), 4.0);
  }

  // Without the cost right the amounts of cost show 0, in the list and after
  // an edit; the consignment value still shows.
  void costs_need_the_cost_right() {
    shell::ScriptedPrompter p;
    c().exec("update czyxx set bz28=0 where id=1");
    auto* w = open<Tjcsp>();
    QCOMPARE(rows(w, {"sl", "je"}), QString("G1=5,0;G2=5,0;G4=0,0"));
    auto* wt = open<Twtsp>("qc");
    QCOMPARE(rows(wt, {"sl", "dxje", "cbje"}), QString("G1=5,61,0;G2=5,9,0;G4=0,0,0"));
    partner_picker("P2", "金桥商行");
    wt->Edit1->buttonClicked();
    wt->select_row(row_of(wt, "G2"));
    test::ModalScript script;
    script.on("Twtsp1", [](QWidget* d) {
      auto* e = static_cast<Twtsp1*>(d);
      e->qty->setText("6");
      e->BitBtn1->click();
    });
    wt->BitBtn2->click();
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(rows(wt, {"sl", "dxje", "cbje"}), QString("G1=2,16,0;G2=6,10.8,0;G4=0,0,0"));
    QVERIFY(p.entries().isEmpty());
    para1 = "qc";
    para2 = "G1";
    auto* fb = shell::window<Twtspfb>();
    fb->show();
    QCOMPARE(fb->dxDBGrid1->cellText(0, "cbje"), QString("0"));
    QCOMPARE(fb->dxDBGrid1->cellText(0, "dxje"), QString("45"));
  }

  void consigned_modes_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QString>("all");  // spbm=sl,dxje,cbje for all partners
    QTest::addColumn<QString>("p1");
    QTest::newRow("opening") << "qc" << "期初委托商品" << false << "G1=5,61,40;G2=5,9,5;G4=0,0,0"
                             << "G1=3,45,30;G2=0,0,0;G4=0,0,0";
    QTest::newRow("present") << "qm" << "委托商品库存" << true << "G1=5,27,18;G2=5,9,5;G4=0,0,0"
                             << "G1=1,15,10;G2=0,0,0;G4=0,0,0";
  }
  void consigned_modes() {
    QFETCH(QString, mode);
    QFETCH(QString, caption);
    QFETCH(bool, detail);
    QFETCH(QString, all);
    QFETCH(QString, p1);
    auto* w = open<Twtsp>(mode);
    QCOMPARE(w->mode(), mode);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->BitBtn4->isVisible(), detail);
    QVERIFY(w->RadioButton1->isChecked());
    QCOMPARE(rows(w, {"sl", "dxje", "cbje"}), all);
    partner_picker("P1", "华联超市");
    w->Edit1->buttonClicked();
    QCOMPARE(rows(w, {"sl", "dxje", "cbje"}), p1);
    // 金额为0 and 金额不为0 split the goods; a new partner shows all again.
    w->RadioButton2->click();
    QCOMPARE(rows(w, {"sl"}), QString("G2=0;G4=0"));
    w->RadioButton3->click();
    QCOMPARE(rows(w, {"sl"}), QString("G1=" + p1.section(';', 0, 0).section('=', 1).section(',', 0, 0)));
    w->Label1->click();
    QVERIFY(w->RadioButton1->isChecked());
    QCOMPARE(rows(w, {"sl", "dxje", "cbje"}), all);
  }

  // 商品分布: the partners holding a quantity above 0 of the goods, opening
  // or present as the list shows.
  void spread_over_partners_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("partners");
    QTest::addColumn<QString>("sums");  // sl,dxje,cbje
    QTest::newRow("opening") << "qc" << "期初委托数量分布" << "期初数量" << QStringList{"华联超市", "金桥商行"}
                             << "5,61,40";
    QTest::newRow("present") << "qm" << "委托数量分布" << "数量" << QStringList{"华联超市", "东方五金"}
                             << "5,27,18";
  }
  void spread_over_partners() {
    QFETCH(QString, mode);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(QStringList, partners);
    QFETCH(QString, sums);
    auto* w = open<Twtsp>(mode);
    w->select_row(row_of(w, "G1"));
    test::ModalScript script;
    QStringList listed;
    script.on("Twtspfb", [&](QWidget* d) {
      auto* fb = static_cast<Twtspfb*>(d);
      QCOMPARE(fb->windowTitle(), caption);
      QCOMPARE(fb->Label1->text(), QString("商品名称："));
      QCOMPARE(fb->Label2->text(), QString("扳手"));
      QCOMPARE(fb->dxDBGrid1->model()->headerData(1, Qt::Horizontal).toString(), title);
      for (int r = 0; r < fb->ADOQuery1.rowCount(); ++r) listed << fb->ADOQuery1.text(r, "dwmc");
      QCOMPARE(fb->dxDBGrid1->footerText("dwmc"), QString("     合计"));
      QCOMPARE(QStringList({fb->dxDBGrid1->footerText("sl"), fb->dxDBGrid1->footerText("dxje"),
                            fb->dxDBGrid1->footerText("cbje")})
                   .join(','),
               sums);
      fb->BitBtn1->click();
    });
    w->BitBtn3->click();
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(listed, partners);
    QCOMPARE(para1, mode);
    QCOMPARE(para2, QString("G1"));
    QCOMPARE(test::full_scan_in_plan(
                 c(), "select b.dwmc,a.qcsl as sl,a.qccbje as cbje,a.qcdxje as dxje from wtdxtz a,wldwbm b "
                      "where a.dwbm=b.dwbm and a.qcsl>0 and a.spbm=? order by a.dwbm",
                 {"G1"}),
             QString());
  }

  // 委托明细 asks for the period, then shows the ledger of the goods for the
  // partner; a cancelled period shows nothing.
  void consigned_detail() {
    auto* w = open<Twtsp>("qm");
    partner_picker("P1", "华联超市");
    w->Edit1->buttonClicked();
    w->select_row(row_of(w, "G2"));
    bool pick = false;
    QStringList ledger;
    register_window_show("Txzrq", [&] {
      if (!pick) return;
      result_flag = 2;
      result1 = "2026-01-01";
      result2 = "2026-01-31";
    });
    register_window_show("Twtmxz", [&] { ledger << para1 + "|" + para2 + "|" + para3 + "|" + para4; });
    result_flag = 9;  // left over from an earlier pick
    w->BitBtn4->click();
    QVERIFY(ledger.isEmpty());
    pick = true;
    w->BitBtn4->click();
    QCOMPARE(ledger, QStringList{"2026-01-01|2026-01-31|G2|P1"});
  }

  // 打印预览 hands the list as filtered to the print dialog under the
  // window's key, with the partner in the variables.
  void printing_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("partner");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("vars");  // name=value
    QTest::newRow("lent, all") << "Tjcsp" << "" << false << "jcsp" << QStringList{"小标题=全部单位"};
    QTest::newRow("borrowed, one") << "Tjrsp" << "" << true << "jrsp" << QStringList{"小标题=华联超市"};
    QTest::newRow("consigned, opening") << "Twtsp" << "qc" << false << "wtsp"
                                        << QStringList{"标题=期初委托库存", "小标题=单位：全部单位"};
    QTest::newRow("consigned, present") << "Twtsp" << "qm" << true << "wtsp"
                                        << QStringList{"标题=委托商品库存", "小标题=单位：华联超市"};
  }
  void printing() {
    QFETCH(QString, window);
    QFETCH(QString, mode);
    QFETCH(bool, partner);
    QFETCH(QString, key);
    QFETCH(QStringList, vars);
    stock::OpeningList* w = window == "Tjcsp"   ? static_cast<stock::OpeningList*>(open<Tjcsp>())
                            : window == "Tjrsp" ? static_cast<stock::OpeningList*>(open<Tjrsp>())
                                                : open<Twtsp>(mode);
    if (partner) {
      partner_picker("P1", "华联超市");
      w->Edit1->buttonClicked();
    }
    print_right = true;
    int printed = -1;
    QString kind;
    cur_djlx = QStringLiteral("1");  // a document window below
    test::ModalScript script;
    script.on("Tprintform", [&](QWidget* d) {
      printed = w->ADOQuery1.rowCount();
      kind = cur_djlx;
      static_cast<QDialog*>(d)->reject();
    });
    w->findChild<QPushButton*>(window == "Twtsp" ? "BitBtn5" : "BitBtn3")->click();
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(printed, 3);
    QCOMPARE(print_key, key);
    QStringList given;
    for (int k = 0; k < print_var_count; ++k) given << print_var_names[k] + "=" + print_var_values[k];
    QCOMPARE(given, vars);
    // A list prints as kind "-100"; the window below gets its own kind back.
    QCOMPARE(kind, QString("-100"));
    QCOMPARE(cur_djlx, QString("1"));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the consigned list
  // for one partner and the edit dialog over it, on a real display.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    for (int k = 5; k <= 40; ++k)
      c().exec("insert into spbm (spbm, spmc, spgg, jbdw) values (?, ?, '10mm', '把')",
               {QString("G%1").arg(k, 2, 10, QChar('0')), QString("内六角扳手 %1 号").arg(k)});
    c().exec("insert into wtdxtz (dwbm, spbm, qcsl, qccbjj, qccbje, qcdxjj, qcdxje, sl, cbje, dxje) "
             "values ('P1','G07',12,3.5,42,5,60,12,42,60), ('P1','G12',4,20,80,26,104,4,80,104)");
    auto* w = open<Twtsp>("qc");
    w->resize(1100, 640);
    partner_picker("P1", "华联超市");
    w->Edit1->buttonClicked();
    w->select_row(row_of(w, "G07"));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Twtsp.png"));
    test::ModalScript script;
    script.on("Twtsp1", [&](QWidget* d) {
      QTest::qWait(300);
      shots::shoot(dir + "/Twtsp1.png");
      static_cast<QDialog*>(d)->reject();
    });
    // Enter in the list opens the dialog, as the keyboard user reaches it.
    w->dxDBGrid1->setFocus();
    QTest::keyClick(w->dxDBGrid1, Qt::Key_Return);
    QVERIFY(script.done());
  }

  // The list's own partner query is served by the ledger's key.
  void partner_figures_use_the_key() {
    for (const char* table : {"jcsptz", "jjsptz", "wtdxtz"}) {
      QCOMPARE(test::full_scan_in_plan(c(), QString("select spbm,sum(qcsl) as sl from %1 where dwbm=? group by spbm")
                                                .arg(table),
                                       {"P1"}),
               QString());
    }
  }
};

TALLYRA_TEST_MAIN(OpeningListsTest)
#include "dbtest_opening_lists.moc"
