// What the screen shows is what is saved, whatever key saves it. In every
// window family with an action that reads the boxes, a value is typed over
// the one shown and the action's key is pressed at once, the focus still in
// the box (or the cell editor still open): what is stored (or printed) is
// what was typed. A date the box refuses stops the action with the box's
// message, and nothing is saved.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <functional>

#include "payments/register.h"
#include "payments/tfkd.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "purchase/order/tjhdd.h"
#include "purchase/return/tjhthd.h"
#include "sales/order/txsdd.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/print/tprintform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tlld.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

namespace {

// A window of a family, opened new and filled to the point of saving.
struct Family {
  const char* name;
  std::function<shell::DocWindow*()> open;
  std::function<void(shell::DocWindow*)> fill;
  const char* table;  // where the header is stored
};

template <class W>
W* open_new(const char* kind = nullptr) {
  open_mode = 1;
  open_id = 0;
  if (kind) para1 = QString::fromLatin1(kind);
  W* w = shell::window<W>();
  w->show();
  w->activateWindow();
  return w;
}

void choose(shell::DocWindow* w, const char* column, const char* code) {
  shell::PickerField* f = w->picker(QLatin1String(column));
  QVERIFY2(f, column);
  f->edit()->setText(QLatin1String(code));
  QVERIFY2(f->enter(), column);
}

void goods_line(shell::DocWindow* w, double sl, double dj) {
  auto* g = static_cast<shell::GoodsDocWindow*>(w);
  g->lines->type_cell(0, "spbm", "A", true);
  g->lines->type_cell(0, "sl", QString::number(sl), true);
  if (g->DBGridEh1->fieldColumn("dj") >= 0 && !g->DBGridEh1->isColumnHidden(g->DBGridEh1->fieldColumn("dj")))
    g->lines->type_cell(0, "dj", QString::number(dj), true);
}

const QList<Family>& families() {
  static const QList<Family> f = {
      {"orders: sales order (Txsdd)", [] { return open_new<Txsdd>(); },
       [](shell::DocWindow* w) {
         choose(w, "dwbm", "C1");
         goods_line(w, 10, 3);
       },
       "prindxdd"},
      {"orders: purchase order (Tjhdd)", [] { return open_new<Tjhdd>(); },
       [](shell::DocWindow* w) {
         choose(w, "dwbm", "S1");
         goods_line(w, 10, 3);
       },
       "prindxdd"},
      {"priced goods: purchase return (Tjhthd)", [] { return open_new<Tjhthd>(); },
       [](shell::DocWindow* w) {
         choose(w, "dwbm", "S1");
         choose(w, "ckbm", "W1");
         choose(w, "xjyhbm", "01");
         goods_line(w, 10, 3);
       },
       "prindx"},
      {"stock: requisition (Tlld)", [] { return open_new<Tlld>("9"); },
       [](shell::DocWindow* w) {
         choose(w, "ckbm", "W1");
         goods_line(w, 10, 3);
       },
       "prindx"},
      {"money: payment (Tfkd)", [] { return open_new<Tfkd>(); },
       [](shell::DocWindow* w) {
         choose(w, "dwbm", "S1");
         choose(w, "xjyhbm", "01");
         auto* v = static_cast<payments::VoucherWindow*>(w);
         v->dxDBCurrencyEdit1->setText("50");
         emit v->dxDBCurrencyEdit1->textEdited("50");
       },
       "prindx"},
  };
  return f;
}

int family_index(const char* name) {
  for (int i = 0; i < families().size(); ++i)
    if (QLatin1String(families()[i].name).startsWith(QLatin1String(name))) return i;
  return -1;
}

// The box of a row: its object name in the window, or "cell" for the first
// line's quantity typed in the grid's editor.
QWidget* box_of(shell::DocWindow* w, const QString& box) {
  if (box == "cell") return static_cast<shell::GoodsDocWindow*>(w)->DBGridEh1;
  return w->findChild<QWidget*>(box);
}

// Keys pressed one after another where the focus is: "Alt+K, F11".
void press(const QString& keys) {
  for (const QString& key : keys.split(QStringLiteral(", "))) {
    const QKeySequence k(key);
    QVERIFY2(k.count() == 1, qPrintable("no key " + key));
    const QKeyCombination c = k[0];
    QTest::keyClick(QApplication::focusWidget(), c.key(), c.keyboardModifiers());
    // A button's Alt key clicks it the way a mouse would, a moment later.
    QTest::qWait(250);
  }
}

}  // namespace

class TypedThenSavedTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    sys_config.djbh_modify = false;
    shell::set_current_rights(shell::all_rights());
    stocktest::add_warehouse("W1");
    c().exec("insert into wldwbm (dwbm,dwmc,skqx,ysksx) values ('C1','客户一',0,0)");
    {
      db::Transaction t(c());
      QVERIFY(post_stock_in("A", "W1", "", 100, 2, {}));
      t.commit();
    }
    register_window_show("Tspbmcx", [] {});
    payments::register_windows();
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  // family | box | typed | keys | column stored | stored as text ("" for a
  // refusal: nothing saved, and the box's answer is said)
  void typed_value_is_saved_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("said");
    struct Row {
      const char* family;
      const char* key;
    };
    // Each family by its save key (the purchase order by both of its).
    const Row rows[] = {{"orders: sales", "Alt+A"}, {"orders: purchase", "F11"}, {"orders: purchase", "Alt+A"},
                        {"priced goods", "Alt+A"},  {"stock", "Alt+A"},          {"money", "Alt+A"}};
    for (const Row& r : rows) {
      const QString f = QLatin1String(r.family), k = QLatin1String(r.key);
      auto row = [&](const char* what, const char* box, const char* typed, const char* column, const char* stored,
                     const QString& said = {}, const QString& before = {}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3").arg(f, k, QLatin1String(what))))
            << f << QString(box) << QString(typed) << before + k << QString(column) << QString(stored) << said;
      };
      const QString range = ::text::kDateOutOfRange, part = ::text::kDateUnfinished;
      const QString stray = QStringLiteral("Alt+K, Ctrl+K, Alt+Shift+J, ");
      row("date box", "DBDateTimeEditEh1", "20261210", "rq", "2026-12-10");
      // The box holds the business date 2026-12-12.
      row("date box, a date typed over", "DBDateTimeEditEh1", "2026-12-2", "rq", "2026-12-02");
      row("date box, a date typed over with slashes", "DBDateTimeEditEh1", "2026/1/5", "rq", "2026-01-05");
      row("date box, typed in part", "DBDateTimeEditEh1", "202611", "rq", "", part);
      row("text box", "dxDBEdit2", "urgent 7", "zy", "urgent 7");
      row("text box, Alt and Ctrl keys no shortcut takes", "dxDBEdit2", "urgent 7", "zy", "urgent 7", {}, stray);
      row("date out of range refused", "DBDateTimeEditEh1", "18991231", "rq", "", range);
      if (f.startsWith("orders")) {
        row("second date box", "DBDateTimeEditEh2", "20261220", "jhrq", "2026-12-20");
        row("second date, no such day", "DBDateTimeEditEh2", "20240230", "jhrq", "", range);
        row("second date, typed in part", "DBDateTimeEditEh2", "2026-12", "jhrq", "", part);
      }
      if (f != "money") {
        row("grid cell", "cell", "7", "sl", "7");
        row("grid cell, Alt and Ctrl keys no shortcut takes", "cell", "7", "sl", "7", {}, stray);
      }
      if (f == "priced goods" || f == "money") {
        row("number box", "dxDBCurrencyEdit1", "12.5", "sfje", "12.5");
        row("number box, Alt and Ctrl keys no shortcut takes", "dxDBCurrencyEdit1", "12.5", "sfje", "12.5", {},
            stray);
      }
    }
  }
  void typed_value_is_saved() {
    QFETCH(QString, family);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, said);
    const int fi = family_index(qPrintable(family));
    QVERIFY(fi >= 0);
    const Family& fam = families()[fi];
    shell::ScriptedPrompter p;
    p.yes().yes().yes();
    shell::DocWindow* w = fam.open();
    QVERIFY(QTest::qWaitForWindowActive(w));
    fam.fill(w);
    const qint64 before = db::to_int64(c().scalar(QStringLiteral("select count(*) from %1").arg(fam.table)));
    QWidget* b = box_of(w, box);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(box));
    if (box == "cell") {
      auto* g = static_cast<ui::Grid*>(b);
      g->setFocus(Qt::TabFocusReason);
      g->setCurrentIndex(g->model()->index(0, g->fieldColumn("sl")));
      // Typing on the cell opens its editor with the key.
      QTest::keyClicks(g, typed);
      QVERIFY(QApplication::focusWidget() != g);
    } else {
      b->setFocus(Qt::TabFocusReason);
      auto* e = qobject_cast<QLineEdit*>(b);
      QVERIFY(e);
      // Wherever the cursor stands: a date box takes what is typed as the
      // whole date, another box is typed over as entered by Tab.
      e->setCursorPosition(qobject_cast<ui::DateEdit*>(b) ? 7 : 0);
      if (!qobject_cast<ui::DateEdit*>(b)) e->selectAll();
      QTest::keyClicks(e, typed);
    }
    const int messages = int(p.entries().size());
    press(key);
    const qint64 after = db::to_int64(c().scalar(QStringLiteral("select count(*) from %1").arg(fam.table)));
    if (stored.isEmpty()) {
      // Refused: the box's message, nothing saved, the box keeps the focus.
      QCOMPARE(after, before);
      QVERIFY(p.entries().size() > messages);
      QCOMPARE(p.entries().at(messages).text, said);
      QCOMPARE(QApplication::focusWidget(), b);
      // An unfinished date stays to be finished.
      if (said == ::text::kDateUnfinished) QVERIFY(static_cast<ui::DateEdit*>(b)->isUnfinished());
    } else {
      QStringList said;
      for (const auto& m : p.entries()) said << m.text;
      QVERIFY2(after == before + 1, qPrintable(said.join(" | ")));
      const qint64 id = db::to_int64(c().scalar(QStringLiteral("select max(id) from %1").arg(fam.table)));
      QVariant v;
      if (column == "sl") {
        const QString lines = fam.table == QLatin1String("prindxdd")
                                  ? (family.contains("sales") ? QStringLiteral("xsdd") : QStringLiteral("jhdd"))
                                  : QString::fromLatin1(family.startsWith("stock") ? "lld" : "jhthd");
        v = c().scalar(QStringLiteral("select sl from %1 where id=? and hh=1").arg(lines), {id});
      } else {
        v = c().scalar(QStringLiteral("select %1 from %2 where id=?").arg(column, fam.table), {id});
      }
      const QString got = column == "rq" || column == "jhrq" ? db::date_text(db::to_date(v)).left(10)
                          : column == "sl" || column == "sfje" ? ::text::plain_number(db::to_double(v))
                                                                : v.toString();
      QCOMPARE(got, stored);
    }
    p.no().answer("exit");
    w->hide();
  }

  // A date typed in a line's cell in any usual form is the date of the
  // line; one that is no date is refused with a message, never emptied.
  void cell_dates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // empty: refused
    QTest::newRow("digits") << "20261201" << "2026-12-01";
    QTest::newRow("dashes") << "2026-12-01" << "2026-12-01";
    QTest::newRow("slashes, short") << "2026/12/1" << "2026-12-01";
    QTest::newRow("no such month") << "20261301" << "";
    QTest::newRow("before 1900") << "18991231" << "";
    QTest::newRow("words") << "next week" << "";
  }
  void cell_dates() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    shell::ScriptedPrompter p;
    const Family& fam = families()[family_index("orders: sales")];
    auto* w = static_cast<shell::GoodsDocWindow*>(fam.open());
    fam.fill(w);
    w->lines->type_cell(0, "scrq", "2026-11-11", true);
    QCOMPARE(p.entries().size(), 0);
    w->lines->type_cell(0, "scrq", typed, true);
    const QString now = db::date_text(db::to_date(w->ADOQuery2.value(0, "scrq"))).left(10);
    if (stored.isEmpty()) {
      QCOMPARE(now, QStringLiteral("2026-11-11"));
      QCOMPARE(p.entries().size(), 1);
      QCOMPARE(p.entries().at(0).text, QStringLiteral("生产日期") + ::text::kDateOutOfRangeAfterName);
    } else {
      QCOMPARE(now, stored);
      QCOMPARE(p.entries().size(), 0);
    }
    p.no().answer("exit");
    w->hide();
  }

  // Typing goes into the date box the window moved to, as the whole date:
  // the handler's Enter moving on, then a year typed and saved at once, is
  // answered as unfinished and stays in the box; finished out of the range it
  // is refused and the box gets its date back.
  void typed_after_moving_on() {
    register_window_show("Tygbmcx", [] {});
    shell::ScriptedPrompter p;
    const Family& fam = families()[family_index("orders: purchase")];
    shell::DocWindow* w = fam.open();
    QVERIFY(QTest::qWaitForWindowActive(w));
    fam.fill(w);
    const qint64 before = db::to_int64(c().scalar("select count(*) from prindxdd"));
    QWidget* jsr = w->picker("jsr")->edit();
    jsr->setFocus(Qt::TabFocusReason);
    QTest::keyClick(jsr, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBDateTimeEditEh1));
    QTest::keyClicks(w->DBDateTimeEditEh1, "0016");
    QCOMPARE(w->DBDateTimeEditEh1->displayText(), QStringLiteral("0016-__-__"));
    press("Alt+A");
    QCOMPARE(db::to_int64(c().scalar("select count(*) from prindxdd")), before);
    QCOMPARE(p.messages(), QStringList{::text::kDateUnfinished});
    QCOMPARE(w->DBDateTimeEditEh1->displayText(), QStringLiteral("0016-__-__"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DBDateTimeEditEh1));
    QTest::keyClicks(w->DBDateTimeEditEh1, "1201");
    press("Alt+A");
    QCOMPARE(db::to_int64(c().scalar("select count(*) from prindxdd")), before);
    QCOMPARE(p.messages(), (QStringList{::text::kDateUnfinished, ::text::kDateOutOfRange}));
    QCOMPARE(w->DBDateTimeEditEh1->text(), QStringLiteral("2026-12-12"));
    // Typed again in full, the date is taken, and Enter walks on.
    QTest::keyClicks(w->DBDateTimeEditEh1, "20261201");
    QTest::keyClick(w->DBDateTimeEditEh1, Qt::Key_Return);
    QCOMPARE(db::date_text(db::to_date(w->header("rq"))).left(10), QStringLiteral("2026-12-01"));
    p.no().answer("exit");
    w->hide();
  }

  // Printing reads the screen the same way: a date typed and Alt+P at once
  // is the date of the document printed.
  void printed_as_typed() {
    shell::ScriptedPrompter p;
    print_right = true;
    const Family& fam = families()[family_index("priced goods")];
    shell::DocWindow* w = fam.open();
    QVERIFY(QTest::qWaitForWindowActive(w));
    fam.fill(w);
    w->DBDateTimeEditEh1->setFocus(Qt::TabFocusReason);
    w->DBDateTimeEditEh1->setCursorPosition(0);
    QTest::keyClicks(w->DBDateTimeEditEh1, "20261201");
    // The document's date as the print dialog opens over it.
    QString printed;
    test::ModalScript script;
    script.on("Tprintform", [&](QWidget* d) {
      printed = db::date_text(db::to_date(w->header("rq"))).left(10);
      static_cast<QDialog*>(d)->reject();
    });
    press("Alt+P");
    QVERIFY(script.done());
    QCOMPARE(printed, QStringLiteral("2026-12-01"));
    w->hide();
  }
};

TALLYRA_TEST_MAIN(TypedThenSavedTest)
#include "dbtest_typed_then_saved.moc"
