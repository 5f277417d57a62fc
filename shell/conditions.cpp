/*
 * Collects the conditions a window gathered and renders them as SQL text with placeholders and a
 * list of values to bind. add() leaves out blank ones, and render_sql() joins the rest with "and".
 * Placeholders are matched by position, so each case must append its text and its values together,
 * in the same order.
 */
#include "shell/conditions.h"

#include "platform/db/connection.h"

namespace shell {

ConditionSet& ConditionSet::add(const QString& field, Match match, const QVariant& value) {
  // Only text can be blank: a number 0 or a false flag stays a real condition. Text that is kept
  // is stored untrimmed.
  if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return *this;
  if (!value.isValid() || value.isNull()) return *this;
  items_.append({field, match, value});
  return *this;
}

// Gives the first match when a field was added twice. The pointer leads into the list, so a later
// add() may invalidate it.
const Condition* ConditionSet::find(const QString& field) const {
  for (const Condition& c : items_)
    if (c.field == field) return &c;
  return nullptr;
}

QString SqlCondition::where() const { return text.isEmpty() ? QString() : QStringLiteral(" where ") + text; }
QString SqlCondition::andClause() const { return text.isEmpty() ? QString() : QStringLiteral(" and ") + text; }

SqlCondition render_sql(const db::Connection& c, const ConditionSet& set,
                        const QHash<QString, QString>& columns) {
  SqlCondition out;
  QStringList parts;
  for (const Condition& cond : set.items()) {
    const QString col = columns.value(cond.field, cond.field);
    switch (cond.match) {
      case Match::Equals:
        parts << c.ciEquals(col);
        out.values << cond.value.toString();
        break;
      case Match::Exact:
        parts << col + QStringLiteral(" = ?");
        out.values << cond.value;
        break;
      case Match::Contains:
        parts << c.ciLike(col);
        out.values << db::like_contains(cond.value.toString());
        break;
      case Match::StartsWith:
        parts << c.ciLike(col);
        out.values << db::like_prefix(cond.value.toString());
        break;
      case Match::AtLeast:
        parts << col + QStringLiteral(" >= ?");
        out.values << cond.value;
        break;
      case Match::Below:
        parts << col + QStringLiteral(" < ?");
        out.values << cond.value;
        break;
      case Match::Differs:
        parts << col + QStringLiteral(" <> ?");
        out.values << cond.value;
        break;
      case Match::OneOf: {
        // Three values on a.spbm give "a.spbm in (?,?,?)" and three entries in values.
        const QVariantList any = cond.value.toList();
        QStringList marks;
        for (const QVariant& v : any) {
          marks << QStringLiteral("?");
          out.values << v;
        }
        // An empty list matches nothing.
        parts << (marks.isEmpty() ? QStringLiteral("1=0") : col + QStringLiteral(" in (") + marks.join(',') + ')');
        break;
      }
    }
  }
  out.text = parts.join(QStringLiteral(" and "));
  return out;
}

}  // namespace shell
