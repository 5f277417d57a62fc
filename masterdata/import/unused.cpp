#include "masterdata/import/unused.h"

#include <QStringList>

#include "platform/db/connection.h"

namespace masterdata {
namespace {

struct Use {
  const char* table;
  const char* column;
};

// Every table that may name a goods code. Tables that the account set does
// not have (yet) are passed over, so a subsystem's lines count as soon as its
// table exists.
constexpr Use kGoodsUses[] = {
    {"sptz", "spbm"},     {"sppctz", "spbm"},   {"jjsptz", "spbm"},   {"jcsptz", "spbm"},
    {"wtdxtz", "spbm"},   {"pricetrack", "spbm"}, {"pricetracktuihuo", "spbm"}, {"serial", "spbm"},
    {"jhd", "spbm"},      {"jhthd", "spbm"},    {"xsd", "spbm"},      {"xsthd", "spbm"},
    {"lsd", "spbm"},      {"lsthd", "spbm"},    {"lld", "spbm"},      {"tld", "spbm"},
    {"ccprk", "spbm"},    {"ccpck", "spbm"},    {"bsd", "spbm"},      {"byd", "spbm"},
    {"chyk", "spbm"},     {"chtj", "spbm"},     {"zzcx", "spbm"},     {"jjd", "spbm"},
    {"jjhcd", "spbm"},    {"jcd", "spbm"},      {"jchrd", "spbm"},    {"wtfh", "spbm"},
    {"wtjs", "spbm"},     {"wtth", "spbm"},     {"wttj", "spbm"},     {"jhdd", "spbm"},
    {"xsdd", "spbm"},     {"lsdcg", "spbm"},    {"billtrackspbm", "spbm"},
};

constexpr Use kPartnerUses[] = {
    {"prindx", "dwbm"},   {"prindxdd", "dwbm"}, {"prindxcg", "dwbm"},  {"jjsptz", "dwbm"},
    {"jcsptz", "dwbm"},   {"wtdxtz", "dwbm"},   {"pricetrack", "wldwbm"}, {"pricetracktuihuo", "wldwbm"},
    {"serial", "dwbm"},
};

template <size_t N>
int delete_unused(db::Connection& c, const char* table, const char* key, const Use (&uses)[N]) {
  // One anti-join over the codes in use: each using table is read once,
  // whatever the number of records.
  QStringList used;
  for (const Use& u : uses) {
    if (!c.tableExists(QString::fromLatin1(u.table))) continue;
    used << QStringLiteral("select %1 from %2 where %1 is not null")
                .arg(QLatin1String(u.column), QLatin1String(u.table));
  }
  QString sql = QStringLiteral("delete from %1").arg(QLatin1String(table));
  if (!used.isEmpty())
    sql += QStringLiteral(" where %1 not in (%2)").arg(QLatin1String(key), used.join(QStringLiteral(" union ")));
  return c.execAffected(sql);
}

}  // namespace

int delete_unused_goods(db::Connection& c) { return delete_unused(c, "spbm", "spbm", kGoodsUses); }

int delete_unused_partners(db::Connection& c) { return delete_unused(c, "wldwbm", "dwbm", kPartnerUses); }

}  // namespace masterdata
