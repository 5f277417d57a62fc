#pragma once
// "零售退货单": the retail return counter, document kind 8, lines in lsthd:
// the till of the retail counter with the posting turned round (stock in at
// the latest purchase price, the typed serial numbers back in stock, cash
// paid out). It holds no bills, prints a receipt at every F9, and its exit
// offers to post the return first.
#include "sales/retail/counter_window.h"

class Tlsthd : public sales::CounterWindow {
  Q_OBJECT
 public:
  explicit Tlsthd(QWidget* parent = nullptr);

  void get_cbjj_info(int row) override;

 protected:
  shell::MathProfile profile() const override;
  bool find_goods(const QString& code, const QString& how) override;
  void member_show() override;
  void serial_dialog() override;
  bool print_on_posting() const override;
};
