// Opening stock and stock status: which goods the list holds and with what
// quantities and costs, the opening row of moving-average goods, the opening
// batches, serial goods, and the refusals of both edit windows.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/dialogs/tserialinput.h"
#include "stock/opening/opening_stock.h"
#include "stock/opening/tqcsp.h"
#include "stock/opening/tqcsp1.h"
#include "stock/opening/tqcsp2.h"
#include "stock/register.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"

namespace {

// Reads field f from top to bottom as text, so one comparison checks both which rows are listed
// and their order. Numbers come out in their shortest form: a quantity of 4 compares as "4", not
// "4.0".
QStringList column(const db::ChunkedModel& m, const QString& f) {
  QStringList out;
  for (int r = 0; r < m.rowCount(); ++r) out << m.value(r, f).toString();
  return out;
}

}  // namespace

// Each test runs on its own account set, built by init() and dropped by cleanup(). The windows
// take input and hand back results through shared variables (para1, sel_ckbm, sp_info,
// serial_count, result_flag), so a test sets these before the call that reads them. Results are
// checked twice over: in the window's list, and in the tables, where sptz holds figures per
// warehouse and goods, spbm per goods, ckbm per warehouse and sppctz per batch.
class OpeningStockTest : public QObject {
  Q_OBJECT
 private:
  // Exists between init() and cleanup(); c() dereferences it without a check, so helpers may be
  // called only from within a test.
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  // Brings a single figure back as a double, counts included, which is why row counts are compared
  // with 0.0 or 2.0 below.
  double num(const QString& sql, const QVariantList& v = {}) { return db::to_double(c().scalar(sql, v)); }

  // dunitratio is fixed at 2, so the auxiliary quantity fzsl is half the quantity: 10 gives 5. zz
  // = 1 marks goods out of use, which neither list shows.
  void goods(const QString& code, const QString& fl, const QString& cbsf = QStringLiteral("加权平均法"),
             int serial = 0, int zz = 0) {
    c().exec("insert into spbm (spbm, spmc, fl, cbsf, isusesn, zz, dunitratio) values (?, ?, ?, ?, ?, ?, 2)",
             {code, "商品" + code, fl, cbsf, serial, zz});
  }
  // An opening row written as the window writes it.
  void opening(const QString& ck, const QString& sp, double q, double cost) {
    // Goes through the stock code rather than a plain insert, so the totals kept in spbm and ckbm
    // move together with the sptz row. The last field is false here and true where a test stores
    // the row of serial goods.
    stock::save_opening_row(c(), {ck, sp, q, cost, false}, "1");
  }
  void show(Tqcsp& w, const QString& mode) {
    // The window takes its mode from para1 when it is shown, so para1 has to be set first. The
    // same object can be closed and shown again in the other mode.
    para1 = mode;
    w.show();
  }
  // Row numbers shift with category and filter, so tests look a row up by goods code instead of
  // assuming its place.
  int rowOf(Tqcsp& w, const QString& sp) { return w.list.findKey(sp); }
  // The opening list of warehouse 01 with the edit of one goods' row open.
  struct OpeningEdit {
    // The list is declared before the edit, so the edit, which was given a pointer to it, is
    // destroyed first.
    Tqcsp w;
    Tqcsp1 e;
    int row = -1;
    // The goods must already have a stock row in some warehouse, since the opening list shows no
    // others at first; tests write a zero row where they need no quantity. The warehouse is chosen
    // before the row is looked up because the edit works on one warehouse's figures, not on the
    // sum.
    explicit OpeningEdit(const QString& goods) {
      para1 = QStringLiteral("qc");
      w.show();
      w.set_warehouse("01", "一号库");
      row = w.list.findKey(goods);
      e.set_list(&w, row);
      e.show();
    }
  };

 private slots:
  // The account set comes first, as everything after it reads or writes the database. The values
  // set by hand follow load_settings() so that they stand over what was loaded.
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    czy_id = 1;
    // Opening figures can be edited only while the books are not opened; a test of the opposite
    // case sets this to true itself.
    test::book_setting("okflag", false);
    sys_config.DJXS = 2;
    test::book_setting("KG10", true);
    c().exec("insert into ckbm (ckbm, ckmc) values ('01', '一号库'), ('02', '二号库')");
    // 0101 is a child of 01. It is there to show that clicking 01 lists goods of that very code
    // and not those of its children.
    c().exec("insert into flbm (id, parent, flbm, flmc) values ('1', '-1', '01', '食品'), "
             "('2', '-1', '02', '器材'), ('3', '1', '0101', '饮料')");
    // A1 and A2 share a category and A3 sits in the child one; B1 is costed by batch, S1 carries
    // serial numbers and Z1 is out of use.
    goods("A1", "01");
    goods("A2", "01");
    goods("A3", "0101");
    goods("B1", "02", "指定批次法");
    goods("S1", "02", "加权平均法", 1);
    goods("Z1", "01", "加权平均法", 0, 1);
    // Tests replace dialogs such as Tserialinputqc with lambdas that capture their own locals.
    // Registrations therefore start over before each test, and the stock windows register again.
    clear_menu_registrations();
    stock::register_windows();
  }
  // Windows go before the account set, because their lists were loaded through its connection.
  void cleanup() {
    shell::clear_windows();
    set.reset();
    reset_shared_state();
  }

  // ------------------------------------------------------------ the list

  void the_list_holds_the_goods_of_its_mode() {
    // A1 totals 4 + 6 = 10 at 2.5, an amount of 25, and A3 adds 1 × 3, which gives the footers 11
    // and 28. Z1 has a stock row too but is out of use, so it must not appear.
    opening("01", "A1", 4, 2.5);
    opening("02", "A1", 6, 2.5);
    opening("02", "A3", 1, 3);
    opening("01", "Z1", 1, 1);
    // Changes the present cost only. The opening list below still counts A3 at its opening cost of
    // 3, while the status list shows the -2.
    c().exec("update spbm set cbjj=-2 where spbm='A3'");
    Tqcsp w;
    show(w, "qc");
    QCOMPARE(w.windowTitle(), QStringLiteral("期初库存商品"));
    QCOMPARE(w.dxDBGrid1->frozenColumns(), 1);  // the goods code stays in view
    // On show the opening list holds the goods in use with a stock row.
    QCOMPARE(column(w.list, "spbm"), (QStringList{"A1", "A3"}));
    QCOMPARE(w.list.value(0, "qckcsl").toDouble(), 10.0);
    QCOMPARE(w.list.value(0, "qckcje").toDouble(), 25.0);
    QCOMPARE(w.list.value(0, "fzsl").toDouble(), 5.0);
    QCOMPARE(w.dxDBGrid1->footerText("qckcsl"), QStringLiteral("11"));
    QCOMPARE(w.dxDBGrid1->footerText("qckcje"), QStringLiteral("28"));
    QCOMPARE(w.cxButtonEdit1->text(), QStringLiteral("全部仓库"));
    // A warehouse recomputes the quantities of the same goods.
    w.set_warehouse("01", "一号库");
    // A3 has no row in warehouse 01, yet it stays listed with quantity 0.
    QCOMPARE(column(w.list, "spbm"), (QStringList{"A1", "A3"}));
    QCOMPARE(column(w.list, "qckcsl"), (QStringList{"4", "0"}));
    QCOMPARE(w.dxDBGrid1->footerText("qckcsl"), QStringLiteral("4"));
    // A category lists every goods of exactly that code.
    w.category_clicked("01");
    // A2 appears although it has no stock row anywhere, and A3 drops out because its category is
    // 0101.
    QCOMPARE(column(w.list, "spbm"), (QStringList{"A1", "A2"}));
    // The second button keeps goods with nothing in the chosen warehouse and the third those with
    // something. A2 has 0 and A1 has 4, so they split the category between them.
    w.RadioButton2->click();
    QCOMPARE(column(w.list, "spbm"), QStringList{"A2"});
    w.RadioButton3->click();
    QCOMPARE(column(w.list, "spbm"), QStringList{"A1"});
    // Going back to all warehouses resets the radio buttons but keeps the category: A1 is back at
    // 10, A2 is still listed, and A3 stays away.
    w.all_warehouses();
    QVERIFY(w.RadioButton1->isChecked());
    QCOMPARE(column(w.list, "qckcsl"), (QStringList{"10", "0"}));
    w.reject();

    // The status list holds every goods in use, at the moving-average cost;
    // a category list shows the cost's absolute value.
    show(w, "qm");
    QCOMPARE(w.windowTitle(), QStringLiteral("库存商品"));
    QCOMPARE(w.Button1->text(), QStringLiteral("批次展开"));
    // Unlike the opening list, this one needs no stock row: A2, B1 and S1 have none and are
    // listed. Z1 remains excluded.
    QCOMPARE(column(w.list, "spbm"), (QStringList{"A1", "A2", "A3", "B1", "S1"}));
    // Row 2 is A3, whose stored cost is shown here with its sign; the category list below turns it
    // into 2, and the amount into 1 × 2 = 2.
    QCOMPARE(w.list.value(2, "qccbjj").toDouble(), -2.0);
    w.category_clicked("0101");
    QCOMPARE(column(w.list, "spbm"), QStringList{"A3"});
    QCOMPARE(w.list.value(0, "qccbjj").toDouble(), 2.0);
    QCOMPARE(w.list.value(0, "qckcje").toDouble(), 2.0);
  }

  void goods_filter_conditions_limit_the_list() {
    opening("01", "A1", 1, 1);
    opening("01", "A2", 1, 1);
    // Plays the filter dialog: it leaves conditions and a result flag of 1 in the shared
    // variables. The conditions are emptied first, since an earlier use could have left some
    // behind.
    register_window_show("Tspbmgl", [] {
      result_conditions = {};
      result_conditions.add("spbm", shell::Match::Contains, "2");
      result_flag = 1;
    });
    Tqcsp w;
    show(w, "qm");
    w.Button6Click();
    // Of the five goods in use only A2 has a 2 in its code. The totals must follow the filter, not
    // the whole list.
    QCOMPARE(column(w.list, "spbm"), QStringList{"A2"});
    QCOMPARE(w.totals().rows, 1);
    // Choosing the first radio button drops the filter's conditions as well, so all five goods
    // return.
    w.RadioButton1->click();
    QCOMPARE(w.list.rowCount(), 5);
  }

  void without_the_cost_right_costs_show_zero() {
    opening("01", "A1", 4, 2.5);
    // Takes the right from user 1, the one init() signs in as. The checks read the list's own data
    // rather than the cell text, so the real 2.5 and 10 must not be in the model at all, not
    // merely hidden in the grid.
    c().exec("update czyxx set bz28=0 where id=1");
    Tqcsp w;
    for (const char* mode : {"qc", "qm"}) {
      show(w, mode);
      const int r = rowOf(w, "A1");
      QCOMPARE(w.list.value(r, "qckcsl").toDouble(), 4.0);
      QCOMPARE(w.list.value(r, "qccbjj").toDouble(), 0.0);
      QCOMPARE(w.list.value(r, "qckcje").toDouble(), 0.0);
      QCOMPARE(w.dxDBGrid1->footerText("qckcje"), QStringLiteral("0"));
      // A category list works the cost out differently, as an absolute value, so the zero is
      // checked there separately. A1 is its first row.
      w.category_clicked("01");
      QCOMPARE(w.list.value(0, "qccbjj").toDouble(), 0.0);
      // In the opening list the edit button is off too, although the books are not opened yet.
      if (QLatin1String(mode) == QLatin1String("qc")) QVERIFY(!w.Button1->isEnabled());
      w.reject();
    }
  }

  void opening_edits_need_a_warehouse_and_open_books_refuse() {
    opening("01", "A1", 4, 2.5);
    shell::ScriptedPrompter prompts;
    Tqcsp w;
    show(w, "qc");
    // The button is enabled even while the list shows the sum of all warehouses; the refusal comes
    // as a message on the click.
    QVERIFY(w.Button1->isEnabled());
    QVERIFY(!w.Button4->isEnabled());
    w.Button1Click();
    QCOMPARE(prompts.messages(), QStringList{" 请选择具体仓库，汇总数不能修改！"});
    w.reject();
    // Books opened: nothing opens the edit, however it is started.
    test::book_setting("okflag", true);
    show(w, "qc");
    // A warehouse is chosen so that the refusal to edit a sum cannot be the reason why nothing
    // opens.
    w.set_warehouse("01", "一号库");
    QVERIFY(!w.Button1->isEnabled());
    // Double click, Enter and the button's handler are each tried. Calling the handler directly
    // bypasses the disabled button, so it has to check the books itself. The message count stays
    // at 1, so these refusals are silent.
    w.grid_double_clicked();
    w.grid_enter();
    w.Button1Click();
    QVERIFY(!shell::window_exists<Tqcsp1>());
    QCOMPARE(prompts.messages().size(), 1);
  }

  // ------------------------------------------------------ the opening row

  void an_opening_row_sets_the_opening_and_present_totals_data() {
    QTest::addColumn<double>("q01");    // stored opening quantity in 01 (-1: no row)
    QTest::addColumn<double>("q02");    // stored opening quantity in 02
    QTest::addColumn<double>("cost0");  // stored opening unit cost
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("cost");
    QTest::addColumn<QList<double>>("expected");  // qcsl, sl, qckcsl, qckcje, qccbjj, kcsl, kcje, cbjj, kczl 01
    // A change of opening quantity moves the present quantity by the same difference, and the
    // amounts follow from it: 10 × 2.5 = 25.
    QTest::newRow("no row yet") << -1.0 << 0.0 << 0.0 << 10.0 << 2.5
                                << QList<double>{10, 10, 10, 25, 2.5, 10, 25, 2.5, 10};
    // The cost belongs to the goods, not to the warehouse. Typing 3 for warehouse 01 revalues the
    // 4 held in 02 as well: (4 + 6) × 3 = 30, not 4 × 2 + 6 × 3 = 26. The warehouse total kczl
    // counts only the 6.
    QTest::newRow("second warehouse") << -1.0 << 4.0 << 2.0 << 6.0 << 3.0
                                      << QList<double>{6, 6, 10, 30, 3, 10, 30, 3, 6};
    QTest::newRow("raised") << 5.0 << 0.0 << 2.0 << 8.0 << 2.0 << QList<double>{8, 8, 8, 16, 2, 8, 16, 2, 8};
    // 3 × 0.333 = 0.999 is stored as 1. The opening cost keeps its three decimals, while the
    // present cost is stored as 0.33.
    QTest::newRow("amount rounded") << -1.0 << 0.0 << 0.0 << 3.0 << 0.333
                                    << QList<double>{3, 3, 3, 1, 0.333, 3, 1, 0.33, 3};
    // With quantity 0 there is no amount to derive a cost from, so the typed 4 has to be kept as
    // it is.
    QTest::newRow("down to zero keeps the typed cost") << 5.0 << 0.0 << 2.0 << 0.0 << 4.0
                                                       << QList<double>{0, 0, 0, 0, 4, 0, 0, 4, 0};
  }
  void an_opening_row_sets_the_opening_and_present_totals() {
    QFETCH(double, q01);
    QFETCH(double, q02);
    QFETCH(double, cost0);
    QFETCH(double, q);
    QFETCH(double, cost);
    QFETCH(QList<double>, expected);
    // The -1 means that warehouse 01 has no row at all, which differs from a row holding 0: saving
    // then has to create the row instead of changing it.
    if (q01 >= 0) opening("01", "A1", q01, cost0);
    if (q02 > 0) opening("02", "A1", q02, cost0);
    // A zero row in warehouse 02 gets the goods into the opening list and still leaves 01 without
    // a row.
    if (q01 < 0 && q02 <= 0) opening("02", "A1", 0, 0);  // listed on show
    shell::ScriptedPrompter prompts;
    Tqcsp w;
    show(w, "qc");
    w.set_warehouse("01", "一号库");
    const int row = rowOf(w, "A1");
    w.select_row(row);
    Tqcsp1 e;
    e.set_list(&w, row);
    e.show();
    e.dxEdit1->setText(QString::number(q));
    e.dxEdit2->setText(QString::number(cost));
    e.BitBtn1Click();
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(e.result(), int(QDialog::Accepted));
    // Same order as the expected column: two figures of the warehouse's row, six of the goods,
    // then the warehouse's total.
    const QList<double> actual{num("select qcsl from sptz where ckbm='01' and spbm='A1'"),
                               num("select sl from sptz where ckbm='01' and spbm='A1'"),
                               num("select qckcsl from spbm where spbm='A1'"),
                               num("select qckcje from spbm where spbm='A1'"),
                               num("select qccbjj from spbm where spbm='A1'"),
                               num("select kcsl from spbm where spbm='A1'"),
                               num("select kcje from spbm where spbm='A1'"),
                               num("select cbjj from spbm where spbm='A1'"),
                               num("select kczl from ckbm where ckbm='01'")};
    // One comparison covers all nine figures, so a total that was left behind by the save fails
    // the row.
    QCOMPARE(actual, expected);
    // The list shows the warehouse's quantity at the goods' cost.
    QCOMPARE(w.list.value(row, "qckcsl").toDouble(), expected[0]);
    QCOMPARE(w.list.value(row, "qccbjj").toDouble(), expected[4]);
  }

  void lowering_below_stock_asks_first_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<double>("sl");
    QTest::addColumn<double>("qcsl");
    // Lowering the opening quantity from 5 to 1 takes 4 off a present quantity of 2. That leaves
    // -2, which is stored only after a yes; a no leaves both quantities as they were.
    QTest::newRow("no") << "no" << 2.0 << 5.0;
    QTest::newRow("yes") << "yes" << -2.0 << 1.0;
  }
  void lowering_below_stock_asks_first() {
    QFETCH(QString, answer);
    QFETCH(double, sl);
    QFETCH(double, qcsl);
    opening("01", "A1", 5, 2);
    c().exec("update sptz set sl=2 where ckbm='01' and spbm='A1'");  // 3 issued meanwhile
    shell::ScriptedPrompter prompts;
    // The answer is queued before the click, since the question is put and answered inside
    // BitBtn1Click().
    prompts.answer(answer);
    OpeningEdit edit("A1");
    Tqcsp1& e = edit.e;
    e.dxEdit1->setText("1");
    e.BitBtn1Click();
    QCOMPARE(prompts.entries().size(), 1);
    QCOMPARE(prompts.entries()[0].text, QStringLiteral("库存数量出现负值，是否继续？"));
    QCOMPARE(num("select sl from sptz where ckbm='01' and spbm='A1'"), sl);
    QCOMPARE(num("select qcsl from sptz where ckbm='01' and spbm='A1'"), qcsl);
  }

  void a_zero_cost_asks_and_cancel_leaves_no_row() {
    // The zero row in warehouse 02 only serves to list A1; warehouse 01 has none, which the count
    // at the end relies on.
    opening("02", "A1", 0, 0);
    shell::ScriptedPrompter prompts;
    prompts.no();
    OpeningEdit edit("A1");
    Tqcsp1& e = edit.e;
    e.dxEdit1->setText("3");
    e.dxEdit2->setText("0");
    e.BitBtn1Click();
    QCOMPARE(prompts.entries().size(), 1);
    QCOMPARE(prompts.entries()[0].text, QStringLiteral("期初成本单价为零，是否继续？"));
    // After the no the edit has written nothing, and cancelling adds nothing. The count shows that
    // neither opening the window nor the refused save created a row.
    e.BitBtn2Click();
    QCOMPARE(num("select count(*) from sptz where ckbm='01' and spbm='A1'"), 0.0);
  }

  void serial_goods_take_the_typed_numbers() {
    opening("01", "S1", 0, 0);
    // Plays the serial dialog. The edit must have named warehouse and goods in the shared
    // variables before opening it. The dialog stores the numbers as pending (update_flag 6, tag 0)
    // and reports how many through serial_count.
    register_window_show("Tserialinputqc", [this] {
      QCOMPARE(sel_ckbm, QStringLiteral("01"));
      QCOMPARE(sp_info.spbm, QStringLiteral("S1"));
      for (const char* sn : {"N1", "N2", "N3"})
        c().exec("insert into serial (spbm, ckbm, employee, sn, update_flag, tag) values ('S1', '01', '1', ?, 6, 0)",
                 {QString::fromLatin1(sn)});
      serial_count = 3;
    });
    OpeningEdit edit("S1");
    Tqcsp1& e = edit.e;
    QVERIFY(e.serial_mode());
    QVERIFY(e.dxEdit1->isReadOnly());
    e.quantity_clicked();
    QCOMPARE(e.dxEdit1->text(), QStringLiteral("3"));
    // The edit takes the count and sets it back to 0, so that the next use of the dialog does not
    // find an old one.
    QCOMPARE(serial_count, 0);
    // 取消 deletes the numbers typed in this visit.
    e.BitBtn2Click();
    QCOMPARE(num("select count(*) from serial where spbm='S1'"), 0.0);
    QVERIFY(!serial_qc);

    // The same numbers can be entered again because the cancel removed them.
    e.show();
    e.quantity_clicked();
    e.dxEdit2->setText("5");
    e.BitBtn1Click();
    QCOMPARE(num("select qcsl from sptz where ckbm='01' and spbm='S1'"), 3.0);
    // Saving turns the pending numbers into opening ones: update_flag goes from 6 to 5 and tag
    // from 0 to -1.
    QCOMPARE(num("select count(*) from serial where spbm='S1' and update_flag=5 and tag=-1 and ckbm='01'"), 3.0);
  }

  // The quantity of serial goods is read-only in both opening windows: a
  // click or F4 opens the serial dialog, whose count it takes, and the cost
  // takes the focus (the opening row then shows quantity × cost); Enter
  // only moves on to the cost, and a digit typed there changes nothing.
  void serial_quantity_by_click_or_f4_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("focus");
    // Tqcsp1 edits an opening row and Tqcsp3 enters a batch. Both must treat the read-only
    // quantity alike, so they share the four actions and expectations.
    for (const char* w : {"Tqcsp1", "Tqcsp3"}) {
      QTest::addRow("%s click", w) << w << "click" << true << "dxEdit2";
      QTest::addRow("%s F4", w) << w << "F4" << true << "dxEdit2";
      QTest::addRow("%s Enter", w) << w << "Enter" << false << "dxEdit2";
      QTest::addRow("%s a digit", w) << w << "2" << false << "dxEdit1";
    }
  }
  void serial_quantity_by_click_or_f4() {
    QFETCH(QString, window);
    QFETCH(QString, action);
    QFETCH(bool, shown);
    QFETCH(QString, focus);
    const bool row = window == "Tqcsp1";
    // The batch window needs goods costed by batch, hence B1, which is made serial by the next
    // statement; S1 already is.
    const QString goods = row ? "S1" : "B1";
    c().exec("update spbm set isusesn=1 where spbm=?", {goods});
    if (row) opening("01", "S1", 0, 0);
    // Comes after opening(), which writes a cost of 0. With cost 3, two numbers must show an
    // amount of 6.
    c().exec("update spbm set qccbjj=3 where spbm='S1'");
    int dialogs = 0;
    register_window_show("Tserialinputqc", [&] {
      ++dialogs;
      for (const char* sn : {"N1", "N2"})
        c().exec("insert into serial (spbm, ckbm, employee, sn, update_flag, tag) values (?, '01', '1', ?, 6, 0)",
                 {goods, QString::fromLatin1(sn)});
      serial_count = 2;
    });
    // Just one of the two windows is built per row; d and quantity then let the same checks run on
    // either.
    std::unique_ptr<OpeningEdit> edit;
    std::unique_ptr<Tqcsp3> batch;
    QDialog* d = nullptr;
    ui::NumberEdit* quantity = nullptr;
    if (row) {
      edit = std::make_unique<OpeningEdit>("S1");
      d = &edit->e;
      quantity = edit->e.dxEdit1;
    } else {
      batch = std::make_unique<Tqcsp3>();
      batch->set_batch("01", "B1", 0);
      batch->show();
      d = batch.get();
      quantity = batch->dxEdit1;
    }
    d->activateWindow();
    // Focus and key handling are only reliable in an active window, so the test waits for that
    // before it looks at the focus.
    QVERIFY(QTest::qWaitForWindowActive(d));
    QCOMPARE(QApplication::focusWidget(), quantity);
    QVERIFY(quantity->isReadOnly());
    QVERIFY(!quantity->toolTip().isEmpty());
    // Enter and a digit must leave exactly this text, whatever the window shows at first.
    const QString before = quantity->text();
    if (action == "click") QTest::mouseClick(quantity, Qt::LeftButton);
    else if (action == "F4") QTest::keyClick(quantity, Qt::Key_F4);
    else if (action == "Enter") QTest::keyClick(quantity, Qt::Key_Return);
    else QTest::keyClicks(quantity, action);
    QCOMPARE(dialogs, shown ? 1 : 0);
    QCOMPARE(quantity->text(), shown ? QStringLiteral("2") : before);
    QCOMPARE(test::name_of(QApplication::focusWidget()), focus);
    // 2 numbers × cost 3 = 6. Without the dialog the quantity is still 0, and so is the amount.
    if (row) QCOMPARE(edit->e.dxEdit3->text(), shown ? QStringLiteral("6") : QStringLiteral("0"));
    d->reject();
  }

  // 期初数据修改 has three fields and two buttons. 金额 first shows the
  // goods' opening amount over all warehouses; the quantity's keys leave it,
  // and each key in the cost sets it from the texts as they stand before
  // that key.
  void opening_edit_amount_follows_the_cost_keys() {
    // Two warehouses make the difference visible: the quantity field shows the 4 of warehouse 01,
    // while the amount starts at (4 + 6) × 2 = 20.
    opening("01", "A1", 4, 2);
    opening("02", "A1", 6, 2);
    shell::ScriptedPrompter prompts;
    OpeningEdit edit("A1");
    Tqcsp1& e = edit.e;
    e.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    QCOMPARE(e.findChildren<QLineEdit*>().size(), 3);
    QCOMPARE(e.findChildren<QPushButton*>().size(), 2);
    QStringList captions;
    for (const QLabel* l : e.findChildren<QLabel*>()) captions << l->text();
    QCOMPARE(captions, (QStringList{"期初数量：", "成本均价：", "金额："}));
    QCOMPARE(e.dxEdit1->text(), QStringLiteral("4"));
    QCOMPARE(e.dxEdit3->text(), QStringLiteral("20"));
    // Selecting the text first makes the key replace the 4; otherwise the field would hold more
    // than the 5.
    e.dxEdit1->selectAll();
    QTest::keyClicks(e.dxEdit1, "5");
    QCOMPARE(e.dxEdit3->text(), QStringLiteral("20"));
    QTest::keyClick(e.dxEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), e.dxEdit2);
    QCOMPARE(e.dxEdit3->text(), QStringLiteral("20"));
    e.dxEdit2->selectAll();
    QTest::keyClicks(e.dxEdit2, "3");
    QCOMPARE(e.dxEdit3->text(), QStringLiteral("10"));  // 5 × 2, before the key
    // Enter counts as a key in the cost too. By now the field holds 3, so the amount catches up to
    // 5 × 3 = 15 before the focus moves on.
    QTest::keyClick(e.dxEdit2, Qt::Key_Return);
    QCOMPARE(e.dxEdit3->text(), QStringLiteral("15"));
    QCOMPARE(QApplication::focusWidget(), e.BitBtn1);
    e.BitBtn2Click();
  }

  // 批次录入 by Enter: quantity, cost, 批号, 生产日期, 确定; a used batch,
  // whose cost stays, goes from the quantity to 确定.
  void a_batch_entry_is_walked_by_enter_data() {
    QTest::addColumn<bool>("used");
    QTest::addColumn<QStringList>("walk");
    QTest::newRow("new batch") << false << QStringList{"dxEdit2", "dxEdit3", "dxDateEdit1", "BitBtn1"};
    QTest::newRow("used batch") << true << QStringList{"BitBtn1"};
  }
  void a_batch_entry_is_walked_by_enter() {
    QFETCH(bool, used);
    QFETCH(QStringList, walk);
    qint64 id = 0;
    if (used) {
      // The fields are id (0 for a new batch), warehouse, goods, 批号, production date, quantity and
      // cost. The call returns the id of the stored batch, which the next statement uses to mark
      // it used through gzbz.
      id = stock::save_opening_batch(c(), {0, "01", "B1", "P1", QDate(), 5, 10}, false, "1");
      c().exec("update sppctz set gzbz=1 where id=?", {id});
    }
    Tqcsp3 e;
    e.set_batch("01", "B1", id);
    e.show();
    e.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    QCOMPARE(QApplication::focusWidget(), e.dxEdit1);
    // Collects the names of the widgets that get the focus on each Enter, up to the confirm
    // button. The fields disabled for a used batch must not turn up in it.
    QCOMPARE(test::enter_walk(&e, "BitBtn1"), walk);
    e.reject();
  }

  // A saved opening number deleted in the dialog goes only with its saved
  // opening row; leaving the row with 取消 keeps it and the quantity.
  void a_deleted_number_goes_with_its_saved_row_data() {
    QTest::addColumn<bool>("saved");
    QTest::newRow("row saved") << true;
    QTest::newRow("row left") << false;
  }
  void a_deleted_number_goes_with_its_saved_row() {
    QFETCH(bool, saved);
    // The starting point is a finished earlier visit: quantity 2 at cost 5, with two numbers
    // already in the saved state (update_flag 5, tag -1).
    stock::save_opening_row(c(), {"01", "S1", 2, 5, true}, "1");
    for (const char* sn : {"N1", "N2"})
      c().exec("insert into serial (spbm, ckbm, employee, sn, update_flag, tag) values ('S1', '01', '1', ?, 5, -1)",
               {QString::fromLatin1(sn)});
    // Here the real serial dialog runs inside the registered call. It finds N2 in its list,
    // deletes it and confirms, after which its own list holds one number while the table still
    // holds both.
    register_window_show("Tserialinputqc", [] {
      Tserialinputqc d;
      d.show();
      for (int r = 0; r < d.ADOQuery1.rowCount(); ++r)
        if (d.ADOQuery1.text(r, "sn") == "N2") d.select_row(r);
      d.BitBtn3Click();
      QCOMPARE(d.ADOQuery1.rowCount(), 1);
      d.BitBtn1Click();
    });
    OpeningEdit edit("S1");
    Tqcsp1& e = edit.e;
    e.quantity_clicked();
    QCOMPARE(e.dxEdit1->text(), QStringLiteral("1"));
    // Not deleted before the row is saved.
    QCOMPARE(num("select count(*) from serial where spbm='S1' and update_flag=5"), 2.0);
    // Saving brings quantity and numbers down to 1 together; cancelling leaves both at 2. A number
    // deleted without its row, or the reverse, would break the match between the two.
    if (saved) e.BitBtn1Click();
    else e.BitBtn2Click();
    QCOMPARE(num("select qcsl from sptz where ckbm='01' and spbm='S1'"), saved ? 1.0 : 2.0);
    QCOMPARE(num("select count(*) from serial where spbm='S1' and update_flag=5 and tag=-1 and ckbm='01'"),
             saved ? 1.0 : 2.0);
    QCOMPARE(num("select count(*) from serial where spbm='S1' and sn='N2'"), saved ? 0.0 : 1.0);
  }

  // ------------------------------------------------------------ batches

  void batches_add_up_to_the_opening_cost() {
    opening("01", "B1", 0, 0);
    shell::ScriptedPrompter prompts;
    Tqcsp w;
    show(w, "qc");
    w.set_warehouse("01", "一号库");
    const int row = rowOf(w, "B1");
    Tqcsp2 list;
    list.set_list(&w, row);
    list.show();
    QCOMPARE(list.Label1->text(), QStringLiteral("仓库：一号库"));
    // Enters a new batch directly, without the batch list, and tells whether the window accepted
    // it. The list does not see such batches until it is loaded again.
    auto add = [&](double q, double j, const QString& ph, const QDate& d) {
      Tqcsp3 e;
      e.set_batch("01", "B1", 0);
      e.show();
      e.dxEdit1->setText(QString::number(q));
      e.dxEdit2->setText(QString::number(j));
      e.dxEdit3->setText(ph);
      e.dxDateEdit1->setDate(d);
      e.BitBtn1Click();
      return e.result() == QDialog::Accepted;
    };
    // The first through the list, which then shows the new quantity.
    test::ModalScript script;
    // Set up before the click, because the entry opens modally inside BitBtn1Click() and has to be
    // filled in from there.
    script.on("Tqcsp3", [](QWidget* d) {
      auto* e = static_cast<Tqcsp3*>(d);
      e->dxEdit1->setText("2");
      e->dxEdit2->setText("10.005");
      e->dxEdit3->setText("P1");
      e->dxDateEdit1->setDate(QDate(2026, 1, 1));
      e->BitBtn1Click();
    });
    list.BitBtn1Click();
    QVERIFY(script.done());
    QCOMPARE(w.list.value(row, "qckcsl").toDouble(), 2.0);
    // The batch is worth 2 × 10.005 = 20.01, and the cost of 10.005 per piece shows as 10.01.
    QCOMPARE(w.list.value(row, "qccbjj").toDouble(), 10.01);
    QCOMPARE(list.ADOQuery1.rowCount(), 1);
    QVERIFY(add(1, 13, "P1", QDate()));
    // Only the production date differs: another batch.
    QVERIFY(add(1, 13, "P1", QDate(2026, 1, 1)));
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(num("select qcsl from sptz where ckbm='01' and spbm='B1'"), 4.0);
    QCOMPARE(num("select sl from sptz where ckbm='01' and spbm='B1'"), 4.0);
    QCOMPARE(num("select qckcsl from spbm where spbm='B1'"), 4.0);
    QCOMPARE(num("select qckcje from spbm where spbm='B1'"), 46.01);  // 20.01 + 13 + 13
    // The average over all batches: 46.01 / 4 = 11.5025, stored as 11.5. It serves as both opening
    // and present cost.
    QCOMPARE(num("select qccbjj from spbm where spbm='B1'"), 11.5);
    QCOMPARE(num("select cbjj from spbm where spbm='B1'"), 11.5);
    QCOMPARE(num("select kczl from ckbm where ckbm='01'"), 4.0);
    // Loads the list again to bring in the two batches entered without it.
    list.FormShow();
    QCOMPARE(list.ADOQuery1.rowCount(), 3);
    QCOMPARE(list.dxDBGrid1->footerText("qcsl"), QStringLiteral("4"));

    // Deleting every batch leaves the quantity 0 and the last cost in place.
    for (int i = 0; i < 3; ++i) {
      // The list shrinks with each deletion, so the first row is the next batch each time.
      list.select_row(0);
      list.BitBtn3Click();
    }
    QCOMPARE(list.ADOQuery1.rowCount(), 0);
    QCOMPARE(num("select qckcsl from spbm where spbm='B1'"), 0.0);
    QCOMPARE(num("select qckcje from spbm where spbm='B1'"), 0.0);
    // Quantity 0 gives no average, so the cost of the last remaining batch stays. The 13 also
    // shows that the first batch, at 10.005, was not the last to go.
    QCOMPARE(num("select qccbjj from spbm where spbm='B1'"), 13.0);
    QCOMPARE(num("select qcsl from sptz where ckbm='01' and spbm='B1'"), 0.0);
    QCOMPARE(w.list.value(row, "qckcsl").toDouble(), 0.0);
    QCOMPARE(num("select kczl from ckbm where ckbm='01'"), 0.0);
  }

  void batch_entries_are_refused_data() {
    // The real id is not known until the batch is stored, so the column only says whether to open
    // the stored batch.
    QTest::addColumn<qint64>("batch");  // 0: new, 1: the stored batch P1
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("j");
    QTest::addColumn<QString>("ph");
    QTest::addColumn<QString>("message");
    // Same 批号, same cost of 10 and no date on either: all that tells batches apart is equal.
    QTest::newRow("duplicate") << qint64(0) << "1" << "10" << "P1" << "错误信息，同样的批次已经存在。";
    QTest::newRow("zero quantity") << qint64(0) << "0" << "10" << "P9" << "数量不能为零。";
    QTest::newRow("negative cost") << qint64(0) << "1" << "-1" << "P9" << "数量、单价不能为负值。";
    // 4 of the 5 are gone, so 4 is the lowest opening quantity possible; 2 would leave 1 + (2 - 5)
    // = -2.
    QTest::newRow("below the stock") << qint64(1) << "2" << "10" << "P1" << "批次库存数量不能为负值。";
  }
  void batch_entries_are_refused() {
    QFETCH(qint64, batch);
    QFETCH(QString, q);
    QFETCH(QString, j);
    QFETCH(QString, ph);
    QFETCH(QString, message);
    // P1: 5 opening, 4 already issued by a posting.
    const qint64 id = stock::save_opening_batch(c(), {0, "01", "B1", "P1", QDate(), 5, 10}, false, "1");
    c().exec("update sppctz set sl=1, gzbz=1 where id=?", {id});
    const double before = num("select qckcje from spbm where spbm='B1'");
    shell::ScriptedPrompter prompts;
    Tqcsp3 e;
    e.set_batch("01", "B1", batch ? id : 0);
    e.show();
    if (batch) {
      // A used batch changes only its quantity.
      QVERIFY(!e.dxEdit2->isEnabled());
      QVERIFY(!e.dxEdit3->isEnabled());
    }
    e.dxEdit1->setText(q);
    if (e.dxEdit2->isEnabled()) e.dxEdit2->setText(j);
    if (e.dxEdit3->isEnabled()) e.dxEdit3->setText(ph);
    e.BitBtn1Click();
    QCOMPARE(prompts.messages(), QStringList{message});
    // The window stays open after a refusal so that the entry can be corrected, and neither the
    // batch count nor the opening amount has moved.
    QVERIFY(e.isVisible());
    QCOMPARE(num("select count(*) from sppctz"), 1.0);
    QCOMPARE(num("select qckcje from spbm where spbm='B1'"), before);
  }

  // The same refusals made by the write itself, under its lock: a window
  // whose checks passed before another workstation wrote the same batch, or
  // issued from it, writes nothing.
  void batch_writes_check_under_the_lock_data() {
    QTest::addColumn<bool>("stored");  // the batch P1 itself, else a new one
    QTest::addColumn<double>("q");
    QTest::addColumn<QString>("ph");
    QTest::addColumn<QString>("refused");  // empty: written
    QTest::newRow("same batch written meanwhile") << false << 1.0 << "P1" << stock::kBatchTaken;
    // 1 is left, and going from 5 to 3 would take 2 away, leaving -1. The last row goes down to 4,
    // which leaves exactly 0 and is allowed.
    QTest::newRow("issued meanwhile") << true << 3.0 << "P1" << stock::kBatchBelowStock;
    QTest::newRow("another batch") << false << 1.0 << "P2" << QString();
    QTest::newRow("down to what is left") << true << 4.0 << "P1" << QString();
  }
  void batch_writes_check_under_the_lock() {
    QFETCH(bool, stored);
    QFETCH(double, q);
    QFETCH(QString, ph);
    QFETCH(QString, refused);
    // P1: 5 opening, 4 issued since (1 left).
    const qint64 id = stock::save_opening_batch(c(), {0, "01", "B1", "P1", QDate(), 5, 10}, false, "1");
    c().exec("update sppctz set sl=1, gzbz=1 where id=?", {id});
    // Text of the whole database, so that a refused write is caught changing anything at all,
    // totals included.
    const QString before = test::database_text(c());
    // Starts with a text the save never gives. An empty reason afterwards shows that the call
    // cleared it on success, not that it was left untouched.
    QString why = "not asked";
    // Called without a window, so no check of the entry form runs first and the refusal has to
    // come from the write. A refused write returns 0, a successful one the batch id.
    const qint64 written =
        stock::save_opening_batch(c(), {stored ? id : 0, "01", "B1", ph, QDate(), q, 10}, false, "1", &why);
    QCOMPARE(why, refused);
    QCOMPARE(written == 0, !refused.isEmpty());
    if (!refused.isEmpty()) QCOMPARE(test::database_text(c()), before);
  }

  void a_used_batch_is_not_deleted() {
    opening("01", "B1", 0, 0);
    const qint64 id = stock::save_opening_batch(c(), {0, "01", "B1", "P1", QDate(), 5, 10}, false, "1");
    c().exec("update sppctz set gzbz=1 where id=?", {id});
    shell::ScriptedPrompter prompts;
    Tqcsp w;
    show(w, "qc");
    w.set_warehouse("01", "一号库");
    Tqcsp2 list;
    list.set_list(&w, rowOf(w, "B1"));
    list.show();
    // Acts on the list's current row, which is the single batch just stored and marked used.
    list.BitBtn3Click();
    QCOMPARE(prompts.messages(), QStringList{"批次已使用不能删除。"});
    QCOMPARE(num("select count(*) from sppctz"), 1.0);
    // Confirming without a change writes nothing.
    Tqcsp3 e;
    e.set_batch("01", "B1", id);
    e.show();
    // The unchanged entry is accepted even for a used batch; the quantity stays 5 and is not added
    // a second time.
    e.BitBtn1Click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QCOMPARE(num("select qckcsl from spbm where spbm='B1'"), 5.0);
  }

  void serial_batches_count_this_visits_numbers() {
    c().exec("update spbm set isusesn=1 where spbm='B1'");
    // The batch starts with a quantity of 2 and no serial rows of its own, so the numbers added
    // below can be told apart from it.
    const qint64 id = stock::save_opening_batch(c(), {0, "01", "B1", "P1", QDate(), 2, 10}, false, "1");
    // Another warehouse's opening number of the goods does not count.
    c().exec("insert into serial (spbm, ckbm, employee, sn, update_flag, tag) values ('B1', '02', '1', 'X', 5, -1)");
    register_window_show("Tserialinputqc", [this] {
      for (const char* sn : {"N1", "N2"})
        c().exec("insert into serial (spbm, ckbm, employee, sn, update_flag, tag) values ('B1', '01', '1', ?, 6, 0)",
                 {QString::fromLatin1(sn)});
      // Deliberately different from the two rows just inserted. The batch window must count the
      // pending numbers itself: 2 stored + 2 new = 4, not 9 from the dialog, and not 5 with the
      // number of warehouse 02.
      serial_count = 9;
    });
    Tqcsp3 e;
    e.set_batch("01", "B1", id);
    e.show();
    QVERIFY(e.dxEdit1->isReadOnly());
    e.quantity_clicked();
    QCOMPARE(e.dxEdit1->text(), QStringLiteral("4"));
    e.BitBtn1Click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QCOMPARE(num("select qcsl from sppctz where id=?", {id}), 4.0);
    // Just the two new numbers change to the saved state in warehouse 01; the batch's earlier 2
    // never had any.
    QCOMPARE(num("select count(*) from serial where spbm='B1' and update_flag=5 and tag=-1 and ckbm='01'"), 2.0);
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the opening list with
  // its category tree and rows on a real display.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    // Goods alternate between category 01 and its child 0101, and the cost rises with i: number 10
    // gets 1.5 + 1 = 2.5.
    for (int i = 1; i <= 30; ++i) {
      const QString code = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
      goods(code, i % 2 ? "01" : "0101");
      c().exec("update spbm set spmc=?, spgg='500ml', jbdw='瓶' where spbm=?", {QStringLiteral("矿泉水 %1 号").arg(i), code});
      opening("01", code, i, 1.5 + i / 10.0);
    }
    Tqcsp w;
    w.resize(1400, 800);
    show(w, "qc");
    w.set_warehouse("01", "一号库");
    w.select_row(2);
    // The window must be on the display before it is captured; the wait after activating it gives
    // it time to paint.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QTest::qWait(400);
    QVERIFY(shots::shoot(dir + "/Tqcsp.png"));
    // Enter on the row opens its opening edit above the list.
    test::ModalScript script;
    // Registered before Enter is pressed, since the edit opens modally and the key call returns
    // only after Escape has closed it.
    script.on("Tqcsp1", [&](QWidget* d) {
      QTest::qWait(400);
      shots::shoot(dir + "/Tqcsp1.png");
      QTest::keyClick(d, Qt::Key_Escape);
    });
    w.dxDBGrid1->setFocus();
    QTest::keyClick(w.dxDBGrid1, Qt::Key_Return);
    QVERIFY(script.done());
  }
};

// The class has Q_OBJECT and is defined in a .cpp, so the .moc included after this line must stay:
// it holds the code that lets the test runner find the slots.
TALLYRA_TEST_MAIN(OpeningStockTest)
#include "dbtest_opening_stock.moc"
