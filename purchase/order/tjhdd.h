#pragma once
// "进货订单": the purchase order, prindxdd rows of djlx 1 with lines in jhdd.
#include "shell/frame/order_window.h"

class Tjhdd : public shell::OrderWindow {
  Q_OBJECT
 public:
  explicit Tjhdd(QWidget* parent = nullptr);
};
