#pragma once
// Steps that several document saves and reversals take the same way, inside
// the caller's save transaction on the account-set connection: what every
// save checks before it writes, rewriting a finished draft, the lines of a
// pending product receipt or issue, and the progress of the order a line was
// taken from.
#include <QString>
#include <QVariantMap>

#include <optional>

#include "shell/engine/doc_rows.h"

namespace db {
class DbError;
}

namespace shell {

// What a document save is about to write, checked inside its transaction
// (under the lock it took) before anything is posted:
//  - every number of a floating-point column finite and within ±10^12
//    (text::number_in_range), the lines first and then the header;
//  - every text within its column's width in GBK bytes, so that a text is
//    stored whole or refused alike on both engines;
//  - every date of a date column within text::date_in_range, as the date
//    boxes take them;
//  - every code of a partner, warehouse, account, goods, employee,
//    department or project the table of uses finds in them still naming a
//    record (one read per kind of record): a record deleted by another
//    workstation since it was chosen is never posted to.
// `header` holds the header_table's columns by lower-case name, `lines` the
// line_table's in grid order (a goods table's lines without goods are no
// lines); other keys are not written and not checked. The refusal names the
// line (grid row + 1), the field or the record; empty when all may be written.
QString check_written(const QString& header_table, const QVariantMap& header, const QString& line_table = QString(),
                      const QList<QVariantMap>& lines = {});

// A database error in a save or a red reversal: written to the log, and the
// message the window shows ("数据库出错，单据没有保存。  ",
// "数据库出错，单据没有红冲。  ", with the cause below it when the engine
// told one); nothing was written.
extern const QString kSaveFailed;
extern const QString kReversalFailed;
QString save_failed(const char* what, const db::DbError& e);
QString reversal_failed(const char* what, const db::DbError& e);

// The header checks of a priced goods document (purchase receipt, sales
// bill), in their order: number, date against the opening and the last month
// end, partner, warehouse (unless each line has its own, the KG switch
// `line_warehouse_switch`), department (KG8), handler (KG7), project (KG12
// with KG15), the amount paid or received and its account.
// The retail counters have no department, handler or project: `staff_fields`
// false leaves those three tests out.
// A return has no project test: `project_field` false leaves it out.
std::optional<CheckFailure> check_priced_header(const QVariantMap& h, int line_warehouse_switch,
                                                bool staff_fields = true, bool project_field = true);
// The checks of a purchase or sales return, in their order: the header's
// (without a project), then a quantity above 0 on every goods line and at
// least one goods line. When all pass, the goods lines are numbered 1..n
// (hh), the header's je becomes the sum of their `amount` (hsje with tax, or
// zkje without), ye = je - sfje, and an empty handler, account or department
// becomes null.
std::optional<CheckFailure> check_return_document(QVariantMap& header, QList<QVariantMap>& lines,
                                                  const char* amount);

// A document cannot be posted before the books are opened.
extern const QString kOkflagRefused;  // "系统处于期初建帐状态，不能过帐，请先开帐"
// Under the header lock (which read the settings again): kOkflagRefused
// while the books are not opened, else empty. Every step that posts to the
// books asks it, whatever this workstation read at login.
QString posting_refused();

extern const QString kDraftSavedElsewhere;  // "该草稿单已经被保存，请重新打开。  "
// An order line a document credits no longer holds its goods: the order was
// rewritten after it was chosen.
extern const QString kOrderChanged;  // "订单已经被修改，请重新选择订单。  "

// A draft saved again is rewritten under its id: its stored header and lines
// of the kind go first. False, with nothing removed, when no draft row of the
// kind is left (another workstation saved it meanwhile).
bool drop_finished_draft(int djlx, qint64 id);
// Why drop_finished_draft found no draft: kDocumentGone when no header row
// carries the id (removed by a clearing or clean-up), else
// kDraftSavedElsewhere.
QString finished_draft_refusal(qint64 id);

// One line of the pending document `pending_id` of kind 11 (ccprk) or 40
// (ccpck), from a source line (hh, spbm, scrq, ph, sl, bz, fzsl) at the unit
// price `dj`: the amount is sl × dj. The pending line keeps the source
// line's production date (none when it has none).
void write_pending_line(int kind, qint64 pending_id, const QVariantMap& line, double dj);

// Under the order lock: `qty` delivered on line `hh` of order `order` of the
// order kind (1 purchase, 2 sales), the order marked as being executed, and
// complete once nothing is left to deliver. False, with nothing written, when
// that line no longer holds the goods `spbm`.
bool credit_order_line(int order_kind, qint64 order, int hh, const QString& spbm, double qty);
// A reversal's undo: `qty` taken back off the line and the order reopened.
void undo_order_line(int order_kind, qint64 order, int hh, double qty);

// The last price of goods for a partner (pricetrack; with `returns` the
// last return price, pricetracktuihuo), on the purchase or the sales side:
// the side's price, discount and time; the row is made when the goods were
// never traded with the partner, its other side left empty.
enum class PriceSide { Buy, Sale };
void record_last_price(PriceSide side, const QString& spbm, const QString& spmc, const QString& dwbm,
                       const QString& dwmc, double price, double discount, const QString& stamp,
                       bool returns = false);

// Invoice records of a document go (a sales bill's reversal): its records and
// their lines, its invoiced amount kpje becomes 0, and the invoiced totals of
// the warehouses and goods they named are the sums of the invoice lines left.
void drop_invoice_records(qint64 prindx_id);
// The invoiced totals row of a warehouse and goods (billtrackspbmsumtable)
// made the sums of kpje and kpsl of their invoice lines (0 when none).
void recount_invoiced_total(const QVariant& ckbm, const QVariant& spbm);

}  // namespace shell
