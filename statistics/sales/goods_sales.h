#pragma once
// The posted sales of the goods in use, row by goods item (sales bills,
// retail bills and consignment settlements less sales and retail returns):
//  - Txszktj over a period: quantity, the amount before discount, the
//    discount given, the amount after it, tax, amount with tax, cost and
//    profit (cost and profit 0 without the cost right). A settlement has
//    neither discount nor tax.
//  - Tlyxstj over the calendar year of the picked start date: quantity and
//    amount of each month and of the year.
// Both filter 只显示数量不为0 and by the goods filter, and open the goods
// record of a row.
#include "views/statwindow.h"

class QCheckBox;

namespace statistics {

// The goods in use in code order, with the goods filter's columns under their
// own names and the accumulators at 0.
void load_goods_rows(db::Connection& c, const QStringList& accumulators, views::RowSet& rows);

QVector<views::Source> discount_sources(const db::Connection& c, const views::StatParams& p);
void compute_discount_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);

// The year of the picked start date, and its months' statements.
int sales_year(const views::StatParams& p);
QVector<views::Source> year_sales_sources(const db::Connection& c, const views::StatParams& p);
void compute_year_sales(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);

}  // namespace statistics

// The controls both windows share: 只显示数量不为0 above the grid; 期间, 过滤,
// 商品详情, 打印预览 and 退出 below it; Enter and double click show the goods.
class GoodsSalesWindow : public views::StatWindowBase {
  Q_OBJECT
 public:
  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 过滤
  QPushButton* BitBtn3;  // 商品详情
  QPushButton* BitBtn4;  // 打印预览
  QPushButton* BitBtn5;  // 退出
  QCheckBox* CheckBox1;  // 只显示数量不为0

  void nonzero_toggled(bool on);

 protected:
  // quantity: the field 只显示数量不为0 tests.
  GoodsSalesWindow(const QString& objectName, const QString& caption,
                   const QVector<views::StatColumn>& columns, const QString& quantity, QWidget* parent);
  void after_compute() override;
  void grid_enter() override { show_goods(); }

 private:
  QString quantity_;
};

class Txszktj : public GoodsSalesWindow {
  Q_OBJECT
 public:
  explicit Txszktj(QWidget* parent = nullptr);

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
};

class Tlyxstj : public GoodsSalesWindow {
  Q_OBJECT
 public:
  explicit Tlyxstj(QWidget* parent = nullptr);

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
};
