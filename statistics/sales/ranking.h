#pragma once
// The sales ranking: Txsphtj totals the posted sales of a period (sales bills,
// retail bills and consignment settlements, less sales and retail returns)
// per goods item, partner, warehouse, handler or department (open_mode 1 … 5;
// no menu entry selects the department): quantity, amount, tax, amount with
// tax, cost and gross profit, and ranks the rows by a click on a column
// title. The handler and department rankings total documents without one in
// the row "其它"; the warehouse is the header's. Cost and profit show 0
// without the cost right. 明细 opens the sales list of Tjhxsmx.
#include "statistics/common/statwindow.h"

class QCheckBox;

namespace statistics {

// The grouped statements of the grouping, in the order xsd, xsthd, lsd, lsthd, wtjs.
QVector<Source> ranking_sources(const db::Connection& c, const StatParams& p);
// The computation: the grouping's rows with their figures, caption,
// condition line, titles, print key and variables.
void compute_ranking(db::Connection& c, const StatParams& p, RowSet& rows, Computed& out);
// 明细: the kept conditions with the row's code as its grouping's condition,
// the sales list mode.
Handover ranking_detail(const StatParams& p, const QString& code);

}  // namespace statistics

class Txsphtj : public statistics::StatWindowBase {
  Q_OBJECT
 public:
  explicit Txsphtj(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 明细
  QPushButton* BitBtn3;  // 过滤
  QPushButton* BitBtn4;  // 商品详情
  QPushButton* BitBtn5;  // 打印预览
  QPushButton* BitBtn6;  // 退出
  QCheckBox* CheckBox1;  // 只显示数量不为0

  void nonzero_toggled(bool on);
  bool filter();
  bool detail();

 protected:
  void compute_rows(const statistics::StatParams& p, statistics::RowSet& rows, statistics::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { detail(); }
};
