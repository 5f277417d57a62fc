#pragma once
// Goods categories (商品分类) and partner categories (往来分类): tree families
// with keys from a counter, depth and leaf markers, pinyin codes and pickers
// offering leaves only.
#include "masterdata/categories/category_picker.h"
#include "masterdata/trees/tree_edit.h"
#include "masterdata/trees/tree_list.h"

class Tflbm : public masterdata::TreeListBase {
  Q_OBJECT
 public:
  explicit Tflbm(QWidget* parent = nullptr);

 protected:
  masterdata::TreeEditBase* edit_window() override;
};

class Tflbm1 : public masterdata::TreeEditBase {
  Q_OBJECT
 public:
  explicit Tflbm1(QWidget* parent = nullptr);
};

class Tflbmcx : public masterdata::CategoryPickerBase {
  Q_OBJECT
 public:
  explicit Tflbmcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};

class Twlflbm : public masterdata::TreeListBase {
  Q_OBJECT
 public:
  explicit Twlflbm(QWidget* parent = nullptr);

 protected:
  masterdata::TreeEditBase* edit_window() override;
};

class Twlflbm1 : public masterdata::TreeEditBase {
  Q_OBJECT
 public:
  explicit Twlflbm1(QWidget* parent = nullptr);
};

class Twlflbmcx : public masterdata::CategoryPickerBase {
  Q_OBJECT
 public:
  explicit Twlflbmcx(QWidget* parent = nullptr);

 protected:
  void show_list() override;
};
