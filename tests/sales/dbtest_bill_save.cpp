// Saving and reversing sales bills: the checks and questions in order, what a
// posted bill writes and its reversal undoes, refusals that leave every table
// and the counter as they were, the pending product issue, drafts, numbers,
// the retail bill's reversal and the guarded second reversal.
#include <QtTest>

#include "sales/bill/bill_save.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

using namespace stocktest;
using sales::Bill;

namespace {

QVariantMap line(const QString& spbm, double sl, double zkdj, double cbjj, const QString& ph = {}) {
  return {{"spbm", spbm}, {"spmc", "商品" + spbm}, {"sl", sl},         {"dj", zkdj},   {"je", sl * zkdj},
          {"zk", 1.0},    {"zkdj", zkdj},        {"zkje", sl * zkdj}, {"hsdj", zkdj}, {"hsje", sl * zkdj},
          {"ph", ph},     {"yyid", 0},           {"yyhh", 0},         {"cbjj", cbjj}};
}

Bill bill(const QList<QVariantMap>& lines, double sfje = 0, double yhje = 0) {
  Bill b;
  b.header = {{"djbh", "XS-preview"}, {"rq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
              {"skrq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
              {"dwbm", "C1"},         {"ckbm", "W1"},
              {"xjyhbm", sfje > 0 ? QVariant("01") : QVariant(QString())},
              {"sfje", sfje},         {"yhje", yhje},
              {"zdr", "张三"},        {"djgs", "自定义"},
              {"jsr", QString()},     {"bmbm", QString()}};
  b.lines = lines;
  b.lines << QVariantMap{{"spbm", QString()}} << QVariantMap{{"spbm", QString()}};  // blank grid rows
  return b;
}

sales::SaveResult save(Bill& b, sales::BillSaveOptions o = {}) {
  sales::fill_bill(b);
  if (o.partner_code.isEmpty()) {
    o.partner_code = "C1";
    o.partner_name = "客户一";
  }
  return sales::save_bill(b, o);
}

// Tables a posted bill and its reversal leave changed by design: the
// documents themselves, the expense document's line, the price history, the
// serial rows of the bill, the order's "being executed" mark, the card's last
// purchase. What each must hold is tested on its own.
const QStringList kDocuments = {"prindx", "xsd", "lsd", "fyzc", "pricetrack", "serial", "prindxdd", "hyk"};

}  // namespace

class BillSaveTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void stock(const QString& spbm, const QString& ph, double sl, double cost) {
    db::Transaction t(c());
    QVERIFY(post_stock_in(spbm, "W1", ph, sl, cost, {}));
    t.commit();
  }
  // A serial number in stock (role 2 received, role 5 opening) ticked by
  // this operator.
  void ticked(const QString& sn, int role) {
    c().exec("insert into serial (spbm,sn,ckbm,update_flag,tag,checkflag,checkczy) values ('S',?,'W1',?,?,1,?)",
             {sn, role, role == 5 ? -1 : 0, QString::number(czy_id)});
  }
  QString in_stock_serials() {
    return rows_text({"select sn,update_flag,tag,checkflag from serial where update_flag in (2,5) order by sn"});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    c().exec("insert into wldwbm (dwbm,dwmc,skqx,ysksx,qmys) values ('C1','客户一',5,1000,900)");
    c().exec("update spbm set cbjj=5, zdsj=4.5, zgsj=20 where spbm='A'");
    stock("A", "", 20, 5);
    stock("B", "P1", 10, 7);
    stock("S", "", 2, 100);
  }
  void cleanup() { set.reset(); }

  // Every check and question in its order; each row breaks the one named
  // and answers Yes to the questions before it.
  void checks_in_order_data() {
    QTest::addColumn<QString>("breaks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("yes");  // questions answered Yes before the refusal
    QTest::newRow("number") << "djbh" << "单据编号不能为空。  " << "djbh" << 0;
    QTest::newRow("before opening") << "rq" << "单据日期不能小于开帐日期。  " << "rq" << 0;
    QTest::newRow("before month end") << "rq2" << "单据日期不能小于上次月结日期。  " << "rq" << 0;
    QTest::newRow("partner") << "dwbm" << "供货单位不能为空。  " << "dwbm" << 0;
    QTest::newRow("warehouse") << "ckbm" << "仓库不能为空。  " << "ckbm" << 0;
    QTest::newRow("department") << "bmbm" << "部门不能为空。  " << "bmbm" << 0;
    QTest::newRow("handler") << "jsr" << "经手人不能为空。  " << "jsr" << 0;
    QTest::newRow("project") << "project" << "项目不能为空。  " << "project_bm" << 0;
    QTest::newRow("received below 0") << "sfje" << "付款金额不能小于0。  " << "sfje" << 0;
    QTest::newRow("no account") << "xjyhbm" << "付款账户不能为空。  " << "sfje" << 0;
    QTest::newRow("quantity") << "sl" << "数量不能小于等于0。  " << "lines" << 0;
    QTest::newRow("below cost") << "cost" << "商品A售价低于成本均价是否继续？" << "lines" << 0;
    QTest::newRow("below lowest") << "lowest" << "A商品低于最低售价4.5是否继续？" << "lines" << 1;
    QTest::newRow("above highest") << "highest" << "A商品高于最高售价20是否继续？" << "lines" << 0;
    QTest::newRow("no goods") << "lines" << "没有录入入库商品。  " << "lines" << 0;
    QTest::newRow("due date") << "skrq" << "收款日期超出了规定的期限,是否继续？" << "skrq" << 0;
    QTest::newRow("credit limit") << "limit" << "应收款已超过受信额度，累计应收款为1100,是否继续？" << "sfje" << 1;
  }
  void checks_in_order() {
    QFETCH(QString, breaks);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(int, yes);
    Bill b = bill({line("A", 2, 10, 5)});
    QHash<QString, sales::CachedPrices> cached{{"A", {5, 4.5, 20}}};
    QVariantMap& h = b.header;
    QVariantMap& l = b.lines[0];
    if (breaks == "djbh") h["djbh"] = "";
    if (breaks == "rq") h["rq"] = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    if (breaks == "rq2") min_rq2 = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
    if (breaks == "dwbm") h["dwbm"] = "";
    if (breaks == "ckbm") h["ckbm"] = "";
    if (breaks == "bmbm") sys_config.KG[8] = true;
    if (breaks == "jsr") sys_config.KG[7] = true;
    if (breaks == "project") sys_config.KG[12] = sys_config.KG[15] = true;
    if (breaks == "sfje") h["sfje"] = -1.0;
    if (breaks == "xjyhbm") h["sfje"] = 5.0;
    if (breaks == "sl") l["sl"] = 0.0;
    if (breaks == "cost") l["zkdj"] = 4.8;
    if (breaks == "lowest") l["zkdj"] = 4.0;  // below cost too: that question comes first
    if (breaks == "highest") {
      sys_config.KG[14] = true;
      l["zkdj"] = 21.0;
    }
    if (breaks == "lines") b.lines[0]["spbm"] = "";
    if (breaks == "skrq") h["skrq"] = QDateTime(QDate(2026, 12, 16), QTime(0, 0));
    if (breaks == "limit") {
      sys_config.edhint = true;
      h["skrq"] = QDateTime(QDate(2026, 12, 16), QTime(0, 0));  // asked first, answered Yes
      l["zkje"] = 200.0;
    }
    shell::ScriptedPrompter p;
    for (int i = 0; i < yes; ++i) p.yes();
    p.no();
    const auto failure = sales::check_bill(b, cached);
    QVERIFY(failure);
    QCOMPARE(failure->field, field);
    QVERIFY(!p.entries().isEmpty() || !failure->message.isEmpty());
    if (failure->message.isEmpty()) {
      QCOMPARE(p.entries().last().kind, QString("question"));
      QCOMPARE(p.entries().last().text, text);
      QCOMPARE(p.entries().size(), yes + 1);
    } else {
      QCOMPARE(failure->message, text);
      QVERIFY(p.entries().isEmpty());
    }
  }

  // Goods outside the window's cache are not tested against prices, and a
  // bill on credit within its days and limit asks nothing.
  void check_passes_without_questions() {
    Bill b = bill({line("A", 2, 1, 5)});
    shell::ScriptedPrompter p;
    QVERIFY(!sales::check_bill(b, {}));
    QVERIFY(p.entries().isEmpty());
    QCOMPARE(b.header.value("je").toDouble(), 2.0);
    QCOMPARE(b.lines[0].value("hh").toInt(), 1);
    QVERIFY(b.header.value("jsr").isNull());
  }

  // A posted bill of average, batch and serial goods, from an order, with a
  // card, a discount and money received; its reversal brings every ledger,
  // the order, the card's total, the goods' sales total and the invoices back.
  void post_and_reverse() {
    c().exec("insert into prindxdd (id,djbh,djlx,dwbm) values (50,'XSD-1',2,'C1')");
    c().exec("insert into xsdd (id,hh,spbm,sl,jhsl) values (50,1,'A',10,6)");
    c().exec("insert into hyk (kh,xm,ZJHM,fkrq,yxrq,ljje) values ('K1','会员','1',?,?,100)",
             {QDate(2026, 1, 1), QDate(2027, 1, 1)});
    ticked("SN1", 5);
    ticked("SN2", 2);
    // An invoice of another document stays, and the totals come back to it.
    c().exec("insert into billtrack (id,prindx_id,money) values (2,999,5)");
    c().exec("insert into billtrackspbm (billtrack_id,ckbm,spbm,kpje,kpsl) values (2,'W1','A',5,1)");
    c().exec("insert into billtrackspbmsumtable (ckbm,spbm,kpje,kpsl) values ('W1','A',5,1)");
    // A batch issued once keeps that mark by design.
    c().exec("update sppctz set gzbz=1");
    const QString before = test::database_text(c(), kDocuments);
    QString serialsBefore = in_stock_serials();

    QVariantMap a = line("A", 4, 10, 5);
    a["yyid"] = 50;
    a["yyhh"] = 1;
    a["zk"] = 0.9;
    Bill b = bill({a, line("B", 3, 12, 7, "P1"), line("S", 2, 150, 100)}, 100, 20);
    b.header["kh"] = "K1";
    const auto saved = save(b);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(saved.djbh, QString("XS-2026-12-10-1"));
    const qint64 id = saved.id;
    // je 40 + 36 + 300 = 376; receivable je - received - discount.
    QCOMPARE(number("select je from prindx where id=?", {id}), 376.0);
    QCOMPARE(number("select ye from prindx where id=?", {id}), 256.0);
    QCOMPARE(c().scalar("select ifcheck from prindx where id=?", {id}).toString(), QString("t"));
    QCOMPARE(number("select in_out_flag from prindx where id=?", {id}), 0.0);
    QCOMPARE(number("select sl from sptz where ckbm='W1' and spbm='A'"), 16.0);
    QCOMPARE(number("select sl from sppctz where spbm='B' and ph='P1'"), 7.0);
    QCOMPARE(number("select kcje from spbm where spbm='S'"), 0.0);
    QCOMPARE(number("select xsje from spbm where spbm='A'"), 40.0);
    QCOMPARE(number("select saleprice from pricetrack where spbm='A' and wldwbm='C1'"), 10.0);
    QCOMPARE(number("select salediscount from pricetrack where spbm='A' and wldwbm='C1'"), 0.9);
    QCOMPARE(c().scalar("select wldwmc from pricetrack where spbm='B'").toString(), QString("客户一"));
    QCOMPARE(number("select jhsl from xsdd where id=50 and hh=1"), 10.0);
    QCOMPARE(number("select wcbz from prindxdd where id=50"), 1.0);
    QCOMPARE(number("select yzxbz from prindxdd where id=50"), 1.0);
    QCOMPARE(number("select qmys from wldwbm where dwbm='C1'"), 900.0 + 256.0);
    QCOMPARE(number("select qmye from xjyhbm where bm='01'"), 100.0);
    QCOMPARE(number("select ljje from hyk where kh='K1'"), 476.0);
    QCOMPARE(number("select scje from hyk where kh='K1'"), 376.0);
    QCOMPARE(number("select count(*) from serial where prindxid=? and update_flag=3 and vchtype=4 and djbh=?",
                    {id, saved.djbh}),
             2.0);
    QCOMPARE(number("select tag from serial where sn='SN1' and update_flag=5"), -2.0);
    QCOMPARE(number("select tag from serial where sn='SN2' and update_flag=2"), 8.0);
    QCOMPARE(number("select count(*) from serial where checkflag=1"), 0.0);
    QCOMPARE(number("select count(*) from xsd where id=?", {id}), 3.0);  // blank rows not stored
    QCOMPARE(number("select cbjj from xsd where id=? and spbm='B'", {id}), 7.0);
    QCOMPARE(number("select je from prindx where djlx=21"), 20.0);
    QCOMPARE(c().scalar("select zy from prindx where djlx=21").toString(), saved.djbh + "优惠金额");
    QCOMPARE(c().scalar("select bz from fyzc").toString(), QString("优惠金额"));
    QCOMPARE(c().scalar("select bm from fyzc").toString(), QString("1000"));

    // An invoice recorded against the bill.
    c().exec("insert into billtrack (id,prindx_id,money) values (3,?,30)", {id});
    c().exec("insert into billtrackspbm (billtrack_id,ckbm,spbm,kpje,kpsl) values (3,'W1','A',30,3)");
    c().exec("update billtrackspbmsumtable set kpje=35, kpsl=4");

    const auto reversed = sales::reverse_bill(id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    QCOMPARE(test::database_text(c(), kDocuments), before);
    QCOMPARE(in_stock_serials(), serialsBefore.replace("|1|\n", "|0|\n"));  // ticks were cleared by the save
    QCOMPARE(number("select count(*) from serial where prindxid=? and update_flag=3 and tag=-3", {id}), 2.0);
    QCOMPARE(number("select jhsl from xsdd where id=50 and hh=1"), 6.0);
    QCOMPARE(number("select wcbz from prindxdd where id=50"), 0.0);
    QCOMPARE(number("select yzxbz from prindxdd where id=50"), 1.0);
    QCOMPARE(number("select ljje from hyk where kh='K1'"), 100.0);
    QCOMPARE(number("select hcbz from prindx where id=?", {id}), 1.0);
    const qint64 copy = reversed.copy_id;
    QCOMPARE(number("select hcd from prindx where id=?", {copy}), 1.0);
    QCOMPARE(number("select je from prindx where id=?", {copy}), -376.0);
    QCOMPARE(number("select sfje from prindx where id=?", {copy}), -100.0);
    QCOMPARE(number("select yhje from prindx where id=?", {copy}), -20.0);
    QCOMPARE(number("select ye from prindx where id=?", {copy}), -256.0);
    QCOMPARE(c().scalar("select djbh from prindx where id=?", {copy}).toString(), saved.djbh);
    QCOMPARE(c().scalar("select zy from prindx where id=?", {copy}).toString(), QString("（红字反冲）"));
    QCOMPARE(number("select sum(sl) from xsd where id=?", {copy}), -9.0);
    QCOMPARE(number("select sum(zkje) from xsd where id=?", {copy}), -376.0);
    QCOMPARE(number("select sum(je) from prindx where djlx=21"), 0.0);
    QCOMPARE(c().scalar("select bz from fyzc where je<0").toString(), QString("红冲销售单优惠金额"));

    // A second reversal (another workstation) finds it done and writes nothing.
    const QString done = test::database_text(c());
    const auto again = sales::reverse_bill(id);
    QVERIFY(!again.ok);
    QVERIFY(again.already_done);
    QCOMPARE(test::database_text(c()), done);
  }

  // Two workstations reverse one bill at once: the one that claims it first
  // reverses it, the other finds it reversed when it gets the lock.
  void two_workstations_reverse_once() {
    Bill b = bill({line("A", 2, 10, 5)});
    const auto saved = save(b);
    QVERIFY(saved.ok);
    auto other = set->second_connection("other");
    {
      db::Transaction t(*other);
      other->lockTable("prindx");
      QCOMPARE(other->execAffected("update prindx set hcbz=1 where id=? and hcbz=0 and hcd=0", {saved.id}), 1);
      t.commit();
    }
    const QString now = test::database_text(c());
    const auto late = sales::reverse_bill(saved.id);
    QVERIFY(!late.ok);
    QVERIFY(late.already_done);
    QCOMPARE(test::database_text(c()), now);
  }

  // A refusal at any line leaves every table and the counter as they were.
  void refusals_write_nothing_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("shortage at the second line") << "shortage" << "B商品库存数量不够。";
    QTest::newRow("order rewritten since chosen") << "order" << "订单已经被修改，请重新选择订单。  ";
    QTest::newRow("ticked number taken meanwhile") << "serial" << "S商品库存数量不够。";
  }
  void refusals_write_nothing() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    sys_config.KG[25] = true;
    c().exec("insert into prindxdd (id,djbh,djlx,dwbm) values (50,'XSD-1',2,'C1')");
    c().exec("insert into xsdd (id,hh,spbm,sl,jhsl) values (50,1,'B',10,0)");  // not A any more
    ticked("SN1", 2);
    if (fault == "serial") c().exec("update serial set tag=8 where sn='SN1'");
    QVariantMap a = line("A", 2, 10, 5);
    if (fault == "order") {
      a["yyid"] = 50;
      a["yyhh"] = 1;
    }
    Bill b = bill({a, line("B", fault == "shortage" ? 11 : 1, 12, 7, "P1"), line("S", 1, 150, 100)}, 10, 2);
    b.header["kh"] = "K1";
    sales::fill_bill(b);
    const QVariantMap header = b.header;
    const QString before = test::database_text(c());
    const auto refused = sales::save_bill(b, {.partner_code = "C1", .partner_name = "客户一"});
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, message);
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(b.header, header);
  }

  // The counter numbers bills with KG25, advanced once per save and past a
  // number a posted document holds; a typed number stays as typed.
  void numbers() {
    sys_config.KG[25] = true;
    c().exec("update xtpz set xsd_djbh_serial=5, xsd_djbh_serial_bit=5 where id=1");
    Bill first = bill({line("A", 1, 10, 5)});
    QCOMPARE(save(first).djbh, QString("XS-00006"));
    QCOMPARE(number("select xsd_djbh_serial from xtpz where id=1"), 6.0);
    c().exec("insert into prindx (id,djbh,djlx,draft) values (90,'XS-00007',1,0)");
    Bill second = bill({line("A", 1, 10, 5)});
    QCOMPARE(save(second).djbh, QString("XS-00008"));
    QCOMPARE(number("select xsd_djbh_serial from xtpz where id=1"), 8.0);

    sys_config.KG[25] = false;
    sys_config.djbh_modify = true;
    Bill typed = bill({line("A", 1, 10, 5)});
    typed.header["djbh"] = "XS-00007";
    QCOMPARE(save(typed).djbh, QString("XS-00007"));
  }

  // A draft moves nothing; finished, it keeps its id and number and posts;
  // a second finish of the same draft is refused.
  void draft_then_bill() {
    const QString ledgers = test::database_text(c(), {"prindx", "xsd"});
    Bill b = bill({line("A", 3, 10, 5)}, 0, 5);
    const auto draft = save(b, {.draft = true});
    QVERIFY(draft.ok);
    QCOMPARE(test::database_text(c(), {"prindx", "xsd"}), ledgers);
    QCOMPARE(number("select draft from prindx where id=?", {draft.id}), 1.0);
    QCOMPARE(c().scalar("select ifcheck from prindx where id=?", {draft.id}).toString(), QString("f"));

    Bill finish = bill({line("A", 3, 10, 5), line("B", 1, 12, 7, "P1")}, 0, 5);
    finish.header["id"] = draft.id;
    finish.header["djbh"] = draft.djbh;
    const auto posted = save(finish, {.finishing_draft = true});
    QVERIFY(posted.ok);
    QCOMPARE(posted.id, draft.id);
    QCOMPARE(posted.djbh, draft.djbh);
    QCOMPARE(number("select count(*) from prindx where id=? and draft=0", {draft.id}), 1.0);
    QCOMPARE(number("select count(*) from xsd where id=?", {draft.id}), 2.0);
    QCOMPARE(number("select sl from sptz where spbm='A'"), 17.0);

    Bill twice = bill({line("A", 1, 10, 5)});
    twice.header["id"] = draft.id;
    twice.header["djbh"] = draft.djbh;
    const QString state = test::database_text(c());
    const auto refused = save(twice, {.finishing_draft = true});
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, shell::kDraftSavedElsewhere);
    QCOMPARE(test::database_text(c()), state);
  }

  // Issuing as a separate step: without a direct issue the bill writes a
  // pending product issue and moves no stock; its reversal takes the pending
  // issue away, or is refused once the warehouse has reviewed it. With a
  // warehouse per line the bill issues at once.
  void pending_product_issue() {
    test::book_setting("xsd_outflag", true);
    const QString stockBefore = snapshot();
    Bill b = bill({line("A", 2, 10, 5), line("B", 1, 12, 7, "P1")}, 0, 0);
    b.lines[1]["scrq"] = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    const auto saved = save(b);
    QVERIFY(saved.ok);
    QCOMPARE(c().scalar("select ifcheck from prindx where id=?", {saved.id}).toString(), QString("j"));
    QCOMPARE(number("select in_out_flag from prindx where id=?", {saved.id}), 1.0);
    const QVariant pending = c().scalar("select id from prindx where djlx=40 and draft=3 and yyid=?", {saved.id});
    QCOMPARE(pending.toLongLong(), saved.id + 1);
    QCOMPARE(number("select count(*) from ccpck where id=?", {pending}), 2.0);
    QCOMPARE(number("select je from ccpck where id=? and spbm='B'", {pending}), 7.0);
    // Its lines keep the bill lines' production dates: B's batch date, none
    // for A.
    QCOMPARE(db::to_date(c().scalar("select scrq from ccpck where id=? and spbm='B'", {pending})), QDate(2026, 3, 1));
    QVERIFY(c().scalar("select scrq from ccpck where id=? and spbm='A'", {pending}).isNull());
    QCOMPARE(snapshot().section("--", 0, 0), stockBefore.section("--", 0, 0));  // goods not issued

    const auto reversed = sales::reverse_bill(saved.id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    QCOMPARE(number("select count(*) from prindx where djlx=40"), 0.0);
    QCOMPARE(number("select count(*) from ccpck"), 0.0);
    QCOMPARE(snapshot(), stockBefore);

    Bill reviewed = bill({line("A", 1, 10, 5)});
    const auto kept = save(reviewed);
    QVERIFY(kept.ok);
    c().exec("update prindx set draft=0, ifcheck='t' where djlx=40");
    const QString state = test::database_text(c());
    const auto refused = sales::reverse_bill(kept.id);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, QString("产品出库单已审核，不能红冲。  "));
    QCOMPARE(test::database_text(c()), state);

    sys_config.KG[23] = true;
    Bill lined = bill({line("A", 1, 10, 5)});
    lined.lines[0]["ckbm"] = "W1";
    const auto direct = save(lined);
    QVERIFY(direct.ok);
    QCOMPARE(number("select in_out_flag from prindx where id=?", {direct.id}), 0.0);
    QCOMPARE(number("select count(*) from prindx where djlx=40 and yyid=?", {direct.id}), 0.0);
    QCOMPARE(number("select sl from sptz where spbm='A'"), 19.0);
  }

  // What the save and the reversal look up beyond the shared postings is
  // served by an index.
  void statements_use_indexes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("credited order line") << "select spbm from xsdd where id=? and hh=?" << QVariantList{1, 1};
    QTest::newRow("invoice records of a bill") << "select id from billtrack where prindx_id=?" << QVariantList{1};
    QTest::newRow("invoice lines of a record")
        << "select ckbm, spbm from billtrackspbm where billtrack_id=?" << QVariantList{1};
    QTest::newRow("invoiced total")
        << "select sum(kpje) from billtrackspbm where ckbm=? and spbm=?" << QVariantList{"W1", "A"};
    QTest::newRow("totals row") << "select kpje from billtrackspbmsumtable where ckbm=? and spbm=?"
                                << QVariantList{"W1", "A"};
    QTest::newRow("serial rows of the bill")
        << "select sn from serial where prindxid=? and spbm=? and update_flag=3" << QVariantList{1, "S"};
    QTest::newRow("member card") << "select ljje from hyk where kh=?" << QVariantList{"K1"};
  }
  void statements_use_indexes() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }

  // A retail bill reversed here raised no receivable and no sales total of
  // its goods: neither is taken back and its copy's balance is 0; stock and
  // cash come back.
  void retail_bill_reversal() {
    c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,je,sfje,ye,ckbm,xjyhbm,zdr,yhje) "
             "values (30,?,'C1','LS-1',7,50,50,0,'W1','01','张三',0)",
             {QDate(2026, 12, 10)});
    c().exec("insert into lsd (id,hh,spbm,sl,zkdj,zkje,je,cbjj) values (30,1,'A',5,10,50,50,5)");
    {
      db::Transaction t(c());
      QVERIFY(post_stock_out("A", "W1", "", 5, 5, {}));
      QVERIFY(post_cash_balance("01", 50));
      t.commit();
    }
    const double sold = number("select xsje from spbm where spbm='A'");
    const auto reversed = sales::reverse_bill(30);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    QCOMPARE(number("select xsje from spbm where spbm='A'"), sold);
    QCOMPARE(number("select qmys from wldwbm where dwbm='C1'"), 900.0);
    QCOMPARE(number("select qmye from xjyhbm where bm='01'"), 0.0);
    QCOMPARE(number("select sl from sptz where spbm='A'"), 20.0);
    QCOMPARE(number("select ye from prindx where id=?", {reversed.copy_id}), 0.0);
    QCOMPARE(number("select djlx from prindx where id=?", {reversed.copy_id}), 7.0);
    QCOMPARE(number("select sl from lsd where id=?", {reversed.copy_id}), -5.0);
  }
};

TALLYRA_TEST_MAIN(BillSaveTest)
#include "dbtest_bill_save.moc"
