#pragma once
// Three small dialogs of the document windows:
//  - Tjgck "价格参考": the prices a goods line can take (jgck_spbm, for the
//    partner sel_dwbm), the purchase, sale and cost prices only with the
//    operator's rights bz1, bz2, bz28; a choice answers result_flag 1 and
//    result_price.
//  - Tsrhykh "请输入会员卡卡号": a member-card number, result_flag 1 and
//    result1 as typed (blank gives 0).
//  - Tfkgc "付款过程"/"收款过程": the payments (para1 "1") or receipts that
//    settled the document open_id; a row opens its voucher (Tfkd, Tskd).
#include <QDialog>

#include "platform/db/dataset.h"

class QLineEdit;
class QPushButton;
namespace ui {
class Grid;
}

class Tjgck : public QDialog {
  Q_OBJECT
 public:
  explicit Tjgck(QWidget* parent = nullptr);
  ui::Grid* DBGridEh1;  // 价格类别, 价格
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消
  db::Dataset ADOQuery1;
  void FormShow();
  void BitBtn1Click();
  void select_row(int row);

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
};

class Tsrhykh : public QDialog {
  Q_OBJECT
 public:
  explicit Tsrhykh(QWidget* parent = nullptr);
  QLineEdit* Edit1;
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消
  void FormShow();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* e) override;
};

class Tfkgc : public QDialog {
  Q_OBJECT
 public:
  explicit Tfkgc(QWidget* parent = nullptr);
  ui::Grid* DBGridEh1;  // 日期, 单据号, 摘要, 总金额, 结算金额
  db::Dataset ADOQuery1;
  void FormShow();
  // Opens the voucher of a row (nothing on a filler row).
  void open_row(int row);

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
};

namespace shell {
void register_price_dialogs();
}
