#pragma once
// The one order in which the program takes table locks. Every step that
// writes the books (a save, a red reversal, a review posting, a settlement
// and its release, an invoice, an opening) takes the document header's lock
// first, then the others it needs in this order, and never asks for a table
// that comes before one it holds. Two workstations then never each hold a
// lock the other waits for: on PostgreSQL a lock taken against the order
// (an invoice locking its records and then waiting for the header a
// reversal holds while it deletes those records) ends one of the two in a
// deadlock error.
//   prindx     document headers: ids, numbers, every balance a document moves
//   billtrack  invoice records (a bill's reversal drops them, then gives its
//              orders back)
//   prindxdd   orders
//   prindxcg   held retail bills
//   serial     serial numbers
//   xtpz       settings, counters and whether the books are opened
//   ...        every other table (master records, lines, openings), by name
//   sjlog      the operation log, last
// Connection::lockTable refuses (db::DbError), on both engines, a table that
// comes before one the transaction already holds, so a step written against
// the order fails every test that runs it. A step that only writes rows of a
// table waits for whoever holds that table's lock, and holds those rows
// against the lock's next taker: its writes come after its own locks, so a
// save takes the header lock before its first write, and a table of the
// order is locked before the transaction's first write there. With the
// write check on (Connection::setWriteCheck, every test) a write inside a
// transaction to a table of the order it has not locked is refused too; a
// single statement outside a transaction holds nothing and is not checked.
// So is a lock taken after the transaction read the rows it stands for (the
// header lock: headers, lines and balances): lock_check.h.
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// True when table `a` is locked before table `b`.
bool lock_precedes(const QString& a, const QString& b);

// The tables' locks, each in its place in the order, asked of the server
// in one statement.
void lock_tables(Connection& c, const QStringList& tables);

}  // namespace db
