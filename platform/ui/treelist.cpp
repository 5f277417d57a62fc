#include "platform/ui/treelist.h"

#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>

#include "platform/ui/focus_entry.h"

namespace ui {

namespace {
// Where a node keeps its row's key, beside the caller's row number.
constexpr int kKeyRole = Qt::UserRole + 1;
}  // namespace

TreeList::TreeList(QWidget* parent) : QTreeWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setTabKeyNavigation(false);
  setUniformRowHeights(true);
  header()->setStretchLastSection(true);
  connect(this, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* it) { emit nodeChosen(it->data(0, Qt::UserRole).toInt()); });
}

void TreeList::setColumns(const QStringList& captions, int sortColumn, Qt::SortOrder order) {
  setColumnCount(captions.size());
  setHeaderLabels(captions);
  sortColumn_ = sortColumn;
  order_ = order;
}

void TreeList::setRows(const QVector<Row>& rows, bool arrivalOrder) {
  const QString keep = currentItem() ? currentItem()->data(0, kKeyRole).toString() : QString();
  const bool hadCurrent = currentItem() != nullptr;
  setSortingEnabled(false);
  clear();
  QHash<QString, QTreeWidgetItem*> byKey;
  auto make = [&](const Row& r) {
    auto* it = new QTreeWidgetItem(r.texts);
    it->setData(0, Qt::UserRole, r.tag);
    it->setData(0, kKeyRole, r.key);
    return it;
  };
  if (arrivalOrder) {
    for (const Row& r : rows) {
      QTreeWidgetItem* it = make(r);
      if (QTreeWidgetItem* p = byKey.value(r.parent)) p->addChild(it);
      else addTopLevelItem(it);
      byKey.insert(r.key, it);
    }
  } else {
    QVector<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const Row& r : rows) {
      QTreeWidgetItem* it = make(r);
      items << it;
      byKey.insert(r.key, it);
    }
    for (int i = 0; i < rows.size(); ++i) {
      QTreeWidgetItem* p = byKey.value(rows[i].parent);
      // A row is never its own ancestor, whatever the table holds.
      for (QTreeWidgetItem* a = p; a; a = a->parent())
        if (a == items[i]) p = nullptr;
      if (p && p != items[i]) p->addChild(items[i]);
      else addTopLevelItem(items[i]);
    }
    sortItems(sortColumn_, order_);
  }
  expandAll();
  if (hadCurrent)
    for (QTreeWidgetItemIterator i(this); *i; ++i)
      if ((*i)->data(0, kKeyRole).toString() == keep) {
        setCurrentItem(*i);
        break;
      }
}

int TreeList::currentTag() const {
  QTreeWidgetItem* it = currentItem();
  return it ? it->data(0, Qt::UserRole).toInt() : -1;
}

QTreeWidgetItem* TreeList::itemOfTag(int tag) const {
  for (QTreeWidgetItemIterator i(const_cast<TreeList*>(this)); *i; ++i)
    if ((*i)->data(0, Qt::UserRole).toInt() == tag) return *i;
  return nullptr;
}

void TreeList::setCurrentTag(int tag) {
  if (QTreeWidgetItem* it = itemOfTag(tag)) setCurrentItem(it);
}

bool TreeList::currentHasChildren() const {
  QTreeWidgetItem* it = currentItem();
  return it && it->childCount() > 0;
}

void TreeList::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
    emit nodeChosen(currentTag());
    emit activatedByKey();
    return;
  }
  QTreeWidgetItem* before = currentItem();
  QTreeWidget::keyPressEvent(e);
  if (currentItem() && currentItem() != before) emit nodeChosen(currentTag());
}

void TreeList::focusInEvent(QFocusEvent* e) {
  QTreeWidgetItem* before = currentItem();
  QTreeWidget::focusInEvent(e);
  // A click chooses its own node (itemClicked); the user back from another
  // program or the tree's own menu finds the tree and the list as left.
  const FocusEntry entry = focus_entry(e);
  if (entry != FocusEntry::Typing) return;
  if (!currentItem() && topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
  if (!currentItem()) return;
  // Entered by Tab or by the program, the list shows the node again (a
  // search may have replaced it); a window closing over the tree leaves the
  // list as it was, unless the tree had no node until now.
  const Qt::FocusReason r = e->reason();
  if (currentItem() != before || r != Qt::ActiveWindowFocusReason) emit nodeChosen(currentTag());
}

void TreeList::hideEvent(QHideEvent* e) {
  QTreeWidget::hideEvent(e);
  // Closed, the window starts again with no node current when next shown,
  // as its list starts again with every row; nor does the focus come back
  // into the tree by itself (it would make a node current there): the
  // window puts it where its showing does.
  if (!e->spontaneous()) {
    setCurrentItem(nullptr);
    clearSelection();
    if (window()->focusWidget() == this) clearFocus();
  }
}

}  // namespace ui
