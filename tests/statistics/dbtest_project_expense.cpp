// Expenses by project: the pivot over the three expense line tables (parents
// rolled up by the project level width, "其它" for no project or one deleted
// since, "合计" once) and one project's expenses by item and account, for the
// period and since the beginning, with its figures; reversed pairs cancel,
// drafts and a deleted item never count; the windows through the menu, their
// drill-downs, 期间 and printing.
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
#include "statistics/income/pivots.h"
#include "statistics/income/project_expense.h"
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
  const char* project;  // code; nullptr: none
  const char* name;
  const char* account;
  const char* item;
  double je;
  int draft = 0;
  int hcbz = 0;
};

const Doc kDocs[] = {
    {"fyzc", 21, "2026-03-02", "0102", "分项目", "01", "01", 100},
    {"fyzc", 21, "2026-03-03", nullptr, nullptr, "01", "02", 20},
    // A project deleted since: 其它, and its parent 01 still there.
    {"fyzc", 21, "2026-03-04", "0109", "旧项目", "02", "01", 7},
    {"yfkzj", 24, "2026-03-05", "02", "乙项目", "01", "02", 30},
    {"yskjs", 27, "2026-03-06", "0102", "分项目", "02", "01", 5},
    {"yskjs", 27, "2026-03-06", "02", "乙项目", "02", "03", 4},  // item 03 never on an expense line
    {"fyzc", 21, "2026-02-10", "0102", "分项目", "01", "01", 30},
    {"fyzc", 21, "2026-03-09", "0102", "分项目", "02", "02", 40, 0, 1},
    {"fyzc", 21, "2026-03-09", "0102", "分项目", "02", "02", -40, 0, 1},
    {"fyzc", 21, "2026-03-08", "0102", "分项目", "01", "01", 1000, 1},
    {"fyzc", 21, "2026-04-01", "0102", "分项目", "01", "01", 9},
    {"fyzc", 21, "2026-03-10", "0102", "分项目", "01", "09", 11},  // item deleted since
    {"jhd", 1, "2026-03-05", "0102", "分项目", nullptr, nullptr, 500},
    {"jhd", 1, "2026-03-05", "0103", "分项目乙", nullptr, nullptr, 60},
    {"jhd", 1, "2026-03-05", "0102", "分项目", nullptr, nullptr, 9000, 1},
    {"xsd", 4, "2026-03-06", "0102", "分项目", nullptr, nullptr, 800},
};

QVariant text_or_null(const char* s) { return s ? QVariant(QString(s)) : QVariant(QMetaType(QMetaType::QString)); }

// Every row as "code:cell/…/total" (the name for a row without a code),
// cells in column order, an empty cell as "-".
QString table(const Pivot& columns, const RowSet& rows) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r) {
    QStringList cells;
    for (const QString& f : columns.fields())
      cells << (rows.value(r, f).isNull() ? QString("-") : text::plain_number(rows.number(r, f)));
    const QString code = rows.code(r);
    out << (code.isEmpty() ? rows.value(r, "mc").toString() : code) + ":" + cells.join('/');
  }
  return out.join(' ');
}

StatParams params(const QString& name = {}, const QString& code = {}) {
  StatParams p;
  p.para = {"2026-03-01", "2026-03-31", name, code, "", "", "", ""};
  return p;
}

}  // namespace

class ProjectExpenseTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void fixture() {
    c().exec("insert into fybm (fybm,fymc) values ('01','差旅'),('02','办公'),('03','培训')");
    c().exec("insert into xjyhbm (bm,mc) values ('01','现金'),('02','银行')");
    c().exec("insert into project (bm,mc) values ('01','总项目'),('0102','分项目'),('02','乙项目')");
    qint64 id = 1;
    for (const Doc& d : kDocs) {
      c().exec("insert into prindx (id,rq,djbh,djlx,draft,hcd,hcbz,project_bm,project_mc,xjyhbm,zy) "
               "values (?,?,?,?,?,?,?,?,?,?,?)",
               {id, db::date_text(QDate::fromString(d.rq, "yyyy-MM-dd")), QString("N%1").arg(id), d.djlx, d.draft,
                d.hcbz, d.hcbz, text_or_null(d.project), text_or_null(d.name), text_or_null(d.account),
                QString(d.table)});
      if (d.item)
        c().exec(QString("insert into %1 (id,hh,bm,je) values (?,1,?,?)").arg(d.table), {id, QString(d.item), d.je});
      else
        c().exec(QString("insert into %1 (id,hh,spbm,zkje) values (?,1,'G1',?)").arg(d.table), {id, d.je});
      ++id;
    }
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    shell::set_current_rights(shell::all_rights());
    print_right = true;
    sys_config.project = 2;
    fixture();
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  void pivot_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    // 0102's amounts also on 01, so are 0109's (其它); the reversed pair
    // cancels; February, April, the draft and item 09 never count.
    QTest::newRow("two characters a level")
        << 2 << "01:112/0/0/112 0102:105/0/0/105 02:0/30/4/34 其它:7/20/0/27 合计:112/50/4/166";
    // Without a level width nothing rolls up.
    QTest::newRow("no level width") << 0 << "01:0/0/0/0 0102:105/0/0/105 02:0/30/4/34 其它:7/20/0/27 合计:112/50/4/166";
  }
  void pivot() {
    QFETCH(int, width);
    QFETCH(QString, expected);
    sys_config.project = width;
    Pivot items;
    RowSet rows;
    Computed out;
    compute_project_expense_pivot(c(), params(), items, rows, out);
    QCOMPARE(table(items, rows), expected);
    QCOMPARE(out.caption, QString("费用统计 期间2026-03-01至2026-03-31"));
    QCOMPARE(out.printKey, QString("projectsrfytj"));
    QCOMPARE(rows.code(rows.rowCount() - 1), QString());
  }

  void detail_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");  // items 01 and 02, 合计: b01/bsum01/b02/bsum02/hj
    QTest::addColumn<QStringList>("figures");
    // Item 01: 100 in the period, 30 before and 9 after it; the draft never;
    // item 02 only in a reversed pair; item 03 never on an expense line;
    // item 09 has no row but counts in the figures.
    QTest::newRow("project") << "分项目" << "0102" << "01:100/139/0/0/239 02:0/0/0/0/0 hj:100/139/0/0/-"
                             << QStringList{"期间总费用: 111", "累计总费用: 150", "进货总金额: 500",
                                            "销售总金额: 800"};
    QTest::newRow("without a project") << "其它" << "" << "01:0/0/0/0/0 02:20/20/0/0/40 hj:20/20/0/0/-"
                                       << QStringList{"期间总费用: 20", "累计总费用: 20", "进货总金额: ",
                                                      "销售总金额: "};
    QTest::newRow("project without a name") << "" << "" << "01:0/0/0/0/0 02:20/20/0/0/40 hj:20/20/0/0/-"
                                            << QStringList{"期间总费用: 20", "累计总费用: 20", "进货总金额: ",
                                                           "销售总金额: "};
    QTest::newRow("every project") << "合计" << "" << "01:100/139/7/7/253 02:20/20/0/0/40 hj:120/159/7/7/-"
                                   << QStringList{"期间总费用: 138", "累计总费用: 177", "进货总金额: 560",
                                                  "销售总金额: 800"};
    QTest::newRow("no such project") << "无此项目" << "09" << "01:0/0/0/0/0 02:0/0/0/0/0 hj:0/0/0/0/-"
                                     << QStringList{"期间总费用: ", "累计总费用: ", "进货总金额: ",
                                                    "销售总金额: "};
  }
  void detail() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QFETCH(QStringList, figures);
    Pivot accounts;
    RowSet rows;
    Computed out;
    ProjectExpenseFigures f;
    compute_project_expense_detail(c(), params(name, code), accounts, rows, out, f);
    QCOMPARE(table(accounts, rows), expected);
    QCOMPARE((QStringList{f.period, f.total, f.purchases, f.sales}), figures);
  }

  // Every account's two titles are printed, beyond the 31 variables the
  // print dialog once took: 15 accounts give 36.
  void titles_of_many_accounts() {
    for (int i = 3; i <= 15; ++i)
      c().exec("insert into xjyhbm (bm,mc) values (?,?)",
               {QString("%1").arg(i, 2, 10, QChar('0')), QString("账户%1").arg(i)});
    Pivot accounts;
    RowSet rows;
    Computed out;
    ProjectExpenseFigures f;
    compute_project_expense_detail(c(), params("分项目", "0102"), accounts, rows, out, f);
    QCOMPARE(out.printVars.size(), 36);
    QCOMPARE(out.printVars.last().name, QString("标题30"));
    QCOMPARE(out.printVars.last().value, QString("累计账户15"));
    QCOMPARE(out.added.size(), 31);
  }

  // The pivot from its menu entry: columns, 单据明细 into the expense list of
  // a project or of all, 费用明细 into one project's expenses, its 期间
  // keeping the project, 进货明细, and the print variables of both.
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
    register_window_show("Tprojectjhtj", [&] {
      drilled = QStringList{para1, para2, para3, QString::number(open_submode)};
    });
    auto* w = shell::window<Tprojectsrfytj>();
    auto* d = shell::window<Tprojectsrfymingxitjy>();
    QStringList seen, detailSeen;
    test::ModalScript script;
    script.on("Tprojectsrfytj", [&](QWidget*) {
      const QAbstractItemModel* m = w->dxDBGrid1->model();
      for (int i = 0; i < m->columnCount(); ++i) seen << m->headerData(i, Qt::Horizontal).toString();
      seen << w->windowTitle() << QString::number(w->shown_count()) << QString::number(w->dxDBGrid1->hasFooter())
           << para3 << para4;
      w->reject();
    });
    QVERIFY(shell::run_open_item(*shell::find_open_item("dxBarButton250")));  // 项目其它付款
    QVERIFY(script.done());
    QCOMPARE(seen, (QStringList{"项目编码", "项目名称", "差旅", "办公", "培训", "合计",
                                "费用统计 期间2026-03-01至2026-03-31", "5", "0", "", ""}));
    QCOMPARE(para1, QString());

    para1 = "2026-03-01";
    para2 = "2026-03-31";
    test::ModalScript again;
    again.on("Tprojectsrfytj", [&](QWidget*) {
      w->select_shown(1);  // 0102
      QVERIFY(w->detail());
      seen = drilled;
      w->select_shown(3);  // 其它
      QVERIFY(w->detail());
      seen << drilled;

      w->select_shown(1);
      test::ModalScript inner;
      inner.on("Tprojectsrfymingxitjy", [&](QWidget*) {
        const QAbstractItemModel* m = d->dxDBGrid1->model();
        for (int i = 0; i < m->columnCount(); ++i)
          if (!d->dxDBGrid1->isColumnHidden(i)) detailSeen << m->headerData(i, Qt::Horizontal).toString();
        detailSeen << d->windowTitle() << d->Label2->text() << d->Label3->text() << d->Label6->text();
        register_window_show("Txzrq", [] {
          result_flag = 7;
          result1 = "2026-02-01";
          result2 = "2026-02-28";
        });
        d->BitBtn3->click();  // 期间: the same project
        detailSeen << d->windowTitle() << d->Label2->text() << d->Label3->text();
        d->BitBtn1->click();  // 进货明细
        detailSeen << drilled;
        test::ModalScript print;
        print.on("Tprintform", [](QWidget* p) { static_cast<QDialog*>(p)->reject(); });
        d->BitBtn4->click();
        QVERIFY(print.done());
        detailSeen << print_key << print_var_names.join(',') << print_var_values.join(',');
        d->reject();
      });
      QVERIFY(w->expense_detail());
      QVERIFY(inner.done());
      w->reject();
    });
    w->exec();
    QVERIFY(again.done());
    QCOMPARE(seen, (QStringList{"2026-03-01", "2026-03-31", "", "", "", "0102", "", "2",  //
                                "2026-03-01", "2026-03-31", "", "", "", "", "", "2"}));
    QCOMPARE(detailSeen,
             (QStringList{"费用名称", "本期现金", "累计现金", "本期银行", "累计银行", "合计",
                          "项目费用支出明细 期间2026-03-01至2026-03-31", "分项目", "期间总费用: 111",
                          "销售总金额: 800", "项目费用支出明细 期间2026-02-01至2026-02-28", "分项目",
                          "期间总费用: 30", "2026-02-01", "2026-02-28", "0102", "1", "projectsrfymingxitjy",
                          "项目名称,本期总费用,累计总费用,进货总金额,销售总金额,期间,标题1,标题2,标题3,标题4",
                          "分项目,期间总费用: 30,累计总费用: 150,进货总金额: ,销售总金额: ,期间2026-02-01至2026-02-28,"
                          "本期现金,累计现金,本期银行,累计银行"}));
  }

  // A project's expenses since the beginning are found by its name, not by
  // reading every expense.
  void plans() {
    const QList<std::pair<QString, QVariantList>> statements = {
        {"select sum(a.je) from fyzc a,prindx b where a.id=b.id and b.djlx=? and b.draft=0 and b.project_mc=?",
         {21, "分项目"}},
        {"select b.xjyhbm,a.bm,sum(a.je) from fyzc a,prindx b where a.id=b.id and b.djlx=? and b.draft=0 "
         "and b.project_mc=? group by b.xjyhbm,a.bm",
         {21, "分项目"}},
    };
    for (const auto& [sql, values] : statements) QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): one project's expenses.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    auto* d = shell::window<Tprojectsrfymingxitjy>();
    d->set_values("2026-03-01", "2026-03-31", "分项目", "0102");
    d->show();
    d->setGeometry(0, 40, 900, 320);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    d->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tprojectsrfymingxitjy.png"));
    d->hide();
  }
};

TALLYRA_TEST_MAIN(ProjectExpenseTest)
#include "dbtest_project_expense.moc"
