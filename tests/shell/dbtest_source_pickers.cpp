// The source-document pickers: what each offers, in which order, what a
// choice returns, the date range of Tdjyy, 查看单据 and the callers' wrapper.
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/dialogs/pick_source.h"
#include "shell/dialogs/register.h"
#include "shell/dialogs/source_pickers.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/shell/shots/shots.h"

namespace {

// Tests three picker dialogs handled through SourcePicker, over one set of orders and documents
// seeded afresh by init. Kind and partner go in through the globals para1 and para2, and a choice
// comes back through result_flag, open_id and result1. Tests therefore put marker values such as 7
// or "before" into the globals first, so that a value the dialog wrote can be told from one it
// left alone. The pick_source tests run the same exchange through the wrapper that callers use.
struct Doc {
  qint64 id;
  int kind;
  const char* partner;
  const char* rq;
  // These defaults describe a posted document that was not reversed. Seed rows override them by
  // position, so {25, ..., 1, 1} sets hcd and hcbz and leaves draft at 0 and ifcheck at "t".
  int hcd = 0, hcbz = 0, draft = 0;
  const char* ifcheck = "t";
};

// Names other than the first two yield Twtfhyy, so a new picker needs its own branch here.
std::unique_ptr<SourcePicker> make_picker(const QString& name) {
  if (name == "Tddyy") return std::make_unique<Tddyy>();
  if (name == "Tdjyy") return std::make_unique<Tdjyy>();
  return std::make_unique<Twtfhyy>();
}

// Empty rows that follow the real ones, whatever their number: four receipts in Tdjyy make 4 + 12
// = 16 rows. Tests rely on this to find a filler row by index.
int fillers(const QString& name) { return name == "Tdjyy" ? 12 : 14; }

}  // namespace

class SourcePickersTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // The bound values follow the placeholders, not the parameters: jsr comes before wcbz. The
  // number is built from the id, so order 12 is JHD-12.
  void order(qint64 id, int kind, const char* partner, int wcbz, const char* jsr) {
    c().exec("insert into prindxdd (id, rq, djbh, dwbm, jsr, jhrq, wcbz, zy, je, djlx) "
             "values (?, '2026-06-01 00:00:00', ?, ?, ?, '2026-06-20 00:00:00', ?, '订货', 120.5, ?)",
             {id, QString("JHD-%1").arg(id), partner, jsr, wcbz, kind});
  }
  void document(const Doc& d) {
    c().exec("insert into prindx (id, rq, djbh, djlx, dwbm, jsr, zy, je, ye, ckbm, hcd, hcbz, draft, ifcheck) "
             "values (?, ?, ?, ?, ?, 'E1', '备注', 300, 100.25, '01', ?, ?, ?, ?)",
             {d.id, d.rq, QString("DJ-%1").arg(d.id), d.kind, d.partner, d.hcd, d.hcbz, d.draft, d.ifcheck});
  }
  // Filler rows read as id 0 and are skipped. The ids keep their row order, so comparing with
  // "11,12" checks the sorting as well as the contents.
  static QString ids(const SourcePicker& p) {
    QStringList out;
    for (int r = 0; r < p.ADOQuery1.rowCount(); ++r) {
      const qint64 id = db::to_int64(p.ADOQuery1.value(r, "id"));
      if (id != 0) out << QString::number(id);
    }
    return out.join(',');
  }
  // Kind and partner have to be set before show(), because the list is filled from them. The 7 is
  // neither of the flags a picker returns, 2 for a choice and 0 for none.
  static void show(SourcePicker& p, const QString& kind, const QString& partner) {
    para1 = kind;
    para2 = partner;
    result_flag = 7;
    p.show();
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // The login date sets the default range of Tdjyy: it ends on that day and starts 30 days
    // earlier, 2026-05-31. The seed dates below sit on and just beyond these two ends.
    login_date = QDateTime(QDate(2026, 6, 30), QTime(9, 30));
    c().exec("insert into ygbm (ygbm, ygmc) values ('E1', '张三')");
    c().exec("insert into ckbm (ckbm, ckmc) values ('01', '一号库')");
    // Inserted out of id order: the lists must come in id order anyway.
    order(12, 1, "P1", 0, "E1");
    // This code has no row in ygbm. The order must still be listed, with an empty employee name,
    // so the lookup must not drop orders without a match.
    order(11, 1, "P1", 0, "NOBODY");
    order(13, 1, "P1", 1, "E1");  // finished
    order(14, 2, "P1", 0, "E1");  // a sales order
    order(15, 1, "P2", 0, "E1");  // another partner
    // Purchase receipts (1) and sales bills (4); the default range is
    // 2026-05-31 to 2026-06-30.
    document({22, 1, "P1", "2026-06-30 00:00:00"});  // last day
    document({21, 1, "P1", "2026-05-31 00:00:00"});  // first day
    // The range must take in the whole last day: this receipt at 10:15 belongs to it, while
    // document 30, at midnight of the next day, does not.
    document({20, 1, "P1", "2026-06-30 10:15:00"});  // last day, with a time
    document({23, 1, "P1", "2026-05-30 00:00:00"});  // a day before the range
    document({30, 1, "P1", "2026-07-01 00:00:00"});  // a day after it
    document({24, 1, "P1", "2026-06-10 00:00:00", 0, 1});                // reversed
    document({25, 1, "P1", "2026-06-10 00:00:00", 1, 1});                // reversal copy
    document({26, 1, "P1", "2026-06-10 00:00:00", 0, 0, 1, "f"});        // draft
    document({27, 1, "P1", "2026-06-10 00:00:00", 0, 0, 3, "f"});        // pending
    document({28, 1, "P1", "2026-06-11 00:00:00", 0, 0, 0, "j"});        // posted, movement deferred
    document({29, 4, "P1", "2026-06-12 00:00:00"});                      // a sales bill
    document({31, 1, "P2", "2026-06-12 00:00:00"});                      // another partner
    // Consignment dispatches (28).
    document({46, 28, "P1", "2026-03-01 00:00:00"});
    document({41, 28, "P1", "2025-01-01 00:00:00"});  // dates do not matter here
    document({42, 28, "P1", "2026-03-02 00:00:00", 0, 0, 1, "f"});  // draft
    document({43, 28, "P1", "2026-03-03 00:00:00", 0, 1});          // reversed
    document({44, 28, "P1", "2026-03-04 00:00:00", 1, 1});          // reversal copy
    document({45, 28, "P1", "2026-03-05 00:00:00", 0, 0, 3, "f"});  // pending
    document({47, 28, "P2", "2026-03-06 00:00:00"});
  }
  void cleanup() {
    // Windows registered by one test must be gone before the next: the fake in view() holds
    // references to that test's local variables, and view_without_the_window needs Tjhdd to be
    // unregistered.
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  void offers_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("offered");
    QTest::newRow("open purchase orders") << "Tddyy" << "1" << "P1" << "11,12";
    QTest::newRow("open sales orders") << "Tddyy" << "2" << "P1" << "14";
    QTest::newRow("no open orders") << "Tddyy" << "2" << "P2" << "";
    // Of P1's receipts, 23 and 30 fall outside the dates, 24 and 25 belong to a reversal, 26 is a
    // draft and 27 is pending. 28 stays in, although its ifcheck is "j" and not "t".
    QTest::newRow("receipts in range") << "Tdjyy" << "1" << "P1" << "20,21,22,28";
    QTest::newRow("sales bills") << "Tdjyy" << "4" << "P1" << "29";
    QTest::newRow("no receipts") << "Tdjyy" << "1" << "P9" << "";
    QTest::newRow("dispatches that stand") << "Twtfhyy" << "28" << "P1" << "41,46";
    QTest::newRow("other partner's dispatches") << "Twtfhyy" << "28" << "P2" << "47";
  }
  void offers() {
    QFETCH(QString, picker);
    QFETCH(QString, kind);
    QFETCH(QString, partner);
    QFETCH(QString, offered);
    auto p = make_picker(picker);
    show(*p, kind, partner);
    QCOMPARE(p->windowTitle(), QStringLiteral("单据引用"));
    QCOMPARE(ids(*p), offered);
    // An empty text has no comma but would still count as 1, hence the separate case for 0.
    const int real = offered.isEmpty() ? 0 : offered.count(',') + 1;
    QCOMPARE(p->ADOQuery1.rowCount(), real + fillers(picker));
    for (int r = real; r < p->ADOQuery1.rowCount(); ++r) {
      // A filler shows a blank amount, not 0, and its id reads as 0, which is how the tests
      // recognise it.
      QCOMPARE(db::to_int64(p->ADOQuery1.value(r, "id")), 0);
      QCOMPARE(p->DBGrid1->cellText(r, "je"), QString());
    }
    // The first row is current right after opening, even when the list holds nothing but fillers.
    QCOMPARE(p->current_row(), 0);
    QCOMPARE(p->DBGrid1->currentIndex().row(), 0);
  }

  // Long document numbers differ only at their end: the column shows them whole.
  void numbers_show_whole_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<qint64>("id");
    QTest::newRow("orders") << "Tddyy" << "1" << "prindxdd" << qint64(12);
    QTest::newRow("receipts") << "Tdjyy" << "1" << "prindx" << qint64(22);
    QTest::newRow("dispatches") << "Twtfhyy" << "28" << "prindx" << qint64(46);
  }
  void numbers_show_whole() {
    QFETCH(QString, picker);
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(qint64, id);
    const QString number = QStringLiteral("JH-2026-12-100000001");
    // The long number has to be stored before the picker loads its list. The table name is put
    // into the text because a placeholder can stand for a value but not for a table.
    c().exec(QString("update %1 set djbh=? where id=?").arg(table), {number, id});
    auto p = make_picker(picker);
    show(*p, kind, "P1");
    const int column = p->DBGrid1->fieldColumn("djbh");
    // horizontalAdvance measures the text alone, so the column must be strictly wider than that.
    QVERIFY(p->DBGrid1->columnWidth(column) > p->DBGrid1->fontMetrics().horizontalAdvance(number));
  }

  void columns_show_names_and_dates() {
    Tddyy dd;
    show(dd, "1", "P1");
    // Row 0 is order 11 with the unknown employee, row 1 is order 12 with E1.
    QCOMPARE(dd.DBGrid1->cellText(0, "jsrmc"), QString());  // no such employee
    QCOMPARE(dd.DBGrid1->cellText(1, "jsrmc"), QStringLiteral("张三"));
    QCOMPARE(dd.DBGrid1->cellText(1, "rq"), QStringLiteral("2026-06-01"));
    QCOMPARE(dd.DBGrid1->cellText(1, "jhrq"), QStringLiteral("2026-06-20"));
    QCOMPARE(dd.DBGrid1->cellText(1, "je"), QStringLiteral("120.5"));
    QVERIFY(dd.BitBtn3);
    Tdjyy dj;
    show(dj, "1", "P1");
    QCOMPARE(dj.DBGrid1->cellText(0, "ckmc"), QStringLiteral("一号库"));
    QCOMPARE(dj.DBGrid1->cellText(0, "ye"), QStringLiteral("100.25"));
    // Row 0 is receipt 20, stored with the time 10:15; the column shows the date alone.
    QCOMPARE(dj.DBGrid1->cellText(0, "rq"), QStringLiteral("2026-06-30"));
    Twtfhyy wt;
    show(wt, "28", "P1");
    // 交货日期 shows the dispatch date.
    QCOMPARE(wt.DBGrid1->cellText(0, "jhrq"), QStringLiteral("2025-01-01"));
    QCOMPARE(wt.DBGrid1->cellText(0, "jsrmc"), QStringLiteral("张三"));
    // This picker has no 查看单据 button, so BitBtn3 is null here and the view tests cover the other
    // two pickers.
    QVERIFY(!wt.BitBtn3);
  }

  void choosing_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("flag");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("djbh");
    QTest::newRow("order, 确定") << "Tddyy" << "1" << "ok" << 1 << 2 << qint64(12) << "JHD-12";
    QTest::newRow("order, Enter") << "Tddyy" << "1" << "enter" << 0 << 2 << qint64(11) << "JHD-11";
    // Orders 11 and 12 fill rows 0 and 1, so row 2 is the first filler. Confirming it ends like
    // 取消: flag 0, with open_id and result1 untouched.
    QTest::newRow("order, filler") << "Tddyy" << "1" << "ok" << 2 << 0 << qint64(-1) << "before";
    QTest::newRow("order, 取消") << "Tddyy" << "1" << "cancel" << 0 << 0 << qint64(-1) << "before";
    QTest::newRow("sales orders, filler") << "Tddyy" << "2" << "ok" << 5 << 0 << qint64(-1) << "before";
    QTest::newRow("receipt, double click") << "Tdjyy" << "1" << "double" << 2 << 2 << qint64(22) << "DJ-22";
    QTest::newRow("receipt, 确定") << "Tdjyy" << "1" << "ok" << 3 << 2 << qint64(28) << "DJ-28";
    // Four receipts take rows 0 to 3 and fillers run on to row 15, so row 11 is a filler.
    QTest::newRow("receipt, filler Enter") << "Tdjyy" << "1" << "enter" << 11 << 0 << qint64(-1) << "before";
    QTest::newRow("receipt, Esc") << "Tdjyy" << "1" << "escape" << 0 << 0 << qint64(-1) << "before";
    QTest::newRow("dispatch, 确定") << "Twtfhyy" << "28" << "ok" << 1 << 2 << qint64(46) << "DJ-46";
    QTest::newRow("dispatch, filler") << "Twtfhyy" << "28" << "double" << 13 << 0 << qint64(-1) << "before";
    QTest::newRow("dispatch, 取消") << "Twtfhyy" << "28" << "cancel" << 1 << 0 << qint64(-1) << "before";
  }
  void choosing() {
    QFETCH(QString, picker);
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(int, flag);
    QFETCH(qint64, id);
    QFETCH(QString, djbh);
    auto p = make_picker(picker);
    show(*p, kind, "P1");
    // Set after show() and before the action, so the values checked below can only come from the
    // choice. A picker closed without one must leave both as they are.
    open_id = -1;
    result1 = "before";
    p->select_row(row);
    if (action == "ok") {
      p->BitBtn1->click();
    } else if (action == "cancel") {
      p->BitBtn2->click();
    } else if (action == "enter") {
      QTest::keyClick(p->DBGrid1, Qt::Key_Return);
    } else if (action == "escape") {
      QTest::keyClick(p->DBGrid1, Qt::Key_Escape);
    } else {
      // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to
      // the grid itself.
      QWidget* vp = p->DBGrid1->viewport();
      const QPoint at = p->DBGrid1->visualRect(p->DBGrid1->model()->index(row, 1)).center();
      QTest::mouseClick(vp, Qt::LeftButton, {}, at);
      QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
    }
    QCOMPARE(result_flag, flag);
    QCOMPARE(open_id, id);
    QCOMPARE(result1, djbh);
    QVERIFY(!p->isVisible());
    QCOMPARE(p->ADOQuery1.rowCount(), 0);  // the list is closed
  }

  void dates_bound_the_receipts() {
    Tdjyy d;
    show(d, "1", "P1");
    QCOMPARE(d.DateEdit1->text(), QStringLiteral("2026-05-31"));
    QCOMPARE(d.DateEdit2->text(), QStringLiteral("2026-06-30"));
    // A narrower range, searched with the button; both ends count.
    d.DateEdit1->setText("2026-06-10");
    d.DateEdit2->setText("2026-06-11");
    d.SpeedButton1->click();
    // 24 to 27 also lie in this range, on 10 June, but are reversed, draft or pending. 28 is dated
    // 11 June, which shows that the end date counts.
    QCOMPARE(ids(d), QStringLiteral("28"));
    d.DateEdit2->setText("2026-07-01");
    d.SpeedButton1->click();
    // Moving the end to 1 July brings in 30, while 21, dated 31 May, stays out because of the
    // later start.
    QCOMPARE(ids(d), QStringLiteral("20,22,28,30"));
    // The dates stay for the next use, even with another login date.
    d.reject();
    login_date = QDateTime(QDate(2026, 8, 1), QTime(0, 0));
    show(d, "1", "P1");
    QCOMPARE(d.DateEdit1->text(), QStringLiteral("2026-06-10"));
    QCOMPARE(ids(d), QStringLiteral("20,22,28,30"));
    // A cleared box gets its default back when it is left.
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.DateEdit1->setFocus();
    d.DateEdit1->clear();
    d.DateEdit2->setFocus();
    // 30 days before the login date of 1 August. The default is worked out from the login date at
    // this moment, not from the one at the first show.
    QCOMPARE(d.DateEdit1->text(), QStringLiteral("2026-07-02"));
    d.DateEdit2->clear();
    d.SpeedButton1->setFocus();
    QCOMPARE(d.DateEdit2->text(), QStringLiteral("2026-08-01"));
    // An impossible date searches with the default too.
    d.DateEdit1->setText("2026-06-30");
    d.DateEdit2->setText("2026-13-01");
    d.SpeedButton1->click();
    QCOMPARE(d.DateEdit2->text(), QStringLiteral("2026-08-01"));
    // With the end back at 1 August the range starts on 30 June: 20 and 22 are from that day and
    // 30 from the day after, while 28 is too early.
    QCOMPARE(ids(d), QStringLiteral("20,22,30"));
  }

  void view_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("window");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("para");  // para1 as the viewed window sees it
    QTest::newRow("purchase order") << "Tddyy" << "1" << 1 << "Tjhdd" << qint64(12) << "1";
    QTest::newRow("sales order") << "Tddyy" << "2" << 0 << "Txsdd" << qint64(14) << "2";
    QTest::newRow("purchase receipt") << "Tdjyy" << "1" << 0 << "Tjhd" << qint64(20) << "1";
    QTest::newRow("sales bill") << "Tdjyy" << "4" << 0 << "Txsd" << qint64(29) << "4";
  }
  void view() {
    QFETCH(QString, picker);
    QFETCH(QString, kind);
    QFETCH(int, row);
    QFETCH(QString, window);
    QFETCH(qint64, id);
    QFETCH(QString, para);
    QStringList opened;
    // The fake leaves the shared state as a closing document window does.
    register_window_show(window, [&, window] {
      opened << QString("%1:%2:%3:%4").arg(window).arg(open_mode).arg(open_id).arg(para1);
      cur_djlx = "-100";
      sel_dwbm.clear();
      serial_djlx = "other";
      open_mode = 9;
    });
    auto p = make_picker(picker);
    // What the calling document window has set.
    cur_djlx = "12";
    sel_dwbm = "P1";
    serial_djlx = "jhthd";
    open_mode = 1;
    show(*p, kind, "P1");
    // A filler row views nothing.
    p->select_row(p->ADOQuery1.rowCount() - 1);
    p->BitBtn3->click();
    QVERIFY(opened.isEmpty());
    p->select_row(row);
    p->BitBtn3->click();
    QCOMPARE(opened, QStringList{QString("%1:2:%2:%3").arg(window).arg(id).arg(para)});
    QVERIFY(p->isVisible());
    // open_id is not put back: it still holds the id that was viewed. A later 确定 overwrites it
    // when a real row is chosen.
    QCOMPARE(open_id, id);
    QCOMPARE(cur_djlx, QStringLiteral("12"));
    QCOMPARE(sel_dwbm, QStringLiteral("P1"));
    QCOMPARE(serial_djlx, QStringLiteral("jhthd"));
    QCOMPARE(open_mode, 1);
    QCOMPARE(para1, kind);
    // The picker goes on as before: 确定 on another row.
    p->select_row(row == 0 ? 1 : 0);
    // Where the kind has a single document, as with sales order 14, the other row is a filler with
    // id 0 and 确定 must return flag 0. For purchase orders, row 0 holds 11 and the flag is 2.
    const qint64 other = db::to_int64(p->ADOQuery1.value(row == 0 ? 1 : 0, "id"));
    p->BitBtn1->click();
    QCOMPARE(result_flag, other ? 2 : 0);
    if (other) QCOMPARE(open_id, other);
  }

  void view_without_the_window() {
    Tddyy p;
    show(p, "1", "P1");
    p.select_row(1);
    p.BitBtn3->click();  // no Tjhdd in this program: nothing happens
    QVERIFY(p.isVisible());
    // The mode used for viewing must not linger when no window could be opened.
    QCOMPARE(open_mode, 0);
    p.BitBtn1->click();
    QCOMPARE(result_flag, 2);
    QCOMPARE(open_id, 12);
  }

  void pick_source_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");  // -1: 取消
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("djbh");
    QTest::newRow("purchase order") << int(shell::SourceKind::PurchaseOrder) << "Tddyy" << 1 << qint64(12) << "JHD-12";
    QTest::newRow("sales order") << int(shell::SourceKind::SalesOrder) << "Tddyy" << 0 << qint64(14) << "JHD-14";
    QTest::newRow("purchase receipt") << int(shell::SourceKind::PurchaseReceipt) << "Tdjyy" << 1 << qint64(21)
                                      << "DJ-21";
    QTest::newRow("sales bill") << int(shell::SourceKind::SalesBill) << "Tdjyy" << 0 << qint64(29) << "DJ-29";
    QTest::newRow("dispatch") << int(shell::SourceKind::ConsignmentDispatch) << "Twtfhyy" << 1 << qint64(46)
                              << "DJ-46";
    // P1 has one sales bill, so row 4 is a filler. The wrapper then returns no document, which the
    // data writes as id 0.
    QTest::newRow("filler") << int(shell::SourceKind::SalesBill) << "Tdjyy" << 4 << qint64(0) << "";
    QTest::newRow("cancelled") << int(shell::SourceKind::PurchaseOrder) << "Tddyy" << -1 << qint64(0) << "";
  }
  void pick_source() {
    QFETCH(int, kind);
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(qint64, id);
    QFETCH(QString, djbh);
    // pick_source needs the pickers registered; without this call it returns nothing, as the next
    // test shows.
    shell::register_dialog_windows();
    test::ModalScript script;
    // Runs while pick_source is waiting on the dialog, so the choice must be scripted before the
    // call. The cast holds because the window names in the data belong to the three SourcePicker
    // dialogs.
    script.on(window, [row](QWidget* w) {
      auto* p = static_cast<SourcePicker*>(w);
      if (row < 0) {
        p->BitBtn2->click();
        return;
      }
      p->select_row(row);
      p->BitBtn1->click();
    });
    result_flag = 7;
    const auto doc = shell::pick_source(shell::SourceKind(kind), "P1");
    QVERIFY(script.done());
    QVERIFY(!script.failed());
    QCOMPARE(doc.has_value(), id != 0);
    if (doc) {
      QCOMPARE(doc->id, id);
      QCOMPARE(doc->djbh, djbh);
    }
    QCOMPARE(result_flag, id != 0 ? 2 : 0);
    QCOMPARE(para2, QStringLiteral("P1"));
  }

  // Even without a dialog the flag must drop from 7 to 0, so a caller reading result_flag sees a
  // cancelled choice and not a stale value.
  void pick_source_without_the_picker() {
    result_flag = 7;
    QVERIFY(!shell::pick_source(shell::SourceKind::PurchaseOrder, "P1"));
    QCOMPARE(result_flag, 0);
  }

  // The lists read a partner's documents of one kind through an index.
  void lists_are_served_by_indexes() {
    // The upper value is the day after the last day wanted, matching a range that ends on 30 June.
    const QString from = db::date_text(QDate(2026, 5, 31)), to = db::date_text(QDate(2026, 7, 1));
    // The values must stay in the order of the placeholders in each list_sql(): partner, kind,
    // then the two dates for Tdjyy.
    const QList<QPair<QString, QVariantList>> statements{{Tddyy::list_sql(), {"P1", 1}},
                                                         {Tdjyy::list_sql(), {"P1", 1, from, to}},
                                                         {Twtfhyy::list_sql(), {"P1", 28}}};
    for (const auto& [sql, values] : statements) {
      // An empty text means that no full scan was found; otherwise the statement and the plan are
      // printed with the failure.
      const QString plan = test::full_scan_in_plan(c(), sql, values);
      QVERIFY2(plan.isEmpty(), qPrintable(sql + "\n" + plan));
    }
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): Tdjyy with receipts.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    // QSKIP leaves the function, so nothing below runs in a normal test run.
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    Tdjyy d;
    show(d, "1", "P1");
    d.select_row(1);
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    // Leaves the event loop time to paint the activated window before the picture is taken.
    QTest::qWait(300);
    QVERIFY(shots::shoot(dir + "/Tdjyy.png"));
  }
};

// The .moc include has to follow the class, because Q_OBJECT is used in a .cpp file and the
// generated code needs the full definition.
TALLYRA_TEST_MAIN(SourcePickersTest)
#include "dbtest_source_pickers.moc"
