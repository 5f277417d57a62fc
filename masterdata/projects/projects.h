#pragma once
// Projects (项目) a document can be assigned to; level width from the settings.
#include "masterdata/common/picker.h"
#include "masterdata/trees/tree_edit.h"
#include "masterdata/trees/tree_list.h"

class Tprojectbase : public masterdata::TreeListBase {
  Q_OBJECT
 public:
  explicit Tprojectbase(QWidget* parent = nullptr);

 protected:
  masterdata::TreeEditBase* edit_window() override;
};

class Tprojectbase1 : public masterdata::TreeEditBase {
  Q_OBJECT
 public:
  explicit Tprojectbase1(QWidget* parent = nullptr);
};

class Tprojectcx : public masterdata::GridPickerBase {
  Q_OBJECT
 public:
  explicit Tprojectcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};
