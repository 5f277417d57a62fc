#pragma once
// Departments (部门) of documents and reports: regions in every respect but
// their table and captions.
#include "masterdata/common/picker.h"
#include "masterdata/trees/tree_edit.h"
#include "masterdata/trees/tree_list.h"

class Tbmbm : public masterdata::TreeListBase {
  Q_OBJECT
 public:
  explicit Tbmbm(QWidget* parent = nullptr);

 protected:
  masterdata::TreeEditBase* edit_window() override;
};

class Tbmbm1 : public masterdata::TreeEditBase {
  Q_OBJECT
 public:
  explicit Tbmbm1(QWidget* parent = nullptr);
};

class Tbmbmcx : public masterdata::GridPickerBase {
  Q_OBJECT
 public:
  explicit Tbmbmcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};
