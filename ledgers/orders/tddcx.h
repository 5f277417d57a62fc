#pragma once
// 订单查询 ("进货订单查询" / "销售订单查询"): the purchase or sales orders of
// the conditions of Tddcx1, each opened in its order window (Tjhdd, Txsdd) in
// mode 2 to be viewed and changed; the list is read again when an order was
// saved there. Printed with the key "ddcx" and the variable "标题".
#include "views/doclist.h"

class QPushButton;

class Tddcx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tddcx(QWidget* parent = nullptr);

  QPushButton* Button1;  // 修 改
  QPushButton* Button2;  // 过滤
  QPushButton* Button3;  // 打印预览
  QPushButton* Button4;  // 退出

  QString order_kind;  // "1" purchase orders, "2" sales orders

  void FormShow();
  // Reads the orders of the conditions in result_conditions, of the kind in result2.
  void read_conditions();
  void modifyClick();  // 修 改
  void filterClick();  // 过滤
  void printClick();   // 打印预览
  QString title() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void grid_enter() override { modifyClick(); }
};
