#pragma once
// The documents of item lines: expenses (kind 21) and other income (22),
// which move a cash or bank account, and the adjustments of payables and
// receivables (24 to 27), which move a partner's balance. One row per kind
// says what differs; the check, the save and the red reversal are one each.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "payments/voucher_save.h"
#include "shell/frame/item_lines.h"

namespace payments {

struct ItemDocKind {
  int djlx;
  const char* title;         // window title, heading and printed title
  const char* print_title;   // "标题" printed
  const char* line_table;
  shell::ItemList items;
  const char* code_caption;  // the code and name columns
  const char* name_caption;
  // What the total moves: the account (balance nullptr) or the partner's
  // payable "yf" / receivable "ys", by sign × je.
  const char* balance;
  int sign;
};

const ItemDocKind* find_item_kind(int djlx);
// Kinds 21, 22 (the account's) and 24 to 27 (the partner's).
const QList<ItemDocKind>& expense_kinds();
const QList<ItemDocKind>& adjustment_kinds();

// A line as the window shows it; a line without item is no line.
struct ItemLine {
  QString bm;
  double je = 0;
  QVariant bz;
};

struct ItemDoc {
  QVariantMap header;  // prindx columns by lower-case name
  QList<ItemLine> lines;
};

// The checks in their order. The expense kinds want the account, and on
// kind 21 with KG12 and KG15 a project; the adjustments the partner. A line
// with an item and an amount of 0 or less refuses, naming its grid row; when
// all pass the header's je is the lines' total and an empty handler,
// department, partner (21, 22) and project become null.
std::optional<shell::CheckFailure> check_item_doc(const ItemDocKind& kind, ItemDoc& doc);

// The save: id and number under the lock, the account or partner moved by
// the total, the header and the lines with an item numbered 1, 2, … written.
shell::SaveResult save_item_doc(const ItemDocKind& kind, ItemDoc& doc);

// Red reversal of document `id`: the account or partner put back, and a copy
// with the amount and its lines negated.
shell::ReversalResult reverse_item_doc(const ItemDocKind& kind, qint64 id);

}  // namespace payments
