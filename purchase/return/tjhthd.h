#pragma once
// "进货退货单": the purchase return, document kind 2, header in prindx and
// goods lines in jhthd. Its own rules on the priced goods frame: the
// partner's last return prices, a cost price per line (moving average or a
// chosen batch), lines and serial numbers copied from a source receipt
// (原进货单), the return's line arithmetic, and its save and red reversal.
#include "purchase/return/return_save.h"
#include "shell/frame/priced_goods_window.h"

class Tjhthd : public shell::PricedGoodsWindow {
  Q_OBJECT
 public:
  explicit Tjhthd(QWidget* parent = nullptr);

  bool get_cbjj_info(int row) override;
  void BitBtn5Click() override;
  shell::PrintVars print_vars() override;
  bool save_check() override;
  bool save_data() override;
  void reverse_document() override;

 protected:
  void on_show() override;
  bool has_content() const override;
  void ask_exit() override;
  void on_close() override;

 private:
  purchase::ReturnDocument on_screen() const;
  shell::MathProfile profile() const override;
  double last_price() const override { return sp_info.buyprice_th; }
  void goods_found(int row) override;
};
