// What the stored books decide, with a second workstation acting between
// this one's read and its save: a reversal and a batch change post each line
// in the warehouse its save recorded, whatever the multi-warehouse switches
// say now; the outgoing postings of goods costed by moving average take the
// average found at the save and keep it on the line; a reversal and a batch
// change take back what a line's posting moved, by the rule of the stock
// value it was posted under; a step on a document removed meanwhile refuses
// and writes nothing. The books check agrees after every case.
#include <QtTest>

#include <functional>
#include <memory>

#include "platform/text/numfmt.h"
#include "purchase/receipt/receipt_save.h"
#include "purchase/return/return_save.h"
#include "sales/bill/bill_save.h"
#include "sales/consignment/consign_save.h"
#include "sales/retail/retail_save.h"
#include "sales/return/return_save.h"
#include "schema/schema.h"
#include "shell/dialogs/batch_lines.h"
#include "shell/dialogs/tcfdj.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "tests/purchase/purchase_books.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"
#include "tests/support/posted_late.h"

using namespace stocktest;

namespace {

const QDateTime kDay(QDate(2026, 12, 10), QTime(0, 0));

QVariantMap priced_line(const QString& spbm, double sl, double price, double cbjj, const QString& ckbm = {},
                        const QString& ph = {}) {
  return {{"spbm", spbm}, {"spmc", "商品" + spbm}, {"sl", sl},          {"dj", price}, {"je", sl * price},
          {"zk", 1.0},    {"zkdj", price},        {"zkje", sl * price}, {"hsdj", price}, {"hsje", sl * price},
          {"ph", ph},     {"yyid", 0},            {"yyhh", 0},          {"cbjj", cbjj}, {"ckbm", ckbm}};
}

QVariantMap priced_header(const QString& partner, const QString& ckbm) {
  return {{"djbh", "preview"}, {"rq", kDay},          {"skrq", kDay},  {"dwbm", partner},
          {"ckbm", ckbm},      {"xjyhbm", QString()}, {"sfje", 0.0},   {"yhje", 0.0},
          {"zdr", "张三"},     {"djgs", "自定义"},    {"jsr", QString()}, {"bmbm", QString()}};
}

// A receipt of goods into `head` (each line into its own `own` with KG22),
// as the workstation holds the switch.
shell::SaveResult receive(const QString& head, const QList<QVariantMap>& lines) {
  purchase::Receipt r;
  r.header = priced_header("S1", head);
  r.lines = lines;
  if (auto f = purchase::check_receipt(r)) return {false, f->message};
  return purchase::save_receipt(r, {.partner_name = "供应商一"});
}

shell::SaveResult sell(const QString& head, const QList<QVariantMap>& lines, sales::BillSaveOptions o = {}) {
  sales::Bill b;
  b.header = priced_header("C1", head);
  b.lines = lines;
  sales::fill_bill(b);
  o.partner_code = "C1";
  o.partner_name = "客户一";
  return sales::save_bill(b, o);
}

shell::SaveResult return_purchase(const QList<QVariantMap>& lines) {
  purchase::ReturnDocument r;
  r.header = priced_header("S1", "W1");
  r.lines = lines;
  if (auto f = purchase::check_return(r)) return {false, f->message};
  return purchase::save_return(r, {.partner_name = "供应商一"});
}

shell::SaveResult return_sold(const QList<QVariantMap>& lines) {
  sales::Bill b;
  b.header = priced_header("C1", "W1");
  b.lines = lines;
  if (auto f = sales::check_sales_return(b)) return {false, f->message};
  return sales::save_sales_return(b, {.partner_code = "C1", .partner_name = "客户一"});
}

shell::SaveResult retail(const QList<QVariantMap>& lines) {
  sales::Bill b;
  b.header = priced_header("C1", "W1");
  b.header["xjyhbm"] = "01";
  b.lines = lines;
  if (auto f = sales::check_retail(b, sales::kRetailKind)) return {false, f->message};
  return sales::save_retail(b, sales::kRetailKind);
}

// A stock document of the kind out of W1 (into W2 for a transfer or an
// assembly), its lines as given.
shell::SaveResult stock_doc(int djlx, const QList<QVariantMap>& lines) {
  stock::StockDocument d;
  d.header = {{"djbh", "preview"}, {"rq", kDay}, {"djlx", djlx}, {"ckbm", "W1"}, {"zdr", "张三"}};
  if (stock::two_warehouses(djlx)) d.header["ckbm2"] = "W2";
  if (djlx == 28 || djlx == 19) d.header["dwbm"] = "C1";
  d.lines = lines;
  if (djlx == 28) {
    const shell::DocSpec& kind = *sales::consign_spec(28);
    if (auto f = sales::check_consignment(d, kind)) return {false, f->message};
    return sales::save_consignment(d, kind, false);
  }
  const shell::DocSpec& kind = *stock::stock_doc_spec(djlx);
  if (auto f = stock::check_stock_document(d, kind)) return {false, f->message};
  return stock::save_stock_document(d, kind);
}

// `sl` of goods out of W1 by the kind, the line typed at `cost` (the
// average its window read, or, with `typed`, a cost typed for goods without
// one).
shell::SaveResult issue(int djlx, const QString& spbm, double sl, double cost, bool typed = false) {
  QVariantMap l = priced_line(spbm, sl, 30, cost);
  if (typed) l[kCostTyped] = true;
  switch (djlx) {
    case 4: return sell("W1", {l});
    case 7: return retail({l});
    case 28: return stock_doc(28, {l});
    case 9: return stock_doc(9, {{{"spbm", spbm}, {"sl", sl}, {"dj", cost}, {"je", sl * cost}}});
    case 14:
      return stock_doc(14, {{{"spbm", spbm}, {"sl", sl}, {"cbjj", cost}, {"dj", cost}, {"je", sl * cost}}});
    case 15:  // to a new cost of 12
      return stock_doc(15, {{{"spbm", spbm}, {"sl", sl}, {"cbjj", cost}, {"dj", 12.0}, {"je", sl * 12}}});
    case 19:
      return stock_doc(19, {{{"spbm", spbm}, {"sl", sl}, {"dj", cost}, {"je", sl * cost}}});
    case 16:
      return stock_doc(16, {{{"spbm", spbm}, {"sl", sl}, {"dj", cost}, {"je", sl * cost}, {"rkckbz", "0"}},
                            {{"spbm", "P"}, {"sl", 1.0}, {"dj", 100.0}, {"je", 100.0}, {"rkckbz", "1"}}});
  }
  return {};
}

QString warehouses(const QString& spbm) {
  return rows_text({QStringLiteral("select ckbm,sl from sptz where spbm='%1' and sl<>0 order by ckbm").arg(spbm)});
}

// The issuing line tables by kind, with the cost each line left at.
struct Issuing {
  int djlx;
  const char* table;
  const char* cost;
  const char* which;
};
const Issuing kIssuing[] = {{2, "jhthd", "cbjj", ""}, {4, "xsd", "cbjj", ""},  {7, "lsd", "cbjj", ""},
                            {28, "wtfh", "cbjj", ""}, {9, "lld", "dj", ""},    {14, "chyk", "cbjj", ""},
                            {16, "zzcx", "dj", " and rkckbz='0'"}};

shell::ReversalResult reverse(int djlx, qint64 id) {
  switch (djlx) {
    case 1: return purchase::reverse_receipt(id);
    case 2: return purchase::reverse_return(id);
    case 4:
    case 7: return sales::reverse_bill(id);
    case 5: return sales::reverse_sales_return(id);
    case 28: return sales::reverse_consignment(id, djlx);
  }
  return stock::reverse_stock_document(id, djlx);
}

}  // namespace

class StoredBooksTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<TDM1> other_;
  db::Connection& c() { return set->db(); }

  // The other workstation: its own session on the set, its own operator.
  void as_other(const std::function<void()>& fn) {
    TDM1* const me = DM1;
    const int id = czy_id;
    czy_id = 8;
    DM1 = other_.get();
    fn();
    DM1 = me;
    czy_id = id;
  }
  // The other workstation turns a multi-warehouse switch in 系统配置; this
  // one has read it since.
  void other_switches(int kg, bool on) {
    as_other([&] { account_db().exec(QStringLiteral("update xtpz set KG%1=? where ID=1").arg(kg), {on ? 1 : 0}); });
    sys_config.KG[kg] = on;
  }
  // The drafts finished and pending documents posted, for the check.
  const QString kPostedLate = QStringLiteral("stored_posted_late");
  void books_agree() {
    test::posted_late_table(c(), kPostedLate);
    const QList<test::BooksViolation> v = test::check_books(c(), {}, {}, {}, kPostedLate);
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }
  // Document `id` as a version before issues moved the stock value at cost
  // left it: each line issued at a negative unit cost took the value down by
  // its absolute amount, twice its amount below what it took now, and the
  // upgrade marked it.
  void posted_before(int djlx, qint64 id) {
    for (const Issuing& k : kIssuing) {
      if (k.djlx != djlx) continue;
      const QString lines = QStringLiteral(" where id=? and %1<=-0.0000005%2").arg(k.cost, k.which);
      const QList<QVariantMap> rows =
          shell::read_rows(QStringLiteral("select spbm, sl, %1 as cost from %2").arg(k.cost, k.table) + lines, {id});
      for (const QVariantMap& r : rows) {
        const double cost = shell::number_of(r, "cost");
        const double less = 2 * text::round_to(shell::number_of(r, "sl") * cost, 4);
        c().exec("update spbm set kcje=kcje+?, cbjj=case when round(kcje+?,6)=0 then 0 when round(kcsl,6)=0 then "
                 "cast(? as double precision) else round((kcje+?)/kcsl,6) end where spbm=?",
                 {less, less, cost, less, shell::text_of(r, "spbm")});
      }
      c().exec(QStringLiteral("update %1 set jdzbz=1").arg(k.table) + lines, {id});
    }
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    add_warehouse("W2");
    add_goods("P", kAverage);
    add_goods("Z", kAverage);
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C1','客户一')");
    other_ = std::make_unique<TDM1>();
    const QString dataDir = set->folder() + "/data";
    QString error;
    QVERIFY2(other_->ADOConnection1.open(schema::account_set_params(test::master_params(dataDir), dataDir, set->code()),
                                         &error),
             qPrintable(error));
  }
  void cleanup() {
    other_.reset();
    set.reset();
  }

  // A document saved with a switch one way and reversed after the other
  // workstation turned it: the goods go back where they left (or came in),
  // and a line saved before lines recorded it goes by its own warehouse,
  // else the header's.
  void reversal_posts_where_the_save_did_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("on");      // KG22 (receipt) or KG23 (bill) at the save
    QTest::addColumn<QString>("head");  // the header's warehouse
    QTest::addColumn<QString>("own");   // the line's own
    QTest::addColumn<bool>("older");    // the line saved before it recorded its warehouse
    QTest::addColumn<QString>("saved");
    QTest::newRow("bill, line W2 under W1, switch off since") << "bill" << true << "W1" << "W2" << false << "W1|10|\nW2|8|\n--\n";
    QTest::newRow("bill, no header warehouse") << "bill" << true << "" << "W2" << false << "W1|10|\nW2|8|\n--\n";
    QTest::newRow("bill, switch on since") << "bill" << false << "W1" << "" << false << "W1|8|\nW2|10|\n--\n";
    QTest::newRow("bill, line naming W2 posted in W1") << "bill" << false << "W1" << "W2" << false << "W1|8|\nW2|10|\n--\n";
    QTest::newRow("receipt, switch on since") << "receipt" << false << "W1" << "" << false << "W1|12|\nW2|10|\n--\n";
    QTest::newRow("receipt, line W2 under W1") << "receipt" << true << "W1" << "W2" << false << "W1|10|\nW2|12|\n--\n";
    QTest::newRow("older bill line of its own") << "bill" << true << "W1" << "W2" << true << "W1|10|\nW2|8|\n--\n";
    QTest::newRow("older bill line without") << "bill" << false << "W1" << "" << true << "W1|8|\nW2|10|\n--\n";
  }
  void reversal_posts_where_the_save_did() {
    QFETCH(QString, kind);
    QFETCH(bool, on);
    QFETCH(QString, head);
    QFETCH(QString, own);
    QFETCH(bool, older);
    QFETCH(QString, saved);
    for (const QString w : {"W1", "W2"}) QVERIFY(receive(w, {priced_line("A", 10, 10, 0)}).ok);
    const int kg = kind == "bill" ? 23 : 22;
    sys_config.KG[kg] = on;
    const auto done = kind == "bill" ? sell(head, {priced_line("A", 2, 30, 10, own)})
                                     : receive(head, {priced_line("A", 2, 10, 0, own)});
    QVERIFY2(done.ok, qPrintable(done.message));
    QCOMPARE(warehouses("A"), saved);
    const QString table = kind == "bill" ? "xsd" : "jhd";
    QCOMPARE(c().scalar(QStringLiteral("select gzckbm from %1 where id=?").arg(table), {done.id}).toString(),
             QString(on ? own : head));
    if (older) c().exec(QStringLiteral("update %1 set gzckbm=null where id=?").arg(table), {done.id});
    other_switches(kg, !on);
    const auto back = kind == "bill" ? sales::reverse_bill(done.id) : purchase::reverse_receipt(done.id);
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(warehouses("A"), QString("W1|10|\nW2|10|\n--\n"));
    books_agree();
  }

  // 调整批次成本 and 拆分数量 of a line a bill issued from W2 under a W1
  // header with KG23, after the switch went off: the batches of W2 move, and
  // both parts of a split line keep W2.
  void batch_actions_stay_where_the_line_was_posted() {
    for (const QString w : {"W1", "W2"}) QVERIFY(receive(w, {priced_line("B", 5, 7, 0, {}, "P1")}).ok);
    QVERIFY(receive("W2", {priced_line("B", 5, 9, 0, {}, "P2")}).ok);
    sys_config.KG[23] = true;
    const auto sold = sell("W1", {priced_line("B", 2, 30, 7, "W2", "P1")});
    QVERIFY2(sold.ok, qPrintable(sold.message));
    other_switches(23, false);
    shell::BatchLine l;
    QVERIFY(shell::read_batch_line(4, sold.id, 1, l));
    QCOMPARE(l.ckbm, QString("W2"));
    QVERIFY(shell::move_line_batch(l, {.cost = 9, .ph = "P2"}));
    QCOMPARE(rows_text({"select ckbm,ph,sl from sppctz where sl<>0 order by ckbm,ph"}),
             QString("W1|P1|5|\nW2|P1|5|\nW2|P2|3|\n--\n"));
    QVERIFY(shell::read_batch_line(4, sold.id, 1, l));
    shell::split_document_line(c(), l, 1, 1);
    QCOMPARE(rows_text({QStringLiteral("select hh,sl,gzckbm from xsd where id=%1 order by hh").arg(sold.id)}),
             QString("1|1|W2|\n2|1|W2|\n--\n"));
    const auto back = sales::reverse_bill(sold.id);
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(warehouses("B"), QString("W1|5|\nW2|10|\n--\n"));
    books_agree();
  }

  // 20 A in W1 at 10, a line of 10 typed at that cost; meanwhile the other
  // workstation receives 20 at 25 (average 17.5). The posting takes the
  // average it finds and the line keeps it.
  void issues_take_the_average_found_data() {
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("stored");  // the line's cost and amount as stored
    QTest::addColumn<QString>("goods");   // A's quantity and value after it
    const QString left = "30|525|17.5|\n--\n";
    QTest::newRow("sales bill") << 4 << "select cbjj,cbje from xsd" << left;
    QTest::newRow("retail bill") << 7 << "select cbjj,cbje from lsd" << left;
    QTest::newRow("consignment dispatch") << 28 << "select cbjj,cbje from wtfh" << left;
    QTest::newRow("requisition") << 9 << "select dj,je from lld" << left;
    QTest::newRow("transfer") << 14 << "select cbjj,je from chyk" << "40|700|17.5|\n--\n";
    QTest::newRow("assembly's consumed line") << 16 << "select dj,je from zzcx where rkckbz='0'" << left;
    QTest::newRow("lend") << 19 << "select dj,je from jcd" << left;
    // The line's new cost and amount stay; the value gains 10 × (12 − 17.5).
    QTest::newRow("price adjustment") << 15 << "select cbjj,sl*cbjj from chtj" << "40|645|16.125|\n--\n";
  }
  void issues_take_the_average_found() {
    QFETCH(int, djlx);
    QFETCH(QString, stored);
    QFETCH(QString, goods);
    QVERIFY(receive("W1", {priced_line("A", 20, 10, 0)}).ok);
    as_other([] { QVERIFY(receive("W1", {priced_line("A", 20, 25, 0)}).ok); });
    const auto done = issue(djlx, "A", 10, 10);
    QVERIFY2(done.ok, qPrintable(done.message));
    QCOMPARE(rows_text({stored}), QString("17.5|175|\n--\n"));
    QCOMPARE(rows_text({"select kcsl,kcje,cbjj from spbm where spbm='A'"}), goods);
    if (djlx == 28) QCOMPARE(rows_text({"select sl,cbje from wtdxtz"}), QString("10|175|\n--\n"));
    if (djlx == 19) {
      QCOMPARE(rows_text({"select sl,cbje from jcsptz"}), QString("10|175|\n--\n"));
      QCOMPARE(db::to_double(c().scalar("select je from prindx where id=?", {done.id})), 175.0);
    }
    if (djlx == 15) QCOMPARE(rows_text({"select dj,je from chtj"}), QString("12|120|\n--\n"));
    books_agree();
  }

  // Two lines of one goods on a price adjustment, 20 A at 10 taken to 12 and
  // to 14: both leave at the cost found before the first posted, as they
  // were typed together.
  void price_adjustment_lines_share_the_cost_found() {
    QVERIFY(receive("W1", {priced_line("A", 20, 10, 0)}).ok);
    const auto done = stock_doc(15, {{{"spbm", "A"}, {"sl", 10.0}, {"cbjj", 10.0}, {"dj", 12.0}, {"je", 120.0}},
                                     {{"spbm", "A"}, {"sl", 10.0}, {"cbjj", 10.0}, {"dj", 14.0}, {"je", 140.0}}});
    QVERIFY2(done.ok, qPrintable(done.message));
    QCOMPARE(rows_text({"select kcsl,kcje,cbjj from spbm where spbm='A'"}), QString("20|260|13|\n--\n"));
    QCOMPARE(rows_text({"select hh,cbjj from chtj order by hh"}), QString("1|10|\n2|10|\n--\n"));
    books_agree();
  }

  // Goods whose average is 0 when the posting reads it: the bills, which ask
  // for a cost the goods lack before their save, refuse as a line left
  // without one, nothing written; every other issue posts at 0.
  void zero_average_data() {
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("stored");  // the line's cost as stored, "" when refused
    QTest::newRow("sales bill") << 4 << "";
    QTest::newRow("retail bill") << 7 << "";
    QTest::newRow("consignment dispatch") << 28 << "select cbjj,cbje from wtfh";
    QTest::newRow("requisition") << 9 << "select dj,je from lld";
    QTest::newRow("transfer") << 14 << "select cbjj,je from chyk";
    QTest::newRow("assembly's consumed line") << 16 << "select dj,je from zzcx where rkckbz='0'";
    QTest::newRow("lend") << 19 << "select dj,je from jcd";
    QTest::newRow("price adjustment") << 15 << "select cbjj,sl*cbjj from chtj";
  }
  void zero_average() {
    QFETCH(int, djlx);
    QFETCH(QString, stored);
    QVERIFY(receive("W1", {priced_line("Z", 20, 0, 0)}).ok);
    const QString before = test::database_text(c());
    // The line as its window showed it before the goods lost their cost.
    const auto done = issue(djlx, "Z", 10, 3);
    if (stored.isEmpty()) {
      QVERIFY(!done.ok);
      QCOMPARE(done.message, QString("商品 商品Z 没有库存均价"));
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    QVERIFY2(done.ok, qPrintable(done.message));
    QCOMPARE(rows_text({stored}), QString("0|0|\n--\n"));
    const double value = djlx == 15 ? 120 : 0;  // the adjustment's new cost of 12
    QCOMPARE(db::to_double(c().scalar("select kcje from spbm where spbm='Z'")), value);
    books_agree();
  }

  // What the average does not decide: a cost typed because the goods had
  // none (the retail counter's, kept on the line; the sales bill's, written
  // to the goods at once), and goods kept in batches, which leave at their
  // batch's cost.
  void typed_and_batch_costs_stay() {
    QVERIFY(receive("W1", {priced_line("Z", 20, 0, 0), priced_line("B", 5, 7, 0, {}, "P1"),
                           priced_line("B", 5, 9, 0, {}, "P2")})
                .ok);
    const auto counter = issue(7, "Z", 2, 12, true);
    QVERIFY2(counter.ok, qPrintable(counter.message));
    QCOMPARE(rows_text({"select cbjj,cbje from lsd"}), QString("12|24|\n--\n"));
    c().exec("update spbm set cbjj=11 where spbm='Z'");
    const auto typed = issue(4, "Z", 2, 11);
    QVERIFY2(typed.ok, qPrintable(typed.message));
    const auto batch = sell("W1", {priced_line("B", 2, 30, 7, {}, "P1")});
    QVERIFY2(batch.ok, qPrintable(batch.message));
    QCOMPARE(rows_text({"select spbm,cbjj from xsd order by spbm"}), QString("B|7|\nZ|11|\n--\n"));
  }

  // A sales bill issuing at once, or leaving its goods to a pending product
  // issue (先销售后出库, no direct issue), posted new or finished from a
  // draft: each line typed before the other workstation's receipt. The line
  // and its pending issue store the cost an immediate issue takes under the
  // lock; the review issues at it. A: 20 at 10 here, 20 at 25 there (average
  // 17.5), 10 sold. B (by batch): 5 at 7 in P1 here, 5 at 9 in P2 there, 2
  // sold out of P1. Z: 20 at 0, 2 sold, the line showing 3 as typed before
  // the goods lost their cost, or 12 typed at the zero-cost question.
  void bill_waiting_for_the_warehouse_data() {
    QTest::addColumn<bool>("deferred");
    QTest::addColumn<bool>("draft");   // finished from a draft saved before
    QTest::addColumn<QString>("spbm");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("stored");  // the bill line's cost and amount; "" refused
    QTest::addColumn<QString>("goods");   // quantity, value and cost after the issue
    const QString a = "30|525|17.5|\n--\n";
    const QString b = "8|66|8.25|\n--\n";
    const QString z = "18|-24|-1.333333|\n--\n";
    for (const bool deferred : {false, true}) {
      const char* way = deferred ? "waits" : "at once";
      for (const bool draft : {false, true}) {
        const QString from = draft ? ", draft finished" : "";
        QTest::addRow("%s, average%s", way, qPrintable(from)) << deferred << draft << "A" << false << "17.5|175|" << a;
        QTest::addRow("%s, batch%s", way, qPrintable(from)) << deferred << draft << "B" << false << "7|14|" << b;
        QTest::addRow("%s, average 0%s", way, qPrintable(from)) << deferred << draft << "Z" << false << "" << "";
        QTest::addRow("%s, cost typed at average 0%s", way, qPrintable(from))
            << deferred << draft << "Z" << true << "12|24|" << z;
      }
    }
  }
  void bill_waiting_for_the_warehouse() {
    QFETCH(bool, deferred);
    QFETCH(bool, draft);
    QFETCH(QString, spbm);
    QFETCH(bool, typed);
    QFETCH(QString, stored);
    QFETCH(QString, goods);
    test::book_setting("xsd_outflag", deferred);
    QVariantMap l;
    if (spbm == "A") {
      QVERIFY(receive("W1", {priced_line("A", 20, 10, 0)}).ok);
      l = priced_line("A", 10, 30, 10);
    } else if (spbm == "B") {
      QVERIFY(receive("W1", {priced_line("B", 5, 7, 0, {}, "P1")}).ok);
      l = priced_line("B", 2, 30, 7, {}, "P1");
    } else {
      QVERIFY(receive("W1", {priced_line("Z", 20, 0, 0)}).ok);
      l = priced_line("Z", 2, 30, typed ? 12 : 3);
      if (typed) l[kCostTyped] = true;
    }
    shell::SaveResult kept;
    if (draft) {
      kept = sell("W1", {l}, {.draft = true});
      QVERIFY2(kept.ok, qPrintable(kept.message));
    }
    if (spbm == "A") as_other([] { QVERIFY(receive("W1", {priced_line("A", 20, 25, 0)}).ok); });
    if (spbm == "B") as_other([] { QVERIFY(receive("W1", {priced_line("B", 5, 9, 0, {}, "P2")}).ok); });
    test::posted_late_table(c(), kPostedLate);
    const QString before = test::database_text(c());

    sales::Bill b;
    b.header = priced_header("C1", "W1");
    if (draft) {
      b.header["id"] = kept.id;
      b.header["djbh"] = kept.djbh;
    }
    b.lines = {l};
    sales::fill_bill(b);
    const auto finish = [&] {
      return sales::save_bill(b, {.finishing_draft = draft, .partner_code = "C1", .partner_name = "客户一"});
    };
    const auto sold = draft ? test::record_posted_late(c(), kPostedLate, kept.id, finish) : finish();
    if (stored.isEmpty()) {
      QVERIFY(!sold.ok);
      QCOMPARE(sold.message, QString("商品 商品Z 没有库存均价"));
      QCOMPARE(test::database_text(c()), before);
      books_agree();
      return;
    }
    QVERIFY2(sold.ok, qPrintable(sold.message));
    QCOMPARE(rows_text({QStringLiteral("select cbjj,cbje from xsd where id=%1").arg(sold.id)}), stored + "\n--\n");
    QCOMPARE(b.lines[0].value("cbjj").toString(), stored.section('|', 0, 0));  // as the window shows it
    if (deferred) {
      const qint64 pending =
          db::to_int64(c().scalar("select id from prindx where djlx=40 and draft=3 and yyid=?", {sold.id}));
      QCOMPARE(rows_text({QStringLiteral("select dj,je from ccpck where id=%1").arg(pending)}), stored + "\n--\n");
      QCOMPARE(warehouses(spbm), QString(spbm == "A" ? "W1|40|\n--\n" : spbm == "B" ? "W1|10|\n--\n" : "W1|20|\n--\n"));
      // The warehouse reviews it: the goods leave at the cost the bill stored.
      stock::StockDocument d;
      d.header = shell::read_row("select * from prindx where id=?", {pending});
      d.lines = shell::read_rows("select * from ccpck where id=? order by hh", {pending});
      const auto reviewed = test::record_posted_late(
          c(), kPostedLate, pending, [&] { return stock::post_pending_document(d, *stock::stock_doc_spec(40), pending); });
      QVERIFY2(reviewed.ok, qPrintable(reviewed.message));
      QCOMPARE(rows_text({QStringLiteral("select dj,je from ccpck where id=%1").arg(reviewed.id)}),
               stored + "\n--\n");
    }
    QCOMPARE(rows_text({QStringLiteral("select kcsl,kcje,cbjj from spbm where spbm='%1'").arg(spbm)}), goods);
    books_agree();
  }

  // Every posting moves the stock value by unit cost × quantity, a negative
  // cost included; a line posted before that (an issue at a negative cost
  // lowered the value by the absolute amount) is taken back, by a reversal
  // or the return to its old batch, by what it moved. A retail sale below
  // zero sets the value to 0 and keeps what that wrote off, which its
  // reversal takes back. A walk over goods A and Z (moving average) and B
  // (by batch) in W1, negative stock off unless switched on; each document
  // saved takes the next number from 1:
  //   neg             negative stock switched on
  //   in G Q C [P]    a purchase receipt of Q at C (into batch P)
  //   out K G Q       an issue of kind K of Q at the average found
  //   till G:Q[@C]... a retail sale of its lines, each of Q at the average
  //                   found, or at C typed for goods without one
  //   sell G Q C P    a sales bill of Q out of batch P at C
  //   pret G Q C P    a purchase return of Q out of batch P at C
  //   sret G Q C P    a sales return of Q into batch P at C
  //   older N         document N as a version before the change left it
  //   unkept N        retail sale N as a version before sales kept what
  //                   their reset wrote off left it
  //   undo N          红冲 of document N
  //   move N C P [H]  its line H (1) onto batch P at C (调整批次成本)
  //   split N Q1 Q2   its line 1 in two (拆分数量)
  //   is G Q V [A]    the goods hold Q worth V (at the average A), and the
  //                   books agree
  void value_moves_at_cost_data() {
    QTest::addColumn<QStringList>("steps");
    // 10 A worth 300; 5 sold at 30 and the receipt at 50 reversed leave 0
    // worth -100; each receipt of 2 at 10 and sale of them at the average
    // then takes the goods back to 0 worth 0.
    QStringList runaway{"in A 5 10", "in A 5 50", "is A 10 300", "out 4 A 5", "undo 2", "is A 0 -100"};
    for (int i = 0; i < 10; ++i) runaway << "in A 2 10" << "out 4 A 2" << "is A 0 0";
    QTest::newRow("sales at a negative average") << runaway;
    // B: P1 10 at -4 and P2 10 at 6, worth 20.
    const QStringList b{"in B 10 -4 P1", "in B 10 6 P2", "is B 20 20"};
    QTest::newRow("bill from P1") << b + QStringList{"sell B 2 -4 P1", "is B 18 28", "undo 3", "is B 20 20"};
    QTest::newRow("bill moved to P2") << b + QStringList{"sell B 2 -4 P1", "move 3 6 P2", "is B 18 8", "undo 3",
                                                         "is B 20 20"};
    QTest::newRow("purchase return moved to P2")
        << b + QStringList{"pret B 2 -4 P1", "is B 18 28", "move 3 6 P2", "is B 18 8", "undo 3", "is B 20 20"};
    QTest::newRow("sales return into P1 moved to P2")
        << b + QStringList{"sret B 2 -4 P1", "is B 22 12", "move 3 6 P2", "is B 22 32", "undo 3", "is B 20 20"};
    QTest::newRow("split line moved apart")
        << b + QStringList{"sell B 2 -4 P1", "split 3 1 1", "move 3 6 P2 2", "is B 18 18", "undo 3", "is B 20 20"};
    // Posted before the change: the bill took 8 off where its batches gained 8.
    QTest::newRow("older bill reversed") << b + QStringList{"sell B 2 -4 P1", "older 3", "is B 18 12", "undo 3",
                                                            "is B 20 20"};
    QTest::newRow("older purchase return reversed")
        << b + QStringList{"pret B 2 -4 P1", "older 3", "is B 18 12", "undo 3", "is B 20 20"};
    QTest::newRow("older bill moved to P2")
        << b + QStringList{"sell B 2 -4 P1", "older 3", "move 3 6 P2", "is B 18 8", "undo 3", "is B 20 20"};
    QTest::newRow("older purchase return moved to P2")
        << b + QStringList{"pret B 2 -4 P1", "older 3", "move 3 6 P2", "is B 18 8", "undo 3", "is B 20 20"};
    // Moved onto a batch of a negative cost, the line is posted at cost from
    // then on: its reversal takes back the 4 the move gained.
    QTest::newRow("older bill moved to a negative batch")
        << QStringList{"in B 10 -4 P1", "in B 10 6 P2", "in B 10 -2 P3", "sell B 2 -4 P1", "older 4", "is B 28 -8",
                       "move 4 -2 P3", "is B 28 4", "undo 4", "is B 30 0"};
    QTest::newRow("older bill split, one part moved")
        << b + QStringList{"sell B 2 -4 P1", "older 3", "split 3 1 1", "move 3 6 P2 2", "is B 18 10", "undo 3",
                           "is B 20 20"};
    // A at 2 worth -80: an issue of the 2 at -40 leaves 0 worth 0; posted
    // before the change it left 0 worth -160.
    for (int djlx : {4, 7, 28, 9, 14, 16}) {
      const QString out = QStringLiteral("out %1 A 2").arg(djlx);
      const QString left = djlx == 14 ? "is A 2 -80" : "is A 0 0";
      const QString older = djlx == 14 ? "is A 2 -240" : "is A 0 -160";
      QTest::addRow("issue of kind %d reversed", djlx) << QStringList{"in A 2 -40", out, left, "undo 2", "is A 2 -80"};
      QTest::addRow("older issue of kind %d reversed", djlx)
          << QStringList{"in A 2 -40", out, "older 2", older, "undo 2", "is A 2 -80"};
    }
    // A holds 7 worth 35, Z none: the sale of 10 A and 1 Z (20 typed) takes
    // both below zero, their values to 0 (writing off -15 and -20); its
    // reversal leaves what the other movements alone give, with receipts
    // between as without.
    const QStringList till{"neg", "in A 7 5", "till A:10 Z:1@20", "is A -3 0", "is Z -1 0"};
    QTest::newRow("retail sale below zero reversed") << till + QStringList{"undo 2", "is A 7 35 5", "is Z 0 0 0"};
    QTest::newRow("retail sale below zero, receipts between, reversed")
        << till + QStringList{"in A 5 6", "in Z 2 8", "is A 2 30", "is Z 1 16", "undo 2", "is A 12 65 5.416667",
                              "is Z 2 16 8"};
    // Its first line leaves 2 worth 10, its second goes below zero.
    QTest::newRow("retail sale below zero on its second line reversed")
        << QStringList{"neg", "in A 7 5", "till A:5 A:4", "is A -2 0", "undo 2", "is A 7 35 5"};
    // Sold before sales kept it, nothing tells what the reset wrote off: the
    // reversal takes nothing back.
    QTest::newRow("older retail sale below zero reversed")
        << QStringList{"neg", "in A 7 5", "till A:10", "unkept 2", "undo 2", "is A 7 50"};
  }
  void value_moves_at_cost() {
    QFETCH(QStringList, steps);
    test::book_setting("KG10", false);
    QList<std::pair<int, qint64>> docs;  // kind and id, by number
    auto doc = [&](const QString& n) { return docs.value(n.toInt() - 1); };
    auto saved = [&](int djlx, const shell::SaveResult& r) {
      QVERIFY2(r.ok, qPrintable(r.message));
      docs << std::pair{djlx, r.id};
    };
    for (const QString& step : steps) {
      const QStringList t = step.split(' ');
      const QString& verb = t[0];
      if (verb == "in") {
        saved(1, receive("W1", {priced_line(t[1], t[2].toDouble(), t[3].toDouble(), 0, {}, t.value(4))}));
      } else if (verb == "out") {
        // The stock kinds refuse a cost typed below 0; the posting takes the
        // average it finds all the same.
        const int djlx = t[1].toInt();
        const double average = number("select cbjj from spbm where spbm=?", {t[2]});
        saved(djlx, issue(djlx, t[2], t[3].toDouble(), djlx == 4 || djlx == 7 || djlx == 28 ? average : 0));
      } else if (verb == "sell" || verb == "pret" || verb == "sret") {
        const QVariantMap line = priced_line(t[1], t[2].toDouble(), 30, t[3].toDouble(), {}, t[4]);
        if (verb == "sell") saved(4, sell("W1", {line}));
        else if (verb == "pret") saved(2, return_purchase({line}));
        else saved(5, return_sold({line}));
      } else if (verb == "neg") {
        test::book_setting("KG10", true);
      } else if (verb == "till") {
        QList<QVariantMap> lines;
        for (const QString& item : t.mid(1)) {
          const QString spbm = item.section(':', 0, 0), typed = item.section('@', 1);
          const double average = number("select cbjj from spbm where spbm=?", {spbm});
          QVariantMap l = priced_line(spbm, item.section(':', 1).section('@', 0, 0).toDouble(), 30,
                                      typed.isEmpty() ? average : typed.toDouble());
          if (!typed.isEmpty()) l[kCostTyped] = true;
          lines << l;
        }
        saved(7, retail(lines));
      } else if (verb == "older") {
        posted_before(doc(t[1]).first, doc(t[1]).second);
      } else if (verb == "unkept") {
        c().exec(QStringLiteral("update lsd set %1=null where id=?").arg(QLatin1String(kWrittenOff)), {doc(t[1]).second});
      } else if (verb == "undo") {
        const shell::ReversalResult r = reverse(doc(t[1]).first, doc(t[1]).second);
        QVERIFY2(r.ok, qPrintable(step + ": " + r.message));
      } else if (verb == "move") {
        shell::BatchLine l;
        QVERIFY(shell::read_batch_line(doc(t[1]).first, doc(t[1]).second, t.value(4, "1").toInt(), l));
        QVERIFY2(shell::move_line_batch(l, {.cost = t[2].toDouble(), .ph = t[3]}), qPrintable(step));
      } else if (verb == "split") {
        shell::BatchLine l;
        QVERIFY(shell::read_batch_line(doc(t[1]).first, doc(t[1]).second, 1, l));
        shell::split_document_line(c(), l, t[2].toDouble(), t[3].toDouble());
      } else if (verb == "is") {
        const QVariantMap g = shell::read_row("select kcsl,kcje,cbjj from spbm where spbm=?", {t[1]});
        QVERIFY2(text::round6(shell::number_of(g, "kcsl") - t[2].toDouble()) == 0 &&
                     text::round6(shell::number_of(g, "kcje") - t[3].toDouble()) == 0 &&
                     (t.size() < 5 || text::round6(shell::number_of(g, "cbjj") - t[4].toDouble()) == 0),
                 qPrintable(QString("%1: %2 worth %3 at %4")
                                .arg(step)
                                .arg(shell::number_of(g, "kcsl"))
                                .arg(shell::number_of(g, "kcje"))
                                .arg(shell::number_of(g, "cbjj"))));
        books_agree();
      } else {
        QFAIL(qPrintable("unknown step " + step));
      }
      if (QTest::currentTestFailed()) return;
    }
    books_agree();
  }

  // The other workstation's clearing or clean-up removed the document
  // between this one's read and its step: refused with one message, nothing
  // written.
  void steps_on_a_removed_document_data() {
    QTest::addColumn<QString>("step");
    for (const char* s : {"红冲", "open", "调整批次成本", "batch move", "拆分数量", "review", "finish draft"})
      QTest::newRow(s) << QString(s);
  }
  void steps_on_a_removed_document() {
    QFETCH(QString, step);
    QVERIFY(receive("W1", {priced_line("B", 5, 7, 0, {}, "P1")}).ok);
    shell::SaveResult doc;
    qint64 source = 0;
    if (step == "review") {
      test::book_setting("jhd_inflag", true);
      doc = receive("W1", {priced_line("A", 2, 10, 0)});
      source = doc.id;
      doc.id = db::to_int64(c().scalar("select id from prindx where djlx=11 and draft=3"));
    } else {
      doc = sell("W1", {priced_line("B", 2, 30, 7, {}, "P1")}, {.draft = step == "finish draft"});
    }
    QVERIFY2(doc.ok, qPrintable(doc.message));
    shell::BatchLine shown;
    if (step == "batch move" || step == "拆分数量") QVERIFY(shell::read_batch_line(4, doc.id, 1, shown));
    const QString lines = step == "review" ? "ccprk" : "xsd";
    as_other([&] {
      account_db().exec("delete from prindx where id=?", {doc.id});
      account_db().exec(QStringLiteral("delete from %1 where id=?").arg(lines), {doc.id});
    });
    const QString before = test::database_text(c());
    shell::ScriptedPrompter p;
    QString said;
    if (step == "红冲") {
      said = sales::reverse_bill(doc.id).message;
    } else if (step == "open") {
      bool opened = false;
      register_document_window(4, [&opened] { opened = true; });
      open_document(4, 2, doc.id);
      clear_document_windows();
      QVERIFY(!opened);
      said = p.messages().value(0);
      QCOMPARE(p.entries().value(0).caption, QString("提示信息"));
    } else if (step == "调整批次成本") {
      QVERIFY(!shell::adjust_line_batch(4, doc.id, 1).moved);
      said = p.messages().value(0);
    } else if (step == "batch move") {
      try {
        shell::move_line_batch(shown, {.cost = 7, .ph = "P1"});
      } catch (const db::DbError& e) {
        said = e.message();
      }
    } else if (step == "拆分数量") {
      try {
        shell::split_document_line(c(), shown, 1, 1);
      } catch (const db::DbError& e) {
        said = e.message();
      }
    } else if (step == "review") {
      stock::StockDocument d;
      d.header = {{"rq", kDay}, {"ckbm", "W1"}, {"zdr", "张三"}, {"je", 20.0}, {"yyid", source}};
      d.lines = {{{"spbm", "A"}, {"sl", 2.0}, {"dj", 10.0}, {"je", 20.0}, {"hh", 1}}};
      const auto posted = stock::post_pending_document(d, *stock::stock_doc_spec(11), doc.id);
      QVERIFY(!posted.ok);
      QVERIFY(posted.stale);
      said = posted.message;
    } else {
      sales::Bill b;
      b.header = priced_header("C1", "W1");
      b.header["id"] = doc.id;
      b.header["djbh"] = doc.djbh;
      b.lines = {priced_line("B", 2, 30, 7, {}, "P1")};
      sales::fill_bill(b);
      said = sales::save_bill(b, {.finishing_draft = true, .partner_code = "C1", .partner_name = "客户一"}).message;
    }
    QCOMPARE(said, shell::kDocumentGone);
    QCOMPARE(said, QString("单据已经被删除。  "));
    QCOMPARE(test::database_text(c()), before);
  }
};

TALLYRA_TEST_MAIN(StoredBooksTest)
#include "dbtest_stored_books.moc"
