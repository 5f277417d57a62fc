// The consignment window (kinds 28 to 31): the cost of a new line by kind,
// what each kind moves in stock, in the consignment ledger, in the
// partner's receivable, the account and the serial numbers through save and
// 红冲, a settlement taken from a dispatch, the credit question, and
// refusals that leave the database as it was.
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "sales/consignment/consign_save.h"
#include "sales/consignment/twtfh.h"
#include "sales/register.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"

class TwtfhTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList shown;

  Twtfh* open(int kind, int mode = 1, qint64 id = 0) {
    para1 = QString::number(kind);
    open_mode = mode;
    open_id = id;
    Twtfh* w = shell::window<Twtfh>();
    w->show();
    return w;
  }
  void close(Twtfh* w) {
    shell::ScriptedPrompter p;
    p.no();
    w->reject();
  }
  void choose(Twtfh* w, const char* column, ui::ButtonEdit* edit, const QString& code) {
    edit->setText(code);
    QVERIFY(w->picker(column)->enter());
  }
  // A new document of the kind with its partner (and warehouse, where it has one).
  Twtfh* start(int kind, const QString& partner) {
    Twtfh* w = open(kind);
    if (!partner.isEmpty()) choose(w, "dwbm", w->dxButtonEdit1, partner);
    if (kind == 28 || kind == 30) choose(w, "ckbm", w->dxButtonEdit2, "C1");
    return w;
  }
  void line(Twtfh* w, int row, const QString& goods, const QString& qty, const QString& price) {
    w->lines->type_cell(row, "spbm", goods, true);
    if (!qty.isEmpty()) w->lines->type_cell(row, "sl", qty, true);
    w->lines->type_cell(row, "dj", price, true);
  }
  void received(Twtfh* w, const QString& account, const QString& amount) {
    if (!account.isEmpty()) choose(w, "xjyhbm", w->dxButtonEdit5, account);
    w->dxDBCurrencyEdit1->setText(amount);
    emit w->dxDBCurrencyEdit1->textEdited(amount);
  }
  double num(Twtfh* w, int row, const QString& f) { return w->ADOQuery2.number(row, f); }
  bool editable(Twtfh* w, int row, const QString& f) {
    const QModelIndex i = w->DBGridEh1->model()->index(row, w->DBGridEh1->fieldColumn(f));
    return w->DBGridEh1->model()->flags(i) & Qt::ItemIsEditable;
  }
  static QString sorted(const QString& rows) {
    QStringList l = rows.split(' ', Qt::SkipEmptyParts);
    l.sort();
    return l.join(' ');
  }
  // Serial rows of S1 as "sn:role:tag:kind:line:tick".
  QString serials() {
    QStringList out;
    db::Query q = c().run("select sn, update_flag, tag, vchtype, vchlineno, checkflag from serial where spbm='S1'");
    while (q.next())
      out << QStringLiteral("%1:%2:%3:%4:%5:%6")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toInt())
                 .arg(q.value(3).toInt())
                 .arg(q.value(4).toInt())
                 .arg(q.value(5).toInt());
    return sorted(out.join(' '));
  }
  // The ledger as "partner:goods:sl:cbje:dxje".
  QString ledger() {
    QStringList out;
    db::Query q = c().run("select dwbm, spbm, sl, cbje, dxje from wtdxtz order by dwbm, spbm");
    while (q.next())
      out << QStringLiteral("%1:%2:%3:%4:%5")
                 .arg(q.value(0).toString(), q.value(1).toString())
                 .arg(db::to_double(q.value(2)))
                 .arg(db::to_double(q.value(3)))
                 .arg(db::to_double(q.value(4)));
    return out.join(' ');
  }
  QString money() {
    return QStringLiteral("ys %1 cash %2")
        .arg(db::to_double(c().scalar("select qmys from wldwbm where dwbm='W1'")))
        .arg(db::to_double(c().scalar("select qmye from xjyhbm where bm='X1'")));
  }
  double stock(const QString& spbm) {
    return db::to_double(c().scalar("select sl from sptz where ckbm='C1' and spbm=?", {spbm}));
  }
  qint64 last_id() { return db::to_int64(c().scalar("select max(id) from prindx")); }
  QStringList texts(const shell::ScriptedPrompter& p) {
    QStringList t;
    for (const auto& e : p.entries()) t << e.text;
    return t;
  }
  bool save(Twtfh* w, const QStringList& expected = {}) {
    shell::ScriptedPrompter p;
    const qint64 before = last_id();
    w->BitBtn2Click();
    [&] { QCOMPARE(texts(p), expected); }();
    return last_id() != before;
  }
  void reverse(Twtfh* w, const QStringList& expected) {
    shell::ScriptedPrompter p;
    p.yes();
    w->reverse_document();
    QCOMPARE(texts(p), expected);
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    test::book_setting("okflag", true);
    test::book_setting("KG10", false);  // stock never below zero
    czy_id = 1;
    czy_name = QStringLiteral("管理员");
    login_date = QDateTime(QDate(2026, 5, 20), QTime(0, 0));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
    c().exec("insert into wldwbm (dwbm, dwmc, ysksx) values ('W1', '华联超市', 1000), ('W2', '金桥商行', 1000)");
    c().exec("insert into xjyhbm (bm, mc) values ('X1', '现金')");
    c().exec("insert into spbm (spbm, spmc, sptm, jbdw, dunitratio, isusesn, cbsf, cbjj, zxjj, kcsl, kcje, gzbz) values "
             "('G1', '螺丝', '690001', '个', 4, 0, '加权平均法', 2.5, 3, 100, 250, 1), "
             "('B1', '钢板', '690003', '张', 1, 0, '指定批次法', 7, 0, 5, 35, 1), "
             "('S1', '电机', '690009', '台', 1, 1, '加权平均法', 100, 0, 3, 300, 1)");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 100), ('C1', 'B1', 5), ('C1', 'S1', 3)");
    c().exec("insert into sppctz (ckbm, spbm, sl, jj, ph, scrq) values ('C1', 'B1', 5, 7, 'P9', '2026-03-04 00:00:00')");
    // W1 holds G1 (10 at cost 3, consigned at 5) and S1 (2); W2 nothing.
    c().exec("insert into wtdxtz (dwbm, spbm, sl, cbje, cbjj, dxje, dxjj, gzbz) values "
             "('W1', 'G1', 10, 30, 3, 50, 5, 1), ('W1', 'S1', 2, 200, 100, 300, 150, 1)");
    // A dispatch to W1 (id 60) of G1 and S1 (its number A4).
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, je, ckbm, zdr, djgs) values "
             "(60, '2026-05-01 00:00:00', 'W1', 'WF-2026-05-01-1', 28, 180, 'C1', '管理员', '自定义')");
    c().exec("insert into wtfh (id, hh, spbm, ph, sl, dj, je, bz, cbjj, fzsl) values "
             "(60, 1, 'G1', '', 5, 6, 30, '首批', 2, 1.25), (60, 2, 'S1', '', 1, 150, 150, '', 100, 1)");
    // S1: A1 received by a purchase, A2 opening stock, A3 ticked by another
    // operator; A4 and A5 out on consignment (A4 by dispatch 60); Z9 a copy
    // another operator took from a dispatch for a settlement of their own.
    c().exec("insert into serial (prindxid, vchtype, vchlineno, spbm, ckbm, sn, tag, update_flag, checkflag, checkczy, "
             "employee) values "
             "(50, 1, 1, 'S1', 'C1', 'A1', 0, 2, 0, '', '1'), (0, 0, 0, 'S1', 'C1', 'A2', -1, 5, 0, '', '1'), "
             "(51, 1, 1, 'S1', 'C1', 'A3', 0, 2, 1, '2', '2'), (52, 1, 1, 'S1', 'C1', 'A4', 7, 2, 0, '', '1'), "
             "(0, 0, 0, 'S1', 'C1', 'A5', -4, 5, 0, '', '1'), (60, 28, 2, 'S1', 'C1', 'A4', 0, 3, 0, '', '1'), "
             "(0, 29, 1, 'S1', 'C1', 'Z9', 0, 0, 1, '2', '2')");
    shown.clear();
    register_window_show("Txzpc", [this] {
      shown << "Txzpc:" + para1 + "|" + para2 + "|" + para3;
      result_price = 7;
      result1 = "P9";
      result2 = "2026-03-04";
      result_date = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
      result_flag = 5;
    });
    register_window_show("Tserialinputout", [this] {
      shown << "Tserialinputout:" + serial_djlx + (serial_wtjs ? "+dispatch" : "");
      if (!serial_wtjs) c().exec("update serial set checkflag=1, checkczy='1' where sn in ('A1', 'A2')");
      serial_count = serial_wtjs ? 1 : 2;
    });
    register_window_show("Tserialinputin", [this] {
      shown << "Tserialinputin:" + serial_djlx;
      c().exec("insert into serial (vchtype, spbm, sn, update_flag, employee, tag, checkflag) values "
               "(30, 'S1', 'A4', 0, '1', 0, 0), (30, 'S1', 'A5', 0, '1', 0, 0)");
      serial_count = 2;
    });
    register_window_show("Twtfhyy", [this] {
      shown << "Twtfhyy:" + para1 + "|" + para2;
      open_id = 60;
      result1 = "WF-2026-05-01-1";
      result_flag = 2;
    });
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    clear_document_windows();
    reset_shared_state();
    set.reset();
  }

  // The cost of a new line by kind (average, batch picker, the partner's
  // ledger, none); the price is never filled in; captions and the fields
  // and columns each kind shows.
  void new_line_cost_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("partner");  // '' none chosen
    QTest::addColumn<QString>("texts");    // title | serial word
    QTest::addColumn<QString>("fields");   // warehouse, account, amount, 委托发货单, 批号, 生产日期 shown
    QTest::addColumn<QString>("costed");   // cbjj | ph | dj
    QTest::addColumn<QString>("typed");    // ph scrq dj editable
    QTest::newRow("dispatch, average cost") << 28 << "G1" << "W1" << "委托发货单|wtfhd" << "100011" << "2.5||0" << "001";
    QTest::newRow("dispatch, batch picker") << 28 << "B1" << "W1" << "委托发货单|wtfhd" << "100011" << "7|P9|0" << "001";
    QTest::newRow("settlement, ledger") << 29 << "G1" << "W1" << "委托结算单|wtjsd" << "011100" << "3||0" << "001";
    QTest::newRow("settlement, no partner yet") << 29 << "G1" << "" << "委托结算单|wtjsd" << "011100" << "0||0" << "001";
    QTest::newRow("return, ledger") << 30 << "G1" << "W1" << "委托退货单|wtthd" << "100011" << "3||0" << "111";
    QTest::newRow("return, no ledger row") << 30 << "G1" << "W2" << "委托退货单|wtthd" << "100011" << "0||0" << "111";
    QTest::newRow("price adjustment, none") << 31 << "G1" << "W1" << "委托调价单|" << "000000" << "0||0" << "001";
  }
  void new_line_cost() {
    QFETCH(int, kind);
    QFETCH(QString, goods);
    QFETCH(QString, partner);
    QFETCH(QString, texts);
    QFETCH(QString, fields);
    QFETCH(QString, costed);
    QFETCH(QString, typed);
    serial_djlx.clear();
    Twtfh* w = start(kind, partner);
    QCOMPARE(w->LabelTitle->text() + "|" + serial_djlx, texts);
    QCOMPARE(w->dxDBEdit3->text(), shell::find_doc_kind(kind)->prefix + "2026-05-20-1");
    QString got;
    for (QWidget* f : QList<QWidget*>{w->dxButtonEdit2, w->dxButtonEdit5, w->dxDBCurrencyEdit1, w->BitBtn5})
      got += f->isVisibleTo(w) ? '1' : '0';
    for (const char* f : {"ph", "scrq"}) got += w->DBGridEh1->isFieldVisible(f) ? '1' : '0';
    QCOMPARE(got, fields);
    QCOMPARE(w->BitBtn5->isEnabled(), kind == 29);
    w->lines->type_cell(0, "spbm", goods, true);
    w->lines->type_cell(0, "sl", "2", true);
    QCOMPARE(QString("%1|%2|%3").arg(num(w, 0, "cbjj")).arg(w->ADOQuery2.text(0, "ph")).arg(num(w, 0, "dj")), costed);
    w->lines->type_cell(0, "dj", "4.5", true);
    QCOMPARE(num(w, 0, "je"), 9.0);
    QCOMPARE(num(w, 0, "fzsl"), goods == "G1" ? 0.5 : 2.0);
    got.clear();
    for (const char* f : {"ph", "scrq", "dj"}) got += editable(w, 0, f) ? '1' : '0';
    QCOMPARE(got, typed);
    close(w);
  }

  // Saved and reversed through the window, per kind: stock, the ledger, the
  // receivable and the account, and the serial numbers; the reversal gives
  // every ledger and balance back. The other operator's tick (A3) and copy
  // (Z9) stay.
  void postings_by_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("dialog");  // shown by a double click on S1's quantity
    QTest::addColumn<QString>("stocks");  // G1 S1 after the save
    QTest::addColumn<QString>("ledger");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("reversed");
    const QString others = " A3:2:0:1:1:1 Z9:0:0:29:1:1";
    const QString stock = "A1:2:0:1:1:0 A2:5:-1:0:0:0 A4:2:7:1:1:0 A5:5:-4:0:0:0 A4:3:0:28:2:0" + others;
    QTest::newRow("dispatch") << 28 << "Tserialinputout:wtfhd" << "96 1"
                              << "W1:G1:14:40:74 W1:S1:4:400:600" << "ys 0 cash 0"
                              << "A1:2:7:1:1:0 A2:5:-4:0:0:0 A4:2:7:1:1:0 A5:5:-4:0:0:0 A4:3:0:28:2:0 "
                                 "A1:3:0:28:2:0 A2:3:0:28:2:0" + others
                              << stock + " A1:3:-3:28:2:0 A2:3:-3:28:2:0";
    // Not taken from a dispatch: serial goods are typed and take no numbers.
    QTest::newRow("settlement") << 29 << "" << "100 3" << "W1:G1:6:18:30 W1:S1:0:0:0" << "ys 300 cash 20"
                                << stock << stock;
    QTest::newRow("return") << 30 << "Tserialinputin:wtthd" << "104 5" << "W1:G1:6:18:30 W1:S1:0:0:0"
                            << "ys 0 cash 0"
                            << "A1:2:0:1:1:0 A2:5:-1:0:0:0 A4:2:0:1:1:0 A5:5:-1:0:0:0 A4:3:0:28:2:0 "
                               "A4:13:0:30:2:0 A5:13:0:30:2:0" + others
                            << stock + " A4:13:-3:30:2:0 A5:13:-3:30:2:0";
    QTest::newRow("price adjustment") << 31 << "" << "100 3" << "W1:G1:10:30:46 W1:S1:2:200:302" << "ys 0 cash 0"
                                      << stock << stock;
  }
  void postings_by_kind() {
    QFETCH(int, kind);
    QFETCH(QString, dialog);
    QFETCH(QString, stocks);
    QFETCH(QString, ledger);
    QFETCH(QString, money);
    QFETCH(QString, saved);
    QFETCH(QString, reversed);
    const QString before = stocktest::snapshot();
    Twtfh* w = start(kind, "W1");
    line(w, 1, "G1", "4", kind == 31 ? "-1" : kind == 28 ? "6" : "5");
    w->lines->type_cell(3, "spbm", "S1", true);
    w->DBGridEh1DblClick(3, "sl");
    QCOMPARE(shown.isEmpty() ? QString() : shown.last(), dialog);
    if (dialog.isEmpty()) w->lines->type_cell(3, "sl", kind == 29 ? "2" : "1", true);
    w->lines->type_cell(3, "dj", kind == 31 ? "2" : "150", true);
    if (kind == 29) received(w, "X1", "20");
    QVERIFY(save(w));
    const qint64 id = last_id();
    QCOMPARE(QString("%1 %2").arg(stock("G1")).arg(stock("S1")), stocks);
    QCOMPARE(this->ledger(), ledger);
    QCOMPARE(this->money(), money);
    QCOMPARE(serials(), sorted(saved));
    const QVariantMap h = shell::read_row("select * from prindx where id=?", {id});
    QCOMPARE(h.value("djlx").toInt(), kind);
    QCOMPARE(h.value("ckbm").toString(), kind == 28 || kind == 30 ? QStringLiteral("C1") : QString());
    QCOMPARE(db::to_int64(h.value("hcbz")) + db::to_int64(h.value("draft")), qint64(0));
    QCOMPARE(h.value("ifcheck").toString(), QStringLiteral("t"));
    if (kind == 29) QCOMPARE(QString("%1 %2 %3").arg(number_of(h, "je")).arg(number_of(h, "sfje")).arg(number_of(h, "ye")),
                             QStringLiteral("320 20 300"));
    const QString table = shell::find_doc_kind(kind)->line_table;
    QCOMPARE(db::to_int64(c().scalar(QString("select count(*) from %1 where id=?").arg(table), {id})), qint64(2));
    close(w);

    w = open(kind, 2, id);
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华联超市"));
    reverse(w, {"自动产生一张红冲票，是否继续？"});
    QCOMPARE(return_value, QStringLiteral("hc"));
    QVERIFY(w->Label11->isVisibleTo(w));
    QVERIFY(!w->BitBtn7->isEnabled());
    close(w);
    QCOMPARE(stocktest::snapshot(), before);
    QCOMPARE(serials(), sorted(reversed));
    const QVariantMap copy = shell::read_row("select * from prindx where id=?", {last_id()});
    QCOMPARE(copy.value("djbh").toString(), h.value("djbh").toString());
    QCOMPARE(number_of(copy, "je"), -number_of(h, "je"));
    QCOMPARE(number_of(copy, "ye"), -number_of(h, "ye"));
  }

  // A settlement after 委托发货单: the dispatch's lines at the partner's
  // present cost, its numbers offered for the settlement and claimed by it
  // alone, the copies it left dropped; the other operator's copy stays theirs.
  void settlement_from_dispatch() {
    Twtfh* w = start(29, "W1");
    w->BitBtn5Click();
    QCOMPARE(shown, QStringList{"Twtfhyy:28|W1"});
    QCOMPARE(w->ADOQuery2.rowCount(), 18);
    QCOMPARE(QString("%1 %2 %3 %4 %5").arg(w->ADOQuery2.text(0, "spbm")).arg(num(w, 0, "sl")).arg(num(w, 0, "dj"))
                 .arg(num(w, 0, "cbjj")).arg(num(w, 0, "je")),
             QStringLiteral("G1 5 6 3 30"));
    QCOMPARE(w->ADOQuery2.text(0, "bz"), QStringLiteral("首批"));
    QCOMPARE(num(w, 1, "cbjj"), 100.0);
    QVERIFY(!editable(w, 1, "sl"));
    QCOMPARE(serials(), sorted("A1:2:0:1:1:0 A2:5:-1:0:0:0 A4:2:7:1:1:0 A5:5:-4:0:0:0 A4:3:0:28:2:0 A3:2:0:1:1:1 "
                               "Z9:0:0:29:1:1 A4:0:0:29:2:1"));
    w->DBGridEh1DblClick(1, "sl");
    QCOMPARE(shown.last(), QStringLiteral("Tserialinputout:wtjsd+dispatch"));
    // A copy unticked in the dialog is not this settlement's, nor any later one's.
    c().exec("insert into serial (prindxid, vchtype, vchlineno, spbm, ckbm, sn, tag, update_flag, checkflag, checkczy, "
             "employee) values (0, 29, 2, 'S1', 'C1', 'A6', 0, 0, 0, '', '1')");
    QVERIFY(save(w));
    const qint64 id = last_id();
    QCOMPARE(ledger(), QStringLiteral("W1:G1:5:15:20 W1:S1:1:100:150"));
    QCOMPARE(money(), QStringLiteral("ys 180 cash 0"));
    const QString claimed = QString("A4:12:0:29:2:0");
    // The settled number's received row moves from consigned to settled.
    QCOMPARE(serials(), sorted("A1:2:0:1:1:0 A2:5:-1:0:0:0 A4:2:3:1:1:0 A5:5:-4:0:0:0 A4:3:0:28:2:0 A3:2:0:1:1:1 "
                               "Z9:0:0:29:1:1 " + claimed));
    QCOMPARE(db::to_int64(c().scalar("select prindxid from serial where update_flag=12")), id);
    // The next settlement of this visit is offered no number already claimed.
    QVERIFY(w->from_dispatch());
    close(w);
    w = open(29, 2, id);
    reverse(w, {"自动产生一张红冲票，是否继续？"});
    close(w);
    QCOMPARE(serials(), sorted("A1:2:0:1:1:0 A2:5:-1:0:0:0 A4:2:7:1:1:0 A5:5:-4:0:0:0 A4:3:0:28:2:0 A3:2:0:1:1:1 "
                               "Z9:0:0:29:1:1 A4:12:-3:29:2:0"));
    QCOMPARE(ledger(), QStringLiteral("W1:G1:10:30:50 W1:S1:2:200:300"));
    QCOMPARE(money(), QStringLiteral("ys 0 cash 0"));
  }

  // The credit question only when the settlement leaves an open amount that
  // takes the partner beyond its limit; No saves nothing.
  void credit_question_data() {
    QTest::addColumn<double>("owed");     // W1's receivable before
    QTest::addColumn<QString>("paid");    // received at once
    QTest::addColumn<QString>("answer");  // yes / no
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("saved");
    const QString q = "应收款已超过受信额度，累计应收款为1010,是否继续？";
    QTest::newRow("within the limit") << 900.0 << "0" << "" << QStringList{} << true;
    QTest::newRow("beyond, No") << 990.0 << "0" << "no" << QStringList{q} << false;
    QTest::newRow("beyond, Yes") << 990.0 << "0" << "yes" << QStringList{q} << true;
    QTest::newRow("all received") << 990.0 << "20" << "" << QStringList{} << true;
  }
  void credit_question() {
    QFETCH(double, owed);
    QFETCH(QString, paid);
    QFETCH(QString, answer);
    QFETCH(QStringList, asked);
    QFETCH(bool, saved);
    c().exec("update wldwbm set qmys=? where dwbm='W1'", {owed});
    Twtfh* w = start(29, "W1");
    line(w, 0, "G1", "4", "5");
    received(w, paid == "0" ? "" : "X1", paid);
    const QString before = test::database_text(c());
    shell::ScriptedPrompter p;
    if (answer == "yes") p.yes();
    if (answer == "no") p.no();
    const qint64 last = last_id();
    w->BitBtn2Click();
    QCOMPARE(texts(p), asked);
    QCOMPARE(last_id() != last, saved);
    if (!saved) QCOMPARE(test::database_text(c()), before);
    close(w);
  }

  // Refusals leave every table as it was: a dispatch beyond the stock, a
  // settlement or return beyond the partner's balance, the reversal of a
  // dispatch the partner settled since, of a return whose number left stock
  // since, an amount received with no account, a document without lines.
  void refusals_change_nothing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("messages");
    QTest::newRow("dispatch beyond the stock") << 28 << "W1" << "G1" << "101" << "save" << "G1商品库存数量不够。";
    QTest::newRow("settlement beyond the balance") << 29 << "W1" << "G1" << "11" << "save"
                                                   << "G1委托代销台帐数量不能为负值。";
    QTest::newRow("return from a partner without a row") << 30 << "W2" << "G1" << "1" << "save"
                                                         << "G1委托代销台帐数量不能为负值。";
    QTest::newRow("dispatch reversed after its settlement") << 28 << "W2" << "G1" << "2" << "settle, reverse"
                                                            << "自动产生一张红冲票，是否继续？|G1委托代销台帐数量不能为负值。";
    QTest::newRow("return reversed after its number left") << 30 << "W1" << "S1" << "" << "issue, reverse"
                                                           << "自动产生一张红冲票，是否继续？|S1商品库存数量不够。";
    QTest::newRow("amount without an account") << 29 << "W1" << "G1" << "1" << "paid" << "付款账户不能为空。  ";
    QTest::newRow("no lines") << 31 << "W1" << "" << "" << "save" << "没有录入入库商品。  ";
  }
  void refusals_change_nothing() {
    QFETCH(int, kind);
    QFETCH(QString, partner);
    QFETCH(QString, goods);
    QFETCH(QString, qty);
    QFETCH(QString, action);
    QFETCH(QString, messages);
    Twtfh* w = start(kind, partner);
    if (!goods.isEmpty()) line(w, 0, goods, qty, "1");
    if (qty.isEmpty() && !goods.isEmpty()) w->DBGridEh1DblClick(0, "sl");
    if (action == "paid") received(w, "", "5");
    if (action.endsWith("reverse")) {
      QVERIFY(save(w));
      const qint64 id = last_id();
      close(w);
      if (action.startsWith("settle")) {
        w = start(29, partner);
        line(w, 0, goods, qty, "1");
        QVERIFY(save(w));
        close(w);
      } else {
        c().exec("update serial set tag=6 where sn='A4' and update_flag=2");
      }
      w = open(kind, 2, id);
      const QString before = test::database_text(c());
      shell::ScriptedPrompter p;
      p.yes();
      w->reverse_document();
      QCOMPARE(texts(p).join('|'), messages);
      QCOMPARE(test::database_text(c()), before);
      QVERIFY(w->BitBtn7->isEnabled());
      close(w);
      return;
    }
    const QString before = test::database_text(c());
    shell::ScriptedPrompter p;
    w->BitBtn2Click();
    QCOMPARE(texts(p).join('|'), messages);
    QCOMPARE(test::database_text(c()), before);
    close(w);
  }

  // A reversal acts only on a posted document of the kind it was asked for:
  // the dispatch under the id is left as it is and nothing is written.
  void reversal_takes_only_its_kind_data() {
    QTest::addColumn<int>("asked");  // the kind the window reverses
    QTest::newRow("a dispatch asked as a return") << 30;
    QTest::newRow("a dispatch asked as a settlement") << 29;
  }
  void reversal_takes_only_its_kind() {
    QFETCH(int, asked);
    const QString before = test::database_text(c());
    const shell::ReversalResult r = sales::reverse_consignment(60, asked);
    QVERIFY(!r.ok);
    QVERIFY(!r.already_done);
    QCOMPARE(test::database_text(c()), before);
  }

  // By keys alone: Enter from a settlement's partner visits every box in
  // reading order, its account and amount too, before the grid; a dispatch
  // from its partner goes on to its warehouse.
  void keyboard_walks_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("walk");
    QTest::newRow("settlement")
        << 29
        << QStringList{"dxButtonEdit5", "DBDateTimeEditEh1", "dxButtonEdit3", "dxButtonEdit4", "dxDBEdit2",
                       "dxDBCurrencyEdit1", "DBGridEh1"};
    QTest::newRow("dispatch") << 28
                              << QStringList{"dxButtonEdit2", "DBDateTimeEditEh1", "dxButtonEdit3", "dxButtonEdit4",
                                             "dxDBEdit2", "DBGridEh1"};
  }
  void keyboard_walks() {
    QFETCH(int, kind);
    QFETCH(QStringList, walk);
    Twtfh* w = open(kind);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->dxButtonEdit1->setFocus();
    w->dxButtonEdit1->setText("W1");
    QTest::keyClick(w->dxButtonEdit1, Qt::Key_Return);
    QStringList got{test::name_of(QApplication::focusWidget())};
    got << test::enter_walk(w, "DBGridEh1");
    QCOMPARE(got, walk);
    close(w);
  }

  // Saved documents of every kind open in the window, by kind.
  void opened_by_kind() {
    sales::register_windows();
    for (int kind : {28, 29, 30, 31}) QVERIFY(document_window_registered(kind));
    QVERIFY(window_show_registered("Twtfh"));
  }

 private:
  static double number_of(const QVariantMap& m, const char* k) { return db::to_double(m.value(k)); }
};

TALLYRA_TEST_MAIN(TwtfhTest)
#include "dbtest_twtfh.moc"
