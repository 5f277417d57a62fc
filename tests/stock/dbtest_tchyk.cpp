// The warehouse transfer (14) and the stock price adjustment (15): what each
// kind shows and prices, the checks in their order, the pair of postings and
// their reversal, the transfer's move of ticked serial numbers and its way
// back, and refusals that leave the database as it was.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tchyk.h"
#include "tests/support/fixture.h"

class TchykTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList shown;
  QString ticks;  // the numbers the outgoing dialog ticks

  Tchyk* open(int kind, int mode = 1, qint64 id = 0) {
    para1 = QString::number(kind);
    open_mode = mode;
    open_id = id;
    Tchyk* w = shell::window<Tchyk>();
    w->show();
    return w;
  }
  void close(Tchyk* w) {
    shell::ScriptedPrompter p;
    p.no();
    w->reject();
  }
  void choose(Tchyk* w, const QString& column, const QString& code) {
    w->picker(column)->edit()->setText(code);
    QVERIFY(w->picker(column)->enter());
  }
  QString cell(Tchyk* w, int row, const QString& f) { return w->ADOQuery2.text(row, f); }
  double num(Tchyk* w, int row, const QString& f) { return w->ADOQuery2.number(row, f); }
  bool editable(Tchyk* w, int row, const QString& f) {
    const QModelIndex i = w->DBGridEh1->model()->index(row, w->DBGridEh1->fieldColumn(f));
    return w->DBGridEh1->model()->flags(i) & Qt::ItemIsEditable;
  }
  // A line typed: goods, quantity and, for an adjustment, the new cost.
  void type_line(Tchyk* w, int row, const QString& spbm, const QString& sl, const QString& dj = QString()) {
    w->lines->type_cell(row, "spbm", spbm, true);
    if (!sl.isEmpty()) w->lines->type_cell(row, "sl", sl, true);
    if (!dj.isEmpty()) w->lines->type_cell(row, "dj", dj, true);
  }
  bool save(Tchyk* w, const QStringList& expected = {}) {
    shell::ScriptedPrompter p;
    w->BitBtn2Click();
    [&] { QCOMPARE(p.messages(), expected); }();
    return expected.isEmpty();
  }
  qint64 last_id() { return db::to_int64(c().scalar("select max(id) from prindx")); }
  // Goods totals and warehouse stock: "kcsl/kcje C1 C2".
  QString stock(const QString& spbm) {
    const QVariantMap g = shell::read_row("select kcsl, kcje from spbm where spbm=?", {spbm});
    auto in = [&](const char* ckbm) {
      return db::to_double(c().scalar("select sl from sptz where ckbm=? and spbm=?", {QString(ckbm), spbm}));
    };
    return QString("%1/%2 %3 %4")
        .arg(db::to_double(g.value("kcsl")))
        .arg(db::to_double(g.value("kcje")))
        .arg(in("C1"))
        .arg(in("C2"));
  }
  // The batches of B1 with stock: "ckbm:jj:ph:sl", sorted.
  QString batches() {
    QStringList out;
    db::Query q = c().run("select ckbm, jj, ph, sl from sppctz where spbm='B1' and sl<>0 order by ckbm, jj");
    while (q.next())
      out << QString("%1:%2:%3:%4").arg(q.value(0).toString()).arg(db::to_double(q.value(1)))
                 .arg(q.value(2).toString()).arg(db::to_double(q.value(3)));
    return out.join(' ');
  }
  // Serial rows of S1 as "sn:role:tag:ckbm:kind:line:tick", sorted.
  QString serials() {
    QStringList out;
    db::Query q = c().run("select sn, update_flag, tag, ckbm, vchtype, vchlineno, checkflag from serial "
                          "where spbm='S1'");
    while (q.next())
      out << QString("%1:%2:%3:%4:%5:%6:%7")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toInt())
                 .arg(q.value(3).toString())
                 .arg(q.value(4).toInt())
                 .arg(q.value(5).toInt())
                 .arg(q.value(6).toInt());
    out.sort();
    return out.join(' ');
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 5, 20)));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库'), ('C2', '二号库')");
    c().exec("insert into spbm (spbm, spmc, sptm, jbdw, dunitratio, isusesn, cbsf, cbjj, zxjj, kcsl, kcje) values "
             "('G1', '螺丝', '690001', '个', 4, 0, '加权平均法', 2.5, 3, 100, 250), "
             "('B1', '钢板', '690003', '张', 1, 0, '指定批次法', 7, 0, 5, 35), "
             "('S1', '电机', '690009', '台', 1, 1, '加权平均法', 100, 0, 4, 400)");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 100), ('C1', 'B1', 5), ('C1', 'S1', 3), "
             "('C2', 'S1', 1)");
    c().exec("insert into sppctz (ckbm, spbm, sl, jj, ph, scrq) values ('C1', 'B1', 5, 7, 'P9', '2026-03-04 00:00:00')");
    // S1: A1 and A5 in stock in C1 from purchases, A2 opening stock in C1,
    // A6 in stock in C2.
    c().exec("insert into serial (prindxid, vchtype, spbm, ckbm, sn, tag, update_flag, checkflag, checkczy, employee) "
             "values (50, 1, 'S1', 'C1', 'A1', 0, 2, 0, '', '1'), (0, 0, 'S1', 'C1', 'A2', -1, 5, 0, '', '1'), "
             "(50, 1, 'S1', 'C1', 'A5', 0, 2, 0, '', '1'), (52, 1, 'S1', 'C2', 'A6', 0, 2, 0, '', '1')");
    shown.clear();
    ticks = "'A1', 'A5'";
    register_window_show("Tspbmcx", [this] { shown << "Tspbmcx:" + para1; });
    register_window_show("Txzpc", [this] {
      shown << "Txzpc:" + para1 + "|" + para2 + "|" + para3;
      result_price = 7;
      result1 = "P9";
      result2 = "2026-03-04";
      result_date = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
      result_flag = 5;
    });
    register_window_show("Tserialinputout", [this] {
      shown << "Tserialinputout:" + serial_djlx + "|" + serial_ckbm + "|" + sp_info.spbm;
      c().exec(QString("update serial set checkflag=1, checkczy='1' where sn in (%1)").arg(ticks));
      serial_count = ticks.count(',') + 1;
    });
    register_window_show("Tserialinputin", [this] { shown << "Tserialinputin"; });
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // Per kind: title, warehouse labels, serial word, the new-cost column and
  // the receiving warehouse; the costs of a new line (average or batch), the
  // cells that take typing and the print variables.
  void new_line_by_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("texts");  // title | sending label | serial word | dj shown | ckbm2 shown
    QTest::addColumn<QString>("line");   // cbjj | dj | ph | je after quantity 3 (and new cost 4 on 15)
    QTest::addColumn<QString>("typed");  // sl dj ph scrq cbjj editable
    QTest::newRow("transfer, average cost") << 14 << "G1" << "存货移库|发货仓库|chykd|0|1" << "2.5|2.5||7.5" << "10000";
    QTest::newRow("transfer, batch") << 14 << "B1" << "存货移库|发货仓库|chykd|0|1" << "7|7|P9|21" << "10000";
    QTest::newRow("adjustment, average cost") << 15 << "G1" << "存货调价|发货仓库|-|1|0" << "2.5|4||12" << "11000";
    QTest::newRow("adjustment, batch") << 15 << "B1" << "存货调价|发货仓库|-|1|0" << "7|4|P9|12" << "11000";
  }
  void new_line_by_kind() {
    QFETCH(int, kind);
    QFETCH(QString, goods);
    QFETCH(QString, texts);
    QFETCH(QString, line);
    QFETCH(QString, typed);
    serial_djlx = "-";
    Tchyk* w = open(kind);
    QLabel* label = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->buddy() == w->dxButtonEdit2) label = l;
    QVERIFY(label);
    QCOMPARE(QString("%1|%2|%3|%4|%5")
                 .arg(w->LabelTitle->text(), label->text(), serial_djlx)
                 .arg(w->DBGridEh1->isFieldVisible("dj") ? 1 : 0)
                 .arg(w->dxButtonEdit5->isVisibleTo(w) ? 1 : 0),
             texts);
    QCOMPARE(w->dxDBEdit3->text(), QString(kind == 14 ? "YK-" : "TJ-") + "2026-05-20-1");
    choose(w, "ckbm", "C1");
    QCOMPARE(serial_ckbm, QStringLiteral("C1"));
    if (kind == 14) choose(w, "ckbm2", "C2");
    type_line(w, 0, goods, "3", kind == 15 ? "4" : QString());
    QCOMPARE(QString("%1|%2|%3|%4").arg(num(w, 0, "cbjj")).arg(num(w, 0, "dj")).arg(cell(w, 0, "ph")).arg(num(w, 0, "je")),
             line);
    QString got;
    for (const char* f : {"sl", "dj", "ph", "scrq", "cbjj"}) got += editable(w, 0, f) ? '1' : '0';
    QCOMPARE(got, typed);
    QStringList vars;
    for (const auto& v : w->print_vars()) vars << v.name + "=" + v.value;
    QCOMPARE(vars.join(','), QString("仓库1=一号库,仓库2=%1,制单日期=2026-05-20,单据编号=%2,摘要=,单据经手人=")
                                 .arg(kind == 14 ? "二号库" : "", w->dxDBEdit3->text()));
    QCOMPARE(shown.filter("Txzpc"), goods == "B1" ? QStringList{"Txzpc:C1|B1|lrdj"} : QStringList());
    close(w);
  }

  // The checks in their order, one refusal at a time: the transfer's
  // warehouses come before any line.
  void checks_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("setup");  // switches and warehouses
    QTest::addColumn<QString>("lines");  // row:spbm:sl:dj;...
    QTest::addColumn<QString>("message");
    const QString good = "1:G1:2:2.5;4:G1:1:2.5";
    QTest::newRow("no number") << 14 << "typed-number from=C1 to=C2" << good << "单据编号不能为空。  ";
    QTest::newRow("before the opening") << 14 << "rq=2025-12-31 from=C1 to=C2" << good << "单据日期不能小于开帐日期。  ";
    QTest::newRow("no sending warehouse") << 14 << "to=C2" << good << "仓库不能为空。  ";
    QTest::newRow("no receiving warehouse") << 14 << "from=C1" << good << "仓库不能为空。  ";
    QTest::newRow("same warehouses before any line") << 14 << "from=C1 to=C1 kg8" << "1:G1:0:1" << "发货、收货仓库不能一样。  ";
    QTest::newRow("no department") << 14 << "from=C1 to=C2 kg8" << good << "部门不能为空。  ";
    QTest::newRow("no handler") << 15 << "from=C1 kg7" << good << "经手人不能为空。  ";
    QTest::newRow("quantity 0") << 15 << "from=C1" << "1:G1:2:2.5;2:G1:0:1" << "数量不能小于等于0。  ";
    QTest::newRow("negative new cost") << 15 << "from=C1" << "1:G1:1:-0.5" << "单价不能小于0。  ";
    QTest::newRow("no goods line") << 14 << "from=C1 to=C2" << "" << "没有录入入库商品。  ";
    QTest::newRow("adjustment: one warehouse, new cost 0") << 15 << "from=C1" << "1:G1:1:0;3:G1:2:1" << "";
    QTest::newRow("transfer passes") << 14 << "from=C1 to=C2" << good << "";
  }
  void checks() {
    QFETCH(int, kind);
    QFETCH(QString, setup);
    QFETCH(QString, lines);
    QFETCH(QString, message);
    const QStringList s = setup.split(' ', Qt::SkipEmptyParts);
    sys_config.djbh_modify = s.contains("typed-number");
    for (int kg : {7, 8}) sys_config.KG[kg] = s.contains(QString("kg%1").arg(kg));
    Tchyk* w = open(kind);
    for (const QString& t : s) {
      if (t.startsWith("rq=")) w->set_header("rq", t.mid(3));
      if (t.startsWith("from=")) choose(w, "ckbm", t.mid(5));
      if (t.startsWith("to=")) choose(w, "ckbm2", t.mid(3));
    }
    for (const QString& l : lines.split(';', Qt::SkipEmptyParts)) {
      const QStringList f = l.split(':');
      const int row = f[0].toInt();
      w->lines->type_cell(row, "spbm", f[1], true);
      w->ADOQuery2.setValue(row, "sl", f[2].toDouble());
      w->ADOQuery2.setValue(row, "dj", f[3].toDouble());
      w->re_calc(row);
    }
    shell::ScriptedPrompter p;
    QCOMPARE(w->save_check(), message.isEmpty());
    QCOMPARE(p.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (message.isEmpty()) {
      QCOMPARE(w->header("ckbm2").toString(), kind == 14 ? QStringLiteral("C2") : QStringLiteral("C1"));
      QStringList numbered;
      for (int row = 0; row < w->ADOQuery2.rowCount(); ++row)
        if (!cell(w, row, "spbm").isEmpty()) numbered << cell(w, row, "hh");
      QCOMPARE(numbered, (QStringList{"1", "2"}));
      QCOMPARE(db::to_double(w->header("je")), kind == 14 ? 7.5 : 2.0);
    }
    sys_config.djbh_modify = false;
    close(w);
  }

  // The pair of postings and their reversal: a transfer moves warehouse
  // stock and leaves the goods totals; an adjustment revalues in place; a
  // batch is revalued by leaving the old cost's batch for the new one's.
  void postings_and_reversal_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("newCost");
    QTest::addColumn<double>("je");
    QTest::addColumn<QString>("saved");     // stock() after the save
    QTest::addColumn<QString>("batches");   // batches() after the save
    QTest::newRow("transfer") << 14 << "G1" << "" << 12.5 << "100/250 95 5" << "C1:7:P9:5";
    QTest::newRow("adjustment") << 15 << "G1" << "3" << 15.0 << "100/252.5 100 0" << "C1:7:P9:5";
    QTest::newRow("transfer of a batch") << 14 << "B1" << "" << 35.0 << "5/35 0 5" << "C2:7:P9:5";
    QTest::newRow("adjustment of a batch") << 15 << "B1" << "9" << 45.0 << "5/45 5 0" << "C1:9:P9:5";
  }
  void postings_and_reversal() {
    QFETCH(int, kind);
    QFETCH(QString, goods);
    QFETCH(QString, newCost);
    QFETCH(double, je);
    QFETCH(QString, saved);
    QFETCH(QString, batches);
    const QString stockBefore = stock(goods);
    const QString batchesBefore = this->batches();
    Tchyk* w = open(kind);
    choose(w, "ckbm", "C1");
    if (kind == 14) choose(w, "ckbm2", "C2");
    type_line(w, 2, goods, "5", newCost);
    QVERIFY(save(w));
    const qint64 id = last_id();
    QCOMPARE(stock(goods), saved);
    QCOMPARE(this->batches(), batches);
    const QVariantMap h = shell::read_row("select * from prindx where id=?", {id});
    QCOMPARE(h.value("djlx").toInt(), kind);
    QCOMPARE(h.value("ckbm2").toString(), QString(kind == 14 ? "C2" : "C1"));
    QCOMPARE(db::to_double(h.value("je")), je);
    QCOMPARE(h.value("ifcheck").toString(), QStringLiteral("t"));
    const QString table = kind == 14 ? "chyk" : "chtj";
    const QVariantMap line = shell::read_row(QString("select * from %1 where id=?").arg(table), {id});
    QCOMPARE(line.value("hh").toInt(), 1);
    QCOMPARE(db::to_double(line.value("cbjj")), goods == "G1" ? 2.5 : 7.0);
    QCOMPARE(db::to_double(line.value("je")), je);
    close(w);

    w = open(kind, 2, id);
    QCOMPARE(cell(w, 0, "spmc"), goods == "G1" ? QStringLiteral("螺丝") : QStringLiteral("钢板"));
    QCOMPARE(w->dxButtonEdit5->text(), kind == 14 ? QStringLiteral("二号库") : QString());
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->reverse_document();
      QCOMPARE(p.messages(), QStringList());
    }
    QCOMPARE(return_value, QStringLiteral("hc"));
    close(w);
    QCOMPARE(stock(goods), stockBefore);
    QCOMPARE(this->batches(), batchesBefore);
    const QVariantMap copy = shell::read_row("select * from prindx where id=?", {last_id()});
    QCOMPARE(copy.value("djbh").toString(), h.value("djbh").toString());
    QCOMPARE(copy.value("ckbm2").toString(), h.value("ckbm2").toString());
    QCOMPARE(db::to_double(copy.value("je")), -je);
    const QVariantMap negated = shell::read_row(QString("select * from %1 where id=?").arg(table), {last_id()});
    QCOMPARE(db::to_double(negated.value("sl")), -5.0);
    QCOMPARE(db::to_double(negated.value("cbjj")), db::to_double(line.value("cbjj")));
  }

  // A transfer takes only this operator's ticked in-stock numbers of the
  // sending warehouse (received or opening, not another warehouse's), moves
  // them unticked and gives the document role-18 copies; its reversal tags
  // the copies -3 and moves the numbers back, and is refused, changing
  // nothing, when a number has left the receiving warehouse since. An
  // adjustment never opens a serial dialog.
  void transfer_serials_data() {
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<bool>("soldSince");  // A5 issued from C2 before the reversal
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("reversed");
    QTest::addColumn<QString>("refused");
    // Closing the window cleared its operator's ticks of the rows not taken.
    const QString a2 = "A2:5:-1:C1:0:0:0";
    const QString a6 = "A6:2:0:C2:1:0:0";
    const QString twoMoved = "A1:18:0:C1:14:2:0 A1:2:0:C2:1:0:0 " + a2 + " A5:18:0:C1:14:2:0 A5:2:0:C2:1:0:0 " + a6;
    QTest::newRow("two numbers")
        << "'A1', 'A5'" << false << twoMoved
        << "A1:18:-3:C1:14:2:0 A1:2:0:C1:1:0:0 " + a2 + " A5:18:-3:C1:14:2:0 A5:2:0:C1:1:0:0 " + a6 << QString();
    QTest::newRow("another warehouse's ticks are not taken")
        << "'A1', 'A6'" << false << "A1:18:0:C1:14:2:0 A1:2:0:C2:1:0:0 " + a2 + " A5:2:0:C1:1:0:0 " + a6
        << "A1:18:-3:C1:14:2:0 A1:2:0:C1:1:0:0 " + a2 + " A5:2:0:C1:1:0:0 " + a6 << QString();
    // An opening number stays in the opening stock of C1, held there as
    // moved, and is in stock in C2 as a received row of the transfer.
    QTest::newRow("an opening number")
        << "'A2', 'A5'" << false
        << "A1:2:0:C1:1:0:0 A2:18:0:C1:14:2:0 A2:2:0:C2:14:2:0 A2:5:-14:C1:0:0:0 A5:18:0:C1:14:2:0 "
           "A5:2:0:C2:1:0:0 " + a6
        << "A1:2:0:C1:1:0:0 A2:18:-3:C1:14:2:0 " + a2 + " A5:18:-3:C1:14:2:0 A5:2:0:C1:1:0:0 " + a6 << QString();
    QTest::newRow("a number sold since refuses the reversal")
        << "'A1', 'A5'" << true << twoMoved
        << "A1:18:0:C1:14:2:0 A1:2:0:C2:1:0:0 " + a2 + " A5:18:0:C1:14:2:0 A5:2:6:C2:1:0:0 " + a6
        << "S1商品序列号已变动，不能红冲。  ";
  }
  void transfer_serials() {
    QFETCH(QString, ticked);
    QFETCH(bool, soldSince);
    QFETCH(QString, saved);
    QFETCH(QString, reversed);
    QFETCH(QString, refused);
    ticks = ticked;
    Tchyk* w = open(14);
    choose(w, "ckbm", "C1");
    choose(w, "ckbm2", "C2");
    type_line(w, 0, "G1", "1");
    w->lines->type_cell(2, "spbm", "S1", true);
    QVERIFY(!editable(w, 2, "sl"));
    w->DBGridEh1DblClick(2, "sl");
    QCOMPARE(shown.last(), QStringLiteral("Tserialinputout:chykd|C1|S1"));
    // A6 lies in C2: a line ticking it moves only what C1 holds.
    if (!ticked.contains("A6")) {
      QVERIFY(save(w));
    } else {
      // The quantity of the line is what is moved; the save takes only the
      // ticks the transfer may take.
      w->ADOQuery2.setValue(2, "sl", 1.0);
      w->re_calc(2);
      QVERIFY(save(w));
    }
    close(w);
    const qint64 id = last_id();
    QCOMPARE(serials(), saved);
    QCOMPARE(db::to_int64(c().scalar("select count(*) from serial where update_flag=18 and prindxid=? and employee='1'",
                                     {id})),
             qint64(ticked.contains("A6") ? 1 : 2));
    if (soldSince) c().exec("update serial set tag=6 where sn='A5' and update_flag=2");
    const QString before = test::database_text(c());
    w = open(14, 2, id);
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->reverse_document();
      QCOMPARE(p.messages(), refused.isEmpty() ? QStringList() : QStringList{refused});
    }
    close(w);
    QCOMPARE(serials(), reversed);
    if (!refused.isEmpty()) QCOMPARE(test::database_text(c()), before);
  }

  void adjustment_has_no_serial_dialog() {
    Tchyk* w = open(15);
    choose(w, "ckbm", "C1");
    w->lines->type_cell(0, "spbm", "S1", true);
    QVERIFY(editable(w, 0, "sl"));
    w->DBGridEh1DblClick(0, "sl");
    QCOMPARE(shown.filter("Tserial"), QStringList());
    w->lines->type_cell(0, "sl", "2", true);
    w->lines->type_cell(0, "dj", "120", true);
    const QString before = serials();
    QVERIFY(save(w));
    QCOMPARE(serials(), before);
    QCOMPARE(stock("S1"), QStringLiteral("4/440 3 1"));
    close(w);
  }

  // 红冲 of a transfer needs its own right (bz13), of an adjustment the stock
  // documents' right (bz9).
  void reversal_right_by_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("withheld");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("transfer without bz13") << 14 << 13 << false;
    QTest::newRow("transfer without bz9") << 14 << 9 << true;
    QTest::newRow("adjustment without bz9") << 15 << 9 << false;
    QTest::newRow("adjustment without bz13") << 15 << 13 << true;
  }
  void reversal_right_by_kind() {
    QFETCH(int, kind);
    QFETCH(int, withheld);
    QFETCH(bool, enabled);
    c().exec("insert into prindx (id, rq, djbh, djlx, ckbm, ckbm2, zdr, je) "
             "values (4, '2026-05-01 00:00:00', 'X-4', ?, 'C1', 'C2', '张三', 5)",
             {kind});
    shell::OperatorRights r = shell::all_rights();
    r.bz[withheld] = false;
    shell::set_current_rights(r);
    Tchyk* w = open(kind, 2, 4);
    QCOMPARE(w->BitBtn7->isEnabled(), enabled);
    close(w);
  }

  // A refused save or reversal leaves every table and the counter as they
  // were, the serial rows included.
  void refusals_change_nothing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("transfer beyond the stock") << 14 << "short" << "G1商品库存数量不够。";
    QTest::newRow("adjustment beyond the stock") << 15 << "short" << "G1商品库存数量不够。";
    QTest::newRow("transfer refused after its serial line") << 14 << "serial-then-short" << "G1商品库存数量不够。";
    QTest::newRow("same warehouses") << 14 << "same" << "发货、收货仓库不能一样。  ";
    QTest::newRow("transfer reversed after the goods left") << 14 << "reverse-moved-on" << "G1商品库存数量不够。";
  }
  void refusals_change_nothing() {
    QFETCH(int, kind);
    QFETCH(QString, action);
    QFETCH(QString, message);
    Tchyk* w = open(kind);
    choose(w, "ckbm", "C1");
    if (kind == 14) choose(w, "ckbm2", action == "same" ? "C1" : "C2");
    if (action == "reverse-moved-on") {
      type_line(w, 0, "G1", "5");
      QVERIFY(save(w));
      close(w);
      // The receiving warehouse gave the goods up since.
      c().exec("update sptz set sl=2 where ckbm='C2' and spbm='G1'");
      w = open(kind, 2, last_id());
      const QString before = test::database_text(c());
      shell::ScriptedPrompter q;
      q.yes();
      w->reverse_document();
      QCOMPARE(q.messages(), QStringList{message});
      QCOMPARE(test::database_text(c()), before);
      QVERIFY(w->BitBtn7->isEnabled());
      close(w);
      return;
    }
    int row = 0;
    if (action == "serial-then-short") {
      w->lines->type_cell(row, "spbm", "S1", true);
      w->DBGridEh1DblClick(row++, "sl");
    }
    type_line(w, row, "G1", action == "same" ? "1" : "101", kind == 15 ? "3" : QString());
    const QString before = test::database_text(c());
    QVERIFY(!save(w, {message}));
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(cell(w, row, "spbm"), QStringLiteral("G1"));
    close(w);
  }
};

TALLYRA_TEST_MAIN(TchykTest)
#include "dbtest_tchyk.moc"
