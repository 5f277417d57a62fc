#pragma once
// Expense items (费用项目) and income items (收入项目): flat code lists with a
// list, an edit window and a picker each.
#include "masterdata/common/flat.h"
#include "masterdata/common/picker.h"

class Tfybm : public masterdata::FlatListBase {
  Q_OBJECT
 public:
  explicit Tfybm(QWidget* parent = nullptr);

 protected:
  masterdata::FlatEditBase* edit_window() override;
};

class Tfybm1 : public masterdata::FlatEditBase {
  Q_OBJECT
 public:
  explicit Tfybm1(QWidget* parent = nullptr);
};

class Tfybmcx : public masterdata::GridPickerBase {
  Q_OBJECT
 public:
  explicit Tfybmcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};

class Tsybm : public masterdata::FlatListBase {
  Q_OBJECT
 public:
  explicit Tsybm(QWidget* parent = nullptr);

 protected:
  masterdata::FlatEditBase* edit_window() override;
};

class Tsybm1 : public masterdata::FlatEditBase {
  Q_OBJECT
 public:
  explicit Tsybm1(QWidget* parent = nullptr);
};

class Tsybmcx : public masterdata::GridPickerBase {
  Q_OBJECT
 public:
  explicit Tsybmcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};
