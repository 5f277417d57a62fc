// 进货退货差价明细账: the lines of the period with cost, amount and
// difference, costs 0 without the cost right; 调整批次成本 moving a line onto
// another batch (both batches, the warehouse and goods totals, the line's
// batch, date and cost, the business result told the change), its refusals
// and failures leaving every table as it was, a failure between the two
// postings included; 拆分数量 splitting a line whose parts then move apart;
// documents opened in mode 3; the rows read through indexes.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "ledgers/register.h"
#include "ledgers/stock/tthcjmxz.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "schema/schema.h"
#include "shell/dialogs/batch_lines.h"
#include "shell/dialogs/tcfdj.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

const QString kShort = QStringLiteral("G商品库存数量不够。");
const QString kReversed = QStringLiteral("不处理已红冲单据。");
const QString kNotBatchAdjust = QStringLiteral("只调整指定批次法核算的商品成本。");
const QString kNotBatchSplit = QStringLiteral("只拆分指定批次法核算的商品数量。");

// The batches of goods G in warehouse K: number, cost, production date, quantity.
struct Batch {
  const char* ph;
  double jj;
  const char* scrq;  // nullptr: none
  double sl;
};
const Batch kBatches[] = {{"A", 10, "2026-02-01", 20}, {"B", 12, "2026-02-15", 8}, {"C", 12.5, nullptr, 8},
                          {"S", 9, "2026-01-20", 3}};

QString num(const QVariant& v) { return text::plain_number(text::round6(db::to_double(v))); }

}  // namespace

class TthcjmxzTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<shell::ScriptedPrompter> prompts;
  db::Connection& c() { return set->db(); }
  QString pick;  // the batch the picker chooses; empty: cancelled
  QStringList asked;
  QList<double> changes;  // what the business result was told
  std::unique_ptr<QObject> listener;  // of the business result, for one case

  static const Batch* batch(const QString& ph) {
    for (const Batch& b : kBatches)
      if (ph == QLatin1String(b.ph)) return &b;
    return nullptr;
  }

  // A purchase return of 2026-03-10 with its lines (goods, batch, quantity, cost, price).
  void document(qint64 id, int hcbz, int hcd, const QList<std::tuple<QString, QString, double, double, double>>& lines) {
    c().exec("insert into prindx (id,rq,djbh,djlx,zy,ckbm,draft,hcbz,hcd,je) values (?,?,?,2,?,'K',0,?,?,0)",
             {id, db::date_text(QDate(2026, 3, 10)), QString("TH-%1").arg(id), QString("退货%1").arg(id), hcbz, hcd});
    int hh = 0;
    for (const auto& [spbm, ph, sl, cbjj, dj] : lines) {
      const Batch* b = batch(ph);
      // With the cost amount the posting keeps.
      c().exec("insert into jhthd (id,hh,spbm,ph,scrq,sl,cbjj,dj,je,zkdj,zkje,cbje) values (?,?,?,?,?,?,?,?,?,?,?,?)",
               {id, ++hh, spbm, ph, b && b->scrq ? QVariant(db::date_text(QDate::fromString(b->scrq, Qt::ISODate))) : QVariant(),
                sl, cbjj, dj, sl * dj, dj, sl * dj, schema::cost_amount(sl, cbjj)});
    }
  }
  void show(Tthcjmxz& w) {
    para1 = "2026-03-01";
    para2 = "2026-03-31";
    w.FormShow();
  }
  // Puts the grid on the line of the document.
  void go_to(Tthcjmxz& w, qint64 id, int hh) {
    for (int r = 0; r < w.list.rowCount(); ++r)
      if (db::to_int64(w.list.value(r, "id")) == id && db::to_int64(w.list.value(r, "hh")) == hh) {
        w.select_row(r);
        return;
      }
    QFAIL("line not listed");
  }
  QString batches() {
    QStringList out;
    db::Query q = c().run("select ph,sl from sppctz where ckbm='K' and spbm='G' order by ph");
    while (q.next()) out << q.value(0).toString() + "=" + num(q.value(1));
    return out.join(' ');
  }
  QString line(qint64 id, int hh) {
    db::Query q = c().run("select ph,cbjj,scrq from jhthd where id=? and hh=?", {id, hh});
    if (!q.next()) return "<none>";
    const QVariant d = q.value(2);
    return q.value(0).toString() + "|" + num(q.value(1)) + "|" +
           (d.isNull() ? QString("null") : db::to_date(d).toString("yyyy-MM-dd"));
  }
  QString totals() {
    db::Query q = c().run("select s.kcsl,s.kcje,t.sl from spbm s,sptz t where s.spbm='G' and t.spbm='G' and t.ckbm='K'");
    q.next();
    return num(q.value(0)) + "/" + num(q.value(1)) + "/" + num(q.value(2));
  }
  // A database error raised by a trigger: before the update of the table
  // (only of rows of the batch when one is named).
  void inject_failure(const QString& table, const QString& ph) {
    const QString when = ph.isEmpty() ? QString() : QString("new.ph='%1'").arg(ph);
    if (test::engine() == db::Engine::PostgreSQL) {
      c().execDirect(QString("create function injected() returns trigger language plpgsql as $$ begin %1 raise "
                             "exception 'injected'; %2 return new; end $$")
                         .arg(when.isEmpty() ? QString() : "if " + when + " then", when.isEmpty() ? "" : "end if;"));
      c().execDirect(QString("create trigger injected before update on %1 for each row execute function injected()").arg(table));
    } else {
      c().execDirect(QString("create trigger injected before update on %1 %2 begin select raise(abort,'injected'); end")
                         .arg(table, when.isEmpty() ? QString() : "when " + when));
    }
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    prompts = std::make_unique<shell::ScriptedPrompter>();
    load_settings();
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into czyxx (id,name,mm,bz28) values (7,'张三','',1)");
    czy_id = 7;
    c().exec("insert into ckbm (ckbm,ckmc) values ('K','一号库')");
    c().exec("insert into spbm (spbm,spmc,cbsf,kcsl,kcje,cbjj) values ('G','钢板','指定批次法',39,423,10.846154),"
             "('N','螺丝','加权平均法',10,20,2)");
    c().exec("insert into sptz (ckbm,spbm,sl) values ('K','G',39),('K','N',10)");
    for (const Batch& b : kBatches)
      c().exec("insert into sppctz (ckbm,spbm,jj,ph,scrq,sl) values ('K','G',?,?,?,?)",
               {b.jj, b.ph, b.scrq ? QVariant(db::date_text(QDate::fromString(b.scrq, Qt::ISODate))) : QVariant(), b.sl});
    pick.clear();
    asked.clear();
    changes.clear();
    register_window_show("Txzpc", [this] {
      asked << para1 + "|" + para2 + "|" + para3;
      const Batch* b = batch(pick);
      if (!b) return;
      result_price = b->jj;
      result1 = b->ph;
      result2 = b->scrq ? QString(b->scrq) : QString();
      result_date = b->scrq ? QDateTime(QDate::fromString(b->scrq, Qt::ISODate), QTime(0, 0)) : QDateTime();
      result_flag = 1;
    });
    listener = std::make_unique<QObject>();
    shell::on_return_cost_moved(listener.get(), [this](double change) { changes << change; });
  }
  void cleanup() {
    listener.reset();
    prompts.reset();
    shell::clear_windows();
    clear_menu_registrations();
    clear_document_windows();
    reset_shared_state();
    sys_config.KG[23] = false;
    test::book_setting("KG10", false);
    set.reset();
  }

  // The rows and footers of the period; costs and differences 0 without the
  // cost right; another period's and other kinds' lines not listed.
  void rows_and_footers_data() {
    QTest::addColumn<int>("bz28");
    QTest::addColumn<QString>("cost");  // cbjj, cbje, cjje of the first line
    QTest::addColumn<QString>("footers");
    QTest::newRow("cost right") << 1 << "10 50 5" << "2 8 56 61 5";
    QTest::newRow("without the cost right") << 0 << "0 0 0" << "2 8 0 61 0";
  }
  void rows_and_footers() {
    QFETCH(int, bz28);
    QFETCH(QString, cost);
    QFETCH(QString, footers);
    c().exec("update czyxx set bz28=? where id=7", {bz28});
    document(100, 0, 0, {{"G", "A", 5, 10, 11}, {"N", "", 3, 2, 2}});
    document(101, 0, 0, {{"G", "B", 1, 12, 12}});
    c().exec("update prindx set rq=? where id=101", {db::date_text(QDate(2026, 4, 1))});
    c().exec("insert into prindx (id,rq,djbh,djlx,draft) values (102,?,'X',4,0)", {db::date_text(QDate(2026, 3, 10))});
    c().exec("insert into jhthd (id,hh,spbm,sl,cbjj,dj,je) values (102,1,'G',7,1,1,7)");
    Tthcjmxz w;
    show(w);
    QCOMPARE(w.windowTitle(), QString("进货退货差价明细账 期间2026-03-01至2026-03-31"));
    QCOMPARE(w.list.rowCount(), 2);
    QCOMPARE(num(w.list.value(0, "cbjj")) + " " + num(w.list.value(0, "cbje")) + " " + num(w.list.value(0, "cjje")), cost);
    QCOMPARE(w.dxDBGrid1->footerText("djbh") + " " + num(w.total("sl")) + " " + num(w.total("cbje")) + " " +
                 num(w.total("je")) + " " + num(w.total("cjje")),
             footers);
    QCOMPARE(w.dxDBGrid1->cellText(0, "djlx"), QString("进货退货单"));
    QVariantList values;
    QCOMPARE(test::full_scan_in_plan(c(), w.rows_sql(values), values), QString());
  }

  void adjusts_batch_cost_data() {
    QTest::addColumn<QString>("from");     // the line's batch
    QTest::addColumn<QString>("goods");
    QTest::addColumn<int>("hcbz");
    QTest::addColumn<int>("hcd");
    QTest::addColumn<QString>("to");       // the picker's choice; empty: cancelled
    QTest::addColumn<QString>("fail");     // "": none; a table whose update fails
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("batches");  // after; empty: nothing changed at all
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("totals");   // kcsl/kcje of the goods, sl of its warehouse
    QTest::addColumn<double>("change");
    // 5 units back into A at 10 and out of B at 12: the line's cost amount
    // 50 becomes 60, its difference 10 lower.
    QTest::newRow("to a dated batch") << "A" << "G" << 0 << 0 << "B" << "" << "" << "A=25 B=3 C=8 S=3"
                                      << "B|12|2026-02-15" << "39/413/39" << -10.0;
    QTest::newRow("to a batch without a production date")
        << "A" << "G" << 0 << 0 << "C" << "" << "" << "A=25 B=8 C=3 S=3" << "C|12.5|null" << "39/410.5/39" << -12.5;
    QTest::newRow("from a batch without a production date")
        << "C" << "G" << 0 << 0 << "A" << "" << "" << "A=15 B=8 C=13 S=3" << "A|10|2026-02-01" << "39/435.5/39" << 12.5;
    QTest::newRow("new batch short") << "A" << "G" << 0 << 0 << "S" << "" << kShort << "" << "" << "" << 0.0;
    QTest::newRow("reversed document") << "A" << "G" << 1 << 0 << "B" << "" << kReversed << "" << "" << "" << 0.0;
    QTest::newRow("reversal copy") << "A" << "G" << 1 << 1 << "B" << "" << kReversed << "" << "" << "" << 0.0;
    QTest::newRow("goods by moving average") << "" << "N" << 0 << 0 << "B" << "" << kNotBatchAdjust << "" << "" << ""
                                             << 0.0;
    QTest::newRow("picker cancelled") << "A" << "G" << 0 << 0 << "" << "" << "" << "" << "" << "" << 0.0;
    // The database's error is shown, and nothing is written.
    QTest::newRow("failure between the two postings")
        << "A" << "G" << 0 << 0 << "B" << "sppctz" << "injected" << "" << "" << "" << 0.0;
    QTest::newRow("failure writing the line")
        << "A" << "G" << 0 << 0 << "B" << "jhthd" << "injected" << "" << "" << "" << 0.0;
  }
  void adjusts_batch_cost() {
    QFETCH(QString, from);
    QFETCH(QString, goods);
    QFETCH(int, hcbz);
    QFETCH(int, hcd);
    QFETCH(QString, to);
    QFETCH(QString, fail);
    QFETCH(QString, message);
    QFETCH(QString, batches);
    QFETCH(QString, line);
    QFETCH(QString, totals);
    QFETCH(double, change);
    const double cost = goods == "N" ? 2 : batch(from)->jj;
    document(100, hcbz, hcd, {{goods, from, 5, cost, 11}});
    if (!fail.isEmpty()) inject_failure(fail, fail == "sppctz" ? to : QString());
    pick = to;
    Tthcjmxz w;
    show(w);
    go_to(w, 100, 1);
    const QString before = test::database_text(c());
    w.Button4Click();
    if (fail.isEmpty())
      QCOMPARE(prompts->messages().join('|'), message);
    else
      QVERIFY2(prompts->messages().join('|').contains(message), qPrintable(prompts->messages().join('|')));
    // The picker comes only after the refusals, over the header's warehouse.
    QCOMPARE(asked, message.isEmpty() || message == kShort || !fail.isEmpty() ? QStringList{"K|G|pcmx"}
                                                                                : QStringList());
    if (batches.isEmpty()) {
      QCOMPARE(test::database_text(c()), before);
      QVERIFY(changes.isEmpty());
      return;
    }
    QCOMPARE(this->batches(), batches);
    QCOMPARE(this->line(100, 1), line);
    QCOMPARE(this->totals(), totals);
    QCOMPARE(changes, QList<double>{change});
    // The line keeps the cost amount of its new cost.
    QCOMPARE(num(c().scalar("select cbje from jhthd where id=100 and hh=1")), num(5 * batch(to)->jj));
    // Read again: the line shows its new cost.
    QCOMPARE(w.list.rowCount(), 1);
    QCOMPARE(num(w.list.value(0, "cbje")), num(5 * batch(to)->jj));
    QCOMPARE(num(w.list.value(0, "cjje")), num(55 - 5 * batch(to)->jj));
  }

  // A sales bill's line moves in the warehouse its save recorded, whatever
  // KG23 says now; a line saved before lines recorded it, in its own
  // warehouse when it names one, else the header's.
  void sales_line_warehouse_data() {
    QTest::addColumn<bool>("kg23");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QVariant>("recorded");
    QTest::addColumn<QString>("warehouse");
    QTest::newRow("recorded header warehouse, KG23 on now") << true << "L" << QVariant("K") << "K";
    QTest::newRow("recorded line warehouse, KG23 off now") << false << "L" << QVariant("L") << "L";
    QTest::newRow("older line of its own, KG23 off") << false << "L" << QVariant() << "L";
    QTest::newRow("older line of its own, KG23 on") << true << "L" << QVariant() << "L";
    QTest::newRow("older line without one") << true << "" << QVariant() << "K";
  }
  void sales_line_warehouse() {
    QFETCH(bool, kg23);
    QFETCH(QString, own);
    QFETCH(QVariant, recorded);
    QFETCH(QString, warehouse);
    sys_config.KG[23] = kg23;
    c().exec("insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcbz,hcd) values (200,?,'XS',4,'K',0,0,0)",
             {db::date_text(QDate(2026, 3, 10))});
    c().exec("insert into xsd (id,hh,spbm,ph,sl,cbjj,ckbm,gzckbm) values (200,1,'G','A',1,10,?,?)",
             {own, recorded.isValid() ? recorded : QVariant(QMetaType::fromType<QString>())});
    shell::BatchLine l;
    QVERIFY(shell::read_batch_line(4, 200, 1, l));
    QCOMPARE(l.ckbm, warehouse);
  }

  // A sales bill whose goods leave through a product issue never took them
  // from its batch: neither action touches it.
  void deferred_sales_bill_data() {
    QTest::addColumn<bool>("split");
    QTest::newRow("调整批次成本") << false;
    QTest::newRow("拆分数量") << true;
  }
  void deferred_sales_bill() {
    QFETCH(bool, split);
    c().exec("insert into prindx (id,rq,djbh,djlx,ckbm,draft,hcbz,hcd,in_out_flag) values (200,?,'XS',4,'K',0,0,0,1)",
             {db::date_text(QDate(2026, 3, 10))});
    c().exec("insert into xsd (id,hh,spbm,ph,sl,cbjj) values (200,1,'G','A',1,10)");
    pick = "B";
    bool splitShown = false;
    register_window_show("Tcfdj", [&] { splitShown = true; });
    const QString before = test::database_text(c());
    if (split)
      QVERIFY(!shell::split_batch_line(4, 200, 1));
    else
      QVERIFY(!shell::adjust_line_batch(4, 200, 1).moved);
    QCOMPARE(prompts->messages(), QStringList{"不处理由产品出库单出库的单据。"});
    QVERIFY(asked.isEmpty() && !splitShown);
    QCOMPARE(test::database_text(c()), before);
  }

  // 拆分数量 hands the line to the split window, production date as
  // yyyy-MM-dd; after the split both parts are listed and move apart.
  void splits_then_moves_parts() {
    document(100, 0, 0, {{"G", "A", 10, 10, 11}});
    QStringList handed;
    register_window_show("Tcfdj", [&] {
      handed << QString("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                    .arg(open_id)
                    .arg(cfdj_para1)
                    .arg(cfdj_para2)
                    .arg(para1, para2, para3, para4, para5)
                    .arg(result_price);
      shell::BatchLine shown;
      QVERIFY(shell::read_batch_line(cfdj_para1, open_id, cfdj_para2, shown));
      shell::split_document_line(account_db(), shown, 4, 6);
      result_flag = 1;
    });
    Tthcjmxz w;
    show(w);
    w.Button5Click();
    QCOMPARE(handed, QStringList{"100|2|1|G|钢板|A|2026-02-01|10|10"});
    QCOMPARE(w.list.rowCount(), 2);
    QCOMPARE(num(w.total("sl")), QString("10"));
    pick = "B";
    go_to(w, 100, 1);
    w.Button4Click();
    pick = "C";
    go_to(w, 100, 2);
    w.Button4Click();
    QCOMPARE(prompts->messages(), QStringList());
    QCOMPARE(batches(), QString("A=30 B=4 C=2 S=3"));
    QCOMPARE(line(100, 1), QString("B|12|2026-02-15"));
    QCOMPARE(line(100, 2), QString("C|12.5|null"));
  }

  void split_refusals_data() {
    QTest::addColumn<QString>("goods");
    QTest::addColumn<int>("hcbz");
    QTest::addColumn<QString>("message");
    QTest::newRow("reversed document") << "G" << 1 << kReversed;
    QTest::newRow("goods by moving average") << "N" << 0 << kNotBatchSplit;
  }
  void split_refusals() {
    QFETCH(QString, goods);
    QFETCH(int, hcbz);
    QFETCH(QString, message);
    document(100, hcbz, 0, {{goods, "A", 10, 10, 11}});
    bool shown = false;
    register_window_show("Tcfdj", [&] { shown = true; });
    Tthcjmxz w;
    show(w);
    const QString before = test::database_text(c());
    w.Button5Click();
    QCOMPARE(prompts->messages(), QStringList{message});
    QVERIFY(!shown);
    QCOMPARE(test::database_text(c()), before);
  }

  // 查看单据 opens the row's document in mode 3.
  void opens_documents() {
    document(100, 0, 0, {{"G", "A", 5, 10, 11}});
    QStringList opened;
    register_document_window(2, [&] { opened << QString("%1/%2").arg(open_mode).arg(open_id); });
    Tthcjmxz w;
    show(w);
    w.Button2Click();
    QCOMPARE(opened, QStringList{"3/100"});
  }
};

TALLYRA_TEST_MAIN(TthcjmxzTest)
#include "dbtest_tthcjmxz.moc"
