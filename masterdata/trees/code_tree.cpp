/*
 * Handles codes built by joining items of width w, so that a row's ancestors are prefixes of its
 * code. String helpers split, measure and format codes, while two queries look for descendants and
 * duplicates.
 */
#include "masterdata/trees/code_tree.h"

#include "platform/db/connection.h"

namespace masterdata::tree {

// With w 2, "0102" gives parent "01" for a sibling, "0102" for a child, and "01" plus item "02"
// for an edit.
SplitCode split_code(const QString& code, int w, Mode mode) {
  SplitCode s;
  switch (mode) {
    case AddSibling:
      if (!code.isEmpty() && code.size() != w) s.parentPart = code.left(code.size() - w);
      break;
    case AddChild:
      s.parentPart = code;
      break;
    case Edit:
      if (code.size() <= w) {
        s.item = code;
      } else {
        s.parentPart = code.left(code.size() - w);
        s.item = code.right(w);
      }
      break;
  }
  return s;
}

bool can_add_child(const QString& code, int w) { return code.size() < kMaxLevels * w; }

bool item_width_ok(const QString& item, int w) { return item.trimmed().size() == w; }

QString width_message(int w) { return QStringLiteral("每级编码长度为%1位").arg(w); }

// The width is a minimum: 7 with w 3 gives "007", but 1234 stays "1234".
QString id_text(qint64 n, int w) {
  if (w >= 1 && w <= 10) return QStringLiteral("%1").arg(n, w, 10, QLatin1Char('0'));
  return QString::number(n);
}

QStringList parent_codes(const QString& code, int w) {
  QStringList out;
  // A w of 0 would never shorten len, and the loop would not end.
  if (w <= 0) return out;
  for (int len = code.size() - w; len > 0; len -= w) out.prepend(code.left(len));
  return out;
}

int level_of(const QString& code, int w) {
  if (w <= 0 || code.isEmpty()) return 0;
  // Rounds up, so a short top item counts as a level: "C0001" with w 2 gives 3.
  return (code.size() + w - 1) / w;
}

bool rows_below(db::Connection& c, const QString& table, const QString& codeColumn,
                const QString& code) {
  // For "01", the strict > drops the row itself; "02" passes it but fails the prefix test.
  const QString sql = QStringLiteral("select 1 from %1 where %2 > ? and substr(%2, 1, %3) = ? limit 1")
                          .arg(table, codeColumn)
                          .arg(code.size());
  return !c.scalar(sql, {code, code}).isNull();
}

bool code_taken(db::Connection& c, const QString& table, const QString& codeColumn,
                const QString& code, const QString& except) {
  // Every lookup matches codes ignoring ASCII case: two codes that differ
  // only so would be one code to them.
  const QString sql = QStringLiteral("select 1 from %1 where %2").arg(table, c.ciEquals(codeColumn));
  if (except.isEmpty()) return !c.scalar(sql + QStringLiteral(" limit 1"), {code}).isNull();
  // Leaving out the edited row's stored code lets "a1" become "A1" without clashing with itself.
  return !c.scalar(sql + QStringLiteral(" and %1 <> ? limit 1").arg(codeColumn), {code, except}).isNull();
}

}  // namespace masterdata::tree
