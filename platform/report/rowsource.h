#pragma once
// What a report reads its rows from. The report library knows nothing of the
// business datasets; callers adapt theirs to this.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int rowCount() const = 0;
  virtual QStringList columns() const = 0;
  // Column index by name, case-insensitive; -1 when missing.
  virtual int columnIndex(const QString& name) const;
  virtual QVariant value(int row, int column) const = 0;
};

// A column shown by the default template: the field, its heading and how
// the grid shows it: `format` for its values (a number mask or a date
// format; empty: as stored) and, when the grid totals the column, `sumFormat`
// for the total (the column is then always totalled).
struct Column {
  QString field;
  QString caption;
  QString format = {};
  QString sumFormat = {};
};

// Report variables in the order they were given; a later pair of the same
// name wins.
struct Variable {
  QString name;
  QString value;
};
using Variables = QVector<Variable>;

// Rows held in memory (tests, benchmarks, small lists built in code).
class TableSource : public RowSource {
 public:
  explicit TableSource(QStringList columns) : columns_(std::move(columns)) {}
  void addRow(QVariantList values) { rows_.push_back(std::move(values)); }
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  QStringList columns() const override { return columns_; }
  QVariant value(int row, int column) const override { return rows_[row].value(column); }

 private:
  QStringList columns_;
  QVector<QVariantList> rows_;
};

}  // namespace report
