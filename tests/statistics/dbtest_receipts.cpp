// Receipts per partner and per employee, the receivables per employee and the
// daily receipts and payments, over one book of every kind they read: sales,
// retail and consignment lines with their cost, received and paid amounts,
// receivable and payable adjustments, expenses and other income; partners,
// employees and an operator not in use or not known, a document without a
// handler or partner, a reversed pair, a draft, a document outside the
// period and one on its last day, an account deleted since, an operator's
// name in other letter case. Each document list's footer against its
// summary cell; the windows through their menu entries and drill-downs.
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
#include "statistics/receipts/daily.h"
#include "statistics/receipts/receipts.h"
#include "statistics/register.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Line {
  const char* table;  // nullptr: no line
  double sl;
  double amount;  // zkje (je of a settlement)
  double cbjj;
};

struct Doc {
  int djlx;
  const char* rq;
  const char* dwbm;  // nullptr: none
  const char* jsr;
  const char* zdr;
  const char* xjyhbm;
  double je;
  double sfje;
  Line line = {nullptr, 0, 0, 0};
  int draft = 0;
  int hcbz = 0;
  int hcd = 0;
};

// clang-format off
const Doc kDocs[] = {
    /* N1  */ {4,  "2026-03-02", "W1", "E1", "张三", "01", 1000, 300, {"xsd", 10, 1000, 60}},
    /* N2  */ {6,  "2026-03-03", "W1", "E1", "ALICE", "02", 500, 500},
    /* N3  */ {5,  "2026-03-04", "W1", "E2", "张三", "01", 100, 50, {"xsthd", 1, 100, 40}},
    /* N4  */ {7,  "2026-03-05", nullptr, "E2", "Alice", "01", 80, 80, {"lsd", 2, 80, 30}},
    /* N5  */ {8,  "2026-03-06", "W2", nullptr, "Alice", "01", 20, 20, {"lsthd", 1, 20, 12}},
    /* N6  */ {29, "2026-03-07", "W2", "E1", "张三", "02", 400, 100, {"wtjs", 4, 400, 50}},
    /* N7  */ {26, "2026-03-08", "W2", "E2", "张三", nullptr, 70, 0},
    /* N8  */ {27, "2026-03-08", "W1", "E1", "张三", nullptr, 50, 0},
    /* N9  */ {24, "2026-03-09", "W2", "E2", "张三", nullptr, 30, 0},
    /* N10 */ {25, "2026-03-09", "W1", "E1", "张三", nullptr, 50, 0},
    /* N11 */ {21, "2026-03-10", "W1", "E1", "张三", "01", 80, 0},
    /* N12 */ {22, "2026-03-10", "W2", nullptr, "张三", "01", 15, 0},
    /* N13 */ {1,  "2026-03-11", "W2", "E1", "张三", "01", 600, 200},
    /* N14 */ {2,  "2026-03-12", "W2", "E1", "张三", "01", 60, 60},
    /* N15 */ {3,  "2026-03-13", "W2", "E2", "张三", "02", 300, 300},
    // A draft, and a partner, handler and operator not in use or unknown.
    /* N16 */ {4,  "2026-03-14", "W1", "E1", "张三", "01", 999, 999, {"xsd", 1, 999, 1}, 1},
    /* N17 */ {4,  "2026-03-15", "W9", "E9", "王五", "01", 200, 200, {"xsd", 2, 200, 10}},
    // A reversed sales bill and its copy.
    /* N18 */ {4,  "2026-03-16", "W2", "E2", "张三", "01", 300, 300, {"xsd", 3, 300, 50}, 0, 1, 0},
    /* N19 */ {4,  "2026-03-17", "W2", "E2", "张三", "01", -300, -300, {"xsd", -3, -300, 50}, 0, 1, 1},
    // Before the period, and on its last day.
    /* N20 */ {4,  "2026-02-28", "W1", "E1", "张三", "01", 500, 500, {"xsd", 5, 500, 10}},
    /* N21 */ {4,  "2026-03-31", "W1", "E1", "张三", "01", 40, 40, {"xsd", 1, 40, 25}},
    // A payment without a handler from an account deleted since.
    /* N22 */ {3,  "2026-03-20", "W2", nullptr, "张三", "03", 25, 25},
};
// clang-format on

QVariant text_or_null(const char* s) { return s ? QVariant(QString(s)) : QVariant(QMetaType(QMetaType::QString)); }

QString n(double v) { return text::plain_number(text::round6(v)); }

// Every row as "code:f/f/…".
QString table(const RowSet& rows, const QStringList& fields) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r) {
    QStringList cells;
    for (const QString& f : fields) cells << n(rows.number(r, f));
    out << rows.code(r) + ":" + cells.join('/');
  }
  return out.join(' ');
}

StatParams params(int mode, const QString& para3 = {}) {
  StatParams p;
  p.para = {"2026-03-01", "2026-03-31", para3, "", "", "", "", ""};
  p.mode = mode;
  p.costRight = true;
  return p;
}

// The documents of a list statement by number, and the sum of a column.
QString listed(db::Connection& c, const ReceiptList& l, const QString& sumOf, double& sum) {
  db::Query q = c.run(QString("select djbh,%1 from (%2) t order by id").arg(sumOf, l.sql), l.values);
  QStringList out;
  sum = 0;
  while (q.next()) {
    out << q.value(0).toString();
    sum += db::to_double(q.value(1));
  }
  return out.join(' ');
}

}  // namespace

class ReceiptsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void fixture() {
    c().exec("insert into wldwbm (dwbm,dwmc,zz) values ('W1','甲公司',0),('W2','乙公司',0),('W9','丙公司',1)");
    c().exec("insert into ygbm (ygbm,ygmc,zz) values ('E1','张三',0),('E2','李四',0),('E9','王五',1)");
    c().exec("insert into xjyhbm (bm,mc) values ('01','现金'),('02','银行')");
    c().exec("insert into czyxx (id,name,mm) values (11,'张三',''),(12,'Alice',''),(13,'李四','')");
    qint64 id = 1;
    for (const Doc& d : kDocs) {
      c().exec("insert into prindx (id,rq,djbh,djlx,draft,hcd,hcbz,dwbm,jsr,zdr,xjyhbm,je,sfje,zy) "
               "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
               {id, db::date_text(QDate::fromString(d.rq, "yyyy-MM-dd")), QString("N%1").arg(id), d.djlx, d.draft,
                d.hcd, d.hcbz, text_or_null(d.dwbm), text_or_null(d.jsr), text_or_null(d.zdr), text_or_null(d.xjyhbm),
                d.je, d.sfje, QString("摘要%1").arg(id)});
      if (d.line.table) {
        const bool settlement = QString(d.line.table) == "wtjs";
        c().exec(QString("insert into %1 (id,hh,spbm,sl,%2,cbjj) values (?,1,'G1',?,?,?)")
                     .arg(d.line.table, settlement ? "je" : "zkje"),
                 {id, d.line.sl, d.line.amount, d.line.cbjj});
      }
      ++id;
    }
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

  // Every figure of every row: W9 and E9 (not in use) get none, the draft,
  // February and the reversed pair count nowhere, the 31st counts; expenses
  // and other income only by handler; documents without a handler under 其它.
  void receipts_data() {
    QTest::addColumn<bool>("byHandler");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("costRight");
    QTest::addColumn<QString>("expected");  // zkje/cbje/ml/sr/fy/lr/hkje
    QTest::newRow("partners") << false << 1 << true
                              << "W1:940/585/355/50/50/355/790 W2:380/188/192/70/30/232/80";
    QTest::newRow("partners, receipts mode") << false << 2 << true
                                             << "W1:940/585/355/50/50/355/790 W2:380/188/192/70/30/232/80";
    QTest::newRow("partners without the cost right")
        << false << 1 << false << "W1:940/0/0/50/50/0/790 W2:380/0/0/70/30/0/80";
    QTest::newRow("handlers") << true << 1 << true
                              << "E1:1440/825/615/50/130/535/940 E2:-20/20/-40/70/30/0/30 其它:-20/-12/-8/15/0/7/-20";
  }
  void receipts() {
    QFETCH(bool, byHandler);
    QFETCH(int, mode);
    QFETCH(bool, costRight);
    QFETCH(QString, expected);
    StatParams p = params(mode);
    p.costRight = costRight;
    const ReceiptsBy by = byHandler ? ReceiptsBy::Handler : ReceiptsBy::Partner;
    RowSet rows;
    Computed out;
    compute_receipts(c(), p, by, rows, out);
    QCOMPARE(table(rows, receipts_figures()), expected);
    for (const Source& s : receipts_sources(c(), p, by)) QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // The net receivable each handler's documents created: a bill paid in full
  // at once adds nothing, a payment from a deleted account still counts.
  void receivables() {
    RowSet rows;
    Computed out;
    const StatParams p = params(0);
    compute_employee_receivables(c(), p, rows, out);
    QCOMPARE(table(rows, {"je"}), QString("E1:100 E2:290 其它:25"));
    QCOMPARE(out.caption, QString("当期产生应收款金额 期间2026-03-01至2026-03-31"));
    for (const Source& s : receivable_sources(p)) QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // Each kind counted by what its save moved the balance by: a sales bill's
  // 增加金额 and a purchase receipt's 减少金额 less their discount, a voucher
  // by its stored sfje (net of its discount); a document settled in full at
  // once and retail are not listed and add nothing. The handler's summary
  // equals the detail's footer.
  void receivable_kinds_data() {
    QTest::addColumn<int>("djlx");
    QTest::addColumn<double>("je");
    QTest::addColumn<double>("sfje");
    QTest::addColumn<double>("yhje");
    QTest::addColumn<QString>("listed");  // 增加金额/减少金额, empty: not listed
    QTest::newRow("sales bill with a discount") << 4 << 1000.0 << 200.0 << 50.0 << "950/200";
    QTest::newRow("sales bill") << 4 << 1000.0 << 200.0 << 0.0 << "1000/200";
    QTest::newRow("sales bill paid at once") << 4 << 1000.0 << 1000.0 << 0.0 << "";
    QTest::newRow("purchase receipt with a discount") << 1 << 600.0 << 100.0 << 20.0 << "100/580";
    QTest::newRow("purchase return") << 2 << 300.0 << 100.0 << 0.0 << "300/100";
    QTest::newRow("sales return") << 5 << 300.0 << 100.0 << 0.0 << "100/300";
    QTest::newRow("receipt with a discount") << 6 << 480.0 << 480.0 << 20.0 << "0/480";
    QTest::newRow("payment with a discount") << 3 << 480.0 << 480.0 << 20.0 << "480/0";
    QTest::newRow("consignment settlement") << 29 << 400.0 << 100.0 << 0.0 << "400/100";
    QTest::newRow("receivable increase") << 26 << 70.0 << 0.0 << 0.0 << "70/0";
    QTest::newRow("receivable decrease") << 27 << 50.0 << 0.0 << 0.0 << "0/50";
    QTest::newRow("payable increase") << 24 << 30.0 << 0.0 << 0.0 << "0/30";
    QTest::newRow("payable decrease") << 25 << 50.0 << 0.0 << 0.0 << "50/0";
    QTest::newRow("retail bill with a discount") << 7 << 117.0 << 100.0 << 17.0 << "";
  }
  void receivable_kinds() {
    QFETCH(int, djlx);
    QFETCH(double, je);
    QFETCH(double, sfje);
    QFETCH(double, yhje);
    QFETCH(QString, listed);
    c().exec("insert into ygbm (ygbm,ygmc,zz) values ('E3','赵六',0)");
    c().exec("insert into prindx (id,rq,djbh,djlx,draft,hcd,hcbz,dwbm,jsr,zdr,je,sfje,yhje,zy) "
             "values (100,?,'K1',?,0,0,0,'W1','E3','张三',?,?,?,'')",
             {db::date_text(QDate(2026, 3, 20)), djlx, je, sfje, yhje});
    const std::array<QString, 8> para{"2026-03-01", "2026-03-31", "E3", "", "", "", "", ""};
    const ReceiptList l = receivable_list(para);
    db::Query q = c().run(QString("select zjje,jsje from (%1) t").arg(l.sql), l.values);
    QString got;
    double footer = 0;
    if (q.next()) {
      got = n(db::to_double(q.value(0))) + "/" + n(db::to_double(q.value(1)));
      footer = db::to_double(q.value(0)) - db::to_double(q.value(1));
    }
    QCOMPARE(got, listed);
    RowSet rows;
    Computed out;
    compute_employee_receivables(c(), params(0), rows, out);
    QCOMPARE(n(rows.number(rows.find("E3"), "je")), n(footer));
    // The other handlers keep their figures.
    QCOMPARE(table(rows, {"je"}), QString("E1:100 E2:290 E3:%1 其它:25").arg(n(footer)));
  }

  // Each list: the documents behind a row, no draft among them, and a footer
  // equal to the row's cell (the reversed pair listed and cancelling).
  void lists_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("cell");  // the summary's row and field it equals
    QTest::newRow("partner W1") << "dwhkmx" << 0 << "W1" << "N1 N2 N3 N21" << "dw:W1:hkje";
    QTest::newRow("partner W2") << "dwhkmx" << 0 << "W2" << "N5 N6 N18 N19" << "dw:W2:hkje";
    // The retail bill has no partner and is listed all the same.
    QTest::newRow("handler E2") << "jsrhkmx" << 1 << "E2" << "N3 N4 N18 N19" << "jsr:E2:hkje";
    QTest::newRow("handler E1") << "jsrhkmx" << 1 << "E1" << "N1 N2 N6 N21" << "jsr:E1:hkje";
    QTest::newRow("no handler") << "jsrhkmx" << 1 << "其它" << "N5" << "jsr:其它:hkje";
    // ALICE entered N2: the operator Alice's.
    QTest::newRow("receipts of Alice") << "jsrhkmx" << 2 << "Alice" << "N2" << "rb1:Alice:hj";
    QTest::newRow("receipts of 张三") << "jsrhkmx" << 2 << "张三" << "N1 N3 N6 N18 N19 N21" << "rb1:张三:hj";
    QTest::newRow("retail of Alice") << "jsrhkmx" << 3 << "Alice" << "N4 N5" << "";
    // N22's account has no column and no name: in neither.
    QTest::newRow("payments of 张三") << "jsrhkmx" << 4 << "张三" << "N13 N14 N15" << "rb3:张三:hj";
    QTest::newRow("receivables of E1") << "jsrysmxz" << 0 << "E1" << "N1 N2 N6 N8 N10 N13" << "ys:E1:je";
    QTest::newRow("receivables of E2") << "jsrysmxz" << 0 << "E2" << "N3 N7 N9 N15" << "ys:E2:je";
    QTest::newRow("receivables of 其它") << "jsrysmxz" << 0 << "其它" << "N22" << "ys:其它:je";
  }
  void lists() {
    QFETCH(QString, list);
    QFETCH(int, mode);
    QFETCH(QString, code);
    QFETCH(QString, documents);
    QFETCH(QString, cell);
    const std::array<QString, 8> para{"2026-03-01", "2026-03-31", code, "", "", "", "", ""};
    ReceiptList l;
    if (list == "dwhkmx") l = partner_receipt_list(para);
    else if (list == "jsrhkmx") l = person_receipt_list(c(), para, mode);
    else l = receivable_list(para);
    double sum = 0;
    QCOMPARE(listed(c(), l, list == "jsrysmxz" ? "zjje-jsje" : "je", sum), documents);
    QCOMPARE(test::full_scan_in_plan(c(), l.sql, l.values), QString());
    if (cell.isEmpty()) {
      QCOMPARE(n(sum), QString("60"));
      return;
    }
    const QStringList at = cell.split(':');
    RowSet rows;
    Computed out;
    Pivot accounts;
    if (at[0] == "dw") compute_receipts(c(), params(2), ReceiptsBy::Partner, rows, out);
    else if (at[0] == "jsr") compute_receipts(c(), params(2), ReceiptsBy::Handler, rows, out);
    else if (at[0] == "ys") compute_employee_receivables(c(), params(0), rows, out);
    else compute_daily_report(c(), params(0, at[0].mid(2)), accounts, rows, out);
    QVERIFY(rows.find(at[1]) >= 0);
    QCOMPARE(n(sum), n(rows.number(rows.find(at[1]), at[2])));
  }

  // One row per operator in id order, each account a column, a name in
  // other letter case on its operator's row; kinds of the other type, retail,
  // drafts, unknown operators and a deleted account count nowhere; the
  // footers add up.
  void daily_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");  // b01/b02/hj
    QTest::addColumn<QString>("caption");
    QTest::newRow("receipts") << "1" << "系统管理员:0/0/0 张三:290/100/390 Alice:0/500/500 李四:0/0/0"
                              << "收款日报 期间2026-03-01至2026-03-31";
    QTest::newRow("payments") << "3" << "系统管理员:0/0/0 张三:140/300/440 Alice:0/0/0 李四:0/0/0"
                              << "付款日报 期间2026-03-01至2026-03-31";
  }
  void daily() {
    QFETCH(QString, type);
    QFETCH(QString, expected);
    QFETCH(QString, caption);
    const StatParams p = params(0, type);
    Pivot accounts;
    RowSet rows;
    Computed out;
    compute_daily_report(c(), p, accounts, rows, out);
    QCOMPARE(accounts.fields(), (QStringList{"b01", "b02", "hj"}));
    QCOMPARE(table(rows, accounts.fields()), expected);
    QCOMPARE(out.caption, caption);
    for (const DailyStatement& s : daily_statements(p))
      QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // 单位回款统计 from the menu: the receipts column only, 只显示不为0, the
  // detail of a partner with its footer and label, printing; 单位经营情况
  // shows every figure and no 回款明细.
  void partner_windows() {
    statistics::register_windows();
    register_window_show("Txzrq", [] {
      result_flag = 2;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
    });
    c().exec("insert into wldwbm (dwbm,dwmc,zz) values ('W3','丁公司',0)");
    auto* w = shell::window<Tdwhktj>();
    QStringList seen;
    test::ModalScript script;
    script.on("Tdwhktj", [&](QWidget*) {
      seen << w->windowTitle() << QString::number(w->shown_count())
           << QString::number(w->dxDBGrid1->isFieldVisible("zkje")) << QString::number(w->BitBtn2->isVisible())
           << w->dxDBGrid1->footerText("hkje");
      w->CheckBox1->click();
      seen << QString::number(w->shown_count());
      w->select_shown(1);
      test::ModalScript detail;
      detail.on("Tdwhkmxz", [&](QWidget* d) {
        auto* l = static_cast<Tdwhkmxz*>(d);
        seen << l->Label1->text() << l->dxDBGrid1->footerText("je") << QString::number(l->total_rows());
        test::ModalScript print;
        print.on("Tprintform", [](QWidget* f) { static_cast<QDialog*>(f)->reject(); });
        l->BitBtn2->click();
        QVERIFY(print.done());
        seen << print_key << print_var_names.join(',') << print_var_values.join(',');
        l->reject();
      });
      QVERIFY(w->detail());
      QVERIFY(detail.done());
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton203")));  // 单位回款统计
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"单位回款统计  期间：2026-03-01至2026-03-31", "3", "0", "1", "870", "2",
                                "单位名称：乙公司", "80", "4", "dwhkmx", "小标题,期间",
                                "单位名称：乙公司,期间：2026-03-01至2026-03-31"}));

    seen.clear();
    test::ModalScript business;
    business.on("Tdwhktj", [&](QWidget*) {
      seen << w->windowTitle() << QString::number(w->dxDBGrid1->isFieldVisible("zkje"))
           << QString::number(w->BitBtn2->isVisible()) << QString::number(w->detail())
           << QString::number(w->CheckBox1->isChecked());
      test::ModalScript print;
      print.on("Tprintform", [](QWidget* f) { static_cast<QDialog*>(f)->reject(); });
      w->BitBtn3->click();
      QVERIFY(print.done());
      seen << print_key << print_var_values.join(',');
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton202")));  // 单位经营情况
    QVERIFY(business.done());
    QCOMPARE(seen, (QStringList{"单位经营统计  期间：2026-03-01至2026-03-31", "1", "0", "0", "0", "dwhktj1",
                                "单位经营统计,期间：2026-03-01至2026-03-31"}));
  }

  // 回款查询 into the handler's list (mode 1), 应收帐款查询 into its
  // receivable list, each footer the summary's cell.
  void employee_windows() {
    statistics::register_windows();
    register_window_show("Txzrq", [] {
      result_flag = 2;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
    });
    auto* w = shell::window<Tjsrhktj>();
    QStringList seen;
    test::ModalScript script;
    script.on("Tjsrhktj", [&](QWidget*) {
      seen << w->windowTitle() << QString::number(w->shown_count());
      w->select_shown(2);  // 其它
      test::ModalScript detail;
      detail.on("Tjsrhkmxz", [&](QWidget* d) {
        auto* l = static_cast<Tjsrhkmxz*>(d);
        seen << QString::number(open_mode) << l->windowTitle() << l->Label1->text()
             << l->dxDBGrid1->model()->headerData(4, Qt::Horizontal).toString() << l->dxDBGrid1->footerText("je");
        l->reject();
      });
      QVERIFY(w->detail());
      QVERIFY(detail.done());
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton91")));  // 回款查询
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"业务员回款查询  期间：2026-03-01至2026-03-31", "3", "1",
                                "业务员回款明细 期间2026-03-01至2026-03-31", "业务员：其它", "回款金额", "-20"}));

    seen.clear();
    auto* r = shell::window<Tjsrysk>();
    test::ModalScript receivables;
    receivables.on("Tjsrysk", [&](QWidget*) {
      seen << r->windowTitle() << r->dxDBGrid1->footerText("je");
      r->select_shown(1);
      test::ModalScript detail;
      detail.on("Tjsrysmxz", [&](QWidget* d) {
        auto* l = static_cast<Tjsrysmxz*>(d);
        seen << l->windowTitle() << l->dxDBGrid1->footerText("zjje") << l->dxDBGrid1->footerText("jsje");
        l->reject();
      });
      QVERIFY(r->detail());
      QVERIFY(detail.done());
      r->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton90")));  // 应收帐款查询
    QVERIFY(receivables.done());
    QCOMPARE(seen, (QStringList{"当期产生应收款金额 期间2026-03-01至2026-03-31", "415",
                                "应收款明细 期间2026-03-01至2026-03-31", "420", "130"}));
  }

  // 收付款日报 from the menu: a column per account, the footers, 明细 into the
  // operator's list of the type, printing, and 期间 turning to payments.
  void daily_window() {
    statistics::register_windows();
    register_window_show("Txzrq5", [] {
      result_flag = 3;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
      result3 = "1";
    });
    auto* w = shell::window<Tsfkrb>();
    QStringList seen;
    test::ModalScript script;
    script.on("Tsfkrb", [&](QWidget*) {
      const QAbstractItemModel* m = w->dxDBGrid1->model();
      for (int i = 0; i < m->columnCount(); ++i) seen << m->headerData(i, Qt::Horizontal).toString();
      seen << w->dxDBGrid1->footerText("name") << w->dxDBGrid1->footerText("b01") << w->dxDBGrid1->footerText("b02")
           << w->dxDBGrid1->footerText("hj");
      w->select_shown(1);
      test::ModalScript detail;
      detail.on("Tjsrhkmxz", [&](QWidget* d) {
        auto* l = static_cast<Tjsrhkmxz*>(d);
        seen << QString::number(open_mode) << para3 << l->windowTitle() << l->Label1->text()
             << l->dxDBGrid1->footerText("je");
        test::ModalScript print;
        print.on("Tprintform", [](QWidget* f) { static_cast<QDialog*>(f)->reject(); });
        l->BitBtn2->click();
        QVERIFY(print.done());
        seen << print_key << print_var_names.join(',') << print_var_values.join(',');
        l->reject();
      });
      QVERIFY(w->detail());
      QVERIFY(detail.done());
      test::ModalScript print;
      print.on("Tprintform", [](QWidget* f) { static_cast<QDialog*>(f)->reject(); });
      w->BitBtn3->click();
      QVERIFY(print.done());
      seen << print_key << print_var_names.join(',') << print_var_values.join(',');
      register_window_show("Txzrq5", [] {
        result_flag = 3;
        result1 = "2026-03-01";
        result2 = "2026-03-31";
        result3 = "3";
      });
      w->BitBtn2->click();
      seen << w->windowTitle() << w->dxDBGrid1->footerText("hj");
      w->select_shown(1);
      test::ModalScript payments;
      payments.on("Tjsrhkmxz", [&](QWidget* d) {
        auto* l = static_cast<Tjsrhkmxz*>(d);
        seen << QString::number(open_mode) << l->windowTitle() << l->dxDBGrid1->footerText("je");
        l->reject();
      });
      QVERIFY(w->detail());
      QVERIFY(payments.done());
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton92")));  // 收付款日报
    QVERIFY(script.done());
    QCOMPARE(seen,
             (QStringList{"制单员", "现金", "银行", "合计", "合计", "290", "600", "890", "2", "张三",
                          "收款员收款明细 期间2026-03-01至2026-03-31", "收款员：张三", "390", "jsrhkmx",
                          "类型,员工类型,期间,小标题", "收款,,期间2026-03-01至2026-03-31,收款员：张三", "sfkrb",
                          "期间,小标题,类型", "期间2026-03-01至2026-03-31,销售单、销售退货单、收款单,收款",
                          "付款日报 期间2026-03-01至2026-03-31", "440", "4", "付款明细 期间2026-03-01至2026-03-31", "440"}));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the daily receipts.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "1";
    auto* w = shell::window<Tsfkrb>();
    w->show();
    w->setGeometry(0, 40, 900, 320);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tsfkrb.png"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(ReceiptsTest)
#include "dbtest_receipts.moc"
