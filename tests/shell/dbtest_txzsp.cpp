// "统计商品选择": the goods in use with their statistics tick, each toggle and
// 全部取消 written to spbm.tjbz at once.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>

#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/stat_pickers.h"
#include "tests/support/fixture.h"

class TxzspTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  // The stored ticks of A, B and C, e.g. "010".
  QString stored() {
    QString out;
    for (const char* g : {"A", "B", "C"}) out += c().scalar("select tjbz from spbm where spbm=?", {g}).toInt() ? '1' : '0';
    return out;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // C has left the range: not listed, its tick untouched.
    c().exec("insert into spbm (spbm, spmc, spgg, tjbz, zz) values "
             "('B', '钢板', '2mm', 1, 0), ('A', '螺丝', 'M6', 0, 0), ('C', '旧货', '', 1, 1)");
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  void toggles_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("显示") << "button";
    QTest::newRow("click") << "click";
    QTest::newRow("Enter") << "enter";
  }
  // Lists the goods in use by code; each way of toggling flips the current
  // row and writes it at once, a second toggle flips it back.
  void toggles() {
    QFETCH(QString, how);
    auto* w = shell::window<Txzsp>();
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("统计商品选择"));
    QCOMPARE(w->ADOQuery1.rowCount(), 2);
    QCOMPARE(w->ADOQuery1.text(0, "spbm"), QStringLiteral("A"));
    QCOMPARE(w->ADOQuery1.text(1, "spgg"), QStringLiteral("2mm"));
    shell::ScriptedPrompter prompts;
    auto toggle = [&](int row) {
      w->dxDBGrid1->selectRow(row);
      if (how == "button") {
        w->BitBtn2->click();
      } else if (how == "click") {
        const QRect r = w->dxDBGrid1->visualRect(w->dxDBGrid1->model()->index(row, 1));
        QTest::mouseClick(w->dxDBGrid1->viewport(), Qt::LeftButton, {}, r.center());
      } else {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w->dxDBGrid1, &e);
      }
    };
    toggle(0);
    QCOMPARE(stored(), QStringLiteral("111"));
    toggle(1);
    QCOMPARE(stored(), QStringLiteral("101"));
    toggle(0);
    QCOMPARE(stored(), QStringLiteral("001"));
    QVERIFY(prompts.messages().isEmpty());
    // Shown again, the list reads the ticks as stored.
    w->reject();
    w->show();
    QCOMPARE(w->ADOQuery1.value(1, "tjbz").toInt(), 0);
  }

  // 全部取消 clears every listed tick in one write; on an empty list it writes
  // nothing and says nothing.
  void clear_all() {
    auto* w = shell::window<Txzsp>();
    w->show();
    w->toggle(0);
    QCOMPARE(stored(), QStringLiteral("111"));
    shell::ScriptedPrompter prompts;
    w->BitBtn3->click();
    QCOMPARE(stored(), QStringLiteral("001"));
    w->reject();
    c().exec("update spbm set zz=1");
    w->show();
    QCOMPARE(w->ADOQuery1.rowCount(), 0);
    QVERIFY(w->clear_all());
    QVERIFY(!w->toggle(0));
    QCOMPARE(stored(), QStringLiteral("001"));
    QVERIFY(prompts.messages().isEmpty());
  }
};

TALLYRA_TEST_MAIN(TxzspTest)
#include "dbtest_txzsp.moc"
