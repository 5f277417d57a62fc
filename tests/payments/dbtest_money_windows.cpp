// The money document windows on the document frame: buttons per mode, a
// voucher typed, allocated and saved, the refusals before anything is
// written, the exit question, reselection, reversal, a line opening its
// document, the receipt's payment history opening a voucher beside it, the
// titles above the fields, and the cash transfer.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "payments/register.h"
#include "payments/tfkd.h"
#include "payments/tyhcq.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "purchase/receipt/tjhd.h"
#include "purchase/register.h"
#include "shell/dialogs/price_dialogs.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/frame/settlement_lines.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/payments/money_books.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/shell/shots/shots.h"

using moneytest::rows;

namespace {

template <class W>
W* open(int mode, qint64 id = 0) {
  open_mode = mode;
  open_id = id;
  W* w = shell::window<W>();
  w->show();
  // Focus moves are checked: the window takes the keyboard.
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) qWarning("window not active");
  return w;
}

void close(QDialog* w) {
  shell::ScriptedPrompter p;
  p.no();
  w->reject();
}

// A partner or account chosen by typing its code and Enter.
void choose(ui::ButtonEdit* e, const QString& code) {
  e->setFocus();
  e->setText(code);
  QTest::keyClick(e, Qt::Key_Return);
}

void type_amount(ui::NumberEdit* e, const QString& text) {
  e->setText(text);
  emit e->textEdited(text);
}

}  // namespace

class MoneyWindowsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  void doc(qint64 id, int djlx, const QString& dwbm, double je, double ye, int hcd = 0, int hcbz = 0) {
    moneytest::add_document(id, djlx, dwbm, je, ye, hcd, hcbz);
  }
  // A payment typed and saved in the window: 1000 with 50 off, allocated.
  Tfkd* saved_payment() {
    Tfkd* w = open<Tfkd>(1);
    choose(w->dxButtonEdit1, "S1");
    choose(w->dxButtonEdit4, "01");
    type_amount(w->dxDBCurrencyEdit1, "1000");
    type_amount(w->dxDBCurrencyEdit2, "50");
    w->BitBtn4->click();
    w->BitBtn2->click();
    close(w);
    return w;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 12, 12)));
    c().exec("insert into wldwbm (dwbm, dwmc, qmys, qmyf) values ('S1', '供应商一', 0, 2000), ('C1', '客户一', 3000, 0)");
    c().exec("insert into xjyhbm (bm, mc, qmye) values ('01', '现金', 10000), ('02', '银行', 500), ('03', '现金', 0)");
    doc(1, 1, "S1", 1050, 1050);
    doc(2, 2, "S1", 30, 30);
    doc(11, 4, "C1", 800, 800);
    payments::register_windows();
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    clear_document_windows();
    reset_shared_state();
    set.reset();
  }

  void buttons_per_mode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("hcd");
    QTest::addColumn<int>("hcbz");
    QTest::addColumn<bool>("right");
    // prev next save allocate reselect reverse | 已冲红 红字反冲
    QTest::addColumn<QString>("on");
    QTest::newRow("new") << 1 << 0 << 0 << true << "001100|00";
    QTest::newRow("from a query") << 2 << 0 << 0 << true << "110011|00";
    QTest::newRow("reversed") << 2 << 0 << 1 << true << "110000|10";
    QTest::newRow("reversal copy") << 2 << 1 << 1 << true << "110000|01";
    QTest::newRow("without the payment right") << 2 << 0 << 0 << false << "110000|00";
    QTest::newRow("viewed") << 3 << 0 << 0 << true << "110000|00";
  }
  void buttons_per_mode() {
    QFETCH(int, mode);
    QFETCH(int, hcd);
    QFETCH(int, hcbz);
    QFETCH(bool, right);
    QFETCH(QString, on);
    doc(20, 3, "S1", 100, 0, hcd, hcbz);
    shell::OperatorRights r = shell::all_rights();
    r.bz[4] = right;
    shell::set_current_rights(r);
    Tfkd* w = open<Tfkd>(mode, mode == 1 ? 0 : 20);
    QString got;
    for (QPushButton* b : {w->BitBtn6, w->BitBtn7, w->BitBtn2, w->BitBtn4, w->BitBtn5, w->BitBtn8})
      got += b->isEnabled() ? '1' : '0';
    got += '|';
    got += w->Label11->isVisibleTo(w) ? '1' : '0';
    got += w->Label13->isVisibleTo(w) ? '1' : '0';
    QCOMPARE(got, on);
    QCOMPARE(w->dxButtonEdit1->isReadOnly(), mode != 1);
    QCOMPARE(w->ADOQuery2.rowCount(), mode == 1 ? 10 : 11);
    close(w);
    QCOMPARE(cur_djlx, QStringLiteral("-100"));
  }

  // Payment 1000 with a discount of 50 against the receipt of 1050: the
  // receipt is settled, the voucher stores 950, and a blank voucher follows.
  void payment_typed_allocated_and_saved() {
    Tfkd* w = open<Tfkd>(1);
    QCOMPARE(w->header("djbh").toString(), QStringLiteral("FK-2026-12-12-1"));
    choose(w->dxButtonEdit1, "S1");
    QCOMPARE(w->ADOQuery2.rowCount(), 11);
    QCOMPARE(w->DBGridEh1->cellText(1, "ye"), QStringLiteral("-30"));
    QVERIFY(sel_dwbm.isEmpty());
    choose(w->dxButtonEdit4, "01");
    QCOMPARE(QApplication::focusWidget(), w->dxDBCurrencyEdit1);
    type_amount(w->dxDBCurrencyEdit1, "1000");
    type_amount(w->dxDBCurrencyEdit2, "50");
    w->BitBtn4->click();
    QCOMPARE(w->lines->amount(0), 1050.0);
    QCOMPARE(w->lines->amount(1), 0.0);
    // Typing over the partner and leaving the field puts it back; the lines
    // keep their amounts.
    w->dxButtonEdit1->setFocus();
    QTest::keyClicks(w->dxButtonEdit1, "x");
    w->dxButtonEdit4->setFocus();
    QCOMPARE(w->dxButtonEdit1->text(), QStringLiteral("供应商一"));
    QCOMPARE(w->lines->amount(0), 1050.0);
    w->BitBtn2->click();
    QCOMPARE(rows("select djbh, je, sfje, yhje from prindx where djlx=3"), QString("FK-2026-12-12-1|950|950|50;"));
    QCOMPARE(rows("select id, ye from prindx where id in (1, 2) order by id"), QString("1|0;2|30;"));
    QCOMPARE(rows("select hh, djid, jsje from fkd"), QString("1|1|1050;"));
    QCOMPARE(rows("select je from prindx where djlx=21"), QString("-50;"));
    QCOMPARE(w->mode(), 1);
    QVERIFY(w->dxButtonEdit1->text().isEmpty());
    QCOMPARE(w->ADOQuery2.rowCount(), 10);
    QCOMPARE(w->header("djbh").toString(), QStringLiteral("FK-2026-12-12-2"));
    close(w);
  }

  // Another workstation settled the receipt after this window listed it:
  // the save is refused with its message, nothing is written, and the open
  // documents are listed again as they now stand, to be allocated anew.
  void settled_elsewhere_meanwhile() {
    Tfkd* w = open<Tfkd>(1);
    choose(w->dxButtonEdit1, "S1");
    choose(w->dxButtonEdit4, "01");
    type_amount(w->dxDBCurrencyEdit1, "1000");
    w->BitBtn4->click();
    QCOMPARE(w->lines->amount(0), 1030.0);
    {
      const std::unique_ptr<db::Connection> other = set->second_connection("other");
      db::Transaction t(*other);
      other->lockTable("prindx");
      other->exec("update prindx set ye=ye-1000 where id=1");
      t.commit();
    }
    const QString before = test::database_text(c());
    {
      shell::ScriptedPrompter p;
      w->BitBtn2->click();
      QCOMPARE(p.messages(), QStringList{payments::kBalanceChanged});
    }
    QCOMPARE(test::database_text(c()), before);
    QCOMPARE(w->mode(), 1);
    QCOMPARE(w->lines->item(0).ye, 50.0);
    QCOMPARE(w->lines->amount(0), 0.0);
    QCOMPARE(w->DBGridEh1->cellText(0, "ye"), QStringLiteral("50"));
    // Allocated again on what is open now, it is saved: the 50 left, and
    // the return given back.
    w->BitBtn4->click();
    w->BitBtn2->click();
    QCOMPARE(rows("select id, ye from prindx where id in (1, 2) order by id"), QString("1|0;2|30;"));
    close(w);
  }

  // Refused in the order of the checks, with the focus on the field and
  // nothing written.
  void refused_before_anything_is_written_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("fill");  // partner|account|amount (Tyhcq: from|to|amount)
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("payment of 0") << "Tfkd" << "S1|01|0" << true << "付款金额不能为0。  " << "dxDBCurrencyEdit1";
    QTest::newRow("no account") << "Tfkd" << "S1||100" << true << "付款账户不能为空。  " << "dxButtonEdit4";
    QTest::newRow("receipt with no account") << "Tskd" << "C1||100" << true << "付款账户不能为空。  " << "dxButtonEdit4";
    QTest::newRow("books not opened") << "Tfkd" << "S1|01|100" << false << "系统处于期初建帐状态，不能过帐，请先开帐" << "";
    QTest::newRow("no source account") << "Tyhcq" << "||100" << true << "取款账户不能为空。  " << "dxButtonEdit3";
    QTest::newRow("no target account") << "Tyhcq" << "01||100" << true << "存款账户不能为空。  " << "dxButtonEdit4";
    QTest::newRow("two accounts of one name") << "Tyhcq" << "01|03|100" << true << "账户不能一样。  " << "dxButtonEdit3";
    QTest::newRow("amount 0") << "Tyhcq" << "01|02|0" << true << "账户金额不能小于等于0。  " << "dxDBCurrencyEdit1";
    QTest::newRow("transfer, books not opened") << "Tyhcq" << "01|02|100" << false
                                               << "系统处于期初建帐状态，不能过帐，请先开帐" << "";
  }
  void refused_before_anything_is_written() {
    QFETCH(QString, window);
    QFETCH(QString, fill);
    QFETCH(bool, opened);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    test::book_setting("okflag", opened);
    const QStringList f = fill.split('|');
    const QString before = test::database_text(c());
    shell::ScriptedPrompter p;
    QWidget* w = nullptr;
    if (window == "Tyhcq") {
      Tyhcq* t = open<Tyhcq>(1);
      w = t;
      if (!f[0].isEmpty()) choose(t->dxButtonEdit3, f[0]);
      if (!f[1].isEmpty()) choose(t->dxButtonEdit4, f[1]);
      type_amount(t->dxDBCurrencyEdit1, f[2]);
      t->BitBtn2->click();
    } else {
      payments::VoucherWindow* v = window == "Tfkd" ? static_cast<payments::VoucherWindow*>(open<Tfkd>(1))
                                                    : open<Tskd>(1);
      w = v;
      choose(v->dxButtonEdit1, f[0]);
      if (!f[1].isEmpty()) choose(v->dxButtonEdit4, f[1]);
      type_amount(v->dxDBCurrencyEdit1, f[2]);
      v->BitBtn2->click();
    }
    QCOMPARE(p.messages(), QStringList{message});
    if (!focus.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(test::database_text(c()), before);
    close(static_cast<QDialog*>(w));
  }

  void exit_question_data() {
    QTest::addColumn<bool>("partner");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("vouchers");
    QTest::addColumn<bool>("esc");  // left by Esc rather than 退出
    QTest::newRow("nothing typed: closes at once") << false << true << "" << true << 0 << false;
    QTest::newRow("No: closes without saving") << true << true << "no" << true << 0 << false;
    QTest::newRow("Yes, books not opened: stays") << true << false << "yes" << false << 0 << false;
    QTest::newRow("Yes: saved and closed") << true << true << "yes" << true << 1 << false;
    // Esc, or the question closed without a choice, never drops the voucher.
    QTest::newRow("Esc, question closed: stays") << true << true << "close" << false << 0 << true;
    QTest::newRow("退出, question closed: stays") << true << true << "close" << false << 0 << false;
  }
  void exit_question() {
    QFETCH(bool, partner);
    QFETCH(bool, opened);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(int, vouchers);
    QFETCH(bool, esc);
    test::book_setting("okflag", opened);
    Tfkd* w = open<Tfkd>(1);
    if (partner) choose(w->dxButtonEdit1, "S1");
    choose(w->dxButtonEdit4, "01");
    type_amount(w->dxDBCurrencyEdit1, "100");
    {
      shell::ScriptedPrompter p;
      if (!answer.isEmpty()) p.answer(answer);
      if (esc) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      else w->BitBtn3->click();
      QCOMPARE(p.entries().isEmpty(), !partner);
    }
    QCOMPARE(!w->isVisible(), closed);
    QCOMPARE(rows("select count(*) from prindx where djlx=3"), QString("%1;").arg(vouchers));
    if (!closed) close(w);
  }

  // By keys alone: Enter from the partner visits every box in reading order
  // before the grid, where the cursor lands on the settled amount; a voucher
  // viewed from a query reaches every button, 红冲 too, by Tab.
  void keyboard() {
    Tfkd* w = open<Tfkd>(1);
    choose(w->dxButtonEdit1, "S1");
    QCOMPARE(test::name_of(QApplication::focusWidget()), QStringLiteral("dxButtonEdit2"));
    QCOMPARE(test::enter_walk(w, "DBGridEh1"),
             (QStringList{"dxButtonEdit3", "dxButtonEdit4", "dxDBCurrencyEdit1", "dxDBCurrencyEdit2",
                          "DBDateTimeEditEh1", "dxDBEdit2", "DBGridEh1"}));
    QCOMPARE(w->DBGridEh1->columnField(w->DBGridEh1->currentIndex().column()), QStringLiteral("jsje"));
    close(w);
    w = saved_payment();
    const qint64 id = db::to_int64(c().scalar("select max(id) from prindx where djlx=3"));
    w = open<Tfkd>(2, id);
    QVERIFY(w->BitBtn8->isEnabled());
    QCOMPARE(test::not_reached_by_tab(w).join(QLatin1Char(' ')), QString());
    close(w);
  }

  // 重选单据 releases what the voucher settled at once; the new allocation is
  // stored only when the exit question is answered Yes.
  void reselection_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("saved again on exit") << "yes";
    QTest::newRow("left released") << "no";
  }
  void reselection() {
    QFETCH(QString, answer);
    saved_payment();
    const QString saved = test::database_text(c());
    Tfkd* w = open<Tfkd>(2, 12);
    QCOMPARE(w->ADOQuery2.rowCount(), 12);
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->BitBtn5->click();
    }
    QCOMPARE(w->reselection, 1);
    QCOMPARE(rows("select ye from prindx where id=1"), QString("1050;"));
    QCOMPARE(rows("select count(*) from fkd"), QString("0;"));
    QCOMPARE(w->ADOQuery2.rowCount(), 11);
    QVERIFY(w->BitBtn4->isEnabled());
    QVERIFY(!w->BitBtn5->isEnabled() && !w->BitBtn8->isEnabled() && !w->BitBtn6->isEnabled());
    QVERIFY(w->dxButtonEdit1->isReadOnly());
    w->BitBtn4->click();  // the stored 950 and the 50 off, the return used in full
    QCOMPARE(w->lines->amount(0), 1030.0);
    QCOMPARE(w->lines->amount(1), -30.0);
    w->lines->type_amount(0, "1050");  // typed as the first allocation had it
    w->lines->type_amount(1, "0");
    {
      shell::ScriptedPrompter p;
      p.answer(answer);
      w->BitBtn3->click();
      QCOMPARE(p.entries().size(), 1);
    }
    QVERIFY(!w->isVisible());
    if (answer == "yes") QCOMPARE(test::database_text(c()), saved);
    else QCOMPARE(rows("select count(*) from fkd"), QString("0;"));
  }

  void reversal_in_the_window() {
    saved_payment();
    Tfkd* w = open<Tfkd>(2, 12);
    {
      shell::ScriptedPrompter p;
      p.yes();
      w->BitBtn8->click();
      QCOMPARE(p.entries().first().text, QStringLiteral("自动产生一张红冲票，是否继续？"));
    }
    QCOMPARE(return_value, QStringLiteral("hc"));
    QVERIFY(w->Label11->isVisibleTo(w));
    QVERIFY(!w->BitBtn8->isEnabled() && !w->BitBtn5->isEnabled());
    QCOMPARE(rows("select ye from prindx where id=1"), QString("1050;"));
    QCOMPARE(rows("select qmyf from wldwbm where dwbm='S1'"), QString("2000;"));
    QVERIFY(w->browse(true));  // the reversal copy
    QVERIFY(w->Label13->isVisibleTo(w));
    close(w);
  }

  // A double click on a line shows its document in view mode 2 through the
  // kind's window; the receipt voucher hands the kind in para1.
  void line_opens_its_document_data() {
    QTest::addColumn<int>("voucher");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("opened");
    QTest::newRow("payment: a purchase receipt") << 3 << "S1" << "1:2:1:";
    QTest::newRow("receipt: a sales bill") << 6 << "C1" << "4:2:11:4";
  }
  void line_opens_its_document() {
    QFETCH(int, voucher);
    QFETCH(QString, partner);
    QFETCH(QString, opened);
    QString got;
    for (int kind : {1, 4})
      register_document_window(kind, [&got, kind] { got = QString("%1:%2:%3:%4").arg(kind).arg(open_mode).arg(open_id).arg(para1); });
    payments::VoucherWindow* w = voucher == 3 ? static_cast<payments::VoucherWindow*>(open<Tfkd>(1)) : open<Tskd>(1);
    choose(w->dxButtonEdit1, partner);
    w->open_line(5);  // an empty line
    QVERIFY(got.isEmpty());
    w->open_line(0);
    QCOMPARE(got, opened);
    close(w);
  }

  // The purchase windows take their saved documents: a payment line opens the
  // receipt itself, not a note that no window serves the kind.
  void payment_line_opens_the_receipt_window() {
    purchase::register_windows();
    Tfkd* w = open<Tfkd>(1);
    choose(w->dxButtonEdit1, "S1");
    qint64 shown = 0;
    int mode = 0;
    test::ModalScript script;
    script.on("Tjhd", [&](QWidget* d) {
      auto* r = static_cast<Tjhd*>(d);
      shown = r->doc_id();
      mode = r->mode();
      shell::ScriptedPrompter p;
      p.answer("exit");
      r->reject();
    });
    shell::ScriptedPrompter p;
    w->open_line(0);
    QVERIFY(script.done());
    QCOMPARE(shown, qint64(1));
    QCOMPARE(mode, 2);
    QVERIFY(p.messages().isEmpty());
    close(w);
  }

  // 付款过程 of a saved purchase receipt: the voucher opens beside the history
  // in mode 2; when it closes the receipt keeps its kind, partner and goods.
  void payment_history_of_a_receipt_opens_the_voucher() {
    saved_payment();
    purchase::register_windows();
    shell::register_price_dialogs();
    Tjhd* r = open<Tjhd>(2, 1);
    cur_djlx = "1";
    sel_dwbm = "S1";
    sp_info.spbm = "G1";
    bool seen = false;
    test::ModalScript script;
    script.on("Tfkgc", [&](QWidget* d) {
      auto* history = static_cast<Tfkgc*>(d);
      history->open_row(0);
      Tfkd* v = shell::window<Tfkd>();
      seen = v->isVisible() && v->mode() == 2 && v->doc_id() == 12 && history->isVisible() &&
             v->dxButtonEdit1->text() == QStringLiteral("供应商一");
      v->reject();
      history->reject();
    });
    r->BitBtn4->click();
    QVERIFY(script.done());
    QVERIFY(seen);
    QCOMPARE(cur_djlx, QStringLiteral("1"));
    QCOMPARE(sel_dwbm, QStringLiteral("S1"));
    QCOMPARE(sp_info.spbm, QStringLiteral("G1"));
    QVERIFY(r->isVisible());
    QCOMPARE(r->mode(), 2);
    shell::ScriptedPrompter p;
    p.answer("exit");
    r->reject();
  }

  // Each window's title stands above its fields.
  void title_above_the_fields_data() {
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("title");
    QTest::newRow("payment") << 3 << "付  款  单";
    QTest::newRow("receipt") << 6 << "收  款  单";
    QTest::newRow("transfer") << 23 << "存现取现转账";
  }
  void title_above_the_fields() {
    QFETCH(int, djlx);
    QFETCH(QString, title);
    QDialog* w = nullptr;
    QLabel* label = nullptr;
    QWidget* first = nullptr;  // the first field
    if (djlx == 23) {
      Tyhcq* t = open<Tyhcq>(1);
      w = t;
      label = t->Label1;
      first = t->dxButtonEdit3;
    } else {
      payments::VoucherWindow* v = djlx == 3 ? static_cast<payments::VoucherWindow*>(open<Tfkd>(1)) : open<Tskd>(1);
      w = v;
      label = v->Label1;
      first = v->dxButtonEdit1;
    }
    QCOMPARE(label->text(), title);
    QVERIFY(label->isVisibleTo(w));
    QVERIFY(label->mapTo(w, QPoint(0, label->height())).y() <= first->mapTo(w, QPoint(0, 0)).y());
    close(w);
  }

  void transfer_saved_and_reversed() {
    Tyhcq* w = open<Tyhcq>(1);
    QCOMPARE(QApplication::focusWidget(), w->dxButtonEdit3);
    choose(w->dxButtonEdit3, "01");
    choose(w->dxButtonEdit4, "02");
    QCOMPARE(QApplication::focusWidget(), w->dxDBCurrencyEdit1);
    type_amount(w->dxDBCurrencyEdit1, "500");
    w->BitBtn2->click();
    QCOMPARE(rows("select bm, qmye from xjyhbm order by bm"), QString("01|9500;02|1000;03|0;"));
    QCOMPARE(rows("select djbh, xjyhbm, ckbm2, je, djgs from prindx where djlx=23"),
             QString("YX-2026-12-12-1|01|02|500|自定义;"));
    QVERIFY(w->dxButtonEdit3->text().isEmpty());
    close(w);
    // Opened from a query: reversed there.
    shell::ScriptedPrompter p;
    p.yes();
    bool reversed = false;
    test::ModalScript script;
    script.on("Tyhcq", [&](QWidget* d) {
      auto* t = static_cast<Tyhcq*>(d);
      t->BitBtn6->click();
      reversed = t->mode() == 2 && t->Label11->isVisibleTo(t) && !t->BitBtn6->isEnabled() &&
                 t->dxButtonEdit4->text() == QStringLiteral("银行");
      t->reject();
    });
    open_document(23, 2, 12);
    QVERIFY(script.done());
    QVERIFY(reversed);
    QCOMPARE(return_value, QStringLiteral("hc"));
    QCOMPARE(rows("select bm, qmye from xjyhbm order by bm"), QString("01|10000;02|500;03|0;"));
  }

  // Only with TALLYRA_SHOTS (scripts/screenshots.sh): the receipt voucher with
  // its open items allocated, and the cash transfer.
  void screenshots() {
    const QString dir = qEnvironmentVariable("TALLYRA_SHOTS");
    if (dir.isEmpty()) QSKIP("screenshots only on request");
    doc(12, 5, "C1", 100, 100);
    doc(13, 29, "C1", 200, 200);
    doc(14, 4, "C1", 450, 450);
    Tskd* w = open<Tskd>(1);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    choose(w->dxButtonEdit1, "C1");
    choose(w->dxButtonEdit4, "02");
    type_amount(w->dxDBCurrencyEdit1, "1200");
    type_amount(w->dxDBCurrencyEdit2, "20");
    w->dxDBEdit2->setText(QStringLiteral("十一月货款"));
    w->BitBtn4->click();
    shots::settle(500);
    QVERIFY(shots::shoot(dir + "/Tskd.png"));
    close(w);
    Tyhcq* t = open<Tyhcq>(1);
    QVERIFY(QTest::qWaitForWindowExposed(t));
    choose(t->dxButtonEdit3, "01");
    choose(t->dxButtonEdit4, "02");
    type_amount(t->dxDBCurrencyEdit1, "500");
    t->dxDBEdit2->setText(QStringLiteral("现金存入银行"));
    shots::settle(500);
    QVERIFY(shots::shoot(dir + "/Tyhcq.png"));
    close(t);
  }
};

TALLYRA_TEST_MAIN(MoneyWindowsTest)
#include "dbtest_money_windows.moc"
