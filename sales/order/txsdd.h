#pragma once
// "销售订单": the sales order, prindxdd rows of djlx 2 with lines in xsdd,
// leaving from the warehouse chosen when it is entered.
#include "shell/frame/order_window.h"

class Txsdd : public shell::OrderWindow {
  Q_OBJECT
 public:
  explicit Txsdd(QWidget* parent = nullptr);
};
