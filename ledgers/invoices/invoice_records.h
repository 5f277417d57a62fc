#pragma once
// Invoices recorded against a sales document ("开票"): a billtrack row per
// invoice with its lines in billtrackspbm, one per line of the sales bill
// (hh, the bill line's number). Every record, edit and delete is one
// transaction under the header lock and then the billtrack lock (the order
// of a bill's reversal, which deletes the bill's invoices). Amounts are
// recorded as entered: beyond what is open, negative or 0, on any bill a
// window reaches, drafts included; what is written passes the save check
// (numbers finite and within range, texts within their columns).
// Each step keeps
//  - the document's invoiced amount prindx.kpje equal to the sum of its
//    records' money,
//  - a record's money equal to the sum of its lines' kpje,
//  - the invoiced totals per warehouse and goods (billtrackspbmsumtable)
//    equal to the sums of kpje and kpsl of the lines of that warehouse and
//    goods,
// amounts moved by bound values, so negative invoices count as they are. A
// refusal or a database error (kSaveFailed) writes nothing.
#include <QDateTime>
#include <QList>
#include <QVariantMap>

#include "shell/engine/doc_rows.h"

namespace ledgers {

// The columns of an invoice line, as the entry and edit grids hold them.
extern const QStringList kInvoiceLineColumns;

// The entry rows of a new invoice of the document `prindx_id` of kind `djlx`:
// one per goods line of the sales bill (none when it was reversed), with its
// line number hh, its header warehouse, the line's amount after discount and
// quantity, what the document's invoices have not yet taken of that line, 0
// to invoice, the operator and the time `opened` (when the entry window
// opened).
QList<QVariantMap> invoice_entry_lines(qint64 prindx_id, const QString& djlx, const QDateTime& opened);

// The bill was reversed (or deleted) after the entry read its lines.
extern const QString kBillNotLive;  // "单据已红冲，不能开票。  "

// Records an invoice of the entry rows (rows left at 0 included) against the
// document; its id is allocated inside the transaction (SaveResult::id).
shell::SaveResult record_invoice(qint64 prindx_id, const QList<QVariantMap>& lines, const QDateTime& now);

// A recorded invoice as a list showed it: its id, its bill and when it was
// recorded. A record's id is the largest + 1, so once the newest record is
// removed the next invoice (on any bill) takes its id; an edit or delete
// from a list read before acts only on the record that list showed.
struct InvoiceRecord {
  qint64 id = 0;
  qint64 prindx_id = 0;
  QString checktime;
};
// The record of a billtrack row as a list read it (id, prindx_id, checktime).
InvoiceRecord invoice_record(const QVariantMap& row);

// Another workstation deleted the record, or replaced it (its id given to a
// newer one), since the list read it.
bool invoice_gone(const InvoiceRecord& record);
// The lines of the record, in the order of the bill's lines; none when the
// record is no longer there.
QList<QVariantMap> invoice_lines(const InvoiceRecord& record);
// Writes the edited lines of a record back in place of its stored ones, and
// moves money, kpje and the totals by the difference. Not ok, with
// shell::kDocumentGone and nothing written, when the record is no longer
// there.
shell::SaveResult update_invoice(const InvoiceRecord& record, const QList<QVariantMap>& lines);
// Deletes a record with its lines; kpje and the totals go down by what it
// held. Not ok, with shell::kDocumentGone and nothing written, when it is no
// longer there.
shell::SaveResult delete_invoice(const InvoiceRecord& record);

}  // namespace ledgers
