// Saved purchase receipts and returns open through open_document, as every
// list opens a document: the kind's window shows the document itself, with
// 红冲 from a query (mode 2) and viewing only from a ledger (mode 3).
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "purchase/receipt/tjhd.h"
#include "shell/frame/goods_doc_window.h"
#include "purchase/register.h"
#include "purchase/return/tjhthd.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

// Opens a seeded purchase receipt and a seeded return through open_document, each in modes 2 and
// 3, and checks what the window shows. QtTest runs init and cleanup around each data row, so every
// row gets a fresh account set and fresh window registrations. A callback reads the window while
// it is open and then rejects it, and the comparisons follow once open_document has returned.
class OpenSavedTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  // Dereferences set, so it is valid only between init and cleanup.
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(load_settings());
    czy_id = 1;
    czy_name = QStringLiteral("管理员");
    login_date = QDateTime(QDate(2026, 5, 20), QTime(0, 0));
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into wldwbm (dwbm, dwmc) values ('P1', '华东供应')");
    c().exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库')");
    c().exec("insert into spbm (spbm, spmc, jbdw, dunitratio) values ('G1', '螺丝', '个', 1), ('G2', '钢板', '张', 1)");
    // A receipt of G1 (id 5) and a return of G2 (id 6).
    c().exec("insert into prindx (id, rq, dwbm, djbh, djlx, ckbm, zdr, je, sfje) values "
             "(5, '2026-05-01 00:00:00', 'P1', 'JH-5', 1, 'C1', '管理员', 6, 0), "
             "(6, '2026-05-02 00:00:00', 'P1', 'JT-6', 2, 'C1', '管理员', 4, 0)");
    // Amounts agree with the headers: 2 x 3 = 6 here and 1 x 4 = 4 for the return. The two
    // documents hold different goods, so showing the wrong one fails the goods check.
    c().exec("insert into jhd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje) values (5, 1, 'G1', 2, 3, 6, 1, 3, 6)");
    c().exec("insert into jhthd (id, hh, spbm, sl, dj, je, zk, zkdj, zkje, hsje) values (6, 1, 'G2', 1, 4, 4, 1, 4, 4, 4)");
    purchase::register_windows();
  }
  void cleanup() {
    // Registrations and shared state outlive the test object's account set, so they are cleared
    // here or they would leak into the next row. The account set goes last.
    shell::clear_windows();
    clear_document_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  void opens_the_document_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("goods");
    QTest::newRow("receipt from a query") << 1 << 2 << "Tjhd" << "JH-5" << "螺丝";
    QTest::newRow("receipt from a ledger") << 1 << 3 << "Tjhd" << "JH-5" << "螺丝";
    QTest::newRow("return from a query") << 2 << 2 << "Tjhthd" << "JT-6" << "钢板";
    QTest::newRow("return from a ledger") << 2 << 3 << "Tjhthd" << "JT-6" << "钢板";
  }
  void opens_the_document() {
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(QString, window);
    QFETCH(QString, number);
    QFETCH(QString, goods);
    QVERIFY(document_window_registered(kind));
    const qint64 id = kind == 1 ? 5 : 6;
    qint64 shownId = 0;
    int shownMode = 0;
    QString shownNumber, shownGoods;
    bool reverse = false;
    test::ModalScript script;
    // Results are copied into locals because a failing QVERIFY or QCOMPARE in here would leave
    // only the lambda, with the window still open.
    script.on(window, [&](QWidget* w) {
      auto* d = static_cast<shell::GoodsDocWindow*>(w);
      shownId = d->doc_id();
      shownMode = d->mode();
      shownNumber = d->dxDBEdit3->text();
      shownGoods = d->ADOQuery2.text(0, "spmc");
      reverse = d->button(shell::DocButton::Reverse)->isEnabled();
      // Supplies a No for a question on closing; p lives only until the callback ends.
      shell::ScriptedPrompter p;
      p.no();
      d->reject();
    });
    shell::ScriptedPrompter prompts;
    open_document(kind, mode, id);
    // Checked first, since without the callback the values below would still be 0 and empty.
    QVERIFY(script.done());
    QCOMPARE(shownId, id);
    QCOMPARE(shownMode, mode);
    QCOMPARE(shownNumber, number);
    QCOMPARE(shownGoods, goods);
    // Mode 2 must enable the reverse button and mode 3 must disable it, for both kinds.
    QCOMPARE(reverse, mode == 2);
    QVERIFY(prompts.messages().isEmpty());
  }
};

TALLYRA_TEST_MAIN(OpenSavedTest)
#include "dbtest_open_saved.moc"
