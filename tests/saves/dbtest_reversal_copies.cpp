// Every kind's red reversal, read column by column: each document is saved
// through its own save with every column it keeps filled (department,
// handler, memo, project where the kind has one, paid and discount amounts,
// lines with discount and tax), then reversed, and its copy's header and
// lines are compared with it. Each column is copied, negated (a null amount
// stays null) or set as the kind's reversal gives it; every other column
// keeps the table's default. Every copy's line also keeps the warehouse its
// original was posted in and the rule an issue was posted under, and a line
// that carries its unit cost the amount of it. The books agree afterwards.
#include <QtTest>

#include "payments/item_docs.h"
#include "payments/settlement.h"
#include "payments/voucher_save.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "purchase/receipt/receipt_save.h"
#include "purchase/return/return_save.h"
#include "sales/bill/bill_save.h"
#include "sales/consignment/consign_save.h"
#include "sales/retail/retail_save.h"
#include "sales/return/return_save.h"
#include "schema/schema.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "tests/purchase/purchase_books.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"

using namespace stocktest;

namespace {

const QDateTime kDay(QDate(2026, 12, 10), QTime(0, 0));

QStringList words(const QString& s) { return s.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// A header of 12-10 with the columns every kind may keep filled.
QVariantMap full_header(const QString& partner, const QString& ckbm, bool project) {
  QVariantMap h{{"djbh", "preview"}, {"rq", kDay},      {"skrq", kDay},  {"dwbm", partner}, {"ckbm", ckbm},
                {"xjyhbm", "01"},    {"sfje", 0.0},     {"yhje", 0.0},   {"zdr", "张三"},   {"djgs", "自定义"},
                {"jsr", "E1"},       {"bmbm", "D1"},    {"zy", "说明"}};
  if (project) {
    h["project_bm"] = "P1";
    h["project_mc"] = "一期";
  }
  return h;
}

// 2 A at 10 less 10 %, 13 % tax on top: 18 before tax, 2.34 tax, 20.34;
// 6 of it invoiced.
QVariantMap taxed_line(double cbjj) {
  return {{"spbm", "A"},   {"spmc", "商品A"}, {"sl", 2.0},    {"dj", 10.0},  {"je", 20.0},   {"zk", 0.9},
          {"zkdj", 9.0},   {"zkje", 18.0},    {"sll", 13.0},  {"sj", 2.34},  {"hsdj", 10.17}, {"hsje", 20.34},
          {"ph", QString()}, {"bz", "备注"},  {"yyid", 0},    {"yyhh", 0},   {"cbjj", cbjj}, {"kpje", 6.0}};
}

// A stock document's line: sl of goods at dj.
QVariantMap stock_line(const QString& spbm, double sl, double dj, const QString& rkckbz = {}) {
  QVariantMap l{{"spbm", spbm}, {"sl", sl}, {"dj", dj}, {"je", sl * dj}, {"cbjj", dj}, {"ph", QString()},
                {"bz", "备注"}};
  if (!rkckbz.isEmpty()) l["rkckbz"] = rkckbz;
  return l;
}

// A cell as text: null, a number at 6 decimals, a date, or the text.
QString cell(const QString& table, const QString& column, const QVariant& v) {
  if (v.isNull()) return QStringLiteral("null");
  const schema::ColumnType t = schema::column_type(table, column);
  if (t.kind == schema::ColumnType::Date) return db::to_datetime(v).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  bool number = t.kind == schema::ColumnType::Number;
  if (t.kind == schema::ColumnType::Other) v.toString().toDouble(&number);
  if (number || v.typeId() == QMetaType::Bool) return QString::number(text::round6(db::to_double(v)), 'f', 6);
  return v.toString();
}

QVariant negated(const QVariant& v) { return v.isNull() ? QVariant() : QVariant(-db::to_double(v)); }

}  // namespace

class ReversalCopiesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  QVariantMap row(const QString& sql, const QVariantList& v = {}) { return shell::read_row(sql, v); }
  QList<QVariantMap> rows(const QString& sql, const QVariantList& v = {}) { return shell::read_rows(sql, v); }

  // A row of the table holding only an id, as the table's defaults make it;
  // nothing of it stays.
  QVariantMap defaults(const QString& table) {
    db::Transaction t(c());
    lock_header();
    c().exec(QStringLiteral("insert into %1 (id) values (-1)").arg(table));
    return row(QStringLiteral("select * from %1 where id=-1").arg(table));
  }

  // 0, the check's message shown, when a check refused the document.
  static qint64 refused_by(const shell::CheckFailure& f) {
    qWarning("refused by the check: %s", qPrintable(f.message));
    return 0;
  }
  static qint64 saved(const shell::SaveResult& r) {
    if (!r.ok) qWarning("refused: %s", qPrintable(r.message));
    return r.ok ? r.id : 0;
  }

  // ---- the documents, each as its save writes it; 0 when refused

  qint64 receipt(bool project, bool waiting = false) {
    purchase::Receipt r;
    r.header = full_header("S1", "W1", project);
    r.header["sfje"] = 5.0;
    r.header["yhje"] = 1.0;
    r.lines = {taxed_line(0)};
    if (auto f = purchase::check_receipt(r)) return refused_by(*f);
    return saved(purchase::save_receipt(r, {.direct_stock_in = !waiting, .partner_name = "供应商一"}));
  }
  qint64 purchase_return() {
    purchase::ReturnDocument r;
    r.header = full_header("S1", "W1", true);
    r.header["sfje"] = 5.0;
    r.lines = {taxed_line(5)};
    if (auto f = purchase::check_return(r)) return refused_by(*f);
    return saved(purchase::save_return(r, {.partner_name = "供应商一"}));
  }
  qint64 bill(bool waiting = false) {
    sales::Bill b;
    b.header = full_header("C1", "W1", true);
    b.header["sfje"] = 5.0;
    b.header["yhje"] = 1.0;
    b.lines = {taxed_line(5)};
    sales::fill_bill(b);
    return saved(sales::save_bill(b, {.direct_issue = !waiting, .partner_code = "C1", .partner_name = "客户一"}));
  }
  qint64 sales_return() {
    sales::Bill b;
    b.header = full_header("C1", "W1", true);
    b.header["sfje"] = 5.0;
    b.lines = {taxed_line(5)};
    if (auto f = sales::check_sales_return(b)) return refused_by(*f);
    return saved(sales::save_sales_return(b, {.partner_code = "C1", .partner_name = "客户一"}));
  }
  qint64 retail(int kind) {
    sales::Bill b;
    b.header = full_header("C1", "W1", true);
    b.lines = {taxed_line(5)};
    if (auto f = sales::check_retail(b, kind)) return refused_by(*f);
    return saved(sales::save_retail(b, kind));
  }
  qint64 stock_document(int djlx, const QString& partner = {}) {
    const shell::DocSpec& kind = djlx == 16 ? stock::assembly_doc_spec() : *stock::stock_doc_spec(djlx);
    stock::StockDocument d;
    d.header = full_header(partner, "W1", stock::has_project(djlx));
    for (const char* k : {"xjyhbm", "sfje", "yhje", "skrq"}) d.header.remove(k);
    if (djlx == 14 || djlx == 16) d.header["ckbm2"] = "W2";
    if (djlx == 16) d.lines = {stock_line("A", 2, 5, "0"), stock_line("C", 1, 12, "1")};
    else if (djlx == 15) d.lines = {stock_line("A", 2, 6)};
    else d.lines = {stock_line("A", 2, 5)};
    if (auto f = stock::check_stock_document(d, kind)) return refused_by(*f);
    return saved(stock::save_stock_document(d, kind));
  }
  // The pending product receipt or issue of a receipt or bill saved with
  // its goods waiting for the warehouse, reviewed.
  qint64 reviewed(int djlx) {
    test::book_setting(djlx == 11 ? "jhd_inflag" : "xsd_outflag", true);
    const qint64 source = djlx == 11 ? receipt(true, true) : bill(true);
    if (!source) return 0;
    const qint64 pending = db::to_int64(c().scalar("select id from prindx where yyid=? and djlx=?", {source, djlx}));
    stock::StockDocument d;
    d.header = row("select * from prindx where id=?", {pending});
    d.lines = rows(QStringLiteral("select * from %1 where id=? order by hh").arg(djlx == 11 ? "ccprk" : "ccpck"),
                   {pending});
    for (QVariantMap& l : d.lines) l["je"] = l.value("sl").toDouble() * l.value("dj").toDouble();
    const shell::DocSpec* kind = nullptr;
    for (const shell::DocSpec* s : stock::review_doc_specs())
      if (s->djlx == djlx) kind = s;
    if (auto f = stock::check_stock_document(d, *kind)) return refused_by(*f);
    return saved(stock::post_pending_document(d, *kind, pending));
  }
  qint64 consignment(int djlx) {
    // Settlements, returns and price adjustments work on goods dispatched
    // before.
    if (djlx != 28 && !consignment(28)) return 0;
    const shell::DocSpec& kind = *sales::consign_spec(djlx);
    stock::StockDocument d;
    d.header = full_header("C1", djlx == 29 || djlx == 31 ? QString() : "W1", false);
    d.header.remove("yhje");
    d.header.remove("skrq");
    // A dispatch has no payment: its amount stays null.
    if (djlx == 29) d.header["sfje"] = 5.0;
    else d.header.remove("sfje");
    if (djlx == 29 || djlx == 31) d.header.remove("ckbm");
    QVariantMap l = stock_line("A", djlx == 28 ? 3 : 1, djlx == 31 ? 1.5 : 8);
    l["cbjj"] = 5.0;
    d.lines = {l};
    if (auto f = sales::check_consignment(d, kind)) return refused_by(*f);
    return saved(sales::save_consignment(d, kind, false));
  }
  qint64 voucher(int djlx) {
    const payments::VoucherKind& kind = djlx == 3 ? payments::payment_voucher() : payments::receipt_voucher();
    const qint64 source = djlx == 3 ? receipt(false) : bill();
    if (!source) return 0;
    const double ye = db::to_double(c().scalar("select ye from prindx where id=?", {source}));
    payments::Voucher v;
    v.header = full_header(djlx == 3 ? "S1" : "C1", QString(), false);
    v.header.remove("ckbm");
    v.header["sfje"] = 9.0;
    v.header["yhje"] = 1.0;
    v.lines = {payments::SettledLine{1, source, djlx == 3 ? 1 : 4, 10.0, ye}};
    if (auto f = payments::check_voucher(kind, v.header)) return refused_by(*f);
    return saved(payments::save_voucher(kind, v));
  }
  qint64 item_document(int djlx) {
    const payments::ItemDocKind& kind = *payments::find_item_kind(djlx);
    payments::ItemDoc d;
    d.header = full_header(djlx <= 22 ? QString() : "C1", QString(), djlx <= 22);
    for (const char* k : {"ckbm", "sfje", "yhje", "skrq"}) d.header.remove(k);
    if (djlx > 22) d.header.remove("xjyhbm");
    d.lines = {payments::ItemLine{"1", 12.5, "备注"}};
    if (auto f = payments::check_item_doc(kind, d)) return refused_by(*f);
    return saved(payments::save_item_doc(kind, d));
  }
  qint64 cash_transfer() {
    QVariantMap h{{"djbh", "YX-preview"}, {"rq", kDay},   {"xjyhbm", "01"}, {"ckbm2", "02"}, {"je", 12.5},
                  {"djgs", "自定义"},     {"zdr", "张三"}, {"jsr", "E1"},    {"bmbm", "D1"},  {"zy", "说明"}};
    if (auto f = payments::check_transfer(h, "现金", "银行")) return refused_by(*f);
    return saved(payments::save_transfer(h));
  }

  qint64 make(const QString& what, int djlx) {
    if (what == "goods") {
      switch (djlx) {
        case 1: return receipt(true);
        case 2: return purchase_return();
        case 4: return bill();
        case 5: return sales_return();
        case 7:
        case 8: return retail(djlx);
      }
    }
    if (what == "stock") {
      // A return of borrowed or lent goods follows their borrowing or lending.
      if ((djlx == 18 || djlx == 20) && !stock_document(djlx - 1, "S1")) return 0;
      return stock_document(djlx, djlx >= 17 && djlx <= 20 ? "S1" : QString());
    }
    if (what == "pending") return reviewed(djlx);
    if (what == "consignment") return consignment(djlx);
    if (what == "money") {
      if (djlx == 3 || djlx == 6) return voucher(djlx);
      if (djlx == 23) return cash_transfer();
      return item_document(djlx);
    }
    return 0;
  }

  shell::ReversalResult reverse(int djlx, qint64 id) {
    switch (djlx) {
      case 1: return purchase::reverse_receipt(id);
      case 2: return purchase::reverse_return(id);
      case 3:
      case 6: return payments::reverse_voucher(*payments::find_voucher(djlx), id);
      case 4:
      case 7: return sales::reverse_bill(id);
      case 5:
      case 8: return sales::reverse_sales_return(id);
      case 21: case 22: case 24: case 25: case 26: case 27:
        return payments::reverse_item_doc(*payments::find_item_kind(djlx), id);
      case 23: return payments::reverse_transfer(id);
      case 28: case 29: case 30: case 31: return sales::reverse_consignment(id, djlx);
    }
    return stock::reverse_stock_document(id, djlx);
  }

  // What the copy's `ye` is to be, from the document: the table's default
  // (""), "0", the negated open amount of a bill or receipt, or the copy's
  // own je less its sfje.
  static QVariant expected_ye(const QString& rule, const QVariantMap& doc, const QVariant& fallback) {
    const double je = db::to_double(doc.value("je")), sfje = db::to_double(doc.value("sfje")),
                 yhje = db::to_double(doc.value("yhje"));
    if (rule == "0") return 0.0;
    if (rule == "-(je-sfje-yhje)") return -(je - sfje - yhje);
    if (rule == "-je+sfje") return -je + sfje;
    return fallback;
  }

  // The columns of `table` whose value differs from what is expected of
  // it, "column: expected … got …" each.
  static QStringList differences(const QString& table, const QVariantMap& expected, const QVariantMap& got) {
    QStringList out;
    for (auto it = got.constBegin(); it != got.constEnd(); ++it) {
      const QString want = cell(table, it.key(), expected.value(it.key()));
      const QString have = cell(table, it.key(), it.value());
      if (want != have) out << QStringLiteral("%1.%2: expected %3, got %4").arg(table, it.key(), want, have);
    }
    return out;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    add_warehouse("W2");
    add_goods("C", kAverage);
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C1','客户一')");
    c().exec("insert into xjyhbm (bm,mc) values ('02','银行')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('E1','职员一')");
    c().exec("insert into bmbm (bmbm,bmmc) values ('D1','部门一')");
    c().exec("insert into project (bm,mc) values ('P1','一期')");
    c().exec("insert into fybm (fybm,fymc) values ('1','费用一')");
    c().exec("insert into sybm (sybm,symc) values ('1','收入一')");
    // 20 A at 5 in each warehouse before the period.
    for (const QString w : {"W1", "W2"}) {
      purchase::Receipt r;
      r.header = full_header("S1", w, false);
      r.header["rq"] = QDateTime(QDate(2026, 11, 30), QTime(0, 0));
      QVariantMap l = taxed_line(0);
      for (const char* k : {"sl", "dj", "zkdj", "hsdj"}) l[k] = k == QLatin1String("sl") ? 20.0 : 5.0;
      for (const char* k : {"je", "zkje", "hsje"}) l[k] = 100.0;
      l["zk"] = 1.0;
      l["sll"] = 0.0;
      l["sj"] = 0.0;
      r.lines = {l};
      QVERIFY(!purchase::check_receipt(r));
      QVERIFY(saved(purchase::save_receipt(r, {.direct_stock_in = true, .partner_name = "供应商一"})));
    }
  }
  void cleanup() { set.reset(); }

  // Each kind's copy, as its reversal gives it. Header columns besides
  // those every copy sets (id, rq the business date, zy, zdr, hcd, hcbz);
  // `ye` by its rule when not among the negated; lines by table.
  void copy_column_by_column_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("negated");
    QTest::addColumn<QString>("ye");
    QTest::addColumn<QString>("line_copied");
    QTest::addColumn<QString>("line_negated");
    const QString bill_head = "dwbm djbh djlx jsr bmbm djgs xjyhbm ckbm in_out_flag project_bm project_mc";
    const QString return_head = "dwbm djbh djlx jsr bmbm djgs xjyhbm ckbm project_bm project_mc";
    const QString priced = "sl je zkje sj hsje kpje";
    const QString sold = "hh spbm scrq ph dj cbjj zk zkdj sll hsdj bz yyid yyhh ckbm ckmc";
    const QString returned = "hh spbm scrq ph dj cbjj zk zkdj sll hsdj bz";
    QTest::newRow("1 purchase receipt") << "goods" << 1 << bill_head << "je sfje yhje" << "-(je-sfje-yhje)"
                                        << "hh spbm scrq ph dj zk zkdj sll hsdj bz yyid yyhh ckbm ckmc" << priced;
    QTest::newRow("2 purchase return") << "goods" << 2 << return_head << "je sfje" << "-je+sfje" << returned << priced;
    QTest::newRow("4 sales bill") << "goods" << 4 << bill_head << "je sfje yhje" << "-(je-sfje-yhje)" << sold << priced;
    QTest::newRow("5 sales return") << "goods" << 5 << return_head << "je sfje" << "-je+sfje" << returned << priced;
    // A retail bill or return moved no receivable: its copy moves none back.
    // A retail bill's copy takes back what its reset wrote off.
    QTest::newRow("7 retail bill") << "goods" << 7 << bill_head << "je sfje yhje" << "0" << sold
                                   << priced + " qlje";
    QTest::newRow("8 retail return") << "goods" << 8 << return_head << "je sfje" << "0" << returned << priced;
    const QString stock_head = "djbh djlx jsr bmbm djgs ckbm";
    const QString stock_lines = "hh spbm scrq ph dj bz";
    const QString project = " project_bm project_mc";
    QTest::newRow("9 requisition") << "stock" << 9 << stock_head + project << "je" << "" << stock_lines << "sl je";
    QTest::newRow("10 requisition return") << "stock" << 10 << stock_head + project << "je" << "" << stock_lines
                                           << "sl je";
    QTest::newRow("11 product receipt") << "stock" << 11 << stock_head + project << "je" << "" << stock_lines
                                        << "sl je";
    QTest::newRow("12 loss") << "stock" << 12 << stock_head << "je" << "" << stock_lines << "sl je";
    QTest::newRow("13 overage") << "stock" << 13 << stock_head << "je" << "" << stock_lines << "sl je";
    QTest::newRow("40 product issue") << "stock" << 40 << stock_head + project << "je" << "" << stock_lines
                                      << "sl je";
    // A reviewed pending document carries its source's partner and project.
    QTest::newRow("11 reviewed pending receipt") << "pending" << 11 << "dwbm " + stock_head + project << "je" << ""
                                                 << stock_lines << "sl je";
    QTest::newRow("40 reviewed pending issue") << "pending" << 40 << "dwbm " + stock_head + project << "je" << ""
                                               << stock_lines << "sl je";
    QTest::newRow("14 transfer") << "stock" << 14 << stock_head + " ckbm2" << "je ye" << "" << "hh spbm scrq ph cbjj dj bz"
                                 << "sl je";
    QTest::newRow("15 price adjustment") << "stock" << 15 << stock_head + " ckbm2" << "je ye" << ""
                                         << "hh spbm scrq ph cbjj dj bz" << "sl je";
    QTest::newRow("16 assembly") << "stock" << 16 << stock_head + " ckbm2" << "je ye" << ""
                                 << "hh rkckbz spbm scrq ph dj bz" << "sl je";
    for (int k : {17, 18, 19, 20})
      QTest::newRow(qPrintable(QStringLiteral("%1 borrowing and lending").arg(k)))
          << "stock" << k << stock_head + " dwbm" << "je" << "" << stock_lines << "sl je";
    const QString consign_head = "djbh djlx jsr bmbm djgs ckbm dwbm xjyhbm";
    for (int k : {28, 30, 31})
      QTest::newRow(qPrintable(QStringLiteral("%1 consignment").arg(k)))
          << "consignment" << k << consign_head << "je sfje ye" << "" << "hh spbm scrq ph dj cbjj bz" << "sl je";
    QTest::newRow("29 consignment settlement") << "consignment" << 29 << consign_head << "je sfje" << "-je+sfje"
                                               << "hh spbm scrq ph dj cbjj bz" << "sl je";
    // A voucher's lines are released by its reversal: the copy has none.
    for (int k : {3, 6})
      QTest::newRow(qPrintable(QStringLiteral("%1 voucher").arg(k)))
          << "money" << k << "dwbm djbh djlx jsr bmbm djgs xjyhbm ckbm" << "je sfje ye yhje" << "" << "" << "";
    for (int k : {21, 22})
      QTest::newRow(qPrintable(QStringLiteral("%1 expense or income").arg(k)))
          << "money" << k << "djbh djlx jsr bmbm djgs xjyhbm dwbm project_bm project_mc" << "je" << "" << "hh bm bz"
          << "je";
    for (int k : {24, 25, 26, 27})
      QTest::newRow(qPrintable(QStringLiteral("%1 payable or receivable").arg(k)))
          << "money" << k << "djbh djlx jsr bmbm djgs dwbm" << "je" << "" << "hh bm bz" << "je";
    QTest::newRow("23 cash transfer") << "money" << 23 << "djbh djlx jsr bmbm djgs xjyhbm ckbm2" << "je" << "" << ""
                                      << "";
  }
  void copy_column_by_column() {
    QFETCH(QString, what);
    QFETCH(int, djlx);
    QFETCH(QString, copied);
    QFETCH(QString, negated);
    QFETCH(QString, ye);
    QFETCH(QString, line_copied);
    QFETCH(QString, line_negated);

    const qint64 id = make(what, djlx);
    QVERIFY(id != 0);
    const QVariantMap doc = row("select * from prindx where id=?", {id});
    QCOMPARE(doc.value("djlx").toInt(), djlx);
    const shell::DocKind* kind = shell::find_doc_kind(djlx);
    const QString table = kind->line_table;
    const QString order = djlx == 16 ? "rkckbz, hh" : "hh";
    const QList<QVariantMap> lines =
        table.isEmpty() ? QList<QVariantMap>{}
                        : rows(QStringLiteral("select * from %1 where id=? order by %2").arg(table, order), {id});
    const QVariantMap header_defaults = defaults("prindx");
    const QVariantMap line_defaults = table.isEmpty() ? QVariantMap{} : defaults(table);

    const shell::ReversalResult r = reverse(djlx, id);
    QVERIFY2(r.ok, qPrintable(r.message));

    QVariantMap want = header_defaults;
    for (const QString& k : words(copied)) want[k] = doc.value(k);
    for (const QString& k : words(negated)) want[k] = ::negated(doc.value(k));
    if (!words(negated).contains("ye")) want["ye"] = expected_ye(ye, doc, header_defaults.value("ye"));
    want["id"] = r.copy_id;
    want["rq"] = login_date;
    want["zy"] = QStringLiteral("（红字反冲）");
    want["zdr"] = czy_name;
    want["hcd"] = 1;
    want["hcbz"] = 1;
    const QVariantMap copy = row("select * from prindx where id=?", {r.copy_id});
    QStringList found = differences("prindx", want, copy);

    const QList<QVariantMap> copy_lines =
        table.isEmpty() ? QList<QVariantMap>{}
                        : rows(QStringLiteral("select * from %1 where id=? order by %2").arg(table, order), {r.copy_id});
    // A voucher's lines went with the reversal.
    QCOMPARE(copy_lines.size(), line_copied.isEmpty() ? 0 : lines.size());
    for (int i = 0; i < copy_lines.size(); ++i) {
      const QVariantMap& line = lines[i];
      QVariantMap w = line_defaults;
      QStringList keep = words(line_copied);
      QStringList turn = words(line_negated);
      // Posted back where the original was posted, by the rule its issue
      // was posted under; a unit cost carried with its amount.
      keep << "gzckbm" << QLatin1String(kAbsoluteIssue);
      if (schema::carries_cost_amount(table) && keep.contains("cbjj")) turn << "cbje";
      for (const QString& k : keep)
        if (line.contains(k)) w[k] = line.value(k);
      for (const QString& k : turn) w[k] = ::negated(line.value(k));
      w["id"] = r.copy_id;
      found << differences(table, w, copy_lines[i]);
    }
    QCOMPARE(found.join('\n'), QString());

    const QList<test::BooksViolation> v = test::check_books(c());
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }
};

TALLYRA_TEST_MAIN(ReversalCopiesTest)
#include "dbtest_reversal_copies.moc"
