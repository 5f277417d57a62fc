/*
 * Cuts the text of a text object into literal runs and bracketed references. The compiler scans
 * left to right, gathers plain characters into one run and hands the inside of a bracket to a
 * helper that fills in the segment; the check is a compile whose result is dropped. An error
 * discards the whole result.
 */
#include "platform/report/expression.h"

namespace report {
namespace {

bool reference(const QString& body, Segment& s, QString* error) {
  const QString b = body.trimmed();
  if (b.isEmpty()) {
    if (error) *error = QStringLiteral("empty reference []");
    return false;
  }
  if (b.startsWith(QLatin1String("sum:"))) {
    s.kind = Segment::Sum;
    s.text = b.mid(4).trimmed();
    if (s.text.isEmpty()) {
      if (error) *error = QStringLiteral("[sum:] needs a field");
      return false;
    }
    return true;
  }
  if (b.startsWith(QLatin1Char('#'))) {
    // Words are matched whole and case-sensitively, so #Page is refused.
    static const struct {
      const char* word;
      Segment::Kind kind;
    } words[] = {{"#count", Segment::Count}, {"#line", Segment::Line}, {"#page", Segment::Page},
                 {"#pages", Segment::Pages}, {"#date", Segment::Date}, {"#time", Segment::Time}};
    for (const auto& w : words)
      if (b == QLatin1String(w.word)) {
        s.kind = w.kind;
        return true;
      }
    if (error) *error = QStringLiteral("unknown reference [%1]").arg(b);
    return false;
  }
  s.kind = Segment::Name;
  s.text = b;
  return true;
}

}  // namespace

QVector<Segment> Expression::compile(const QString& text, QString* error) {
  QVector<Segment> out;
  QString lit;
  auto flush = [&] {
    if (!lit.isEmpty()) out.push_back({Segment::Literal, lit});
    lit.clear();
  };
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A doubled bracket stands for a single one: "a[[1]]" becomes the literal "a[1]".
    if (c == QLatin1Char('[') && i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
      lit += c;
      ++i;
    } else if (c == QLatin1Char(']') && i + 1 < text.size() && text[i + 1] == QLatin1Char(']')) {
      lit += c;
      ++i;
    } else if (c == QLatin1Char('[')) {
      const int end = text.indexOf(QLatin1Char(']'), i + 1);
      if (end < 0) {
        if (error) *error = QStringLiteral("a reference is not closed: %1").arg(text.mid(i, 20));
        return {};
      }
      Segment s;
      if (!reference(text.mid(i + 1, end - i - 1), s, error)) return {};
      // The gathered literal goes out before the reference to keep the text's order: "No. [#page]"
      // gives Literal "No. " and then Page.
      flush();
      out.push_back(s);
      i = end;
    } else {
      lit += c;
    }
  }
  flush();
  if (error) error->clear();
  return out;
}

bool Expression::check(const QString& text, QString* error) {
  // The verdict is read from this local string, so the check also works with a null error.
  QString e;
  compile(text, &e);
  if (error) *error = e;
  return e.isEmpty();
}

}  // namespace report
