// Column layouts: the rows every new account set brings, switching them in the
// column settings and applying them to a grid.
#include <QApplication>
#include <QStandardItemModel>
#include <QtTest>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// A grid over the given fields (a model naming each column's field).
struct FieldGrid {
  // Makes a model without rows, one column for each field. The field name is stored as the title
  // and again under FieldNameRole, so that columns can be found by field.
  explicit FieldGrid(const QStringList& fields) : model(0, int(fields.size())) {
    for (int c = 0; c < fields.size(); ++c) {
      model.setHeaderData(c, Qt::Horizontal, fields[c], Qt::DisplayRole);
      model.setHeaderData(c, Qt::Horizontal, fields[c], ui::FieldNameRole);
    }
    grid.setModel(&model);
  }
  // Lists the hidden fields in column order, so the expected lists have to follow the order in
  // which the grid was given its fields.
  QStringList hidden() const {
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
      if (grid.isColumnHidden(c)) out << grid.columnField(c);
    return out;
  }
  // Declared before the grid and therefore destroyed after it, so the grid does not outlive the
  // model it shows.
  QStandardItemModel model;
  ui::Grid grid;
};

}  // namespace

class LayoutsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  // Kind and field together name one row; the first test checks that no field comes twice within a
  // kind.
  int shown(int kind, const QString& field) {
    return c().scalar("select xsbz from lpz where djlx=? and zdlm=?", {kind, field}).toInt();
  }
  void setShown(int kind, const QString& field, int v) {
    c().exec("update lpz set xsbz=? where djlx=? and zdlm=?", {v, kind, field});
  }
  // Looks the row up in the window's own list, whose order is the order of the grid rows; -1 when
  // the field is not there.
  int rowOf(Tpzl& w, const QString& field) {
    for (int r = 0; r < w.ADOQuery1.rowCount(); ++r)
      if (w.ADOQuery1.text(r, "zdlm") == field) return r;
    return -1;
  }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanup() { set.reset(); }

  void every_layout_kind_comes_with_the_account_set_data() {
    QTest::addColumn<int>("kind");
    for (int k : {1, 2, 4, 5, 7, 9, 14, 16, 17, 28, 111, 112, 281, 282, 283, 284, 285, 300})
      QTest::addRow("%d", k) << k;
  }
  void every_layout_kind_comes_with_the_account_set() {
    QFETCH(int, kind);
    const int rows = c().scalar("select count(*) from lpz where djlx=?", {kind}).toInt();
    // A kind needs at least five rows and one system row. The two distinct counts must equal the
    // row count, so neither a field nor a position is used twice.
    QVERIFY(rows >= 5);
    QVERIFY(c().scalar("select count(*) from lpz where djlx=? and xtbz=1", {kind}).toInt() >= 1);
    QCOMPARE(c().scalar("select count(distinct zdlm) from lpz where djlx=?", {kind}).toInt(), rows);
    QCOMPARE(c().scalar("select count(distinct hh) from lpz where djlx=?", {kind}).toInt(), rows);
  }

  void switching_rows_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    // A system row keeps its 1 through both attempts.
    QTest::newRow("system row") << "spbm" << QStringList{"spbm"} << QList<int>{1} << QList<int>{1};
    // ph is switched alone; scrq is listed to show that another row is left as it was.
    QTest::newRow("single") << "ph" << QStringList{"ph", "scrq"} << QList<int>{1, 1} << QList<int>{0, 1};
    // The three discount rows go together whichever of them is picked: here the middle one, in the
    // next case the first.
    QTest::newRow("group") << "zkdj" << QStringList{"zk", "zkdj", "zkje"} << QList<int>{1, 1, 1}
                           << QList<int>{0, 0, 0};
    QTest::newRow("group back") << "zk" << QStringList{"zk", "zkdj", "zkje"} << QList<int>{0, 0, 0}
                                << QList<int>{1, 1, 1};
    // Each member is turned over for itself and does not take the state of the picked row: 1, 0,
    // 1, 0 becomes 0, 1, 0, 1.
    QTest::newRow("group that differs") << "sj" << QStringList{"sll", "sj", "hsdj", "hsje"}
                                        << QList<int>{1, 0, 1, 0} << QList<int>{0, 1, 0, 1};
  }
  void switching_rows() {
    QFETCH(QString, field);
    QFETCH(QStringList, group);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    for (int i = 0; i < group.size(); ++i) setShown(1, group[i], before[i]);
    // The window takes the kind from this global, so it has to be set before the window is made.
    para1 = "1";
    Tpzl w;
    w.show();
    QCOMPARE(w.ADOQuery1.rowCount(), c().scalar("select count(*) from lpz where djlx=1").toInt());
    QCOMPARE(w.ADOQuery1.text(0, "hh"), QStringLiteral("1"));
    w.dxDBGrid1->setCurrentIndex(w.dxDBGrid1->model()->index(rowOf(w, field), 1));
    QTest::keyClick(w.dxDBGrid1, Qt::Key_Return);
    for (int i = 0; i < group.size(); ++i) QCOMPARE(shown(1, group[i]), after[i]);
    // Switching must leave the user on the row he was on.
    QCOMPARE(w.current_row(), rowOf(w, field));
    // A click switches the row back.
    const QModelIndex cell = w.dxDBGrid1->model()->index(rowOf(w, field), 2);
    // The click goes to the viewport, where an item view gets its mouse events. Two switches
    // cancel each other, so the flags are back at their first values.
    QTest::mouseClick(w.dxDBGrid1->viewport(), Qt::LeftButton, {}, w.dxDBGrid1->visualRect(cell).center());
    for (int i = 0; i < group.size(); ++i) QCOMPARE(shown(1, group[i]), before[i]);
  }

  void show_init_follows_the_settings() {
    QStringList fields;
    // The grid gets its columns in the order of hh, which is the order of the expected lists
    // below.
    db::Query q = c().run("select zdlm from lpz where djlx=1 and zdlm<>'userdefinecontent6' order by hh");
    while (q.next()) fields << q.value(0).toString();
    c().exec("update lpz set xsbz=1 where djlx=1");
    FieldGrid g(fields);
    // Hidden beforehand to show that show_init also brings a column back when its flag is 1.
    g.grid.setColumnHidden(g.grid.fieldColumn("ckbm"), true);
    shell::show_init(&g.grid, 1);
    QCOMPARE(g.hidden(), QStringList());
    // Switched off in the settings: hidden by the next show_init; fields the
    // window sets itself keep their state.
    para1 = "1";
    Tpzl w;
    w.show();
    // zk takes zkdj and zkje with it and ckbm takes ckmc, while ph goes alone: three switches hide
    // six fields.
    for (const char* f : {"zk", "ph", "ckbm"}) QVERIFY(w.switch_row(rowOf(w, f)));
    // The fields named here are left as they are, so ckbm and ckmc stay visible although they are
    // switched off.
    shell::show_init(&g.grid, 1, {"ckbm", "ckmc"});
    QCOMPARE(g.hidden(), (QStringList{"ph", "zk", "zkdj", "zkje"}));
    shell::show_init(&g.grid, 1);
    QCOMPARE(g.hidden(), (QStringList{"ckbm", "ckmc", "ph", "zk", "zkdj", "zkje"}));
    // A system row is never applied, even when its flag says hidden.
    setShown(1, "spbm", 0);
    QVERIFY(!w.switch_row(rowOf(w, "spbm")));
    shell::show_init(&g.grid, 1);
    QVERIFY(g.grid.isFieldVisible("spbm"));
    QVERIFY(g.grid.isFieldVisible("SPBM"));  // field names ignore letter case
  }

  void a_group_can_be_left_out() {
    FieldGrid g({"spbm", "spmc", "jbdw", "fzdw", "fzsl", "qckcsl"});
    c().exec("update lpz set xsbz=0 where djlx=281 and zdlm in ('jbdw', 'fzdw', 'fzsl')");
    // Three flags are off, but with 12 as the last argument fzdw and fzsl keep their state and
    // only jbdw is hidden. The call without it hides the three.
    shell::show_init(&g.grid, 281, {}, 12);
    QCOMPARE(g.hidden(), QStringList{"jbdw"});
    shell::show_init(&g.grid, 281);
    QCOMPARE(g.hidden(), (QStringList{"jbdw", "fzdw", "fzsl"}));
  }
};

TALLYRA_TEST_MAIN(LayoutsTest)
#include "dbtest_layouts.moc"
