// Stock document statistics: per kind, what the period's documents moved per
// goods item, for all warehouses and for one; documents before and after the
// period, of other kinds and of goods not in use do not count, a reversal and
// its copy cancel, drafts and pending receipts count. The conditions of the
// picker, the windows' captions, titles, filters, sorting, printing and the
// document list of 查看明细.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/menu/open_items.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/register.h"
#include "statistics/stock/doc_stats.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Line {
  const char* spbm;
  double sl;
  double je;
  double cbjj = 0;
  const char* rkckbz = nullptr;
};

StatParams params(int mode, const QString& warehouse = {}) {
  StatParams p;
  p.para = {"2026-03-01", "2026-03-31", "", "", warehouse, "", "", ""};
  p.mode = mode;
  p.costRight = true;
  return p;
}

// "code figure figure …" of the rows whose figures are not all 0.
QString figures(const RowSet& rows, const QStringList& fields) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r) {
    QStringList f;
    bool any = false;
    for (const QString& field : fields) {
      const double v = rows.number(r, field);
      any = any || v != 0;
      f << text::format_mask(v, "0.##");
    }
    if (any) out << rows.code(r) + " " + f.join(' ');
  }
  return out.join(" | ");
}

}  // namespace

class DocStatsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 nextId = 1;

  struct Header {
    int djlx;
    const char* rq;
    const char* ckbm = "K1";
    const char* ckbm2 = "";
    int draft = 0;
    int hcd = 0;
    const char* dwbm = "D1";
    const char* jsr = "Y1";
    const char* bmbm = "0101";
  };

  void doc(const QString& table, const Header& h, const QVector<Line>& lines) {
    const qint64 id = nextId++;
    c().exec("insert into prindx (id,rq,djbh,djlx,ckbm,ckbm2,draft,hcd,hcbz,dwbm,jsr,bmbm) "
             "values (?,?,?,?,?,?,?,?,?,?,?,?)",
             {id, db::date_text(QDate::fromString(h.rq, "yyyy-MM-dd")), QString("N-%1").arg(id), h.djlx,
              QString(h.ckbm), QString(h.ckbm2), h.draft, h.hcd, h.hcd, QString(h.dwbm), QString(h.jsr),
              QString(h.bmbm)});
    int hh = 1;
    for (const Line& l : lines) {
      const QVariant spbm = l.spbm ? QVariant(QString(l.spbm)) : QVariant(QMetaType(QMetaType::QString));
      if (table == "zzcx")
        c().exec("insert into zzcx (id,hh,spbm,sl,je,rkckbz) values (?,?,?,?,?,?)",
                 {id, hh++, spbm, l.sl, l.je, QString(l.rkckbz)});
      else if (table == "chtj")  // with the cost amount a save posts
        c().exec("insert into chtj (id,hh,spbm,sl,je,cbjj,cbje) values (?,?,?,?,?,?,?)",
                 {id, hh++, spbm, l.sl, l.je, l.cbjj, schema::cost_amount(l.sl, l.cbjj)});
      else if (table == "chyk")
        c().exec("insert into chyk (id,hh,spbm,sl,je,cbjj) values (?,?,?,?,?,?)",
                 {id, hh++, spbm, l.sl, l.je, l.cbjj});
      else
        c().exec(QString("insert into %1 (id,hh,spbm,sl,je) values (?,?,?,?,?)").arg(table),
                 {id, hh++, spbm, l.sl, l.je});
    }
  }

  // Every kind the windows read, each with its own figures (k times the
  // base): one document in the period in K1 and one in K2, a reversed one
  // with its copy, a draft, one before and one after the period; lines of
  // goods keyed in another case, of goods not in use and without a code.
  void fixture() {
    for (const char* g : {"G1", "g2"})
      c().exec("insert into spbm (spbm,spmc) values (?,?)", {QString(g), QString("商品") + g});
    c().exec("insert into spbm (spbm,spmc,zz) values ('X9','停用',1)");
    c().exec("insert into ckbm (ckbm,ckmc) values ('K1','一号库'),('K2','二号库')");
    struct Plain {
      const char* table;
      int djlx;
    };
    const Plain plain[] = {{"lld", 9},  {"tld", 10},  {"ccprk", 11}, {"byd", 13},  {"bsd", 12},
                           {"jjd", 17}, {"jjhcd", 18}, {"jcd", 19},   {"jchrd", 20}};
    double k = 1;
    for (const Plain& p : plain) {
      const int t = p.djlx;
      doc(p.table, {t, "2026-03-05"}, {{"G1", 10 * k, 100 * k}, {"G2", 1 * k, 5 * k}, {"X9", 50, 50}, {nullptr, 9, 9}});
      doc(p.table, {t, "2026-03-31", "K2"}, {{"G1", 2 * k, 20 * k}});
      doc(p.table, {t, "2026-03-10"}, {{"G1", 7 * k, 70 * k}});
      doc(p.table, {t, "2026-03-12", "K1", "", 0, 1}, {{"G1", -7 * k, -70 * k}});
      doc(p.table, {t, "2026-03-15", "K1", "", t == 11 ? 3 : 1}, {{"G1", 3 * k, 30 * k}});
      doc(p.table, {t, "2026-02-28"}, {{"G1", 100, 1000}});
      doc(p.table, {t, "2026-04-01"}, {{"G1", 200, 2000}});
      ++k;
    }
    // Transfers: K1 → K2 and K2 → K1 in the period, others outside it.
    doc("chyk", {14, "2026-03-02", "K1", "K2"}, {{"G1", 4, 40}});
    doc("chyk", {14, "2026-03-03", "K2", "K1"}, {{"G1", 1, 10}});
    doc("chyk", {14, "2026-02-01", "K1", "K2"}, {{"G1", 80, 800}});
    doc("chyk", {14, "2026-04-02", "K1", "K2"}, {{"G1", 90, 900}});
    // Assembly: parts leave K1, the product enters K2.
    doc("zzcx", {16, "2026-03-04", "K1", "K2"}, {{"G1", 3, 30, 0, "0"}, {"g2", 1, 30, 0, "1"}});
    doc("zzcx", {16, "2026-04-04", "K1", "K2"}, {{"G1", 60, 600, 0, "0"}, {"g2", 6, 600, 0, "1"}});
    // Price adjustments: 10 at 2.5 revalued to 30; a reversed one and its copy.
    doc("chtj", {15, "2026-03-06"}, {{"G1", 10, 30, 2.5}});
    doc("chtj", {15, "2026-03-07"}, {{"g2", 4, 9, 2}});
    doc("chtj", {15, "2026-03-08", "K1", "", 0, 1}, {{"g2", -4, -9, 2}});
    doc("chtj", {15, "2026-05-01"}, {{"G1", 1, 99, 1}});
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

  // Each kind's figures, for all warehouses and for one, with the caption,
  // value titles and print variables of its member.
  void figures_by_kind_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("vars");  // print variables after 期间 and 小标题
    // k-th plain kind: G1 10k + 2k (K2) + 3k (draft), g2 1k; in K1 without the 2k.
    QTest::newRow("requisitions") << "Tlldjtj" << 1 << "" << "G1 15 150 | g2 1 5" << "领料单统计 期间"
                                  << "类型=出库 标题=领料单统计";
    QTest::newRow("requisitions K1") << "Tlldjtj" << 1 << "K1" << "G1 13 130 | g2 1 5" << "领料单统计 期间"
                                     << "类型=出库 标题=领料单统计";
    QTest::newRow("returns") << "Tlldjtj" << 2 << "" << "G1 30 300 | g2 2 10" << "退料单统计 期间"
                             << "类型=入库 标题=退料单统计";
    QTest::newRow("product receipts, pending counted") << "Tlldjtj" << 3 << "" << "G1 45 450 | g2 3 15"
                                                       << "产品入库单统计 期间" << "类型=入库 标题=产品入库单统计";
    QTest::newRow("overages K2") << "Tlldjtj" << 4 << "K2" << "G1 8 80" << "报溢单统计 期间"
                                 << "类型=入库 标题=报溢单统计";
    QTest::newRow("losses") << "Tlldjtj" << 5 << "" << "G1 75 750 | g2 5 25" << "报损单统计 期间"
                            << "类型=出库 标题=报损单统计";
    QTest::newRow("borrow in") << "Tjjjcdjtj" << 1 << "" << "G1 90 900 | g2 6 30" << "借进单统计 期间"
                               << "类型=借进 标题=借进单统计";
    QTest::newRow("borrow return K1") << "Tjjjcdjtj" << 2 << "K1" << "G1 91 910 | g2 7 35" << "借进还出统计 期间"
                                      << "类型=还出 标题=借进还出单统计";
    QTest::newRow("lend out") << "Tjjjcdjtj" << 3 << "" << "G1 120 1200 | g2 8 40" << "借出单统计 期间"
                              << "类型=借出 标题=借出单统计";
    QTest::newRow("lend return") << "Tjjjcdjtj" << 4 << "" << "G1 135 1350 | g2 9 45" << "借出还入统计 期间"
                                 << "类型=还入 标题=借出还入单统计";
    // Transfers: both sides read the same lines without a warehouse.
    QTest::newRow("transfers") << "Tykdjtj" << 1 << "" << "G1 5 50 5 50" << "移库单统计 期间" << "标题=移库单统计";
    QTest::newRow("transfers K1") << "Tykdjtj" << 1 << "K1" << "G1 4 40 1 10" << "移库单统计 期间"
                                  << "标题=移库单统计";
    QTest::newRow("assembly") << "Tykdjtj" << 2 << "" << "G1 3 30 0 0 | g2 0 0 1 30" << "组装拆卸单统计 期间"
                              << "标题=组装拆卸单统计";
    QTest::newRow("assembly K1: parts only") << "Tykdjtj" << 2 << "K1" << "G1 3 30 0 0" << "组装拆卸单统计 期间"
                                             << "标题=组装拆卸单统计";
    QTest::newRow("assembly K2: product only") << "Tykdjtj" << 2 << "K2" << "g2 0 0 1 30" << "组装拆卸单统计 期间"
                                               << "标题=组装拆卸单统计";
    // 10 × 2.5 = 25 before, 30 after, 5 difference; the reversed pair cancels.
    QTest::newRow("price adjustments") << "Ttjdjtj" << 7 << "" << "G1 10 25 30 5" << "调价单统计 期间" << "";
    QTest::newRow("price adjustments K2") << "Ttjdjtj" << 0 << "K2" << "" << "调价单统计 期间" << "";
  }
  void figures_by_kind() {
    QFETCH(QString, member);
    QFETCH(int, selector);
    QFETCH(QString, warehouse);
    QFETCH(QString, expected);
    QFETCH(QString, caption);
    QFETCH(QString, vars);
    const DocStatMember* m = doc_stat_member(member);
    QVERIFY(m);
    RowSet rows;
    Computed out;
    compute_doc_stats(c(), *m, params(selector, warehouse), rows, out);
    QCOMPARE(rows.rowCount(), 2);  // the goods in use
    QCOMPARE(figures(rows, doc_stat_values(m->shape)), expected);
    QCOMPARE(out.caption, caption + "2026-03-01至2026-03-31");
    QCOMPARE(out.printKey, QString(m->printKey));  // no "ck": the keys are fixed
    QStringList printed;
    for (int i = 2; i < out.printVars.size(); ++i) printed << out.printVars[i].name + "=" + out.printVars[i].value;
    QCOMPARE(out.printVars.value(0).name, QString("期间"));
    QCOMPARE(out.printVars.value(0).value, "期间2026-03-01至2026-03-31");
    QCOMPARE(out.printVars.value(1).name, QString("小标题"));
    QCOMPARE(printed.join(' '), vars);
    QCOMPARE(out.label, warehouse.isEmpty() ? QString() : (warehouse == "K1" ? "  仓库：一号库" : "  仓库：二号库"));
    if (m->shape == DocStatShape::Plain) {
      const bool in = vars.contains("入库") || vars.contains("借进") || vars.contains("还入");
      QCOMPARE(out.titles.value("sl").endsWith("数量"), true);
      if (member == "Tlldjtj") QCOMPARE(out.titles.value("sl"), QString(in ? "入库数量" : "出库数量"));
    }
    // Each statement is served by the kind and date index and the line ids.
    for (const Source& s : doc_stat_sources(c(), *m, params(selector, warehouse)))
      QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // The picker's conditions: goods, handler, department by prefix; the
  // partner only in the borrow and lend statistics, the only ones to name it.
  void conditions_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QStringList>("conditions");  // para3 … para7
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("label");
    QTest::newRow("goods") << "Tlldjtj" << QStringList{"", "G1", "", "", ""} << "G1 15 150" << "商品：商品G1";
    QTest::newRow("partner ignored") << "Tlldjtj" << QStringList{"D9", "", "", "", ""} << "G1 15 150 | g2 1 5" << "";
    QTest::newRow("partner") << "Tjjjcdjtj" << QStringList{"D9", "", "", "", ""} << "" << "  单位：九号";
    QTest::newRow("partner found") << "Tjjjcdjtj" << QStringList{"D1", "", "", "", ""} << "G1 90 900 | g2 6 30"
                                   << "";
    QTest::newRow("handler") << "Tlldjtj" << QStringList{"", "", "", "Y2", ""} << "" << "  经手：二号";
    QTest::newRow("department prefix") << "Tlldjtj" << QStringList{"", "", "", "", "01"} << "G1 15 150 | g2 1 5"
                                       << "  部门：一部";
    QTest::newRow("other department") << "Tlldjtj" << QStringList{"", "", "", "", "02"} << "" << "";
  }
  void conditions() {
    QFETCH(QString, member);
    QFETCH(QStringList, conditions);
    QFETCH(QString, expected);
    QFETCH(QString, label);
    c().exec("insert into wldwbm (dwbm,dwmc) values ('D9','九号')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('Y2','二号')");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','一部')");
    const DocStatMember* m = doc_stat_member(member);
    StatParams p = params(1);
    for (int i = 0; i < 5; ++i) p.para[2 + i] = conditions[i];
    RowSet rows;
    Computed out;
    compute_doc_stats(c(), *m, p, rows, out);
    QCOMPARE(figures(rows, doc_stat_values(m->shape)), expected);
    QCOMPARE(out.label, label);
    for (const Source& s : doc_stat_sources(c(), *m, p)) QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // The window through its menu entry: the picker's seven results, the
  // selector; titles, caption and label; 只显示不为0 and the goods filter
  // replacing each other; title sorting; printing; 查看明细 with the kind;
  // 期间 keeping the selector; amounts 0 without the cost right.
  void window_from_the_menu() {
    statistics::register_windows();
    QStringList opened;
    register_window_show("Tmldjcx", [&] {
      opened << QStringList{para1, para2, para3, para4, para5, para6, para7, para8}.join('|');
    });
    register_window_show("Txzrq3", [] {
      result_flag = 7;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
      result3 = "D1";
      result4 = "";
      result5 = "K1";
      result6 = "Y1";
      result7 = "01";
    });
    Tlldjtj* w = shell::window<Tlldjtj>();
    test::ModalScript script;
    script.on("Tlldjtj", [&](QWidget*) {
      QCOMPARE(w->windowTitle(), QString("退料单统计 期间2026-03-01至2026-03-31"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QString("入库数量"));
      QCOMPARE(w->dxDBGrid1->model()->headerData(3, Qt::Horizontal).toString(), QString("入库金额"));
      QCOMPARE(w->Label1->text(), QString("  仓库：一号库"));
      QCOMPARE(w->dxDBGrid1->footerText("sl"), QString("28"));
      QCOMPARE(w->dxDBGrid1->footerText("mc"), QString("2"));
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton186")));  // 退料单
    QVERIFY(script.done());
    QCOMPARE(w->kept().mode, 2);

    // The goods filter, then the check box replacing it.
    c().exec("insert into spbm (spbm,spmc) values ('G3','商品G3')");
    w->compute();
    QCOMPARE(w->shown_count(), 3);
    register_window_show("Tspbmgl", [] {
      result_flag = 1;
      result_conditions = shell::ConditionSet();
      result_conditions.add("spmc", shell::Match::Contains, "g3");
    });
    w->BitBtn4->click();
    QCOMPARE(w->shown_count(), 1);
    QCOMPARE(w->current_code(), QString("G3"));
    w->CheckBox1->click();
    QVERIFY(w->CheckBox1->isChecked());
    QCOMPARE(w->shown_count(), 2);  // G1, g2: G3 moved nothing
    QCOMPARE(w->current_code(), QString("G1"));
    w->sort_by_field("je");
    QCOMPARE(w->current_code(), QString("G1"));
    w->sort_by_field("je");
    QCOMPARE(w->current_code(), QString("g2"));
    w->CheckBox1->click();
    QCOMPARE(w->shown_count(), 3);

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn5->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("lldjtj"));
    QCOMPARE(print_var_names, (QStringList{"期间", "小标题", "类型", "标题"}));
    QCOMPARE(print_var_values, (QStringList{"期间2026-03-01至2026-03-31", "  仓库：一号库", "入库", "退料单统计"}));

    // 查看明细: the window's conditions, no partner here, no goods, the kind.
    para4 = "stale";
    w->BitBtn2->click();
    QCOMPARE(opened, QStringList{"2026-03-01|2026-03-31|||K1|Y1|01|10"});

    // 期间: a new period, the kept selector; the check box unticked again.
    w->CheckBox1->click();
    open_mode = 5;
    register_window_show("Txzrq3", [] {
      result_flag = 7;
      result1 = "2026-03-01";
      result2 = "2026-03-15";
      result3 = result4 = result5 = result6 = result7 = "";
    });
    w->BitBtn1->click();
    QCOMPARE(open_mode, 2);
    QVERIFY(!w->CheckBox1->isChecked());
    QCOMPARE(w->windowTitle(), QString("退料单统计 期间2026-03-01至2026-03-15"));
    // Up to the 15th: 20 of G1 and 2 of g2 in K1, the draft's 6; the K2 document is later.
    QCOMPARE(w->dxDBGrid1->footerText("sl"), QString("28"));
  }

  // The borrow statistics hand their partner to the document list; without
  // the cost right the amounts show 0.
  void borrow_detail_and_cost_right() {
    shell::OperatorRights r = shell::all_rights();
    r.bz[28] = false;
    shell::set_current_rights(r);
    QStringList opened;
    register_window_show("Tmldjcx", [&] { opened << QStringList{para3, para4, para8}.join('|'); });
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "D1";
    para4 = para5 = para6 = para7 = "";
    open_mode = 3;
    Tjjjcdjtj w;
    w.FormShow();
    QCOMPARE(w.Label1->text(), QString());
    QCOMPARE(w.dxDBGrid1->footerText("sl"), QString("128"));
    QCOMPARE(w.dxDBGrid1->footerText("je"), QString("0"));
    w.detail();
    QCOMPARE(opened, QStringList{"D1||19"});
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the transfer
  // statistics with rows, and the requisition statistics with conditions,
  // on a real display.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("insert into ygbm (ygbm,ygmc) values ('Y1','李明')");
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = para4 = para5 = para6 = para7 = "";
    open_mode = 1;
    Tykdjtj* t = shell::window<Tykdjtj>();
    t->show();
    t->setGeometry(0, 40, 1300, 600);
    QVERIFY(QTest::qWaitForWindowExposed(t));
    t->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tykdjtj.png"));
    t->hide();
    para5 = "K1";
    para6 = "Y1";
    open_mode = 3;
    Tlldjtj* w = shell::window<Tlldjtj>();
    w->show();
    w->setGeometry(0, 40, 1300, 600);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tlldjtj.png"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(DocStatsTest)
#include "dbtest_doc_stats.moc"
