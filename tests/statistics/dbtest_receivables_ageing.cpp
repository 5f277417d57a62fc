// The partner analysis and the receivables ageing. The analysis rolls the
// current balances back by the documents after its period, counts sales and
// money received in it, and marks a receivable above a credit limit above 0;
// it is the last start-up reminder, with its own period. The ageing's widths
// are typed with their rules and relabel the periods from the one edited;
// its buckets meet at the cut-off without gap, are filled newest first with
// the rest in bucket 8, leave out drafts and documents after the cut-off,
// and add up to the receivable at the cut-off whatever order the documents
// were entered in; 确定 saves the widths even when no partner is ticked. Every
// statement is served by indexes.
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "ledgers/register.h"
#include "payments/voucher_save.h"
#include "purchase/receipt/receipt_save.h"
#include "purchase/return/return_save.h"
#include "sales/bill/bill_save.h"
#include "sales/retail/retail_save.h"
#include "sales/return/return_save.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/accounts/receivables.h"
#include "statistics/accounts/twlfx.h"
#include "statistics/accounts/tyszlfx.h"
#include "statistics/register.h"
#include "tests/shell/shots/shots.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"
#include "views/partner_box.h"

using namespace statistics;
using namespace views;

struct Doc {
  int djlx;
  const char* rq;
  double je;
  double sfje;
  int draft = 0;
  const char* dwbm = "P1";
  double yhje = 0;
};
Q_DECLARE_METATYPE(Doc)

namespace {

QString n(double v) { return text::format_mask(text::round6(v), "0.##"); }

// "ys1 … ys8 | ys0" of a row.
QString buckets(const RowSet& rows, int r) {
  QStringList b;
  for (int k = 1; k <= kAgeingPeriods; ++k) b << n(rows.number(r, QString("ys%1").arg(k)));
  return b.join(' ') + " | " + n(rows.number(r, "ys0"));
}

QString labels(const QVector<AgeingPeriod>& periods) {
  QStringList out;
  for (const AgeingPeriod& p : periods) out << p.mc;
  return out.join(',');
}

// The documents the saves post for the partner P1 out of W1: goods A at 20
// bought, at 100 sold, dated `rq`, paid `sfje` at once with `yhje` off.
QVariantMap saved_line(double sl, double price, double sll = 0) {
  const double je = sl * price;
  return {{"spbm", "A"}, {"spmc", "商品A"}, {"sl", sl},   {"dj", price},   {"je", je},
          {"zk", 1.0},   {"zkdj", price},   {"zkje", je}, {"sll", sll},    {"sj", je * sll / 100},
          {"hsdj", price * (1 + sll / 100)}, {"hsje", je * (1 + sll / 100)}, {"yyid", 0}, {"yyhh", 0},
          {"cbjj", 20.0}, {"ckbm", "W1"}};
}
QVariantMap saved_header(const char* rq, double sfje, double yhje) {
  const QDateTime day(QDate::fromString(rq, "yyyy-MM-dd"), QTime(0, 0));
  return {{"djbh", "preview"}, {"rq", day},      {"skrq", day},        {"dwbm", "P1"},     {"ckbm", "W1"},
          {"xjyhbm", "01"},    {"sfje", sfje},  {"yhje", yhje},       {"zdr", "张三"},    {"djgs", "自定义"},
          {"jsr", QString()},  {"bmbm", QString()}};
}
shell::SaveResult saved_receipt(const char* rq, double sl, double sfje, double yhje) {
  purchase::Receipt r{saved_header(rq, sfje, yhje), {saved_line(sl, 20)}};
  if (auto f = purchase::check_receipt(r)) return {false, f->message};
  return purchase::save_receipt(r, {.partner_name = "单位P1"});
}
shell::SaveResult saved_bill(const char* rq, double sl, double sfje, double yhje) {
  sales::Bill b{saved_header(rq, sfje, yhje), {saved_line(sl, 100)}};
  sales::fill_bill(b);
  return sales::save_bill(b, {.partner_code = "P1", .partner_name = "单位P1"});
}
shell::SaveResult saved_voucher(int djlx, const char* rq, double sfje, double yhje) {
  const payments::VoucherKind& kind = djlx == 3 ? payments::payment_voucher() : payments::receipt_voucher();
  payments::Voucher v{saved_header(rq, sfje, yhje), {}};
  if (auto f = payments::check_voucher(kind, v.header)) return {false, f->message};
  return payments::save_voucher(kind, v);
}
shell::SaveResult saved_retail(const char* rq) {
  sales::Bill b{saved_header(rq, 0, 0), {saved_line(1, 100, 17)}};
  if (auto f = sales::check_retail(b, sales::kRetailKind)) return {false, f->message};
  return sales::save_retail(b, sales::kRetailKind);
}
shell::SaveResult saved_sales_return(const char* rq, double sfje) {
  sales::Bill b{saved_header(rq, sfje, 0), {saved_line(1, 100)}};
  if (auto f = sales::check_sales_return(b)) return {false, f->message};
  return sales::save_sales_return(b, {.partner_code = "P1", .partner_name = "单位P1"});
}
shell::SaveResult saved_purchase_return(const char* rq, double sfje) {
  purchase::ReturnDocument r{saved_header(rq, sfje, 0), {saved_line(1, 20)}};
  if (auto f = purchase::check_return(r)) return {false, f->message};
  return purchase::save_return(r, {.partner_name = "单位P1"});
}

QString width_list(const QVector<AgeingPeriod>& periods) {
  QStringList out;
  for (const AgeingPeriod& p : periods) out << QString::number(p.ts);
  return out.join(',');
}

}  // namespace

class ReceivablesAgeingTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  qint64 nextId = 1;
  db::Connection& c() { return set->db(); }

  void partner(const QString& dwbm, double qmys, double qmyf, int ysksx = 0, int zz = 0) {
    c().exec("insert into wldwbm (dwbm,dwmc,qmys,qmyf,ysksx,zz) values (?,?,?,?,?,?)",
             {dwbm, "单位" + dwbm, qmys, qmyf, ysksx, zz});
  }
  void doc(const Doc& d) {
    const qint64 id = nextId++;
    c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,yhje,sfje,kpje,ye,draft,hcbz) "
             "values (?,?,?,?,?,'',?,?,?,0,0,?,0)",
             {id, db::date_text(QDate::fromString(d.rq, "yyyy-MM-dd")), QString(d.dwbm), QString("D-%1").arg(id),
              d.djlx, d.je, d.yhje, d.sfje, d.draft});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    load_settings();
    login_date = QDateTime(QDate(2010, 3, 31), QTime(0, 0));
    shell::set_current_rights(shell::all_rights());
    nextId = 1;
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    sys_config.KG[18] = false;
    para1.clear();
    para2.clear();
    set.reset();
  }

  // ---------------------------------------------------------------- widths

  // A width typed for one period: out of range or empty becomes 1, 0 stays,
  // anything not a whole number is refused; the labels of that period and
  // the later ones are written from the running sum, those before it are
  // left as they were; the save writes the changed rows and they read back.
  void widths_data() {
    QTest::addColumn<int>("period");  // 1 … 8
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("ts");
    QTest::addColumn<QString>("mc");
    const QString seeded = "30,30,30,90,180,365,730,0";
    QTest::newRow("period 1 as seeded")
        << 1 << "30" << true << seeded
        << "1至30天,31至60天,61至90天,91至180天,181至360天,361至725天,726至1455天,1456天以上";
    QTest::newRow("period 3 to 0") << 3 << "0" << true << "30,30,0,90,180,365,730,0"
                                   << "旧1,旧2,61至60天,61至150天,151至330天,331至695天,696至1425天,1426天以上";
    QTest::newRow("above 10000") << 1 << "10001" << true << "1,30,30,90,180,365,730,0"
                                 << "1至1天,2至31天,32至61天,62至151天,152至331天,332至696天,697至1426天,1427天以上";
    QTest::newRow("10000 kept") << 7 << "10000" << true << "30,30,30,90,180,365,10000,0"
                                << "旧1,旧2,旧3,旧4,旧5,旧6,726至10725天,10726天以上";
    QTest::newRow("below 0") << 2 << "-5" << true << "30,1,30,90,180,365,730,0"
                             << "旧1,31至31天,32至61天,62至151天,152至331天,332至696天,697至1426天,1427天以上";
    QTest::newRow("emptied") << 8 << "" << true << "30,30,30,90,180,365,730,1"
                             << "旧1,旧2,旧3,旧4,旧5,旧6,旧7,1456天以上";
    QTest::newRow("not whole") << 4 << "1.5" << false << "30,30,30,90,180,365,730,0" << "旧1,旧2,旧3,旧4,旧5,旧6,旧7,旧8";
    QTest::newRow("not a number") << 4 << "abc" << false << "30,30,30,90,180,365,730,0"
                                  << "旧1,旧2,旧3,旧4,旧5,旧6,旧7,旧8";
  }
  void widths() {
    QFETCH(int, period);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, ts);
    QFETCH(QString, mc);
    QVector<AgeingPeriod> periods = read_ageing_periods(c());
    QCOMPARE(periods.size(), kAgeingPeriods);
    QCOMPARE(width_list(periods), QString("30,30,30,90,180,365,730,0"));
    // Labels the edit must not touch are told apart from rewritten ones.
    for (int k = 0; k < periods.size(); ++k) periods[k].mc = QString("旧%1").arg(k + 1);
    save_ageing_periods(c(), periods);
    QCOMPARE(edit_ageing_width(periods, period - 1, typed), accepted);
    QCOMPARE(width_list(periods), ts);
    QCOMPARE(labels(periods), mc);
    QCOMPARE(save_ageing_periods(c(), periods), accepted ? 8 - (period - 1) : 0);
    const QVector<AgeingPeriod> again = read_ageing_periods(c());
    QCOMPARE(width_list(again), ts);
    QCOMPARE(labels(again), mc);
  }

  // ---------------------------------------------------------------- ageing

  // Cut-off 2010-03-31 with the seeded widths: bucket 1 is 03-01 … 03-31,
  // bucket 2 01-29 … 02-28, bucket 3 12-29 … 01-28.
  void ageing_data() {
    QTest::addColumn<double>("qmys");  // the net receivable now
    QTest::addColumn<QVector<Doc>>("docs");
    QTest::addColumn<QString>("expected");  // ys1 … ys8 | ys0
    using D = QVector<Doc>;
    QTest::newRow("bucket 1 from its first day") << 100.0 << D{{4, "2010-03-01", 100, 0}} << "100 0 0 0 0 0 0 0 | 0";
    QTest::newRow("bucket 1 on the cut-off") << 100.0 << D{{4, "2010-03-31", 100, 0}} << "100 0 0 0 0 0 0 0 | 0";
    QTest::newRow("bucket 2 the day before") << 100.0 << D{{4, "2010-02-28", 100, 0}} << "0 100 0 0 0 0 0 0 | 0";
    QTest::newRow("bucket 2 from its first day") << 100.0 << D{{4, "2010-01-29", 100, 0}} << "0 100 0 0 0 0 0 0 | 0";
    QTest::newRow("bucket 3 the day before") << 100.0 << D{{4, "2010-01-28", 100, 0}} << "0 0 100 0 0 0 0 0 | 0";
    QTest::newRow("newest first") << 1000.0 << D{{4, "2010-03-10", 600, 0}, {4, "2010-02-10", 700, 0}}
                                   << "600 400 0 0 0 0 0 0 | 0";
    QTest::newRow("the rest in bucket 8") << 1500.0 << D{{4, "2010-03-10", 600, 0}, {4, "2010-02-10", 700, 0}}
                                          << "600 700 0 0 0 0 0 200 | 0";
    QTest::newRow("a bucket of the other sign dropped")
        << 500.0 << D{{4, "2010-03-05", 300, 0}, {6, "2010-03-10", 0, 500}, {4, "2010-02-10", 700, 0}}
        << "0 500 0 0 0 0 0 0 | 0";
    QTest::newRow("after the cut-off") << 600.0 << D{{4, "2010-03-10", 400, 0}, {4, "2010-04-01", 300, 100}}
                                       << "400 0 0 0 0 0 0 0 | 200";
    QTest::newRow("a draft") << 100.0 << D{{4, "2010-03-10", 500, 0, 1}} << "0 0 0 0 0 0 0 100 | 0";
    QTest::newRow("nothing in the window") << 100.0 << D{{4, "2005-01-01", 100, 0}} << "0 0 0 0 0 0 0 100 | 0";
    QTest::newRow("older than bucket 7, entered later")
        << 1000.0 << D{{4, "2010-03-10", 600, 0}, {4, "2001-01-01", 400, 0}} << "600 0 0 0 0 0 0 400 | 0";
    QTest::newRow("after the cut-off, entered first")
        << 700.0 << D{{4, "2010-04-01", 300, 0}, {4, "2010-03-10", 400, 0}} << "400 0 0 0 0 0 0 0 | 300";
    QTest::newRow("first days of bucket 7, entered first")
        << 500.0 << D{{4, "2006-04-01", 200, 0}, {4, "2010-03-10", 300, 0}} << "300 0 0 0 0 0 200 0 | 0";
    QTest::newRow("net payable") << -400.0 << D{{1, "2010-03-10", 200, 0}, {1, "2010-02-10", 300, 0}}
                                 << "-200 -200 0 0 0 0 0 0 | 0";
    QTest::newRow("net payable beyond the documents")
        << -600.0 << D{{1, "2010-03-10", 200, 0}, {4, "2010-02-10", 300, 0}} << "-200 0 0 0 0 0 0 -400 | 0";
    // A discount is off what the bill or the purchase receipt raised: the
    // buckets hold what is owed of it, the rest of an older balance in 8.
    QTest::newRow("a discounted bill in a bucket")
        << 1050.0 << D{{4, "2010-03-20", 1000, 0, 0, "P1", 50}} << "950 0 0 0 0 0 0 100 | 0";
    QTest::newRow("a discounted bill after the cut-off")
        << 1050.0 << D{{4, "2010-04-01", 1000, 0, 0, "P1", 50}} << "0 0 0 0 0 0 0 100 | 950";
    QTest::newRow("a discounted purchase receipt in a bucket")
        << -480.0 << D{{1, "2010-03-20", 600, 100, 0, "P1", 20}} << "-480 0 0 0 0 0 0 0 | 0";
    QTest::newRow("a discounted purchase receipt after the cut-off")
        << -580.0 << D{{1, "2010-04-01", 600, 100, 0, "P1", 20}} << "0 0 0 0 0 0 0 -100 | -480";
    // A voucher stores its payment less the discount, and moved the balance by that.
    QTest::newRow("a receipt with a discount")
        << 520.0 << D{{4, "2010-02-10", 1000, 0}, {6, "2010-03-20", 480, 480, 0, "P1", 20}}
        << "0 520 0 0 0 0 0 0 | 0";
  }
  void ageing() {
    QFETCH(double, qmys);
    QFETCH(QVector<Doc>, docs);
    QFETCH(QString, expected);
    partner("P1", qmys >= 0 ? qmys : 0, qmys < 0 ? -qmys : 0);
    partner("P2", 999, 0);  // not chosen
    for (const Doc& d : docs) doc(d);
    RowSet rows;
    QStringList titles;
    receivables_ageing(c(), QDate(2010, 3, 31), {"P1"}, rows, &titles);
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.code(0), QString("P1"));
    QCOMPARE(buckets(rows, 0), expected);
    QCOMPARE(n(rows.number(0, "yshj")), n(qmys - rows.number(0, "ys0")));
    QCOMPARE(titles.first(), QString("1至30天"));
  }

  // Each kind by what its save moved the balance by, the discount taken off a
  // sales bill's and a purchase receipt's amount only (a voucher's sfje is
  // stored net of it) and retail counting nothing: in bucket 1 of the ageing
  // (a net receivable of exactly the document's effect lies there whole) and
  // rolled back by the analysis.
  void net_rule_data() {
    QTest::addColumn<int>("djlx");
    QTest::addColumn<double>("effect");  // of je 100, sfje 30, yhje 5
    const struct {
      int djlx;
      double effect;
    } kinds[] = {{1, -65}, {2, 70}, {3, 30},  {4, 65},   {5, -70}, {6, -30}, {7, 0},
                 {8, 0},   {24, -70}, {25, 70}, {26, 70}, {27, -70}, {29, 70}};
    for (const auto& k : kinds) QTest::addRow("kind %d", k.djlx) << k.djlx << k.effect;
  }
  void net_rule() {
    QFETCH(int, djlx);
    QFETCH(double, effect);
    partner("P1", effect > 0 ? effect : 0, effect < 0 ? -effect : 0);
    doc({djlx, "2010-03-10", 100, 30});
    c().exec("update prindx set yhje=5");
    RowSet rows;
    receivables_ageing(c(), QDate(2010, 3, 31), {"P1"}, rows);
    QCOMPARE(buckets(rows, 0), n(effect) + " 0 0 0 0 0 0 0 | 0");
    partner_analysis(c(), "2010-02-01", "2010-02-28", rows);
    QCOMPARE(n(rows.number(0, "ysk")) + "/" + n(rows.number(0, "yfk")), QString("0/0"));
  }

  // Documents posted by their own saves, a discount on most: in March a
  // purchase receipt and a discounted bill, then one document after March.
  // The analysis of March and the ageing at the end of March give the
  // balance the books held then; the ageing at the later document's date
  // gives the one they hold now.
  void saved_documents_data() {
    QTest::addColumn<QString>("later");
    for (const char* later : {"discounted bill", "discounted purchase receipt", "receipt with a discount",
                              "payment with a discount", "taxed retail bill", "sales return", "purchase return",
                              "the March bill reversed"})
      QTest::newRow(later) << QString(later);
  }
  void saved_documents() {
    QFETCH(QString, later);
    using namespace stocktest;
    test::book_setting("okflag", true);
    min_rq = QDateTime(QDate(2010, 1, 1), QTime(0, 0));
    min_rq2 = QDateTime();
    login_date = QDateTime(QDate(2010, 4, 20), QTime(0, 0));
    add_goods("A", kAverage);
    add_warehouse("W1");
    c().exec("insert into xjyhbm (bm,mc) values ('01','现金')");
    partner("P1", 0, 0);
    const auto balance = [this] { return n(db::to_double(c().scalar("select qmys-qmyf from wldwbm where dwbm='P1'"))); };
    QVERIFY(saved_receipt("2010-03-10", 20, 0, 0).ok);  // a payable of 400
    const shell::SaveResult bill = saved_bill("2010-03-12", 5, 100, 20);
    QVERIFY2(bill.ok, qPrintable(bill.message));
    const QString march = balance();
    QCOMPARE(march, QString("-20"));

    shell::SaveResult s;
    if (later == "discounted bill") s = saved_bill("2010-04-10", 1, 10, 5);
    else if (later == "discounted purchase receipt") s = saved_receipt("2010-04-10", 2, 10, 3);
    else if (later == "receipt with a discount") s = saved_voucher(6, "2010-04-10", 50, 5);
    else if (later == "payment with a discount") s = saved_voucher(3, "2010-04-10", 50, 5);
    else if (later == "taxed retail bill") s = saved_retail("2010-04-10");
    else if (later == "sales return") s = saved_sales_return("2010-04-10", 30);
    else if (later == "purchase return") s = saved_purchase_return("2010-04-10", 5);
    else {
      const shell::ReversalResult r = sales::reverse_bill(bill.id);
      s = {r.ok, r.message};
    }
    QVERIFY2(s.ok, qPrintable(s.message));
    const QString now = balance();
    QVERIFY(later == "taxed retail bill" || now != march);

    RowSet rows;
    partner_analysis(c(), "2010-03-01", "2010-03-31", rows);
    QCOMPARE(n(rows.number(0, "ysk") - rows.number(0, "yfk")), march);
    receivables_ageing(c(), QDate(2010, 3, 31), {"P1"}, rows);
    QCOMPARE(n(rows.number(0, "yshj")), march);
    QCOMPARE(buckets(rows, 0).section(" | ", 0, 0), QString("-20 0 0 0 0 0 0 0"));
    receivables_ageing(c(), QDate(2010, 4, 30), {"P1"}, rows);
    QCOMPARE(n(rows.number(0, "yshj")), now);
    QCOMPARE(n(rows.number(0, "ys0")), QString("0"));
  }

  // ---------------------------------------------------------------- conditions

  // 确定 with no partner ticked says so and keeps the window, the widths
  // saved all the same; with partners ticked the ageing shows them alone,
  // its columns titled by the periods and its caption the cut-off.
  void conditions() {
    statistics::register_windows();
    partner("P1", 100, 0);
    partner("P2", 200, 0);
    partner("P3", 300, 0);
    doc({4, "2010-03-20", 100, 0, 0, "P1"});
    Tyszlfx* w = shell::window<Tyszlfx>();
    w->FormShow();
    QCOMPARE(w->dxDateEdit1->date(), QDate(2010, 3, 31));
    QCOMPARE(w->ADOQuery2.rowCount(), 3);
    QVERIFY(w->periods.setData(w->periods.index(0, 1), "20"));
    QVERIFY(!w->periods.setData(w->periods.index(0, 0), "x"));  // the label is not typed
    {
      shell::ScriptedPrompter p;
      QVERIFY(!w->ok());
      QCOMPARE(p.messages(), QStringList{"请选择往来单位。  "});
    }
    QCOMPARE(width_list(read_ageing_periods(c())), QString("20,30,30,90,180,365,730,0"));
    QCOMPARE(labels(read_ageing_periods(c())).section(',', 0, 1), QString("1至20天,21至50天"));

    w->tick_all(true);
    w->toggle(1);  // P2 out
    QCOMPARE(w->ticked(), (QSet<QString>{"P1", "P3"}));
    w->dxDateEdit1->setDate(QDate(2010, 3, 25));
    QString seen;
    test::ModalScript script;
    script.on("Tyszlfx1", [&](QWidget* d) {
      auto* a = static_cast<Tyszlfx1*>(d);
      QStringList rows;
      for (int r = 0; r < a->rows().rowCount(); ++r) rows << a->rows().code(r) + ":" + buckets(a->rows(), r);
      seen = a->windowTitle() + "|" + a->dxDBGrid1->model()->headerData(2, Qt::Horizontal).toString() + "|" +
             a->computed().printVars.value(0).value + "|" + rows.join(';');
      a->reject();
    });
    QVERIFY(w->ok());
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(seen, QString("帐龄分析 截止日期2010-03-25|1至20天|截止日期2010-03-25|"
                           "P1:100 0 0 0 0 0 0 0 | 0;P3:0 0 0 0 0 0 0 300 | 0"));
    // Ticks are never written; each showing starts with none.
    w->FormShow();
    QVERIFY(w->ticked().isEmpty());
    QCOMPARE(w->dxDateEdit1->date(), QDate(2010, 3, 25));
  }

  // ---------------------------------------------------------------- analysis

  void analysis_data() {
    QTest::addColumn<double>("qmys");
    QTest::addColumn<double>("qmyf");
    QTest::addColumn<int>("ysksx");
    QTest::addColumn<QVector<Doc>>("docs");
    QTest::addColumn<QString>("expected");  // xsje hkje ysk yfk zz
    using D = QVector<Doc>;
    QTest::newRow("a sale after the period rolled back")
        << 1000.0 << 0.0 << 0 << D{{4, "2010-04-10", 300, 100}} << "0 0 800 0 0";
    QTest::newRow("net payable") << 100.0 << 400.0 << 0 << D{} << "0 0 0 300 0";
    QTest::newRow("no limit") << 9000.0 << 0.0 << 0 << D{} << "0 0 9000 0 0";
    QTest::newRow("at the limit") << 500.0 << 0.0 << 500 << D{} << "0 0 500 0 0";
    QTest::newRow("just above the limit") << 500.01 << 0.0 << 500 << D{} << "0 0 500.01 0 1";
    QTest::newRow("at the limit once rolled back")
        << 700.0 << 0.0 << 500 << D{{4, "2010-04-01", 300, 100}} << "0 0 500 0 0";
    QTest::newRow("retail return and a receipt")
        << 0.0 << 0.0 << 0 << D{{8, "2010-03-05", 50, 50}, {6, "2010-03-06", 999, 30}} << "-50 -20 0 0 0";
    QTest::newRow("sales, retail and consignment")
        << 0.0 << 0.0 << 0 << D{{4, "2010-03-01", 100, 40}, {7, "2010-03-31", 30, 30}, {29, "2010-03-15", 20, 0}}
        << "150 70 0 0 0";
    QTest::newRow("before the period, drafts and other partners")
        << 0.0 << 0.0 << 0
        << D{{4, "2010-02-28", 100, 40}, {4, "2010-03-10", 100, 40, 1}, {4, "2010-03-10", 100, 40, 0, "P2"},
             {4, "2010-04-10", 100, 0, 1}}
        << "0 0 0 0 0";
    // Owing nothing at the end of March: what a later document's save moved
    // the balance by is taken back, a discount with it.
    QTest::newRow("a discounted bill after the period")
        << 950.0 << 0.0 << 0 << D{{4, "2010-04-10", 1000, 0, 0, "P1", 50}} << "0 0 0 0 0";
    QTest::newRow("a discounted purchase receipt after the period")
        << 0.0 << 480.0 << 0 << D{{1, "2010-04-10", 600, 100, 0, "P1", 20}} << "0 0 0 0 0";
    QTest::newRow("a receipt with a discount after the period")
        << 20.0 << 0.0 << 0 << D{{6, "2010-04-10", 480, 480, 0, "P1", 20}} << "0 0 500 0 0";
    QTest::newRow("a retail bill with a discount after the period")
        << 300.0 << 0.0 << 0 << D{{7, "2010-04-10", 117, 100, 0, "P1", 17}} << "0 0 300 0 0";
    // Inside the period the sales keep the bill's amount.
    QTest::newRow("a discounted bill in the period")
        << 750.0 << 0.0 << 0 << D{{4, "2010-03-10", 1000, 200, 0, "P1", 50}} << "1000 200 750 0 0";
  }
  void analysis() {
    QFETCH(double, qmys);
    QFETCH(double, qmyf);
    QFETCH(int, ysksx);
    QFETCH(QVector<Doc>, docs);
    QFETCH(QString, expected);
    partner("P1", qmys, qmyf, ysksx);
    partner("P2", 0, 0);
    partner("P9", 0, 0, 0, 1);  // out of use
    for (const Doc& d : docs) doc(d);
    RowSet rows;
    partner_analysis(c(), "2010-03-01", "2010-03-31", rows);
    QCOMPARE(rows.rowCount(), 2);
    QStringList got;
    for (const char* f : {"xsje", "hkje", "ysk", "yfk", "zz"}) got << n(rows.number(0, f));
    QCOMPARE(got.join(' '), expected);
  }

  // The window: the reminder's empty period, the filters over the computed
  // rows, and 期间 computing again (a mark going with the receivable).
  void analysis_window() {
    statistics::register_windows();
    partner("P1", 800, 0, 500);
    partner("P2", 100, 0);
    doc({4, "2010-03-10", 100, 0});
    doc({4, "2010-04-10", 400, 0});
    sys_config.KG[18] = true;
    para1 = "2010-03-01";
    para2 = "x";
    QString caption;
    {
      test::ModalScript script(3000);
      script.on("Twlfx", [&](QWidget* d) {
        caption = d->windowTitle();
        static_cast<QDialog*>(d)->reject();
      });
      shell::run_startup_reminders();
      QVERIFY(script.done());
    }
    QCOMPARE(caption, "客户往来分析 期间2007-01-01至" + QDate::currentDate().toString("yyyy-MM-dd"));

    para1 = "2010-03-01";
    para2 = "2010-03-31";
    Twlfx* w = shell::window<Twlfx>();
    w->FormShow();
    auto shown = [w] {
      QStringList out;
      for (int r : w->shown_rows()) out << w->rows().code(r) + "=" + n(w->rows().number(r, "ysk")) + "/" +
                                             n(w->rows().number(r, "zz"));
      return out.join(',');
    };
    QCOMPARE(shown(), QString("P1=400/0,P2=100/0"));
    w->RadioButton2->setChecked(true);
    QCOMPARE(shown(), QString("P2=100/0"));
    w->RadioButton3->setChecked(true);
    w->partner->set_partner("P2", "单位P2");
    QCOMPARE(shown(), QString());
    w->RadioButton1->setChecked(true);
    QCOMPARE(shown(), QString("P2=100/0"));
    // 往来明细 hands the picked period and the row's partner to the ledger;
    // 单位详情 the partner to its record, for viewing.
    QString handed;
    register_window_show("Txzrq1", [] {
      result1 = "2010-01-01";
      result2 = "2010-02-28";
      result3 = "ys";
      result_flag = 3;
    });
    register_window_show("Tysyfmxz", [&] { handed = QStringList{para1, para2, para3, para4, para5}.join(' '); });
    QVERIFY(w->ledger());
    QCOMPARE(handed, QString("2010-01-01 2010-02-28 P2 ys mx"));
    register_window_show("Twldwbm1", [&] { handed = QString::number(open_mode) + " " + para1; });
    QVERIFY(w->details());
    QCOMPARE(handed, QString("3 P2"));
    w->partner->set_partner("", "");
    QCOMPARE(w->dxDBGrid1->footerText("xsje"), QString("100"));
    QCOMPARE(w->computed().printKey, QString("wlfx"));
    QCOMPARE(w->computed().printVars.value(0).value, QString("期间2010-03-01至2010-03-31"));

    // 期间 to the end of April: the later bill is inside, P1 over its limit;
    // back to March and the mark goes.
    w->RadioButton2->setChecked(true);
    register_window_show("Txzrq", [] {
      result1 = "2010-03-01";
      result2 = "2010-04-30";
      result_flag = 2;
    });
    QVERIFY(w->period());
    QCOMPARE(shown(), QString("P1=800/1,P2=100/0"));  // the filters start again
    QVERIFY(w->RadioButton1->isChecked() && w->partner->code().isEmpty());
    para2 = "2010-03-31";
    w->FormShow();
    QCOMPARE(shown(), QString("P1=400/0,P2=100/0"));
  }

  // The reminder shows the analysis only with the receivables right.
  void analysis_reminder_right() {
    statistics::register_windows();
    sys_config.KG[18] = true;
    shell::OperatorRights r = shell::all_rights();
    r.bz[14] = false;
    shell::set_current_rights(r);
    bool shown = false;
    test::ModalScript script(1500);
    script.on("Twlfx", [&](QWidget* d) {
      shown = true;
      static_cast<QDialog*>(d)->reject();
    });
    shell::run_startup_reminders();
    QVERIFY(!shown);
  }

  // The documents' statement of both is served by indexes.
  void index_plans() {
    const qint64 id = 1;
    const QVector<DateSpan> spans = {{QDate(2010, 3, 1), QDate(2010, 3, 31)}, {QDate(2010, 4, 1), QDate()}};
    const Source s = span_source(4, id, spans);
    QCOMPARE(test::full_scan_in_plan(c(), s.sql, s.values), QString());
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the ageing of a few
  // partners.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    statistics::register_windows();
    const char* names[] = {"杭州明达贸易有限公司", "宁波海风电器商行", "绍兴东湖纺织品公司", "温州南门五金店",
                           "嘉兴禾丰农资公司"};
    for (int i = 0; i < 5; ++i) {
      const QString code = QString("P%1").arg(i + 1);
      partner(code, 3000 + 2150 * i, 0);
      c().exec("update wldwbm set dwmc=? where dwbm=?", {QString(names[i]), code});
      const char* dates[] = {"2010-03-20", "2010-02-15", "2009-12-30", "2009-10-01", "2009-05-05", "2008-09-09"};
      for (int k = 0; k < 6; ++k)
        if ((i + k) % 3 != 2) doc({4, dates[k], 800.0 + 310 * k + 95 * i, 0, 0, qPrintable(code)});
    }
    Tyszlfx* conditions = shell::window<Tyszlfx>();
    conditions->FormShow();
    conditions->tick_all(true);
    Tyszlfx1* w = shell::window<Tyszlfx1>();
    w->resize(1400, 500);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    shots::settle(500);
    QVERIFY(shots::shoot(dir + "/Tyszlfx1.png"));
    w->reject();
  }
};

TALLYRA_TEST_MAIN(ReceivablesAgeingTest)
#include "dbtest_receivables_ageing.moc"
