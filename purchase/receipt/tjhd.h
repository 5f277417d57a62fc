#pragma once
// "进货入库单": the purchase receipt, document kind 1, header in prindx and
// goods lines in jhd. Its own rules on the document frame: the partner's
// last prices, the warehouse with the most free room, lines from a purchase
// order, the receipt's line arithmetic and its totals.
#include <QHash>

#include "purchase/receipt/receipt_save.h"
#include "shell/frame/goods_doc_window.h"

class QLabel;
class QPushButton;
namespace ui {
class ButtonEdit;
class NumberEdit;
}  // namespace ui

class Tjhd : public shell::GoodsDocWindow {
  Q_OBJECT
 public:
  explicit Tjhd(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit1;  // 供货单位(必填) dwbm
  ui::ButtonEdit* dxButtonEdit2;  // 收货仓库(必填) ckbm
  ui::ButtonEdit* dxButtonEdit3;  // 部门 bmbm
  ui::ButtonEdit* dxButtonEdit4;  // 经手人 jsr
  ui::ButtonEdit* dxButtonEdit5;  // 付款账户 xjyhbm
  ui::ButtonEdit* dxButtonEdit6;  // 项目 project_bm (KG12)
  ui::NumberEdit* dxDBCurrencyEdit1;  // 付款金额 sfje
  ui::NumberEdit* dxDBCurrencyEdit2;  // 优惠金额: yhje
  QLabel* Label15;  // 折前合计金额:
  QLabel* Label16;  // 合计金额:
  QLabel* Label18;  // 优惠后金额:
  QLabel* Label19;  // 应收税金:
  QPushButton* BitBtn1;   // 打印(&P)
  QPushButton* BitBtn2;   // 保存单据 (F11)
  QPushButton* BitBtn3;   // 退出(&Q)
  QPushButton* BitBtn4;   // 付款过程
  QPushButton* BitBtn5;   // 选择订单
  QPushButton* BitBtn6;   // 单据配置
  QPushButton* BitBtn7;   // 红冲单据
  QPushButton* BitBtn11;  // 前一张
  QPushButton* BitBtn12;  // 后一张

  // Window state.
  bool direct_stock_in = false;
  bool lines_from_order = false;
  bool printing_for_save = false;
  bool saving_for_print = false;
  shell::Totals totals;

  // Lines.
  bool re_calc1(int row);
  bool re_calc_tax(int row);
  void refresh_totals() override;
  // A confirmed cell.
  void cell_typed(int row, const QString& field, const QString& text);
  void DBGridEh1DblClick(int row, const QString& field);
  bool serial_goods(const QString& spbm);

  // Header and buttons.
  void partner_chosen();
  void preset_warehouse();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn6Click();
  void dxDBCurrencyEdit2Change();
  shell::PrintVars print_vars() override;

 protected:
  void on_show() override;
  void header_defaults() override;
  void after_new() override;
  void after_load() override;
  void apply_layout() override;
  void set_member_editable(bool editable) override;
  bool has_content() const override;
  void print_button() override { BitBtn1Click(); }
  void on_close() override;
  // Saving and red reversal (receipt_window_save.cpp).
  bool save_check() override;
  bool before_bill() override;
  bool save_data() override;
  void reverse_document() override;

 private:
  purchase::Receipt receipt_on_screen() const;
  void take_checked(const purchase::Receipt& r);
  void init_line(int row);
  bool cell_editable(int row, const QString& field);
  shell::MathProfile profile() const override;
  bool find_goods(const QString& code, const QString& how) override;
  void goods_found(int row) override;
};
