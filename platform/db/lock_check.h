#pragma once
// The lock check's rule for reads. A step of the books decides what it writes
// from what it reads, so it reads the rows it decides on under the lock that
// stands for them: on PostgreSQL a read before that lock sees rows another
// workstation may change before the lock is granted, and the step then
// writes from what is no longer so. SQLite holds the database's write lock
// from the transaction's first statement and hides the fault; the check
// sees it on both engines. With the write check on (every test), a table
// read inside a transaction that then takes the lock standing for it is
// refused at that lock (db::DbError), naming the table and the statement.
// Reads in a transaction that takes no lock (a window loading its rows) are
// no step's and pass. So do reads of tables no lock stands for, which decide
// nothing a step writes from: the catalogue (the clean-up's and the
// restore's look-ups of which tables and columns a set has) and the master
// records a save reads for names and units (a master record's own lock,
// taken when one is deleted, stands for its table).
#include <QString>
#include <QStringList>

namespace db {

class Connection;

namespace detail {

// The tables a statement names (read, written or joined), lower case.
const QStringList& tables_named(const QString& sql);

// True when the lock of table `lock` stands for the rows of `table`: its own,
// and the header lock for every document's lines and the balances the
// documents move, the order lock for the orders' lines, and so on.
bool lock_stands_for(const QString& lock, const QString& table);

// The connection's open transaction ran `sql` holding the locks `held`:
// the tables it names that none of them stands for are noted, with the
// first statement that read each.
void note_reads(const Connection& c, const QString& sql, const QStringList& held);
// Throws DbError when the open transaction read a table one of `locks`
// (asked for now) stands for.
void check_reads(const Connection& c, const QStringList& locks);
// A transaction begins, or the connection closes: nothing is read yet.
void forget_reads(const Connection& c);

}  // namespace detail
}  // namespace db
