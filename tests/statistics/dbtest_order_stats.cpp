// Order statistics by dimension and their list of orders, over one book of
// purchase and sales orders: partial deliveries, a stopped order still
// counting its undelivered quantity, orders outside the period, goods
// without a stock row or not in use, orders without a handler under "其它";
// a warehouse narrowing the statistics but not the list; no dimension's own
// condition narrowing its rows; the department no condition at all.
#include <QCheckBox>
#include <QHeaderView>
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
#include "statistics/sales/order_stats.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Line {
  const char* spbm;
  double sl;
  double hsdj;
  double hsje;
  double jhsl;  // delivered
};

struct Order {
  int djlx;  // 1 purchase, 2 sales
  const char* djbh;
  const char* rq;
  const char* dwbm;
  const char* ckbm;
  const char* jsr;  // nullptr: no handler
  int wcbz = 0;
};

QVariant text_or_null(const char* s) { return s ? QVariant(QString(s)) : QVariant(QMetaType(QMetaType::QString)); }

QString number(double v) { return text::format_mask(v, "0.######"); }

// "code [kcsl kcje] dhsl dhjj dhje ydsl wdsl" of every row.
QString figures(const RowSet& rows) {
  QStringList out;
  const bool goods = rows.columnIndex("kcsl") >= 0;
  for (int r = 0; r < rows.rowCount(); ++r) {
    QStringList f{rows.code(r)};
    const QStringList fields = (goods ? QStringList{"kcsl", "kcje"} : QStringList{}) +
                               QStringList{"dhsl", "dhjj", "dhje", "ydsl", "wdsl"};
    for (const QString& field : fields) f << number(rows.number(r, field));
    out << f.join(' ');
  }
  return out.join(" | ");
}

}  // namespace

class OrderStatsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 nextId = 1;
  QHash<QString, qint64> ids;

  void order(const Order& o, const QVector<Line>& lines) {
    const qint64 id = nextId++;
    ids.insert(o.djbh, id);
    c().exec("insert into prindxdd (id,rq,djbh,dwbm,jsr,wcbz,yzxbz,zy,je,djlx,ckbm) values (?,?,?,?,?,?,0,?,0,?,?)",
             {id, db::date_text(QDate::fromString(o.rq, "yyyy-MM-dd")), QString(o.djbh), QString(o.dwbm),
              text_or_null(o.jsr), o.wcbz, QString("摘要") + o.djbh, o.djlx, text_or_null(o.ckbm)});
    int hh = 1;
    for (const Line& l : lines)
      c().exec(QString("insert into %1 (id,hh,spbm,sl,hsdj,hsje,jhsl) values (?,?,?,?,?,?,?)")
                   .arg(o.djlx == 1 ? "jhdd" : "xsdd"),
               {id, hh++, QString(l.spbm), l.sl, l.hsdj, l.hsje, l.jhsl});
  }

  void fixture() {
    // G1 stocked in K1 and K2, g2 in K1 only, G3 never stocked, G4 not in use.
    c().exec("insert into spbm (spbm,spmc,kcsl,kcje,zz) values ('G1','商品G1',10,100,0),('g2','商品g2',5,40,0),"
             "('G3','商品G3',0,0,0),('G4','商品G4',1,1,1)");
    c().exec("insert into sptz (ckbm,spbm,sl) values ('K1','G1',6),('K2','G1',4),('K1','g2',5),('K1','G4',1)");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('D1','甲公司'),('D2','乙公司')");
    c().exec("insert into ckbm (ckbm,ckmc) values ('K1','一号库'),('K2','二号库')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('Y1','张三'),('Y2','李四')");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','一部')");
    // Purchase orders: 3 for 10.00 partly delivered with a line delivered
    // whole; one without handler; one stopped; one before the period; one
    // of goods without a stock row and not in use.
    order({1, "O1", "2026-03-05", "D1", "K1", "Y1"}, {{"G1", 3, 3.333333, 10, 1}, {"g2", 2, 10, 20, 2}});
    order({1, "O2", "2026-03-06", "D2", "K2", nullptr}, {{"G1", 5, 12, 60, 0}});
    order({1, "O3", "2026-03-07", "D1", "K1", "Y2", 1}, {{"G1", 4, 10, 40, 1}});
    order({1, "O4", "2026-02-28", "D1", "K1", "Y1"}, {{"G1", 100, 1, 100, 0}});
    order({1, "O5", "2026-03-08", "D1", "K1", "Y1"}, {{"G3", 7, 10, 70, 0}, {"G4", 1, 10, 10, 0}});
    // Sales orders: two lines of one goods item, a stopped order, one with
    // only a line of quantity 0, one after the period.
    order({2, "S1", "2026-03-10", "D1", "K1", "Y1"}, {{"G1", 2, 25, 50, 2}, {"G1", 3, 30, 90, 1}});
    order({2, "S2", "2026-03-11", "D2", "K2", "Y2", 1}, {{"g2", 6, 8, 48, 0}});
    order({2, "S3", "2026-03-12", "D2", "K1", "Y1"}, {{"G1", 0, 5, 0, 0}});
    order({2, "S4", "2026-04-01", "D1", "K1", "Y1"}, {{"G1", 9, 9, 81, 0}});
  }

  static StatParams params(int mode, int submode, const QStringList& conditions = {}, bool costRight = true) {
    StatParams p;
    p.para = {"2026-03-01", "2026-03-31", "", "", "", "", "", ""};
    for (int i = 0; i < conditions.size(); ++i) p.para[2 + i] = conditions[i];
    p.mode = mode;
    p.submode = submode;
    p.costRight = costRight;
    return p;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    shell::set_current_rights(shell::all_rights());
    print_right = true;
    nextId = 1;
    ids.clear();
    fixture();
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  // Each dimension of both sides as the menu entries and conditions give it.
  void statistics_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("submode");
    QTest::addColumn<QStringList>("conditions");  // para3 … para7
    QTest::addColumn<bool>("costRight");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("label");
    const QStringList none;
    // G1: 3 + 5 + 4 (stopped, its 3 undelivered counted); G3 has no stock
    // row and G4 is not in use; February left out.
    QTest::newRow("purchase orders by goods") << 1 << 1 << none << true
                                              << "G1 10 100 12 9.17 110 2 10 | g2 5 40 2 10 20 2 0" << "";
    QTest::newRow("stock amount without the cost right") << 1 << 1 << none << false
                                                         << "G1 10 0 12 9.17 110 2 10 | g2 5 0 2 10 20 2 0" << "";
    // 3 for 10.00: 3.33.
    QTest::newRow("one handler's purchase orders by goods") << 1 << 1 << QStringList{"", "", "", "Y1"} << true
                                                            << "G1 10 100 3 3.33 10 1 2 | g2 5 40 2 10 20 2 0"
                                                            << "  经手：张三";
    // The goods condition narrows the figures, not the rows.
    QTest::newRow("one goods item") << 1 << 1 << QStringList{"", "g2"} << true
                                    << "G1 10 100 0 0 0 0 0 | g2 5 40 2 10 20 2 0" << "商品：商品g2";
    // Goods stocked in K2 only, orders of K2 only; no warehouse in the line.
    QTest::newRow("purchase orders of K2") << 1 << 1 << QStringList{"", "", "K2"} << true << "G1 10 100 5 12 60 0 5"
                                           << "";
    // By partner every goods item counts, stocked or not, in use or not.
    QTest::newRow("purchase orders by partner") << 2 << 1 << none << true
                                                << "D1 17 8.82 150 4 13 | D2 5 12 60 0 5" << "";
    QTest::newRow("one partner keeps every partner row") << 2 << 1 << QStringList{"D2"} << true
                                                         << "D1 0 0 0 0 0 | D2 5 12 60 0 5" << "  单位：乙公司";
    QTest::newRow("purchase orders by employee") << 4 << 1 << none << true
                                                 << "Y1 13 8.46 110 3 10 | Y2 4 10 40 1 3 | 其它 5 12 60 0 5" << "";
    QTest::newRow("one employee keeps every employee row") << 4 << 1 << QStringList{"", "", "", "Y2"} << true
                                                           << "Y1 0 0 0 0 0 | Y2 4 10 40 1 3 | 其它 0 0 0 0 0"
                                                           << "  经手：李四";
    // The picker's department is no condition here.
    QTest::newRow("a department changes nothing") << 4 << 1 << QStringList{"", "", "", "", "01"} << true
                                                  << "Y1 13 8.46 110 3 10 | Y2 4 10 40 1 3 | 其它 5 12 60 0 5" << "";
    // Sales: two lines of one order, a stopped order, a line of quantity 0.
    QTest::newRow("sales orders by goods") << 1 << 2 << none << true
                                           << "G1 10 100 5 28 140 3 2 | g2 5 40 6 8 48 0 6" << "";
    QTest::newRow("sales orders by partner") << 2 << 2 << none << true << "D1 5 28 140 3 2 | D2 6 8 48 0 6" << "";
    QTest::newRow("sales orders of K2 by employee") << 4 << 2 << QStringList{"", "", "K2"} << true
                                                    << "Y1 0 0 0 0 0 | Y2 6 8 48 0 6 | 其它 0 0 0 0 0" << "";
    QTest::newRow("sales orders of one goods item and partner")
        << 1 << 2 << QStringList{"D1", "G1"} << true << "G1 10 100 5 28 140 3 2 | g2 5 40 0 0 0 0 0"
        << "商品：商品G1  单位：甲公司";
  }
  void statistics() {
    QFETCH(int, mode);
    QFETCH(int, submode);
    QFETCH(QStringList, conditions);
    QFETCH(bool, costRight);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    const StatParams p = params(mode, submode, conditions, costRight);
    RowSet rows;
    Computed out;
    compute_order_stats(c(), p, rows, out);
    QCOMPARE(figures(rows), expected);
    QCOMPARE(out.label, label);
    const QString side = submode == 1 ? "进货" : "销售";
    QCOMPARE(out.caption, side + "订单统计 期间2026-03-01至2026-03-31");
    QCOMPARE(out.titles.value("bm"), QString(mode == 1 ? "商品编码" : mode == 2 ? "单位编码" : "员工编码"));
    QCOMPARE(out.visible.value("kcsl"), mode == 1);
    QCOMPARE(out.printKey, QString("dwjhddtj"));
    QCOMPARE(out.printVars.value(0).value, side + "统计");
    QCOMPARE(out.printVars.value(1).value, QString("期间2026-03-01至2026-03-31"));
    QCOMPARE(out.printVars.value(2).value, QString(mode == 1 ? "商品" : mode == 2 ? "单位" : "员工"));
    QCOMPARE(out.printVars.value(3).value, label);
    for (const Source& s : order_sources(c(), p)) QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // The list of one side's orders: quantities and the price of the
  // matching lines; no warehouse read; "其它" the orders without a handler.
  void order_list_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("conditions");  // para3 … para7
    QTest::addColumn<QString>("expected");        // djbh dhsl ydsl wdsl jg
    QTest::addColumn<QString>("label");
    const QStringList none;
    QTest::newRow("purchase orders") << 1 << none << "O1 5 3 2 6 | O2 5 0 5 12 | O3 4 1 3 10 | O5 8 0 8 10" << "";
    QTest::newRow("one goods item, every warehouse") << 1 << QStringList{"", "G1", "K2"}
                                                     << "O1 3 1 2 3.33 | O2 5 0 5 12 | O3 4 1 3 10"
                                                     << "商品名称：商品G1";
    QTest::newRow("without handler") << 1 << QStringList{"", "", "", "其它"} << "O2 5 0 5 12" << " 经手：其它";
    QTest::newRow("one handler") << 1 << QStringList{"", "", "", "Y2"} << "O3 4 1 3 10" << " 经手：李四";
    // Quantity 0 gives price 0, the statement does not fail.
    QTest::newRow("sales orders") << 2 << none << "S1 5 3 2 28 | S2 6 0 6 8 | S3 0 0 0 0" << "";
    QTest::newRow("one partner's goods item") << 2 << QStringList{"D1", "G1"} << "S1 5 3 2 28"
                                              << "商品名称：商品G1 单位名称：甲公司";
    QTest::newRow("no side") << 0 << none << "" << "";
  }
  void order_list() {
    QFETCH(int, side);
    QFETCH(QStringList, conditions);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    std::array<QString, 8> para{"2026-03-01", "2026-03-31"};
    for (int i = 0; i < conditions.size(); ++i) para[2 + i] = conditions[i];
    const OrderList list = statistics::order_list(para, side);
    db::Query q = c().run("select * from (" + list.sql + ") t order by id", list.values);
    QStringList rows;
    while (q.next()) {
      QCOMPARE(db::to_int64(q.value("djlx")), qint64(side));
      rows << QStringList{q.value("djbh").toString(), number(db::to_double(q.value("dhsl"))),
                          number(db::to_double(q.value("ydsl"))), number(db::to_double(q.value("wdsl"))),
                          number(db::to_double(q.value("jg")))}
                  .join(' ');
    }
    QCOMPARE(rows.join(" | "), expected);
    QCOMPARE(list.label, label);
    const QString title = side == 1 ? "购进订单明细" : "销售订单明细";
    QCOMPARE(list.caption, title + " 期间2026-03-01至2026-03-31");
    QCOMPARE(list.printVars.value(0).value, title);
    QCOMPARE(test::full_scan_in_plan(c(), list.sql, list.values), QString());
  }

  // The window through its menu entry (purchase orders by employee): titles,
  // hidden goods columns, no sorting, the row "其它" drilled into the list of
  // the orders without a handler, the order opened in its window, printing,
  // 过滤, 只显示数量不为0 and 期间.
  void window_from_the_menu() {
    statistics::register_windows();
    register_window_show("Txzrq3", [] {
      result_flag = 7;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
      result3 = result4 = result5 = result6 = result7 = "";
    });
    qint64 openedId = 0;
    int openedMode = 0;
    register_window_show("Tjhdd", [&] {
      openedId = open_id;
      openedMode = open_mode;
    });
    Tdwjhddtj* w = shell::window<Tdwjhddtj>();
    test::ModalScript script;
    script.on("Tdwjhddtj", [&](QWidget*) {
      QCOMPARE(w->windowTitle(), QString("进货订单统计 期间2026-03-01至2026-03-31"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("员工编码"));
      QVERIFY(w->dxDBGrid1->isColumnHidden(2));  // 商品规格
      QVERIFY(!w->dxDBGrid1->isColumnHidden(6));
      QCOMPARE(w->dxDBGrid1->footerText("dhsl"), QString("22"));
      QCOMPARE(w->shown_count(), 3);
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton161")));  // 业务员进货订单统计
    QVERIFY(script.done());

    // A click on a column title sorts nothing.
    emit w->dxDBGrid1->horizontalHeader()->sectionClicked(0);
    QVERIFY(w->sort_field().isEmpty());

    // 明细 on the row "其它": the orders without a handler, opened in their window.
    w->select_shown(2);
    QCOMPARE(w->current_code(), QString("其它"));
    Tjhxsddmx* list = shell::window<Tjhxsddmx>();
    test::ModalScript drill;
    drill.on("Tjhxsddmx", [&](QWidget*) {
      QCOMPARE(list->mode(), 1);
      QCOMPARE(list->windowTitle(), QString("购进订单明细 期间2026-03-01至2026-03-31"));
      QCOMPARE(list->Label1->text(), QString(" 经手：其它"));
      QCOMPARE(list->total_rows(), 1);
      QCOMPARE(list->current_value("djbh").toString(), QString("O2"));
      QCOMPARE(list->list.data(list->list.index(0, 2)).toString(), QString("进货订单"));
      QCOMPARE(list->dxDBGrid1->footerText("wdsl"), QString("5"));
      list->BitBtn1->click();
      QCOMPARE(openedId, ids.value("O2"));
      QCOMPARE(openedMode, 2);
      test::ModalScript print;
      print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
      list->BitBtn2->click();
      QVERIFY(print.done());
      QCOMPARE(print_key, QString("jhxsddmx"));
      QCOMPARE(print_var_names, (QStringList{"标题", "期间", "小标题"}));
      QCOMPARE(print_var_values, (QStringList{"购进订单明细", "期间2026-03-01至2026-03-31", " 经手：其它"}));
      list->reject();
    });
    QVERIFY(w->detail());
    QVERIFY(drill.done());
    QCOMPARE(para6, QString("其它"));

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn4->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("dwjhddtj"));
    QCOMPARE(print_var_names, (QStringList{"标题", "期间", "类型", "小标题"}));
    QCOMPARE(print_var_values, (QStringList{"进货统计", "期间2026-03-01至2026-03-31", "员工", ""}));

    // 过滤 outside the goods dimension: the code and name filter.
    register_window_show("Tbmcxtj", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("mc", shell::Match::Contains, "李");
    });
    QVERIFY(w->filter());
    QCOMPARE(w->shown_count(), 1);
    QCOMPARE(w->current_code(), QString("Y2"));

    // 期间 with a shorter period and the kept selectors; 只显示数量不为0.
    register_window_show("Txzrq3", [] {
      result_flag = 7;
      result1 = "2026-03-01";
      result2 = "2026-03-05";
      result3 = result4 = result5 = result6 = result7 = "";
    });
    open_mode = 2;
    w->CheckBox1->click();
    QVERIFY(w->period());
    QVERIFY(!w->CheckBox1->isChecked());
    QCOMPARE(w->kept().mode, 4);
    QCOMPARE(w->shown_count(), 3);
    w->CheckBox1->click();
    QCOMPARE(w->shown_count(), 1);  // Y1 alone ordered by the 5th
    QCOMPARE(w->current_code(), QString("Y1"));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): purchase orders by
  // goods, and the orders of G1.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = para4 = para5 = para6 = para7 = "";
    open_mode = 1;
    open_submode = 1;
    Tdwjhddtj* w = shell::window<Tdwjhddtj>();
    w->show();
    w->setGeometry(0, 40, 1300, 600);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tdwjhddtj.png"));
    w->hide();
    para4 = "G1";
    Tjhxsddmx* list = shell::window<Tjhxsddmx>();
    list->show();
    list->setGeometry(0, 40, 1000, 400);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    list->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tjhxsddmx.png"));
    list->hide();
  }
};

TALLYRA_TEST_MAIN(OrderStatsTest)
#include "dbtest_order_stats.moc"
