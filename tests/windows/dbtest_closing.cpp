// Every window family closed, or destroyed, with the focus in each of its
// boxes after something was typed there: no box handler runs on the window
// going (it would write to, ask from or refuse in a window whose parts are
// going or gone), so nothing crashes and no message or question shows.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

#include <functional>

#include "ledgers/queries/tywdjcx.h"
#include "masterdata/goods/goods.h"
#include "masterdata/partners/partners.h"
#include "masterdata/regions/regions.h"
#include "payments/tfkd.h"
#include "platform/ui/dateedit.h"
#include "purchase/order/tjhdd.h"
#include "purchase/receipt/tjhd.h"
#include "sales/consignment/twtfh.h"
#include "sales/retail/counter_row.h"
#include "sales/retail/tlsd.h"
#include "sales/retail/tpospz.h"
#include "sales/return/txsthd.h"
#include "shell/admin/txtpz.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/login/tlogin3.h"
#include "shell/mainform.h"
#include "shell/period_picker.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tlld.h"
#include "tests/support/fixture.h"
#include "views/doc_conditions.h"

namespace {

// One member of a family: how a menu or a caller opens it.
struct Member {
  const char* family;
  std::function<QDialog*()> open;
};

template <class W>
std::function<QDialog*()> opener(int mode, const char* kind = nullptr) {
  return [mode, kind]() -> QDialog* {
    open_mode = mode;
    open_id = 0;
    if (kind) para1 = QString::fromLatin1(kind);
    return shell::window<W>();
  };
}

const QList<Member>& members() {
  static const QList<Member> m = {
      {"priced goods: purchase receipt (Tjhd)", opener<Tjhd>(1)},
      {"priced goods: sales return (Txsthd)", opener<Txsthd>(1, "5")},
      {"orders: purchase order (Tjhdd)", opener<Tjhdd>(1)},
      {"stock: requisition (Tlld)", opener<Tlld>(1, "9")},
      {"stock: consignment (Twtfh)", opener<Twtfh>(1, "28")},
      {"money: payment (Tfkd)", opener<Tfkd>(1)},
      {"counter: retail (Tlsd)", opener<Tlsd>(1)},
      {"counter settings (Tpospz)", opener<Tpospz>(1)},
      {"flat master: partner (Twldwbm1)", opener<Twldwbm1>(1, "")},
      {"flat master: goods (Tspbm1)", opener<Tspbm1>(1, "")},
      {"tree master: region (Tdqbm1)", opener<Tdqbm1>(1)},
      {"picker: partners (Twldwbmcx)", opener<Twldwbmcx>(1, "")},
      {"picker: regions (Tdqbmcx)", opener<Tdqbmcx>(1, "")},
      {"conditions: period (Txzrq)", opener<Txzrq>(1)},
      {"conditions: document query (Tywdjcx1)", opener<Tywdjcx1>(1)},
      {"settings (Txtpz)", opener<Txtpz>(1)},
      {"login: new set (Tlogin3)", [] { return static_cast<QDialog*>(new Tlogin3); }},
  };
  return m;
}

// The boxes a user types in, in the window's own order.
QList<QWidget*> boxes(QWidget* w) {
  QList<QWidget*> out;
  for (QWidget* b : w->findChildren<QWidget*>()) {
    const bool box = qobject_cast<QLineEdit*>(b) || qobject_cast<QAbstractSpinBox*>(b);
    if (!box || !b->isVisible() || !b->isEnabled() || b->window() != w) continue;
    if (auto* e = qobject_cast<QLineEdit*>(b); e && e->isReadOnly()) continue;
    if (qobject_cast<QAbstractSpinBox*>(b->parentWidget())) continue;  // a spin box's own line
    out << b;
  }
  return out;
}

}  // namespace

class ClosingTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 5, 20)));
    sales::ensure_counter_row(set->db(), czy_id);
    set->db().exec("update xtpz set DWBM='P1', CKBM='C1', ZHBM='01' where czyid=?", {czy_id});
    set->db().exec("insert into wldwbm (dwbm, dwmc) values ('P1', '华东商贸')");
    set->db().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
    set->db().exec("insert into xjyhbm (bm, mc) values ('01', '现金')");
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  void no_box_handler_runs_data() {
    QTest::addColumn<int>("member");
    QTest::addColumn<bool>("destroyed");
    for (int i = 0; i < members().size(); ++i) {
      QTest::newRow(qPrintable(QString("%1, closed").arg(members()[i].family))) << i << false;
      QTest::newRow(qPrintable(QString("%1, destroyed").arg(members()[i].family))) << i << true;
    }
  }
  void no_box_handler_runs() {
    QFETCH(int, member);
    QFETCH(bool, destroyed);
    shell::ScriptedPrompter p;
    // Every picker or dialog a box could open answers nothing.
    for (const char* name : {"Twldwbmcx", "Tckbmcx", "Tbmbmcx", "Tygbmcx", "Txjyhbmcx", "Tprojectcx", "Tspbmcx",
                             "Tdqbmcx", "Twlflbmcx", "Tflbmcx", "Tpospz"})
      register_window_show(QString::fromLatin1(name), [] {});
    int count = 0;
    for (int i = 0;; ++i) {
      QDialog* w = members()[member].open();
      w->show();
      w->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(w));
      const QList<QWidget*> all = boxes(w);
      if (i == 0) count = int(all.size());
      if (i >= all.size()) {
        delete w;
        break;
      }
      QWidget* box = all[i];
      const QString name = box->objectName();
      box->setFocus(Qt::TabFocusReason);
      // An editable combo box keeps the focus for its own line.
      QWidget* f = QApplication::focusWidget();
      QVERIFY2(f == box || f == box->parentWidget(), qPrintable(name));
      // A year typed over partly in a date box, a digit elsewhere: what a
      // box's leaving would refuse or store.
      QTest::keyClick(f, Qt::Key_Home);
      QTest::keyClicks(f, qobject_cast<ui::DateEdit*>(box) ? "001" : "9");
      const int before = int(p.entries().size());
      if (!destroyed) {
        w->hide();
        QApplication::processEvents();
      }
      delete w;  // also what a window going out of scope does
      QApplication::processEvents();
      QVERIFY2(p.entries().size() == before,
               qPrintable(name + ": " + (p.entries().isEmpty() ? QString() : p.entries().last().text)));
    }
    QVERIFY2(count > 0, "no box in the window");
  }
};

TALLYRA_TEST_MAIN(ClosingTest)
#include "dbtest_closing.moc"
