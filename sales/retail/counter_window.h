#pragma once
// The till layout both retail counters share: the header boxes above, the
// goods lines on the left, the barcode, quantity, discount and tendered
// boxes with the amount due and the change in large type on the right, the
// buttons below. The cashier works from the keyboard: F5 barcode, F6
// quantity, F7 discount (with the right), F11 tendered amount, F9 posts and
// prints, F2 the member card. The operator's counter row gives the rights
// and the default partner, warehouse and account (without a row: no right
// and the system's defaults); what 设置 saves applies at once. The till
// opens maximised. A bill is
// posted in one transaction through the shared retail save; the customer
// display and the drawer never report an error. Esc never leaves the till;
// 退出 with goods on the bill asks first whether to post it.
//
// The retail counter (kind 7) and the retail return counter (kind 8) are
// this window with their spec and a few hooks.
#include <QDialog>

#include "platform/db/dataset.h"
#include "sales/bill/bill_save.h"
#include "sales/retail/counter_row.h"
#include "shell/frame/goods_lines.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class ButtonEdit;
class DateEdit;
class Grid;
class NumberEdit;
}  // namespace ui

namespace shell {
class PickerField;
}

namespace sales {

struct CounterSpec {
  int djlx;
  const char* caption;
  const char* lines_table;
  const char* serial_word;
  const char* partner_label;
  const char* warehouse_label;
  const char* account_label;
  const char* due_label;
  const char* tendered_label;
  // The chosen partner is the shared one that goods resolution prices by.
  bool shares_partner;
};

class CounterWindow : public QDialog {
  Q_OBJECT
 public:
  CounterWindow(const CounterSpec& spec, QWidget* parent);
  ~CounterWindow() override;

  const CounterSpec& spec() const { return spec_; }
  int mode() const { return mode_; }
  const CounterSettings& settings() const { return settings_; }

  db::Dataset ADOQuery1;  // the header: one prindx row
  db::Dataset ADOQuery2;  // the lines
  shell::GoodsLines* lines;
  ui::Grid* DBGridEh1;

  QLineEdit* Edit1;                      // 条码(F5)
  ui::NumberEdit* Edit2;                 // 数量(F6)
  ui::NumberEdit* dxDBCurrencyEdit2;     // 折扣(F7): header zhekou
  ui::NumberEdit* dxDBCurrencyEdit1;     // 收款金额(F11): header sfje
  QLabel* Label9;                        // the amount due
  QLabel* Label10;                       // the change
  QLabel* Label14;                       // 会员卡(F2)
  QLabel* Label12;                       // today's turnover
  QCheckBox* CheckBox1 = nullptr;        // 暂时不打印
  ui::ButtonEdit* dxButtonEdit1;         // partner
  ui::ButtonEdit* dxButtonEdit2;         // warehouse
  ui::ButtonEdit* dxButtonEdit3;         // cash account
  ui::DateEdit* DBDateTimeEditEh1;       // 录入日期
  QLineEdit* dxDBEdit3;                  // 编号
  QLineEdit* dxDBEdit2;                  // 说明
  QPushButton* BitBtn1;   // 打印(F9)
  QPushButton* BitBtn2;   // 过帐(&Z)
  QPushButton* BitBtn3;   // 挂单(&E)
  QPushButton* BitBtn4;   // 解挂(&W)
  QPushButton* BitBtn5;   // 开钱箱(&B)
  QPushButton* BitBtn6;   // 删除(&F)
  QPushButton* BitBtn7;   // 设置(&D)
  QPushButton* BitBtn8;   // 小票设置&A
  QPushButton* BitBtn9;   // 列配置(&S)
  QPushButton* BitBtn10;  // 退出(&Q)
  QPushButton* BitBtn11;  // 流水明细

  // Steps, also run by tests.
  // Showing a new bill: with no default partner, warehouse or account from
  // the operator's settings or the system row, 设置 opens first, before the
  // till is on the screen (see setVisible).
  void setVisible(bool visible) override;
  // Showing: the operator's settings, rights and a new bill.
  void FormShow();
  // A new bill, its partner, warehouse and account the operator's defaults
  // (the counter's settings, else the system's).
  void append_init();
  // A counter key: true when it was one and was handled.
  bool focus_obj(int key);
  // Enter in the barcode box.
  void scan();
  bool get_sp_info(int row, const QString& how);
  virtual void get_cbjj_info(int row) = 0;
  void set_row_null(int row);
  // The line's arithmetic, then the bill's total, amount due and change.
  void re_calc(int row);
  void re_calc_total();
  void lr_kh();
  void delete_line();
  // The bill as the save takes it.
  Bill bill_on_screen() const;
  bool save_check();
  bool save_data();
  // 打印(F9) and 过帐(&Z). 打印 answers whether the bill was posted.
  bool BitBtn1Click();
  void BitBtn2Click();
  // 设置(&D): the operator's counter settings, applied at once.
  void BitBtn7Click();
  // 退出(&Q): with goods on the bill the question "单据是否保存。   " first:
  // Yes posts it, No drops it, closing the question stays. False while the
  // window stays open.
  bool exit_window();
  void reject() override;
  // The receipt of the bill just posted, with the tendered amount and the
  // change as they stood before the posting.
  void print_receipt_now(const QString& tendered, const QString& change);
  double total() const { return total_; }

 protected:
  virtual shell::MathProfile profile() const = 0;
  // One way of looking up the typed goods (tm, bm or mc).
  virtual bool find_goods(const QString& code, const QString& how) = 0;
  // F9 prints the receipt unless "暂时不打印" is ticked.
  virtual bool receipt_on_print() const;
  // A bill posted otherwise than by F9 (过帐, leaving) prints its receipt and
  // opens the drawer only when the settings say so.
  virtual bool print_on_posting() const = 0;
  // After 过帐(&Z) posted (the turnover).
  virtual void after_posting() {}
  // At show, after the rights and defaults were read.
  virtual void member_show() {}
  // The price column takes typing (KG21 locks it at the till).
  virtual bool price_editable() const { return true; }
  // The serial dialog of a line's quantity in mode 1.
  virtual void serial_dialog() = 0;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  QHBoxLayout* extra_row() const { return extra_; }
  void set_header(const QString& column, const QVariant& v);
  QVariant header(const QString& column) const;
  void show_names();
  int add_line();

  shell::PickerField* partner_;
  shell::PickerField* warehouse_;
  shell::PickerField* account_;

 private:
  void build();
  void cell_typed(int row, const QString& field, const QString& text);
  void goods_enter(int row, const QString& text);
  void goods_picker(int row);
  void double_click(int row, const QString& field);
  void tendered_changed();
  // The price reference on a line; the till needs a partner for it.
  void price_reference(int row);
  bool cell_editable(int row, const QString& field);
  void write_back(const Bill& b);
  // The rights of the settings on the boxes and the grid.
  void apply_rights();
  // Checks and posts the bill; with print_on_posting, the receipt and the
  // drawer. False when refused.
  bool post_bill();
  bool has_goods_lines() const;
  CounterSpec spec_;
  CounterSettings settings_;
  int mode_ = 1;
  qint64 id_ = 0;
  double total_ = 0;
  bool closing_ = false;
  bool filling_ = false;
  QHBoxLayout* extra_ = nullptr;
};

}  // namespace sales
