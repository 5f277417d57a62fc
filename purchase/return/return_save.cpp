#include "purchase/return/return_save.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "platform/db/connection.h"
#include "platform/text/numfmt.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/shared_state.h"

namespace purchase {

using namespace shell;

namespace {

constexpr int kReturn = 2;

const QStringList kLineColumns = {"id",   "hh",  "spbm", "scrq", "ph",  "sl",   "dj",   "je",
                                  "zk",   "zkdj", "zkje", "sll", "sj",  "hsdj", "hsje", "bz",
                                  "kpje", "cbjj", "yyid", "yyhh", "sptm", "fzsl", "taxflag", "gzckbm"};
// A reversal copy's lines also keep the rule their originals' issues were
// posted under.
const QStringList kCopyColumns = kLineColumns + QStringList{kAbsoluteIssue};

db::Connection& conn() { return account_db(); }
QString me() { return QString::number(czy_id); }

// The line as the table stores it: texts never null, numbers as numbers.
QVariantMap stored_line(const QVariantMap& line) {
  QVariantMap out;
  for (const QString& col : kLineColumns) out[col] = line.value(col);
  for (const char* key : {"spbm", "ph", "bz", "sptm", "taxflag"})
    out[key] = line.value(key).isNull() ? QString() : line.value(key).toString();
  out["scrq"] = stored_date(date_of(line.value("scrq")));
  for (const char* key : {"sl", "dj", "je", "zk", "zkdj", "zkje", "sll", "sj", "hsdj", "hsje", "kpje", "cbjj",
                          "fzsl"})
    out[key] = number_of(line, key);
  out["yyid"] = line.value("yyid").toLongLong();
  out["yyhh"] = line.value("yyhh").toInt();
  return out;
}

// The numbers the operator ticked for the goods in the warehouse, each once
// (a number ticked in stock and as a copy from the source receipt counts
// once), in number order; the ticks are cleared.
QList<QVariantMap> ticked_serials(const QString& spbm, const QString& ckbm) {
  const QList<QVariantMap> ticked = read_rows(
      QStringLiteral("select sn, vchcode, dwbm, serialinputid, comment, billdate, goodsid from serial "
                     "where checkczy=? and spbm=? and checkflag=1 and update_flag=2 and tag=0 and ckbm=? order by sn"),
      {me(), spbm, ckbm});
  conn().exec(QStringLiteral("update serial set checkflag=0, checkczy='' where checkczy=? and spbm=? and "
                             "checkflag=1 and update_flag=2 and ckbm=?"),
              {me(), spbm, ckbm});
  QList<QVariantMap> out;
  QSet<QString> seen;
  for (const QVariantMap& row : ticked)
    if (!seen.contains(row.value("sn").toString())) {
      seen.insert(row.value("sn").toString());
      out << row;
    }
  return out;
}

// A ticked number becomes a row of the return's line (role 9) and its stock
// row, whoever received it, is marked returned. False when it is no longer
// in stock: another document took it since it was ticked.
bool take_serial(const QVariantMap& row, const QString& spbm, const QString& ckbm, qint64 id, int line,
                 const QString& djbh) {
  const QString sn = row.value("sn").toString();
  if (!serials::moves(kReturn, serials::State::InStock, serials::State::Issued)) return false;
  // The copies from a source receipt are not stock rows (vchtype 2).
  if (conn().execAffected(QStringLiteral("update serial set tag=1, comment='已退货' where sn=? and spbm=? and "
                                         "ckbm=? and update_flag=2 and tag=0 and vchtype<>?"),
                          {sn, spbm, ckbm, kReturn}) == 0)
    return false;
  conn().exec(QStringLiteral("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,"
                             "serialInputId,sn,comment,tag,billdate,goodsid,update_flag,checkflag,djbh,checkczy) "
                             "values (?,?,?,?,?,?,?,?,?,?,?,0,?,?,9,0,?,'')"),
              {id, kReturn, row.value("vchcode").toInt(), line, spbm, row.value("dwbm").toString(), ckbm, me(),
               row.value("serialinputid").toInt(), sn, row.value("comment").toString(), row.value("billdate"),
               row.value("goodsid").toInt(), djbh});
  return true;
}

}  // namespace

std::optional<CheckFailure> check_return(ReturnDocument& r) {
  return check_return_document(r.header, r.lines, kReturnAmount);
}

SaveResult save_return(ReturnDocument& r, const ReturnOptions& o) {
  SaveResult result;
  const QVariantMap before = r.header;
  QVariantMap h = r.header;
  const QDateTime now = o.now.isValid() ? o.now : QDateTime::currentDateTime();
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindx_id();
    if (const QString refused = posting_refused(); !refused.isEmpty()) {
      result.message = refused;
      return result;
    }
    h["id"] = id;
    h["djbh"] = sys_config.djbh_modify ? text_of(h, "djbh") : make_djbh(kReturn, date_of(h.value("rq")));
    h["djlx"] = kReturn;
    // Flags a return does not set keep the table's defaults.
    for (const char* key : {"draft", "ifcheck", "hcd", "hcbz"}) h.remove(QLatin1String(key));
    if (sys_config.jhd_tax) h["taxje"] = o.tax_total;
    const QString djbh = text_of(h, "djbh");
    const QString ckbm = text_of(h, "ckbm");
    const QString dwbm = text_of(h, "dwbm");
    if (const QString refused = check_written(QStringLiteral("prindx"), h, QStringLiteral("jhthd"), r.lines);
        !refused.isEmpty()) {
      result.message = refused;
      r.header = before;
      return result;
    }

    QList<QVariantMap> lines;
    // Per serial goods, the ticked numbers no line has taken yet: each line
    // takes as many as its quantity, and none may be left over.
    QHash<QString, QList<QVariantMap>> ticked;
    auto serial_count_refused = [&](const QString& spbm) {
      result.message = spbm + serials::kCountRefused;
      r.header = before;
      return result;
    };
    int n = 0;
    for (const QVariantMap& grid_line : r.lines) {
      if (!has_goods(grid_line)) continue;
      QVariantMap line = grid_line;
      line["id"] = id;
      line["hh"] = ++n;
      line["gzckbm"] = ckbm;
      const QString spbm = text_of(line, "spbm");
      StockFound found;  // the posting's read: whether the goods carry numbers
      if (!post_stock_out(spbm, ckbm, text_of(line, "ph"), number_of(line, "sl"), number_of(line, "cbjj"),
                          date_of(line.value("scrq")), &found)) {
        result.message = spbm + kShortageRefused;
        r.header = before;
        return result;
      }
      const double zkdj = number_of(line, "zkdj");
      if (text::round6(zkdj) > 0)
        record_last_price(PriceSide::Buy, spbm, text_of(line, "spmc"), dwbm, o.partner_name, zkdj,
                          number_of(line, "zk"), moment(now), true);
      if (found.serials) {
        if (!ticked.contains(spbm)) ticked.insert(spbm, ticked_serials(spbm, ckbm));
        QList<QVariantMap>& left = ticked[spbm];
        const double sl = number_of(line, "sl");
        const qint64 count = qRound64(sl);
        if (text::round6(sl - double(count)) != 0 || count > left.size()) return serial_count_refused(spbm);
        for (qint64 i = 0; i < count; ++i)
          if (!take_serial(left.takeFirst(), spbm, ckbm, id, n, djbh)) {
            result.message = spbm + kShortageRefused;
            r.header = before;
            return result;
          }
      }
      lines << stored_line(line);
    }
    for (auto it = ticked.constBegin(); it != ticked.constEnd(); ++it)
      if (!it.value().isEmpty()) return serial_count_refused(it.key());
    serials::drop_source_serials(SourceKind::PurchaseReceipt);

    const double je = number_of(h, "je");
    const double sfje = number_of(h, "sfje");
    post_partner_balance(dwbm, QStringLiteral("yf"), -(je - sfje));
    if (text::round6(sfje) != 0) post_cash_balance(text_of(h, "xjyhbm"), sfje);

    insert_row(QStringLiteral("prindx"), kHeaderColumns, h);
    for (const QVariantMap& line : lines) insert_row(QStringLiteral("jhthd"), kLineColumns, line);
    t.commit();
    r.header = h;
    result.ok = true;
    result.id = id;
    result.djbh = djbh;
    return result;
  } catch (const db::DbError& e) {
    result.message = save_failed("return save", e);
    r.header = before;
    return result;
  }
}

ReversalResult reverse_return(qint64 return_id) {
  ReversalResult result;
  try {
    // The document and its lines are read under the header lock: another
    // workstation may reverse it, or settle or invoice it, until then.
    db::Transaction t(conn());
    lock_header();
    const QVariantMap doc =
        read_row(QStringLiteral("select * from prindx where id=? and djlx=?"), {return_id, kReturn});
    if (doc.isEmpty()) {
      result.message = document_gone(return_id);
      return result;
    }
    if (doc.value("hcbz").toInt() != 0 || doc.value("hcd").toInt() != 0) {
      result.already_done = true;
      result.message = kAlreadyReversed;
      return result;
    }
    QList<QVariantMap> lines;
    for (const QVariantMap& line :
         read_rows(QStringLiteral("select * from jhthd where id=? order by hh"), {return_id}))
      if (has_goods(line)) lines << line;

    const qint64 copy_id = next_prindx_id();
    // Re-read under the lock: of two workstations reversing one return, the
    // second finds it reversed.
    if (!claim_reversal(return_id, result)) return result;

    // Its tax is left to the table's default.
    QVariantMap copy = reversal_header(
        doc, copy_id, {"dwbm", "djbh", "djlx", "jsr", "bmbm", "djgs", "xjyhbm", "ckbm"},
        {"je", "sfje"});
    const double je = number_of(doc, "je");
    const double sfje = number_of(doc, "sfje");
    copy["ye"] = -je + sfje;
    const QString ckbm = text_of(doc, "ckbm");

    // The returned numbers go back into stock with the note they had; the
    // return's own rows are marked reversed.
    QSet<QString> restored;
    for (const QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      if (restored.contains(spbm) || !uses_serials(spbm)) continue;
      restored.insert(spbm);
      // A number received again, or moved since, cannot be put back.
      const serials::Moved moved{.spbm = spbm, .prindxid = return_id, .vchtype = kReturn, .role = 9,
                                 .way = serials::Way::TookOut};
      if (const QString refused = serials::moved_since(conn(), moved); !refused.isEmpty()) {
        result.message = refused;
        return result;
      }
      const QList<QVariantMap> rows = read_rows(
          QStringLiteral("select sn, comment from serial where prindxid=? and spbm=? and vchtype=? and update_flag=9"),
          {return_id, spbm, kReturn});
      conn().exec(QStringLiteral("update serial set tag=-3 where prindxid=? and spbm=? and vchtype=? and update_flag=9"),
                  {return_id, spbm, kReturn});
      for (const QVariantMap& row : rows)
        serials::put_back_returned(conn(), row.value("sn").toString(), spbm, row.value("comment").toString());
    }

    QList<QVariantMap> copied;
    for (const QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      const double sl = number_of(line, "sl");
      const QString warehouse = posted_warehouse(line, ckbm);
      if (!post_stock_out(spbm, warehouse, text_of(line, "ph"), -sl, number_of(line, "cbjj"),
                          date_of(line.value("scrq")), nullptr, value_rule(line))) {
        result.message = spbm + kShortageRefused;
        return result;
      }
      QVariantMap negated;
      negated["gzckbm"] = warehouse;
      for (const char* key : {"hh", "spbm", "scrq", "ph", "dj", "cbjj", "zk", "zkdj", "sll", "hsdj", "bz"})
        negated[key] = line.value(key);
      for (const char* key : {"sl", "je", "zkje", "sj", "hsje", "kpje"}) negated[key] = -number_of(line, key);
      negated["id"] = copy_id;
      negated = stored_line(negated);
      negated[kAbsoluteIssue] = line.value(kAbsoluteIssue);
      copied << negated;
    }

    post_partner_balance(text_of(doc, "dwbm"), QStringLiteral("yf"), je - sfje);
    if (text::round6(sfje) != 0) post_cash_balance(text_of(doc, "xjyhbm"), -sfje);
    insert_row(QStringLiteral("prindx"), kHeaderColumns, copy);
    for (const QVariantMap& line : copied) insert_row(QStringLiteral("jhthd"), kCopyColumns, line);
    t.commit();
    result.ok = true;
    result.copy_id = copy_id;
    return result;
  } catch (const db::DbError& e) {
    result.message = reversal_failed("return reversal", e);
    return result;
  }
}

}  // namespace purchase
