#pragma once
// Printing from any window: one call hands the rows, the print key and the
// window's variables to the print dialog Tprintform.
//
//   shell::print_rows(ADOQuery2, "jhd",
//                     {{"单位名称", dwmc}, {"单据编号", djbh}, {"制单日期", rq}},
//                     cur_djlx, {.view = dxDBGrid1});
//
// The dialog lists the templates stored for the key; the system template
// lays the rows out from the grid's visible columns and captions (or every
// column of the dataset when no grid is given).
#include <QPointer>
#include <QString>
#include <QVector>

#include "platform/db/dataset.h"
#include "platform/report/rowsource.h"

class QTableView;

namespace shell {

using PrintVars = report::Variables;

struct PrintOptions {
  // The caller's grid over ds: its visible columns and captions feed the
  // system template; its current row is kept and it is disabled while the
  // dialog is open.
  QTableView* view = nullptr;
  // Columns for the system template when there is no grid (or to override it).
  QVector<report::Column> columns;
  // The system template's heading when the variables give no 标题: a
  // document's title. Empty: the caption of the grid's window (a list's).
  QString title;
};

// Sets print_key, the print variables and cur_djlx (the document kind that
// decides which blank lines are dropped; "-100" for lists), binds ds and
// shows the print dialog modally. Any number of variables may be passed.
void print_rows(db::Dataset& ds, const QString& key, const PrintVars& vars, const QString& djlx,
                const PrintOptions& options = {});

// 表格预览 of a list: the rows laid out by the system template in the
// grid's columns under a heading (the variable 标题), straight to the preview
// window, without a template to choose. Needs the print right.
void preview_rows(db::Dataset& ds, const QString& heading, const PrintOptions& options = {});

// Drops the blank lines of a document before it is printed: lines without a
// goods code for goods documents, without an item code for money documents;
// nothing for other kinds or when the rows have no such column. True when the
// rule applied to the kind.
bool drop_blank_rows(db::Dataset& ds, const QString& djlx);

// The variables every template sees: the company's six from the settings,
// then the caller's pairs from print_var_names / print_var_values.
report::Variables print_variables();

// The visible columns of a grid, in their shown order, with the formats the
// grid shows them in.
QVector<report::Column> visible_columns(const QTableView* view);
// Gives each column the format the grid shows its field's values and total
// in (a ui::Grid's masks, date fields and footer sums), so that a printout or
// a workbook of the rows reads as the grid does.
void take_grid_formats(QVector<report::Column>& columns, const QTableView* view);

// Rows of a dataset as the report engine reads them.
class DatasetRows : public report::RowSource {
 public:
  explicit DatasetRows(const db::Dataset* ds) : ds_(ds) {}
  int rowCount() const override { return ds_ ? ds_->rowCount() : 0; }
  QStringList columns() const override { return ds_ ? ds_->columns() : QStringList(); }
  int columnIndex(const QString& name) const override { return ds_ ? ds_->columnIndex(name) : -1; }
  QVariant value(int row, int column) const override { return ds_->value(row, column); }

 private:
  QPointer<const db::Dataset> ds_;
};

// Makes Tprintform reachable by class name.
void register_print_windows();

}  // namespace shell
