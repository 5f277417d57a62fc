#pragma once
// "进货退货单": the purchase return, document kind 2, header in prindx and
// goods lines in jhthd. Its own rules on the document frame: the partner's
// last return prices, a cost price per line (moving average or a chosen
// batch), lines and serial numbers copied from a source receipt (原进货单),
// the return's line arithmetic and its tax total.
#include "purchase/return/return_save.h"
#include "shell/frame/goods_doc_window.h"

class QLabel;
class QPushButton;
namespace ui {
class ButtonEdit;
class NumberEdit;
}  // namespace ui

class Tjhthd : public shell::GoodsDocWindow {
  Q_OBJECT
 public:
  explicit Tjhthd(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit1;  // 供货单位(必填) dwbm
  ui::ButtonEdit* dxButtonEdit2;  // 出货仓库(必填) ckbm
  ui::ButtonEdit* dxButtonEdit3;  // 部门 bmbm
  ui::ButtonEdit* dxButtonEdit4;  // 经手人 jsr
  ui::ButtonEdit* dxButtonEdit5;  // 收款账户 xjyhbm
  ui::ButtonEdit* dxButtonEdit6;  // 项目 project_bm (KG12)
  ui::NumberEdit* dxDBCurrencyEdit1;  // 收款金额 sfje
  QLabel* Label19;  // 应收税金:
  QPushButton* BitBtn1;   // 打印(&P)
  QPushButton* BitBtn2;   // 保存单据(&A)
  QPushButton* BitBtn3;   // 退出(&Q)
  QPushButton* BitBtn4;   // 收款过程
  QPushButton* BitBtn5;   // 原进货单
  QPushButton* BitBtn6;   // 单据配置
  QPushButton* BitBtn7;   // 红冲
  QPushButton* BitBtn11;  // 前一张
  QPushButton* BitBtn12;  // 后一张

  double tax_total = 0;

  // Lines.
  bool get_cbjj_info(int row);
  void refresh_tax();
  // A confirmed cell.
  void cell_typed(int row, const QString& field, const QString& text);
  void DBGridEh1DblClick(int row, const QString& field);

  // Header and buttons.
  void partner_chosen();
  void BitBtn2Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn6Click();
  shell::PrintVars print_vars() override;
  bool save_check() override;
  bool save_data() override;
  void reverse_document() override;

 protected:
  void on_show() override;
  void header_defaults() override;
  void after_new() override;
  void after_load() override;
  void apply_layout() override;
  void set_member_editable(bool editable) override;
  bool has_content() const override;
  void ask_exit() override;
  void on_close() override;

 private:
  purchase::ReturnDocument on_screen() const;
  void init_line(int row);
  bool cell_editable(int row, const QString& field);
  shell::MathProfile profile() const override;
  bool find_goods(const QString& code, const QString& how) override;
  void goods_found(int row) override;
  void goods_resolved(int row) override { get_cbjj_info(row); }
  void refresh_totals() override { refresh_tax(); }
};
