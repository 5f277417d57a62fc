#pragma once
// The conditions of a list of saved documents, Tywdjcx1 "单据查询条件": the
// period, partner, warehouse, department, handler, account, project, number,
// memo and maker, handed over as a condition set. The document query, the
// draft query and the review of pending documents open it under their own
// names and captions; doc_header_statement lists the headers it selects.
#include "masterdata/common/conditions_dialog.h"
#include "shell/conditions.h"

class QComboBox;
class QLabel;
class QLineEdit;
namespace ui {
class ButtonEdit;
class DateEdit;
}  // namespace ui
namespace shell {
class PickerField;
}

class Tywdjcx1 : public masterdata::QueryConditionsBase {
  Q_OBJECT
 public:
  explicit Tywdjcx1(QWidget* parent = nullptr) : Tywdjcx1(QStringLiteral("Tywdjcx1"), QStringLiteral("单据查询条件"), 0, parent) {}

  ui::DateEdit* dxDateEdit1;     // 开始日期
  ui::DateEdit* dxDateEdit2;     // 结束日期
  ui::ButtonEdit* cxButtonEdit1;  // 往来单位
  ui::ButtonEdit* cxButtonEdit2;  // 收货仓库
  ui::ButtonEdit* cxButtonEdit3;  // 部门
  ui::ButtonEdit* cxButtonEdit4;  // 经手人
  ui::ButtonEdit* cxButtonEdit5;  // 付款账户
  QLineEdit* Edit1;               // 单据编号
  QLineEdit* Edit2;               // 摘要
  QLabel* Label10;                // 项目：
  ui::ButtonEdit* cxButtonEdit6;  // 项目
  QComboBox* ComboBox1;           // 制单人
  shell::PickerField* partner;
  shell::PickerField* warehouse;
  shell::PickerField* department;
  shell::PickerField* handler;
  shell::PickerField* account;
  shell::PickerField* project;

 protected:
  Tywdjcx1(const QString& name, const QString& caption, int draft, QWidget* parent);
  void shown() override;
  QWidget* enter_next(int box) override;
  void add_conditions(shell::ConditionSet& set) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int draft_;
};

namespace views {

// The statement of a list of document headers: every prindx column with the
// names of partner, department and handler, narrowed by the conditions
// (their values into `values`).
QString doc_header_statement(const shell::ConditionSet& conditions, QVariantList& values);

}  // namespace views
