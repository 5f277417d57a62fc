#include "purchase/receipt/receipt_save.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

#include "platform/db/connection.h"
#include "platform/text/numfmt.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"

namespace purchase {

using namespace shell;

const QString kCapacityRefused = QStringLiteral("  仓库空间不够！");
const QString kPendingReviewed = QStringLiteral("产品入库单已审核，不能红冲。  ");

namespace {

constexpr int kReceipt = 1;
constexpr int kProductReceipt = 11;
constexpr int kPurchaseOrder = 1;

// Every insert names its columns, in the tables' order.
const QStringList kLineColumns = {"id",   "hh",   "spbm", "scrq", "ph",   "sl",   "fzsl",   "dj",
                                  "je",   "zk",   "zkdj", "zkje", "sll",  "sj",   "hsdj",   "hsje",
                                  "bz",   "kpje", "yyid", "yyhh", "cbjj", "sptm", "ckbm",   "ckmc",
                                  "taxflag", "gzckbm"};

const QStringList kLineTexts = {"spbm", "ph", "bz", "sptm", "ckbm", "ckmc", "taxflag"};
// Null unless the save sets it.
const QStringList kLineNulls = {"gzckbm"};

db::Connection& conn() { return account_db(); }

// A line as stored: texts never null, numbers 0 when empty, in the columns' order.
QVariantList stored_line(const QVariantMap& line, qint64 id, const QDate& scrq) {
  enum Kind { Id, Raw, Date, Whole, Text, Number, Null };
  struct Columns {
    std::vector<Kind> kinds;
    QHash<QString, int> index;
  };
  static const Columns columns = [] {
    Columns c;
    for (const QString& col : kLineColumns) {
      c.index.insert(col, int(c.kinds.size()));
      c.kinds.push_back(col == QLatin1String("id")                                    ? Id
                        : col == QLatin1String("hh")                                  ? Raw
                        : col == QLatin1String("scrq")                                ? Date
                        : col == QLatin1String("yyid") || col == QLatin1String("yyhh") ? Whole
                        : kLineTexts.contains(col)                                    ? Text
                        : kLineNulls.contains(col)                                    ? Null
                                                                                      : Number);
    }
    return c;
  }();
  QVariantList out;
  out.reserve(kLineColumns.size());
  for (Kind k : columns.kinds) {
    switch (k) {
      case Id: out << id; break;
      case Date: out << (scrq.isValid() ? QVariant(QDateTime(scrq, QTime(0, 0))) : QVariant()); break;
      case Raw: out << QVariant(); break;
      case Whole: out << qint64(0); break;
      case Text: out << QString(); break;
      case Number: out << 0.0; break;
      case Null: out << QVariant(); break;
    }
  }
  // One pass over the line's own values: a window line holds fewer keys than
  // the table has columns.
  for (auto it = line.constBegin(); it != line.constEnd(); ++it) {
    const int i = columns.index.value(it.key(), -1);
    if (i < 0) continue;
    const QVariant& v = it.value();
    switch (columns.kinds[size_t(i)]) {
      case Raw: out[i] = v; break;
      case Whole: out[i] = v.toLongLong(); break;
      case Text: if (!v.isNull()) out[i] = v.toString(); break;
      case Number: out[i] = v.toDouble(); break;
      case Null: out[i] = v; break;
      default: break;
    }
  }
  return out;
}

// A draft keeps the operator's numbers typed for this line's goods under the
// number the window showed, and its own numbers when saved again, as its rows
// (role 1), in no stock and uncounted until it is posted.
void keep_draft_serials(const QString& spbm, qint64 id, int line, const QString& warehouse,
                        const QString& typed_number, const QString& final_number, qint64 draft_id) {
  const QString me = QString::number(czy_id);
  conn().exec(QStringLiteral("update serial set vchtype=1, prindxid=?, vchlineno=?, update_flag=1, ckbm=?, "
                             "employee=?, djbh=? where spbm=? and ((update_flag=0 and employee=? and djbh=?) "
                             "or (update_flag=1 and vchtype=1 and prindxid=? and prindxid<>0))"),
              {id, line, warehouse, me, final_number, spbm, me, typed_number, draft_id});
}

}  // namespace

std::optional<CheckFailure> check_receipt(Receipt& r) {
  QVariantMap& h = r.header;
  if (auto failure = check_priced_header(h, 22)) return failure;
  const double paid = number_of(h, "sfje");

  // Numbers are only given once every line passed, so a refusal changes nothing.
  int goods = 0;
  double sum = 0;
  for (int row = 0; row < r.lines.size(); ++row) {
    const QVariantMap& line = r.lines[row];
    if (!has_goods(line)) continue;
    if (text::round6(number_of(line, "sl")) <= 0)
      return CheckFailure{QStringLiteral("数量不能小于等于0。  "), "lines"};
    // Each line is received into its own warehouse, which must be one.
    if (sys_config.KG[22] &&
        (text_of(line, "ckbm").isEmpty() ||
         conn().scalar(QStringLiteral("select 1 from ckbm where ckbm=?"), {text_of(line, "ckbm")}).isNull()))
      return CheckFailure{QStringLiteral("仓库不能为空。  "), "lines", row, "ckbm"};
    ++goods;
    sum += number_of(line, "zkje");
  }
  if (goods == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), "lines"};
  int n = 0;
  for (QVariantMap& line : r.lines)
    if (has_goods(line)) line["hh"] = ++n;
  sum = text::round6(sum);
  h["je"] = sum;
  h["ye"] = text::round6(sum - paid - number_of(h, "yhje"));
  for (const char* key : {"jsr", "xjyhbm", "bmbm"}) h[key] = null_if_empty(h.value(key));
  return std::nullopt;
}

SaveResult save_receipt(Receipt& r, const SaveOptions& o) {
  SaveResult result;
  const QVariantMap before = r.header;
  QVariantMap h = r.header;
  const QDateTime now = o.now.isValid() ? o.now : QDateTime::currentDateTime();
  const bool bill = !o.draft;
  const qint64 draft_id = o.finishing_draft ? h.value("id").toLongLong() : 0;
  try {
    db::Transaction t(conn());
    const qint64 new_id = next_prindx_id();
    if (const QString refused = posting_refused(); bill && !refused.isEmpty()) {
      result.message = refused;
      return result;
    }
    if (sys_config.KG[22] && text_of(h, "ckbm").isEmpty()) h["ckbm"] = QVariant();
    if (!o.finishing_draft) {
      h["id"] = new_id;
      h["djbh"] = make_number(kReceipt, h, kReceiptCounterSwitch);
    }
    // A made number is made again while a posted document carries it; a
    // typed one is kept as typed.
    while (!sys_config.djbh_modify && number_posted(text_of(h, "djbh"), h.value("id").toLongLong()))
      h["djbh"] = make_number(kReceipt, h, kReceiptCounterSwitch);
    const qint64 id = h.value("id").toLongLong();
    const QString djbh = text_of(h, "djbh");
    h["djlx"] = kReceipt;
    h["draft"] = bill ? 0 : 1;
    h["ifcheck"] = !bill ? QStringLiteral("f") : sys_config.jhd_inflag ? QStringLiteral("j") : QStringLiteral("t");
    if (!sys_config.jhd_tax) h["taxje"] = 0;
    if (const QString refused = check_written(QStringLiteral("prindx"), h, QStringLiteral("jhd"), r.lines);
        !refused.isEmpty()) {
      result.message = refused;
      r.header = before;
      return result;
    }

    // A draft saved again is rewritten under its id; another workstation
    // that posted it meanwhile leaves no draft row to rewrite (checked
    // first: its lines and numbers are taken already).
    if (o.finishing_draft) {
      if (!drop_finished_draft(kReceipt, id)) {
        result.message = finished_draft_refusal(id);
        r.header = before;
        return result;
      }
    }

    const bool pending = bill && sys_config.jhd_inflag && !sys_config.KG[22] && !o.direct_stock_in;
    const qint64 pending_id = new_id + 1;
    // The flag says where a bill's goods went: a draft holds none yet, and a
    // finished draft whose goods go into stock now reads 0 whatever it held.
    if (bill || h.value("in_out_flag").isNull()) h["in_out_flag"] = 0;
    if (pending) {
      h["in_out_flag"] = 1;
      write_pending_header(kProductReceipt, pending_id, h);
    }

    QList<QVariantList> lines;
    int ordinal = 0;
    const QString stamp = moment(now);
    serials::Incoming numbers(conn(), QString::number(czy_id));
    for (const QVariantMap& line : r.lines) {
      if (!has_goods(line)) continue;
      ++ordinal;
      const QString spbm = text_of(line, "spbm");
      const QString warehouse = sys_config.KG[22] ? text_of(line, "ckbm") : text_of(h, "ckbm");
      const double sl = number_of(line, "sl");
      const double zkdj = number_of(line, "zkdj");
      const QString ph = text_of(line, "ph");
      const QDate scrq = date_of(line.value("scrq"));
      // Whether the goods carry numbers: the posting's own read tells it.
      std::optional<bool> serial;
      if (bill) {
        StockFound found;
        if (pending) {
          write_pending_line(kProductReceipt, pending_id, line, zkdj);
        } else if (!post_stock_in(spbm, warehouse, ph, sl, zkdj, scrq, &found)) {
          // The full warehouse is the line's own when each line has one.
          const QString shown = !sys_config.KG[22]                    ? o.warehouse_text
                                : text_of(line, "ckmc").isEmpty() ? warehouse
                                                                  : text_of(line, "ckmc");
          result.message = shown + kCapacityRefused;
          r.header = before;
          return result;
        } else {
          serial = found.serials;
        }
        const bool priced = !is_zero6(zkdj);
        if (priced)
          conn().exec(QStringLiteral("update spbm set zxjj=? where spbm=?"), {zkdj, spbm});
        if (priced && !below_zero6(zkdj)) {
          record_last_price(PriceSide::Buy, spbm, text_of(line, "spmc"), text_of(h, "dwbm"), o.partner_name, zkdj,
                            number_of(line, "zk"), stamp);
        }
        const qint64 order = line.value("yyid").toLongLong();
        if (order > 0) {
          if (!credit_order_line(kPurchaseOrder, order, line.value("yyhh").toInt(), spbm, sl)) {
            result.message = kOrderChanged;
            r.header = before;
            return result;
          }
        }
      }
      if (!serial) serial = uses_serials(spbm);
      if (*serial && !bill) {
        keep_draft_serials(spbm, id, ordinal, warehouse, o.serial_number, djbh, draft_id);
      } else if (*serial) {
        // Goods waiting for the warehouse keep their numbers as the
        // receipt's own rows until the pending receipt is posted.
        const serials::Bring in{.spbm = spbm, .ckbm = warehouse, .quantity = sl, .prindxid = id,
                                .vchtype = kReceipt, .vchlineno = ordinal, .role = pending ? 1 : 2,
                                .comes = pending ? serials::Comes::Waiting : serials::Comes::Typed, .djbh = djbh,
                                .by_number = true, .typed_under = o.serial_number, .waiting_in = draft_id};
        if (const QString refused = numbers.take(in); !refused.isEmpty()) {
          result.message = refused;
          r.header = before;
          return result;
        }
      }
      lines << stored_line(line, id, scrq);
      // Where the goods went in (or wait to): its reversal takes them out there.
      if (bill) lines.last()[kLineColumns.indexOf(QStringLiteral("gzckbm"))] = warehouse;
    }

    if (const QString refused = numbers.finish(); !refused.isEmpty()) {
      result.message = refused;
      r.header = before;
      return result;
    }

    const double je = number_of(h, "je");
    const double sfje = number_of(h, "sfje");
    const double yhje = number_of(h, "yhje");
    if (bill) {
      post_partner_balance(text_of(h, "dwbm"), QStringLiteral("yf"), je - sfje - yhje);
      if (text::round6(sfje) != 0) post_cash_balance(text_of(h, "xjyhbm"), -sfje);
      if (text::round6(yhje) != 0) {
        const QString zy = h.value("zy").isNull() ? djbh + QStringLiteral("优惠金额") : h.value("zy").toString();
        shell::write_discount_document(h, -yhje, QStringLiteral("优惠金额"), zy);
      }
    }

    insert_row(QStringLiteral("prindx"), kHeaderColumns, h);
    for (const QVariantList& line : lines) insert_values(QStringLiteral("jhd"), kLineColumns, line);
    t.commit();
    r.header = h;
    result.ok = true;
    result.id = id;
    result.djbh = djbh;
    return result;
  } catch (const db::DbError& e) {
    result.message = save_failed("receipt save", e);
    r.header = before;
    return result;
  }
}

ReversalResult reverse_receipt(qint64 receipt_id) {
  ReversalResult result;
  try {
    // The document and its lines are read under the header lock: another
    // workstation may reverse it, or settle or invoice it, until then.
    db::Transaction t(conn());
    lock_header();
    const QVariantMap receipt =
        read_row(QStringLiteral("select * from prindx where id=? and djlx=? and draft=0"), {receipt_id, kReceipt});
    if (receipt.isEmpty()) {
      result.message = document_gone(receipt_id);
      return result;
    }
    if (receipt.value("hcbz").toInt() != 0 || receipt.value("hcd").toInt() != 0) {
      result.already_done = true;
      result.message = kAlreadyReversed;
      return result;
    }
    QList<QVariantMap> lines;
    for (const QVariantMap& line : read_rows(QStringLiteral("select * from jhd where id=? order by hh"), {receipt_id}))
      if (has_goods(line)) lines << line;

    const qint64 copy_id = next_prindx_id();
    // Re-read under the lock: of two workstations reversing one receipt, the
    // second finds it reversed.
    if (!claim_reversal(receipt_id, result)) return result;
    const bool received = receipt.value("in_out_flag").toInt() == 0;
    if (!received) {
      // The numbers it kept waiting for the warehouse go with it: asked
      // while its pending receipt still keeps them waiting.
      const QString moved = serials::drop_waiting(conn(), receipt_id);
      // The goods wait in a pending product receipt: it goes with the
      // reversal, unless the warehouse has reviewed it already.
      if (!drop_pending_document(kProductReceipt, receipt_id)) {
        result.message = kPendingReviewed;
        return result;
      }
      if (!moved.isEmpty()) {
        result.message = moved;
        return result;
      }
    }

    // The copy carries the receipt's own columns listed here; the rest keep
    // the table's defaults, as a fresh posted row.
    QVariantMap copy = reversal_header(receipt, copy_id,
                                       {"dwbm", "djbh", "djlx", "jsr", "bmbm", "djgs", "xjyhbm", "ckbm",
                                        "in_out_flag"},
                                       {"je", "sfje", "yhje"});
    const double je = number_of(receipt, "je");
    const double sfje = number_of(receipt, "sfje");
    const double yhje = number_of(receipt, "yhje");
    copy["ye"] = -(je - sfje - yhje);

    QSet<QString> serial_goods;
    for (QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      // Out of where the receipt brought it, whatever the switches say now.
      const QString warehouse = posted_warehouse(line, text_of(receipt, "ckbm"));
      const double sl = number_of(line, "sl");
      if (received &&
          !post_stock_in(spbm, warehouse, text_of(line, "ph"), -sl, number_of(line, "zkdj"),
                         date_of(line.value("scrq")))) {
        result.message = spbm + kShortageRefused;
        return result;
      }
      if (!serial_goods.contains(spbm) && uses_serials(spbm)) {
        serial_goods.insert(spbm);
        // A number a later document has taken out or moved on cannot be
        // cancelled here.
        const serials::Moved moved{.spbm = spbm, .prindxid = receipt_id, .vchtype = 1, .role = 2,
                                   .way = serials::Way::BroughtIn};
        if (const QString refused = serials::give_back(conn(), moved); !refused.isEmpty()) {
          result.message = refused;
          return result;
        }
      }
      const qint64 order = line.value("yyid").toLongLong();
      if (order > 0) {
        undo_order_line(kPurchaseOrder, order, line.value("yyhh").toInt(), sl);
      }
      QVariantMap negated;
      for (const char* key : {"hh", "spbm", "scrq", "ph", "dj", "zk", "zkdj", "sll", "hsdj", "bz", "yyid", "yyhh",
                              "ckbm", "ckmc"})
        negated[key] = line.value(key);
      negated["gzckbm"] = warehouse;
      for (const char* key : {"sl", "je", "zkje", "sj", "hsje", "kpje"}) negated[key] = -number_of(line, key);
      negated["id"] = copy_id;
      line = negated;
    }

    post_partner_balance(text_of(receipt, "dwbm"), QStringLiteral("yf"), -(je - sfje - yhje));
    if (text::round6(sfje) != 0) post_cash_balance(text_of(receipt, "xjyhbm"), sfje);
    if (text::round6(yhje) != 0) {
      const QString zy = receipt.value("zy").isNull() ? text_of(receipt, "djbh") + QStringLiteral("红冲优惠金额")
                                                      : receipt.value("zy").toString();
      shell::write_discount_document(receipt, yhje, QStringLiteral("红冲进货单优惠金额"), zy);
    }
    insert_row(QStringLiteral("prindx"), kHeaderColumns, copy);
    for (const QVariantMap& line : lines) insert_row(QStringLiteral("jhd"), kLineColumns, line);
    t.commit();
    result.ok = true;
    result.copy_id = copy_id;
    return result;
  } catch (const db::DbError& e) {
    result.message = reversal_failed("receipt reversal", e);
    return result;
  }
}

}  // namespace purchase
