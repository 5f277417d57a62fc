#pragma once
// Saving a purchase return and reversing a saved one. The window hands over
// what it holds: the header's prindx columns and its grid lines (jhthd
// columns, plus spmc). Each save or reversal is one transaction on the
// account-set connection that any refusal or database error rolls back whole;
// no dialog runs inside it.
//
// A return issues each line's goods from the header warehouse at the line's
// cost price cbjj (the moving-average cost, the chosen batch's cost, or for a
// line copied from a receipt the price at which that receipt took the goods
// in), lowers the payable by je - sfje and puts sfje into the account.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "purchase/receipt/receipt_save.h"

namespace purchase {

struct ReturnDocument {
  QVariantMap header;        // prindx columns by lower-case name
  QList<QVariantMap> lines;  // grid order; a line with an empty spbm is blank
};

// The checks a save (and the printing of a new return) runs first, in their
// order. When all pass, the goods lines are numbered 1..n (hh), the header's
// je becomes the sum of their hsje and ye = je - sfje, and an empty handler,
// account or department becomes null.
std::optional<CheckFailure> check_return(ReturnDocument& r);
// What a purchase return's je sums: the lines' amounts with tax.
inline constexpr const char* kReturnAmount = "hsje";

struct ReturnOptions {
  QString partner_name;  // kept with the last return prices
  double tax_total = 0;  // 应收税金, stored as taxje when jhd_tax is on
  QDateTime now;         // the saving moment; the clock when not set
};

// On success the header carries the saved id and number. On failure nothing
// is written and the header is as it was before the attempt. Each serial
// line takes as many of the operator's ticked numbers of its goods as its
// quantity, read under the save's lock; when they differ (ticks left over,
// or fewer than the quantity) the save is refused with the goods code
// followed by serials::kCountRefused.
SaveResult save_return(ReturnDocument& r, const ReturnOptions& o);

// Red reversal of the saved return with this id: a negated copy under the
// same number dated login_date; the goods go back into stock at the same
// costs, the returned serial numbers back into stock, the payable and the
// account back to what they were; refused (serials::moved_since) when a
// returned number was received again or moved since.
ReversalResult reverse_return(qint64 return_id);

}  // namespace purchase
