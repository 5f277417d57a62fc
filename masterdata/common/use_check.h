#pragma once
// Whether a master record is still used. The database carries no foreign keys
// for these codes, so every delete and every change of a code asks here first.
#include <QString>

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

// True when some row that names `code` as this kind exists.
bool code_in_use(db::Connection& c, CodeKind kind, const QString& code);

// "已使用不能删除。   "
extern const QString kUsedCannotDelete;
// A used record keeps its code.
extern const QString kUsedCannotChangeCode;

}  // namespace masterdata
