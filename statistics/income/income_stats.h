#pragma once
// Other income and expense statistics over the item documents' lines:
//  - Tsrfytj sums the posted amounts of a period per income item (other
//    income 22, receivable increase 26, payable decrease 25) or per expense
//    item (expense 21, payable increase 24, receivable decrease 27);
//  - Tlysrfytj spreads the same sums of one calendar year over its twelve
//    months, for one handler and one department (with those under it) when
//    given;
//  - Tsrfymx lists the documents behind such a sum, one row per document with
//    the sum of its lines that pass the conditions.
// Lines of items no longer in their item table count in no row but are still
// listed. A reversed document and its negated copy cancel in every sum.
#include "views/doclist.h"
#include "views/statwindow.h"

class QCheckBox;

namespace statistics {

// One line table of the item documents and its side (1 income, 2 expense).
struct IncomeTable {
  const char* table;
  int djlx;
  int side;
};
// The line tables of a side, in the order they are read.
QVector<IncomeTable> income_tables(int side);
// " a,prindx b where …": the table's posted documents of the period.
QString income_period(const IncomeTable& t, const QString& start, const QString& end, QVariantList& values);

// Tsrfytj: every item of the side (open_mode) with its sum of the period.
QVector<views::Source> income_sources(const views::StatParams& p);
void compute_income_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);
// 明细: the period, the row's item, no other condition, the side.
views::Handover income_detail(const views::StatParams& p, const QString& code);

// Tlysrfytj: every item with je1 … je12 (January … December) and je13 (the
// year) of the year of para1, for the handler para3 and department para4.
QVector<views::Source> year_income_sources(const db::Connection& c, const views::StatParams& p);
void compute_year_income_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);

// What Tsrfymx reads and shows.
struct IncomeList {
  QString sql;  // one row per document: id, rq, djbh, zy, djlx, hcbz, je
  QVariantList values;
  QString caption;
  QString label;
  shell::PrintVars printVars;
};
// para: start, end, item, handler, department, project, partner ("其它":
// none of them); side: open_mode.
IncomeList income_list(const db::Connection& c, const std::array<QString, 8>& para, int side);

}  // namespace statistics

class Tsrfytj : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tsrfytj(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 明细
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出

  bool detail();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void grid_enter() override { detail(); }
};

class Tlysrfytj : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tlysrfytj(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 打印预览
  QPushButton* BitBtn3;  // 退出

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
};

class Tsrfymx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tsrfymx(QWidget* parent = nullptr);

  QLabel* Label1;        // the conditions
  QCheckBox* CheckBox1;  // 不显示红冲
  QPushButton* BitBtn1;  // 查看单据
  QPushButton* BitBtn2;  // 打印预览
  QPushButton* BitBtn3;  // 退出

  void FormShow();
  const statistics::IncomeList& shown() const { return shown_; }
  // Closing empties para1 … para7: a caller sets every parameter it needs.
  void done(int r) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  statistics::IncomeList shown_;
};
