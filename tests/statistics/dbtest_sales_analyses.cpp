// The sales analyses over one book of sales bills and returns, retail bills
// and returns and a consignment settlement in and around March, with a few
// purchases, a transfer and the current stock: the discount statistics (a
// list price adds no discount, a full return nets to zero, a settlement has
// neither discount nor tax), the months of the calendar year of the picked
// start, the roll-ups by category, region and department ("其它" and "合计"
// counted once each, the partner condition ignored by region and the goods
// condition by category, the items behind a row), and the best and slow
// sellers against each base (no base gives 0); drafts, goods and partners
// not in use and documents outside the period never count. Each window
// through its menu entry.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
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
#include "statistics/sales/goods_sales.h"
#include "statistics/sales/sellers.h"
#include "statistics/sales/tree_sales.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Line {
  const char* spbm;
  double sl;
  double je;    // before discount
  double zkje;  // after it (a settlement: je)
  double tax = 0;
  double cost = 0;  // cbjj
};

struct Header {
  const char* table;
  int djlx;
  const char* rq;  // 'yyyy-MM-dd' or with a time
  const char* dwbm;
  const char* ckbm;
  const char* bmbm;  // nullptr: no department
  int draft = 0;
  const char* ckbm2 = nullptr;
};

QVariant text_or_null(const char* s) { return s ? QVariant(QString(s)) : QVariant(QMetaType(QMetaType::QString)); }

// "code figures …" of the rows whose figures are not all 0.
QString figures(const RowSet& rows, const QStringList& fields, const QVector<int>& only = {}) {
  QStringList out;
  QVector<int> which = only;
  if (only.isEmpty())
    for (int r = 0; r < rows.rowCount(); ++r) which << r;
  for (int r : which) {
    QStringList f;
    bool any = false;
    for (const QString& field : fields) {
      const double v = rows.number(r, field);
      any = any || v != 0;
      f << text::format_mask(v, "0.##");
    }
    if (any) out << rows.code(r).trimmed() + " " + f.join(' ');
  }
  return out.join(" | ");
}

QStringList fields(const char* list) { return QString(list).split(' '); }

void answer_picker(const char* picker, const char* start, const char* end, const QStringList& more = {}) {
  const QString s = start, e = end;
  register_window_show(picker, [s, e, more] {
    result_flag = 7;
    result1 = s;
    result2 = e;
    QString* rest[] = {&result3, &result4, &result5, &result6, &result7};
    for (int i = 0; i < 5; ++i) *rest[i] = more.value(i);
  });
}

}  // namespace

class SalesAnalysesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 nextId = 1;

  void doc(const Header& h, const QVector<Line>& lines) {
    const qint64 id = nextId++;
    const QString rq = QString(h.rq).size() > 10
                           ? db::datetime_text(QDateTime::fromString(h.rq, "yyyy-MM-dd hh:mm:ss"))
                           : db::date_text(QDate::fromString(h.rq, "yyyy-MM-dd"));
    c().exec("insert into prindx (id,rq,djbh,djlx,ckbm,ckbm2,draft,hcd,hcbz,dwbm,jsr,bmbm,zy) "
             "values (?,?,?,?,?,?,?,0,0,?,?,?,?)",
             {id, rq, QString("N%1").arg(id), h.djlx, QString(h.ckbm), text_or_null(h.ckbm2), h.draft,
              QString(h.dwbm), QString("Y1"), text_or_null(h.bmbm), QString(h.table)});
    const QString table = h.table;
    int hh = 1;
    for (const Line& l : lines) {
      if (table == "wtjs")
        c().exec("insert into wtjs (id,hh,spbm,sl,dj,je,cbjj) values (?,?,?,?,?,?,?)",
                 {id, hh++, QString(l.spbm), l.sl, l.sl ? l.je / l.sl : 0, l.je, l.cost});
      else if (table == "jhd" || table == "chyk")
        c().exec(QString("insert into %1 (id,hh,spbm,sl,je) values (?,?,?,?,?)").arg(table),
                 {id, hh++, QString(l.spbm), l.sl, l.je});
      else
        c().exec(QString("insert into %1 (id,hh,spbm,sl,je,zkje,sj,hsje,cbjj) values (?,?,?,?,?,?,?,?,?)").arg(table),
                 {id, hh++, QString(l.spbm), l.sl, l.je, l.zkje, l.tax, l.zkje + l.tax, l.cost});
    }
  }

  // N1 … N16, in this order.
  void fixture() {
    c().exec("insert into flbm (id,flbm,flmc) values ('1','01','食品'),('2','0102','饮料'),('3','02','日用')");
    // G4 has no category, G5 one without a row (its parent 01 has one).
    c().exec("insert into spbm (spbm,spmc,fl,zz) values ('G1','可乐','0102',0),('g2','毛巾','02',0),"
             "('G3','停用商品','01',1),('G4','散货',null,0),('G5','零食','0199',0),('G6','大米','01',0)");
    c().exec("insert into dqbm (dqbm,dqmc) values ('01','华东'),('0101','上海'),('02','华北')");
    c().exec("insert into wldwbm (dwbm,dwmc,dq,zz) values ('D1','甲公司','0101',0),('D2','乙公司','02',0),"
             "('D3','散客',null,0),('D4','停用单位','01',1)");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','一部'),('0101','一组'),('02','二部')");
    c().exec("insert into ckbm (ckbm,ckmc) values ('K1','一号库'),('K2','二号库')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('Y1','张三')");
    c().exec("insert into sptz (ckbm,spbm,sl) values ('K1','G6',100),('K1','g2',10),('K2','g2',5)");
    // G1 at a discount of 10, g2 at its list price, G6 whose stock is 100 now.
    doc({"xsd", 4, "2026-03-05", "D1", "K1", "0101"},
        {{"G1", 5, 100, 90, 9, 12}, {"g2", 2, 40, 40, 4, 15}, {"G6", 20, 200, 200, 0, 6}});
    doc({"xsthd", 5, "2026-03-08", "D1", "K1", "0101"}, {{"G1", 5, 100, 90, 9, 12}});  // the whole of G1 back
    doc({"lsd", 7, "2026-03-10", "D3", "K2", nullptr}, {{"G4", 3, 33, 30, 0, 5}, {"G5", 1, 10, 10, 0, 4}});
    doc({"lsthd", 8, "2026-03-12", "D2", "K1", "02"}, {{"g2", 1, 20, 18, 1.8, 15}});
    doc({"wtjs", 29, "2026-03-31", "D2", "K2", "02"}, {{"G1", 4, 80, 80, 0, 12.3333}});
    doc({"xsd", 4, "2026-04-01", "D1", "K1", "0101"}, {{"G1", 7, 70, 70, 0, 10}});
    doc({"xsd", 4, "2026-02-28", "D1", "K1", "0101"}, {{"G1", 6, 60, 60, 0, 10}});
    doc({"xsd", 4, "2026-03-15", "D1", "K1", "0101", 1}, {{"G1", 99, 99, 99}});  // a draft
    // A partner and goods not in use, department 01.
    doc({"xsd", 4, "2026-03-20", "D4", "K1", "01"}, {{"G3", 2, 20, 20, 0, 5}, {"G1", 1, 10, 10, 0, 5}});
    doc({"lsd", 7, "2026-12-31 18:00:00", "D1", "K1", "0101"}, {{"G1", 2, 20, 20, 0, 10}});
    doc({"xsd", 4, "2027-01-01", "D1", "K1", "0101"}, {{"G1", 50, 500, 500, 0, 10}});
    doc({"jhd", 1, "2026-04-02", "D1", "K1", nullptr}, {{"G6", 30, 150, 150}});  // after the period
    doc({"chyk", 14, "2026-03-15", "D1", "K1", nullptr, 0, "K2"}, {{"g2", 3, 0, 0}});
    doc({"jhd", 1, "2026-03-03", "D2", "K1", nullptr}, {{"g2", 10, 100, 100}});
    // In May a unit of G1 sold for 10 and taken back for 12: quantity 0, amount -2.
    doc({"xsd", 4, "2026-05-10", "D1", "K1", "0101"}, {{"G1", 1, 10, 10, 0, 10}});
    doc({"xsthd", 5, "2026-05-11", "D1", "K1", "0101"}, {{"G1", 1, 12, 12, 0, 10}});
  }

  static StatParams params(int mode, const QStringList& conditions, const char* start = "2026-03-01",
                           const char* end = "2026-03-31") {
    StatParams p;
    p.para = {start, end, "", "", "", "", "", ""};
    for (int i = 0; i < conditions.size(); ++i) p.para[2 + i] = conditions[i];
    p.mode = mode;
    p.costRight = true;
    return p;
  }

  template <class Sources>
  void check_plans(const Sources& sources) {
    for (const Source& s : sources) QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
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
    shell::clear_windows();
    set.reset();
  }

  // Per goods item: quantity, amount before discount, discount, amount after
  // it, tax, amount with tax, cost and profit.
  void discount_data() {
    QTest::addColumn<QStringList>("conditions");  // para3 … para7
    QTest::addColumn<bool>("costRight");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("label");
    const QStringList none;
    // G1: the bill and its full return cancel; the settlement and N9 remain.
    // g2: its return at a discount of 2 lowers the discount. The draft, the
    // goods not in use and February and April are left out.
    QTest::newRow("all") << none << true
                         << "G1 5 90 0 90 0 90 54.33 35.67 | G4 3 33 3 30 0 30 15 15 | G5 1 10 0 10 0 10 4 6 | "
                            "G6 20 200 0 200 0 200 120 80 | g2 1 20 -2 22 2.2 24.2 15 7"
                         << "";
    QTest::newRow("without the cost right")
        << none << false
        << "G1 5 90 0 90 0 90 0 0 | G4 3 33 3 30 0 30 0 0 | G5 1 10 0 10 0 10 0 0 | G6 20 200 0 200 0 200 0 0 | "
           "g2 1 20 -2 22 2.2 24.2 0 0"
        << "";
    QTest::newRow("a full return nets to zero") << QStringList{"D1", "G1"} << true << "" << "商品：可乐  单位：甲公司";
    QTest::newRow("a list price adds no discount") << QStringList{"D1", "g2"} << true << "g2 2 40 0 40 4 44 30 10"
                                                   << "商品：毛巾  单位：甲公司";
    QTest::newRow("a settlement: no discount, no tax") << QStringList{"D2", "G1", "K2"} << true
                                                       << "G1 4 80 0 80 0 80 49.33 30.67"
                                                       << "商品：可乐  单位：乙公司  仓库：二号库";
    // The department before the handler; 01 also takes 0101.
    QTest::newRow("department prefix and handler") << QStringList{"", "", "", "Y1", "01"} << true
                                                   << "G1 1 10 0 10 0 10 5 5 | G6 20 200 0 200 0 200 120 80 | "
                                                      "g2 2 40 0 40 4 44 30 10"
                                                   << "  部门：一部  经手：张三";
  }
  void discount() {
    QFETCH(QStringList, conditions);
    QFETCH(bool, costRight);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    StatParams p = params(0, conditions);
    p.costRight = costRight;
    RowSet rows;
    Computed out;
    compute_discount_stats(c(), p, rows, out);
    QCOMPARE(figures(rows, fields("sl je zke zkje se hsje cbje lr")), expected);
    QCOMPARE(rows.rowCount(), 5);  // the goods in use
    QCOMPARE(out.label, label);
    QCOMPARE(out.caption, QString("销售折扣统计 期间2026-03-01至2026-03-31"));
    QCOMPARE(out.printKey, QString("xszktj"));
    QCOMPARE(out.printVars.value(0).name, QString("期间"));
    QCOMPARE(out.printVars.value(0).value, QString("期间2026-03-01至2026-03-31"));
    QCOMPARE(out.printVars.value(1).value, label);
    check_plans(discount_sources(c(), p));
  }

  // The calendar year of the picked start, by month: February, March, April,
  // December, January, then the year.
  void year_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("caption");
    const QStringList none;
    // 31 December at 18:00 counts in month 12, 1 January 2027 not at all;
    // g2's March return lowers March and the year.
    QTest::newRow("a range across two years shows the first")
        << "2026-06-01" << "2027-05-31" << none
        << "G1 6 60 5 90 7 70 2 20 0 0 20 238 | G4 0 0 3 30 0 0 0 0 0 0 3 30 | G5 0 0 1 10 0 0 0 0 0 0 1 10 | "
           "G6 0 0 20 200 0 0 0 0 0 0 20 200 | g2 0 0 1 22 0 0 0 0 0 0 1 22"
        << "商品销售统计 期间2026年";
    QTest::newRow("the next year") << "2027-01-01" << "2027-01-31" << none << "G1 0 0 0 0 0 0 0 0 50 500 50 500"
                                   << "商品销售统计 期间2027年";
    QTest::newRow("one partner") << "2026-01-01" << "2026-01-31" << QStringList{"D2"}
                                 << "G1 0 0 4 80 0 0 0 0 0 0 4 80 | g2 0 0 -1 -18 0 0 0 0 0 0 -1 -18"
                                 << "商品销售统计 期间2026年";
  }
  void year() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, conditions);
    QFETCH(QString, expected);
    QFETCH(QString, caption);
    const StatParams p = params(0, conditions, qPrintable(start), qPrintable(end));
    RowSet rows;
    Computed out;
    compute_year_sales(c(), p, rows, out);
    QCOMPARE(figures(rows, fields("sl2 zkje2 sl3 zkje3 sl4 zkje4 sl12 zkje12 sl1 zkje1 sl13 zkje13")), expected);
    // The year is the sum of its months.
    for (int r = 0; r < rows.rowCount(); ++r) {
      double sl = 0, je = 0;
      for (int m = 1; m <= 12; ++m) {
        sl += rows.number(r, QString("sl%1").arg(m));
        je += rows.number(r, QString("zkje%1").arg(m));
      }
      QCOMPARE(text::round6(sl), text::round6(rows.number(r, "sl13")));
      QCOMPARE(text::round6(je), text::round6(rows.number(r, "zkje13")));
    }
    QCOMPARE(out.caption, caption);
    QCOMPARE(out.printKey, QString("lyxstj"));
    QCOMPARE(out.printVars.value(0).value, caption.mid(caption.indexOf("期")));
    const QVector<Source> sources = year_sales_sources(c(), p);
    QCOMPARE(sources.size(), 60);
    check_plans(QVector<Source>{sources.first(), sources.last()});
  }

  // Each grouping's rows in code order, then 其它 and 合计: quantity, amount,
  // tax, amount with tax, cost and profit.
  void tree_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("costRight");
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("label");
    const QStringList none;
    // G1 (0102) counts in 0102, 01 and 合计; G5 (0199, no row) in 其它, 01
    // and 合计; G4 (no category) in 其它 and 合计.
    const QString category = "01 26 300 0 300 178.33 121.67 | 0102 5 90 0 90 54.33 35.67 | 02 1 22 2.2 24.2 15 7 | "
                             "其它 4 40 0 40 19 21 | 合计 30 352 2.2 354.2 208.33 143.67";
    QTest::newRow("category") << 1 << true << none << category << "";
    QTest::newRow("category ignores the goods condition") << 1 << true << QStringList{"", "g2"} << category << "";
    // D4 not in use is dropped; D3 without a region counts in 其它.
    const QString region = "01 22 240 4 244 150 90 | 0101 22 240 4 244 150 90 | 02 3 62 -1.8 60.2 34.33 27.67 | "
                           "其它 4 40 0 40 19 21 | 合计 29 342 2.2 344.2 203.33 138.67";
    QTest::newRow("region") << 2 << true << none << region << "";
    QTest::newRow("region ignores the partner condition") << 2 << true << QStringList{"D1"} << region << "";
    QTest::newRow("region, one goods item") << 2 << true << QStringList{"D1", "G1"}
                                            << "02 4 80 0 80 49.33 30.67 | 合计 4 80 0 80 49.33 30.67"
                                            << "商品：可乐";
    // The retail bill without a department counts in 其它; goods not in use count.
    QTest::newRow("department") << 3 << true << none
                                << "01 25 270 4 274 165 105 | 0101 22 240 4 244 150 90 | "
                                   "02 3 62 -1.8 60.2 34.33 27.67 | 其它 4 40 0 40 19 21 | "
                                   "合计 32 372 2.2 374.2 218.33 153.67"
                                << "";
    QTest::newRow("department without the cost right")
        << 3 << false << none
        << "01 25 270 4 274 0 0 | 0101 22 240 4 244 0 0 | 02 3 62 -1.8 60.2 0 0 | 其它 4 40 0 40 0 0 | "
           "合计 32 372 2.2 374.2 0 0"
        << "";
    QTest::newRow("department prefix") << 3 << true << QStringList{"", "", "", "", "01"}
                                       << "01 25 270 4 274 165 105 | 0101 22 240 4 244 150 90 | "
                                          "合计 25 270 4 274 165 105"
                                       << "  部门：一部";
  }
  void tree() {
    QFETCH(int, mode);
    QFETCH(bool, costRight);
    QFETCH(QStringList, conditions);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    StatParams p = params(mode, conditions);
    p.costRight = costRight;
    RowSet items, nodes;
    Computed out;
    compute_tree_sales(c(), p, items, nodes, out);
    QCOMPARE(figures(nodes, fields("sl zkje se hsje cbje lr")), expected);
    QCOMPARE(nodes.code(nodes.rowCount() - 2), QString("其它"));
    QCOMPARE(nodes.code(nodes.rowCount() - 1), QString("合计"));
    QCOMPARE(out.label, label);
    const TreeGrouping* g = tree_grouping(mode);
    QCOMPARE(out.caption, QString(g->caption) + "2026-03-01至2026-03-31");
    QCOMPARE(out.titles.value("bm"), QString(g->codeTitle));
    QCOMPARE(out.printKey, QString("fldqtj"));
    QCOMPARE(out.printVars.value(0).value, QString(g->printTitle));
    QCOMPARE(out.printVars.value(1).value, QString("期间2026-03-01至2026-03-31"));
    QCOMPARE(out.printVars.value(2).value, QString(g->printType));
    check_plans(tree_sources(c(), p));
  }

  // The items behind a row: the node and everything below it, the items of
  // no node for 其它, none for 合计.
  void tree_detail_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("label");
    QTest::newRow("category 01") << 1 << "01" << "G1 G5 G6" << "分类：食品";
    QTest::newRow("category 0102") << 1 << "0102" << "G1" << "分类：饮料";
    QTest::newRow("goods of no category") << 1 << "其它" << "G4" << "分类：其它";
    QTest::newRow("合计 lists nothing") << 1 << "合计" << "" << "分类：";
    QTest::newRow("region 01") << 2 << "01" << "D1" << "地区：华东";
    QTest::newRow("documents without a department") << 3 << "其它" << "" << "部门：其它";
    QTest::newRow("department 01") << 3 << "01" << "01 0101" << "部门：一部";
  }
  void tree_detail() {
    QFETCH(int, mode);
    QFETCH(QString, node);
    QFETCH(QString, items);
    QFETCH(QString, label);
    const StatParams p = params(mode, {});
    RowSet itemRows, nodes;
    Computed out;
    compute_tree_sales(c(), p, itemRows, nodes, out);
    const int row = nodes.find(node);
    QStringList codes;
    for (int r : statistics::tree_detail_rows(itemRows, nodes, row)) codes << itemRows.code(r);
    // The blank item of the documents without a department shows as empty.
    QCOMPARE(codes.join(' ').trimmed(), items);
    if (mode == 3 && node == "其它") QCOMPARE(codes, QStringList{" "});
    const Computed d = statistics::tree_detail(p, nodes, row, out.caption);
    QCOMPARE(d.label, label);
    QCOMPARE(d.printKey, QString("fldqtj1"));
    QCOMPARE(d.printVars.value(1).value, QString("期间2026-03-01至2026-03-31"));
  }

  // Net stock movement in the period and after it, net purchases and sales,
  // the base and the ratio of each goods item.
  void sellers_data() {
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("expected");
    // G6: 100 in stock now, 30 received after the period, 20 sold in it:
    // closing 70, opening 90. The transfer of g2 nets to 0 over all warehouses.
    QTest::newRow("opening stock and purchases")
        << "" << 0
        << "G1 0 -1 -59 0 5 60 8.33 | G4 0 -3 0 0 3 3 100 | G5 0 -1 0 0 1 1 100 | G6 100 -20 30 0 20 90 22.22 | "
           "g2 15 9 0 10 1 16 6.25";
    QTest::newRow("closing stock and sales") << "" << 1
                                             << "G1 0 -1 -59 0 5 64 7.81 | G4 0 -3 0 0 3 3 100 | "
                                                "G5 0 -1 0 0 1 1 100 | G6 100 -20 30 0 20 90 22.22 | "
                                                "g2 15 9 0 10 1 16 6.25";
    // No purchases: no base, the ratio 0.
    QTest::newRow("purchases") << "" << 2
                               << "G1 0 -1 -59 0 5 0 0 | G4 0 -3 0 0 3 0 0 | G5 0 -1 0 0 1 0 0 | "
                                  "G6 100 -20 30 0 20 0 0 | g2 15 9 0 10 1 10 10";
    // A negative base is used as it is.
    QTest::newRow("net movement") << "" << 3
                                  << "G1 0 -1 -59 0 5 -1 -500 | G4 0 -3 0 0 3 -3 -100 | G5 0 -1 0 0 1 -1 -100 | "
                                     "G6 100 -20 30 0 20 -20 -100 | g2 15 9 0 10 1 9 11.11";
    QTest::newRow("closing stock") << "" << 4
                                   << "G1 0 -1 -59 0 5 59 8.47 | G4 0 -3 0 0 3 0 0 | G5 0 -1 0 0 1 0 0 | "
                                      "G6 100 -20 30 0 20 70 28.57 | g2 15 9 0 10 1 15 6.67";
    // The transfer leaves K1 and arrives in K2.
    QTest::newRow("K1") << "K1" << 0
                        << "G1 0 -1 -59 0 1 60 1.67 | G6 100 -20 30 0 20 90 22.22 | g2 10 6 0 10 1 14 7.14";
    QTest::newRow("K2") << "K2" << 0
                        << "G1 0 0 0 0 4 0 0 | G4 0 -3 0 0 3 3 100 | G5 0 -1 0 0 1 1 100 | g2 5 3 0 0 0 2 0";
  }
  void sellers() {
    QFETCH(QString, warehouse);
    QFETCH(int, base);
    QFETCH(QString, expected);
    StatParams p = params(1, {warehouse});
    RowSet rows;
    Computed out;
    compute_sellers(c(), p, rows, out);
    apply_seller_base(rows, static_cast<SellerBase>(base));
    QCOMPARE(figures(rows, fields("kcsl rkck1 rkck0 jh1 xs1 js bl")), expected);
    QCOMPARE(out.caption, QString("畅销商品分析 期间2026-03-01至2026-03-31"));
    QCOMPARE(out.label, warehouse.isEmpty() ? QString() : "仓库：" + QString(warehouse == "K1" ? "一号库" : "二号库"));
    QCOMPARE(out.printKey, QString("cxzxsp"));
    QCOMPARE(out.printVars.value(0).value, QString("畅销商品分析"));
  }

  // The threshold: best sellers at or above it, slow sellers at or below.
  void threshold_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("passes");
    QTest::newRow("no base, best above 0") << 0.0 << 1 << 10 << false;
    QTest::newRow("no base, slow") << 0.0 << 2 << 0 << true;
    QTest::newRow("best at 0 drops a negative ratio") << -100.0 << 1 << 0 << false;
    QTest::newRow("best at 0 keeps 0") << 0.0 << 1 << 0 << true;
    QTest::newRow("slow at 0 drops a positive ratio") << 0.01 << 2 << 0 << false;
    QTest::newRow("best at its threshold") << 30.0 << 1 << 30 << true;
    QTest::newRow("slow at its threshold") << 30.0 << 2 << 30 << true;
  }
  void threshold() {
    QFETCH(double, ratio);
    QFETCH(int, mode);
    QFETCH(int, threshold);
    QFETCH(bool, passes);
    QCOMPARE(seller_passes(ratio, mode, threshold), passes);
  }

  // The discount and year windows through the menu: footers, 只显示数量不为0,
  // 过滤, the goods record, printing, 期间.
  void goods_windows() {
    statistics::register_windows();
    answer_picker("Txzrq3", "2026-03-01", "2026-03-31");
    Txszktj* w = shell::window<Txszktj>();
    test::ModalScript script;
    script.on("Txszktj", [&](QWidget*) {
      const auto close = qScopeGuard([w] { w->reject(); });
      QCOMPARE(w->windowTitle(), QString("销售折扣统计 期间2026-03-01至2026-03-31"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(4, Qt::Horizontal).toString(), QString("折扣额"));
      QCOMPARE(w->dxDBGrid1->footerText("zke"), QString("1"));
      QCOMPARE(w->dxDBGrid1->footerText("spbm"), QString("合计"));
      QCOMPARE(w->shown_count(), 5);
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton164")));
    QVERIFY(script.done());

    QStringList opened;
    register_window_show("Tspbm1", [&] { opened << QString("goods %1 %2").arg(open_mode).arg(para1); });
    QTest::keyClick(w->dxDBGrid1, Qt::Key_Return);
    QCOMPARE(opened, QStringList{"goods 3 G1"});

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn4->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("xszktj"));
    QCOMPARE(print_var_names, (QStringList{"期间", "小标题"}));

    // The period of April: only G1 sold, the other rows hidden by the check box.
    answer_picker("Txzrq3", "2026-04-01", "2026-04-30");
    w->BitBtn1->click();
    QCOMPARE(w->windowTitle(), QString("销售折扣统计 期间2026-04-01至2026-04-30"));
    QVERIFY(!w->CheckBox1->isChecked());
    w->CheckBox1->click();
    QCOMPARE(w->shown_count(), 1);
    register_window_show("Tspbmgl", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("fl", shell::Match::StartsWith, "01");
    });
    w->BitBtn2->click();
    QVERIFY(!w->CheckBox1->isChecked());
    QCOMPARE(w->shown_count(), 3);  // G1, G5, G6

    // The year of the picked start.
    answer_picker("Txzrq3", "2026-06-01", "2027-05-31");
    Tlyxstj* y = shell::window<Tlyxstj>();
    test::ModalScript year;
    year.on("Tlyxstj", [&](QWidget*) {
      const auto close = qScopeGuard([y] { y->reject(); });
      QCOMPARE(y->windowTitle(), QString("商品销售统计 期间2026年"));
      QCOMPARE(y->dxDBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QString("1月数量"));
      QCOMPARE(y->dxDBGrid1->model()->headerData(25, Qt::Horizontal).toString(), QString("12月金额"));
      QCOMPARE(y->dxDBGrid1->model()->headerData(27, Qt::Horizontal).toString(), QString("全年金额"));
      QCOMPARE(y->dxDBGrid1->footerText("sl13"), QString("45"));
      QCOMPARE(y->dxDBGrid1->footerText("zkje12"), QString("20"));
      y->CheckBox1->click();
      QCOMPARE(y->shown_count(), 5);
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton168")));
    QVERIFY(year.done());
    QCOMPARE(y->kept().para[0], QString("2026-06-01"));
  }

  // The region statistics through the menu: the partner condition dropped,
  // 只显示不为0 (a row of quantity 0 with an amount kept), 明细 by Enter
  // into the items of a node, nothing on 合计, printing both; 期间 keeps the
  // grouping.
  void tree_windows() {
    statistics::register_windows();
    answer_picker("Txzrq3", "2026-03-01", "2026-03-31", {"D1", "G1"});
    Tfldqtj* w = shell::window<Tfldqtj>();
    const auto codes = [w] {
      QStringList out;
      for (int r : w->shown_rows()) out << w->rows().code(r);
      return out.join(' ');
    };
    test::ModalScript script;
    script.on("Tfldqtj", [&](QWidget*) {
      const auto close = qScopeGuard([w] { w->reject(); });
      QCOMPARE(w->windowTitle(), QString("地区销售统计 期间2026-03-01至2026-03-31"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("地区编码"));
      QCOMPARE(w->Label1->text(), QString("商品：可乐"));
      QCOMPARE(codes(), QString("01 0101 02 其它 合计"));
      w->CheckBox1->click();
      QCOMPARE(codes(), QString("02 合计"));
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton165")));
    QVERIFY(script.done());
    QCOMPARE(w->kept().para[2], QString());

    Tfldqtj1* d = shell::window<Tfldqtj1>();
    test::ModalScript drill;
    drill.on("Tfldqtj1", [&](QWidget*) {
      const auto close = qScopeGuard([d] { d->reject(); });
      QCOMPARE(d->windowTitle(), QString("地区销售明细"));
      QCOMPARE(d->Label1->text(), QString("地区：华北"));
      QCOMPARE(d->dxDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("单位编码"));
      QCOMPARE(d->shown_count(), 1);
      QCOMPARE(d->dxDBGrid1->footerText("zkje"), QString("80"));
      test::ModalScript print;
      print.on("Tprintform", [](QWidget* p) { static_cast<QDialog*>(p)->reject(); });
      d->BitBtn1->click();
      QVERIFY(print.done());
      QCOMPARE(print_key, QString("fldqtj1"));
      QCOMPARE(print_var_values, (QStringList{"地区销售明细", "期间2026-03-01至2026-03-31", "单位", "地区：华北"}));
    });
    QTest::keyClick(w->dxDBGrid1, Qt::Key_Return);
    QVERIFY(drill.done());
    QCOMPARE(open_mode, 2);
    w->select_shown(1);  // 合计
    QVERIFY(!w->detail());

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* p) { static_cast<QDialog*>(p)->reject(); });
    w->BitBtn3->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("fldqtj"));
    QCOMPARE(print_var_names, (QStringList{"标题", "期间", "类型", "小标题"}));
    QCOMPARE(print_var_values, (QStringList{"地区销售统计", "期间2026-03-01至2026-03-31", "地区", "商品：可乐"}));

    // 期间 again with a partner: still ignored, still by region.
    answer_picker("Txzrq3", "2026-03-01", "2026-03-31", {"D2"});
    open_mode = 1;
    w->BitBtn1->click();
    QVERIFY(!w->CheckBox1->isChecked());
    QCOMPARE(w->kept().mode, 2);
    QCOMPARE(w->Label1->text(), QString());
    QCOMPARE(w->rows().number(w->rows().find("合计"), "zkje"), 342.0);

    // May: D1's quantity nets to 0, its amount does not.
    answer_picker("Txzrq3", "2026-05-01", "2026-05-31");
    w->BitBtn1->click();
    w->CheckBox1->click();
    QCOMPARE(codes(), QString("01 0101 合计"));
  }

  // Slow sellers through the menu: base and threshold.
  void sellers_window() {
    statistics::register_windows();
    answer_picker("Txzrq4", "2026-03-01", "2026-03-31", {""});
    Tcxzxsp* w = shell::window<Tcxzxsp>();
    test::ModalScript script;
    script.on("Tcxzxsp", [&](QWidget*) {
      const auto close = qScopeGuard([w] { w->reject(); });
      QCOMPARE(w->windowTitle(), QString("滞销商品分析 期间2026-03-01至2026-03-31"));
      QCOMPARE(w->Label3->text(), QString("设置小于销售比例(%)："));
      QCOMPARE(w->dxDBGrid1->model()->headerData(3, Qt::Horizontal).toString(), QString("期初库存+本期购进"));
      QCOMPARE(w->shown_count(), 5);
      w->SpinEdit1->setValue(10);
      QCOMPARE(w->shown_count(), 2);  // G1 8.33, g2 6.25
      // 本期购进: the threshold back to 0 and every row shown.
      w->ComboBox1->setCurrentIndex(2);
      QCOMPARE(w->SpinEdit1->value(), 0);
      QCOMPARE(w->shown_count(), 5);
      QCOMPARE(w->dxDBGrid1->model()->headerData(3, Qt::Horizontal).toString(), QString("本期购进"));
      QCOMPARE(w->dxDBGrid1->footerText("js"), QString("10"));
      w->SpinEdit1->setValue(10);
      QCOMPARE(w->shown_count(), 5);  // g2 at 10, the others without a base at 0
      w->SpinEdit1->setValue(0);
      QCOMPARE(w->shown_count(), 4);
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton172")));
    QVERIFY(script.done());

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* p) { static_cast<QDialog*>(p)->reject(); });
    w->BitBtn3->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("cxzxsp"));
    QCOMPARE(print_var_values, (QStringList{"滞销商品分析", "", "期间2026-03-01至2026-03-31"}));

    // 期间 keeps the mode and starts again from the first base.
    answer_picker("Txzrq4", "2026-03-01", "2026-03-31", {"K2"});
    open_mode = 1;
    w->BitBtn1->click();
    QCOMPARE(w->kept().mode, 2);
    QCOMPARE(w->ComboBox1->currentIndex(), 0);
    QCOMPARE(w->Label1->text(), QString("仓库：二号库"));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): sales by category.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = para4 = para5 = para6 = para7 = "";
    open_mode = 1;
    Tfldqtj* w = shell::window<Tfldqtj>();
    w->show();
    w->setGeometry(0, 40, 1100, 500);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tfldqtj.png"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(SalesAnalysesTest)
#include "dbtest_sales_analyses.moc"
