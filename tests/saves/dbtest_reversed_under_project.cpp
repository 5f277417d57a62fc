// A purchase or sales document under a project, its lines taxed, saved and
// then reversed through its saves: the reversal copy stays under the
// document's project. In the purchases and sales by project the document's
// date alone shows the document on the project's row, tax included, the
// business date alone shows the copy with every figure negated, and the
// month shows both cancelling, with "其它" taking neither; the project's
// document list shows both in red. The books check agrees afterwards.
// Copies written without the project by older programs get their
// original's when the set is upgraded, at the sign-in or at the restore of
// an older backup.
#include <QtTest>

#include "ledgers/queries/tywdjcx.h"
#include "platform/db/values.h"
#include "platform/ui/dateedit.h"
#include "purchase/receipt/receipt_save.h"
#include "purchase/return/return_save.h"
#include "sales/bill/bill_save.h"
#include "sales/retail/retail_save.h"
#include "sales/return/return_save.h"
#include "schema/schema.h"
#include "shell/admin/backup.h"
#include "shell/admin/clearing.h"
#include "shell/engine/doc_rows.h"
#include "shell/frame/picker_field.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/sales/project_stats.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "views/doc_conditions.h"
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

// The purchases (side 1) or sales (2) by project over the period.
QString project_figures(db::Connection& c, int side, const QString& start, const QString& end) {
  views::StatParams p;
  p.para = {start, end, "", "", "", "", "", ""};
  p.submode = side;
  views::RowSet rows;
  views::Computed out;
  statistics::compute_project_stats(c, p, rows, out);
  return test::trade_figures(rows);
}

// 业务单据查询 of December narrowed by the project: "id:je ..." and the
// footer's sum.
QString documents_of(const QString& project) {
  sys_config.KG[12] = true;
  Tywdjcx1 d;
  d.FormShow();
  d.dxDateEdit1->setDate(QDate(2026, 12, 1));
  d.dxDateEdit2->setDate(QDate(2026, 12, 31));
  d.project->set(project, "一期");
  d.okClick();
  Tywdjcx w;
  w.take_conditions();
  QStringList out;
  for (int r = 0; r < w.list.rowCount(); ++r)
    out << w.list.value(r, "id").toString() + ":" + QString::number(db::to_double(w.list.value(r, "je")));
  return out.join(' ') + " = " + QString::number(w.total("je"));
}

// A requisition of 1 A at 5 out of W1 on `day`, numbered `djbh` while
// numbers are typed, under `project` when one is given.
shell::SaveResult requisition(int djlx, const QString& project, const QDate& day = {2026, 12, 10},
                              const QString& djbh = "LL-preview") {
  stock::StockDocument d;
  d.header = {{"djbh", djbh}, {"rq", QDateTime(day, QTime(0, 0))}, {"ckbm", "W1"}, {"zdr", "张三"}, {"djgs", "自定义"}};
  if (!project.isEmpty()) {
    d.header["project_bm"] = project;
    d.header["project_mc"] = project == "P1" ? "一期" : "二期";
  }
  d.lines << QVariantMap{{"spbm", "A"}, {"sl", 1.0}, {"dj", 5.0}, {"je", 5.0}};
  const shell::DocSpec& kind = *stock::stock_doc_spec(djlx);
  if (auto f = stock::check_stock_document(d, kind)) return {false, f->message};
  return stock::save_stock_document(d, kind);
}

// The pending receipt or issue a receipt or bill left, posted by the review.
shell::SaveResult review(int djlx, qint64 source) {
  const qint64 id = db::to_int64(
      account_db().scalar("select id from prindx where djlx=? and draft=3 and yyid=?", {djlx, source}));
  stock::StockDocument d;
  d.header = shell::read_row("select * from prindx where id=?", {id});
  d.lines = shell::read_rows(QString("select * from %1 where id=? order by hh").arg(djlx == 11 ? "ccprk" : "ccpck"),
                             {id});
  for (const shell::DocSpec* kind : stock::review_doc_specs())
    if (kind->djlx == djlx) {
      if (auto f = stock::check_stock_document(d, *kind)) return {false, f->message};
      return stock::post_pending_document(d, *kind, id);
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
  void cleanup() {
    sys_config.KG[12] = false;
    set.reset();
  }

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
    auto figures = [&](const QString& start, const QString& end) { return project_figures(c(), side, start, end); };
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

  // Under P1 a purchase return, a sales return, a retail return, a
  // requisition, a requisition return, and the pending receipt and issue of
  // a receipt and a bill, posted by the review; each reversed. An older
  // program wrote the copies without the project (and the set without the
  // upgrade's mark): December's purchases and sales by project and P1's
  // documents then keep the originals alone. Upgraded at the sign-in, or
  // restored from a backup of that time, the set shows them as this program
  // writes them. Left as they are: the copies of two requisitions numbered
  // alike by hand under P2 and P3, a copy whose original 数据清理 removed,
  // and a copy under P3 whose original has no project. A second sign-in
  // changes nothing.
  void older_copies_join_their_project_data() {
    QTest::addColumn<bool>("restored");
    QTest::newRow("upgraded at the sign-in") << false;
    QTest::newRow("restored from an older backup") << true;
  }
  void older_copies_join_their_project() {
    QFETCH(bool, restored);
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into czyxx (id,name,mm) values (7,'张三','')");
    c().exec("insert into project (bm,mc) values ('P2','二期'), ('P3','三期')");
    c().exec("update xjyhbm set qcye=1000, qmye=1000 where bm='01'");
    QList<qint64> copies;
    auto reversed = [&](const shell::SaveResult& saved, const std::function<shell::ReversalResult(qint64)>& undo) {
      QVERIFY2(saved.ok, qPrintable(saved.message));
      const shell::ReversalResult r = undo(saved.id);
      QVERIFY2(r.ok, qPrintable(r.message));
      copies << r.copy_id;
    };
    reversed(save(2), purchase::reverse_return);
    reversed(save(5), sales::reverse_sales_return);
    {
      sales::Bill b;
      b.header = priced_header("C1", "P1");
      b.header["xjyhbm"] = "01";
      b.lines = {taxed_line()};
      if (auto f = sales::check_retail(b, sales::kRetailReturnKind)) QFAIL(qPrintable(f->message));
      reversed(sales::save_retail(b, sales::kRetailReturnKind), sales::reverse_sales_return);
    }
    for (const int djlx : {9, 10})
      reversed(requisition(djlx, "P1"), [djlx](qint64 id) { return stock::reverse_stock_document(id, djlx); });
    test::book_setting("jhd_inflag", true);
    test::book_setting("xsd_outflag", true);
    for (const int source : {1, 4}) {
      const int djlx = source == 1 ? 11 : 40;
      const shell::SaveResult saved = save(source);
      QVERIFY2(saved.ok, qPrintable(saved.message));
      reversed(review(djlx, saved.id), [djlx](qint64 id) { return stock::reverse_stock_document(id, djlx); });
    }
    // Numbered alike by hand under two projects.
    sys_config.djbh_modify = true;
    for (const char* project : {"P2", "P3"})
      reversed(requisition(9, project, {2026, 12, 10}, "LL-T1"), [](qint64 id) { return stock::reverse_stock_document(id, 9); });
    sys_config.djbh_modify = false;
    const QList<qint64> alike = copies.mid(copies.size() - 2);
    // Its original cleared away.
    reversed(requisition(9, "P2", {2026, 11, 20}), [](qint64 id) { return stock::reverse_stock_document(id, 9); });
    const qint64 orphan = copies.last();
    QList<int> requisitions;  // the clean-up's box of requisitions
    for (int i = 0; i < shell::cleanup_kinds().size(); ++i)
      if (shell::cleanup_kinds()[i].djlx == 9 && !shell::cleanup_kinds()[i].order) requisitions << i;
    shell::clean_up_documents(c(), {2026, 11, 20}, {2026, 11, 20}, requisitions);
    QCOMPARE(c().scalar("select count(*) from prindx where djlx=9 and rq<?", {"2026-12-01"}).toInt(), 0);
    QCOMPARE(c().scalar("select project_bm from prindx where id=?", {orphan}).toString(), QString("P2"));
    // Its original without a project, the copy under one.
    reversed(requisition(10, ""), [](qint64 id) { return stock::reverse_stock_document(id, 10); });
    const qint64 own = copies.last();
    c().exec("update prindx set project_bm='P3', project_mc='三期' where id=?", {own});

    auto shown = [&] {
      return QStringList{project_figures(c(), 1, "2026-12-01", "2026-12-31"),
                         project_figures(c(), 2, "2026-12-01", "2026-12-31"), documents_of("P1")};
    };
    const QStringList written = shown();
    // The books check finds the numbers typed alike and the original cleared
    // away; the upgrade adds nothing to it.
    const QString checked = test::books_text(test::check_books(c()));
    // P1's documents: every copy cancels its document; the receipt and the
    // bill whose goods waited (16 each) stay.
    QVERIFY2(written[2].endsWith(" = 32"), qPrintable(written[2]));
    for (const qint64 id : copies.mid(0, 7)) QVERIFY(written[2].contains(QString(" %1:-").arg(id)));
    auto projects = [&](const QList<qint64>& ids) {
      QStringList out;
      for (const qint64 id : ids) out << c().scalar("select project_bm from prindx where id=?", {id}).toString();
      return out.join(',');
    };
    QCOMPARE(projects(alike), QString("P2,P3"));

    // As an older program left them.
    for (const qint64 id : copies)
      if (id != own) c().exec("update prindx set project_bm=null, project_mc=null where id=?", {id});
    c().execDirect("alter table prindx drop column hcxm");
    // Each sign-in opens the set afresh: no statement is prepared on the
    // tables as they were.
    const db::ConnectParams params = c().params();
    auto sign_in = [&] {
      c().close();
      QVERIFY(c().open(params));
      schema::upgrade_account_set(c());
    };
    c().close();
    QVERIFY(c().open(params));
    QVERIFY(shown() != written);
    const QString older = restored ? set->folder() + "/older.bak" : QString();
    if (restored) {
      QString why;
      QVERIFY2(shell::backup_account_set(c(), older, &why), qPrintable(why));
      const int version = test::version_before("hcxm");
      QVERIFY(version > 0);
      db::Connection f(QStringLiteral("older-file"));
      db::ConnectParams p;
      p.database = older;
      p.exclusive = true;
      QVERIFY(f.open(p));
      // The server's backup is written by this program's scripts.
      if (test::engine() == db::Engine::PostgreSQL) f.execDirect("alter table prindx drop column hcxm");
      f.exec("update backup_schema set version=?", {version});
      f.execDirect("PRAGMA journal_mode=DELETE");
    }
    sign_in();
    if (restored) {
      // The set goes on (and is brought up to date) before the older backup
      // comes back over it.
      QCOMPARE(shown(), written);
      c().exec("update prindx set project_bm=null, project_mc=null where id=?", {copies.first()});
      QString why;
      QVERIFY2(shell::restore_account_set(c(), older, &why), qPrintable(why));
    }
    QCOMPARE(shown(), written);
    QCOMPARE(projects(alike), QString(","));
    QCOMPARE(projects({orphan}), QString());
    QCOMPARE(projects({own}), QString("P3"));
    QCOMPARE(c().scalar("select count(*) from prindx where djlx=10 and project_bm is null and hcd=0").toInt(), 1);

    const QString once = test::database_text(c());
    int changes = 0;
    schema::upgrade_account_set(c(), 0, [&] { ++changes; });
    QCOMPARE(changes, 0);
    QCOMPARE(test::database_text(c()), once);
    QCOMPARE(test::books_text(test::check_books(c())), checked);
  }
};

TALLYRA_TEST_MAIN(ReversedUnderProjectTest)
#include "dbtest_reversed_under_project.moc"
