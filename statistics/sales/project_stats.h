#pragma once
// Purchases and sales by project:
//  - Tprojectjhtj totals the posted purchases (receipts less returns) or sales
//    (bills, retail bills and consignment settlements less their returns) of
//    a period per project, with a row "其它" for documents without one; with
//    one project chosen, that project's row and "其它" (which stays 0).
//  - Tprojectjhxsmx lists the documents behind a row: those of exactly that
//    project, or for "其它" those without a project. Documents whose partner
//    is not a partner record (a walk-in retail bill) are counted but not
//    listed.
// The menu shows Txzrqproject first: para1 start, para2 end, para3 the
// project (empty for all), open_submode 1 purchases or 2 sales.
#include "statistics/sales/trade_stats.h"

namespace statistics {

// The statement reading the project rows' sums of the side (open_submode).
QVector<views::Source> project_sources(const db::Connection& c, const views::StatParams& p);
// The computation: the project rows (and "其它") with their figures, caption,
// condition line, titles, print key and variables.
void compute_project_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);
// 明细: start, end and the row's code, the side as open_mode.
views::Handover project_detail(const views::StatParams& p, const QString& code);
// The documents of a project ("其它": without one; empty: all) of the side
// (mode 1 purchases, 2 sales) over the period.
TradeList project_list(const QString& start, const QString& end, const QString& project, int mode);

}  // namespace statistics

// Tdwjhtj over projects: 明细 opens Tprojectjhxsmx, 过滤 is the code and name
// filter, and there is no goods record to show.
class Tprojectjhtj : public Tdwjhtj {
  Q_OBJECT
 public:
  explicit Tprojectjhtj(QWidget* parent = nullptr);

  bool filter() override;
  bool detail() override;

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
};

class Tprojectjhxsmx : public Tjhxsmx {
  Q_OBJECT
 public:
  explicit Tprojectjhxsmx(QWidget* parent = nullptr);

 protected:
  statistics::TradeList read_list(const std::array<QString, 8>& para, int mode) const override;
};
