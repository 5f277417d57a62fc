#pragma once
// Rows of one query held in memory with their state, edited by windows and
// written back to one table inside the caller's transaction ("batch update").
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "platform/db/connection.h"

namespace db {

enum class RowState { Unchanged, Inserted, Modified, Deleted };

class Dataset : public QObject {
  Q_OBJECT
 public:
  explicit Dataset(QObject* parent = nullptr);

  // Loads the rows; "where 1=2" gives an empty set with the table's columns.
  void load(Connection& c, const QString& sql, const QVariantList& values = {});
  // Adds the rows of a further query with the same columns after the rows
  // held (a list read in chunks); returns how many came.
  int appendLoaded(Connection& c, const QString& sql, const QVariantList& values = {});
  void clear();
  // The table written by applyUpdates() and the columns that find a row in it.
  void setUpdateTable(const QString& table, const QStringList& keyColumns);
  const QString& updateTable() const { return table_; }
  // Columns the window computes or shows in place of stored ones (a margin,
  // a hidden cost): applyUpdates() never writes them and setting one is no
  // change of the row.
  void setCalculatedColumns(const QStringList& columns) { calculated_ = columns; }

  int rowCount() const { return static_cast<int>(live_.size()); }
  int columnCount() const { return static_cast<int>(columns_.size()); }
  const QStringList& columns() const { return columns_; }
  int columnIndex(const QString& name) const;  // case-insensitive, -1 when missing
  bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
  // Adds columns that live only in memory (names and units a grid shows beside
  // the stored columns); applyUpdates never writes them. load() drops them.
  void addLocalColumns(const QStringList& names);

  QVariant value(int row, int col) const;
  QVariant value(int row, const QString& col) const;
  QString text(int row, const QString& col) const;
  double number(int row, const QString& col) const;
  void setValue(int row, int col, const QVariant& v);
  void setValue(int row, const QString& col, const QVariant& v);
  RowState state(int row) const;

  int appendRow();
  int insertRow(int before);
  void deleteRow(int row);
  // Drops rows whose column is empty (blank document lines) before saving.
  void deleteEmptyRows(const QString& col);
  bool hasChanges() const;

  // Writes deletes, updates and inserts to the update table; throws DbError.
  void applyUpdates(Connection& c);
  // After the transaction committed: the current values become the stored ones.
  void acceptUpdates();
  // Drops every pending change.
  void cancelUpdates();

 signals:
  void aboutToReset();
  void resetDone();
  void aboutToInsert(int row);
  void aboutToAppendLoaded(int first, int last);
  void appendedLoaded();
  void inserted(int row);
  void aboutToRemove(int row);
  void removed(int row);
  void valueChanged(int row, int col);

 private:
  struct Row {
    QVector<QVariant> cur;
    QVector<QVariant> orig;
    RowState state = RowState::Unchanged;
    bool stored = false;  // the row exists in the table
  };
  int requireColumn(const QString& name) const;
  QVector<Row> rows_;    // every row, deleted ones included
  QVector<int> live_;    // indexes into rows_ of the rows not deleted, in order
  QStringList columns_;
  int storedColumns_ = -1;  // columns from this index on are local; -1: none
  QString table_;
  QStringList keys_;
  QStringList calculated_;
};

}  // namespace db
