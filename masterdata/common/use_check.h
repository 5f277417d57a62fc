#pragma once
// Whether a master record is still used. The database carries no foreign keys
// for these codes, so every delete and every change of a code asks here first,
// and so does the clearing of imported records: the table of uses below is the
// one list of the columns that name a master code.
#include <QString>

#include <span>

namespace db {
class Connection;
}

namespace masterdata {

enum class CodeKind {
  Region,
  Department,
  Project,
  GoodsCategory,
  PartnerCategory,
  WarehouseCategory,
  ExpenseItem,
  IncomeItem,
  Employee,
  Account,
  Goods,
  Partner,
  Warehouse,
  MemberCard,
};

// The table that keeps the records of a kind, and their code column.
struct Master {
  CodeKind kind;
  const char* table;
  const char* codeColumn;
};

// A column that names a code of the kind. Every use carries an index on the
// column, so a check reads one entry whatever the size of the table. A column
// that names codes of two kinds by document kind has a row for each, with the
// rows' condition (prindx.ckbm2: the target warehouse, or on a cash transfer
// the target account).
struct Use {
  CodeKind kind;
  const char* table;
  const char* column;
  const char* condition = nullptr;  // fixed SQL over the table's own columns
};

std::span<const Master> masters();
const Master& master(CodeKind kind);
std::span<const Use> uses();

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
