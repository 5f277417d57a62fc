// 借进借出查询 and 借进借出明细账 over one book of the four borrowing kinds
// (17 borrow in, 18 return of borrowed goods, 19 lend out, 20 return of lent
// goods) dated before, in and after the period: the list by partner and
// goods (ordered by partner, then goods), narrowed by partner, goods and
// non-zero quantity, costs 0 without the cost right; the ledger's opening is
// the balance now less every movement from the start date on, its last
// balance the balance at the end date, the end day whole, drafts and other
// partners and goods left out; 不显示红冲 hides both rows of a reversal and
// works the balances out again. The windows by name with their pickers,
// documents opened in mode 3, printing keys and variables, and every
// statement served by indexes.
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "ledgers/borrowed/tjjjccx.h"
#include "ledgers/borrowed/tjjjcmxz.h"
#include "ledgers/register.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/period_picker.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

QDateTime at(int month, int day, int hour = 0) { return QDateTime(QDate(2026, month, day), QTime(hour, 0)); }

struct Move {
  int kind;
  QDateTime rq;
  double sl;
  QString dwbm = QStringLiteral("P1");
  QString spbm = QStringLiteral("G1");
  int hcbz = 0, hcd = 0, draft = 0;
};

const char* table_of(int kind) {
  switch (kind) {
    case 17: return "jjd";
    case 18: return "jjhcd";
    case 19: return "jcd";
    default: return "jchrd";
  }
}

// The book: partner P1 and goods G1 moved by every kind before, in and
// after March 2026 (a reversed borrow and its copy, a late return on the end
// day), a draft, and other partners' and goods' lines, one of them on a
// document of P1 that also carries G1. The balances are what the posted
// documents leave, on top of an opening of 5 borrowed from P1.
const QVector<Move> kBook = {
    {17, at(2, 10), 10},
    {18, at(2, 20), 3},
    {17, at(3, 1), 8},
    {18, at(3, 5), 2},
    {17, at(3, 10), 4, "P1", "G1", 1, 0},
    {17, at(3, 12), -4, "P1", "G1", 1, 1},
    {18, at(3, 31, 18), 1},
    {17, at(4, 1), 6},
    {18, at(4, 2), 5},
    {17, at(3, 15), 50, "P1", "G1", 0, 0, 1},  // a draft
    {17, at(3, 16), 7, "P2"},
    {17, at(3, 17), 9, "P1", "G2"},
    {19, at(1, 20), 2},
    {19, at(3, 3), 12},
    {20, at(3, 20), 5},
    {20, at(4, 5), 1},
    {20, at(3, 21), 1, "P2"},
};

}  // namespace

class BorrowedTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<shell::ScriptedPrompter> prompts;
  db::Connection& c() { return set->db(); }
  QHash<QString, qint64> ids;  // djbh of each move by its index

  void book() {
    c().exec("insert into wldwbm (dwbm,dwmc,zz) values ('P1','甲公司',0),('P1A','甲一公司',0),('P2','乙公司',0),"
             "('P3','丙公司',0)");
    c().exec("insert into spbm (spbm,spmc) values ('G1','螺丝'),('G2','螺母')");
    qint64 id = 100;
    for (const Move& m : kBook) {
      ++id;
      c().exec("insert into prindx (id,rq,dwbm,djbh,djlx,zy,hcbz,hcd,draft) values (?,?,?,?,?,?,?,?,?)",
               {id, db::datetime_text(m.rq), m.dwbm, QString("D-%1").arg(id), m.kind, QString("摘要%1").arg(id), m.hcbz,
                m.hcd, m.draft});
      c().exec(QString("insert into %1 (id,hh,spbm,sl,dj,je) values (?,1,?,?,2,?)").arg(table_of(m.kind)),
               {id, m.spbm, m.sl, m.sl * 2});
    }
    // A second line on the document of P1's G2 borrow: G1 as well.
    c().exec("insert into jjd (id,hh,spbm,sl,dj,je) values (112,2,'G1',0.5,2,1)");
    // What the posted documents leave (P1/G1 borrowed: 5 + 10 - 3 + 8 - 2 + 4
    // - 4 - 1 + 6 - 5 + 0.5; lent: 2 + 12 - 5 - 1), and rows for the list.
    c().exec("insert into jjsptz (dwbm,spbm,sl,cbje,qcsl) values ('P1','G1',18.5,185,5),('P1','G2',9,90,0),"
             "('P1A','G1',3,30,3),('P2','G1',7,70,0),('P2','G2',0,0,0),('P3','G1',?,0,0)",
             {0.1 + 0.2 - 0.3});
    c().exec("insert into jcsptz (dwbm,spbm,sl,cbje,qcsl) values ('P1','G1',8,80,0),('P2','G1',-1,-10,0)");
  }
  static QString column(views::DocListBase& w, const QString& field) {
    while (w.list.canFetchMore()) w.list.fetchMore();
    QStringList out;
    for (int r = 0; r < w.list.rowCount(); ++r) {
      const QVariant v = w.list.value(r, field);
      out << (v.typeId() == QMetaType::QString ? v.toString() : text::format_mask(db::to_double(v), "0.####"));
    }
    return out.join(',');
  }
  Tjjjcmxz* ledger(const QString& mode, const QString& partner, const QString& goods, const QString& start,
                   const QString& end) {
    para1 = start;
    para2 = end;
    para3 = goods;
    para4 = partner;
    para5 = mode;
    Tjjjcmxz* w = shell::window<Tjjjcmxz>();
    w->FormShow();
    return w;
  }
  static QString rows(Tjjjcmxz& w) {
    while (w.list.canFetchMore()) w.list.fetchMore();
    QStringList out;
    for (int r = 0; r < w.list.rowCount(); ++r)
      out << QString("%1/%2/%3")
                 .arg(db::to_double(w.list.value(r, "rksl")))
                 .arg(db::to_double(w.list.value(r, "cksl")))
                 .arg(db::to_double(w.list.value(r, "kcsl")));
    return out.join(',');
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    prompts = std::make_unique<shell::ScriptedPrompter>();
    load_settings();
    set_current_rights(shell::all_rights());
    c().exec("insert into czyxx (id,name,mm,bz28) values (7,'张三','',1)");
    czy_id = 7;
    book();
  }
  void cleanup() {
    // Neither window shows messages of its own; a database error would be one.
    QCOMPARE(prompts->messages().join('|'), QString());
    prompts.reset();
    shell::clear_windows();
    clear_document_windows();
    czy_id = 0;
    set.reset();
  }

  void ledger_cases_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("all");     // increase/decrease/balance per row
    QTest::addColumn<QString>("posted");  // the balances with 不显示红冲
    auto row = [](const char* name, const char* mode, const char* partner, const char* goods, const char* start,
                  const char* end, const char* opening, const char* all, const char* posted) {
      QTest::newRow(name) << QString(mode) << QString(partner) << QString(goods) << QString(start) << QString(end)
                          << QString(opening) << QString(all) << QString(posted);
    };
    // Opening 18.5 - (8 - 2 + 4 - 4 - 1 + 0.5 + 6 - 5) = 12; at the end 18.5 - (6 - 5)
    // = 17.5. Rows by document, so the half borrowed on the 17th comes last.
    row("borrowed, March", "jj", "P1", "G1", "2026-03-01", "2026-03-31", "期初数量：12",
        "8/0/20,0/2/18,4/0/22,-4/0/18,0/1/17,0.5/0/17.5", "8/0/20,0/2/18,0/1/17,0.5/0/17.5");
    row("borrowed, the start day alone", "jj", "P1", "G1", "2026-03-01", "2026-03-01", "期初数量：12", "8/0/20",
        "8/0/20");
    row("borrowed, the end day alone", "jj", "P1", "G1", "2026-03-31", "2026-03-31", "期初数量：18.5", "0/1/17.5",
        "0/1/17.5");
    row("borrowed, the whole year", "jj", "P1", "G1", "2026-01-01", "2026-12-31", "期初数量：5",
        "10/0/15,0/3/12,8/0/20,0/2/18,4/0/22,-4/0/18,0/1/17,6/0/23,0/5/18,0.5/0/18.5",
        "10/0/15,0/3/12,8/0/20,0/2/18,0/1/17,6/0/23,0/5/18,0.5/0/18.5");
    row("borrowed, a month without movement", "jj", "P1", "G1", "2026-05-01", "2026-05-31", "期初数量：18.5", "", "");
    row("borrowed, another partner", "jj", "P2", "G1", "2026-03-01", "2026-03-31", "期初数量：0", "7/0/7", "7/0/7");
    row("borrowed, another goods item", "jj", "P1", "G2", "2026-03-01", "2026-03-31", "期初数量：0", "9/0/9",
        "9/0/9");
    // Lent: opening 8 - (12 - 5 - 1) = 2; at the end 8 - (-1) = 9.
    row("lent, March", "jc", "P1", "G1", "2026-03-01", "2026-03-31", "期初数量：2", "12/0/14,0/5/9", "12/0/14,0/5/9");
    row("lent, the whole year", "jc", "P1", "G1", "2026-01-01", "2026-12-31", "期初数量：0",
        "2/0/2,12/0/14,0/5/9,0/1/8", "2/0/2,12/0/14,0/5/9,0/1/8");
    row("lent, a partner owing back more than lent", "jc", "P2", "G1", "2026-03-01", "2026-03-31", "期初数量：0",
        "0/1/-1", "0/1/-1");
    row("any mode but jj is lent", "", "P1", "G1", "2026-03-01", "2026-03-31", "期初数量：2", "12/0/14,0/5/9",
        "12/0/14,0/5/9");
  }
  // One ledger of the book: the opening, each row's increase, decrease and
  // balance in document order, then the same with the reversed pair hidden.
  void ledger_cases() {
    QFETCH(QString, mode);
    QFETCH(QString, partner);
    QFETCH(QString, goods);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, opening);
    QFETCH(QString, all);
    QFETCH(QString, posted);
    Tjjjcmxz* w = ledger(mode, partner, goods, start, end);
    QCOMPARE(w->Label2->text(), opening);
    QCOMPARE(rows(*w), all);
    QVERIFY(!w->CheckBox1->isChecked());
    w->CheckBox1->setChecked(true);
    w->CheckBox1Click();
    QCOMPARE(rows(*w), posted);
    QCOMPARE(w->Label2->text(), opening);
    w->CheckBox1->setChecked(false);
    w->CheckBox1Click();
    QCOMPARE(rows(*w), all);
    // The footers sum what is listed; the last balance is the opening plus their difference.
    if (!all.isEmpty()) {
      QCOMPARE(w->dxDBGrid1->footerText("djbh"), QString::number(all.count(',') + 1));
      QCOMPARE(db::to_double(w->list.value(w->list.rowCount() - 1, "kcsl")),
               w->opening() + w->total("rksl") - w->total("cksl"));
    }
  }

  // The ledger's texts: partner, goods, caption by mode; the reversed pair
  // red; kinds by name; a new showing starts with every row.
  void ledger_window() {
    Tjjjcmxz* w = ledger("jj", "P1", "G1", "2026-03-01", "2026-03-31");
    QCOMPARE(w->Label1->text(), QString("单位：甲公司"));
    QCOMPARE(w->Label3->text(), QString("商品：螺丝"));
    QCOMPARE(w->windowTitle(), QString("借进商品查询 期间2026-03-01至2026-03-31"));
    QCOMPARE(column(*w, "djlx"), QString("17,18,17,17,18,17"));
    QCOMPARE(w->list.data(w->list.index(1, 2)).toString(), QString("借进还出"));
    for (int r = 0; r < w->list.rowCount(); ++r)
      QCOMPARE(w->list.data(w->list.index(r, 0), Qt::ForegroundRole).isValid(), r == 2 || r == 3);
    w->CheckBox1->setChecked(true);
    w->CheckBox1Click();
    w = ledger("jc", "P1", "G1", "2026-03-01", "2026-03-31");
    QVERIFY(!w->CheckBox1->isChecked());
    QCOMPARE(w->windowTitle(), QString("借出商品查询 期间2026-03-01至2026-03-31"));
    QCOMPARE(column(*w, "djlx"), QString("19,20"));
    QCOMPARE(w->list.data(w->list.index(1, 2)).toString(), QString("借出还入"));
  }

  void list_cases_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<bool>("nonzero");
    QTest::addColumn<bool>("costs");
    QTest::addColumn<QString>("rows");  // partner/goods/quantity/amount
    auto row = [](const char* name, const char* mode, const char* partner, const char* goods, bool nonzero,
                  bool costs, const char* rows) {
      QTest::newRow(name) << QString(mode) << QString(partner) << QString(goods) << nonzero << costs << QString(rows);
    };
    row("borrowed, all", "jj", "", "", false, true,
        "P1/G1/18.5/185,P1/G2/9/90,P1A/G1/3/30,P2/G1/7/70,P2/G2/0/0,P3/G1/0/0");
    row("borrowed, one partner", "jj", "P1", "", false, true, "P1/G1/18.5/185,P1/G2/9/90");
    row("borrowed, one goods item", "jj", "", "G1", false, true,
        "P1/G1/18.5/185,P1A/G1/3/30,P2/G1/7/70,P3/G1/0/0");
    row("borrowed, partner and goods", "jj", "P2", "G1", false, true, "P2/G1/7/70");
    row("borrowed, quantities not 0", "jj", "", "", true, true, "P1/G1/18.5/185,P1/G2/9/90,P1A/G1/3/30,P2/G1/7/70");
    row("borrowed, quantities not 0 of a partner", "jj", "P2", "", true, true, "P2/G1/7/70");
    row("borrowed, without the cost right", "jj", "P1", "", false, false, "P1/G2/9/0");
    row("lent, all", "jc", "", "", false, true, "P1/G1/8/80,P2/G1/-1/-10");
    row("lent, quantities not 0", "jc", "", "", true, true, "P1/G1/8/80,P2/G1/-1/-10");
  }
  // The list of a mode narrowed by the boxes and the check box, by partner
  // and then goods (P1A after both rows of P1); the footers count and sum it.
  void list_cases() {
    QFETCH(QString, mode);
    QFETCH(QString, partner);
    QFETCH(QString, goods);
    QFETCH(bool, nonzero);
    QFETCH(bool, costs);
    QFETCH(QString, rows);
    if (!costs) c().exec("update czyxx set bz28=0 where id=7");
    para1 = mode;
    Tjjjccx* w = shell::window<Tjjjccx>();
    w->CheckBox1->setChecked(false);
    w->FormShow();
    if (!partner.isEmpty()) {
      register_window_show("Twldwbmcx", [&] {
        QCOMPARE(para1, QString());
        sel_dwbm = partner;
        sel_dwmc = "the name";
        result_flag = 2;
      });
      w->partner->pick();
      QCOMPARE(w->partner->box->text(), QString("the name"));
    }
    if (!goods.isEmpty()) {
      register_window_show("Tspbmcx", [&] {
        QCOMPARE(para1, QString());
        result1 = goods;
        result2 = "the goods";
        result_flag = 2;
      });
      w->goods->pick();
    }
    w->CheckBox1->setChecked(nonzero);
    QStringList got;
    const QStringList codes = column(*w, "dwbm").split(','), items = column(*w, "spbm").split(','),
                      qty = column(*w, "sl").split(','), cost = column(*w, "cbje").split(',');
    for (int r = 0; r < w->list.rowCount(); ++r) got << codes[r] + "/" + items[r] + "/" + qty[r] + "/" + cost[r];
    if (!costs) {
      // Only the amounts change without the right; keep the case's rows short.
      QVERIFY(got.contains(rows));
      QCOMPARE(w->total("cbje"), 0.0);
    } else {
      QCOMPARE(got.join(','), rows);
      QCOMPARE(w->dxDBGrid1->footerText("dwmc"), QString::number(got.size()));
    }
    // 全部单位 and 全部商品 put every row back, the check box as it was.
    w->partner->set_all();
    w->goods->set_all();
    QCOMPARE(w->partner->box->text(), QString("全部单位"));
    QCOMPARE(w->goods->box->text(), QString("全部商品"));
    QCOMPARE(w->list.rowCount(), mode == "jc" ? 2 : nonzero ? 4 : 6);
  }

  // The list by name: its caption and quantity title by mode, the boxes back
  // to all and the check box as left; the goods picker opens on the goods
  // held; 往来明细 goes through the period picker (cancelled: nothing) to the
  // row's ledger; 查看单据 there opens the row's document in mode 3; both print
  // with their keys and variables.
  void windows() {
    ledgers::register_windows();
    QStringList pickedGoods;
    register_window_show("Tspbmcx", [&] {
      pickedGoods << para1 + "|" + para2;
      result1 = "G1";
      result2 = "螺丝";
      result_flag = 2;
    });
    int picked = 0;
    register_window_show("Txzrq", [&] {
      ++picked;
      result1 = "2026-03-01";
      result2 = "2026-03-31";
      result_flag = picked == 1 ? 0 : 2;
    });
    qint64 opened = 0;
    int openedMode = 0;
    register_document_window(18, [&] {
      opened = open_id;
      openedMode = open_mode;
    });
    print_right = true;
    Tjjjccx* list = shell::window<Tjjjccx>();
    list->CheckBox1->setChecked(true);
    para1 = "jj";
    test::ModalScript script;
    bool ledgerShown = false;
    script.on("Tjjjccx", [&](QWidget*) {
      QCOMPARE(list->windowTitle(), QString("借进商品查询"));
      QCOMPARE(list->list.headerData(4, Qt::Horizontal).toString(), QString("借进数量"));
      QVERIFY(list->CheckBox1->isChecked());
      QCOMPARE(list->list.rowCount(), 4);
      list->goods->pick();
      list->goods->pick();
      QCOMPARE(pickedGoods, QStringList({"|", "|G1"}));
      QCOMPARE(list->list.rowCount(), 3);
      list->select_row(0);
      list->Button1->click();  // the picker cancelled
      QCOMPARE(picked, 1);
      QVERIFY(!ledgerShown);
      QTest::keyClick(list->dxDBGrid1, Qt::Key_Return);
      QCOMPARE(picked, 2);
      QVERIFY(ledgerShown);
      QCOMPARE(list->focusWidget(), static_cast<QWidget*>(list->dxDBGrid1));
      list->Button2->click();
      list->Button3->click();
    });
    script.on("Tjjjcmxz", [&](QWidget* d) {
      ledgerShown = true;
      auto* l = static_cast<Tjjjcmxz*>(d);
      QCOMPARE(para5, QString("jj"));
      QCOMPARE(l->Label1->text(), QString("单位：甲公司"));
      QCOMPARE(l->Label2->text(), QString("期初数量：12"));
      QCOMPARE(l->list.rowCount(), 6);
      l->select_row(1);
      l->Button2->click();
      QCOMPARE(opened, db::to_int64(l->list.value(1, "id")));
      QCOMPARE(openedMode, 3);
      QCOMPARE(sel_id, opened);
      l->Button1->click();
      l->Button3->click();
    });
    script.on("Tprintform", [&](QWidget* d) {
      QCOMPARE(print_key, QString("jjjcmxz"));
      QStringList given;
      for (int k = 0; k < print_var_count; ++k) given << print_var_names[k] + "=" + print_var_values[k];
      QCOMPARE(given, QStringList({"小标题1=单位：甲公司", "小标题2=商品：螺丝", "借进借出=借进",
                                   "期间=期间2026-03-01至2026-03-31"}));
      static_cast<QDialog*>(d)->reject();
    });
    script.on("Tprintform", [&](QWidget* d) {
      QCOMPARE(print_key, QString("jjjccx"));
      QCOMPARE(print_var_count, 1);
      QCOMPARE(print_var_names[0] + "=" + print_var_values[0], QString("借进借出=借进"));
      static_cast<QDialog*>(d)->reject();
    });
    QVERIFY(show_registered_window("Tjjjccx"));
    QVERIFY(script.done());
    QVERIFY(!script.failed());
    QVERIFY(ledgerShown);

    // Shown again, lent out: the boxes back to all, the check box kept.
    para1 = "jc";
    script.on("Tjjjccx", [&](QWidget*) {
      QCOMPARE(list->windowTitle(), QString("借出商品查询"));
      QCOMPARE(list->list.headerData(4, Qt::Horizontal).toString(), QString("借出数量"));
      QCOMPARE(list->goods->box->text(), QString("全部商品"));
      QVERIFY(list->CheckBox1->isChecked());
      QCOMPARE(list->list.rowCount(), 2);
      list->Button3->click();
    });
    QVERIFY(show_registered_window("Tjjjccx"));
    QVERIFY(script.done());
  }

  // Every statement of both windows reaches its tables through indexes.
  void indexed() {
    for (const char* mode : {"jj", "jc"}) {
      Tjjjcmxz* w = ledger(mode, "P1", "G1", "2026-03-01", "2026-03-31");
      QVariantList values;
      QString sql = w->rows_sql(values);
      QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
      values.clear();
      sql = w->movement_sql(values);
      QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
      values.clear();
      sql = w->balance_sql(values);
      QCOMPARE(test::full_scan_in_plan(c(), sql, values), QString());
    }
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the borrowed goods by
  // partner and goods item.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    ledgers::register_windows();
    para1 = "jj";
    Tjjjccx* w = shell::window<Tjjjccx>();
    w->CheckBox1->setChecked(false);
    QTimer::singleShot(0, [&] {
      QVERIFY(QTest::qWaitForWindowExposed(w));
      w->activateWindow();
      w->select_row(1);
      shots::settle(300);
      QVERIFY(shots::shoot(dir + "/Tjjjccx.png"));
      para1 = "2026-03-01";
      para2 = "2026-03-31";
      para3 = "G1";
      para4 = "P1";
      para5 = "jj";
      Tjjjcmxz* l = shell::window<Tjjjcmxz>();
      QTimer::singleShot(0, [&, l] {
        QVERIFY(QTest::qWaitForWindowExposed(l));
        l->activateWindow();
        l->select_row(0);
        shots::settle(300);
        QVERIFY(shots::shoot(dir + "/Tjjjcmxz.png"));
        l->reject();
      });
      show_registered_window("Tjjjcmxz");
      w->reject();
    });
    QVERIFY(show_registered_window("Tjjjccx"));
  }
};

TALLYRA_TEST_MAIN(BorrowedTest)
#include "dbtest_borrowed.moc"
