#pragma once
// 业务单据查询: Tywdjcx1 "单据查询条件" hands the period and conditions over as
// a condition set; Tywdjcx "业务单据查询" lists the documents, opens one in its
// window in mode 2 (where it may be reversed), edits the department, handler
// and memo of a header (Tywdjcx2 "部分数据修改"), copies a receipt or bill into
// a draft and prints the list ("ywdjcx").
//
// The draft query is built from the same three windows: its classes pass
// their own names, captions, the draft value and print key to the protected
// constructors.
#include <QDialog>

#include "views/doc_conditions.h"
#include "views/doclist.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class ButtonEdit;
class DateEdit;
}  // namespace ui
namespace shell {
class PickerField;
}

class Tywdjcx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tywdjcx(QWidget* parent = nullptr)
      : Tywdjcx(QStringLiteral("Tywdjcx"), QStringLiteral("业务单据查询"), QStringLiteral("Tywdjcx1"),
                QStringLiteral("ywdjcx"), parent) {}

  QComboBox* ComboBox1;  // 单据类型
  QComboBox* ComboBox2;  // 红冲过滤
  QPushButton* Button1;  // 查看单据
  QPushButton* Button2;  // 修改
  QPushButton* Button3;  // 过滤
  QPushButton* Button4;  // 复制草稿
  QPushButton* Button5;  // 打印预览
  QPushButton* Button6;  // 退出
  QLabel* Label2;        // 红冲过滤：

  void FormShow();
  // Reads the statement of the conditions in result_conditions.
  void take_conditions();
  void filter_changed();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  // The operator may change saved documents of the current row's kind.
  bool may_edit_current() const;

  // The djlx of each entry of 单据类型 (entry 0: 全部).
  static const QList<int>& kind_entries();

 protected:
  Tywdjcx(const QString& name, const QString& caption, const QString& conditions, const QString& printKey,
          QWidget* parent);
  void showEvent(QShowEvent* e) override;
  void grid_enter() override { Button1Click(); }
  void list_read() override;
  QHBoxLayout* button_row;  // the buttons, for a member's own

 private:
  void update_buttons();
  QString conditionsWindow_;
  QString printKey_;
  shell::ConditionSet conditions_;
};

class Tywdjcx2 : public QDialog {
  Q_OBJECT
 public:
  explicit Tywdjcx2(QWidget* parent = nullptr);
  ui::ButtonEdit* cxButtonEdit1;  // 部门
  ui::ButtonEdit* cxButtonEdit2;  // 经手人
  QLineEdit* Edit1;               // 摘要
  QPushButton* BitBtn1;           // 确定
  QPushButton* BitBtn2;           // 取消
  shell::PickerField* department;
  shell::PickerField* handler;

  // The list whose current row is edited; set before showing.
  void set_list(views::DocListBase* list) { list_ = list; }
  void FormShow();
  // Writes the department, handler and memo of the row; false (nothing
  // written) when the operator may not change documents of its kind.
  bool okClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  views::DocListBase* list_ = nullptr;
  int row_ = -1;
};
