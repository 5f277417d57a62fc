#pragma once
// Warehouses (仓库): the list with its edit window, the picker documents
// choose a warehouse through, and the quick-add window the picker opens to
// add one on the spot (there the category may stay empty).
#include "masterdata/common/flat.h"
#include "masterdata/common/picker.h"

class QComboBox;
namespace ui {
class TreeList;
}

class Tckbm : public masterdata::FlatListBase {
  Q_OBJECT
 public:
  explicit Tckbm(QWidget* parent = nullptr);

 protected:
  masterdata::FlatEditBase* edit_window() override;
};

class Tckbm1 : public masterdata::FlatEditBase {
  Q_OBJECT
 public:
  explicit Tckbm1(QWidget* parent = nullptr);
};

// Adds warehouses to the picker's rows.
class Tckbmgu : public masterdata::FlatEditBase {
  Q_OBJECT
 public:
  explicit Tckbmgu(QWidget* parent = nullptr);
};

// ComboBox1: 按编码查, 按名称查.
class Tckbmcx : public masterdata::CategorizedPickerBase, public masterdata::FlatOwner {
  Q_OBJECT
 public:
  explicit Tckbmcx(QWidget* parent = nullptr);
  void add_new() override;

  db::Dataset& rows() override { return ADOQuery1; }
  int current_row() const override { return GridPickerBase::current_row(); }
  void select_row(int row) override;
  int append_row() override;
  void write_changes() override;
  void cancel_changes() override;

 protected:
  void show_list() override {}
};
