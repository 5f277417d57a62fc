#pragma once
// "进货入库单": the purchase receipt, document kind 1, header in prindx and
// goods lines in jhd. Its own rules on the priced goods frame: the partner's
// last purchase prices, the warehouse with the most free room, the receipt's
// line arithmetic, and its save and red reversal.
#include "purchase/receipt/receipt_save.h"
#include "shell/frame/priced_goods_window.h"

class Tjhd : public shell::PricedGoodsWindow {
  Q_OBJECT
 public:
  explicit Tjhd(QWidget* parent = nullptr);

  void preset_warehouse();

 protected:
  void after_new() override;
  bool has_content() const override;
  // Saving and red reversal (tjhd_save.cpp).
  bool save_check() override;
  bool save_data() override;
  void reverse_document() override;
  void next_document() override;

 private:
  purchase::Receipt receipt_on_screen() const;
  void take_checked(const purchase::Receipt& r);
  shell::MathProfile profile() const override;
  double last_price() const override;
};
