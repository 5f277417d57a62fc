#pragma once
// The consignment documents: dispatch (28) sends goods out of a warehouse to
// a partner who sells them for us, settlement (29) records what the partner
// sold and raises the receivable (less what was received at once), return
// (30) brings consigned goods back into a warehouse, price adjustment (31)
// changes only the consignment value held. Every save and red reversal is
// one transaction on the account-set connection that any refusal or
// database error rolls back whole; no dialog runs inside it.
//
//   kind  title       stock  ledger wtdxtz      serial word  role  tags taken (in stock / opening)
//   28    委托发货单   out    grows              wtfhd        3     7 / -4
//   29    委托结算单   -      shrinks            wtjsd        12    -  (only numbers copied from a dispatch)
//   30    委托退货单   in     shrinks            wtthd        13    puts 7 / -4 back to 0 / -1
//   31    委托调价单   -      consignment value  -            -     -
//
// A line posts its quantity at its unit cost cbjj (the cost amount) and at
// its consignment price dj (the consignment amount), each rounded to 2
// decimals.
#include <QList>
#include <QString>

#include <optional>

#include "shell/engine/doc_rows.h"
#include "stock/documents/stock_save.h"

namespace shell {
struct DocSpec;
}

namespace sales {

const QList<const shell::DocSpec*>& consign_specs();
// nullptr for a kind outside 28 to 31.
const shell::DocSpec* consign_spec(int djlx);

// The columns of the four line tables, in their order.
const QStringList& consign_line_columns();

// The checks of a save (and of printing a new document), in their order.
// When all pass the goods lines are numbered 1..n (hh), the header's je is
// the sum of their je, a settlement's ye is je less sfje, and an empty
// handler, department, account or warehouse becomes null. The credit
// question is the window's (credit_exceeded).
std::optional<shell::CheckFailure> check_consignment(stock::StockDocument& d, const shell::DocSpec& kind);

// A settlement leaving `ye` open: the partner's receivable with it, when that
// goes beyond the partner's credit limit ysksx; nothing otherwise (also for
// ye not above 0).
std::optional<double> credit_exceeded(const QString& dwbm, double ye);

// `from_dispatch`: a settlement whose lines were taken from a dispatch; it
// claims the dispatch's numbers copied for it by this operator. On success
// the header carries the saved id and number; on failure nothing is written
// and the header is as it was.
shell::SaveResult save_consignment(stock::StockDocument& d, const shell::DocSpec& kind, bool from_dispatch);

// A dispatch's numbers become a settlement's candidates: copies of its rows,
// ticked by this operator.
void copy_dispatch_serials(qint64 dispatch_id);

// Red reversal of the saved document of kind `djlx` with this id: a negated
// copy under the same number dated login_date, posted back through stock, the
// consignment ledger and the partner's and account's balances; serial numbers
// back as they were (a return's numbers consigned again). Nothing is done
// unless the id names a posted document of that kind. Refused, with the goods
// code, when a number the document moved has moved since
// (serials::moved_since).
shell::ReversalResult reverse_consignment(qint64 id, int djlx);

}  // namespace sales
