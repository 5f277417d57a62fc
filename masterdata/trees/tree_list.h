#pragma once
// The list of a tree family: the tree of all rows, 增加同级, 增加下级, 修 改,
// 删 除 and 返回. It owns the dataset its edit window edits.
#include <QDialog>

#include "masterdata/trees/tree_family.h"
#include "platform/db/dataset.h"

class QPushButton;
namespace ui {
class TreeList;
}

namespace masterdata {

class TreeEditBase;

class TreeListBase : public QDialog {
  Q_OBJECT
 public:
  TreeListBase(const TreeFamily& family, QWidget* parent);
  const TreeFamily& family() const { return family_; }

  ui::TreeList* cxDBTreeList1;
  QPushButton* BitBtn1;  // 增加同级
  QPushButton* BitBtn2;  // 增加下级
  QPushButton* BitBtn3;  // 修 改
  QPushButton* BitBtn4;  // 删 除
  QPushButton* BitBtn5;  // 返回
  db::Dataset ADOQuery1;

  void FormShow();
  void add_sibling();
  void add_child();
  void edit_row();
  void delete_row();

  // The dataset row of the focused node; -1 on an empty list.
  int current_row() const;
  void set_current_row(int row);
  bool current_has_children() const;
  // Redraws the tree from the dataset, focusing the given row.
  void refresh_tree(int row);
  // Drops every pending change; the focus stays on the same code.
  void cancel_changes();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  // The family's edit window.
  virtual TreeEditBase* edit_window() = 0;

 private:
  void showEdit(int mode);
  const TreeFamily& family_;
};

}  // namespace masterdata
