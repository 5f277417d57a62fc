// The pivot columns (one per master record, keyed by code, 合计 once, an
// amount without a column left out) and the income and expense pivots by
// employee, department and partner over one book of the six line tables:
// parents rolled up, "其它" and "合计" as each grouping has them, a handler
// who left counted nowhere, a reversed pair cancelling, drafts, documents
// outside the period and a deleted item never counted; the windows through
// their menu entries and the drill-down into the detail list.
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
#include "statistics/income/pivots.h"
#include "statistics/register.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

struct Doc {
  const char* table;
  int djlx;
  const char* rq;
  const char* jsr;  // nullptr: none
  const char* bmbm;
  const char* dwbm;
  const char* item;
  double je;
  int draft = 0;
  int hcbz = 0;
};

const Doc kDocs[] = {
    {"fyzc", 21, "2026-03-02", "E1", "0102", "W101", "01", 100},
    // A department and a partner without a record, a handler who left.
    {"fyzc", 21, "2026-03-03", "E9", "0109", "W109", "02", 50},
    {"yfkzj", 24, "2026-03-04", nullptr, nullptr, nullptr, "01", 30},
    {"yskjs", 27, "2026-03-05", "E2", "02", "W2", "01", 40, 0, 1},
    {"yskjs", 27, "2026-03-05", "E2", "02", "W2", "01", -40, 0, 1},
    {"fyzc", 21, "2026-03-06", "E2", "02", "W2", "01", 1000, 1},
    {"fyzc", 21, "2026-02-28", "E1", "01", "W1", "01", 7},
    {"fyzc", 21, "2026-03-07", "E1", "01", "W1", "09", 60},  // item deleted since
    {"qtsy", 22, "2026-03-08", "E1", "01", "W1", "01", 25},
    {"fyzc", 21, "2026-03-31", "E2", "02", "W2", "02", 5},
};

QVariant text_or_null(const char* s) { return s ? QVariant(QString(s)) : QVariant(QMetaType(QMetaType::QString)); }

// Every row as "code:cell/cell/…/total", cells in column order.
QString table(const Pivot& items, const RowSet& rows) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r) {
    QStringList cells;
    for (const QString& f : items.fields()) cells << text::plain_number(rows.number(r, f));
    out << rows.code(r) + ":" + cells.join('/');
  }
  return out.join(' ');
}

StatParams params(const QString& side, const QString& grouping) {
  StatParams p;
  p.para = {"2026-03-01", "2026-03-31", side, grouping, "", "", "", ""};
  return p;
}

}  // namespace

class IncomePivotsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void fixture() {
    c().exec("insert into fybm (fybm,fymc) values ('01','差旅'),('02','办公')");
    c().exec("insert into sybm (sybm,symc) values ('01','利息')");
    c().exec("insert into ygbm (ygbm,ygmc,zz) values ('E1','张三',0),('E2','李四',0),('E9','王五',1)");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','销售部'),('0102','销售二组'),('02','财务部')");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('W1','甲公司'),('W101','甲分公司'),('W2','乙公司')");
    qint64 id = 1;
    for (const Doc& d : kDocs) {
      c().exec("insert into prindx (id,rq,djbh,djlx,draft,hcd,hcbz,jsr,bmbm,dwbm,zy) values (?,?,?,?,?,?,?,?,?,?,?)",
               {id, db::date_text(QDate::fromString(d.rq, "yyyy-MM-dd")), QString("N%1").arg(id), d.djlx, d.draft,
                d.hcbz, d.hcbz, text_or_null(d.jsr), text_or_null(d.bmbm), text_or_null(d.dwbm), QString(d.table)});
      c().exec(QString("insert into %1 (id,hh,bm,je) values (?,1,?,?)").arg(d.table), {id, QString(d.item), d.je});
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

  // Columns from the items in their order, found by code whatever the case
  // and blanks; one 合计 per row adding every cell; a code without a column
  // adds nothing, to its total neither; a code repeating another but for
  // case makes no second column.
  void pivot_columns() {
    c().exec("insert into fybm (fybm,fymc) values ('a1','杂费'),('A1','杂费二')");
    Pivot items;
    items.load(c(), "select fybm as bm,fymc as mc from fybm order by fybm", {});
    QCOMPARE(items.fields(), (QStringList{"b01", "b02", "bA1", "hj"}));
    QCOMPARE(items.column(2).name, QString("杂费二"));
    RowSet rows;
    items.load_rows(c(), rows, "select bmbm as bm,bmmc as mc from bmbm order by bmbm", {}, "bm");
    const int other = rows.append("其它");
    QVERIFY(items.add(rows, rows.find("0102"), " 01 ", 10));
    QVERIFY(items.add(rows, rows.find("0102"), "a1", 4));
    QVERIFY(items.add(rows, other, "02", 3));
    QVERIFY(!items.add(rows, rows.find("0102"), "09", 100));
    QVERIFY(!items.add(rows, rows.find("07"), "01", 100));
    QCOMPARE(table(items, rows), QString("01:0/0/0/0 0102:10/0/4/14 02:0/0/0/0 其它:0/3/0/3"));
    QCOMPARE(rows.value(other, "mc"), QVariant());
  }

  void pivots_data() {
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("grouping");
    QTest::addColumn<QString>("expected");
    // 0102's 100 also on 01; 0109 (no record) on 其它 and on 01; none on
    // 其它; 02's reversed pair cancels, its draft and February's 7 never
    // count, the 31st does; item 09 has no column.
    QTest::newRow("expense by department")
        << "fy" << "bm" << "01:100/50/150 0102:100/0/100 02:0/5/5 其它:30/50/80 合计:130/55/185";
    QTest::newRow("expense by partner")
        << "fy" << "dw" << "W1:100/50/150 W101:100/0/100 W2:0/5/5 其它:30/50/80 合计:130/55/185";
    // E9 left: its 50 counts nowhere; no 合计 row.
    QTest::newRow("expense by employee") << "fy" << "jsr" << "E1:100/0/100 E2:0/5/5 其它:30/0/30";
    QTest::newRow("income by department") << "sr" << "bm" << "01:25/25 0102:0/0 02:0/0 其它:0/0 合计:25/25";
    QTest::newRow("income by employee") << "sr" << "jsr" << "E1:25/25 E2:0/0 其它:0/0";
  }
  void pivots() {
    QFETCH(QString, side);
    QFETCH(QString, grouping);
    QFETCH(QString, expected);
    const StatParams p = params(side, grouping);
    Pivot items;
    RowSet rows;
    Computed out;
    compute_income_pivot(c(), p, items, rows, out);
    QCOMPARE(table(items, rows), expected);
    for (const PivotStatement& s : income_pivot_statements(p))
      QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // A partner's amount also goes to the rows of its code less 2, 4, …
  // characters from the end while it is longer than 2: A01 to A (not A0),
  // C0001 to C00 and C, C000 to C0; a partner without a row to 其它 and to
  // the rows above its code.
  void partner_rows_data() {
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3 characters") << "A01" << "A:100 A0:0 A01:100 C:0 C0:0 C00:0 C000:0 C0001:0 其它:0";
    QTest::newRow("5 characters") << "C0001" << "A:0 A0:0 A01:0 C:100 C0:0 C00:100 C000:0 C0001:100 其它:0";
    QTest::newRow("4 characters") << "C000" << "A:0 A0:0 A01:0 C:0 C0:100 C00:0 C000:100 C0001:0 其它:0";
    QTest::newRow("2 characters") << "A0" << "A:0 A0:100 A01:0 C:0 C0:0 C00:0 C000:0 C0001:0 其它:0";
    QTest::newRow("no row") << "C09" << "A:0 A0:0 A01:0 C:100 C0:0 C00:0 C000:0 C0001:0 其它:100";
  }
  void partner_rows() {
    QFETCH(QString, partner);
    QFETCH(QString, expected);
    c().exec("delete from prindx");
    c().exec("delete from wldwbm");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('A','甲'),('A0','甲0'),('A01','甲01'),('C','丙'),('C0','丙0'),"
             "('C00','丙00'),('C000','丙000'),('C0001','丙0001')");
    c().exec("insert into prindx (id,rq,djbh,djlx,draft,hcd,hcbz,dwbm) values (100,?,'N100',21,0,0,0,?)",
             {db::date_text(QDate(2026, 3, 10)), partner});
    c().exec("insert into fyzc (id,hh,bm,je) values (100,1,'01',100)");
    const StatParams p = params("fy", "dw");
    Pivot items;
    RowSet rows;
    Computed out;
    compute_income_pivot(c(), p, items, rows, out);
    QStringList totals;  // each row's 合计; the 合计 row has the 100 once
    for (int r = 0; r < rows.rowCount() - 1; ++r)
      totals << rows.code(r) + ":" + text::plain_number(rows.number(r, Pivot::total_field()));
    QCOMPARE(totals.join(' '), expected);
    QCOMPARE(rows.number(rows.rowCount() - 1, Pivot::total_field()), 100.0);
  }

  void details_data() {
    QTest::addColumn<QString>("grouping");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("paras");  // para4 … para7
    QTest::newRow("department") << "bm" << "01" << QStringList{"", "01", "", ""};
    QTest::newRow("no department") << "bm" << "其它" << QStringList{"", "其它", "", ""};
    QTest::newRow("all departments") << "bm" << "合计" << QStringList{"", "", "", ""};
    QTest::newRow("partner") << "dw" << "W1" << QStringList{"", "", "", "W1"};
    QTest::newRow("all partners") << "dw" << "合计" << QStringList{"", "", "", ""};
    QTest::newRow("employee") << "jsr" << "E2" << QStringList{"E2", "", "", ""};
    QTest::newRow("no handler") << "jsr" << "其它" << QStringList{"其它", "", "", ""};
  }
  void details() {
    QFETCH(QString, grouping);
    QFETCH(QString, code);
    QFETCH(QStringList, paras);
    const StatParams p = params("fy", grouping);
    Pivot items;
    RowSet rows;
    Computed out;
    compute_income_pivot(c(), p, items, rows, out);
    const Handover h = income_pivot_detail(p, rows, rows.find(code));
    QCOMPARE(h.paras.mid(0, 3), (QStringList{"2026-03-01", "2026-03-31", ""}));
    QCOMPARE(h.paras.mid(3), paras);
    QCOMPARE(h.mode, 2);
  }

  // 部门其它付款 and 员工其它收款 from the menu: caption, titles and item
  // columns, footers only by employee, 明细 into the detail list, printing,
  // and 期间 rebuilding the columns of the kept side.
  void windows_from_the_menu() {
    statistics::register_windows();
    register_window_show("Txzrq", [] {
      result_flag = 7;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
    });
    QStringList drilled;
    register_window_show("Tsrfymx", [&] {
      drilled = QStringList{para1, para2, para3, para4, para5, para6, para7, QString::number(open_mode)};
    });
    Tbmsrfytj* w = shell::window<Tbmsrfytj>();
    QStringList seen;
    test::ModalScript script;
    script.on("Tbmsrfytj", [&](QWidget*) {
      const QAbstractItemModel* m = w->dxDBGrid1->model();
      for (int i = 0; i < m->columnCount(); ++i) seen << m->headerData(i, Qt::Horizontal).toString();
      seen << w->windowTitle() << QString::number(w->shown_count()) << QString::number(w->dxDBGrid1->hasFooter());
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton190")));  // 部门其它付款
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"部门编码", "部门名称", "差旅", "办公", "合计", "其它付款统计 期间2026-03-01至2026-03-31",
                                "5", "0"}));

    w->select_shown(0);
    QVERIFY(w->detail());
    QCOMPARE(drilled, (QStringList{"2026-03-01", "2026-03-31", "", "", "01", "", "", "2"}));

    test::ModalScript print;
    print.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->BitBtn3->click();
    QVERIFY(print.done());
    QCOMPARE(print_key, QString("bmsrfytj"));
    QCOMPARE(print_var_names, (QStringList{"类型", "收入费用", "期间"}));
    QCOMPARE(print_var_values, (QStringList{"部门", "费用", "期间2026-03-01至2026-03-31"}));

    // 员工其它收款: one income item, footers giving the totals.
    auto* e = shell::window<Tjsrbmsrfytj>();
    test::ModalScript employees;
    employees.on("Tjsrbmsrfytj", [&](QWidget*) {
      const QAbstractItemModel* m = e->dxDBGrid1->model();
      seen = QStringList{m->headerData(0, Qt::Horizontal).toString(), m->headerData(2, Qt::Horizontal).toString(),
                         QString::number(m->columnCount()), e->dxDBGrid1->footerText("b01"),
                         e->dxDBGrid1->footerText("hj"), e->dxDBGrid1->footerText("bm"), e->windowTitle()};
      // 期间 keeps the side and grouping: the expense items come back only by menu.
      register_window_show("Txzrq", [] {
        result_flag = 7;
        result1 = "2026-03-01";
        result2 = "2026-03-07";
      });
      para3 = "fy";
      e->BitBtn1->click();
      seen << e->windowTitle() << QString::number(e->dxDBGrid1->model()->columnCount()) << para3 << para4;
      e->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton206")));  // 员工其它收款
    QVERIFY(employees.done());
    QCOMPARE(seen, (QStringList{"员工编码", "利息", "4", "25", "25", "合计", "其它收款统计 期间2026-03-01至2026-03-31",
                                "其它收款统计 期间2026-03-01至2026-03-07", "4", "sr", "jsr"}));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): expenses by department.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "fy";
    para4 = "bm";
    auto* w = shell::window<Tbmsrfytj>();
    w->show();
    w->setGeometry(0, 40, 900, 320);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tbmsrfytj.png"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(IncomePivotsTest)
#include "dbtest_income_pivots.moc"
