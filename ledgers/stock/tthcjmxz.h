#pragma once
// 进货退货差价明细账 (Tthcjmxz): every purchase-return line of a period with
// its cost (the unit cost at which the goods left stock), its return amount
// and the difference between them. Opened by the business result with para1
// start and para2 end ('yyyy-mm-dd'); the window keeps both for its
// refreshes. For goods costed by specific batch a line can be moved onto
// another batch (调整批次成本) or split in two (拆分数量), which is all it
// writes. Without the cost right (bz28) costs and differences are 0.
#include "views/ledger.h"

class QPushButton;

class Tthcjmxz : public views::LedgerBase {
  Q_OBJECT
 public:
  explicit Tthcjmxz(QWidget* parent = nullptr);

  QPushButton* Button4;  // 调整批次成本
  QPushButton* Button5;  // 拆分数量

  void FormShow();
  void Button1Click() override;  // 打印预览
  // 调整批次成本 on the current line; the rows are read again after a move.
  void Button4Click();
  // 拆分数量 on the current line; the rows are read again after a split.
  void Button5Click();

  QString start() const { return start_; }
  QString end() const { return end_; }
  // The rows' statement and its values for the kept dates (key lkey).
  QString rows_sql(QVariantList& values) const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Shows the rows of the kept dates again.
  void show_again();
  QString start_, end_;
  bool costRight_ = false;
};
