#pragma once
// Codes made of fixed-width level items: the rules every tree family keeps
// (regions, departments, projects, goods, partner and warehouse categories).
// Reports reuse the pure helpers to roll codes up or to test prefixes.
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace masterdata::tree {

constexpr int kMaxLevels = 5;

// How the edit window was opened: add a sibling, add a child, edit.
enum Mode { AddSibling = 1, AddChild = 2, Edit = 3 };

struct SplitCode {
  QString parentPart;  // fixed: never changes once the row exists
  QString item;        // the row's own item as loaded (empty for a new row)
};

// Splits the reference code for the given mode: a sibling shares the
// reference's parent part, a child takes the whole reference, an edited row
// keeps its parent part and shows its last w characters as its item.
SplitCode split_code(const QString& code, int w, Mode mode);

// A child may be added only below a code shorter than five levels.
bool can_add_child(const QString& code, int w);
// The own item, trimmed, must have exactly w characters.
bool item_width_ok(const QString& item, int w);
// "每级编码长度为<w>位".
QString width_message(int w);
// Row key drawn from a counter: n padded with zeros to w digits for w 1 … 10,
// the plain number for any other width.
QString id_text(qint64 n, int w);
// Codes of the rows above a code, top first: while the code is longer than
// w it loses its last w characters ("0102" with w 2: {"01"}; "C0001":
// {"C", "C00"}).
QStringList parent_codes(const QString& code, int w);
// Level of a code (1 at the top); 0 for an empty code.
int level_of(const QString& code, int w);

// Database tests over one tree table; table and column names come from the
// fixed family rows in code, values are bound.
// True when some row's code begins with `code` and is longer than it.
bool rows_below(db::Connection& c, const QString& table, const QString& codeColumn,
                const QString& code);
// True when another row than `except` (empty for a new row) holds `code`,
// ignoring ASCII case.
bool code_taken(db::Connection& c, const QString& table, const QString& codeColumn,
                const QString& code, const QString& except);

}  // namespace masterdata::tree
