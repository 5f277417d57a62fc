#pragma once
// What a condition window hands to the list that asked for it: a set of
// (field, match, value) rows, never statement text. Each list renders the set
// over its own columns, with the values bound, so a typed ' % or _ is only
// ever matched as itself.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace shell {

enum class Match {
  Equals,      // column = value, ASCII letters ignoring case
  Exact,       // column = value, as stored (numbers, flags, dates)
  Contains,    // the value anywhere in the column, ASCII case ignored
  StartsWith,  // the column begins with the value (a category and those below it)
  AtLeast,     // column >= value
  Below,       // column < value
  Differs,     // column <> value, as stored
  OneOf,       // column equals one of the values (a QVariantList), as stored
};

struct Condition {
  QString field;  // the condition window's own name for what it tests
  Match match = Match::Equals;
  QVariant value;
};

// Every condition must hold; an empty set selects everything.
class ConditionSet {
 public:
  // Adds a condition unless its value is empty text (a box left empty).
  ConditionSet& add(const QString& field, Match match, const QVariant& value);
  const QList<Condition>& items() const { return items_; }
  bool isEmpty() const { return items_.isEmpty(); }
  const Condition* find(const QString& field) const;

 private:
  QList<Condition> items_;
};

struct SqlCondition {
  QString text;  // "" for an empty set, otherwise "a and b ...", no leading "where"
  QVariantList values;
  bool isEmpty() const { return text.isEmpty(); }
  // " where <text>" / " and <text>", or "" when empty: for appending to a statement.
  QString where() const;
  QString andClause() const;
};

// Renders the set over a statement's columns: columns maps a field to the
// column expression (e.g. "spbm" -> "a.spbm"); a field missing from the map
// is used as the column name itself. Fields must come from the windows' own
// fixed lists, never from typed text.
SqlCondition render_sql(const db::Connection& c, const ConditionSet& set,
                        const QHash<QString, QString>& columns = {});

}  // namespace shell
