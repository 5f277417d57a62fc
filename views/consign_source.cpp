/*
 * Turns a ConsignSource into pieces of SQL; amounts that do not apply become a float zero, so the
 * select keeps its column.
 */
#include "views/consign_source.h"

namespace views {

namespace {
QString latin(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

QString consign_lines(const ConsignSource& s) {
  return latin(s.table) + QStringLiteral(" a join prindx b on b.id=a.id");
}

QString consign_quantity(const ConsignSource& s) {
  return s.quantity ? QStringLiteral("a.sl") : QStringLiteral("cast(0 as float)");
}

QString consign_cost(const ConsignSource& s, bool costRight) {
  // The line's cost amount as its posting kept it.
  return s.quantity && costRight ? QStringLiteral("a.cbje") : QStringLiteral("cast(0 as float)");
}

QString consign_sign(const QString& kindColumn) {
  QString out = QStringLiteral("case ") + kindColumn;
  // The table's order gives "when 28 then 1 when 30 then -1 when 29 then -1 when 31 then 1".
  for (const ConsignSource& s : kConsignSources) out += QStringLiteral(" when %1 then %2").arg(s.kind).arg(s.sign);
  return out + QStringLiteral(" else 0 end");
}

}  // namespace views
