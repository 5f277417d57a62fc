/*
 * Two constant tables, one saying where the records of each kind of code are kept and the other
 * which columns elsewhere name such a code, with the helpers that read them. A search for rows
 * that still name a code goes through the uses of its kind and narrows each with use_condition; a
 * row about to be written is tested with use_applies instead. For a code in such a row, master()
 * gives the table and column to look in, and record_missing() words the refusal. Nothing here runs
 * a query or changes state.
 */
#include "shell/engine/master_uses.h"

namespace shell {

namespace {

// The code column cannot be derived from the table's name: project and xjyhbm call it bm, the
// three category tables all call it flbm, and hyk calls it kh. One row per kind, since master()
// stops at the first match.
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
    {CodeKind::Account, "prindx", "ckbm2", 23},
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
    {CodeKind::Warehouse, "prindx", "ckbm2", -23},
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

}  // namespace

std::span<const Master> masters() { return kMasters; }

// The reference points into the constant table, so it stays valid for the whole run and nothing
// needs to be freed.
const Master& master(CodeKind kind) {
  for (const Master& m : kMasters)
    if (m.kind == kind) return m;
  // This is the Region row, so a kind added to CodeKind without a row above would be looked up in
  // dqbm with no error.
  return kMasters[0];  // every kind has its row
}

// A kind can have several rows, even for one table (Account names both xjyhbm and ckbm2 of
// prindx), so a check must go through all rows of its kind and not stop at the first.
std::span<const Use> uses() { return kUses; }

// The text begins with " and", so it can only follow a condition already in the where clause. The
// column is unqualified: in a join with another table that has a djlx it would be ambiguous.
QString use_condition(const Use& u) {
  if (u.djlx == 0) return QString();
  // For prindx.ckbm2 the Account row (23) gives " and djlx=23" and the Warehouse row (-23) gives "
  // and djlx<>23", so a stored document of kind 23 counts as a use of the account only. The number
  // comes from the constant table, never from input, so it is written into the SQL directly.
  return u.djlx > 0 ? QStringLiteral(" and djlx=%1").arg(u.djlx) : QStringLiteral(" and djlx<>%1").arg(-u.djlx);
}

// The same rule as use_condition, applied in memory; the two must change together, or a save and a
// delete would disagree on what a column names.
bool use_applies(const Use& u, const QVariantMap& row) {
  if (u.djlx == 0) return true;
  // A row without this key reads as 0: a use with 23 then does not apply, while one with -23 does,
  // because 0 differs from 23. The key must be in lower case, as the map compares names exactly.
  const int djlx = row.value(QStringLiteral("djlx")).toInt();
  return u.djlx > 0 ? djlx == u.djlx : djlx != -u.djlx;
}

namespace {

// The record of a kind as a refusal names it ("往来单位", "商品").
QString record_word(CodeKind kind) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a kind added without its word.
  switch (kind) {
    case CodeKind::Region: return QStringLiteral("地区");
    case CodeKind::Department: return QStringLiteral("部门");
    case CodeKind::Project: return QStringLiteral("项目");
    case CodeKind::GoodsCategory: return QStringLiteral("商品分类");
    case CodeKind::PartnerCategory: return QStringLiteral("往来单位分类");
    case CodeKind::WarehouseCategory: return QStringLiteral("仓库分类");
    case CodeKind::ExpenseItem: return QStringLiteral("费用项目");
    case CodeKind::IncomeItem: return QStringLiteral("收入项目");
    case CodeKind::Employee: return QStringLiteral("职员");
    case CodeKind::Account: return QStringLiteral("账户");
    case CodeKind::Goods: return QStringLiteral("商品");
    case CodeKind::Partner: return QStringLiteral("往来单位");
    case CodeKind::Warehouse: return QStringLiteral("仓库");
    case CodeKind::MemberCard: return QStringLiteral("会员卡");
  }
  return QString();
}

}  // namespace

// Only builds the text; the caller has already found that the record is missing. Account with code
// A1 gives "账户A1不存在，请重新选择。  ".
QString record_missing(CodeKind kind, const QString& code) {
  return record_word(kind) + code + QStringLiteral("不存在，请重新选择。  ");
}

}  // namespace shell
