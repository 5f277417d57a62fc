#pragma once
// Best and slow sellers (Tcxzxsp, open_mode 1 best, 2 slow): each goods
// item's net sales of a period against a chosen base quantity (stock and
// receipts) as a ratio in percent; a threshold keeps the rows at or above it
// (best) or at or below it (slow). The stock is the chosen warehouse's (para3)
// or all; the period's closing stock is the current stock less the movements
// after its end, the opening stock the closing stock less the period's net
// movement. A base of 0 gives the ratio 0; a negative base is used as it is.
#include "views/statwindow.h"

class QComboBox;
class QSpinBox;

namespace statistics {

// The bases in the order of the choice.
enum class SellerBase { OpeningAndPurchases, ClosingAndSales, Purchases, NetMovement, Closing };
QStringList seller_base_names();
// js and bl of every row for the base; the js column's title is its name.
void apply_seller_base(views::RowSet& rows, SellerBase base);
// Whether a ratio passes the threshold of the mode.
bool seller_passes(double ratio, int mode, int threshold);

// The computation with the first base.
void compute_sellers(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);

}  // namespace statistics

class Tcxzxsp : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tcxzxsp(QWidget* parent = nullptr);

  QLabel* Label2;          // 设置比较基数：
  QComboBox* ComboBox1;    // the base
  QLabel* Label3;          // 设置大于/小于销售比例(%)：
  QSpinBox* SpinEdit1;     // the threshold
  QPushButton* BitBtn1;    // 期间
  QPushButton* BitBtn2;    // 商品详情
  QPushButton* BitBtn3;    // 打印预览
  QPushButton* BitBtn4;    // 退出

  // A change of the base: the threshold back to 0, every row shown.
  void base_changed(int index);
  void threshold_changed(int percent);

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { show_goods(); }

 private:
  bool resetting_ = false;
};
