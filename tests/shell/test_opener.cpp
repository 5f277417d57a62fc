// Opening a saved document by kind: the parameters each kind's window reads,
// kinds outside the table, and kinds whose window is not registered yet.
#include <QApplication>
#include <QtTest>

#include "shell/engine/documents.h"
#include "shell/opener.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// Sentinel put into cur_djlx and para1 before a test, so a parameter that open_document leaves
// alone can be told from one it sets, even to an empty text.
const QString kUntouched = QStringLiteral("untouched");

// Snapshot of the shared state at the moment a window's callback runs, which is what a real window
// would read on opening.
struct Seen {
  int kind = 0;
  int open_mode = 0;
  qint64 open_id = 0;
  QString cur_djlx, para1;
};

}  // namespace

class OpenerTest : public QObject {
  Q_OBJECT
 private:
  QList<Seen> seen;

  // Gives every kind in the table a recording callback. The kind is captured by value because each
  // callback outlives its loop pass; the globals are read when the document opens, not here.
  void register_all() {
    for (const shell::DocKind& k : shell::doc_kinds()) {
      const int kind = k.djlx;
      register_document_window(kind, [this, kind] {
        seen << Seen{kind, open_mode, open_id, cur_djlx, para1};
      });
    }
  }

 private slots:
  void init() {
    reset_shared_state();
    clear_document_windows();
    seen.clear();
    // The sentinels go in after the reset, which would otherwise be free to replace them.
    cur_djlx = kUntouched;
    para1 = kUntouched;
  }
  // The registered callbacks capture this object, so none may stay behind after a test.
  void cleanup() { clear_document_windows(); }

  void parameters_per_kind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cur");    // cur_djlx the window sees
    QTest::addColumn<QString>("p1");     // para1 the window sees
    QTest::newRow("1 purchase receipt") << 1 << "1" << kUntouched;
    QTest::newRow("4 sales bill") << 4 << "4" << "4";
    for (int k : {2, 3, 6, 16, 23}) QTest::addRow("%d no parameters", k) << k << kUntouched << kUntouched;
    // For these kinds only para1 changes: kind 5 gives para1 "5" while cur_djlx keeps the
    // sentinel. Kind 4 above is the one that sets both.
    for (int k : {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28,
                  29, 30, 31, 40})
      QTest::addRow("%d sub-kind in para1", k) << k << kUntouched << QString::number(k);
  }
  void parameters_per_kind() {
    QFETCH(int, kind);
    QFETCH(QString, cur);
    QFETCH(QString, p1);
    register_all();
    shell::ScriptedPrompter prompter;
    open_document(kind, 3, 4242);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].kind, kind);
    QCOMPARE(seen[0].open_mode, 3);
    QCOMPARE(seen[0].open_id, qint64(4242));
    QCOMPARE(seen[0].cur_djlx, cur);
    QCOMPARE(seen[0].para1, p1);
    QVERIFY(prompter.entries().isEmpty());
  }

  void kinds_outside_the_table_open_nothing_data() {
    QTest::addColumn<int>("kind");
    // 32 and 39 are the edges of the gap between kinds 31 and 40, and 41 is just past the last
    // kind.
    for (int k : {0, -1, 32, 39, 41, 100, 200}) QTest::addRow("%d", k) << k;
  }
  void kinds_outside_the_table_open_nothing() {
    QFETCH(int, kind);
    register_all();
    shell::ScriptedPrompter prompter;
    open_document(kind, 2, 7);
    QVERIFY(seen.isEmpty());
    QVERIFY(prompter.entries().isEmpty());
    // The mode and id are stored even for an unknown kind; only the per-kind parameters stay as
    // they were.
    QCOMPARE(open_mode, 2);
    QCOMPARE(open_id, qint64(7));
    QCOMPARE(cur_djlx, kUntouched);
    QCOMPARE(para1, kUntouched);
  }

  void kind_without_a_window_says_so() {
    // Only kind 4 gets a window, so kind 9 is in the table but has nothing to open.
    register_document_window(4, [this] { seen << Seen{4}; });
    shell::ScriptedPrompter prompter;
    open_document(9, 2, 15);
    QVERIFY(seen.isEmpty());
    QCOMPARE(prompter.messages(), QStringList{QStringLiteral("此类单据的窗口尚未提供，不能打开。   ")});
    QCOMPARE(prompter.entries().first().caption, QStringLiteral("提示信息"));
    // A refused kind must not leave its parameter behind: para1 would read "9" here, as it does
    // after the successful opening below.
    QCOMPARE(para1, kUntouched);
    QVERIFY(!document_window_registered(9));
    // Registering the window later makes the kind open.
    register_document_window(9, [this] { seen << Seen{9, open_mode, open_id, cur_djlx, para1}; });
    open_document(9, 2, 15);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].para1, QStringLiteral("9"));
  }
};

TALLYRA_TEST_MAIN(OpenerTest)
#include "test_opener.moc"
