#pragma once
// 超期应收款查询: posted sales bills, neither reversed nor reversal copies,
// with an open balance and a due date before the business date; narrowed to
// one partner by the partner box. Also shown at start-up as a reminder.
#include "views/doclist.h"

class QPushButton;

namespace views {
class PartnerBox;
}

class Tcqys : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tcqys(QWidget* parent = nullptr);

  views::PartnerBox* partner;
  QPushButton* Button1;  // 查看单据
  QPushButton* Button2;  // 打印预览
  QPushButton* Button3;  // 退出

  void FormShow();
  void partner_changed();
  void printClick();

  void done(int r) override;

 protected:
  void showEvent(QShowEvent* e) override;
};
