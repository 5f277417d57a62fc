#pragma once
// "销售单": the sales bill, document kind 4, header in prindx and goods lines
// in xsd; it also shows a saved retail bill (kind 7, lines in lsd) read-only.
// Its own rules on the priced goods frame: the partner's last sale prices,
// the cost of each line (moving average or a chosen batch), the discounted
// price and amount typed back into a ratio (KG30), the member card, and the
// cost and stock checks before a bill being entered is printed.
#include "sales/bill/bill_save.h"
#include "shell/frame/priced_goods_window.h"

namespace ui {
class DateEdit;
}

class Txsd : public shell::PricedGoodsWindow {
  Q_OBJECT
 public:
  explicit Txsd(QWidget* parent = nullptr);

  ui::DateEdit* DBDateTimeEditEh2;  // 收款日期 skrq
  QLabel* Label1;                   // 销售出库单

  // The kind shown: 4, or 7 for a retail bill.
  int doc_kind() const { return spec().djlx; }

  bool get_cbjj_info(int row) override;
  // The checks and questions of a save, then the save of post_action
  // ("bill" or "draft"); a refused save keeps the bill on screen.
  bool save_check() override;
  bool save_data() override;
  // The bill as the save takes it: the header's columns and the grid lines.
  sales::Bill bill_on_screen() const;

 protected:
  void kind_chosen() override;
  void header_defaults() override;
  void after_load() override;
  void set_member_editable(bool editable) override;
  shell::MathProfile profile() const override;
  double last_price() const override;
  void order_line_added(int row) override { get_cbjj_info(row); }
  void member_state() override;
  bool has_content() const override;
  bool print_check() override;
  bool cell_editable(int row, const QString& field) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void reverse_document() override;

 private:
  // Before a bill is printed or saved: a goods line needs a unit cost; a
  // cost typed for goods without one becomes the goods' cost at once. False,
  // after its message, when none was given.
  bool ask_missing_cost(int row);
  // A draft being finished takes its lines' costs afresh (a batch is chosen
  // again).
  void refresh_costs();
  void take_checked(const sales::Bill& b);
};
