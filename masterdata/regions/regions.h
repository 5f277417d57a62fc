#pragma once
// Regions (地区): the list, the edit window and the picker the partner record
// chooses its region with.
#include "masterdata/common/picker.h"
#include "masterdata/trees/tree_edit.h"
#include "masterdata/trees/tree_list.h"

class Tdqbm : public masterdata::TreeListBase {
  Q_OBJECT
 public:
  explicit Tdqbm(QWidget* parent = nullptr);

 protected:
  masterdata::TreeEditBase* edit_window() override;
};

class Tdqbm1 : public masterdata::TreeEditBase {
  Q_OBJECT
 public:
  explicit Tdqbm1(QWidget* parent = nullptr);
};

class Tdqbmcx : public masterdata::GridPickerBase {
  Q_OBJECT
 public:
  explicit Tdqbmcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};
