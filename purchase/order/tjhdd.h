#pragma once
// "进货订单": the purchase order, prindxdd rows of djlx 1 with lines in jhdd.
#include "purchase/order/order_window.h"

class Tjhdd : public purchase::OrderWindow {
  Q_OBJECT
 public:
  explicit Tjhdd(QWidget* parent = nullptr);
};
