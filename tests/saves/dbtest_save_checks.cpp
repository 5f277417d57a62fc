// What every document save checks inside its transaction, driven through the
// saves of each subsystem: numbers out of bounds or not finite, texts wider
// than their columns and dates outside 1900..2099 refused naming the line and
// field; a record
// deleted by another workstation refused naming it; a voucher refused when a
// document it settles was settled or reversed elsewhere since the window
// read it. Each refusal leaves the database as it was.
#include <QtTest>

#include <cmath>
#include <limits>

#include "ledgers/queries/draft_copy.h"
#include "platform/db/lock_order.h"
#include "payments/item_docs.h"
#include "payments/settlement.h"
#include "payments/voucher_save.h"
#include "purchase/receipt/receipt_save.h"
#include "purchase/return/return_save.h"
#include "sales/bill/bill_save.h"
#include "sales/consignment/consign_save.h"
#include "sales/retail/retail_save.h"
#include "sales/return/return_save.h"
#include "shell/admin/clearing.h"
#include "shell/dialogs/batch_lines.h"
#include "shell/dialogs/tcfdj.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/frame/order_save.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "tests/payments/money_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

QDateTime day() { return QDateTime(QDate(2026, 12, 10), QTime(0, 0)); }

// A document as its window hands it over: the header and the grid lines
// (money documents' lines as maps of their fields).
struct Doc {
  QVariantMap header;
  QList<QVariantMap> lines;
};

QVariantMap goods_line(double sl, double price) {
  return {{"spbm", "A"},   {"spmc", "商品A"},    {"sl", sl},          {"dj", price},      {"je", sl * price},
          {"zk", 1.0},     {"zkdj", price},      {"zkje", sl * price}, {"sll", 0.0},       {"sj", 0.0},
          {"hsdj", price}, {"hsje", sl * price}, {"cbjj", 5.0},       {"yyid", 0},        {"yyhh", 0},
          {"ph", QString()}, {"bz", QString()}};
}

QVariantMap priced_header() {
  return {{"djbh", "D-preview"}, {"rq", day()},     {"skrq", day()},       {"dwbm", "P1"},
          {"ckbm", "W1"},        {"xjyhbm", "01"},  {"sfje", 0.0},         {"yhje", 0.0},
          {"zdr", "张三"},       {"djgs", "自定义"}, {"jsr", "E1"},        {"bmbm", "D1"},
          {"zy", QString()},     {"project_bm", "PR1"}, {"project_mc", "项目一"}};
}

// A valid document of each save, on the books of init().
Doc document(const QString& save) {
  Doc d;
  if (save == "payment") {
    d.header = {{"djbh", "FK-preview"}, {"rq", day()},       {"dwbm", "P1"},     {"xjyhbm", "01"},
                {"sfje", 100.0},        {"yhje", 0.0},       {"zdr", "张三"},    {"zy", QVariant()},
                {"jsr", "E1"},          {"bmbm", "D1"}};
    // The open receipt 101 as the window listed it.
    d.lines = {{{"hh", 1}, {"djid", 101}, {"djlx", 1}, {"jsje", 100.0}, {"ye", 100.0}}};
  } else if (save == "cash transfer") {
    d.header = {{"djbh", "YX-preview"}, {"rq", day()}, {"xjyhbm", "01"}, {"ckbm2", "02"},
                {"je", 500.0},          {"djgs", "自定义"}, {"zdr", "张三"}};
  } else if (save == "expense") {
    d.header = {{"djbh", "FY-preview"}, {"rq", day()}, {"xjyhbm", "01"}, {"jsr", "E1"},
                {"bmbm", "D1"},         {"zdr", "张三"}, {"zy", QString()}};
    d.lines = {{{"bm", "1"}, {"je", 50.0}, {"bz", QVariant()}}};
  } else if (save == "purchase order") {
    d.header = {{"djbh", "JHD-preview"}, {"rq", day()}, {"dwbm", "P1"}, {"jsr", "E1"},
                {"zdr", "张三"},         {"zy", QString()}};
    d.lines = {goods_line(2, 10)};
  } else if (save.startsWith("stock") || save == "borrowed goods" || save == "consignment dispatch") {
    d.header = priced_header();
    d.header["ckbm2"] = save == "stock transfer" ? QVariant("W2") : QVariant();
    d.header.remove("project_bm");
    d.header.remove("project_mc");
    d.lines = {{{"spbm", "A"}, {"sl", 2.0}, {"dj", 5.0}, {"je", 10.0}, {"cbjj", 5.0}, {"ph", QString()},
                {"bz", QString()}}};
  } else {
    d.header = priced_header();
    d.lines = {goods_line(2, 10)};
  }
  d.lines << QVariantMap{{"spbm", QString()}};  // a blank grid row
  if (save == "payment" || save == "expense") d.lines.removeLast();
  return d;
}

// Runs the save's checks, as its window does, and then the save: the
// refusal's message, or empty when the document was saved.
// `draft`: the document is a saved draft, finished by this save (receipts
// and sales bills).
QString run(const QString& save, Doc& d, bool draft = false) {
  auto failed = [](const auto& r) { return r.ok ? QString() : r.message.isEmpty() ? QString("?") : r.message; };
  if (save == "receipt") {
    purchase::Receipt r{d.header, d.lines};
    if (const auto f = purchase::check_receipt(r)) return "check: " + f->message;
    return failed(purchase::save_receipt(r, {.finishing_draft = draft}));
  }
  if (save == "purchase return") {
    purchase::ReturnDocument r{d.header, d.lines};
    if (const auto f = purchase::check_return(r)) return "check: " + f->message;
    return failed(purchase::save_return(r, {}));
  }
  if (save == "sales bill") {
    sales::Bill b{d.header, d.lines};
    sales::fill_bill(b);
    return failed(sales::save_bill(b, {.finishing_draft = draft, .partner_code = "P1", .partner_name = "单位一"}));
  }
  if (save == "sales return") {
    sales::Bill b{d.header, d.lines};
    if (const auto f = sales::check_sales_return(b)) return "check: " + f->message;
    return failed(sales::save_sales_return(b, {}));
  }
  if (save == "retail") {
    sales::Bill b{d.header, d.lines};
    if (const auto f = sales::check_retail(b, sales::kRetailKind)) return "check: " + f->message;
    return failed(sales::save_retail(b, sales::kRetailKind));
  }
  if (save.startsWith("stock") || save == "borrowed goods" || save == "consignment dispatch") {
    stock::StockDocument s{d.header, d.lines};
    const int djlx = save == "stock issue" ? 9 : save == "stock transfer" ? 14 : save == "borrowed goods" ? 17 : 28;
    if (djlx == 28) {
      const shell::DocSpec& kind = *sales::consign_spec(djlx);
      if (const auto f = sales::check_consignment(s, kind)) return "check: " + f->message;
      return failed(sales::save_consignment(s, kind, false));
    }
    const shell::DocSpec& kind = *stock::stock_doc_spec(djlx);
    if (const auto f = stock::check_stock_document(s, kind)) return "check: " + f->message;
    return failed(stock::save_stock_document(s, kind));
  }
  if (save == "purchase order") {
    shell::Order o{d.header, d.lines};
    if (const auto f = shell::check_order(o, "供货单位不能为空。  ")) return "check: " + f->message;
    return failed(shell::save_order(*shell::find_order_kind(1), o, shell::OrderSave::New));
  }
  if (save == "payment") {
    const payments::VoucherKind& kind = payments::payment_voucher();
    payments::Voucher v{d.header, {}};
    for (const QVariantMap& l : d.lines)
      v.lines << payments::SettledLine{l.value("hh").toInt(), l.value("djid").toLongLong(), l.value("djlx").toInt(),
                                       l.value("jsje").toDouble(), l.value("ye").toDouble()};
    if (const auto f = payments::check_voucher(kind, v.header)) return "check: " + f->message;
    return failed(payments::save_voucher(kind, v));
  }
  if (save == "cash transfer") {
    if (const auto f = payments::check_transfer(d.header, "现金", "银行")) return "check: " + f->message;
    return failed(payments::save_transfer(d.header));
  }
  if (save == "expense") {
    const payments::ItemDocKind& kind = *payments::find_item_kind(21);
    payments::ItemDoc doc{d.header, {}};
    for (const QVariantMap& l : d.lines)
      doc.lines << payments::ItemLine{l.value("bm").toString(), l.value("je").toDouble(), l.value("bz")};
    if (const auto f = payments::check_item_doc(kind, doc)) return "check: " + f->message;
    return failed(payments::save_item_doc(kind, doc));
  }
  return "unknown save " + save;
}

// Sets "header.field" or "line.field" (the first line) of the document.
void put(Doc& d, const QString& where, const QVariant& value) {
  const QString field = where.section('.', 1);
  if (where.startsWith("header")) d.header[field] = value;
  else d.lines[0][field] = value;
}

}  // namespace

class SaveChecksTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    sys_config = SysConfig{};
    test::book_setting("okflag", true);
    login_date = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    min_rq2 = QDateTime();
    czy_id = 7;
    czy_name = "张三";
    stocktest::add_goods("A", stocktest::kAverage);
    stocktest::add_warehouse("W1");
    stocktest::add_warehouse("W2");
    c().exec("insert into wldwbm (dwbm, dwmc) values ('P1', '单位一')");
    c().exec("insert into xjyhbm (bm, mc, qmye) values ('01', '现金', 1000), ('02', '银行', 500)");
    c().exec("insert into ygbm (ygbm, ygmc) values ('E1', '职员一')");
    c().exec("insert into bmbm (bmbm, bmmc) values ('D1', '部门一')");
    c().exec("insert into project (bm, mc) values ('PR1', '项目一')");
    c().exec("insert into fybm (fybm, fymc) values ('1', '费用一')");
    moneytest::add_document(101, 1, "P1", 100, 100);
    db::Transaction t(c());
    QVERIFY(post_stock_in("A", "W1", QString(), 100, 5, {}));
    t.commit();
  }
  void cleanup() {
    reset_shared_state();
    set.reset();
  }

  // A value out of bounds, typed or worked out, on a line or the header, is
  // refused by every save, naming the line and the field; at the bound it is
  // saved.
  void values_out_of_bounds_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");  // empty: saved
    QTest::newRow("receipt: a price of +inf") << "receipt" << "line.dj" << QVariant(kInf) << "第1行单价超出范围。  ";
    QTest::newRow("receipt: a quantity of 10^13") << "receipt" << "line.sl" << QVariant(1e13) << "第1行数量超出范围。  ";
    QTest::newRow("receipt: a quantity of 10^12 is saved") << "receipt" << "line.sl" << QVariant(1e12) << "";
    QTest::newRow("receipt: a paid amount of NaN") << "receipt" << "header.sfje" << QVariant(kNaN)
                                                   << "收付金额超出范围。  ";
    QTest::newRow("purchase return: a price of NaN") << "purchase return" << "line.zkdj" << QVariant(kNaN)
                                                     << "第1行折扣单价超出范围。  ";
    QTest::newRow("sales bill: an amount of 10^20, and the total with it")
        << "sales bill" << "line.zkje" << QVariant(1e20) << "第1行折扣金额超出范围。  ";
    QTest::newRow("sales bill: a paid amount of 10^13") << "sales bill" << "header.sfje" << QVariant(1e13)
                                                        << "收付金额超出范围。  ";
    QTest::newRow("sales return: a cost of -10^13") << "sales return" << "line.cbjj" << QVariant(-1e13)
                                                    << "第1行成本价超出范围。  ";
    QTest::newRow("retail: a discount of NaN") << "retail" << "line.zk" << QVariant(kNaN) << "第1行折扣超出范围。  ";
    QTest::newRow("stock issue: a cost of 10^13") << "stock issue" << "line.dj" << QVariant(1e13)
                                                  << "第1行单价超出范围。  ";
    QTest::newRow("stock transfer: a present cost of +inf") << "stock transfer" << "line.cbjj" << QVariant(kInf)
                                                            << "第1行成本价超出范围。  ";
    QTest::newRow("borrowed goods: a quantity of +inf") << "borrowed goods" << "line.sl" << QVariant(kInf)
                                                        << "第1行数量超出范围。  ";
    QTest::newRow("consignment dispatch: an amount of 10^13") << "consignment dispatch" << "line.je" << QVariant(1e13)
                                                              << "第1行金额超出范围。  ";
    QTest::newRow("purchase order: a price of 10^13") << "purchase order" << "line.dj" << QVariant(1e13)
                                                      << "第1行单价超出范围。  ";
    QTest::newRow("payment: a settled amount of 10^20") << "payment" << "line.jsje" << QVariant(1e20)
                                                        << "第1行结算金额超出范围。  ";
    QTest::newRow("payment: a payment of -inf, its total") << "payment" << "header.sfje" << QVariant(-kInf)
                                                           << "合计金额超出范围。  ";
    QTest::newRow("payment: a payment of -10^12 is saved") << "payment" << "header.sfje" << QVariant(-1e12) << "";
    QTest::newRow("cash transfer: an amount of 10^13") << "cash transfer" << "header.je" << QVariant(1e13)
                                                       << "合计金额超出范围。  ";
    QTest::newRow("expense: an item amount of +inf") << "expense" << "line.je" << QVariant(kInf)
                                                     << "第1行金额超出范围。  ";
    // Texts: the same on both engines, whichever column width the engine
    // itself would keep to.
    QTest::newRow("sales bill: a memo of 10000 characters")
        << "sales bill" << "header.zy" << QVariant(QString(10000, QChar(u'备'))) << "说明不能超过60个字节。  ";
    QTest::newRow("sales bill: a memo of 30 Chinese characters is saved")
        << "sales bill" << "header.zy" << QVariant(QString(30, QChar(u'备'))) << "";
    QTest::newRow("receipt: a remark wider than its column") << "receipt" << "line.bz" << QVariant(QString(501, 'x'))
                                                             << "第1行备注不能超过500个字节。  ";
    QTest::newRow("stock issue: a batch number wider than its column")
        << "stock issue" << "line.ph" << QVariant(QString(26, QChar(u'批'))) << "第1行批号不能超过50个字节。  ";
    QTest::newRow("payment: a memo of 61 bytes") << "payment" << "header.zy" << QVariant(QString(61, 'm'))
                                                 << "说明不能超过60个字节。  ";
    // Dates: only 1900-01-01 to 2099-12-31, as the date boxes take them.
    QTest::newRow("sales bill: a date in 2100") << "sales bill" << "header.rq"
                                                << QVariant(QDateTime(QDate(2100, 1, 1), QTime(0, 0)))
                                                << "日期必须在1900-01-01至2099-12-31之间。  ";
    QTest::newRow("receipt: a due date in year 16") << "receipt" << "header.skrq" << QVariant("0016-12-10 00:00:00")
                                                    << "收款日期必须在1900-01-01至2099-12-31之间。  ";
    QTest::newRow("stock issue: a production date of 1899-12-31")
        << "stock issue" << "line.scrq" << QVariant("1899-12-31 00:00:00")
        << "第1行生产日期必须在1900-01-01至2099-12-31之间。  ";
    QTest::newRow("payment: a date of 2099-12-31 is saved")
        << "payment" << "header.rq" << QVariant(QDateTime(QDate(2099, 12, 31), QTime(0, 0))) << "";
    QTest::newRow("receipt: a project name of 30 Chinese characters is saved, as the project holds it")
        << "receipt" << "header.project_mc" << QVariant(QString(30, QChar(u'项'))) << "";
    QTest::newRow("sales bill: a project name of 61 bytes")
        << "sales bill" << "header.project_mc" << QVariant(QString(61, 'p')) << "项目名称不能超过60个字节。  ";
    QTest::newRow("purchase order: a memo of 31 Chinese characters")
        << "purchase order" << "header.zy" << QVariant(QString(31, QChar(u'订'))) << "说明不能超过60个字节。  ";
  }
  void values_out_of_bounds() {
    QFETCH(QString, save);
    QFETCH(QString, where);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    Doc d = document(save);
    put(d, where, value);
    const QString before = test::database_text(c());
    QCOMPARE(run(save, d), message);
    if (message.isEmpty()) QVERIFY(test::database_text(c()) != before);
    else QCOMPARE(test::database_text(c()), before);
  }

  // 复制草稿 of a posted document, then the draft finished: it keeps the
  // source's account, none when the source had none, and the check asks only
  // after the codes the document names.
  void a_copied_draft_is_finished_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<QVariant>("account");
    QTest::newRow("receipt without payment") << "receipt" << QVariant();
    QTest::newRow("receipt with an account") << "receipt" << QVariant("01");
    QTest::newRow("sales bill without payment") << "sales bill" << QVariant();
    QTest::newRow("sales bill with an account") << "sales bill" << QVariant("01");
  }
  void a_copied_draft_is_finished() {
    QFETCH(QString, save);
    QFETCH(QVariant, account);
    const int kind = save == "receipt" ? 1 : 4;
    Doc d = document(save);
    d.header["xjyhbm"] = account;
    QCOMPARE(run(save, d), QString());
    const qint64 source = c().scalar("select max(id) from prindx where djlx=? and draft=0", {kind}).toLongLong();
    const ledgers::DraftCopy copy = ledgers::copy_to_draft(source);
    QVERIFY(copy.id != 0);
    // The draft as its window reads it.
    Doc draft;
    draft.header = shell::read_row("select * from prindx where id=?", {copy.id});
    QCOMPARE(draft.header.value("xjyhbm").isNull(), account.isNull());
    if (!account.isNull()) QCOMPARE(draft.header.value("xjyhbm").toString().trimmed(), account.toString());
    draft.lines = shell::read_rows(QString("select * from %1 where id=? order by hh").arg(kind == 1 ? "jhd" : "xsd"),
                                   {copy.id});
    QCOMPARE(run(save, draft, true), QString());
    QCOMPARE(c().scalar("select count(*) from prindx where djbh=? and draft=0", {copy.djbh}).toInt(), 1);
    QCOMPARE(c().scalar("select count(*) from prindx where draft=1").toInt(), 0);
  }

  // A record deleted by another workstation after it was chosen: the save
  // refuses naming it, one row per kind of record.
  void deleted_records_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("deleted");  // table:code column:code
    QTest::addColumn<QString>("message");
    QTest::newRow("partner") << "receipt" << "wldwbm:dwbm:P1" << "往来单位P1不存在，请重新选择。  ";
    QTest::newRow("partner of an order") << "purchase order" << "wldwbm:dwbm:P1" << "往来单位P1不存在，请重新选择。  ";
    QTest::newRow("warehouse") << "stock issue" << "ckbm:ckbm:W1" << "仓库W1不存在，请重新选择。  ";
    QTest::newRow("receiving warehouse") << "stock transfer" << "ckbm:ckbm:W2" << "仓库W2不存在，请重新选择。  ";
    QTest::newRow("account") << "payment" << "xjyhbm:bm:01" << "账户01不存在，请重新选择。  ";
    QTest::newRow("receiving account") << "cash transfer" << "xjyhbm:bm:02" << "账户02不存在，请重新选择。  ";
    QTest::newRow("goods") << "sales bill" << "spbm:spbm:A" << "商品A不存在，请重新选择。  ";
    QTest::newRow("goods of a retail bill") << "retail" << "spbm:spbm:A" << "商品A不存在，请重新选择。  ";
    QTest::newRow("employee") << "expense" << "ygbm:ygbm:E1" << "职员E1不存在，请重新选择。  ";
    QTest::newRow("department") << "sales return" << "bmbm:bmbm:D1" << "部门D1不存在，请重新选择。  ";
    QTest::newRow("project") << "receipt" << "project:bm:PR1" << "项目PR1不存在，请重新选择。  ";
  }
  void deleted_records() {
    QFETCH(QString, save);
    QFETCH(QString, deleted);
    QFETCH(QString, message);
    Doc d = document(save);
    const QStringList del = deleted.split(':');
    {
      const std::unique_ptr<db::Connection> other = set->second_connection("other");
      QCOMPARE(other->execAffected(QString("delete from %1 where %2=?").arg(del[0], del[1]), {del[2]}), 1);
    }
    const QString before = test::database_text(c());
    QCOMPARE(run(save, d), message);
    QCOMPARE(test::database_text(c()), before);
  }

  // A receipt of 300 goods, more than one list of codes holds: the one
  // deleted meanwhile is found among them.
  void deleted_among_many_goods() {
    Doc d = document("receipt");
    d.lines.clear();
    for (int i = 1; i <= 300; ++i) {
      stocktest::add_goods(QString("G%1").arg(i), stocktest::kAverage);
      QVariantMap l = goods_line(1, 2);
      l["spbm"] = QString("G%1").arg(i);
      d.lines << l;
    }
    c().exec("delete from spbm where spbm='G299'");
    const QString before = test::database_text(c());
    QCOMPARE(run("receipt", d), QString("商品G299不存在，请重新选择。  "));
    QCOMPARE(test::database_text(c()), before);
    c().exec("insert into spbm (spbm, spmc, cbsf) values ('G299', '商品G299', ?)", {stocktest::kAverage});
    QCOMPARE(run("receipt", d), QString());
  }

  // What the checks read is found through an index, whatever the size of
  // the books: the master records by code, the settled documents by id.
  void checks_read_through_indexes() {
    QStringList scans;
    for (const char* t : {"wldwbm:dwbm", "ckbm:ckbm", "xjyhbm:bm", "spbm:spbm", "ygbm:ygbm", "bmbm:bmbm", "project:bm"}) {
      const QString table = QString(t).section(':', 0, 0), code = QString(t).section(':', 1);
      const QString sql = QString("select 1, %1 from %2 where %1 in (?,?)").arg(code, table);
      if (const QString plan = test::full_scan_in_plan(c(), sql, {"X", "Y"}); !plan.isEmpty()) scans << plan;
    }
    const QString settled = "select id, djlx, ye from prindx where hcbz=0 and draft=0 and id in (?,?)";
    if (const QString plan = test::full_scan_in_plan(c(), settled, {1, 2}); !plan.isEmpty()) scans << plan;
    // Whether a voucher settles a document its reversal is about to claim.
    const QString claimed = "select 1 from fkd where djid=? union all select 1 from skd where djid=?";
    if (const QString plan = test::full_scan_in_plan(c(), claimed, {1, 1}); !plan.isEmpty()) scans << plan;
    QCOMPARE(scans.join('\n'), QString());
  }

  // Two workstations settle the same receipt of 100: the voucher whose
  // window read the balance before the other's settlement (or reversal)
  // is refused under the lock; alone, a voucher settles more than the
  // balance as it always did.
  void settlement_against_another_session_data() {
    QTest::addColumn<QString>("other");    // what the other workstation committed meanwhile
    QTest::addColumn<bool>("reselected");  // the new allocation after 重选单据
    QTest::addColumn<double>("jsje");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("ye");  // the receipt's balance afterwards
    QTest::newRow("alone: 150 on a balance of 100") << "" << false << 150.0 << "" << "-50;";
    QTest::newRow("settled 40 meanwhile") << "update prindx set ye=ye-40 where id=101" << false << 100.0
                                          << "单据余额已经被修改，请重新结算。  " << "60;";
    QTest::newRow("reversed meanwhile") << "update prindx set hcbz=1 where id=101" << false << 100.0
                                        << "单据余额已经被修改，请重新结算。  " << "100;";
    QTest::newRow("after 重选单据, settled 40 meanwhile") << "update prindx set ye=ye-40 where id=101" << true << 100.0
                                                      << "单据余额已经被修改，请重新结算。  " << "60;";
    QTest::newRow("after 重选单据, alone") << "" << true << 100.0 << "" << "0;";
    QTest::newRow("after 重选单据, the voucher reversed meanwhile")
        << "update prindx set hcbz=1 where djlx=3" << true << 100.0 << "单据余额已经被修改，请重新结算。  " << "100;";
    // Another workstation released the voucher too and saved its own
    // allocation first (of a document this window never listed).
    QTest::newRow("after 重选单据, allocated meanwhile")
        << "insert into fkd (id,hh,djid,jsje) select max(id),1,999,10 from prindx where djlx=3" << true << 100.0
        << "单据余额已经被修改，请重新结算。  " << "100;";
  }
  void settlement_against_another_session() {
    QFETCH(QString, other);
    QFETCH(bool, reselected);
    QFETCH(double, jsje);
    QFETCH(QString, message);
    QFETCH(QString, ye);
    const payments::VoucherKind& kind = payments::payment_voucher();
    qint64 voucher = 0;
    if (reselected) {
      // A voucher saved without settling anything, reselected: its lines
      // are listed from the open documents again.
      Doc d = document("payment");
      d.lines[0]["jsje"] = 0.0;
      QCOMPARE(run("payment", d), QString());
      voucher = db::to_int64(c().scalar("select max(id) from prindx where djlx=3"));
      QVERIFY(payments::release_settlement(kind, voucher, {}).ok);
    }
    // The window lists the receipt with its balance as read now.
    const QVector<shell::OpenDocument> items = payments::open_items(kind, "P1");
    QCOMPARE(items.size(), 1);
    const QList<payments::SettledLine> lines{{1, items[0].id, items[0].djlx, jsje, items[0].ye}};
    if (!other.isEmpty()) {
      const std::unique_ptr<db::Connection> session = set->second_connection("other");
      db::Transaction t(*session);
      session->lockTable("prindx");  // as a save of that workstation does
      session->exec(other);
      t.commit();
    }
    const QString before = test::database_text(c());
    shell::SaveResult saved;
    if (reselected) {
      saved = payments::save_settlement(kind, voucher, lines);
    } else {
      Doc d = document("payment");
      payments::Voucher v{d.header, lines};
      QVERIFY(!payments::check_voucher(kind, v.header));
      saved = payments::save_voucher(kind, v);
    }
    QCOMPARE(saved.ok, message.isEmpty());
    QCOMPARE(saved.message, message);
    if (!message.isEmpty()) QCOMPARE(test::database_text(c()), before);
    QCOMPARE(moneytest::rows("select ye from prindx where id=101"), ye);
  }

  // A document a voucher settles is reversed as any other: its settlement
  // lines stay on the voucher, and its open amount as it was, until the
  // voucher's 重选单据 gives back what it settled. Each kind a voucher
  // settles, settled before the reversal or by another workstation after
  // the window showed it, unsettled, or once the voucher is reversed.
  void reversal_of_settled_documents_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("settled");  // "", "voucher", "meanwhile", "voucher reversed"
    for (const char* save : {"receipt", "purchase return", "sales bill", "sales return"}) {
      QTest::addRow("%s, not settled", save) << save << "";
      QTest::addRow("%s, settled in part by a voucher", save) << save << "voucher";
      QTest::addRow("%s, settled by another workstation meanwhile", save) << save << "meanwhile";
      QTest::addRow("%s, its voucher reversed", save) << save << "voucher reversed";
    }
  }
  void reversal_of_settled_documents() {
    QFETCH(QString, save);
    QFETCH(QString, settled);
    const QHash<QString, int> kinds{{"receipt", 1}, {"purchase return", 2}, {"sales bill", 4}, {"sales return", 5}};
    const int djlx = kinds.value(save);
    Doc d = document(save);
    QCOMPARE(run(save, d), QString());
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindx where djlx=? and hcd=0", {djlx}));
    const payments::VoucherKind& kind = djlx <= 2 ? payments::payment_voucher() : payments::receipt_voucher();
    // A voucher settling 5 of it, as its window lists the document.
    const double ye = c().scalar("select ye from prindx where id=?", {id}).toDouble();
    const double shown = djlx == kind.return_kind ? -ye : ye;
    const double jsje = djlx == kind.return_kind ? -5 : 5;
    qint64 voucher = 0;
    if (settled.startsWith("voucher")) {
      Doc v = document("payment");
      v.header["sfje"] = 5.0;
      payments::Voucher pay{v.header, {{1, id, djlx, jsje, shown}}};
      QVERIFY(!payments::check_voucher(kind, pay.header));
      const shell::SaveResult s = payments::save_voucher(kind, pay);
      QVERIFY2(s.ok, qPrintable(s.message));
      voucher = s.id;
      if (settled == "voucher reversed") QVERIFY(payments::reverse_voucher(kind, s.id).ok);
    } else if (settled == "meanwhile") {
      const std::unique_ptr<db::Connection> session = set->second_connection("other");
      db::Transaction t(*session);
      session->lockTable("prindx");  // as that workstation's voucher save does
      session->exec(QString("insert into %1 (id,hh,djid,jsje) values (999,1,?,?)").arg(kind.line_table), {id, jsje});
      session->exec("update prindx set ye=ye-5 where id=?", {id});
      t.commit();
    }
    const bool stays = settled == "voucher" || settled == "meanwhile";
    const double ye_settled = c().scalar("select ye from prindx where id=?", {id}).toDouble();
    QCOMPARE(ye_settled, stays ? ye - 5 : ye);
    shell::ReversalResult r;
    if (save == "receipt") r = purchase::reverse_receipt(id);
    else if (save == "purchase return") r = purchase::reverse_return(id);
    else if (save == "sales bill") r = sales::reverse_bill(id);
    else r = sales::reverse_sales_return(id);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(!r.already_done);
    QCOMPARE(c().scalar("select hcbz from prindx where id=?", {id}).toInt(), 1);
    QCOMPARE(c().scalar(QString("select count(*) from %1 where djid=?").arg(kind.line_table), {id}).toInt(),
             stays ? 1 : 0);
    QCOMPARE(c().scalar("select ye from prindx where id=?", {id}).toDouble(), ye_settled);
    if (settled != "voucher") return;
    // 重选单据 gives the 5 back to the reversed document.
    const QList<payments::SettledLine> lines{{1, id, djlx, jsje, 0}};
    const shell::SaveResult released = payments::release_settlement(kind, voucher, lines);
    QVERIFY2(released.ok, qPrintable(released.message));
    QCOMPARE(c().scalar(QString("select count(*) from %1 where djid=?").arg(kind.line_table), {id}).toInt(), 0);
    QCOMPARE(c().scalar("select ye from prindx where id=?", {id}).toDouble(), ye);
  }

  // Two steps writing one table through two column lists, the same columns
  // bound in each: each statement puts each value in its own column,
  // whichever list was written first.
  void rows_written_through_two_column_lists() {
    const QStringList one{"dwbm", "dwmc"}, other{"dwmc", "dwbm"};
    shell::insert_values("wldwbm", one, {"X1", "名称一"});
    shell::insert_values("wldwbm", other, {"名称二", "X2"});
    QCOMPARE(moneytest::rows("select dwbm, dwmc from wldwbm where dwbm like 'X%' order by dwbm"),
             QString("X1|名称一;X2|名称二;"));
  }

  // 重选单据 on voucher V, which settled 60 of receipt 101: the release gives
  // the 60 back under the lock of a save, unless another workstation
  // released it first (its lines are no longer those this window shows) or
  // reversed it; then nothing is given back twice and nothing is written.
  void release_against_another_session_data() {
    QTest::addColumn<QString>("other");  // committed by the other workstation meanwhile
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("ye");  // receipt 101's balance afterwards
    QTest::newRow("alone") << "" << "" << "100;";
    QTest::newRow("released meanwhile")
        << "update prindx set ye=ye+60 where id=101;delete from fkd" << "单据余额已经被修改，请重新结算。  " << "100;";
    QTest::newRow("released and allocated again meanwhile")
        << "update fkd set jsje=30;update prindx set ye=70 where id=101" << "单据余额已经被修改，请重新结算。  "
        << "70;";
    QTest::newRow("reversed meanwhile") << "update prindx set hcbz=1 where djlx=3" << "单据余额已经被修改，请重新结算。  "
                                        << "40;";
  }
  void release_against_another_session() {
    QFETCH(QString, other);
    QFETCH(QString, message);
    QFETCH(QString, ye);
    const payments::VoucherKind& kind = payments::payment_voucher();
    Doc d = document("payment");
    d.lines[0]["jsje"] = 60.0;
    QCOMPARE(run("payment", d), QString());
    const qint64 voucher = db::to_int64(c().scalar("select max(id) from prindx where djlx=3"));
    // The lines the voucher's window shows.
    const QList<payments::SettledLine> shown{{1, 101, 1, 60.0, 0.0}};
    if (!other.isEmpty()) {
      const std::unique_ptr<db::Connection> session = set->second_connection("other");
      db::Transaction t(*session);
      session->lockTable("prindx");
      for (const QString& sql : other.split(';')) session->exec(sql);
      t.commit();
    }
    const QString before = test::database_text(c());
    const shell::SaveResult released = payments::release_settlement(kind, voucher, shown);
    QCOMPARE(released.message, message);
    QCOMPARE(released.ok, message.isEmpty());
    if (!message.isEmpty()) QCOMPARE(test::database_text(c()), before);
    QCOMPARE(moneytest::rows("select ye from prindx where id=101"), ye);
  }

  // The settings a save goes by are those stored when it writes: another
  // workstation takes the opening back (反开帐), opens the books (开帐) or
  // switches negative stock, 先进货后入库 or 先销售后出库 between this
  // workstation's login and its save. A refusal leaves the database as it
  // was; a save made right follows the stored setting and this workstation's
  // copy takes it.
  void settings_switched_by_another_session_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("setting");  // column=stored value (this workstation holds the other)
    QTest::addColumn<double>("quantity");  // of the first line
    QTest::addColumn<QString>("message");  // empty: saved
    const QString closed = "系统处于期初建帐状态，不能过帐，请先开帐";
    for (const char* save : {"receipt", "purchase return", "sales bill", "sales return", "retail", "stock issue",
                             "stock transfer", "borrowed goods", "consignment dispatch", "payment", "cash transfer",
                             "expense"})
      QTest::addRow("%s, the opening taken back", save) << save << "okflag=0" << 2.0 << closed;
    QTest::newRow("sales bill, the books opened elsewhere") << "sales bill" << "okflag=1" << 2.0 << "";
    QTest::newRow("sales bill, negative stock switched off") << "sales bill" << "KG10=0" << 150.0
                                                             << "A商品库存数量不够。";
    QTest::newRow("stock issue, negative stock switched off") << "stock issue" << "KG10=0" << 150.0
                                                              << "A商品库存数量不够。";
    QTest::newRow("sales bill, negative stock switched on") << "sales bill" << "KG10=1" << 150.0 << "";
    QTest::newRow("sales bill, 先销售后出库 switched on") << "sales bill" << "xsd_outflag=1" << 2.0 << "";
    QTest::newRow("receipt, 先进货后入库 switched on") << "receipt" << "jhd_inflag=1" << 2.0 << "";
    QTest::newRow("sales bill, 先销售后出库 switched off") << "sales bill" << "xsd_outflag=0" << 2.0 << "";
  }
  void settings_switched_by_another_session() {
    QFETCH(QString, save);
    QFETCH(QString, setting);
    QFETCH(double, quantity);
    QFETCH(QString, message);
    const QString column = setting.section('=', 0, 0);
    const bool stored = setting.section('=', 1) == "1";
    // This workstation logged in with the setting the other way round.
    test::book_setting(qPrintable(column), !stored);
    if (column != "okflag") test::book_setting("okflag", true);
    {
      const std::unique_ptr<db::Connection> session = set->second_connection("other");
      db::Transaction t(*session);
      session->lockTable("prindx");  // as the settings window and 反开帐 do
      session->lockTable("xtpz");
      session->exec(QString("update xtpz set %1=? where id=1").arg(column), {stored ? 1 : 0});
      t.commit();
    }
    Doc d = document(save);
    if (!d.lines.isEmpty() && d.lines[0].contains("sl")) {
      d.lines[0]["sl"] = quantity;
      for (const char* amount : {"je", "zkje", "hsje"})
        if (d.lines[0].contains(amount)) d.lines[0][amount] = quantity * d.lines[0].value("dj").toDouble();
    }
    const QString before = test::database_text(c());
    QCOMPARE(run(save, d), message);
    if (!message.isEmpty()) {
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    if (column == "okflag") QCOMPARE(sys_config.okflag, stored);
    if (column == "KG10") QCOMPARE(sys_config.KG[10], stored);
    const int djlx = save == "receipt" ? 1 : 4;
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindx where djlx=? and draft=0", {djlx}));
    if (column == "jhd_inflag" || column == "xsd_outflag") {
      // The goods wait for the warehouse exactly when the stored setting says so.
      QCOMPARE(c().scalar("select in_out_flag from prindx where id=?", {id}).toInt(), stored ? 1 : 0);
      QCOMPARE(c().scalar("select count(*) from prindx where yyid=? and draft=3", {id}).toInt(), stored ? 1 : 0);
    }
  }

  // Two workstations reverse one document: the second is told, and finds
  // the document as the first left it, nothing written by its own attempt.
  void reversed_by_another_session_data() {
    QTest::addColumn<QString>("save");
    for (const char* save : {"receipt", "purchase return", "sales bill", "sales return", "retail", "stock issue",
                             "stock transfer", "borrowed goods", "consignment dispatch", "payment", "cash transfer",
                             "expense"})
      QTest::newRow(save) << save;
  }
  void reversed_by_another_session() {
    QFETCH(QString, save);
    const QHash<QString, int> kinds{{"receipt", 1},        {"purchase return", 2}, {"sales bill", 4},
                                    {"sales return", 5},   {"retail", 7},          {"stock issue", 9},
                                    {"stock transfer", 14}, {"borrowed goods", 17}, {"consignment dispatch", 28},
                                    {"payment", 3},        {"cash transfer", 23},  {"expense", 21}};
    const int djlx = kinds.value(save);
    Doc d = document(save);
    QCOMPARE(run(save, d), QString());
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindx where djlx=? and hcd=0", {djlx}));
    auto reverse = [&]() -> shell::ReversalResult {
      switch (djlx) {
        case 1: return purchase::reverse_receipt(id);
        case 2: return purchase::reverse_return(id);
        case 4: case 7: return sales::reverse_bill(id);
        case 5: return sales::reverse_sales_return(id);
        case 28: return sales::reverse_consignment(id, djlx);
        case 3: return payments::reverse_voucher(payments::payment_voucher(), id);
        case 23: return payments::reverse_transfer(id);
        case 21: return payments::reverse_item_doc(*payments::find_item_kind(21), id);
        default: return stock::reverse_stock_document(id, djlx);
      }
    };
    const shell::ReversalResult first = reverse();
    QVERIFY2(first.ok, qPrintable(first.message));
    const QString before = test::database_text(c());
    // The second workstation's window still shows the document as not reversed.
    const shell::ReversalResult second = reverse();
    QVERIFY(!second.ok);
    QVERIFY(second.already_done);
    QCOMPARE(second.message, shell::kAlreadyReversed);
    QCOMPARE(test::database_text(c()), before);
  }

  // 调整批次成本 and 拆分数量 on a posted line, the line read when the
  // action began: another workstation reverses the bill or moves the line
  // meanwhile. Refused, nothing written; untouched, the action is done.
  void batch_actions_against_another_session_data() {
    QTest::addColumn<QString>("action");  // move, split
    QTest::addColumn<QString>("other");   // SQL the other workstation commits
    QTest::addColumn<QString>("message");
    const QString reversed = "update prindx set hcbz=1 where djlx=4";
    const QString moved = "update xsd set ph='P2', cbjj=6 where hh=1";
    for (const char* action : {"move", "split"}) {
      QTest::addRow("%s, untouched", action) << action << "" << "";
      QTest::addRow("%s, the bill reversed meanwhile", action) << action << reversed << "不处理已红冲单据。";
      QTest::addRow("%s, the line split meanwhile", action) << action << "update xsd set sl=1 where hh=1"
                                                            << shell::kBatchLineChanged;
      QTest::addRow("%s, the line moved meanwhile", action) << action << moved << shell::kBatchLineChanged;
    }
  }
  void batch_actions_against_another_session() {
    QFETCH(QString, action);
    QFETCH(QString, other);
    QFETCH(QString, message);
    stocktest::add_goods("B", "指定批次法");
    {
      db::Transaction t(c());
      QVERIFY(post_stock_in("B", "W1", "P1", 10, 5, {}));
      QVERIFY(post_stock_in("B", "W1", "P2", 10, 6, {}));
      t.commit();
    }
    Doc d = document("sales bill");
    d.lines[0]["spbm"] = "B";
    d.lines[0]["ph"] = "P1";
    QCOMPARE(run("sales bill", d), QString());
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindx where djlx=4"));
    shell::BatchLine shown;
    QVERIFY(shell::read_batch_line(4, id, 1, shown));
    if (!other.isEmpty()) {
      const std::unique_ptr<db::Connection> session = set->second_connection("other");
      db::Transaction t(*session);
      session->lockTable("prindx");
      session->exec(other);
      t.commit();
    }
    const QString before = test::database_text(c());
    QString refused;
    try {
      if (action == "move") QVERIFY(shell::move_line_batch(shown, {.cost = 6, .ph = "P2", .scrq = {}}));
      else shell::split_document_line(c(), shown, 1, 1);
    } catch (const db::DbError& e) {
      refused = e.message();
    }
    QCOMPARE(refused, message);
    if (!message.isEmpty()) QCOMPARE(test::database_text(c()), before);
    else QVERIFY(test::database_text(c()) != before);
  }

  // A write to a table of the lock order comes after that table's lock, as
  // the locks come in their order: what a step writes first would hold the
  // table against a workstation that took the order's locks before it, and
  // so would a step that has taken no lock at all.
  void writes_before_their_lock_data() {
    QTest::addColumn<QStringList>("locks");
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("refused");
    const QString serial = "insert into serial (spbm, ckbm, sn, update_flag, tag) values ('A', 'W1', 'N1', 6, 0)";
    const QString settings = "update xtpz set sys3='10' where id=1";
    const QString header = "update prindx set zy='x' where id=101";
    const QString invoice = "delete from billtrack where prindx_id=101";
    const QString log = "delete from sjlog where id=0";
    const QString order = "update prindxdd set zy='x' where id=101";
    const QString held = "delete from prindxcg where id=101";
    QTest::newRow("serial numbers under the header lock only") << QStringList{"prindx"} << serial << true;
    QTest::newRow("serial numbers after the settings lock") << QStringList{"prindx", "xtpz"} << serial << true;
    QTest::newRow("serial numbers in order") << QStringList{"prindx", "serial", "xtpz"} << serial << false;
    QTest::newRow("settings under the header lock only") << QStringList{"prindx"} << settings << true;
    QTest::newRow("settings locked") << QStringList{"prindx", "xtpz"} << settings << false;
    QTest::newRow("a header after the settings lock") << QStringList{"xtpz"} << header << true;
    QTest::newRow("a header under its lock") << QStringList{"prindx"} << header << false;
    QTest::newRow("invoices under the header lock only") << QStringList{"prindx"} << invoice << true;
    QTest::newRow("invoices locked") << QStringList{"prindx", "billtrack"} << invoice << false;
    QTest::newRow("the log unlocked") << QStringList{"prindx"} << log << true;
    QTest::newRow("goods, a table past the order's named ones")
        << QStringList{"prindx"} << "update spbm set spmc='x'" << false;
    // A step that takes none of the order's locks still writes after them.
    QTest::newRow("a header, nothing locked") << QStringList{} << header << true;
    QTest::newRow("invoices, nothing locked") << QStringList{} << invoice << true;
    QTest::newRow("orders, nothing locked") << QStringList{} << order << true;
    QTest::newRow("held retail bills, nothing locked") << QStringList{} << held << true;
    QTest::newRow("serial numbers, nothing locked") << QStringList{} << serial << true;
    QTest::newRow("settings, nothing locked") << QStringList{} << settings << true;
    QTest::newRow("the log, nothing locked") << QStringList{} << log << true;
    QTest::newRow("goods, nothing locked") << QStringList{} << "update spbm set spmc='x'" << false;
    QTest::newRow("serial numbers, only a master locked") << QStringList{"wldwbm"} << serial << true;
    const QString schema = test::engine() == db::Engine::SQLite ? "main" : "public";
    QTest::newRow("a header named with its schema, nothing locked")
        << QStringList{} << QString("update %1.prindx set zy='x' where id=101").arg(schema) << true;
  }
  void writes_before_their_lock() {
    QFETCH(QStringList, locks);
    QFETCH(QString, write);
    QFETCH(bool, refused);
    db::Connection::setWriteCheck(true);
    const QString before = test::database_text(c());
    bool failed = false;
    {
      db::Transaction t(c());
      for (const QString& table : locks) c().lockTable(table);
      try {
        c().exec(write);
      } catch (const db::DbError& e) {
        failed = true;
        QVERIFY2(e.message().contains("before its lock"), qPrintable(e.message()));
      }
    }
    QCOMPARE(failed, refused);
    QCOMPARE(test::database_text(c()), before);  // rolled back either way
    // Outside a transaction a single statement holds nothing before it.
    if (refused) c().exec(write);
  }

  // What a step decides on it reads under the lock that stands for it: the
  // header lock for headers, lines and balances, an order's for its lines,
  // a table's own for its rows. A read before that lock is refused when the
  // lock is taken, on both engines; a read under it, of other rows, or in a
  // transaction that takes no lock after it (a window's) is not.
  void reads_before_their_lock_data() {
    QTest::addColumn<QStringList>("held");   // locked before the read
    QTest::addColumn<QString>("read");
    QTest::addColumn<QStringList>("after");  // locked after it
    QTest::addColumn<bool>("refused");
    const QStringList header{"prindx"};
    QTest::newRow("a header, then its lock") << QStringList{} << "select ye from prindx where id=101" << header << true;
    QTest::newRow("a document's lines, then the header lock")
        << QStringList{} << "select sl from xsd where id=101" << header << true;
    QTest::newRow("lines listed with their header")
        << QStringList{} << "select a.sl from spbm s, xsd a where a.spbm=s.spbm" << header << true;
    QTest::newRow("batch balances, then the header lock")
        << QStringList{} << "select sl from sppctz where spbm='A'" << header << true;
    QTest::newRow("balances read by a write of another table")
        << QStringList{} << "update spbm set spmc='x' where spbm in (select spbm from sptz where sl<0)" << header
        << true;
    QTest::newRow("an order's lines, then the order lock")
        << header << "select jhsl from xsdd where id=101" << QStringList{"prindxdd"} << true;
    QTest::newRow("serial numbers, then their lock")
        << header << "select count(*) from serial where spbm='A'" << QStringList{"serial"} << true;
    QTest::newRow("a header under its lock") << header << "select ye from prindx where id=101"
                                             << QStringList{"serial"} << false;
    QTest::newRow("a partner's receivable, then the header lock")
        << QStringList{} << "select qmys from wldwbm where dwbm='C1'" << header << true;
    QTest::newRow("a partner's name, then the header lock")
        << QStringList{} << "select dwmc from wldwbm where dwbm='C1'" << header << false;
    QTest::newRow("goods, then the header lock") << QStringList{} << "select spmc from spbm" << header << false;
    QTest::newRow("serial numbers, then the settings lock")
        << QStringList{} << "select count(*) from serial" << QStringList{"xtpz"} << false;
    QTest::newRow("a header, no lock after") << QStringList{} << "select ye from prindx where id=101"
                                             << QStringList{} << false;
  }
  void reads_before_their_lock() {
    QFETCH(QStringList, held);
    QFETCH(QString, read);
    QFETCH(QStringList, after);
    QFETCH(bool, refused);
    db::Connection::setWriteCheck(true);
    bool failed = false;
    db::Transaction t(c());
    for (const QString& table : held) c().lockTable(table);
    c().exec(read);
    try {
      db::lock_tables(c(), after);
    } catch (const db::DbError& e) {
      failed = true;
      QVERIFY2(e.message().contains("read before the lock"), qPrintable(e.message()));
    }
    QCOMPARE(failed, refused);
  }

  // 数据清理 deletes the ticked kinds with their lines, their invoice
  // records and the voucher lines that settled them. A pending product
  // receipt or issue the document left waiting for the warehouse stays,
  // lines and all, until its own kind is ticked (the issues have no box).
  void clean_up_takes_the_ticked_kinds_data() {
    QTest::addColumn<QString>("save");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<bool>("pendingStays");
    QTest::newRow("sales bill") << "sales bill" << QStringList{"销售单"} << true;
    QTest::newRow("sales bill, every box") << "sales bill" << QStringList{"销售单", "产品入库单", "领料单"} << true;
    QTest::newRow("receipt") << "receipt" << QStringList{"进货单"} << true;
    QTest::newRow("receipt and product receipts") << "receipt" << QStringList{"进货单", "产品入库单"} << false;
  }
  void clean_up_takes_the_ticked_kinds() {
    QFETCH(QString, save);
    QFETCH(QStringList, ticked);
    QFETCH(bool, pendingStays);
    const bool bill = save == "sales bill";
    test::book_setting(bill ? "xsd_outflag" : "jhd_inflag", true);
    Doc d = document(save);
    QCOMPARE(run(save, d), QString());
    const int djlx = bill ? 4 : 1, pendingKind = bill ? 40 : 11;
    const QString pendingLines = bill ? "ccpck" : "ccprk";
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindx where djlx=?", {djlx}));
    const qint64 pending = db::to_int64(c().scalar("select id from prindx where djlx=? and yyid=?", {pendingKind, id}));
    QVERIFY(pending != 0);
    c().exec("insert into billtrack (id, prindx_id) values (1, ?)", {id});
    c().exec("insert into billtrackspbm (billtrack_id, ckbm, spbm, kpje, kpsl) values (1, 'W1', 'A', 5, 2)");
    c().exec("insert into billtrackspbmsumtable (ckbm, spbm, kpje, kpsl) values ('W1', 'A', 5, 2)");
    // A voucher that settled the document, and one line of it settling
    // another document.
    c().exec(QString("insert into %1 (id, hh, djid, jsje) values (900, 1, ?, 5), (900, 2, 99999, 5)")
                 .arg(bill ? "skd" : "fkd"),
             {id});
    QList<int> kinds;
    for (int i = 0; i < shell::cleanup_kinds().size(); ++i)
      if (ticked.contains(shell::cleanup_kinds()[i].caption)) kinds << i;
    QCOMPARE(kinds.size(), ticked.size());
    const double serials = stocktest::number("select count(*) from serial");
    shell::clean_up_documents(c(), QDate(2026, 1, 1), QDate(2026, 12, 31), kinds);
    QCOMPARE(stocktest::number("select count(*) from prindx where id=?", {id}), 0.0);
    QCOMPARE(stocktest::number(QString("select count(*) from %1 where id=?").arg(bill ? "xsd" : "jhd"), {id}), 0.0);
    QCOMPARE(stocktest::number("select count(*) from prindx where id=?", {pending}), pendingStays ? 1.0 : 0.0);
    QCOMPARE(stocktest::number(QString("select count(*) from %1 where id=?").arg(pendingLines), {pending}),
             pendingStays ? 1.0 : 0.0);
    QCOMPARE(stocktest::number("select count(*) from billtrack"), 0.0);
    QCOMPARE(stocktest::number("select count(*) from billtrackspbm"), 0.0);
    // The invoiced totals follow the invoice lines left, quantity included.
    QCOMPARE(stocktest::rows_text({"select kpje, kpsl from billtrackspbmsumtable"}), QString("0|0|\n--\n"));
    QCOMPARE(stocktest::rows_text({QString("select hh, djid from %1 order by hh").arg(bill ? "skd" : "fkd")}),
             QString("2|99999|\n--\n"));
    QCOMPARE(stocktest::number("select count(*) from serial"), serials);
  }
};

TALLYRA_TEST_MAIN(SaveChecksTest)
#include "dbtest_save_checks.moc"
