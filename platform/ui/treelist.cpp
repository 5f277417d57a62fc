#include "platform/ui/treelist.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>

namespace ui {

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
  const int keep = currentTag();
  setSortingEnabled(false);
  clear();
  QHash<QString, QTreeWidgetItem*> byKey;
  auto make = [&](const Row& r) {
    auto* it = new QTreeWidgetItem(r.texts);
    it->setData(0, Qt::UserRole, r.tag);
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
  if (keep >= 0) setCurrentTag(keep);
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
    emit activatedByKey();
    return;
  }
  QTreeWidgetItem* before = currentItem();
  QTreeWidget::keyPressEvent(e);
  if (currentItem() && currentItem() != before) emit nodeChosen(currentTag());
}

}  // namespace ui
