#pragma once
// The master records documents name by code, and the table of uses: the one
// list of the columns that name a master code. The database carries no
// foreign keys for these codes: deletes and changes of a code ask the uses
// whether a record is still named, and every document save asks the masters
// whether the codes it writes still name a record.
#include <QString>
#include <QVariantMap>

#include <span>

namespace shell {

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
// that names codes of two kinds by document kind has a row for each, told
// apart by `djlx`: only rows of that kind, or (negative) of every other kind
// (prindx.ckbm2: the target warehouse, or on a cash transfer the target
// account); 0 for every row.
struct Use {
  CodeKind kind;
  const char* table;
  const char* column;
  int djlx = 0;
};

std::span<const Master> masters();
const Master& master(CodeKind kind);
std::span<const Use> uses();

// The use's condition on the rows of its table, as SQL over the table's own
// columns (" and djlx=23"); empty for every row.
QString use_condition(const Use& u);
// Whether the use applies to a row about to be written (its columns by
// lower-case name).
bool use_applies(const Use& u, const QVariantMap& row);

// The refusal of a code naming no record (one deleted by another
// workstation meanwhile): "商品G1不存在，请重新选择。  ".
QString record_missing(CodeKind kind, const QString& code);

}  // namespace shell
