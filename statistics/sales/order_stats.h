#pragma once
// Order statistics and the list of orders behind a row:
//  - Tdwjhddtj totals the purchase or sales orders (open_submode) dated in a
//    period per goods item, partner or handler (open_mode 1, 2, 4): quantity
//    and amount ordered with the average order price, quantity delivered and
//    still undelivered. Every order counts, finished and stopped ones too
//    (a stopped order keeps its undelivered quantity). The goods rows are the
//    goods in use with a stock row (in the chosen warehouse, or in any), with
//    their stock totals; the handler rows end with "其它" for orders without
//    a handler. No dimension's condition narrows its rows.
//  - Tjhxsddmx lists one line per order of a side with the quantities and
//    average price of its matching lines, and opens the order in its window.
//    It reads no warehouse: a row of the statistics in one warehouse lists
//    that row's orders of every warehouse.
// Orders have no drafts and no reversals.
#include "views/doclist.h"
#include "views/statwindow.h"

class QCheckBox;

namespace statistics {

// The grouped statement of the side (open_submode) and dimension (open_mode).
QVector<views::Source> order_sources(const db::Connection& c, const views::StatParams& p);
// The computation: rows of the dimension with their figures, caption,
// condition line, titles, shown columns, print key and variables.
void compute_order_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);
// 明细: the kept dates and conditions with the row's code as its dimension's
// condition, the side as the list's mode.
views::Handover order_detail(const views::StatParams& p, const QString& code);

// What the order list of a side reads and shows.
struct OrderList {
  QString sql;  // one row per order: id, djlx, rq, djbh, zy, dhsl, ydsl, wdsl, jg
  QVariantList values;
  QString caption;
  QString label;
  shell::PrintVars printVars;
};
// para: para1 … para8; side: 1 purchase orders, 2 sales orders.
OrderList order_list(const std::array<QString, 8>& para, int side);

}  // namespace statistics

class Tdwjhddtj : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tdwjhddtj(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 明细
  QPushButton* BitBtn3;  // 过滤
  QPushButton* BitBtn4;  // 打印预览
  QPushButton* BitBtn5;  // 退出
  QCheckBox* CheckBox1;  // 只显示数量不为0

  void nonzero_toggled(bool on);
  bool filter();
  bool detail();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { detail(); }
};

class Tjhxsddmx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tjhxsddmx(QWidget* parent = nullptr);

  QLabel* Label1;        // the conditions
  QPushButton* BitBtn1;  // 查看单据
  QPushButton* BitBtn2;  // 打印预览
  QPushButton* BitBtn3;  // 退出

  void FormShow();
  // 查看单据: the row's order in its window (mode 2). False on an empty list.
  bool open_order();
  int mode() const { return mode_; }
  const statistics::OrderList& shown() const { return shown_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void grid_enter() override { open_order(); }

 private:
  int mode_ = 0;
  statistics::OrderList shown_;
};
