#pragma once
// Two read-only lists of saved documents:
//  - Tdjjscx "单据结算查询": the posted receipts, bills, their returns and the
//    consignment settlements of a period with their open balance (ye),
//    narrowed by kind, partner, settlement state and reversal; printed as
//    "djjscx";
//  - Tmldjcx "单据查询": the documents of one kind (para8) of a period under
//    a statistics window's conditions (para3, para5 to para7), drafts and
//    pending documents included; the drill-down list of the statistics,
//    printed as "mldjcx".
// Both open a row's document for viewing only (mode 3).
#include "views/doclist.h"

class QAbstractButton;
class QComboBox;
class QPushButton;
namespace shell {
class ConditionBox;
}
namespace ui {
class ButtonEdit;
}

namespace ledgers {

// The print variable "期间": a report's caption from its first "期" on, at
// most 200 characters.
QString period_of_caption(const QString& caption);

}  // namespace ledgers

class Tdjjscx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tdjjscx(QWidget* parent = nullptr);

  shell::ConditionBox* partner;
  QAbstractButton* Label1;   // 全部单位：
  ui::ButtonEdit* Edit1;     // the partner's name, or 全部单位
  QComboBox* ComboBox1;      // 单据类型
  QComboBox* ComboBox2;      // 结算类型
  QComboBox* ComboBox3;      // 红冲类型
  QPushButton* Button1;      // 查看单据
  QPushButton* Button2;      // 期间
  QPushButton* Button3;      // 打印预览
  QPushButton* Button4;      // 退出

  void FormShow();
  // Reads the documents of the period in para1 and para2, every selector at 全部.
  void take_period();
  // The selectors (and the partner held) applied to the statement.
  void filter_changed();
  void periodClick();    // 期间
  void printClick();     // 打印预览

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString start_, end_;
};

class Tmldjcx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tmldjcx(QWidget* parent = nullptr);

  QComboBox* ComboBox1;  // 红冲过滤
  QPushButton* Button1;  // 查看单据
  QPushButton* Button2;  // 打印预览
  QPushButton* Button3;  // 退出

  void FormShow();
  // Reads the documents of para1 … para8 (para4 is not read).
  void take_parameters();
  void filter_changed();
  void printClick();

 protected:
  void showEvent(QShowEvent* e) override;
};
