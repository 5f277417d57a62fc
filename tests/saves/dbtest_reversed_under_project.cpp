// A purchase or sales document under a project, its lines taxed, saved and
// then reversed through its saves: the reversal copy stays under the
// document's project. In the purchases and sales by project the document's
// date alone shows the document on the project's row, tax included, the
// business date alone shows the copy with every figure negated, and the
// month shows both cancelling, with "其它" taking neither; the project's
// document list shows both in red. The books check agrees afterwards.
#include <QtTest>

#include "purchase/receipt/receipt_save.h"
#include "purchase/return/return_save.h"
#include "sales/bill/bill_save.h"
#include "sales/return/return_save.h"
#include "shell/engine/doc_rows.h"
#include "shell/shared_state.h"
#include "statistics/sales/project_stats.h"
#include "tests/purchase/purchase_books.h"
#include "tests/statistics/trade_figures.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"

using namespace stocktest;

namespace {

QVariantMap priced_line(double sl, double price) {
  return {{"spbm", "A"},  {"spmc", "商品A"}, {"sl", sl},           {"dj", price},   {"je", sl * price},
          {"zk", 1.0},    {"zkdj", price},  {"zkje", sl * price}, {"hsdj", price}, {"hsje", sl * price},
          {"ph", QString()}, {"yyid", 0},   {"yyhh", 0},          {"cbjj", 5.0}};
}

// 2 A at 8 with 13 % tax: 16 before tax, 2.08 tax, 18.08 with it.
QVariantMap taxed_line() {
  QVariantMap l = priced_line(2, 8);
  l["sll"] = 13.0;
  l["sj"] = 2.08;
  l["hsdj"] = 9.04;
  l["hsje"] = 18.08;
  return l;
}

// A header of 2026-12-10 into or out of W1, under `project` when one is given.
QVariantMap priced_header(const QString& partner, const QString& project, const QDate& day = {2026, 12, 10}) {
  const QDateTime rq(day, QTime(0, 0));
  QVariantMap h{{"djbh", "preview"}, {"rq", rq},          {"skrq", rq},   {"dwbm", partner},
                {"ckbm", "W1"},      {"xjyhbm", QString()}, {"sfje", 0.0}, {"yhje", 0.0},
                {"zdr", "张三"},     {"djgs", "自定义"},    {"jsr", QString()}, {"bmbm", QString()}};
  if (!project.isEmpty()) {
    h["project_bm"] = project;
    h["project_mc"] = "一期";
  }
  return h;
}

shell::SaveResult receive(const QVariantMap& header, const QVariantMap& line) {
  purchase::Receipt r;
  r.header = header;
  r.lines = {line};
  if (auto f = purchase::check_receipt(r)) return {false, f->message};
  return purchase::save_receipt(r, {.partner_name = "供应商一"});
}

// The document of the kind, 2 A at 8 with tax under project P1.
shell::SaveResult save(int djlx) {
  const QVariantMap line = taxed_line();
  switch (djlx) {
    case 1: return receive(priced_header("S1", "P1"), line);
    case 2: {
      purchase::ReturnDocument r;
      r.header = priced_header("S1", "P1");
      r.lines = {line};
      if (auto f = purchase::check_return(r)) return {false, f->message};
      return purchase::save_return(r, {.partner_name = "供应商一"});
    }
    case 4: {
      sales::Bill b;
      b.header = priced_header("C1", "P1");
      b.lines = {line};
      sales::fill_bill(b);
      return sales::save_bill(b, {.partner_code = "C1", .partner_name = "客户一"});
    }
    case 5: {
      sales::Bill b;
      b.header = priced_header("C1", "P1");
      b.lines = {line};
      if (auto f = sales::check_sales_return(b)) return {false, f->message};
      return sales::save_sales_return(b, {.partner_code = "C1", .partner_name = "客户一"});
    }
  }
  return {};
}

shell::ReversalResult reverse(int djlx, qint64 id) {
  switch (djlx) {
    case 1: return purchase::reverse_receipt(id);
    case 2: return purchase::reverse_return(id);
    case 4: return sales::reverse_bill(id);
    case 5: return sales::reverse_sales_return(id);
  }
  return {};
}

}  // namespace

class ReversedUnderProjectTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C1','客户一')");
    c().exec("insert into project (bm,mc) values ('P1','一期')");
    // Stock for the documents that take goods out, received before the period.
    const auto stocked = receive(priced_header("S1", {}, {2026, 11, 30}), priced_line(10, 5));
    QVERIFY2(stocked.ok, qPrintable(stocked.message));
  }
  void cleanup() { set.reset(); }

  // The row figures: quantity, average, amount, tax, average with tax and
  // amount with tax. A return counts against its side.
  void reversed_under_its_project_data() {
    QTest::addColumn<int>("djlx");
    QTest::addColumn<int>("side");  // 1 purchases, 2 sales
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("copy");
    const QString in = "P1 2 8 16 2.08 9.04 18.08";
    const QString back = "P1 -2 8 -16 -2.08 9.04 -18.08";
    QTest::newRow("purchase receipt") << 1 << 1 << in << back;
    QTest::newRow("purchase return") << 2 << 1 << back << in;
    QTest::newRow("sales bill") << 4 << 2 << in << back;
    QTest::newRow("sales return") << 5 << 2 << back << in;
  }
  void reversed_under_its_project() {
    QFETCH(int, djlx);
    QFETCH(int, side);
    QFETCH(QString, document);
    QFETCH(QString, copy);
    const auto saved = save(djlx);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    const auto reversed = reverse(djlx, saved.id);
    QVERIFY2(reversed.ok, qPrintable(reversed.message));

    // The document is dated 12-10, its copy the business date 12-12: each
    // counted on its own, then both, every row, P1 and "其它" included,
    // coming to 0.
    auto figures = [&](const QString& start, const QString& end) {
      views::StatParams p;
      p.para = {start, end, "", "", "", "", "", ""};
      p.submode = side;
      views::RowSet rows;
      views::Computed out;
      statistics::compute_project_stats(c(), p, rows, out);
      return test::trade_figures(rows);
    };
    QCOMPARE(figures("2026-12-01", "2026-12-10"), document);
    QCOMPARE(figures("2026-12-11", "2026-12-31"), copy);
    QCOMPARE(figures("2026-12-01", "2026-12-31"), QString());

    // P1's documents: the document and its copy, both reversed.
    const statistics::TradeList list = statistics::project_list("2026-12-01", "2026-12-31", "P1", side);
    db::Query q = c().run("select * from (" + list.sql + ") t order by id", list.values);
    QStringList listed;
    while (q.next())
      listed << QString::number(db::to_int64(q.value("id"))) + (q.value("hcbz").toInt() ? " 红" : "");
    QCOMPARE(listed, (QStringList{QString::number(saved.id) + " 红", QString::number(reversed.copy_id) + " 红"}));

    const QList<test::BooksViolation> v = test::check_books(c());
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }
};

TALLYRA_TEST_MAIN(ReversedUnderProjectTest)
#include "dbtest_reversed_under_project.moc"
