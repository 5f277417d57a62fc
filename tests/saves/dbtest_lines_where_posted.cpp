// The stock ledger and the purchase and sales statistics by warehouse (with
// their document list) place each receipt or bill line in the warehouse its
// save posted it in, whatever the multi-warehouse switches say by the time
// they are shown: a line saved with KG22/KG23 on into W2 under a W1 header
// stays in W2 after the switch went off, a line saved with it off stays in
// its header's warehouse after it went on, and a line saved before lines
// recorded it goes by its own warehouse, else its header's. Each
// warehouse's ledger then adds up to its stock, also once the document is
// reversed, and the books check agrees.
#include <QtTest>

#include "ledgers/stock/tkcmxz.h"
#include "platform/db/values.h"
#include "purchase/receipt/receipt_save.h"
#include "sales/bill/bill_save.h"
#include "shell/dm1.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "statistics/sales/trade_stats.h"
#include "tests/purchase/purchase_books.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"

using namespace stocktest;

namespace {

const QDateTime kDay(QDate(2026, 12, 10), QTime(0, 0));

QVariantMap priced_line(double sl, double price, double cbjj, const QString& ckbm) {
  return {{"spbm", "A"},  {"spmc", "商品A"}, {"sl", sl},           {"dj", price},   {"je", sl * price},
          {"zk", 1.0},    {"zkdj", price},  {"zkje", sl * price}, {"hsdj", price}, {"hsje", sl * price},
          {"yyid", 0},    {"yyhh", 0},      {"cbjj", cbjj},       {"ckbm", ckbm}};
}

QVariantMap priced_header(const QString& partner, const QString& ckbm) {
  return {{"djbh", "preview"}, {"rq", kDay},          {"skrq", kDay}, {"dwbm", partner},
          {"ckbm", ckbm},      {"xjyhbm", QString()}, {"sfje", 0.0},  {"yhje", 0.0},
          {"zdr", "张三"},     {"djgs", "自定义"},    {"jsr", QString()}, {"bmbm", QString()}};
}

shell::SaveResult receive(const QString& head, const QString& own, double sl) {
  purchase::Receipt r;
  r.header = priced_header("S1", head);
  r.lines = {priced_line(sl, 10, 0, own)};
  if (auto f = purchase::check_receipt(r)) return {false, f->message};
  return purchase::save_receipt(r, {.partner_name = "供应商一"});
}

shell::SaveResult sell(const QString& head, const QString& own, double sl) {
  sales::Bill b;
  b.header = priced_header("C1", head);
  b.lines = {priced_line(sl, 30, 10, own)};
  sales::fill_bill(b);
  sales::BillSaveOptions o;
  o.partner_code = "C1";
  o.partner_name = "客户一";
  return sales::save_bill(b, o);
}

// The switch as the settings window leaves it.
void set_switch(int kg, bool on) {
  account_db().exec(QStringLiteral("update xtpz set KG%1=? where ID=1").arg(kg), {on ? 1 : 0});
  sys_config.KG[kg] = on;
}

double stock_of(const QString& warehouse) {
  return db::to_double(account_db().scalar(
      warehouse.isEmpty() ? QStringLiteral("select kcsl from spbm where spbm='A'")
                          : QStringLiteral("select sum(sl) from sptz where spbm='A' and ckbm=?"),
      warehouse.isEmpty() ? QVariantList{} : QVariantList{warehouse}));
}

}  // namespace

class LinesWherePostedTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // The ledger of A in `warehouse` (empty: all): "listed" or "not listed"
  // for document `id`, then its opening plus its rows' signed quantities,
  // which is the warehouse's stock.
  QString ledger(const QString& warehouse, qint64 id) {
    para1 = "2026-12-01";
    para2 = "2026-12-31";
    para3 = "A";
    para4 = warehouse;
    para5 = "@@@@@@";
    Tkcmxz w;
    w.FormShow();
    while (w.list.canFetchMore()) w.list.fetchMore();
    bool listed = false;
    for (int r = 0; r < w.list.rowCount(); ++r) listed = listed || db::to_int64(w.list.value(r, "id")) == id;
    return QStringLiteral("%1 %2").arg(listed ? "listed" : "not listed").arg(w.opening() + w.total("kcsl"));
  }
  static QString in_stock(bool listed, const QString& warehouse) {
    return QStringLiteral("%1 %2").arg(listed ? "listed" : "not listed").arg(stock_of(warehouse));
  }

  // Whether the document list of the side lists document `id` in `warehouse`.
  bool list_lists(int mode, const QString& warehouse, qint64 id) {
    const std::array<QString, 8> para{"2026-12-01", "2026-12-31", "", "", warehouse, "", "", ""};
    const statistics::TradeList list = statistics::trade_list(c(), para, mode);
    db::Query q = c().run("select id from (" + list.sql + ") t", list.values);
    while (q.next())
      if (db::to_int64(q.value(0)) == id) return true;
    return false;
  }

  // The side's quantity by warehouse, all warehouses or one.
  QString by_warehouse(int submode, const QString& warehouse) {
    views::StatParams p;
    p.para = {"2026-12-01", "2026-12-31", "", "", warehouse, "", "", ""};
    p.mode = 3;
    p.submode = submode;
    views::RowSet rows;
    views::Computed out;
    statistics::compute_trade_stats(c(), p, rows, out);
    QStringList figures;
    for (int r = 0; r < rows.rowCount(); ++r)
      figures << rows.code(r) + " " + QString::number(rows.number(r, "jhsl"));
    return figures.join(" | ");
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    add_warehouse("W2");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C1','客户一')");
  }
  void cleanup() {
    shell::clear_windows();
    sys_config.KG[22] = sys_config.KG[23] = false;
    set.reset();
  }

  void placed_where_posted_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("on");       // KG22 (receipt) or KG23 (bill) at the save, turned after it
    QTest::addColumn<QString>("head");  // the header's warehouse
    QTest::addColumn<QString>("own");   // the line's own
    QTest::addColumn<bool>("older");    // the line saved before it recorded its warehouse
    QTest::addColumn<QString>("posted");
    for (const QString kind : {"receipt", "bill"}) {
      const auto row = [&](const char* name) -> QTestData& {
        return QTest::addRow("%s, %s", qPrintable(kind), name) << kind;
      };
      row("line of W2 under W1, switch off since") << true << "W1" << "W2" << false << "W2";
      row("line of W2, no header warehouse") << true << "" << "W2" << false << "W2";
      row("switch on since") << false << "W1" << "" << false << "W1";
      row("line naming W2 posted in W1") << false << "W1" << "W2" << false << "W1";
      row("older line of its own") << true << "W1" << "W2" << true << "W2";
      row("older line without") << false << "W1" << "" << true << "W1";
    }
  }
  // 10 A in W1 and in W2, then the document of 2 A; the switch turned.
  void placed_where_posted() {
    QFETCH(QString, kind);
    QFETCH(bool, on);
    QFETCH(QString, head);
    QFETCH(QString, own);
    QFETCH(bool, older);
    QFETCH(QString, posted);
    for (const QString w : {"W1", "W2"}) QVERIFY(receive(w, {}, 10).ok);
    const bool bill = kind == "bill";
    const int kg = bill ? 23 : 22;
    set_switch(kg, on);
    const shell::SaveResult done = bill ? sell(head, own, 2) : receive(head, own, 2);
    QVERIFY2(done.ok, qPrintable(done.message));
    const QString table = bill ? "xsd" : "jhd";
    if (older) c().exec(QStringLiteral("update %1 set gzckbm=null where id=?").arg(table), {done.id});
    const QString other = posted == "W1" ? "W2" : "W1";
    QCOMPARE(stock_of(posted), bill ? 8.0 : 12.0);
    QCOMPARE(stock_of(other), 10.0);

    // Turned since, and back: the switches never decide.
    for (bool now : {!on, on}) {
      set_switch(kg, now);
      QCOMPARE(ledger(posted, done.id), in_stock(true, posted));
      QCOMPARE(ledger(other, done.id), in_stock(false, other));
      QCOMPARE(ledger({}, done.id), in_stock(true, {}));

      const int side = bill ? 2 : 1;
      const QString moved = bill ? "2" : "12", still = bill ? "0" : "10";
      QCOMPARE(by_warehouse(side, {}),
               posted == "W1" ? "W1 " + moved + " | W2 " + still : "W1 " + still + " | W2 " + moved);
      QCOMPARE(by_warehouse(side, posted), posted + " " + moved);
      QCOMPARE(by_warehouse(side, other), other + " " + still);
      for (int mode : {side, bill ? 5 : 3}) {
        QVERIFY(list_lists(mode, posted, done.id));
        QVERIFY(!list_lists(mode, other, done.id));
        QVERIFY(list_lists(mode, {}, done.id));
      }
    }
    // Reversed now: the copy is listed with it, and both warehouses are back at 10.
    const auto back = bill ? sales::reverse_bill(done.id) : purchase::reverse_receipt(done.id);
    QVERIFY2(back.ok, qPrintable(back.message));
    QCOMPARE(stock_of(posted), 10.0);
    QCOMPARE(ledger(posted, back.copy_id), in_stock(true, posted));
    QCOMPARE(ledger(other, back.copy_id), in_stock(false, other));
    const QList<test::BooksViolation> v = test::check_books(c());
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }
};

TALLYRA_TEST_MAIN(LinesWherePostedTest)
#include "dbtest_lines_where_posted.moc"
