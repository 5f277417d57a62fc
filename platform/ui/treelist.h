#pragma once
// A tree of rows linked by key and parent key (the root's parent is a given
// value), shown with a few text columns. It only displays and selects: rows
// change through their windows, never by editing or dragging nodes here.
// Each node carries the caller's row number, so the caller keeps its data.
#include <QTreeWidget>
#include <QVector>

namespace ui {

class TreeList : public QTreeWidget {
  Q_OBJECT
 public:
  struct Row {
    QString key;
    QString parent;
    QStringList texts;  // one per column
    int tag = -1;       // the caller's row number
  };

  explicit TreeList(QWidget* parent = nullptr);

  // Column captions; the column the siblings are sorted by, and its order.
  void setColumns(const QStringList& captions, int sortColumn, Qt::SortOrder order);
  // Builds the tree. A row whose parent is missing is placed at the top.
  // With arrivalOrder a row is placed only under a parent that came before it
  // (the order the rows were read), and the siblings are not sorted.
  void setRows(const QVector<Row>& rows, bool arrivalOrder = false);

  // The caller's row number of the current node; -1 with no current node.
  int currentTag() const;
  void setCurrentTag(int tag);
  bool currentHasChildren() const;
  QTreeWidgetItem* itemOfTag(int tag) const;

 signals:
  // Enter on a node (double clicks arrive as itemDoubleClicked).
  void activatedByKey();
  // The user made a node the current one, by a click or by the keys (arrows,
  // Home, End, the page keys, a typed letter): a window that lists the rows
  // of a node follows it either way. Nodes made current by the window itself
  // (a tree read again, the focus coming into the tree) are no choice.
  void nodeChosen(int tag);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int sortColumn_ = 0;
  Qt::SortOrder order_ = Qt::AscendingOrder;
};

}  // namespace ui
