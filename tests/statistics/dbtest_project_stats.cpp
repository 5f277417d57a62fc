// Purchases and sales by project and their document list, over one book of
// purchase receipts and returns, sales bills and returns, retail bills and
// returns and a consignment settlement, with and without a project: returns
// lowering a project's row, a reversed pair cancelling, drafts and documents
// outside the period never counted, the settlement without tax, a chosen
// project counting only its own code, the row "其它" and the documents it
// lists; the windows through their menu entry.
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
#include "statistics/sales/project_stats.h"
#include "tests/shell/shots/shots.h"
#include "tests/statistics/trade_figures.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Doc {
  const char* table;
  int djlx;
  const char* rq;
  const char* dwbm;
  const char* project;  // nullptr: none
  double sl;
  double price;   // zkdj, or dj of a settlement
  double amount;  // zkje, or je of a settlement
  double tax = 0;
  int draft = 0;
  int hcbz = 0;
};

// N1 … N16, in this order.
const Doc kDocs[] = {
    {"jhd", 1, "2026-03-05", "D1", "01", 10, 10, 100, 13},
    {"jhthd", 2, "2026-03-06", "D1", "01", 2, 10, 20, 2.6},
    {"jhd", 1, "2026-03-07", "D2", "0101", 5, 4, 20, 2},
    {"jhd", 1, "2026-03-08", "D2", nullptr, 3, 5, 15, 1.5},
    {"jhd", 1, "2026-03-09", "D1", "02", 4, 10, 40, 4, 0, 1},
    {"jhd", 1, "2026-03-09", "D1", "02", -4, 10, -40, -4, 0, 1},
    {"jhd", 1, "2026-03-10", "D1", "01", 100, 1, 100, 0, 1},
    {"jhd", 1, "2026-02-27", "D1", "01", 50, 1, 50},
    {"xsd", 4, "2026-03-11", "D1", "01", 5, 30, 150, 15},
    {"xsthd", 5, "2026-03-12", "D1", "01", 1, 30, 30, 3},
    {"lsd", 7, "2026-03-13", "R9", nullptr, 2, 20, 40, 4},  // a walk-in buyer, no partner record
    {"lsthd", 8, "2026-03-14", "D2", nullptr, 1, 20, 20, 2},
    {"wtjs", 29, "2026-03-15", "D2", "02", 4, 25, 100},
    {"xsd", 4, "2026-03-16", "D1", nullptr, 9, 1, 9, 0, 1},
    {"xsd", 4, "2026-03-17", "D1", "0101", 2, 10, 20, 2},
    {"jhd", 1, "2026-03-18", "D2", "03", 0, 10, 0},  // its lines' quantities add up to 0
};

QVariant text_or_null(const char* s) { return s ? QVariant(QString(s)) : QVariant(QMetaType(QMetaType::QString)); }

QString codes(const RowSet& rows) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r) out << rows.code(r);
  return out.join(',');
}

}  // namespace

class ProjectStatsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void fixture() {
    c().exec("insert into spbm (spbm,spmc) values ('G1','商品G1')");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('D1','甲公司'),('D2','乙公司')");
    c().exec("insert into project (bm,mc) values ('01','一期'),('0101','一期A'),('02','二期'),('03','三期')");
    qint64 id = 1;
    for (const Doc& d : kDocs) {
      c().exec("insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcd,hcbz,dwbm,project_bm,zy) "
               "values (?,?,?,?,?,?,?,?,?,?,?)",
               {id, db::date_text(QDate::fromString(d.rq, "yyyy-MM-dd")), QString("N%1").arg(id), d.djlx,
                QString("K1"), d.draft, d.hcbz, d.hcbz, QString(d.dwbm), text_or_null(d.project), QString(d.table)});
      if (QLatin1String(d.table) == QLatin1String("wtjs"))
        c().exec("insert into wtjs (id,hh,spbm,sl,dj,je) values (?,1,'G1',?,?,?)", {id, d.sl, d.price, d.amount});
      else
        c().exec(QString("insert into %1 (id,hh,spbm,sl,zkdj,zkje,sj,hsje) values (?,1,'G1',?,?,?,?,?)").arg(d.table),
                 {id, d.sl, d.price, d.amount, d.tax, d.amount + d.tax});
      ++id;
    }
  }

  static StatParams params(int submode, const QString& project) {
    StatParams p;
    p.para = {"2026-03-01", "2026-03-31", project, "", "", "", "", ""};
    p.submode = submode;
    return p;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    shell::set_current_rights(shell::all_rights());
    print_right = true;
    fixture();
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  // Each side, all projects or one: quantity, average, amount, tax, average
  // with tax and amount with tax.
  void statistics_data() {
    QTest::addColumn<int>("submode");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("label");
    // 01: 10 at 100 less a return of 2 at 20, the draft and February left
    // out; 02's reversed pair cancels; 03's quantities add up to 0 and its
    // averages stay 0.
    QTest::newRow("purchases") << 1 << "" << "01,0101,02,03,其它"
                               << "01 8 10 80 10.4 11.3 90.4 | 0101 5 4 20 2 4.4 22 | 其它 3 5 15 1.5 5.5 16.5" << "";
    // 0101 begins with 01 but is not counted on row 01; "其它" stays 0.
    QTest::newRow("purchases of 01") << 1 << "01" << "01,其它" << "01 8 10 80 10.4 11.3 90.4" << "  项目：一期";
    QTest::newRow("purchases of a project with a quantity of 0") << 1 << "03" << "03,其它" << "" << "  项目：三期";
    // Bills, retail bills and settlements (tax 0) less returns; the walk-in
    // retail bill counts under "其它", the draft nowhere.
    QTest::newRow("sales") << 2 << "" << "01,0101,02,03,其它"
                           << "01 4 30 120 12 33 132 | 0101 2 10 20 2 11 22 | 02 4 25 100 0 25 100 | "
                              "其它 1 20 20 2 22 22"
                           << "";
    QTest::newRow("sales of 02") << 2 << "02" << "02,其它" << "02 4 25 100 0 25 100" << "  项目：二期";
  }
  void statistics() {
    QFETCH(int, submode);
    QFETCH(QString, project);
    QFETCH(QString, rows);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    const StatParams p = params(submode, project);
    RowSet got;
    Computed out;
    compute_project_stats(c(), p, got, out);
    QCOMPARE(codes(got), rows);
    QCOMPARE(test::trade_figures(got), expected);
    QCOMPARE(out.label, label);
    const QString side = submode == 1 ? "进货" : "销售";
    QCOMPARE(out.caption, side + "统计 期间2026-03-01至2026-03-31");
    QCOMPARE(out.titles.value("jhsl"), side + "数量");
    QCOMPARE(out.titles.value("jhje"), side + "金额");
    QCOMPARE(out.printKey, QString("dwjhtj"));
    QStringList vars;
    for (const auto& v : out.printVars) vars << v.name + "=" + v.value;
    QCOMPARE(vars, (QStringList{"标题=" + side, "期间=期间2026-03-01至2026-03-31", "类型=项目", "小标题=" + label}));
    for (const Source& s : project_sources(c(), p)) QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // The documents behind a row: exactly that project's, or for "其它" those
  // without one; a reversed pair both listed (red); documents without a
  // partner record not listed.
  void document_list_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("expected");  // djbh rksl cksl jg dwmc, "红" when reversed
    QTest::addColumn<QString>("label");
    QTest::newRow("purchases") << 1 << ""
                               << "N1 10 0 10 甲公司 | N2 0 2 10 甲公司 | N3 5 0 4 乙公司 | N4 3 0 5 乙公司 | "
                                  "N5 4 0 10 甲公司 红 | N6 -4 0 10 甲公司 红 | N16 0 0 0 乙公司"
                               << "";
    QTest::newRow("purchases of 01") << 1 << "01" << "N1 10 0 10 甲公司 | N2 0 2 10 甲公司" << "  项目：一期";
    QTest::newRow("purchases of 02") << 1 << "02" << "N5 4 0 10 甲公司 红 | N6 -4 0 10 甲公司 红" << "  项目：二期";
    QTest::newRow("purchases without a project") << 1 << "其它" << "N4 3 0 5 乙公司" << "  项目：其它";
    // A document whose quantities add up to 0 has the price 0.
    QTest::newRow("purchases of 03") << 1 << "03" << "N16 0 0 0 乙公司" << "  项目：三期";
    QTest::newRow("sales of 01") << 2 << "01" << "N9 5 0 30 甲公司 | N10 0 1 30 甲公司" << "  项目：一期";
    QTest::newRow("sales of 02") << 2 << "02" << "N13 4 0 25 乙公司" << "  项目：二期";
    // The walk-in retail bill is counted on "其它" but not listed.
    QTest::newRow("sales without a project") << 2 << "其它" << "N12 0 1 20 乙公司" << "  项目：其它";
  }
  void document_list() {
    QFETCH(int, mode);
    QFETCH(QString, project);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    const TradeList list = project_list("2026-03-01", "2026-03-31", project, mode);
    db::Query q = c().run("select * from (" + list.sql + ") t order by id", list.values);
    QStringList rows;
    while (q.next()) {
      QStringList f{q.value("djbh").toString(), text::format_mask(db::to_double(q.value("rksl")), "0.##"),
                    text::format_mask(db::to_double(q.value("cksl")), "0.##"),
                    text::format_mask(db::to_double(q.value("jg")), "0.##"), q.value("dwmc").toString()};
      if (q.value("hcbz").toInt()) f << "红";
      rows << f.join(' ');
    }
    QCOMPARE(rows.join(" | "), expected);
    QCOMPARE(list.label, label);
    const bool purchase = mode == 1;
    QCOMPARE(list.caption, QString(purchase ? "购进商品明细" : "销售商品明细") + " 期间2026-03-01至2026-03-31");
    QCOMPARE(list.inTitle, QString(purchase ? "进货数量" : "销售数量"));
    QCOMPARE(list.outTitle, QString("退货数量"));
    QStringList vars;
    for (const auto& v : list.printVars) vars << v.name + "=" + v.value;
    QCOMPARE(vars, (QStringList{QString("标题=") + (purchase ? "购进商品明细" : "销售商品明细"),
                                "期间=期间2026-03-01至2026-03-31", QString("类型=") + list.inTitle, "小标题=" + label}));
    QCOMPARE(test::full_scan_in_plan(c(), list.sql, list.values), QString());
  }

  // 项目进货统计 from the menu: titles and footers, 明细 of the row "其它",
  // printing both windows, 过滤, and 期间 choosing one project with the
  // window's side kept.
  void windows_from_the_menu() {
    statistics::register_windows();
    register_window_show("Txzrqproject", [] {
      result_flag = 7;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
      result3 = "";
    });
    Tprojectjhtj* w = shell::window<Tprojectjhtj>();
    // What each window showed, read while it was open.
    QStringList seen;
    test::ModalScript script;
    script.on("Tprojectjhtj", [&](QWidget*) {
      const QAbstractItemModel* m = w->dxDBGrid1->model();
      seen = QStringList{w->windowTitle(), m->headerData(0, Qt::Horizontal).toString(),
                         m->headerData(1, Qt::Horizontal).toString(), m->headerData(2, Qt::Horizontal).toString(),
                         m->headerData(4, Qt::Horizontal).toString(), w->dxDBGrid1->footerText("jhsl"),
                         w->dxDBGrid1->footerText("jhje"), QString::number(w->shown_count()), w->Label1->text(),
                         QString::number(w->BitBtn4->isVisible())};
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton252")));  // 项目进货统计
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"进货统计 期间2026-03-01至2026-03-31", "单位编码", "单位名称", "进货数量", "进货金额",
                                "16", "115", "5", "", "0"}));

    // 明细 on the row "其它": the receipts without a project.
    w->select_shown(4);
    QCOMPARE(w->current_code(), QString("其它"));
    open_mode = 0;
    auto* list = shell::window<Tprojectjhxsmx>();
    test::ModalScript drill;
    drill.on("Tprojectjhxsmx", [&](QWidget*) {
      seen = QStringList{list->windowTitle(), list->Label1->text(), QString::number(list->total_rows()),
                         list->current_value("djbh").toString(),
                         list->list.headerData(4, Qt::Horizontal).toString()};
      test::ModalScript print;
      print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
      list->BitBtn2->click();
      seen << QString::number(print.done()) << print_key << print_var_values;
      list->reject();
    });
    QVERIFY(w->detail());
    QVERIFY(drill.done());
    QCOMPARE(seen, (QStringList{"购进商品明细 期间2026-03-01至2026-03-31", "  项目：其它", "1", "N4", "进货数量", "1",
                                "projectjhxsmx", "购进商品明细", "期间2026-03-01至2026-03-31", "进货数量",
                                "  项目：其它"}));
    QCOMPARE(open_mode, 1);
    QCOMPARE(para3, QString("其它"));

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn5->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("dwjhtj"));
    QCOMPARE(print_var_names, (QStringList{"标题", "期间", "类型", "小标题"}));
    QCOMPARE(print_var_values, (QStringList{"进货", "期间2026-03-01至2026-03-31", "项目", ""}));

    // 过滤: the code and name filter; 只显示数量不为0 replaces it.
    register_window_show("Tbmcxtj", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("mc", shell::Match::Contains, "一期");
    });
    w->BitBtn3->click();
    QCOMPARE(w->shown_count(), 2);
    w->CheckBox1->click();
    QCOMPARE(w->shown_count(), 3);  // 01, 0101, 其它

    // 期间 with one project: its row and "其它", the purchase side kept.
    register_window_show("Txzrqproject", [] {
      result_flag = 7;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
      result3 = "01";
    });
    open_submode = 2;
    w->BitBtn1->click();
    QCOMPARE(open_submode, 1);
    QVERIFY(!w->CheckBox1->isChecked());
    QCOMPARE(w->shown_count(), 2);
    QCOMPARE(w->Label1->text(), QString("  项目：一期"));
    QCOMPARE(w->dxDBGrid1->footerText("jhsl"), QString("8"));
    QCOMPARE(para3, QString("01"));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): sales by project and
  // the purchases of project 02, its reversed pair in red.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "";
    open_submode = 2;
    Tprojectjhtj* w = shell::window<Tprojectjhtj>();
    w->show();
    w->setGeometry(0, 40, 1200, 420);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tprojectjhtj.png"));
    w->hide();
    para3 = "02";
    open_mode = 1;
    auto* list = shell::window<Tprojectjhxsmx>();
    list->show();
    list->setGeometry(0, 40, 1100, 360);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    list->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tprojectjhxsmx.png"));
    list->hide();
  }
};

TALLYRA_TEST_MAIN(ProjectStatsTest)
#include "dbtest_project_stats.moc"
