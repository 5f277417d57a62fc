#pragma once
// 库存商品明细账 (Tkcmxz): every posted stock movement of one goods item in a
// period, one row per document line, over all warehouses, in one warehouse,
// or of one batch in its warehouse. Opened by the stock lists and statistics
// with para1 start, para2 end, para3 goods, para4 warehouse (empty: all),
// para5 batch ("@@@@@@": none) and, for a batch, para6 its production date
// and result_price its unit cost. Reads only.
//
// "库存余量" is each row's signed quantity (its footer the period's net
// change), "库存金额" its value at the row's price over all warehouses.
// Without the cost right (bz28) prices and values are 0.
#include "views/ledger.h"

class Tkcmxz : public views::LedgerBase {
  Q_OBJECT
 public:
  explicit Tkcmxz(QWidget* parent = nullptr);

  // The parameters as the window was shown with them.
  struct Params {
    QString start, end;  // 'yyyy-mm-dd'
    QString goods;
    QString warehouse;  // empty: all warehouses
    QString batch;      // empty: the whole goods item
    QString made;       // the batch's production date, empty when it has none
    double price = 0;   // the batch's unit cost
  };
  const Params& params() const { return p_; }
  bool batch_mode() const { return !p_.batch.isEmpty(); }

  void FormShow();
  // The operator's right to see costs (czyxx.bz28 is 1).
  bool checkcbjj() const;
  void Button1Click() override;  // 打印预览
  QString print_key() const;

  // The rows' statement and its values for the copied parameters (the
  // movements of the period without balances; the key column lkey).
  QString rows_sql(QVariantList& values) const;

 protected:
  void showEvent(QShowEvent* e) override;
  QVector<views::Balance> balances() const override;

 private:
  Params p_;
  bool costRight_ = false;
};
