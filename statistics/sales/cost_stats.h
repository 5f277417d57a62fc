#pragma once
// Cost of sales:
//  - Txscbfx lists every posted sales document of a period (sales bills,
//    sales returns, retail bills, retail returns, consignment settlements)
//    whose partner is on file, with its sales amount, cost (each line's
//    quantity times its unit cost, at cents) and gross profit, returns
//    negative, under the conditions of Txzrq3 (partner, goods: only its
//    lines summed, header warehouse, handler, department prefix);
//  - Txscbmx shows the lines of one of them with their cost and profit, and
//    for goods costed by specific batch moves a line onto another batch or
//    splits it (the batch actions of shell/dialogs/batch_lines.h); the
//    document's row in Txscbfx follows the changed cost in memory.
// Without the cost right (bz28) costs and profits are 0.
#include "views/statwindow.h"

class QComboBox;

namespace statistics {

// Txscbfx: the documents' rows (id, djlx, hcbz, djgs, rq, djbh, zy, zkje,
// cbje, lr, dwmc) in id order, caption, condition line and printing.
void compute_cost_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);
// The statement of those rows, one grouped part per line table.
QString cost_stats_sql(const db::Connection& c, const views::StatParams& p, QVariantList& values);
// Txscbmx: the lines of document id of the kind (4, 5, 7, 8 or 29) in hh
// order, with the titles and hidden columns of the kind.
void compute_cost_lines(db::Connection& c, int kind, qint64 id, bool costRight, views::RowSet& rows, views::Computed& out);
// A document row after one of its lines moved from a cost amount to another:
// its cost and profit follow, with the signs of its kind.
struct CostChange {
  double cbje = 0;
  double lr = 0;
};
CostChange cost_change(int kind, double oldAmount, double newAmount);

}  // namespace statistics

class Txscbfx : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Txscbfx(QWidget* parent = nullptr);

  QPushButton* BitBtn1;    // 期间
  QPushButton* BitBtn2;    // 查看单据
  QPushButton* BitBtn3;    // 成本明细
  QPushButton* BitBtn4;    // 打印预览
  QPushButton* BitBtn5;    // 退出
  QComboBox* ComboBox1;    // 单据类型：
  QComboBox* ComboBox2;    // 红冲过滤：

  // Both selectors over the rows, on every change.
  void apply_selectors();
  bool open_current();  // 查看单据
  bool details();       // 成本明细
  // The current document's line moved between cost amounts (成本明细).
  void cost_moved(int kind, double oldAmount, double newAmount);

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { open_current(); }
};

class Txscbmx : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Txscbmx(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 调整批次成本
  QPushButton* BitBtn2;  // 拆分数量
  QPushButton* BitBtn3;  // 退出

  int kind() const { return kind_; }
  qint64 document() const { return id_; }
  void BitBtn1Click();
  void BitBtn2Click();

 signals:
  // A line moved onto another batch: its cost amount before and after.
  void costMoved(int kind, double oldAmount, double newAmount);

 protected:
  void showEvent(QShowEvent* e) override;
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;

 private:
  int current_hh() const;
  int kind_ = 0;
  qint64 id_ = 0;
};
