#pragma once
// 查询条件 of a master list: a few boxes, each a text the list's column must
// contain. 确定 hands them over as a condition set in result_conditions with
// result_flag 1; the list renders it over its own statement with bound values.
// A query's condition window adds its own fields (dates, master boxes,
// selectors) around the boxes through the hooks below.
#include <QVector>

#include "shell/conditions.h"
#include "shell/conditions_window.h"

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace masterdata {

struct ConditionBox {
  const char* field;  // the list's column
  const char* caption;
  const char* objectName;
  int bytes;            // GBK bytes the box takes
  bool kept;            // keeps its text between uses (others are emptied at show)
  bool inEnterOrder;    // Enter stops here; Enter in the last such box goes to 确定
  int row = -1;         // row of the field grid (-1: the next one)
};

class QueryConditionsBase : public shell::ConditionsWindow {
  Q_OBJECT
 public:
  QueryConditionsBase(const QVector<ConditionBox>& boxes, QWidget* parent);
  QLineEdit* box(int i) const { return edits_[i]; }
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消

  void FormShow();
  void okClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  // The grid of captions and fields, for a window's own rows.
  QGridLayout* fields() const { return grid_; }
  // End of FormShow (a window's own fields and focus).
  virtual void shown() {}
  // Where Enter in box i goes, when not to the next box.
  virtual QWidget* enter_next(int) { return nullptr; }
  // 确定: the window's own conditions beside those of the boxes.
  virtual void add_conditions(shell::ConditionSet&) {}

 private:
  QGridLayout* grid_;
  QVector<ConditionBox> boxes_;
  QVector<QLineEdit*> edits_;
};

// Shows a conditions window; true when it handed a set over (then in
// result_conditions).
bool run_conditions(QDialog* conditions);

}  // namespace masterdata
