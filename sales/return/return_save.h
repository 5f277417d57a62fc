#pragma once
// Saving a sales return and red-reversing a saved one, or a retail return
// shown in the same window. The window hands over what it holds, as the sales
// bill does: the header's prindx columns and its grid lines (xsthd columns,
// plus spmc). Each save or reversal is one transaction on the account-set
// connection that any refusal or database error rolls back whole.
//
// A return puts each line's goods into the header warehouse at the line's
// unit cost cbjj, keeps the partner's last return price, takes back the
// numbers typed or copied for its serial goods, lowers the receivable by
// je - sfje, pays sfje out of the account and takes je off the member card.
// Its je is valued as the sales bill's: the lines' amounts without tax
// (zkje), the tax apart in taxje, so a sale and its whole return leave the
// receivable where it was.
#include <QDateTime>
#include <QString>

#include <optional>

#include "sales/bill/bill_save.h"

namespace sales {

inline constexpr int kSalesReturnKind = 5;

// What a sales return's je sums: the lines' amounts without tax.
inline constexpr const char* kSalesReturnAmount = "zkje";

// The checks a save (and the printing of a new return) runs first, in their
// order (check_return_document); the lines are numbered and je, ye filled in.
std::optional<CheckFailure> check_sales_return(Bill& b);

struct ReturnSaveOptions {
  // The partner last chosen in the window, whose return prices are kept.
  QString partner_code, partner_name;
  QDateTime now;  // the saving moment; the clock when not set
};

// On success the header carries the saved id and number. On failure nothing
// is written and the header is as it was before the attempt. With xsd_tax
// on, taxje is the tax of the lines flagged "Y", worked out here.
SaveResult save_sales_return(Bill& b, const ReturnSaveOptions& o);

// Red reversal of the sales return (kind 5) or retail return (kind 8) with
// this id: a negated copy under the same number dated login_date; the goods
// leave stock again at the same costs, the returned numbers are out of stock
// and sold again, the receivable (sales returns only) and the account are
// back to what they were, and je is back on the member card. Refused, goods
// code followed by "商品库存数量不够。", when the goods or a returned number
// left stock since, or by serials::kMovedRefused when a returned number has
// moved on.
ReversalResult reverse_sales_return(qint64 return_id);

}  // namespace sales
