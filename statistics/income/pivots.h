#pragma once
// Other income or expense spread over a second dimension: one column per item
// of the side (a pivot), one row per employee in office (Tjsrbmsrfytj), or
// per department or partner (Tbmsrfytj), each with its total.
//  - Tjsrbmsrfytj: amounts without a handler count under "其它"; those of a
//    handler who left or was deleted count nowhere; footers give the totals.
//  - Tbmsrfytj: amounts whose code has no row count under "其它"; each amount
//    also counts in the row of every code above its own (two characters a
//    level) and once in "合计".
// Posted documents of the period only; a reversed document and its negated
// copy cancel. An item deleted since has no column: its amounts are left out.
// The menu shows Txzrq first: para1 start, para2 end; para3 the side ("sr"
// income, "fy" expense), para4 the grouping ("jsr", "bm", "dw").
#include "views/pivot.h"
#include "views/statwindow.h"

class QPushButton;

namespace statistics {

// One grouped statement of a line table of the side: item, key, sum.
struct PivotStatement {
  QString sql;
  QVariantList values;
};
// The side's statements, one per line table in reading order.
QVector<PivotStatement> income_pivot_statements(const views::StatParams& p);
// The computation of either window over the kept parameters: the item
// columns, the rows with their cells, caption, titles, print key and
// variables.
void compute_income_pivot(db::Connection& c, const views::StatParams& p, views::Pivot& items, views::RowSet& rows, views::Computed& out);
// 明细 of a row: the period, all items, and the row's code as the grouping's
// condition of Tsrfymx ("合计": none); the side as open_mode.
views::Handover income_pivot_detail(const views::StatParams& p, const views::RowSet& rows, int row);

// Expenses by project (Tprojectsrfytj): one row per project, "其它" for
// expenses without a project or on a project deleted since, "合计"; parents
// take their sub-projects' amounts (the project tree's level width).
void compute_project_expense_pivot(db::Connection& c, const views::StatParams& p, views::Pivot& items, views::RowSet& rows, views::Computed& out);
// 单据明细 of a row: the period, the project (with those under it) as para6,
// every project on "其它" and "合计"; the expense side.
views::Handover project_expense_detail(const views::StatParams& p, const views::RowSet& rows, int row);

}  // namespace statistics

class IncomePivotWindow : public views::StatWindowBase {
  Q_OBJECT
 public:
  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 明细
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出

  bool detail();

 protected:
  IncomePivotWindow(const QString& objectName, const QString& caption,
                    const QVector<views::StatColumn>& columns, QWidget* parent);
  void compute_rows(const views::StatParams& p, views::RowSet& rows,
                    views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { detail(); }

 private:
  views::Pivot items_;
};

class Tjsrbmsrfytj : public IncomePivotWindow {
  Q_OBJECT
 public:
  explicit Tjsrbmsrfytj(QWidget* parent = nullptr);
};

class Tbmsrfytj : public IncomePivotWindow {
  Q_OBJECT
 public:
  explicit Tbmsrfytj(QWidget* parent = nullptr);
};
