/*
 * Checks an order and writes its header to prindxdd and its lines to the kind's line table in one
 * transaction. check_order is meant to come first, since it numbers the lines and totals the
 * header that save_order then stores without calling it. save_order works on a copy of the header
 * and hands it back only after the commit. An order that vanished, was completed or was executed
 * in the meantime is reported as stale instead of being overwritten.
 */
#include "shell/frame/order_save.h"

#include <QStringList>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/save_steps.h"
#include "shell/shared_state.h"

namespace shell {

namespace {

// Order lines, in the table's column order (jhdd and xsdd alike).
const QStringList kLineColumns = {"id", "hh",  "spbm", "scrq", "ph",  "sl", "dj", "je",   "zk",
                                  "zkdj", "zkje", "sll", "sj", "hsdj", "hsje", "bz", "jhsl", "fzsl"};
// These are copied through number_of. The binding order comes from kLineColumns alone, so a new
// numeric column belongs in both lists; in kLineColumns only, it would be bound as null.
const char* const kLineNumbers[] = {"sl", "dj", "je", "zk", "zkdj", "zkje", "sll", "sj", "hsdj", "hsje", "jhsl", "fzsl"};

db::Connection& conn() { return account_db(); }


// A missing or invalid date is stored as null.
QVariant date_value(const QVariant& v) {
  const QDate d = v.isNull() ? QDate() : db::to_date(v);
  return d.isValid() ? QVariant(db::date_text(d)) : QVariant();
}

void write_lines(const OrderKind& kind, qint64 id, const QList<QVariantMap>& lines) {
  QStringList marks;
  // One mark for each column of the list, so the statement and the bound values cannot differ in
  // number.
  for (int i = 0; i < kLineColumns.size(); ++i) marks << QStringLiteral("?");
  const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(kind.line_table, kLineColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  for (const QVariantMap& line : lines) {
    // Blank lines are skipped here as in check_order, so the stored hh runs without gaps.
    if (!has_goods(line)) continue;
    QVariantMap row;
    row["id"] = id;
    row["hh"] = line.value("hh").toInt();
    row["spbm"] = text_of(line, "spbm");
    row["scrq"] = date_value(line.value("scrq"));
    row["ph"] = line.value("ph").isNull() ? QString() : line.value("ph").toString();
    row["bz"] = line.value("bz").isNull() ? QString() : line.value("bz").toString();
    for (const char* key : kLineNumbers) row[QLatin1String(key)] = number_of(line, key);
    QVariantList bound;
    for (const QString& col : kLineColumns) bound << row.value(col);
    conn().exec(sql, bound);
  }
}

}  // namespace

std::optional<CheckFailure> check_order(Order& o, const QString& no_partner) {
  QVariantMap& h = o.header;
  if (text_of(h, "djbh").isEmpty()) return CheckFailure{QStringLiteral("单据编号不能为空。  "), "djbh"};
  // A missing date becomes an invalid QDate, which sorts before every valid one, so it is refused
  // as too early whenever a limit is set. A date equal to the limit passes.
  const QDate rq = h.value("rq").isNull() ? QDate() : db::to_date(h.value("rq"));
  if (min_rq.isValid() && rq < min_rq.date())
    return CheckFailure{QStringLiteral("单据日期不能小于开帐日期。  "), "rq"};
  if (min_rq2.isValid() && rq < min_rq2.date())
    return CheckFailure{QStringLiteral("单据日期不能小于上次月结日期。  "), "rq"};
  if (text_of(h, "dwbm").isEmpty()) return CheckFailure{no_partner, "dwbm"};
  if (sys_config.KG[7] && text_of(h, "jsr").isEmpty())
    return CheckFailure{QStringLiteral("经手人不能为空。  "), "jsr"};
  // Numbers are given only once every line passed, so a refusal changes nothing.
  int goods = 0;
  double sum = 0;
  for (const QVariantMap& line : o.lines) {
    if (!has_goods(line)) continue;
    // Rounded first, so a quantity of 0.0000004 is refused like 0.
    if (text::round6(number_of(line, "sl")) <= 0)
      return CheckFailure{QStringLiteral("数量不能小于等于0。  "), "lines"};
    ++goods;
    sum += number_of(line, "hsje");
  }
  if (goods == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), "lines"};
  int n = 0;
  for (QVariantMap& line : o.lines)
    if (has_goods(line)) line["hh"] = ++n;
  // The header amount is the sum of the amounts with tax, rounded to drop floating-point residue.
  h["je"] = text::round6(sum);
  h["jsr"] = null_if_empty(h.value("jsr"));
  return std::nullopt;
}

OrderSaveResult save_order(const OrderKind& kind, Order& o, OrderSave how) {
  OrderSaveResult result;
  QVariantMap h = o.header;
  try {
    db::Transaction t(conn());
    // The order lock: new numbers, and the flags a bill sets, are read under it.
    const qint64 next_id = next_prindxdd_id();
    bool stop_only = false;
    if (how == OrderSave::New) {
      h["id"] = next_id;
      // A typed number counts only where the settings allow changing it; otherwise one is made
      // from the order type and date.
      h["djbh"] = sys_config.djbh_modify ? text_of(h, "djbh") : make_ddbh(kind.djlx, db::to_date(h.value("rq")));
      h["wcbz"] = 0;
      h["yzxbz"] = 0;
    } else {
      bool found = false, executed = false, complete = false;
      {
        db::Query q = conn().run(QStringLiteral("select yzxbz, wcbz from prindxdd where id=? and djlx=?"),
                                 {h.value("id").toLongLong(), kind.djlx});
        found = q.next();
        executed = found && db::to_flag(q.value(0));
        complete = found && db::to_flag(q.value(1));
      }
      // An executed order can still be stopped but no longer rewritten, as that would replace
      // lines a bill has already drawn on. Returning here leaves the transaction uncommitted.
      if (!found || complete || (executed && how == OrderSave::Rewrite)) {
        result.stale = true;
        return result;
      }
      // A bill took lines meanwhile: the stop completes the order as the
      // bills left it.
      stop_only = executed;
    }
    const qint64 id = h.value("id").toLongLong();
    // Set before check_written, so that the header checked and later handed back carries the
    // completed flag.
    if (how == OrderSave::Stop) h["wcbz"] = 1;
    if (!stop_only) {
      // A message refuses the save before any row is written. A stop of an executed order skips
      // this, as it writes neither header fields nor lines.
      result.message = check_written(QStringLiteral("prindxdd"), h, kind.line_table, o.lines);
      if (!result.message.isEmpty()) return result;
    }
    if (stop_only) {
      // Only the flag changes; the stored lines and the other header columns keep their values.
      conn().exec(QStringLiteral("update prindxdd set wcbz=1 where id=?"), {id});
    } else if (how == OrderSave::New) {
      // The warehouse is kept by sales orders; purchase orders have none (null).
      conn().exec(QStringLiteral("insert into prindxdd (id,rq,djbh,dwbm,jsr,jhrq,wcbz,yzxbz,zy,je,zdr,djlx,ckbm) "
                                 "values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {id, date_value(h.value("rq")), text_of(h, "djbh"), text_of(h, "dwbm"), null_if_empty(h.value("jsr")),
                   date_value(h.value("jhrq")), 0, 0, h.value("zy").isNull() ? QVariant() : QVariant(h.value("zy").toString()),
                   number_of(h, "je"), h.value("zdr").toString(), kind.djlx, null_if_empty(h.value("ckbm"))});
      write_lines(kind, id, o.lines);
    } else {
      conn().exec(QStringLiteral("update prindxdd set rq=?, djbh=?, dwbm=?, jsr=?, jhrq=?, zy=?, je=?, wcbz=? "
                                 "where id=?"),
                  {date_value(h.value("rq")), text_of(h, "djbh"), text_of(h, "dwbm"), null_if_empty(h.value("jsr")),
                   date_value(h.value("jhrq")), h.value("zy").isNull() ? QVariant() : QVariant(h.value("zy").toString()),
                   number_of(h, "je"), how == OrderSave::Stop ? 1 : 0, id});
      // Lines are replaced as a whole, so removed or renumbered ones need no matching. Both steps
      // share the transaction, and a failed insert does not lose the old lines.
      conn().exec(QStringLiteral("delete from %1 where id=?").arg(kind.line_table), {id});
      write_lines(kind, id, o.lines);
    }
    t.commit();
    // After the commit only: when a new order fails, the caller's header has not taken on an id or
    // number that was never stored.
    o.header = h;
    result.ok = true;
    result.id = id;
    result.djbh = text_of(h, "djbh");
    return result;
  } catch (const db::DbError& e) {
    result.message = save_failed("order save", e);
    return result;
  }
}

}  // namespace shell
