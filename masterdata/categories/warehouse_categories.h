#pragma once
// Warehouse categories (仓库分类); keys from a counter, the picker offers
// parents and leaves alike.
#include "masterdata/common/picker.h"
#include "masterdata/trees/tree_edit.h"
#include "masterdata/trees/tree_list.h"

class Tckflbm : public masterdata::TreeListBase {
  Q_OBJECT
 public:
  explicit Tckflbm(QWidget* parent = nullptr);

 protected:
  masterdata::TreeEditBase* edit_window() override;
};

class Tckflbm1 : public masterdata::TreeEditBase {
  Q_OBJECT
 public:
  explicit Tckflbm1(QWidget* parent = nullptr);
};

class Tckflbmcx : public masterdata::GridPickerBase {
  Q_OBJECT
 public:
  explicit Tckflbmcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};
