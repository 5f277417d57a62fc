// Where the goods are and where they sold, over one book: stock in three
// warehouses; sales bills, returns, retail bills and returns and a
// consignment settlement in and around March. Sales count under the header's
// warehouse whatever a line names, returns lower them (below 0 when they
// exceed the sales), the settlement only under 委托代销 and 合计; a reversed
// pair cancels; drafts, pending bills and other months never count, the end
// day whole does; goods not in use have no row. Stock by size (规格) and
// model: a null size (规格) under 其它, a null model in the empty model's
// column, every goods item in use once more in 合计. The windows through
// their menu entries: columns, footers, 只显示不为0, 过滤, 商品详情, 明细
// after the warehouse picker, 期间, printing and 表格预览.
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include "ledgers/register.h"
#include "ledgers/stock/distribution.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/menu/open_items.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

using namespace views;

namespace {

struct Line {
  const char* spbm;
  double sl;
  const char* ckbm = "K3";  // the line's own warehouse (sales bills)
};

struct Header {
  const char* table;
  int djlx;
  const char* rq;  // yyyy-MM-dd or yyyy-MM-dd hh:mm:ss
  const char* ckbm;
  int draft = 0;
  int hcbz = 0;
};

// "field=figure …" of a row, each figure as the grid shows it.
QString cells(const RowSet& rows, int row, const QStringList& fields) {
  QStringList out;
  for (const QString& f : fields) out << f + "=" + text::format_mask(rows.number(row, f), "0.######");
  return out.join(' ');
}

QStringList headers(const ui::Grid* g) {
  QStringList out;
  for (int i = 0; i < g->model()->columnCount(); ++i) out << g->model()->headerData(i, Qt::Horizontal).toString();
  return out;
}

}  // namespace

class DistributionTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 nextId = 1;

  void doc(const Header& h, const QVector<Line>& lines) {
    const qint64 id = nextId++;
    const QString rq = QString(h.rq).size() > 10 ? QString(h.rq) : QString(h.rq) + " 00:00:00";
    c().exec("insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcd,hcbz) values (?,?,?,?,?,?,?,?)",
             {id, db::datetime_text(QDateTime::fromString(rq, "yyyy-MM-dd hh:mm:ss")), QString("N%1").arg(id), h.djlx,
              QString(h.ckbm), h.draft, h.hcbz, h.hcbz});
    int hh = 1;
    for (const Line& l : lines) {
      if (QString(h.table) == "xsd")
        c().exec("insert into xsd (id,hh,spbm,sl,ckbm) values (?,?,?,?,?)",
                 {id, hh++, QString(l.spbm), l.sl, QString(l.ckbm)});
      else
        c().exec(QString("insert into %1 (id,hh,spbm,sl) values (?,?,?,?)").arg(h.table),
                 {id, hh++, QString(l.spbm), l.sl});
    }
  }

  void fixture() {
    c().exec("insert into ckbm (ckbm,ckmc) values ('K1','一号库'),('K2','二号库'),('K3','三号库')");
    c().exec("insert into spbm (spbm,spmc,spgg,spxh,kcsl,zz) values "
             "('G1','螺丝','M6','A',8,0),('g2','螺母','M6','B',2,0),('G3','停用','M10','C',100,1),"
             "('G4','垫片','','A',1,0),('G5','弹簧',null,'B',4,0),('G6','铆钉','M8',null,5,0)");
    // G1 in two warehouses, g2 below 0 in one, stock of goods not in use and
    // of a warehouse deleted since.
    c().exec("insert into sptz (ckbm,spbm,sl) values ('K1','G1',5),('K2','G1',3),('K3','g2',-2),('K1','G3',100),"
             "('K9','G4',7),('K2','G4',1)");
    // The bill names K3 on its lines: it counts under its header's K1.
    doc({"xsd", 4, "2026-03-05", "K1"}, {{"G1", 5}, {"g2", 2}, {"G3", 9}});
    doc({"xsthd", 5, "2026-03-06", "K1"}, {{"G1", 1}});
    doc({"lsd", 7, "2026-03-07", "K2"}, {{"G1", 3}});
    // g2: more returned than sold; G5 sold in K1, as much returned in K2.
    doc({"lsthd", 8, "2026-03-08", "K2"}, {{"g2", 5}});
    doc({"lsd", 7, "2026-03-08", "K1"}, {{"G5", 2}});
    doc({"lsthd", 8, "2026-03-09", "K2"}, {{"G5", 2}});
    doc({"wtjs", 29, "2026-03-10", "K2"}, {{"G1", 4}});
    doc({"xsd", 4, "2026-03-11", "K1", 0, 1}, {{"G1", 10}});
    doc({"xsd", 4, "2026-03-11", "K1", 0, 1}, {{"G1", -10}});
    doc({"xsd", 4, "2026-03-12", "K1", 1}, {{"G1", 99}});
    doc({"xsd", 4, "2026-03-12", "K1", 2}, {{"G1", 88}});
    doc({"xsd", 4, "2026-02-28 23:59:59", "K1"}, {{"G1", 50}});
    doc({"xsd", 4, "2026-04-01", "K1"}, {{"G1", 70}});
    doc({"xsd", 4, "2026-03-31 15:00:00", "K2"}, {{"G1", 1}});
  }

  static StatParams period(const char* start, const char* end) {
    StatParams p;
    p.para = {start, end, "", "", "", "", "", ""};
    return p;
  }

  void answer_period(const char* start, const char* end) {
    register_window_show("Txzrq", [start, end] {
      result_flag = 1;
      result1 = start;
      result2 = end;
    });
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
    clear_menu_registrations();
    set.reset();
  }

  // Tspckfb: each goods row's stock per warehouse and in all.
  void stock_by_warehouse_data() {
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("expected");  // empty: no row
    QTest::newRow("two warehouses and their sum") << "G1" << "hj=8 bK1=5 bK2=3 bK3=0";
    QTest::newRow("below 0, code in lower case") << "g2" << "hj=-2 bK1=0 bK2=0 bK3=-2";
    QTest::newRow("a deleted warehouse counts nowhere") << "G4" << "hj=1 bK1=0 bK2=1 bK3=0";
    QTest::newRow("no stock") << "G6" << "hj=0 bK1=0 bK2=0 bK3=0";
    QTest::newRow("not in use: no row") << "G3" << "";
  }
  void stock_by_warehouse() {
    QFETCH(QString, goods);
    QFETCH(QString, expected);
    Pivot warehouses;
    RowSet rows;
    Computed out;
    ledgers::compute_stock_distribution(c(), warehouses, rows, out);
    QCOMPARE(rows.rowCount(), 5);
    const int row = rows.find(goods);
    QCOMPARE(row < 0 ? QString() : cells(rows, row, {"hj", "bK1", "bK2", "bK3"}), expected);
  }

  // Tspxsckfb: the net quantity sold per goods item and warehouse.
  void sales_by_warehouse_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("expected");
    // 5 on the bill, 1 returned (K1); 3 retail and 1 on the end day (K2); 4 settled.
    QTest::newRow("sales, returns and a settlement")
        << "2026-03-01" << "2026-03-31" << "G1" << "hj=12 wtjs=4 bK1=4 bK2=4 bK3=0";
    QTest::newRow("more returned than sold") << "2026-03-01" << "2026-03-31" << "g2" << "hj=-3 wtjs=0 bK1=2 bK2=-5 bK3=0";
    QTest::newRow("sold and returned in two warehouses")
        << "2026-03-01" << "2026-03-31" << "G5" << "hj=0 wtjs=0 bK1=2 bK2=-2 bK3=0";
    QTest::newRow("the end day whole") << "2026-03-31" << "2026-03-31" << "G1" << "hj=1 wtjs=0 bK1=0 bK2=1 bK3=0";
    QTest::newRow("the settlement's day") << "2026-03-10" << "2026-03-10" << "G1" << "hj=4 wtjs=4 bK1=0 bK2=0 bK3=0";
    QTest::newRow("the reversed pair's day") << "2026-03-11" << "2026-03-12" << "G1" << "hj=0 wtjs=0 bK1=0 bK2=0 bK3=0";
    QTest::newRow("February's last second") << "2026-02-01" << "2026-02-28" << "G1" << "hj=50 wtjs=0 bK1=50 bK2=0 bK3=0";
    QTest::newRow("not in use: no row") << "2026-03-01" << "2026-03-31" << "G3" << "";
  }
  void sales_by_warehouse() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, goods);
    QFETCH(QString, expected);
    StatParams p;
    p.para = {start, end, "", "", "", "", "", ""};
    Pivot warehouses;
    RowSet rows;
    Computed out;
    ledgers::compute_sales_distribution(c(), p, warehouses, rows, out);
    QCOMPARE(rows.rowCount(), 5);
    const int row = rows.find(goods);
    QCOMPARE(row < 0 ? QString() : cells(rows, row, {"hj", "wtjs", "bK1", "bK2", "bK3"}), expected);
    QCOMPARE(out.caption, "商品销售分布 期间" + start + "至" + end);
  }

  // Tspggxpxhtj: the stock of each size (规格) per model.
  void stock_by_model_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");  // the size (规格), then the cells
    QTest::newRow("the empty size (规格)") << 0 << " b=0 bA=1 bB=0 hj=1";
    QTest::newRow("two models of one size (规格)") << 1 << "M6 b=0 bA=8 bB=2 hj=10";
    QTest::newRow("without a model") << 2 << "M8 b=5 bA=0 bB=0 hj=5";
    QTest::newRow("without a size (规格): 其它") << 3 << "其它 b=0 bA=0 bB=4 hj=4";
    QTest::newRow("合计: all goods in use") << 4 << "合计 b=5 bA=9 bB=6 hj=20";
  }
  void stock_by_model() {
    QFETCH(int, row);
    QFETCH(QString, expected);
    Pivot models;
    RowSet rows;
    Computed out;
    ledgers::compute_model_stock(c(), models, rows, out);
    QCOMPARE(rows.rowCount(), 5);
    QCOMPARE(models.count(), 3);  // the model C of goods not in use has no column
    QCOMPARE(rows.value(row, "mc").toString() + " " + cells(rows, row, {"b", "bA", "bB", "hj"}), expected);
  }

  // Every statement is served by an index.
  void indexes() {
    QCOMPARE(test::full_scan_in_plan(c(), "select pybm,spbm as bm,spmc as mc,spgg,spxh,spcd,fl,sptm from spbm "
                                          "where zz=0 order by spbm"),
             QString());
    for (const ledgers::SalesStatement& st : ledgers::sales_distribution_statements(period("2026-03-01", "2026-03-31")))
      QVERIFY2(test::full_scan_in_plan(c(), st.sql, st.values).isEmpty(), qPrintable(st.table));
  }

  void stock_window() {
    ledgers::register_windows();
    QStringList goods;
    register_window_show("Tspbm1", [&] { goods << para1 << QString::number(open_mode); });
    auto* w = shell::window<Tspckfb>();
    QStringList seen;
    test::ModalScript script;
    script.on("Tspckfb", [&](QWidget*) {
      seen << headers(w->dxDBGrid1) << w->windowTitle() << QString::number(w->shown_count())
           << w->dxDBGrid1->footerText("bm") << w->dxDBGrid1->footerText("mc") << w->dxDBGrid1->footerText("hj")
           << w->dxDBGrid1->footerText("bK1") << w->dxDBGrid1->footerText("bK3");
      w->CheckBox1->click();
      seen << QString::number(w->shown_count());
      for (int i = 0; i < w->shown_count() && w->current_code() != "g2"; ++i) w->select_shown(i);
      QTest::keyClick(w->dxDBGrid1, Qt::Key_Return);  // 商品详情
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton212")));
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"商品编码", "商品名称", "合计", "一号库", "二号库", "三号库", "商品各仓库分布", "5", "合计",
                                "5", "7", "5", "-2", "3"}));
    QCOMPARE(goods, (QStringList{"g2", "3"}));

    // 过滤 replaces 只显示不为0.
    register_window_show("Tspbmgl", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("spmc", shell::Match::Contains, QString("垫"));
    });
    QVERIFY(w->filter());
    QCOMPARE(w->shown_count(), 1);
    QCOMPARE(w->current_code(), QString("G4"));

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn1->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("spckfb"));
    QCOMPARE(print_var_count, 0);

    test::ModalScript preview;
    preview.on("Preview", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn2->click();
    QVERIFY(preview.done());
    QCOMPARE(print_var_values, QStringList{"商品仓库分布"});
  }

  void sales_window() {
    ledgers::register_windows();
    answer_period("2026-03-01", "2026-03-31");
    QString picked;  // the warehouse the picker answers; empty: cancelled
    register_window_show("Tckbmcx", [&] {
      QVERIFY(para1.isEmpty());
      sel_ckbm = picked;
      sel_ckmc = "库";
      result_flag = picked.isEmpty() ? 0 : 1;
    });
    QStringList drilled;
    register_window_show("Tjhxsmx", [&] {
      drilled << QStringList{para1, para2, para3, para4, para5, para6, para7, QString::number(open_mode)}.join(',');
    });
    auto* w = shell::window<Tspxsckfb>();
    QStringList seen;
    test::ModalScript script;
    script.on("Tspxsckfb", [&](QWidget*) {
      seen << headers(w->dxDBGrid1) << w->windowTitle() << w->dxDBGrid1->footerText("wtjs")
           << w->dxDBGrid1->footerText("hj");
      // 合计 0 hides G5 although its warehouse cells are not.
      w->CheckBox1->click();
      seen << QString::number(w->shown_count());
      w->select_shown(0);
      picked = "K2";
      para5 = "old";
      w->BitBtn5->click();
      picked.clear();
      w->BitBtn5->click();
      // 期间 builds the table again, the box unticked.
      answer_period("2026-03-31", "2026-03-31");
      w->BitBtn6->click();
      seen << w->windowTitle() << QString::number(w->shown_count()) << QString::number(w->CheckBox1->isChecked());
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton228")));
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"商品编码", "商品名称", "合计", "委托代销", "一号库", "二号库", "三号库",
                                "商品销售分布 期间2026-03-01至2026-03-31", "4", "9", "2",
                                "商品销售分布 期间2026-03-31至2026-03-31", "5", "0"}));
    QCOMPARE(drilled, (QStringList{"2026-03-01,2026-03-31,,G1,K2,,,2", "2026-03-01,2026-03-31,,G1,,,,2"}));
    QVERIFY(sel_ckbm.isEmpty());

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn1->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("spxsckfb"));
    QCOMPARE(print_var_names, QStringList{"期间"});
    QCOMPARE(print_var_values, QStringList{"期间2026-03-31至2026-03-31"});
  }

  void model_window() {
    ledgers::register_windows();
    auto* w = shell::window<Tspggxpxhtj>();
    QStringList seen;
    test::ModalScript script;
    script.on("Tspggxpxhtj", [&](QWidget*) {
      seen << headers(w->dxDBGrid1) << w->windowTitle() << QString::number(w->shown_count());
      c().exec("update spbm set kcsl=18 where spbm='G1'");
      answer_period("2026-03-01", "2026-03-31");
      w->BitBtn1->click();
      seen << text::format_mask(w->rows().number(4, "hj"), "0.##");
      w->BitBtn2->click();
    });
    para6 = "kept";
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton264")));
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"规格/型号", "", "A", "B", "合计", "按规格型号统计库存", "5", "30"}));
    for (const QString* p : {&para1, &para2, &para3, &para4, &para5, &para6}) QVERIFY(p->isEmpty());
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): stock in three warehouses.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    auto* w = shell::window<Tspckfb>();
    w->show();
    w->setGeometry(0, 40, 900, 320);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tspckfb.png"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(DistributionTest)
#include "dbtest_distribution.moc"
