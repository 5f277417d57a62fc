#pragma once
// The base of the statistics windows. The menu shows the window's condition
// picker, copies its results into para1 … and sets open_mode/open_submode;
// the window keeps its own copies of them at every showing, and they serve
// the computation, 期间, the drill-downs and printing.
//
// A member gives its columns and one headless computation (kept parameters →
// rows, caption, condition line, print key and variables), and binds buttons:
//  - 期间 shows the same picker again and, when confirmed, computes again with
//    the new period and the kept selectors;
//  - a computation starts from fresh rows, unfiltered and in code order;
//  - filters narrow the rows already computed (any of some columns not 0, or
//    the goods filter's conditions), without reading again, and replace each
//    other;
//  - a click on a column title sorts by that column descending, a second
//    click on the same title ascending;
//  - printing hands the rows as filtered and sorted, with the computation's
//    print key and variables;
//  - a drill-down hands the kept parameters (plus the row's code where the
//    member says) in para1 … and shows its window modally by name.
#include <QDialog>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QVector>

#include <array>
#include <functional>

#include "shell/print/print.h"
#include "views/rowset.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace ui {
class Grid;
}

namespace views {

// What a statistics window was opened with, copied at every showing.
struct StatParams {
  std::array<QString, 8> para;  // para1 … para8
  int mode = 0;                 // open_mode
  int submode = 0;              // open_submode
  bool costRight = false;       // the operator's bz28: costs and stock amounts shown
  // The shared parameters and the current operator's cost right.
  static StatParams from_shared();
  const QString& start() const { return para[0]; }
  const QString& end() const { return para[1]; }
};

enum class Foot { None, Total, Count, Sum };  // Total: "合计"

// A column a computation adds after the window's own (a pivot's: one per
// record of a master table, then its total).
struct AddedColumn {
  QString field;
  QString caption;
  Foot footer = Foot::None;
  int width = 0;
};

// What a computation gives besides its rows.
struct Computed {
  QString caption;                    // the window's caption
  QString label;                      // the condition line above the grid ("小标题")
  QString printKey;
  shell::PrintVars printVars;         // in the member's order
  QHash<QString, QString> titles;     // column titles that depend on the parameters
  QHash<QString, bool> visible;       // columns shown or hidden by the parameters
  QVector<AddedColumn> added;         // columns after the window's own, for these rows only
};

// Caption of a period: title (ending in "期间") + start + "至" + end.
QString period_caption(const QString& title, const QString& start, const QString& end);
// The caption from its first marker ("期间", or "期") on, at most 200 characters.
QString period_variable(const QString& caption, const QString& marker = QStringLiteral("期间"));
// The condition line of the trade statistics and their lists: "商品：",
// "  单位：", "  仓库：", "  经手：", "  部门：" and the name of each condition
// set (para4, para3, para5, para6, para7) whose record is found; with
// `others`, a handler or department "其它" shows as itself; departmentFirst
// names the department before the handler (the sales ranking's order).
QString condition_label(const std::array<QString, 8>& para, bool others = false, bool departmentFirst = false);
// The print key of a stock report: the stem, with "ck" when one warehouse is chosen.
QString stock_print_key(const QString& stem, const QString& warehouse);
// Date bounds of a period as bound values: on or after the start, before the
// day after the end ('yyyy-MM-dd' texts in; the stored forms out).
QVariant period_start(const QString& start);
QVariant day_after(const QString& end);

struct StatColumn {
  const char* field;
  const char* caption;
  Foot footer = Foot::None;
  const char* mask = nullptr;  // display and footer mask; "0.######" when null for Sum
  int width = 0;
};

// A drill-down's parameters: para1 … in order (those after the list are
// left as they are); open_mode and open_submode when not 0.
struct Handover {
  QStringList paras;
  int mode = 0;
  int submode = 0;
};

// The rows as the grid shows them.
class RowSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  RowSetModel(const QVector<StatColumn>& columns, QObject* parent = nullptr);
  void set_rows(const RowSet* rows);
  // The given columns after the fixed ones (none: the fixed ones only); with
  // no rows set.
  void set_added(const QVector<AddedColumn>& added);
  void set_title(const QString& field, const QString& title);
  QString field(int column) const;
  // Rows of documents: those whose reversedField is set drawn red, the
  // numbers of kindField shown by kindName (none set: as stored).
  QString reversedField;
  QString kindField;
  QString (*kindName)(int) = nullptr;
  // A row's values changed in place.
  void row_changed(int row);
  const RowSet* row_set() const { return rows_; }
  // The rows' column of a grid column; -1 when none.
  int row_column(int column) const { return map_.value(column, -1); }
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

 private:
  QStringList fields_;
  QStringList titles_;
  int fixed_ = 0;
  QVector<int> map_;  // grid column → row-set column
  const RowSet* rows_ = nullptr;
};

// The rows shown, filtered and sorted. It answers the grid's footer sums
// (ui::ColumnSumRole) from the rows' numbers over the shown rows in the
// shown order, without a QVariant per cell.
class RowProxy : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit RowProxy(QObject* parent = nullptr);
  std::function<bool(int row)> accept;
  void refilter() { invalidateFilter(); }
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  // The source rows in the shown order, kept until rows come, go or move.
  const QVector<int>& shown() const;
  mutable QVector<int> shown_;
  mutable bool shownValid_ = false;
  // The accumulators' sums, added up in one pass for every footer of one
  // showing; any change forgets them.
  mutable std::vector<double> sums_;
  mutable bool summed_ = false;
};

class StatWindowBase : public QDialog {
  Q_OBJECT
 public:
  // picker: the condition window shown by 期间; results: how many of its
  // results become para1 … (3 after Txzrq4, 7 after Txzrq3).
  StatWindowBase(const QString& objectName, const QString& caption, const QVector<StatColumn>& columns,
                 const QString& picker, int results, QWidget* parent = nullptr);

  ui::Grid* dxDBGrid1;
  QLabel* Label1;  // the conditions (小标题)

  const StatParams& kept() const { return kept_; }
  const RowSet& rows() const { return rows_; }
  const Computed& computed() const { return computed_; }

  void FormShow();
  // Computes with the kept parameters: fresh rows, no filter, no sort, first row.
  void compute();
  // 期间: the picker again; when confirmed the new period (and conditions)
  // with the kept selectors. False when cancelled.
  bool period();

  // Filters over the computed rows; each replaces the one before.
  void filter_nonzero(const QStringList& fields);
  // 过滤: the goods filter (Tspbmgl); its conditions, named by the goods
  // table's columns, are tested over the rows' columns (columns maps a goods
  // column to the rows' own, "spbm" → "bm"). False when it was cancelled.
  bool filter_goods(const QHash<QString, QString>& columns = {});
  // 过滤 of a dimension other than goods: the code and name filter
  // (Tbmcxtj), its conditions over the rows' bm and mc. False when cancelled.
  bool filter_codes();
  // 过滤 of rows keyed by bm and mc: in a goods dimension the goods filter
  // (its spbm and spmc being bm and mc), otherwise the code and name filter.
  bool filter_dimension(bool goods);
  void clear_filter();

  // A click on a column title.
  void sort_by_column(int column);
  void sort_by_field(const QString& field);
  QString sort_field() const { return sortField_; }
  bool sort_descending() const { return sortDescending_; }

  // The shown rows (filtered and sorted) as rows of rows().
  int shown_count() const;
  QVector<int> shown_rows() const;
  // The current row of rows(); -1 when nothing is shown.
  int current_row() const;
  QString current_code() const;
  void select_shown(int position);

  // 打印预览: the shown rows with the computation's key and variables.
  void print();
  // 表格预览: the shown rows laid out as the grid shows them, under a heading.
  void preview_grid(const QString& heading);
  // Sets the parameters and shows the window modally, then the grid has the
  // focus again. False when there are no rows (nothing is shown).
  bool drill(const QString& window, const Handover& h);
  // 商品详情: the goods record of the current row, in mode 3.
  bool show_goods();

 protected:
  // The member's computation (a call of its headless function).
  virtual void compute_rows(const StatParams& p, RowSet& rows, Computed& out) = 0;
  // After each computation: the member's own controls (filter box …).
  virtual void after_compute() {}
  // The parameters a showing keeps: the shared ones, or a member's own set
  // by its caller.
  virtual StatParams params_at_show() const { return StatParams::from_shared(); }
  // Enter and double click on the grid.
  virtual void grid_enter() {}

  // A button in the row under the grid.
  QPushButton* add_button(const QString& name, const QString& caption);
  // The row above the grid, beside the condition label.
  QHBoxLayout* top_row() const { return top_; }
  RowSetModel* rows_model() const { return model_; }
  // A filter of the member's own over the computed rows (its selectors);
  // replaces the one before.
  void set_filter(std::function<bool(int)> f);
  // Adds to a column of a computed row in place (a correction after a
  // write), the grid and its footers following.
  void add_to_row(int row, const QString& column, double v);
  void place();
  // 期间 sets open_mode to the kept selector again (off for a window that reads none).
  bool pickerSetsMode_ = true;
  // A click on a column title sorts (off for a window without sorting).
  bool sortable_ = true;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  // A member that works on its computed rows in memory (a chosen base, a
  // threshold): the rows to change, then rows_changed() shows them again
  // (unfiltered, first row); a filter of its own; a column's title.
  RowSet& own_rows() { return rows_; }
  void rows_changed();
  void filter_rows(std::function<bool(int row)> f) { set_filter(std::move(f)); }
  void set_title(const QString& field, const QString& title);

 private:
  // The shown rows, with the grid's visible columns in their order.
  shell::PrintOptions shown_dataset(db::Dataset& ds) const;
  // Footers, masks and widths of the fixed columns and the added ones.
  void apply_columns(const QVector<AddedColumn>& added);
  QVector<StatColumn> columns_;
  bool hasAdded_ = false;
  QString picker_;
  int results_;
  StatParams kept_;
  RowSet rows_;
  Computed computed_;
  RowSetModel* model_;
  RowProxy* proxy_;
  QHBoxLayout* top_;
  QHBoxLayout* buttons_;
  QString sortField_;
  bool sortDescending_ = false;
};

}  // namespace views
