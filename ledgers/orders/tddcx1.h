#pragma once
// 查询条件 of the order query: order dates, partner, handler, number, memo,
// delivery dates and completion; every field keeps what it held between
// uses. 确定 hands the conditions (the order kind of para1 among them) over
// with result_flag 2 and the order kind in result2.
#include "masterdata/common/conditions_dialog.h"

class QComboBox;
namespace ui {
class ButtonEdit;
class DateEdit;
}  // namespace ui
namespace shell {
class PickerField;
}

class Tddcx1 : public masterdata::QueryConditionsBase {
  Q_OBJECT
 public:
  explicit Tddcx1(QWidget* parent = nullptr);

  ui::DateEdit* dxDateEdit1;      // 单据日期从
  ui::DateEdit* dxDateEdit2;      // 至
  ui::ButtonEdit* cxButtonEdit1;  // 往来单位
  ui::ButtonEdit* cxButtonEdit2;  // 经手人
  QLineEdit* Edit1;               // 单据编号
  QLineEdit* Edit2;               // 摘要
  ui::DateEdit* dxDateEdit3;      // 到货日期从
  ui::DateEdit* dxDateEdit4;      // 至
  QComboBox* ComboBox1;           // 完成状态
  shell::PickerField* partner;
  shell::PickerField* handler;
  QString order_kind;  // "1" purchase orders, "2" sales orders

  // 确定.
  void ok();

 protected:
  void shown() override;
  QWidget* enter_next(int box) override;
  void add_conditions(shell::ConditionSet& set) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
