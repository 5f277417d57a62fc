#pragma once
// "销售退货单": the sales return, document kind 5, header in prindx and goods
// lines in xsthd; it also shows a saved retail return (kind 8, lines in
// lsthd) and reverses it; taken from the sales bill it returns (原销售单). Its
// own rules on the returns' frame: the partner's last return prices, goods
// coming back at their moving-average cost (or the partner's last purchase
// price), the member card, and its save and red reversal.
#include "sales/return/return_save.h"
#include "shell/frame/source_return_window.h"

class Txsthd : public shell::SourceReturnWindow {
  Q_OBJECT
 public:
  explicit Txsthd(QWidget* parent = nullptr);

  QLabel* Label1;  // 销售退货单

  // The kind shown: 5, or 8 for a retail return.
  int doc_kind() const { return spec().djlx; }

  bool get_cbjj_info(int row) override;
  // The return as the save takes it: the header's columns and the grid lines.
  sales::Bill on_screen() const;

 protected:
  void kind_chosen() override;
  shell::MathProfile profile() const override;
  double last_price() const override { return sp_info.saleprice_th; }
  shell::SaveResult save_on_screen() override;
  shell::ReversalResult reverse_saved(qint64 id) override;
  bool cell_editable(int row, const QString& field) override;
  // The entry dialog of a return's numbers works under no document number,
  // so the numbers copied from the sales bill are listed with those typed.
  QString serial_djbh() const override { return QString(); }
  bool eventFilter(QObject* o, QEvent* e) override;
};
