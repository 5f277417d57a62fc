#pragma once
// The priced goods documents (purchase receipt, sales bill): a partner /
// warehouse / department / handler / account / project header with its Enter
// order, goods lines at prices the partner last paid or was paid, the sales
// and receipt line arithmetic with its totals, the price reference, the
// payment history, lines taken from an order, and the save button's sequence
// with its automatic print (print2) and the print's automatic save (print1).
// A member is a PricedSpec row and the hooks below; its kinds' header rows
// give the partner (dwbm), warehouse (ckbm), department (bmbm), handler (jsr),
// account (xjyhbm) and project (project_bm) pickers, the paid or received
// amount dxDBCurrencyEdit1 and, for the kinds with a document discount,
// dxDBCurrencyEdit2 (优惠金额) with the totals before and after it.
#include "shell/frame/goods_doc_window.h"

class QLabel;
class QPushButton;
namespace ui {
class ButtonEdit;
class NumberEdit;
}  // namespace ui

namespace shell {

enum class SourceKind;

struct PricedSpec {
  const char* lines_table;      // "jhd", "xsd"
  const char* goods_button;     // "商品信息"
  const char* partner_button;   // "单位信息"
  const char* warehouse_var;    // last print variable: "收货仓库", "出货仓库"
  const char* no_partner;       // the price reference without a partner
  const char* stock_question;   // "是否直接入库？"
  const char* history_para;     // para1 of the payment history: "1" purchase, "2" sales
  const char* price_table;      // the partner re-pricing: "pricetrack", ...
  const char* price_column;     // ... and its column, "buyprice", "saleprice"
  // What 选择订单 (a return's source button) takes lines from: the document
  // kind and its line table.
  const char* order_lines;      // "jhdd"; returns: "jhd", "xsd"
  SourceKind order_kind;
  // Switches (indexes of KG): a new line's last price, the line's own
  // warehouse, the amount and the amount with tax editable.
  int price_switch, line_warehouse_switch, amount_switch, amount_tax_switch;
  // Settings flags: the tax column and total (none: always shown), a new
  // line's tax flag "Y", the stock question (none: not asked), stock
  // movement as a separate step (none: never).
  bool SysConfig::*tax;
  bool SysConfig::*taxflag_default;
  bool SysConfig::*stock_prompt;
  bool SysConfig::*separate_stock;
  // A new quantity keeps a line's amount and works the price back.
  bool quantity_keeps_amount = true;
};

class PricedGoodsWindow : public GoodsDocWindow {
  Q_OBJECT
 public:
  PricedGoodsWindow(const QList<const DocSpec*>& kinds, const PricedSpec& priced, const QVector<LineColumn>& columns,
                    QWidget* parent);
  const PricedSpec& priced() const { return priced_; }

  ui::ButtonEdit* dxButtonEdit1;  // partner dwbm
  ui::ButtonEdit* dxButtonEdit2;  // warehouse ckbm
  ui::ButtonEdit* dxButtonEdit3;  // department bmbm
  ui::ButtonEdit* dxButtonEdit4;  // handler jsr
  ui::ButtonEdit* dxButtonEdit5;  // account xjyhbm
  ui::ButtonEdit* dxButtonEdit6;  // project project_bm (KG12)
  ui::NumberEdit* dxDBCurrencyEdit1;  // paid / received sfje
  ui::NumberEdit* dxDBCurrencyEdit2 = nullptr;  // 优惠金额: yhje (the kinds with a discount)
  QLabel* Label15 = nullptr;  // 折前合计金额: (with the discount)
  QLabel* Label16 = nullptr;  // 合计金额: (with the discount)
  QLabel* Label18 = nullptr;  // 优惠后金额: (with the discount)
  QLabel* Label19;  // 应收税金:
  QPushButton* BitBtn1;   // 打印(&P)
  QPushButton* BitBtn2;   // 保存单据
  QPushButton* BitBtn3;   // 退出(&Q)
  QPushButton* BitBtn4;   // 付款过程 / 收款过程
  QPushButton* BitBtn5;   // 选择订单
  QPushButton* BitBtn6;   // 单据配置
  QPushButton* BitBtn7;   // 红冲
  QPushButton* BitBtn11;  // 前一张
  QPushButton* BitBtn12;  // 后一张

  // Window state kept between events, cleared at show.
  bool direct_stock_in = false;   // the answer to the stock question
  bool lines_from_order = false;  // 选择订单 was used: amounts follow the price
  // 过账必须打印 (print2: the save prints first) and 打印必须过帐 (print1: the
  // print saves after) act once per opening of the window. The save's
  // automatic print sets both guards and clears in_save after it; the
  // print's automatic save sets both and clears in_print after it. So
  // neither calls back into the other, and the guard left set keeps its
  // action from running again until the window is shown again.
  bool in_print = false;  // left set by the save's automatic print: later saves do not print
  bool in_save = false;   // left set by the print's automatic save: later prints do not save
  Totals totals;

  // Lines.
  virtual bool get_cbjj_info(int row) { Q_UNUSED(row); return true; }
  bool re_calc1(int row);
  bool re_calc_tax(int row);
  void refresh_totals() override;
  void cell_typed(int row, const QString& field, const QString& text) override;
  void DBGridEh1DblClick(int row, const QString& field) override;

  // Header and buttons.
  // A partner chosen (the same one again included) reprices the typed lines.
  void partner_chosen();
  void reprice();
  // 打印: false when a document being entered failed the print's checks
  // (shown once) and nothing was printed or saved.
  bool BitBtn1Click();
  void BitBtn2Click();
  void BitBtn4Click();
  // 选择订单; a member taking its lines from another source replaces it.
  virtual void BitBtn5Click();
  void BitBtn6Click();
  void dxDBCurrencyEdit2Change();
  PrintVars print_vars() override;
  // 会员卡: the card typed into Tsrhykh is put on the document when it is in
  // use and not expired on the business date.
  void lr_kh();
  // The member card picker: a card in use and not expired, else the refusal
  // shown and false (the till shares it).
  static bool pick_member_card(QString& kh);

 protected:
  void on_show() override;
  void header_defaults() override;
  void after_new() override { refresh_totals(); }
  void after_load() override;
  void apply_layout() override;
  void set_member_editable(bool editable) override;
  void print_button() override { BitBtn1Click(); }
  void on_close() override;
  // The exit prompt chose "bill": the stock question, when the settings ask it.
  bool before_bill() override;

  // Goods lines: looked up with the partner's prices; a line resolved while
  // the document is entered takes its defaults (price, warehouse, discount,
  // tax, tax flag); then its unit cost.
  bool find_goods(const QString& code, const QString& how) override;
  void goods_found(int row) override;
  void goods_resolved(int row) override { get_cbjj_info(row); }

  // Member hooks.
  // The price a new line takes with the price switch on (sp_info's field).
  virtual double last_price() const = 0;
  // A line taken from an order; the member may complete it.
  virtual void order_line_added(int row) { Q_UNUSED(row); }
  // After a save by the button: the next document.
  virtual void next_document() { append_init(); }
  // Whether the user may type in a cell (the base: the mode, the switches,
  // serial goods' quantity).
  bool cell_editable(int row, const QString& field) override;
  void init_line(int row) override;
  bool keep_price() const { return finishing_draft() || lines_from_order; }
  // A partner is on the document; else "请选择往来单位。  " and the focus on
  // the partner.
  bool partner_given();
  bool line_warehouses() const { return sys_config.KG[priced_.line_warehouse_switch]; }
  // With a warehouse per line, the line's own.
  QString issuing_warehouse(int row) const override {
    return line_warehouses() ? line_text(row, "ckbm") : header(QStringLiteral("ckbm")).toString();
  }

 private:
  const PricedSpec& priced_;
};

}  // namespace shell
