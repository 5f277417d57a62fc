// The purchase and sales statistics by document kind and the sales ranking,
// over one book of purchase receipts and returns, sales bills and returns,
// retail bills and returns and a consignment settlement: each kind's goods
// rows (returns positive, averages at two decimals, the header's warehouse),
// each grouping of the ranking (returns lowering it, the settlement without
// tax, cost and profit, the row "其它" of the handlers and departments, goods
// and partners not in use dropped), a reversed pair cancelling, drafts and
// pending documents and documents outside the period never counted; the
// windows through their menu entries, with the ranking's sorting.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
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
#include "statistics/sales/kind_stats.h"
#include "statistics/sales/ranking.h"
#include "statistics/sales/trade_stats.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Line {
  const char* spbm;
  double sl;
  double amount;  // zkje, or je of a settlement
  double tax = 0;
  double cost = 0;          // cbjj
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

// "code figures …" of the rows whose figures are not all 0.
QString figures(const RowSet& rows, const QStringList& fields) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r) {
    QStringList f;
    bool any = false;
    for (const QString& field : fields) {
      const double v = rows.number(r, field);
      any = any || v != 0;
      f << text::format_mask(v, "0.######");
    }
    if (any) out << rows.code(r) + " " + f.join(' ');
  }
  return out.join(" | ");
}

void answer_period(const char* end) {
  register_window_show("Txzrq3", [end] {
    result_flag = 7;
    result1 = "2026-03-01";
    result2 = end;
    result3 = result4 = result5 = result6 = result7 = "";
  });
}

}  // namespace

class KindRankingTest : public QObject {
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
      const double price = l.sl == 0 ? 0 : l.amount / l.sl;
      if (table == "wtjs")
        c().exec("insert into wtjs (id,hh,spbm,sl,dj,je,cbjj) values (?,?,?,?,?,?,?)",
                 {id, hh++, QString(l.spbm), l.sl, price, l.amount, l.cost});
      else if (table == "jhthd")
        c().exec("insert into jhthd (id,hh,spbm,sl,zkdj,zkje,sj,hsje) values (?,?,?,?,?,?,?,?)",
                 {id, hh++, QString(l.spbm), l.sl, price, l.amount, l.tax, l.amount + l.tax});
      else if (table == "jhd" || table == "xsd")
        c().exec(QString("insert into %1 (id,hh,spbm,sl,zkdj,zkje,sj,hsje,ckbm%2) values (?,?,?,?,?,?,?,?,?%3)")
                     .arg(table, table == "xsd" ? ",cbjj" : "", table == "xsd" ? ",?" : ""),
                 QVariantList{id, hh++, QString(l.spbm), l.sl, price, l.amount, l.tax, l.amount + l.tax,
                              QString(l.ckbm)} +
                     (table == "xsd" ? QVariantList{l.cost} : QVariantList{}));
      else
        c().exec(QString("insert into %1 (id,hh,spbm,sl,zkdj,zkje,sj,hsje,cbjj) values (?,?,?,?,?,?,?,?,?)").arg(table),
                 {id, hh++, QString(l.spbm), l.sl, price, l.amount, l.tax, l.amount + l.tax, l.cost});
    }
  }

  // N1 … N13, in this order.
  void fixture() {
    c().exec("insert into spbm (spbm,spmc,zz) values ('G1','商品G1',0),('g2','商品g2',0),('G3','停用商品',1),"
             "('G5','商品G5',0)");
    c().exec("insert into wldwbm (dwbm,dwmc,zz) values ('D1','甲公司',0),('D2','乙公司',0),('D3','停用单位',1)");
    c().exec("insert into ckbm (ckbm,ckmc) values ('K1','一号库'),('K2','二号库')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('Y1','张三'),('Y2','李四')");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','一部'),('0101','一组'),('0102','二组'),('02','二部')");
    // Purchases: 10.00 for 3 units on a line of its own warehouse K2, a return.
    doc({"jhd", 1, "2026-03-05", "D1", "K1", "Y1", "0101"}, {{"G1", 3, 10, 1, 0, "K2"}});
    doc({"jhthd", 2, "2026-03-06", "D2", "K2", "Y2", "02"}, {{"G1", 1, 8, 0.8}});
    // Sales: a bill from K2 on a K1 header, its return of 2 units at 15.00, a
    // retail bill of a partner not in use with goods not in use and without
    // handler or department, a retail return exceeding g2's sales, a
    // settlement at a cost of 20.333, a reversed bill and its copy, a draft, a
    // pending bill, one before the period and a retail bill of department 01.
    doc({"xsd", 4, "2026-03-07", "D1", "K1", "Y1", "0101"}, {{"G1", 5, 150, 15, 20, "K2"}, {"g2", 1, 10, 1, 6}});
    doc({"xsthd", 5, "2026-03-08", "D1", "K1", "Y1", "0101"}, {{"G1", 2, 30, 3, 20}});
    doc({"lsd", 7, "2026-03-09", "D3", "K1", nullptr, nullptr}, {{"G1", 1, 35, 5, 20}, {"G3", 4, 40, 0, 5}});
    doc({"lsthd", 8, "2026-03-10", "D2", "K2", "Y2", "0102"}, {{"g2", 3, 36, 3.6, 6}});
    doc({"wtjs", 29, "2026-03-11", "D2", "K2", "Y2", "02"}, {{"G1", 4, 100, 0, 20.333}});
    doc({"xsd", 4, "2026-03-12", "D1", "K1", "Y2", "02", 0, 1}, {{"G1", 10, 300, 30, 20}});
    doc({"xsd", 4, "2026-03-12", "D1", "K1", "Y2", "02", 0, 1}, {{"G1", -10, -300, -30, 20}});
    doc({"xsd", 4, "2026-03-13", "D1", "K1", "Y1", "01", 1}, {{"G1", 99, 99}});
    doc({"xsd", 4, "2026-03-13", "D1", "K1", "Y1", "01", 2}, {{"G1", 88, 88}});
    doc({"xsd", 4, "2026-02-28", "D1", "K1", "Y1", "01"}, {{"G1", 50, 50}});
    doc({"lsd", 7, "2026-03-14", "D1", "K1", "Y1", "01"}, {{"g2", 1, 10, 1, 6}});
  }

  static StatParams params(int mode, const QStringList& conditions, const char* end = "2026-03-31") {
    StatParams p;
    p.para = {"2026-03-01", end, "", "", "", "", "", ""};
    for (int i = 0; i < conditions.size(); ++i) p.para[2 + i] = conditions[i];
    p.mode = mode;
    p.costRight = true;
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
    shell::clear_windows();
    set.reset();
  }

  // Each kind's goods rows: quantity, average, amount, tax, average with tax
  // and amount with tax.
  void kinds_data() {
    QTest::addColumn<int>("selector");
    QTest::addColumn<QStringList>("conditions");  // para3 … para7
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("label");
    const QStringList none;
    QTest::newRow("receipts: 10.00 for 3 units averages 3.33") << 1 << none << "G1 3 3.33 10 1 3.67 11" << "";
    QTest::newRow("purchase returns") << 2 << none << "G1 1 8 8 0.8 8.8 8.8" << "";
    // The reversed bill and its copy cancel; draft, pending and February left out.
    QTest::newRow("sales bills") << 3 << none << "G1 5 30 150 15 33 165 | g2 1 10 10 1 11 11" << "";
    QTest::newRow("sales returns positive") << 4 << none << "G1 2 15 30 3 16.5 33" << "";
    // The goods item not in use has no row.
    QTest::newRow("retail bills") << 5 << none << "G1 1 35 35 5 40 40 | g2 1 10 10 1 11 11" << "";
    QTest::newRow("retail returns") << 6 << none << "g2 3 12 36 3.6 13.2 39.6" << "";
    // The bill's line in K2 counts under its header's K1.
    QTest::newRow("sales bills in K1") << 3 << QStringList{"", "", "K1"} << "G1 5 30 150 15 33 165 | g2 1 10 10 1 11 11"
                                       << "  仓库：一号库";
    QTest::newRow("sales bills in K2") << 3 << QStringList{"", "", "K2"} << "" << "  仓库：二号库";
    QTest::newRow("receipts in K2") << 1 << QStringList{"", "", "K2"} << "" << "  仓库：二号库";
    QTest::newRow("department prefix") << 3 << QStringList{"", "", "", "", "01"}
                                       << "G1 5 30 150 15 33 165 | g2 1 10 10 1 11 11" << "  部门：一部";
    QTest::newRow("department 02") << 3 << QStringList{"", "", "", "", "02"} << "" << "  部门：二部";
    QTest::newRow("goods, partner and handler") << 3 << QStringList{"D1", "g2", "", "Y1"} << "g2 1 10 10 1 11 11"
                                                << "商品：商品g2  单位：甲公司  经手：张三";
    QTest::newRow("another selector reads nothing") << 0 << none << "" << "";
  }
  void kinds() {
    QFETCH(int, selector);
    QFETCH(QStringList, conditions);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    const StatParams p = params(selector, conditions);
    RowSet rows;
    Computed out;
    compute_kind_stats(c(), p, rows, out);
    QCOMPARE(figures(rows, {"jhsl", "jhjj", "jhje", "se", "hsdj", "hsje"}), expected);
    QCOMPARE(rows.rowCount(), 3);  // the goods in use
    QCOMPARE(out.label, label);
    const KindStat* k = kind_stat(selector);
    const QVector<Source> sources = kind_stats_sources(c(), p);
    QCOMPARE(sources.size(), k ? 1 : 0);
    if (!k) {
      QCOMPARE(out.caption, QString("进货销售单统计"));
      return;
    }
    QCOMPARE(out.caption, QString(k->caption) + "2026-03-01至2026-03-31");
    QCOMPARE(out.titles.value("jhsl"), QString(k->qty));
    QCOMPARE(out.printKey, QString("jhxsdjtj"));
    QCOMPARE(out.printVars.value(0).value, QString("期间2026-03-01至2026-03-31"));
    QCOMPARE(out.printVars.value(3).value, QString(k->title));
    QCOMPARE(test::full_scan_in_plan(c(), sources[0].sql, sources[0].values), QString());
    const Handover h = kind_stats_detail(p, "G1");
    QCOMPARE(h.mode, selector + 2);
    QCOMPARE(h.paras.value(3), QString("G1"));
  }

  // Each grouping of the ranking: quantity, amount, tax, amount with tax,
  // cost and profit.
  void ranking_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("conditions");  // para3 … para7
    QTest::addColumn<bool>("costRight");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("label");
    const QStringList none;
    const QString march = "2026-03-31";
    // G1: 5 − 2 + 1 + 4; the settlement 100 without tax at a cost of 81.33.
    // g2's returns exceed its sales. G3 not in use counts nowhere.
    QTest::newRow("goods") << 1 << none << true << march
                           << "G1 8 255 17 272 161.33 93.67 | g2 -1 -16 -1.6 -17.6 -6 -10" << 3 << "";
    QTest::newRow("goods without the cost right")
        << 1 << none << false << march << "G1 8 255 17 272 0 0 | g2 -1 -16 -1.6 -17.6 0 0" << 3 << "";
    // The partner not in use is dropped with its retail bill.
    QTest::newRow("partners") << 2 << none << true << march
                              << "D1 5 140 14 154 72 68 | D2 1 64 -3.6 60.4 63.33 0.67" << 2 << "";
    // The goods not in use count under their warehouse.
    QTest::newRow("warehouses by the header") << 3 << none << true << march
                                              << "K1 10 215 19 234 112 103 | K2 1 64 -3.6 60.4 63.33 0.67" << 2 << "";
    QTest::newRow("handlers, 其它 last") << 4 << none << true << march
                                         << "Y1 5 140 14 154 72 68 | Y2 1 64 -3.6 60.4 63.33 0.67 | 其它 5 75 5 80 40 35"
                                         << 3 << "";
    QTest::newRow("departments, 其它 last")
        << 5 << none << true << march
        << "01 1 10 1 11 6 4 | 0101 4 130 13 143 66 64 | 0102 -3 -36 -3.6 -39.6 -18 -18 | 02 4 100 0 100 81.33 18.67 | "
           "其它 5 75 5 80 40 35"
        << 5 << "";
    // 01 also selects 0101 and 0102, not 02.
    QTest::newRow("department prefix") << 1 << QStringList{"", "", "", "", "01"} << true << march
                                       << "G1 3 120 12 132 60 60 | g2 -1 -16 -1.6 -17.6 -6 -10" << 3 << "  部门：一部";
    // The department named before the handler.
    QTest::newRow("partner, department and handler")
        << 1 << QStringList{"D1", "", "", "Y1", "01"} << true << march << "G1 3 120 12 132 60 60 | g2 2 20 2 22 12 8"
        << 3 << "  单位：甲公司  部门：一部  经手：张三";
    QTest::newRow("one goods item in K2") << 1 << QStringList{"", "G1", "K2"} << true << march
                                          << "G1 4 100 0 100 81.33 18.67" << 3 << "商品：商品G1  仓库：二号库";
    QTest::newRow("an empty period") << 4 << none << true << "2026-03-06" << "" << 3 << "";
  }
  void ranking() {
    QFETCH(int, mode);
    QFETCH(QStringList, conditions);
    QFETCH(bool, costRight);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QFETCH(int, rowCount);
    QFETCH(QString, label);
    StatParams p = params(mode, conditions, qPrintable(end));
    p.costRight = costRight;
    RowSet rows;
    Computed out;
    compute_ranking(c(), p, rows, out);
    QCOMPARE(figures(rows, {"sl", "zkje", "se", "hsje", "cbje", "lr"}), expected);
    QCOMPARE(rows.rowCount(), rowCount);
    QCOMPARE(out.label, label);
    QCOMPARE(out.caption, "销售排行统计 期间2026-03-01至" + end);
    QCOMPARE(out.printKey, QString("xsphtj"));
    QCOMPARE(out.printVars.value(1).value, "期间2026-03-01至" + end);
    QCOMPARE(out.printVars.value(2).value, QString(trade_dimension(mode)->type));
    QCOMPARE(out.titles.value("bm"), QString(trade_dimension(mode)->codeTitle));
    const Handover h = ranking_detail(p, "X");
    QCOMPARE(h.mode, 2);
    QCOMPARE(h.paras.value(trade_dimension(mode)->para), QString("X"));
    for (const Source& s : ranking_sources(c(), p)) QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // Sales bills by kind through the menu: titles, no sorting, 只显示不为0,
  // 明细 by Enter into the bills of the row's goods item, 过滤, printing,
  // 期间.
  void kind_window() {
    statistics::register_windows();
    answer_period("2026-03-31");
    Tjhxsdjtj* w = shell::window<Tjhxsdjtj>();
    test::ModalScript script;
    script.on("Tjhxsdjtj", [&](QWidget*) {
      const auto close = qScopeGuard([w] { w->reject(); });
      QCOMPARE(w->windowTitle(), QString("销售单统计 期间2026-03-01至2026-03-31"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QString("销售数量"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(4, Qt::Horizontal).toString(), QString("销售金额"));
      QCOMPARE(w->dxDBGrid1->footerText("jhje"), QString("160"));
      QCOMPARE(w->shown_count(), 3);
      w->sort_by_field("jhje");
      QCOMPARE(w->sort_field(), QString());
      QCOMPARE(w->current_code(), QString("G1"));
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton178")));  // 销售单
    QVERIFY(script.done());

    w->CheckBox1->click();
    QCOMPARE(w->shown_count(), 2);  // G5 sold nothing
    Tjhxsmx* list = shell::window<Tjhxsmx>();
    test::ModalScript drill;
    drill.on("Tjhxsmx", [&](QWidget*) {
      const auto close = qScopeGuard([list] { list->reject(); });
      QCOMPARE(list->Label1->text(), QString("商品：商品G1"));
      QCOMPARE(list->total_rows(), 3);  // N3 and the reversed pair
    });
    QTest::keyClick(w->dxDBGrid1, Qt::Key_Return);
    QVERIFY(drill.done());
    QCOMPARE(open_mode, 5);
    QCOMPARE(para4, QString("G1"));

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn5->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("jhxsdjtj"));
    QCOMPARE(print_var_names, (QStringList{"期间", "小标题", "类型", "标题"}));
    QCOMPARE(print_var_values, (QStringList{"期间2026-03-01至2026-03-31", "", "销售", "销售单统计"}));

    register_window_show("Tspbmgl", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("spbm", shell::Match::Equals, "G2");
    });
    QVERIFY(w->filter());
    QCOMPARE(w->shown_count(), 1);
    QCOMPARE(w->current_code(), QString("g2"));

    // 期间 keeps the kind: the bill of the 7th is outside.
    answer_period("2026-03-06");
    open_mode = 1;
    QVERIFY(w->period());
    QVERIFY(!w->CheckBox1->isChecked());
    QCOMPARE(w->kept().mode, 3);
    QCOMPARE(w->windowTitle(), QString("销售单统计 期间2026-03-01至2026-03-06"));
    QCOMPARE(w->dxDBGrid1->footerText("jhsl"), QString("0"));
  }

  // The ranking by goods through the menu, ranked by clicks on the column
  // titles; by handler, 明细 of the row "其它" lists the documents without
  // one; printing.
  void ranking_window() {
    statistics::register_windows();
    answer_period("2026-03-31");
    Txsphtj* w = shell::window<Txsphtj>();
    const auto click = [w](const char* field) {
      QHeaderView* h = w->dxDBGrid1->horizontalHeader();
      for (int i = 0; i < h->count(); ++i)
        if (w->dxDBGrid1->model()->headerData(i, Qt::Horizontal, ui::FieldNameRole).toString() == field)
          QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(i) + 5, h->height() / 2));
    };
    const auto order = [w] {
      QStringList codes;
      for (int r : w->shown_rows()) codes << w->rows().code(r);
      return codes.join(' ');
    };
    test::ModalScript script;
    script.on("Txsphtj", [&](QWidget*) {
      const auto close = qScopeGuard([w] { w->reject(); });
      QCOMPARE(w->windowTitle(), QString("销售排行统计 期间2026-03-01至2026-03-31"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("商品编码"));
      QCOMPARE(w->dxDBGrid1->footerText("lr"), QString("83.67"));
      QVERIFY(!w->BitBtn4->isHidden());
      QCOMPARE(order(), QString("G1 G5 g2"));
      click("zkje");
      QCOMPARE(order(), QString("G1 G5 g2"));
      QVERIFY(w->sort_descending());
      click("zkje");
      QCOMPARE(order(), QString("g2 G5 G1"));
      QVERIFY(!w->sort_descending());
      click("sl");
      QCOMPARE(order(), QString("G1 G5 g2"));
      QCOMPARE(w->sort_field(), QString("sl"));
      QCOMPARE(w->current_code(), QString("G1"));
      w->CheckBox1->click();
      QCOMPARE(order(), QString("G1 g2"));
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton174")));  // 按商品排名
    QVERIFY(script.done());

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn5->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("xsphtj"));
    QCOMPARE(print_var_names, (QStringList{"标题", "期间", "类型", "小标题"}));
    QCOMPARE(print_var_values, (QStringList{"销售排行统计", "期间2026-03-01至2026-03-31", "商品", ""}));

    // By handler: a new show rebuilds without the order; 其它 last.
    test::ModalScript byHandler;
    byHandler.on("Txsphtj", [&](QWidget*) {
      const auto close = qScopeGuard([w] { w->reject(); });
      QCOMPARE(w->sort_field(), QString());
      QCOMPARE(order(), QString("Y1 Y2 其它"));
      QVERIFY(w->BitBtn4->isHidden());
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton177")));  // 按业务员排名
    QVERIFY(byHandler.done());
    w->select_shown(2);
    Tjhxsmx* list = shell::window<Tjhxsmx>();
    test::ModalScript drill;
    drill.on("Tjhxsmx", [&](QWidget*) {
      const auto close = qScopeGuard([list] { list->reject(); });
      QCOMPARE(list->Label1->text(), QString("  经手：其它"));
      QCOMPARE(list->total_rows(), 1);
      QCOMPARE(list->current_value("djbh").toString(), QString("N5"));
    });
    QVERIFY(w->detail());
    QVERIFY(drill.done());
    QCOMPARE(open_mode, 2);
    QCOMPARE(para6, QString("其它"));

    register_window_show("Tbmcxtj", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("mc", shell::Match::Contains, "李");
    });
    QVERIFY(w->filter());
    QCOMPARE(order(), QString("Y2"));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the goods ranking by amount.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = para4 = para5 = para6 = para7 = "";
    open_mode = 1;
    Txsphtj* w = shell::window<Txsphtj>();
    w->show();
    w->setGeometry(0, 40, 1300, 600);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->sort_by_field("zkje");
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Txsphtj.png"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(KindRankingTest)
#include "dbtest_kind_ranking.moc"
