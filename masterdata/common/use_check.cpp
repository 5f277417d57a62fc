#include "masterdata/common/use_check.h"

#include "platform/db/connection.h"

namespace masterdata {

const QString kUsedCannotDelete = QStringLiteral("已使用不能删除。   ");
const QString kUsedCannotChangeCode = QStringLiteral("该编码已经被使用,不能修改编码");

namespace {

struct Use {
  CodeKind kind;
  const char* table;
  const char* column;
};

// Where each kind of code is written. A table that starts naming a code is
// one more row here; every column listed carries an index.
constexpr Use kUses[] = {
    {CodeKind::Region, "wldwbm", "dq"},
    {CodeKind::Department, "prindx", "bmbm"},
    {CodeKind::Department, "prindxcg", "bmbm"},
    {CodeKind::Project, "prindx", "project_bm"},
    {CodeKind::GoodsCategory, "spbm", "fl"},
    {CodeKind::PartnerCategory, "wldwbm", "fl"},
    {CodeKind::WarehouseCategory, "ckbm", "fl"},
    {CodeKind::Employee, "prindx", "jsr"},
    {CodeKind::Employee, "prindxdd", "jsr"},
    {CodeKind::Employee, "prindxcg", "jsr"},
    {CodeKind::Account, "prindx", "xjyhbm"},
    {CodeKind::Account, "prindxcg", "xjyhbm"},
    {CodeKind::Goods, "sptz", "spbm"},
    {CodeKind::Goods, "sppctz", "spbm"},
    {CodeKind::Goods, "serial", "spbm"},
    {CodeKind::Goods, "wtdxtz", "spbm"},
    {CodeKind::Partner, "prindx", "dwbm"},
    {CodeKind::Partner, "prindxdd", "dwbm"},
    {CodeKind::Partner, "prindxcg", "dwbm"},
    {CodeKind::Partner, "jjsptz", "dwbm"},
    {CodeKind::Partner, "jcsptz", "dwbm"},
    {CodeKind::Partner, "wtdxtz", "dwbm"},
    {CodeKind::Partner, "pricetrack", "wldwbm"},
    {CodeKind::Partner, "pricetracktuihuo", "wldwbm"},
    {CodeKind::Warehouse, "prindx", "ckbm"},
    {CodeKind::Warehouse, "prindx", "ckbm2"},
    {CodeKind::Warehouse, "prindxdd", "ckbm"},
    {CodeKind::Warehouse, "prindxcg", "ckbm"},
    {CodeKind::Warehouse, "sptz", "ckbm"},
    {CodeKind::Warehouse, "sppctz", "ckbm"},
    {CodeKind::MemberCard, "prindx", "kh"},
    {CodeKind::MemberCard, "prindxcg", "kh"},
};

}  // namespace

bool code_in_use(db::Connection& c, CodeKind kind, const QString& code) {
  for (const Use& u : kUses) {
    if (u.kind != kind) continue;
    const QString sql = QStringLiteral("select 1 from %1 where %2 = ? limit 1")
                            .arg(QLatin1String(u.table), QLatin1String(u.column));
    if (!c.scalar(sql, {code}).isNull()) return true;
  }
  return false;
}

}  // namespace masterdata
