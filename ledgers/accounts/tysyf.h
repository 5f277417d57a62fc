#pragma once
// 应收应付: every partner in use with what it owes and is owed, netted so
// that a row shows one side only; from a partner, its ledger (Tysyfmxz) in
// detail or reconciliation mode after the period picker Txzrq1.
#include "views/doclist.h"
#include "views/partner_box.h"

class QPushButton;
class QRadioButton;

class Tysyf : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tysyf(QWidget* parent = nullptr);

  views::PartnerBox* partner;
  QPushButton* Button1;  // 往来明细
  QPushButton* Button2;  // 往来对帐
  QPushButton* Button3;  // 单位详情
  QPushButton* Button4;  // 打印预览
  QPushButton* Button5;  // 退出
  QRadioButton* RadioButton1;  // 全部
  QRadioButton* RadioButton2;  // 金额为0
  QRadioButton* RadioButton3;  // 金额不为0

  void FormShow();
  // Reads the partners of the box, keeping the amount filter.
  void load();
  // The amount filter of the radio buttons.
  void amount_filter_changed();
  // 往来明细 ("mx") and 往来对帐 ("dz").
  void ledgerClick(const QString& mode);
  void detailsClick();  // 单位详情
  void printClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void grid_enter() override {}
};
