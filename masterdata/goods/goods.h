#pragma once
// Goods (商品): the record window with its picture viewer, the goods list
// with its category tree, the goods picker the documents choose lines with,
// and the goods filter that many lists narrow themselves with.
#include <QDialog>
#include <QVector>

#include "masterdata/common/flat.h"
#include "masterdata/common/picker.h"
#include "masterdata/goods/goods_query.h"
#include "platform/db/dataset.h"
#include "shell/conditions_window.h"

class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class DatasetModel;
}
namespace ui {
class ButtonEdit;
class NumberEdit;
class TreeList;
}  // namespace ui

// 商品资料编辑: one goods item, read by code; open_mode 1 add, 2 edit, 3 view
// (read-only), para1 the code. Each save sets return_value to the code.
class Tspbm1 : public QDialog {
  Q_OBJECT
 public:
  explicit Tspbm1(QWidget* parent = nullptr);
  ~Tspbm1() override;

  db::Dataset ADOQuery1;
  QPushButton* BitBtn1;  // 增加
  QPushButton* BitBtn2;  // 确定
  QPushButton* BitBtn3;  // 取消
  QPushButton* BitBtn4;  // 添加图片
  QPushButton* BitBtn5;  // 增加并复制
  ui::ButtonEdit* flmc;  // 类别: shows the name, the record holds the code
  QLabel* Image1;        // 商品图片
  QCheckBox* isusesn;

  // The box of a column (object name = column).
  QWidget* box(const QString& column) const;
  int mode() const { return mode_; }

  void FormShow();
  bool savedata();
  void okClick();
  void addClick();
  void copyClick();
  // 添加图片 with the file already chosen; false when refused.
  bool load_picture(const QString& file);
  void addPictureClick();
  void pictureClick();
  // 类别: leaving the box after typing, Enter, and its button.
  void category_left();
  void category_enter();
  void category_button();
  // The record is new, or a box differs from what was read.
  bool modified() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void openRecord();
  void fillBoxes();
  void newRecord();
  QVariant boxValue(int i) const;
  void setBoxValue(int i, const QVariant& v);
  void applyEmptyDefault(int i);
  void showPicture(const QByteArray& bytes);
  bool refuse(const QString& message, QWidget* focus);
  void setReadOnly(bool ro);
  QVector<QWidget*> boxes_;
  QVariant fl_;           // the category code held by the record
  bool categoryTyped_ = false;
  bool dirty_ = false;
  bool filling_ = false;
  int mode_ = 1;
  QString openingCode_;
};

// 图片浏览: the picture stored under a goods code, stretched over the window.
class TshowpicForm : public QDialog {
  Q_OBJECT
 public:
  explicit TshowpicForm(QWidget* parent = nullptr);
  bool set_values(const QString& code);
  QLabel* Image1;
  void FormShow();
  bool hasPicture() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString code_;
  QImage* image_;
};

// 商品资料: the goods with a category tree.
class Tspbm : public masterdata::FlatListBase {
  Q_OBJECT
 public:
  explicit Tspbm(QWidget* parent = nullptr);
  ui::TreeList* TreeView1;

  void FormShow() override;
  void add_row() override;
  void edit_row() override;
  void tree_click(int treeRow);
  // 查询商品 with the conditions of the goods filter.
  void apply_conditions(const shell::ConditionSet& set);
  masterdata::GoodsPager& pager() { return pager_; }

 protected:
  void query_click() override;
  void print_click() override;
  void hideEvent(QHideEvent* e) override;

 private:
  void reload(const masterdata::GoodsStatement& st);
  void showEdit(int mode);
  masterdata::GoodsPager pager_;
  db::Dataset tree_;
};

// 商品查询: para1 a warehouse code (or empty), para2 the text typed so far;
// result_flag 2 with result1/result2 the code and name.
class Tspbmcx : public masterdata::GridPickerBase {
  Q_OBJECT
 public:
  explicit Tspbmcx(QWidget* parent = nullptr);
  QComboBox* ComboBox1;  // search mode
  ui::TreeList* TreeView1;
  QPushButton* BitBtn4;  // 商品详情

  void FormShow() override;
  void load() override;
  void search() override;
  void tree_click(int treeRow);
  void details();
  // Opens the record window, then reads the grid's statement again.
  void add_new() override;
  masterdata::GoodsPager& pager() { return pager_; }

 protected:
  void hideEvent(QHideEvent* e) override;
  void show_list() override;
  void reject() override;

 private:
  shell::SqlCondition modeCondition(int mode, const QString& text) const;
  void run(masterdata::GoodsStatement st);
  masterdata::GoodsPager pager_;
  masterdata::GoodsStatement base_;  // what loaded the grid, before any narrowing
  db::Dataset tree_;
};

// 过滤条件 over the goods: result_flag 1 with the conditions in
// result_conditions (fields named as the goods columns).
class Tspbmgl : public shell::ConditionsWindow {
  Q_OBJECT
 public:
  explicit Tspbmgl(QWidget* parent = nullptr);
  QLineEdit* Edit1;  // 商品编码
  QLineEdit* Edit2;  // 商品条码
  QLineEdit* Edit3;  // 商品名称
  QLineEdit* Edit4;  // 商品规格
  QLineEdit* Edit5;  // 商品型号
  QLineEdit* Edit6;  // 商品产地
  ui::ButtonEdit* Edit7;  // 商品类别 (name), code held in Edit8
  QLineEdit* Edit8;
  QLineEdit* Edit9;   // 拼音编码
  QLineEdit* Edit10;  // 序列号
  QLabel* Label7;     // 商品类别：, a click resets the category
  void FormShow();
  void okClick();
  void categoryClick();
  void resetCategory();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
