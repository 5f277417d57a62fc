/*
 * Posts a sales return, and red-reverses a stored sales or retail return, as one transaction each.
 * Saving numbers and checks the document, moves stock and serial numbers line by line, then the
 * receivable, the cash account and the member card, and inserts the header and line rows last.
 * Reversing locks and reads the stored document, claims it, and applies the opposite movements
 * under a new id. A refusal returns before the commit, so movements already made in that run are
 * undone with the transaction.
 */
#include "sales/return/return_save.h"

#include <QSet>

#include "platform/db/connection.h"
#include "platform/text/numfmt.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/frame/line_math.h"
#include "shell/shared_state.h"

namespace sales {

using namespace shell;

namespace {

constexpr int kRetailReturn = 8;

const QStringList kReturnColumns = {"id",   "hh",   "spbm", "scrq", "ph",   "sl",   "dj",   "je",
                                    "zk",   "zkdj", "zkje", "sll",  "sj",   "hsdj", "hsje", "bz",
                                    "kpje", "cbjj", "yyid", "yyhh", "sptm", "fzsl", "taxflag", "gzckbm"};
// The list above without sptm and taxflag; it is used for the negated lines written to lsthd.
const QStringList kRetailReturnColumns = {"id",   "hh",   "spbm", "scrq", "ph", "sl",   "dj",   "je",
                                          "zk",   "zkdj", "zkje", "sll",  "sj", "hsdj", "hsje", "bz",
                                          "kpje", "cbjj", "yyid", "yyhh", "fzsl", "gzckbm"};

db::Connection& conn() { return account_db(); }

// A line as stored under the document id: texts never null, the production
// date as a date.
QVariantMap stored_line(const QVariantMap& line, qint64 id) {
  QVariantMap out = line;
  out["id"] = id;
  out["scrq"] = stored_date(date_of(line.value("scrq")));
  for (const char* key : {"ph", "bz", "sptm", "taxflag"})
    out[key] = line.value(key).isNull() ? QString() : line.value(key).toString();
  // A missing source reference becomes 0. Reversal copies rely on this, since they do not carry
  // these two keys over.
  for (const char* key : {"yyid", "yyhh"}) out[key] = line.value(key).toLongLong();
  return out;
}

// The tax of the lines flagged "Y" (应收税金).
double tax_total(const QList<QVariantMap>& lines) {
  Totals t;
  for (const QVariantMap& line : lines) {
    if (!has_goods(line)) continue;
    Line l;
    l.zkje = number_of(line, "zkje");
    l.sll = number_of(line, "sll");
    t.add(l, text_of(line, "taxflag") == QLatin1String("Y"));
  }
  return text::round6(t.tax);
}

bool has_card(const QVariantMap& h) { return !text_of(h, "kh").isEmpty(); }

}  // namespace

// The checks fill in the caller's bill, so the same object must go on to the save, which reads je
// and sfje from its header.
std::optional<CheckFailure> check_sales_return(Bill& b) {
  return check_return_document(b.header, b.lines, kSalesReturnAmount);
}

SaveResult save_sales_return(Bill& b, const ReturnSaveOptions& o) {
  SaveResult result;
  // Numbering and defaults go into this copy; the caller's header is replaced after the commit, so
  // a failed attempt leaves no id or number behind in it.
  QVariantMap h = b.header;
  const QString stamp = moment(o.now.isValid() ? o.now : QDateTime::currentDateTime());
  const QString me = QString::number(czy_id);
  try {
    db::Transaction t(conn());
    const qint64 id = next_prindx_id();
    if (const QString refused = posting_refused(); !refused.isEmpty()) {
      result.message = refused;
      return result;
    }
    h["id"] = id;
    h["djbh"] = make_number(kSalesReturnKind, h);
    // When numbers may not be edited, one already posted by another document is replaced until a
    // free one is found. With djbh_modify on, this loop does not touch the number.
    while (!sys_config.djbh_modify && number_posted(text_of(h, "djbh"), id))
      h["djbh"] = make_number(kSalesReturnKind, h);
    h["djlx"] = kSalesReturnKind;
    // A return is posted at once and never reversed when saved.
    h["draft"] = 0;
    h["hcbz"] = 0;
    h["hcd"] = 0;
    h["in_out_flag"] = 0;
    // With the switch off, taxje stays as the window supplied it.
    if (sys_config.xsd_tax) h["taxje"] = tax_total(b.lines);
    for (const char* key : {"jsr", "xjyhbm", "bmbm", "kh", "project_bm", "project_mc"})
      h[key] = null_if_empty(h.value(key));
    const QString ckbm = text_of(h, "ckbm");
    if (const QString refused = check_written(QStringLiteral("prindx"), h, QStringLiteral("xsthd"), b.lines);
        !refused.isEmpty()) {
      result.message = refused;
      return result;
    }

    QList<QVariantMap> lines;
    int n = 0;
    serials::Incoming numbers(conn(), me);
    for (const QVariantMap& line : b.lines) {
      if (!has_goods(line)) continue;
      // Rows without goods take no number: goods, blank, goods are stored as hh 1 and 2. The
      // serial numbers are filed under the same n, so the two must not drift apart.
      ++n;
      const QString spbm = text_of(line, "spbm");
      StockFound found;  // the posting's read: whether the goods carry numbers
      if (!post_stock_in(spbm, ckbm, text_of(line, "ph"), number_of(line, "sl"), number_of(line, "cbjj"),
                         date_of(line.value("scrq")), &found)) {
        result.message = spbm + kShortageRefused;
        return result;
      }
      const double zkdj = number_of(line, "zkdj");
      // A line whose discounted price rounds to zero leaves the partner's last price alone, so
      // goods taken back for nothing do not overwrite it.
      if (text::round6(zkdj) > 0)
        record_last_price(PriceSide::Sale, spbm, text_of(line, "spmc"), o.partner_code, o.partner_name, zkdj,
                          number_of(line, "zk"), stamp, true);
      if (found.serials) {
        const serials::Bring back{.spbm = spbm, .ckbm = ckbm, .quantity = number_of(line, "sl"), .prindxid = id,
                                  .vchtype = kSalesReturnKind, .vchlineno = n, .role = 10,
                                  .comes = serials::Comes::Sold};
        if (const QString refused = numbers.take(back); !refused.isEmpty()) {
          result.message = refused;
          return result;
        }
      }
      QVariantMap stored = stored_line(line, id);
      stored["hh"] = n;
      // The line is stamped with the warehouse its goods were just posted to, whatever the grid
      // row held.
      stored["gzckbm"] = ckbm;
      lines << stored;
    }

    // The serial numbers are completed once the last line has been taken, and a refusal here still
    // comes before any balance has moved.
    if (const QString refused = numbers.finish(); !refused.isEmpty()) {
      result.message = refused;
      return result;
    }

    const double je = number_of(h, "je");
    const double sfje = number_of(h, "sfje");
    // With je 100 and sfje 30 the receivable falls by 70 and the account by 30; a return paid out
    // in full leaves the receivable unchanged.
    post_partner_balance(text_of(h, "dwbm"), QStringLiteral("ys"), -(je - sfje));
    // Nothing is posted when no money was paid, so such a return needs no account.
    if (text::round6(sfje) != 0) post_cash_balance(text_of(h, "xjyhbm"), -sfje);
    if (has_card(h))
      conn().exec(QStringLiteral("update hyk set scrq=?, scje=?, ljje=ljje-? where kh=?"),
                  {login_date.date(), -je, je, text_of(h, "kh")});

    insert_row(QStringLiteral("prindx"), kHeaderColumns, h);
    for (const QVariantMap& line : lines) insert_row(QStringLiteral("xsthd"), kReturnColumns, line);
    t.commit();
    // Handed back after the commit, because until then the id and number could still be rolled
    // back.
    b.header = h;
    result.ok = true;
    result.id = id;
    result.djbh = text_of(h, "djbh");
    return result;
  } catch (const db::DbError& e) {
    // The transaction object belongs to the try block, so it is already gone, and its work undone,
    // when the message is made.
    result.message = save_failed("sales return save", e);
    return result;
  }
}

ReversalResult reverse_sales_return(qint64 return_id) {
  ReversalResult result;
  try {
    // The document and its lines are read under the header lock: another
    // workstation may reverse it, or settle or invoice it, until then.
    db::Transaction t(conn());
    lock_header();
    // The filter on djlx keeps the id of another kind of document from being reversed here; such
    // an id is reported like a missing one.
    const QVariantMap doc =
        read_row(QStringLiteral("select * from prindx where id=? and djlx in (5,8)"), {return_id});
    if (doc.isEmpty()) {
      result.message = document_gone(return_id);
      return result;
    }
    // Either mark refuses the reversal. already_done lets the window tell this case from a
    // failure.
    if (doc.value("hcbz").toInt() != 0 || doc.value("hcd").toInt() != 0) {
      result.already_done = true;
      result.message = kAlreadyReversed;
      return result;
    }
    const int kind = doc.value("djlx").toInt();
    const bool retail = kind == kRetailReturn;
    // The kind read from the row, not one passed by the caller, decides which table the lines come
    // from and go back to.
    const QString table = retail ? QStringLiteral("lsthd") : QStringLiteral("xsthd");
    QList<QVariantMap> lines;
    for (const QVariantMap& line :
         read_rows(QStringLiteral("select * from %1 where id=? order by hh").arg(table), {return_id}))
      if (has_goods(line)) lines << line;

    const qint64 copy_id = next_prindx_id();
    // Re-read under the lock: of two workstations reversing one return, the
    // second finds it reversed.
    if (!claim_reversal(return_id, result)) return result;
    const double je = number_of(doc, "je");
    const double sfje = number_of(doc, "sfje");
    // Its card and tax are left to the table's defaults.
    QVariantMap copy = reversal_header(
        doc, copy_id, {"dwbm", "djbh", "djlx", "jsr", "bmbm", "djgs", "xjyhbm", "ckbm"},
        {"je", "sfje"});
    // A retail return lowered no receivable, so its reversal raises none.
    copy["ye"] = retail ? 0.0 : -(je - sfje);
    const QString ckbm = text_of(doc, "ckbm");

    QSet<QString> serial_goods;
    QList<QVariantMap> copied;
    // This pass comes before any stock moves. give_back_sold works on the whole document for one
    // goods code, so the set keeps goods standing on two lines from being given back twice.
    for (const QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      if (!serial_goods.contains(spbm) && uses_serials(spbm)) {
        serial_goods.insert(spbm);
        if (const QString refused = serials::give_back_sold(conn(), kind, return_id, spbm, ckbm); !refused.isEmpty()) {
          result.message = refused;
          return result;
        }
      }
    }
    for (const QVariantMap& line : lines) {
      const QString spbm = text_of(line, "spbm");
      const QString warehouse = posted_warehouse(line, ckbm);
      // The goods leave through the same call with the sign turned: a returned quantity of 3 posts
      // -3 at the line's stored cost.
      if (!post_stock_in(spbm, warehouse, text_of(line, "ph"), -number_of(line, "sl"), number_of(line, "cbjj"),
                         date_of(line.value("scrq")))) {
        result.message = spbm + kShortageRefused;
        return result;
      }
      QVariantMap negated;
      negated["gzckbm"] = warehouse;
      for (const char* key : {"hh", "spbm", "scrq", "ph", "dj", "cbjj", "zk", "zkdj", "sll", "hsdj", "bz"})
        negated[key] = line.value(key);
      // Quantities and amounts change sign while prices, rates and cost keep theirs: sl 2, dj 50,
      // je 100 becomes -2, 50, -100. The hh values are copied, so each negated line matches its
      // original.
      for (const char* key : {"sl", "je", "zkje", "sj", "hsje", "kpje"}) negated[key] = -number_of(line, key);
      copied << stored_line(negated, copy_id);
    }

    // The mirror of the save: je 100 and sfje 30 raise the receivable by 70 and the account by 30.
    if (!retail) post_partner_balance(text_of(doc, "dwbm"), QStringLiteral("ys"), je - sfje);
    if (text::round6(sfje) != 0) post_cash_balance(text_of(doc, "xjyhbm"), sfje);
    // Only the running total is restored; scrq and scje keep what they hold, since their values
    // from before the return are not recorded here.
    if (has_card(doc)) conn().exec(QStringLiteral("update hyk set ljje=ljje+? where kh=?"), {je, text_of(doc, "kh")});
    insert_row(QStringLiteral("prindx"), kHeaderColumns, copy);
    for (const QVariantMap& line : copied)
      insert_row(table, retail ? kRetailReturnColumns : kReturnColumns, line);
    t.commit();
    result.ok = true;
    result.copy_id = copy_id;
    return result;
  } catch (const db::DbError& e) {
    result.message = reversal_failed("sales return reversal", e);
    return result;
  }
}

}  // namespace sales
