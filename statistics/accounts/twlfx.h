#pragma once
// 客户往来分析: every partner in use with its sales and money received in a
// period and its receivable or payable at the period's end, marked when the
// receivable passes the credit limit (statistics/accounts/receivables.h).
// Reached from the menu after Txzrq, and shown with no period as the last
// start-up reminder (2007-01-01 to today). The partner box and the amount
// buttons narrow the computed rows.
#include "views/statwindow.h"

class QRadioButton;

namespace views {
class PartnerBox;
}

class Twlfx : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Twlfx(QWidget* parent = nullptr);

  views::PartnerBox* partner;
  QRadioButton* RadioButton1;  // 全部
  QRadioButton* RadioButton2;  // 金额为0
  QRadioButton* RadioButton3;  // 金额不为0
  QPushButton* BitBtn1;        // 期间
  QPushButton* BitBtn2;        // 往来明细
  QPushButton* BitBtn3;        // 单位详情
  QPushButton* BitBtn4;        // 打印预览
  QPushButton* BitBtn5;        // 退出

  // The partner box and the amount buttons over the computed rows.
  void apply_filter();
  bool ledger();   // 往来明细
  bool details();  // 单位详情

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
};
