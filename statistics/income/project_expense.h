#pragma once
// Expenses booked to projects:
//  - Tprojectsrfytj pivots the expenses of a period by project and item (the
//    computation lives with the other income pivots);
//  - Tprojectsrfymingxitjy shows one project's expenses (documents of kind
//    21) per item and per cash or bank account, for the period and since the
//    beginning, with the project's total expense and its purchase and sales
//    amounts. Its caller hands it the period and the project through
//    set_values, then shows it.
// The project is matched by its name; the purchase and sales amounts take
// every project whose name begins with it. From the pivot's "其它" row (or a
// project without a name) the window shows the expenses without a project,
// from "合计" those of every project. Posted documents only.
#include "views/pivot.h"
#include "views/statwindow.h"

class QLabel;
class QPushButton;

namespace statistics {

// The four figures, each as its label shows it (text, then the value; only
// the text when there is none).
struct ProjectExpenseFigures {
  QString period;     // 期间总费用
  QString total;      // 累计总费用
  QString purchases;  // 进货总金额
  QString sales;      // 销售总金额
};

// para1 start, para2 end, para3 the project's name, para4 its code: the rows
// (items used on any expense line, then "合计" with code "hj"), a period and a
// cumulative cell per account and the item's total of both, the figures,
// caption, print key and variables.
void compute_project_expense_detail(db::Connection& c, const views::StatParams& p, views::Pivot& accounts, views::RowSet& rows,
                                    views::Computed& out, ProjectExpenseFigures& figures);

}  // namespace statistics

class Tprojectsrfytj : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tprojectsrfytj(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 单据明细
  QPushButton* BitBtn2;  // 费用明细
  QPushButton* BitBtn3;  // 期间
  QPushButton* BitBtn4;  // 打印预览
  QPushButton* BitBtn5;  // 退出

  bool detail();
  bool expense_detail();
  void done(int r) override;

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { detail(); }

 private:
  views::Pivot items_;
};

class Tprojectsrfymingxitjy : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tprojectsrfymingxitjy(QWidget* parent = nullptr);

  QLabel* Label2;        // the project's name
  QLabel* Label3;        // 期间总费用
  QLabel* Label4;        // 累计总费用
  QLabel* Label5;        // 进货总金额
  QLabel* Label6;        // 销售总金额
  QPushButton* BitBtn1;  // 进货明细
  QPushButton* BitBtn2;  // 销售明细
  QPushButton* BitBtn3;  // 期间
  QPushButton* BitBtn4;  // 打印
  QPushButton* BitBtn5;  // 退出

  // Dates as yyyy-MM-dd; name and code may be empty. Kept for the next showing.
  bool set_values(const QString& start, const QString& end, const QString& name, const QString& code);
  bool trade_detail(int submode);
  void done(int r) override;

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  views::StatParams params_at_show() const override;

 private:
  views::StatParams values_;
  views::Pivot accounts_;
  statistics::ProjectExpenseFigures figures_;
};
