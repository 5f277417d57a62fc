#pragma once
// The consignment customers:
//  - 委托代销客户结算查询 (Twtkh): every partner in use with the sums of its
//    consignment balances (wtdxtz) now, the unsettled consignment amount and
//    its cost amount; the amount buttons and 过滤 narrow the rows; from a
//    partner its settlement ledger (结算明细, after the period picker Txzrq)
//    and its record (单位详情).
//  - 委托代理结算明细 (Twtkhmxz): the posted consignment documents of one
//    partner in a period with the running unsettled amount: dispatches and
//    price adjustments raise it, settlements and returns lower it. The
//    opening is the amount of now less every document from the start date
//    on, so the last row shows the amount at the end date.
// Both read only. Without the cost right (bz28) the cost amounts are 0.
#include "views/doclist.h"
#include "views/ledger.h"

class QPushButton;
class QRadioButton;

class Twtkh : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Twtkh(QWidget* parent = nullptr);

  QRadioButton* RadioButton1;  // 全部
  QRadioButton* RadioButton2;  // 金额为0
  QRadioButton* RadioButton3;  // 金额不为0
  QPushButton* Button1;        // 结算明细
  QPushButton* Button2;        // 单位详情
  QPushButton* Button3;        // 过滤
  QPushButton* Button4;        // 配置
  QPushButton* Button5;        // 打印预览
  QPushButton* Button6;        // 退出

  void FormShow();
  bool checkcbjj() const;
  // Applies the column layout 284.
  void show_init();
  // The amount buttons (each replaces the filter before).
  void amount_filter_changed();
  // 过滤: the code and name filter (Tbmcxtj) over dwbm and dwmc, replacing
  // the filter before. False when it was cancelled.
  bool filterClick();
  // 结算明细: the period picker, then the partner's ledger. False when
  // there are no rows or the picker was cancelled.
  bool ledgerClick();
  void detailsClick();  // 单位详情
  void layoutClick();   // 配置
  void printClick();    // 打印预览

 protected:
  void showEvent(QShowEvent* e) override;
  void grid_enter() override {}

 private:
  bool costRight_ = false;
};

class Twtkhmxz : public views::LedgerBase {
  Q_OBJECT
 public:
  explicit Twtkhmxz(QWidget* parent = nullptr);

  struct Params {
    QString start, end;  // 'yyyy-mm-dd'
    QString partner;
  };
  const Params& params() const { return p_; }
  const QString& partner_name() const { return partnerName_; }

  void FormShow();
  void Button1Click() override;  // 打印预览

  // The partner's documents from the start date on (without an end bound
  // when `toEnd` is false), without balances.
  QString rows_sql(QVariantList& values, bool toEnd = true) const;

 protected:
  void showEvent(QShowEvent* e) override;
  QVector<views::Balance> balances() const override;

 private:
  Params p_;
  QString partnerName_;
};
