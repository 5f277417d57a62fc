#include "stock/documents/stock_save.h"

#include <QSet>
#include <QStringList>

#include "platform/db/connection.h"
#include "platform/text/numfmt.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/frame/doc_window.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"

namespace stock {

using namespace shell;

namespace {

// The line tables of the family share these columns, in this order.
const QStringList kLineColumns = {"id", "hh", "spbm", "scrq", "ph", "sl", "dj", "je", "bz", "fzsl"};

db::Connection& conn() { return account_db(); }
QString me() { return QString::number(czy_id); }

QString line_table(int djlx) {
  const DocKind* k = find_doc_kind(djlx);
  return k ? k->line_table : QString();
}

QVariantList stored_line(const QVariantMap& line, qint64 id, int hh) {
  auto text = [&](const char* key) { return line.value(QLatin1String(key)).isNull() ? QString() : line.value(QLatin1String(key)).toString(); };
  return {id,
          hh,
          text_of(line, "spbm"),
          stored_date(date_of(line.value("scrq"))),
          text("ph"),
          number_of(line, "sl"),
          number_of(line, "dj"),
          number_of(line, "je"),
          text("bz"),
          number_of(line, "fzsl")};
}

bool post_line(const DocSpec& kind, const QString& ckbm, const QVariantMap& line, double sl) {
  const QString spbm = text_of(line, "spbm");
  const QString ph = text_of(line, "ph");
  const double dj = number_of(line, "dj");
  const QDate scrq = date_of(line.value("scrq"));
  return issues_goods(kind) ? post_stock_out(spbm, ckbm, ph, sl, dj, scrq) : post_stock_in(spbm, ckbm, ph, sl, dj, scrq);
}

// Borrowed and lent goods also move the partner's balance in the kind's
// ledger, at the line's unit cost; false when it would go below zero.
bool post_partner_line(const DocSpec& kind, const QString& dwbm, const QVariantMap& line, double sl) {
  const PartnerLedger ledger = partner_ledger(kind.djlx);
  if (ledger.kind.isEmpty()) return true;
  const QString spbm = text_of(line, "spbm");
  const double dj = number_of(line, "dj");
  return ledger.grows ? post_borrow_lend_in(spbm, dwbm, ledger.kind, sl, dj)
                      : post_borrow_lend_out(spbm, dwbm, ledger.kind, sl, dj);
}

const QString kLedgerRefused = QStringLiteral("商品借进借出台帐数量不能为负值。");

// The numbers this operator typed for the goods become the document's
// in-stock rows.
void take_typed_serials(const DocSpec& kind, const QString& spbm, qint64 id, int line, const QString& ckbm) {
  conn().exec(QStringLiteral("update serial set vchtype=?, prindxid=?, vchlineno=?, update_flag=?, ckbm=?, employee=? "
                             "where spbm=? and update_flag=0 and employee=?"),
              {kind.djlx, id, line, kind.serial_role, ckbm, me(), spbm, me()});
}

// The numbers this operator ticked in the warehouse (in stock or opening
// stock) are copied as the document's rows and marked consumed.
void take_ticked_serials(const DocSpec& kind, const QString& spbm, qint64 id, int line, const QString& ckbm) {
  conn().exec(QStringLiteral("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,"
                             "serialInputId,sn,comment,tag,billdate,goodsid,update_flag,checkflag,checkczy) "
                             "select ?,?,vchcode,?,spbm,dwbm,ckbm,?,serialInputId,sn,comment,0,billdate,goodsid,?,0,'' "
                             "from serial where ((update_flag=5 and tag=-1) or (update_flag=2 and tag=0 and vchtype<>2)) "
                             "and checkflag=1 and checkczy=? and spbm=? and ckbm=?"),
              {id, kind.djlx, line, me(), kind.serial_role, me(), spbm, ckbm});
  conn().exec(QStringLiteral("update serial set checkflag=0, checkczy='', tag=? where spbm=? and update_flag=5 "
                             "and tag=-1 and checkflag=1 and checkczy=? and ckbm=?"),
              {kind.tag_opening_out, spbm, me(), ckbm});
  conn().exec(QStringLiteral("update serial set checkflag=0, checkczy='', tag=? where spbm=? and update_flag=2 "
                             "and tag=0 and vchtype<>2 and checkflag=1 and checkczy=? and ckbm=?"),
              {kind.tag_stock_out, spbm, me(), ckbm});
}

}  // namespace

std::optional<CheckFailure> check_stock_document(StockDocument& d, const DocSpec& kind) {
  QVariantMap& h = d.header;
  if (text_of(h, "djbh").isEmpty()) return CheckFailure{QStringLiteral("单据编号不能为空。  "), "djbh"};
  const QDate rq = date_of(h.value("rq"));
  if (min_rq.isValid() && rq < min_rq.date())
    return CheckFailure{QStringLiteral("单据日期不能小于开帐日期。  "), "rq"};
  if (min_rq2.isValid() && rq < min_rq2.date())
    return CheckFailure{QStringLiteral("单据日期不能小于上次月结日期。  "), "rq"};
  if (!partner_ledger(kind.djlx).kind.isEmpty() && text_of(h, "dwbm").isEmpty())
    return CheckFailure{QStringLiteral("供货单位不能为空。  "), "dwbm"};
  if (text_of(h, "ckbm").isEmpty()) return CheckFailure{QStringLiteral("仓库不能为空。  "), "ckbm"};
  if (sys_config.KG[8] && text_of(h, "bmbm").isEmpty())
    return CheckFailure{QStringLiteral("部门不能为空。  "), "bmbm"};
  if (sys_config.KG[7] && text_of(h, "jsr").isEmpty())
    return CheckFailure{QStringLiteral("经手人不能为空。  "), "jsr"};
  if (has_project(kind.djlx) && sys_config.KG[12] && sys_config.KG[15] && text_of(h, "project_bm").isEmpty())
    return CheckFailure{QStringLiteral("项目不能为空。  "), "project_bm"};
  // Numbers are given only once every line passed, so a refusal changes nothing.
  int goods = 0;
  double sum = 0;
  for (int row = 0; row < d.lines.size(); ++row) {
    const QVariantMap& line = d.lines[row];
    if (!has_goods(line)) continue;
    if (text::round6(number_of(line, "sl")) <= 0)
      return CheckFailure{QStringLiteral("数量不能小于等于0。  "), "lines", row, "sl"};
    if (text::round6(number_of(line, "dj")) < 0)
      return CheckFailure{QStringLiteral("单价不能小于0。  "), "lines", row, "dj"};
    ++goods;
    sum += number_of(line, "je");
  }
  if (goods == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), "lines"};
  int n = 0;
  for (QVariantMap& line : d.lines)
    if (has_goods(line)) line["hh"] = ++n;
  h["je"] = text::round6(sum);
  for (const char* key : {"jsr", "bmbm"}) h[key] = null_if_empty(h.value(key));
  return std::nullopt;
}

SaveResult save_stock_document(StockDocument& d, const DocSpec& kind) {
  SaveResult result;
  const QVariantMap before = d.header;
  const QVariantMap& in = d.header;
  const QString table = line_table(kind.djlx);
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindx_id();
    // The columns these kinds write; the flags (draft, ifcheck, in_out_flag,
    // hcd, hcbz) keep the table's defaults, and so does the partner of the
    // requisition family (it has none).
    QVariantMap h;
    h["id"] = id;
    h["rq"] = in.value("rq");
    h["djbh"] = make_number(kind.djlx, in);
    h["djlx"] = kind.djlx;
    for (const char* key : {"zy", "jsr", "bmbm", "je", "zdr", "djgs", "ckbm"}) h[key] = in.value(key);
    h["dwbm"] = null_if_empty(in.value("dwbm"));
    for (const char* key : {"jsr", "bmbm"}) h[key] = null_if_empty(h.value(key));
    if (has_project(kind.djlx) && !text_of(in, "project_bm").isEmpty()) {
      h["project_bm"] = in.value("project_bm");
      h["project_mc"] = in.value("project_mc");
    }
    const QString ckbm = text_of(h, "ckbm");
    const QString dwbm = text_of(h, "dwbm");

    QList<QVariantList> lines;
    int n = 0;
    for (const QVariantMap& line : d.lines) {
      if (!has_goods(line)) continue;
      ++n;
      const QString spbm = text_of(line, "spbm");
      if (!post_line(kind, ckbm, line, number_of(line, "sl"))) {
        result.message = spbm + kShortageRefused;
        return result;
      }
      if (!post_partner_line(kind, dwbm, line, number_of(line, "sl"))) {
        result.message = spbm + kLedgerRefused;
        return result;
      }
      if (uses_serials(spbm)) {
        if (issues_goods(kind)) take_ticked_serials(kind, spbm, id, n, ckbm);
        else take_typed_serials(kind, spbm, id, n, ckbm);
      }
      lines << stored_line(line, id, n);
    }
    insert_row(QStringLiteral("prindx"), kHeaderColumns, h);
    for (const QVariantList& line : lines) insert_values(table, kLineColumns, line);
    t.commit();
    QVariantMap saved = before;
    for (auto it = h.constBegin(); it != h.constEnd(); ++it) saved[it.key()] = it.value();
    d.header = saved;
    result.ok = true;
    result.id = id;
    result.djbh = text_of(h, "djbh");
    return result;
  } catch (const db::DbError& e) {
    qWarning("stock document save: %s", e.what());
    d.header = before;
    return result;
  }
}

ReversalResult reverse_stock_document(qint64 doc_id) {
  ReversalResult result;
  try {
    const QVariantMap doc = read_row(QStringLiteral("select * from prindx where id=?"), {doc_id});
    const DocSpec* kind = doc.isEmpty() ? nullptr : stock_doc_spec(doc.value("djlx").toInt());
    if (!kind) return result;
    if (doc.value("hcbz").toInt() != 0 || doc.value("hcd").toInt() != 0) {
      result.already_done = true;
      return result;
    }
    const QString table = line_table(kind->djlx);
    QList<QVariantMap> lines;
    for (const QVariantMap& line : read_rows(QStringLiteral("select * from %1 where id=? order by hh").arg(table), {doc_id}))
      if (has_goods(line)) lines << line;

    db::Transaction t(conn());
    const qint64 copy_id = next_prindx_id();
    // Re-read under the lock: of two workstations reversing one document,
    // the second finds it reversed.
    if (!claim_reversal(doc_id)) {
      result.already_done = true;
      return result;
    }
    const QString ckbm = text_of(doc, "ckbm");

    // Serial numbers, once per goods: an incoming document's numbers must all
    // still be in stock and become reversed; an outgoing document's own rows
    // become reversed and the numbers it consumed are in stock again.
    QSet<QString> done;
    for (const QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      if (done.contains(spbm) || !uses_serials(spbm)) continue;
      done.insert(spbm);
      const QVariantList own{kind->djlx, doc_id, spbm, kind->serial_role};
      const QString where = QStringLiteral("vchtype=? and prindxid=? and spbm=? and update_flag=?");
      if (!issues_goods(*kind)) {
        if (!conn().scalar(QStringLiteral("select 1 from serial where ") + where + QStringLiteral(" and tag<>0 limit 1"), own)
                 .isNull()) {
          result.message = spbm + kShortageRefused;
          return result;
        }
        conn().exec(QStringLiteral("update serial set tag=-3 where ") + where, own);
        continue;
      }
      const QList<QVariantMap> rows = read_rows(QStringLiteral("select sn from serial where ") + where, own);
      conn().exec(QStringLiteral("update serial set tag=-3 where ") + where, own);
      for (const QVariantMap& row : rows) {
        const QString sn = row.value("sn").toString();
        conn().exec(QStringLiteral("update serial set tag=0 where update_flag=2 and spbm=? and tag=? and sn=?"),
                    {spbm, kind->tag_stock_out, sn});
        conn().exec(QStringLiteral("update serial set tag=-1 where update_flag=5 and spbm=? and tag=? and sn=?"),
                    {spbm, kind->tag_opening_out, sn});
      }
    }

    QList<QVariantList> copied;
    for (const QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      if (!post_line(*kind, ckbm, line, -number_of(line, "sl"))) {
        result.message = spbm + kShortageRefused;
        return result;
      }
      if (!post_partner_line(*kind, text_of(doc, "dwbm"), line, -number_of(line, "sl"))) {
        result.message = spbm + kLedgerRefused;
        return result;
      }
      QVariantMap negated;
      for (const char* key : {"spbm", "scrq", "ph", "dj", "bz"}) negated[key] = line.value(key);
      negated["sl"] = -number_of(line, "sl");
      negated["je"] = -number_of(line, "je");
      copied << stored_line(negated, copy_id, line.value("hh").toInt());
    }

    QVariantMap copy;
    for (const char* key : {"djbh", "djlx", "jsr", "bmbm", "djgs", "ckbm", "dwbm"}) copy[key] = doc.value(key);
    copy["id"] = copy_id;
    copy["rq"] = login_date;
    copy["zy"] = QStringLiteral("（红字反冲）");
    copy["je"] = -number_of(doc, "je");
    copy["zdr"] = czy_name;
    copy["hcd"] = 1;
    copy["hcbz"] = 1;
    insert_row(QStringLiteral("prindx"), kHeaderColumns, copy);
    for (const QVariantList& line : copied) insert_values(table, kLineColumns, line);
    t.commit();
    result.ok = true;
    result.copy_id = copy_id;
    return result;
  } catch (const db::DbError& e) {
    qWarning("stock document reversal: %s", e.what());
    return result;
  }
}

}  // namespace stock
