#pragma once
// The text of a text object cut into literal runs and references.
#include <QString>
#include <QVector>

namespace report {

struct Segment {
  enum Kind { Literal, Name, Sum, Count, Line, Page, Pages, Date, Time };
  Kind kind = Literal;
  QString text;  // the literal, the name, or the summed field
};

class Expression {
 public:
  // False with a reason when a bracket is left open or a #word is unknown.
  static bool check(const QString& text, QString* error = nullptr);
  static QVector<Segment> compile(const QString& text, QString* error = nullptr);
};

}  // namespace report
