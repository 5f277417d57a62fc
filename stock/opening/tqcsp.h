#pragma once
// 期初库存商品 / 库存商品 (Tqcsp): the goods with their quantity in the chosen
// warehouse or in all, valued at the goods' unit cost; in the opening mode
// ("qc") the way into the opening-stock edits, in the stock-status mode ("qm")
// into the ledgers, batches, serial numbers and the stocktaking sheet.
// 仓库期初数量分布 / 仓库数量分布 (Tqcsp4): one goods' quantity per warehouse.
//
// The list is read a chunk at a time and its totals come from SQL, so it
// opens at once on books of any size.
#include <QDialog>

#include "platform/db/chunkedmodel.h"
#include "platform/db/dataset.h"
#include "stock/opening/stock_list.h"

class QLabel;
class QPushButton;
class QRadioButton;
namespace ui {
class ButtonEdit;
class Grid;
class TreeList;
}  // namespace ui

class Tqcsp : public QDialog {
  Q_OBJECT
 public:
  explicit Tqcsp(QWidget* parent = nullptr);

  ui::TreeList* cxDBTreeList1;  // 分类名称
  QLabel* Label1;               // 全部仓库 (a link)
  ui::ButtonEdit* cxButtonEdit1;  // the warehouse box
  QLabel* Label2;               // （注：请先选择具体某个仓库）
  QRadioButton* RadioButton1;   // 全部
  QRadioButton* RadioButton2;   // 金额为0
  QRadioButton* RadioButton3;   // 金额不为0
  ui::Grid* dxDBGrid1;
  QPushButton* Button1;  // 修改期初 / 批次展开
  QPushButton* Button2;  // 商品分布
  QPushButton* Button3;  // 配置
  QPushButton* Button4;  // 库存明细
  QPushButton* Button5;  // 批次明细
  QPushButton* Button6;  // 过滤
  QPushButton* Button7;  // 序列号
  QPushButton* Button8;  // 打印预览
  QPushButton* Button9;  // 退出
  db::ChunkedModel list;
  db::Dataset categories;  // flbm

  void FormShow();
  // The warehouse picker; the "全部仓库" link.
  void choose_warehouse();
  void all_warehouses();
  // Sets the chosen warehouse as the picker would (tests, the picker).
  void set_warehouse(const QString& ckbm, const QString& ckmc);
  // A click on the category of that code.
  void category_clicked(const QString& code);
  void radio_clicked();
  void Button1Click();  // 修改期初 / 批次展开
  void Button2Click();  // 商品分布
  void Button3Click();  // 配置
  void Button4Click();  // 库存明细
  void Button5Click();  // 批次明细
  void Button6Click();  // 过滤
  void Button7Click();  // 序列号
  void Button8Click();  // 打印预览
  // Double click and Enter on the grid.
  void grid_double_clicked();
  void grid_enter();

  bool opening() const { return spec_.mode == stock::ListMode::Opening; }
  const stock::StockListSpec& spec() const { return spec_; }
  const QString& warehouse() const { return spec_.ckbm; }
  QString warehouse_text() const;
  int current_row() const;
  void select_row(int row);
  QString current_goods() const;
  // Reads the list again (totals too) and goes back to the goods it was on.
  void refresh(const QString& goods = {});
  // Shows what an edit window saved in the current row and the totals.
  void show_saved(int row, double qty, double cost);
  const stock::StockListTotals& totals() const { return totals_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void open_list();
  void show_totals();
  void open_edit();
  bool rows_present() const { return list.rowCount() > 0; }
  stock::StockListSpec spec_;
  stock::StockListTotals totals_;
  QString modeWord_;
  bool settingWarehouse_ = false;
};

class Tqcsp4 : public QDialog {
  Q_OBJECT
 public:
  explicit Tqcsp4(QWidget* parent = nullptr);
  QLabel* Label1;  // the goods' name
  ui::Grid* dxDBGrid1;
  db::Dataset ADOQuery1;  // ckbm, ckmc, sl
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
};
