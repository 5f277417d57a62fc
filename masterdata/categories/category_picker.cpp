/*
 * Fills a tree with all categories on load and a grid with leaf categories by a fresh query each
 * time. Rows reach the grid through a search or a click on a tree node, and both end in query,
 * which adds the leaf test. The shared para1 works as a preset that takes precedence over the
 * search box until the window is hidden.
 */
#include "masterdata/categories/category_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>

#include "masterdata/common/category_tree.h"
#include "platform/ui/grid.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"

namespace masterdata {

CategoryPickerBase::CategoryPickerBase(const TreeFamily& family, const PickerSpec& spec, QWidget* parent)
    : GridPickerBase(spec, parent), family_(family) {
  resize(620, 440);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({QStringLiteral("按拼音编码查"), QStringLiteral("按分类编码查"), QStringLiteral("按分类名称查")});
  top_->insertWidget(0, ComboBox1);
  TreeView1 = new ui::TreeList(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setColumns({QString::fromUtf8(family.nameCaption)}, 0, Qt::AscendingOrder);
  TreeView1->setHeaderHidden(true);
  body_->insertWidget(0, TreeView1, 1);
  preset_focus_ = Edit1;
  connect(TreeView1, &ui::TreeList::nodeChosen, this, &CategoryPickerBase::tree_click);
}

void CategoryPickerBase::load() {
  Edit1->clear();
  ComboBox1->setCurrentIndex(0);
  // In the order the rows arrive: a row read before its parent stays at the top.
  load_category_tree(tree_, TreeView1, family_.table, false, true);
}

// The condition is put in parentheses because search passes terms joined by or; without them
// sonnum=0 would bind to the last term alone and parents would slip in. A database error leaves
// the grid empty without a message.
void CategoryPickerBase::query(const QString& condition, const QVariantList& values) {
  db::Connection& c = account_db();
  try {
    ADOQuery1.load(c, QStringLiteral("select * from %1 where (%2) and sonnum=0")
                          .arg(QLatin1String(family_.table), condition),
                   values);
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  set_filter(QString());
}

void CategoryPickerBase::search() {
  db::Connection& c = account_db();
  if (!para1.isEmpty()) {
    // A preset decides the rows for the whole showing.
    const QString p = db::like_contains(para1);
    query(QStringLiteral("%1 or %2 or %3")
              .arg(c.ciLike(QStringLiteral("flmc")), c.ciLike(QStringLiteral("pybm")), c.ciLike(QStringLiteral("flbm"))),
          {p, p, p});
  } else {
    // Same order as the entries of ComboBox1: 0 is pybm, 1 flbm, 2 flmc. qBound turns -1, no
    // selection, into 0.
    static const char* const columns[] = {"pybm", "flbm", "flmc"};
    const QString t = Edit1->text().trimmed().toUpper();
    query(c.ciLike(QLatin1String(columns[qBound(0, ComboBox1->currentIndex(), 2)])), {db::like_contains(t)});
  }
  Edit1->clear();
  dxDBGrid1->setFocus();
}

// Matches by name, not by key: leaves sharing the name all appear, and a parent gives an empty
// grid unless some leaf has the same name.
void CategoryPickerBase::tree_click(int row) {
  if (row < 0 || row >= tree_.rowCount()) return;
  query(QStringLiteral("flmc=?"), {tree_.text(row, QStringLiteral("flmc"))});
}

void CategoryPickerBase::hideEvent(QHideEvent* e) {
  GridPickerBase::hideEvent(e);
  // A hide that comes from the window system, such as minimising, keeps the preset and the tree.
  if (e->spontaneous()) return;
  // The next call without a preset starts unfiltered.
  para1.clear();
  tree_.clear();
  TreeView1->clear();
}

}  // namespace masterdata
