#pragma once
// The goods list of the opening-stock and stock-status window as statements:
// which goods it holds, the quantity of the chosen warehouse (or of all) from
// the stock rows, the unit cost of the mode and the row filter. The quantity,
// amount and second-unit quantity are worked out by the statement itself, so
// the list can be read a chunk at a time and its totals summed by SQL.
#include <QString>
#include <QVariantList>

#include "shell/conditions.h"

namespace db {
class Connection;
}

namespace stock {

enum class ListMode { Opening, Status };  // "qc", "qm"

// The row filter: the radio buttons, or the goods filter's conditions.
enum class RowFilter { None, ZeroAmount, NonZeroAmount, Goods };

struct StockListSpec {
  ListMode mode = ListMode::Opening;
  bool costRight = false;   // the operator's bz28
  QString ckbm;             // chosen warehouse; empty for all warehouses
  bool categoryList = false;
  QString category;         // goods category code of a category list
  RowFilter filter = RowFilter::None;
  shell::ConditionSet goods;  // with RowFilter::Goods
};

struct StockListSql {
  QString sql;  // columns spbm … dunitratio, qckcsl, qccbjj, qckcje, fzsl; no order
  QVariantList values;
};

// One row per goods in use: on show the opening list holds the goods with a
// stock row, the status list every goods; a category list every goods of
// exactly that category.
StockListSql stock_list_sql(const db::Connection& c, const StockListSpec& spec);

struct StockListTotals {
  int rows = 0;
  double qty = 0;
  double amount = 0;
};
// Count and sums of the list, read by SQL over every row of it.
StockListTotals stock_list_totals(db::Connection& c, const StockListSpec& spec);

// The operator's cost right (czyxx.bz28 is 1).
bool has_cost_right(db::Connection& c, int operatorId);

}  // namespace stock
