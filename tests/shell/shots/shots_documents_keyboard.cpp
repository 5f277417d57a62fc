// A clerk's keyboard-only pass over the document windows: the purchase
// return and order, the stock documents (requisition, overage, transfer,
// lend-out), the payment and receipt vouchers and the sales bill. For each:
// the window as it opens, Tab round the whole window and back, F4 on the
// first header field with Esc out of its picker, Enter through the header
// with codes typed, lines typed with Enter walking on, F4 and Esc on the goods
// of a blank line, a line cleared by typing over its goods code, and the
// save by its key. Run on a real display (see scripts/screenshots.sh); the
// pictures go to the folder given as argument. Prints what each step met and
// exits with the number of steps that did not land where a key should take
// them.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "masterdata/register.h"
#include "payments/register.h"
#include "payments/tfkd.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "purchase/order/tjhdd.h"
#include "purchase/register.h"
#include "purchase/return/tjhthd.h"
#include "sales/bill/txsd.h"
#include "sales/register.h"
#include "shell/dialogs/register.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/frame/goods_doc_window.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tchyk.h"
#include "stock/documents/tjjjc.h"
#include "stock/documents/tlld.h"
#include "stock/register.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

using shots::settle;

QString out;
QString current;  // the window being driven, for the messages
int faults = 0;
bool expecting = false;  // a step waits for a window of its own

QWidget* focus() { return QApplication::focusWidget(); }
QString name_of(QWidget* w) {
  if (!w) return QStringLiteral("(none)");
  if (!w->objectName().isEmpty()) return w->objectName();
  // A cell editor: named by its grid.
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (!p->objectName().isEmpty()) return p->objectName() + QStringLiteral("/editor");
  return QString::fromLatin1(w->metaObject()->className());
}

void say(const QString& what) {
  std::printf("%s: %s\n", qPrintable(current), qPrintable(what));
  std::fflush(stdout);
}
void fault(const QString& what) {
  ++faults;
  say(QStringLiteral("FAULT ") + what + QStringLiteral(" (focus on ") + name_of(focus()) + QLatin1Char(')'));
}
void shoot(const QString& step) {
  settle(250);
  shots::shoot(out + QLatin1Char('/') + current + QStringLiteral("_kb_") + step + QStringLiteral(".png"));
}

void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  if (QWidget* f = focus()) QTest::keyClick(f, Qt::Key(k), m);
  settle(80);
}
// Key by key to whatever has the focus, then Enter.
void type(const QString& text) {
  for (const QChar ch : text) QTest::keyClick(focus(), ch.toLatin1());
  key(Qt::Key_Return);
  settle(80);
}

// Runs `press`, which is to open a modal window; `inside` then acts on it
// (it must close it). False when no modal window came, or it stayed open.
bool modal(const std::function<void()>& press, const std::function<void(QWidget*)>& inside, const QString& step) {
  bool seen = false, closed = false;
  QWidget* before = QApplication::activeModalWidget();
  // Polled from whichever event loop runs: the window may open inside the
  // key press or a moment after it.
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d || d == before || !d->isActiveWindow()) return;
    poll.stop();
    seen = true;
    settle(250);
    shoot(step);
    say(step + QStringLiteral(": ") + QString::fromLatin1(d->metaObject()->className()) + QStringLiteral(" \"") +
        d->windowTitle() + QStringLiteral("\", focus on ") + name_of(focus()));
    inside(d);
    settle(200);
    closed = !d->isVisible();
    if (!closed) {
      fault(step + QStringLiteral(": the window stayed open"));
      if (auto* dlg = qobject_cast<QDialog*>(d)) dlg->reject();
      else d->close();
    }
  });
  expecting = true;
  poll.start();
  press();
  QElapsedTimer t;
  t.start();
  while (!seen && t.elapsed() < 5000) settle(50);
  settle(200);
  poll.stop();
  expecting = false;
  if (!seen) fault(step + QStringLiteral(": no window opened"));
  return seen && closed;
}

// A question or message no step waits for (a save's prompts): noted, and
// answered as a clerk would, with Enter on its default button.
void watch_boxes() {
  auto* t = new QTimer(qApp);
  t->setInterval(700);
  QObject::connect(t, &QTimer::timeout, [] {
    static QWidget* last = nullptr;
    static int n = 0;
    if (expecting) return;
    QWidget* d = QApplication::activeModalWidget();
    // A box that closed is counted afresh when it comes again.
    if (!d || !d->isActiveWindow()) {
      last = nullptr;
      return;
    }
    if (d != last) {
      last = d;
      n = 0;
    }
    if (++n < 2) return;
    QString text = d->windowTitle();
    if (auto* m = qobject_cast<QMessageBox*>(d)) text += QStringLiteral(" | ") + m->text();
    shots::shoot(out + QLatin1Char('/') + current + QStringLiteral("_kb_box.png"));
    say(QStringLiteral("box: ") + QString::fromLatin1(d->metaObject()->className()) + QStringLiteral(" ") + text +
        QStringLiteral(" -> Enter"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
    if (n > 4) {
      fault(QStringLiteral("a box Enter did not close"));
      if (auto* dlg = qobject_cast<QDialog*>(d)) dlg->reject();
    }
  });
  t->start();
}

// Tab from the current focus until it comes back: the window's Tab order.
QStringList tab_round(QWidget* w, bool back) {
  QStringList seen;
  QWidget* start = focus();
  for (int i = 0; i < 60; ++i) {
    key(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QWidget* f = focus();
    if (!f || !w->isAncestorOf(f)) {
      fault(QStringLiteral("Tab left the window"));
      break;
    }
    if (f == start) return seen;
    seen << name_of(f);
  }
  fault(QStringLiteral("Tab never came back to ") + name_of(start) + QStringLiteral(": ") + seen.join(QLatin1Char(' ')));
  return seen;
}

struct Doc {
  shell::DocWindow* w;
  QString shot;                        // picture prefix
  QHash<QString, QString> codes;       // header column -> code typed
  QList<QStringList> lines;            // goods, quantity [, price]
  bool save = true;
  int djlx = 0;
  QString amount;                      // typed into the amount box, if any
  QString table = QStringLiteral("prindx");
  QString serial;                      // serial goods typed on the line then cleared
};

// Enter through the header from the first field, typing the codes: until the
// lines (or the last field) have the focus.
void enter_header(const Doc& d) {
  QStringList walk;
  for (int i = 0; i < 16; ++i) {
    QWidget* f = focus();
    if (!f || f->objectName() == QLatin1String("DBGridEh1")) break;
    walk << name_of(f);
    QString code;
    for (auto it = d.codes.cbegin(); it != d.codes.cend(); ++it)
      if (d.w->header_control(it.key()) == f) code = it.value();
    if (auto* e = qobject_cast<QLineEdit*>(f); e && !code.isEmpty()) {
      e->selectAll();
      type(code);
    } else if (f->objectName() == QLatin1String("dxDBCurrencyEdit1") && !d.amount.isEmpty()) {
      qobject_cast<QLineEdit*>(f)->selectAll();
      type(d.amount);
    } else if (f == d.w->dxDBEdit2) {
      type(QStringLiteral("kb"));
    } else {
      key(Qt::Key_Return);
    }
    if (focus() == f) {
      fault(QStringLiteral("Enter did not move on from ") + name_of(f));
      key(Qt::Key_Tab);
    }
  }
  walk << name_of(focus());
  say(QStringLiteral("Enter through the header: ") + walk.join(QStringLiteral(" > ")));
}

void drive(Doc& d) {
  shell::DocWindow* w = d.w;
  current = d.shot;
  w->setGeometry(0, 40, 1500, 760);
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return fault(QStringLiteral("not shown"));
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) fault(QStringLiteral("not active"));
  settle(300);
  shoot(QStringLiteral("open"));
  QWidget* first = focus();
  say(QStringLiteral("opens with the focus on ") + name_of(first));

  say(QStringLiteral("Tab: ") + tab_round(w, false).join(QLatin1Char(' ')));
  say(QStringLiteral("Shift+Tab: ") + tab_round(w, true).join(QLatin1Char(' ')));

  // F4 on the first field opens its picker; Esc leaves it.
  if (qobject_cast<ui::ButtonEdit*>(first)) {
    modal([] { key(Qt::Key_F4); }, [](QWidget*) { key(Qt::Key_Escape); }, QStringLiteral("header_picker"));
    if (focus() != first) fault(QStringLiteral("Esc out of the picker did not come back to ") + name_of(first));
  }

  enter_header(d);
  auto* g = dynamic_cast<shell::GoodsDocWindow*>(w);
  if (g) {
    if (focus() != g->DBGridEh1) {
      fault(QStringLiteral("Enter never reached the lines"));
      g->DBGridEh1->setFocus();
      settle(100);
    }
    if (g->lines->current_field() != QLatin1String("spbm")) fault(QStringLiteral("the lines start off the goods code"));
    for (const QStringList& line : d.lines) {
      const int row = g->lines->current_row();
      for (const QString& v : line) type(v);
      for (int i = 0; i < 30 && g->lines->current_row() == row; ++i) key(Qt::Key_Return);
      if (g->lines->current_row() != row + 1) fault(QStringLiteral("Enter did not reach the next line"));
    }
    // Tab out of a cell being typed in: where the focus goes.
    {
      const int back = g->lines->current_row();
      g->lines->set_current(0, d.lines.first().at(1).isEmpty() ? QStringLiteral("spbm") : QStringLiteral("sl"));
      for (const QChar ch : d.lines.first().at(1)) QTest::keyClick(focus(), ch.toLatin1());
      key(Qt::Key_Tab);
      say(QStringLiteral("Tab from a quantity being typed: focus on %1, line %2 %3")
              .arg(name_of(focus()))
              .arg(g->lines->current_row() + 1)
              .arg(g->lines->current_field()));
      if (!g->DBGridEh1->isAncestorOf(focus()) && focus() != g->DBGridEh1) g->DBGridEh1->setFocus();
      if (focus() != g->DBGridEh1) key(Qt::Key_Escape);
      g->lines->set_current(back, QStringLiteral("spbm"));
      settle(100);
    }
    // F4 on the goods of the blank line: the goods picker, left with Esc.
    modal([] { key(Qt::Key_F4); }, [](QWidget*) { key(Qt::Key_Escape); }, QStringLiteral("goods_picker"));
    if (focus() != g->DBGridEh1) fault(QStringLiteral("Esc out of the goods picker did not come back to the lines"));
    // A third line, then cleared: Backspace on its code starts editing and
    // empties it, Enter confirms; the picker the empty code opens is left
    // with Esc.
    const int row = g->lines->current_row();
    type(d.serial.isEmpty() ? d.lines.first().first() : d.serial);
    if (!d.serial.isEmpty()) {
      // Serial goods: F4 on the quantity opens the serial dialog; Esc leaves it.
      if (g->lines->current_field() != QLatin1String("sl")) fault(QStringLiteral("serial goods: not on the quantity"));
      modal([] { key(Qt::Key_F4); }, [](QWidget*) { key(Qt::Key_Escape); }, QStringLiteral("serials"));
      if (focus() != g->DBGridEh1) fault(QStringLiteral("Esc out of the serial dialog did not come back to the lines"));
    }
    key(Qt::Key_Up);
    key(Qt::Key_Home);
    if (g->lines->current_row() != row - 1 || g->lines->current_field() != QLatin1String("spbm"))
      fault(QStringLiteral("Up and Home did not reach the goods code of the line above"));
    key(Qt::Key_Down);
    if (g->lines->current_row() != row) fault(QStringLiteral("Down did not come back"));
    key(Qt::Key_Backspace);
    if (!g->DBGridEh1->isAncestorOf(focus()) || focus() == g->DBGridEh1)
      fault(QStringLiteral("Backspace on the goods code did not start editing it"));
    modal([] { key(Qt::Key_Return); }, [](QWidget*) { key(Qt::Key_Escape); }, QStringLiteral("cleared_code_picker"));
    if (g->lines->is_goods(row)) fault(QStringLiteral("clearing the goods code left the line"));
    say(QStringLiteral("after clearing a line the focus is on ") + name_of(focus()));
    if (focus() != g->DBGridEh1 && w->isAncestorOf(focus()) && focus()->parentWidget() != g->DBGridEh1->viewport())
      say(QStringLiteral("(Tab from the cleared cell left the lines)"));
    int goods = 0;
    for (int r = 0; r < g->ADOQuery2.rowCount(); ++r) goods += g->lines->is_goods(r) ? 1 : 0;
    say(QStringLiteral("goods lines: %1 of %2 rows").arg(goods).arg(g->ADOQuery2.rowCount()));
    if (goods != d.lines.size()) fault(QStringLiteral("the lines typed are not the lines held"));
    g->DBGridEh1->setFocus();
  }
  if (auto* v = dynamic_cast<payments::VoucherWindow*>(w)) {
    // 自动分配 by Tab and Enter: the amount spread over the open documents.
    for (int i = 0; i < 40 && focus() != v->BitBtn4; ++i) key(Qt::Key_Tab);
    if (focus() != v->BitBtn4) fault(QStringLiteral("Tab never reached 自动分配"));
    key(Qt::Key_Return);
    say(QStringLiteral("after 自动分配 the first line settles %1").arg(v->ADOQuery2.number(0, QStringLiteral("jsje"))));
    // Back in the lines: an amount typed over the first line's, then F4
    // opens the settled document, left with Esc.
    for (int i = 0; i < 40 && focus() != v->DBGridEh1; ++i) key(Qt::Key_Tab);
    if (focus() != v->DBGridEh1) fault(QStringLiteral("Tab never came back to the lines"));
    v->DBGridEh1->setCurrentIndex(v->DBGridEh1->model()->index(0, v->DBGridEh1->fieldColumn(QStringLiteral("jsje"))));
    type(QStringLiteral("60"));
    say(QStringLiteral("typed 60 on the first line: it settles %1, focus on %2 line %3")
            .arg(v->ADOQuery2.number(0, QStringLiteral("jsje")))
            .arg(name_of(focus()))
            .arg(v->DBGridEh1->currentIndex().row() + 1));
    v->DBGridEh1->setCurrentIndex(v->DBGridEh1->model()->index(0, v->DBGridEh1->fieldColumn(QStringLiteral("jsje"))));
    modal([] { key(Qt::Key_F4); }, [](QWidget*) { key(Qt::Key_Escape); }, QStringLiteral("settled_document"));
    if (focus() != v->DBGridEh1) fault(QStringLiteral("Esc out of the settled document did not come back to the lines"));
  }
  shoot(QStringLiteral("entered"));

  if (d.save) {
    const auto count = [&] {
      return db::to_int64(
          account_db().scalar(QStringLiteral("select count(*) from %1 where djlx=?").arg(d.table), {d.djlx}));
    };
    const qint64 before = count();
    QPushButton* save = w->button(shell::DocButton::Save);
    const QString caption = save ? save->text() : QString();
    // The button's key: F11 where it says so, else its Alt letter.
    if (caption.contains(QLatin1String("F11"))) key(Qt::Key_F11);
    else if (const int amp = caption.indexOf(QLatin1Char('&')); amp >= 0)
      key(caption.at(amp + 1).toUpper().unicode(), Qt::AltModifier);
    else if (save) {
      // No key of its own: Tab to it, then Enter, then Space.
      for (int i = 0; i < 40 && focus() != save; ++i) key(Qt::Key_Tab);
      if (focus() != save) fault(QStringLiteral("Tab never reached ") + caption);
      key(Qt::Key_Return);
      settle(300);
      if (count() == before) {
        say(QStringLiteral("Enter on the focused ") + caption + QStringLiteral(" does nothing; Space"));
        key(Qt::Key_Space);
      }
    }
    settle(600);
    shoot(QStringLiteral("saved"));
    const qint64 after = count();
    say(QStringLiteral("saved by %1: %2 document(s)").arg(caption).arg(after - before));
    if (after != before + 1) fault(QStringLiteral("the save key saved nothing"));
  }

  // Esc closes (after a save the document is empty: no question).
  if (w->isVisible()) {
    if (d.save) key(Qt::Key_Escape);
    else
      modal([] { key(Qt::Key_Escape); }, [](QWidget*) { key(Qt::Key_Escape); }, QStringLiteral("exit_prompt"));
  }
  settle(200);
  if (w->isVisible()) {
    if (!d.save) say(QStringLiteral("stays open after the exit question was closed without a choice"));
    else fault(QStringLiteral("Esc did not close the window"));
    w->hide();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
  QDir().mkpath(out);
  // A dialog the keys failed to close would hold the script forever.
  QTimer::singleShot(300000, [] {
    shots::shoot(out + QStringLiteral("/documents_keyboard_failed.png"));
    std::fprintf(stderr, "shots_documents_keyboard: timed out in %s (focus on %s)\n", qPrintable(current),
                 qPrintable(name_of(focus())));
    std::_Exit(3);
  });

  test::AccountSet set;
  if (!set.ok() || !load_settings()) return 1;
  db::Connection& c = set.db();
  czy_id = 1;
  czy_name = QStringLiteral("管理员");
  login_date = QDateTime(QDate::currentDate(), QTime(0, 0));
  shell::set_current_rights(shell::all_rights());
  test::book_setting("okflag", true);
  sys_config.jhd_inpromptflag = false;
  c.exec("insert into wldwbm (dwbm, dwmc, dz, dh, lxr, qmys, qmyf) values "
         "('P1', '华东五金供应', '上海', '021-1', '王', 0, 2000), ('K1', '华联超市', '杭州', '0571-1', '赵', 3000, 0)");
  c.exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库'), ('C2', '二号库')");
  c.exec("insert into ygbm (ygbm, ygmc) values ('E1', '李明')");
  c.exec("insert into xjyhbm (bm, mc, qmye) values ('A1', '现金', 10000)");
  c.exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, dunitratio, cbsf, cbjj, zxjj, kcsl, kcje, isusesn) values "
         "('G1', '十字螺丝', '690001', 'M4×20', '个', 10, '加权平均法', 0.32, 0.35, 5000, 1600, 0), "
         "('G2', '镀锌垫片', '690002', 'Φ8', '个', 100, '加权平均法', 0.05, 0.06, 8000, 400, 0), "
         "('S1', '直流电机', '690009', '24V', '台', 1, '加权平均法', 118, 0, 2, 236, 1)");
  c.exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 5000), ('C1', 'G2', 8000), ('C1', 'S1', 2)");
  // An open receipt and an open sale for the vouchers to settle.
  c.exec("insert into prindx (id, rq, dwbm, djbh, djlx, zy, je, sfje, ye, hcd, hcbz, draft, zdr) values "
         "(900, '2026-11-01 00:00:00', 'P1', 'JH-OPEN', 1, '', 500, 0, 500, 0, 0, 0, '管理员'), "
         "(901, '2026-11-01 00:00:00', 'K1', 'XS-OPEN', 4, '', 800, 0, 800, 0, 0, 0, '管理员')");
  watch_boxes();
  shell::register_dialog_windows();
  masterdata::register_windows();
  purchase::register_windows();
  stock::register_windows();
  payments::register_windows();
  sales::register_windows();

  const QHash<QString, QString> partner_header{{QStringLiteral("dwbm"), QStringLiteral("P1")},
                                               {QStringLiteral("ckbm"), QStringLiteral("C1")},
                                               {QStringLiteral("jsr"), QStringLiteral("E1")},
                                               {QStringLiteral("xjyhbm"), QStringLiteral("A1")}};
  const QList<QStringList> two{{QStringLiteral("G1"), QStringLiteral("20"), QStringLiteral("0.4")},
                               {QStringLiteral("G2"), QStringLiteral("100"), QStringLiteral("0.06")}};
  const QList<QStringList> counted{{QStringLiteral("G1"), QStringLiteral("20")},
                                   {QStringLiteral("G2"), QStringLiteral("100")}};

  open_id = 0;
  from_draft = 0;
  const auto window = [](int kind, auto* w) {
    para1 = QString::number(kind);
    open_mode = 1;
    return w;
  };

  QList<Doc> docs;
  docs << Doc{window(2, shell::window<Tjhthd>()), QStringLiteral("tjhthd"), partner_header, two, true, 2};
  docs << Doc{window(100, shell::window<Tjhdd>()), QStringLiteral("tjhdd"), partner_header, two, true, 1, {},
              QStringLiteral("prindxdd")};
  docs << Doc{window(9, shell::window<Tlld>()), QStringLiteral("tlld_requisition"), partner_header, counted, true, 9,
              {}, QStringLiteral("prindx"), QStringLiteral("S1")};
  docs << Doc{window(13, shell::window<Tlld>()), QStringLiteral("tlld_overage"), partner_header, two, true, 13,
              {}, QStringLiteral("prindx"), QStringLiteral("S1")};
  auto transfer = partner_header;
  transfer.insert(QStringLiteral("ckbm2"), QStringLiteral("C2"));
  docs << Doc{window(14, shell::window<Tchyk>()), QStringLiteral("tchyk_transfer"), transfer, counted, true, 14};
  docs << Doc{window(19, shell::window<Tjjjc>()), QStringLiteral("tjjjc_lend_out"), partner_header, counted, true, 19};
  docs << Doc{window(3, shell::window<Tfkd>()), QStringLiteral("tfkd"), partner_header, {}, true, 3, QStringLiteral("100")};
  auto customer = partner_header;
  customer.insert(QStringLiteral("dwbm"), QStringLiteral("K1"));
  docs << Doc{window(6, shell::window<Tskd>()), QStringLiteral("tskd"), customer, {}, true, 6, QStringLiteral("100")};
  docs << Doc{window(4, shell::window<Txsd>()), QStringLiteral("txsd"), customer, two, false, 4};
  for (Doc& d : docs) {
    // Each window is set for its own kind as it is shown.
    para1 = QString::number(d.table == QLatin1String("prindxdd") ? 100 : d.djlx);
    open_mode = 1;
    drive(d);
  }
  std::printf("documents by keyboard: %d fault(s)\n", faults);
  return faults;
}
