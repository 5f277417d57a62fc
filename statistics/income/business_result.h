#pragma once
// 经营情况统计 (Tjyqktj): the business result of a period as a short income
// statement built in memory: the income (sales revenue, stock overages,
// price-adjustment gains, purchase-return price differences, assembly
// differences, other income by item), the expenditure (cost of sales, stock
// losses, expenses by item) and the profit. Posted documents only; a reversed
// document and its negated copy cancel. Each row opens the statistics,
// ledger or list behind it; the totals and the profit open nothing. It only
// reads; 调整批次成本 in the purchase-return ledger opened from it changes the
// current row by the line's change of cost amount.
#include "views/statwindow.h"

namespace statistics {

// The rows (bm, mc, je) of the period p.start() … p.end().
void compute_business_result(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);
// Its statements: the single sums, then the items of both sides.
QVector<views::Source> business_sources(const views::StatParams& p);

// What 查看明细 opens from a row: the window (empty: nothing), its
// parameters and open_submode (0: left as it is).
struct BusinessDrill {
  QString window;
  views::Handover handover;
  int submode = 0;
};
BusinessDrill business_drill(const views::StatParams& p, const QString& code);

}  // namespace statistics

class Tjyqktj : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tjyqktj(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 查看明细
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出

  // 查看明细 (and double click): false when nothing opens.
  bool detail();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void grid_enter() override { detail(); }
};
