// Receivables and payables: the balances list nets each partner to one side;
// the partner ledger applies each kind's increase and decrease in both views,
// leaves settled documents out of the detail mode only, counts the end date
// in and reads the not-invoiced amount; its reconciliation writes only the
// ticks that changed, hidden rows included, and never the invoiced amount.
// The overdue bills are those due before the business date, never reversed
// ones, and are a start-up reminder only with the receivables right. The
// bills of one goods item are listed once each with the whole bill's amount.
// Every statement is served by indexes.
#include <QApplication>
#include <QBrush>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "ledgers/accounts/bill_invoices.h"
#include "ledgers/accounts/partner_ledger.h"
#include "ledgers/accounts/tcqys.h"
#include "ledgers/accounts/tysyf.h"
#include "ledgers/accounts/tysyfmxz.h"
#include "ledgers/accounts/tysyfmxzbyspbm.h"
#include "ledgers/register.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/support/printed_grid.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"
#include "views/partner_box.h"

namespace {

const QDate kStart(2026, 3, 1);
const QDate kEnd(2026, 3, 31);

QString amounts(const ledgers::LedgerRow& r) {
  auto n = [](double v) { return QString::number(v, 'f', 2).remove(QRegularExpression("\\.?0+$")); };
  return QStringList{n(r.zjje), n(r.jsje), n(r.ysyfye), n(r.wkpje)}.join('|');
}

}  // namespace

class ReceivablesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void partner(const QString& dwbm, double qmys, double qmyf, int zz = 0, double qcys = 0, double qcyf = 0) {
    c().exec("insert into wldwbm (dwbm,dwmc,qmys,qmyf,qcys,qcyf,zz,dh,lxr) values (?,?,?,?,?,?,?,'','')",
             {dwbm, "单位" + dwbm, qmys, qmyf, qcys, qcyf, zz});
  }
  void doc(qint64 id, int kind, const QDateTime& rq, double je, double yhje, double sfje, double kpje,
           const QString& dwbm = "P1", int draft = 0, int hcbz = 0, int dzbz = 0) {
    c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,je,yhje,sfje,kpje,ye,draft,hcbz,dzbz) "
             "values (?,?,?,?,?,'',?,?,?,?,0,?,?,?)",
             {id, db::datetime_text(rq), dwbm, QString("D-%1").arg(id), kind, je, yhje, sfje, kpje, draft, hcbz, dzbz});
  }
  Tysyfmxz* open_ledger(const QString& view, const QString& mode) {
    para1 = kStart.toString("yyyy-MM-dd");
    para2 = kEnd.toString("yyyy-MM-dd");
    para3 = "P1";
    para4 = view;
    para5 = mode;
    Tysyfmxz* w = shell::window<Tysyfmxz>();
    w->FormShow();
    return w;
  }
  static QStringList shown_ids(const Tysyfmxz* w) {
    QStringList out;
    for (int r = 0; r < w->model.rowCount(); ++r) out << QString::number(w->model.shown(r).id);
    return out;
  }
  static QStringList ids(const views::DocListBase* w) {
    QStringList out;
    for (int r = 0; r < w->list.rowCount(); ++r) out << w->list.value(r, "id").toString();
    return out;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    load_settings();
    login_date = QDateTime(QDate(2026, 6, 30), QTime(0, 0));
    shell::set_current_rights(shell::all_rights());
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    sys_config.KG[17] = false;
    set.reset();
  }

  // ---------------------------------------------------------------- balances

  // A partner owed and owing shows the net on one side; the amount filter
  // tests the netted amounts; partners out of use are not listed.
  void balances_net_data() {
    QTest::addColumn<int>("radio");
    QTest::addColumn<QString>("expected");  // dwbm:qmys/qmyf, ...
    QTest::addColumn<QString>("footer");
    QTest::newRow("全部") << 0 << "P1:0/300,P2:0/0,P3:120/0" << "120|300|3";
    QTest::newRow("金额为0") << 1 << "P2:0/0" << "0|0|1";
    QTest::newRow("金额不为0") << 2 << "P1:0/300,P3:120/0" << "120|300|2";
  }
  void balances_net() {
    QFETCH(int, radio);
    QFETCH(QString, expected);
    QFETCH(QString, footer);
    partner("P1", 500, 800);
    partner("P2", 300, 300);
    partner("P3", 200, 80);
    partner("P4", 900, 0, 1);
    Tysyf* w = shell::window<Tysyf>();
    w->FormShow();
    QList<QRadioButton*>{w->RadioButton1, w->RadioButton2, w->RadioButton3}[radio]->setChecked(true);
    QStringList rows;
    for (int r = 0; r < w->list.rowCount(); ++r)
      rows << QString("%1:%2/%3").arg(w->list.value(r, "dwbm").toString(), QString::number(db::to_double(w->list.value(r, "qmys"))),
                                      QString::number(db::to_double(w->list.value(r, "qmyf"))));
    QCOMPARE(rows.join(','), expected);
    QCOMPARE(QStringList({w->dxDBGrid1->footerText("qmys"), w->dxDBGrid1->footerText("qmyf"),
                          w->dxDBGrid1->footerText("dwmc")})
                 .join('|'),
             footer);
    // The filter stays through a partner chosen and all partners put back.
    w->partner->set_partner("P3", "单位P3");
    QCOMPARE(w->total_rows(), radio == 1 ? 0 : 1);
    w->partner->set_partner(QString(), QString());
    QCOMPARE(w->total_rows(), expected.count(',') + 1);
    QCOMPARE(test::full_scan_in_plan(c(), w->list.orderedSql(), w->list.values()), QString());
  }

  // By keys alone: Tab reaches the partner box, the amount filter, the grid
  // and every button (往来明细 and the others); Enter on 往来明细 opens the
  // period picker for the current partner.
  void balances_by_keys() {
    partner("P1", 500, 800);
    QStringList shown;
    register_window_show("Txzrq1", [&] { shown << "Txzrq1"; });
    Tysyf* w = shell::window<Tysyf>();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(test::not_reached_by_tab(w).join(QLatin1Char(' ')), QString());
    w->Button1->setFocus();
    QTest::keyClick(w->Button1, Qt::Key_Return);
    QCOMPARE(shown, QStringList{"Txzrq1"});
    w->reject();
  }

  // ------------------------------------------------------------------ ledger

  // One document of partner P1 per row (invoiced 300), read in the view and
  // mode given: 增加|减少|余额|未开票 or "" when the ledger leaves it out.
  void ledger_rows_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("je");
    QTest::addColumn<double>("yhje");
    QTest::addColumn<double>("sfje");
    QTest::addColumn<QDateTime>("rq");
    QTest::addColumn<int>("draft");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");
    const QDateTime in(kEnd.addDays(-10), QTime(0, 0));
    // je 1000, discount 50, paid 200, invoiced 300: the receivable view's
    // increase and decrease per kind; the payable view exchanges them.
    struct Kind {
      int kind;
      const char* ys;
    };
    const Kind kinds[] = {{1, "200|950"},  {2, "1000|200"}, {3, "200|0"},   {4, "950|200"},   {5, "200|1000"},
                          {6, "0|200"},    {7, "1000|200"}, {8, "200|1000"}, {24, "200|1000"}, {25, "1000|200"},
                          {26, "1000|200"}, {27, "200|1000"}, {29, "1000|200"}};
    for (const Kind& k : kinds) {
      const QStringList ys = QString::fromLatin1(k.ys).split('|');
      const double up = ys[0].toDouble(), down = ys[1].toDouble();
      const QString open = (k.kind == 3 || k.kind == 6) ? "0" : "650";
      for (const char* view : {"ys", "yf"}) {
        const bool rec = QLatin1String(view) == QLatin1String("ys");
        const double a = rec ? up : down, b = rec ? down : up;
        const QString row = QString("%1|%2|%3|%4").arg(a).arg(b).arg(a - b).arg(open);
        for (const char* mode : {"mx", "dz"})
          QTest::addRow("kind %d %s %s", k.kind, view, mode) << k.kind << 1000.0 << 50.0 << 200.0 << in << 0
                                                            << QString(view) << QString(mode) << row;
      }
      // Settled in full when entered: left out of the detail mode only;
      // payments and receipts are always listed.
      const bool money = k.kind == 3 || k.kind == 6;
      const QString settled = k.kind == 3 ? "500|0|500|0" : k.kind == 6 ? "0|500|-500|0" : "500|500|0|200";
      QTest::addRow("kind %d settled mx", k.kind) << k.kind << 500.0 << 0.0 << 500.0 << in << 0 << "ys"
                                                  << "mx" << (money ? settled : QString());
      QTest::addRow("kind %d settled dz", k.kind) << k.kind << 500.0 << 0.0 << 500.0 << in << 0 << "ys"
                                                  << "dz" << settled;
    }
    // The removal compares je with sfje, not je less the discount.
    QTest::newRow("paid all but the discount") << 4 << 1000.0 << 50.0 << 950.0 << in << 0 << "ys" << "mx"
                                               << "950|950|0|650";
    QTest::newRow("on the start date") << 4 << 1000.0 << 0.0 << 0.0 << QDateTime(kStart, QTime(0, 0)) << 0 << "ys"
                                       << "mx" << "1000|0|1000|700";
    QTest::newRow("the day before the start") << 4 << 1000.0 << 0.0 << 0.0 << QDateTime(kStart.addDays(-1), QTime(0, 0))
                                              << 0 << "ys" << "mx" << "";
    QTest::newRow("on the end date") << 4 << 1000.0 << 0.0 << 0.0 << QDateTime(kEnd, QTime(0, 0)) << 0 << "ys"
                                     << "mx" << "1000|0|1000|700";
    QTest::newRow("late on the end date") << 4 << 1000.0 << 0.0 << 0.0 << QDateTime(kEnd, QTime(18, 30)) << 0 << "ys"
                                          << "dz" << "1000|0|1000|700";
    QTest::newRow("the day after the end") << 4 << 1000.0 << 0.0 << 0.0 << QDateTime(kEnd.addDays(1), QTime(0, 0))
                                           << 0 << "ys" << "dz" << "";
    QTest::newRow("draft") << 4 << 1000.0 << 0.0 << 0.0 << in << 1 << "ys" << "dz" << "";
    QTest::newRow("kind not in the ledger") << 21 << 1000.0 << 0.0 << 0.0 << in << 0 << "ys" << "dz" << "";
  }
  void ledger_rows() {
    QFETCH(int, kind);
    QFETCH(double, je);
    QFETCH(double, yhje);
    QFETCH(double, sfje);
    QFETCH(QDateTime, rq);
    QFETCH(int, draft);
    QFETCH(QString, view);
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    partner("P1", 0, 0, 0, 700, 200);
    partner("P2", 0, 0);
    doc(1, kind, rq, je, yhje, sfje, 300, "P1", draft);
    doc(2, kind, rq, je, yhje, sfje, 0, "P2");  // another partner's
    Tysyfmxz* w = open_ledger(view, mode);
    QStringList rows;
    for (int r = 0; r < w->model.rowCount(); ++r) rows << amounts(w->model.shown(r));
    QCOMPARE(rows.join(';'), expected);
    // The books' opening of the view, and the balance column's title.
    QCOMPARE(w->opening(), view == "ys" ? 500.0 : -500.0);
    QCOMPARE(w->model.headerData(6, Qt::Horizontal).toString(), view == "ys" ? QString("应收余额") : QString("应付余额"));
    QCOMPARE(w->dxDBGrid1->isFieldVisible("wkpje"), mode == "dz");
  }

  // The filters: only the control used last is in force; reversed rows are
  // red; the reconciled ticks show as read.
  void ledger_filters() {
    partner("P1", 0, 0);
    const QDateTime in(kEnd.addDays(-5), QTime(0, 0));
    doc(1, 4, in, 100, 0, 0, 0, "P1", 0, 1, 1);  // reversed, reconciled
    doc(2, 4, in, -100, 0, 0, 0, "P1", 0, 1, 0); // its reversal copy
    doc(3, 6, in, 0, 0, 80, 0, "P1", 0, 0, 1);   // reconciled
    doc(4, 4, in, 60, 0, 0, 0, "P1", 0, 0, 0);
    Tysyfmxz* w = open_ledger("ys", "mx");
    QCOMPARE(shown_ids(w).join(','), QString("1,2,3,4"));  // detail mode shows reversed ones
    QVERIFY(!w->ComboBox1->isVisibleTo(w));
    QCOMPARE(w->model.data(w->model.index(0, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(!w->model.data(w->model.index(2, 1), Qt::ForegroundRole).isValid());

    w = open_ledger("ys", "dz");
    QCOMPARE(shown_ids(w).join(','), QString("3,4"));  // reconciliation starts without reversed ones
    QCOMPARE(w->Button3->text(), QString("保存退出"));
    w->ComboBox1->setCurrentIndex(1);
    w->reconciled_filter_changed();
    QCOMPARE(shown_ids(w).join(','), QString("2,4"));
    w->CheckBox1->setChecked(true);
    w->reversed_filter_changed();  // replaces the reconciled filter
    QCOMPARE(shown_ids(w).join(','), QString("3,4"));
    w->ComboBox1->setCurrentIndex(2);
    w->reconciled_filter_changed();
    QCOMPARE(shown_ids(w).join(','), QString("1,3"));
    // Title clicks: descending first; 未开票金额 sorts by the invoiced amount.
    w->ComboBox1->setCurrentIndex(0);
    w->reconciled_filter_changed();
    w->sort_by_column(w->dxDBGrid1->fieldColumn("zjje"));
    QCOMPARE(shown_ids(w).join(','), QString("1,4,3,2"));
    w->sort_by_column(w->dxDBGrid1->fieldColumn("zjje"));
    QCOMPARE(shown_ids(w).join(','), QString("2,3,4,1"));
    QCOMPARE(test::full_scan_in_plan(c(), ledgers::partner_ledger_statement(),
                                     {"P1", db::date_text(kStart), db::date_text(kEnd.addDays(1))}),
             QString());
  }

  // 保存退出 writes the ticks that changed, rows hidden by the filter
  // included, and nothing else: a tick or invoice another workstation made
  // meanwhile stays, and no other column or row moves.
  void reconciliation_writes_changed_ticks() {
    partner("P1", 0, 0);
    const QDateTime in(kEnd.addDays(-5), QTime(0, 0));
    doc(1, 4, in, 100, 0, 0, 10, "P1", 0, 0, 0);  // ticked here
    doc(2, 4, in, 100, 0, 0, 20, "P1", 0, 1, 1);  // reversed, hidden: tick taken off
    doc(3, 4, in, 100, 0, 0, 30, "P1", 0, 0, 0);  // ticked and unticked: unchanged
    doc(4, 4, in, 100, 0, 0, 40, "P1", 0, 0, 0);  // another workstation ticks and invoices it
    doc(5, 4, QDateTime(kEnd.addDays(3), QTime(0, 0)), 100, 0, 0, 0, "P1", 0, 0, 0);  // after the end
    Tysyfmxz* w = open_ledger("ys", "dz");
    QCOMPARE(shown_ids(w).join(','), QString("1,3,4"));
    w->toggle_reconciled(0);
    w->toggle_reconciled(1);
    w->toggle_reconciled(1);
    w->CheckBox1->setChecked(false);
    w->reversed_filter_changed();
    w->toggle_reconciled(1);  // row of id 2
    w->ComboBox1->setCurrentIndex(2);
    w->reconciled_filter_changed();  // id 2 hidden again
    QCOMPARE(shown_ids(w).join(','), QString("1"));
    c().exec("update prindx set dzbz=1,kpje=75 where id=4");
    const QString before = test::database_text(c());
    w->exitClick();
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QStringList flags;
    for (auto q = c().run("select id,dzbz,kpje from prindx order by id"); q.next();)
      flags << QString("%1:%2:%3").arg(q.value(0).toString(), QString::number(db::to_flag(q.value(1))),
                                       QString::number(db::to_double(q.value(2))));
    QCOMPARE(flags.join(' '), QString("1:1:10 2:0:20 3:0:30 4:1:75 5:0:0"));
    // Nothing but those two ticks changed.
    c().exec("update prindx set dzbz=0 where id=1");
    c().exec("update prindx set dzbz=1 where id=2");
    QCOMPARE(test::database_text(c()), before);
  }

  // Closing the ledger any other way, or in detail mode, writes nothing.
  void other_closings_write_nothing() {
    partner("P1", 0, 0);
    doc(1, 4, QDateTime(kEnd, QTime(0, 0)), 100, 0, 0, 0);
    Tysyfmxz* w = open_ledger("ys", "dz");
    const QString before = test::database_text(c());
    w->toggle_reconciled(0);
    w->reject();
    QCOMPARE(test::database_text(c()), before);
    w = open_ledger("ys", "mx");
    w->toggle_reconciled(0);  // no ticking in detail mode
    QVERIFY(!w->model.shown(0).dzbz);
    w->exitClick();
    QCOMPARE(test::database_text(c()), before);
  }

  // A double click (or F4) opens the document, or on 未开票金额 of a sales
  // bill its invoice records, after which the row shows the invoiced amount
  // they left; on 开票金额 it does nothing. The invoice entry's cell says
  // that F4 opens it.
  void ledger_double_clicks_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("tip");
    QTest::newRow("sales bill, not invoiced") << 4 << "wkpje" << "invoices 2026-03-20 D-1 4 1; kpje 55"
                                              << "按F4开票";
    QTest::newRow("sales bill, invoiced") << 4 << "kpje" << "" << "";
    QTest::newRow("sales bill, memo") << 4 << "zy" << "document 4 3 1" << "";
    QTest::newRow("purchase receipt, not invoiced") << 1 << "wkpje" << "" << "";
    QTest::newRow("purchase receipt, number") << 1 << "djbh" << "document 1 3 1" << "";
  }
  void ledger_double_clicks() {
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QFETCH(QString, tip);
    partner("P1", 0, 0);
    doc(1, kind, QDateTime(QDate(2026, 3, 20), QTime(0, 0)), 100, 0, 0, 10);
    QStringList seen;
    register_document_window(kind, [&] { seen << QString("document %1 %2 %3").arg(kind).arg(open_mode).arg(open_id); });
    ledgers::register_bill_invoices([&](const QString& rq, const QString& djbh, const QString& djlx, qint64 id) {
      seen << QString("invoices %1 %2 %3 %4").arg(rq, djbh, djlx).arg(id);
      c().exec("update prindx set kpje=55 where id=?", {id});
    });
    Tysyfmxz* w = open_ledger("ys", "dz");
    const QModelIndex cell = w->model.index(0, w->dxDBGrid1->fieldColumn(field));
    w->dxDBGrid1->setCurrentIndex(cell);
    QCOMPARE(w->dxDBGrid1->cellTip(0, field), tip);
    emit w->dxDBGrid1->doubleClicked(cell);
    if (w->model.shown(0).kpje != 10) seen << QString("kpje %1").arg(w->model.shown(0).kpje);
    ledgers::register_bill_invoices({});
    clear_document_windows();
    QCOMPARE(seen.join("; "), expected);
    QCOMPARE(w->model.shown(0).wkpje, 100 - w->model.shown(0).kpje);
  }

  // Printing passes the mode's key and the view's variables.
  void ledger_printing_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("type");
    QTest::newRow("receivable detail") << "ys" << "mx" << "ysyfmxz" << "应收";
    QTest::newRow("payable reconciliation") << "yf" << "dz" << "ysyfmxzdz" << "应付";
  }
  void ledger_printing() {
    QFETCH(QString, view);
    QFETCH(QString, mode);
    QFETCH(QString, key);
    QFETCH(QString, type);
    partner("P1", 0, 0);
    doc(1, 4, QDateTime(kEnd, QTime(0, 0)), 100, 0, 0, 0);
    Tysyfmxz* w = open_ledger(view, mode);
    print_right = true;
    test::ModalScript script;
    script.on("Tprintform", [&](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w->printClick();
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(print_key, key);
    QStringList given;
    for (int k = 0; k < print_var_count; ++k) given << print_var_names[k] + "=" + print_var_values[k];
    const QString period = (view == "ys" ? "应收" : "应付") + QString("帐款明细 期间2026-03-01至2026-03-31");
    QCOMPARE(w->windowTitle(), period);
    QCOMPARE(given, QStringList({"期间=期间2026-03-01至2026-03-31", "类型=" + type, "小标题=单位名称：单位P1"}));
  }

  // The partner ledger, in both views and modes, and the balances list,
  // whose footers the list sets as text, print and export what their grids
  // show, cell for cell: every kind by its name, ticks, figures and totals.
  void printed_and_exported_as_the_grid_shows_data() {
    QTest::addColumn<QString>("window");  // ledger view and mode, or "balances"
    QTest::newRow("往来明细 应收") << "ys mx";
    QTest::newRow("往来对帐 应付") << "yf dz";
    QTest::newRow("应收应付") << "balances";
  }
  void printed_and_exported_as_the_grid_shows() {
    QFETCH(QString, window);
    partner("P1", 500, 800);
    partner("P2", 0, 0);
    partner("P3", 120.5, 0);
    const QList<int> kinds{1, 2, 3, 4, 5, 6, 7, 8, 24, 25, 26, 27, 29};
    for (int i = 0; i < kinds.size(); ++i)
      doc(i + 1, kinds[i], QDateTime(kStart.addDays(i), QTime(9, 0)), 100 + i, 0, kinds[i] == 4 ? 30 : 0, 0, "P1", 0,
          0, i % 2);
    print_right = true;
    ui::Grid* grid = nullptr;
    std::function<void()> print;
    if (window == "balances") {
      Tysyf* w = shell::window<Tysyf>();
      w->FormShow();
      grid = w->dxDBGrid1;
      print = [w] { w->Button4->click(); };
    } else {
      const QStringList vm = window.split(' ');
      Tysyfmxz* w = open_ledger(vm[0], vm[1]);
      grid = w->dxDBGrid1;
      print = [w] { w->printClick(); };
    }
    const test::ShownTable shown = test::grid_table(*grid);
    QVERIFY(shown.rows.size() >= 3);
    QVERIFY(!shown.totals.isEmpty());
    if (window != "balances") {
      QStringList names;
      const int kind = static_cast<int>(shown.headings.indexOf("单据类型"));
      for (const QStringList& r : shown.rows) names << r.value(kind);
      QVERIFY2(names.contains("进货单") && names.contains("委托结算单"), qPrintable(names.join(',')));
    }
    QTemporaryDir out;
    const test::PrintedTables printed = test::print_and_export(shown, print, out.filePath("grid.xlsx"));
    QVERIFY2(printed.why.isEmpty(), qPrintable(printed.why));
    QCOMPARE(printed.pages, 1);
    QVERIFY2(test::table_differences(shown, printed.page).isEmpty(), qPrintable(test::table_differences(shown, printed.page)));
    QVERIFY2(test::table_differences(shown, printed.book).isEmpty(), qPrintable(test::table_differences(shown, printed.book)));
  }

  // ----------------------------------------------------------------- overdue

  void overdue() {
    partner("P1", 0, 0);
    partner("P2", 0, 0);
    const QDate today = login_date.date();
    auto bill = [&](qint64 id, int kind, const QVariant& due, double ye, int hcbz = 0, int draft = 0,
                    const QString& dwbm = "P1") {
      c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,je,ye,skrq,hcbz,draft) values (?,?,?,?,?,1000,?,?,?,?)",
               {id, db::date_text(today.addDays(-40)), dwbm, QString("D-%1").arg(id), kind, ye, due, hcbz, draft});
    };
    const QString yesterday = db::date_text(today.addDays(-1));
    bill(1, 4, yesterday, 400);                       // listed, 600 paid
    bill(2, 4, db::date_text(today), 400);            // due today: not yet
    bill(3, 4, yesterday, 400, 1);                    // reversed
    bill(4, 4, yesterday, 0);                         // paid
    bill(5, 4, yesterday, 400, 0, 1);                 // draft
    bill(6, 5, yesterday, 400);                       // sales return
    bill(7, 4, QVariant(QMetaType(QMetaType::QString)), 400);  // no due date
    bill(8, 4, db::date_text(today.addDays(-30)), 250, 0, 0, "P2");
    Tcqys* w = shell::window<Tcqys>();
    w->FormShow();
    QCOMPARE(ids(w).join(','), QString("1,8"));
    QCOMPARE(db::to_double(w->list.value(0, "ysje")), 600.0);
    QCOMPARE(w->dxDBGrid1->footerText("ye"), QString("650"));
    QCOMPARE(test::full_scan_in_plan(c(), w->list.orderedSql(), w->list.values()), QString());
    w->partner->set_partner("P2", "单位P2");
    QCOMPARE(ids(w).join(','), QString("8"));
    w->partner->set_partner(QString(), QString());
    QCOMPARE(ids(w).join(','), QString("1,8"));
    para1 = para2 = "x";
    w->reject();
    QVERIFY(para1.isEmpty() && para2.isEmpty());  // the customer analysis takes its own period next
  }

  // The start-up reminder shows the overdue bills only to operators with the
  // receivables right.
  void overdue_reminder_data() {
    QTest::addColumn<bool>("right");
    QTest::newRow("with 应收应付") << true;
    QTest::newRow("without") << false;
  }
  void overdue_reminder() {
    QFETCH(bool, right);
    ledgers::register_windows();
    sys_config.KG[17] = true;
    shell::OperatorRights r = shell::all_rights();
    r.bz[14] = right;
    shell::set_current_rights(r);
    bool shown = false;
    test::ModalScript script(3000);
    script.on("Tcqys", [&](QWidget* w) {
      shown = true;
      static_cast<QDialog*>(w)->reject();
    });
    shell::run_startup_reminders();
    QCOMPARE(shown, right);
  }

  // ------------------------------------------------------- bills of a goods

  void goods_bills() {
    partner("P1", 0, 0);
    const QDateTime in(kEnd.addDays(-5), QTime(0, 0));
    doc(1, 4, in, 100, 0, 0, 40);                                   // two lines of G1 and one other
    doc(2, 4, QDateTime(kEnd, QTime(0, 0)), 50, 0, 0, 0, "P1", 1);  // draft on the end date: listed
    doc(3, 4, QDateTime(kEnd.addDays(1), QTime(0, 0)), 70, 0, 0, 0); // the day after
    doc(4, 4, in, 80, 0, 0, 0, "P1", 0, 1);                         // reversed
    doc(5, 4, in, 90, 0, 0, 0);                                     // other goods only
    auto line = [&](qint64 id, int hh, const QString& spbm, double je) {
      c().exec("insert into xsd (id,hh,spbm,je) values (?,?,?,?)", {id, hh, spbm, je});
    };
    line(1, 1, "G1", 20);
    line(1, 2, "G2", 70);
    line(1, 3, "G1", 10);
    for (qint64 id : {2, 3, 4}) line(id, 1, "G1", 10);
    line(5, 1, "G2", 90);
    para1 = kStart.toString("yyyy-MM-dd");
    para2 = kEnd.toString("yyyy-MM-dd");
    para3 = "G1";
    para4 = "ys";
    para5 = "商品一";
    Tysyfmxzbyspbm* w = shell::window<Tysyfmxzbyspbm>();
    w->FormShow();
    QCOMPARE(ids(w).join(','), QString("1,2"));
    QCOMPARE(db::to_double(w->list.value(0, "zjje")), 100.0);
    QCOMPARE(db::to_double(w->list.value(0, "kpje")), 40.0);
    QCOMPARE(db::to_double(w->list.value(0, "wkpje")), 60.0);
    QCOMPARE(w->windowTitle(), QString("商品销售 期间2026-03-01至2026-03-31"));
    QCOMPARE(test::full_scan_in_plan(c(), w->list.orderedSql(), w->list.values()), QString());
    // 开票金额 opens the invoice records, any other column the bill.
    QStringList seen;
    register_document_window(4, [&] { seen << QString("document %1").arg(open_id); });
    ledgers::register_bill_invoices([&](const QString&, const QString& djbh, const QString&, qint64) { seen << djbh; });
    for (const char* f : {"kpje", "zy"}) {
      const QModelIndex cell = w->list.index(0, w->dxDBGrid1->fieldColumn(f));
      w->dxDBGrid1->setCurrentIndex(cell);
      emit w->dxDBGrid1->doubleClicked(cell);
    }
    ledgers::register_bill_invoices({});
    clear_document_windows();
    QCOMPARE(seen.join(", "), QString("D-1, document 1"));
    w->reject();
    QVERIFY(para3.isEmpty() && para5.isEmpty());
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the ledger reconciling,
  // a tick given and reversed documents shown.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    partner("P1", 0, 0, 0, 1200, 0);
    c().exec("update wldwbm set dwmc='杭州明达贸易有限公司' where dwbm='P1'");
    const int kinds[] = {4, 6, 4, 5, 4, 26, 6, 4, 27, 4};
    for (int i = 0; i < 10; ++i)
      doc(i + 1, kinds[i], QDateTime(kStart.addDays(i * 3), QTime(0, 0)), 1000 + 150 * i, i % 3 == 0 ? 20 : 0,
          kinds[i] == 6 ? 800 : (i % 4) * 100, kinds[i] == 4 ? 300 + 50 * i : 0, "P1", 0, i == 2 ? 1 : 0, i < 3 ? 1 : 0);
    c().exec("update prindx set zy='三月货款' where djlx=4");
    Tysyfmxz* w = open_ledger("ys", "dz");
    w->resize(1300, 600);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->CheckBox1->setChecked(false);
    w->reversed_filter_changed();
    w->toggle_reconciled(4);
    w->dxDBGrid1->setCurrentIndex(w->model.index(4, 7));
    shots::settle(500);
    QVERIFY(shots::shoot(dir + "/Tysyfmxz_dz.png"));
    w->reject();
  }
};

TALLYRA_TEST_MAIN(ReceivablesTest)
#include "dbtest_receivables.moc"
