// A part of the books walk that drives the document windows offscreen as
// users do, by their keys: codes typed into the header boxes with Enter, the
// lines typed into the grid with Enter moving on (the batch number where the
// grid stops on it), a batch picked in the batch picker with the arrow keys
// and Enter, and the document saved by its window's own key (F11 on the
// purchase receipt and the sales bill, Alt+A on the stock documents and the
// vouchers); a saved document reversed from the document list (opened in
// its window in mode 2, 红冲 pressed from the keyboard). Quantities and
// prices are typed as users type them, 0, fractions and more than the stock
// included: a refusal with a message is a right outcome. After every step
// the books check runs; a violation, a window nobody expected, or a
// database error fails with the seed and the steps so far.
//
// Environment: TALLYRA_WINDOWS_WALK_SEEDS ("1-20" or "1,4"; default 1-3),
// TALLYRA_WINDOWS_WALK_STEPS (default 12).
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "payments/register.h"
#include "payments/tfkd.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "purchase/receipt/tjhd.h"
#include "purchase/register.h"
#include "sales/bill/txsd.h"
#include "sales/register.h"
#include "shell/admin/books.h"
#include "shell/dialogs/register.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/frame/goods_doc_window.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tlld.h"
#include "stock/opening/opening_stock.h"
#include "stock/register.h"
#include "tests/support/books_check.h"
#include "tests/support/fixture.h"

namespace {

QList<quint32> seeds_from_env() { return test::seeds_from_env("TALLYRA_WINDOWS_WALK_SEEDS", {1, 2, 3}); }
int steps_from_env() { return test::count_from_env("TALLYRA_WINDOWS_WALK_STEPS", 12); }

// The warnings of a step: a database error that ends an operation is
// logged as a warning by the saves; Qt's own (the offscreen platform's, the
// views') are no such error.
QStringList* g_warnings = nullptr;
QtMessageHandler g_next = nullptr;
void keep_warning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  static const QRegularExpression qt(QStringLiteral("^(Q[A-Za-z]+::|This plugin does not support)"));
  if (g_warnings && (type == QtWarningMsg || type == QtCriticalMsg) &&
      (!context.category || qstrcmp(context.category, "default") == 0) && !qt.match(message).hasMatch())
    *g_warnings << message;
  if (g_next) g_next(type, context, message);
}

// The document window on screen: when a modal window over it closes, the
// window manager makes it active again, and its focus comes back where it
// was (the offscreen platform has no window manager to do it).
QPointer<QWidget> g_window;
QWidget* focus() {
  if (!QApplication::focusWidget() && g_window && g_window->isVisible() && !QApplication::activeModalWidget()) {
    g_window->activateWindow();
    if (!QTest::qWaitForWindowActive(g_window)) return g_window;
  }
  return QApplication::focusWidget() ? QApplication::focusWidget() : g_window.data();
}

// Typed key by key into whatever has the focus, then Enter.
void type_enter(const QString& text) {
  for (const QChar ch : text) QTest::keyClick(focus(), ch.toLatin1());
  QTest::keyClick(focus(), Qt::Key_Return);
  QApplication::processEvents();  // a cell editor commits after its key
}

// The modal windows a step opens, answered as they come up by their object
// names; any other is closed and named as a failure.
class ModalHands : public QObject {
 public:
  ModalHands() {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(5);
  }
  void on(const QString& name, std::function<void(QWidget*)> act) { acts_[name] = std::move(act); }
  QStringList unexpected;

 private:
  void poll() {
    // A window shown again (the one instance of its class) is answered again.
    acted_.removeIf([](const QPointer<QWidget>& p) { return !p || !p->isVisible(); });
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || acted_.contains(w)) return;
    acted_ << w;
    QPointer<QWidget> target(w);
    const auto act = acts_.value(w->objectName());
    // From a timer of its own: the act may open a modal window in turn.
    QTimer::singleShot(0, this, [this, act, target] {
      if (!target) return;
      if (act) {
        act(target);
        return;
      }
      unexpected << target->objectName();
      if (auto* d = qobject_cast<QDialog*>(target.data())) d->reject();
      else target->close();
    });
  }
  QTimer timer_;
  QHash<QString, std::function<void(QWidget*)>> acts_;
  QList<QPointer<QWidget>> acted_;
};

class Walk {
 public:
  explicit Walk(quint32 seed) : rng_(seed) {}
  QStringList log;
  QString failure;

  void step() {
    struct Op {
      const char* name;
      int weight;
      std::function<QString()> run;
    };
    const QList<Op> ops = {
        {"purchase receipt (Tjhd, F11)", 4, [&] { return receipt(); }},
        {"sales bill (Txsd, F11)", 4, [&] { return bill(); }},
        {"stock document (Tlld, Alt+A)", 3, [&] { return stock_document(); }},
        {"voucher (Tfkd/Tskd, Alt+A)", 2, [&] { return voucher(); }},
        {"reversal from the document list", 2, [&] { return reversal(); }},
    };
    int total = 0;
    for (const Op& o : ops) total += o.weight;
    int r = int(rng_.bounded(total));
    const Op* op = &ops.first();
    for (const Op& o : ops)
      if ((r -= o.weight) < 0) {
        op = &o;
        break;
      }
    QStringList warnings;
    g_warnings = &warnings;
    g_next = qInstallMessageHandler(keep_warning);
    shell::ScriptedPrompter p;
    prompter_ = &p;
    ModalHands hands;
    hands_ = &hands;
    const qint64 before = db::to_int64(account_db().scalar("select count(*) from prindx"));
    QString did;
    try {
      did = op->run();
    } catch (const db::DbError& e) {
      warnings << e.message();
    }
    qInstallMessageHandler(g_next);
    g_warnings = nullptr;
    prompter_ = nullptr;
    hands_ = nullptr;
    const qint64 after = db::to_int64(account_db().scalar("select count(*) from prindx"));
    QStringList said;
    for (const auto& e : p.entries()) said << e.kind + ":" + e.text;
    log << QStringLiteral("%1. %2: %3 → %4 [%5]").arg(log.size() + 1).arg(QString::fromUtf8(op->name), did,
                                                      after > before ? QStringLiteral("%1 rows written").arg(after - before)
                                                                     : QStringLiteral("nothing written"),
                                                      said.join(" | "));
    if (!hands.unexpected.isEmpty() && failure.isEmpty())
      failure = "a window nobody expected came up: " + hands.unexpected.join(", ");
    if (!warnings.isEmpty() && failure.isEmpty()) failure = "a database error: " + warnings.join(" | ");
  }

 private:
  QRandomGenerator rng_;
  shell::ScriptedPrompter* prompter_ = nullptr;
  ModalHands* hands_ = nullptr;

  template <class T>
  T pick(const QList<T>& from) { return from[int(rng_.bounded(int(from.size())))]; }
  bool chance(int percent) { return int(rng_.bounded(100)) < percent; }

  // As users type them: whole, fractions, 0, more than any stock.
  QString quantity() { return pick<QString>({"1", "2", "3", "0.5", "1.25", "10", "0", "7.333333", "1000"}); }
  QString price() { return pick<QString>({"1", "2.5", "10", "0", "0.01", "3.333333", "99.99"}); }

  template <class W>
  W* open_new(const char* kind = nullptr) {
    open_mode = 1;
    open_id = 0;
    from_draft = 0;
    if (kind) para1 = QString::fromLatin1(kind);
    W* w = shell::window<W>();
    g_window = w;
    w->show();
    // The window hidden a moment ago is deactivated after its show: it is
    // made active once that has passed.
    QApplication::processEvents();
    for (int i = 0; i < 3 && !w->isActiveWindow(); ++i) {
      w->activateWindow();
      (void)QTest::qWaitForWindowActive(w, 1000);
    }
    if (!w->isActiveWindow()) failure = QStringLiteral("%1 not active").arg(w->objectName());
    return w;
  }

  // A code typed into a header box and Enter.
  static void choose(shell::DocWindow* w, const char* column, const QString& code) {
    shell::PickerField* f = w->picker(QLatin1String(column));
    if (!f) return;
    f->edit()->setFocus(Qt::TabFocusReason);
    f->edit()->selectAll();
    type_enter(code);
  }

  // The batch picker: the arrow keys down to a row, Enter; now and then 退出.
  void pick_batches() {
    hands_->on(QStringLiteral("Txzpc"), [this](QWidget* d) {
      auto* grid = d->findChild<ui::Grid*>(QStringLiteral("dxDBGrid1"));
      const int rows = grid && grid->model() ? grid->model()->rowCount() : 0;
      if (rows == 0 || chance(5)) {
        static_cast<QDialog*>(d)->reject();
        return;
      }
      grid->setFocus();
      for (int i = int(rng_.bounded(rows)); i > 0; --i) QTest::keyClick(grid, Qt::Key_Down);
      QTest::keyClick(grid, Qt::Key_Return);
      if (d->isVisible()) d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
  }

  // Lines typed into the grid: goods code, Enter, quantity, Enter, price
  // (where the grid has one), then Enter on to the next line, a batch number
  // typed where the grid stops on it.
  QString type_lines(shell::GoodsDocWindow* w, bool priced) {
    QStringList typed;
    ui::Grid* g = w->DBGridEh1;
    const int n = 1 + int(rng_.bounded(2));
    for (int row = 0; row < n; ++row) {
      g->setFocus(Qt::TabFocusReason);
      g->setCurrentIndex(g->model()->index(row, g->fieldColumn(QStringLiteral("spbm"))));
      const QString goods = pick<QString>({"A", "B", "L"});
      const QString sl = quantity(), dj = priced ? price() : QString();
      QString ph;
      type_enter(goods);
      type_enter(sl);
      if (priced && w->lines->current_field() == QLatin1String("dj")) type_enter(dj);
      for (int i = 0; i < 30 && w->lines->current_row() == row; ++i) {
        if (w->lines->current_field() == QLatin1String("ph") && ph.isEmpty()) {
          ph = pick<QString>({"B1", "B2", "B3"});
          type_enter(ph);
        } else {
          QTest::keyClick(focus(), Qt::Key_Return);
        }
      }
      typed << QStringLiteral("%1 %2%3%4").arg(goods, sl, dj.isEmpty() ? QString() : "@" + dj, ph.isEmpty() ? QString() : " " + ph);
    }
    return typed.join(", ");
  }

  static void press_save(QWidget* w, bool f11) {
    QWidget* f = focus() ? focus() : w;
    if (f11) QTest::keyClick(f, Qt::Key_F11);
    else QTest::keyClick(f, Qt::Key_A, Qt::AltModifier);
    // A button's Alt key clicks it the way a mouse would, a moment later.
    QTest::qWait(250);
  }

  // The window closed; each step opens its window anew.
  static void leave(shell::DocWindow* w) {
    w->hide();
    shell::clear_windows();
  }

  // A purchase receipt or a sales bill: partner, warehouse, lines, F11.
  template <class Window>
  QString trade_document() {
    auto* w = open_new<Window>();
    const QString dwbm = pick<QString>({"P1", "P2"}), ckbm = pick<QString>({"W1", "W2"});
    choose(w, "dwbm", dwbm);
    choose(w, "ckbm", ckbm);
    const QString lines = type_lines(w, true);
    press_save(w, true);
    leave(w);
    return QStringLiteral("%1 %2 %3").arg(dwbm, ckbm, lines);
  }
  QString receipt() { return trade_document<Tjhd>(); }
  QString bill() {
    pick_batches();
    return trade_document<Txsd>();
  }

  // A requisition (goods out, at their cost) or a material return (in).
  QString stock_document() {
    pick_batches();
    const char* kind = pick<const char*>({"9", "9", "10"});
    auto* w = open_new<Tlld>(kind);
    const QString ckbm = pick<QString>({"W1", "W2"});
    choose(w, "ckbm", ckbm);
    const QString lines = type_lines(w, false);
    press_save(w, false);
    leave(w);
    return QStringLiteral("kind %1 %2 %3").arg(QLatin1String(kind), ckbm, lines);
  }

  // A payment or receipt voucher: partner, account, the amount typed, Enter.
  QString voucher() {
    const bool pay = chance(50);
    payments::VoucherWindow* w = pay ? static_cast<payments::VoucherWindow*>(open_new<Tfkd>())
                                     : static_cast<payments::VoucherWindow*>(open_new<Tskd>());
    const QString dwbm = pick<QString>({"P1", "P2"}), amount = pick<QString>({"10", "55.5", "0.01", "1000"});
    choose(w, "dwbm", dwbm);
    choose(w, "xjyhbm", pick<QString>({"01", "02"}));
    w->dxDBCurrencyEdit1->setFocus(Qt::TabFocusReason);
    w->dxDBCurrencyEdit1->selectAll();
    type_enter(amount);
    press_save(w, false);
    leave(w);
    return QStringLiteral("%1 %2 paying %3").arg(pay ? "Tfkd" : "Tskd", dwbm, amount);
  }

  // From the document list: the document opened in its window (mode 2),
  // 红冲 reached by the keyboard and pressed, the question answered yes, the
  // window left with Alt+Q.
  QString reversal() {
    const QList<QVariantMap> found = shell::read_rows(
        "select id, djlx from prindx where djlx in (1,3,4,6,9,10) and draft=0 and hcbz=0 and hcd=0 order by id desc limit 8", {});
    if (found.isEmpty()) return "nothing to reverse";
    const QVariantMap one = found[int(rng_.bounded(int(found.size())))];
    const qint64 id = one.value("id").toLongLong();
    const int kind = one.value("djlx").toInt();
    const QString window = kind == 1 ? "Tjhd" : kind == 4 ? "Txsd" : kind == 3 ? "Tfkd" : kind == 6 ? "Tskd" : "Tlld";
    bool pressed = false;
    hands_->on(window, [&](QWidget* d) {
      auto* w = static_cast<shell::DocWindow*>(d);
      g_window = d;
      QPushButton* b = w->button(shell::DocButton::Reverse);
      if (b && b->isEnabled()) {
        prompter_->yes();
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
        pressed = true;
      }
      if (w->isVisible()) QTest::keyClick(focus() ? focus() : d, Qt::Key_Q, Qt::AltModifier);
      QTest::qWait(250);
      if (w->isVisible()) static_cast<QDialog*>(d)->reject();
    });
    open_document(kind, 2, id);
    shell::clear_windows();
    return QStringLiteral("%1 %2 kind %3%4").arg(window).arg(id).arg(kind).arg(pressed ? "" : " (红冲 not offered)");
  }
};

}  // namespace

class BooksWalkWindowsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

  // The walk's records, openings typed before 开帐, then the books opened.
  void books() {
    c().exec("insert into czyxx (id,name,mm) values (7,'张三','')");
    c().exec("insert into spbm (spbm,spmc,cbsf) values ('A','商品A','加权平均法'),('B','商品B','加权平均法'),"
             "('L','商品L','指定批次法')");
    c().exec("insert into ckbm (ckbm,ckmc) values ('W1','仓库W1'),('W2','仓库W2')");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('P1','单位一'),('P2','单位二')");
    c().exec("insert into xjyhbm (bm,mc) values ('01','现金'),('02','银行')");
    c().exec("insert into ygbm (ygbm,ygmc) values ('E1','职员一')");
    c().exec("insert into bmbm (bmbm,bmmc) values ('D1','部门一')");
    for (const QString ckbm : {"W1", "W2"}) {
      QCOMPARE(stock::save_opening_row(c(), {ckbm, "A", 20, 2, false}, "7"), QString());
      QCOMPARE(stock::save_opening_row(c(), {ckbm, "B", 5, 3.5, false}, "7"), QString());
      for (const auto& [ph, qty, cost] : {std::tuple{"B1", 10.0, 1.0}, {"B2", 4.0, 2.5}}) {
        stock::OpeningBatch b;
        b.ckbm = ckbm;
        b.spbm = "L";
        b.ph = QString::fromLatin1(ph);
        b.qty = qty;
        b.cost = cost;
        QString refused;
        QVERIFY2(stock::save_opening_batch(c(), b, false, "7", &refused) > 0, qPrintable(refused));
      }
    }
    shell::ScriptedPrompter p;
    shell::open_books();
    QVERIFY(load_settings());
    log_in();
    QCOMPARE(test::books_text(test::check_books(c())), QString());
  }
  static void log_in() {
    login_date = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
    min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    min_rq2 = QDateTime();
    czy_id = 7;
    czy_name = QStringLiteral("张三");
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    if (!test::engine_available()) return;
    QVERIFY(set->ok());
    sys_config = SysConfig{};
    log_in();
    shell::set_current_rights(shell::all_rights());
    purchase::register_windows();
    sales::register_windows();
    stock::register_windows();
    payments::register_windows();
    shell::register_dialog_windows();
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    clear_document_windows();
    reset_shared_state();
    set.reset();
  }

  void walk_data() {
    QTest::addColumn<quint32>("seed");
    for (quint32 s : seeds_from_env()) QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(s))) << s;
  }
  void walk() {
    QFETCH(quint32, seed);
    TALLYRA_REQUIRE_ENGINE();
    books();
    if (QTest::currentTestFailed()) return;
    Walk w(seed);
    for (int i = 0; i < steps_from_env(); ++i) {
      w.step();
      const QList<test::BooksViolation> v = test::check_books(c());
      if (!v.isEmpty() || !w.failure.isEmpty())
        QFAIL(qPrintable(QStringLiteral("seed %1, after step %2:\n%3\n%4\nsteps:\n%5")
                             .arg(seed).arg(w.log.size())
                             .arg(test::books_text(v), w.failure, w.log.join('\n'))));
    }
    // What the walk did, for a look when it passes.
    if (qEnvironmentVariableIntValue("TALLYRA_WALK_LOG")) fprintf(stderr, "%s\n", qPrintable(w.log.join('\n')));
    // Some documents got saved through the keys: a walk that never saves
    // walks nothing.
    QVERIFY2(db::to_int64(c().scalar("select count(*) from prindx where draft=0")) > 0, qPrintable(w.log.join('\n')));
  }
};

TALLYRA_TEST_MAIN(BooksWalkWindowsTest)
#include "dbtest_books_walk_windows.moc"
