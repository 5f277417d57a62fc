#pragma once
// What a report reads its rows from. The report library knows nothing of the
// business datasets; callers adapt theirs to this.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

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
  // What the grid shows for a stored value where that is more than its
  // format: a name for a code, a tick for a ticked box. Every printed and
  // exported cell of the field shows this text. Empty: by the format.
  std::function<QString(const QVariant&)> shown = {};
  // The footer is the grid's own: the column is totalled exactly when
  // sumFormat is set, else its total line shows `footer` (a fixed text such
  // as 合计, or a count) or nothing. False: rows without a grid, whose
  // totals are told from the values.
  bool footerGiven = false;
  enum class FooterKind { None, Text, Count };
  FooterKind footer = FooterKind::None;
  QString footerText = {};
};

// How printed and exported cells show each field's values: a column's own
// `shown` where it has one, else the cell's format (format_value).
class FieldDisplay {
 public:
  FieldDisplay() = default;
  explicit FieldDisplay(const QVector<Column>& columns);
  // Whether the field's values show as a text of the column's own.
  bool own(const QString& field) const { return shown_.contains(field.toLower()); }
  QString text(const QString& field, const QVariant& v, const QString& format) const;

 private:
  QHash<QString, std::function<QString(const QVariant&)>> shown_;  // by lower-case field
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
