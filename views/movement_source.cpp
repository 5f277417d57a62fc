/*
 * Turns a row of the movement table into SQL fragments over the line a and its header b. The enums
 * choose the columns, and the quantity and value fragments both pass through moved, so a line left
 * to a pending document counts 0 in both. Signs are not applied here: the caller multiplies by
 * sign(direction).
 */
#include "views/movement_source.h"

#include "shell/engine/posting.h"

namespace views {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

QString line_table(const MovementSource& m) {
  return text(m.table) + QStringLiteral(" a join prindx b on b.id=a.id");
}

QString price_column(Price p) {
  switch (p) {
    case Price::Discounted: return QStringLiteral("a.zkdj");
    case Price::Cost: return QStringLiteral("a.cbjj");
    case Price::Line: break;
  }
  return QStringLiteral("a.dj");
}

QString shown_price(Price p) {
  // Only the shown cost loses its sign; price_column keeps it, since batches are matched on the
  // stored value.
  return p == Price::Cost ? QStringLiteral("abs(a.cbjj)") : price_column(p);
}

QString amount_sql(Price p) {
  switch (p) {
    case Price::Discounted: return QStringLiteral("a.zkje");
    case Price::Cost: return QStringLiteral("a.cbje");
    case Price::Line: break;
  }
  return QStringLiteral("a.je");
}

QString header_warehouse(const MovementSource& m) {
  return m.warehouse == Warehouse::Header ? QStringLiteral("b.ckbm") : QStringLiteral("b.ckbm2");
}

QString posted_warehouse(const MovementSource& m) {
  if (m.warehouse == Warehouse::Arriving) return header_warehouse(m);
  return ::posted_warehouse_sql(text(m.table), QStringLiteral("a"), header_warehouse(m));
}

QString posted_line_warehouse(const MovementSource& m) {
  // The line records the side it left, so null makes the caller's coalesce fall back to the
  // header's warehouse.
  if (m.warehouse == Warehouse::Arriving) return QStringLiteral("null");
  return ::posted_warehouse_sql(text(m.table), QStringLiteral("a"), QStringLiteral("null"));
}

QString left_to_pending() { return QStringLiteral("b.in_out_flag=1"); }

QString moved(const MovementSource& m, const QString& value) {
  if (!deferrable(m)) return value;
  // A null flag does not satisfy the condition, so such a line counts in full.
  return QStringLiteral("case when %1 then 0 else %2 end").arg(left_to_pending(), value);
}

QString moved_quantity(const MovementSource& m) { return moved(m, QStringLiteral("a.sl")); }

// An amount of 50 with 5 written off gives 55, which an outgoing source then counts as -55; a null
// write-off leaves 50.
QString moved_value(const MovementSource& m) {
  // The reset moved the value by -qlje, as an issue of qlje would: with the
  // direction's sign, it adds to the line's amount.
  if (m.writesOff)
    return moved(m, QStringLiteral("(%1+coalesce(a.%2,0))").arg(amount_sql(m.price), QLatin1String(kWrittenOff)));
  return moved(m, amount_sql(m.price));
}

}  // namespace views
