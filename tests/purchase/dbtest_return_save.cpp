// Saving and reversing purchase returns: the checks in order, a return issuing
// average, batch and serial goods at their cost with the payable and the cash
// moved, refusals that leave every table as it was, the receipt's serial
// numbers copied for the choice, and the guarded reversal.
#include <QtTest>

#include "purchase/receipt/receipt_save.h"
#include "purchase/return/return_save.h"
#include "shell/dialogs/serial_base.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

using namespace stocktest;
using purchase::ReturnDocument;

namespace {

QVariantMap line(const QString& spbm, double sl, double dj, double cbjj, const QString& ph = {}) {
  return {{"spbm", spbm}, {"spmc", "商品" + spbm}, {"sl", sl},        {"dj", dj},     {"je", sl * dj},
          {"zk", 1.0},    {"zkdj", dj},          {"zkje", sl * dj}, {"hsdj", dj},   {"hsje", sl * dj},
          {"ph", ph},     {"cbjj", cbjj},        {"yyid", 0},       {"yyhh", 0}};
}

ReturnDocument doc(const QList<QVariantMap>& lines, double sfje = 0) {
  ReturnDocument r;
  r.header = {{"djbh", "JT-preview"}, {"rq", QDateTime(QDate(2026, 12, 11), QTime(0, 0))},
              {"dwbm", "S1"},         {"ckbm", "W1"},
              {"xjyhbm", sfje > 0 ? QVariant("01") : QVariant(QString())},
              {"sfje", sfje},         {"zdr", "张三"},
              {"djgs", "自定义"},     {"djlx", 2},
              {"jsr", QString()},     {"bmbm", QString()}};
  r.lines = lines;
  r.lines << QVariantMap{{"spbm", QString()}};  // a blank grid row
  return r;
}

purchase::SaveResult save(ReturnDocument& r) {
  if (auto f = purchase::check_return(r)) {
    qWarning() << "check refused:" << f->message;
    return {};
  }
  return purchase::save_return(r, {.partner_name = "供应商一"});
}

// Stock, batches, balances and the in-stock serial rows: what a return moves
// and its reversal must give back. The "posted once" flags stay behind by
// design and are not compared.
QString ledgers() {
  return rows_text({"select spbm,kcsl,kcje,cbjj from spbm order by spbm",
                   "select ckbm,spbm,sl from sptz order by ckbm,spbm",
                   "select ckbm,kczl from ckbm order by ckbm",
                   "select ckbm,spbm,jj,ph,scrq,sl from sppctz order by ckbm,spbm,jj,ph",
                   "select dwbm,qmys,qmyf from wldwbm order by dwbm", "select bm,qmye from xjyhbm order by bm",
                   "select sn,ckbm,vchtype,tag,comment,checkflag,checkczy from serial where update_flag=2 "
                   "order by sn,vchtype"});
}

}  // namespace

class ReturnSaveTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  qint64 receipt_id = 0;

  void tick(const QString& sn) {
    c().exec("update serial set checkflag=1, checkczy=? where sn=? and update_flag=2 and vchtype=1",
             {QString::number(czy_id), sn});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    add_warehouse("W2");
    // Stock to return: a receipt of A 10 at 5, B 4 at 7 in batch P1, and two
    // numbered S at 100 (SN2 with a note).
    for (const char* sn : {"SN1", "SN2"})
      c().exec("insert into serial (spbm,sn,update_flag,employee,djbh,comment) values ('S',?,0,'7','JH-x',?)",
               {QString(sn), QString(sn) == "SN2" ? "蓝色" : ""});
    purchase::Receipt r;
    r.header = {{"djbh", "JH-x"}, {"rq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))}, {"dwbm", "S1"},
                {"ckbm", "W1"},   {"sfje", 0.0},  {"yhje", 0.0}, {"zdr", "张三"}, {"djgs", "自定义"}};
    auto rl = [](const QString& spbm, double sl, double p, const QString& ph) {
      return QVariantMap{{"spbm", spbm}, {"sl", sl},   {"dj", p},    {"je", sl * p},   {"zk", 1.0}, {"zkdj", p},
                         {"zkje", sl * p}, {"hsdj", p}, {"hsje", sl * p}, {"ph", ph}, {"yyid", 0},  {"yyhh", 0}};
    };
    r.lines = {rl("A", 10, 5, ""), rl("B", 4, 7, "P1"), rl("S", 2, 100, "")};
    QVERIFY(!purchase::check_receipt(r));
    const auto saved = purchase::save_receipt(r, {.serial_number = "JH-x", .partner_name = "供应商一"});
    QVERIFY(saved.ok);
    receipt_id = saved.id;
  }
  void cleanup() { set.reset(); }

  // Each check in its order: the first failing one speaks, with its field.
  void checks_in_order_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("number") << "djbh=" << "单据编号不能为空。  " << "djbh";
    QTest::newRow("before opening") << "rq=2025-12-31" << "单据日期不能小于开帐日期。  " << "rq";
    QTest::newRow("before month end") << "min_rq2=2026-12-12" << "单据日期不能小于上次月结日期。  " << "rq";
    QTest::newRow("partner") << "dwbm=" << "供货单位不能为空。  " << "dwbm";
    QTest::newRow("warehouse") << "ckbm=" << "仓库不能为空。  " << "ckbm";
    QTest::newRow("department") << "kg8" << "部门不能为空。  " << "bmbm";
    QTest::newRow("handler") << "kg7" << "经手人不能为空。  " << "jsr";
    QTest::newRow("negative refund") << "sfje=-1" << "付款金额不能小于0。  " << "sfje";
    QTest::newRow("refund without account") << "sfje=5" << "付款账户不能为空。  " << "sfje";
    QTest::newRow("zero quantity") << "sl=0" << "数量不能小于等于0。  " << "lines";
    QTest::newRow("only blank lines") << "blank" << "没有录入入库商品。  " << "lines";
    QTest::newRow("first wins") << "djbh= dwbm= blank" << "单据编号不能为空。  " << "djbh";
    // No project check on a return, whatever KG12 and KG15 say.
    QTest::newRow("project not asked") << "kg12" << "" << "";
  }
  void checks_in_order() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QVariantMap taxed = line("A", 2, 3, 5);
    taxed["hsje"] = 6.6;  // the total is of the amounts with tax
    ReturnDocument r = doc({taxed});
    for (const QString& c : change.split(' ', Qt::SkipEmptyParts)) {
      const QString key = c.section('=', 0, 0);
      const QString value = c.section('=', 1);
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
    const auto failure = purchase::check_return(r);
    QCOMPARE(failure ? failure->message : QString(), message);
    QCOMPARE(failure ? failure->field : QString(), field);
    if (!failure) {
      QCOMPARE(r.lines[0]["hh"].toInt(), 1);
      QCOMPARE(r.header["je"].toDouble(), 6.6);
      QCOMPARE(r.header["ye"].toDouble(), 6.6);
      QVERIFY(r.header["jsr"].isNull());
    }
  }

  // A return of average, batch and serial goods against stock, refunded in
  // part: goods leave at their cost, the payable drops by je - sfje, sfje
  // enters the account; the reversal gives everything back, and a second
  // reversal changes nothing.
  void return_and_reverse() {
    c().exec("insert into pricetracktuihuo (spbm,wldwbm,buyprice) values ('B','S1',1)");
    tick("SN2");
    tick("SN1");
    c().exec("update serial set checkflag=0, checkczy='' where sn='SN1'");  // unticked again
    const QString before = ledgers();
    const double payable = number("select qmyf from wldwbm where dwbm='S1'");
    QCOMPARE(payable, 278.0);

    QVariantMap a = line("A", 4, 6, 5);
    a["zk"] = 0.5;
    a["zkdj"] = 3.0;
    a["hsje"] = 12.0;
    QVariantMap s = line("S", 1, 90, 100);
    ReturnDocument r = doc({a, line("B", 1, 8, 7, "P1"), s}, 10);
    const auto saved = save(r);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(saved.djbh, QString("JT-2026-12-11-1"));
    const qint64 id = saved.id;

    // Average goods at the moving average, the batch out of its own batch.
    QCOMPARE(number("select sl from sptz where ckbm='W1' and spbm='A'"), 6.0);
    QCOMPARE(number("select kcje from spbm where spbm='A'"), 30.0);
    QCOMPARE(number("select cbjj from spbm where spbm='A'"), 5.0);
    QCOMPARE(number("select sl from sppctz where spbm='B' and ph='P1' and jj=7"), 3.0);
    QCOMPARE(number("select kcje from spbm where spbm='S'"), 100.0);
    // je = Σ hsje = 12 + 8 + 90 = 110; the payable drops by je - sfje.
    QCOMPARE(number("select je from prindx where id=?", {id}), 110.0);
    QCOMPARE(number("select ye from prindx where id=?", {id}), 100.0);
    QCOMPARE(number("select qmyf from wldwbm where dwbm='S1'"), payable - 100);
    QCOMPARE(number("select qmye from xjyhbm where bm='01'"), 10.0);
    QCOMPARE(number("select draft from prindx where id=?", {id}), 0.0);
    QCOMPARE(number("select hcbz + hcd from prindx where id=?", {id}), 0.0);
    QCOMPARE(number("select count(*) from jhthd where id=?", {id}), 3.0);
    QCOMPARE(number("select cbjj from jhthd where id=? and hh=2", {id}), 7.0);
    // The last return prices: a new row for A, B's row rewritten.
    QCOMPARE(number("select buyprice from pricetracktuihuo where spbm='A' and wldwbm='S1'"), 3.0);
    QCOMPARE(number("select buydiscount from pricetracktuihuo where spbm='A'"), 0.5);
    QCOMPARE(c().scalar("select wldwmc from pricetracktuihuo where spbm='A'").toString(), QString("供应商一"));
    QCOMPARE(number("select buyprice from pricetracktuihuo where spbm='B'"), 8.0);
    // The ticked number is returned, the other stays in stock.
    QCOMPARE(number("select tag from serial where sn='SN2' and update_flag=2"), 1.0);
    QCOMPARE(c().scalar("select comment from serial where sn='SN2' and update_flag=2").toString(), QString("已退货"));
    QCOMPARE(number("select tag from serial where sn='SN1' and update_flag=2"), 0.0);
    QCOMPARE(number("select count(*) from serial where update_flag=9 and prindxid=? and vchtype=2 and vchlineno=3 "
                    "and sn='SN2' and tag=0", {id}),
             1.0);
    QCOMPARE(number("select count(*) from serial where checkflag<>0"), 0.0);

    const auto reversed = purchase::reverse_return(id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    // Only the tick the save used up stays gone.
    QCOMPARE(ledgers(), QString(before).replace("蓝色|1|7|", "蓝色|0||"));
    QCOMPARE(number("select tag from serial where update_flag=9 and prindxid=?", {id}), -3.0);
    QCOMPARE(number("select hcbz from prindx where id=?", {id}), 1.0);
    QCOMPARE(number("select hcd + hcbz from prindx where id=?", {reversed.copy_id}), 2.0);
    QCOMPARE(c().scalar("select djbh from prindx where id=?", {reversed.copy_id}).toString(), saved.djbh);
    QCOMPARE(c().scalar("select zy from prindx where id=?", {reversed.copy_id}).toString(), QString("（红字反冲）"));
    QCOMPARE(number("select je from prindx where id=?", {reversed.copy_id}), -110.0);
    QCOMPARE(number("select ye from prindx where id=?", {reversed.copy_id}), -100.0);
    QCOMPARE(number("select sum(sl) from jhthd where id=?", {reversed.copy_id}), -6.0);
    QCOMPARE(make_djbh(2, QDate(2026, 12, 12)), QString("JT-2026-12-12-1"));  // the copy does not count

    // A second reversal (another workstation) finds it done.
    const QString done = test::database_text(c());
    const auto again = purchase::reverse_return(id);
    QVERIFY(!again.ok);
    QVERIFY(again.already_done);
    QCOMPARE(test::database_text(c()), done);
    QVERIFY(!purchase::reverse_return(reversed.copy_id).ok);
    QCOMPARE(test::database_text(c()), done);
  }

  // Refusals roll back whole: a shortage with KG10 off names the goods at
  // the line that fails, after an earlier line has posted; a number copied
  // from the receipt that has since left stock.
  void refusals_write_nothing() {
    tick("SN1");
    ReturnDocument r = doc({line("B", 1, 7, 7, "P1"), line("S", 1, 100, 100), line("A", 11, 5, 5)}, 5);
    const QString before = test::database_text(c());
    purchase::check_return(r);
    const QVariantMap header = r.header;
    auto refused = purchase::save_return(r, {});
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, QString("A商品库存数量不够。"));
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(r.header, header);

    // A batch that was never received cannot be returned.
    ReturnDocument wrong = doc({line("B", 1, 7, 9, "P1")});
    refused = save(wrong);
    QCOMPARE(refused.message, QString("B商品库存数量不够。"));
    QCOMPARE(test::database_text(c()), before);

    c().exec("update serial set checkflag=0, checkczy=''");
    serials::copy_source_serials(shell::SourceKind::PurchaseReceipt, receipt_id);
    c().exec("update serial set tag=8 where sn='SN1' and vchtype=1");  // sold meanwhile
    const QString copied = test::database_text(c());
    ReturnDocument sold = doc({line("S", 2, 100, 100)});
    refused = save(sold);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, QString("S商品库存数量不够。"));
    QCOMPARE(test::database_text(c()), copied);

    // With KG10 on the stock may go below zero.
    test::book_setting("KG10", true);
    ReturnDocument over = doc({line("A", 11, 5, 5)});
    QVERIFY(save(over).ok);
    QCOMPARE(number("select sl from sptz where spbm='A'"), -1.0);
  }

  // 原进货单's serial copies: ticked for this operator only, replaced by a new
  // copy, dropped when the return is left; a save takes the receipt's own
  // stock rows and drops the copies; the reversal puts the note back.
  void source_serial_copies() {
    serials::copy_source_serials(shell::SourceKind::PurchaseReceipt, receipt_id);
    serials::copy_source_serials(shell::SourceKind::PurchaseReceipt, receipt_id);
    QCOMPARE(number("select count(*) from serial where update_flag=2 and vchtype=2 and checkflag=1 and checkczy='7'"),
             2.0);
    serials::drop_source_serials(shell::SourceKind::PurchaseReceipt);
    QCOMPARE(number("select count(*) from serial where vchtype=2"), 0.0);

    const QString before = ledgers();
    serials::copy_source_serials(shell::SourceKind::PurchaseReceipt, receipt_id);
    c().exec("update serial set checkflag=0, checkczy='' where vchtype=2 and sn='SN1'");  // unticked in the dialog
    // Another workstation's copies are not touched.
    c().exec("insert into serial (spbm,sn,ckbm,update_flag,vchtype,employee,checkflag,checkczy) "
             "values ('S','SN1','W1',2,2,'8',1,'8')");
    QVariantMap s = line("S", 1, 100, 100);
    s["yyid"] = receipt_id;
    s["yyhh"] = 3;
    ReturnDocument r = doc({s});
    const auto saved = save(r);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(number("select count(*) from serial where vchtype=2 and update_flag=2 and employee='7'"), 0.0);
    QCOMPARE(number("select count(*) from serial where vchtype=2 and update_flag=2 and employee='8'"), 1.0);
    QCOMPARE(number("select tag from serial where sn='SN2' and vchtype=1"), 1.0);
    QCOMPARE(number("select tag from serial where sn='SN1' and vchtype=1"), 0.0);
    QCOMPARE(c().scalar("select comment from serial where update_flag=9").toString(), QString("蓝色"));
    c().exec("delete from serial where employee='8' and vchtype=2");
    QVERIFY(purchase::reverse_return(saved.id).ok);
    QCOMPARE(ledgers(), before);
    QCOMPARE(c().scalar("select comment from serial where sn='SN2' and vchtype=1").toString(), QString("蓝色"));
  }

  // Each serial line takes as many ticked numbers as its quantity; ticks
  // left by a refused attempt, a number ticked by another operator (or in
  // another warehouse) make the counts differ and the save is refused whole.
  void serial_numbers_match_the_quantity_data() {
    QTest::addColumn<QString>("ticks");       // sn, or sn@operator
    QTest::addColumn<QString>("quantities");  // one S line each
    QTest::addColumn<QString>("message");     // empty: saved
    QTest::addColumn<QString>("taken");       // sn:line of the return's rows
    QTest::newRow("as many as the quantity") << "SN1 SN2" << "2" << "" << "SN1:1 SN2:1";
    QTest::newRow("two lines share the ticks") << "SN1 SN2" << "1 1" << "" << "SN1:1 SN2:2";
    QTest::newRow("ticks left by a refused attempt") << "SN1 SN2" << "1" << "S商品序列号个数与数量不符。  " << "";
    QTest::newRow("ticked by another operator") << "SN1@8" << "1" << "S商品序列号个数与数量不符。  " << "";
    QTest::newRow("ticked in another warehouse") << "SN1#W2" << "1" << "S商品序列号个数与数量不符。  " << "";
    QTest::newRow("more lines than ticks") << "SN1" << "1 1" << "S商品序列号个数与数量不符。  " << "";
    QTest::newRow("part of a number") << "SN1" << "0.5" << "S商品序列号个数与数量不符。  " << "";
  }
  void serial_numbers_match_the_quantity() {
    QFETCH(QString, ticks);
    QFETCH(QString, quantities);
    QFETCH(QString, message);
    QFETCH(QString, taken);
    for (const QString& t : ticks.split(' ')) {
      const QString sn = t.section('@', 0, 0).section('#', 0, 0);
      if (t.contains('#')) c().exec("update serial set ckbm=? where sn=?", {t.section('#', 1), sn});
      c().exec("update serial set checkflag=1, checkczy=? where sn=? and update_flag=2 and vchtype=1",
               {t.contains('@') ? t.section('@', 1) : QString::number(czy_id), sn});
    }
    QList<QVariantMap> lines;
    for (const QString& q : quantities.split(' ')) lines << line("S", q.toDouble(), 100, 100);
    ReturnDocument r = doc(lines);
    QVERIFY(!purchase::check_return(r));
    const QString before = test::database_text(c());
    const auto saved = purchase::save_return(r, {});
    QCOMPARE(saved.message, message);
    QCOMPARE(saved.ok, message.isEmpty());
    if (!saved.ok) {
      QCOMPARE(test::database_text(c()), before);
      return;
    }
    QStringList rows;
    db::Query q = c().run("select sn, vchlineno from serial where update_flag=9 and prindxid=? order by sn", {saved.id});
    while (q.next()) rows << q.value(0).toString() + ":" + q.value(1).toString();
    QCOMPARE(rows.join(' '), taken);
    QCOMPARE(number("select count(*) from serial where checkflag<>0"), 0.0);
  }

  // A line priced 0 keeps no price history; no refund leaves the account
  // alone.
  void edges() {
    ReturnDocument r = doc({line("A", 1, 0, 5)});
    const auto saved = save(r);
    QVERIFY(saved.ok);
    QCOMPARE(number("select count(*) from pricetracktuihuo"), 0.0);
    QCOMPARE(number("select qmye from xjyhbm where bm='01'"), 0.0);

    sys_config.djbh_modify = true;
    ReturnDocument typed = doc({line("A", 1, 5, 5)});
    typed.header["djbh"] = saved.djbh;  // typed numbers are kept as typed
    const auto kept = save(typed);
    QVERIFY(kept.ok);
    QCOMPARE(kept.djbh, saved.djbh);
  }

  // The statements of a return and its reversal reach every table through an
  // index.
  void statements_use_indexes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    const QVariantList goods{"7", "S", "W1"};
    QTest::newRow("ticked") << "select sn from serial where checkczy=? and spbm=? and checkflag=1 and update_flag=2 "
                               "and tag=0 and ckbm=?" << goods;
    QTest::newRow("mark") << "update serial set tag=1 where sn=? and spbm=? and ckbm=? and update_flag=2 and tag=0 "
                             "and vchtype<>2" << QVariantList{"SN1", "S", "W1"};
    QTest::newRow("copies") << "delete from serial where employee=? and update_flag=2 and vchtype=2"
                            << QVariantList{"7"};
    QTest::newRow("source") << "select sn from serial where prindxid=? and update_flag=2" << QVariantList{1};
    QTest::newRow("returned") << "select sn from serial where prindxid=? and spbm=? and vchtype=2 and update_flag=9"
                              << QVariantList{1, "S"};
    QTest::newRow("restore") << "update serial set tag=0 where sn=? and spbm=? and update_flag=2 and tag=1"
                             << QVariantList{"SN1", "S"};
    QTest::newRow("lines") << "select * from jhthd where id=? order by hh" << QVariantList{1};
    QTest::newRow("price") << "update pricetracktuihuo set buyprice=1 where spbm=? and wldwbm=?"
                           << QVariantList{"A", "S1"};
    QTest::newRow("source lines") << "select spbm from jhd where id=? order by hh" << QVariantList{1};
  }
  void statements_use_indexes() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }
};

TALLYRA_TEST_MAIN(ReturnSaveTest)
#include "dbtest_return_save.moc"
