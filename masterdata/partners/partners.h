#pragma once
// Partners (往来单位): the customers and suppliers documents are made out to.
// The list files them under the partner categories; the edit window reads its
// own row by code, so documents can show a partner in view mode; the picker
// searches only when asked, then narrows what it loaded.
#include "masterdata/common/conditions_dialog.h"
#include "masterdata/common/flat.h"
#include "masterdata/common/picker.h"
#include "shell/conditions.h"

class QComboBox;
class QLineEdit;
namespace ui {
class TreeList;
}

class Twldwbm : public masterdata::FlatListBase {
  Q_OBJECT
 public:
  explicit Twldwbm(QWidget* parent = nullptr);
  ui::TreeList* dxDBTreeList1;  // partner categories

  void FormShow() override;
  void add_row() override;
  void edit_row() override;
  // The partners filed under the category of the node (row of the tree).
  void tree_click(int row);
  // The partners matching a query-conditions set.
  void apply_conditions(const shell::ConditionSet& set);

 protected:
  masterdata::FlatEditBase* edit_window() override;
  void query_click() override;
  void hideEvent(QHideEvent* e) override;

 private:
  void edit_in_window(int mode);
  db::Dataset tree_;
};

// The edit window keeps a dataset of its own, read by the code in para1, so
// that any window can show a partner (open_mode 3 shows it read-only).
class Twldwbm1 : public masterdata::FlatEditBase, public masterdata::FlatOwner {
  Q_OBJECT
 public:
  explicit Twldwbm1(QWidget* parent = nullptr);
  db::Dataset ADOQuery1;

  void FormShow() override;
  db::Dataset& rows() override { return ADOQuery1; }
  int current_row() const override { return cur_ < ADOQuery1.rowCount() ? cur_ : -1; }
  void select_row(int row) override { cur_ = row; }
  int append_row() override;
  void write_changes() override;
  void cancel_changes() override;

 private:
  int cur_ = -1;
};

// 查询条件 of the partner list: code, name and pinyin code, each contained.
// The pinyin code is kept from the last use.
class Twldwbm2 : public masterdata::QueryConditionsBase {
  Q_OBJECT
 public:
  explicit Twldwbm2(QWidget* parent = nullptr);
  QLineEdit* Edit1;  // 单位编码
  QLineEdit* Edit2;  // 单位名称
  QLineEdit* Edit3;  // 拼音编码
};

// ComboBox1: 按编码查, 按名称查, 按拼音码查, 模糊查询 (the mode at show).
class Twldwbmcx : public masterdata::CategorizedPickerBase {
  Q_OBJECT
 public:
  explicit Twldwbmcx(QWidget* parent = nullptr);
  void add_new() override;

 protected:
  void show_list() override {}
};
