#pragma once
// The order windows (purchase and sales orders, prindxdd with their lines) on
// the document frame: a partner and a handler, the order and delivery dates,
// goods lines with the return/order arithmetic and the delivered quantity,
// the stamps 已执行 (a bill took lines: yzxbz) and 已完成 (wcbz), 执行中止,
// saving on exit and when browsing, and printing.
//
// A new order (mode 1) is entered and saved with 保存单据; a saved order
// (mode 2) is edited in place while no bill has taken lines from it and it is
// not complete, and only by an operator with the kind's right.
#include "shell/frame/goods_doc_window.h"

class QLabel;
class QPushButton;
namespace ui {
class ButtonEdit;
class DateEdit;
}  // namespace ui
struct SpInfo;

namespace shell {

struct OrderKind;

struct Order;

// What differs between the order kinds beyond the frame's row.
struct OrderTexts {
  const char* partner_label;  // "供货单位(必填)"
  const char* no_partner;     // "供货单位不能为空。  "
  // A new line without a price takes this preset price of its goods while
  // the switch KG[price_switch] is on.
  int price_switch;
  double SpInfo::*price;
  // The warehouse the goods leave from, chosen only on a new order; nullptr
  // for an order without one.
  const char* warehouse_label = nullptr;
  const char* memo_label = "说明";
};

class OrderWindow : public GoodsDocWindow {
  Q_OBJECT
 public:
  OrderWindow(const DocSpec& spec, const OrderTexts& texts, QWidget* parent);

  ui::ButtonEdit* dxButtonEdit1;     // partner dwbm
  ui::ButtonEdit* dxButtonEdit4;     // 经手人 jsr
  ui::ButtonEdit* dxButtonEdit2 = nullptr;  // warehouse ckbm (sales orders)
  ui::DateEdit* DBDateTimeEditEh2;   // 交货日期 jhrq
  QPushButton* BitBtn1;   // 打印(&P)
  QPushButton* BitBtn2;   // 保存单据
  QPushButton* BitBtn3;   // 退出(&Q)
  QPushButton* BitBtn6;   // 单据配置
  QPushButton* BitBtn7;   // 执行中止
  QPushButton* BitBtn11;  // 前一张
  QPushButton* BitBtn12;  // 后一张

  // Set by goods entry and by entries in the quantity, price, discount and
  // tax-rate columns; cleared when a saved order is loaded.
  bool lines_changed = false;
  // The loaded order is executed or complete: nothing on it changes.
  bool locked() const { return locked_; }
  // A saved order with changes to offer for saving.
  bool changed() const;

  bool editable() const override;

  // Lines.
  void cell_typed(int row, const QString& field, const QString& text) override;

  // Buttons.
  void BitBtn1Click();  // 打印
  void BitBtn2Click();  // 保存单据
  void BitBtn6Click();  // 单据配置
  void BitBtn7Click();  // 执行中止
  bool browse(bool forward) override;
  bool exit_window() override;
  bool save_check() override;
  bool save_data() override;
  PrintVars print_vars() override;

 protected:
  void on_show() override;
  void header_defaults() override;
  void after_new() override;
  void after_load() override;
  void apply_layout() override;
  void member_state() override;
  bool has_content() const override;
  void header_chosen(const QString& column) override;
  void print_button() override { BitBtn1Click(); }
  void on_close() override;

  const OrderKind& order_kind() const { return *kind_; }

 private:
  Order order_on_screen() const;
  bool save(bool stop);
  void init_line(int row) override;
  void show_stamp();
  void delivery_date_left();
  MathProfile profile() const override;
  void goods_found(int row) override;
  void goods_touched() override { lines_changed = true; }
  QString picker_warehouse() const override { return QString(); }
  const OrderKind* kind_;
  OrderTexts texts_;
  bool locked_ = false;
};

}  // namespace shell
