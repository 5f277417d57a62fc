#pragma once
// 委托代销商品明细账 (Twtmxz): the consignment movements of one goods item in
// a period, at one consignee or at all of them, with three running balances:
// the quantity consignees hold, its cost amount and the consignment amount.
// Opened by the consigned-goods list (委托明细) and the consignment analysis
// (往来明细) with para1 start, para2 end, para3 goods, para4 partner (empty:
// all). Reads only.
//
// The opening is the balance of now (wtdxtz) less every posted movement
// dated on or after the start, those after the end included (they are not
// listed), so the last row's balances are those at the end date. Each
// balance runs from its own opening. Without the cost right (bz28) every
// cost figure, the opening's included, is 0.
#include "views/ledger.h"

class Twtmxz : public views::LedgerBase {
  Q_OBJECT
 public:
  explicit Twtmxz(QWidget* parent = nullptr);

  QPushButton* Button4;  // 配置

  struct Params {
    QString start, end;  // 'yyyy-mm-dd'
    QString goods;
    QString partner;  // empty: all partners
  };
  // The opening balances: quantity, cost amount, consignment amount.
  struct Opening {
    double sl = 0, cbje = 0, dxje = 0;
  };
  const Params& params() const { return p_; }
  const Opening& opening_balance() const { return o_; }
  const QString& goods_text() const { return goodsText_; }
  const QString& partner_text() const { return partnerText_; }

  void FormShow();
  // The operator's right to see costs (czyxx.bz28 is 1).
  bool checkcbjj() const;
  // Applies the column layout 283.
  void show_init();
  void Button1Click() override;  // 打印预览
  void Button4Click();           // 配置

  // The movements of the copied parameters from the start date on (without
  // an end bound when `toEnd` is false), key lkey, without balances.
  QString rows_sql(QVariantList& values, bool toEnd = true) const;

 protected:
  void showEvent(QShowEvent* e) override;
  QVector<views::Balance> balances() const override;

 private:
  Params p_;
  Opening o_;
  bool costRight_ = false;
  QString goodsText_, partnerText_;
};
