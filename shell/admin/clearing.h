#pragma once
// Removing business data from the open account set: clearing it back to its
// opening state, and deleting documents of chosen kinds in a date range.
#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/connection.h"

namespace shell {

// Deletes every document and resets the running balances to the opening ones;
// with clearOpening the opening balances and opening serial numbers go too.
// One transaction; database errors propagate after the rollback.
void clear_account_set(db::Connection& c, bool clearOpening);

// One box of the clean-up window: a document kind (or an order kind).
struct CleanupKind {
  QString caption;
  int djlx;
  bool order;  // kept in prindxdd
  bool shown = true;  // the retail kinds get no box: the counter's documents stay
};
const QList<CleanupKind>& cleanup_kinds();

// Deletes the documents of the given kinds (indexes into cleanup_kinds())
// dated from `from` to `to` (both at 00:00), with their lines, invoice
// records and the voucher lines that settled them; the pending documents of
// another kind and the serial numbers stay (a dispatch's rows with its
// partner written on them, serials::keep_consignees), and so do balances.
// One transaction.
void clean_up_documents(db::Connection& c, const QDate& from, const QDate& to,
                        const QList<int>& kinds);
// The locks clean_up_documents takes, in the lock order, inside the caller's
// transaction: a caller that reads the books just before and after it (and
// wraps both in its own transaction) takes them first, so that no other
// workstation writes in between.
void lock_for_clean_up(db::Connection& c);

}  // namespace shell
