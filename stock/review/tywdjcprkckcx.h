#pragma once
// The review of pending product receipts (kind 11, written by a purchase
// receipt) and issues (kind 40, written by a sales bill): Tywdjcprkckcx1
// "待审核单据查询条件" hands the period and conditions of the document query
// over, narrowed to pending rows of the kinds the settings send to review;
// Tywdjcprkckcx "待审核单据查询" lists them and opens one in the review window
// Tlldsh, which posts it, and prints the list ("ywdjcx").
#include "views/doc_conditions.h"
#include "views/doclist.h"

class QComboBox;
class QPushButton;

namespace stock {
// The kinds the review lists by the settings: receipts while receiving is a
// separate step (jhd_inflag), issues while issuing is (xsd_outflag); empty
// (every pending row) when neither is.
QVariantList review_kinds();
}  // namespace stock

class Tywdjcprkckcx1 : public Tywdjcx1 {
  Q_OBJECT
 public:
  explicit Tywdjcprkckcx1(QWidget* parent = nullptr);
  void default_dates();

 protected:
  void shown() override;
  void add_conditions(shell::ConditionSet& set) override;
};

class Tywdjcprkckcx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tywdjcprkckcx(QWidget* parent = nullptr);

  QComboBox* ComboBox1;  // 单据类型
  QPushButton* Button1;  // 调入单据
  QPushButton* Button2;  // 过滤
  QPushButton* Button3;  // 打印预览
  QPushButton* Button4;  // 退出

  void FormShow();
  // Reads the statement of the conditions in result_conditions.
  void take_conditions();
  void filter_changed();
  // 调入单据: the row in the review window; the list is read again when it
  // closes (a posted document no longer matches).
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void grid_enter() override { Button1Click(); }
};
