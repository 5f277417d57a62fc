// Every window with a category tree beside its list (the goods, partner and
// warehouse lists and pickers, the category pickers, the opening stock and
// the invoice tracking by goods): a category chosen by the keys in the tree
// fills the list as a click on it does. The invoice tracking's tree shows
// each category's code, in ascending order, before its name.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QtTest>

#include <functional>

#include "ledgers/invoices/tbilltracespbm.h"
#include "masterdata/categories/categories.h"
#include "masterdata/goods/goods.h"
#include "masterdata/partners/partners.h"
#include "masterdata/warehouses/warehouses.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "stock/opening/tqcsp.h"
#include "tests/support/fixture.h"

namespace {

struct Member {
  const char* name;
  std::function<QDialog*()> open;  // the window, parameters set as its caller sets them
  QStringList codes;                // the codes its list may show
};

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
      {"goods list (Tspbm)", opener<Tspbm>(), kGoods},
      {"goods picker (Tspbmcx)", opener<Tspbmcx>(), kGoods},
      {"goods category picker (Tflbmcx)", opener<Tflbmcx>(), kCategories},
      {"partner category picker (Twlflbmcx)", opener<Twlflbmcx>(), kCategories},
      {"partner list (Twldwbm)", opener<Twldwbm>(), kPartners},
      {"partner picker (Twldwbmcx)", opener<Twldwbmcx>(), kPartners},
      {"warehouse picker (Tckbmcx)", opener<Tckbmcx>(), kWarehouses},
      {"opening stock (Tqcsp)", opener<Tqcsp>("qc"), kGoods},
      {"invoice tracking by goods (Tbilltracespbm)", opener<Tbilltracespbm>(), kGoods},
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

  // From the first node (taken by the focus coming into the tree, which
  // lists nothing by itself) the arrow keys go to 饼干, to 食品 and back; the
  // list shows that node's rows, as a click on it does.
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
