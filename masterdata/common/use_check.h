#pragma once
// Whether a master record is still used. The database carries no foreign keys
// for these codes, so every delete and every change of a code asks here first,
// and so does the clearing of imported records, through the one table of uses
// (shell/engine/master_uses.h).
#include <QString>

#include "shell/engine/master_uses.h"

namespace db {
class Connection;
}

namespace masterdata {

using shell::CodeKind;
using shell::Master;
using shell::master;
using shell::masters;
using shell::Use;
using shell::uses;

// True when some row that names `code` as this kind exists.
bool code_in_use(db::Connection& c, CodeKind kind, const QString& code);

// Inside the caller's transaction: holds off every writer of a row that may
// name a code of the kind until the transaction ends, so that a use checked
// now still holds when the record is deleted or its code changed. SQLite's
// transactions hold the write lock from their start already; on PostgreSQL
// the id tables of the documents are locked first, as every document save
// does, then the using tables and the master table.
void lock_uses(db::Connection& c, CodeKind kind);

// Deletes every record of the kind that no row uses, inside the caller's
// transaction (under lock_uses); the number deleted. Throws db::DbError.
int delete_unused(db::Connection& c, CodeKind kind);

// "已使用不能删除。   "
extern const QString kUsedCannotDelete;
// A used record keeps its code.
extern const QString kUsedCannotChangeCode;

}  // namespace masterdata
