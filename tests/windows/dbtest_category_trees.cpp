// Every window with a category tree beside its list (the goods, partner and
// warehouse lists and pickers, the category pickers, the opening stock and
// the invoice tracking by goods): whenever a node becomes current (the tree
// taking the focus, the keys, Enter, a click) the list shows that node's
// rows, as a click on it does; a window shown again shows no node current
// while its list holds every row. The invoice tracking's tree shows each
// category's code, in ascending order, before its name.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

#include <functional>

#include "ledgers/invoices/tbilltracespbm.h"
#include "masterdata/categories/categories.h"
#include "masterdata/common/picker.h"
#include "masterdata/goods/goods.h"
#include "masterdata/partners/partners.h"
#include "masterdata/warehouses/warehouses.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/conditions.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "stock/opening/tqcsp.h"
#include "tests/support/fixture.h"

namespace {

struct Member {
  const char* name;
  std::function<QDialog*()> open;  // the window, parameters set as its caller sets them
  QStringList codes;                // the codes its list may show: of 饼干, then of 食品
  // A search or filter of the window's own, run while 饼干 is listed: the
  // list then holds other rows (食品's, or none).
  std::function<void(QDialog*)> search;
};

// The picker's search by code, as the user runs it: the code mode, a code
// of 食品's typed, Enter.
std::function<void(QDialog*)> search_by_code(const char* code) {
  return [code](QDialog* w) {
    auto* p = static_cast<masterdata::GridPickerBase*>(w);
    if (auto* modes = w->findChild<QComboBox*>(QStringLiteral("ComboBox1")))
      for (int i = 0; i < modes->count(); ++i)
        if (modes->itemText(i).contains(QStringLiteral("编码"))) modes->setCurrentIndex(i);
    p->Edit1->setText(QString::fromLatin1(code));
    QTest::keyClick(p->Edit1, Qt::Key_Return);
  };
}

shell::ConditionSet code_is(const char* field, const char* code) {
  shell::ConditionSet set;
  set.add(QString::fromLatin1(field), shell::Match::Contains, QString::fromLatin1(code));
  return set;
}

template <class W>
std::function<QDialog*()> opener(const char* mode = "") {
  return [mode]() -> QDialog* {
    para1 = QString::fromLatin1(mode);
    return shell::window<W>();
  };
}

const QStringList kGoods{"A001", "B001"}, kPartners{"K01", "K02"}, kWarehouses{"W01", "W02"},
    kCategories{"0101", "02"};

const QList<Member>& members() {
  static const QList<Member> m = {
      {"goods list (Tspbm)", opener<Tspbm>(), kGoods,
       [](QDialog* w) { static_cast<Tspbm*>(w)->apply_conditions(code_is("spbm", "B001")); }},
      {"goods picker (Tspbmcx)", opener<Tspbmcx>(), kGoods, search_by_code("B001")},
      {"goods category picker (Tflbmcx)", opener<Tflbmcx>(), kCategories, search_by_code("02")},
      {"partner category picker (Twlflbmcx)", opener<Twlflbmcx>(), kCategories, search_by_code("02")},
      {"partner list (Twldwbm)", opener<Twldwbm>(), kPartners,
       [](QDialog* w) { static_cast<Twldwbm*>(w)->apply_conditions(code_is("dwbm", "K02")); }},
      {"partner picker (Twldwbmcx)", opener<Twldwbmcx>(), kPartners, search_by_code("K02")},
      {"warehouse picker (Tckbmcx)", opener<Tckbmcx>(), kWarehouses, search_by_code("W02")},
      // Its filter: 金额不为0, and no goods has an opening amount.
      {"opening stock (Tqcsp)", opener<Tqcsp>("qc"), kGoods,
       [](QDialog* w) { static_cast<Tqcsp*>(w)->RadioButton3->click(); }},
      {"invoice tracking by goods (Tbilltracespbm)", opener<Tbilltracespbm>(), kGoods,
       [](QDialog* w) { static_cast<Tbilltracespbm*>(w)->apply_goods_filter(code_is("spbm", "B001")); }},
  };
  return m;
}

// The codes of `known` the list shows, a row at a time.
QStringList listed(QDialog* w, const QStringList& known) {
  auto* grid = w->findChild<ui::Grid*>();
  QAbstractItemModel* m = grid->model();
  QStringList out;
  for (int r = 0; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c) {
      const QString t = m->index(r, c).data().toString().trimmed();
      if (known.contains(t)) {
        out << t;
        break;
      }
    }
  return out;
}

// The codes the current node's rows carry: none for 百货 (its goods are
// filed under 饼干).
QStringList of_current(const Member& m, const ui::TreeList* tree) {
  const QTreeWidgetItem* node = tree->currentItem();
  const QString name = node ? node->text(tree->columnCount() - 1) : QString();
  if (name == QStringLiteral("饼干")) return {m.codes[0]};
  if (name == QStringLiteral("食品")) return {m.codes[1]};
  return {};
}

QTreeWidgetItem* node_named(const ui::TreeList* tree, const char* name) {
  const auto found = tree->findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive,
                                     tree->columnCount() - 1);
  return found.isEmpty() ? nullptr : found.first();
}

QDialog* shown(const Member& m) {
  QDialog* w = m.open();
  w->show();
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) qWarning("%s is not active", m.name);
  return w;
}

// Tab from the list into the tree, as the user goes back to it.
void tab_into(QDialog* w, ui::TreeList* tree) {
  w->findChild<ui::Grid*>()->setFocus(Qt::TabFocusReason);
  tree->setFocus(Qt::BacktabFocusReason);
}

}  // namespace

class CategoryTreesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    QVERIFY(test::log_in_as_administrator(QDate(2026, 12, 12)));
    // The same tree in each category table: 百货 above 饼干, then 食品; by
    // code and by name alike.
    // The category pickers offer only the categories without children.
    for (const char* table : {"flbm", "wlflbm"})
      c().exec(QStringLiteral("insert into %1 (id, parent, flbm, flmc, sonnum) values "
                              "('1', '-1', '01', '百货', -1), ('2', '1', '0101', '饼干', 0), ('3', '-1', '02', '食品', 0)")
                   .arg(QLatin1String(table)));
    c().exec("insert into ckflbm (id, parent, flbm, flmc) values "
             "('1', '-1', '01', '百货'), ('2', '1', '0101', '饼干'), ('3', '-1', '02', '食品')");
    c().exec("insert into spbm (spbm, spmc, fl, zz) values ('A001', '苏打饼', '0101', 0), ('B001', '面包', '02', 0)");
    c().exec("insert into wldwbm (dwbm, dwmc, fl) values ('K01', '华东商贸', '0101'), ('K02', '华南商贸', '02')");
    c().exec("insert into ckbm (ckbm, ckmc, fl) values ('W01', '一号库', '0101'), ('W02', '二号库', '02')");
    c().exec("insert into billtrackspbmsumtable (ckbm, spbm, kpje, kpsl) values ('W01', 'A001', 5, 1), "
             "('W01', 'B001', 6, 1)");
  }
  void cleanup() {
    shell::clear_windows();
    reset_shared_state();
    set.reset();
  }

  // From the first node (taken by the focus coming into the tree, and
  // listed) the arrow keys go to 饼干, to 食品 and back; the list shows that
  // node's rows, as a click on it does.
  void keys_fill_the_list_data() {
    QTest::addColumn<int>("member");
    for (int i = 0; i < members().size(); ++i) QTest::newRow(members()[i].name) << i;
  }
  void keys_fill_the_list() {
    QFETCH(int, member);
    const Member& m = members()[member];
    QDialog* w = m.open();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* tree = w->findChild<ui::TreeList*>();
    const int nameColumn = tree->columnCount() - 1;
    tree->setFocus(Qt::TabFocusReason);
    QCOMPARE(tree->currentItem()->text(nameColumn), QStringLiteral("百货"));
    // A tree shown collapsed (the warehouses') is opened by the right arrow.
    if (!tree->currentItem()->isExpanded()) QTest::keyClick(tree, Qt::Key_Right);
    const QStringList before = listed(w, m.codes);
    struct Step {
      Qt::Key key;
      const char* node;
    };
    for (const Step& s : {Step{Qt::Key_Down, "饼干"}, Step{Qt::Key_Down, "食品"}, Step{Qt::Key_Up, "饼干"}}) {
      QTest::keyClick(tree, s.key);
      QTreeWidgetItem* node = tree->currentItem();
      QCOMPARE(node->text(nameColumn), QString::fromUtf8(s.node));
      const QStringList byKey = listed(w, m.codes);
      QCOMPARE(byKey, QStringList{m.codes[QByteArray(s.node) == "饼干" ? 0 : 1]});
      // A click elsewhere, then on the node: the same list.
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
      QCOMPARE(listed(w, m.codes), byKey);
    }
    QVERIFY(before != QStringList{m.codes[0]});
    w->close();
  }

  // However a node becomes current, the list holds its rows: the tree
  // taken by Tab (the first node when none was current; the current one
  // again after a search of the window's own), Down, Up, Enter on a node the
  // window made current, a click.
  void current_node_is_listed_data() {
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("way");
    for (int i = 0; i < members().size(); ++i)
      for (const char* way : {"Tab", "Tab after a search", "Down", "Up", "Enter", "click"})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(members()[i].name, way))) << i << QString(way);
  }
  void current_node_is_listed() {
    QFETCH(int, member);
    QFETCH(QString, way);
    const Member& m = members()[member];
    QDialog* w = shown(m);
    auto* tree = w->findChild<ui::TreeList*>();
    tree->expandAll();
    if (way == "Tab") {
      tab_into(w, tree);
      QVERIFY(tree->currentItem());
    } else if (way == "Tab after a search") {
      tab_into(w, tree);
      QTest::keyClick(tree, Qt::Key_Down);
      QCOMPARE(listed(w, m.codes), QStringList{m.codes[0]});
      m.search(w);
      QVERIFY(listed(w, m.codes) != QStringList{m.codes[0]});
      tab_into(w, tree);
    } else if (way == "Down" || way == "Up") {
      tab_into(w, tree);
      QTest::keyClick(tree, Qt::Key_Down);
      if (way == "Up") {
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(listed(w, m.codes), QStringList{m.codes[1]});
        QTest::keyClick(tree, Qt::Key_Up);
      }
    } else if (way == "Enter") {
      tab_into(w, tree);
      // Made current by the window itself: no choice, until Enter.
      tree->setCurrentItem(node_named(tree, "食品"));
      QTest::keyClick(tree, Qt::Key_Return);
    } else {
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node_named(tree, "食品")).center());
    }
    QVERIFY(tree->currentItem());
    const QString node = tree->currentItem()->text(tree->columnCount() - 1);
    QCOMPARE(node, QString::fromUtf8(way == "Tab" ? "百货" : way == "Enter" || way == "click" ? "食品" : "饼干"));
    QCOMPARE(listed(w, m.codes), of_current(m, tree));
    w->close();
  }

  // Shown again, a window lists every row and shows no node current, though
  // a node was chosen when it closed; Tab into the tree lists the first.
  void shown_again_without_a_node() {
    QFETCH(int, member);
    const Member& m = members()[member];
    QDialog* w = shown(m);
    const QStringList atFirst = listed(w, m.codes);
    auto* tree = w->findChild<ui::TreeList*>();
    tree->expandAll();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node_named(tree, "食品")).center());
    QCOMPARE(listed(w, m.codes), QStringList{m.codes[1]});
    w->close();
    w = shown(m);
    tree = w->findChild<ui::TreeList*>();
    QCOMPARE(tree->currentItem(), nullptr);
    QCOMPARE(listed(w, m.codes), atFirst);
    tab_into(w, tree);
    QCOMPARE(listed(w, m.codes), of_current(m, tree));
    w->close();
  }
  void shown_again_without_a_node_data() { keys_fill_the_list_data(); }

  // The invoice tracking's tree: 分类编码 and 分类名称, siblings by code.
  void invoice_tracking_tree_shows_codes() {
    c().exec("insert into flbm (id, parent, flbm, flmc) values ('4', '1', '0100', '糖果')");
    Tbilltracespbm* w = shell::window<Tbilltracespbm>();
    w->show();
    ui::TreeList* tree = w->TreeView1;
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("分类编码"));
    QCOMPARE(tree->headerItem()->text(1), QStringLiteral("分类名称"));
    QStringList shown;
    for (QTreeWidgetItemIterator i(tree); *i; ++i) shown << (*i)->text(0) + " " + (*i)->text(1);
    QCOMPARE(shown, QStringList({"01 百货", "0100 糖果", "0101 饼干", "02 食品"}));
    w->close();
  }
};

TALLYRA_TEST_MAIN(CategoryTreesTest)
#include "dbtest_category_trees.moc"
