// Sales invoice tracking: recording, editing and deleting invoices keep each
// document's kpje, each record's money and the invoiced totals per warehouse
// and goods equal to the sums of the records (negative invoices included);
// ids are allocated when the record is written, so a second workstation
// never takes the same one; a failure half way writes nothing; a bill
// reversed after invoicing leaves the same sums. The goods-level query counts
// the goods' figures on its first row, narrowed by warehouse on both sides.
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>

#include <cmath>

#include "ledgers/invoices/invoice_records.h"
#include "ledgers/invoices/tbilltrace.h"
#include "ledgers/invoices/tbilltracespbm.h"
#include "ledgers/invoices/tkpcx.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "purchase/receipt/receipt_save.h"
#include "sales/bill/bill_save.h"
#include "shell/dm1.h"
#include "shell/engine/save_steps.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"

using namespace stocktest;

namespace {

// Every place a sum is kept that differs from the rows it sums; empty when
// all agree.
QString broken_sums() {
  QStringList out;
  const struct {
    const char* what;
    const char* sql;
  } checks[] = {
      {"kpje", "select id from prindx p where abs(p.kpje - coalesce((select sum(b.money) from billtrack b "
               "where b.prindx_id=p.id),0)) > 0.000001"},
      {"money", "select id from billtrack b where abs(b.money - coalesce((select sum(s.kpje) from billtrackspbm s "
                "where s.billtrack_id=b.id),0)) > 0.000001"},
      {"totals", "select t.spbm from billtrackspbmsumtable t where "
                 "abs(t.kpje - coalesce((select sum(s.kpje) from billtrackspbm s where s.ckbm=t.ckbm and s.spbm=t.spbm),0)) "
                 "> 0.000001 or abs(t.kpsl - coalesce((select sum(s.kpsl) from billtrackspbm s where s.ckbm=t.ckbm "
                 "and s.spbm=t.spbm),0)) > 0.000001"},
      {"no totals row", "select s.spbm from billtrackspbm s where not exists (select 1 from billtrackspbmsumtable t "
                        "where t.ckbm=s.ckbm and t.spbm=s.spbm)"}};
  for (const auto& c : checks) {
    db::Query q = account_db().run(QString::fromLatin1(c.sql));
    while (q.next()) out << QString::fromLatin1(c.what) + ": " + q.value(0).toString();
  }
  return out.join('\n');
}

// A sales bill of kind 4 in the warehouse with lines (goods, amount, quantity).
void bill(qint64 id, const QString& ckbm, const QList<std::tuple<QString, double, double>>& lines, int hcbz = 0,
          int draft = 0) {
  db::Connection& c = account_db();
  c.exec("insert into prindx (id,rq,djbh,djlx,dwbm,ckbm,je,hcbz,draft) values (?,?,?,4,'C1',?,?,?,?)",
         {id, db::date_text(QDate(2026, 12, 10)), QStringLiteral("XS-%1").arg(id), ckbm, 0.0, hcbz, draft});
  int hh = 0;
  double je = 0;
  for (const auto& [spbm, zkje, sl] : lines) {
    c.exec("insert into xsd (id,hh,spbm,sl,zkje,je) values (?,?,?,?,?,?)", {id, ++hh, spbm, sl, zkje, zkje});
    je += zkje;
  }
  c.exec("update prindx set je=? where id=?", {je, id});
}

// Entry rows of a new invoice of bill `id` with these amounts and quantities
// per goods (others 0).
QList<QVariantMap> entry(qint64 id, const QHash<QString, QPair<double, double>>& amounts) {
  QList<QVariantMap> rows = ledgers::invoice_entry_lines(id, "4", QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
  for (QVariantMap& r : rows) {
    const auto it = amounts.constFind(r.value("spbm").toString());
    if (it == amounts.constEnd()) continue;
    r["kpje"] = it->first;
    r["kpsl"] = it->second;
  }
  return rows;
}

// Record `id` as a record list reads it now.
ledgers::InvoiceRecord shown(qint64 id) {
  return ledgers::invoice_record(shell::read_row("select * from billtrack where id=?", {id}));
}

QList<QVariantMap> with_amount(QList<QVariantMap> lines, const QString& spbm, double kpje, double kpsl) {
  for (QVariantMap& l : lines)
    if (l.value("spbm").toString() == spbm) {
      l["kpje"] = kpje;
      l["kpsl"] = kpsl;
    }
  return lines;
}

}  // namespace

class InvoicesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // A sales bill of 4 G at 10 from W1, where 20 G came in at 5.
  sales::Bill bill_of_four_g(const QString& djbh) {
    add_goods("G", kAverage);
    {
      db::Transaction t(c());
      if (!post_stock_in("G", "W1", "", 20, 5, {})) QTest::qFail("G not taken in", __FILE__, __LINE__);
      t.commit();
    }
    sales::Bill b;
    b.header = {{"djbh", djbh},    {"rq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
                {"skrq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
                {"dwbm", "C1"},    {"ckbm", "W1"}, {"xjyhbm", QString()}, {"sfje", 0.0}, {"yhje", 0.0},
                {"zdr", "张三"},   {"djgs", "自定义"}, {"jsr", QString()}, {"bmbm", QString()}};
    b.lines = {{{"spbm", "G"}, {"spmc", "商品G"}, {"sl", 4.0}, {"dj", 10.0}, {"je", 40.0}, {"zk", 1.0},
                {"zkdj", 10.0}, {"zkje", 40.0}, {"hsdj", 10.0}, {"hsje", 40.0}, {"yyid", 0}, {"yyhh", 0},
                {"cbjj", 5.0}}};
    sales::fill_bill(b);
    return b;
  }

  // The documents behind the books check: 20 A bought at 10 into W1, then
  // two sales bills of 4 A at 30 (the ids), in place of the bare bills.
  QList<qint64> two_sold_bills() {
    c().exec("delete from xsd");
    c().exec("delete from prindx");
    const QDateTime day(QDate(2026, 12, 12), QTime(0, 0));
    const QVariantMap header = {{"djbh", "preview"}, {"rq", day},          {"skrq", day},     {"ckbm", "W1"},
                                {"xjyhbm", QString()}, {"sfje", 0.0},      {"yhje", 0.0},     {"zdr", "张三"},
                                {"djgs", "自定义"},    {"jsr", QString()}, {"bmbm", QString()}};
    auto line = [](double sl, double price) {
      return QVariantMap{{"spbm", "A"},       {"spmc", "商品A"}, {"sl", sl},         {"dj", price},
                         {"je", sl * price},  {"zk", 1.0},       {"zkdj", price},    {"zkje", sl * price},
                         {"hsdj", price},     {"hsje", sl * price}, {"ph", QString()}, {"yyid", 0},
                         {"yyhh", 0},         {"cbjj", 10.0},    {"bz", QString()}};
    };
    purchase::Receipt r;
    r.header = header;
    r.header["dwbm"] = "S1";
    r.lines = {line(20, 10)};
    if (purchase::check_receipt(r) || !purchase::save_receipt(r, {.partner_name = "供应商一"}).ok) return {};
    QList<qint64> ids;
    for (int i = 0; i < 2; ++i) {
      sales::Bill b;
      b.header = header;
      b.header["dwbm"] = "C1";
      b.lines = {line(4, 30)};
      sales::fill_bill(b);
      const shell::SaveResult saved = sales::save_bill(b, {.partner_code = "C1", .partner_name = "客户一"});
      if (!saved.ok) return {};
      ids << saved.id;
    }
    return ids;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    add_warehouse("W2");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C1','客户一')");
    bill(1, "W1", {{"A", 250, 5}, {"B", 100, 2}, {"S", 80, 1}});
    bill(2, "W1", {{"A", 40, 1}});
  }
  void cleanup() {
    clear_document_windows();
    set.reset();
  }

  // Steps on bill 1: "r A 100 1" records an invoice of 100 (quantity 1) on
  // A; "e1 A 60 1" makes record 1's line A 60; "d1" deletes record 1. After
  // every step the kept sums agree with the records.
  void steps_keep_sums_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<double>("kpje");      // bill 1's invoiced amount at the end
    QTest::addColumn<double>("totalA");    // the invoiced total of W1/A at the end
    QTest::addColumn<double>("totalAsl");  // and its quantity
    QTest::newRow("first invoice") << QStringList{"r A 250 5"} << 250.0 << 250.0 << 5.0;
    QTest::newRow("negative invoice") << QStringList{"r A 100 2", "r A -40 -1"} << 60.0 << 60.0 << 1.0;
    QTest::newRow("edit 50 to 60 of 150") << QStringList{"r A 50 1", "r B 100 2", "e1 A 60 1"} << 160.0 << 60.0 << 1.0;
    QTest::newRow("edit to a negative") << QStringList{"r A 50 1", "e1 A -20 0"} << -20.0 << -20.0 << 0.0;
    QTest::newRow("delete the only record") << QStringList{"r A 30 1", "d1"} << 0.0 << 0.0 << 0.0;
    QTest::newRow("delete a negative") << QStringList{"r A 70 1", "r A -20 0", "d2"} << 70.0 << 70.0 << 1.0;
  }
  void steps_keep_sums() {
    QFETCH(QStringList, steps);
    QFETCH(double, kpje);
    QFETCH(double, totalA);
    QFETCH(double, totalAsl);
    // Another bill's invoice of the same goods and warehouse counts in the totals.
    QVERIFY(ledgers::record_invoice(2, entry(2, {{"A", {10, 1}}}), QDateTime::currentDateTime()).ok);
    for (const QString& step : steps) {
      const QStringList p = step.split(' ');
      if (p[0] == "r") {
        QVERIFY(ledgers::record_invoice(1, entry(1, {{p[1], {p[2].toDouble(), p[3].toDouble()}}}),
                                        QDateTime::currentDateTime())
                    .ok);
      } else if (p[0].startsWith('e')) {
        // Record ids count from 2: the other bill's invoice took 1.
        const qint64 id = p[0].mid(1).toLongLong() + 1;
        const ledgers::InvoiceRecord record = shown(id);
        QVERIFY(ledgers::update_invoice(
                    record, with_amount(ledgers::invoice_lines(record), p[1], p[2].toDouble(), p[3].toDouble()))
                    .ok);
      } else {
        QVERIFY(ledgers::delete_invoice(shown(p[0].mid(1).toLongLong() + 1)).ok);
      }
      QCOMPARE(broken_sums(), QString());
    }
    QCOMPARE(number("select kpje from prindx where id=1"), kpje);
    QCOMPARE(number("select kpje from billtrackspbmsumtable where ckbm='W1' and spbm='A'"), totalA + 10);
    QCOMPARE(number("select kpsl from billtrackspbmsumtable where ckbm='W1' and spbm='A'"), totalAsl + 1);
    // A totals row stays when its records are gone.
    QCOMPARE(number("select count(*) from billtrackspbmsumtable"), 3.0);
  }

  // The first record of an empty system is 1; a bill of three lines invoiced
  // on one gets one record with three lines and a totals row per goods; the
  // entry rows then show what is left of each line, two lines of one goods
  // item apart; a reversed bill has no entry rows and takes no invoice.
  void entry_rows() {
    const qint64 first = ledgers::record_invoice(1, entry(1, {{"A", {100, 2}}}), QDateTime::currentDateTime()).id;
    QCOMPARE(first, qint64(1));
    QCOMPARE(number("select count(*) from billtrackspbm where billtrack_id=1"), 3.0);
    QCOMPARE(number("select person_id from billtrack where id=1"), 7.0);
    QCOMPARE(c().scalar("select person_name from billtrack where id=1").toString(), QString("张三"));
    QCOMPARE(number("select count(*) from billtrackspbmsumtable where ckbm='W1'"), 3.0);
    const QList<QVariantMap> rows = entry(1, {});
    QCOMPARE(rows.size(), 3);
    QCOMPARE(shell::number_of(rows[0], "wkpje"), 150.0);
    QCOMPARE(shell::number_of(rows[0], "wkpsl"), 3.0);
    QCOMPARE(shell::number_of(rows[1], "wkpje"), 100.0);
    QCOMPARE(rows[0].value("checktime").toString(), QString("2026-12-12 09:30:00"));

    // Two lines of one goods item: invoicing the first leaves the second
    // open in full, and an edit keeps each record line on its bill line.
    bill(3, "W1", {{"A", 100, 2}, {"A", 60, 1}});
    QList<QVariantMap> two = entry(3, {});
    two[0]["kpje"] = 100.0;
    two[0]["kpsl"] = 2.0;
    const qint64 firstLine = ledgers::record_invoice(3, two, QDateTime::currentDateTime()).id;
    QList<QVariantMap> left = entry(3, {});
    QCOMPARE(shell::number_of(left[0], "wkpje"), 0.0);
    QCOMPARE(shell::number_of(left[0], "wkpsl"), 0.0);
    QCOMPARE(shell::number_of(left[1], "wkpje"), 60.0);
    QCOMPARE(shell::number_of(left[1], "wkpsl"), 1.0);
    QList<QVariantMap> edited = ledgers::invoice_lines(shown(firstLine));
    edited[1]["kpje"] = 20.0;
    QVERIFY(ledgers::update_invoice(shown(firstLine), edited).ok);
    left = entry(3, {});
    QCOMPARE(shell::number_of(left[0], "wkpje"), 0.0);
    QCOMPARE(shell::number_of(left[1], "wkpje"), 40.0);

    // A reversed bill's entry has no lines; 确定 records an invoice of 0,
    // which 删除 takes away again.
    c().exec("update prindx set hcbz=1 where id=2");
    QVERIFY(entry(2, {}).isEmpty());
    const shell::SaveResult zero = ledgers::record_invoice(2, entry(2, {}), QDateTime::currentDateTime());
    QVERIFY2(zero.ok, qPrintable(zero.message));
    QCOMPARE(number("select money from billtrack where id=? and prindx_id=2", {zero.id}), 0.0);
    QCOMPARE(number("select count(*) from billtrackspbm where billtrack_id=?", {zero.id}), 0.0);
    QCOMPARE(number("select kpje from prindx where id=2"), 0.0);
    QVERIFY(ledgers::delete_invoice(shown(zero.id)).ok);
    QCOMPARE(number("select count(*) from billtrack where prindx_id=2"), 0.0);
    QCOMPARE(broken_sums(), QString());
  }

  // The entry window: 按销售金额开 puts each line's whole sales amount and
  // quantity into the new invoice, whatever was invoiced before (here 100 of
  // line A's 250), and 确定 records it as it stands; the record list shows
  // it, and a double click edits it.
  void entry_window() {
    ledgers::record_invoice(1, entry(1, {{"A", {100, 2}}}), QDateTime::currentDateTime());
    Tbilltrace trace;
    trace.set_values("2026-12-10", "XS-1", "4", 1);
    trace.FormShow();
    // Tab walks the buttons as they stand, left to right.
    QCOMPARE(trace.Button3->nextInFocusChain(), static_cast<QWidget*>(trace.Button2));
    QCOMPARE(trace.Button2->nextInFocusChain(), static_cast<QWidget*>(trace.Button1));
    trace.layout()->activate();
    QVERIFY(trace.Button3->x() < trace.Button2->x() && trace.Button2->x() < trace.Button1->x());
    QCOMPARE(trace.Edit3->text(), QString("销售单"));
    QCOMPARE(trace.list.rowCount(), 1);
    test::ModalScript script;
    script.on("Tbilltraceadd", [](QWidget* w) {
      auto* add = static_cast<Tbilltraceadd*>(w);
      add->wholeClick();
      add->okClick();
    });
    trace.addClick();
    QVERIFY(script.done());
    QCOMPARE(trace.list.rowCount(), 2);
    QCOMPARE(number("select money from billtrack where id=2"), 430.0);
    QCOMPARE(number("select kpje from prindx where id=1"), 530.0);
    QCOMPARE(number("select kpsl from billtrackspbmsumtable where ckbm='W1' and spbm='A'"), 7.0);
    // Ordered by amount: record 1 (100) first.
    trace.select_row(0);
    test::ModalScript edit;
    edit.on("Tbilltraceupdate", [](QWidget* w) {
      auto* up = static_cast<Tbilltraceupdate*>(w);
      up->lines.setValue(0, "kpje", 90.0);
      QVERIFY(up->okClick());
    });
    trace.editClick();
    QVERIFY(edit.done());
    QCOMPARE(number("select kpje from prindx where id=1"), 520.0);
    trace.select_row(0);
    trace.deleteClick();
    QCOMPARE(trace.list.rowCount(), 1);
    QCOMPARE(number("select kpje from prindx where id=1"), 430.0);
    QCOMPARE(broken_sums(), QString());
    trace.reject();
  }

  // A record list read before its newest record went still shows it, and
  // the next invoice (on this bill or another) takes its id. 删除, and 修改
  // from that list (the edit window opened before the record went, or 修改
  // after it went), act only on the record the list showed: they find it
  // gone, say "单据已经被删除。  ", write nothing and read the list again
  // (the edit window closes; opened after, it does not open); the new
  // invoice of 120 stays as recorded.
  void stale_list_acts_on_nothing_data() {
    QTest::addColumn<QString>("removal");  // how the record went: 删除 in another list, or 红冲 of its bill
    QTest::addColumn<int>("next");         // the bill (1, 2) the next invoice is recorded on
    QTest::addColumn<QString>("step");     // what the stale list does
    for (const char* removal : {"删除", "红冲"})
      for (const int next : {1, 2})
        for (const char* step : {"删除", "修改, opened after", "修改, opened before"})
          QTest::addRow("%s, next on bill %d, %s", removal, next, step)
              << QString::fromUtf8(removal) << next << QString::fromUtf8(step);
  }
  void stale_list_acts_on_nothing() {
    QFETCH(QString, removal);
    QFETCH(int, next);
    QFETCH(QString, step);
    const QList<qint64> bills = two_sold_bills();
    QCOMPARE(bills.size(), 2);
    const qint64 first = bills[0], other = next == 1 ? bills[0] : bills[1];
    const shell::SaveResult shown_one =
        ledgers::record_invoice(first, entry(first, {{"A", {30, 1}}}), QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    QVERIFY(shown_one.ok);
    Tbilltrace trace;
    trace.set_values("2026-12-12", "XS-1", "4", first);
    trace.FormShow();
    QCOMPARE(trace.list.rowCount(), 1);
    trace.select_row(0);
    // Another workstation: the record goes, and the next invoice takes its
    // id (on a reversed bill it records 0).
    double taken = 0;
    auto meanwhile = [&] {
      if (removal == "删除") QVERIFY(ledgers::delete_invoice(shown(shown_one.id)).ok);
      else QVERIFY(sales::reverse_bill(first).ok);
      const QList<QVariantMap> rows = entry(other, {{"A", {120, 4}}});
      const shell::SaveResult r = ledgers::record_invoice(other, rows, QDateTime(QDate(2026, 12, 12), QTime(10, 15)));
      QVERIFY(r.ok);
      QCOMPARE(r.id, shown_one.id);
      taken = rows.isEmpty() ? 0.0 : 120.0;
    };
    shell::ScriptedPrompter said;
    QString before;
    bool left_open = false;
    if (step == "删除") {
      meanwhile();
      before = test::database_text(c());
      trace.deleteClick();
    } else if (step.endsWith("after")) {
      meanwhile();
      before = test::database_text(c());
      test::ModalScript edit;
      edit.on("Tbilltraceupdate", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
      trace.editClick();
      QVERIFY(!edit.done());
    } else {
      test::ModalScript edit;
      edit.on("Tbilltraceupdate", [&](QWidget* w) {
        auto* up = static_cast<Tbilltraceupdate*>(w);
        const auto closed = qScopeGuard([up, &left_open] {
          left_open = up->isVisible();
          if (up->isVisible()) up->reject();
        });
        // The window shows the lines of the record the list showed.
        QCOMPARE(up->lines.rowCount(), 1);
        meanwhile();
        up->lines.setValue(0, "kpje", 90.0);
        before = test::database_text(c());
        QVERIFY(!up->okClick());
      });
      trace.editClick();
      QVERIFY(edit.done());
    }
    QCOMPARE(said.messages(), QStringList{"单据已经被删除。  "});
    QVERIFY(!left_open);
    QVERIFY(!before.isEmpty());
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(number("select money from billtrack where id=? and prindx_id=?", {shown_one.id, other}), taken);
    QCOMPARE(number("select kpje from prindx where id=?", {other}), taken);
    // The list shows what its bill holds now.
    QCOMPARE(trace.list.rowCount(), next == 1 ? 1 : 0);
    QCOMPARE(broken_sums(), QString());
    QCOMPARE(test::books_text(test::check_books(c())), QString());
  }

  // The id is taken when the invoice is written: a record another
  // workstation wrote while this entry window was open keeps its id.
  void two_workstations_distinct_ids() {
    Tbilltraceadd add;
    add.set_values("2026-12-10", "XS-1", "4", 1);
    add.FormShow();
    auto other = set->second_connection("other");
    {
      db::Transaction t(*other);
      other->lockTable("billtrack");
      other->exec("insert into billtrack (id,prindx_id,person_id,person_name,money,checktime,comment) "
                  "values (1,2,8,'李四',0,'2026-12-12 09:00:00','')");
      t.commit();
    }
    add.wholeClick();
    QVERIFY(add.okClick());
    QCOMPARE(add.recorded_id(), qint64(2));
    QCOMPARE(number("select count(distinct id) from billtrack"), 2.0);
    QCOMPARE(number("select prindx_id from billtrack where id=2"), 1.0);
  }

  // Another workstation changes the bill between the reading of the entry
  // (or record) rows and the step. Only a bill reversed (or deleted) after
  // the entry read its lines refuses the new invoice, nothing written; a
  // draft takes it, and a record's edit or delete goes through whatever
  // became of its bill.
  void against_another_session_data() {
    QTest::addColumn<QString>("step");   // r record, e edit record 1, d delete record 1
    QTest::addColumn<QString>("other");  // committed by the other workstation meanwhile
    QTest::addColumn<QString>("message");
    for (const char* step : {"r", "e", "d"}) {
      const QString st = QString::fromLatin1(step);
      QTest::addRow("%s, alone", step) << st << "" << "";
      QTest::addRow("%s, bill reversed meanwhile", step) << st << "update prindx set hcbz=1 where id=1"
                                                          << (st == "r" ? ledgers::kBillNotLive : QString());
      QTest::addRow("%s, bill back to a draft meanwhile", step) << st << "update prindx set draft=1 where id=1" << "";
    }
    QTest::newRow("r, bill gone meanwhile") << "r" << "delete from prindx where id=1" << ledgers::kBillNotLive;
    QTest::newRow("r, another bill reversed meanwhile") << "r" << "update prindx set hcbz=1 where id=2" << "";
  }
  void against_another_session() {
    QFETCH(QString, step);
    QFETCH(QString, other);
    QFETCH(QString, message);
    QVERIFY(ledgers::record_invoice(1, entry(1, {{"A", {100, 2}}}), QDateTime::currentDateTime()).ok);
    const QList<QVariantMap> rows = step == "r" ? entry(1, {{"B", {50, 1}}})
                                                : with_amount(ledgers::invoice_lines(shown(1)), "A", 70, 1);
    if (!other.isEmpty()) {
      const std::unique_ptr<db::Connection> session = set->second_connection("other");
      db::Transaction t(*session);
      session->lockTable("prindx");  // as that workstation's reversal does
      session->exec(other);
      t.commit();
    }
    const QString before = test::database_text(c());
    shell::SaveResult r;
    if (step == "r") r = ledgers::record_invoice(1, rows, QDateTime::currentDateTime());
    else if (step == "e") r = ledgers::update_invoice(shown(1), rows);
    else r = ledgers::delete_invoice(shown(1));
    QCOMPARE(r.message, message);
    QCOMPARE(r.ok, message.isEmpty());
    if (!message.isEmpty()) QCOMPARE(test::database_text(c()), before);
    else QCOMPARE(number("select kpje from prindx where id=1"), step == "r" ? 150.0 : step == "e" ? 70.0 : 0.0);
    QCOMPARE(broken_sums(), QString());
  }

  // An invoice is recorded as entered: beyond what the line has left (a
  // second 按销售金额开 puts the whole line again), negative, on a draft, or
  // after another workstation invoiced the line since the entry (or the
  // record) was read. Record 1 holds 100 of line A (250, quantity 5) with
  // quantity 2; each step moves the bill's kpje by what it records.
  void recorded_as_entered_data() {
    QTest::addColumn<QString>("step");  // r record on line A, e edit record 1's line A
    QTest::addColumn<double>("kpje");
    QTest::addColumn<double>("kpsl");
    QTest::addColumn<QString>("other");  // committed by the other workstation meanwhile
    // Another workstation's record of 50 (quantity 1) on line A.
    const QString fifty =
        "insert into billtrack (id,prindx_id,money) values (99,1,50);"
        "insert into billtrackspbm (billtrack_id,ckbm,spbm,hh,kpje,kpsl) values (99,'W1','A',1,50,1);"
        "update prindx set kpje=kpje+50 where id=1;"
        "update billtrackspbmsumtable set kpje=kpje+50, kpsl=kpsl+1 where ckbm='W1' and spbm='A'";
    QTest::newRow("r, all that is left") << "r" << 150.0 << 3.0 << "";
    QTest::newRow("r, 按销售金额开 again") << "r" << 250.0 << 5.0 << "";
    QTest::newRow("r, the amount left, a quantity beyond") << "r" << 150.0 << 4.0 << "";
    QTest::newRow("r, all that was left, 50 invoiced meanwhile") << "r" << 150.0 << 3.0 << fifty;
    QTest::newRow("r, a negative invoice") << "r" << -40.0 << -1.0 << "";
    QTest::newRow("r, on a draft") << "r" << 80.0 << 1.0 << "update prindx set draft=1 where id=1";
    QTest::newRow("e, raised to the whole line") << "e" << 250.0 << 5.0 << "";
    QTest::newRow("e, raised above the line") << "e" << 300.0 << 6.0 << "";
    QTest::newRow("e, raised to the whole line, 50 invoiced meanwhile") << "e" << 250.0 << 5.0 << fifty;
    QTest::newRow("e, to 0") << "e" << 0.0 << 0.0 << "";
  }
  void recorded_as_entered() {
    QFETCH(QString, step);
    QFETCH(double, kpje);
    QFETCH(double, kpsl);
    QFETCH(QString, other);
    QVERIFY(ledgers::record_invoice(1, entry(1, {{"A", {100, 2}}}), QDateTime::currentDateTime()).ok);
    // The rows as the window read them, before the other workstation's step.
    const QList<QVariantMap> rows = step == "r" ? entry(1, {{"A", {kpje, kpsl}}})
                                                : with_amount(ledgers::invoice_lines(shown(1)), "A", kpje, kpsl);
    if (!other.isEmpty()) {
      const std::unique_ptr<db::Connection> session = set->second_connection("other");
      db::Transaction t(*session);
      session->lockTable("prindx");  // the header lock, then the invoices', as its invoice step does
      session->lockTable("billtrack");
      for (const QString& sql : other.split(';')) session->exec(sql);
      t.commit();
    }
    const double kpje_before = number("select kpje from prindx where id=1");
    const double kpsl_before = number("select kpsl from billtrackspbmsumtable where ckbm='W1' and spbm='A'");
    const shell::SaveResult r =
        step == "r" ? ledgers::record_invoice(1, rows, QDateTime::currentDateTime())
                    : ledgers::update_invoice(shown(1), rows);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(number("select kpje from prindx where id=1"), kpje_before + (step == "r" ? kpje : kpje - 100));
    QCOMPARE(number("select kpsl from billtrackspbmsumtable where ckbm='W1' and spbm='A'"),
             kpsl_before + (step == "r" ? kpsl : kpsl - 2));
    QCOMPARE(number("select sum(b.kpje) from billtrackspbm b, billtrack a where a.id=b.billtrack_id and a.prindx_id=1 "
                    "and b.hh=1 and b.billtrack_id<>99"),
             step == "r" ? 100 + kpje : kpje);
    QCOMPARE(broken_sums(), QString());
  }

  // What a record or an edit writes passes the save check: amounts and
  // quantities finite and within ±10^12, remarks within their column; the
  // refusal names the line and writes nothing.
  void written_values_checked_data() {
    QTest::addColumn<QString>("step");  // r record, e edit record 1
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");
    for (const char* step : {"r", "e"}) {
      const QString st = QString::fromLatin1(step);
      QTest::addRow("%s, amount 10^20", step) << st << "kpje" << QVariant(1e20) << "第1行开票金额超出范围。  ";
      QTest::addRow("%s, amount not a number", step) << st << "kpje" << QVariant(std::nan("")) << "第1行开票金额超出范围。  ";
      QTest::addRow("%s, quantity infinite", step)
          << st << "kpsl" << QVariant(HUGE_VAL) << "第1行开票数量超出范围。  ";
      QTest::addRow("%s, remark of 250 bytes", step) << st << "comment" << QVariant(QString(250, 'x'))
                                                      << "第1行备注不能超过200个字节。  ";
      QTest::addRow("%s, remark of 100 Chinese characters", step)
          << st << "comment" << QVariant(QString(100, QChar(0x4E2D))) << "";
      // At the bound, lowering what the line has invoiced.
      QTest::addRow("%s, amount -10^12", step) << st << "kpje" << QVariant(-1e12) << "";
    }
  }
  void written_values_checked() {
    QFETCH(QString, step);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    QVERIFY(ledgers::record_invoice(1, entry(1, {{"A", {100, 2}}}), QDateTime::currentDateTime()).ok);
    QList<QVariantMap> rows = step == "r" ? entry(1, {}) : ledgers::invoice_lines(shown(1));
    rows[0][field] = value;
    const QString before = test::database_text(c());
    const shell::SaveResult r =
        step == "r" ? ledgers::record_invoice(1, rows, QDateTime::currentDateTime())
                    : ledgers::update_invoice(shown(1), rows);
    QCOMPARE(r.message, message);
    QCOMPARE(r.ok, message.isEmpty());
    if (!message.isEmpty()) QCOMPARE(test::database_text(c()), before);
    QCOMPARE(broken_sums(), QString());
  }

  // The entry grid's remark cell takes no more than its column holds.
  void entry_remark_limited() {
    Tbilltraceadd add;
    add.set_values("2026-12-10", "XS-1", "4", 1);
    add.FormShow();
    ui::Grid* g = add.dxDBGrid1;
    g->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    add.show();
    QVERIFY(QTest::qWaitForWindowActive(&add));
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->fieldColumn("comment")));
    QTest::keyClick(g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && g->isAncestorOf(editor));
    editor->clear();
    QTest::keyClicks(editor, QString(250, 'x'));
    QCOMPARE(editor->text(), QString(200, 'x'));
    add.reject();
  }

  // A statement failing half way (the totals table is gone) rolls back
  // whole: recording, editing and deleting write nothing.
  void failure_writes_nothing_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("record") << "r";
    QTest::newRow("edit") << "e";
    QTest::newRow("delete") << "d";
  }
  void failure_writes_nothing() {
    QFETCH(QString, step);
    ledgers::record_invoice(1, entry(1, {{"A", {100, 2}}}), QDateTime::currentDateTime());
    c().exec("alter table billtrackspbmsumtable rename to billtrack_gone");
    const QString before = test::database_text(c());
    shell::SaveResult r;
    if (step == "r") r = ledgers::record_invoice(1, entry(1, {{"B", {50, 1}}}), QDateTime::currentDateTime());
    else if (step == "e")
      r = ledgers::update_invoice(shown(1), with_amount(ledgers::invoice_lines(shown(1)), "A", 70, 1));
    else r = ledgers::delete_invoice(shown(1));
    QVERIFY(!r.ok);
    QCOMPARE(r.message, shell::kSaveFailed);
    QCOMPARE(test::database_text(c()), before);
    c().exec("alter table billtrack_gone rename to billtrackspbmsumtable");
  }

  // A bill reversed after invoicing: its records go, its kpje is 0 and the
  // totals are the sums of the records left (another bill's included).
  void reversed_after_invoicing() {
    sales::Bill b = bill_of_four_g("XS-x");
    if (QTest::currentTestFailed()) return;
    const auto saved = sales::save_bill(b, {.partner_code = "C1", .partner_name = "客户一"});
    QVERIFY2(saved.ok, qPrintable(saved.message));
    bill(50, "W1", {{"G", 30, 3}});
    ledgers::record_invoice(saved.id, entry(saved.id, {{"G", {25, 2}}}), QDateTime::currentDateTime());
    ledgers::record_invoice(saved.id, entry(saved.id, {{"G", {-5, 0}}}), QDateTime::currentDateTime());
    ledgers::record_invoice(50, entry(50, {{"G", {30, 3}}}), QDateTime::currentDateTime());
    QCOMPARE(number("select kpje from prindx where id=?", {saved.id}), 20.0);
    const auto reversed = sales::reverse_bill(saved.id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));
    QCOMPARE(broken_sums(), QString());
    QCOMPARE(number("select kpje from prindx where id=?", {saved.id}), 0.0);
    QCOMPARE(number("select kpje from prindx where id=?", {reversed.copy_id}), 0.0);
    QCOMPARE(number("select kpje from billtrackspbmsumtable where ckbm='W1' and spbm='G'"), 30.0);
    QCOMPARE(number("select kpsl from billtrackspbmsumtable where ckbm='W1' and spbm='G'"), 3.0);
  }

  // A draft takes invoices as a posted bill does, and keeps them when it is
  // saved again as a draft and when it is posted.
  void draft_keeps_its_invoices() {
    sales::Bill b = bill_of_four_g("XS-d");
    if (QTest::currentTestFailed()) return;
    const sales::Bill held = b;
    const auto draft = sales::save_bill(b, {.draft = true, .partner_code = "C1", .partner_name = "客户一"});
    QVERIFY2(draft.ok, qPrintable(draft.message));
    QCOMPARE(number("select draft from prindx where id=?", {draft.id}), 1.0);
    const shell::SaveResult invoiced =
        ledgers::record_invoice(draft.id, entry(draft.id, {{"G", {25, 2}}}), QDateTime::currentDateTime());
    QVERIFY2(invoiced.ok, qPrintable(invoiced.message));
    QCOMPARE(number("select kpje from prindx where id=?", {draft.id}), 25.0);
    // The window still holds the draft as it read it, before the invoice.
    for (const bool again_a_draft : {true, false}) {
      sales::Bill shown = held;
      shown.header["id"] = draft.id;
      shown.header["djbh"] = b.header.value("djbh");
      shown.header["kpje"] = 0.0;
      const auto saved = sales::save_bill(shown, {.draft = again_a_draft, .finishing_draft = true,
                                                  .partner_code = "C1", .partner_name = "客户一"});
      QVERIFY2(saved.ok, qPrintable(saved.message));
      QCOMPARE(number("select kpje from prindx where id=?", {draft.id}), 25.0);
      QCOMPARE(broken_sums(), QString());
    }
    QCOMPARE(number("select draft from prindx where id=?", {draft.id}), 0.0);
  }

  // 销售开票查询: the period's sales documents with their invoiced and
  // not-yet-invoiced amounts; 已开完票单据 keeps those with nothing left,
  // 未红冲的单据 drops reversed ones, a partner narrows the list.
  void query_filters_data() {
    QTest::addColumn<int>("settled");
    QTest::addColumn<int>("reversed");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("all") << 0 << 0 << "" << QStringList{"XS-1", "XS-2", "XS-4"};
    QTest::newRow("not fully invoiced") << 1 << 0 << "" << QStringList{"XS-1", "XS-4"};
    QTest::newRow("fully invoiced") << 2 << 0 << "" << QStringList{"XS-2"};
    QTest::newRow("not reversed") << 0 << 1 << "" << QStringList{"XS-1", "XS-2"};
    QTest::newRow("reversed") << 0 << 2 << "" << QStringList{"XS-4"};
    QTest::newRow("partner") << 0 << 0 << "C2" << QStringList{"XS-4"};
  }
  void query_filters() {
    QFETCH(int, settled);
    QFETCH(int, reversed);
    QFETCH(QString, partner);
    QFETCH(QStringList, numbers);
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C2','客户二')");
    bill(4, "W1", {{"A", 10, 1}}, 1);
    c().exec("update prindx set dwbm='C2' where id=4");
    bill(5, "W1", {{"A", 10, 1}}, 0, 1);                 // a draft
    bill(6, "W1", {{"A", 10, 1}});                       // outside the period
    c().exec("update prindx set rq=? where id=6", {db::date_text(QDate(2026, 11, 30))});
    bill(7, "W1", {{"A", 10, 1}});                       // partner not on file
    c().exec("update prindx set dwbm='ZZ' where id=7");
    ledgers::record_invoice(2, entry(2, {{"A", {40, 1}}}), QDateTime::currentDateTime());
    para1 = "2026-12-01";
    para2 = "2026-12-10";
    Tkpcx w;
    w.FormShow();
    QCOMPARE(w.windowTitle(), QString("销售开票查询  期间2026-12-01至2026-12-10"));
    if (!partner.isEmpty()) {
      w.partner_code = partner;
      w.filter_changed();
    }
    w.ComboBox1->setCurrentIndex(settled);
    w.ComboBox2->setCurrentIndex(reversed);
    w.filter_changed();
    QStringList got;
    for (int r = 0; r < w.list.rowCount(); ++r) got << w.list.value(r, "djbh").toString();
    QCOMPARE(got, numbers);
    if (settled == 0 && reversed == 0 && partner.isEmpty()) {
      QCOMPARE(w.dxDBGrid1->footerText("kpje"), QString("40"));
      QCOMPARE(w.dxDBGrid1->footerText("wkpje"), QString("440"));
      QCOMPARE(w.dxDBGrid1->footerText("djbh"), QString("3"));
    }
  }

  // 商品开票查询: every figure of a goods item on its first row; sales lines
  // of reversed bills never count, drafts do, each rounded to cents first; a
  // warehouse narrows both the sales and the invoiced side.
  void goods_query_warehouse_data() {
    QTest::addColumn<QString>("ckbm");
    QTest::addColumn<double>("xsje");
    QTest::addColumn<double>("xssl");
    QTest::addColumn<double>("kpje");
    QTest::addColumn<double>("kpsl");
    // Sales of A: W1 99.999 (1) + 40 (1, bill 2) + draft 7 (1), W2 50 (2); a
    // reversed W1 bill of 1000. Invoiced: W1 30 (1), W2 20 (2).
    QTest::newRow("every warehouse") << "" << 197.0 << 5.0 << 50.0 << 3.0;
    QTest::newRow("W1") << "W1" << 147.0 << 3.0 << 30.0 << 1.0;
    QTest::newRow("W2") << "W2" << 50.0 << 2.0 << 20.0 << 2.0;
  }
  void goods_query_warehouse() {
    QFETCH(QString, ckbm);
    QFETCH(double, xsje);
    QFETCH(double, xssl);
    QFETCH(double, kpje);
    QFETCH(double, kpsl);
    c().exec("delete from xsd where id=1");
    c().exec("insert into xsd (id,hh,spbm,sl,zkje) values (1,1,'A',1,99.999)");
    bill(3, "W2", {{"A", 50, 2}});
    bill(4, "W1", {{"A", 1000, 10}}, 1);
    bill(5, "W1", {{"A", 7, 1}}, 0, 1);
    QVERIFY(ledgers::record_invoice(1, entry(1, {{"A", {30, 1}}}), QDateTime::currentDateTime()).ok);
    QVERIFY(ledgers::record_invoice(3, entry(3, {{"A", {20, 2}}}), QDateTime::currentDateTime()).ok);
    Tbilltracespbm w;
    w.FormShow();
    if (!ckbm.isEmpty()) w.set_warehouse(ckbm, ckbm);
    QCOMPARE(w.list.rowCount(), 2);
    QCOMPARE(w.list.value(0, "ckbm").toString(), QString("W1"));
    const char* const fields[] = {"xsje", "xssl", "kpje", "kpsl"};
    const double want[] = {xsje, xssl, kpje, kpsl};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(db::to_double(w.list.value(0, fields[i])), want[i]);
      QCOMPARE(db::to_double(w.list.value(1, fields[i])), 0.0);
    }
    QCOMPARE(db::to_double(w.list.value(0, "wkpje")), xsje - kpje);
    QCOMPARE(w.dxDBGrid1->footerText("spmc"), QString("2"));
    // 开票金额不为0 keeps the first row; another warehouse resets it.
    w.RadioButton3->setChecked(true);
    w.radio_changed();
    QCOMPARE(w.list.rowCount(), 1);
    w.set_warehouse("W2", "W2");
    QVERIFY(w.RadioButton1->isChecked());
    QCOMPARE(w.list.rowCount(), 2);
  }

  // The goods filter narrows the rows by the goods' own attributes; on an
  // empty list 查看单据 asks for a goods item.
  void goods_query_filter_and_empty() {
    c().exec("update spbm set spgg='大号' where spbm='B'");
    ledgers::record_invoice(1, entry(1, {{"A", {30, 3}}}), QDateTime::currentDateTime());
    Tbilltracespbm w;
    w.FormShow();
    QCOMPARE(w.list.rowCount(), 3);
    shell::ConditionSet f;
    f.add("spgg", shell::Match::Contains, "大");
    w.apply_goods_filter(f);
    QCOMPARE(w.list.rowCount(), 1);
    QCOMPARE(w.list.value(0, "spbm").toString(), QString("B"));

    c().exec("delete from billtrackspbmsumtable");
    w.FormShow();
    QVERIFY(w.empty());
    shell::ScriptedPrompter p;
    w.viewClick();
    QCOMPARE(p.messages(), QStringList{"请选择一个商品"});
  }

  // The statements of recording and the two queries reach their rows through indexes.
  void statements_use_indexes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("invoiced on a document per line")
        << "select b.hh,coalesce(sum(b.kpje),0) from billtrack a,billtrackspbm b where a.id=b.billtrack_id "
           "and a.prindx_id=? group by b.hh"
        << QVariantList{1};
    QTest::newRow("every invoice line of a document, under the lock")
        << "select b.hh, b.kpje, b.kpsl, a.id from billtrack a, billtrackspbm b where a.prindx_id=? and b.billtrack_id=a.id"
        << QVariantList{1};
    QTest::newRow("the bill's lines, under the lock") << "select hh, zkje, sl from xsd where id=? order by hh"
                                                     << QVariantList{1};
    QTest::newRow("lines of a record as a list showed it")
        << "select s.* from billtrack b, billtrackspbm s where b.id=? and b.prindx_id=? and b.checktime=? "
           "and s.billtrack_id=b.id order by s.hh"
        << QVariantList{1, 1, "2026-12-12 09:30:00"};
    QTest::newRow("totals row") << "select count(*) from billtrackspbmsumtable where ckbm=? and spbm=?"
                                << QVariantList{"W1", "A"};
    QTest::newRow("sales documents of a period")
        << "select a.id,b.dwmc,a.je-a.kpje from prindx a,wldwbm b where a.dwbm=b.dwbm and a.djlx in (4,5,7,8,29) "
           "and a.rq >= ? and a.rq < ? and a.draft=0"
        << QVariantList{"2026-12-01 00:00:00", "2026-12-11 00:00:00"};
    QTest::newRow("sales lines of a goods item")
        << "select sum(c.zkje) from xsd c, prindx b where c.spbm=? and b.id=c.id and b.hcbz<>1 and b.ckbm=?"
        << QVariantList{"A", "W1"};
    QTest::newRow("invoiced totals of a goods item")
        << "select sum(s.kpje) from billtrackspbmsumtable s where s.spbm=? and s.ckbm=?" << QVariantList{"A", "W1"};
  }
  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the entry window of an
  // invoice over the record list of a bill, one line invoiced in part.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("update spbm set spmc='不锈钢合页', spgg='4寸' where spbm='A'");
    c().exec("update spbm set spmc='铜质门锁', spgg='标准' where spbm='B'");
    c().exec("update spbm set spmc='静音抽屉滑轨', spgg='45cm' where spbm='S'");
    ledgers::record_invoice(1, entry(1, {{"A", {100, 2}}}), QDateTime::currentDateTime());
    Tbilltrace* trace = shell::window<Tbilltrace>();
    trace->set_values("2026-12-10", "XS-2026-12-10-1", "4", 1);
    trace->show();
    trace->setGeometry(20, 40, 700, 420);
    QVERIFY(QTest::qWaitForWindowExposed(trace));
    Tbilltraceadd* add = shell::window<Tbilltraceadd>();
    add->set_values("2026-12-10", "XS-2026-12-10-1", "4", 1);
    add->show();
    add->setGeometry(120, 160, 960, 360);
    QVERIFY(QTest::qWaitForWindowExposed(add));
    add->activateWindow();
    add->lines.setValue(0, "kpje", 150.0);
    add->lines.setValue(0, "kpsl", 3.0);
    add->lines.setValue(1, "kpje", 100.0);
    add->lines.setValue(1, "kpsl", 2.0);
    add->lines.setValue(1, "comment", "专票");
    shots::settle(400);
    QVERIFY(shots::shoot(dir + "/Tbilltraceadd.png"));
    add->reject();
    trace->reject();
  }

  void statements_use_indexes() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
  }
};

TALLYRA_TEST_MAIN(InvoicesTest)
#include "dbtest_invoices.moc"
