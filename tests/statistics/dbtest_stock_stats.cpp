// The stock statistics of a period: purchases, sales, cost and gross profit
// with the stock at the end (Tjxctj), and the movements by document kind
// with the stock at the start and the end (Tqnjxctj). Every stock document
// kind is posted before, in and after March 2024, in warehouse 01 (transfers
// and assemblies arrive in 02); a purchase in the period and a sale after it
// are in 02. Drafts, pending documents and goods not in use never count; a
// reversal pair cancels; lines match goods codes whatever their case.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "schema/schema.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/stock/stock_stats.h"
#include "statistics/stock/tjxctj.h"
#include "statistics/stock/tqnjxctj.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Kind {
  const char* table;
  int djlx;
  double sl;  // every line of the kind moves this much of G1
};
// Quantities told apart by kind, so a wrong sum shows which kind went astray.
const Kind kKinds[] = {{"jhd", 1, 1},     {"jhthd", 2, 2},  {"xsd", 4, 3},  {"xsthd", 5, 4},  {"lsd", 7, 5},
                       {"lsthd", 8, 6},   {"wtjs", 29, 7},  {"lld", 9, 8},  {"tld", 10, 9},   {"ccprk", 11, 10},
                       {"ccpck", 40, 11}, {"bsd", 12, 12},  {"byd", 13, 13}, {"chyk", 14, 14}, {"chtj", 15, 15},
                       {"zzcx", 16, 16},  {"jjd", 17, 18},  {"jjhcd", 18, 19}, {"jcd", 19, 20}, {"jchrd", 20, 21},
                       {"wtfh", 28, 22},  {"wtth", 30, 23}};

bool has(const char* table, std::initializer_list<const char*> set) {
  for (const char* t : set)
    if (qstrcmp(t, table) == 0) return true;
  return false;
}

// "jh1=99 jhje1=891" → field, value pairs.
QList<QPair<QString, double>> parse_figures(const QString& text) {
  QList<QPair<QString, double>> out;
  for (const QString& pair : text.split(' ', Qt::SkipEmptyParts)) {
    const QStringList kv = pair.split('=');
    out.append({kv[0], kv[1].toDouble()});
  }
  return out;
}

}  // namespace

class StockStatsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  qint64 nextId = 1;
  db::Connection& c() { return set->db(); }

  struct Line {
    QString spbm;
    double sl;
    QString rkckbz = QStringLiteral("0");
  };
  // A posted document (or a draft, draft 1, or a pending one, draft 3) of
  // the kind: each line je 10 × sl, zkje 9 × sl, cbjj 2.
  void doc(const Kind& k, const char* date, const char* ckbm, const QVector<Line>& lines, int draft = 0,
           bool reversed = false) {
    const qint64 id = nextId++;
    const bool second = has(k.table, {"chyk", "zzcx"});
    c().exec("insert into prindx (id,rq,djlx,djbh,ckbm,ckbm2,draft,hcbz,hcd) values (?,?,?,?,?,?,?,?,?)",
             {id, db::date_text(QDate::fromString(date, "yyyy-MM-dd")), k.djlx, QString("D%1").arg(id), ckbm,
              second ? "02" : "", draft, reversed ? 1 : 0, 0});
    int hh = 0;
    for (const Line& l : lines) {
      QStringList cols{"id", "hh", "spbm", "sl", "dj", "je"};
      QVariantList v{id, ++hh, l.spbm, l.sl, 10, 10 * l.sl};
      if (has(k.table, {"jhd", "jhthd", "xsd", "xsthd", "lsd", "lsthd"})) {
        cols << "zkje";
        v << 9 * l.sl;
      }
      if (has(k.table, {"jhthd", "xsd", "xsthd", "lsd", "lsthd", "wtfh", "wtjs", "wtth", "chyk", "chtj"})) {
        cols << "cbjj";
        v << 2;
      }
      // The cost amount as a save posts it with the line.
      if (schema::carries_cost_amount(k.table)) {
        cols << "cbje";
        v << schema::cost_amount(l.sl, 2);
      }
      if (qstrcmp(k.table, "zzcx") == 0) {
        cols << "rkckbz";
        v << l.rkckbz;
      }
      c().exec(QString("insert into %1 (%2) values (%3)")
                   .arg(k.table, cols.join(','), QStringList(cols.size(), "?").join(',')),
               v);
    }
  }
  QVector<Line> lines_of(const Kind& k) {
    // An assembly uses up 16 of G1 and makes 17 of it.
    if (qstrcmp(k.table, "zzcx") == 0) return {{"G1", 16, "0"}, {"G1", 17, "1"}};
    return {{"G1", k.sl}};
  }
  const Kind& kind(const char* table) {
    for (const Kind& k : kKinds)
      if (qstrcmp(k.table, table) == 0) return k;
    return kKinds[0];
  }

  StatParams params(const QString& warehouse, int mode = 1, bool cost = true) {
    StatParams p;
    p.para[0] = "2024-03-01";
    p.para[1] = "2024-03-31";
    p.para[2] = warehouse;
    p.mode = mode;
    p.costRight = cost;
    return p;
  }
  void open_shared(const QString& warehouse, int mode) {
    para1 = "2024-03-01";
    para2 = "2024-03-31";
    para3 = warehouse;
    open_mode = mode;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    shell::set_current_rights(shell::all_rights());
    nextId = 1;
    c().exec("insert into ckbm (ckbm,ckmc) values ('01','一号库'),('02','二号库')");
    c().exec("insert into spbm (spbm,spmc,kcje,qckcje,tjbz,zz) values "
             "('G1','钢板',1000,500,1,0),('G2','螺丝',0,0,0,0),('G3','垫片',0,0,0,0),('G9','旧货',0,0,1,1)");
    c().exec("insert into sptz (ckbm,spbm,sl) values ('01','G1',100),('02','G1',50)");
    for (const Kind& k : kKinds) {
      doc(k, "2024-02-29", "01", lines_of(k));
      if (qstrcmp(k.table, "xsd") == 0)
        doc(k, "2024-03-31", "01", {{"g1", 3}, {"G2", 5}});  // the end date counts; codes ignore case
      else
        doc(k, "2024-03-01", "01", lines_of(k));
      doc(k, "2024-04-10", "01", lines_of(k));
    }
    // In 02: a purchase in the period (with goods not in use, dropped) and a
    // sale after it.
    doc(kind("jhd"), "2024-03-15", "02", {{"G1", 100}, {"G9", 7}});
    doc(kind("xsd"), "2024-04-20", "02", {{"G1", 200}});
    // A reversed purchase and its negated copy.
    doc(kind("jhd"), "2024-03-10", "01", {{"G1", 50}}, 0, true);
    doc(kind("jhd"), "2024-03-10", "01", {{"G1", -50}}, 0, true);
    // A quantity that is 0 at six decimals.
    doc(kind("jhd"), "2024-03-12", "01", {{"G3", 0.0000004}});
    // A draft sale and a pending product receipt, in the period and after.
    doc(kind("xsd"), "2024-03-20", "01", {{"G1", 1000}}, 1);
    doc(kind("ccprk"), "2024-03-20", "01", {{"G1", 1000}}, 3);
    doc(kind("ccprk"), "2024-04-20", "01", {{"G1", 1000}}, 3);
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  void figures_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("cost");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    // Purchases less returns; sales, retail and consignment settlements less
    // returns, their cost at 2 decimals; the stock rolled back from 150 by
    // everything after the end, product issues too (as by document kind).
    QTest::newRow("jxctj all") << "jxctj" << "" << 1 << true << "G1,G2,G3" << "G1"
                               << "jh1=99 jhje1=891 jhjj=9 xs1=5 xsje1=52 xsjj=10.4 cbje=10 ml=42 "
                                  "kcsl=346 kcje=1249 kcjj=3.609827";
    QTest::newRow("jxctj all, sold only") << "jxctj" << "" << 1 << true << "G1,G2,G3" << "G2"
                                          << "jh1=0 jhje1=0 jhjj=0 xs1=5 xsje1=45 xsjj=9 cbje=10 ml=35 kcsl=0 kcje=0 kcjj=0";
    QTest::newRow("jxctj six decimals") << "jxctj" << "" << 1 << true << "G1,G2,G3" << "G3"
                                        << "jh1=0.0000004 jhjj=0 kcjj=0";
    // One warehouse: the purchase and the later sale of 02 are left out, so
    // are the arrivals in 02 of transfers and assemblies.
    QTest::newRow("jxctj 01") << "jxctj" << "01" << 1 << true << "G1,G2,G3" << "G1"
                              << "jh1=-1 jhje1=-9 jhjj=9 xs1=5 xsje1=52 xsjj=10.4 cbje=10 ml=42 "
                                 "kcsl=127 kcje=1159 kcjj=9.125984";
    QTest::newRow("jxctj ticked goods") << "jxctj" << "" << 2 << true << "G1" << "G1" << "jh1=99 kcsl=346";
    QTest::newRow("jxctj without cost right") << "jxctj" << "" << 1 << false << "G1,G2,G3" << "G1"
                                              << "xsje1=52 cbje=0 ml=0 kcsl=346 kcje=0 kcjj=0";
    // Every source under its own pair; product issues counted and rolled back.
    QTest::newRow("qnjxctj all") << "qnjxctj" << "" << 1 << true << "G1,G2,G3" << "G1"
                                 << "jhd=101 jhdje=909 jhthd=2 jhthdje=4 xsd=3 xsdje=6 xsthd=4 xsthdje=8 lsd=5 lsdje=10 "
                                    "lsthd=6 lsthdje=12 lld=8 lldje=80 tld=9 tldje=90 ccprk=10 ccprkje=100 ccpck=11 "
                                    "ccpckje=110 bsd=12 bsdje=120 byd=13 bydje=130 chyk1=14 chyk1je=140 chyk2=14 "
                                    "chyk2je=140 chtj1=15 chtj1je=30 chtj2=15 chtj2je=150 zzcx1=16 zzcx1je=160 "
                                    "zzcx2=17 zzcx2je=170 jjd=18 jjdje=180 jjhcd=19 jjhcdje=190 jcd=20 jcdje=200 "
                                    "jchrd=21 jchrdje=210 wtfh=22 wtfhje=44 wtth=23 wtthje=46 "
                                    "rk1=251 rkje1=2145 ck1=147 ckje1=1094 kcsl=346 kcje=1249 kcsl0=242 kcje0=500";
    QTest::newRow("qnjxctj all, sold only") << "qnjxctj" << "" << 1 << true << "G1,G2,G3" << "G2"
                                            << "xsd=5 xsdje=10 ck1=5 ckje1=10 rk1=0 kcsl=0 kcsl0=5";
    QTest::newRow("qnjxctj 01") << "qnjxctj" << "01" << 1 << true << "G1,G2,G3" << "G1"
                                << "jhd=1 jhdje=9 chyk1=14 chyk2=0 zzcx1=16 zzcx2=0 rk1=120 rkje1=935 ck1=147 "
                                   "ckje1=1094 kcsl=127 kcje=1159 kcsl0=154";
    QTest::newRow("qnjxctj without cost right") << "qnjxctj" << "" << 1 << false << "G1,G2,G3" << "G1"
                                                << "jhd=101 jhdje=0 rk1=251 rkje1=0 ckje1=0 kcsl=346 kcje=0 kcje0=0";
  }
  // Each row's figures, computed without a window.
  void figures() {
    QFETCH(QString, window);
    QFETCH(QString, warehouse);
    QFETCH(int, mode);
    QFETCH(bool, cost);
    QFETCH(QString, codes);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    RowSet rows;
    Computed out;
    if (window == "jxctj") stock::compute_jxctj(c(), params(warehouse, mode, cost), rows, out);
    else stock::compute_qnjxctj(c(), params(warehouse, mode, cost), rows, out);
    QStringList got;
    for (int r = 0; r < rows.rowCount(); ++r) got << rows.code(r);
    QCOMPARE(got.join(','), codes);
    const int r = rows.find(code);
    QVERIFY(r >= 0);
    for (const auto& [field, value] : parse_figures(expected)) {
      if (qAbs(rows.number(r, field) - value) > 1e-9)
        QFAIL(qPrintable(QString("%1: %2 is %3, not %4").arg(code, field).arg(rows.number(r, field)).arg(value)));
    }
  }

  // The cost amounts summed are those kept with the lines, rounded alike on
  // either engine, whoever wrote the lines: retail sales of 1 at a unit cost
  // of 1.005 (a product just under a half cent in binary) written by plain
  // SQL without their amount count at 1.01, in a set of this version and in
  // one of the previous version (without the database's triggers) once it
  // is upgraded; one after the end and its reversal copy cancel.
  void sums_the_kept_cost_amounts_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("expected");
    const QString jxctj = "xs1=6 xsje1=55 cbje=11.01 ml=43.99 kcsl=346 kcje=1249";
    const QString qnjxctj = "lsd=6 lsdje=11.01 ck1=148 ckje1=1095.01 kcsl=346 kcje=1249 kcsl0=243";
    QTest::newRow("jxctj") << "jxctj" << false << jxctj;
    QTest::newRow("qnjxctj") << "qnjxctj" << false << qnjxctj;
    QTest::newRow("jxctj, the previous version's set upgraded") << "jxctj" << true << jxctj;
    QTest::newRow("qnjxctj, the previous version's set upgraded") << "qnjxctj" << true << qnjxctj;
  }
  void sums_the_kept_cost_amounts() {
    QFETCH(QString, window);
    QFETCH(bool, older);
    QFETCH(QString, expected);
    struct Sale {
      const char* rq;
      double sl;
      int hcd;
    };
    if (older) test::drop_triggers(c());
    for (const Sale& sale : {Sale{"2024-03-05", 1, 0}, Sale{"2024-04-05", 1, 0}, Sale{"2024-04-05", -1, 1}}) {
      const qint64 id = nextId++;
      c().exec("insert into prindx (id,rq,djlx,djbh,ckbm,draft,hcbz,hcd) values (?,?,7,?,'01',0,?,?)",
               {id, db::date_text(QDate::fromString(sale.rq, "yyyy-MM-dd")), QString("R%1").arg(id),
                sale.rq[6] == '4' ? 1 : 0, sale.hcd});
      c().exec("insert into lsd (id,hh,spbm,sl,dj,je,zkje,cbjj) values (?,1,'G1',?,3,?,?,1.005)",
               {id, sale.sl, 3 * sale.sl, 3 * sale.sl});
    }
    if (older) schema::upgrade_account_set(c());
    RowSet rows;
    Computed out;
    if (window == "jxctj") stock::compute_jxctj(c(), params(""), rows, out);
    else stock::compute_qnjxctj(c(), params(""), rows, out);
    const int r = rows.find("G1");
    QVERIFY(r >= 0);
    for (const auto& [field, value] : parse_figures(expected))
      if (qAbs(rows.number(r, field) - value) > 1e-9)
        QFAIL(qPrintable(QString("%1 is %2, not %3").arg(field).arg(rows.number(r, field), 0, 'g', 15).arg(value)));
  }

  void plans_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("warehouse");
    QTest::newRow("jxctj all") << "jxctj" << "";
    QTest::newRow("jxctj 01") << "jxctj" << "01";
    QTest::newRow("qnjxctj all") << "qnjxctj" << "";
    QTest::newRow("qnjxctj 01") << "qnjxctj" << "01";
    QTest::newRow("sellers all") << "sellers" << "";
    QTest::newRow("sellers 01") << "sellers" << "01";
  }
  // Every statement finds its headers by kind and date and their lines by
  // header; only the stock of all warehouses reads the stock table whole.
  void plans() {
    QFETCH(QString, window);
    QFETCH(QString, warehouse);
    const StatParams p = params(warehouse);
    const QVector<Source> sources = window == "jxctj"     ? stock::jxctj_sources(p)
                                    : window == "sellers" ? stock::sellers_sources(p)
                                                          : stock::qnjxctj_sources(p);
    QStringList scans;
    for (const Source& s : sources) {
      if (s.name == "sptz" && warehouse.isEmpty()) continue;
      const QString plan = test::full_scan_in_plan(c(), s.sql, s.values);
      if (!plan.isEmpty()) scans << s.name + ": " + s.sql + ": " + plan;
    }
    QVERIFY2(scans.isEmpty(), qPrintable(scans.join("\n")));
  }

  void captions_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("vars");
    QTest::newRow("jxctj all") << "jxctj" << "" << "" << "jxctj" << "小标题=|期间=期间2024-03-01至2024-03-31";
    QTest::newRow("jxctj 01") << "jxctj" << "01" << "仓库：一号库" << "jxctjck"
                              << "小标题=仓库：一号库|期间=期间2024-03-01至2024-03-31";
    QTest::newRow("qnjxctj all") << "qnjxctj" << "" << "全部仓库" << "qnjxctj"
                                 << "小标题1=全部仓库|小标题2=期间2024-03-01至2024-03-31";
    QTest::newRow("qnjxctj 01") << "qnjxctj" << "01" << "仓库：一号库" << "qnjxctjck"
                                << "小标题1=仓库：一号库|小标题2=期间2024-03-01至2024-03-31";
  }
  // The caption, the condition line, the print key ("ck" for one warehouse)
  // and the print variables; one warehouse hides the amounts of the stock.
  void captions() {
    QFETCH(QString, window);
    QFETCH(QString, warehouse);
    QFETCH(QString, label);
    QFETCH(QString, key);
    QFETCH(QString, vars);
    open_shared(warehouse, 1);
    StatWindowBase* w = window == "jxctj" ? static_cast<StatWindowBase*>(shell::window<Tjxctj>())
                                          : static_cast<StatWindowBase*>(shell::window<Tqnjxctj>());
    w->FormShow();
    QCOMPARE(w->windowTitle(), QStringLiteral("商品进销存统计 期间2024-03-01至2024-03-31"));
    QCOMPARE(w->Label1->text(), label);
    QCOMPARE(w->computed().printKey, key);
    QStringList got;
    for (const auto& v : w->computed().printVars) got << v.name + "=" + v.value;
    QCOMPARE(got.join('|'), vars);
    for (const char* f : window == "jxctj" ? QList<const char*>{"kcje", "kcjj"} : QList<const char*>{"kcje", "kcje0"})
      QCOMPARE(w->dxDBGrid1->isFieldVisible(f), warehouse.isEmpty());
  }

  void filter_box_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("codes");
    QTest::newRow("jxctj 全部") << "jxctj" << 0 << "G1,G2,G3";
    QTest::newRow("jxctj 只显示不为0") << "jxctj" << 1 << "G1,G2,G3";
    QTest::newRow("jxctj 只显示进货不为0") << "jxctj" << 2 << "G1,G3";
    QTest::newRow("jxctj 只显示销售不为0") << "jxctj" << 3 << "G1,G2";
    QTest::newRow("jxctj 只显示库存不为0") << "jxctj" << 4 << "G1";
    QTest::newRow("qnjxctj 只显示入库不为0") << "qnjxctj" << 2 << "G1,G3";
    QTest::newRow("qnjxctj 只显示出库不为0") << "qnjxctj" << 3 << "G1,G2";
    // G2 has no stock at the end but had at the start.
    QTest::newRow("qnjxctj 只显示库存不为0") << "qnjxctj" << 4 << "G1,G2";
  }
  void filter_box() {
    QFETCH(QString, window);
    QFETCH(int, item);
    QFETCH(QString, codes);
    open_shared("", 1);
    StatWindowBase* w;
    QComboBox* box;
    if (window == "jxctj") {
      auto* j = shell::window<Tjxctj>();
      w = j;
      box = j->ComboBox1;
    } else {
      auto* q = shell::window<Tqnjxctj>();
      w = q;
      box = q->ComboBox1;
    }
    w->FormShow();
    box->setCurrentIndex(item);
    emit box->activated(item);
    QStringList got;
    for (int r : w->shown_rows()) got << w->rows().code(r);
    QCOMPARE(got.join(','), codes);
    // A new computation starts unfiltered, with the box on 全部.
    w->compute();
    QCOMPARE(w->shown_count(), 3);
    QCOMPARE(box->currentIndex(), 0);
  }

  // A title click sorts descending, the second ascending; 库存明细 hands the
  // kept period and warehouse with the current row's code; 期间 computes
  // again with the kept mode; 选择商品 is there in mode 2 only.
  void sorting_and_drill() {
    open_shared("01", 2);
    auto* w = shell::window<Tjxctj>();
    w->FormShow();
    QVERIFY(!w->BitBtn6->isHidden());
    open_shared("", 1);
    w->FormShow();
    QVERIFY(w->BitBtn6->isHidden());
    QCOMPARE(w->shown_count(), 3);
    w->sort_by_field("jh1");
    QStringList order;
    for (int r : w->shown_rows()) order << w->rows().code(r);
    QCOMPARE(order.join(','), QStringLiteral("G1,G3,G2"));
    w->sort_by_field("jh1");
    order.clear();
    for (int r : w->shown_rows()) order << w->rows().code(r);
    QCOMPARE(order.join(','), QStringLiteral("G2,G3,G1"));

    QStringList handed;
    register_window_show("Tkcmxz", [&] { handed = {para1, para2, para3, para4, para5}; });
    para1 = para2 = para3 = para4 = para5 = "x";
    w->select_shown(2);  // G1
    QVERIFY(w->stock_detail());
    QCOMPARE(handed.join('|'), QStringLiteral("2024-03-01|2024-03-31|G1||@@@@@@"));

    auto* q = shell::window<Tqnjxctj>();
    open_shared("01", 0);
    q->FormShow();
    q->select_shown(1);
    QVERIFY(q->stock_detail());
    QCOMPARE(handed.join('|'), QStringLiteral("2024-03-01|2024-03-31|G2|01|@@@@@@"));

    // 期间 with another period and warehouse: computed again, in mode 1.
    register_window_show("Txzrq4", [] {
      result1 = "2024-04-01";
      result2 = "2024-04-30";
      result3 = "01";
      result_flag = 3;
    });
    open_mode = 7;
    QVERIFY(w->period());
    QCOMPARE(open_mode, 1);
    QCOMPARE(w->kept().para[2], QStringLiteral("01"));
    QCOMPARE(w->windowTitle(), QStringLiteral("商品进销存统计 期间2024-04-01至2024-04-30"));
    const int g1 = w->rows().find("G1");
    // April in 01: the documents dated after March, nothing later to roll back.
    QCOMPARE(w->rows().number(g1, "jh1"), -1.0);
    QCOMPARE(w->rows().number(g1, "kcsl"), 100.0);
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): both windows with the
  // fixture's rows on a real display, the in/out statistics for all
  // warehouses and the statistics by kind for warehouse 01.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    open_shared("", 1);
    auto* w = shell::window<Tjxctj>();
    w->show();
    w->setGeometry(0, 40, 1500, 500);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tjxctj.png"));
    w->reject();
    open_shared("01", 0);
    auto* q = shell::window<Tqnjxctj>();
    q->show();
    q->setGeometry(0, 40, 1580, 500);
    QVERIFY(QTest::qWaitForWindowExposed(q));
    q->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tqnjxctj.png"));
    q->reject();
  }
};

TALLYRA_TEST_MAIN(StockStatsTest)
#include "dbtest_stock_stats.moc"
