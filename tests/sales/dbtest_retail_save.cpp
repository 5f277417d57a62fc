// Posting at the retail counters: the checks in order, what a retail bill and
// a retail return write (stock, serial numbers, cash, the member card),
// refusals that leave every ledger as it was, the cost prompt before the
// transaction, and held bills stored, listed and taken back exactly once.
#include <QtTest>

#include "sales/retail/retail_save.h"
#include "shell/engine/posting.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

using namespace stocktest;
using sales::Bill;

namespace {

// A counter line as re_calc leaves it at the counter's masks.
QVariantMap line(const QString& spbm, double sl, double dj, double cbjj, double zk = 1, const QString& ph = {}) {
  const double zkdj = dj * zk;
  return {{"spbm", spbm}, {"spmc", "商品" + spbm}, {"sl", sl},         {"dj", dj},     {"je", sl * dj},
          {"zk", zk},     {"zkdj", zkdj},        {"zkje", sl * zkdj}, {"hsdj", zkdj}, {"hsje", sl * zkdj},
          {"ph", ph},     {"yyid", 0},           {"yyhh", 0},         {"cbjj", cbjj}};
}

Bill bill(const QList<QVariantMap>& lines, double sfje = 0) {
  Bill b;
  b.header = {{"djbh", "LS-preview"}, {"rq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
              {"dwbm", "C1"},         {"ckbm", "W1"},
              {"xjyhbm", "01"},       {"sfje", sfje},
              {"zdr", "张三"},        {"djgs", "自定义"},
              {"zhekou", 100}};
  b.lines = lines;
  b.lines << QVariantMap{{"spbm", QString()}};  // a blank grid row
  return b;
}

sales::SaveResult post(Bill& b, int kind = sales::kRetailKind) {
  if (const auto failure = sales::check_retail(b, kind)) return {false, failure->message};
  return sales::save_retail(b, kind);
}

const QStringList kDocuments = {"prindx", "lsd", "lsthd", "serial", "hyk", "spbm"};

}  // namespace

class RetailSaveTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void stock(const QString& spbm, const QString& ph, double sl, double cost) {
    db::Transaction t(c());
    QVERIFY(post_stock_in(spbm, "W1", ph, sl, cost, {}));
    t.commit();
  }
  void ticked(const QString& sn, int role) {
    c().exec("insert into serial (spbm,sn,ckbm,update_flag,tag,checkflag,checkczy) values ('S',?,'W1',?,?,1,?)",
             {sn, role, role == 5 ? -1 : 0, QString::number(czy_id)});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    add_warehouse("W2");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C1','零售客户')");
    c().exec("insert into hyk (kh,xm,ZJHM,fkrq,yxrq,ljje) values ('K1','会员','1',?,?,100)",
             {QDate(2026, 1, 1), QDate(2027, 1, 1)});
    stock("A", "", 20, 5);
    stock("B", "P1", 10, 7);
    stock("S", "", 2, 100);
  }
  void cleanup() { set.reset(); }

  // Each row breaks the one named; the counters ask for no department,
  // handler or project whatever the switches say.
  void checks_in_order_data() {
    QTest::addColumn<QString>("breaks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("number") << "djbh" << "单据编号不能为空。  " << "djbh";
    QTest::newRow("before opening") << "rq" << "单据日期不能小于开帐日期。  " << "rq";
    QTest::newRow("before month end") << "rq2" << "单据日期不能小于上次月结日期。  " << "rq";
    QTest::newRow("partner") << "dwbm" << "供货单位不能为空。  " << "dwbm";
    QTest::newRow("warehouse") << "ckbm" << "仓库不能为空。  " << "ckbm";
    QTest::newRow("tendered below 0") << "sfje" << "付款金额不能小于0。  " << "sfje";
    QTest::newRow("no account") << "xjyhbm" << "付款账户不能为空。  " << "sfje";
    QTest::newRow("quantity") << "sl" << "数量不能小于等于0。  " << "lines";
    QTest::newRow("price") << "dj" << "单价不能小于等于0。  " << "lines";
    QTest::newRow("no goods") << "lines" << "没有录入入库商品。  " << "lines";
    QTest::newRow("staff switches on") << "staff" << "" << "";
  }
  void checks_in_order() {
    QFETCH(QString, breaks);
    QFETCH(QString, text);
    QFETCH(QString, field);
    Bill b = bill({line("A", 2, 10, 5)}, 5);
    QVariantMap& h = b.header;
    QVariantMap& l = b.lines[0];
    if (breaks == "djbh") h["djbh"] = "";
    if (breaks == "rq") h["rq"] = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    if (breaks == "rq2") min_rq2 = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
    if (breaks == "dwbm") h["dwbm"] = "";
    if (breaks == "ckbm") h["ckbm"] = "";
    if (breaks == "sfje") h["sfje"] = -1.0;
    if (breaks == "xjyhbm") h["xjyhbm"] = "";
    if (breaks == "sl") l["sl"] = 0.0;
    if (breaks == "dj") l["dj"] = 0.0;
    if (breaks == "lines") l["spbm"] = "";
    if (breaks == "staff") sys_config.KG[7] = sys_config.KG[8] = sys_config.KG[12] = sys_config.KG[15] = true;
    const auto failure = sales::check_retail(b, sales::kRetailKind);
    if (text.isEmpty()) {
      QVERIFY(!failure);
      return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->message, text);
    QCOMPARE(failure->field, field);
  }

  // je is the lines' discounted amount at the till and at the return counter
  // alike (a return is valued as the bill it mirrors); sfje the amount due or
  // paid back with tax, not the tendered amount.
  void check_fills_the_header_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("je");
    QTest::newRow("retail bill") << sales::kRetailKind << 20.0;
    QTest::newRow("retail return") << sales::kRetailReturnKind << 20.0;
  }
  void check_fills_the_header() {
    QFETCH(int, kind);
    QFETCH(double, je);
    QVariantMap taxed = line("A", 2, 10, 5);
    taxed["sll"] = 13;
    taxed["sj"] = 2.6;
    taxed["hsje"] = 22.6;
    Bill b = bill({QVariantMap{{"spbm", QString()}}, taxed}, 100);
    QVERIFY(!sales::check_retail(b, kind));
    QCOMPARE(b.header.value("je").toDouble(), je);
    QCOMPARE(b.header.value("sfje").toDouble(), 22.6);
    QCOMPARE(b.header.value("ye").toDouble(), 0.0);
    QCOMPARE(b.lines[1].value("hh").toInt(), 1);
  }

  // A bill of average, batch and serial goods with a card, tendered 100 for
  // its 87.5: stock out at each line's cost, the numbers sold, the account up
  // by the amount due, the card's purchase recorded, blank lines dropped.
  void post_retail_bill() {
    ticked("SN1", 5);
    QVariantMap a = line("A", 2, 12.5, 5, 0.8);  // 20
    QVariantMap b2 = line("B", 1, 17.5, 7, 1, "P1");
    Bill b = bill({a, b2, line("S", 1, 50, 100)}, 100);
    b.header["kh"] = "K1";
    const auto saved = post(b);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(saved.djbh, QString("LS-2026-12-10-1"));
    const qint64 id = saved.id;
    QCOMPARE(number("select je from prindx where id=?", {id}), 87.5);
    QCOMPARE(number("select sfje from prindx where id=?", {id}), 87.5);
    QCOMPARE(number("select ye from prindx where id=?", {id}), 0.0);
    QCOMPARE(number("select djlx from prindx where id=?", {id}), 7.0);
    QCOMPARE(number("select count(*) from prindx where id=? and draft=0 and hcbz=0 and hcd=0", {id}), 1.0);
    QCOMPARE(number("select sl from sptz where ckbm='W1' and spbm='A'"), 18.0);
    QCOMPARE(number("select sl from sppctz where spbm='B' and ph='P1'"), 9.0);
    QCOMPARE(number("select sl from sptz where ckbm='W1' and spbm='S'"), 1.0);
    QCOMPARE(number("select qmye from xjyhbm where bm='01'"), 87.5);
    QCOMPARE(number("select ljje from hyk where kh='K1'"), 187.5);
    QCOMPARE(number("select scje from hyk where kh='K1'"), 87.5);
    QCOMPARE(number("select count(*) from serial where prindxid=? and vchtype=7 and update_flag=3 and vchlineno=3",
                    {id}),
             1.0);
    QCOMPARE(number("select tag from serial where sn='SN1' and update_flag=5"), -2.0);
    QCOMPARE(number("select count(*) from serial where checkflag=1"), 0.0);
    QCOMPARE(number("select count(*) from lsd where id=?", {id}), 3.0);
    QCOMPARE(number("select hh from lsd where id=? and spbm='S'", {id}), 3.0);
    QCOMPARE(c().scalar("select ckbm from lsd where id=? and spbm='A'", {id}).toString(), QString("W1"));
    QCOMPARE(c().scalar("select bz from lsd where id=? and spbm='A'", {id}).toString(), QString());
  }

  // A posted retail bill is reversed from the sales bill window: with a
  // warehouse per line switched on since, each line still names the bill's
  // warehouse, so the goods and the number go back there and the cash out.
  void posted_bill_reverses_whole() {
    ticked("SN1", 2);
    const QString books = snapshot();
    Bill b = bill({line("A", 2, 10, 5), line("S", 1, 150, 100)}, 170);
    const auto saved = post(b);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    sys_config.KG[23] = true;
    const auto reversed = sales::reverse_bill(saved.id);
    QVERIFY(reversed.ok);
    QCOMPARE(snapshot(), books);
    QCOMPARE(number("select tag from serial where sn='SN1' and update_flag=2"), 0.0);
    QCOMPARE(number("select ye from prindx where id=?", {reversed.copy_id}), 0.0);
  }

  // Negative stock allowed: a goods without a stock row in the warehouse is
  // sold, its line noted and its stock value cleared, the 42.5 left after
  // the issue of 3 at the average 2.5 kept as written off. The reversal puts
  // the 3 back at 2.5 and takes the 42.5 back: 20 worth 50 again, the
  // copy's line keeping -42.5.
  void below_zero_is_noted() {
    test::book_setting("KG10", true);
    c().exec("update spbm set kcje=50,cbjj=2.5 where spbm='A'");
    Bill b = bill({line("A", 3, 10, 5)});
    b.header["ckbm"] = "W2";
    const auto saved = post(b);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(c().scalar("select bz from lsd where id=?", {saved.id}).toString(), QString("出现过负库存"));
    QCOMPARE(number("select kcje from spbm where spbm='A'"), 0.0);
    QCOMPARE(number("select qlje from lsd where id=?", {saved.id}), 42.5);
    const auto reversed = sales::reverse_bill(saved.id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    QCOMPARE(rows_text({"select kcsl,kcje,cbjj from spbm where spbm='A'", "select ckbm,sl from sptz where spbm='A' order by ckbm"}),
             rows_text({"select 20,50,2.5", "select 'W1',20 union all select 'W2',0"}));
    QCOMPARE(number("select qlje from lsd where id=?", {reversed.copy_id}), -42.5);
  }

  // A refused posting leaves the ledgers, documents and numbers untouched.
  void refused_posting_leaves_nothing() {
    ticked("SN1", 2);
    const QString books = snapshot(), docs = test::database_text(c(), kDocuments);
    Bill b = bill({line("S", 1, 150, 100), line("A", 30, 10, 5)}, 10);
    b.header["kh"] = "K1";
    const auto saved = post(b);
    QVERIFY(!saved.ok);
    QCOMPARE(saved.message, QString("A商品库存数量不够。"));
    QCOMPARE(snapshot(), books);
    QCOMPARE(test::database_text(c(), kDocuments), docs);
  }

  // The cost question comes before the posting: a cost typed is used, 0
  // refuses the whole posting.
  void missing_cost_is_asked_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("typed") << "6" << "";
    QTest::newRow("left at 0") << "0" << "商品 商品A 没有库存均价";
  }
  void missing_cost_is_asked() {
    QFETCH(QString, answer);
    QFETCH(QString, refusal);
    Bill b = bill({line("A", 1, 10, 0)});
    shell::ScriptedPrompter p;
    p.answer(answer);
    const auto failure = sales::ask_missing_costs(b);
    QCOMPARE(p.entries().size(), 1);
    QCOMPARE(p.entries().first().text, QString("商品 商品A 均价为0,请输入均价"));
    QCOMPARE(failure.value_or(QString()), refusal);
    if (refusal.isEmpty()) QCOMPARE(b.lines[0].value("cbjj").toDouble(), 6.0);
  }

  // A number sold at the counter comes back through the return counter into
  // another warehouse, typed by another operator than the seller: the sold
  // copy is marked returned, the number is in stock there again, the goods
  // come in at the line's cost, the money goes out and the card goes down.
  void retail_return_turns_the_posting_round() {
    ticked("SN1", 2);
    Bill sale = bill({line("S", 1, 150, 100)}, 150);
    QVERIFY(post(sale).ok);
    czy_id = 8;
    c().exec("insert into serial (spbm,sn,update_flag,tag,employee,vchtype) values ('S','SN1',0,0,'8',8)");
    Bill ret = bill({line("S", 1, 150, 120)}, 150);
    ret.header["ckbm"] = "W2";
    ret.header["kh"] = "K1";
    const auto saved = post(ret, sales::kRetailReturnKind);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(saved.djbh, QString("LT-2026-12-10-1"));
    QCOMPARE(number("select sl from sptz where ckbm='W2' and spbm='S'"), 1.0);
    QCOMPARE(number("select qmye from xjyhbm where bm='01'"), 0.0);
    QCOMPARE(number("select ljje from hyk where kh='K1'"), -50.0);
    QCOMPARE(number("select scje from hyk where kh='K1'"), -150.0);
    QCOMPARE(number("select tag from serial where sn='SN1' and update_flag=3"), 2.0);
    QCOMPARE(c().scalar("select comment from serial where sn='SN1' and update_flag=3").toString(), QString("已退货"));
    QCOMPARE(number("select tag from serial where sn='SN1' and update_flag=2"), 0.0);
    QCOMPARE(c().scalar("select ckbm from serial where sn='SN1' and update_flag=2").toString(), QString("W2"));
    QCOMPARE(number("select count(*) from serial where update_flag=10 and prindxid=? and vchlineno=1", {saved.id}),
             1.0);
    QCOMPARE(number("select cbjj from lsthd where id=?", {saved.id}), 120.0);
    QCOMPARE(number("select djlx from prindx where id=?", {saved.id}), 8.0);
  }

  // A held bill keeps its header and its lines with goods under the
  // operator's name; the list shows this operator's only; it is taken back
  // once: a second recall (another workstation) finds it gone.
  void hold_and_recall_once() {
    Bill b = bill({line("A", 2, 10, 5, 0.9), line("B", 1, 17.5, 7, 1, "P1")}, 30);
    b.header["zy"] = "稍后取";
    b.header["kh"] = "K1";
    b.lines.prepend(QVariantMap{{"spbm", QString()}});
    QVERIFY(sales::hold_bill(b));
    czy_name = "李四";
    QVERIFY(sales::hold_bill(bill({line("A", 1, 10, 5)})));
    czy_name = "张三";
    const QList<sales::HeldBill> held = sales::held_bills("张三");
    QCOMPARE(held.size(), 1);
    QCOMPARE(held[0].dwmc, QString("零售客户"));
    QCOMPARE(held[0].zy, QString("稍后取"));
    QCOMPARE(held[0].rq, QString("2026-12-10"));
    const Bill back = sales::read_held(held[0]);
    QCOMPARE(back.header.value("sfje").toDouble(), 30.0);
    QCOMPARE(back.header.value("kh").toString(), QString("K1"));
    QCOMPARE(back.header.value("ckbm").toString(), QString("W1"));
    QCOMPARE(back.lines.size(), 2);
    QCOMPARE(back.lines[0].value("hh").toInt(), 1);
    QCOMPARE(back.lines[0].value("zk").toDouble(), 0.9);
    QCOMPARE(back.lines[1].value("ph").toString(), QString("P1"));
    QVERIFY(sales::drop_held(held[0]));
    QVERIFY(!sales::drop_held(held[0]));
    QCOMPARE(number("select count(*) from lsdcg where id=?", {held[0].id}), 0.0);
    QCOMPARE(sales::held_bills("张三").size(), 0);
    QCOMPARE(sales::held_bills("李四").size(), 1);
  }
};

TALLYRA_TEST_MAIN(RetailSaveTest)
#include "dbtest_retail_save.moc"
