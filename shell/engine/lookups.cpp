#include "shell/engine/lookups.h"

#include <array>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"

namespace {

struct CodeNameTable {
  const char* kind;
  const char* table;
  const char* code;
  const char* name;
};

// The master tables a code or name field can be resolved in.
constexpr std::array<CodeNameTable, 13> kCodeNameTables{{
    {"dqbm", "dqbm", "dqbm", "dqmc"},
    {"wldw", "wldwbm", "dwbm", "dwmc"},
    {"flbm", "flbm", "flbm", "flmc"},
    {"ckbm", "ckbm", "ckbm", "ckmc"},
    {"bmbm", "bmbm", "bmbm", "bmmc"},
    {"ygbm", "ygbm", "ygbm", "ygmc"},
    {"xjyhbm", "xjyhbm", "bm", "mc"},
    {"sybm", "sybm", "sybm", "symc"},
    {"fybm", "fybm", "fybm", "fymc"},
    {"ckflbm", "ckflbm", "flbm", "flmc"},
    {"wlflbm", "wlflbm", "flbm", "flmc"},
    {"spbm", "spbm", "spbm", "spmc"},
    {"project", "project", "bm", "mc"},
}};

const CodeNameTable* find_code_name_table(const QString& kind) {
  for (const CodeNameTable& t : kCodeNameTables)
    if (kind == QLatin1String(t.kind)) return &t;
  return nullptr;
}

// The goods column a lookup mode searches; nullptr for an unknown mode.
const char* goods_column(const QString& mode) {
  if (mode == QLatin1String("bm")) return "spbm";
  if (mode == QLatin1String("tm")) return "sptm";
  if (mode == QLatin1String("mc")) return "spmc";
  return nullptr;
}

// Column order of the goods read below.
enum GoodsColumn {
  cSpbm, cSpmc, cSpgg, cSptm, cSpxh, cSpcd, cJbdw, cFzdw, cDunitratio, cJbkuwei, cZxjj, cCbjj,
  cCbsf, cYsj1, cYsj2, cYsj3, cLsj, cKcsl, cKcje, cZdsj, cZgsj, cUser1
};
const char* const kGoodsColumns =
    "spbm,spmc,spgg,sptm,spxh,spcd,jbdw,fzdw,dunitratio,jbkuwei,zxjj,cbjj,cbsf,ysj1,ysj2,ysj3,"
    "lsj,kcsl,kcje,zdsj,zgsj,userdefinecontent1,userdefinecontent2,userdefinecontent3,"
    "userdefinecontent4,userdefinecontent5,userdefinecontent6";

QString text_or_empty(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Reads the one goods row that value matches in mode into info; false when
// none or several match. withPartnerFields: the lookup that takes the partner's
// prices leaves zxjj and ysj1 alone and reads the user-defined texts.
bool read_goods(const QString& value, const QString& mode, bool withPartnerFields, SpInfo& info) {
  if (value.trimmed().isEmpty()) return false;
  const char* column = goods_column(mode);
  if (!column) return false;
  db::Connection& c = account_db();
  db::Query q = c.run(QStringLiteral("select %1 from spbm where %2 limit 2")
                          .arg(QLatin1String(kGoodsColumns), c.ciEquals(QLatin1String(column))),
                      {value});
  if (!q.next()) return false;
  SpInfo r = info;
  r.spbm = required_text(q.value(cSpbm), "spbm");
  r.spmc = required_text(q.value(cSpmc), "spmc");
  r.spgg = text_or_empty(q.value(cSpgg));
  r.sptm = text_or_empty(q.value(cSptm));
  r.spxh = text_or_empty(q.value(cSpxh));
  r.spcd = text_or_empty(q.value(cSpcd));
  r.jbdw = text_or_empty(q.value(cJbdw));
  r.fzdw = text_or_empty(q.value(cFzdw));
  const QVariant ratio = q.value(cDunitratio);
  r.dunitratio = ratio.isNull() ? 1.0 : db::to_double(ratio);
  r.jbkuwei = text_or_empty(q.value(cJbkuwei));
  if (!withPartnerFields) r.zxjj = required_number(q.value(cZxjj), "zxjj");
  r.cbjj = required_number(q.value(cCbjj), "cbjj");
  r.cbsf = required_text(q.value(cCbsf), "cbsf");
  if (!withPartnerFields) r.ysj1 = required_number(q.value(cYsj1), "ysj1");
  r.ysj2 = required_number(q.value(cYsj2), "ysj2");
  r.ysj3 = required_number(q.value(cYsj3), "ysj3");
  r.lsj = required_number(q.value(cLsj), "lsj");
  r.kcsl = required_number(q.value(cKcsl), "kcsl");
  r.kcje = required_number(q.value(cKcje), "kcje");
  r.zdsj = required_number(q.value(cZdsj), "zdsj");
  r.zgsj = required_number(q.value(cZgsj), "zgsj");
  if (withPartnerFields) {
    for (int i = 1; i <= 6; ++i)
      r.userdefinecontent[i] = required_text(q.value(cUser1 + i - 1), "userdefinecontent");
  }
  if (q.next()) return false;  // not one goods item
  info = r;
  return true;
}

// The last buy and sale price of a goods item for a partner from one of the
// price-history tables; both 0 when there is no row.
void read_last_prices(const char* table, const QString& partner, const QString& goods,
                      double& buy, double& sale) {
  db::Query q = account_db().run(
      QStringLiteral("select buyprice,saleprice from %1 where wldwbm=? and spbm=?").arg(QLatin1String(table)),
      {partner, goods});
  if (q.next()) {
    buy = required_number(q.value(0), "buyprice");
    sale = required_number(q.value(1), "saleprice");
  } else {
    buy = 0;
    sale = 0;
  }
}

}  // namespace

QString required_text(const QVariant& v, const char* column) {
  if (v.isNull()) throw db::DbError(QStringLiteral("column %1 is null").arg(QLatin1String(column)));
  return v.toString();
}

double required_number(const QVariant& v, const char* column) {
  if (v.isNull()) throw db::DbError(QStringLiteral("column %1 is null").arg(QLatin1String(column)));
  return db::to_double(v);
}

bool lookup_code_name(const QString& kind, const QString& value, const QString& mode) {
  if (value.trimmed().isEmpty()) return false;
  const CodeNameTable* t = find_code_name_table(kind);
  const bool byName = mode == QLatin1String("mc");
  if (!t || (!byName && mode != QLatin1String("bm"))) return false;
  db::Connection& c = account_db();
  const QLatin1String column(byName ? t->name : t->code);
  db::Query q = c.run(QStringLiteral("select %1,%2 from %3 where %4 limit 2")
                          .arg(QLatin1String(t->code), QLatin1String(t->name), QLatin1String(t->table),
                               c.ciEquals(column)),
                      {value});
  if (!q.next()) return false;
  const QString code = required_text(q.value(0), t->code);
  const QString name = required_text(q.value(1), t->name);
  if (q.next()) return false;  // several records share it
  result1 = code;
  result2 = name;
  return true;
}

bool lookup_goods(const QString& value, const QString& mode) {
  return read_goods(value, mode, false, sp_info);
}

bool lookup_goods_price(const QString& value, const QString& mode, const QString& partner) {
  SpInfo r = sp_info;
  if (!read_goods(value, mode, true, r)) return false;
  // Without a partner there is no partner history: the prices of the goods
  // looked up before must not be taken for this one.
  if (partner.isEmpty()) {
    r.zxjj = 0;
    r.ysj1 = 0;
  } else {
    read_last_prices("pricetrack", partner, r.spbm, r.zxjj, r.ysj1);
  }
  read_last_prices("pricetracktuihuo", partner, r.spbm, r.buyprice_th, r.saleprice_th);
  sp_info = r;
  return true;
}
