#include "platform/report/rowsource.h"

namespace report {

int RowSource::columnIndex(const QString& name) const {
  const QStringList cols = columns();
  for (int i = 0; i < cols.size(); ++i)
    if (cols[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace report
