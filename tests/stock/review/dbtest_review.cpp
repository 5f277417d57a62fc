// The review of pending product receipts and issues: which rows the
// conditions and the kind selector list, posting a pending row in place
// through the review window (stock, serial numbers, a fresh id and a number
// of its own date), refusals that leave it pending, two workstations posting
// one row, leaving without a question, the purchase receipt's reversal
// after and before the review, a bill's pending issue posted at the average
// its save stored and a receipt's pending receipt at the price it stored,
// below 0 too.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "purchase/receipt/receipt_save.h"
#include "sales/bill/bill_save.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/engine/settings.h"
#include "shell/frame/picker_field.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "stock/review/tlldsh.h"
#include "stock/review/tywdjcprkckcx.h"
#include "tests/shell/shots/shots.h"
#include "tests/shell/stock_data.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"

using namespace stocktest;

class ReviewTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  const QDate today = QDate(2026, 12, 12);

  // A pending header as the tests of the conditions need it.
  void pending_row(qint64 id, int kind, const QString& rq, const QString& who, const QString& bmbm,
                   const QString& djbh, const QString& zy, const QString& zdr, int draft = 3, int hcbz = 0) {
    c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,hcd,hcbz,xjyhbm,ckbm,draft,ifcheck) "
             "values (?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?)",
             {id, rq, "P" + who, djbh, kind, zy, "E" + who, bmbm, 10.0, zdr, hcbz, who, "W" + who, draft,
              draft == 3 ? "f" : "t"});
  }
  // A pending document written as a bill's save writes it, on `day`.
  qint64 write_pending(int kind, qint64 source, const QList<QVariantMap>& lines, const QDate& day) {
    const QDateTime was = login_date;
    login_date = QDateTime(day, QTime(0, 0));
    db::Transaction t(c());
    const qint64 id = next_prindx_id();
    double je = 0;
    for (const QVariantMap& l : lines) je += l["sl"].toDouble() * l["dj"].toDouble();
    write_pending_header(kind, id, {{"id", source}, {"dwbm", "P1"}, {"ckbm", "W1"}, {"je", je}});
    for (const QVariantMap& l : lines) shell::write_pending_line(kind, id, l, l["dj"].toDouble());
    t.commit();
    login_date = was;
    return id;
  }
  // A purchase receipt of 4 G at `price` from P1 into W1 on 12-10.
  static purchase::Receipt receipt(double price) {
    purchase::Receipt r;
    r.header = {{"djbh", "JH-preview"}, {"rq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
                {"dwbm", "P1"},         {"ckbm", "W1"},
                {"xjyhbm", QString()},  {"sfje", 0.0},
                {"yhje", 0.0},          {"zdr", "张三"},
                {"djgs", "自定义"},     {"jsr", QString()},
                {"bmbm", QString()}};
    r.lines = {{{"spbm", "G"}, {"spmc", "商品G"}, {"sl", 4.0}, {"dj", price}, {"je", 4 * price}, {"zk", 1.0},
                {"zkdj", price}, {"zkje", 4 * price}, {"hsdj", price}, {"hsje", 4 * price}, {"ph", ""},
                {"yyid", 0}, {"yyhh", 0}}};
    return r;
  }
  static QVariantMap line(int hh, const QString& spbm, double sl, double dj) {
    return {{"hh", hh}, {"spbm", spbm}, {"sl", sl}, {"dj", dj}};
  }
  QStringList ids(const views::DocListBase& w) {
    QStringList out;
    for (int r = 0; r < w.list.rowCount(); ++r) out << w.list.value(r, "id").toString();
    return out;
  }
  // The list as the menu shows it: the conditions confirmed as they start.
  Tywdjcprkckcx* list() {
    Tywdjcprkckcx1* d = shell::window<Tywdjcprkckcx1>();
    d->FormShow();
    d->okClick();
    Tywdjcprkckcx* w = shell::window<Tywdjcprkckcx>();
    w->take_conditions();
    return w;
  }
  Tlldsh* review(qint64 id, int kind) {
    open_mode = 2;
    open_id = id;
    para1 = QString::number(kind);
    Tlldsh* w = shell::window<Tlldsh>();
    w->show();
    return w;
  }
  // "spbm:sl ..." of W1.
  QString stock_text() {
    QStringList out;
    db::Query q = c().run("select spbm,sl from sptz where ckbm='W1' order by spbm");
    while (q.next()) out << q.value(0).toString() + ":" + QString::number(db::to_double(q.value(1)));
    return out.join(' ');
  }
  // "sn:update_flag:tag:vchtype ...".
  QString serial_text() {
    QStringList out;
    db::Query q = c().run("select sn,update_flag,tag,vchtype from serial order by sn,update_flag");
    while (q.next())
      out << QStringLiteral("%1:%2:%3:%4")
                 .arg(q.value(0).toString())
                 .arg(db::to_int64(q.value(1)))
                 .arg(db::to_int64(q.value(2)))
                 .arg(db::to_int64(q.value(3)));
    return out.join(' ');
  }
  // "djlx|djbh|draft|ifcheck|hcbz" of a header, empty when there is none.
  QString header_text(qint64 id) {
    db::Query q = c().run("select djlx,djbh,draft,ifcheck,hcbz from prindx where id=?", {id});
    if (!q.next()) return {};
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(db::to_int64(q.value(0)))
        .arg(q.value(1).toString())
        .arg(db::to_int64(q.value(2)))
        .arg(q.value(3).toString().trimmed())
        .arg(db::to_flag(q.value(4)) ? 1 : 0);
  }
  // "id:hh:spbm:sl ..." of a line table.
  QString lines_text(const QString& table) {
    QStringList out;
    db::Query q = c().run(QString("select id,hh,spbm,sl from %1 order by id,hh").arg(table));
    while (q.next())
      out << QStringLiteral("%1:%2:%3:%4")
                 .arg(db::to_int64(q.value(0)))
                 .arg(db::to_int64(q.value(1)))
                 .arg(q.value(2).toString())
                 .arg(db::to_double(q.value(3)));
    return out.join(' ');
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    test::book_setting("okflag", true);
    test::book_setting("jhd_inflag", true);
    test::book_setting("xsd_outflag", true);
    login_date = QDateTime(today, QTime(0, 0));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    czy_id = 7;
    czy_name = "张三";
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into czyxx (id,name,mm) values (7,'张三',''), (8,'李四','')");
    add_warehouse("W1");
    add_warehouse("W2");
    add_goods("G", kAverage);
    add_goods("S", kAverage);
    c().exec("update spbm set isusesn=1 where spbm='S'");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('P1','供应商一'), ('P2','客户二')");
    // The reviewer types N1 to N3 for an incoming line and ticks A1 for an
    // outgoing one.
    register_window_show("Tserialinputin", [this] {
      c().exec("insert into serial (vchtype,spbm,sn,update_flag,employee) values (0,'S','N1',0,'7'), "
               "(0,'S','N2',0,'7'), (0,'S','N3',0,'7')");
      serial_count = 3;
    });
    register_window_show("Tserialinputout", [this] {
      c().exec("update serial set checkflag=1, checkczy='7' where sn='A1'");
      serial_count = 1;
    });
    register_window_show("Tywdjcprkckcx1", [] { shell::window<Tywdjcprkckcx1>()->okClick(); });
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // The kind clause by the two settings, each condition of the conditions
  // window (typed text matched literally) and the list's kind selector.
  void conditions_select_data() {
    QTest::addColumn<bool>("receipts");  // jhd_inflag
    QTest::addColumn<bool>("issues");    // xsd_outflag
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kindEntry");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both kinds") << true << true << "" << "" << 0 << "1,2";
    QTest::newRow("receipts only") << true << false << "" << "" << 0 << "1";
    QTest::newRow("issues only") << false << true << "" << "" << 0 << "2";
    QTest::newRow("neither: every pending row") << false << false << "" << "" << 0 << "1,2,5";
    QTest::newRow("start date") << true << true << "start" << "2026-10-01" << 0 << "1,2,6";
    QTest::newRow("end date") << true << true << "end" << "2026-12-10" << 0 << "1";
    QTest::newRow("start date cleared") << true << true << "start" << "" << 0 << "1,2";
    QTest::newRow("partner") << true << true << "partner" << "P2" << 0 << "2";
    QTest::newRow("warehouse") << true << true << "warehouse" << "W1" << 0 << "1";
    QTest::newRow("department and below") << true << true << "department" << "01" << 0 << "1,2";
    QTest::newRow("sub-department") << true << true << "department" << "0101" << 0 << "2";
    QTest::newRow("handler") << true << true << "handler" << "E1" << 0 << "1";
    QTest::newRow("account") << true << true << "account" << "2" << 0 << "2";
    QTest::newRow("number") << true << true << "number" << "12-11" << 0 << "2";
    QTest::newRow("number underscore") << true << true << "number" << "C_" << 0 << "";
    QTest::newRow("memo percent") << true << true << "memo" << "_100%" << 0 << "1";
    QTest::newRow("memo quote") << true << true << "memo" << "O'B" << 0 << "2";
    QTest::newRow("operator") << true << true << "zdr" << "李四" << 0 << "2";
    QTest::newRow("selector 产品入库单") << true << true << "" << "" << 1 << "1";
    QTest::newRow("selector 产品出库单") << true << true << "" << "" << 2 << "2";
  }
  void conditions_select() {
    QFETCH(bool, receipts);
    QFETCH(bool, issues);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, kindEntry);
    QFETCH(QString, expected);
    pending_row(1, 11, "2026-12-10 00:00:00", "1", "01", "RC-2026-12-10-1", "货_100%", "张三");
    pending_row(2, 40, "2026-12-11 00:00:00", "2", "0101", "CC-2026-12-11-1", "O'Brien a100x", "李四");
    pending_row(3, 11, "2026-12-10 00:00:00", "1", "01", "RK-3", "posted", "张三", 0);
    pending_row(4, 40, "2026-12-10 00:00:00", "2", "01", "CK-4", "reversed", "张三", 3, 1);
    pending_row(5, 9, "2026-12-10 00:00:00", "1", "01", "LL-5", "other kind", "张三");
    pending_row(6, 11, "2026-10-01 00:00:00", "1", "01", "RC-2026-10-01-1", "old", "张三");
    test::book_setting("jhd_inflag", receipts);
    test::book_setting("xsd_outflag", issues);

    Tywdjcprkckcx1* d = shell::window<Tywdjcprkckcx1>();
    d->FormShow();
    QCOMPARE(d->windowTitle(), QString("待审核单据查询条件"));
    QVERIFY(!d->cxButtonEdit6->isVisibleTo(d));
    const QHash<QString, shell::PickerField*> boxes = {{"partner", d->partner},     {"warehouse", d->warehouse},
                                                       {"department", d->department}, {"handler", d->handler},
                                                       {"account", d->account}};
    if (boxes.contains(field)) boxes[field]->set(value, "name");
    else if (field == "start") d->dxDateEdit1->setDate(QDate::fromString(value, Qt::ISODate));
    else if (field == "end") d->dxDateEdit2->setDate(QDate::fromString(value, Qt::ISODate));
    else if (field == "number") d->Edit1->setText(value);
    else if (field == "memo") d->Edit2->setText(value);
    else if (field == "zdr") d->ComboBox1->setEditText(value);
    d->okClick();
    QCOMPARE(result_flag, 1);

    Tywdjcprkckcx* w = shell::window<Tywdjcprkckcx>();
    w->take_conditions();
    if (kindEntry) {
      w->ComboBox1->setCurrentIndex(kindEntry);
      w->filter_changed();
    }
    QCOMPARE(ids(*w).join(','), expected);
    QCOMPARE(w->total_rows(), int(ids(*w).size()));
    QCOMPARE(test::full_scan_in_plan(c(), w->list.orderedSql(), w->list.values()), QString());
  }

  // A pending receipt and a pending issue posted from the list through the
  // review window: stock and serial numbers move as the stock document's
  // save moves them, the row takes a fresh id and a number of its own date,
  // draft 0 and ifcheck 't', keeps its source, and leaves the list. Left
  // with No it stays pending and the reviewer's typed numbers go.
  void posting_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stock");    // W1 after leaving
    QTest::addColumn<QString>("serials");  // sn|update_flag|tag|vchtype
    QTest::addColumn<QString>("djbh");     // of the posted row; empty: still pending
    QTest::newRow("receipt") << 11 << "yes" << "G:10 S:4" << "A1:2:0:1 N1:2:0:11 N2:2:0:11 N3:2:0:11"
                             << "RC-2026-12-10-2";
    QTest::newRow("issue") << 40 << "yes" << "G:6 S:0" << "A1:2:9:1 A1:3:0:40" << "CC-2026-12-10-2";
    QTest::newRow("receipt left with No") << 11 << "no" << "G:0 S:1" << "A1:2:0:1" << "";
  }
  void posting() {
    QFETCH(int, kind);
    QFETCH(QString, answer);
    QFETCH(QString, stock);
    QFETCH(QString, serials);
    QFETCH(QString, djbh);
    // In stock: 10 G for the issue (none for a receipt) and the number A1.
    QVERIFY(save([&] {
      return post_stock_in("S", "W1", "", 1, 5, {}) &&
             (kind == 11 || post_stock_in("G", "W1", "", 10, 2.5, {})) &&
             (kind == 40 || (post_stock_in("G", "W1", "", 1, 2.5, {}) &&
                             post_stock_out("G", "W1", "", 1, 2.5, {})));
    }));
    c().exec("insert into serial (prindxid,vchtype,spbm,ckbm,sn,tag,update_flag,checkflag,checkczy,employee) "
             "values (50,1,'S','W1','A1',0,2,0,'','7')");
    const qint64 id = write_pending(kind, 500, {line(1, "G", kind == 11 ? 10 : 4, 3), line(2, "S", 1, 5)},
                                    QDate(2026, 12, 10));
    QVERIFY(!c().scalar("select djbh from prindx where id=?", {id}).toString().isEmpty());
    Tywdjcprkckcx* w = list();
    QCOMPARE(ids(*w), QStringList{QString::number(id)});

    QString asked;
    register_window_show("Tlldsh", [&] {
      Tlldsh* r = shell::window<Tlldsh>();
      r->show();
      QCOMPARE(r->windowTitle(), QString("待审核单据"));
      QCOMPARE(r->LabelTitle->text(), QString(kind == 11 ? "产成品入库" : "产成品出库"));
      QVERIFY(!r->BitBtn2->isVisibleTo(r) && !r->BitBtn1->isVisibleTo(r) && !r->BitBtn7->isVisibleTo(r));
      QVERIFY(r->BitBtn6->isVisibleTo(r) && !r->BitBtn6->isEnabled());
      r->DBGridEh1DblClick(1, "sl");
      shell::ScriptedPrompter p;
      p.answer(answer);
      r->reject();
      for (const auto& e : p.entries()) asked += e.kind + ":" + e.text;
    });
    w->Button1Click();
    QCOMPARE(asked, QString("question:单据是否保存。   "));
    QCOMPARE(stock_text(), stock);
    if (djbh.isEmpty()) {
      QCOMPARE(serial_text(), serials);
      QCOMPARE(header_text(id), QString("11|RC-2026-12-10-1|3|f|0"));
      QCOMPARE(ids(*w), QStringList{QString::number(id)});
      return;
    }
    const qint64 posted = c().scalar("select max(id) from prindx").toLongLong();
    QVERIFY(posted > id);
    QCOMPARE(header_text(posted), QString("%1|%2|0|t|0").arg(kind).arg(djbh));
    QCOMPARE(header_text(id), QString());
    QCOMPARE(c().scalar("select yyid from prindx where id=?", {posted}).toLongLong(), qint64(500));
    QCOMPARE(db::to_date(c().scalar("select rq from prindx where id=?", {posted})), QDate(2026, 12, 10));
    const QString table = kind == 11 ? "ccprk" : "ccpck";
    QCOMPARE(lines_text(table),
             QString("%1:1:G:%2 %1:2:S:%3").arg(posted).arg(kind == 11 ? 10 : 4).arg(kind == 11 ? 3 : 1));
    QCOMPARE(serial_text(), serials);
    if (kind == 40)
      QCOMPARE(c().scalar("select prindxid from serial where sn='A1' and update_flag=3").toLongLong(), posted);
    QVERIFY(ids(*w).isEmpty());
  }

  // Refusals keep the window open and the row pending, with nothing written.
  void refusals_keep_pending_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");
    QTest::newRow("shortage") << "shortage" << "G商品库存数量不够。";
    QTest::newRow("books not opened") << "okflag" << "系统处于期初建帐状态，不能过帐，请先开帐";
    QTest::newRow("before the opening") << "min_rq" << "单据日期不能小于开帐日期。  ";
  }
  void refusals_keep_pending() {
    QFETCH(QString, cause);
    QFETCH(QString, message);
    QVERIFY(save([] { return post_stock_in("G", "W1", "", 2, 2.5, {}); }));
    const qint64 id = write_pending(40, 500, {line(1, "G", cause == "shortage" ? 5 : 1, 2.5)}, QDate(2026, 12, 10));
    if (cause == "okflag") test::book_setting("okflag", false);
    if (cause == "min_rq") min_rq = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
    const QString before = test::database_text(c());
    Tlldsh* r = review(id, 40);
    shell::ScriptedPrompter p;
    p.yes();
    QVERIFY(!r->exit_window());
    QCOMPARE(p.messages(), QStringList{message});
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(header_text(id), QString("40|CC-2026-12-10-1|3|f|0"));
    test::book_setting("okflag", true);
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    QCOMPARE(ids(*list()), QStringList{QString::number(id)});
  }

  // A bill's pending issue of goods costed by specific batch keeps the bill
  // line's batch as it was chosen, its production date included (none when
  // the batch has none), so its posting finds the batch and issues from it.
  void pending_issue_of_a_batch_posts_data() {
    QTest::addColumn<QDate>("scrq");
    QTest::newRow("dated batch") << QDate(2026, 3, 1);
    QTest::newRow("undated batch") << QDate();
  }
  void pending_issue_of_a_batch_posts() {
    QFETCH(QDate, scrq);
    add_goods("B", "指定批次法");
    QVERIFY(save([&] { return post_stock_in("B", "W1", "P1", 5, 2.5, scrq); }));
    QVariantMap l = line(1, "B", 2, 2.5);
    l["ph"] = "P1";
    l["scrq"] = scrq.isValid() ? QVariant(db::date_text(scrq)) : QVariant();
    const qint64 id = write_pending(40, 500, {l}, QDate(2026, 12, 10));
    const QVariant kept = c().scalar("select scrq from ccpck where id=?", {id});
    QCOMPARE(kept.isNull(), !scrq.isValid());
    if (scrq.isValid()) QCOMPARE(db::to_date(kept), scrq);
    Tlldsh* r = review(id, 40);
    shell::ScriptedPrompter p;
    p.yes();
    QVERIFY(r->exit_window());
    QVERIFY(p.messages().isEmpty());
    QCOMPARE(stock_text(), QString("B:3"));
    QCOMPARE(db::to_double(c().scalar("select sl from sppctz where spbm='B' and ph='P1'")), 3.0);
    QCOMPARE(c().scalar("select count(*) from sppctz where spbm='B'").toInt(), 1);
  }

  // A bill whose goods wait for the warehouse stores the moving average of
  // its save on its pending issue, and the review issues at it whatever its
  // sign: 10 G in W1 worth 10 × cost, a bill of 4 G at 10; the review leaves
  // 6 G worth 6 × cost (-30 - 4 × -3 = -18), the posted line 4 at the cost.
  void pending_issue_at_the_stored_average_data() {
    QTest::addColumn<double>("cost");
    QTest::newRow("negative average") << -3.0;
    QTest::newRow("positive average") << 2.5;
  }
  void pending_issue_at_the_stored_average() {
    QFETCH(double, cost);
    QVERIFY(save([&] { return post_stock_in("G", "W1", "", 10, cost, {}); }));
    QCOMPARE(db::to_double(c().scalar("select kcje from spbm where spbm='G'")), 10 * cost);
    sales::Bill b;
    b.header = {{"djbh", "XS-preview"}, {"rq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
                {"skrq", QDateTime(QDate(2026, 12, 10), QTime(0, 0))}, {"dwbm", "P2"}, {"ckbm", "W1"},
                {"xjyhbm", QString()}, {"sfje", 0.0}, {"yhje", 0.0}, {"zdr", "张三"}, {"djgs", "自定义"},
                {"jsr", QString()}, {"bmbm", QString()}};
    b.lines << QVariantMap{{"spbm", "G"}, {"sl", 4.0}, {"dj", 10.0}, {"je", 40.0}, {"zk", 1.0}, {"zkdj", 10.0},
                           {"zkje", 40.0}, {"hsdj", 10.0}, {"hsje", 40.0}, {"ph", QString()}, {"yyid", 0},
                           {"yyhh", 0}, {"cbjj", cost}};
    sales::fill_bill(b);
    const auto saved = sales::save_bill(b, {.partner_code = "P2", .partner_name = "客户二"});
    QVERIFY2(saved.ok, qPrintable(saved.message));
    const qint64 id = c().scalar("select id from prindx where djlx=40 and draft=3 and yyid=?", {saved.id}).toLongLong();
    QCOMPARE(db::to_double(c().scalar("select dj from ccpck where id=?", {id})), cost);
    QCOMPARE(stock_text(), QString("G:10"));

    Tlldsh* r = review(id, 40);
    shell::ScriptedPrompter p;
    p.yes();
    QVERIFY(r->exit_window());
    QCOMPARE(p.messages(), QStringList());
    QCOMPARE(stock_text(), QString("G:6"));
    const QVariantMap goods = shell::read_row("select kcsl, kcje, cbjj from spbm where spbm=?", {"G"});
    QCOMPARE(db::to_double(goods.value("kcsl")), 6.0);
    QCOMPARE(db::to_double(goods.value("kcje")), 6 * cost);
    QCOMPARE(db::to_double(goods.value("cbjj")), cost);
    const qint64 posted = c().scalar("select max(id) from prindx").toLongLong();
    const QStringList h = header_text(posted).split('|');
    QCOMPARE(h.mid(2), (QStringList{"0", "t", "0"}));
    QCOMPARE(h.first(), QString("40"));
    const QVariantMap l = shell::read_row("select sl, dj, je from ccpck where id=?", {posted});
    QCOMPARE(db::to_double(l.value("sl")), 4.0);
    QCOMPARE(db::to_double(l.value("dj")), cost);
    QCOMPARE(db::to_double(l.value("je")), 4 * cost);
  }

  // A purchase receipt of 4 G at -1 (its price may be below 0): while
  // receiving is reviewed its pending receipt stores -1, and the review
  // posts it at -1, as the receipt posts it at once otherwise: 4 G in W1
  // worth -4. The books agree after either.
  void pending_receipt_at_its_stored_price_data() {
    QTest::addColumn<bool>("waiting");
    QTest::newRow("reviewed") << true;
    QTest::newRow("posted at once") << false;
  }
  void pending_receipt_at_its_stored_price() {
    QFETCH(bool, waiting);
    test::book_setting("jhd_inflag", waiting);
    purchase::Receipt r = receipt(-1);
    QVERIFY(!purchase::check_receipt(r));
    const auto saved = purchase::save_receipt(r, {.partner_name = "供应商一"});
    QVERIFY2(saved.ok, qPrintable(saved.message));
    if (waiting) {
      const qint64 id = c().scalar("select id from prindx where djlx=11 and draft=3 and yyid=?", {saved.id}).toLongLong();
      QCOMPARE(db::to_double(c().scalar("select dj from ccprk where id=?", {id})), -1.0);
      QCOMPARE(stock_text(), QString());
      Tlldsh* w = review(id, 11);
      shell::ScriptedPrompter p;
      p.yes();
      QVERIFY(w->exit_window());
      QCOMPARE(p.messages(), QStringList());
      const qint64 posted = c().scalar("select max(id) from prindx").toLongLong();
      QCOMPARE(header_text(posted).split('|').mid(2), (QStringList{"0", "t", "0"}));
      const QVariantMap l = shell::read_row("select sl, dj, je from ccprk where id=?", {posted});
      QCOMPARE(db::to_double(l.value("sl")), 4.0);
      QCOMPARE(db::to_double(l.value("dj")), -1.0);
      QCOMPARE(db::to_double(l.value("je")), -4.0);
    }
    QCOMPARE(stock_text(), QString("G:4"));
    const QVariantMap goods = shell::read_row("select kcsl, kcje from spbm where spbm=?", {"G"});
    QCOMPARE(db::to_double(goods.value("kcsl")), 4.0);
    QCOMPARE(db::to_double(goods.value("kcje")), -4.0);
    const QList<test::BooksViolation> v = test::check_books(c());
    QVERIFY2(v.isEmpty(), qPrintable(test::books_text(v)));
  }

  // Two workstations review one row: the first posts it; the second, still
  // showing it as pending, answers Yes, posts nothing, and its list is read
  // again without the row.
  void two_workstations_post_one_row() {
    const qint64 id = write_pending(11, 500, {line(1, "G", 10, 3)}, QDate(2026, 12, 10));
    Tywdjcprkckcx* w = list();
    Tlldsh* r = review(id, 11);
    // The other workstation.
    stock::StockDocument other;
    {
      db::Query q = c().run("select * from prindx where id=?", {id});
      QVERIFY(q.next());
      for (const char* f : {"rq", "djbh", "ckbm", "zy", "jsr", "bmbm", "je", "zdr", "djgs", "dwbm"})
        other.header[f] = q.value(f);
    }
    other.lines << QVariantMap{{"spbm", "G"}, {"sl", 10.0}, {"dj", 3.0}, {"je", 30.0}};
    QVERIFY(!stock::check_stock_document(other, *stock::review_doc_specs().first()));
    const stock::PendingPostResult first = stock::post_pending_document(other, *stock::review_doc_specs().first(), id);
    QVERIFY(first.ok);
    const QString once = test::database_text(c());

    QVERIFY(r->pending());
    shell::ScriptedPrompter p;
    p.yes();
    r->reject();
    QVERIFY(!r->isVisible());
    QVERIFY(p.messages().isEmpty());
    QCOMPARE(test::database_text(c()), once);
    QCOMPARE(stock_text(), QString("G:10"));
    w->reload();
    QVERIFY(ids(*w).isEmpty());
  }

  // Browsing from a pending row to a posted one of the kind, or a pending
  // row shown to an operator without the stock documents' right (bz9):
  // leaving asks nothing and writes nothing.
  void leaving_asks_nothing_data() {
    QTest::addColumn<QString>("cause");
    QTest::newRow("browsed to a posted row") << "posted";
    QTest::newRow("without the right") << "right";
  }
  void leaving_asks_nothing() {
    QFETCH(QString, cause);
    const qint64 done = write_pending(11, 400, {line(1, "G", 1, 3)}, QDate(2026, 12, 9));
    c().exec("update prindx set draft=0, ifcheck='t' where id=?", {done});
    const qint64 id = write_pending(11, 500, {line(1, "G", 10, 3)}, QDate(2026, 12, 10));
    if (cause == "right") {
      shell::OperatorRights r = shell::all_rights();
      r.bz[9] = false;
      shell::set_current_rights(r);
    }
    Tlldsh* r = review(id, 11);
    if (cause == "posted") {
      QVERIFY(r->pending());
      QVERIFY(r->browse(false));
      QCOMPARE(r->doc_id(), done);
    }
    QVERIFY(!r->pending());
    const QString before = test::database_text(c());
    shell::ScriptedPrompter p;
    QVERIFY(r->exit_window());
    QVERIFY(p.entries().isEmpty());
    QCOMPARE(test::database_text(c()), before);
  }

  // A purchase receipt finished from a draft while receiving is reviewed:
  // once its pending receipt is posted here, the receipt's reversal is
  // refused as reviewed; before that, the reversal takes the pending row away.
  void receipt_reversal_and_review_data() {
    QTest::addColumn<bool>("posted");
    QTest::newRow("posted by the review") << true;
    QTest::newRow("still pending") << false;
  }
  void receipt_reversal_and_review() {
    QFETCH(bool, posted);
    purchase::Receipt r = receipt(2);
    QVERIFY(!purchase::check_receipt(r));
    const auto draft = purchase::save_receipt(r, {.draft = true, .partner_name = "供应商一"});
    QVERIFY(draft.ok);
    QVERIFY(!purchase::check_receipt(r));
    const auto finished = purchase::save_receipt(r, {.finishing_draft = true, .partner_name = "供应商一"});
    QVERIFY(finished.ok);
    const qint64 waiting = c().scalar("select id from prindx where djlx=11 and draft=3 and yyid=?", {draft.id}).toLongLong();
    QVERIFY(waiting > 0);
    if (posted) {
      Tlldsh* w = review(waiting, 11);
      shell::ScriptedPrompter p;
      p.yes();
      QVERIFY(w->exit_window());
      QCOMPARE(stock_text(), QString("G:4"));
      const QString reviewed = test::database_text(c());
      const auto refused = purchase::reverse_receipt(draft.id);
      QVERIFY(!refused.ok);
      QCOMPARE(refused.message, purchase::kPendingReviewed);
      QCOMPARE(test::database_text(c()), reviewed);
    } else {
      const auto undone = purchase::reverse_receipt(draft.id);
      QVERIFY2(undone.ok, qPrintable(undone.message));
      QCOMPARE(c().scalar("select count(*) from prindx where id=?", {waiting}).toInt(), 0);
      QCOMPARE(c().scalar("select count(*) from ccprk").toInt(), 0);
      QVERIFY(ids(*list()).isEmpty());
    }
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the list of pending
  // receipts and issues, and a pending receipt in the review window.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','仓储部'),('02','销售部')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('E1','李明'),('E2','王芳')");
    const char* const memos[] = {"月初备货", "", "补货", "门店调拨", ""};
    for (int i = 1; i <= 12; ++i) {
      const int kind = i % 3 ? 11 : 40;
      const QDate day = today.addDays(-(12 - i) / 2);
      c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,hcd,hcbz,xjyhbm,ckbm,draft,ifcheck) "
               "values (?,?,?,?,?,?,?,?,?,?,0,0,'1','W1',3,'f')",
               {i, db::date_text(day), kind == 11 ? "P1" : "P2",
                QString("%1-%2-%3").arg(kind == 11 ? "RC" : "CC", day.toString("yyyy-MM-dd")).arg(i),
                kind, memos[i % 5], i % 2 ? "E1" : "E2", i % 4 ? "01" : "02", 36.5 * i, i % 2 ? "张三" : "李四"});
      c().exec(QString("insert into %1 (id,hh,spbm,sl,dj,je) values (?,1,'G',?,3,?), (?,2,'S',1,5,5)")
                   .arg(kind == 11 ? "ccprk" : "ccpck"),
               {i, 2 * i, 6.0 * i, i});
    }
    Tywdjcprkckcx* w = list();
    w->show();
    w->setGeometry(0, 40, 1300, 600);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    w->select_row(2);
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tywdjcprkckcx.png"));
    Tlldsh* r = review(1, 11);
    QVERIFY(QTest::qWaitForWindowExposed(r));
    r->activateWindow();
    shots::settle(300);
    QVERIFY(shots::shoot(dir + "/Tlldsh.png"));
    r->hide();
    w->hide();
  }
};

TALLYRA_TEST_MAIN(ReviewTest)
#include "dbtest_review.moc"
