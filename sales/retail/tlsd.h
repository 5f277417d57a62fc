#pragma once
// "零售单": the retail counter, document kind 7, lines in lsd. Beside the
// shared till: today's turnover (KG20) with its detail, the price locked to
// the retail price (KG21), the batch picker for goods costed by batch, bills
// held and recalled, the column layout and the receipt template.
#include "sales/retail/counter_window.h"

class Tlsd : public sales::CounterWindow {
  Q_OBJECT
 public:
  explicit Tlsd(QWidget* parent = nullptr);

  void get_cbjj_info(int row) override;
  // 挂单(&E) and 解挂(&W).
  void hold();
  void recall();
  // Today's turnover in the default warehouse: retail bills less returns.
  double turnover() const;
  void show_turnover();

 protected:
  shell::MathProfile profile() const override;
  bool find_goods(const QString& code, const QString& how) override;
  void member_show() override;
  void after_posting() override { show_turnover(); }
  bool print_on_posting() const override;
  bool price_editable() const override;
  void serial_dialog() override;

 private:
  void design_receipt();
  void edit_columns();
  void show_detail();
};
