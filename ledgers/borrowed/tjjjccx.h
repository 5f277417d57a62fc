#pragma once
// 借进借出查询 (Tjjjccx): per partner and goods item, the quantity and cost
// amount still borrowed in (para1 "jj", balance table jjsptz) or still lent
// out (any other para1, jcsptz), narrowed by a partner, a goods item and
// 只显示数量不为0的记录. From a row, 往来明细 shows its ledger (Tjjjcmxz) of a
// period chosen in Txzrq. Reads only. Without the cost right (bz28) the
// amounts are 0.
#include "views/doclist.h"

class QCheckBox;
class QPushButton;

namespace shell {
class ConditionBox;
}

namespace ledgers {
struct BorrowMode;
}

class Tjjjccx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tjjjccx(QWidget* parent = nullptr);

  shell::ConditionBox* partner;  // label Label1 (全部单位), box Edit1
  shell::ConditionBox* goods;    // label Label2 (全部商品), box Edit2
  QCheckBox* CheckBox1;          // 只显示数量不为0的记录, kept between showings
  QPushButton* Button1;          // 往来明细
  QPushButton* Button2;          // 打印预览
  QPushButton* Button3;          // 退出

  const ledgers::BorrowMode& mode() const;

  void FormShow();
  // The rows again after a change of partner, goods or the check box.
  void filter_changed();
  shell::ConditionSet row_filter() const;
  // 往来明细 (also Enter and double click).
  void detailClick();
  void printClick();

  // The list's statement for the mode (key lkey: partner and goods codes
  // joined, in their order).
  QString list_sql(QVariantList& values) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void grid_enter() override { detailClick(); }

 private:
  QString mode_;
  bool costRight_ = false;
};
