// Purchase and sales statistics by dimension and their document list, over
// one book of purchase receipts and returns, sales bills and returns, retail
// bills and returns and consignment settlements: each dimension's rows,
// returns lowering them, settlements without tax, the row "其它" and the
// documents it lists, by warehouse and in every dimension's warehouse
// condition each line where it was posted (older lines: their own
// warehouse, else the header's) whatever KG22/KG23 say, the list finding
// lines as its opener counts them, a reversed pair
// cancelling, drafts and documents outside the period never counted; the
// department a prefix in the statistics and exact in the list.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/menu/open_items.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/register.h"
#include "statistics/sales/trade_stats.h"
#include "tests/shell/shots/shots.h"
#include "tests/statistics/trade_figures.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Line {
  const char* spbm;
  double sl;
  double price;  // zkdj, or dj of a settlement
  double amount;  // zkje, or je of a settlement
  double tax = 0;
  const char* ckbm = "K1";  // the line's own warehouse
};

struct Header {
  const char* table;
  int djlx;
  const char* rq;
  const char* dwbm;
  const char* ckbm;
  const char* jsr;   // nullptr: no handler
  const char* bmbm;  // nullptr: no department
  int draft = 0;
  int hcbz = 0;
};

QVariant text_or_null(const char* s) { return s ? QVariant(QString(s)) : QVariant(QMetaType(QMetaType::QString)); }

}  // namespace

class TradeStatsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 nextId = 1;

  void doc(const Header& h, const QVector<Line>& lines) {
    const qint64 id = nextId++;
    c().exec("insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcd,hcbz,dwbm,jsr,bmbm,zy) "
             "values (?,?,?,?,?,?,?,?,?,?,?,?)",
             {id, db::date_text(QDate::fromString(h.rq, "yyyy-MM-dd")), QString("N%1").arg(id), h.djlx,
              QString(h.ckbm), h.draft, h.hcbz, h.hcbz, QString(h.dwbm), text_or_null(h.jsr), text_or_null(h.bmbm),
              QString(h.table)});
    const QString table = h.table;
    int hh = 1;
    for (const Line& l : lines) {
      if (table == "wtjs")
        c().exec("insert into wtjs (id,hh,spbm,sl,dj,je) values (?,?,?,?,?,?)",
                 {id, hh++, QString(l.spbm), l.sl, l.price, l.amount});
      else if (table == "jhd" || table == "xsd" || table == "lsd")
        c().exec(QString("insert into %1 (id,hh,spbm,sl,zkdj,zkje,sj,hsje,ckbm) values (?,?,?,?,?,?,?,?,?)").arg(table),
                 {id, hh++, QString(l.spbm), l.sl, l.price, l.amount, l.tax, l.amount + l.tax, QString(l.ckbm)});
      else
        c().exec(QString("insert into %1 (id,hh,spbm,sl,zkdj,zkje,sj,hsje) values (?,?,?,?,?,?,?,?)").arg(table),
                 {id, hh++, QString(l.spbm), l.sl, l.price, l.amount, l.tax, l.amount + l.tax});
    }
  }

  // N1 … N14, in this order.
  void fixture() {
    c().exec("insert into spbm (spbm,spmc) values ('G1','商品G1'),('g2','商品g2')");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('D1','甲公司'),('D2','乙公司')");
    c().exec("insert into ckbm (ckbm,ckmc) values ('K1','一号库'),('K2','二号库')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('Y1','张三'),('Y2','李四')");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','一部'),('0101','一组'),('02','二部')");
    // Purchases: a receipt with lines in two warehouses, one without handler
    // or department, a return, a reversed receipt and its copy, a draft and
    // one before the period.
    doc({"jhd", 1, "2026-03-05", "D1", "K1", "Y1", "0101"},
        {{"G1", 2, 10, 20, 2, "K2"}, {"G1", 3, 20, 60, 6}, {"g2", 1, 5, 5, 0.5}});
    doc({"jhd", 1, "2026-03-06", "D2", "K2", nullptr, nullptr}, {{"G1", 4, 10, 40, 4, "K2"}});
    doc({"jhthd", 2, "2026-03-07", "D1", "K1", "Y1", "01"}, {{"G1", 1, 10, 10, 1}});
    doc({"jhd", 1, "2026-03-08", "D1", "K1", "Y2", "02", 0, 1}, {{"G1", 10, 10, 100, 10}});
    doc({"jhd", 1, "2026-03-08", "D1", "K1", "Y2", "02", 0, 1}, {{"G1", -10, 10, -100, -10}});
    doc({"jhd", 1, "2026-03-09", "D1", "K1", "Y1", "01", 1}, {{"G1", 100, 1, 100}});
    doc({"jhd", 1, "2026-02-28", "D1", "K1", "Y1", "01"}, {{"G1", 50, 1, 50}});
    // Sales: a bill issued from K2 on a K1 header, its return, a retail bill
    // of a walk-in partner, a retail return, a consignment settlement, a
    // draft, and a bill without handler.
    doc({"xsd", 4, "2026-03-10", "D1", "K1", "Y1", "0101"}, {{"G1", 5, 30, 150, 15, "K2"}});
    doc({"xsthd", 5, "2026-03-11", "D1", "K1", "Y1", "0101"}, {{"G1", 2, 30, 60, 6}});
    doc({"lsd", 7, "2026-03-12", "R9", "K1", nullptr, nullptr}, {{"G1", 1, 35, 35, 5}});
    doc({"lsthd", 8, "2026-03-13", "D2", "K2", "Y2", "02"}, {{"g2", 1, 8, 8, 1}});
    doc({"wtjs", 29, "2026-03-14", "D2", "K2", "Y2", "02"}, {{"G1", 4, 25, 100}});
    doc({"xsd", 4, "2026-03-15", "D1", "K1", "Y1", "01", 1}, {{"G1", 99, 1, 99}});
    doc({"xsd", 4, "2026-03-16", "D1", "K1", nullptr, nullptr}, {{"g2", 2, 10, 20, 2}});
  }

  static StatParams params(int mode, int submode, const QStringList& conditions = {}) {
    StatParams p;
    p.para = {"2026-03-01", "2026-03-31", "", "", "", "", "", ""};
    for (int i = 0; i < conditions.size(); ++i) p.para[2 + i] = conditions[i];
    p.mode = mode;
    p.submode = submode;
    return p;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    shell::set_current_rights(shell::all_rights());
    print_right = true;
    nextId = 1;
    fixture();
  }
  void cleanup() {
    sys_config.KG[22] = sys_config.KG[23] = false;
    shell::clear_windows();
    set.reset();
  }

  // Each dimension of both sides: quantity, average, amount, tax, average
  // with tax and amount with tax, as the menu entries and conditions give.
  void statistics_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("submode");
    QTest::addColumn<QStringList>("conditions");  // para3 … para7
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("label");
    const QStringList none;
    // G1: 2+3+4−1, the reversed pair cancelling, the draft and February left out.
    QTest::newRow("purchases by goods") << 1 << 1 << none << "G1 8 13.75 110 11 15.125 121 | g2 1 5 5 0.5 5.5 5.5"
                                        << "";
    QTest::newRow("purchases by partner") << 2 << 1 << none << "D1 5 15 75 7.5 16.5 82.5 | D2 4 10 40 4 11 44"
                                          << "";
    // Receipts' lines where they were posted, the return by its header's.
    QTest::newRow("purchases by warehouse") << 3 << 1 << none
                                            << "K1 3 18.333333 55 5.5 20.166667 60.5 | K2 6 10 60 6 11 66" << "";
    QTest::newRow("purchases in K2 by warehouse") << 3 << 1 << QStringList{"", "", "K2"} << "K2 6 10 60 6 11 66"
                                                  << "  仓库：二号库";
    // With a warehouse, the other dimensions test where lines were posted too.
    QTest::newRow("purchases by goods in K2") << 1 << 1 << QStringList{"", "", "K2"} << "G1 6 10 60 6 11 66"
                                              << "  仓库：二号库";
    QTest::newRow("purchases by partner in K1") << 2 << 1 << QStringList{"", "", "K1"}
                                                << "D1 3 18.333333 55 5.5 20.166667 60.5" << "  仓库：一号库";
    QTest::newRow("sales by employee in K2") << 4 << 2 << QStringList{"", "", "K2"}
                                             << "Y1 5 30 150 15 33 165 | Y2 3 30.666667 92 -1 30.333333 91"
                                             << "  仓库：二号库";
    QTest::newRow("purchases by employee") << 4 << 1 << none
                                           << "Y1 5 15 75 7.5 16.5 82.5 | 其它 4 10 40 4 11 44" << "";
    QTest::newRow("purchases by department") << 5 << 1 << none
                                             << "01 -1 10 -10 -1 11 -11 | 0101 6 14.166667 85 8.5 15.583333 93.5 | "
                                                "其它 4 10 40 4 11 44"
                                             << "";
    QTest::newRow("department prefix") << 1 << 1 << QStringList{"", "", "", "", "01"}
                                       << "G1 4 17.5 70 7 19.25 77 | g2 1 5 5 0.5 5.5 5.5" << "  部门：一部";
    // Sales: bills, retail and settlements (tax 0) less returns; a return
    // alone gives negative figures and averages from them.
    QTest::newRow("sales by goods") << 1 << 2 << none
                                    << "G1 8 28.125 225 14 29.875 239 | g2 1 12 12 1 13 13" << "";
    QTest::newRow("sales by partner: the walk-in partner dropped")
        << 2 << 2 << none << "D1 5 22 110 11 24.2 121 | D2 3 30.666667 92 -1 30.333333 91" << "";
    // The bill's line issued from K2 on a K1 header counts in K2.
    QTest::newRow("sales by warehouse") << 3 << 2 << none
                                        << "K1 1 -5 -5 1 -4 -4 | K2 8 30.25 242 14 32 256" << "";
    QTest::newRow("sales by employee") << 4 << 2 << none
                                       << "Y1 3 30 90 9 33 99 | Y2 3 30.666667 92 -1 30.333333 91 | 其它 3 18.333333 55 7 20.666667 62"
                                       << "";
    // One employee: only its row and the row "其它", which stays 0.
    QTest::newRow("sales of one employee") << 4 << 2 << QStringList{"", "", "", "Y1"} << "Y1 3 30 90 9 33 99"
                                           << "  经手：张三";
    QTest::newRow("sales of one goods item to one partner")
        << 1 << 2 << QStringList{"D2", "G1"} << "G1 4 25 100 0 25 100" << "商品：商品G1  单位：乙公司";
  }
  // The same with the multi-warehouse switches off and on.
  void statistics() {
    QFETCH(int, mode);
    QFETCH(int, submode);
    QFETCH(QStringList, conditions);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    for (bool switches : {false, true}) {
      sys_config.KG[22] = sys_config.KG[23] = switches;
      const StatParams p = params(mode, submode, conditions);
      RowSet rows;
      Computed out;
      compute_trade_stats(c(), p, rows, out);
      QCOMPARE(test::trade_figures(rows), expected);
      QCOMPARE(out.label, label);
      if (mode >= 4) QCOMPARE(rows.code(rows.rowCount() - 1), QString("其它"));
      const QString side = submode == 1 ? "进货" : "销售";
      QCOMPARE(out.caption, side + "统计 期间2026-03-01至2026-03-31");
      QCOMPARE(out.titles.value("jhsl"), side + "数量");
      QCOMPARE(out.printKey, QString("dwjhtj"));
      QCOMPARE(out.printVars.value(0).value, side);
      QCOMPARE(out.printVars.value(1).value, QString("期间2026-03-01至2026-03-31"));
      for (const Source& s : trade_sources(c(), p)) QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
    }
  }

  // The document list of each mode: one line per document with the
  // quantity and average price of its matching lines.
  void document_list_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("conditions");  // para3 … para7
    QTest::addColumn<bool>("posted");  // lines found where they were posted (else by their header)
    QTest::addColumn<QString>("expected");  // djbh rksl cksl jg dwmc
    QTest::addColumn<QString>("label");
    const QStringList none;
    QTest::newRow("purchases") << 1 << none << false
                               << "N1 6 0 14.17 甲公司 | N2 4 0 10 乙公司 | N3 0 1 10 甲公司 | N4 10 0 10 甲公司 | "
                                  "N5 -10 0 10 甲公司"
                               << "";
    // 2 at 10 and 3 at 20: 5 at 16.
    QTest::newRow("one goods item") << 3 << QStringList{"", "G1"} << false
                                    << "N1 5 0 16 甲公司 | N2 4 0 10 乙公司 | N4 10 0 10 甲公司 | N5 -10 0 10 甲公司"
                                    << "商品：商品G1";
    QTest::newRow("returns only") << 4 << none << false << "N3 0 1 10 甲公司" << "";
    // Found where posted (as the statistics by dimension open the list), the
    // receipt's line posted in K2 makes it a K2 document; the return's lines
    // count in its header's K1. By the header, the receipt is K1's alone.
    QTest::newRow("K2 where posted") << 1 << QStringList{"", "", "K2"} << true
                                     << "N1 2 0 10 甲公司 | N2 4 0 10 乙公司" << "  仓库：二号库";
    QTest::newRow("K1 where posted")
        << 1 << QStringList{"", "", "K1"} << true
        << "N1 4 0 16.25 甲公司 | N3 0 1 10 甲公司 | N4 10 0 10 甲公司 | N5 -10 0 10 甲公司" << "  仓库：一号库";
    QTest::newRow("K2 by header") << 1 << QStringList{"", "", "K2"} << false << "N2 4 0 10 乙公司"
                                  << "  仓库：二号库";
    QTest::newRow("K1 by header")
        << 1 << QStringList{"", "", "K1"} << false
        << "N1 6 0 14.17 甲公司 | N3 0 1 10 甲公司 | N4 10 0 10 甲公司 | N5 -10 0 10 甲公司" << "  仓库：一号库";
    // The walk-in partner's retail bill is not listed.
    QTest::newRow("sales") << 2 << none << false
                           << "N8 5 0 30 甲公司 | N9 0 2 30 甲公司 | N11 0 1 8 乙公司 | N12 4 0 25 乙公司 | "
                              "N14 2 0 10 甲公司"
                           << "";
    QTest::newRow("sales without handler") << 2 << QStringList{"", "", "", "其它"} << false << "N14 2 0 10 甲公司"
                                           << "  经手：其它";
    QTest::newRow("purchases without department") << 1 << QStringList{"", "", "", "", "其它"} << false
                                                  << "N2 4 0 10 乙公司" << "  部门：其它";
    QTest::newRow("department exact") << 2 << QStringList{"", "", "", "", "01"} << false << "" << "  部门：一部";
    QTest::newRow("department exact 0101") << 2 << QStringList{"", "", "", "", "0101"} << false
                                           << "N8 5 0 30 甲公司 | N9 0 2 30 甲公司" << "  部门：一组";
    QTest::newRow("bills in K2 where posted") << 5 << QStringList{"", "", "K2"} << true << "N8 5 0 30 甲公司"
                                              << "  仓库：二号库";
    QTest::newRow("bills in K2 by header") << 5 << QStringList{"", "", "K2"} << false << "" << "  仓库：二号库";
    QTest::newRow("bills in K1 by header") << 5 << QStringList{"", "", "K1"} << false
                                           << "N8 5 0 30 甲公司 | N14 2 0 10 甲公司" << "  仓库：一号库";
    QTest::newRow("retail bills") << 7 << none << false << "" << "";
    QTest::newRow("retail returns") << 8 << none << false << "N11 0 1 8 乙公司" << "";
  }
  void document_list() {
    QFETCH(int, mode);
    QFETCH(QStringList, conditions);
    QFETCH(bool, posted);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    std::array<QString, 8> para{"2026-03-01", "2026-03-31"};
    for (int i = 0; i < conditions.size(); ++i) para[2 + i] = conditions[i];
    const TradeList list = trade_list(c(), para, mode, posted ? ListWarehouse::Posted : ListWarehouse::Header);
    db::Query q = c().run("select * from (" + list.sql + ") t order by id", list.values);
    QStringList rows;
    while (q.next())
      rows << QStringList{q.value("djbh").toString(), text::format_mask(db::to_double(q.value("rksl")), "0.##"),
                          text::format_mask(db::to_double(q.value("cksl")), "0.##"),
                          text::format_mask(db::to_double(q.value("jg")), "0.##"), q.value("dwmc").toString()}
                  .join(' ');
    QCOMPARE(rows.join(" | "), expected);
    QCOMPARE(list.label, label);
    const bool purchase = mode == 1 || mode == 3 || mode == 4;
    QCOMPARE(list.caption, QString(purchase ? "购进商品明细" : "销售商品明细") + " 期间2026-03-01至2026-03-31");
    QCOMPARE(list.inTitle, QString(purchase ? "进货数量" : "销售数量"));
    QCOMPARE(test::full_scan_in_plan(c(), list.sql, list.values), QString());
  }

  // The window through its menu entry (sales by employee): titles, rows,
  // the row "其它" drilled into the list of the documents without a
  // handler, 不显示红冲 of the purchase list, printing, 期间.
  void window_from_the_menu() {
    statistics::register_windows();
    register_window_show("Txzrq3", [] {
      result_flag = 7;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
      result3 = result4 = result5 = result6 = result7 = "";
    });
    Tdwjhtj* w = shell::window<Tdwjhtj>();
    test::ModalScript script;
    script.on("Tdwjhtj", [&](QWidget*) {
      QCOMPARE(w->windowTitle(), QString("销售统计 期间2026-03-01至2026-03-31"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("员工编码"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QString("销售数量"));
      QCOMPARE(w->dxDBGrid1->footerText("jhsl"), QString("9"));
      QCOMPARE(w->shown_count(), 3);
      QVERIFY(w->BitBtn4->isHidden());
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton162")));  // 业务员销售统计
    QVERIFY(script.done());

    // 明细 on the row "其它": the list of the bills without a handler.
    w->sort_by_field("bm");  // descending: 其它 sorts after the codes
    QCOMPARE(w->current_code(), QString("其它"));
    Tjhxsmx* list = shell::window<Tjhxsmx>();
    test::ModalScript drill;
    drill.on("Tjhxsmx", [&](QWidget*) {
      QCOMPARE(list->windowTitle(), QString("销售商品明细 期间2026-03-01至2026-03-31"));
      QCOMPARE(list->Label1->text(), QString("  经手：其它"));
      QCOMPARE(list->total_rows(), 1);
      QCOMPARE(list->current_value("djbh").toString(), QString("N14"));
      QCOMPARE(list->list.headerData(4, Qt::Horizontal).toString(), QString("销售数量"));
      list->reject();
    });
    QVERIFY(w->detail());
    QVERIFY(drill.done());
    QCOMPARE(open_mode, 2);
    QCOMPARE(para6, QString("其它"));

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn5->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("dwjhtj"));
    QCOMPARE(print_var_names, (QStringList{"标题", "期间", "类型", "小标题"}));
    QCOMPARE(print_var_values, (QStringList{"销售", "期间2026-03-01至2026-03-31", "员工", ""}));

    // 过滤 outside the goods dimension: the code and name filter.
    register_window_show("Tbmcxtj", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("mc", shell::Match::Contains, "李");
    });
    QVERIFY(w->filter());
    QCOMPARE(w->shown_count(), 1);
    QCOMPARE(w->current_code(), QString("Y2"));

    // 只显示数量不为0, replacing it, and 期间 with a shorter period and the kept selectors.
    w->CheckBox1->click();
    QCOMPARE(w->shown_count(), 3);
    register_window_show("Txzrq3", [] {
      result_flag = 7;
      result1 = "2026-03-01";
      result2 = "2026-03-12";
      result3 = result4 = result5 = result6 = result7 = "";
    });
    open_mode = 1;
    QVERIFY(w->period());
    QVERIFY(!w->CheckBox1->isChecked());
    QCOMPARE(w->kept().mode, 4);
    w->CheckBox1->click();
    QCOMPARE(w->shown_count(), 2);  // Y1 and 其它; Y2 sold later

    // The purchase list: 不显示红冲 hides the reversed receipt with its copy.
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = para4 = para5 = para6 = para7 = "";
    open_mode = 1;
    list->FormShow();
    QCOMPARE(list->total_rows(), 5);
    QCOMPARE(list->list.headerData(4, Qt::Horizontal).toString(), QString("进货数量"));
    list->CheckBox1->click();
    QCOMPARE(list->total_rows(), 3);
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): sales by employee.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = para4 = para5 = para6 = para7 = "";
    open_mode = 4;
    open_submode = 2;
    Tdwjhtj* w = shell::window<Tdwjhtj>();
    w->show();
    w->setGeometry(0, 40, 1300, 600);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tdwjhtj.png"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(TradeStatsTest)
#include "dbtest_trade_stats.moc"
