#pragma once
// 超期应收款查询: posted sales bills, neither reversed nor reversal copies,
// with an open balance and a due date before the business date; narrowed to
// one partner by the partner box. Also shown at start-up as a reminder.
#include "ledgers/common/doclist.h"

class QPushButton;

namespace ledgers {
class PartnerBox;
}

class Tcqys : public ledgers::DocListBase {
  Q_OBJECT
 public:
  explicit Tcqys(QWidget* parent = nullptr);

  ledgers::PartnerBox* partner;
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
