// Saving and reversing purchase receipts: the checks in order, what a posted
// receipt writes, refusals that leave every table as it was, numbering,
// drafts, the pending product receipt and the guarded reversal.
#include <QtTest>

#include "purchase/receipt/receipt_save.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

using namespace stocktest;
using purchase::Receipt;

namespace {

QVariantMap line(const QString& spbm, double sl, double zkdj, const QString& ph = {}) {
  return {{"spbm", spbm}, {"spmc", "商品" + spbm}, {"sl", sl},      {"dj", zkdj},     {"je", sl * zkdj},
          {"zk", 1.0},    {"zkdj", zkdj},        {"zkje", sl * zkdj}, {"hsdj", zkdj}, {"hsje", sl * zkdj},
          {"ph", ph},     {"yyid", 0},           {"yyhh", 0}};
}

Receipt receipt(const QList<QVariantMap>& lines, double sfje = 0, double yhje = 0) {
  Receipt r;
  r.header = {{"djbh", "JH-preview"}, {"rq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
              {"dwbm", "S1"},         {"ckbm", "W1"},
              {"xjyhbm", sfje > 0 ? QVariant("01") : QVariant(QString())},
              {"sfje", sfje},         {"yhje", yhje},
              {"zdr", "张三"},        {"djgs", "自定义"},
              {"jsr", QString()},     {"bmbm", QString()}};
  r.lines = lines;
  r.lines << QVariantMap{{"spbm", QString()}} << QVariantMap{{"spbm", QString()}};  // blank grid rows
  return r;
}

// The ledgers a reversal must bring back exactly. Rows emptied to 0 and the
// "posted once" flags stay behind by design and are not compared.
QString ledgers() {
  return rows_text({"select spbm,kcsl,kcje,cbjj from spbm order by spbm",
                   "select ckbm,spbm,sl from sptz where sl<>0 order by ckbm,spbm",
                   "select ckbm,kczl from ckbm order by ckbm",
                   "select ckbm,spbm,jj,ph,sl from sppctz where sl<>0 order by ckbm,spbm,jj,ph",
                   "select dwbm,qmys,qmyf from wldwbm order by dwbm", "select bm,qmye from xjyhbm order by bm",
                   "select id,hh,jhsl from jhdd order by id,hh", "select id,wcbz from prindxdd order by id",
                   "select sn,update_flag,tag from serial order by sn,update_flag"});
}

purchase::SaveResult save(Receipt& r, purchase::SaveOptions o = {}) {
  if (auto f = purchase::check_receipt(r)) {
    qWarning() << "check refused:" << f->message;
    return {};
  }
  if (o.partner_name.isEmpty()) o.partner_name = "供应商一";
  return purchase::save_receipt(r, o);
}

}  // namespace

class ReceiptSaveTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void type_serial(const QString& sn, const QString& spbm, const QString& number) {
    c().exec("insert into serial (spbm,sn,update_flag,employee,djbh) values (?,?,0,?,?)",
             {spbm, sn, QString::number(czy_id), number});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    add_warehouse("WS", 5);
  }
  void cleanup() { set.reset(); }

  // Each check in its order: the first failing one speaks, with its field.
  void checks_in_order_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("number") << "djbh=" << "单据编号不能为空。  " << "djbh";
    QTest::newRow("before opening") << "rq=2025-12-31" << "单据日期不能小于开帐日期。  " << "rq";
    QTest::newRow("before month end") << "min_rq2=2026-12-11" << "单据日期不能小于上次月结日期。  " << "rq";
    QTest::newRow("partner") << "dwbm=" << "供货单位不能为空。  " << "dwbm";
    QTest::newRow("warehouse") << "ckbm=" << "仓库不能为空。  " << "ckbm";
    QTest::newRow("department") << "kg8" << "部门不能为空。  " << "bmbm";
    QTest::newRow("handler") << "kg7" << "经手人不能为空。  " << "jsr";
    QTest::newRow("project") << "kg12" << "项目不能为空。  " << "project_bm";
    QTest::newRow("negative paid") << "sfje=-1" << "付款金额不能小于0。  " << "sfje";
    QTest::newRow("paid without account") << "sfje=5" << "付款账户不能为空。  " << "sfje";
    QTest::newRow("zero quantity") << "sl=0" << "数量不能小于等于0。  " << "lines";
    QTest::newRow("only blank lines") << "blank" << "没有录入入库商品。  " << "lines";
    // Later checks do not run before earlier ones: a missing number wins over
    // a missing partner and an empty grid.
    QTest::newRow("first wins") << "djbh= dwbm= blank" << "单据编号不能为空。  " << "djbh";
    QTest::newRow("same day as opening passes") << "rq=2026-01-01" << "" << "";
    // With a warehouse per line the header's may be empty; each goods line
    // needs a warehouse of its own, and the focus goes to its cell.
    QTest::newRow("warehouse per line") << "ckbm= kg22 line_ckbm=W1" << "" << "";
    QTest::newRow("line without warehouse") << "kg22" << "仓库不能为空。  " << "lines:0:ckbm";
    QTest::newRow("line warehouse no warehouse") << "kg22 line_ckbm=W9" << "仓库不能为空。  " << "lines:0:ckbm";
  }
  void checks_in_order() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, field);
    Receipt r = receipt({line("A", 2, 3)});
    for (const QString& c : change.split(' ', Qt::SkipEmptyParts)) {
      const QString key = c.section('=', 0, 0);
      const QString value = c.section('=', 1);
      if (key == "kg8") sys_config.KG[8] = true;
      else if (key == "kg7") sys_config.KG[7] = true;
      else if (key == "kg12") sys_config.KG[12] = sys_config.KG[15] = true;
      else if (key == "kg22") sys_config.KG[22] = true;
      else if (key == "line_ckbm") r.lines[0]["ckbm"] = value;
      else if (key == "blank") r.lines = {QVariantMap{{"spbm", ""}}};
      else if (key == "sl") r.lines[0]["sl"] = 0;
      else if (key == "sfje") r.header["sfje"] = value.toDouble();
      else if (key == "rq") r.header["rq"] = QDateTime(QDate::fromString(value, "yyyy-MM-dd"), QTime(0, 0));
      else if (key == "min_rq2") min_rq2 = QDateTime(QDate::fromString(value, "yyyy-MM-dd"), QTime(0, 0));
      else r.header[key] = value;
    }
    const auto failure = purchase::check_receipt(r);
    QCOMPARE(failure ? failure->message : QString(), message);
    QCOMPARE(failure ? failure->field + (failure->row < 0 ? QString() : QString(":%1:%2").arg(failure->row).arg(failure->column))
                     : QString(),
             field);
    if (!failure) {
      QCOMPARE(r.lines[0]["hh"].toInt(), 1);
      QCOMPARE(r.header["je"].toDouble(), 6.0);
      QVERIFY(r.header["jsr"].isNull());
    }
  }

  // A posted receipt of average, batch and serial goods, paid in part, with a
  // discount and a line from a purchase order; its reversal brings every
  // ledger back.
  void post_and_reverse() {
    c().exec("insert into prindxdd (id,djbh,djlx,dwbm) values (50,'JHD-1',1,'S1')");
    c().exec("insert into jhdd (id,hh,spbm,sl,jhsl) values (50,1,'A',10,4)");
    c().exec("insert into jhdd (id,hh,spbm,sl,jhsl) values (50,2,'B',5,0)");
    type_serial("SN1", "S", "JH-preview");
    type_serial("SN2", "S", "JH-preview");
    type_serial("SN9", "S", "JH-other");  // typed for another document
    const QString before = ledgers();

    QVariantMap a = line("A", 6, 5);
    a["yyid"] = 50;
    a["yyhh"] = 1;
    a["zk"] = 0.9;
    Receipt r = receipt({a, line("B", 3, 7, "P1"), line("S", 2, 100)}, 30, 10);
    const auto saved = save(r, {.serial_number = "JH-preview"});
    QVERIFY(saved.ok);
    QCOMPARE(saved.djbh, QString("JH-2026-12-10-1"));
    const qint64 id = saved.id;

    QCOMPARE(number("select sl from sptz where ckbm='W1' and spbm='A'"), 6.0);
    QCOMPARE(number("select cbjj from spbm where spbm='A'"), 5.0);
    QCOMPARE(number("select sl from sppctz where spbm='B' and ph='P1' and jj=7"), 3.0);
    QCOMPARE(number("select kcje from spbm where spbm='S'"), 200.0);
    QCOMPARE(number("select zxjj from spbm where spbm='B'"), 7.0);
    QCOMPARE(number("select buyprice from pricetrack where spbm='A' and wldwbm='S1'"), 5.0);
    QCOMPARE(number("select buydiscount from pricetrack where spbm='A' and wldwbm='S1'"), 0.9);
    QCOMPARE(c().scalar("select wldwmc from pricetrack where spbm='A'").toString(), QString("供应商一"));
    // je 30 + 21 + 200 = 251; payable rises by je - paid - discount.
    QCOMPARE(number("select je from prindx where id=?", {id}), 251.0);
    QCOMPARE(number("select ye from prindx where id=?", {id}), 211.0);
    QCOMPARE(number("select qmyf from wldwbm where dwbm='S1'"), 211.0);
    QCOMPARE(number("select qmye from xjyhbm where bm='01'"), -30.0);
    QCOMPARE(c().scalar("select ifcheck from prindx where id=?", {id}).toString(), QString("t"));
    QCOMPARE(number("select jhsl from jhdd where id=50 and hh=1"), 10.0);
    QCOMPARE(number("select wcbz from prindxdd where id=50"), 0.0);  // line 2 still open
    QCOMPARE(number("select yzxbz from prindxdd where id=50"), 1.0);
    QCOMPARE(number("select count(*) from serial where prindxid=? and update_flag=2 and djbh=?", {id, saved.djbh}),
             2.0);
    QCOMPARE(number("select update_flag from serial where sn='SN9'"), 0.0);
    QCOMPARE(number("select count(*) from jhd where id=?", {id}), 3.0);  // blank rows not stored
    QCOMPARE(number("select je from prindx where djlx=21"), -10.0);
    QCOMPARE(c().scalar("select bz from fyzc").toString(), QString("优惠金额"));
    QCOMPARE(c().scalar("select bm from fyzc").toString(), QString("1000"));

    const auto reversed = purchase::reverse_receipt(id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    // Serial rows are marked reversed; all else is as before the receipt,
    // except that an executed order stays executed.
    QString expected = before;
    expected.replace("SN1|0|0|", "SN1|2|-3|").replace("SN2|0|0|", "SN2|2|-3|");
    QString after = ledgers();
    QCOMPARE(after, expected);
    QCOMPARE(number("select hcbz from prindx where id=?", {id}), 1.0);
    QCOMPARE(number("select hcd from prindx where id=?", {reversed.copy_id}), 1.0);
    QCOMPARE(c().scalar("select djbh from prindx where id=?", {reversed.copy_id}).toString(), saved.djbh);
    QCOMPARE(number("select sum(sl) from jhd where id=?", {reversed.copy_id}), -11.0);
    QCOMPARE(number("select sum(je) from prindx where djlx=21"), 0.0);
    QCOMPARE(c().scalar("select bz from fyzc where je>0").toString(), QString("红冲进货单优惠金额"));
    QCOMPARE(number("select yzxbz from prindxdd where id=50"), 1.0);
    // The price history and the latest price stay.
    QCOMPARE(number("select zxjj from spbm where spbm='B'"), 7.0);

    // A second reversal (another workstation) finds it done.
    const QString done = test::database_text(c());
    const auto again = purchase::reverse_receipt(id);
    QVERIFY(!again.ok);
    QVERIFY(again.already_done);
    QCOMPARE(test::database_text(c()), done);
  }

  // Refusals roll back whole: the capacity at the second line, a shortage
  // and a serial number taken out later on reversal.
  void refusals_write_nothing() {
    sys_config.KG[24] = true;  // the counter must not move either
    Receipt r = receipt({line("A", 3, 1), line("B", 3, 1)});
    r.header["ckbm"] = "WS";  // capacity 5
    const QString before = test::database_text(c());
    purchase::check_receipt(r);
    const QVariantMap header = r.header;
    const auto refused = purchase::save_receipt(r, {.warehouse_text = "小仓库"});
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, QString("小仓库  仓库空间不够！"));
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(r.header, header);

    // With a warehouse per line the full one is the line's, not the header's.
    sys_config.KG[22] = true;
    Receipt lined = receipt({line("A", 3, 1), line("B", 6, 1)});
    for (QVariantMap& l : lined.lines) {
      l["ckbm"] = "WS";
      l["ckmc"] = "小仓库";
    }
    lined.lines[0]["ckbm"] = "W1";
    lined.lines[0]["ckmc"] = "一号库";
    QVERIFY(!purchase::check_receipt(lined));
    const auto full = purchase::save_receipt(lined, {.warehouse_text = "一号库"});
    QCOMPARE(full.message, QString("小仓库  仓库空间不够！"));
    QCOMPARE(test::database_text(c()), before);
    sys_config.KG[22] = false;

    Receipt ok = receipt({line("A", 10, 5), line("S", 1, 3)});
    type_serial("SN1", "S", "JH-preview");
    const auto saved = save(ok, {.serial_number = "JH-preview"});
    QVERIFY(saved.ok);
    {
      db::Transaction t(c());
      QVERIFY(post_stock_out("A", "W1", "", 6, 5, {}));
      t.commit();
    }
    const QString stocked = test::database_text(c());
    auto shortage = purchase::reverse_receipt(saved.id);
    QVERIFY(!shortage.ok);
    QCOMPARE(shortage.message, QString("A商品库存数量不够。"));
    QCOMPARE(test::database_text(c()), stocked);

    test::book_setting("KG10", true);  // negative stock allowed: now the serial number speaks
    c().exec("update serial set tag=8 where sn='SN1'");
    const QString taken = test::database_text(c());
    shortage = purchase::reverse_receipt(saved.id);
    QVERIFY(!shortage.ok);
    QCOMPARE(shortage.message, QString("S商品库存数量不够。"));
    QCOMPARE(test::database_text(c()), taken);
  }

  // Numbers: the counter advances past a number a posted document holds; a
  // typed number is kept even when taken; day numbers are free numbers.
  void numbers() {
    sys_config.KG[24] = true;
    c().exec("update xtpz set jhd_djbh_serial=5 where id=1");
    const QString next = make_djbh_serial(1);
    c().exec("update xtpz set jhd_djbh_serial=4 where id=1");
    const QString taken = make_djbh_serial(1);
    c().exec("insert into prindx (id,djbh,djlx,draft) values (90,?,1,0)", {taken});
    Receipt r = receipt({line("A", 1, 1)});
    const auto saved = save(r);
    QVERIFY(saved.ok);
    QVERIFY(saved.djbh != taken);
    QCOMPARE(number("select jhd_djbh_serial from xtpz where id=1"), 6.0);
    QCOMPARE(saved.djbh, next);

    sys_config.KG[24] = false;
    sys_config.djbh_modify = true;
    Receipt typed = receipt({line("A", 1, 1)});
    typed.header["djbh"] = taken;
    const auto kept = save(typed);
    QVERIFY(kept.ok);
    QCOMPARE(kept.djbh, taken);
  }

  // A draft posts nothing and keeps its id and number when finished; its
  // serial rows go with it.
  void draft_then_bill() {
    type_serial("SN1", "S", "JH-preview");
    Receipt r = receipt({line("S", 1, 8)});
    const QString ledgerBefore = ledgers();
    const auto draft = save(r, {.draft = true, .serial_number = "JH-preview"});
    QVERIFY(draft.ok);
    QCOMPARE(number("select draft from prindx where id=?", {draft.id}), 1.0);
    QCOMPARE(c().scalar("select ifcheck from prindx where id=?", {draft.id}).toString(), QString("f"));
    QCOMPARE(number("select update_flag from serial where sn='SN1'"), 1.0);
    QCOMPARE(number("select kcsl from spbm where spbm='S'"), 0.0);
    QCOMPARE(number("select qmyf from wldwbm where dwbm='S1'"), 0.0);
    Q_UNUSED(ledgerBefore);

    // Another document posted meanwhile; then the draft is finished.
    Receipt other = receipt({line("A", 1, 1)});
    QVERIFY(save(other).ok);
    Receipt finish = r;
    finish.lines << line("A", 2, 2);
    const auto bill = save(finish, {.finishing_draft = true, .serial_number = "JH-unused"});
    QVERIFY(bill.ok);
    QCOMPARE(bill.id, draft.id);
    QCOMPARE(bill.djbh, draft.djbh);
    QCOMPARE(number("select draft from prindx where id=?", {draft.id}), 0.0);
    QCOMPARE(number("select count(*) from prindx where djlx=1"), 2.0);
    QCOMPARE(number("select count(*) from jhd where id=?", {draft.id}), 2.0);
    QCOMPARE(number("select update_flag from serial where sn='SN1'"), 2.0);
    QCOMPARE(number("select kcsl from spbm where spbm='S'"), 1.0);

    // Finishing it a second time (a stale window) is refused.
    const QString now = test::database_text(c());
    Receipt stale = r;
    const auto twice = save(stale, {.finishing_draft = true});
    QVERIFY(!twice.ok);
    QCOMPARE(twice.message, purchase::kDraftSavedElsewhere);
    QCOMPARE(test::database_text(c()), now);
  }

  // A draft finished as a bill says where its goods went, whatever its row
  // held (a copy of a receipt whose goods once waited for the warehouse):
  // received at once it reads 0, and its reversal takes them out again.
  void finished_draft_says_where_goods_went_data() {
    QTest::addColumn<bool>("review");  // jhd_inflag
    QTest::addColumn<bool>("direct");  // "是否直接入库？" answered Yes
    QTest::addColumn<int>("flag");
    QTest::addColumn<double>("stock");
    QTest::newRow("no review") << false << false << 0 << 3.0;
    QTest::newRow("review, received now") << true << true << 0 << 3.0;
    QTest::newRow("review, waiting") << true << false << 1 << 0.0;
  }
  void finished_draft_says_where_goods_went() {
    QFETCH(bool, review);
    QFETCH(bool, direct);
    QFETCH(int, flag);
    QFETCH(double, stock);
    Receipt r = receipt({line("A", 3, 2)});
    const auto draft = save(r, {.draft = true});
    QVERIFY(draft.ok);
    c().exec("update prindx set in_out_flag=1 where id=?", {draft.id});
    r.header["in_out_flag"] = 1;
    test::book_setting("jhd_inflag", review);
    const auto bill = save(r, {.finishing_draft = true, .direct_stock_in = direct});
    QVERIFY(bill.ok);
    QCOMPARE(number("select in_out_flag from prindx where id=?", {draft.id}), double(flag));
    QCOMPARE(number("select kcsl from spbm where spbm='A'"), stock);
    const auto reversed = purchase::reverse_receipt(draft.id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    QCOMPARE(number("select kcsl from spbm where spbm='A'"), 0.0);
  }

  // With the warehouse review on, the goods wait in a pending product
  // receipt; its reversal takes the pending row away, unless reviewed.
  void pending_product_receipt() {
    test::book_setting("jhd_inflag", true);
    Receipt r = receipt({line("A", 4, 2), line("B", 1, 3, "P9")});
    r.lines[1]["scrq"] = QDate(2026, 5, 6);
    const auto saved = save(r);
    QVERIFY(saved.ok);
    QCOMPARE(c().scalar("select ifcheck from prindx where id=?", {saved.id}).toString(), QString("j"));
    QCOMPARE(number("select in_out_flag from prindx where id=?", {saved.id}), 1.0);
    QCOMPARE(number("select draft from prindx where id=? and djlx=11", {saved.id + 1}), 3.0);
    QCOMPARE(number("select count(*) from ccprk where id=?", {saved.id + 1}), 2.0);
    QCOMPARE(number("select je from ccprk where id=? and hh=1", {saved.id + 1}), 8.0);
    QCOMPARE(c().scalar("select scrq from ccprk where hh=2").toDateTime().date(), QDate(2026, 5, 6));
    QVERIFY(c().scalar("select scrq from ccprk where hh=1").isNull());
    QCOMPARE(number("select count(*) from sptz"), 0.0);

    const auto reversed = purchase::reverse_receipt(saved.id);
    QVERIFY(reversed.ok);
    QCOMPARE(number("select count(*) from prindx where djlx=11"), 0.0);
    QCOMPARE(number("select count(*) from ccprk"), 0.0);

    // Answered "receive now": stock moves, the receipt is still marked 'j'.
    Receipt direct = receipt({line("A", 4, 2)});
    const auto now = save(direct, {.direct_stock_in = true});
    QVERIFY(now.ok);
    QCOMPARE(c().scalar("select ifcheck from prindx where id=?", {now.id}).toString(), QString("j"));
    QCOMPARE(number("select in_out_flag from prindx where id=?", {now.id}), 0.0);
    QCOMPARE(number("select sl from sptz where spbm='A'"), 4.0);

    Receipt later = receipt({line("A", 1, 2)});
    const auto pending = save(later);
    QVERIFY(pending.ok);
    QCOMPARE(number("select yyid from prindx where id=?", {pending.id + 1}), double(pending.id));
    c().exec("update prindx set draft=0 where id=?", {pending.id + 1});  // reviewed
    const QString reviewed = test::database_text(c());
    const auto refused = purchase::reverse_receipt(pending.id);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, purchase::kPendingReviewed);
    QCOMPARE(test::database_text(c()), reviewed);

    // A draft finished later keeps its id while its pending receipt takes a
    // new one: the reversal finds the pending receipt by its source.
    Receipt r2 = receipt({line("A", 2, 2)});
    const auto draft = save(r2, {.draft = true});
    QVERIFY(draft.ok);
    Receipt between = receipt({line("B", 1, 3)});
    QVERIFY(save(between, {.direct_stock_in = true}).ok);
    const auto finished = save(r2, {.finishing_draft = true});
    QVERIFY(finished.ok);
    QCOMPARE(finished.id, draft.id);
    const qint64 waiting = c().scalar("select id from prindx where djlx=11 and draft=3 and yyid=?", {draft.id}).toLongLong();
    QVERIFY(waiting > draft.id + 1);
    QCOMPARE(number("select count(*) from ccprk where id=?", {waiting}), 1.0);
    const auto undone = purchase::reverse_receipt(draft.id);
    QVERIFY2(undone.ok, qPrintable(undone.message));
    QCOMPARE(number("select count(*) from prindx where id=?", {waiting}), 0.0);
    QCOMPARE(number("select count(*) from ccprk where id=?", {waiting}), 0.0);
  }

  // An order rewritten between 选择订单 and the save: a credited line that no
  // longer holds the goods refuses the save, and nothing is written.
  void order_changed_since_chosen_data() {
    QTest::addColumn<QString>("rewrite");
    QTest::newRow("lines renumbered") << "update jhdd set spbm='B' where id=52 and hh=1";
    QTest::newRow("line gone") << "delete from jhdd where id=52 and hh=1";
    QTest::newRow("order gone") << "delete from jhdd where id=52";
  }
  void order_changed_since_chosen() {
    QFETCH(QString, rewrite);
    c().exec("insert into prindxdd (id,djbh,djlx,dwbm) values (52,'JHD-3',1,'S1')");
    c().exec("insert into jhdd (id,hh,spbm,sl,jhsl) values (52,1,'A',3,0), (52,2,'B',3,0)");
    QVariantMap a = line("A", 2, 4);
    a["yyid"] = 52;
    a["yyhh"] = 1;
    Receipt r = receipt({line("B", 1, 1), a});
    c().exec(rewrite);
    const QString before = test::database_text(c());
    QVERIFY(!purchase::check_receipt(r));
    const auto refused = purchase::save_receipt(r, {});
    QVERIFY(!refused.ok);
    QCOMPARE(refused.message, QString("订单已经被修改，请重新选择订单。  "));
    QCOMPARE(test::database_text(c()), before);
  }

  // What the save and the reversal look up beyond the shared postings is
  // served by an index.
  void statements_use_indexes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("pending of a receipt")
        << "select id from prindx where yyid=? and djlx=? and draft=3 and ifcheck='f' and hcbz=0" << QVariantList{1, 11};
    QTest::newRow("credited order line") << "select spbm from jhdd where id=? and hh=?" << QVariantList{1, 1};
    QTest::newRow("line warehouse") << "select 1 from ckbm where ckbm=?" << QVariantList{"W1"};
  }
  void statements_use_indexes() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }

  // Free goods move at cost 0 and leave the price history alone; an order
  // received in full, even beyond, is complete.
  void free_goods_and_completed_order() {
    c().exec("insert into prindxdd (id,djbh,djlx) values (51,'JHD-2',1)");
    c().exec("insert into jhdd (id,hh,spbm,sl,jhsl) values (51,1,'A',3,0)");
    QVariantMap a = line("A", 5, 4);
    a["yyid"] = 51;
    a["yyhh"] = 1;
    Receipt r = receipt({a, line("B", 2, 0)});
    QVERIFY(save(r).ok);
    QCOMPARE(number("select wcbz from prindxdd where id=51"), 1.0);
    QCOMPARE(number("select zxjj from spbm where spbm='B'"), 0.0);
    QCOMPARE(number("select count(*) from pricetrack where spbm='B'"), 0.0);
    QCOMPARE(number("select sl from sppctz where spbm='B' and jj=0"), 2.0);
  }
};

TALLYRA_TEST_MAIN(ReceiptSaveTest)
#include "dbtest_receipt_save.moc"
