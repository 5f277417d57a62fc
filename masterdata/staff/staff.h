#pragma once
// Employees (员工), the handlers named on documents, and cash and bank
// accounts (现金银行) that payments move money through.
#include "masterdata/common/conditions_dialog.h"
#include "masterdata/common/flat.h"
#include "masterdata/common/picker.h"
#include "shell/conditions.h"

class QLineEdit;

class Tygbm : public masterdata::FlatListBase {
  Q_OBJECT
 public:
  explicit Tygbm(QWidget* parent = nullptr);
  // Reads the list with the conditions of 查询条件 (Tygbm2: fields ygbm, ygmc).
  void apply_conditions(const shell::ConditionSet& set);

 protected:
  masterdata::FlatEditBase* edit_window() override;
  void query_click() override;
};

class Tygbm1 : public masterdata::FlatEditBase {
  Q_OBJECT
 public:
  explicit Tygbm1(QWidget* parent = nullptr);
};

// 查询条件 of the employee list. The boxes keep their text between uses.
class Tygbm2 : public masterdata::QueryConditionsBase {
  Q_OBJECT
 public:
  explicit Tygbm2(QWidget* parent = nullptr);
  QLineEdit* Edit1;  // 员工编码
  QLineEdit* Edit2;  // 员工姓名
};

class Tygbmcx : public masterdata::GridPickerBase {
  Q_OBJECT
 public:
  explicit Tygbmcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};

class Txjyh : public masterdata::FlatListBase {
  Q_OBJECT
 public:
  explicit Txjyh(QWidget* parent = nullptr);

 protected:
  masterdata::FlatEditBase* edit_window() override;
};

class Txjyh1 : public masterdata::FlatEditBase {
  Q_OBJECT
 public:
  explicit Txjyh1(QWidget* parent = nullptr);
};

class Txjyhbmcx : public masterdata::GridPickerBase {
  Q_OBJECT
 public:
  explicit Txjyhbmcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};
