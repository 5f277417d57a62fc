#pragma once
// 销售开票查询: the sales documents of a period (bills, returns, retail bills
// and returns, consignment settlements) with their total, invoiced and
// not-yet-invoiced amounts, narrowed by partner, by whether they are fully
// invoiced and by reversal; a document opened for viewing, its invoice
// records listed (Tbilltracelist) on a double click, the list printed ("kpcx").
#include "views/doclist.h"

class QComboBox;
class QLabel;
class QPushButton;
namespace ui {
class ButtonEdit;
}

class Tkpcx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tkpcx(QWidget* parent = nullptr);

  QPushButton* Button1;          // 打印预览
  QPushButton* Button2;          // 退出
  QPushButton* Button3;          // 查看单据
  QPushButton* Button4;          // 期间
  QLabel* Label1;                // 全部单位：, a click shows every partner again
  ui::ButtonEdit* cxButtonEdit1;  // partner name (read only)
  QString partner_code;          // the hidden code
  QComboBox* ComboBox1;          // 结算类型
  QComboBox* ComboBox2;          // 红冲类型

  // Takes para1 and para2 as the period and reads the list.
  void FormShow();
  // The row filter of the partner and the two drop-downs.
  void filter_changed();
  void partnerClick();
  void allPartners();
  void viewClick();    // 查看单据
  void recordsClick();  // double click: the row's invoice records
  void periodClick();  // 期间
  void printClick();   // 打印预览
  QString start_date() const { return start_; }
  QString end_date() const { return end_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void grid_enter() override { viewClick(); }

 private:
  void read();
  QString start_, end_;
};
