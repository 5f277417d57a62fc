#pragma once
// Saving a stock document of the requisition family, or of goods borrowed
// from or lent to a partner, and reversing a saved one. The window hands over the header's prindx columns and its grid lines;
// each save or reversal is one transaction on the account-set connection that
// any refusal or database error rolls back whole. No dialog runs inside it.
//
// Each line is posted at its unit cost dj into or out of the header's
// warehouse; serial numbers follow the kind, exactly as many as each line's
// quantity: an incoming line (10, 11, 13, 17, 20, an assembly's produced
// lines) takes the numbers this operator typed for the goods as its own
// in-stock rows (serials::Incoming); an outgoing kind (9, 12, 40) copies the
// numbers this operator ticked in the warehouse as its own rows and marks the
// ticked ones consumed with its tags (serials::Outgoing). A transfer (14)
// issues each line out of ckbm at its present cost cbjj and receives it into
// ckbm2 at its new cost dj, and moves as many in-stock numbers (received or
// opening) this operator ticked; a
// price adjustment (15) does the same within one warehouse, without serial
// numbers. Borrowed and lent goods move the partner's balance in the kind's
// ledger too (stock first, then the ledger, line by line), refused with the
// goods code and "商品借进借出台帐数量不能为负值。" when it would go below zero.
#include <QList>
#include <QVariantMap>

#include <optional>

#include "shell/engine/doc_rows.h"

namespace shell {
struct DocSpec;
}
namespace serials {
struct Take;
struct Moved;
}

namespace stock {

struct StockDocument {
  QVariantMap header;        // prindx columns by lower-case name
  QList<QVariantMap> lines;  // grid order; a line with an empty spbm is blank
};

// The columns of the kind's line table, in their order.
const QStringList& line_columns(int djlx);

// A unit price the user typed below 0.
inline const QString kNegativePrice = QStringLiteral("单价不能小于0。  ");

// The checks of a save (and of printing a new document), in their order.
// When all pass the goods lines are numbered 1..n (hh), the header's je is
// the sum of their je, and an empty handler or department becomes null.
std::optional<shell::CheckFailure> check_stock_document(StockDocument& d, const shell::DocSpec& kind);

// On success the header carries the saved id and number; on failure nothing
// is written and the header is as it was.
shell::SaveResult save_stock_document(StockDocument& d, const shell::DocSpec& kind);

// Posting the pending product receipt or issue `pending_id` (kind 11 or 40,
// draft 3, ifcheck 'f', not reversed) as the save posts a new document, in
// place: the pending header becomes the posted document under a fresh id,
// numbered by make_djbh on its own date, with draft 0 and ifcheck 't', and
// its lines move to that id. Its other columns (the source it came from
// among them) stay. A pending receipt of a purchase receipt brings in the
// numbers the receipt kept waiting for it. `stale`, with nothing written, when the row is no longer
// pending under the lock (another workstation posted it meanwhile), with
// the message kDocumentGone when it is gone altogether (pending_gone, by
// the header's yyid).
struct PendingPostResult : shell::SaveResult {
  bool stale = false;
};
PendingPostResult post_pending_document(StockDocument& d, const shell::DocSpec& kind, qint64 pending_id);

// Red reversal of the saved document of kind `djlx` with this id: a negated
// copy under the same number dated login_date, posted back through stock, its
// serial numbers back as they were. Nothing is done unless the id names a
// posted document (not pending) of that kind. Refused, with the goods code,
// when a number the document moved is no longer where it left it
// (serials::moved_since).
shell::ReversalResult reverse_stock_document(qint64 id, int djlx);

// The serial numbers of an outgoing goods line of the kind (the line's
// quantity from warehouse ckbm), as serials::Outgoing takes them: copies of
// the kind's role, the taken numbers marked with the kind's tags.
serials::Take outgoing_serials(const shell::DocSpec& kind, const QString& spbm, qint64 id, int line,
                               const QString& ckbm, double quantity);
// What the reversal of such a document gives back with serials::give_back.
serials::Moved taken_serials(const shell::DocSpec& kind, qint64 doc_id, const QString& spbm);

}  // namespace stock
