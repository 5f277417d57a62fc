#pragma once
// "进销存统计" by document kind (Tqnjxctj): per goods item the stock at the
// start of a period, what every kind of stock document moved in and out, the
// totals and the stock at the end, for all warehouses or one. The columns
// shown follow the layout kind 300 ("配置"). The figures come from
// compute_qnjxctj.
#include "statistics/stock/stock_window.h"

class QPushButton;

class Tqnjxctj : public statistics::stock::StockStatWindow {
  Q_OBJECT
 public:
  explicit Tqnjxctj(QWidget* parent = nullptr);

  // ComboBox1: 全部, 只显示不为0, 只显示入库不为0, 只显示出库不为0, 只显示库存不为0
  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 库存明细
  QPushButton* BitBtn7;  // 商品详情
  QPushButton* BitBtn5;  // 过滤
  QPushButton* BitBtn6;  // 配置
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出

  // 过滤: the goods filter; it and the filter box replace each other.
  bool goods_filter();
  // 配置: the layout's settings, then the layout again.
  void configure();
  // Applies the layout 300 and the warehouse's amount columns.
  void show_init();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows,
                    views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override;
};
