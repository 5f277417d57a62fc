/*
 * Copies a purchase receipt or sales bill, header and lines, into a new draft with its own id and
 * number. The source header is read first, since its kind decides the line table and the number.
 * The header is then inserted column by column with defaults for nulls, while the lines are copied
 * inside the database by one insert-select. Both inserts share a transaction that is committed
 * last, so a header cannot be left without its lines.
 */
#include "ledgers/queries/draft_copy.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/shared_state.h"

namespace ledgers {

namespace {

// A null that still carries the string type, bound wherever a missing value must stay null in the
// copy.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

QVariant text_or(const QVariant& v, const QVariant& none) { return v.isNull() ? none : QVariant(v.toString()); }
QVariant number_or(const QVariant& v, double none) { return v.isNull() ? QVariant(none) : QVariant(db::to_double(v)); }
QVariant date_or_null(const QVariant& v) {
  return v.isNull() ? kNull : QVariant(db::datetime_text(db::to_datetime(v)));
}

// The line columns copied as they are; fzsl and kpje start at 0, and the
// copy takes nothing from an order: finishing it must not credit the order
// its source already credited.
const char* const kLineColumns = "hh,spbm,scrq,ph,sl,dj,je,zk,zkdj,zkje,sll,sj,hsdj,hsje,bz,cbjj,sptm,ckbm,ckmc,taxflag";

}  // namespace

DraftCopy copy_to_draft(qint64 source) {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const qint64 id = next_prindx_id();
  db::Query q = c.run(QStringLiteral("select * from prindx where id=?"), {source});
  // Leaving here, or at the kind check below, returns an id of 0, which the caller takes as
  // nothing copied.
  if (!q.next()) return {};
  const int kind = static_cast<int>(db::to_int64(q.value(QStringLiteral("djlx"))));
  if (kind != 1 && kind != 4) return {};
  const QString table = kind == 1 ? QStringLiteral("jhd") : QStringLiteral("xsd");
  const QString djbh = make_djbh(kind, login_date.date());
  auto v = [&q](const char* column) { return q.value(QString::fromLatin1(column)); };
  const QVariant hh = v("hh");
  // A null hh, or one above 32767, is written as 1: 12 stays 12, 40000 becomes 1.
  const qint64 hhValue = db::to_int64(hh);
  // The literals in the values list stand between the placeholders, so a column added or moved
  // must change the column list, the values list and the bound values together. A null zhekou
  // becomes 100, whereas null yhje and taxje become 0.
  c.exec(QStringLiteral("insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,hcd,hcbz,djgs,xjyhbm,sfje,ye,"
                        "ckbm,skrq,ckbm2,hh,dj,dzbz,kpje,kh,draft,ifcheck,project_bm,project_mc,yhje,taxje,zhekou,"
                        "in_out_flag) values (?,?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,?,?,?,?,?,0,0,?,1,'f',?,?,?,?,?,0)"),
         {id, date_or_null(v("rq")), text_or(v("dwbm"), kNull), djbh, kind, text_or(v("zy"), QString()),
          text_or(v("jsr"), kNull), text_or(v("bmbm"), kNull), db::to_double(v("je")), text_or(v("zdr"), kNull),
          text_or(v("djgs"), kNull), text_or(v("xjyhbm"), kNull), db::to_double(v("sfje")),
          db::to_double(v("ye")), text_or(v("ckbm"), kNull), date_or_null(v("skrq")), text_or(v("ckbm2"), QString()),
          hh.isNull() || hhValue > 32767 ? 1 : hhValue, number_or(v("dj"), 0), text_or(v("kh"), QString()),
          text_or(v("project_bm"), kNull), text_or(v("project_mc"), kNull), number_or(v("yhje"), 0),
          number_or(v("taxje"), 0), number_or(v("zhekou"), 100)});
  // The lines keep their quantity and cost, so their cost amount too.
  QString columns = QString::fromLatin1(kLineColumns);
  if (schema::carries_cost_amount(table)) columns += QStringLiteral(",cbje");
  // %2 fills both the insert and the select list, which keeps the columns paired. The first
  // placeholder is the new id and the second the source's, so every source line is repeated under
  // the new id.
  c.exec(QStringLiteral("insert into %1 (id,%2,fzsl,kpje,yyid,yyhh) select ?,%2,0,0,0,0 from %1 where id=?")
             .arg(table, columns),
         {id, source});
  t.commit();
  return {id, djbh};
}

}  // namespace ledgers
