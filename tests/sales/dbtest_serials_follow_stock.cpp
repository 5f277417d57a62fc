// Serial numbers follow the stock through every kind that moves them: an
// outgoing line takes exactly its quantity of ticked numbers in its own
// warehouse, an incoming line exactly its quantity of typed (or returned)
// numbers, and a reversal is refused while a number it moved has moved on
// since. After every step, per goods and warehouse, the stock quantity equals
// the count of numbers in stock there, each number is in stock at most once,
// and per partner the consigned quantity equals the numbers consigned to it
// and not settled.
#include <QMap>
#include <QtTest>

#include "purchase/receipt/receipt_save.h"
#include "purchase/return/return_save.h"
#include "sales/bill/bill_save.h"
#include "sales/consignment/consign_save.h"
#include "sales/retail/retail_save.h"
#include "sales/return/return_save.h"
#include "schema/schema.h"
#include "shell/admin/clearing.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dialogs/tserialdisplay.h"
#include "shell/dialogs/tserialinputout.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"

using namespace stocktest;
using sales::Bill;

namespace {

// A number in stock, written out here as the books define it.
const QString kInStock = "((update_flag=2 and tag=0 and vchtype<>2) or (update_flag=5 and tag=-1))";
const QString kMoved = "S商品序列号已变动，不能红冲。  ";
const QString kCount = "S商品序列号个数与数量不符。  ";
const QString kShort = "S商品库存数量不够。";
const QDateTime kDay(QDate(2026, 12, 12), QTime(0, 0));

QString other(const QString& ckbm) { return ckbm == "W1" ? "W2" : "W1"; }

QVariantMap goods_line(double sl, const QString& ckbm = {}) {
  QVariantMap l{{"spbm", "S"}, {"spmc", "商品S"}, {"sl", sl},       {"dj", 50.0},      {"je", sl * 50},
                {"zk", 1.0},   {"zkdj", 50.0},    {"zkje", sl * 50}, {"hsdj", 50.0},   {"hsje", sl * 50},
                {"ph", QString()}, {"yyid", 0},   {"yyhh", 0},       {"cbjj", 10.0},   {"bz", QString()}};
  if (!ckbm.isEmpty()) l["ckbm"] = ckbm;
  return l;
}

Bill bill(const QString& ckbm, const QList<QVariantMap>& lines) {
  Bill b;
  b.header = {{"djbh", "XS-preview"}, {"rq", kDay},         {"skrq", kDay},       {"dwbm", "C1"},
              {"ckbm", ckbm},         {"xjyhbm", "01"},     {"sfje", 0.0},        {"yhje", 0.0},
              {"zdr", "张三"},        {"djgs", "自定义"},   {"jsr", QString()},   {"bmbm", QString()},
              {"zhekou", 100}};
  b.lines = lines;
  return b;
}

stock::StockDocument stock_doc(const QString& ckbm, double sl, const QString& ckbm2 = {}, const QString& dwbm = {}) {
  stock::StockDocument d;
  d.header = {{"djbh", "X-preview"}, {"rq", kDay},       {"ckbm", ckbm},      {"ckbm2", ckbm2},
              {"dwbm", dwbm},        {"zdr", "张三"},    {"djgs", "自定义"},  {"zy", QString()},
              {"jsr", QString()},    {"bmbm", QString()}};
  d.lines = {{{"spbm", "S"}, {"sl", sl}, {"dj", 10.0}, {"je", sl * 10}, {"cbjj", 10.0}, {"ph", QString()},
              {"bz", QString()}}};
  return d;
}

int stock_kind(const QString& name) {
  static const QMap<QString, int> kinds{{"requisition", 9}, {"material return", 10}, {"receipt", 11},
                                        {"loss", 12},       {"overage", 13},         {"transfer", 14},
                                        {"lend", 19},       {"lend returned", 20},   {"issue", 40}};
  return kinds.value(name);
}

shell::SaveResult refused(const QString& message) {
  shell::SaveResult r;
  r.message = message;
  return r;
}

}  // namespace

class SerialsFollowStockTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Per serial goods and warehouse where they disagree: "W1 S: 3 units, 2
  // numbers"; empty when stock and numbers agree everywhere.
  // `older`: the dispatch rows stand for rows an older version wrote (see
  // test::check_books), their violations apart.
  QString disagreement(bool older = false) {
    QMap<QString, QPair<double, qint64>> by;
    db::Query q = c().run("select w.ckbm, w.spbm, w.sl from sptz w, spbm g where g.spbm=w.spbm and g.isusesn=1");
    while (q.next()) by[q.value(0).toString() + " " + q.value(1).toString()].first = db::to_double(q.value(2));
    db::Query n = c().run("select ckbm, spbm, count(*) from serial where " + kInStock + " group by ckbm, spbm");
    while (n.next()) by[n.value(0).toString() + " " + n.value(1).toString()].second = db::to_int64(n.value(2));
    QStringList out;
    for (auto it = by.constBegin(); it != by.constEnd(); ++it)
      if (qRound64(it.value().first) != it.value().second)
        out << QString("%1: %2 units, %3 numbers").arg(it.key()).arg(it.value().first).arg(it.value().second);
    db::Query twice = c().run("select spbm, sn, count(*) from serial where " + kInStock +
                              " group by spbm, sn having count(*)>1");
    while (twice.next())
      out << QString("%1 %2 in stock %3 times")
                 .arg(twice.value(0).toString(), twice.value(1).toString())
                 .arg(db::to_int64(twice.value(2)));
    if (older) {
      c().exec("create table if not exists older_serials (id bigint)");
      c().exec("delete from older_serials");
      c().exec("insert into older_serials (id) select id from serial where vchtype=28 and update_flag=3");
    }
    QStringList books;
    for (const test::BooksViolation& v : test::check_serial_books(c(), older ? "older_serials" : ""))
      if (!v.rule.startsWith("older ")) books << v.rule + ": " + v.subject + ": " + v.detail;
    out << books;
    return out.join("; ");
  }
  // Where the number is in stock ("" when it is not).
  QString where(const QString& sn) {
    return c().scalar("select ckbm from serial where spbm='S' and sn=? and " + kInStock, {sn}).toString();
  }
  void tick(const QStringList& sns, const QString& op = "7") {
    for (const QString& sn : sns)
      c().exec("update serial set checkflag=1, checkczy=? where spbm='S' and sn=? and " + kInStock, {op, sn});
  }
  // What 序列号显示 lists of S on a line of document `id`, its kind word
  // `word`, in number order.
  QStringList displayed(const QString& word, qint64 id) {
    Tserialdisplay d;
    sp_info.spbm = "S";
    serial_djlx = word;
    sel_id = id;
    d.use_connection(&c(), "7");
    d.show();
    QStringList out;
    for (int r = 0; r < d.ADOQuery1.rowCount(); ++r) out << d.ADOQuery1.text(r, "sn");
    d.accept();
    out.sort();
    return out;
  }
  // A number typed for an incoming line of the kind, as the entry dialog
  // leaves it.
  void typed(const QString& sn, int vchtype) {
    c().exec("insert into serial (vchtype,spbm,sn,update_flag,employee,djbh) values (?,'S',?,0,'7','')",
             {vchtype, sn});
  }

  shell::SaveResult sell(const QString& ckbm, const QList<QVariantMap>& lines, const sales::BillSaveOptions& o = {}) {
    Bill b = bill(ckbm, lines);
    sales::fill_bill(b);
    sales::BillSaveOptions options = o;
    options.partner_code = "C1";
    options.partner_name = "客户一";
    return sales::save_bill(b, options);
  }
  shell::SaveResult stock_save(int djlx, stock::StockDocument d) {
    const shell::DocSpec& kind = *stock::stock_doc_spec(djlx);
    if (const auto f = stock::check_stock_document(d, kind)) return refused(f->message);
    return stock::save_stock_document(d, kind);
  }
  shell::SaveResult consign_save(int djlx, stock::StockDocument d, bool from_dispatch = false) {
    const shell::DocSpec& kind = *sales::consign_spec(djlx);
    if (const auto f = sales::check_consignment(d, kind)) return refused(f->message);
    return sales::save_consignment(d, kind, from_dispatch);
  }

  // An outgoing document of one line of S, quantity sl, issued from ckbm
  // (a transfer into the other warehouse), taking the operator's ticks.
  shell::SaveResult issue(const QString& kind, const QString& ckbm, double sl) {
    if (kind == "sale") return sell(ckbm, {goods_line(sl)});
    if (kind == "retail") {
      Bill b = bill(ckbm, {goods_line(sl)});
      if (const auto f = sales::check_retail(b, sales::kRetailKind)) return refused(f->message);
      return sales::save_retail(b, sales::kRetailKind);
    }
    if (kind == "dispatch") return consign_save(28, stock_doc(ckbm, sl, {}, "C1"));
    const int djlx = stock_kind(kind);
    return stock_save(djlx, stock_doc(ckbm, sl, djlx == 14 ? other(ckbm) : QString(), djlx == 19 ? "C1" : ""));
  }
  // An incoming document of kind djlx bringing the typed number sn into W1.
  shell::SaveResult bring_in(int djlx, const QString& sn) {
    typed(sn, djlx);
    if (djlx == 30) return consign_save(30, stock_doc("W1", 1, {}, "C1"));
    if (djlx == 5) {
      Bill b = bill("W1", {goods_line(1)});
      b.header["sfje"] = 0.0;
      if (const auto f = sales::check_sales_return(b)) return refused(f->message);
      return sales::save_sales_return(b, {.partner_code = "C1", .partner_name = "客户一"});
    }
    return stock_save(djlx, stock_doc("W1", 1, {}, djlx == 20 ? "C1" : ""));
  }

  // An incoming document of one line of S, quantity sl, into ckbm, taking
  // the numbers sns typed for it.
  shell::SaveResult bring(const QString& kind, const QStringList& sns, double sl, const QString& ckbm = "W1") {
    static const QMap<QString, int> kinds{
        {"purchase receipt", 1}, {"sales return", 5}, {"retail return", 8}, {"material return", 10},
        {"receipt", 11},         {"overage", 13},     {"assembly", 16},     {"borrow", 17},
        {"lend returned", 20},   {"consignment return", 30}};
    const int djlx = kinds.value(kind);
    for (const QString& sn : sns) typed(sn, djlx);
    if (djlx == 1) return save_receipt(receipt(ckbm, sl), {.partner_name = "供应商一"});
    if (djlx == 5 || djlx == 8) {
      Bill b = bill(ckbm, {goods_line(sl)});
      if (djlx == 8) {
        if (const auto f = sales::check_retail(b, sales::kRetailReturnKind)) return refused(f->message);
        return sales::save_retail(b, sales::kRetailReturnKind);
      }
      if (const auto f = sales::check_sales_return(b)) return refused(f->message);
      return sales::save_sales_return(b, {.partner_code = "C1", .partner_name = "客户一"});
    }
    if (djlx == 30) return consign_save(30, stock_doc(ckbm, sl, {}, "C1"));
    stock::StockDocument d = stock_doc(ckbm, sl, djlx == 16 ? ckbm : QString(), djlx == 17 || djlx == 20 ? "C1" : "");
    if (djlx == 16) {
      // Made of one unit of A.
      d.lines[0]["rkckbz"] = "1";
      d.lines.prepend({{"spbm", "A"}, {"sl", 1.0}, {"dj", 10.0}, {"je", 10.0}, {"rkckbz", "0"}});
    }
    return stock_save(djlx, d);
  }

  static purchase::Receipt receipt(const QString& ckbm, double sl) {
    purchase::Receipt r;
    r.header = {{"djbh", "JH-preview"}, {"rq", kDay},      {"dwbm", "S1"},        {"ckbm", ckbm},
                {"xjyhbm", ""},     {"sfje", 0.0},     {"yhje", 0.0},         {"zdr", "张三"},
                {"djgs", "自定义"}, {"jsr", QString()}, {"bmbm", QString()}};
    r.lines = {goods_line(sl)};
    return r;
  }
  static shell::SaveResult save_receipt(purchase::Receipt r, const purchase::SaveOptions& o) {
    if (const auto f = purchase::check_receipt(r)) return refused(f->message);
    return purchase::save_receipt(r, o);
  }
  // A purchase receipt draft of S into W1 keeping the numbers typed for it:
  // its id.
  qint64 draft(const QStringList& sns) {
    for (const QString& sn : sns) typed(sn, 1);
    const auto saved = save_receipt(receipt("W1", double(sns.size())), {.draft = true, .partner_name = "供应商一"});
    return saved.ok ? saved.id : 0;
  }
  // The draft finished as the receipt window finishes it.
  shell::SaveResult finish(qint64 id) {
    purchase::Receipt r;
    r.header = shell::read_row("select * from prindx where id=?", {id});
    r.lines = shell::read_rows("select * from jhd where id=? order by hh", {id});
    for (QVariantMap& l : r.lines) l["spmc"] = "商品S";
    return save_receipt(r, {.finishing_draft = true, .partner_name = "供应商一"});
  }

  // The kind a saved document was saved as.
  int saved_kind(qint64 id) { return c().scalar("select djlx from prindx where id=?", {id}).toInt(); }

  shell::ReversalResult reverse(const QString& kind, qint64 id) {
    if (kind == "sale" || kind == "retail") return sales::reverse_bill(id);
    if (kind == "dispatch" || kind == "consignment return") return sales::reverse_consignment(id, saved_kind(id));
    if (kind == "sales return") return sales::reverse_sales_return(id);
    return stock::reverse_stock_document(id, saved_kind(id));
  }

  // What moves the number sn after the document.
  shell::SaveResult later(const QString& movement, const QString& sn, qint64 doc_id) {
    if (movement == "returned") return bring_in(5, sn);
    if (movement == "brought back") return bring_in(10, sn);
    if (movement == "overage") return bring_in(13, sn);
    if (movement == "lend returned") return bring_in(20, sn);
    if (movement == "consignee returned") return bring_in(30, sn);
    if (movement == "settled") {
      sales::copy_dispatch_serials(doc_id);
      return consign_save(29, stock_doc(QString(), 1, {}, "C1"), true);
    }
    tick({sn});
    if (movement == "sold") return issue("sale", where(sn), 1);
    if (movement == "moved") return issue("transfer", where(sn), 1);
    if (movement == "dispatched") return issue("dispatch", where(sn), 1);
    return refused("unknown movement " + movement);
  }

  // 数据清理 of the kinds captioned, from `from` to the end of kDay's year.
  void clean_up(const QStringList& captions, const QDate& from = QDate(2026, 1, 1)) {
    QList<int> kinds;
    for (int i = 0; i < shell::cleanup_kinds().size(); ++i)
      if (captions.contains(shell::cleanup_kinds()[i].caption)) kinds << i;
    QCOMPARE(kinds.size(), captions.size());
    shell::clean_up_documents(c(), from, QDate(2026, 12, 31), kinds);
  }
  // A consignment document of one unit of S in W1 with the partner, dated.
  shell::SaveResult consign_dated(int djlx, const QString& dwbm, const QDate& day, bool from_dispatch = false) {
    stock::StockDocument d = stock_doc(djlx == 29 ? QString() : "W1", 1, {}, dwbm);
    d.header["rq"] = QDateTime(day, QTime(0, 0));
    return consign_save(djlx, d, from_dispatch);
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    login_date = kDay;
    add_warehouse("W1");
    add_warehouse("W2");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C1','客户一'), ('C2','客户二')");
    // S: N1, N2, N3 received into W1 and M1 into W2 by product receipts, O1
    // opening stock of W1.
    for (const QString& sn : {"N1", "N2", "N3"}) typed(sn, 11);
    QVERIFY(stock_save(11, stock_doc("W1", 3)).ok);
    typed("M1", 11);
    QVERIFY(stock_save(11, stock_doc("W2", 1)).ok);
    {
      db::Transaction t(c());
      QVERIFY(post_stock_in("S", "W1", "", 1, 10, {}));
      QVERIFY(post_stock_in("A", "W1", "", 10, 10, {}));
      t.commit();
    }
    c().exec("insert into serial (spbm,sn,ckbm,update_flag,tag) values ('S','O1','W1',5,-1)");
    QCOMPARE(disagreement(), QString());
    QCOMPARE(number("select sl from sptz where ckbm='W1' and spbm='S'"), 4.0);
  }
  void cleanup() { set.reset(); }

  // Each kind that moves numbers, then a later document that moves the same
  // number again: the reversal is refused and changes nothing; without the
  // later movement (the control row) it puts the number back where it was.
  void reversal_after_a_later_movement_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("movement");  // empty: none
    QTest::addColumn<QString>("message");   // empty: reversed
    const QString none;
    for (const char* d : {"sale", "retail", "requisition", "issue", "loss", "lend", "transfer", "dispatch", "receipt",
                          "sales return", "consignment return"})
      QTest::addRow("%s, nothing since", d) << d << none << none;
    QTest::newRow("sale, returned") << "sale" << "returned" << kMoved;
    QTest::newRow("retail, returned") << "retail" << "returned" << kMoved;
    QTest::newRow("requisition, brought back") << "requisition" << "brought back" << kMoved;
    QTest::newRow("issue, brought back") << "issue" << "brought back" << kMoved;
    QTest::newRow("loss, found again") << "loss" << "overage" << kMoved;
    QTest::newRow("lend, given back") << "lend" << "lend returned" << kMoved;
    QTest::newRow("transfer, sold from there") << "transfer" << "sold" << kMoved;
    QTest::newRow("transfer, moved back") << "transfer" << "moved" << kMoved;
    QTest::newRow("opening transfer, nothing since") << "opening transfer" << none << none;
    QTest::newRow("opening transfer, sold from there") << "opening transfer" << "sold" << kMoved;
    QTest::newRow("opening transfer, moved on") << "opening transfer" << "moved" << kMoved;
    QTest::newRow("dispatch, returned by the consignee") << "dispatch" << "consignee returned" << kMoved;
    QTest::newRow("dispatch, settled") << "dispatch" << "settled" << kMoved;
    QTest::newRow("receipt, moved on") << "receipt" << "moved" << kMoved;
    QTest::newRow("receipt, sold") << "receipt" << "sold" << kShort;
    QTest::newRow("sales return, sold again") << "sales return" << "sold" << kShort;
    QTest::newRow("sales return, moved on") << "sales return" << "moved" << kMoved;
    QTest::newRow("consignment return, moved on") << "consignment return" << "moved" << kMoved;
    QTest::newRow("consignment return, dispatched again") << "consignment return" << "dispatched" << kShort;
  }
  void reversal_after_a_later_movement() {
    QFETCH(QString, document);
    QFETCH(QString, movement);
    QFETCH(QString, message);
    // The number the document moves: N1, P1 that a receipt brings in, or
    // the opening number O1.
    const QString sn = document == "receipt" ? "P1" : document == "opening transfer" ? "O1" : "N1";
    shell::SaveResult doc;
    if (document == "receipt") {
      doc = bring_in(11, sn);
    } else if (document == "sales return" || document == "consignment return") {
      tick({sn});
      QVERIFY(issue(document == "sales return" ? "sale" : "dispatch", "W1", 1).ok);
      QCOMPARE(disagreement(), QString());
      doc = bring_in(document == "sales return" ? 5 : 30, sn);
    } else {
      tick({sn});
      doc = issue(document == "opening transfer" ? "transfer" : document, "W1", 1);
    }
    QVERIFY2(doc.ok, qPrintable(doc.message));
    QCOMPARE(disagreement(), QString());
    if (!movement.isEmpty()) {
      const auto moved = later(movement, sn, doc.id);
      QVERIFY2(moved.ok, qPrintable(moved.message));
      QCOMPARE(disagreement(), QString());
    }
    const QString before = test::database_text(c());
    const auto reversed = reverse(document, doc.id);
    QCOMPARE(reversed.message, message);
    QCOMPARE(reversed.ok, message.isEmpty());
    QCOMPARE(disagreement(), QString());
    if (!message.isEmpty()) {
      QCOMPARE(test::database_text(c()), before);
    } else {
      // Back where it was before the document: in W1, or out of stock for
      // a receipt and for the returns (sold, consigned).
      const bool returned = document == "receipt" || document.endsWith("return");
      QCOMPARE(where(sn), returned ? QString() : QString("W1"));
    }
    // The opening stock of W1 is as entered, whatever moved.
    QCOMPARE(number("select count(*) from serial where update_flag=5 and ckbm='W1'"), 1.0);
  }

  // Each outgoing kind takes exactly its quantity of ticked numbers in stock
  // in its own warehouse; anything else is refused, naming the goods, with
  // nothing written.
  void outgoing_counts_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<double>("sl");
    QTest::addColumn<QString>("message");  // empty: saved
    for (const char* k :
         {"sale", "retail", "requisition", "issue", "loss", "lend", "transfer", "dispatch"}) {
      QTest::addRow("%s, as many as the quantity", k) << k << QStringList{"N1", "N2"} << 2.0 << QString();
      QTest::addRow("%s, fewer", k) << k << QStringList{"N1"} << 2.0 << kCount;
      QTest::addRow("%s, none", k) << k << QStringList() << 1.0 << kCount;
      QTest::addRow("%s, more", k) << k << QStringList{"N1", "N2"} << 1.0 << kCount;
      QTest::addRow("%s, in another warehouse", k) << k << QStringList{"M1"} << 1.0 << kCount;
      QTest::addRow("%s, part of a unit", k) << k << QStringList{"N1", "N2"} << 1.5 << kCount;
      QTest::addRow("%s, reversed away meanwhile", k) << k << QStringList{"N1", "P9"} << 2.0 << kShort;
    }
    QTest::newRow("sale, opening stock") << "sale" << QStringList{"O1", "N1"} << 2.0 << QString();
    QTest::newRow("requisition, opening stock") << "requisition" << QStringList{"O1"} << 1.0 << QString();
    QTest::newRow("transfer, opening stock") << "transfer" << QStringList{"O1"} << 1.0 << QString();
    QTest::newRow("transfer, opening and received") << "transfer" << QStringList{"O1", "N1"} << 2.0 << QString();
  }
  void outgoing_counts() {
    QFETCH(QString, kind);
    QFETCH(QStringList, ticks);
    QFETCH(double, sl);
    QFETCH(QString, message);
    // P9 is ticked here, then the receipt that brought it in is reversed
    // by another workstation.
    qint64 receipt = 0;
    if (ticks.contains("P9")) {
      const auto r = bring_in(11, "P9");
      QVERIFY(r.ok);
      receipt = r.id;
    }
    tick(ticks);
    if (receipt) QVERIFY(stock::reverse_stock_document(receipt, 11).ok);
    const QString before = test::database_text(c());
    const auto saved = issue(kind, "W1", sl);
    QCOMPARE(saved.message, message);
    QCOMPARE(saved.ok, message.isEmpty());
    if (!saved.ok) {
      QCOMPARE(test::database_text(c()), before);
    } else {
      QCOMPARE(number("select count(*) from serial where prindxid=? and ckbm='W1' and tag=0 and update_flag not in "
                      "(2,5)",
                      {saved.id}),
               sl);
      for (const QString& sn : ticks) QCOMPARE(where(sn), QString(kind == "transfer" ? "W2" : ""));
      QCOMPARE(number("select count(*) from serial where checkflag=1"), 0.0);
    }
    QCOMPARE(disagreement(), QString());
  }

  // Each incoming kind takes exactly its quantity of typed numbers: fewer,
  // more or part of a unit is refused, naming the goods, with nothing
  // written; a typed number already in stock is refused, and so is a
  // returned number that was never sold (or consigned). Returns take back
  // N1 and N2, sold (dispatched, lent) from W1 first.
  void incoming_counts_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("sns");
    QTest::addColumn<double>("sl");
    QTest::addColumn<QString>("message");  // empty: saved
    for (const char* k : {"purchase receipt", "material return", "receipt", "overage", "assembly", "borrow",
                          "lend returned", "sales return", "retail return", "consignment return"}) {
      const QString kind = k;
      const bool back = kind.endsWith("return") && kind != "material return";
      const QString a = back ? "N1" : "P1";
      const QString b = back ? "N2" : "P2";
      QTest::addRow("%s, as many as the quantity", k) << kind << QStringList{a, b} << 2.0 << QString();
      QTest::addRow("%s, fewer", k) << kind << QStringList{a} << 2.0 << kCount;
      QTest::addRow("%s, none", k) << kind << QStringList() << 1.0 << kCount;
      QTest::addRow("%s, more", k) << kind << QStringList{a, b} << 1.0 << kCount;
      QTest::addRow("%s, part of a unit", k) << kind << QStringList{a, b} << 1.5 << kCount;
      QTest::addRow("%s, a number in stock", k) << kind << QStringList{"N3"} << 1.0
                                                << QString(back ? "N3 仍在库存中，不能退回。  " : "N3 已经存在");
    }
  }
  void incoming_counts() {
    QFETCH(QString, kind);
    QFETCH(QStringList, sns);
    QFETCH(double, sl);
    QFETCH(QString, message);
    if (kind.endsWith("return") && kind != "material return") {
      tick({"N1", "N2"});
      const auto out = issue(kind == "consignment return" ? "dispatch" : kind == "retail return" ? "retail" : "sale",
                             "W1", 2);
      QVERIFY2(out.ok, qPrintable(out.message));
    } else if (kind == "lend returned") {
      tick({"N1", "N2"});
      QVERIFY(issue("lend", "W1", 2).ok);
    }
    const QString before = test::database_text(c());
    const auto saved = bring(kind, sns, sl);
    QCOMPARE(saved.message, message);
    QCOMPARE(saved.ok, message.isEmpty());
    if (!saved.ok) {
      // Only the typed rows, as the entry dialog left them.
      c().exec("delete from serial where update_flag=0");
      QCOMPARE(test::database_text(c()), before);
    } else {
      for (const QString& sn : sns) QCOMPARE(where(sn), QString("W1"));
      QCOMPARE(number("select count(*) from serial where update_flag=0"), 0.0);
    }
    QCOMPARE(disagreement(), QString());
  }

  // A sales or retail return finds a number its bill sold, whether the bill
  // issued it or its pending issue did, typed or copied from the bill, and
  // brings it into its own warehouse; its reversal sends the number back as
  // the issuing step left it, sold from the warehouse that sold it, and that
  // step's reversal then puts it in stock there.
  void returns_find_what_a_bill_sold_data() {
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QString>("into");
    for (bool pending : {false, true}) {
      const char* how = pending ? "pending issue" : "bill";
      QTest::addRow("%s, sales return typed", how) << pending << "sales return" << false << "W1";
      QTest::addRow("%s, sales return from the bill", how) << pending << "sales return" << true << "W1";
      QTest::addRow("%s, retail return typed", how) << pending << "retail return" << false << "W1";
      QTest::addRow("%s, sales return into another warehouse", how) << pending << "sales return" << false << "W2";
      QTest::addRow("%s, retail return into another warehouse", how) << pending << "retail return" << false << "W2";
    }
  }
  void returns_find_what_a_bill_sold() {
    QFETCH(bool, pending);
    QFETCH(QString, kind);
    QFETCH(bool, copied);
    QFETCH(QString, into);
    test::book_setting("xsd_outflag", pending);
    tick({"N1"});
    const auto sold = sell("W1", {goods_line(1)});
    QVERIFY2(sold.ok, qPrintable(sold.message));
    qint64 issued = sold.id;
    if (pending) {
      serials::forget_unsaved(c(), "7");
      stock::StockDocument d;
      d.header = shell::read_row("select * from prindx where id=?", {sold.id + 1});
      d.lines = shell::read_rows("select * from ccpck where id=? order by hh", {sold.id + 1});
      tick({"N1"});
      const auto posted = stock::post_pending_document(d, *stock::stock_doc_spec(40), sold.id + 1);
      QVERIFY2(posted.ok, qPrintable(posted.message));
      issued = posted.id;
    }
    QCOMPARE(where("N1"), QString());
    QCOMPARE(disagreement(), QString());
    if (copied) serials::copy_source_serials(shell::SourceKind::SalesBill, sold.id);
    const auto back = bring(kind, copied ? QStringList() : QStringList{"N1"}, 1, into);
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(where("N1"), into);
    QCOMPARE(number("select count(*) from serial where sn='N1' and update_flag=3 and tag=2"), 1.0);
    QCOMPARE(disagreement(), QString());

    const auto undone = sales::reverse_sales_return(back.id);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    QCOMPARE(where("N1"), QString());
    QCOMPARE(number("select tag from serial where sn='N1' and update_flag=2"), pending ? 9.0 : 8.0);
    QCOMPARE(disagreement(), QString());
    const auto again = pending ? stock::reverse_stock_document(issued, 40) : sales::reverse_bill(issued);
    QVERIFY2(again.ok, qPrintable(again.message));
    QCOMPARE(where("N1"), QString("W1"));
    QCOMPARE(disagreement(), QString());
  }

  // A consignment return brings a consigned number into its own warehouse,
  // whichever warehouse dispatched it; its reversal consigns it again from
  // there, and the dispatch's reversal then puts it back in stock there.
  // `again`: the number is dispatched again from where it came back, and
  // that dispatch reversed, before the return is: the return's reversal
  // still sends it to the dispatch it came back from.
  void consignment_return_into_any_warehouse_data() {
    QTest::addColumn<QString>("into");
    QTest::addColumn<bool>("again");
    QTest::newRow("the dispatching warehouse") << "W1" << false;
    QTest::newRow("another warehouse") << "W2" << false;
    QTest::newRow("another warehouse, dispatched from there and recalled") << "W2" << true;
  }
  void consignment_return_into_any_warehouse() {
    QFETCH(QString, into);
    QFETCH(bool, again);
    tick({"N1"});
    const auto sent = issue("dispatch", "W1", 1);
    QVERIFY2(sent.ok, qPrintable(sent.message));
    const auto back = bring("consignment return", {"N1"}, 1, into);
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(where("N1"), into);
    QCOMPARE(disagreement(), QString());
    if (again) {
      tick({"N1"});
      const auto resent = issue("dispatch", into, 1);
      QVERIFY2(resent.ok, qPrintable(resent.message));
      const auto recalled = sales::reverse_consignment(resent.id, 28);
      QVERIFY2(recalled.ok, qPrintable(recalled.message));
      QCOMPARE(where("N1"), into);
    }
    const auto undone = sales::reverse_consignment(back.id, 30);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    QCOMPARE(where("N1"), QString());
    QCOMPARE(rows_text({"select tag, ckbm from serial where sn='N1' and update_flag=2"}), QString("7|W1|\n--\n"));
    QCOMPARE(disagreement(), QString());
    const auto recalled = sales::reverse_consignment(sent.id, 28);
    QVERIFY2(recalled.ok, qPrintable(recalled.message));
    QCOMPARE(where("N1"), QString("W1"));
    QCOMPARE(disagreement(), QString());
  }

  // A receipt waiting for the warehouse takes no numbers or exactly its
  // quantity, kept as its own rows in no stock. Posting its pending receipt
  // puts exactly the waiting numbers in stock when it kept any (a number the
  // reviewer typed as well stays out), else exactly the line's quantity of
  // the numbers the reviewer typed; reversing the receipt before that takes
  // its numbers away.
  void pending_receipt_numbers_data() {
    QTest::addColumn<QStringList>("kept");      // typed for the receipt
    QTest::addColumn<QString>("saved");         // the receipt's refusal
    QTest::addColumn<QString>("step");          // post, reverse
    QTest::addColumn<QStringList>("reviewer");  // typed by the reviewer
    QTest::addColumn<QString>("posted");        // the posting's refusal
    QTest::addColumn<QStringList>("in_stock");  // afterwards
    const QStringList two{"P1", "P2"};
    QTest::newRow("kept, posted") << two << "" << "post" << QStringList{} << "" << two;
    QTest::newRow("kept, posted with a number typed by the reviewer")
        << two << "" << "post" << QStringList{"P3"} << "" << two;
    QTest::newRow("kept, receipt reversed first") << two << "" << "reverse" << QStringList{} << "" << QStringList{};
    QTest::newRow("one of two kept") << QStringList{"P1"} << kCount << "" << QStringList{} << "" << QStringList{};
    QTest::newRow("none kept, the reviewer types two")
        << QStringList{} << "" << "post" << QStringList{"P5", "P6"} << "" << QStringList{"P5", "P6"};
    QTest::newRow("none kept, the reviewer types one")
        << QStringList{} << "" << "post" << QStringList{"P5"} << kCount << QStringList{};
    QTest::newRow("none kept, the reviewer types three")
        << QStringList{} << "" << "post" << QStringList{"P5", "P6", "P7"} << kCount << QStringList{};
    QTest::newRow("none kept, receipt reversed first")
        << QStringList{} << "" << "reverse" << QStringList{} << "" << QStringList{};
  }
  void pending_receipt_numbers() {
    QFETCH(QStringList, kept);
    QFETCH(QString, saved);
    QFETCH(QString, step);
    QFETCH(QStringList, reviewer);
    QFETCH(QString, posted);
    QFETCH(QStringList, in_stock);
    test::book_setting("jhd_inflag", true);
    const double documents = number("select count(*) from prindx");
    const auto receipt = bring("purchase receipt", kept, 2);
    QCOMPARE(receipt.message, saved);
    if (!saved.isEmpty()) {
      QCOMPARE(number("select count(*) from prindx"), documents);
      return;
    }
    for (const QString& sn : kept) QCOMPARE(where(sn), QString());
    QCOMPARE(number("select count(*) from serial where prindxid=? and update_flag=1 and tag=0", {receipt.id}),
             double(kept.size()));
    QCOMPARE(displayed("jhd", receipt.id), kept);
    QCOMPARE(disagreement(), QString());
    if (step == "reverse") {
      const auto reversed = purchase::reverse_receipt(receipt.id);
      QVERIFY2(reversed.ok, qPrintable(reversed.message));
      QCOMPARE(number("select count(*) from serial where sn like 'P%' and tag<>-3"), 0.0);
      QCOMPARE(disagreement(), QString());
      return;
    }
    for (const QString& sn : reviewer) typed(sn, 11);
    const qint64 pending = receipt.id + 1;
    stock::StockDocument d;
    d.header = shell::read_row("select * from prindx where id=?", {pending});
    d.lines = shell::read_rows("select * from ccprk where id=? order by hh", {pending});
    const shell::DocSpec& kind = *stock::stock_doc_spec(11);
    QVERIFY(!stock::check_stock_document(d, kind));
    const QString before = test::database_text(c());
    const auto done = stock::post_pending_document(d, kind, pending);
    QCOMPARE(done.message, posted);
    QCOMPARE(disagreement(), QString());
    if (!posted.isEmpty()) {
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    QStringList stocked;
    for (const QString& sn : {"P1", "P2", "P3", "P5", "P6", "P7"})
      if (where(sn) == "W1") stocked << sn;
    QCOMPARE(stocked, in_stock);
    // The receipt shows the numbers of the product receipt that posted it.
    QCOMPARE(displayed("jhd", receipt.id), in_stock);
    QCOMPARE(number("select count(*) from serial where prindxid=? and vchtype=11 and update_flag=2", {done.id}), 2.0);
    const auto undone = stock::reverse_stock_document(done.id, 11);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    QCOMPARE(where(in_stock.first()), QString());
    QCOMPARE(disagreement(), QString());
  }

  // A purchase return's reversal puts in stock again the row it marked
  // returned, and only that: the same number returned once before and
  // received again since is in stock once.
  void purchase_return_reversal_puts_back_its_own_row_data() {
    QTest::addColumn<bool>("before");
    QTest::newRow("returned once") << false;
    QTest::newRow("returned before, received again") << true;
  }
  void purchase_return_reversal_puts_back_its_own_row() {
    QFETCH(bool, before);
    auto give_back = [&] {
      tick({"N1"});
      purchase::ReturnDocument r;
      r.header = {{"djbh", "JT-preview"}, {"rq", kDay},      {"dwbm", "S1"},         {"ckbm", "W1"},
                  {"xjyhbm", ""},         {"sfje", 0.0},     {"yhje", 0.0},          {"zdr", "张三"},
                  {"djgs", "自定义"},     {"jsr", QString()}, {"bmbm", QString()}};
      r.lines = {goods_line(1)};
      if (const auto f = purchase::check_return(r)) return refused(f->message);
      return purchase::save_return(r, {.partner_name = "供应商一"});
    };
    if (before) {
      const auto first = give_back();
      QVERIFY2(first.ok, qPrintable(first.message));
      QCOMPARE(where("N1"), QString());
      const auto again = bring_in(13, "N1");
      QVERIFY2(again.ok, qPrintable(again.message));
      QCOMPARE(where("N1"), QString("W1"));
    }
    const auto returned = give_back();
    QVERIFY2(returned.ok, qPrintable(returned.message));
    QCOMPARE(where("N1"), QString());
    QCOMPARE(disagreement(), QString());
    const auto undone = purchase::reverse_return(returned.id);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    QCOMPARE(where("N1"), QString("W1"));
    QCOMPARE(disagreement(), QString());
  }

  // The statements the incoming step and the returns' reversals add reach
  // the serial rows through an index.
  void statements_use_indexes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("waiting rows") << "select id from serial where prindxid=? and spbm=? and vchtype=1 and "
                                     "update_flag=1 and tag=0 order by vchlineno, sn"
                                  << QVariantList{1, "S"};
    QTest::newRow("typed rows") << "select id from serial where employee=? and update_flag=0 and spbm=? and "
                                   "vchtype<>29 and djbh=? order by sn"
                                << QVariantList{"7", "S", ""};
    QTest::newRow("in stock once") << "select 1 from serial where sn=? and spbm=? and " + kInStock + " limit 1"
                                   << QVariantList{"N1", "S"};
    QTest::newRow("latest copy") << "select id, vchtype, prindxid, tag, ckbm from serial where id=(select max(id) "
                                    "from serial where sn=? and spbm=? and update_flag=3 and vchtype=28)"
                                 << QVariantList{"N1", "S"};
    QTest::newRow("a bill's product issues") << "select id from prindx where yyid=? and djlx=? and draft=0 and hcbz=0"
                                             << QVariantList{1, 40};
    QTest::newRow("waiting rows dropped") << "update serial set tag=-3 where prindxid=? and vchtype=? and "
                                             "update_flag=1"
                                          << QVariantList{1, 1};
    QTest::newRow("waiting rows of a receipt") << "select id, sn, spbm from serial where prindxid=? and vchtype=1 and "
                                                  "update_flag=1 and tag=0 order by id"
                                               << QVariantList{1};
    QTest::newRow("a number kept waiting for a pending receipt")
        << "select max(id) from serial where sn=? and spbm=? and id<>? and update_flag=1 and tag=0 and vchtype=1 and "
           "exists (select 1 from prindx p where p.yyid=serial.prindxid and p.djlx=11 and p.draft=3)"
        << QVariantList{"N1", "S", 0};
    QTest::newRow("a consigned number's newest dispatch row")
        << "select s.dwbm, h.dwbm from serial s left join prindx h on h.id=s.prindxid and h.djlx=28 where "
           "s.id=(select max(id) from serial where sn=? and spbm=? and update_flag=3 and vchtype=28 and tag<>-3)"
        << QVariantList{"N1", "S"};
    QTest::newRow("a number typed on a saved document") << "select 1 from serial where sn=? and spbm=? and "
                                                            "update_flag=1 and tag=0 and id<>? limit 1"
                                                         << QVariantList{"N1", "S", 0};
    QTest::newRow("a settlement's copy of a number") << "select 1 from serial where sn=? and spbm=? and "
                                                        "update_flag=0 and vchtype=29 and employee=? limit 1"
                                                     << QVariantList{"N1", "S", "7"};
  }
  void statements_use_indexes() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }

  // Two lines of one goods take their own quantities, in number order; with
  // a warehouse per line each takes the numbers of its own warehouse.
  void lines_take_their_own_numbers() {
    tick({"N1", "N2", "N3"});
    const auto two = sell("W1", {goods_line(1), goods_line(2)});
    QVERIFY2(two.ok, qPrintable(two.message));
    QCOMPARE(rows_text({"select sn, vchlineno from serial where update_flag=3 order by sn"}),
             QString("N1|1|\nN2|2|\nN3|2|\n--\n"));
    QCOMPARE(disagreement(), QString());

    sys_config.KG[23] = true;
    tick({"O1", "M1"});
    const auto perLine = sell(QString(), {goods_line(1, "W2"), goods_line(1, "W1")});
    QVERIFY2(perLine.ok, qPrintable(perLine.message));
    QStringList copies;
    db::Query q = c().run("select sn, vchlineno, ckbm from serial where update_flag=3 and prindxid=? order by sn",
                          {perLine.id});
    while (q.next()) copies << q.value(0).toString() + ":" + q.value(1).toString() + ":" + q.value(2).toString();
    QCOMPARE(copies, (QStringList{"M1:1:W2", "O1:2:W1"}));
    QCOMPARE(disagreement(), QString());
  }

  // A bill whose issue waits for the warehouse moves no number: the posting
  // of its pending issue takes them, with the stock.
  void pending_issue_takes_the_numbers() {
    test::book_setting("xsd_outflag", true);
    tick({"N1"});
    const auto saved = sell("W1", {goods_line(1)});
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(where("N1"), QString("W1"));
    QCOMPARE(number("select count(*) from serial where update_flag=3"), 0.0);
    QCOMPARE(displayed("xsd", saved.id), QStringList());
    QCOMPARE(disagreement(), QString());
    serials::forget_unsaved(c(), "7");  // the bill's window is left
    const qint64 pending = saved.id + 1;
    stock::StockDocument d;
    d.header = shell::read_row("select * from prindx where id=?", {pending});
    d.lines = shell::read_rows("select * from ccpck where id=? order by hh", {pending});
    const shell::DocSpec& kind = *stock::stock_doc_spec(40);
    QVERIFY(!stock::check_stock_document(d, kind));
    // The warehouse ticks the numbers it issues.
    const auto unticked = stock::post_pending_document(d, kind, pending);
    QCOMPARE(unticked.message, kCount);
    tick({"N1"});
    const auto posted = stock::post_pending_document(d, kind, pending);
    QVERIFY2(posted.ok, qPrintable(posted.message));
    QCOMPARE(where("N1"), QString());
    QCOMPARE(number("select count(*) from serial where update_flag=3 and vchtype=40 and sn='N1'"), 1.0);
    // The bill shows the numbers of the product issue that posted it.
    QCOMPARE(displayed("xsd", saved.id), QStringList{"N1"});
    QCOMPARE(disagreement(), QString());
  }

  // Holds N1 (or the opening number O1) as `how` says: sold, consigned to
  // C1 or C2, settled by C1, lent (to C1 or C2), issued by a requisition,
  // given back to its lender ("borrowed back"); "in stock" leaves it in W1,
  // "never seen" names a number no row holds.
  void hold(const QString& how, const QString& sn) {
    if (how == "in stock" || how == "never seen") return;
    tick({sn});
    shell::SaveResult r;
    if (how == "sold") r = issue("sale", "W1", 1);
    else if (how == "lent") r = issue("lend", "W1", 1);
    else if (how == "issued") r = issue("requisition", "W1", 1);
    else if (how == "consigned to C2") r = consign_save(28, stock_doc("W1", 1, {}, "C2"));
    else if (how == "lent to C2") r = stock_save(19, stock_doc("W1", 1, {}, "C2"));
    else if (how == "borrowed back") {
      // Given back to C1, who lent the goods before the books began.
      c().exec("insert into jjsptz (dwbm,spbm,sl,cbje,cbjj,qcsl,qccbjj,qccbje) values ('C1','S',2,20,10,2,10,20)");
      r = stock_save(18, stock_doc("W1", 1, {}, "C1"));
    }
    else r = issue("dispatch", "W1", 1);
    QVERIFY2(r.ok, qPrintable(r.message));
    if (how == "settled") {
      sales::copy_dispatch_serials(r.id);
      const auto settled = consign_save(29, stock_doc(QString(), 1, {}, "C1"), true);
      QVERIFY2(settled.ok, qPrintable(settled.message));
    }
    QCOMPARE(disagreement(), QString());
  }
  shell::ReversalResult reverse_return(const QString& kind, qint64 id) {
    return kind == "consignment return" ? sales::reverse_consignment(id, 30) : sales::reverse_sales_return(id);
  }

  // A return takes back a number sold (a consignment return: consigned to
  // its partner) into stock by the row that held it; any other number that
  // has left the books (never seen, settled, issued, lent, given back to its
  // lender; a consignment return: sold) comes into the return's warehouse
  // as a received row of the return, the rows of the step that took it
  // keeping their tags. The reversal puts each back where it stood. A
  // number in stock is refused, and so are a number consigned (a sales or
  // retail return) and a number settled or consigned to another partner (a
  // consignment return), naming the state, with nothing written.
  void returns_by_state_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("message");  // empty: saved
    for (const char* k : {"sales return", "retail return", "consignment return"}) {
      const bool consign = QString(k) == "consignment return";
      for (const char* h : {"never seen", "sold", "issued", "lent", "lent to C2", "borrowed back"})
        QTest::addRow("%s, %s", k, h) << k << h << QString();
      QTest::addRow("%s, in stock", k) << k << "in stock" << "N1 仍在库存中，不能退回。  ";
      QTest::addRow("%s, consigned", k) << k << "consigned"
                                        << (consign ? QString() : QString("N1 已委托发出，不能退回。  "));
      QTest::addRow("%s, settled", k) << k << "settled" << (consign ? QString("N1 已委托结算，不能退回。  ") : QString());
    }
    QTest::newRow("consignment return, consigned to another partner")
        << "consignment return" << "consigned to C2" << "N1 已委托发给其他单位，不能退回。  ";
    QTest::newRow("sales return, consigned to another partner")
        << "sales return" << "consigned to C2" << "N1 已委托发出，不能退回。  ";
  }
  void returns_by_state() {
    QFETCH(QString, kind);
    QFETCH(QString, held);
    QFETCH(QString, message);
    const QString sn = held == "never seen" ? "Z1" : "N1";
    // Goods consigned to C1 before the books began, without numbers: what
    // C1 may give back whatever the number's state.
    if (kind == "consignment return")
      c().exec("insert into wtdxtz (dwbm,spbm,sl,cbje,cbjj,qcsl,qccbjj,qccbje) values ('C1','S',2,20,10,2,10,20)");
    hold(held, sn);
    const serials::Place place = serials::where_is(c(), sn, "S");
    const QString rowsBefore = rows_text({"select id, tag, ckbm from serial where sn='" + sn +
                                          "' and update_flag in (2,3,5) order by id"});
    const QString before = test::database_text(c());
    const auto back = bring(kind, {sn}, 1);
    QCOMPARE(back.message, message);
    QCOMPARE(back.ok, message.isEmpty());
    QCOMPARE(disagreement(), QString());
    if (!back.ok) {
      c().exec("delete from serial where update_flag=0");
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    QCOMPARE(where(sn), QString("W1"));
    const bool takenBack = held == (kind == "consignment return" ? "consigned" : "sold");
    QCOMPARE(number("select count(*) from serial where sn=? and update_flag=2 and prindxid=?", {sn, back.id}),
             takenBack ? 0.0 : 1.0);
    const auto undone = reverse_return(kind, back.id);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    QCOMPARE(where(sn), QString());
    QCOMPARE(disagreement(), QString());
    // Where it stood, by the very rows that held it.
    QCOMPARE(int(serials::where_is(c(), sn, "S").state), int(place.state));
    QCOMPARE(serials::where_is(c(), sn, "S").row, place.row);
    if (!takenBack)
      QCOMPARE(rows_text({"select id, tag, ckbm from serial where sn='" + sn +
                          "' and update_flag in (2,3,5) and tag<>-3 order by id"}),
               rowsBefore);
  }

  // A document that brings numbers in as new takes a number that has left
  // the books (sold, settled by the consignee, issued, lent to any partner,
  // given back to its lender, never seen): the rows of the step that took it
  // keep their tags. A number in stock, or typed on a draft, is refused as
  // the entry dialog refuses it; one consigned and not settled is refused
  // naming where it is (its consignee can still settle it). Nothing is
  // written by a refusal.
  void incoming_by_state_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("message");  // empty: saved
    for (const char* k : {"purchase receipt", "pending purchase receipt", "material return", "receipt", "overage",
                          "assembly", "borrow", "lend returned"}) {
      for (const char* h : {"never seen", "sold", "settled", "issued", "lent", "lent to C2", "borrowed back"})
        QTest::addRow("%s, %s", k, h) << k << h << QString();
      QTest::addRow("%s, consigned", k) << k << "consigned" << "N1 已委托发出，不能入库。  ";
      QTest::addRow("%s, in stock", k) << k << "in stock" << "N1 已经存在";
      QTest::addRow("%s, typed on a draft", k) << k << "typed on a draft" << "N1 已经存在";
    }
  }
  void incoming_by_state() {
    QFETCH(QString, kind);
    QFETCH(QString, held);
    QFETCH(QString, message);
    const QString sn = held == "never seen" ? "Z1" : "N1";
    const bool pending = kind.startsWith("pending");
    // Goods lent to C1 before the books began, without numbers: what C1
    // may give back whatever the number's state.
    if (kind == "lend returned" && held != "lent")
      c().exec("insert into jcsptz (dwbm,spbm,sl,cbje,cbjj,qcsl,qccbjj,qccbje) values ('C1','S',2,20,10,2,10,20)");
    if (held == "typed on a draft") {
      hold("sold", sn);
      QVERIFY(draft({sn}) != 0);
    } else {
      hold(held, sn);
    }
    const QString taken = rows_text({"select id, tag from serial where sn='" + sn + "' and update_flag in (2,3,5) "
                                     "order by id"});
    const serials::State was = serials::where_is(c(), sn, "S").state;
    if (pending) test::book_setting("jhd_inflag", true);
    const QString before = test::database_text(c());
    const auto in = bring(pending ? "purchase receipt" : kind, {sn}, 1);
    QCOMPARE(in.message, message);
    QCOMPARE(in.ok, message.isEmpty());
    QCOMPARE(disagreement(), QString());
    if (!in.ok) {
      c().exec("delete from serial where update_flag=0");
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    QCOMPARE(where(sn), QString(pending ? "" : "W1"));
    QCOMPARE(int(serials::where_is(c(), sn, "S").state),
             int(pending ? serials::State::Waiting : serials::State::InStock));
    QCOMPARE(rows_text({QString("select id, tag from serial where sn='%1' and update_flag in (2,3,5) and "
                                "coalesce(prindxid,0)<>%2 order by id").arg(sn).arg(in.id)}),
             taken);
    // The reversal leaves the number where it stood.
    const int djlx = saved_kind(in.id);
    const auto undone = djlx == 1 ? purchase::reverse_receipt(in.id) : stock::reverse_stock_document(in.id, djlx);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    QCOMPARE(where(sn), QString());
    QCOMPARE(int(serials::where_is(c(), sn, "S").state), int(was));
    QCOMPARE(disagreement(), QString());
  }

  // A receipt waiting for the warehouse, reversed: the numbers it kept
  // return to where they stood before it (a number sold is sold again, and
  // a sales return takes it back).
  void waiting_receipt_reversed_gives_back_the_place() {
    hold("sold", "N1");
    test::book_setting("jhd_inflag", true);
    const auto receipt = bring("purchase receipt", {"N1", "P1"}, 2);
    QVERIFY2(receipt.ok, qPrintable(receipt.message));
    QCOMPARE(int(serials::where_is(c(), "N1", "S").state), int(serials::State::Waiting));
    const auto reversed = purchase::reverse_receipt(receipt.id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    QCOMPARE(int(serials::where_is(c(), "N1", "S").state), int(serials::State::Sold));
    QCOMPARE(int(serials::where_is(c(), "P1", "S").state), int(serials::State::NeverSeen));
    QCOMPARE(disagreement(), QString());
    test::book_setting("jhd_inflag", false);
    const auto back = bring("sales return", {"N1"}, 1);
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(where("N1"), QString("W1"));
    QCOMPARE(disagreement(), QString());
  }

  // An opening number sold (consigned) from W1 and returned into W2: its
  // opening row stays in W1, the return holds it in W2 by a received row,
  // and the reversal undoes that row; into W1 the opening row itself is in
  // stock again (the control row).
  void opening_number_returned_elsewhere_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("into");
    for (const char* k : {"sales return", "retail return", "consignment return"})
      for (const char* w : {"W1", "W2"}) QTest::addRow("%s into %s", k, w) << k << w;
  }
  void opening_number_returned_elsewhere() {
    QFETCH(QString, kind);
    QFETCH(QString, into);
    const bool consign = kind == "consignment return";
    tick({"O1"});
    const auto out = issue(consign ? "dispatch" : kind == "retail return" ? "retail" : "sale", "W1", 1);
    QVERIFY2(out.ok, qPrintable(out.message));
    const auto back = bring(kind, {"O1"}, 1, into);
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(where("O1"), into);
    QCOMPARE(rows_text({"select ckbm from serial where sn='O1' and update_flag=5"}), QString("W1|\n--\n"));
    QCOMPARE(number("select count(*) from serial where sn='O1' and update_flag=2"), into == "W1" ? 0.0 : 1.0);
    QCOMPARE(disagreement(), QString());
    const auto undone = reverse_return(kind, back.id);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    QCOMPARE(where("O1"), QString());
    QCOMPARE(rows_text({"select ckbm, tag from serial where sn='O1' and update_flag in (2,5)"}),
             QString(consign ? "W1|-4|\n--\n" : "W1|-2|\n--\n"));
    QCOMPARE(disagreement(), QString());
    const auto recalled = consign ? sales::reverse_consignment(out.id, 28) : sales::reverse_bill(out.id);
    QVERIFY2(recalled.ok, qPrintable(recalled.message));
    QCOMPARE(where("O1"), QString("W1"));
    QCOMPARE(disagreement(), QString());
  }

  // A settlement from a dispatch of N1 and N2 takes exactly its quantity of
  // the ticked numbers and settles them; its reversal consigns them again.
  // A settled number is offered to no later settlement and refused by a
  // consignment return.
  // `lines`: the quantity typed on each of the settlement's lines of S;
  // `taken`: how often the dispatch is taken into the settlement (each time
  // its lines come again, and its numbers are offered once).
  void settlement_takes_its_quantity_data() {
    QTest::addColumn<double>("sl");
    QTest::addColumn<QStringList>("unticked");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<double>>("lines");
    QTest::addColumn<int>("taken");
    const QList<double> one;
    QTest::newRow("both") << 2.0 << QStringList() << QString() << one << 1;
    QTest::newRow("one, the other unticked") << 1.0 << QStringList{"N2"} << QString() << one << 1;
    QTest::newRow("one, both ticked") << 1.0 << QStringList() << kCount << one << 1;
    QTest::newRow("two, one ticked") << 2.0 << QStringList{"N2"} << kCount << one << 1;
    QTest::newRow("part of a unit") << 1.5 << QStringList() << kCount << one << 1;
    QTest::newRow("none ticked") << 1.0 << QStringList{"N1", "N2"} << kCount << one << 1;
    QTest::newRow("both, the dispatch taken twice") << 2.0 << QStringList() << QString() << one << 2;
    QTest::newRow("one on each of two lines") << 2.0 << QStringList() << QString() << QList<double>{1, 1} << 1;
    QTest::newRow("one on each of two lines, the dispatch taken twice")
        << 2.0 << QStringList() << QString() << QList<double>{1, 1} << 2;
  }
  void settlement_takes_its_quantity() {
    QFETCH(double, sl);
    QFETCH(QStringList, unticked);
    QFETCH(QString, message);
    QFETCH(QList<double>, lines);
    QFETCH(int, taken);
    tick({"N1", "N2"});
    const auto sent = issue("dispatch", "W1", 2);
    QVERIFY2(sent.ok, qPrintable(sent.message));
    for (int i = 0; i < taken; ++i) sales::copy_dispatch_serials(sent.id);
    for (const QString& sn : unticked)
      c().exec("update serial set checkflag=0, checkczy='' where vchtype=29 and update_flag=0 and sn=?", {sn});
    const QString before = test::database_text(c());
    stock::StockDocument d = stock_doc(QString(), lines.isEmpty() ? sl : lines[0], {}, "C1");
    for (int i = 1; i < lines.size(); ++i) {
      d.lines << d.lines[0];
      d.lines.last()["sl"] = lines[i];
      d.lines.last()["je"] = lines[i] * 10;
    }
    const auto settled = consign_save(29, d, true);
    QCOMPARE(settled.message, message);
    QCOMPARE(disagreement(), QString());
    if (!settled.ok) {
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    QCOMPARE(number("select count(*) from serial where update_flag=12 and prindxid=?", {settled.id}), sl);
    QCOMPARE(number("select count(*) from serial where vchtype=29 and update_flag=0"), 0.0);
    // A second settlement from the dispatch is offered what is left.
    sales::copy_dispatch_serials(sent.id);
    QCOMPARE(rows_text({"select sn from serial where vchtype=29 and update_flag=0 order by sn"}),
             QString(sl == 2 ? "--\n" : "N2|\n--\n"));
    serials::forget_unsaved(c(), "7");
    const QString kept = test::database_text(c());
    // Nothing left consigned to C1 refuses the goods before their numbers.
    const auto refused = bring("consignment return", {"N1"}, 1);
    QCOMPARE(refused.message, QString(sl == 2 ? "S委托代销台帐数量不能为负值。" : "N1 已委托结算，不能退回。  "));
    c().exec("delete from serial where update_flag=0");
    QCOMPARE(test::database_text(c()), kept);
    const auto undone = sales::reverse_consignment(settled.id, 29);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    QCOMPARE(disagreement(), QString());
    const auto back = bring("consignment return", {"N1"}, 1);
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(where("N1"), QString("W1"));
    QCOMPARE(disagreement(), QString());
  }

  // A purchase return taken from a receipt whose receipt waited for the
  // warehouse finds the numbers its product receipt posted.
  void purchase_return_follows_the_pending_receipt() {
    test::book_setting("jhd_inflag", true);
    const auto saved = bring("purchase receipt", {"P1", "P2"}, 2);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    const qint64 pending = saved.id + 1;
    stock::StockDocument d;
    d.header = shell::read_row("select * from prindx where id=?", {pending});
    d.lines = shell::read_rows("select * from ccprk where id=? order by hh", {pending});
    const auto posted = stock::post_pending_document(d, *stock::stock_doc_spec(11), pending);
    QVERIFY2(posted.ok, qPrintable(posted.message));
    serials::copy_source_serials(shell::SourceKind::PurchaseReceipt, saved.id);
    QCOMPARE(rows_text({"select sn from serial where vchtype=2 and update_flag=2 and checkflag=1 order by sn"}),
             QString("P1|\nP2|\n--\n"));
    purchase::ReturnDocument r;
    r.header = {{"djbh", "JT-preview"}, {"rq", kDay},      {"dwbm", "S1"},         {"ckbm", "W1"},
                {"xjyhbm", ""},         {"sfje", 0.0},     {"yhje", 0.0},          {"zdr", "张三"},
                {"djgs", "自定义"},     {"jsr", QString()}, {"bmbm", QString()}};
    r.lines = {goods_line(2)};
    QVERIFY(!purchase::check_return(r));
    const auto returned = purchase::save_return(r, {.partner_name = "供应商一"});
    QVERIFY2(returned.ok, qPrintable(returned.message));
    QCOMPARE(where("P1"), QString());
    QCOMPARE(where("P2"), QString());
    QCOMPARE(disagreement(), QString());
  }

  // Finishing a purchase-receipt draft is a posting: the numbers it keeps
  // are checked where they stand now, as the posting checks typed numbers
  // (a number consigned and not settled is refused, one in stock since is
  // " 已经存在"); the draft's save refused nothing. While the draft keeps a
  // number it is no place of it: the consignee's settlement from the
  // dispatch takes it, a sales return filled from its bill takes it back;
  // a return typed by hand is refused as the entry dialog refuses a number
  // a draft keeps.
  void finishing_a_draft_data() {
    QTest::addColumn<bool>("pending");   // the receipt waits for the warehouse
    QTest::addColumn<QString>("held");   // when the draft was saved
    QTest::addColumn<QString>("since");  // a step on the number while the draft keeps it
    QTest::addColumn<QString>("sinceMessage");
    QTest::addColumn<QString>("message");  // of the finishing
    const QString kept = "N1 已经存在", consigned = "N1 已委托发出，不能入库。  ";
    for (bool pending : {false, true}) {
      const char* w = pending ? ", waiting" : "";
      QTest::addRow("never seen%s", w) << pending << "never seen" << "" << "" << "";
      QTest::addRow("sold%s", w) << pending << "sold" << "" << "" << "";
      QTest::addRow("lent%s", w) << pending << "lent" << "" << "" << "";
      QTest::addRow("settled%s", w) << pending << "settled" << "" << "" << "";
      QTest::addRow("consigned%s", w) << pending << "consigned" << "" << "" << consigned;
      QTest::addRow("consigned, settled since%s", w) << pending << "consigned" << "settled" << "" << "";
      QTest::addRow("consigned, returned by the consignee%s", w)
          << pending << "consigned" << "consignee returned" << kept << consigned;
      QTest::addRow("sold, returned from the bill since%s", w)
          << pending << "sold" << "returned from the bill" << "" << kept;
      QTest::addRow("sold, a return typed%s", w) << pending << "sold" << "returned" << kept << "";
    }
  }
  void finishing_a_draft() {
    QFETCH(bool, pending);
    QFETCH(QString, held);
    QFETCH(QString, since);
    QFETCH(QString, sinceMessage);
    QFETCH(QString, message);
    const QString sn = held == "never seen" ? "Z1" : "N1";
    hold(held, sn);
    const qint64 out = db::to_int64(c().scalar("select max(id) from prindx where djlx in (4, 28)"));
    const qint64 id = draft({sn});
    QVERIFY(id != 0);
    QCOMPARE(where(sn), QString());
    QCOMPARE(number("select count(*) from serial where sn=? and prindxid=? and update_flag=1", {sn, id}), 1.0);
    shell::SaveResult step;
    if (since == "settled") {
      sales::copy_dispatch_serials(out);
      step = consign_save(29, stock_doc(QString(), 1, {}, "C1"), true);
    } else if (since == "returned from the bill") {
      serials::copy_source_serials(shell::SourceKind::SalesBill, out);
      step = bring("sales return", {}, 1);
    } else if (since == "returned" || since == "consignee returned") {
      step = bring(since == "returned" ? "sales return" : "consignment return", {sn}, 1);
    }
    if (!since.isEmpty()) {
      QCOMPARE(step.message, sinceMessage);
      c().exec("delete from serial where update_flag=0");
    }
    QCOMPARE(disagreement(), QString());
    test::book_setting("jhd_inflag", pending);
    const QString before = test::database_text(c());
    const auto done = finish(id);
    QCOMPARE(done.message, message);
    QCOMPARE(disagreement(), QString());
    if (!done.ok) {
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    QCOMPARE(where(sn), QString(pending ? "" : "W1"));
    QCOMPARE(int(serials::where_is(c(), sn, "S").state),
             int(pending ? serials::State::Waiting : serials::State::InStock));
  }

  // 数据清理 of purchase receipts keeps the pending product receipt a
  // receipt left waiting for the warehouse, with the numbers kept for it:
  // reviewed later, it posts them. Ticking 产品入库单 as well deletes the
  // pending receipt. No serial row goes either way.
  void clean_up_keeps_what_waits_data() {
    QTest::addColumn<QStringList>("ticked");
    QTest::newRow("purchase receipts") << QStringList{"进货单"};
    QTest::newRow("purchase and product receipts") << QStringList{"进货单", "产品入库单"};
  }
  void clean_up_keeps_what_waits() {
    QFETCH(QStringList, ticked);
    test::book_setting("jhd_inflag", true);
    const auto receipt = bring("purchase receipt", {"P1", "P2"}, 2);
    QVERIFY2(receipt.ok, qPrintable(receipt.message));
    const qint64 pending = receipt.id + 1;
    const QString numbers = rows_text({"select * from serial order by id"});
    clean_up(ticked);
    QCOMPARE(rows_text({"select * from serial order by id"}), numbers);
    QCOMPARE(number("select count(*) from prindx where id=?", {receipt.id}), 0.0);
    if (ticked.contains("产品入库单")) {
      QCOMPARE(number("select count(*) from prindx where id=?", {pending}), 0.0);
      return;
    }
    QCOMPARE(int(serials::where_is(c(), "P1", "S").state), int(serials::State::Waiting));
    stock::StockDocument d;
    d.header = shell::read_row("select * from prindx where id=?", {pending});
    d.lines = shell::read_rows("select * from ccprk where id=? order by hh", {pending});
    const auto posted = stock::post_pending_document(d, *stock::stock_doc_spec(11), pending);
    QVERIFY2(posted.ok, qPrintable(posted.message));
    QCOMPARE(where("P1"), QString("W1"));
    QCOMPARE(where("P2"), QString("W1"));
    QCOMPARE(disagreement(), QString());
  }

  // A number a draft or a receipt waiting for the warehouse keeps waits
  // only while a pending product receipt that will post it stands (also
  // when 数据清理 took the receipt itself): otherwise it stands where it
  // stood before, the consignee settles it and a return filled from its bill
  // takes it back. The row stays typed for the entry dialog's duplicate
  // check.
  void cleaned_up_numbers_wait_for_nothing_data() {
    QTest::addColumn<QString>("held");    // sold by a bill, or consigned to C1
    QTest::addColumn<bool>("pending");    // kept by a receipt waiting for the warehouse, else by a draft
    QTest::addColumn<QStringList>("cleaned");
    QTest::addColumn<QString>("message");  // of the return from the bill, or the settlement from the dispatch
    const QString waits = "N1 正等待入库，不能退回。  ";
    QTest::newRow("sold, draft") << "sold" << false << QStringList{} << "";
    QTest::newRow("sold, draft cleaned up") << "sold" << false << QStringList{"进货单"} << "";
    QTest::newRow("consigned, draft") << "consigned" << false << QStringList{} << "";
    QTest::newRow("consigned, draft cleaned up") << "consigned" << false << QStringList{"进货单"} << "";
    QTest::newRow("sold, waiting") << "sold" << true << QStringList{} << waits;
    QTest::newRow("sold, waiting, receipt cleaned up") << "sold" << true << QStringList{"进货单"} << waits;
    QTest::newRow("sold, waiting, pending receipt cleaned up") << "sold" << true << QStringList{"产品入库单"} << "";
    QTest::newRow("sold, waiting, both cleaned up")
        << "sold" << true << QStringList{"进货单", "产品入库单"} << "";
  }
  void cleaned_up_numbers_wait_for_nothing() {
    QFETCH(QString, held);
    QFETCH(bool, pending);
    QFETCH(QStringList, cleaned);
    QFETCH(QString, message);
    hold(held, "N1");
    const qint64 out = db::to_int64(c().scalar("select max(id) from prindx where djlx in (4, 28)"));
    if (pending) {
      test::book_setting("jhd_inflag", true);
      const auto receipt = bring("purchase receipt", {"N1"}, 1);
      QVERIFY2(receipt.ok, qPrintable(receipt.message));
      test::book_setting("jhd_inflag", false);
    } else {
      QVERIFY(draft({"N1"}) != 0);
    }
    clean_up(cleaned);
    const bool waits = !message.isEmpty();
    QCOMPARE(int(serials::where_is(c(), "N1", "S").state),
             int(waits ? serials::State::Waiting : held == "sold" ? serials::State::Sold : serials::State::Consigned));
    QVERIFY(serials::typed_elsewhere(c(), "N1", "S", 0));
    QCOMPARE(disagreement(), QString());
    const QString before = test::database_text(c());
    shell::SaveResult step;
    if (held == "sold") {
      serials::copy_source_serials(shell::SourceKind::SalesBill, out);
      step = bring("sales return", {}, 1);
    } else {
      sales::copy_dispatch_serials(out);
      step = consign_save(29, stock_doc(QString(), 1, {}, "C1"), true);
    }
    QCOMPARE(step.message, message);
    QCOMPARE(step.ok, message.isEmpty());
    QCOMPARE(disagreement(), QString());
    if (!step.ok) {
      c().exec("delete from serial where update_flag=0");
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    QCOMPARE(int(serials::where_is(c(), "N1", "S").state),
             int(held == "sold" ? serials::State::InStock : serials::State::Settled));
  }

  // A dispatch records its partner on its rows: when 数据清理 takes the
  // dispatch, the number stays consigned to C1, who settles it (from an
  // earlier dispatch of it that stands) or takes it back, and C2's return is
  // refused. A row written before dispatches recorded the partner takes
  // its dispatch's header while that stands, and gets the partner written
  // on it when 数据清理 takes the header. A number consigned before the
  // books began (no dispatch row) is any consignee's.
  void cleaned_up_dispatch_keeps_its_consignee_data() {
    QTest::addColumn<QString>("rows");  // "recorded", "written before", "before the books"
    QTest::addColumn<bool>("cleaned");  // 数据清理 of the dispatch that consigned it last
    QTest::addColumn<QString>("step");  // "C1 returns", "C2 returns", "C1 settles"
    QTest::addColumn<QString>("message");
    const QString other = "N1 已委托发给其他单位，不能退回。  ";
    for (bool cleaned : {false, true}) {
      const char* w = cleaned ? ", dispatch cleaned up" : "";
      QTest::addRow("recorded%s, C1 returns", w) << "recorded" << cleaned << "C1 returns" << "";
      QTest::addRow("recorded%s, C2 returns", w) << "recorded" << cleaned << "C2 returns" << other;
      QTest::addRow("recorded%s, C1 settles", w) << "recorded" << cleaned << "C1 settles" << "";
      QTest::addRow("written before%s, C2 returns", w) << "written before" << cleaned << "C2 returns" << other;
      QTest::addRow("written before%s, C1 returns", w) << "written before" << cleaned << "C1 returns" << "";
      QTest::addRow("written before%s, C1 settles", w) << "written before" << cleaned << "C1 settles" << "";
    }
    QTest::newRow("before the books, C1 returns") << "before the books" << false << "C1 returns" << "";
    QTest::newRow("before the books, C2 returns") << "before the books" << false << "C2 returns" << "";
  }
  void cleaned_up_dispatch_keeps_its_consignee() {
    QFETCH(QString, rows);
    QFETCH(bool, cleaned);
    QFETCH(QString, step);
    QFETCH(QString, message);
    // Goods consigned to C2 (and C1) before the books began, without
    // numbers: what C2 may give back, so that its number decides.
    c().exec("insert into wtdxtz (dwbm,spbm,sl,cbje,cbjj,qcsl,qccbjj,qccbje) values ('C1','S',1,10,10,1,10,10), "
             "('C2','S',1,10,10,1,10,10)");
    const bool before_books = rows == "before the books";
    const QString sn = before_books ? "O1" : "N1";
    qint64 first = 0;
    if (before_books) {
      // O1 went out on consignment before the books began.
      c().exec("update serial set tag=-4 where sn='O1' and update_flag=5");
      c().exec("update sptz set sl=sl-1 where spbm='S' and ckbm='W1'");
    } else {
      // N1 consigned to C1 in November and given back, then consigned to C1
      // again by the dispatch 数据清理 may take.
      tick({"N1"});
      const auto sent = consign_dated(28, "C1", QDate(2026, 11, 2));
      QVERIFY2(sent.ok, qPrintable(sent.message));
      first = sent.id;
      typed("N1", 30);
      const auto back = consign_dated(30, "C1", QDate(2026, 11, 3));
      QVERIFY2(back.ok, qPrintable(back.message));
      tick({"N1"});
      const auto again = consign_dated(28, "C1", kDay.date());
      QVERIFY2(again.ok, qPrintable(again.message));
      QCOMPARE(c().scalar("select dwbm from serial where update_flag=3 and vchtype=28 and prindxid=?", {again.id})
                   .toString(),
               QString("C1"));
      if (rows == "written before") c().exec("update serial set dwbm='' where vchtype=28");
    }
    if (cleaned) clean_up({"委托发货单"}, QDate(2026, 12, 1));
    QCOMPARE(disagreement(), QString());
    const QString before = test::database_text(c());
    shell::SaveResult done;
    if (step == "C1 settles") {
      sales::copy_dispatch_serials(first);
      done = consign_save(29, stock_doc(QString(), 1, {}, "C1"), true);
    } else {
      typed(sn, 30);
      done = consign_save(30, stock_doc("W1", 1, {}, step.left(2)));
    }
    QCOMPARE(done.message, QString(message).replace("N1", sn));
    QCOMPARE(done.ok, message.isEmpty());
    QCOMPARE(disagreement(), QString());
    if (!done.ok) {
      serials::forget_unsaved(c(), "7");
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    if (step == "C1 settles") {
      QCOMPARE(int(serials::where_is(c(), sn, "S").state), int(serials::State::Settled));
      return;
    }
    QCOMPARE(where(sn), QString("W1"));
    // Its reversal consigns the number again, to the partner it had.
    const auto undone = sales::reverse_consignment(done.id, 30);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    const serials::Place again = serials::where_is(c(), sn, "S");
    QCOMPARE(int(again.state), int(serials::State::Consigned));
    QCOMPARE(again.dwbm, QString(before_books ? "" : "C1"));
    QCOMPARE(again.any_partner, before_books);
    QCOMPARE(disagreement(), QString());
  }

  // A set the previous version made: N3 went to C2 by a dispatch whose rows
  // name no partner. 数据清理 takes that dispatch, by that version before
  // the set is upgraded (which kept no mark of its id) or by this one after.
  // A new dispatch of N1 to C1 is numbered above the removed one and takes
  // none of its rows: N3 stays consigned, C2's after this version's
  // clean-up (its partner written on the rows) and no returning partner's
  // after the older one's (nothing tells whose), never C1's; the new
  // dispatch's reversal gives back N1 alone.
  void a_removed_dispatchs_numbers_stay_out_of_a_new_one_data() {
    QTest::addColumn<bool>("older");    // cleaned up by the previous version, before the upgrade
    QTest::addColumn<QString>("step");  // "C2 returns", "C1 returns", "the new dispatch reversed"
    QTest::addColumn<QString>("message");
    const QString other = "N3 已委托发给其他单位，不能退回。  ";
    for (bool older : {false, true}) {
      const char* w = older ? "before the upgrade" : "after the upgrade";
      QTest::addRow("cleaned up %s, C2 returns", w) << older << "C2 returns" << (older ? other : QString());
      QTest::addRow("cleaned up %s, C1 returns", w) << older << "C1 returns" << other;
      QTest::addRow("cleaned up %s, the new dispatch reversed", w) << older << "the new dispatch reversed" << "";
    }
  }
  void a_removed_dispatchs_numbers_stay_out_of_a_new_one() {
    QFETCH(bool, older);
    QFETCH(QString, step);
    QFETCH(QString, message);
    tick({"N3"});
    const auto removed = consign_dated(28, "C2", QDate(2026, 11, 2));
    QVERIFY2(removed.ok, qPrintable(removed.message));
    // As that version wrote them: no partner on the rows, no id marks.
    c().exec("update serial set dwbm='' where vchtype=28");
    if (older) {
      // Its 数据清理: the header and lines, no serial row.
      c().exec("delete from wtfh where id=?", {removed.id});
      c().exec("delete from prindx where id=?", {removed.id});
    }
    for (const char* column : {"prindx_lastid", "prindxdd_lastid", "lastid_named"})
      c().execDirect(QString("alter table xtpz drop column %1").arg(column));
    schema::upgrade_account_set(c());
    if (!older) clean_up({"委托发货单"}, QDate(2026, 11, 1));
    QCOMPARE(disagreement(older), QString());

    tick({"N1"});
    const auto sent = consign_dated(28, "C1", kDay.date());
    QVERIFY2(sent.ok, qPrintable(sent.message));
    QVERIFY(sent.id > removed.id);
    QCOMPARE(c().scalar("select count(*) from serial where prindxid=?", {sent.id}).toInt(), 1);
    const serials::Place n3 = serials::where_is(c(), "N3", "S");
    QCOMPARE(int(n3.state), int(serials::State::Consigned));
    QCOMPARE(n3.dwbm, QString(older ? "" : "C2"));
    const QString before = test::database_text(c());
    if (step == "the new dispatch reversed") {
      const auto back = sales::reverse_consignment(sent.id, 28);
      QVERIFY2(back.ok, qPrintable(back.message));
      QCOMPARE(where("N1"), QString("W1"));
      QCOMPARE(where("N3"), QString());
      QCOMPARE(number("select sl from sptz where ckbm='W1' and spbm='S'"), 3.0);
      QCOMPARE(number("select count(*) from serial where spbm='S' and ckbm='W1' and " + kInStock), 3.0);
    } else {
      typed("N3", 30);
      const auto done = consign_save(30, stock_doc("W1", 1, {}, step.left(2)));
      QCOMPARE(done.message, message);
      QCOMPARE(done.ok, message.isEmpty());
      if (done.ok) {
        QCOMPARE(where("N3"), QString("W1"));
      } else {
        serials::forget_unsaved(c(), "7");
        QCOMPARE(test::database_text(c()), before);
      }
    }
    QCOMPARE(disagreement(older), QString());
  }

  // A number settled by its consignee and received again by a document
  // whose row was typed before the settlement (a draft finished after it,
  // or a receipt saved after it): the books check tells the stock row the
  // settlement holds by its tag, not by its age. A settled row put back in
  // stock is still found.
  void settled_number_received_again_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("on a draft before the settlement") << "draft";
    QTest::newRow("for a receipt before the settlement") << "receipt";
    QTest::newRow("after the settlement") << "after";
  }
  void settled_number_received_again() {
    QFETCH(QString, typed);
    tick({"N1"});
    const auto sent = issue("dispatch", "W1", 1);
    QVERIFY2(sent.ok, qPrintable(sent.message));
    const qint64 id = typed == "draft" ? draft({"N1"}) : 0;
    if (typed == "receipt") this->typed("N1", 1);
    sales::copy_dispatch_serials(sent.id);
    const auto settled = consign_save(29, stock_doc(QString(), 1, {}, "C1"), true);
    QVERIFY2(settled.ok, qPrintable(settled.message));
    QCOMPARE(disagreement(), QString());
    const auto in = typed == "draft" ? finish(id)
                    : typed == "receipt" ? save_receipt(receipt("W1", 1), {.partner_name = "供应商一"})
                                         : bring("purchase receipt", {"N1"}, 1);
    QVERIFY2(in.ok, qPrintable(in.message));
    QCOMPARE(where("N1"), QString("W1"));
    QCOMPARE(disagreement(), QString());
    // The row the settlement holds, put back in stock: found.
    c().exec("update serial set tag=0 where sn='N1' and update_flag=2 and tag=3");
    QVERIFY(test::books_text(test::check_serial_books(c()))
                .contains("settled serials: number N1 of goods S: settled 1 times, 0 stock rows tagged settled"));
  }

  // Two workstations: the second ticks N1 in W2 for a transfer back to W1;
  // meanwhile the first reverses the transfer that brought N1 to W2. The
  // second's save then finds no ticked number in W2 and is refused instead
  // of moving a unit without its number.
  void number_reversed_away_after_ticking() {
    tick({"N1", "N2"});
    const auto there = issue("transfer", "W1", 2);
    QVERIFY2(there.ok, qPrintable(there.message));
    auto ws2 = set->second_connection("ws2");
    {
      shell::ScriptedPrompter p;
      Tserialinputout d;
      sp_info.spbm = "S";
      serial_djlx = "chykd";
      serial_ckbm = "W2";
      d.use_connection(ws2.get(), "8");
      d.show();
      d.type_sn("N1");
      d.BitBtn1Click();
      QCOMPARE(serial_count, 1);
      QCOMPARE(p.messages(), QStringList());
    }
    QCOMPARE(c().scalar("select checkczy from serial where sn='N1' and update_flag=2").toString(), QString("8"));
    const auto back = stock::reverse_stock_document(there.id, saved_kind(there.id));
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(where("N1"), QString("W1"));
    QCOMPARE(disagreement(), QString());
    // W2 still holds M1, so the unit itself could leave.
    czy_id = 8;
    const QString before = test::database_text(c());
    const auto late = issue("transfer", "W2", 1);
    czy_id = 7;
    QCOMPARE(late.message, kCount);
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(disagreement(), QString());
  }
};

TALLYRA_TEST_MAIN(SerialsFollowStockTest)
#include "dbtest_serials_follow_stock.moc"
