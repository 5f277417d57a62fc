#include "masterdata/common/use_check.h"

#include <QStringList>

#include "platform/db/connection.h"

namespace masterdata {

const QString kUsedCannotDelete = QStringLiteral("已使用不能删除。   ");
const QString kUsedCannotChangeCode = QStringLiteral("该编码已经被使用,不能修改编码");

namespace {

constexpr Master kMasters[] = {
    {CodeKind::Region, "dqbm", "dqbm"},
    {CodeKind::Department, "bmbm", "bmbm"},
    {CodeKind::Project, "project", "bm"},
    {CodeKind::GoodsCategory, "flbm", "flbm"},
    {CodeKind::PartnerCategory, "wlflbm", "flbm"},
    {CodeKind::WarehouseCategory, "ckflbm", "flbm"},
    {CodeKind::ExpenseItem, "fybm", "fybm"},
    {CodeKind::IncomeItem, "sybm", "sybm"},
    {CodeKind::Employee, "ygbm", "ygbm"},
    {CodeKind::Account, "xjyhbm", "bm"},
    {CodeKind::Goods, "spbm", "spbm"},
    {CodeKind::Partner, "wldwbm", "dwbm"},
    {CodeKind::Warehouse, "ckbm", "ckbm"},
    {CodeKind::MemberCard, "hyk", "kh"},
};

// Where each kind of code is written: document headers and lines, orders,
// pending and held documents, stock, batches, serial numbers, borrowed, lent
// and consigned goods, price history, the counter's defaults and the records
// filed under a category or region. A table that starts naming a code is one
// more row here (the schema test finds the columns that are missing); every
// column listed carries an index.
constexpr Use kUses[] = {
    {CodeKind::Region, "wldwbm", "dq"},
    {CodeKind::Department, "prindx", "bmbm"},
    {CodeKind::Department, "prindxcg", "bmbm"},
    {CodeKind::Project, "prindx", "project_bm"},
    {CodeKind::GoodsCategory, "spbm", "fl"},
    {CodeKind::PartnerCategory, "wldwbm", "fl"},
    {CodeKind::WarehouseCategory, "ckbm", "fl"},
    {CodeKind::ExpenseItem, "fyzc", "bm"},
    {CodeKind::ExpenseItem, "yfkzj", "bm"},
    {CodeKind::ExpenseItem, "yskjs", "bm"},
    {CodeKind::IncomeItem, "qtsy", "bm"},
    {CodeKind::IncomeItem, "yfkjs", "bm"},
    {CodeKind::IncomeItem, "yskzj", "bm"},
    {CodeKind::Employee, "prindx", "jsr"},
    {CodeKind::Employee, "prindxdd", "jsr"},
    {CodeKind::Employee, "prindxcg", "jsr"},
    {CodeKind::Account, "prindx", "xjyhbm"},
    {CodeKind::Account, "prindx", "ckbm2", "djlx=23"},
    {CodeKind::Account, "prindxcg", "xjyhbm"},
    {CodeKind::Account, "xtpz", "zhbm"},
    {CodeKind::Account, "checkbill", "bank_bm"},
    {CodeKind::Goods, "jhd", "spbm"},
    {CodeKind::Goods, "jhthd", "spbm"},
    {CodeKind::Goods, "jhdd", "spbm"},
    {CodeKind::Goods, "xsd", "spbm"},
    {CodeKind::Goods, "lsd", "spbm"},
    {CodeKind::Goods, "lsthd", "spbm"},
    {CodeKind::Goods, "lsdcg", "spbm"},
    {CodeKind::Goods, "xsdd", "spbm"},
    {CodeKind::Goods, "xsthd", "spbm"},
    {CodeKind::Goods, "ccprk", "spbm"},
    {CodeKind::Goods, "ccpck", "spbm"},
    {CodeKind::Goods, "lld", "spbm"},
    {CodeKind::Goods, "tld", "spbm"},
    {CodeKind::Goods, "bsd", "spbm"},
    {CodeKind::Goods, "byd", "spbm"},
    {CodeKind::Goods, "jjd", "spbm"},
    {CodeKind::Goods, "jjhcd", "spbm"},
    {CodeKind::Goods, "jcd", "spbm"},
    {CodeKind::Goods, "jchrd", "spbm"},
    {CodeKind::Goods, "chyk", "spbm"},
    {CodeKind::Goods, "chtj", "spbm"},
    {CodeKind::Goods, "zzcx", "spbm"},
    {CodeKind::Goods, "wtfh", "spbm"},
    {CodeKind::Goods, "wtjs", "spbm"},
    {CodeKind::Goods, "wtth", "spbm"},
    {CodeKind::Goods, "wttj", "spbm"},
    {CodeKind::Goods, "sptz", "spbm"},
    {CodeKind::Goods, "sppctz", "spbm"},
    {CodeKind::Goods, "serial", "spbm"},
    {CodeKind::Goods, "jjsptz", "spbm"},
    {CodeKind::Goods, "jcsptz", "spbm"},
    {CodeKind::Goods, "wtdxtz", "spbm"},
    {CodeKind::Goods, "pricetrack", "spbm"},
    {CodeKind::Goods, "pricetracktuihuo", "spbm"},
    {CodeKind::Goods, "billtrackspbm", "spbm"},
    {CodeKind::Goods, "billtrackspbmsumtable", "spbm"},
    {CodeKind::Partner, "prindx", "dwbm"},
    {CodeKind::Partner, "prindxdd", "dwbm"},
    {CodeKind::Partner, "prindxcg", "dwbm"},
    {CodeKind::Partner, "jjsptz", "dwbm"},
    {CodeKind::Partner, "jcsptz", "dwbm"},
    {CodeKind::Partner, "wtdxtz", "dwbm"},
    {CodeKind::Partner, "pricetrack", "wldwbm"},
    {CodeKind::Partner, "pricetracktuihuo", "wldwbm"},
    {CodeKind::Partner, "serial", "dwbm"},
    {CodeKind::Partner, "xtpz", "dwbm"},
    {CodeKind::Partner, "checkbill", "wldwbm"},
    {CodeKind::Warehouse, "prindx", "ckbm"},
    {CodeKind::Warehouse, "prindx", "ckbm2", "djlx<>23"},
    {CodeKind::Warehouse, "prindxdd", "ckbm"},
    {CodeKind::Warehouse, "prindxcg", "ckbm"},
    {CodeKind::Warehouse, "jhd", "ckbm"},
    {CodeKind::Warehouse, "xsd", "ckbm"},
    {CodeKind::Warehouse, "lsd", "ckbm"},
    {CodeKind::Warehouse, "sptz", "ckbm"},
    {CodeKind::Warehouse, "sppctz", "ckbm"},
    {CodeKind::Warehouse, "serial", "ckbm"},
    {CodeKind::Warehouse, "xtpz", "ckbm"},
    {CodeKind::Warehouse, "billtrackspbm", "ckbm"},
    {CodeKind::Warehouse, "billtrackspbmsumtable", "ckbm"},
    {CodeKind::MemberCard, "prindx", "kh"},
    {CodeKind::MemberCard, "prindxcg", "kh"},
};

// The tables whose exclusive lock a document save takes before it writes
// anything: taken first, in this order, a delete never waits for a save that
// waits for it.
constexpr const char* kIdTables[] = {"prindx", "prindxdd", "prindxcg"};

QString condition(const Use& u) {
  return u.condition ? QStringLiteral(" and ") + QLatin1String(u.condition) : QString();
}

}  // namespace

std::span<const Master> masters() { return kMasters; }

const Master& master(CodeKind kind) {
  for (const Master& m : kMasters)
    if (m.kind == kind) return m;
  return kMasters[0];  // every kind has its row
}

std::span<const Use> uses() { return kUses; }

bool code_in_use(db::Connection& c, CodeKind kind, const QString& code) {
  for (const Use& u : kUses) {
    if (u.kind != kind) continue;
    const QString sql = QStringLiteral("select 1 from %1 where %2 = ?%3 limit 1")
                            .arg(QLatin1String(u.table), QLatin1String(u.column), condition(u));
    if (!c.scalar(sql, {code}).isNull()) return true;
  }
  return false;
}

void lock_uses(db::Connection& c, CodeKind kind) {
  if (c.engine() != db::Engine::PostgreSQL) {
    c.lockTable(QLatin1String(master(kind).table));  // refuses outside a transaction
    return;
  }
  QStringList tables;
  for (const char* t : kIdTables) tables << QLatin1String(t);
  for (const Use& u : kUses)
    if (u.kind == kind && !tables.contains(QLatin1String(u.table))) tables << QLatin1String(u.table);
  if (!tables.contains(QLatin1String(master(kind).table))) tables << QLatin1String(master(kind).table);
  for (const QString& t : tables) c.lockTable(t);
}

int delete_unused(db::Connection& c, CodeKind kind) {
  lock_uses(c, kind);
  const Master& m = master(kind);
  // One anti-join over the codes in use: each using table is read once,
  // whatever the number of records.
  QStringList used;
  for (const Use& u : kUses) {
    if (u.kind != kind) continue;
    used << QStringLiteral("select %1 from %2 where %1 is not null%3")
                .arg(QLatin1String(u.column), QLatin1String(u.table), condition(u));
  }
  QString sql = QStringLiteral("delete from %1").arg(QLatin1String(m.table));
  if (!used.isEmpty())
    sql += QStringLiteral(" where %1 not in (%2)")
               .arg(QLatin1String(m.codeColumn), used.join(QStringLiteral(" union ")));
  return c.execAffected(sql);
}

}  // namespace masterdata
