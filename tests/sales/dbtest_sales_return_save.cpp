// Saving and reversing sales returns: the checks in order, what a return
// moves (stock, receivable, cash, return prices, serial numbers, the member
// card) and its reversal gives back, a whole return undoing its sale,
// refusals that leave every table as it was, the sales bill's serial numbers
// copied for a return, and the retail return reversed in the same way.
#include <QtTest>

#include "platform/db/lock_order.h"
#include "sales/bill/bill_save.h"
#include "sales/retail/retail_save.h"
#include "sales/return/return_save.h"
#include "shell/dialogs/serial_base.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

using namespace stocktest;
using sales::Bill;

namespace {

// The price passed in is the discounted one, and dj and je are worked back from it, so zk must not
// be 0: A with sl 2, zkdj 95 and zk 0.95 gets dj 100, je 200 and zkje 190. hsdj and hsje repeat
// the discounted amounts, as if there were no tax; a test that needs tax overwrites hsje and adds
// sll itself.
QVariantMap line(const QString& spbm, double sl, double zkdj, double cbjj, double zk = 1) {
  return {{"spbm", spbm}, {"spmc", "商品" + spbm}, {"sl", sl},         {"dj", zkdj / zk},  {"je", sl * zkdj / zk},
          {"zk", zk},     {"zkdj", zkdj},        {"zkje", sl * zkdj}, {"hsdj", zkdj},     {"hsje", sl * zkdj},
          {"ph", QString()}, {"yyid", 0},        {"yyhh", 0},         {"cbjj", cbjj}};
}

// The date is one day after the sale that init posts. The cash account is filled in just when sfje
// is above 0, so a test that sets sfje later, as the refund check does, gets a header without an
// account.
Bill doc(const QList<QVariantMap>& lines, double sfje = 0) {
  Bill b;
  b.header = {{"djbh", "XT-preview"}, {"rq", QDateTime(QDate(2026, 12, 11), QTime(0, 0))},
              {"dwbm", "C1"},         {"ckbm", "W1"},
              {"xjyhbm", sfje > 0 ? QVariant("01") : QVariant(QString())},
              {"sfje", sfje},         {"zdr", "张三"},
              {"djgs", "自定义"},     {"jsr", QString()},
              {"bmbm", QString()}};
  b.lines = lines;
  b.lines << QVariantMap{{"spbm", QString()}};  // a blank grid row
  return b;
}

// The check has to run before the save because it also fills the bill: the line numbers in hh and
// the header's je and ye. A refusal by the check comes back as an empty result without its
// message, which is why the message goes to the log here; a message found in the result comes from
// the save itself.
shell::SaveResult save(Bill& b) {
  if (auto f = sales::check_sales_return(b)) {
    qWarning() << "check refused:" << f->message;
    return {};
  }
  return sales::save_sales_return(b, {.partner_code = "C1", .partner_name = "客户一"});
}

// The serial rows of stock and sales: in stock, sold, returned.
QString serial_rows() {
  // Rows with update_flag 0 (not yet saved) and 10 (the return's own) are left out, because a save
  // and its reversal do not put those back. What remains must read the same before the return and
  // after its reversal.
  return rows_text({"select sn,update_flag,tag,comment from serial where update_flag in (2,3,5) "
                    "order by sn,update_flag,id"});
}

}  // namespace

// Qt Test calls init before and cleanup after each test and each data row, so every row starts
// from new books with one posted sale: two numbered S sold out of W2 to C1 on credit. Tests may
// therefore change stock, serial rows and balances freely; the figures they expect all count from
// that state.
class SalesReturnSaveTest : public QObject {
  Q_OBJECT
 private:
  // Exists between init and cleanup, so c() must not be used outside that span.
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  // Id of the sale posted by init, used as the source of the serial copies and as yyid on a return
  // line that names its sale.
  qint64 bill_id = 0;

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    add_warehouse("W2");
    c().exec("insert into wldwbm (dwbm,dwmc,qmys) values ('C1','客户一',1000)");
    c().exec("insert into hyk (kh,xm,ZJHM,fkrq,yxrq,ljje) values ('K1','会员','1',?,?,500)",
             {QDate(2026, 1, 1), QDate(2027, 1, 1)});
    {
      // After these receipts W1 holds 10 A and 1 S, 11 pieces in all, and W2 holds the 2 S that
      // the sale below takes out. The warehouse limit in refusals_write_nothing is chosen against
      // those 11.
      db::Transaction t(c());
      QVERIFY(post_stock_in("A", "W1", "", 10, 5, {}));
      QVERIFY(post_stock_in("S", "W1", "", 1, 40, {}));
      QVERIFY(post_stock_in("S", "W2", "", 2, 40, {}));
      t.commit();
    }
    // Two numbered S: SN1 received, SN2 from opening stock, both sold by a
    // bill of another operator from W2.
    c().exec("insert into serial (spbm,sn,ckbm,update_flag,tag,checkflag,checkczy) values "
             "('S','SN1','W2',2,0,1,'9'), ('S','SN2','W2',5,-1,1,'9')");
    // Two S at 50 with nothing paid raise the receivable of C1 from 1000 to 1100, the starting
    // figure in post_and_reverse.
    Bill b;
    b.header = {{"djbh", "XS-1"}, {"rq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))}, {"dwbm", "C1"},
                {"ckbm", "W2"},   {"sfje", 0.0}, {"yhje", 0.0}, {"zdr", "李四"}, {"djgs", "自定义"}};
    b.lines = {line("S", 2, 50, 40)};
    // No check runs on this bill, so it has to be filled explicitly before save_bill.
    sales::fill_bill(b);
    // The two serial rows are ticked for operator 9, so the sale is posted as 9 to pick them up.
    // The operator goes back to 7 before the result is verified, since a failing QVERIFY2 leaves
    // init at once; the returns and their serial copies belong to 7.
    czy_id = 9;
    const auto sold = sales::save_bill(b, {.partner_code = "C1", .partner_name = "客户一"});
    czy_id = 7;
    QVERIFY2(sold.ok, qPrintable(sold.message));
    bill_id = sold.id;
  }
  void cleanup() { set.reset(); }

  // Each check in its order: the first failing one speaks, with its field.
  void checks_in_order_data() {
    // A change is a list of edits separated by spaces, each key=value or a bare word. An empty
    // value, as in djbh=, blanks that header field; an empty message means the check must pass.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("number") << "djbh=" << "单据编号不能为空。  " << "djbh";
    QTest::newRow("before opening") << "rq=2025-12-31" << "单据日期不能小于开帐日期。  " << "rq";
    // The return is dated 2026-12-11, so a month end on the 12th puts it one day too early.
    QTest::newRow("before month end") << "min_rq2=2026-12-12" << "单据日期不能小于上次月结日期。  " << "rq";
    QTest::newRow("partner") << "dwbm=" << "供货单位不能为空。  " << "dwbm";
    QTest::newRow("warehouse") << "ckbm=" << "仓库不能为空。  " << "ckbm";
    QTest::newRow("department") << "kg8" << "部门不能为空。  " << "bmbm";
    QTest::newRow("handler") << "kg7" << "经手人不能为空。  " << "jsr";
    QTest::newRow("negative refund") << "sfje=-1" << "付款金额不能小于0。  " << "sfje";
    // The document is built with sfje 0 and so has no account; raising sfje to 5 afterwards leaves
    // money to pay back and nowhere to take it from.
    QTest::newRow("refund without account") << "sfje=5" << "付款账户不能为空。  " << "sfje";
    QTest::newRow("zero quantity") << "sl=0" << "数量不能小于等于0。  " << "lines";
    QTest::newRow("only blank lines") << "blank" << "没有录入入库商品。  " << "lines";
    // Three faults at once: number, partner and goods. The number is checked first, so its message
    // and field are the ones reported.
    QTest::newRow("first wins") << "djbh= dwbm= blank" << "单据编号不能为空。  " << "djbh";
    // No project check on a return, whatever KG12 and KG15 say.
    QTest::newRow("project not asked") << "kg12" << "" << "";
  }
  void checks_in_order() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QVariantMap taxed = line("A", 2, 3, 5);
    taxed["hsje"] = 6.6;  // the total is of the amounts without tax, as the bill's
    Bill r = doc({taxed});
    // Inside this loop c is the current edit and hides the database accessor of the same name.
    for (const QString& c : change.split(' ', Qt::SkipEmptyParts)) {
      const QString key = c.section('=', 0, 0);
      const QString value = c.section('=', 1);
      // Switches, lines, dates and amounts need their own handling, so they are matched first. Any
      // other key falls through to the last branch, which stores the value as text in the header;
      // a new edit that is not plain header text needs its own branch before that one.
      if (key == "kg8") sys_config.KG[8] = true;
      else if (key == "kg7") sys_config.KG[7] = true;
      else if (key == "kg12") sys_config.KG[12] = sys_config.KG[15] = true;
      else if (key == "blank") r.lines = {QVariantMap{{"spbm", ""}}};
      else if (key == "sl") r.lines[0]["sl"] = 0;
      else if (key == "sfje") r.header["sfje"] = value.toDouble();
      else if (key == "rq") r.header["rq"] = QDateTime(QDate::fromString(value, "yyyy-MM-dd"), QTime(0, 0));
      else if (key == "min_rq2") min_rq2 = QDateTime(QDate::fromString(value, "yyyy-MM-dd"), QTime(0, 0));
      else r.header[key] = value;
    }
    const auto failure = sales::check_sales_return(r);
    // A passing check counts as an empty message and an empty field, so one pair of comparisons
    // serves both outcomes.
    QCOMPARE(failure ? failure->message : QString(), message);
    QCOMPARE(failure ? failure->field : QString(), field);
    // A passing check has also filled the document: 2 at 3 gives je 6.0 in spite of the 6.6 with
    // tax, and ye is the same 6.0 because nothing is paid back. A blank handler has to come out as
    // a null value.
    if (!failure) {
      QCOMPARE(r.lines[0]["hh"].toInt(), 1);
      QCOMPARE(r.header["je"].toDouble(), 6.0);
      QCOMPARE(r.header["ye"].toDouble(), 6.0);
      QVERIFY(r.header["jsr"].isNull());
    }
  }

  // A return of 290 (300 with tax) with 100 paid back and a member card: A
  // typed at a discount, and the bill's two numbered S copied from it. Each
  // balance the save moves, and the reversal moves back.
  void post_and_reverse() {
    sys_config.xsd_tax = true;
    // S already has a price row with a purchase side of 7 and 0.5. The save has to update the sale
    // side of that row and leave these two alone, which the sum of 7.5 in the table shows.
    c().exec("insert into pricetracktuihuo (spbm,wldwbm,buyprice,buydiscount,saleprice) values ('S','C1',7,0.5,1)");
    // Copied before the starting state is recorded, so the two copies are the unsaved rows counted
    // at stage 0.
    serials::copy_source_serials(shell::SourceKind::SalesBill, bill_id);
    // These five tables do not return to their old content: the return and its copy stay in prindx
    // and xsthd, the new return price stays, the return's serial rows stay and the card keeps its
    // last amount. They are checked by single queries instead.
    const QString before = test::database_text(c(), {"prindx", "xsthd", "pricetracktuihuo", "serial", "hyk"});
    const QString serials_before = serial_rows();

    QVariantMap a = line("A", 2, 95, 5, 0.95);
    a["sll"] = 10.0;
    a["taxflag"] = "Y";
    a["hsje"] = 200.0;  // 190 and its tax 19, rounded by the window
    QVariantMap s = line("S", 2, 50, 40);
    s["yyid"] = bill_id;
    s["yyhh"] = 1;
    // The document is worth 190 + 100 = 290. With 100 paid back in cash, 190 is left to come off
    // the receivable: 1100 - 190 = 910. The card total falls by the full 290, from 500 to 210.
    Bill r = doc({a, s}, 100);
    r.header["kh"] = "K1";
    // One query giving a single number, with the value expected before the save, after it and
    // after the reversal.
    struct Moved {
      const char* what;
      const char* sql;
      double before, saved, reversed;
    };
    // The reversed column is not always the first one again: the return price and discount, the
    // card's last amount and the used-up unsaved rows stay as the save left them or as the
    // reversal wrote them. The cost amount of A follows from 2 pieces at 5: 50 + 10 = 60.
    const Moved table[] = {
        {"stock A", "select sl from sptz where ckbm='W1' and spbm='A'", 10, 12, 10},
        {"cost amount A", "select kcje from spbm where spbm='A'", 50, 60, 50},
        {"stock S, into the return's warehouse", "select sl from sptz where ckbm='W1' and spbm='S'", 1, 3, 1},
        {"receivable, less what was paid back", "select qmys from wldwbm where dwbm='C1'", 1100, 910, 1100},
        {"cash paid back", "select qmye from xjyhbm where bm='01'", 0, -100, 0},
        {"card total", "select ljje from hyk where kh='K1'", 500, 210, 500},
        {"card last amount", "select scje from hyk where kh='K1'", 0, -290, -290},
        {"return price: the discounted price", "select saleprice from pricetracktuihuo where spbm='A'", 0, 95, 95},
        {"return discount", "select salediscount from pricetracktuihuo where spbm='A'", 0, 0.95, 0.95},
        {"the purchase side kept", "select buyprice + buydiscount from pricetracktuihuo where spbm='S'", 7.5, 7.5,
         7.5},
        {"sold copies returned", "select count(*) from serial where update_flag=3 and tag=2 and comment='已退货'", 0,
         2, 0},
        {"received number in stock", "select tag from serial where sn='SN1' and update_flag=2", 8, 0, 8},
        // Returned into W1, the opening number of W2 stays there, held by
        // the return's received row in W1.
        {"opening number held elsewhere", "select tag from serial where sn='SN2' and update_flag=5", -2, -14, -2},
        {"opening number received in W1", "select count(*) from serial where sn='SN2' and update_flag=2 and "
                                          "ckbm='W1' and tag=0", 0, 1, 0},
        {"the return's rows", "select count(*) from serial where update_flag=10 and vchlineno=2 and tag=0 and "
                              "checkflag=0 and vchtype=5", 0, 2, 0},
        {"unsaved rows", "select count(*) from serial where update_flag=0", 2, 0, 0},
    };
    // Stage 0 is before the save, 1 after it and 2 after the reversal. QFAIL returns from the
    // lambda, not from the test: the first wrong row ends that stage and marks the test failed,
    // and the statements after the call still run.
    auto check = [&](int stage) {
      for (const Moved& m : table) {
        const double want = stage == 0 ? m.before : stage == 1 ? m.saved : m.reversed;
        const double got = number(m.sql);
        if (got != want) QFAIL(qPrintable(QString("%1 at stage %2: %3, not %4").arg(m.what).arg(stage).arg(got).arg(want)));
      }
    };
    check(0);
    const auto saved = save(r);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    // The preview number in the header is not kept; the save draws its own from the document date.
    QCOMPARE(saved.djbh, QString("XT-2026-12-11-1"));
    const qint64 id = saved.id;
    check(1);
    // The numbers are back in stock in the return's warehouse.
    QCOMPARE(number("select count(*) from serial where update_flag in (2,5) and ckbm='W1'"), 2.0);
    QCOMPARE(number("select je from prindx where id=?", {id}), 290.0);
    QCOMPARE(number("select ye from prindx where id=?", {id}), 190.0);
    // 10 % of the 190 for A; the S line carries no tax rate.
    QCOMPARE(number("select taxje from prindx where id=?", {id}), 19.0);
    // Summing the flags lets one query cover all four; a total of 0 means each is 0 as long as
    // none is negative.
    QCOMPARE(number("select draft + hcbz + hcd + in_out_flag from prindx where id=?", {id}), 0.0);
    QCOMPARE(c().scalar("select ifcheck from prindx where id=?", {id}).toString(), QString("t"));
    QCOMPARE(number("select count(*) from xsthd where id=?", {id}), 2.0);  // blank rows not stored
    QCOMPARE(number("select yyid from xsthd where id=? and hh=2", {id}), double(bill_id));
    QCOMPARE(number("select count(*) from serial where update_flag=10 and ckbm='W1' and employee='7'"), 2.0);

    const auto reversed = sales::reverse_sales_return(id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    check(2);
    // Everything outside the five tables, such as stock, costs and balances, has to read exactly
    // as before the return.
    QCOMPARE(test::database_text(c(), {"prindx", "xsthd", "pricetracktuihuo", "serial", "hyk"}), before);
    // The numbers are sold again, their sold copies no longer returned.
    QCOMPARE(serial_rows(), serials_before);
    // The reversal keeps the return's own serial rows and marks them with tag -3.
    QCOMPARE(number("select count(*) from serial where update_flag=10 and tag=-3 and prindxid=?", {id}), 2.0);
    QCOMPARE(number("select hcbz from prindx where id=?", {id}), 1.0);
    // The original stays as posted apart from its hcbz mark, and the reversal is a second document
    // with the amounts negated: -2 and -2 make the quantity -4, and -200 and -100 make the -300
    // with tax. Its lines no longer point at the sale, so yyid is 0.
    const qint64 copy = reversed.copy_id;
    QCOMPARE(number("select hcd + hcbz from prindx where id=?", {copy}), 2.0);
    QCOMPARE(number("select je from prindx where id=?", {copy}), -290.0);
    QCOMPARE(number("select sfje from prindx where id=?", {copy}), -100.0);
    QCOMPARE(number("select ye from prindx where id=?", {copy}), -190.0);
    QCOMPARE(c().scalar("select djbh from prindx where id=?", {copy}).toString(), saved.djbh);
    QCOMPARE(c().scalar("select zy from prindx where id=?", {copy}).toString(), QString("（红字反冲）"));
    QCOMPARE(number("select sum(sl) from xsthd where id=?", {copy}), -4.0);
    QCOMPARE(number("select sum(hsje) from xsthd where id=?", {copy}), -300.0);
    QCOMPARE(number("select sum(yyid) from xsthd where id=?", {copy}), 0.0);
    // The copy shares the number of the return, so the reversal used none up and the next return
    // of that day gets 2.
    QCOMPARE(make_djbh(5, QDate(2026, 12, 11)), QString("XT-2026-12-11-2"));

    // A second reversal (another workstation) finds it done and writes nothing.
    const QString done = test::database_text(c());
    const auto again = sales::reverse_sales_return(id);
    QVERIFY(!again.ok);
    QVERIFY(again.already_done);
    QCOMPARE(test::database_text(c()), done);
    // The copy is itself a document of this kind, but it must not be reversible in turn.
    QVERIFY(!sales::reverse_sales_return(copy).ok);
    QCOMPARE(test::database_text(c()), done);
  }

  // A sale of 100 at 13 % tax and its whole return: the return is valued as
  // the sale (its je without tax, the money paid at the counters with it), so
  // the receivable, the cash and the member card are where they were.
  void a_sale_and_its_whole_return_data() {
    QTest::addColumn<bool>("retail");
    QTest::newRow("sales bill and return") << false;
    QTest::newRow("retail bill and return") << true;
  }
  void a_sale_and_its_whole_return() {
    QFETCH(bool, retail);
    // Both routes are measured by the same queries, since a sales bill moves the receivable and a
    // retail bill moves the cash. All accounts are listed, so money booked to a wrong one shows as
    // well.
    const QStringList balances{"select qmys from wldwbm where dwbm='C1'", "select bm,qmye from xjyhbm order by bm",
                               "select ljje from hyk where kh='K1'"};
    const QString before = rows_text(balances);
    // 2 at 50 make 100, and 13 % tax makes 113. Sale and return are built from this same line, so
    // they can differ just in how they are posted.
    QVariantMap taxed = line("A", 2, 50, 5);
    taxed["sll"] = 13.0;
    taxed["sj"] = 13.0;
    taxed["hsje"] = 113.0;
    taxed["taxflag"] = "Y";
    Bill sale = doc({taxed});
    Bill back = doc({taxed});
    // doc leaves the account blank when sfje is 0, but the counters always need one, even before
    // the check has worked out the amount due.
    for (Bill* b : {&sale, &back}) {
      b->header["kh"] = "K1";
      if (retail) b->header["xjyhbm"] = "01";
    }
    shell::SaveResult sold, returned;
    if (retail) {
      // check_retail sets je to 100 and sfje to the 113 due, so each document has to be checked
      // before it is saved. The cash then goes up by 113 and down by 113.
      QVERIFY(!sales::check_retail(sale, sales::kRetailKind));
      sold = sales::save_retail(sale, sales::kRetailKind);
      QVERIFY(!sales::check_retail(back, sales::kRetailReturnKind));
      returned = sales::save_retail(back, sales::kRetailReturnKind);
    } else {
      sales::fill_bill(sale);
      sold = sales::save_bill(sale, {.partner_code = "C1", .partner_name = "客户一"});
      returned = save(back);
    }
    // Both postings are verified after the branches, so a refusal of either is reported with its
    // own message.
    QVERIFY2(sold.ok, qPrintable(sold.message));
    QVERIFY2(returned.ok, qPrintable(returned.message));
    QCOMPARE(number("select je from prindx where id=?", {returned.id}), 100.0);
    QCOMPARE(number("select je from prindx where id=?", {sold.id}), 100.0);
    QCOMPARE(rows_text(balances), before);
  }

  // Refusals leave every table as they were: a warehouse that cannot take
  // the goods; a reversal after the goods, or a returned number, left stock.
  void refusals_write_nothing_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("save: warehouse full") << "full" << "A商品库存数量不够。";
    // The return brings A in W1 to 12; taking out 11 leaves 1, too few for the 2 the reversal must
    // remove.
    QTest::newRow("reversal: goods sold again") << "goods" << "A商品库存数量不够。";
    // The quantity of S in W1 is still 3 here. The refusal comes from the number SN1, whose tag is
    // put back to 8, the value it has while sold.
    QTest::newRow("reversal: number sold again") << "number" << "S商品库存数量不够。";
    QTest::newRow("reversal: number moved away") << "moved" << "S商品序列号已变动，不能红冲。  ";
  }
  void refusals_write_nothing() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    serials::copy_source_serials(shell::SourceKind::SalesBill, bill_id);
    // S comes before A on purpose for the full warehouse: 11 + 2 S reaches the limit of 13
    // exactly, and the 2 A would make 15. The refusal names A, so the S already taken in must be
    // undone too.
    Bill r = doc({line("S", 2, 50, 40), line("A", 2, 6, 5)});
    if (fault == "full") {
      c().exec("update ckbm set kcsx=13 where ckbm='W1'");  // holds 11 already
      const QString before = test::database_text(c());
      const auto refused = save(r);
      QVERIFY(!refused.ok);
      QCOMPARE(refused.message, message);
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    const auto saved = save(r);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    {
      db::Transaction t(c());
      db::lock_tables(c(), {"prindx", "serial"});
      if (fault == "goods") QVERIFY(post_stock_out("A", "W1", "", 11, 5, {}));
      if (fault == "number") c().exec("update serial set tag=8 where sn='SN1' and update_flag=2");
      if (fault == "moved") c().exec("update serial set ckbm='W2' where sn='SN2' and update_flag=2");
      t.commit();
    }
    // Recorded after the disturbance is committed, so that change is part of what the refused
    // reversal must leave alone.
    const QString before = test::database_text(c());
    const auto refused = sales::reverse_sales_return(saved.id);
    QVERIFY(!refused.ok);
    // A refusal because the goods or numbers have moved must be distinguishable from finding the
    // return already reversed.
    QVERIFY(!refused.already_done);
    QCOMPARE(refused.message, message);
    QCOMPARE(test::database_text(c()), before);
  }

  // 原销售单's copies: typed rows of the return, ticked for this operator; a
  // second copy (or leaving) drops the copies only, never the numbers typed
  // by hand nor another operator's; a save takes copies and typed rows.
  void source_serial_copies() {
    serials::copy_source_serials(shell::SourceKind::SalesBill, bill_id);
    QCOMPARE(number("select count(*) from serial where update_flag=0 and vchtype=5 and employee='7' and "
                    "checkflag=1 and checkczy='7' and djbh='' and prindxid=0"),
             2.0);
    // T1 is typed by this operator but not ticked, and T2 belongs to operator 8. The tick is what
    // tells a copy from a typed row of the same operator.
    c().exec("insert into serial (spbm,sn,update_flag,vchtype,employee,djbh) values "
             "('S','T1',0,5,'7',''), ('S','T2',0,5,'8','')");
    // SN1 and SN2 must appear once each afterwards: the earlier copies are dropped before the new
    // ones are written.
    serials::copy_source_serials(shell::SourceKind::SalesBill, bill_id);
    QCOMPARE(rows_text({"select sn,employee,checkflag from serial where update_flag=0 order by sn"}),
             QString("SN1|7|1|\nSN2|7|1|\nT1|7|0|\nT2|8|0|\n--\n"));
    serials::drop_source_serials(shell::SourceKind::SalesBill);
    QCOMPARE(rows_text({"select sn from serial where update_flag=0 order by sn"}), QString("T1|\nT2|\n--\n"));

    serials::copy_source_serials(shell::SourceKind::SalesBill, bill_id);
    // T1 needs a stock row that reads as sold, tag 8, so that the return has something to bring
    // back; the save then sets it to 0.
    c().exec("insert into serial (spbm,sn,ckbm,update_flag,tag) values ('S','T1','W2',2,8)");
    // Three pieces for three numbers: the copies SN1 and SN2 and the typed T1. T2 stays unsaved
    // for operator 8.
    Bill r = doc({line("S", 3, 50, 40)});
    const auto saved = save(r);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(rows_text({"select sn from serial where update_flag=10 order by sn"}), QString("SN1|\nSN2|\nT1|\n--\n"));
    QCOMPARE(number("select count(*) from serial where update_flag=0 and employee='8'"), 1.0);
    QCOMPARE(number("select tag from serial where sn='T1' and update_flag=2"), 0.0);
  }

  // A retail return reversed from this window: no receivable either way, the
  // cash and the card given back, its copy lines in lsthd.
  void retail_return_reversal() {
    // A separate account, so the -20 and the 0 below come from this return and its reversal alone.
    c().exec("insert into xjyhbm (bm,mc) values ('02','柜台')");
    Bill b = doc({line("A", 2, 10, 5)});
    b.header["xjyhbm"] = "02";
    b.header["kh"] = "K1";
    // The document has no sfje of its own; the check fills in the 20 due, which the save then pays
    // out of account 02.
    QVERIFY(!sales::check_retail(b, sales::kRetailReturnKind));
    const auto saved = sales::save_retail(b, sales::kRetailReturnKind);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(number("select qmye from xjyhbm where bm='02'"), -20.0);
    // Taken after the return is saved, so the comparison covers the reversal; the copy's ye of 0
    // below shows that it leaves nothing owing either.
    const QString receivable = rows_text({"select qmys from wldwbm"});
    const auto reversed = sales::reverse_sales_return(saved.id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    QCOMPARE(rows_text({"select qmys from wldwbm"}), receivable);
    QCOMPARE(number("select qmye from xjyhbm where bm='02'"), 0.0);
    QCOMPARE(number("select ljje from hyk where kh='K1'"), 500.0);
    QCOMPARE(number("select sl from sptz where ckbm='W1' and spbm='A'"), 10.0);
    QCOMPARE(number("select ye from prindx where id=?", {reversed.copy_id}), 0.0);
    QCOMPARE(number("select sum(sl) from lsthd where id=?", {reversed.copy_id}), -2.0);
    // The copy keeps kind 8, the retail return, although it is made from the sales return window.
    QCOMPARE(number("select djlx from prindx where id=?", {reversed.copy_id}), 8.0);
  }

  // The statements of a return and its reversal reach every table through an
  // index.
  void statements_use_indexes_data() {
    // The statements are written out here, so a changed condition in the sales code is not
    // followed by itself; its row has to be changed along with it.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("copies dropped")
        << "delete from serial where employee=? and update_flag=? and vchtype=? and checkflag=1 and checkczy=?"
        << QVariantList{"7", 0, 5, "7"};
    QTest::newRow("unsaved rows taken") << "update serial set tag=0 where spbm=? and update_flag=0 and employee=?"
                                        << QVariantList{"S", "7"};
    QTest::newRow("the return's rows")
        << "select id, sn from serial where prindxid=? and spbm=? and vchtype=? and update_flag=10 and tag=0"
        << QVariantList{1, "S", 5};
    QTest::newRow("sold copy") << "update serial set tag=2 where sn=? and spbm=? and update_flag=3 and tag=0"
                               << QVariantList{"SN1", "S"};
    // A number can be sold and returned more than once. The inner query takes the newest returned
    // copy older than the given id: with copies 3 and 7 and the limit 5, it picks 3.
    QTest::newRow("sold copy given back")
        << "update serial set tag=0 where id=(select max(id) from serial where sn=? and spbm=? and update_flag=3 and "
           "tag=2 and id<?)"
        << QVariantList{"SN1", "S", 5};
    QTest::newRow("lines") << "select * from xsthd where id=? order by hh" << QVariantList{1};
    QTest::newRow("retail lines") << "select * from lsthd where id=? order by hh" << QVariantList{1};
    QTest::newRow("source lines") << "select spbm, cbjj from xsd where id=? order by hh" << QVariantList{1};
    QTest::newRow("return price") << "update pricetracktuihuo set saleprice=1 where spbm=? and wldwbm=?"
                                  << QVariantList{"A", "C1"};
  }
  void statements_use_indexes() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    // The helper returns a text for a full scan; an empty one is the pass.
    QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }
};

TALLYRA_TEST_MAIN(SalesReturnSaveTest)
#include "dbtest_sales_return_save.moc"
