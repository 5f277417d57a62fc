// The business result over one book holding a document of every kind it
// reads: each row, the totals and the profit (a sales bill's cost without
// its sign, a retail bill's with it; assembly products less parts; item
// codes matched whatever their case, an item deleted since counted nowhere);
// a reversed pair, drafts and other periods changing nothing; a period
// without documents all 0. What each row opens, and nothing from the totals
// and the profit; the row of purchase-return differences following a batch
// move made in the ledger it opened.
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "schema/schema.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/income/business_result.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

using namespace statistics;
using namespace views;

namespace {

// One line: goods documents give sl, je (zkje too), cbjj; item documents bm
// and je; assembly lines rkckbz.
struct Line {
  double sl = 0;
  double je = 0;
  double cbjj = 0;
  const char* bm = nullptr;
  const char* rkckbz = nullptr;
};

struct Doc {
  qint64 id;
  const char* table;
  int djlx;
  QVector<Line> lines;
  const char* rq = "2026-03-10";
  int draft = 0;
  int hcbz = 0;
};

// clang-format off
const Doc kBook[] = {
    {1,  "xsd",   4,  {{2, 100, -5}, {1, 50, 20}}},  // cost |−5|×2 + 20
    {2,  "xsthd", 5,  {{1, 100, 30}}},
    {3,  "lsd",   7,  {{2, 60, -5}}},                // cost −10
    {4,  "lsthd", 8,  {{1, 20, 8}}},
    {5,  "wtjs",  29, {{3, 90, 12}}},
    {6,  "byd",   13, {{1, 40, 0}}},
    {7,  "bsd",   12, {{1, 25, 0}}},
    {8,  "chtj",  15, {{4, 50, 10}}},
    {9,  "jhthd", 2,  {{5, 55, 10}}},
    {10, "zzcx",  16, {{1, 500, 0, nullptr, "0"}, {1, 520, 0, nullptr, "1"}}},
    {11, "qtsy",  22, {{0, 100, 0, "S1"}}},
    {12, "yskzj", 26, {{0, 30, 0, "S1"}, {0, 7, 0, "SX"}}},  // SX deleted since
    {13, "yfkjs", 25, {{0, 5, 0, "s1"}}},
    {14, "fyzc",  21, {{0, 40, 0, "F1"}, {0, 12, 0, "F03"}}},
    {15, "yfkzj", 24, {{0, 8, 0, "F1"}}},
    {16, "yskjs", 27, {{0, 3, 0, "F03"}}},
};
// Documents that change nothing: reversed pairs, drafts, another period.
const Doc kNothing[] = {
    {20, "xsd",  4,  {{1, 77, 3}}, "2026-03-11", 0, 1},
    {21, "xsd",  4,  {{-1, -77, 3}}, "2026-03-11", 0, 1},
    {22, "fyzc", 21, {{0, 9, 0, "F1"}}, "2026-03-11", 0, 1},
    {23, "fyzc", 21, {{0, -9, 0, "F1"}}, "2026-03-11", 0, 1},
    {24, "xsd",  4,  {{1, 999, 1}}, "2026-03-12", 1},
    {25, "fyzc", 21, {{0, 999, 0, "F1"}}, "2026-03-12", 1},
    {26, "lsd",  7,  {{1, 999, 1}}, "2026-04-01"},
};
// clang-format on

const QString kBookStatement =
    "@srhj 390 | @xs 180 | @by 40 | @tj 10 | @th 5 | @zzcx 20 | @qtsrhj 135 | srS1 135 | srS2 0 | @zchj 106 | "
    "@xscb 18 | @bs 25 | @fyhj 63 | fyF03 15 | fyF1 48 | @lr 284";

QString statement(const RowSet& rows) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r)
    out << rows.code(r) + " " + text::format_mask(rows.number(r, "je"), "0.##");
  return out.join(" | ");
}

}  // namespace

class BusinessResultTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<shell::ScriptedPrompter> prompts;
  db::Connection& c() { return set->db(); }

  // The document; `posted` false writes its lines alone, by plain SQL
  // without their cost amounts.
  void add(const Doc& d, bool posted = true) {
    if (posted)
      c().exec("insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcbz,hcd) values (?,?,?,?,'K',?,?,0)",
               {d.id, db::date_text(QDate::fromString(d.rq, Qt::ISODate)), QString("NO-%1").arg(d.id), d.djlx,
                d.draft, d.hcbz});
    int hh = 0;
    const QString t = d.table;
    for (const Line& l : d.lines) {
      if (l.bm) {
        c().exec(QString("insert into %1 (id,hh,bm,je) values (?,?,?,?)").arg(t), {d.id, ++hh, QString(l.bm), l.je});
      } else if (t == "byd" || t == "bsd") {
        c().exec(QString("insert into %1 (id,hh,spbm,sl,je) values (?,?,'G',?,?)").arg(t), {d.id, ++hh, l.sl, l.je});
      } else if (t == "zzcx") {
        c().exec("insert into zzcx (id,hh,spbm,sl,je,rkckbz) values (?,?,'G',?,?,?)",
                 {d.id, ++hh, l.sl, l.je, QString(l.rkckbz)});
      } else if (t == "chtj" || t == "wtjs") {
        c().exec(QString("insert into %1 (id,hh,spbm,sl,je,cbjj) values (?,?,'G',?,?,?)").arg(t),
                 {d.id, ++hh, l.sl, l.je, l.cbjj});
      } else {
        c().exec(QString("insert into %1 (id,hh,spbm,sl,je,zkje,cbjj) values (?,?,'G',?,?,?,?)").arg(t),
                 {d.id, ++hh, l.sl, l.je, l.je, l.cbjj});
      }
      // The cost amount the posting keeps with a line that carries one.
      if (posted && schema::carries_cost_amount(t))
        c().exec(QString("update %1 set cbje=? where id=? and hh=?").arg(t),
                 {schema::cost_amount(l.sl, l.cbjj), d.id, hh});
    }
  }
  void show(Tjyqktj& w, const QString& start = "2026-03-01", const QString& end = "2026-03-31") {
    para1 = start;
    para2 = end;
    w.show();
  }
  void go_to(Tjyqktj& w, const QString& code) {
    const QVector<int> rows = w.shown_rows();
    for (int i = 0; i < rows.size(); ++i)
      if (w.rows().code(rows[i]) == code) return w.select_shown(i);
    QFAIL("row not shown");
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    prompts = std::make_unique<shell::ScriptedPrompter>();
    load_settings();
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into sybm (sybm,symc) values ('S1','主营外收入'),('S2','利息')");
    c().exec("insert into fybm (fybm,fymc) values ('F1','工资'),('F03','房租')");
    for (const Doc& d : kBook) add(d);
  }
  void cleanup() {
    prompts.reset();
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  void computes_the_statement_data() {
    QTest::addColumn<bool>("nothing");  // with the documents that change nothing
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("rows");
    QTest::newRow("the book") << false << "2026-03-01" << "2026-03-31" << kBookStatement;
    QTest::newRow("reversed pairs, drafts and another period") << true << "2026-03-01" << "2026-03-31" << kBookStatement;
    QTest::newRow("a period without documents")
        << true << "2025-01-01" << "2025-12-31"
        << "@srhj 0 | @xs 0 | @by 0 | @tj 0 | @th 0 | @zzcx 0 | @qtsrhj 0 | srS1 0 | srS2 0 | @zchj 0 | @xscb 0 | "
           "@bs 0 | @fyhj 0 | fyF03 0 | fyF1 0 | @lr 0";
  }
  void computes_the_statement() {
    QFETCH(bool, nothing);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, rows);
    if (nothing)
      for (const Doc& d : kNothing) add(d);
    Tjyqktj w;
    show(w, start, end);
    QCOMPARE(statement(w.rows()), rows);
    QCOMPARE(w.windowTitle(), "经营情况统计 期间" + start + "至" + end);
    QCOMPARE(w.dxDBGrid1->cellText(1, "mc"), QString("    销售收入"));
    QCOMPARE(w.dxDBGrid1->cellText(7, "mc"), QString("        主营外收入"));
    QCOMPARE(w.dxDBGrid1->footerText("mc"), QString("16"));
    QCOMPARE(prompts->messages(), QStringList());
  }

  // Lines that carry a cost written without their cost amount, by plain SQL
  // (another program), or by the previous version before the set was
  // upgraded, give the book's statement: the database keeps the amounts.
  void lines_written_without_their_cost_amount_data() {
    QTest::addColumn<bool>("older");
    QTest::newRow("plain SQL") << false;
    QTest::newRow("the previous version, then upgraded") << true;
  }
  void lines_written_without_their_cost_amount() {
    QFETCH(bool, older);
    if (older) test::drop_triggers(c());
    for (const char* t : schema::kCostAmountTables) c().exec(QString("delete from %1").arg(t));
    for (const Doc& d : kBook)
      if (schema::carries_cost_amount(d.table)) add(d, false);
    if (older) schema::upgrade_account_set(c());
    Tjyqktj w;
    show(w);
    QCOMPARE(statement(w.rows()), kBookStatement);
  }

  void statements_use_indexes() {
    StatParams p;
    p.para = {"2026-03-01", "2026-03-31", "", "", "", "", "", ""};
    for (const Source& s : business_sources(p))
      QVERIFY2(test::full_scan_in_plan(c(), s.sql, s.values).isEmpty(), qPrintable(s.name));
  }

  // 查看明细 from each row: the window and what it is handed.
  void drills_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("opened");
    const QString period = "2026-03-01|2026-03-31|";
    QTest::newRow("stock overages") << "@by" << "Tmldjcx " + period + "|13 mode=0";
    QTest::newRow("price adjustments") << "@tj" << "Tmldjcx " + period + "|15 mode=0";
    QTest::newRow("assembly") << "@zzcx" << "Tmldjcx " + period + "|16 mode=0";
    QTest::newRow("stock losses") << "@bs" << "Tmldjcx " + period + "|12 mode=0";
    QTest::newRow("purchase-return differences") << "@th" << "Tthcjmxz " + period + "| mode=0";
    QTest::newRow("sales revenue") << "@xs" << "Tdwjhtj " + period + "| mode=1 sub=2";
    QTest::newRow("cost of sales") << "@xscb" << "Txscbfx " + period + "| mode=0";
    QTest::newRow("an income item") << "srS1" << "Tsrfymx " + period + "S1| mode=1";
    QTest::newRow("other income") << "@qtsrhj" << "Tsrfymx " + period + "| mode=1";
    QTest::newRow("an expense item") << "fyF03" << "Tsrfymx " + period + "F03| mode=2";
    QTest::newRow("expenses") << "@fyhj" << "Tsrfymx " + period + "| mode=2";
    QTest::newRow("income total") << "@srhj" << "";
    QTest::newRow("expenditure total") << "@zchj" << "";
    QTest::newRow("profit") << "@lr" << "";
  }
  void drills() {
    QFETCH(QString, code);
    QFETCH(QString, opened);
    QStringList seen;
    for (const char* name : {"Tmldjcx", "Tthcjmxz", "Tdwjhtj", "Txscbfx", "Tsrfymx"})
      register_window_show(name, [&seen, name] {
        seen << QString("%1 %2|%3|%4|%5 mode=%6%7")
                    .arg(name, para1, para2, para3, para8)
                    .arg(open_mode)
                    .arg(QString(name) == "Tdwjhtj" ? QString(" sub=%1").arg(open_submode) : QString());
      });
    Tjyqktj w;
    show(w);
    go_to(w, code);
    para3 = para8 = "left over";
    open_mode = open_submode = 0;
    QCOMPARE(w.detail(), !opened.isEmpty());
    QCOMPARE(seen.join(';'), opened);
  }

  // A batch moved in the purchase-return ledger opened from its row changes
  // that row alone; the totals follow when computed again.
  void follows_a_batch_move() {
    register_window_show("Tthcjmxz", [] { shell::return_cost_moved(-10); });
    Tjyqktj w;
    show(w);
    go_to(w, "@th");
    QVERIFY(w.detail());
    const QString after = statement(w.rows());
    QVERIFY2(after.contains("@th -5 |") && after.startsWith("@srhj 390 |") && after.endsWith("@lr 284"),
             qPrintable(after));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the business result of
  // the book.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    Tjyqktj w;
    w.resize(700, 560);
    show(w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setGeometry(200, 60, 700, 760);
    w.activateWindow();
    go_to(w, "@th");
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tjyqktj.png"));
  }
};

TALLYRA_TEST_MAIN(BusinessResultTest)
#include "dbtest_business_result.moc"
