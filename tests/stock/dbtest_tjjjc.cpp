// Goods borrowed from and lent to partners (kinds 17 to 20): the price of a
// new line by kind and again after a change of partner, what each kind moves
// in stock, in the partner's ledger and in serial numbers through save and
// 红冲, and refusals that leave the database as it was.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tjjjc.h"
#include "tests/support/fixture.h"

// Drives the document window the way a user would, by choosing a partner and warehouse, typing
// lines and pressing save or reverse, then compares the resulting database rows as short text
// strings. init() builds a new account set with fixed stock, ledgers and serial numbers before
// each data row, and replaces three dialogs with stubs that answer through shared variables or
// direct SQL. The helpers read the grid and tables back into comparable form, so the expected
// values in the data functions are plain arithmetic on the init() figures. Changing a number there
// means reworking those strings.
class TjjjcTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  QStringList shown;

  // The window takes its kind, mode and document id from shared variables, so these must be set
  // before it is obtained and shown. With the default arguments it starts a new document; the
  // tests pass mode 2 with an id to reopen a saved one. The returned pointer is not deleted by the
  // tests, since cleanup() clears the windows.
  Tjjjc* open(int kind, int mode = 1, qint64 id = 0) {
    para1 = QString::number(kind);
    open_mode = mode;
    open_id = id;
    Tjjjc* w = shell::window<Tjjjc>();
    w->show();
    return w;
  }
  // Queues a "no" for a question raised on closing, for instance about a document left unsaved by
  // a refusal. The prompter is local, so a caller's own prompter keeps its recorded texts.
  void close(Tjjjc* w) {
    shell::ScriptedPrompter p;
    p.no();
    w->reject();
  }
  // Goes through the picker's enter step after setting the text, because the code must be resolved
  // as if typed by a user; setting the text alone would not check that the picker accepts it.
  void choose(Tjjjc* w, const char* column, ui::ButtonEdit* edit, const QString& code) {
    edit->setText(code);
    QVERIFY(w->picker(column)->enter());
  }
  QString cell(Tjjjc* w, int row, const QString& f) { return w->ADOQuery2.text(row, f); }
  double num(Tjjjc* w, int row, const QString& f) { return w->ADOQuery2.number(row, f); }
  // Looks the column up by field name, so the result does not depend on the grid's column order,
  // and asks the model for the flags of that one cell.
  bool editable(Tjjjc* w, int row, const QString& f) {
    const QModelIndex i = w->DBGridEh1->model()->index(row, w->DBGridEh1->fieldColumn(f));
    return w->DBGridEh1->model()->flags(i) & Qt::ItemIsEditable;
  }
  // Makes comparison independent of row order. The serial query has no order by, so both the
  // actual and the expected string must pass through here.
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
  // A ledger's rows as "partner:goods:sl:cbje".
  QString ledger(const char* table) {
    QStringList out;
    db::Query q = c().run(QString("select dwbm, spbm, sl, cbje from %1 order by dwbm, spbm").arg(table));
    while (q.next())
      out << QStringLiteral("%1:%2:%3:%4")
                 .arg(q.value(0).toString(), q.value(1).toString())
                 .arg(db::to_double(q.value(2)))
                 .arg(db::to_double(q.value(3)));
    return out.join(' ');
  }
  double stock(const QString& spbm) {
    return db::to_double(c().scalar("select sl from sptz where ckbm='C1' and spbm=?", {spbm}));
  }
  // Right after a save the highest id is the saved document; after a reversal it is the reversing
  // copy. Call it before anything else adds a document.
  qint64 last_id() { return db::to_int64(c().scalar("select max(id) from prindx")); }
  QStringList texts(const shell::ScriptedPrompter& p) {
    QStringList t;
    for (const auto& e : p.entries()) t << e.text;
    return t;
  }

 private slots:
  // QtTest runs this before every data row, so no row sees the postings of another. The login date
  // also feeds the document numbers, which is why new_line_cost() expects 2026-05-20-1.
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 5, 20)));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
    c().exec("insert into wldwbm (dwbm, dwmc) values ('W1', '华联超市'), ('W2', '金桥商行')");
    // The goods differ in where a price can come from. G1 has both zxjj 3 and cbjj 2.5, B1 and S1
    // have only cbjj, and Z1 has neither and so starts at 0. Quantity times cbjj equals kcje, for
    // example 100 * 2.5 = 250 for G1, and kcsl matches the sptz rows below.
    c().exec("insert into spbm (spbm, spmc, sptm, jbdw, dunitratio, isusesn, cbsf, cbjj, zxjj, kcsl, kcje) values "
             "('G1', '螺丝', '690001', '个', 4, 0, '加权平均法', 2.5, 3, 100, 250), "
             "('B1', '钢板', '690003', '张', 1, 0, '指定批次法', 7, 0, 5, 35), "
             "('Z1', '垫片', '690005', '个', 1, 0, '加权平均法', 0, 0, 0, 0), "
             "('S1', '电机', '690009', '台', 1, 1, '加权平均法', 100, 0, 3, 300)");
    c().exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 100), ('C1', 'B1', 5), ('C1', 'S1', 3)");
    // The single batch of B1 agrees with what the Txzpc stub returns: batch P9, price 7, dated
    // 2026-03-04. Change both together.
    c().exec("insert into sppctz (ckbm, spbm, sl, jj, ph, scrq) values ('C1', 'B1', 5, 7, 'P9', '2026-03-04 00:00:00')");
    // W1 has borrowed-in G1 (10 at 4) and S1, and lent-out G1 (8 at 3) and
    // S1; W2 borrowed-in G1 (5 at 6) and nothing lent.
    c().exec("insert into jjsptz (dwbm, spbm, sl, cbje, cbjj) values ('W1', 'G1', 10, 40, 4), ('W1', 'S1', 2, 200, 100), "
             "('W2', 'G1', 5, 30, 6)");
    c().exec("insert into jcsptz (dwbm, spbm, sl, cbje, cbjj) values ('W1', 'G1', 8, 24, 3), ('W1', 'S1', 2, 200, 100)");
    // S1 in stock: A1 received by a purchase, A2 opening stock, A3 ticked by
    // another operator; N3 typed by another operator.
    c().exec("insert into serial (prindxid, vchtype, spbm, ckbm, sn, tag, update_flag, checkflag, checkczy, employee) "
             "values (50, 1, 'S1', 'C1', 'A1', 0, 2, 0, '', '1'), (0, 0, 'S1', 'C1', 'A2', -1, 5, 0, '', '1'), "
             "(51, 1, 'S1', 'C1', 'A3', 0, 2, 1, '2', '2'), (0, 13, 'S1', '', 'N3', 0, 0, 0, '', '2')");
    // The test object lives through all rows, so dialogs recorded by an earlier row must be
    // dropped.
    shown.clear();
    // Stands in for the batch picker and hands its choice back through the shared result
    // variables. The 7 and P9 expected for the lend-out of B1 come from here.
    register_window_show("Txzpc", [this] {
      shown << "Txzpc:" + para1 + "|" + para2 + "|" + para3;
      result_price = 7;
      result1 = "P9";
      result2 = "2026-03-04";
      result_date = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
      result_flag = 5;
    });
    // Acts as the operator ticking A1 and A2 for issue. The count of 2 matters, because the tests
    // do not type a quantity for S1.
    register_window_show("Tserialinputout", [this] {
      shown << "Tserialinputout:" + serial_djlx;
      c().exec("update serial set checkflag=1, checkczy='1' where sn in ('A1', 'A2')");
      serial_count = 2;
    });
    // Acts as the operator typing two new numbers. They start with role 0 and no kind; the save is
    // expected to turn them into role 2 rows carrying the document's kind.
    register_window_show("Tserialinputin", [this] {
      shown << "Tserialinputin:" + serial_djlx;
      c().exec("insert into serial (vchtype, spbm, sn, update_flag, employee) values "
               "(0, 'S1', 'N1', 0, '1'), (0, 'S1', 'N2', 0, '1')");
      serial_count = 2;
    });
  }
  // Also runs after a failed check, so windows left open by an early return are cleared here. The
  // account set goes last, since the windows' queries and c() depend on its connection.
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // The price of a new line by kind (purchase price, average cost, batch
  // picker, partner ledger), then after the partner changes: returns are
  // priced again from the new partner's ledger, the others keep theirs.
  void new_line_cost_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("partner");  // chosen before the goods ('' none)
    QTest::addColumn<QString>("texts");    // title | warehouse label | serial word
    QTest::addColumn<QString>("priced");   // dj | ph after the goods
    QTest::addColumn<double>("repriced");  // dj after the partner became W2
    QTest::addColumn<QString>("typed");    // dj ph scrq editable
    // G1 takes its zxjj of 3 rather than the average 2.5; B1 in the next row has zxjj 0 and falls
    // back to its cbjj of 7.
    QTest::newRow("borrow-in, purchase price") << 17 << "G1" << "W1" << "借进单|入货仓库|jjd" << "3|" << 3.0 << "011";
    QTest::newRow("borrow-in, average cost") << 17 << "B1" << "W1" << "借进单|入货仓库|jjd" << "7|" << 7.0 << "011";
    // W1's ledger holds G1 at 4 and W2's at 6, so changing the partner moves the price from 4 to
    // 6. Without a partner there is no ledger to read, and the price stays 0 until W2 is chosen.
    QTest::newRow("borrow return, ledger") << 18 << "G1" << "W1" << "借进还出单|出货仓库|jjhcd" << "4|" << 6.0 << "011";
    QTest::newRow("borrow return, no partner yet") << 18 << "G1" << "" << "借进还出单|出货仓库|jjhcd" << "0|" << 6.0
                                                   << "011";
    QTest::newRow("lend-out, average cost") << 19 << "G1" << "W1" << "借出单|出货仓库|jcd" << "2.5|" << 2.5 << "000";
    QTest::newRow("lend-out, batch picker") << 19 << "B1" << "W1" << "借出单|出货仓库|jcd" << "7|P9" << 7.0 << "000";
    // W1 was lent G1 at 3, but W2 has no jcsptz row, so repricing gives 0 instead of keeping the
    // old 3.
    QTest::newRow("lend return, ledger; none with W2") << 20 << "G1" << "W1" << "借出还入单|入货仓库|jchrd" << "3|"
                                                       << 0.0 << "011";
  }
  void new_line_cost() {
    QFETCH(int, kind);
    QFETCH(QString, goods);
    QFETCH(QString, partner);
    QFETCH(QString, texts);
    QFETCH(QString, priced);
    QFETCH(double, repriced);
    QFETCH(QString, typed);
    Tjjjc* w = open(kind);
    // The warehouse label is found through its buddy edit, so the check follows the field it
    // belongs to and not a widget name.
    QLabel* label = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->buddy() == w->dxButtonEdit2) label = l;
    QVERIFY(label);
    QCOMPARE(w->LabelTitle->text() + "|" + label->text() + "|" + serial_djlx, texts);
    QCOMPARE(w->dxDBEdit3->text(), shell::find_doc_kind(kind)->prefix + "2026-05-20-1");
    // The partner comes before the goods because a return is priced when the goods are entered. An
    // empty partner skips this step, leaving the price at 0.
    if (!partner.isEmpty()) choose(w, "dwbm", w->dxButtonEdit1, partner);
    choose(w, "ckbm", w->dxButtonEdit2, "C1");
    w->lines->type_cell(0, "spbm", goods, true);
    w->lines->type_cell(0, "sl", "2", true);
    QCOMPARE(QString("%1|%2").arg(num(w, 0, "dj")).arg(cell(w, 0, "ph")), priced);
    QCOMPARE(num(w, 0, "je"), 2 * num(w, 0, "dj"));
    // The amount is checked again along with the price, since the quantity of 2 stays and je must
    // follow the new dj.
    choose(w, "dwbm", w->dxButtonEdit1, "W2");
    QCOMPARE(num(w, 0, "dj"), repriced);
    QCOMPARE(num(w, 0, "je"), 2 * repriced);
    // One digit each for dj, ph and scrq, so "011" means the price is locked while batch and date
    // can be typed.
    QString got;
    for (const char* f : {"dj", "ph", "scrq"}) got += editable(w, 0, f) ? '1' : '0';
    QCOMPARE(got, typed);
    // The joined text fixes the order of the variables as well as their values, and shows that the
    // partner name follows the change to W2.
    QStringList vars;
    for (const auto& v : w->print_vars()) vars << v.name + "=" + v.value;
    QCOMPARE(vars.join(','), QString("单位=金桥商行,制单日期=2026-05-20,单据编号=%1,摘要=,标题=%2,单据经手人=")
                                 .arg(w->dxDBEdit3->text(), texts.section('|', 0, 0)));
    close(w);
  }

  // Saved and reversed through the window, per kind: stock, the partner's
  // ledgers and the serial numbers; the reversal gives all of them back.
  // The other operator's tick (A3) and typed row (N3) stay.
  void postings_by_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("jj");  // jjsptz after the save
    QTest::addColumn<QString>("jc");  // jcsptz after the save
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("reversed");
    const QString jj = "W1:G1:10:40 W1:S1:2:200 W2:G1:5:30";
    const QString jc = "W1:G1:8:24 W1:S1:2:200";
    // The leading space lets this be appended directly to other rows; sorted() removes the effect
    // of position.
    const QString others = " A3:2:0:1:0:1 N3:0:0:13:0:0";
    // Element 0 is the state after the save, element 1 after the reversal. An issue keeps the
    // original row but changes its tag (A1 from 0 to -11, A2 from -1 to -2) and adds a role 3 row
    // for the document. The reversal restores the original tags and leaves the role 3 rows marked
    // -3.
    auto out = [&](int kind) {
      return QStringList{QString("A1:2:-11:1:0:0 A1:3:0:%1:2:0 A2:5:-2:0:0:0 A2:3:0:%1:2:0").arg(kind) + others,
                         QString("A1:2:0:1:0:0 A1:3:-3:%1:2:0 A2:5:-1:0:0:0 A2:3:-3:%1:2:0").arg(kind) + others};
    };
    // A receipt leaves A1 and A2 untouched and turns N1 and N2 into role 2 rows. After the
    // reversal those rows remain, with tag -3.
    auto in = [&](int kind) {
      const QString base = "A1:2:0:1:0:0 A2:5:-1:0:0:0" + others;
      return QStringList{base + QString(" N1:2:0:%1:2:0 N2:2:0:%1:2:0").arg(kind),
                         base + QString(" N1:2:-3:%1:2:0 N2:2:-3:%1:2:0").arg(kind)};
    };
    QStringList r = in(17);
    // Four G1 at 3 take W1 from 10:40 to 14:52, and two S1 at 100 take it from 2:200 to 4:400.
    QTest::newRow("borrow-in") << 17 << "Tserialinputin:jjd" << "W1:G1:14:52 W1:S1:4:400 W2:G1:5:30" << jc << r[0] << r[1];
    r = out(18);
    // Four G1 go back at the ledger price of 4, so 40 - 16 = 24. Returning both S1 leaves a row of
    // 0:0; it is not deleted.
    QTest::newRow("borrow return") << 18 << "Tserialinputout:jjhcd" << "W1:G1:6:24 W1:S1:0:0 W2:G1:5:30" << jc << r[0]
                                   << r[1];
    r = out(19);
    // Lending uses the average cost of 2.5, so 24 + 10 = 34. The jjsptz ledger must not move.
    QTest::newRow("lend-out") << 19 << "Tserialinputout:jcd" << jj << "W1:G1:12:34 W1:S1:4:400" << r[0] << r[1];
    r = in(20);
    // Four G1 come back at the lent price of 3, so 24 - 12 = 12.
    QTest::newRow("lend return") << 20 << "Tserialinputin:jchrd" << jj << "W1:G1:4:12 W1:S1:0:0" << r[0] << r[1];
  }
  void postings_by_kind() {
    QFETCH(int, kind);
    QFETCH(QString, dialog);
    QFETCH(QString, jj);
    QFETCH(QString, jc);
    QFETCH(QString, saved);
    QFETCH(QString, reversed);
    const QString jjBefore = ledger("jjsptz"), jcBefore = ledger("jcsptz");
    Tjjjc* w = open(kind);
    choose(w, "dwbm", w->dxButtonEdit1, "W1");
    choose(w, "ckbm", w->dxButtonEdit2, "C1");
    w->lines->type_cell(1, "spbm", "G1", true);
    w->lines->type_cell(1, "sl", "4", true);
    w->lines->type_cell(3, "spbm", "S1", true);
    // The quantity of S1 comes through the serial dialog, whose stub supplies two numbers. The
    // recorded name includes serial_djlx, showing that the dialog was opened for the right kind.
    w->DBGridEh1DblClick(3, "sl");
    QCOMPARE(shown.last(), dialog);
    {
      shell::ScriptedPrompter p;
      w->BitBtn2Click();
      QCOMPARE(texts(p), QStringList());
    }
    const qint64 id = last_id();
    // Kinds 18 and 19 take goods out of the warehouse, 17 and 20 bring them in. G1 therefore moves
    // from 100 by 4, and S1 from 3 by 2.
    const bool out = kind == 18 || kind == 19;
    QCOMPARE(stock("G1"), out ? 96.0 : 104.0);
    QCOMPARE(stock("S1"), out ? 1.0 : 5.0);
    QCOMPARE(ledger("jjsptz"), jj);
    QCOMPARE(ledger("jcsptz"), jc);
    QCOMPARE(serials(), sorted(saved));
    const QVariantMap h = shell::read_row("select * from prindx where id=?", {id});
    QCOMPARE(h.value("dwbm").toString(), QStringLiteral("W1"));
    QCOMPARE(h.value("djlx").toInt(), kind);
    const QString table = shell::find_doc_kind(kind)->line_table;
    QCOMPARE(db::to_int64(c().scalar(QString("select count(*) from %1 where id=?").arg(table), {id})), 2);
    close(w);

    // The reversal works on the document loaded back from the database, so this step also checks
    // that the partner is restored by name.
    w = open(kind, 2, id);
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("华联超市"));
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->reverse_document();
      QCOMPARE(texts(p), QStringList{"自动产生一张红冲票，是否继续？"});
    }
    QCOMPARE(return_value, QStringLiteral("hc"));
    // isVisibleTo() tests the label's own state relative to the window, regardless of whether the
    // window is on screen.
    QVERIFY(w->Label11->isVisibleTo(w));
    close(w);
    QCOMPARE(stock("G1"), 100.0);
    QCOMPARE(stock("S1"), 3.0);
    QCOMPARE(ledger("jjsptz"), jjBefore);
    QCOMPARE(ledger("jcsptz"), jcBefore);
    QCOMPARE(serials(), sorted(reversed));
    // The highest id now belongs to the reversing copy, which keeps the partner and document
    // number of the original.
    const QVariantMap copy = shell::read_row("select * from prindx where id=?", {last_id()});
    QCOMPARE(copy.value("dwbm").toString(), QStringLiteral("W1"));
    QCOMPARE(copy.value("djbh").toString(), h.value("djbh").toString());
  }

  // Refusals leave every table as it was: a return beyond the partner's
  // balance while the warehouse holds enough, a partner without a balance
  // row, the reversal of a borrow-in whose goods went back since, a
  // borrow-in whose zero cost is left at 0, no partner.
  void refusals_change_nothing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("messages");
    // Eleven is one more than the 10 borrowed from W1, while the warehouse holds 100, so the
    // ledger is what refuses.
    QTest::newRow("return beyond the balance") << 18 << "W1" << "G1" << "11" << "save"
                                               << "G1商品借进借出台帐数量不能为负值。";
    QTest::newRow("lent goods never lent to the partner") << 20 << "W2" << "G1" << "1" << "save"
                                                          << "G1商品借进借出台帐数量不能为负值。";
    QTest::newRow("borrow-in reversed after its return") << 17 << "W2" << "G1" << "2" << "reverse"
                                                         << "自动产生一张红冲票，是否继续？|G1商品借进借出台帐数量不能为负值。";
    // Two messages are expected: the question about the cost, answered with 0, and then the
    // refusal because there is still no cost.
    QTest::newRow("borrow-in, cost left at 0") << 17 << "W1" << "Z1" << "2" << "save 0"
                                               << "商品 垫片 均价为0,请输入均价|商品 垫片 没有库存均价";
    QTest::newRow("no partner") << 19 << "" << "G1" << "1" << "save" << "供货单位不能为空。  ";
  }
  // The snapshot is taken just before the refused action, so the comparison covers that action
  // alone and not what opening the window or typing lines may have written. Messages are compared
  // exactly, trailing spaces included.
  void refusals_change_nothing() {
    QFETCH(int, kind);
    QFETCH(QString, partner);
    QFETCH(QString, goods);
    QFETCH(QString, qty);
    QFETCH(QString, action);
    QFETCH(QString, messages);
    Tjjjc* w = open(kind);
    if (!partner.isEmpty()) choose(w, "dwbm", w->dxButtonEdit1, partner);
    choose(w, "ckbm", w->dxButtonEdit2, "C1");
    w->lines->type_cell(0, "spbm", goods, true);
    w->lines->type_cell(0, "sl", qty, true);
    if (action == "reverse") {
      {
        shell::ScriptedPrompter p;
        w->BitBtn2Click();
        QCOMPARE(texts(p), QStringList());
      }
      close(w);
      // W2 gave back all it lent us since: 5 + 2 down to 1.
      c().exec("update jjsptz set sl=1, cbje=6 where dwbm='W2' and spbm='G1'");
      w = open(kind, 2, last_id());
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
    if (action == "save 0") p.answer("0");
    w->BitBtn2Click();
    QCOMPARE(texts(p).join('|'), messages);
    QCOMPARE(test::database_text(c()), before);
    // The typed line must survive the refusal, so that the user can correct it and save again.
    QCOMPARE(cell(w, 0, "spbm"), goods);
    close(w);
  }

  // A borrow-in line without a cost asks for one before anything is
  // written; the cost typed prices the line, its amount and the header.
  void borrow_in_cost_asked() {
    // G1 already has a price, so exactly one question, for Z1, is expected. The header amount is 1
    // * 3 + 2 * 5 = 13. W1's ledger gains 1:3 on G1, from 10:40 to 11:43, and a new Z1 row of
    // 2:10.
    Tjjjc* w = open(17);
    choose(w, "dwbm", w->dxButtonEdit1, "W1");
    choose(w, "ckbm", w->dxButtonEdit2, "C1");
    w->lines->type_cell(0, "spbm", "G1", true);
    w->lines->type_cell(0, "sl", "1", true);
    w->lines->type_cell(1, "spbm", "Z1", true);
    w->lines->type_cell(1, "sl", "2", true);
    QCOMPARE(num(w, 1, "dj"), 0.0);
    shell::ScriptedPrompter p;
    p.answer("5");
    w->BitBtn2Click();
    QCOMPARE(texts(p), QStringList{"商品 垫片 均价为0,请输入均价"});
    const qint64 id = last_id();
    QCOMPARE(db::to_double(c().scalar("select je from prindx where id=?", {id})), 13.0);
    QCOMPARE(db::to_double(c().scalar("select dj from jjd where id=? and hh=2", {id})), 5.0);
    QCOMPARE(db::to_double(c().scalar("select je from jjd where id=? and hh=2", {id})), 10.0);
    QCOMPARE(ledger("jjsptz"), QStringLiteral("W1:G1:11:43 W1:S1:2:200 W1:Z1:2:10 W2:G1:5:30"));
    close(w);
  }
};

// The .moc include that follows is needed because a Q_OBJECT class defined in a source file has
// its meta-object code compiled into that same file.
TALLYRA_TEST_MAIN(TjjjcTest)
#include "dbtest_tjjjc.moc"
