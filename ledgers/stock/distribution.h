#pragma once
// Where the goods are and where they sold: three read-only cross tables built
// in memory, a row per goods item in use (or per size (规格)) and a column
// per warehouse (or per model), keyed by code; no statement names a column
// after a code.
//  - Tspckfb 商品各仓库分布: the current stock of each warehouse, and 合计.
//  - Tspxsckfb 商品销售分布: the net quantity sold in a period (sales and
//    retail bills less their returns) under the header's warehouse, whatever
//    warehouse a line names; consignment settlements count under 委托代销 and
//    合计, in no warehouse. Posted documents only; a reversed document and its
//    negated copy cancel. 明细 lists the row's documents (Tjhxsmx) in the
//    warehouse picked first, or in all, by their header's warehouse as the
//    cells count them.
//  - Tspggxpxhtj 按规格型号统计库存: the total stock of the goods in use per
//    size (规格) and model; goods without a size (规格) (null) count
//    under 其它, every goods item once more under 合计. Goods without a model
//    count in the column of the empty model, whose title is blank.
// Stock, sales and goods that match no row are left out. The menu shows Txzrq
// before Tspxsckfb (para1 start, para2 end).
#include "views/pivot.h"
#include "views/statwindow.h"

class QCheckBox;
class QPushButton;

namespace ledgers {

// One grouped statement of the sold quantities: sl, spbm, ckbm (the header's).
struct SalesStatement {
  QString table;
  QString sql;
  QVariantList values;
  double sign = 1;           // returns lower the figure
  bool consignment = false;  // counted under 委托代销, not by warehouse
};
QVector<SalesStatement> sales_distribution_statements(const views::StatParams& p);

// Tspckfb's rows and columns.
void compute_stock_distribution(db::Connection& c, views::Pivot& warehouses, views::RowSet& rows,
                                views::Computed& out);
// Tspxsckfb's rows and columns over the period para1 … para2.
void compute_sales_distribution(db::Connection& c, const views::StatParams& p, views::Pivot& warehouses,
                                views::RowSet& rows, views::Computed& out);
// Tspggxpxhtj's rows (the sizes (规格), 其它, 合计) and model columns.
void compute_model_stock(db::Connection& c, views::Pivot& models, views::RowSet& rows,
                         views::Computed& out);
// 明细 of a goods item: the period, the goods item, the warehouse (empty:
// all) as Tjhxsmx reads them, in its sales mode.
views::Handover sales_distribution_detail(const views::StatParams& p, const QString& goods,
                                               const QString& warehouse);

}  // namespace ledgers

// The two goods tables share their buttons: 只显示不为0 hides the goods whose
// 合计 is 0; 过滤 narrows by the goods filter instead; 商品详情 (also Enter
// and double click) shows the goods record for viewing.
class GoodsDistributionWindow : public views::StatWindowBase {
  Q_OBJECT
 public:
  QCheckBox* CheckBox1;  // 只显示不为0

  void nonzero_toggled(bool on);
  bool filter();
  // 表格预览: the grid as shown, under its heading.
  void grid_preview();

 protected:
  GoodsDistributionWindow(const QString& objectName, const QString& caption,
                          const QVector<views::StatColumn>& columns, const QString& picker, const QString& heading,
                          QWidget* parent);
  void after_compute() override;
  void grid_enter() override { show_goods(); }
  views::Pivot warehouses_;

 private:
  QString heading_;
};

class Tspckfb : public GoodsDistributionWindow {
  Q_OBJECT
 public:
  explicit Tspckfb(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 打印预览
  QPushButton* BitBtn2;  // 表格预览
  QPushButton* BitBtn3;  // 过滤
  QPushButton* BitBtn4;  // 商品详情
  QPushButton* BitBtn5;  // 退出

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
};

class Tspxsckfb : public GoodsDistributionWindow {
  Q_OBJECT
 public:
  explicit Tspxsckfb(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 打印预览
  QPushButton* BitBtn2;  // 表格预览
  QPushButton* BitBtn3;  // 过滤
  QPushButton* BitBtn4;  // 商品详情
  QPushButton* BitBtn5;  // 明细
  QPushButton* BitBtn6;  // 期间
  QPushButton* BitBtn7;  // 退出

  // 明细: the warehouse picker, then the row's documents of the period.
  bool detail();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
};

class Tspggxpxhtj : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tspggxpxhtj(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 退出

  // Closing clears para1 … para6.
  void done(int r) override;

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;

 private:
  views::Pivot models_;
};
