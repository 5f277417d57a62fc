#pragma once
// The columns of a pivot: one per record of a master table (an item, an
// account ...), in the order its statement gives them, keyed by code, then
// one total "合计" (hj). The columns live in memory only: no statement ever
// names a column after a code. A cell is found by its column's code, ASCII
// case ignored and blanks at both ends dropped; an amount whose code has no
// column (a record deleted since) is left out, of its total too.
//
//   Pivot items;
//   items.load(c, "select fybm as bm,fymc as mc from fybm", {});
//   items.load_rows(c, rows, "select bmbm as bm,bmmc as mc from bmbm order by bmbm", {}, "bm");
//   items.add(rows, rows.find("0102"), "01", 100);  // cell b01 and hj
//
// A record may have several cells side by side, one per field prefix (an
// account's "b" period and "bsum" cumulative cells).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "views/rowset.h"

namespace views {

class Pivot {
 public:
  struct Column {
    QString code;
    QString name;
    QString field;  // the first cell's: "b" + code, the rows' field and the print field
  };

  // Reads the columns from a statement giving bm and mc; a code repeating
  // another but for case makes no second column. cells: the prefixes of a
  // column's fields, in their order.
  void load(db::Connection& c, const QString& sql, const QVariantList& values,
            const QStringList& cells = {QStringLiteral("b")});
  void clear();

  int count() const { return static_cast<int>(columns_.size()); }
  const Column& column(int i) const { return columns_[i]; }
  // The column of a code; -1 when there is none.
  int find(const QString& code) const { return index_.find(code); }
  // The column of the code in a column of the query's current row.
  int find(const db::Query& q, int column) const { return index_.find(q, column); }
  int cells() const { return static_cast<int>(cells_.size()); }
  // The field of a column's cell (prefix + code).
  QString field(int column, int cell) const { return cells_[cell] + columns_[column].code; }
  // The cells' fields in column order, then "hj".
  QStringList fields() const;
  static QString total_field() { return QStringLiteral("hj"); }

  // The rows of a statement with a cell per column and the total, all 0;
  // `more` accumulators of the window's own (0 too) come before the cells.
  void load_rows(db::Connection& c, RowSet& rows, const QString& sql, const QVariantList& values,
                 const QString& codeColumn, const QStringList& more = {});
  // Adds an amount to a row's cell of a column code and, with toTotal, to
  // the row's total. False, and nothing added, when the code has no column.
  bool add(RowSet& rows, int row, const QString& code, double amount, int cell = 0, bool toTotal = true) const;
  // The same with the column found (find()); false when it is -1.
  bool add_to_column(RowSet& rows, int row, int column, double amount, int cell = 0, bool toTotal = true) const;

 private:
  QVector<Column> columns_;
  QStringList cells_{QStringLiteral("b")};
  CodeIndex index_{true};
  int base_ = -1;  // the rows' column of the first cell (load_rows)
};

}  // namespace views
