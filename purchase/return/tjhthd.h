#pragma once
// "进货退货单": the purchase return, document kind 2, header in prindx and
// goods lines in jhthd, taken from a source receipt (原进货单). Its own rules
// on the returns' frame: the partner's last return prices, a cost price per
// line (moving average or a chosen batch), the copies of a receipt's serial
// numbers dropped at show and close, the return's line arithmetic, and its
// save and red reversal.
#include "purchase/return/return_save.h"
#include "shell/frame/source_return_window.h"

class Tjhthd : public shell::SourceReturnWindow {
  Q_OBJECT
 public:
  explicit Tjhthd(QWidget* parent = nullptr);

  bool get_cbjj_info(int row) override;

 protected:
  void on_show() override;
  void on_close() override;

 private:
  shell::MathProfile profile() const override;
  double last_price() const override { return sp_info.buyprice_th; }
  shell::SaveResult save_on_screen() override;
  shell::ReversalResult reverse_saved(qint64 id) override;
};
