#pragma once
// 借进借出明细账 (Tjjjcmxz): the posted borrow-in and return lines (or lend-out
// and return lines) of one partner and goods item in a period, with the
// balance still borrowed (lent) after each. Opened by 借进借出查询 with para1
// start and para2 end (yyyy-MM-dd), para3 the goods, para4 the partner and
// para5 "jj" borrowed in, anything else lent out. Reads only.
//
// The opening is the partner's balance of the item now less every movement
// from the start date on, those after the end date included, which are not
// listed: the last row's balance is then the balance at the end date.
#include "views/ledger.h"

class QLabel;

namespace ledgers {
struct BorrowMode;
}

class Tjjjcmxz : public views::LedgerBase {
  Q_OBJECT
 public:
  explicit Tjjjcmxz(QWidget* parent = nullptr);

  QLabel* Label3;  // 商品： (Label1 单位：, Label2 the opening)

  struct Params {
    QString start, end;  // 'yyyy-mm-dd'
    QString goods;
    QString partner;
    QString mode;  // "jj" / "jc"
  };
  const Params& params() const { return p_; }
  const ledgers::BorrowMode& mode() const;

  void FormShow();
  void Button1Click() override;  // 打印预览

  // The rows' statement and its values for the copied parameters (the lines
  // of the period, increases and decreases; key lkey).
  QString rows_sql(QVariantList& values) const;
  // The partner's balance of the item now, and what moved it from the start
  // date on (increases less decreases), for the copied parameters.
  QString balance_sql(QVariantList& values) const;
  QString movement_sql(QVariantList& values) const;

 protected:
  void showEvent(QShowEvent* e) override;
  QVector<views::Balance> balances() const override;

 private:
  Params p_;
};
