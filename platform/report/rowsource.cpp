/*
 * Looks up a column's index by name and a field's printed text by its own function or else its
 * format, both ignoring case.
 */
#include "platform/report/rowsource.h"

#include "platform/text/display.h"

namespace report {

int RowSource::columnIndex(const QString& name) const {
  const QStringList cols = columns();
  for (int i = 0; i < cols.size(); ++i)
    if (cols[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

FieldDisplay::FieldDisplay(const QVector<Column>& columns) {
  // Columns without a function are left out, so text() falls back to the format for them.
  for (const Column& c : columns)
    if (c.shown) shown_.insert(c.field.toLower(), c.shown);
}

QString FieldDisplay::text(const QString& field, const QVariant& v, const QString& format) const {
  const auto it = shown_.constFind(field.toLower());
  return it != shown_.cend() ? (*it)(v) : text::display_value(v, format);
}

}  // namespace report
