// Other income and expense statistics over one book of the six item
// documents' kinds: items without documents at 0, a line of an item deleted
// since counted in no row but still listed, a reversed pair cancelling and
// listed red, drafts and documents outside the period never counted, a
// document of two items, the months of a year whatever end date was chosen,
// handler, department, partner and project conditions with "其它"; the
// windows through their menu entries.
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
#include "statistics/income/income_stats.h"
#include "statistics/register.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Line {
  const char* bm;
  double je;
};

struct Doc {
  const char* table;
  int djlx;
  const char* rq;
  const char* jsr;   // nullptr: none
  const char* bmbm;  // nullptr: none
  const char* dwbm;  // nullptr: none
  const char* project;
  QVector<Line> lines;
  int draft = 0;
  int hcbz = 0;
};

// N1 … N11, in this order.
const Doc kDocs[] = {
    {"qtsy", 22, "2026-03-05", "E1", "01", "D1", nullptr, {{"S1", 100}}},
    {"yskzj", 26, "2026-03-06", nullptr, "0101", "D2", nullptr, {{"S1", 50}, {"SX", 7}}},  // SX deleted since
    {"yfkjs", 25, "2026-03-07", "E1", "02", "D1", nullptr, {{"s1", 30}}},                // the code typed in lower case
    {"fyzc", 21, "2026-03-31", "E2", "01", "D2", nullptr, {{"F1", 40}, {"F2", 10}}},
    {"fyzc", 21, "2026-03-10", "E2", "01", "D2", nullptr, {{"F1", 20}}, 0, 1},
    {"fyzc", 21, "2026-03-10", "E2", "01", "D2", nullptr, {{"F1", -20}}, 0, 1},
    {"yfkzj", 24, "2026-03-12", nullptr, "02", nullptr, nullptr, {{"F2", 15}}},
    {"yskjs", 27, "2026-03-13", "E1", "01", "D1", nullptr, {{"F1", 1000}}, 1},  // a draft
    {"yskjs", 27, "2026-04-02", "E1", "01", "D1", nullptr, {{"F1", 5}}},
    {"qtsy", 22, "2026-02-27", "E1", "01", "D1", nullptr, {{"S1", 9}}},
    {"yskjs", 27, "2026-03-14", "E1", "02", "D1", "P1", {{"F1", 3}}},
};

QVariant text_or_null(const char* s) { return s ? QVariant(QString(s)) : QVariant(QMetaType(QMetaType::QString)); }

// "code figure" of every row; with several fields "code field=figure …" of
// those not 0.
QString figures(const RowSet& rows, const QStringList& fields) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r) {
    QStringList f{rows.code(r)};
    for (const QString& field : fields) {
      const double v = rows.number(r, field);
      if (fields.size() == 1) f << text::format_mask(v, "0.##");
      else if (v != 0) f << field + "=" + text::format_mask(v, "0.##");
    }
    out << f.join(' ');
  }
  return out.join(" | ");
}

QString vars_of(const shell::PrintVars& vars) {
  QStringList out;
  for (const auto& v : vars) out << v.name + "=" + v.value;
  return out.join(';');
}

}  // namespace

class IncomeStatsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void fixture() {
    c().exec("insert into sybm (sybm,symc) values ('S1','利息'),('S2','租金')");
    c().exec("insert into fybm (fybm,fymc) values ('F1','办公费'),('F2','运费')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('E1','张三'),('E2','李四')");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','总部'),('0101','财务'),('02','门店')");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('D1','甲公司'),('D2','乙公司')");
    c().exec("insert into project (bm,mc) values ('P1','一期')");
    qint64 id = 1;
    for (const Doc& d : kDocs) {
      c().exec("insert into prindx (id,rq,djbh,djlx,draft,hcd,hcbz,jsr,bmbm,dwbm,project_bm,zy) "
               "values (?,?,?,?,?,?,?,?,?,?,?,?)",
               {id, db::date_text(QDate::fromString(d.rq, "yyyy-MM-dd")), QString("N%1").arg(id), d.djlx, d.draft,
                d.hcbz, d.hcbz, text_or_null(d.jsr), text_or_null(d.bmbm), text_or_null(d.dwbm),
                text_or_null(d.project), QString(d.table)});
      int hh = 0;
      for (const Line& l : d.lines)
        c().exec(QString("insert into %1 (id,hh,bm,je) values (?,?,?,?)").arg(d.table), {id, ++hh, QString(l.bm), l.je});
      ++id;
    }
  }

  static StatParams params(int side, const QStringList& paras) {
    StatParams p;
    for (int i = 0; i < paras.size(); ++i) p.para[i] = paras[i];
    p.mode = side;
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

  // Tsrfytj and Tlysrfytj: every item of the side, its sums of the period or
  // of the months of the year.
  void statistics_data() {
    QTest::addColumn<bool>("year");
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("paras");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    // Other income, receivable increases and payable decreases; the item
    // typed in lower case found; SX deleted since and February counted
    // nowhere; S2 without documents at 0.
    QTest::newRow("income") << false << 1 << QStringList{"2026-03-01", "2026-03-31"} << "S1 180 | S2 0"
                            << "其它收款统计 期间2026-03-01至2026-03-31" << "";
    // The reversed pair cancels, the draft is never counted, the last day of
    // the period is; the document of two items counts on both.
    QTest::newRow("expense") << false << 2 << QStringList{"2026-03-01", "2026-03-31"} << "F1 43 | F2 25"
                             << "其它付款支取统计 期间2026-03-01至2026-03-31" << "";
    // The year of the start date, whatever end was chosen.
    QTest::newRow("income by month") << true << 1 << QStringList{"2026-07-15", "2026-07-20"}
                                     << "S1 je2=9 je3=180 je13=189 | S2" << "其它收款统计 期间2026年" << "";
    QTest::newRow("expense by month") << true << 2 << QStringList{"2026-07-15", "2026-07-20"}
                                      << "F1 je3=43 je4=5 je13=48 | F2 je3=25 je13=25" << "其它付款统计 期间2026年"
                                      << "";
    QTest::newRow("expense of a handler") << true << 2 << QStringList{"2026-01-01", "2026-12-31", "E2"}
                                          << "F1 je3=40 je13=40 | F2 je3=10 je13=10" << "其它付款统计 期间2026年"
                                          << "  经手：李四";
    // Department 01 and those under it.
    QTest::newRow("income of a department") << true << 1 << QStringList{"2026-01-01", "2026-12-31", "", "01"}
                                            << "S1 je2=9 je3=150 je13=159 | S2" << "其它收款统计 期间2026年"
                                            << "  部门：总部";
    QTest::newRow("income of a department and handler")
        << true << 1 << QStringList{"2026-01-01", "2026-12-31", "E1", "01"} << "S1 je2=9 je3=100 je13=109 | S2"
        << "其它收款统计 期间2026年" << "  部门：总部  经手：张三";
  }
  void statistics() {
    QFETCH(bool, year);
    QFETCH(int, side);
    QFETCH(QStringList, paras);
    QFETCH(QString, expected);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    const StatParams p = params(side, paras);
    RowSet got;
    Computed out;
    QVector<Source> sources;
    QStringList fields{"je"};
    if (year) {
      compute_year_income_stats(c(), p, got, out);
      sources = year_income_sources(c(), p);
      fields.clear();
      for (int m = 1; m <= 13; ++m) fields << QString("je%1").arg(m);
    } else {
      compute_income_stats(c(), p, got, out);
      sources = income_sources(p);
    }
    QCOMPARE(figures(got, fields), expected);
    QCOMPARE(out.caption, caption);
    QCOMPARE(out.label, label);
    const QString word = side == 1 ? "收款" : "付款";
    QCOMPARE(out.titles.value("bm"), word + "编码");
    QCOMPARE(out.titles.value("mc"), word + "名称");
    QCOMPARE(out.printKey, QString(year ? "lysrfytj" : "srfytj"));
    QCOMPARE(vars_of(out.printVars),
             QString("类型=") + (side == 1 ? "其它收入" : "费用") + ";期间=" + caption.mid(caption.indexOf("期")));
    for (const Source& s : sources) QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // Tsrfymx: one row per document, the sum of its lines that pass.
  void document_list_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("paras");   // start, end, item, handler, department, project, partner
    QTest::addColumn<QString>("expected");    // djbh je, "红" when reversed
    QTest::addColumn<QString>("label");
    const QString s = "2026-03-01", e = "2026-03-31";
    // The line of the deleted item still listed; the lower-case code too.
    QTest::newRow("income") << 1 << QStringList{s, e} << "N1 100 | N2 57 | N3 30" << "";
    QTest::newRow("income of an item") << 1 << QStringList{s, e, "S1"} << "N1 100 | N2 50" << "收入：利息";
    // 01 and 0101.
    QTest::newRow("income of a department") << 1 << QStringList{s, e, "", "", "01"} << "N1 100 | N2 57"
                                            << "  部门：总部";
    QTest::newRow("income without a handler") << 1 << QStringList{s, e, "", "其它"} << "N2 57" << "  经手：其它";
    // The reversed pair listed red with opposite amounts; no draft.
    QTest::newRow("expense") << 2 << QStringList{s, e} << "N4 50 | N5 20 红 | N6 -20 红 | N7 15 | N11 3" << "";
    QTest::newRow("expense of an item") << 2 << QStringList{s, e, "F1"} << "N4 40 | N5 20 红 | N6 -20 红 | N11 3"
                                        << "费用：办公费";
    QTest::newRow("expense of a handler") << 2 << QStringList{s, e, "F2", "E2"} << "N4 10" << "费用：运费  经手：李四";
    QTest::newRow("expense of a partner") << 2 << QStringList{s, e, "", "", "", "", "D1"} << "N11 3"
                                          << "  往来单位：甲公司";
    QTest::newRow("expense without a partner") << 2 << QStringList{s, e, "", "", "", "", "其它"} << "N7 15"
                                               << "  往来单位：其它";
    QTest::newRow("expense of a project") << 2 << QStringList{s, e, "", "", "", "P1"} << "N11 3" << "  项目：一期";
    QTest::newRow("expense without a project") << 2 << QStringList{s, e, "", "", "02", "其它"} << "N7 15"
                                               << "  部门：门店  项目：其它";
  }
  void document_list() {
    QFETCH(int, side);
    QFETCH(QStringList, paras);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    std::array<QString, 8> para;
    for (int i = 0; i < paras.size(); ++i) para[i] = paras[i];
    const IncomeList list = income_list(c(), para, side);
    db::Query q = c().run("select * from (" + list.sql + ") t order by id", list.values);
    QStringList rows;
    while (q.next()) {
      QStringList f{q.value("djbh").toString(), text::format_mask(db::to_double(q.value("je")), "0.##")};
      if (q.value("hcbz").toInt()) f << "红";
      rows << f.join(' ');
    }
    QCOMPARE(rows.join(" | "), expected);
    QCOMPARE(list.label, label);
    const QString caption = QString(side == 1 ? "其它收款明细" : "其它付款明细") + " 期间2026-03-01至2026-03-31";
    QCOMPARE(list.caption, caption);
    QCOMPARE(vars_of(list.printVars), "小标题=" + label + ";收入费用=" + (side == 1 ? "其它收入" : "费用") +
                                          ";期间=期间2026-03-01至2026-03-31");
    QCOMPARE(test::full_scan_in_plan(c(), list.sql, list.values), QString());
  }

  // 其它付款查询 from the menu: titles and footers, 明细 on an item with the
  // kept period, 不显示红冲, printing, the parameters emptied on closing;
  // 历月其它收款 with its print variables and 期间.
  void windows_from_the_menu() {
    statistics::register_windows();
    register_window_show("Txzrq", [] {
      result_flag = 1;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
    });
    Tsrfytj* w = shell::window<Tsrfytj>();
    QStringList seen;
    test::ModalScript script;
    script.on("Tsrfytj", [&](QWidget*) {
      const QAbstractItemModel* m = w->dxDBGrid1->model();
      seen = QStringList{w->windowTitle(), m->headerData(0, Qt::Horizontal).toString(),
                         m->headerData(1, Qt::Horizontal).toString(), m->headerData(2, Qt::Horizontal).toString(),
                         w->dxDBGrid1->footerText("bm"), w->dxDBGrid1->footerText("mc"),
                         w->dxDBGrid1->footerText("je"), w->current_code()};
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton188")));  // 其它付款查询
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"其它付款支取统计 期间2026-03-01至2026-03-31", "付款编码", "付款名称", "金额", "合计",
                                "2", "68", "F1"}));

    open_mode = 0;
    auto* list = shell::window<Tsrfymx>();
    test::ModalScript drill;
    drill.on("Tsrfymx", [&](QWidget*) {
      seen = QStringList{list->windowTitle(), list->Label1->text(), QString::number(list->total_rows()),
                         text::format_mask(list->total("je"), "0.##"), list->current_value("djbh").toString(),
                         list->list.headerData(2, Qt::Horizontal).toString(),
                         list->list.data(list->list.index(0, 2)).toString()};
      list->CheckBox1->click();
      seen << QString::number(list->total_rows());
      test::ModalScript print;
      print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
      list->BitBtn2->click();
      seen << QString::number(print.done()) << print_key << print_var_names << print_var_values;
      list->BitBtn3->click();
    });
    w->select_shown(0);
    QVERIFY(w->detail());
    QVERIFY(drill.done());
    QCOMPARE(seen, (QStringList{"其它付款明细 期间2026-03-01至2026-03-31", "费用：办公费", "4", "43", "N4", "类别",
                                "费用支出单", "2", "1", "srfymx", "小标题", "收入费用", "期间", "费用：办公费", "费用",
                                "期间2026-03-01至2026-03-31"}));
    QCOMPARE(open_mode, 2);
    for (const QString* p : {&para1, &para2, &para3, &para4, &para5, &para6, &para7}) QVERIFY(p->isEmpty());

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn3->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("srfytj"));
    QCOMPARE(print_var_values, (QStringList{"费用", "期间2026-03-01至2026-03-31"}));

    // 期间 on the expense window keeps its side.
    register_window_show("Txzrq", [] {
      result_flag = 1;
      result1 = "2026-04-01";
      result2 = "2026-04-30";
    });
    open_mode = 1;
    w->BitBtn1->click();
    QCOMPARE(open_mode, 2);
    QCOMPARE(w->dxDBGrid1->footerText("je"), QString("5"));

    // 历月其它收款 for department 01.
    register_window_show("Txzrq6", [] {
      result_flag = 1;
      result1 = "2026-05-01";
      result2 = "2026-05-31";
      result3 = "";
      result4 = "01";
    });
    Tlysrfytj* y = shell::window<Tlysrfytj>();
    test::ModalScript yearly;
    yearly.on("Tlysrfytj", [&](QWidget*) {
      const QAbstractItemModel* m = y->dxDBGrid1->model();
      seen = QStringList{y->windowTitle(), y->Label1->text(), m->headerData(0, Qt::Horizontal).toString(),
                         m->headerData(3, Qt::Horizontal).toString(), m->headerData(14, Qt::Horizontal).toString(),
                         y->dxDBGrid1->footerText("je3"), y->dxDBGrid1->footerText("je13")};
      test::ModalScript print;
      print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
      y->BitBtn2->click();
      seen << print_key << print_var_values;
      y->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton204")));  // 历月其它收款
    QVERIFY(yearly.done());
    QCOMPARE(seen, (QStringList{"其它收款统计 期间2026年", "  部门：总部", "收款编码", "2月金额", "全年金额", "150",
                                "159", "lysrfytj", "其它收入", "期间2026年"}));
  }
};

TALLYRA_TEST_MAIN(IncomeStatsTest)
#include "dbtest_income_stats.moc"
