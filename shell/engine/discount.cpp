/*
 * Records a discount as an expense document: a `prindx` header filled mostly from the given map,
 * and a single `fyzc` line. Both rows carry the same new id, which is returned, and the same
 * amount.
 */
#include "shell/engine/discount.h"

#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/shared_state.h"

namespace shell {

namespace {

constexpr int kExpense = 21;

// Text of spaces alone counts as blank; any other value passes through untrimmed.
QVariant null_if_blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v; }

}  // namespace

qint64 write_discount_document(const QVariantMap& s, double amount, const QString& memo, const QString& zy) {
  const qint64 id = next_prindx_id() + 1;
  // A null gives 0 here, but the insert stores 1 for it, as it does for anything above 32767.
  const int hh = s.value("hh").toInt();
  // A blank account is written as '1' below.
  const QVariant account = null_if_blank(s.value("xjyhbm"));
  // The header's columns in their order, each named.
  account_db().exec(
      QStringLiteral("insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,hcd,hcbz,djgs,xjyhbm,sfje,ye,ckbm,"
                     "skrq,ckbm2,hh,dj,dzbz,kpje,kh,draft,ifcheck,project_bm,project_mc,yhje,taxje,zhekou,in_out_flag) "
                     "values (?,?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,?,?,?,?,?,0,0,?,0,'t',?,?,?,0,100,0)"),
      {id, s.value("rq"), s.value("dwbm"), make_djbh(kExpense, login_date.date()), kExpense, zy,
       null_if_blank(s.value("jsr")), null_if_blank(s.value("bmbm")), amount, s.value("zdr"), s.value("djgs"),
       account.isNull() ? QVariant(QStringLiteral("1")) : QVariant(account.toString()), s.value("sfje"),
       s.value("ye"), null_if_blank(s.value("ckbm")), s.value("skrq"),
       s.value("ckbm2").isNull() ? QVariant(QString()) : s.value("ckbm2"),
       s.value("hh").isNull() || hh > 32767 ? 1 : hh, s.value("dj").isNull() ? 0.0 : s.value("dj").toDouble(),
       s.value("kh").isNull() ? QVariant(QString()) : s.value("kh"), null_if_blank(s.value("project_bm")),
       null_if_blank(s.value("project_mc")), amount});
  // Must use the header's id, which ties the line to its document.
  account_db().exec(QStringLiteral("insert into fyzc (id,hh,bm,je,bz) values (?,1,'1000',?,?)"), {id, amount, memo});
  return id;
}

}  // namespace shell
