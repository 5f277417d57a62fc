#pragma once
// 商品开票查询: per warehouse and goods ever invoiced (billtrackspbmsumtable),
// how much was sold on sales bills (their lines, drafts included, reversed
// bills not) and how much of it is invoiced, with the difference. Every figure
// of a goods item collects on its first row in the list, further rows of it
// (other warehouses) show 0. A category, a warehouse (both the sales and the
// invoiced side) and the goods filter Tspbmglbilltracespbm1 narrow it; a goods
// row opens its sales documents (Tysyfmxzbyspbm); printed as "billtracespbm".
// Nothing here writes.
#include "masterdata/goods/goods.h"
#include "platform/db/dataset.h"
#include "views/doclist.h"

class QLabel;
class QPushButton;
class QRadioButton;
namespace ui {
class ButtonEdit;
class TreeList;
}  // namespace ui

// "过滤条件": the goods filter without its pinyin box.
class Tspbmglbilltracespbm1 : public Tspbmgl {
  Q_OBJECT
 public:
  explicit Tspbmglbilltracespbm1(QWidget* parent = nullptr);
};

class Tbilltracespbm : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tbilltracespbm(QWidget* parent = nullptr);

  ui::TreeList* TreeView1;
  ui::ButtonEdit* cxButtonEdit1;  // warehouse name (read only)
  QLabel* Label1;                 // 全部仓库, a click clears the warehouse
  QRadioButton* RadioButton1;     // 全部开票金额
  QRadioButton* RadioButton2;     // 开票金额金额为0
  QRadioButton* RadioButton3;     // 开票金额不为0
  QPushButton* Button1;           // 打  印
  QPushButton* Button2;           // 退  出
  QPushButton* Button3;           // 查看单据
  QPushButton* Button4;           // 过  滤

  void FormShow();
  // The warehouse (empty code: every warehouse) and the figures again.
  void set_warehouse(const QString& code, const QString& name);
  QString warehouse() const { return ckbm_; }
  void warehouseClick();
  // The list of a category's own goods in use (by the tree row), then the figures.
  void tree_click(int treeRow);
  void radio_changed();
  // The goods filter's conditions narrow the rows shown.
  void apply_goods_filter(const shell::ConditionSet& set);
  void filterClick();  // 过  滤
  void viewClick();    // 查看单据
  void printClick();   // 打  印

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void grid_enter() override { viewClick(); }

 private:
  void recompute();
  QString category_;
  QString ckbm_, ckmc_;
  shell::ConditionSet goods_;
  db::Dataset tree_;
};
