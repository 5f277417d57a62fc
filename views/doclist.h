#pragma once
// The base of every list of saved documents (document, draft and order
// queries, drill-down lists): a read-only grid over a statement whose rows are
// read a chunk at a time, so a list over years of documents opens at once.
//  - footers: a fixed text, the count of rows and sums, all from SQL over the
//    whole list, never from the rows loaded so far;
//  - rows of reversed documents (hcbz set: the reversed one and its reversal
//    copy) drawn red; hiding them (过滤红冲, 不显示红冲) and the list's other
//    selectors narrow the statement, read again with bound values;
//  - a click on a column title sorts by its field, descending first, then
//    ascending, one switch for all columns; each showing starts unsorted;
//  - the row's document opened through open_document, the list read again
//    and put on its last row when the document was reversed there ("hc");
//  - printing through print_rows with the list's own print key and variables
//    ("期间", "小标题").
// A member window gives its columns, its statement and its buttons.
#include <QDialog>

#include "platform/db/chunkedmodel.h"
#include "shell/conditions.h"
#include "shell/print/print.h"

namespace ui {
class Grid;
}

namespace views {

// The names of document kinds shown in every grid that lists documents;
// the number itself for a kind without a name.
QString doc_kind_name(int djlx);

// The rows: red for a reversed document, kind names in the kind column.
class DocListModel : public db::ChunkedModel {
  Q_OBJECT
 public:
  using db::ChunkedModel::ChunkedModel;
  QString kindField = QStringLiteral("djlx");  // shown by kindName; empty: as stored
  QString (*kindName)(int) = doc_kind_name;    // a list of orders names order kinds
  QString reversedField = QStringLiteral("hcbz");
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // The kind column tells its names (ui::CodeNamesRole) to printouts.
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  bool reversed(int row) const;
};

enum class Footer { None, Text, Count, Sum };

struct DocListColumn {
  const char* field;
  const char* caption;
  Footer footer = Footer::None;
  const char* text = nullptr;  // Text: what it shows; Sum: the mask ("0.##" when null)
  int width = 0;               // 0: the grid's default
};

class DocListBase : public QDialog {
  Q_OBJECT
 public:
  DocListBase(const QString& objectName, const QString& caption, const QVector<DocListColumn>& columns,
              QWidget* parent = nullptr);

  ui::Grid* dxDBGrid1;
  DocListModel list;

  // The list's statement: any select without order by whose rows carry the
  // key column (unique, non-null) and the columns of the grid, with the
  // list's selectors as they start (see set_filter). Reads it once.
  void set_source(const QString& sql, const QVariantList& values, const QString& key = QStringLiteral("id"),
                  const shell::ConditionSet& filter = {}, bool hideReversed = false);
  // Narrows the rows of the statement by the list's own selectors (kind,
  // completion ...), rendered over the statement's column names, and hides
  // or shows the rows of reversed documents. Reads again.
  void set_filter(const shell::ConditionSet& filter, bool hideReversed);
  const shell::ConditionSet& filter() const { return filter_; }
  // Hides the rows of reversed documents (and shows them again). Reads again.
  void set_hide_reversed(bool hide);
  bool hide_reversed() const { return hideReversed_; }

  // Reads the statement again (rows and footers), keeping filter and sort.
  void reload();
  // A click on the title of a column.
  void sort_by_column(int column);
  // Unsorted, and the next title click sorts descending. Does not read.
  void reset_sort();

  int current_row() const;
  void select_row(int row);
  // Loads the rest of the list and goes to its last row.
  void go_last();
  QVariant current_value(const QString& field) const;
  bool empty() const { return list.rowCount() == 0; }

  // What the footers show: the count and sums of the whole list.
  int total_rows() const { return totalRows_; }
  double total(const QString& field) const { return sums_.value(field.toLower()); }

  // 查看单据: the row's document (its id column) in its window (sel_id set, return_value
  // cleared first); when it was reversed there, the list is read again and
  // put on its last row. False on an empty list.
  bool open_current(int mode);
  // 打印预览: the whole list, in its order, with the window's key and variables.
  void print(const QString& key, const shell::PrintVars& vars = {});

 protected:
  // Places the window over the main window (left 0, top 50, width − 8, height − 58).
  void place();
  bool eventFilter(QObject* o, QEvent* e) override;
  // Enter and double click on the grid; opens the row in mode 3 unless a member says otherwise.
  virtual void grid_enter() { open_current(3); }
  // After each reading (member windows enable their buttons).
  virtual void list_read() {}
  // The rows shown, from the statement narrowed by the selectors (values
  // bound in order): a member adds columns worked out over the shown rows.
  virtual QString shown_rows(const QString& narrowed, QVariantList& values) const {
    Q_UNUSED(values);
    return narrowed;
  }
  // Whether the footers are read with the rows, in one reading: for a list
  // whose every row the engine works out before the first one (lines of
  // many tables ordered by a key made from them, a running balance), so
  // that reading the footers apart would do it all twice.
  virtual bool footers_with_rows() const { return false; }

 private:
  void read();
  QString filtered_sql(QVariantList& values) const;
  QVariant read_footers(const QString& sql, const QVariantList& values);  // the smallest key
  QStringList footer_sums() const;  // the fields summed in the footers, in lower case
  QVector<DocListColumn> columns_;
  QString sql_;
  QVariantList values_;
  QString key_ = QStringLiteral("id");
  shell::ConditionSet filter_;
  bool hideReversed_ = false;
  bool nextDescending_ = true;
  int totalRows_ = 0;
  QHash<QString, double> sums_;
};

}  // namespace views
