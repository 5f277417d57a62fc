#pragma once
// "存现取现转账" Tyhcq, the cash transfer (kind 23): an amount moved from one
// cash or bank account to another. Header only, no lines.
#include "payments/money_window.h"

class QLabel;
class QPushButton;
namespace ui {
class ButtonEdit;
class NumberEdit;
}  // namespace ui

class Tyhcq : public payments::MoneyWindow {
  Q_OBJECT
 public:
  explicit Tyhcq(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit1;  // 部    门 bmbm
  ui::ButtonEdit* dxButtonEdit2;  // 经手人 jsr
  ui::ButtonEdit* dxButtonEdit3;  // 取款账户 xjyhbm
  ui::ButtonEdit* dxButtonEdit4;  // 存款账户 ckbm2
  ui::NumberEdit* dxDBCurrencyEdit1;  // 收款金额 je
  QLabel* Label1;         // 存现取现转账
  QPushButton* BitBtn1;   // 打印
  QPushButton* BitBtn2;   // 保存(&A)
  QPushButton* BitBtn3;   // 退出(&Q)
  QPushButton* BitBtn4;   // 前一张
  QPushButton* BitBtn5;   // 后一张
  QPushButton* BitBtn6;   // 红冲

  shell::PrintVars print_vars() override;

 protected:
  void header_defaults() override;
  void new_lines() override {}
  void load_lines(qint64) override {}
  void after_load() override;
  void set_member_editable(bool editable) override;
  bool has_content() const override;
  db::Dataset& print_lines() override { return ADOQuery1; }
  void on_close() override;
  bool save_check() override;
  bool save_data() override;
  void reverse_document() override;
  QWidget* field_control(const QString& field) const override;
  QWidget* first_field() const override;

 private:
  QVariantMap transfer_on_screen() const;
};
