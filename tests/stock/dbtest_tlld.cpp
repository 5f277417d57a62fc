// The stock document window of the requisition family (kinds 9, 10, 11, 40,
// 12, 13): what each kind shows and prices, its serial numbers through save
// and 红冲, the checks in their order, refusals that leave the database as it
// was, and two workstations reversing one document.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/save_steps.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "stock/documents/tjjjc.h"
#include "stock/documents/tlld.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"

class TlldTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList shown;  // dialogs shown, with their parameters
  bool batch_chosen = true;

  Tlld* open(int kind, int mode = 1, qint64 id = 0) {
    para1 = QString::number(kind);
    open_mode = mode;
    open_id = id;
    Tlld* w = shell::window<Tlld>();
    w->show();
    return w;
  }
  void close(Tlld* w) {
    shell::ScriptedPrompter p;
    p.no();
    w->reject();
  }
  void choose_warehouse(Tlld* w, const QString& code) {
    w->dxButtonEdit2->setText(code);
    QVERIFY(w->picker("ckbm")->enter());
  }
  QString cell(Tlld* w, int row, const QString& f) { return w->ADOQuery2.text(row, f); }
  double num(Tlld* w, int row, const QString& f) { return w->ADOQuery2.number(row, f); }
  bool editable(Tlld* w, int row, const QString& f) {
    const QModelIndex i = w->DBGridEh1->model()->index(row, w->DBGridEh1->fieldColumn(f));
    return w->DBGridEh1->model()->flags(i) & Qt::ItemIsEditable;
  }
  // Serial rows of S1 as "sn:role:tag:kind:line:tick", sorted.
  static QString sorted(const QString& rows) {
    QStringList l = rows.split(' ', Qt::SkipEmptyParts);
    l.sort();
    return l.join(' ');
  }
  QString serials() {
    QStringList out;
    db::Query q = c().run("select sn, update_flag, tag, vchtype, vchlineno, checkflag from serial where spbm='S1' "
                          "order by sn, update_flag");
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
  double stock(const QString& spbm) {
    return db::to_double(c().scalar("select sl from sptz where ckbm='C1' and spbm=?", {spbm}));
  }
  qint64 last_id() { return db::to_int64(c().scalar("select max(id) from prindx")); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 5, 20)));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
    c().exec("insert into spbm (spbm, spmc, sptm, jbdw, dunitratio, isusesn, cbsf, cbjj, zxjj, kcsl, kcje) values "
             "('G1', '螺丝', '690001', '个', 4, 0, '加权平均法', 2.5, 3, 100, 250), "
             "('B1', '钢板', '690003', '张', 1, 0, '指定批次法', 7, 0, 5, 35), "
             "('S1', '电机', '690009', '台', 1, 1, '加权平均法', 100, 0, 3, 300)");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 100), ('C1', 'B1', 5), "
             "('C1', 'S1', 3)");
    c().exec("insert into sppctz (ckbm, spbm, sl, jj, ph, scrq) values ('C1', 'B1', 5, 7, 'P9', '2026-03-04 00:00:00')");
    // S1 in stock: A1 received by a purchase, A2 opening stock, A3 ticked
    // by another operator; N3 typed by another operator for a document of
    // their own.
    c().exec("insert into serial (prindxid, vchtype, spbm, ckbm, sn, tag, update_flag, checkflag, checkczy, employee) "
             "values (50, 1, 'S1', 'C1', 'A1', 0, 2, 0, '', '1'), (0, 0, 'S1', 'C1', 'A2', -1, 5, 0, '', '1'), "
             "(51, 1, 'S1', 'C1', 'A3', 0, 2, 1, '2', '2'), (0, 13, 'S1', '', 'N3', 0, 0, 0, '', '2')");
    shown.clear();
    batch_chosen = true;
    register_window_show("Tspbmcx", [this] { shown << "Tspbmcx:" + para1 + "|" + para2; });
    register_window_show("Txzpc", [this] {
      shown << "Txzpc:" + para1 + "|" + para2 + "|" + para3;
      if (!batch_chosen) return;
      result_price = 7;
      result1 = "P9";
      result2 = "2026-03-04";
      result_date = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
      result_flag = 5;
    });
    // The outgoing dialog ticks A1 and A2; the incoming one types N1, N2.
    register_window_show("Tserialinputout", [this] {
      shown << "Tserialinputout:" + serial_djlx + "|" + sp_info.spbm;
      c().exec("update serial set checkflag=1, checkczy='1' where sn in ('A1', 'A2')");
      serial_count = 2;
    });
    register_window_show("Tserialinputin", [this] {
      shown << "Tserialinputin:" + serial_djlx + "|" + sp_info.spbm;
      c().exec("insert into serial (vchtype, spbm, sn, update_flag, employee) values "
               "(0, 'S1', 'N1', 0, '1'), (0, 'S1', 'N2', 0, '1')");
      serial_count = 2;
    });
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // Buttons and stamps per mode; 红冲 needs the stock documents' right
  // (bz9); the project only on requisitions and their returns, with KG12.
  void buttons_per_mode_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("hcd");
    QTest::addColumn<int>("hcbz");
    QTest::addColumn<bool>("right");
    // save print layout reverse prev next | 已冲红 红字反冲 | project shown
    QTest::addColumn<QString>("on");
    QTest::newRow("new requisition") << 9 << 1 << 0 << 0 << true << "111000|00|1";
    QTest::newRow("new loss") << 12 << 1 << 0 << 0 << true << "111000|00|0";
    QTest::newRow("from a query") << 10 << 2 << 0 << 0 << true << "010111|00|1";
    QTest::newRow("without the right") << 11 << 2 << 0 << 0 << false << "010011|00|0";
    QTest::newRow("reversed") << 40 << 2 << 0 << 1 << true << "010011|10|0";
    QTest::newRow("reversal copy") << 13 << 2 << 1 << 1 << true << "010011|01|0";
    QTest::newRow("viewed") << 9 << 3 << 0 << 0 << true << "010011|00|1";
  }
  void buttons_per_mode() {
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(int, hcd);
    QFETCH(int, hcbz);
    QFETCH(bool, right);
    QFETCH(QString, on);
    sys_config.KG[12] = true;
    c().exec("insert into prindx (id, rq, djbh, djlx, ckbm, zdr, hcd, hcbz, je) "
             "values (4, '2026-05-01 00:00:00', 'X-4', ?, 'C1', '张三', ?, ?, 5)",
             {kind, hcd, hcbz});
    c().exec(QString("insert into %1 (id, hh, spbm, sl, dj, je) values (4, 1, 'G1', 2, 2.5, 5)")
                 .arg(shell::find_doc_kind(kind)->line_table));
    shell::OperatorRights r = shell::all_rights();
    r.bz[9] = right;
    shell::set_current_rights(r);
    Tlld* w = open(kind, mode, mode == 1 ? 0 : 4);
    QString got;
    for (QPushButton* b : {w->BitBtn2, w->BitBtn1, w->BitBtn6, w->BitBtn7, w->BitBtn11, w->BitBtn12})
      got += b->isEnabled() ? '1' : '0';
    got += '|';
    got += w->Label11->isVisibleTo(w) ? '1' : '0';
    got += w->Label13->isVisibleTo(w) ? '1' : '0';
    got += '|';
    got += w->dxButtonEdit6->isVisibleTo(w) ? '1' : '0';
    QCOMPARE(got, on);
    QCOMPARE(w->dxButtonEdit2->isReadOnly(), mode != 1);
    if (mode != 1) {
      QCOMPARE(w->windowTitle(), QStringLiteral("制单：张三"));
      QCOMPARE(w->dxButtonEdit2->text(), QStringLiteral("一号库"));
      QCOMPARE(cell(w, 0, "spmc"), QStringLiteral("螺丝"));
      QCOMPARE(w->ADOQuery2.rowCount(), 17);
    }
    close(w);
  }

  // Per kind: titles and labels, the price of a new line, which of the
  // price, batch and date columns take typing and whether price and amount
  // show.
  void new_line_by_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<bool>("batchChosen");
    QTest::addColumn<QString>("texts");  // title | warehouse label | serial word
    QTest::addColumn<QString>("line");   // dj | ph | je after quantity 3
    QTest::addColumn<QString>("typed");  // dj ph scrq editable, dj je shown
    QTest::newRow("requisition, average cost") << 9 << "G1" << true << "领料单|出货仓库|lld" << "2.5||7.5" << "000|00";
    QTest::newRow("requisition, batch") << 9 << "B1" << true << "领料单|出货仓库|lld" << "7|P9|21" << "000|00";
    QTest::newRow("requisition, batch not chosen") << 9 << "B1" << false << "领料单|出货仓库|lld" << "0||0" << "000|00";
    QTest::newRow("requisition return") << 10 << "G1" << true << "退料单|入货仓库|tld" << "2.5||7.5" << "011|00";
    QTest::newRow("product receipt") << 11 << "G1" << true << "产成品入库|入货仓库|cprkd" << "0||0" << "111|00";
    QTest::newRow("product issue") << 40 << "G1" << true << "产成品出库|出货仓库|cprcd" << "0||0" << "111|00";
    QTest::newRow("loss, batch") << 12 << "B1" << true << "报损单|出货仓库|bsd" << "7|P9|21" << "111|11";
    QTest::newRow("overage, purchase price") << 13 << "G1" << true << "报溢单|入货仓库|byd" << "3||9" << "111|11";
    QTest::newRow("overage, no purchase price") << 13 << "B1" << true << "报溢单|入货仓库|byd" << "7||21" << "111|11";
  }
  void new_line_by_kind() {
    QFETCH(int, kind);
    QFETCH(QString, goods);
    QFETCH(bool, batchChosen);
    QFETCH(QString, texts);
    QFETCH(QString, line);
    QFETCH(QString, typed);
    batch_chosen = batchChosen;
    Tlld* w = open(kind);
    QLabel* label = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->buddy() == w->dxButtonEdit2) label = l;
    QVERIFY(label);
    QCOMPARE(w->LabelTitle->text() + "|" + label->text() + "|" + serial_djlx, texts);
    QCOMPARE(w->windowTitle(), QStringLiteral("制单：管理员"));
    QCOMPARE(w->dxDBEdit3->text(), shell::find_doc_kind(kind)->prefix + "2026-05-20-1");
    choose_warehouse(w, "C1");
    w->lines->type_cell(0, "spbm", goods == "G1" ? "690001" : goods, true);  // G1 by its barcode
    QCOMPARE(cell(w, 0, "spbm"), goods);
    w->lines->type_cell(0, "sl", "3", true);
    QCOMPARE(QString("%1|%2|%3").arg(num(w, 0, "dj")).arg(cell(w, 0, "ph")).arg(num(w, 0, "je")), line);
    QString got;
    for (const char* f : {"dj", "ph", "scrq"}) got += editable(w, 0, f) ? '1' : '0';
    got += '|';
    for (const char* f : {"dj", "je"}) got += w->DBGridEh1->isFieldVisible(f) ? '1' : '0';
    QCOMPARE(got, typed);
    // The print variables in their order, the title the kind's printed one.
    QStringList vars;
    for (const auto& v : w->print_vars()) vars << v.name + "=" + v.value;
    QCOMPARE(vars.join(','), QString("仓库=一号库,制单日期=2026-05-20,单据编号=%1,摘要=,标题=%2,单据经手人=")
                                 .arg(w->dxDBEdit3->text(), QString::fromUtf8(stock::stock_doc_spec(kind)->print_title)));
    QCOMPARE(shown.filter("Txzpc").size(), goods == "B1" && (kind == 9 || kind == 12) ? 1 : 0);
    if (shown.filter("Txzpc").size()) QCOMPARE(shown.filter("Txzpc").first(), QStringLiteral("Txzpc:C1|B1|lrdj"));
    close(w);
  }

  // Saved and reversed through the window: the serial dialog of the kind's
  // direction, the numbers the document takes (role, tag, kind, line) and
  // what its reversal gives back; the other operator's tick (A3) and typed
  // row (N3) stay as they were. Grid rows 1 and 3 become lines 1 and 2.
  void serials_and_stock_by_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("reversed");
    QTest::addColumn<double>("stockSaved");  // of S1 in C1 (3 before)
    const QString others = " A3:2:0:1:0:1";
    auto out = [&](int role, int kind, int tag_out, int tag_open) {
      return QStringList{QString("A1:2:%1:1:0:0 A1:%2:0:%3:2:0").arg(tag_out).arg(role).arg(kind),
                         QString("A2:5:%1:0:0:0 A2:%2:0:%3:2:0").arg(tag_open).arg(role).arg(kind),
                         QString("A1:2:0:1:0:0 A1:%1:-3:%2:2:0 A2:5:-1:0:0:0 A2:%1:-3:%2:2:0").arg(role).arg(kind)};
    };
    for (auto [name, kind, role, tag_out, tag_open] :
         {std::tuple{"requisition", 9, 3, 6, -7}, {"product issue", 40, 3, 9, -12}, {"loss", 12, 19, 4, -9}}) {
      const QStringList r = out(role, kind, tag_out, tag_open);
      QTest::newRow(name) << kind << "Tserialinputout" << r[0] + " " + r[1] + others + " N3:0:0:13:0:0"
                          << r[2] + others + " N3:0:0:13:0:0" << 1.0;
    }
    for (auto [name, kind] : {std::pair{"requisition return", 10}, {"product receipt", 11}, {"overage", 13}}) {
      const QString base = "A1:2:0:1:0:0 A2:5:-1:0:0:0" + others;
      QTest::newRow(name) << kind << "Tserialinputin"
                          << base + QString(" N1:2:0:%1:2:0 N2:2:0:%1:2:0 N3:0:0:13:0:0").arg(kind)
                          << base + QString(" N1:2:-3:%1:2:0 N2:2:-3:%1:2:0 N3:0:0:13:0:0").arg(kind) << 5.0;
    }
  }
  void serials_and_stock_by_kind() {
    QFETCH(int, kind);
    QFETCH(QString, dialog);
    QFETCH(QString, saved);
    QFETCH(QString, reversed);
    QFETCH(double, stockSaved);
    Tlld* w = open(kind);
    choose_warehouse(w, "C1");
    w->lines->type_cell(1, "spbm", "G1", true);
    w->lines->type_cell(1, "sl", "4", true);
    if (kind == 11 || kind == 40) w->lines->type_cell(1, "dj", "2.5", true);
    w->lines->type_cell(3, "spbm", "S1", true);
    QVERIFY(!editable(w, 3, "sl"));
    w->DBGridEh1DblClick(3, "sl");
    QCOMPARE(shown.last(), dialog + ":" + serial_djlx + "|S1");
    QCOMPARE(num(w, 3, "sl"), 2.0);
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList());
    }
    const qint64 id = last_id();
    QCOMPARE(serials(), sorted(saved));
    QCOMPARE(stock("S1"), stockSaved);
    const bool out = stock::issues_goods(*stock::stock_doc_spec(kind));
    QCOMPARE(stock("G1"), out ? 96.0 : 104.0);
    const QString table = shell::find_doc_kind(kind)->line_table;
    db::Query lines = c().run(QString("select hh, spbm, sl, je from %1 where id=? order by hh").arg(table), {id});
    QStringList got;
    while (lines.next()) got << lines.value(0).toString() + ":" + lines.value(1).toString() + ":" + lines.value(2).toString();
    QCOMPARE(got, (QStringList{"1:G1:4", "2:S1:2"}));
    const QVariantMap h = shell::read_row("select * from prindx where id=?", {id});
    QCOMPARE(h.value("djlx").toInt(), kind);
    QCOMPARE(db::to_double(h.value("je")), kind == 13 ? 212.0 : kind == 11 || kind == 40 ? 10.0 : 210.0);
    // Flags the family never writes read as a posted document.
    QCOMPARE(h.value("draft").toInt(), 0);
    QCOMPARE(h.value("ifcheck").toString(), QStringLiteral("t"));
    QCOMPARE(h.value("in_out_flag").toInt(), 0);
    close(w);

    // 红冲 from the document query.
    w = open(kind, 2, id);
    QCOMPARE(cell(w, 0, "spmc"), QStringLiteral("螺丝"));
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->reverse_document();
      QCOMPARE(p.messages(), QStringList());
    }
    QCOMPARE(return_value, QStringLiteral("hc"));
    QVERIFY(w->Label11->isVisibleTo(w));
    QVERIFY(!w->BitBtn7->isEnabled());
    close(w);
    QCOMPARE(serials(), sorted(reversed));
    QCOMPARE(stock("S1"), 3.0);
    QCOMPARE(stock("G1"), 100.0);
    const QVariantMap copy = shell::read_row("select * from prindx where id=?", {last_id()});
    QCOMPARE(copy.value("djbh").toString(), h.value("djbh").toString());
    QCOMPARE(copy.value("zy").toString(), QStringLiteral("（红字反冲）"));
    QCOMPARE(db::to_double(copy.value("je")), -db::to_double(h.value("je")));
    QCOMPARE(copy.value("hcd").toInt() + copy.value("hcbz").toInt(), 2);
    const QVariantMap line = shell::read_row(QString("select * from %1 where id=? and hh=1").arg(table), {last_id()});
    QCOMPARE(db::to_double(line.value("sl")), -4.0);
    QCOMPARE(db::to_double(line.value("je")), kind == 13 ? -12.0 : -10.0);
  }

  // The checks in their order, one refusal at a time; blank lines are
  // skipped and the goods lines numbered 1..n.
  void checks_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("setup");  // switches and header changes
    QTest::addColumn<QString>("lines");  // row:spbm:sl:dj;...
    QTest::addColumn<QString>("message");
    const QString good = "1:G1:2:2.5;4:G1:1:2.5";
    QTest::newRow("no number") << 9 << "typed-number" << good << "单据编号不能为空。  ";
    QTest::newRow("before the opening") << 9 << "rq=2025-12-31" << good << "单据日期不能小于开帐日期。  ";
    QTest::newRow("before the month end") << 9 << "min2 rq=2026-04-30" << good << "单据日期不能小于上次月结日期。  ";
    QTest::newRow("no warehouse") << 9 << "no-warehouse" << good << "仓库不能为空。  ";
    QTest::newRow("no department") << 9 << "kg8" << good << "部门不能为空。  ";
    QTest::newRow("no handler") << 9 << "kg7" << good << "经手人不能为空。  ";
    QTest::newRow("no project, requisition") << 9 << "kg12 kg15" << good << "项目不能为空。  ";
    QTest::newRow("no project, requisition return") << 10 << "kg12 kg15" << good << "项目不能为空。  ";
    QTest::newRow("no project asked of a loss") << 12 << "kg12 kg15" << good << "";
    QTest::newRow("quantity 0") << 12 << "" << "1:G1:2:2.5;2:G1:0:1" << "数量不能小于等于0。  ";
    QTest::newRow("negative quantity") << 12 << "" << "2:G1:-1:1" << "数量不能小于等于0。  ";
    QTest::newRow("negative price") << 12 << "" << "1:G1:1:-0.5" << "单价不能小于0。  ";
    QTest::newRow("price 0 passes") << 12 << "" << "1:G1:1:0;3:G1:2:1" << "";
    QTest::newRow("only blank lines, requisition") << 9 << "" << "" << "没有录入入库商品。  ";
    QTest::newRow("only blank lines, loss") << 12 << "" << "" << "没有录入入库商品。  ";
    QTest::newRow("passes, lines renumbered") << 9 << "" << good << "";
  }
  void checks() {
    QFETCH(int, kind);
    QFETCH(QString, setup);
    QFETCH(QString, lines);
    QFETCH(QString, message);
    const QStringList s = setup.split(' ', Qt::SkipEmptyParts);
    sys_config.djbh_modify = s.contains("typed-number");
    for (int kg : {7, 8, 12, 15}) sys_config.KG[kg] = s.contains(QString("kg%1").arg(kg));
    if (s.contains("min2")) min_rq2 = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
    Tlld* w = open(kind);
    if (!s.contains("no-warehouse")) choose_warehouse(w, "C1");
    for (const QString& t : s)
      if (t.startsWith("rq=")) w->set_header("rq", t.mid(3));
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
      QStringList numbered;
      double sum = 0;
      for (int row = 0; row < w->ADOQuery2.rowCount(); ++row)
        if (!cell(w, row, "spbm").isEmpty()) {
          numbered << QString("%1:%2").arg(row).arg(cell(w, row, "hh"));
          sum += num(w, row, "je");
        }
      QCOMPARE(numbered.size(), lines.count(';') + 1);
      for (int i = 0; i < numbered.size(); ++i) QVERIFY(numbered[i].endsWith(QString(":%1").arg(i + 1)));
      QCOMPARE(db::to_double(w->header("je")), sum);
      QVERIFY(w->header("jsr").isNull());
    }
    min_rq2 = QDateTime();
    sys_config.djbh_modify = false;
    close(w);
  }

  // The sign of a line's unit cost is checked only where the user types it.
  // Goods N1 hold 10 in C1 worth -20, a moving average of -2; P1 has
  // borrowed and been lent 10 N1 worth -20. A cost the user cannot change
  // is posted at it below 0 too: the requisition's and its return's (the
  // average), the transfer's (its present cost), the borrowing and lending
  // kinds', an assembly's consumed line's, a bill's pending product issue and
  // a purchase receipt's pending product receipt (draft 3, the cost their
  // save stored): 2 N1 at -2 coming in leave the goods worth -24, going out
  // -16, moved to C2 -20. A typed price below 0 is refused with nothing
  // written: a loss, an overage, a product receipt or issue, a price
  // adjustment's new cost, an assembly's produced line, and a cost typed at
  // a borrow-in's zero-cost prompt (goods Z1, without a cost), after which
  // the line keeps 0 and the next save asks again; 3 typed then posts: 2 Z1
  // worth 6.
  void cost_sign_by_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("draft");
    QTest::addColumn<QString>("rkckbz");   // the N1 line's grid on an assembly
    QTest::addColumn<QString>("answers");  // typed at the zero-cost prompt, one per save
    QTest::addColumn<bool>("passes");
    QTest::addColumn<double>("valueAfter");  // of the line's goods
    for (const int kind : {10, 17, 20})
      QTest::addRow("kind %d", kind) << kind << 0 << "" << "" << true << -24.0;
    for (const int kind : {9, 18, 19})
      QTest::addRow("kind %d", kind) << kind << 0 << "" << "" << true << -16.0;
    QTest::newRow("kind 14") << 14 << 0 << "" << "" << true << -20.0;
    QTest::newRow("assembly, consumed line") << 16 << 0 << "0" << "" << true << -16.0;
    QTest::newRow("pending product issue") << 40 << 3 << "" << "" << true << -16.0;
    QTest::newRow("pending product receipt") << 11 << 3 << "" << "" << true << -24.0;
    for (const int kind : {11, 12, 13, 15, 40})
      QTest::addRow("kind %d", kind) << kind << 0 << "" << "" << false << -20.0;
    QTest::newRow("assembly, produced line") << 16 << 0 << "1" << "" << false << -20.0;
    QTest::newRow("borrow-in, -5 at the prompt") << 17 << 0 << "" << "-5|3" << false << 6.0;
    QTest::newRow("borrow-in, -0.01 at the prompt") << 17 << 0 << "" << "-0.01|3" << false << 6.0;
  }
  void cost_sign_by_kind() {
    QFETCH(int, kind);
    QFETCH(int, draft);
    QFETCH(QString, rkckbz);
    QFETCH(QString, answers);
    QFETCH(bool, passes);
    QFETCH(double, valueAfter);
    c().exec("insert into ckbm (ckbm, ckmc) values ('C2', '二号库')");
    c().exec("insert into wldwbm (dwbm, dwmc) values ('P1', '华联超市')");
    c().exec("insert into spbm (spbm, spmc, jbdw, dunitratio, isusesn, cbsf, cbjj, zxjj, kcsl, kcje) values "
             "('N1', '垫片', '个', 1, 0, '加权平均法', -2, 0, 10, -20), "
             "('Z1', '垫圈', '个', 1, 0, '加权平均法', 0, 0, 0, 0)");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'N1', 10)");
    const QString goods = answers.isEmpty() ? "N1" : "Z1";
    for (const char* ledger : {"jjsptz", "jcsptz"})
      c().exec(QString("insert into %1 (dwbm, spbm, sl, cbje, cbjj) values ('P1', 'N1', 10, -20, -2)").arg(ledger));
    const QString table = shell::find_doc_kind(kind)->line_table;
    auto value = [&] { return db::to_double(c().scalar("select kcje from spbm where spbm=?", {goods})); };
    auto posted_cost = [&](qint64 id) {
      return db::to_double(c().scalar(QString("select dj from %1 where id=? and spbm=?").arg(table), {id, goods}));
    };

    if (!answers.isEmpty()) {
      // Through the window: the prompt is the borrow-in window's.
      para1 = QString::number(kind);
      open_mode = 1;
      open_id = 0;
      Tjjjc* w = shell::window<Tjjjc>();
      w->show();
      w->dxButtonEdit1->setText("P1");
      QVERIFY(w->picker("dwbm")->enter());
      choose_warehouse(w, "C1");
      w->lines->type_cell(0, "spbm", goods, true);
      w->lines->type_cell(0, "sl", "2", true);
      QCOMPARE(num(w, 0, "dj"), 0.0);
      const QString prompt = "商品 垫圈 均价为0,请输入均价";
      auto texts = [](const shell::ScriptedPrompter& p) {
        QStringList t;
        for (const auto& e : p.entries()) t << e.text;
        return t;
      };
      const QString before = test::database_text(c());
      {
        shell::ScriptedPrompter p;
        p.answer(answers.section('|', 0, 0));
        w->BitBtn2Click();
        QCOMPARE(texts(p), (QStringList{prompt, "单价不能小于0。  "}));
      }
      QCOMPARE(test::database_text(c()), before);
      QCOMPARE(num(w, 0, "dj"), 0.0);
      shell::ScriptedPrompter p;
      p.answer(answers.section('|', 1, 1));
      w->BitBtn2Click();
      QCOMPARE(texts(p), QStringList{prompt});
      QCOMPARE(value(), valueAfter);
      QCOMPARE(posted_cost(last_id()), 3.0);
      close(w);
      return;
    }

    stock::StockDocument d;
    const QDateTime rq(QDate(2026, 5, 20), QTime(0, 0));
    auto line = [](const QString& spbm, const QString& grid, double dj) {
      return QVariantMap{{"spbm", spbm}, {"sl", 2.0}, {"dj", dj}, {"je", 2 * dj}, {"rkckbz", grid}};
    };
    qint64 pending = 0;
    if (draft == 3) {
      // As the purchase receipt or the bill writes it, its cost stored.
      db::Transaction t(c());
      pending = next_prindx_id();
      write_pending_header(kind, pending, {{"id", 900}, {"dwbm", "P1"}, {"ckbm", "C1"}, {"je", -4.0}});
      shell::write_pending_line(kind, pending, {{"hh", 1}, {"spbm", "N1"}, {"sl", 2.0}}, -2);
      t.commit();
      d.header = shell::read_row("select * from prindx where id=?", {pending});
      d.lines << shell::read_row(QString("select * from %1 where id=?").arg(table), {pending});
    } else {
      d.header = {{"djbh", "X-1"}, {"rq", rq}, {"ckbm", "C1"}, {"ckbm2", "C2"}, {"dwbm", "P1"}, {"draft", draft}};
      d.lines << line("N1", rkckbz, -2);
      // An assembly needs a line in each grid.
      if (kind == 16) d.lines << line("G1", rkckbz == "0" ? "1" : "0", 1);
    }
    // A pending row is posted as the review posts it.
    const shell::DocSpec* spec = stock::stock_doc_spec(kind);
    for (const shell::DocSpec* review : stock::review_doc_specs())
      if (pending && review->djlx == kind) spec = review;
    const auto failure = stock::check_stock_document(d, *spec);
    QCOMPARE(failure ? failure->message : QString(), passes ? QString() : QString("单价不能小于0。  "));
    if (!passes) {
      QCOMPARE(failure->column, QString("dj"));
      QCOMPARE(value(), valueAfter);
      return;
    }
    const shell::SaveResult saved =
        pending ? stock::post_pending_document(d, *spec, pending) : stock::save_stock_document(d, *spec);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(value(), valueAfter);
    QCOMPARE(posted_cost(saved.id), -2.0);
  }

  // Goods N1 hold 10 in C1 worth -20: the moving average is -2. A
  // requisition and a requisition return take it read-only and post at it:
  // 4 out leave 6 worth -20 - 4 × -2 = -12; 4 back make 14 worth
  // -20 + 4 × -2 = -28; the line keeps -2 and its amount -8. A loss at a
  // typed -0.5 is refused with nothing written.
  void negative_average_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");  // the price typed; empty: as the window sets it
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("stockAfter");
    QTest::addColumn<double>("valueAfter");
    QTest::newRow("requisition") << 9 << "" << "" << 6.0 << -12.0;
    QTest::newRow("requisition return") << 10 << "" << "" << 14.0 << -28.0;
    QTest::newRow("loss at a typed negative price") << 12 << "-0.5" << "单价不能小于0。  " << 10.0 << -20.0;
  }
  void negative_average() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(double, stockAfter);
    QFETCH(double, valueAfter);
    c().exec("insert into spbm (spbm, spmc, jbdw, dunitratio, isusesn, cbsf, cbjj, zxjj, kcsl, kcje) values "
             "('N1', '垫片', '个', 1, 0, '加权平均法', -2, 0, 10, -20)");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'N1', 10)");
    Tlld* w = open(kind);
    choose_warehouse(w, "C1");
    w->lines->type_cell(0, "spbm", "N1", true);
    QCOMPARE(num(w, 0, "dj"), -2.0);
    QCOMPARE(editable(w, 0, "dj"), kind == 12);
    w->lines->type_cell(0, "sl", "4", true);
    if (!typed.isEmpty()) w->lines->type_cell(0, "dj", typed, true);
    const QString before = test::database_text(c());
    shell::ScriptedPrompter p;
    w->BitBtn2Click();
    QCOMPARE(p.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(stock("N1"), stockAfter);
    const QVariantMap goods = shell::read_row("select kcsl, kcje, cbjj from spbm where spbm=?", {"N1"});
    QCOMPARE(db::to_double(goods.value("kcsl")), stockAfter);
    QCOMPARE(db::to_double(goods.value("kcje")), valueAfter);
    QCOMPARE(db::to_double(goods.value("cbjj")), -2.0);
    if (!message.isEmpty()) {
      QCOMPARE(test::database_text(c()), before);
      close(w);
      return;
    }
    const QString table = shell::find_doc_kind(kind)->line_table;
    const QVariantMap l = shell::read_row(QString("select dj, je from %1 where id=?").arg(table), {last_id()});
    QCOMPARE(db::to_double(l.value("dj")), -2.0);
    QCOMPARE(db::to_double(l.value("je")), -8.0);
    QCOMPARE(db::to_double(c().scalar("select je from prindx where id=?", {last_id()})), -8.0);
    close(w);
  }

  // A refused save or reversal leaves every table as it was, the serial
  // rows included: a loss beyond the stock, a requisition refused at its
  // second line after its serial line took its numbers, and the reversal of
  // an overage whose number a later document took.
  void refusals_change_nothing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("loss beyond the stock") << 12 << "short" << "G1商品库存数量不够。";
    QTest::newRow("requisition refused after its serial line") << 9 << "serial-then-short" << "G1商品库存数量不够。";
    QTest::newRow("overage reversed after its number left") << 13 << "reverse-taken" << "S1商品库存数量不够。";
  }
  void refusals_change_nothing() {
    QFETCH(int, kind);
    QFETCH(QString, action);
    QFETCH(QString, message);
    Tlld* w = open(kind);
    choose_warehouse(w, "C1");
    if (action == "reverse-taken") {
      w->lines->type_cell(0, "spbm", "S1", true);
      w->DBGridEh1DblClick(0, "sl");
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList());
      close(w);
      // A requisition took N1 since.
      c().exec("update serial set tag=6 where sn='N1' and update_flag=2");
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
    w->lines->type_cell(row, "spbm", "G1", true);
    w->lines->type_cell(row, "sl", "101", true);
    const QString before = test::database_text(c());
    shell::ScriptedPrompter p;
    w->BitBtn2Click();
    QCOMPARE(p.messages(), QStringList{message});
    QCOMPARE(test::database_text(c()), before);
    // The document stays on screen for another try.
    QCOMPARE(cell(w, row, "spbm"), QStringLiteral("G1"));
    close(w);
  }

  // The keys between the fields: Tab walks the header, the lines, then the
  // buttons (Shift+Tab back), and Enter on a focused button presses it.
  void keys_between_fields_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");  // the focus after the key; empty: the window closed
    QTest::newRow("Tab from the memo to the lines") << "dxDBEdit2" << int(Qt::Key_Tab) << 0 << "DBGridEh1";
    QTest::newRow("Tab from the lines to the buttons") << "DBGridEh1" << int(Qt::Key_Tab) << 0 << "BitBtn2";
    QTest::newRow("Shift+Tab from the lines to the memo")
        << "DBGridEh1" << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << "dxDBEdit2";
    QTest::newRow("Shift+Tab from the buttons to the lines")
        << "BitBtn2" << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << "DBGridEh1";
    QTest::newRow("Enter on 退出") << "BitBtn3" << int(Qt::Key_Return) << 0 << "";
  }
  void keys_between_fields() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    Tlld* w = open(9);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* start = w->findChild<QWidget*>(from);
    QVERIFY(start);
    start->setFocus();
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (to.isEmpty()) {
      QVERIFY(!w->isVisible());
      return;
    }
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    close(w);
  }

  // Enter from the warehouse visits every header box in reading order (the
  // date, the department, the handler, the memo) before the grid; a document
  // viewed from a query reaches every button, 红冲 too, by Tab.
  void keyboard_walks() {
    auto focus = [] { return QApplication::focusWidget(); };
    Tlld* w = open(9);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->dxButtonEdit2->setFocus();
    w->dxButtonEdit2->setText("C1");
    QTest::keyClick(w->dxButtonEdit2, Qt::Key_Return);
    QCOMPARE(test::name_of(focus()), QStringLiteral("DBDateTimeEditEh1"));
    QCOMPARE(test::enter_walk(w, "DBGridEh1"),
             (QStringList{"dxButtonEdit3", "dxButtonEdit4", "dxDBEdit2", "DBGridEh1"}));
    close(w);
    c().exec("insert into prindx (id, rq, djbh, djlx, ckbm, zdr, hcd, hcbz, je) values "
             "(5, '2026-05-01 00:00:00', 'LL-5', 9, 'C1', '张三', 0, 0, 0)");
    c().exec("insert into lld (id, hh, spbm, sl, dj, je) values (5, 1, 'G1', 1, 2, 2)");
    w = open(9, 2, 5);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->BitBtn7->isEnabled());
    QCOMPARE(test::not_reached_by_tab(w).join(QLatin1Char(' ')), QString());
    close(w);
  }

  // Enter on the last column of the last line goes on to a new blank line
  // while the document takes typing, so a long document is never stuck at
  // its 16th line; a document only viewed gets no line.
  void enter_past_the_last_line_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rows");  // lines after the Enter
    QTest::addColumn<int>("row");   // the current line after it
    QTest::newRow("new document") << 1 << 17 << 16;
    QTest::newRow("viewed") << 3 << 17 << 16;
  }
  void enter_past_the_last_line() {
    QFETCH(int, mode);
    QFETCH(int, rows);
    QFETCH(int, row);
    c().exec("insert into prindx (id, rq, djbh, djlx, ckbm, zdr, hcd, hcbz, je) "
             "values (4, '2026-05-01 00:00:00', 'X-4', 13, 'C1', '张三', 0, 0, 5)");
    c().exec(QString("insert into %1 (id, hh, spbm, sl, dj, je) values (4, 1, 'G1', 2, 2.5, 5)")
                 .arg(shell::find_doc_kind(13)->line_table));
    Tlld* w = open(13, mode, mode == 1 ? 0 : 4);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const int last = w->ADOQuery2.rowCount() - 1;
    if (mode == 1) {
      choose_warehouse(w, "C1");
      w->lines->type_cell(last, "spbm", "G1", true);
    }
    w->DBGridEh1->setFocus();
    w->lines->set_current(last, mode == 1 ? "bz" : "spbm");
    QTest::keyClick(w->DBGridEh1, Qt::Key_Return);
    QCOMPARE(w->ADOQuery2.rowCount(), rows);
    QCOMPARE(w->lines->current_row(), row);
    if (mode == 1) {
      QCOMPARE(w->lines->current_field(), QStringLiteral("spbm"));
      QVERIFY(!w->lines->is_goods(row));
    }
    close(w);
  }

  // Leaving a new document: without a warehouse at once; else the question
  // "单据是否保存。   ": No drops the operator's typed numbers, Yes saves
  // (refused while the books are not opened, the window staying open), and
  // the question closed without a choice (Esc, the close box) stays.
  void leaving_a_new_document_data() {
    QTest::addColumn<bool>("warehouse");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("books");
    QTest::addColumn<QString>("messages");  // questions and messages shown
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("typed");  // this operator's typed numbers left
    QTest::newRow("no warehouse") << false << "" << true << "" << true << 0 << 2;
    QTest::newRow("not saved") << true << "no" << true << "单据是否保存。   " << true << 0 << 0;
    QTest::newRow("saved") << true << "yes" << true << "单据是否保存。   " << true << 1 << 0;
    QTest::newRow("books not opened") << true << "yes" << false
                                      << "单据是否保存。   |系统处于期初建帐状态，不能过帐，请先开帐" << false << 0 << 2;
    QTest::newRow("question closed") << true << "close" << true << "单据是否保存。   " << false << 0 << 2;
  }
  void leaving_a_new_document() {
    QFETCH(bool, warehouse);
    QFETCH(QString, answer);
    QFETCH(bool, books);
    QFETCH(QString, messages);
    QFETCH(bool, closed);
    QFETCH(int, saved);
    QFETCH(int, typed);
    Tlld* w = open(11);
    if (warehouse) choose_warehouse(w, "C1");
    w->lines->type_cell(0, "spbm", "S1", true);
    w->DBGridEh1DblClick(0, "sl");
    test::book_setting("okflag", books);
    shell::ScriptedPrompter p;
    if (!answer.isEmpty()) p.answer(answer);
    QCOMPARE(w->exit_window(), closed);
    QStringList texts;
    for (const auto& e : p.entries()) texts << e.text;
    QCOMPARE(texts.join('|'), messages);
    QCOMPARE(db::to_int64(c().scalar("select count(*) from prindx where djlx=11")), qint64(saved));
    QCOMPARE(db::to_int64(c().scalar("select count(*) from serial where update_flag=0 and employee='1'")), qint64(typed));
    test::book_setting("okflag", true);
    close(w);
  }

  // 前一张 / 后一张 walk the documents of the kind shown, reversal copies
  // included, and no other kind's.
  void browses_its_own_kind() {
    for (auto [id, kind, hcd] : {std::tuple{1, 9, 0}, {2, 12, 0}, {3, 9, 1}, {4, 12, 0}})
      c().exec("insert into prindx (id, rq, djbh, djlx, ckbm, zdr, hcd, hcbz, je) values "
               "(?, '2026-05-01 00:00:00', ?, ?, 'C1', '张三', ?, ?, 0)",
               {id, QString("X-%1").arg(id), kind, hcd, hcd});
    Tlld* w = open(9, 2, 1);
    QVERIFY(w->browse(true));
    QCOMPARE(w->doc_id(), qint64(3));
    QVERIFY(w->Label13->isVisibleTo(w));
    QVERIFY(!w->browse(true));
    close(w);
    w = open(12, 3, 4);
    QVERIFY(w->browse(false));
    QCOMPARE(w->doc_id(), qint64(2));
    QVERIFY(!w->browse(false));
    close(w);
  }

  // Two workstations reverse one document: the window that comes second
  // finds it reversed, says so and shows it so; one copy exists.
  void two_workstations_reverse() {
    Tlld* w = open(9);
    choose_warehouse(w, "C1");
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "4", true);
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(p.messages(), QStringList());
    }
    close(w);
    const qint64 id = last_id();
    w = open(9, 2, id);
    QVERIFY(w->BitBtn7->isEnabled());
    QVERIFY(stock::reverse_stock_document(id, 9).ok);  // the other workstation
    QVERIFY(stock::reverse_stock_document(id, 9).already_done);
    const QString done = test::database_text(c());
    shell::ScriptedPrompter p;
    p.yes();
    w->reverse_document();
    QCOMPARE(p.messages(), QStringList{shell::kAlreadyReversed});
    QCOMPARE(test::database_text(c()), done);
    QVERIFY(w->Label11->isVisibleTo(w));
    QVERIFY(!w->BitBtn7->isEnabled());
    QCOMPARE(db::to_int64(c().scalar("select count(*) from prindx where djlx=9 and hcd=1")), 1);
    QCOMPARE(stock("G1"), 100.0);
    close(w);
  }

  // A reversal acts only on a posted document of the kind it was asked for:
  // a pending product issue, or a document of another kind under that id,
  // is left as it is and nothing is written.
  void reversal_takes_only_its_kind_data() {
    QTest::addColumn<int>("stored");  // the kind of the row under the id
    QTest::addColumn<int>("draft");
    QTest::addColumn<int>("asked");   // the kind the window reverses
    QTest::newRow("a pending product issue") << 40 << 3 << 40;
    QTest::newRow("a requisition asked as a requisition return") << 9 << 0 << 10;
  }
  void reversal_takes_only_its_kind() {
    QFETCH(int, stored);
    QFETCH(int, draft);
    QFETCH(int, asked);
    c().exec("insert into prindx (id, rq, djbh, djlx, ckbm, zdr, je, draft, ifcheck) "
             "values (4, '2026-05-01 00:00:00', 'X-4', ?, 'C1', '张三', 10, ?, 'f')",
             {stored, draft});
    c().exec(QString("insert into %1 (id, hh, spbm, sl, dj, je) values (4, 1, 'G1', 4, 2.5, 10)")
                 .arg(shell::find_doc_kind(stored)->line_table));
    const QString before = test::database_text(c());
    const shell::ReversalResult r = stock::reverse_stock_document(4, asked);
    QVERIFY(!r.ok);
    QVERIFY(!r.already_done);
    QCOMPARE(test::database_text(c()), before);
  }
};

TALLYRA_TEST_MAIN(TlldTest)
#include "dbtest_tlld.moc"
