// No id of a document or an order is given out twice in a set. After every
// step that deletes them (数据清理 of the newest of a kind, 帐套清空, a
// deleted draft, a pending document dropped by its source's reversal, the
// orders) the next one saved is numbered above every id given before; a
// window still showing a removed one finds it gone, not the new one under
// its id; a new purchase-receipt draft keeps only the numbers typed for it.
// A backup and its restore carry what the set remembers of the ids. The
// books check agrees after every case.
#include <QtTest>

#include <functional>
#include <memory>

#include "ledgers/queries/draft_delete.h"
#include "purchase/receipt/receipt_save.h"
#include "sales/bill/bill_save.h"
#include "schema/schema.h"
#include "shell/admin/backup.h"
#include "shell/admin/clearing.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/frame/order_save.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "tests/purchase/purchase_books.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"
#include "tests/support/posted_late.h"

using namespace stocktest;

namespace {

// The day the documents a case removes are dated, the workstation's date
// (reversal copies take it too); the stock they move came in before it.
const QDateTime kDay(QDate(2026, 12, 12), QTime(0, 0));
const QDateTime kEarlier(QDate(2026, 12, 1), QTime(0, 0));
const QString kCount = "S商品序列号个数与数量不符。  ";

QVariantMap priced_line(const QString& spbm, double sl, double price, double cbjj) {
  return {{"spbm", spbm}, {"spmc", "商品" + spbm}, {"sl", sl},          {"dj", price}, {"je", sl * price},
          {"zk", 1.0},    {"zkdj", price},        {"zkje", sl * price}, {"hsdj", price}, {"hsje", sl * price},
          {"ph", QString()}, {"yyid", 0},         {"yyhh", 0},          {"cbjj", cbjj}, {"bz", QString()}};
}

QVariantMap priced_header(const QString& partner, const QDateTime& rq = kDay) {
  return {{"djbh", "preview"}, {"rq", rq},            {"skrq", rq},    {"dwbm", partner},
          {"ckbm", "W1"},      {"xjyhbm", QString()}, {"sfje", 0.0},   {"yhje", 0.0},
          {"zdr", "张三"},     {"djgs", "自定义"},    {"jsr", QString()}, {"bmbm", QString()}};
}

shell::SaveResult refused(const QString& message) {
  shell::SaveResult r;
  r.message = message;
  return r;
}

shell::SaveResult checked_receipt(purchase::Receipt r, const purchase::SaveOptions& o) {
  if (auto f = purchase::check_receipt(r)) return refused(f->message);
  return purchase::save_receipt(r, o);
}

// A purchase-receipt draft of 2 S keeping the numbers typed for it.
shell::SaveResult typed_draft(const QStringList& sns) {
  for (const QString& sn : sns)
    account_db().exec("insert into serial (vchtype,spbm,sn,update_flag,employee,djbh) values (1,'S',?,0,'7','')",
                      {sn});
  purchase::Receipt r;
  r.header = priced_header("S1");
  r.lines = {priced_line("S", 2, 10, 0)};
  return checked_receipt(r, {.draft = true, .partner_name = "供应商一"});
}

shell::SaveResult receive(const QString& spbm, double sl, const QDateTime& rq = kDay) {
  purchase::Receipt r;
  r.header = priced_header("S1", rq);
  r.lines = {priced_line(spbm, sl, 10, 0)};
  return checked_receipt(r, {.partner_name = "供应商一"});
}

// A sales bill of 3 A, saved or kept as a draft; `id` finishes that draft.
shell::SaveResult sell(bool draft = false, qint64 id = 0) {
  sales::Bill b;
  b.header = priced_header("C1");
  if (id != 0) {
    b.header["id"] = id;
    b.header["djbh"] = QStringLiteral("XS-2026-12-12-1");
  }
  b.lines = {priced_line("A", 3, 30, 10)};
  sales::fill_bill(b);
  return sales::save_bill(
      b, {.draft = draft, .finishing_draft = id != 0, .partner_code = "C1", .partner_name = "客户一"});
}

shell::SaveResult requisition() {
  stock::StockDocument d;
  d.header = {{"djbh", "preview"}, {"rq", kDay}, {"djlx", 9}, {"ckbm", "W1"}, {"zdr", "张三"}};
  d.lines = {{{"spbm", "A"}, {"sl", 3.0}, {"dj", 10.0}, {"je", 30.0}}};
  const shell::DocSpec& kind = *stock::stock_doc_spec(9);
  if (auto f = stock::check_stock_document(d, kind)) return refused(f->message);
  return stock::save_stock_document(d, kind);
}

shell::Order order_of(int djlx) {
  shell::Order o;
  o.header = {{"djbh", "DD-preview"}, {"rq", kDay},       {"dwbm", djlx == 1 ? "S1" : "C1"},
              {"zdr", "张三"},        {"zy", QString()},  {"ckbm", djlx == 1 ? QString() : "W1"}};
  o.lines = {{{"spbm", "A"}, {"sl", 2.0}, {"dj", 10.0}, {"je", 20.0}, {"hsdj", 10.0}, {"hsje", 20.0}}};
  return o;
}

shell::OrderSaveResult save_order(int djlx, shell::OrderSave how = shell::OrderSave::New, qint64 id = 0) {
  shell::Order o = order_of(djlx);
  if (id != 0) {
    o.header["id"] = id;
    o.header["djbh"] = QStringLiteral("DD-stale");
  }
  if (auto f = shell::check_order(o, "供货单位不能为空。  ")) {
    shell::OrderSaveResult r;
    r.message = f->message;
    return r;
  }
  return shell::save_order(*shell::find_order_kind(djlx), o, how);
}

// The boxes of 数据清理 by caption.
QList<int> boxes(const QStringList& captions) {
  QList<int> out;
  for (int i = 0; i < shell::cleanup_kinds().size(); ++i)
    if (captions.contains(shell::cleanup_kinds()[i].caption)) out << i;
  return out;
}

void clean_up(const QStringList& captions) {
  shell::clean_up_documents(account_db(), kDay.date(), kDay.date(), boxes(captions));
}

// 帐套清空 keeping the openings; the books are opened again after it.
void clear_set() {
  shell::clear_account_set(account_db(), false);
  test::book_setting("okflag", true);
}

qint64 highest(const QString& table) {
  return db::to_int64(account_db().scalar(QStringLiteral("select max(id) from %1").arg(table)));
}

}  // namespace

class IdsGivenTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // The drafts finished, for the check.
  const QString kPostedLate = QStringLiteral("ids_posted_late");
  void books_agree() {
    test::posted_late_table(c(), kPostedLate);
    const QList<test::BooksViolation> v = test::check_books(c(), {}, {}, {}, kPostedLate);
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }

  // A document of the kind, reversed: the pair the deleting step removes
  // leaves the balances as they were. The original's id.
  qint64 reversed(const QString& kind) {
    shell::SaveResult done = kind == "bill" ? sell() : kind == "requisition" ? requisition() : receive("A", 5);
    if (!done.ok) return 0;
    const shell::ReversalResult back = kind == "bill"          ? sales::reverse_bill(done.id)
                                       : kind == "requisition" ? stock::reverse_stock_document(done.id, 9)
                                                               : purchase::reverse_receipt(done.id);
    return back.ok ? done.id : 0;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C1','客户一')");
    QVERIFY(receive("A", 20, kEarlier).ok);
  }
  void cleanup() { set.reset(); }

  // Each deleting step removes the newest document (or order): the next
  // one saved is numbered above every id given before the step, and the
  // step a window still showing the removed one takes (红冲, finishing the
  // draft, the warehouse's review, rewriting the order) is refused and
  // writes nothing.
  void next_id_above_every_id_given_data() {
    QTest::addColumn<QString>("removed");   // what the case makes and removes
    QTest::addColumn<QString>("deleting");  // the step that deletes it
    QTest::newRow("数据清理 of sales bills") << "bill" << "数据清理";
    QTest::newRow("数据清理 of requisitions") << "requisition" << "数据清理";
    QTest::newRow("数据清理 of purchase receipts") << "receipt" << "数据清理";
    QTest::newRow("帐套清空 of sales bills") << "bill" << "帐套清空";
    QTest::newRow("a deleted draft") << "draft" << "删除草稿";
    QTest::newRow("a pending receipt dropped by its receipt's reversal") << "pending" << "红冲";
    QTest::newRow("数据清理 of purchase orders") << "purchase order" << "数据清理";
    QTest::newRow("数据清理 of sales orders") << "sales order" << "数据清理";
    QTest::newRow("帐套清空 of orders") << "sales order" << "帐套清空";
  }
  void next_id_above_every_id_given() {
    QFETCH(QString, removed);
    QFETCH(QString, deleting);
    const bool order = removed.endsWith("order");
    const int orderKind = removed == "purchase order" ? 1 : 2;
    const QString table = order ? "prindxdd" : "prindx";
    qint64 id = 0, source = 0;
    if (order) {
      id = save_order(orderKind).id;
    } else if (removed == "draft") {
      id = sell(true).id;
    } else if (removed == "pending") {
      test::book_setting("jhd_inflag", true);
      source = receive("A", 5).id;
      QVERIFY(source != 0);
      id = db::to_int64(c().scalar("select id from prindx where djlx=11 and yyid=?", {source}));
      QCOMPARE(id, highest("prindx"));
    } else {
      id = reversed(removed);
    }
    QVERIFY(id != 0);
    const qint64 given = highest(table);

    if (deleting == "数据清理") {
      clean_up({removed == "bill"          ? "销售单"
                : removed == "requisition" ? "领料单"
                : removed == "receipt"     ? "进货单"
                : orderKind == 1           ? "进货订单"
                                           : "销售订单"});
    } else if (deleting == "帐套清空") {
      clear_set();
    } else if (deleting == "删除草稿") {
      QVERIFY(ledgers::delete_draft(id));
    } else {
      const shell::ReversalResult back = purchase::reverse_receipt(source);
      QVERIFY2(back.ok, qPrintable(back.message));
    }
    if (!order) QCOMPARE(c().scalar("select count(*) from prindx where id=?", {id}).toInt(), 0);

    // The next one saved, on another workstation as well as this one.
    qint64 next = 0;
    if (order) {
      const shell::OrderSaveResult saved = save_order(orderKind);
      QVERIFY2(saved.ok, qPrintable(saved.message));
      next = saved.id;
    } else {
      // After 帐套清空 there is no stock to sell from: a receipt then.
      const shell::SaveResult saved = deleting == "帐套清空"                  ? receive("A", 4)
                                      : removed == "requisition"              ? requisition()
                                      : removed == "bill" || removed == "draft" ? sell()
                                                                                : receive("A", 4);
      QVERIFY2(saved.ok, qPrintable(saved.message));
      next = saved.id;
    }
    QVERIFY2(next > given, qPrintable(QString("id %1 after %2 was given").arg(next).arg(given)));

    // This workstation's window still shows the removed one.
    const QString before = test::database_text(c());
    if (order) {
      const shell::OrderSaveResult stale = save_order(orderKind, shell::OrderSave::Rewrite, id);
      QVERIFY(!stale.ok);
      QVERIFY(stale.stale);
    } else {
      QString said;
      if (removed == "bill") {
        said = sales::reverse_bill(id).message;
      } else if (removed == "requisition") {
        said = stock::reverse_stock_document(id, 9).message;
      } else if (removed == "receipt") {
        said = purchase::reverse_receipt(id).message;
      } else if (removed == "draft") {
        said = sell(true, id).message;
      } else {
        stock::StockDocument d;
        d.header = {{"rq", kDay}, {"ckbm", "W1"}, {"zdr", "张三"}, {"je", 50.0}, {"yyid", source}};
        d.lines = {{{"spbm", "A"}, {"sl", 5.0}, {"dj", 10.0}, {"je", 50.0}, {"hh", 1}}};
        said = stock::post_pending_document(d, *stock::stock_doc_spec(11), id).message;
      }
      QCOMPARE(said, QString("单据已经被删除。  "));
    }
    QCOMPARE(test::database_text(c()), before);
    books_agree();
  }

  // 数据清理 of purchase receipts removes a draft that keeps N9 typed (no
  // serial row goes with it). A new draft of 2 S typed with N8 alone keeps
  // N8 alone, and finishing it is refused; typed with N8 and N7 it brings
  // those two in, and N9 stays out of stock.
  void a_new_draft_keeps_only_its_numbers_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("one number for two") << QStringList{"N8"} << kCount;
    QTest::newRow("two numbers") << QStringList{"N8", "N7"} << QString();
  }
  void a_new_draft_keeps_only_its_numbers() {
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    auto draft = typed_draft;
    const shell::SaveResult removed = draft({"N9"});
    QVERIFY2(removed.ok, qPrintable(removed.message));
    clean_up({"进货单"});
    QCOMPARE(c().scalar("select prindxid from serial where sn='N9'").toLongLong(), removed.id);

    const shell::SaveResult kept = draft(typed);
    QVERIFY2(kept.ok, qPrintable(kept.message));
    QVERIFY(kept.id > removed.id);
    QStringList held;
    db::Query q = c().run("select sn from serial where prindxid=? order by sn", {kept.id});
    while (q.next()) held << q.value(0).toString();
    QStringList expected = typed;
    expected.sort();
    QCOMPARE(held, expected);

    purchase::Receipt r;
    r.header = shell::read_row("select * from prindx where id=?", {kept.id});
    r.lines = shell::read_rows("select * from jhd where id=? order by hh", {kept.id});
    for (QVariantMap& l : r.lines) l["spmc"] = "商品S";
    test::posted_late_table(c(), kPostedLate);
    const QString before = test::database_text(c());
    const shell::SaveResult done = test::record_posted_late(c(), kPostedLate, kept.id, [&] {
      return checked_receipt(r, {.finishing_draft = true, .partner_name = "供应商一"});
    });
    QCOMPARE(done.message, message);
    if (!done.ok) QCOMPARE(test::database_text(c()), before);
    QStringList inStock;
    db::Query s = c().run("select sn from serial where update_flag=2 and tag=0 order by sn");
    while (s.next()) inStock << s.value(0).toString();
    QCOMPARE(inStock, done.ok ? expected : QStringList());
    books_agree();
  }

  // A set the previous version made and cleaned up: its 数据清理 deleted
  // the newest draft (its typed N9 stays) or the newest sales order (a bill
  // taken from it stays), header and lines, and kept no mark of the id.
  // Upgraded, the next one is numbered above the removed one, and a new
  // draft keeps only its own numbers.
  void an_upgraded_set_gives_no_removed_id_again_data() {
    QTest::addColumn<QString>("removed");
    QTest::newRow("a draft with a number typed") << "draft";
    QTest::newRow("a sales order a bill was taken from") << "sales order";
  }
  void an_upgraded_set_gives_no_removed_id_again() {
    QFETCH(QString, removed);
    const bool order = removed == "sales order";
    qint64 id = 0;
    if (order) {
      id = save_order(2).id;
      QVERIFY(id != 0);
      sales::Bill b;
      b.header = priced_header("C1");
      b.lines = {priced_line("A", 2, 30, 10)};
      b.lines[0]["yyid"] = id;
      b.lines[0]["yyhh"] = 1;
      sales::fill_bill(b);
      const shell::SaveResult taken =
          sales::save_bill(b, {.partner_code = "C1", .partner_name = "客户一"});
      QVERIFY2(taken.ok, qPrintable(taken.message));
      // That version's 数据清理 of 销售订单.
      c().exec("delete from xsdd where id=?", {id});
      c().exec("delete from prindxdd where id=?", {id});
    } else {
      const shell::SaveResult kept = typed_draft({"N9"});
      QVERIFY2(kept.ok, qPrintable(kept.message));
      id = kept.id;
      QCOMPARE(id, highest("prindx"));
      // That version's 数据清理 of 进货单.
      c().exec("delete from jhd where id=?", {id});
      c().exec("delete from prindx where id=?", {id});
    }
    for (const char* column : {"prindx_lastid", "prindxdd_lastid", "lastid_named"})
      c().execDirect(QString("alter table xtpz drop column %1").arg(column));
    schema::upgrade_account_set(c());

    if (order) {
      const shell::OrderSaveResult next = save_order(2);
      QVERIFY2(next.ok, qPrintable(next.message));
      QVERIFY2(next.id > id, qPrintable(QString("order %1 after %2 was removed").arg(next.id).arg(id)));
    } else {
      const shell::SaveResult next = typed_draft({"N8", "N7"});
      QVERIFY2(next.ok, qPrintable(next.message));
      QVERIFY2(next.id > id, qPrintable(QString("draft %1 after %2 was removed").arg(next.id).arg(id)));
      QStringList held;
      db::Query q = c().run("select sn from serial where prindxid=? order by sn", {next.id});
      while (q.next()) held << q.value(0).toString();
      QCOMPARE(held, QStringList({"N7", "N8"}));
    }
    books_agree();
  }

  // A backup made after 数据清理 removed the newest bills carries the
  // highest id given: restored over a set that has given more ids and
  // cleaned up since, the next bill follows the backup's ids. A backup
  // from before the set remembered them gives the largest id + 1, as the
  // program that wrote it did.
  void backup_and_restore_carry_the_ids_given_data() {
    QTest::addColumn<bool>("older");
    QTest::newRow("a backup of this version") << false;
    QTest::newRow("a backup from before the ids were kept") << true;
  }
  void backup_and_restore_carry_the_ids_given() {
    QFETCH(bool, older);
    const qint64 bill = reversed("bill");
    QVERIFY(bill != 0);
    const qint64 given = highest("prindx");
    clean_up({"销售单"});
    const QString file = set->folder() + "/ids.bak";
    QString why;
    QVERIFY2(shell::backup_account_set(c(), file, &why), qPrintable(why));
    if (older) {
      const int version = test::version_before("prindx_lastid");
      QVERIFY(version > 0);
      db::Connection f(QStringLiteral("older-file"));
      db::ConnectParams p;
      p.database = file;
      p.exclusive = true;
      QVERIFY(f.open(p));
      f.execDirect("alter table xtpz drop column prindx_lastid");
      f.execDirect("alter table xtpz drop column prindxdd_lastid");
      f.execDirect("alter table xtpz drop column lastid_named");
      f.exec("update backup_schema set version=?", {version});
      f.execDirect("PRAGMA journal_mode=DELETE");
    }
    // Work goes on after the backup: more bills, cleaned up again.
    QVERIFY(reversed("bill") != 0);
    clean_up({"销售单"});
    QVERIFY2(shell::restore_account_set(c(), file, &why), qPrintable(why));
    const shell::SaveResult next = sell();
    QVERIFY2(next.ok, qPrintable(next.message));
    QCOMPARE(next.id, older ? bill : given + 1);
    books_agree();
  }
};

TALLYRA_TEST_MAIN(IdsGivenTest)
#include "dbtest_ids_given.moc"
