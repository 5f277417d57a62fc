// The stock ledger and the purchase and sales statistics by warehouse (with
// their document list) place each receipt or bill line in the warehouse its
// save posted it in, whatever the multi-warehouse switches say by the time
// they are shown: a line saved with KG22/KG23 on into W2 under a W1 header
// stays in W2 after the switch went off, a line saved with it off stays in
// its header's warehouse after it went on, and a line saved before lines
// recorded it goes by its own warehouse, else its header's. Each
// warehouse's ledger then adds up to its stock, also once the document is
// reversed, and the books check agrees. The stock statistics take the
// movements from that stock where they were posted, so a warehouse never
// shows more than it held, while their purchase and sales columns count by
// the header; the document list finds lines as the window that opens it
// counts them. Every window that tells a stock at a date counts each
// movement once, when and as it moved the stock: a product issue of its own
// as any issue, a receipt or bill whose goods waited for the warehouse by its
// pending document once reviewed and not before, the amounts with the
// quantities; their purchase and sales columns count the documents' own
// lines.
#include <QtTest>

#include <functional>

#include "ledgers/stock/distribution.h"
#include "ledgers/stock/tkcmxz.h"
#include "platform/db/values.h"
#include "purchase/receipt/receipt_save.h"
#include "sales/bill/bill_save.h"
#include "sales/retail/retail_save.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/sales/kind_stats.h"
#include "statistics/sales/ranking.h"
#include "statistics/sales/sellers.h"
#include "statistics/sales/trade_stats.h"
#include "statistics/stock/stock_stats.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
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

QVariantMap priced_header(const QString& partner, const QString& ckbm, const QDateTime& day) {
  return {{"djbh", "preview"}, {"rq", day},           {"skrq", day},  {"dwbm", partner},
          {"ckbm", ckbm},      {"xjyhbm", QString()}, {"sfje", 0.0},  {"yhje", 0.0},
          {"zdr", "张三"},     {"djgs", "自定义"},    {"jsr", QString()}, {"bmbm", QString()}};
}

shell::SaveResult receive(const QString& head, const QString& own, double sl, const QDateTime& day = kDay,
                          double price = 10) {
  purchase::Receipt r;
  r.header = priced_header("S1", head, day);
  r.lines = {priced_line(sl, price, 0, own)};
  if (auto f = purchase::check_receipt(r)) return {false, f->message};
  return purchase::save_receipt(r, {.partner_name = "供应商一"});
}

shell::SaveResult sell(const QString& head, const QString& own, double sl, const QDateTime& day = kDay) {
  sales::Bill b;
  b.header = priced_header("C1", head, day);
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

// A product issue of its own: `sl` A out of `ckbm` at 10.
shell::SaveResult issue(const QString& ckbm, double sl, const QDateTime& day) {
  stock::StockDocument d;
  d.header = {{"djbh", "preview"}, {"rq", day}, {"djlx", 40}, {"ckbm", ckbm}, {"zdr", "张三"}};
  d.lines = {{{"spbm", "A"}, {"sl", sl}, {"dj", 10.0}, {"je", sl * 10}}};
  const shell::DocSpec& kind = *stock::stock_doc_spec(40);
  if (auto f = stock::check_stock_document(d, kind)) return {false, f->message};
  return stock::save_stock_document(d, kind);
}

// The warehouse's review of the pending document of the kind (11, 40) the
// document `source` left.
shell::SaveResult review(int djlx, qint64 source) {
  const qint64 pending = db::to_int64(
      account_db().scalar("select id from prindx where djlx=? and draft=3 and yyid=?", {djlx, source}));
  stock::StockDocument d;
  d.header = shell::read_row("select * from prindx where id=?", {pending});
  d.lines = shell::read_rows(QStringLiteral("select * from %1 where id=? order by hh").arg(djlx == 11 ? "ccprk" : "ccpck"),
                             {pending});
  return stock::post_pending_document(d, *stock::stock_doc_spec(djlx), pending);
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

  // The stock ledger of A from `start` to `end` in `warehouse` (empty:
  // all), as 库存明细 shows it, every row fetched.
  static std::unique_ptr<Tkcmxz> ledger_of(const QString& start, const QString& end, const QString& warehouse) {
    para1 = start;
    para2 = end;
    para3 = "A";
    para4 = warehouse;
    para5 = "@@@@@@";
    auto w = std::make_unique<Tkcmxz>();
    w->FormShow();
    while (w->list.canFetchMore()) w->list.fetchMore();
    return w;
  }

  // The ledger of A in `warehouse` (empty: all): "listed" or "not listed"
  // for document `id`, then its opening plus its rows' signed quantities,
  // which is the warehouse's stock.
  QString ledger(const QString& warehouse, qint64 id) {
    const std::unique_ptr<Tkcmxz> w = ledger_of("2026-12-01", "2026-12-31", warehouse);
    bool listed = false;
    for (int r = 0; r < w->list.rowCount(); ++r) listed = listed || db::to_int64(w->list.value(r, "id")) == id;
    return QStringLiteral("%1 %2").arg(listed ? "listed" : "not listed").arg(w->opening() + w->total("kcsl"));
  }
  static QString in_stock(bool listed, const QString& warehouse) {
    return QStringLiteral("%1 %2").arg(listed ? "listed" : "not listed").arg(stock_of(warehouse));
  }

  // Whether the document list of the mode lists document `id` in
  // `warehouse`, finding lines as told.
  bool list_lists(int mode, const QString& warehouse, qint64 id, statistics::ListWarehouse placed) {
    const std::array<QString, 8> para{"2026-12-01", "2026-12-31", "", "", warehouse, "", "", ""};
    const statistics::TradeList list = statistics::trade_list(c(), para, mode, placed);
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

  // 10 A received into W1 and into W2 on 12-10, the switches off; on 12-12 a
  // bill under W1 whose line names W2 sells 2 A (KG23 on: posted in W2); on
  // 12-13 a receipt under W2 whose line names W1 brings 3 A (KG22 on: posted
  // in W1). In stock now: W1 13, W2 8.
  void posted_apart() {
    for (const QString w : {"W1", "W2"}) QVERIFY(receive(w, {}, 10).ok);
    set_switch(23, true);
    const shell::SaveResult bill = sell("W1", "W2", 2, kDay.addDays(2));
    QVERIFY2(bill.ok, qPrintable(bill.message));
    set_switch(22, true);
    const shell::SaveResult receipt = receive("W2", "W1", 3, kDay.addDays(3));
    QVERIFY2(receipt.ok, qPrintable(receipt.message));
    QCOMPARE(stock_of("W1"), 13.0);
    QCOMPARE(stock_of("W2"), 8.0);
  }

  // The figures of A's row, "field=value …". The best and slow sellers
  // also give their stock at the end ("closing") and at the start
  // ("opening"), as their bases take them.
  static QString figures_of(views::RowSet& rows, const QStringList& fields) {
    const int r = rows.find("A");
    if (r < 0) return "no row";
    QStringList out;
    for (const QString& f : fields) {
      double value = 0;
      if (f == "closing") {
        statistics::apply_seller_base(rows, statistics::SellerBase::Closing);
        value = rows.number(r, "js");
      } else if (f == "opening") {
        statistics::apply_seller_base(rows, statistics::SellerBase::OpeningAndPurchases);
        value = rows.number(r, "js") - rows.number(r, "jh1");
      } else {
        value = rows.number(r, f);
      }
      out << f + "=" + QString::number(value);
    }
    return out.join(' ');
  }

  // The window's figures of A (jxctj 进销存统计, qnjxctj 入库出库列表,
  // sellers 畅销商品分析) for the period in `warehouse`, as `expected`
  // names them; every statement it reads is served by indexes.
  QString stock_figures(const QString& window, const QString& start, const QString& end, const QString& warehouse,
                        const QString& expected, views::RowSet& rows) {
    QStringList fields;
    for (const QString& pair : expected.split(' ')) fields << pair.section('=', 0, 0);
    views::StatParams p;
    p.para = {start, end, warehouse, "", "", "", "", ""};
    p.mode = 1;
    p.costRight = true;
    views::Computed out;
    QVector<views::Source> sources;
    if (window == "jxctj") {
      statistics::stock::compute_jxctj(c(), p, rows, out);
      sources = statistics::stock::jxctj_sources(p);
    } else if (window == "qnjxctj") {
      statistics::stock::compute_qnjxctj(c(), p, rows, out);
      sources = statistics::stock::qnjxctj_sources(p);
    } else {
      statistics::compute_sellers(c(), p, rows, out);
      sources = statistics::stock::sellers_sources(p);
    }
    for (const views::Source& s : sources) {
      if (s.name == "sptz" && warehouse.isEmpty()) continue;  // the stock of all warehouses is read whole
      const QString scans = test::full_scan_in_plan(c(), s.sql, s.values);
      if (!scans.isEmpty()) return s.name + " scans " + scans + ": " + s.sql;
    }
    return figures_of(rows, fields);
  }

  // The row of `code` of the window the list is opened from, its figure in
  // `field`, and the quantity of the list its 明细 opens (less returns):
  // "row 2 list 2". The counter opens it without a row: "list 2".
  QString row_and_list(const QString& opener, int side, const QString& warehouse) {
    double listed = 0;
    bool shown = false;
    register_window_show("Tjhxsmx", [&] {
      Tjhxsmx* list = shell::window<Tjhxsmx>();
      list->FormShow();
      listed = list->total("rksl") - list->total("cksl");
      shown = true;
    });
    for (QString* p : {&para1, &para2, &para3, &para4, &para5, &para6, &para7, &para8}) p->clear();
    para1 = "2026-12-01";
    para2 = "2026-12-31";
    if (opener == "counter") {
      // As the retail counter's 流水明细 opens it.
      para5 = warehouse;
      open_mode = 2;
      show_registered_window("Tjhxsmx");
      return shown ? QStringLiteral("list %1").arg(listed) : "not shown";
    }
    views::StatWindowBase* w = nullptr;
    std::function<bool()> detail;
    QString code = "A", field = "jhsl";
    const QStringList dimensions{"goods", "partner", "warehouse", "handler", "department"};
    if (opener.startsWith("by ")) {
      auto* d = shell::window<Tdwjhtj>();
      w = d;
      detail = [d] { return d->detail(); };
      const int dimension = int(dimensions.indexOf(opener.mid(3))) + 1;
      open_mode = dimension;
      open_submode = side;
      code = QStringList{"A", side == 1 ? "S1" : "C1", warehouse, "其它", "其它"}[dimension - 1];
      if (dimension != 3) para5 = warehouse;
    } else if (opener == "kind") {
      auto* k = shell::window<Tjhxsdjtj>();
      w = k;
      detail = [k] { return k->detail(); };
      open_mode = side == 1 ? 1 : 3;  // 进货单, 销售单
      para5 = warehouse;
    } else if (opener.startsWith("ranking by ")) {
      auto* r = shell::window<Txsphtj>();
      w = r;
      detail = [r] { return r->detail(); };
      field = "sl";
      if (opener.endsWith("goods")) {
        open_mode = 1;
        para5 = warehouse;
      } else {
        open_mode = 3;
        code = warehouse;
      }
    } else if (opener == "distribution") {
      auto* t = shell::window<Tspxsckfb>();
      w = t;
      detail = [t] { return t->detail(); };
      field = "b" + warehouse;
      register_window_show("Tckbmcx", [warehouse] {
        sel_ckbm = warehouse;
        result_flag = 1;
      });
    }
    if (!w) return "no such opener";
    w->FormShow();
    int at = -1;
    const QVector<int> shownRows = w->shown_rows();
    for (int i = 0; i < shownRows.size(); ++i)
      if (w->rows().code(shownRows[i]) == code) at = i;
    if (at < 0) return "no row " + code;
    w->select_shown(at);
    const double figure = w->rows().number(shownRows[at], field);
    if (!detail() || !shown) return "not shown";
    return QStringLiteral("row %1 list %2").arg(figure).arg(listed);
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
      // The list as these statistics open it finds the line where it was
      // posted; as the statistics of the kind open it, by its header.
      using statistics::ListWarehouse;
      QVERIFY(list_lists(side, posted, done.id, ListWarehouse::Posted));
      QVERIFY(!list_lists(side, other, done.id, ListWarehouse::Posted));
      QVERIFY(list_lists(side, {}, done.id, ListWarehouse::Posted));
      const int kind = bill ? 5 : 3;
      for (const QString w : {"W1", "W2"}) QCOMPARE(list_lists(kind, w, done.id, ListWarehouse::Header), w == head);
      QVERIFY(list_lists(kind, {}, done.id, ListWarehouse::Header));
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

  void stock_at_a_date_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* window, const char* name, const char* start, const char* end, const char* w,
                        const char* e) {
      const char* title = qstrcmp(window, "jxctj") == 0     ? "进销存统计"
                          : qstrcmp(window, "qnjxctj") == 0 ? "入库出库列表"
                                                            : "畅销商品分析";
      QTest::addRow("%s %s", title, name) << window << start << end << w << e;
    };
    // 进销存统计: the stock rolled back where each line was posted; the bill
    // sells under W1 and the receipt buys under W2, as their headers say.
    row("jxctj", "before both, W1", "2026-12-01", "2026-12-11", "W1", "jh1=10 xs1=0 kcsl=10");
    row("jxctj", "before both, W2", "2026-12-01", "2026-12-11", "W2", "jh1=10 xs1=0 kcsl=10");
    row("jxctj", "before both, all", "2026-12-01", "2026-12-11", "", "jh1=20 xs1=0 kcsl=20");
    row("jxctj", "the bill's day, W1", "2026-12-12", "2026-12-12", "W1", "jh1=0 xs1=2 kcsl=10");
    row("jxctj", "the bill's day, W2", "2026-12-12", "2026-12-12", "W2", "jh1=0 xs1=0 kcsl=8");
    row("jxctj", "nothing after, W1", "2026-12-13", "2026-12-31", "W1", "jh1=0 xs1=0 kcsl=13");
    row("jxctj", "nothing after, W2", "2026-12-13", "2026-12-31", "W2", "jh1=3 xs1=0 kcsl=8");
    // 入库出库列表: the movements of the period and after it where they were
    // posted, so that the opening is right with nothing after the period.
    row("qnjxctj", "the bill's days, W1", "2026-12-11", "2026-12-12", "W1", "kcsl0=10 jhd=0 xsd=0 rk1=0 ck1=0 kcsl=10");
    row("qnjxctj", "the bill's days, W2", "2026-12-11", "2026-12-12", "W2", "kcsl0=10 jhd=0 xsd=2 rk1=0 ck1=2 kcsl=8");
    row("qnjxctj", "nothing after, W1", "2026-12-13", "2026-12-31", "W1", "kcsl0=10 jhd=3 xsd=0 rk1=3 ck1=0 kcsl=13");
    row("qnjxctj", "nothing after, W2", "2026-12-13", "2026-12-31", "W2", "kcsl0=8 jhd=0 xsd=0 rk1=0 ck1=0 kcsl=8");
    row("qnjxctj", "the month, all", "2026-12-01", "2026-12-31", "", "kcsl0=0 jhd=23 xsd=2 rk1=23 ck1=2 kcsl=21");
    // 畅销/滞销商品: the stock movements where they were posted, the
    // purchases and sales by the header (closing stock kcsl − rkck0).
    row("sellers", "before both, W1", "2026-12-01", "2026-12-11", "W1", "kcsl=13 rkck1=10 rkck0=3 jh1=10 xs1=0");
    row("sellers", "before both, W2", "2026-12-01", "2026-12-11", "W2", "kcsl=8 rkck1=10 rkck0=-2 jh1=10 xs1=0");
    row("sellers", "the bill's day, W1", "2026-12-12", "2026-12-12", "W1", "kcsl=13 rkck1=0 rkck0=3 jh1=0 xs1=2");
    row("sellers", "the bill's day, W2", "2026-12-12", "2026-12-12", "W2", "kcsl=8 rkck1=-2 rkck0=0 jh1=0 xs1=0");
    row("sellers", "nothing after, W1", "2026-12-13", "2026-12-31", "W1", "kcsl=13 rkck1=3 rkck0=0 jh1=0 xs1=0");
    row("sellers", "nothing after, W2", "2026-12-13", "2026-12-31", "W2", "kcsl=8 rkck1=0 rkck0=0 jh1=3 xs1=0");
    row("sellers", "the month, all", "2026-12-01", "2026-12-31", "", "kcsl=21 rkck1=21 rkck0=0 jh1=23 xs1=2");
  }
  // The same with the switches off and on since; every statement is served
  // by indexes.
  void stock_at_a_date() {
    QFETCH(QString, window);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, warehouse);
    QFETCH(QString, expected);
    posted_apart();
    for (bool now : {false, true}) {
      set_switch(22, now);
      set_switch(23, now);
      views::RowSet rows;
      QCOMPARE(stock_figures(window, start, end, warehouse, expected, rows), expected);
    }
    const QList<test::BooksViolation> v = test::check_books(c());
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }

  // Negative stock allowed: 7 A worth 35 received on 12-10; a retail sale
  // of 10 on 12-11 takes them below zero and their value to 0; 5 received
  // at 6 on 12-12; the sale reversed on 12-13. The stock value at each date,
  // rolled back from the current one, passes through the reset and its
  // taking back as they moved it.
  void value_at_a_date_through_a_reset_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    for (const char* window : {"jxctj", "qnjxctj"}) {
      QTest::addRow("%s before the sale", window) << window << "2026-12-10" << "kcsl=7 kcje=35";
      QTest::addRow("%s the sale's day", window) << window << "2026-12-11" << "kcsl=-3 kcje=0";
      QTest::addRow("%s the receipt's day", window) << window << "2026-12-12" << "kcsl=2 kcje=30";
      QTest::addRow("%s the reversal's day", window) << window << "2026-12-13" << "kcsl=12 kcje=65";
    }
  }
  void value_at_a_date_through_a_reset() {
    QFETCH(QString, window);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    test::book_setting("KG10", true);
    QVERIFY(receive("W1", {}, 7, kDay, 5).ok);
    sales::Bill b;
    b.header = priced_header("C1", "W1", kDay.addDays(1));
    b.header["xjyhbm"] = "01";
    b.lines = {priced_line(10, 30, 5, {})};
    QVERIFY(!sales::check_retail(b, sales::kRetailKind));
    const shell::SaveResult sale = sales::save_retail(b, sales::kRetailKind);
    QVERIFY2(sale.ok, qPrintable(sale.message));
    QVERIFY(receive("W1", {}, 5, kDay.addDays(2), 6).ok);
    login_date = kDay.addDays(3);
    const shell::ReversalResult back = sales::reverse_bill(sale.id);
    QVERIFY2(back.ok, qPrintable(back.message));
    views::RowSet rows;
    QCOMPARE(stock_figures(window, "2026-12-01", end, "", expected, rows), expected);
    const QList<test::BooksViolation> v = test::check_books(c());
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }

  void each_movement_once_data() {
    QTest::addColumn<QString>("moved");  // what happened on 12-12
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("before");  // 12-01…12-11
    QTest::addColumn<QString>("after");   // 12-12…12-31
    // 10 A came into W1 at 10 on 12-01; nothing else moved before 12-12.
    // A receipt waiting for the warehouse brings 5 A at 12, a bill waiting
    // for it sells 2 A at 30 (cost 10).
    const QString jxctjBefore = "jh1=10 jhje1=100 xs1=0 xsje1=0 cbje=0 kcsl=10 kcje=100";
    const QString qnjxctjBefore =
        "kcsl0=0 jhd=10 jhdje=100 ccprk=0 ccprkje=0 xsd=0 xsdje=0 ccpck=0 ccpckje=0 rk1=10 rkje1=100 ck1=0 ckje1=0 "
        "kcsl=10 kcje=100";
    const QString sellersBefore = "jh1=10 xs1=0 opening=0 closing=10";
    const auto row = [&](const char* moved, const char* jxctj, const char* qnjxctj, const char* sellers) {
      QTest::addRow("%s, 进销存统计", moved) << moved << "jxctj" << jxctjBefore << jxctj;
      QTest::addRow("%s, 入库出库列表", moved) << moved << "qnjxctj" << qnjxctjBefore << qnjxctj;
      QTest::addRow("%s, 畅销商品分析", moved) << moved << "sellers" << sellersBefore << sellers;
    };
    // A product issue of its own, rolled back as any issue.
    row("issue of 2",  //
        "jh1=0 jhje1=0 xs1=0 xsje1=0 cbje=0 kcsl=8 kcje=80",
        "kcsl0=10 jhd=0 jhdje=0 ccprk=0 ccprkje=0 xsd=0 xsdje=0 ccpck=2 ccpckje=20 rk1=0 rkje1=0 ck1=2 ckje1=20 "
        "kcsl=8 kcje=80",
        "jh1=0 xs1=0 opening=10 closing=8");
    // The goods come in with the pending receipt, once; the purchase counts
    // by the receipt's own lines all the same.
    row("receipt of 5 reviewed",  //
        "jh1=5 jhje1=60 xs1=0 xsje1=0 cbje=0 kcsl=15 kcje=160",
        "kcsl0=10 jhd=0 jhdje=0 ccprk=5 ccprkje=60 xsd=0 xsdje=0 ccpck=0 ccpckje=0 rk1=5 rkje1=60 ck1=0 ckje1=0 "
        "kcsl=15 kcje=160",
        "jh1=5 xs1=0 opening=10 closing=15");
    row("receipt of 5 waiting",  //
        "jh1=5 jhje1=60 xs1=0 xsje1=0 cbje=0 kcsl=10 kcje=100",
        "kcsl0=10 jhd=0 jhdje=0 ccprk=0 ccprkje=0 xsd=0 xsdje=0 ccpck=0 ccpckje=0 rk1=0 rkje1=0 ck1=0 ckje1=0 "
        "kcsl=10 kcje=100",
        "jh1=5 xs1=0 opening=10 closing=10");
    // The goods leave with the pending issue at the cost the bill stored.
    row("bill of 2 reviewed",  //
        "jh1=0 jhje1=0 xs1=2 xsje1=60 cbje=20 kcsl=8 kcje=80",
        "kcsl0=10 jhd=0 jhdje=0 ccprk=0 ccprkje=0 xsd=0 xsdje=0 ccpck=2 ccpckje=20 rk1=0 rkje1=0 ck1=2 ckje1=20 "
        "kcsl=8 kcje=80",
        "jh1=0 xs1=2 opening=10 closing=8");
    row("bill of 2 waiting",  //
        "jh1=0 jhje1=0 xs1=2 xsje1=60 cbje=20 kcsl=10 kcje=100",
        "kcsl0=10 jhd=0 jhdje=0 ccprk=0 ccprkje=0 xsd=0 xsdje=0 ccpck=0 ccpckje=0 rk1=0 rkje1=0 ck1=0 ckje1=0 "
        "kcsl=10 kcje=100",
        "jh1=0 xs1=2 opening=10 closing=10");
  }
  // Before and after 12-12, over all warehouses and in W1 alike; the stock
  // ledger 库存明细 opens agrees: its rows in and out of the period are the
  // row's, and up to the period's end they add up to its stock (and, over
  // all warehouses, to its amount).
  void each_movement_once() {
    QFETCH(QString, moved);
    QFETCH(QString, window);
    QFETCH(QString, before);
    QFETCH(QString, after);
    c().exec("insert into czyxx (id,name,mm,bz28) values (7,'张三','',1)");  // the ledger shows costs
    QVERIFY(receive("W1", {}, 10, kDay.addDays(-9)).ok);
    const QDateTime day = kDay.addDays(2);
    shell::SaveResult done;
    if (moved.startsWith("issue")) {
      done = issue("W1", 2, day);
    } else if (moved.startsWith("receipt")) {
      test::book_setting("jhd_inflag", true);
      done = receive("W1", {}, 5, day, 12);
    } else {
      test::book_setting("xsd_outflag", true);
      done = sell("W1", {}, 2, day);
    }
    QVERIFY2(done.ok, qPrintable(done.message));
    if (moved.endsWith("reviewed")) {
      const shell::SaveResult reviewed = review(moved.startsWith("receipt") ? 11 : 40, done.id);
      QVERIFY2(reviewed.ok, qPrintable(reviewed.message));
    }
    const struct {
      const char* start;
      const char* end;
      QString expected;
    } periods[] = {{"2026-12-01", "2026-12-11", before}, {"2026-12-12", "2026-12-31", after}};
    for (const auto& period : periods) {
      for (const QString warehouse : {"", "W1"}) {
        const QString where = QStringLiteral("%1…%2 %3").arg(period.start, period.end, warehouse);
        views::RowSet rows;
        QCOMPARE(stock_figures(window, period.start, period.end, warehouse, period.expected, rows),
                 period.expected);
        if (window == "sellers") continue;  // it opens no ledger
        const int r = rows.find("A");
        const std::unique_ptr<Tkcmxz> list = ledger_of(period.start, period.end, warehouse);
        const std::unique_ptr<Tkcmxz> upToEnd = ledger_of("2026-12-01", period.end, warehouse);
        const bool byKind = window == "qnjxctj";
        const auto figures = [&](double stock, double amount, const std::function<double(const char*)>& in_out) {
          QString text = where + QStringLiteral(" stock=%1").arg(stock);
          if (warehouse.isEmpty()) text += QStringLiteral(" amount=%1").arg(amount);
          if (byKind) text += QStringLiteral(" in=%1 out=%2").arg(in_out("in")).arg(in_out("out"));
          return text;
        };
        QCOMPARE(figures(upToEnd->opening() + upToEnd->total("kcsl"), upToEnd->total("je"),
                         [&](const char* side) { return list->total(qstrcmp(side, "in") == 0 ? "rksl" : "cksl"); }),
                 figures(rows.number(r, "kcsl"), rows.number(r, "kcje"),
                         [&](const char* side) { return rows.number(r, qstrcmp(side, "in") == 0 ? "rk1" : "ck1"); }));
      }
    }
    const QList<test::BooksViolation> v = test::check_books(c());
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }

  void list_as_its_opener_counts_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("side");  // 1 purchases, 2 sales
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("expected");
    // The statistics by dimension: every dimension's warehouse condition,
    // and the list its row opens, where each line was posted.
    for (const char* dimension : {"goods", "partner", "warehouse", "handler", "department"}) {
      QTest::addRow("sales by %s in W1", dimension) << QString("by ") + dimension << 2 << "W1" << "row 0 list 0";
      QTest::addRow("sales by %s in W2", dimension) << QString("by ") + dimension << 2 << "W2" << "row 2 list 2";
      QTest::addRow("purchases by %s in W1", dimension) << QString("by ") + dimension << 1 << "W1" << "row 13 list 13";
      QTest::addRow("purchases by %s in W2", dimension) << QString("by ") + dimension << 1 << "W2" << "row 10 list 10";
    }
    // The statistics of a kind, the ranking, the sales distribution and the
    // counter count by the header's warehouse, and so does the list they open.
    QTest::newRow("sales bills in W1") << "kind" << 2 << "W1" << "row 2 list 2";
    QTest::newRow("sales bills in W2") << "kind" << 2 << "W2" << "row 0 list 0";
    QTest::newRow("purchase receipts in W1") << "kind" << 1 << "W1" << "row 10 list 10";
    QTest::newRow("purchase receipts in W2") << "kind" << 1 << "W2" << "row 13 list 13";
    for (const char* ranking : {"ranking by goods", "ranking by warehouse"}) {
      QTest::addRow("%s in W1", ranking) << ranking << 2 << "W1" << "row 2 list 2";
      QTest::addRow("%s in W2", ranking) << ranking << 2 << "W2" << "row 0 list 0";
    }
    QTest::newRow("sales distribution in W1") << "distribution" << 2 << "W1" << "row 2 list 2";
    QTest::newRow("sales distribution in W2") << "distribution" << 2 << "W2" << "row 0 list 0";
    QTest::newRow("retail counter in W1") << "counter" << 2 << "W1" << "list 2";
    QTest::newRow("retail counter in W2") << "counter" << 2 << "W2" << "list 0";
  }
  // The window's row and the list its 明细 opens, with the switches off and
  // on since.
  void list_as_its_opener_counts() {
    QFETCH(QString, opener);
    QFETCH(int, side);
    QFETCH(QString, warehouse);
    QFETCH(QString, expected);
    shell::set_current_rights(shell::all_rights());
    posted_apart();
    for (bool now : {false, true}) {
      set_switch(22, now);
      set_switch(23, now);
      QCOMPARE(row_and_list(opener, side, warehouse), expected);
    }
    const QList<test::BooksViolation> v = test::check_books(c());
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }
};

TALLYRA_TEST_MAIN(LinesWherePostedTest)
#include "dbtest_lines_where_posted.moc"
