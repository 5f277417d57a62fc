// The stocktaking sheet built from the stock-status list and the stock alarm
// lists: exactly the rows their rules select, and what they hand to printing.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "stock/checks/tkcbj.h"
#include "stock/checks/tpczk.h"
#include "stock/opening/tqcsp.h"
#include "stock/register.h"
#include "tests/support/fixture.h"

namespace {

// Turns each row into one string of the named columns joined by spaces. Empty cells are dropped,
// not held open, so a line without a batch number reads "A1 5 10 2", with the quantity straight
// after the code. A zero still shows, as "0".
QStringList rows(const db::Dataset& ds, const QStringList& cols) {
  QStringList out;
  for (int r = 0; r < ds.rowCount(); ++r) {
    QStringList cells;
    for (const QString& c : cols) {
      const QVariant v = ds.value(r, c);
      // Doubles go through QString::number, which gives six significant digits and no trailing
      // zeros: 10.0 becomes "10" and 24.5 stays "24.5".
      const QString t = v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString();
      if (!t.isEmpty()) cells << t;
    }
    out << cells.join(QLatin1Char(' '));
  }
  return out;
}

}  // namespace

// Qt Test runs init and cleanup around each test, and again for each data row, so no row sees
// another's goods. The windows take their input from shared globals such as para1, set before
// show(). A modal window holds up the call that opens it, so its ModalScript handler is registered
// first and closes it from inside. What printing was handed is then read back from the print_
// globals.
class StockChecksTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // Writes the warehouse row and adds the same quantity to the goods total, so B1 with 3 in 01 and
  // 2 in 02 gains 5. The goods row must be inserted first, or the update finds nothing to change.
  void stock(const QString& ck, const QString& sp, double sl) {
    c().exec("insert into sptz (ckbm, spbm, sl, qcsl) values (?, ?, ?, 0)", {ck, sp, sl});
    c().exec("update spbm set kcsl=kcsl+? where spbm=?", {sl, sp});
  }
  // Leaves both the warehouse row and the goods total alone; a test that wants them to agree with
  // the batches calls stock() as well.
  void batch(const QString& ck, const QString& sp, double sl, double jj, const QString& ph) {
    c().exec("insert into sppctz (ckbm, spbm, sl, jj, ph, qcsl) values (?, ?, ?, ?, ?, 0)", {ck, sp, sl, jj, ph});
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    czy_id = 1;
    print_right = true;
    c().exec("insert into ckbm (ckbm, ckmc) values ('01', '一号库'), ('02', '二号库')");
    clear_menu_registrations();
    stock::register_windows();
  }
  void cleanup() {
    // Windows go before the account set, so that none outlives the connection it reads from.
    shell::clear_windows();
    set.reset();
    reset_shared_state();
  }

  void the_sheet_lists_batches_in_stock_data() {
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<bool>("nonZero");
    QTest::addColumn<QStringList>("expected");  // spbm ph qckcsl qckcje qccbjj
    // The amount is quantity times cost: 5*2=10, 3*10=30, 2*12.25=24.5. B2 has no batch line and
    // shows its goods cost, 1. Choosing 01 drops P3, which lies in 02; the non-zero filter drops
    // only B2.
    QTest::newRow("all warehouses") << "" << false
                                    << QStringList{"A1 5 10 2", "B1 P1 3 30 10", "B1 P3 2 24.5 12.25", "B2 0 0 1"};
    QTest::newRow("one warehouse") << "01" << false << QStringList{"A1 5 10 2", "B1 P1 3 30 10", "B2 0 0 1"};
    QTest::newRow("row filter") << "" << true << QStringList{"A1 5 10 2", "B1 P1 3 30 10", "B1 P3 2 24.5 12.25"};
  }
  void the_sheet_lists_batches_in_stock() {
    QFETCH(QString, warehouse);
    QFETCH(bool, nonZero);
    QFETCH(QStringList, expected);
    c().exec("insert into spbm (spbm, spmc, cbsf, cbjj) values ('A1', '均价商品', '加权平均法', 2), "
             "('B1', '批次商品', '指定批次法', 11), ('B2', '空批次商品', '指定批次法', 1)");
    stock("01", "A1", 5);
    stock("01", "B1", 3);
    stock("02", "B1", 2);
    batch("01", "B1", 3, 10, "P1");
    batch("01", "B1", 0, 9, "P0");  // empty: left out
    batch("02", "B1", 2, 12.25, "P3");
    batch("02", "B2", 4, 1, "Q1");  // the goods lists 0: no batch lines
    c().exec("update spbm set kcsl=0 where spbm='B2'");
    Tqcsp list;
    para1 = "qm";
    list.show();
    if (!warehouse.isEmpty()) list.set_warehouse(warehouse, "一号库");
    if (nonZero) list.RadioButton3->click();
    test::ModalScript script;
    // A list, so that a sheet opened twice would leave two labels and fail the comparison.
    QStringList label;
    QStringList seen;
    bool amountShown = true;
    // The sheet is read while it is still open, and reject() is what lets Button1Click return.
    script.on("Tpczk", [&](QWidget* w) {
      auto* d = static_cast<Tpczk*>(w);
      seen = rows(d->ADOQuery1, {"spbm", "ph", "qckcsl", "qckcje", "qccbjj"});
      label << d->Label1->text();
      amountShown = d->dxDBGrid1->isFieldVisible("qckcje");
      d->reject();
    });
    list.Button1Click();
    QVERIFY(script.done());
    QCOMPARE(seen, expected);
    QCOMPARE(label, QStringList{warehouse.isEmpty() ? "全部仓库" : "一号库"});
    // With one warehouse the sheet leaves the amount out.
    QCOMPARE(amountShown, warehouse.isEmpty());
  }

  void the_sheet_prints_under_its_key() {
    c().exec("insert into spbm (spbm, spmc) values ('A1', '商品')");
    Tqcsp list;
    para1 = "qm";
    list.show();
    Tpczk sheet;
    // The sheet is given the list's address. The list is declared first and so is destroyed after
    // the sheet.
    sheet.set_list(&list);
    sheet.show();
    test::ModalScript script;
    script.on("Tprintform", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    sheet.BitBtn1->click();
    QVERIFY(script.done());
    QCOMPARE(print_key, QStringLiteral("pczk"));
    QCOMPARE(print_var_names, QStringList{"仓库"});
    QCOMPARE(print_var_values, QStringList{"全部仓库"});
  }

  void the_alarm_lists_goods_past_their_limits_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("expected");  // spbm kcsl bjz cz
    // The last figure is the distance past the limit, positive in both modes: 11-10=1 and
    // 12.5-3=9.5 here, 5-2=3 and 1-(-1)=2 for the lower limit.
    QTest::newRow("upper") << "sxbj" << "库存上限" << QStringList{"U1 11 10 1", "U4 12.5 3 9.5"};
    QTest::newRow("lower") << "xxbj" << "库存下限" << QStringList{"L1 2 5 3", "L4 -1 1 2"};
  }
  void the_alarm_lists_goods_past_their_limits() {
    QFETCH(QString, mode);
    QFETCH(QString, caption);
    QFETCH(QStringList, expected);
    struct G {
      const char* code;
      double kcsl;
      int kcsx, kcxx;
    };
    // At the limit, or with a limit of 0 or less, goods are never listed.
    const G goods[] = {{"U1", 11, 10, 0}, {"U2", 10, 10, 0},  {"U3", 100, 0, 0},  {"U4", 12.5, 3, 1},
                       {"L1", 2, 0, 5},   {"L2", -5, 0, 0},   {"L3", 5, 0, 5},    {"L4", -1, 0, 1},
                       {"N1", -3, -1, -2}};
    for (const G& g : goods)
      c().exec("insert into spbm (spbm, spmc, kcsl, kcsx, kcxx) values (?, ?, ?, ?, ?)",
               {QString::fromLatin1(g.code), QStringLiteral("商品"), g.kcsl, g.kcsx, g.kcxx});
    Tkcbj w;
    para1 = mode;
    w.show();
    QCOMPARE(w.windowTitle(), caption + QStringLiteral("报警"));
    // Column 5, counted from 0, takes its heading from the mode.
    QCOMPARE(w.dxDBGrid1->model()->headerData(5, Qt::Horizontal).toString(), caption);
    QCOMPARE(rows(w.ADOQuery1, {"spbm", "kcsl", "bjz", "cz"}), expected);

    test::ModalScript script;
    script.on("Tprintform", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    w.BitBtn2->click();
    QVERIFY(script.done());
    QCOMPARE(print_key, QStringLiteral("kcbj"));
    QCOMPARE(print_var_names, (QStringList{"标题", "上限下限"}));
    QCOMPARE(print_var_values, (QStringList{caption + QStringLiteral("报警"), caption}));

    // 商品详情 opens the goods record for editing.
    QStringList opened;
    register_window_show("Tspbm1", [&] { opened << QStringLiteral("%1 %2").arg(open_mode).arg(para1); });
    w.dxDBGrid1->selectRow(1);
    w.BitBtn1Click();
    // Row 1 is the second line, so the expected text is "3 U4" or "3 L4": the open mode, then the
    // goods code cut from the front of the expected row.
    QCOMPARE(opened, QStringList{"3 " + expected[1].section(' ', 0, 0)});
  }

  void an_empty_alarm_list_opens_nothing() {
    QStringList opened;
    // Any opening adds an entry, even with an empty para1, so an empty list proves that nothing
    // opened.
    register_window_show("Tspbm1", [&] { opened << para1; });
    Tkcbj w;
    para1 = "xxbj";
    w.show();
    QCOMPARE(w.ADOQuery1.rowCount(), 0);
    w.BitBtn1Click();
    QVERIFY(opened.isEmpty());
  }

  void the_alarm_is_reached_by_name() {
    // The login's start-up reminders show the window registered as Tkcbj.
    test::ModalScript script;
    QString title;
    script.on("Tkcbj", [&](QWidget* w) {
      title = w->windowTitle();
      static_cast<QDialog*>(w)->reject();
    });
    para1 = "xxbj";
    // True here does not mean the dialog was accepted, as the handler rejects it.
    QVERIFY(show_registered_window("Tkcbj"));
    QVERIFY(script.done());
    QCOMPARE(title, QStringLiteral("库存下限报警"));
  }

  // Each list reads only its goods with a limit, through its partial index.
  void the_alarm_queries_read_the_goods_with_limits() {
    // Upper limits fall on 4 of the 200 goods (0, 50, 100, 150) and lower limits on 5 (0, 40, 80,
    // 120, 160). ANALYZE then lets the planner know how few they are.
    for (int i = 0; i < 200; ++i)
      c().exec("insert into spbm (spbm, spmc, kcsx, kcxx) values (?, 'x', ?, ?)",
               {QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')), i % 50 == 0 ? 5 : 0, i % 40 == 0 ? 5 : 0});
    c().execDirect("ANALYZE");
    // The "> 0" condition matters: a partial index is usable only when the query's conditions
    // imply the index's own. These texts are run directly, not taken from the window.
    const std::pair<const char*, const char*> lists[] = {
        {"select spbm,spmc,spxh,spgg,kcsl,kcsx as bjz,kcsl-kcsx as cz from spbm where kcsl>kcsx and kcsx>0 order by spbm",
         "spbm_upper_limit"},
        {"select spbm,spmc,spxh,spgg,kcsl,kcxx as bjz,kcxx-kcsl as cz from spbm where kcsl<kcxx and kcxx>0 order by spbm",
         "spbm_lower_limit"}};
    for (const auto& [sql, index] : lists) {
      const bool pg = c().engine() == db::Engine::PostgreSQL;
      QStringList plan;
      // PostgreSQL reads a table this small whole unless told not to.
      if (pg) c().execDirect("SET enable_seqscan TO off");
      {
        // PostgreSQL returns the plan text in column 0, SQLite in column 3. The block ends the
        // query before the next SET runs.
        db::Query q = c().run((pg ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + sql);
        while (q.next()) plan << q.value(pg ? 0 : 3).toString();
      }
      // Restored before the check, because a failing QVERIFY2 returns at once.
      if (pg) c().execDirect("SET enable_seqscan TO on");
      QVERIFY2(plan.join('\n').contains(QLatin1String(index)), qPrintable(plan.join('\n')));
    }
  }
};

TALLYRA_TEST_MAIN(StockChecksTest)
#include "dbtest_stock_checks.moc"
