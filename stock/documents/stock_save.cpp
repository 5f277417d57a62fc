#include "stock/documents/stock_save.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/frame/doc_window.h"
#include "shell/frame/line_math.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"

namespace stock {

using namespace shell;

namespace {

constexpr int kProductReceiptKind = 11;

// The line tables of the requisition family share these columns, in this
// order; the transfer pair's add the present cost before fzsl.
// Each line also records the warehouse it was posted in (gzckbm).
const QStringList kLineColumns = {"id", "hh", "spbm", "scrq", "ph", "sl", "dj", "je", "bz", "fzsl", "gzckbm"};
const QStringList kTransferColumns = {"id", "hh", "spbm", "scrq", "ph", "sl", "dj", "je", "bz", "cbjj", "fzsl", "gzckbm"};
// The assembly's lines of both grids, told apart by rkckbz.
const QStringList kAssemblyColumns = {"id", "hh", "spbm", "scrq", "ph", "sl", "dj", "je", "bz", "rkckbz", "fzsl",
                                      "gzckbm"};
// A reversal copy's lines also keep the rule their originals' issues were
// posted under.
const QStringList kLineCopyColumns = kLineColumns + QStringList{kAbsoluteIssue};
const QStringList kTransferCopyColumns = kTransferColumns + QStringList{kAbsoluteIssue};
const QStringList kAssemblyCopyColumns = kAssemblyColumns + QStringList{kAbsoluteIssue};

db::Connection& conn() { return account_db(); }
QString me() { return QString::number(czy_id); }

QString line_table(int djlx) {
  const DocKind* k = find_doc_kind(djlx);
  return k ? k->line_table : QString();
}

QVariantList stored_line(const QVariantMap& line, qint64 id, int hh, const QStringList& columns) {
  QVariantList v{id, hh};
  for (int i = 2; i < columns.size(); ++i) {
    const QString& c = columns[i];
    if (c == QLatin1String("scrq")) v << stored_date(date_of(line.value(c)));
    else if (c == QLatin1String("spbm")) v << text_of(line, "spbm");
    else if (c == QLatin1String("gzckbm")) v << line.value(c);
    else if (c == QLatin1String(kAbsoluteIssue)) v << line.value(c).toInt();
    else if (c == QLatin1String("ph") || c == QLatin1String("bz") || c == QLatin1String("rkckbz"))
      v << (line.value(c).isNull() ? QString() : line.value(c).toString());
    else v << (line.value(c).isNull() ? 0.0 : line.value(c).toDouble());
  }
  return v;
}

// An assembly's consumed line (the upper grid) leaves ckbm; a produced one
// enters ckbm2.
bool consumed(const QVariantMap& line) { return text_of(line, "rkckbz") != QLatin1String("1"); }
// The line takes numbers out of stock (else it brings them in).
bool line_out(const DocSpec& kind, const QVariantMap& line) {
  return is_assembly(kind.djlx) ? consumed(line) : issues_goods(kind);
}
// A refused posting: the goods code, after "出库商品" or "入库商品" on an
// assembly.
QString refused(const DocSpec& kind, const QVariantMap& line) {
  const QString prefix = !is_assembly(kind.djlx) ? QString()
                         : consumed(line)        ? QStringLiteral("出库商品")
                                                 : QStringLiteral("入库商品");
  return prefix + text_of(line, "spbm") + kShortageRefused;
}

// The issues that leave at the moving average the posting finds: the
// requisition, the lend, the issuing side of a transfer and of a price
// adjustment, and an assembly's consumed lines.
bool issues_at_average(const DocSpec& kind, const QVariantMap& line) {
  return kind.djlx == 9 || kind.djlx == 19 || is_transfer(kind.djlx) || (is_assembly(kind.djlx) && consumed(line));
}

// A transfer kind issues the quantity out of ckbm at its present cost and
// receives it into ckbm2 at its new cost; the others post it once at dj.
// A new document's line (`fresh`) is posted in the header's warehouse, and
// an issue at the average takes the average found as its cost (a transfer
// receives at it too) and amount; a price adjustment keeps its new cost and
// amount, and issues every line of one goods at the average found before
// the first of them posted (`present`, per goods), as lines typed together
// show it. A reversal posts each line in the warehouse it was posted in, and
// takes an issue back by the rule it was posted under. The line records that
// warehouse (gzckbm). `found` gets what the postings read of the goods.
bool post_line(const DocSpec& kind, const QVariantMap& header, QVariantMap& line, double sl, bool fresh,
               StockFound* found = nullptr, QHash<QString, double>* present = nullptr) {
  const QString spbm = text_of(line, "spbm");
  const QString ph = text_of(line, "ph");
  const QDate scrq = date_of(value_of(line, "scrq"));
  const bool produced = is_assembly(kind.djlx) && !consumed(line);
  const QString own = text_of(header, produced ? "ckbm2" : "ckbm");
  const QString ckbm = fresh ? own : posted_warehouse(line, own);
  line["gzckbm"] = ckbm;
  const QString ckbm2 = text_of(header, "ckbm2");
  const ValueRule rule = fresh ? ValueRule::AtCost : value_rule(line);
  if (fresh && issues_at_average(kind, line)) {
    const char* costColumn = is_transfer(kind.djlx) ? "cbjj" : "dj";
    double cost = number_of(line, costColumn);
    IssueCost how = IssueCost::Average;
    if (present)
      if (const auto it = present->constFind(spbm); it != present->constEnd()) {
        cost = *it;
        how = IssueCost::Given;
      }
    const Issued out = post_issue(spbm, ckbm, ph, sl, cost, how, scrq, found);
    if (!out.posted) return false;
    if (present && out.averaged) present->insert(spbm, out.cost);
    if (text::round6(out.cost - number_of(line, costColumn)) != 0) {
      line[costColumn] = out.cost;
      if (kind.djlx != 15) {
        line["dj"] = out.cost;
        line["je"] = round_mask(number_of(line, "sl") * out.cost, stock_profile(sys_config).je);
      }
    }
    return !is_transfer(kind.djlx) || post_stock_in(spbm, ckbm2, ph, sl, number_of(line, "dj"), scrq, found);
  }
  const double dj = number_of(line, "dj");
  if (is_transfer(kind.djlx))
    return post_stock_out(spbm, ckbm, ph, sl, number_of(line, "cbjj"), scrq, found, rule) &&
           post_stock_in(spbm, ckbm2, ph, sl, dj, scrq, found);
  if (is_assembly(kind.djlx))
    return consumed(line) ? post_stock_out(spbm, ckbm, ph, sl, dj, scrq, found, rule)
                          : post_stock_in(spbm, ckbm, ph, sl, dj, scrq, found);
  return issues_goods(kind) ? post_stock_out(spbm, ckbm, ph, sl, dj, scrq, found, rule)
                            : post_stock_in(spbm, ckbm, ph, sl, dj, scrq, found);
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

}  // namespace

const QStringList& line_columns(int djlx) {
  return is_transfer(djlx) ? kTransferColumns : is_assembly(djlx) ? kAssemblyColumns : kLineColumns;
}

namespace {

const QStringList& copy_columns(int djlx) {
  return is_transfer(djlx) ? kTransferCopyColumns : is_assembly(djlx) ? kAssemblyCopyColumns : kLineCopyColumns;
}

}  // namespace

serials::Take outgoing_serials(const DocSpec& kind, const QString& spbm, qint64 id, int line, const QString& ckbm,
                               double quantity) {
  return {.spbm = spbm, .ckbm = ckbm, .quantity = quantity, .prindxid = id, .vchtype = kind.djlx,
          .vchlineno = line, .role = kind.serial_role, .stock_tag = kind.tag_stock_out,
          .opening_tag = kind.tag_opening_out};
}

serials::Moved taken_serials(const DocSpec& kind, qint64 doc_id, const QString& spbm) {
  return {.spbm = spbm, .prindxid = doc_id, .vchtype = kind.djlx, .role = kind.serial_role,
          .way = serials::Way::TookOut, .stock_tag = kind.tag_stock_out, .opening_tag = kind.tag_opening_out};
}

namespace {

constexpr int kProductIssueKind = 40;

// A line whose cost the user did not type is posted at it whatever its sign,
// as an issue at a negative average is: the kinds that show it read-only,
// a bill's pending product issue, whose line stores the moving average the
// bill's save read, and a purchase receipt's pending product receipt, whose
// line stores the receipt's price (a receipt posted at once takes it in at
// any sign; the review cannot change it). A typed cost is never below 0.
bool cost_given(const DocSpec& kind, const QVariantMap& header, const QVariantMap& line) {
  if (kind.djlx == kProductIssueKind || kind.djlx == kProductReceiptKind)
    return db::to_int64(value_of(header, "draft")) == 3;
  return price_given(kind.djlx, is_assembly(kind.djlx) && consumed(line));
}

// One pass over the goods lines of a grid (rkckbz `grid`, or every line when
// empty): quantity above 0, a typed unit cost not below 0; their count and
// total.
std::optional<CheckFailure> check_lines(const DocSpec& kind, const QVariantMap& header,
                                        const QList<QVariantMap>& lines, const QString& grid, const QString& field,
                                        int* goods, double* sum) {
  for (int row = 0; row < lines.size(); ++row) {
    const QVariantMap& line = lines[row];
    if (!has_goods(line) || (!grid.isNull() && text_of(line, "rkckbz") != grid)) continue;
    if (text::round6(number_of(line, "sl")) <= 0)
      return CheckFailure{QStringLiteral("数量不能小于等于0。  "), field, row, "sl"};
    if (!cost_given(kind, header, line) && text::round6(number_of(line, "dj")) < 0)
      return CheckFailure{kNegativePrice, field, row, "dj"};
    ++*goods;
    *sum += number_of(line, "je");
  }
  return std::nullopt;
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
  if ((kind.djlx == 14 || is_assembly(kind.djlx)) && text_of(h, "ckbm2").isEmpty())
    return CheckFailure{QStringLiteral("仓库不能为空。  "), "ckbm2"};
  if (kind.djlx == 14 && text_of(h, "ckbm2") == text_of(h, "ckbm"))
    return CheckFailure{QStringLiteral("发货、收货仓库不能一样。  "), "ckbm"};
  if (sys_config.KG[8] && text_of(h, "bmbm").isEmpty())
    return CheckFailure{QStringLiteral("部门不能为空。  "), "bmbm"};
  if (sys_config.KG[7] && text_of(h, "jsr").isEmpty())
    return CheckFailure{QStringLiteral("经手人不能为空。  "), "jsr"};
  if (has_project(kind.djlx) && sys_config.KG[12] && sys_config.KG[15] && text_of(h, "project_bm").isEmpty())
    return CheckFailure{QStringLiteral("项目不能为空。  "), "project_bm"};
  // Numbers are given only once every line passed, so a refusal changes nothing.
  int goods = 0;
  double sum = 0;
  if (is_assembly(kind.djlx)) {
    // The consumed grid, then the produced one; the header carries the
    // produced total.
    double consumed_sum = 0;
    if (auto f = check_lines(kind, h, d.lines, QStringLiteral("0"), QStringLiteral("consumed"), &goods,
                             &consumed_sum))
      return f;
    if (goods == 0) return CheckFailure{QStringLiteral("没有录入出库商品。  "), "consumed"};
    goods = 0;
    if (auto f = check_lines(kind, h, d.lines, QStringLiteral("1"), QStringLiteral("produced"), &goods, &sum)) return f;
    if (goods == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), "produced"};
  } else {
    if (auto f = check_lines(kind, h, d.lines, QString(), QStringLiteral("lines"), &goods, &sum)) return f;
    if (goods == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), "lines"};
  }
  // Each grid of an assembly is numbered from 1.
  QHash<QString, int> n;
  for (QVariantMap& line : d.lines)
    if (has_goods(line)) line["hh"] = ++n[text_of(line, "rkckbz")];
  h["je"] = text::round6(sum);
  for (const char* key : {"jsr", "bmbm"}) h[key] = null_if_empty(h.value(key));
  // A price adjustment receives into the warehouse it issues from.
  if (kind.djlx == 15) h["ckbm2"] = h.value("ckbm");
  if (two_warehouses(kind.djlx)) h["ye"] = 0.0;
  return std::nullopt;
}

namespace {

// The save, or with `pending_id` the posting of that pending document in
// place (see post_pending_document); `stale` is set when it is no longer
// pending.
SaveResult write_document(StockDocument& d, const DocSpec& kind, qint64 pending_id, bool* stale) {
  SaveResult result;
  const QVariantMap before = d.header;
  const QVariantMap& in = d.header;
  const QString table = line_table(kind.djlx);
  const QStringList& columns = line_columns(kind.djlx);
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindx_id();
    if (const QString refused = posting_refused(); !refused.isEmpty()) {
      result.message = refused;
      return result;
    }
    // Re-read under the lock: of two workstations posting one pending
    // document, the second finds it posted.
    if (pending_id != 0 &&
        conn().execAffected(QStringLiteral("update prindx set draft=0, ifcheck='t' where id=? and djlx=? and draft=3 "
                                           "and ifcheck='f' and hcbz=0"),
                            {pending_id, kind.djlx}) != 1) {
      *stale = true;
      // Removed meanwhile (the books cleared), not posted elsewhere: said,
      // nothing written.
      result.message = pending_gone(kind.djlx, db::to_int64(value_of(in, "yyid")));
      return result;
    }
    // The columns these kinds write; the flags (draft, ifcheck, in_out_flag,
    // hcd, hcbz) keep the table's defaults, and so does the partner of the
    // requisition family (it has none).
    QVariantMap h;
    h["id"] = id;
    h["rq"] = in.value("rq");
    // A pending document is numbered by its own date, whatever the number
    // setting says.
    h["djbh"] = pending_id != 0 ? make_djbh(kind.djlx, date_of(in.value("rq"))) : make_number(kind.djlx, in);
    h["djlx"] = kind.djlx;
    for (const char* key : {"zy", "jsr", "bmbm", "je", "zdr", "djgs", "ckbm"}) h[key] = in.value(key);
    if (two_warehouses(kind.djlx)) {
      h["ckbm2"] = in.value("ckbm2");
      h["ye"] = 0.0;
    }
    h["dwbm"] = null_if_empty(in.value("dwbm"));
    for (const char* key : {"jsr", "bmbm"}) h[key] = null_if_empty(h.value(key));
    if (has_project(kind.djlx) && !text_of(in, "project_bm").isEmpty()) {
      h["project_bm"] = in.value("project_bm");
      h["project_mc"] = in.value("project_mc");
    }
    const QString ckbm = text_of(h, "ckbm");
    const QString dwbm = text_of(h, "dwbm");
    if (const QString refused = check_written(QStringLiteral("prindx"), h, table, d.lines); !refused.isEmpty()) {
      result.message = refused;
      d.header = before;
      return result;
    }

    QList<QVariantList> lines;
    QHash<QString, int> numbers;  // per grid of an assembly
    serials::Outgoing outgoing(conn(), me());
    serials::Incoming incoming(conn(), me());
    // A pending product receipt of a purchase receipt brings in the numbers
    // the receipt keeps waiting for it, or, when it kept none, the numbers
    // the reviewer typed.
    const qint64 waiting_in =
        pending_id != 0 && kind.djlx == kProductReceiptKind
            ? db::to_int64(conn().scalar(QStringLiteral("select yyid from prindx where id=?"), {pending_id}))
            : 0;
    // Goods lines in grid order; an assembly posts every consumed line
    // before any produced one (the direction is the same for all other lines).
    QList<QVariantMap> ordered;
    for (bool out : {true, false})
      for (const QVariantMap& line : d.lines)
        if (has_goods(line) && line_out(kind, line) == out) ordered << line;
    double sum = 0;  // of the lines' amounts at the costs they left at
    QHash<QString, double> present;  // a price adjustment's cost of each goods
    for (QVariantMap& line : ordered) {
      const int n = ++numbers[text_of(line, "rkckbz")];
      const QString spbm = text_of(line, "spbm");
      StockFound found;
      if (!post_line(kind, h, line, number_of(line, "sl"), true, &found, kind.djlx == 15 ? &present : nullptr)) {
        result.message = refused(kind, line);
        d.header = before;
        return result;
      }
      if (!is_assembly(kind.djlx)) sum += number_of(line, "je");
      if (!post_partner_line(kind, dwbm, line, number_of(line, "sl"))) {
        result.message = spbm + kLedgerRefused;
        return result;
      }
      if (kind.serial_role != 0 && found.serials) {
        if (is_transfer(kind.djlx) || line_out(kind, line)) {
          // A transfer's numbers move, in stock, to the receiving warehouse.
          serials::Take take = outgoing_serials(kind, spbm, id, n, ckbm, number_of(line, "sl"));
          if (is_transfer(kind.djlx)) take.move_to = text_of(h, "ckbm2");
          if (const QString refused = outgoing.take(take); !refused.isEmpty()) {
            result.message = refused;
            return result;
          }
        } else {
          // An assembly's produced numbers come into ckbm2.
          const serials::Bring in{.spbm = spbm, .ckbm = is_assembly(kind.djlx) ? text_of(h, "ckbm2") : ckbm,
                                  .quantity = number_of(line, "sl"), .prindxid = id, .vchtype = kind.djlx,
                                  .vchlineno = n, .role = 2, .dwbm = text_of(h, "dwbm"), .waiting_in = waiting_in,
                                  .waiting_else_typed = waiting_in != 0};
          if (const QString refused = incoming.take(in); !refused.isEmpty()) {
            result.message = refused;
            return result;
          }
        }
      }
      lines << stored_line(line, id, n, columns);
    }
    for (const QString& refused : {outgoing.finish(), incoming.finish()}) {
      if (refused.isEmpty()) continue;
      result.message = refused;
      return result;
    }
    // The lines' costs may be those found under the lock: the total follows.
    if (!is_assembly(kind.djlx)) h["je"] = text::round6(sum);
    if (pending_id != 0) {
      // The pending rows become the posted document: the header under its
      // new id and number, the lines moved to it.
      conn().exec(QStringLiteral("update prindx set id=?, djbh=?, je=? where id=?"), {id, h["djbh"], h["je"], pending_id});
      conn().exec(QStringLiteral("delete from %1 where id=?").arg(table), {pending_id});
      h["draft"] = 0;
      h["ifcheck"] = QStringLiteral("t");
    } else {
      insert_row(QStringLiteral("prindx"), kHeaderColumns, h);
    }
    for (const QVariantList& line : lines) insert_values(table, columns, line);
    t.commit();
    QVariantMap saved = before;
    for (auto it = h.constBegin(); it != h.constEnd(); ++it) saved[it.key()] = it.value();
    d.header = saved;
    result.ok = true;
    result.id = id;
    result.djbh = text_of(h, "djbh");
    return result;
  } catch (const db::DbError& e) {
    result.message = save_failed("stock document save", e);
    d.header = before;
    return result;
  }
}

}  // namespace

SaveResult save_stock_document(StockDocument& d, const DocSpec& kind) {
  bool stale = false;
  return write_document(d, kind, 0, &stale);
}

PendingPostResult post_pending_document(StockDocument& d, const DocSpec& kind, qint64 pending_id) {
  PendingPostResult result;
  static_cast<SaveResult&>(result) = write_document(d, kind, pending_id, &result.stale);
  return result;
}

ReversalResult reverse_stock_document(qint64 doc_id, int djlx) {
  ReversalResult result;
  try {
    // The document and its lines are read under the header lock: another
    // workstation may reverse it, or settle or invoice it, until then.
    db::Transaction t(conn());
    lock_header();
    const QVariantMap doc =
        read_row(QStringLiteral("select * from prindx where id=? and djlx=? and draft=0"), {doc_id, djlx});
    const DocSpec* kind = doc.isEmpty() ? nullptr : stock_doc_spec(doc.value("djlx").toInt());
    if (!kind) {
      result.message = document_gone(doc_id);
      return result;
    }
    if (doc.value("hcbz").toInt() != 0 || doc.value("hcd").toInt() != 0) {
      result.already_done = true;
      result.message = kAlreadyReversed;
      return result;
    }
    const QString table = line_table(kind->djlx);
    const QStringList& columns = copy_columns(kind->djlx);
    QList<QVariantMap> lines;
    const QString order = is_assembly(kind->djlx) ? QStringLiteral("rkckbz, hh") : QStringLiteral("hh");
    for (const QVariantMap& line :
         read_rows(QStringLiteral("select * from %1 where id=? order by %2").arg(table, order), {doc_id}))
      if (has_goods(line)) lines << line;

    const qint64 copy_id = next_prindx_id();
    // Re-read under the lock: of two workstations reversing one document,
    // the second finds it reversed.
    if (!claim_reversal(doc_id, result)) return result;
    // Serial numbers, once per goods and direction: each number the document
    // brought in, took out or moved on must still be where it left it; then
    // the document's rows become reversed and the numbers go back.
    QSet<QString> done;
    for (const QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      const bool out = line_out(*kind, line);
      const QString key = spbm + (out ? QStringLiteral("|out") : QStringLiteral("|in"));
      if (kind->serial_role == 0 || done.contains(key) || !uses_serials(spbm)) continue;
      done.insert(key);
      serials::Moved moved = taken_serials(*kind, doc_id, spbm);
      if (is_transfer(kind->djlx)) {
        moved.way = serials::Way::MovedOn;
        moved.ckbm = text_of(doc, "ckbm2");
        moved.back_to = text_of(doc, "ckbm");
      } else if (!out) {
        // An assembly's produced numbers are in-stock rows of the document.
        moved.way = serials::Way::BroughtIn;
        if (is_assembly(kind->djlx)) moved.role = 2;
      }
      if (const QString refused = serials::give_back(conn(), moved); !refused.isEmpty()) {
        result.message = refused;
        return result;
      }
    }

    QList<QVariantList> copied;
    for (QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      if (!post_line(*kind, doc, line, -number_of(line, "sl"), false)) {
        result.message = refused(*kind, line);
        return result;
      }
      if (!post_partner_line(*kind, text_of(doc, "dwbm"), line, -number_of(line, "sl"))) {
        result.message = spbm + kLedgerRefused;
        return result;
      }
      QVariantMap negated = line;
      negated["sl"] = -number_of(line, "sl");
      negated["je"] = -number_of(line, "je");
      negated["fzsl"] = 0.0;
      copied << stored_line(negated, copy_id, line.value("hh").toInt(), columns);
    }

    QStringList carried{"djbh", "djlx", "jsr", "bmbm", "djgs", "ckbm", "dwbm"};
    QStringList negated{"je"};
    if (two_warehouses(kind->djlx)) {
      carried << QStringLiteral("ckbm2");
      negated << QStringLiteral("ye");
    }
    QVariantMap copy = reversal_header(doc, copy_id, carried, negated);
    insert_row(QStringLiteral("prindx"), kHeaderColumns, copy);
    for (const QVariantList& line : copied) insert_values(table, columns, line);
    t.commit();
    result.ok = true;
    result.copy_id = copy_id;
    return result;
  } catch (const db::DbError& e) {
    result.message = reversal_failed("stock document reversal", e);
    return result;
  }
}

}  // namespace stock
