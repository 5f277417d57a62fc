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
  // (the order the rows were read), and the siblings are not sorted. The
  // node current before stays current, found by its key (the rows read again
  // may come in another order); a tree shown afresh has none (hideEvent).
  void setRows(const QVector<Row>& rows, bool arrivalOrder = false);

  // The caller's row number of the current node; -1 with no current node.
  int currentTag() const;
  void setCurrentTag(int tag);
  bool currentHasChildren() const;
  QTreeWidgetItem* itemOfTag(int tag) const;

 signals:
  // Enter on a node (double clicks arrive as itemDoubleClicked), after
  // nodeChosen: a window where Enter chooses or edits acts on it here.
  void activatedByKey();
  // A node became the one the user works on: by a click, by the keys
  // (arrows, Home, End, the page keys, a typed letter), by Enter, or by the
  // focus coming into the tree (Tab, Shift+Tab, the program, a window of this
  // program closing over it), which makes the first node current when none
  // is. A window that lists the rows of a node follows it every way, so the
  // list always holds the rows of the node the tree shows current (until a
  // search of the window's own replaces them). Nodes made current by the
  // window itself (setRows, setCurrentTag) are no choice.
  void nodeChosen(int tag);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  int sortColumn_ = 0;
  Qt::SortOrder order_ = Qt::AscendingOrder;
};

}  // namespace ui
