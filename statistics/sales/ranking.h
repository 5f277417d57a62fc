#pragma once
// The sales ranking: Txsphtj totals the posted sales of a period (sales bills,
// retail bills and consignment settlements, less sales and retail returns)
// per goods item, partner, warehouse, handler or department (open_mode 1 … 5;
// no menu entry selects the department): quantity, amount, tax, amount with
// tax, cost and gross profit, and ranks the rows by a click on a column
// title. The handler and department rankings total documents without one in
// the row "其它"; the warehouse is the header's. Cost and profit show 0
// without the cost right. 明细 opens the sales list of Tjhxsmx.
#include "statistics/sales/trade_stats.h"

namespace statistics {

// The sales tables in the order they are read, each with the sign of its
// figures (returns −1).
struct SalesTable {
  const char* table;
  double sign;
};
const QVector<SalesTable>& sales_tables();

// The grouped statements of the grouping, in the order xsd, xsthd, lsd, lsthd, wtjs.
QVector<views::Source> ranking_sources(const db::Connection& c, const views::StatParams& p);
// The posted sales of the period (para1, para2) under the conditions para3 …
// para7, one grouped statement per table in the order xsd, xsthd, lsd,
// lsthd, wtjs, keyed by `key` (a null key counts under nullKey; empty: it is
// dropped): sl, zkje, se, hsje, cbje (the lines' cost at two decimals) and lr
// (amount less cost), returns subtracted. With `discount` also je (the amount
// before discount) and zke (the discount given); a settlement has neither
// discount nor tax.
QVector<views::Source> sales_sources(const db::Connection& c, const std::array<QString, 8>& para, const QString& key,
                              const QString& nullKey, bool discount = false);
// The computation: the grouping's rows with their figures, caption,
// condition line, titles, print key and variables.
void compute_ranking(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);
// 明细: the kept conditions with the row's code as its grouping's condition,
// the sales list mode.
views::Handover ranking_detail(const views::StatParams& p, const QString& code);

}  // namespace statistics

// The controls of Tdwjhtj over the ranking's rows.
class Txsphtj : public Tdwjhtj {
  Q_OBJECT
 public:
  explicit Txsphtj(QWidget* parent = nullptr);

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  views::Handover detail_handover(const QString& code) const override;
  // The ranking counts by the header's warehouse.
  statistics::ListWarehouse list_warehouse() const override { return statistics::ListWarehouse::Header; }
};
