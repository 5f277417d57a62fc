#pragma once
// The payment voucher Tfkd ("付款单", kind 3) and the receipt voucher Tskd
// ("收款单", kind 6): money paid to a supplier or received from a customer,
// settled against the partner's open documents on the lines. One window
// class; the kinds differ by their VoucherKind and DocSpec rows.
#include "payments/money_window.h"
#include "payments/settlement.h"

class QLabel;
class QPushButton;
namespace ui {
class ButtonEdit;
class Grid;
class NumberEdit;
}  // namespace ui
namespace shell {
class SettlementLines;
}

namespace payments {

class VoucherWindow : public MoneyWindow {
  Q_OBJECT
 public:
  VoucherWindow(const VoucherKind& kind, const shell::DocSpec& spec, QWidget* parent);

  const VoucherKind& kind() const { return kind_; }

  db::Dataset ADOQuery2;  // the lines (fkd / skd)
  shell::SettlementLines* lines;
  ui::Grid* DBGridEh1;
  ui::ButtonEdit* dxButtonEdit1;  // partner dwbm
  ui::ButtonEdit* dxButtonEdit2;  // 部门 bmbm
  ui::ButtonEdit* dxButtonEdit3;  // 经手人 jsr
  ui::ButtonEdit* dxButtonEdit4;  // account xjyhbm
  ui::NumberEdit* dxDBCurrencyEdit1;  // amount sfje
  ui::NumberEdit* dxDBCurrencyEdit2;  // 优惠金额 yhje
  QPushButton* SpeedButton1;          // 往来单位详情
  QLabel* Label1;                     // 付  款  单 / 收  款  单
  QPushButton* BitBtn1;  // 打印(&P)
  QPushButton* BitBtn2;  // 保存单据(&A)
  QPushButton* BitBtn3;  // 退出(&Q)
  QPushButton* BitBtn4;  // 自动分配
  QPushButton* BitBtn5;  // 重选单据
  QPushButton* BitBtn6;  // 前一张
  QPushButton* BitBtn7;  // 后一张
  QPushButton* BitBtn8;  // 红冲

  // Set by 重选单据 until the window closes.
  int reselection = 0;

  // The partner's open documents as lines.
  void select_qk_dj();
  // 自动分配: the payment and the discount spread over the lines.
  void auto_allocate();
  // 重选单据.
  void reselect();
  // The lines of the new allocation after 重选单据.
  bool save_data_xg();
  // A double click on a line: the settled document in its own window.
  void open_line(int row);
  void SpeedButton1Click();
  shell::PrintVars print_vars() override;

 protected:
  void on_show() override;
  void header_defaults() override;
  void new_lines() override;
  void load_lines(qint64 id) override;
  void after_new() override;
  void after_load() override;
  void set_member_editable(bool editable) override;
  bool has_content() const override;
  db::Dataset& print_lines() override { return ADOQuery2; }
  QTableView* print_view() override;
  void member_state() override;
  void on_close() override;
  bool save_check() override;
  bool save_data() override;
  void reverse_document() override;
  QWidget* field_control(const QString& field) const override;
  QWidget* first_field() const override;
  // Past the header the cursor lands on the settled amount of the line.
  void enter_lines() override;
  bool save_changed() override { return save_data_xg(); }
  bool changed_after_save() const override { return reselection != 0; }

 private:
  Voucher voucher_on_screen() const;
  QList<SettledLine> lines_on_screen() const;
  bool accept_settlement(const SaveResult& saved);
  const VoucherKind& kind_;
};

}  // namespace payments

class Tfkd : public payments::VoucherWindow {
  Q_OBJECT
 public:
  explicit Tfkd(QWidget* parent = nullptr);
};

class Tskd : public payments::VoucherWindow {
  Q_OBJECT
 public:
  explicit Tskd(QWidget* parent = nullptr);
};
