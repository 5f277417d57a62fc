#pragma once
// The consignment window "委托代销": dispatch (28), settlement (29), return
// (30) and price adjustment (31), one instance for all four, the kind taken
// from para1 at each show. The stock document skeleton with a partner first
// in the header, a warehouse for the dispatch and the return, and for the
// settlement the account and amount received; every line carries its unit
// cost cbjj beside its consignment price dj. A settlement takes the lines of
// a dispatch of its partner through 委托发货单. Saving and 红冲 through
// consign_save.
#include "stock/documents/tlld.h"

namespace ui {
class NumberEdit;
}

class Twtfh : public Tlld {
  Q_OBJECT
 public:
  explicit Twtfh(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit5 = nullptr;  // 收款账户 xjyhbm (kind 29)
  ui::NumberEdit* dxDBCurrencyEdit1 = nullptr;  // 收款金额 sfje (kind 29)
  QPushButton* BitBtn5 = nullptr;  // 委托发货单 (kind 29)

  // The unit cost of a line by kind: a dispatch's average or batch cost, a
  // settlement's or return's from the partner's consignment ledger, none
  // for a price adjustment.
  void get_cbjj_info(int row);
  void BitBtn2Click();
  // 委托发货单: the lines and serial numbers of a dispatch of the partner.
  void BitBtn5Click();
  // The lines were taken from a dispatch in this visit.
  bool from_dispatch() const { return from_dispatch_; }

  shell::PrintVars print_vars() override;
  bool save_check() override;
  bool save_data() override;
  void reverse_document() override;
  void DBGridEh1DblClick(int row, const QString& field) override;

 protected:
  QString cost_field() const override { return QStringLiteral("cbjj"); }
  void kind_chosen() override;
  void on_show() override;
  void header_defaults() override;
  void after_new() override;
  void after_load() override;
  void apply_layout() override;
  void set_member_editable(bool editable) override;
  bool has_content() const override;
  void on_close() override;
  void goods_resolved(int row) override { get_cbjj_info(row); }
  bool cell_editable(int row, const QString& field) override;

 private:
  stock::StockDocument consign_on_screen() const;
  // Serial numbers of a line's goods come from the kind's dialog.
  bool serial_dialog() const;
  void focus_partner();
  bool from_dispatch_ = false;
};
