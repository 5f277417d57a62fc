// 库存商品明细账: which rows a document of each stock kind gives in the
// all-warehouse, one-warehouse and batch ledgers (both sides of transfers and
// assemblies, each line in the warehouse its save recorded, else its own,
// else its header's, whatever KG22/KG23 say; movements left to a pending
// document, never drafts or pending rows), with "库存余量" summing to the
// received less the issued; reversed documents and their copies red and
// hidden together, the balance worked out again; prices and values 0 without
// the cost right; a batch told by its number, production date and the price
// of the source's own column; the modes' captions, opening lines, columns
// and print keys; documents opened in mode 3; every row source read through
// an index.
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include "ledgers/register.h"
#include "ledgers/stock/tkcmxz.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

namespace {

// Lies inside the March 2026 period that show() sets, so a document with the default date is
// always within the ledger's range.
const QDate kDay(2026, 3, 10);
// Must stay the same day as the default scrq of Line. show() passes it as the batch's production
// date, and a batch ledger lists a line only when the two dates agree.
const QString kMade = QStringLiteral("2026-02-01");

// The three prices default to 2, the price show() passes for a batch, so a default line is found
// whichever of these columns its table is matched by. The quantity 5 is what the "5/0" and "0/5"
// expectations count on.
struct Line {
  QString ph = QStringLiteral("P1");
  QVariant scrq = db::date_text(QDate(2026, 2, 1));
  double sl = 5, dj = 2, zkdj = 2, cbjj = 2;
  QString ckbm;
  QString gzckbm;   // the warehouse the save posted it in; empty: saved before lines recorded it
  // Used for the zzcx rows: 0 is a part taken from the header's first warehouse, 1 a product put
  // into the second.
  int rkckbz = -1;  // -1: the table has none
};

// The defaults describe a posted kind 1 document of warehouse A. The tests set hcbz on both a
// reversed document and its copy, and hcd on the copy only.
struct Doc {
  int kind = 1;
  QString ckbm = QStringLiteral("A"), ckbm2;
  int draft = 0, inOut = 0, hcbz = 0, hcd = 0;
  QDate rq = kDay;
};

}  // namespace

class TkcmxzTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<shell::ScriptedPrompter> prompts;
  db::Connection& c() { return set->db(); }
  // QtTest runs all slots and data rows on one object and nothing resets this counter, so ids keep
  // growing from test to test. Compare with the id doc() returns, not with a fixed number.
  qint64 nextId = 100;

  // Writes one header and its lines straight into the tables, without the program's own save, and
  // returns the header id. No stock figure is changed, so opening quantities stay as init() set
  // them.
  qint64 doc(const QString& table, const Doc& d, const QString& goods, const QList<Line>& lines) {
    const qint64 id = nextId++;
    // Eleven values are bound and the header amount is a literal 0. An empty second warehouse is
    // bound as a null string, not as empty text.
    c().exec("insert into prindx (id,rq,djbh,djlx,zy,ckbm,ckbm2,draft,in_out_flag,hcbz,hcd,je) "
             "values (?,?,?,?,?,?,?,?,?,?,?,0)",
             {id, db::date_text(d.rq), QStringLiteral("NO-%1").arg(id), d.kind, QStringLiteral("摘要%1").arg(id), d.ckbm,
              d.ckbm2.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(d.ckbm2), d.draft, d.inOut, d.hcbz,
              d.hcd});
    int hh = 0;
    for (const Line& l : lines) {
      // Columns and values grow side by side from here on; each addition to one list needs its
      // partner in the other at the same position, as the statement is built from both.
      QStringList cols{"id", "hh", "spbm", "sl", "dj", "je", "ph", "scrq"};
      QVariantList v{id, ++hh, goods, l.sl, l.dj, l.sl * l.dj, l.ph, l.scrq};
      // Only these six tables are given the discounted price and amount. For the others the zkdj
      // of a Line is dropped without notice.
      const bool priced = table == "jhd" || table == "jhthd" || table == "xsd" || table == "xsthd" || table == "lsd" ||
                          table == "lsthd";
      if (priced) {
        cols << "zkdj" << "zkje";
        v << l.zkdj << l.sl * l.zkdj;
      }
      // A cbjj set for a table outside this list is likewise not written, so lld, for example,
      // carries its price in dj alone.
      if (priced || table == "chyk" || table == "chtj" || table == "wtfh" || table == "wtth" || table == "wtjs") {
        cols << "cbjj";
        v << l.cbjj;
      }
      // An empty code leaves the column out of the insert altogether, which stands for a line that
      // names no warehouse of its own.
      if (!l.ckbm.isEmpty()) {
        cols << "ckbm";
        v << l.ckbm;
      }
      // Left out in the same way, which makes the line one from before saves recorded the
      // warehouse; the ledger then goes by the line's ckbm, and failing that by the header.
      if (!l.gzckbm.isEmpty()) {
        cols << "gzckbm";
        v << l.gzckbm;
      }
      if (l.rkckbz >= 0) {
        cols << "rkckbz";
        v << QString::number(l.rkckbz);
      }
      // Only the table and column names go into the text; the values are bound. A default jhd line
      // has 8 common columns plus zkdj, zkje and cbjj, hence 11 placeholders.
      c().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(table, cols.join(','), QStringList(cols.size(), "?").join(',')),
               v);
    }
    return id;
  }

  // Shows the ledger as the callers do.
  void show(Tkcmxz& w, const QString& goods, const QString& warehouse, const QString& batch = "@@@@@@",
            const QString& made = kMade, double price = 2) {
    // FormShow() takes its parameters from these shared variables, so all seven are set on each
    // call and nothing from an earlier showing is carried over. An empty para4 means all
    // warehouses, and "@@@@@@" in para5 means no batch.
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = goods;
    para4 = warehouse;
    para5 = batch;
    para6 = made;
    result_price = price;
    w.FormShow();
  }
  static QString moves(Tkcmxz& w) {
    while (w.list.canFetchMore()) w.list.fetchMore();
    // Each row becomes "received/issued", so a transfer seen from all warehouses reads "0/5;5/0".
    // An empty result means no rows, which differs from "0/0", a listed row that moved nothing.
    // The rows were fetched to the end above, as rowCount() counts just the loaded ones.
    QStringList out;
    for (int r = 0; r < w.list.rowCount(); ++r)
      out << QString::number(db::to_double(w.list.value(r, "rksl"))) + "/" +
                 QString::number(db::to_double(w.list.value(r, "cksl")));
    return out.join(';');
  }
  // Call it after moves(), which has loaded all rows; the document number's footer is compared
  // with the loaded row count. A failed QCOMPARE here leaves only this helper, and the calling
  // test runs on although it is marked failed.
  static void footers_add_up(Tkcmxz& w) {
    QCOMPARE(w.total("kcsl"), w.total("rksl") - w.total("cksl"));
    QCOMPARE(w.dxDBGrid1->footerText("djbh"), QString::number(w.list.rowCount()));
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    prompts = std::make_unique<shell::ScriptedPrompter>();
    load_settings();
    set_current_rights(shell::all_rights());
    // The ledger's cost right is steered through bz28 of this operator row, which
    // reversed_and_costs() updates; czy_id below has to name the same id.
    c().exec("insert into czyxx (id,name,mm,bz28) values (7,'张三','',1)");
    czy_id = 7;
    c().exec("insert into ckbm (ckbm,ckmc) values ('A','一号库'),('B','二号库')");
    // The openings differ by source: 12.5 on the goods record, 7.25 for A and 1 for B. The
    // warehouses add up to 8.25, so modes() can tell which figure the opening line came from.
    c().exec("insert into spbm (spbm,spmc,qckcsl) values ('G','螺丝',12.5)");
    c().exec("insert into sptz (ckbm,spbm,sl,qcsl) values ('A','G',0,7.25),('B','G',0,1)");
  }
  void cleanup() {
    // The ledger shows no messages of its own; a database error would be one.
    QCOMPARE(prompts->messages().join('|'), QString());
    prompts.reset();
    shell::clear_windows();
    clear_document_windows();
    // sources() ends with both switches on, and they are global, so they would reach the next test
    // if they were not put back here.
    sys_config.KG[22] = sys_config.KG[23] = false;
    czy_id = 0;
    set.reset();
  }

  // Each row describes one document and the moves() text expected from three ledgers: all
  // warehouses, A and B. The header's warehouse is A in every case.
  void sources_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rkckbz");
    QTest::addColumn<QString>("lineWarehouse");
    QTest::addColumn<int>("draft");
    QTest::addColumn<int>("inOut");
    QTest::addColumn<QString>("posted");  // the line's gzckbm
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("inA");
    QTest::addColumn<QString>("inB");
    const QString in = "5/0", out = "0/5";
    QTest::newRow("jhd") << "jhd" << 1 << -1 << "" << 0 << 0 << "A" << in << in << "";
    QTest::newRow("jhd line of B posted in B") << "jhd" << 1 << -1 << "B" << 0 << 0 << "B" << in << "" << in;
    // The recorded warehouse wins over the one the line names: gzckbm A and ckbm B list the line
    // in A and leave B empty.
    QTest::newRow("jhd line naming B posted in A") << "jhd" << 1 << -1 << "B" << 0 << 0 << "A" << in << in << "";
    // With nothing recorded, the line's own B comes before the header's A.
    QTest::newRow("older jhd line of its own") << "jhd" << 1 << -1 << "B" << 0 << 0 << "" << in << "" << in;
    QTest::newRow("older jhd line without") << "jhd" << 1 << -1 << "" << 0 << 0 << "" << in << in << "";
    // in_out_flag 1 leaves the movement to a later document: the row is still listed, but with 0
    // received and 0 issued.
    QTest::newRow("jhd to a pending receipt") << "jhd" << 1 << -1 << "" << 0 << 1 << "" << "0/0" << "0/0" << "";
    QTest::newRow("jhd checked, moved at once") << "jhd" << 1 << -1 << "" << 0 << 0 << "A" << in << in << "";
    QTest::newRow("jhthd") << "jhthd" << 2 << -1 << "" << 0 << 0 << "A" << out << out << "";
    QTest::newRow("xsd") << "xsd" << 4 << -1 << "" << 0 << 0 << "A" << out << out << "";
    QTest::newRow("xsd line of B posted in B") << "xsd" << 4 << -1 << "B" << 0 << 0 << "B" << out << "" << out;
    QTest::newRow("xsd line naming B posted in A") << "xsd" << 4 << -1 << "B" << 0 << 0 << "A" << out << out << "";
    QTest::newRow("older xsd line of its own") << "xsd" << 4 << -1 << "B" << 0 << 0 << "" << out << "" << out;
    QTest::newRow("xsd to a pending issue") << "xsd" << 4 << -1 << "" << 0 << 1 << "" << "0/0" << "0/0" << "";
    QTest::newRow("xsthd") << "xsthd" << 5 << -1 << "" << 0 << 0 << "A" << in << in << "";
    QTest::newRow("lsd") << "lsd" << 7 << -1 << "" << 0 << 0 << "A" << out << out << "";
    QTest::newRow("older lsd line of its own") << "lsd" << 7 << -1 << "B" << 0 << 0 << "" << out << "" << out;
    QTest::newRow("lsthd") << "lsthd" << 8 << -1 << "" << 0 << 0 << "A" << in << in << "";
    QTest::newRow("lld") << "lld" << 9 << -1 << "" << 0 << 0 << "A" << out << out << "";
    QTest::newRow("tld") << "tld" << 10 << -1 << "" << 0 << 0 << "" << in << in << "";
    QTest::newRow("ccprk") << "ccprk" << 11 << -1 << "" << 0 << 0 << "A" << in << in << "";
    QTest::newRow("ccpck") << "ccpck" << 40 << -1 << "" << 0 << 0 << "" << out << out << "";
    QTest::newRow("bsd") << "bsd" << 12 << -1 << "" << 0 << 0 << "A" << out << out << "";
    QTest::newRow("byd") << "byd" << 13 << -1 << "" << 0 << 0 << "" << in << in << "";
    // The transfer's line records the warehouse it left; it arrives in the second.
    QTest::newRow("chyk A to B") << "chyk" << 14 << -1 << "" << 0 << 0 << "A" << out + ";" + in << out << in;
    QTest::newRow("older chyk A to B") << "chyk" << 14 << -1 << "" << 0 << 0 << "" << out + ";" + in << out << in;
    // One line gives two rows in the same warehouse, 5 out and 5 in, so A's quantity does not
    // change and B shows nothing.
    QTest::newRow("chtj") << "chtj" << 15 << -1 << "" << 0 << 0 << "A" << out + ";" + in << out + ";" + in << "";
    QTest::newRow("zzcx part consumed") << "zzcx" << 16 << 0 << "" << 0 << 0 << "A" << out << out << "";
    QTest::newRow("zzcx product made") << "zzcx" << 16 << 1 << "" << 0 << 0 << "B" << in << "" << in;
    // Without a recorded warehouse, the finished product falls back on the header's second
    // warehouse, not the first.
    QTest::newRow("older zzcx product made") << "zzcx" << 16 << 1 << "" << 0 << 0 << "" << in << "" << in;
    QTest::newRow("jjd") << "jjd" << 17 << -1 << "" << 0 << 0 << "A" << in << in << "";
    QTest::newRow("jjhcd") << "jjhcd" << 18 << -1 << "" << 0 << 0 << "" << out << out << "";
    QTest::newRow("jcd") << "jcd" << 19 << -1 << "" << 0 << 0 << "A" << out << out << "";
    QTest::newRow("jchrd") << "jchrd" << 20 << -1 << "" << 0 << 0 << "" << in << in << "";
    QTest::newRow("wtfh") << "wtfh" << 28 << -1 << "" << 0 << 0 << "A" << out << out << "";
    QTest::newRow("wtth") << "wtth" << 30 << -1 << "" << 0 << 0 << "" << in << in << "";
    QTest::newRow("wtjs moves nothing") << "wtjs" << 29 << -1 << "" << 0 << 0 << "" << "" << "" << "";
    // draft 1 here and draft 3 in the next two rows keep the document out of the ledger entirely,
    // unlike in_out_flag 1, which leaves a 0/0 row.
    QTest::newRow("draft jhd") << "jhd" << 1 << -1 << "" << 1 << 0 << "" << "" << "" << "";
    QTest::newRow("pending ccprk") << "ccprk" << 11 << -1 << "" << 3 << 0 << "" << "" << "" << "";
    QTest::newRow("pending ccpck") << "ccpck" << 40 << -1 << "" << 3 << 0 << "" << "" << "" << "";
  }
  // One document of the row's kind (header warehouse A, second warehouse B)
  // in the ledgers of all warehouses, of A and of B, and in the batch
  // ledgers of A and B, which list what the warehouse ledgers list; the
  // same with the multi-warehouse switches off and on.
  void sources() {
    QFETCH(QString, table);
    QFETCH(int, kind);
    QFETCH(int, rkckbz);
    QFETCH(QString, lineWarehouse);
    QFETCH(int, draft);
    QFETCH(int, inOut);
    QFETCH(QString, posted);
    QFETCH(QString, all);
    QFETCH(QString, inA);
    QFETCH(QString, inB);
    Doc d;
    d.kind = kind;
    d.draft = draft;
    d.inOut = inOut;
    // Kinds 14 and 16 have a second side, and their rows expect it in B.
    if (kind == 14 || kind == 16) d.ckbm2 = "B";
    Line l;
    l.ckbm = lineWarehouse;
    l.gzckbm = table == "wtjs" ? QString() : posted;
    l.rkckbz = rkckbz;
    doc(table, d, "G", {l});
    // Another goods item's line never shows.
    doc(table, d, "H", {l});

    // One window serves all ten showings of a data row, five for each switch setting, so
    // FormShow() must also clear the mode and rows of the showing before.
    Tkcmxz w;
    const QHash<QString, QString> expected = {{"", all}, {"A", inA}, {"B", inB}};
    for (bool switches : {false, true}) {
      sys_config.KG[22] = sys_config.KG[23] = switches;
      for (const QString& wh : {QString(), QString("A"), QString("B")}) {
        show(w, "G", wh);
        QCOMPARE(moves(w), expected[wh]);
        footers_add_up(w);
        // A batch belongs to one warehouse, so the all-warehouse case has no batch ledger to
        // compare.
        if (wh.isEmpty()) continue;
        show(w, "G", wh, "P1");
        QVERIFY(w.batch_mode());
        QCOMPARE(moves(w), expected[wh]);
        footers_add_up(w);
      }
    }
  }

  // Prices and amounts are listed per row in the order receipt, bill, copy. With the cost right
  // the amounts are 10 x 3 = 30, 4 x 2.5 = 10 taken off, and the same 10 put back, which totals
  // 30. A single warehouse's ledger gives 0 amounts even with the right.
  void reversed_and_costs_data() {
    QTest::addColumn<bool>("costRight");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("prices");
    QTest::addColumn<QString>("amounts");
    QTest::addColumn<double>("amount");
    QTest::newRow("all, cost right") << true << "" << "3,2.5,2.5" << "30,-10,10" << 30.0;
    QTest::newRow("all, no cost right") << false << "" << "0,0,0" << "0,0,0" << 0.0;
    QTest::newRow("warehouse, cost right") << true << "A" << "3,2.5,2.5" << "0,0,0" << 0.0;
  }
  // A receipt of 10 at 3, a bill of 4 at cost 2.5 reversed by its copy: both
  // red, hidden together; the net change stays 10.
  void reversed_and_costs() {
    QFETCH(bool, costRight);
    QFETCH(QString, warehouse);
    QFETCH(QString, prices);
    QFETCH(QString, amounts);
    QFETCH(double, amount);
    c().exec("update czyxx set bz28=? where id=7", {costRight ? 1 : 0});
    Line in;
    in.sl = 10;
    // Only the discounted price is 3; dj and cbjj stay at 2, so the expected 3 shows which column
    // a receipt's price comes from.
    in.zkdj = 3;
    doc("jhd", Doc{}, "G", {in});
    Line out;
    out.sl = 4;
    out.cbjj = -2.5;  // an issue's cost shows as its absolute value
    Doc bill;
    bill.kind = 4;
    bill.hcbz = 1;
    doc("xsd", bill, "G", {out});
    // The copy repeats the bill with the quantity negated. It stays on the issued side as 0/-4 and
    // is not turned into a receipt of 4.
    out.sl = -4;
    bill.hcd = 1;
    doc("xsd", bill, "G", {out});

    Tkcmxz w;
    show(w, "G", warehouse);
    QCOMPARE(moves(w), QString("10/0;0/4;0/-4"));
    QStringList p, a, q;
    for (int r = 0; r < 3; ++r) {
      p << QString::number(db::to_double(w.list.value(r, "cbjj")));
      a << QString::number(db::to_double(w.list.value(r, "je")));
      q << QString::number(db::to_double(w.list.value(r, "kcsl")));
    }
    QCOMPARE(p.join(','), prices);
    QCOMPARE(a.join(','), amounts);
    // kcsl holds each row's own change, not a running balance; the balance is the footer's sum, 10
    // - 4 + 4 = 10.
    QCOMPARE(q.join(','), QString("10,-4,4"));
    QCOMPARE(w.total("je"), amount);
    // An ordinary row returns no foreground at all, so the grid's default colour applies; only the
    // bill and its copy carry a red brush.
    QVERIFY(!w.list.data(w.list.index(0, 0), Qt::ForegroundRole).isValid());
    for (int r : {1, 2})
      QCOMPARE(w.list.data(w.list.index(r, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    footers_add_up(w);
    QCOMPARE(w.total("kcsl"), 10.0);

    // setChecked() does not emit clicked(), so the click handler is called directly. The totals
    // must not move, because the two hidden rows cancel out.
    w.CheckBox1->setChecked(true);
    w.CheckBox1Click();
    QCOMPARE(moves(w), QString("10/0"));
    QCOMPARE(w.total("kcsl"), 10.0);
    QCOMPARE(w.total("je"), amount);
    footers_add_up(w);
    // A new showing lists them again.
    show(w, "G", warehouse);
    QVERIFY(!w.CheckBox1->isChecked());
    QCOMPARE(w.list.rowCount(), 3);
  }

  // The batch asked for costs 2. In the receipt and bill rows 2 and 9 are spread over the price
  // columns, so a line is listed only if the column its table is matched by holds the 2.
  void batch_lines_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ph");
    QTest::addColumn<QString>("scrq");
    QTest::addColumn<double>("dj");
    QTest::addColumn<double>("zkdj");
    QTest::addColumn<double>("cbjj");
    QTest::addColumn<QString>("made");
    QTest::addColumn<bool>("listed");
    QTest::newRow("receipt by its discounted price") << "jhd" << 1 << "P1" << kMade << 9.0 << 2.0 << 9.0 << kMade << true;
    QTest::newRow("receipt not by its price") << "jhd" << 1 << "P1" << kMade << 2.0 << 9.0 << 2.0 << kMade << false;
    QTest::newRow("bill by its cost") << "xsd" << 4 << "P1" << kMade << 9.0 << 9.0 << 2.0 << kMade << true;
    QTest::newRow("bill not by its price") << "xsd" << 4 << "P1" << kMade << 2.0 << 2.0 << 9.0 << kMade << false;
    QTest::newRow("requisition by its price") << "lld" << 9 << "P1" << kMade << 2.0 << 0.0 << 0.0 << kMade << true;
    QTest::newRow("another batch number") << "lld" << 9 << "P2" << kMade << 2.0 << 0.0 << 0.0 << kMade << false;
    QTest::newRow("another production date") << "lld" << 9 << "P1" << "2026-02-02" << 2.0 << 0.0 << 0.0 << kMade << false;
    // An empty scrq is stored as null and has to match an empty production date; the next row
    // checks that a dated line does not.
    QTest::newRow("no production date") << "lld" << 9 << "P1" << "" << 2.0 << 0.0 << 0.0 << "" << true;
    QTest::newRow("dated line, batch without date") << "lld" << 9 << "P1" << kMade << 2.0 << 0.0 << 0.0 << "" << false;
  }
  void batch_lines() {
    QFETCH(QString, table);
    QFETCH(int, kind);
    QFETCH(QString, ph);
    QFETCH(QString, scrq);
    QFETCH(double, dj);
    QFETCH(double, zkdj);
    QFETCH(double, cbjj);
    QFETCH(QString, made);
    QFETCH(bool, listed);
    Line l;
    l.ph = ph;
    l.scrq = scrq.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                            : QVariant(db::date_text(QDate::fromString(scrq, "yyyy-MM-dd")));
    l.dj = dj;
    l.zkdj = zkdj;
    l.cbjj = cbjj;
    Doc d;
    d.kind = kind;
    doc(table, d, "G", {l});
    Tkcmxz w;
    show(w, "G", "A", "P1", made, 2);
    QCOMPARE(w.list.rowCount(), listed ? 1 : 0);
    // The batch's warehouse only.
    show(w, "G", "B", "P1", made, 2);
    QCOMPARE(w.list.rowCount(), 0);
  }

  // Amounts and prices say whether those two columns are visible. The batch ledger hides both, a
  // single warehouse's ledger hides only the amounts, and every ledger with a warehouse shares one
  // print key.
  void modes_data() {
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<bool>("amounts");
    QTest::addColumn<bool>("prices");
    QTest::addColumn<QString>("key");
    QTest::newRow("all warehouses") << "" << "@@@@@@" << "库存商品明细账 期间2026-03-01至2026-03-31"
                                    << "商品名称：螺丝  全部仓库" << "期初数量：12.5" << true << true << "kcmxz";
    QTest::newRow("one warehouse") << "A" << "@@@@@@" << "库存商品明细账 期间2026-03-01至2026-03-31"
                                   << "商品名称：螺丝  仓库名称：一号库" << "期初数量：7.25" << false << true
                                   << "kcmxzck";
    QTest::newRow("batch") << "A" << "P1"
                           << "批次商品明细账 期间2026-03-01至2026-03-31 进价2.125 批号P1 生产日期2026-02-01"
                           << "商品名称：螺丝  仓库名称：一号库" << "期初数量：0" << false << false << "kcmxzck";
    // A code without a warehouse record still gives a one-warehouse ledger, with no warehouse name
    // in its line, an opening of 0 and no rows.
    QTest::newRow("unknown warehouse") << "Z" << "@@@@@@" << "库存商品明细账 期间2026-03-01至2026-03-31"
                                       << "商品名称：螺丝" << "期初数量：0" << false << true << "kcmxzck";
  }
  // Shown by name with the callers' parameters; the period's first and last
  // days are in it, the days around it not; the statement of the rows is
  // served by indexes.
  void modes() {
    QFETCH(QString, warehouse);
    QFETCH(QString, batch);
    QFETCH(QString, caption);
    QFETCH(QString, line);
    QFETCH(QString, opening);
    QFETCH(bool, amounts);
    QFETCH(bool, prices);
    QFETCH(QString, key);
    Line l;
    // The same value goes into result_price below, so the batch case finds the receipts and shows
    // 2.125 in its caption. The number is exact in binary, so no rounding comes into the match.
    l.dj = l.zkdj = l.cbjj = 2.125;
    // Of the four receipts only those of 1 and 31 March fall within the period, hence the 2 rows
    // expected below.
    for (const QDate& day : {QDate(2026, 2, 28), QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 4, 1)}) {
      Doc d;
      d.rq = day;
      doc("jhd", d, "G", {l});
    }
    ledgers::register_windows();
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "G";
    para4 = warehouse;
    para5 = batch;
    para6 = kMade;
    result_price = 2.125;
    test::ModalScript script;
    Tkcmxz* shown = nullptr;
    script.on("Tkcmxz", [&](QWidget* w) {
      shown = static_cast<Tkcmxz*>(w);
      QCOMPARE(shown->windowTitle(), caption);
      QCOMPARE(shown->Label1->text(), line);
      QCOMPARE(shown->Label2->text(), opening);
      QCOMPARE(shown->dxDBGrid1->isFieldVisible("je"), amounts);
      QCOMPARE(shown->dxDBGrid1->isFieldVisible("cbjj"), prices);
      QCOMPARE(shown->print_key(), key);
      QCOMPARE(shown->list.rowCount(), warehouse == "Z" ? 0 : 2);
      QCOMPARE(shown->size(), QSize(893, 602));
      // The window is modal: show_registered_window() returns only after it has been closed here.
      static_cast<QDialog*>(w)->reject();
    });
    QVERIFY(show_registered_window("Tkcmxz"));
    QVERIFY(script.done());
    QVERIFY(shown);
    QVariantList values;
    // rows_sql() fills values with the parameters of the statement it returns, so it has to run
    // before the plan is read. An empty plan text means no full scan was found.
    const QString sql = shown->rows_sql(values);
    QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }

  // 查看单据 opens the row's document in mode 3; a reversal made there reads
  // the ledger again and goes to its last row.
  void opens_documents() {
    Line l;
    // Two lines in one document make rows 0 and 1 with the same id, which puts the bill in row 2.
    const qint64 first = doc("jhd", Doc{}, "G", {l, l});
    Doc bill;
    bill.kind = 4;
    const qint64 second = doc("xsd", bill, "G", {l});
    qint64 opened = 0;
    int mode = 0;
    // Stands in for the document window of kind 4: it notes what it was opened with, then marks
    // the bill reversed and adds the negated copy.
    register_document_window(4, [&] {
      opened = open_id;
      mode = open_mode;
      c().exec("update prindx set hcbz=1 where id=?", {open_id});
      Doc copy = bill;
      copy.hcbz = copy.hcd = 1;
      Line back = l;
      back.sl = -5;
      doc("xsd", copy, "G", {back});
      // Tells the ledger that a reversal was made, so that it reads its rows again.
      return_value = "hc";
    });
    Tkcmxz w;
    show(w, "G", "");
    QCOMPARE(w.list.rowCount(), 3);
    QCOMPARE(w.current_value("id").toLongLong(), first);
    w.select_row(2);
    w.Button2Click();
    QCOMPARE(opened, second);
    QCOMPARE(sel_id, second);
    QCOMPARE(mode, 3);
    QCOMPARE(w.list.rowCount(), 4);
    // Rows count from 0, so the selection has moved from the bill in row 2 to the new copy in row
    // 3.
    QCOMPARE(w.current_row(), 3);
    QCOMPARE(moves(w), QString("5/0;5/0;0/5;0/-5"));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): a batch's ledger with
  // receipts, issues, a transfer and a reversed bill in red, on a real display.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    Line l;
    l.sl = 20;
    doc("jhd", Doc{}, "G", {l});
    Doc d;
    d.rq = kDay.addDays(2);
    d.kind = 9;
    l.sl = 3;
    doc("lld", d, "G", {l});
    d.kind = 4;
    // The mark stays on d for the copy as well, which only adds hcd and the negated quantity.
    d.hcbz = 1;
    l.sl = 4;
    doc("xsd", d, "G", {l});
    d.hcd = 1;
    l.sl = -4;
    doc("xsd", d, "G", {l});
    // A fresh Doc drops the reversal marks; otherwise the transfer would show as reversed too.
    d = Doc{};
    d.rq = kDay.addDays(5);
    d.kind = 14;
    // The transfer runs from B to A, so A's ledger shows it as 6 received. The balance comes to 20
    // - 3 - 4 + 4 + 6 - 1.5 = 21.5.
    d.ckbm = "B";
    d.ckbm2 = "A";
    l.sl = 6;
    doc("chyk", d, "G", {l});
    d = Doc{};
    d.rq = kDay.addDays(9);
    d.kind = 12;
    l.sl = 1.5;
    doc("bsd", d, "G", {l});
    ledgers::register_windows();
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    para3 = "G";
    para4 = "A";
    para5 = "P1";
    para6 = kMade;
    result_price = 2;
    Tkcmxz* w = shell::window<Tkcmxz>();
    // Queued before the window is shown, as show_registered_window() blocks; the timer fires
    // inside the modal loop. The locals captured by reference stay alive because the function has
    // not returned yet.
    QTimer::singleShot(0, [&] {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      w->activateWindow();
      w->select_row(1);
      shots::settle(300);
      QVERIFY(shots::shoot(dir + "/Tkcmxz_batch.png"));
      // Ends the modal loop; without it the test would wait at the call below.
      w->reject();
    });
    QVERIFY(show_registered_window("Tkcmxz"));
  }
};

TALLYRA_TEST_MAIN(TkcmxzTest)
#include "dbtest_tkcmxz.moc"
