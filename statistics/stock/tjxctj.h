#pragma once
// "进销存统计" by goods (Tjxctj): purchases, sales, their cost and gross
// profit in a period, and the stock at its end, for all warehouses or one;
// every goods item in use (mode 1) or only those ticked for statistics
// (mode 2, "选择商品" ticks them). The figures come from compute_jxctj.
#include "statistics/stock/stock_window.h"

class QPushButton;

class Tjxctj : public statistics::stock::StockStatWindow {
  Q_OBJECT
 public:
  explicit Tjxctj(QWidget* parent = nullptr);

  // ComboBox1: 全部, 只显示不为0, 只显示进货不为0, 只显示销售不为0, 只显示库存不为0
  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn6;  // 选择商品 (mode 2)
  QPushButton* BitBtn2;  // 库存明细
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出

  // 选择商品: the goods ticked in Txzsp, then the statistics again.
  void choose_goods();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows,
                    views::Computed& out) override;
  void after_compute() override;
};
