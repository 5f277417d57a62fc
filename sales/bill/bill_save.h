#pragma once
// Saving a sales bill (as a draft or as a posted bill) and red-reversing a
// posted one, or a retail bill shown in the same window. The window hands
// over what it holds: the header's prindx columns and its grid lines (xsd
// columns, plus spmc). Each save or reversal is one transaction on the
// account-set connection that any refusal or database error rolls back
// whole; the questions of the check and the cost prompt come before it.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "shell/engine/doc_rows.h"
#include "shell/engine/save_steps.h"

namespace sales {

using shell::CheckFailure;
using shell::ReversalResult;
using shell::SaveResult;

// The KG switch that numbers bills from the settings counter.
inline constexpr int kBillCounterSwitch = 25;

struct Bill {
  QVariantMap header;        // prindx columns by lower-case name
  QList<QVariantMap> lines;  // grid order; a line with an empty spbm is blank
};

// What the window's goods cache knows of a goods item: its moving-average
// cost and its lowest and highest sale prices.
struct CachedPrices {
  double cbjj = 0, zdsj = 0, zgsj = 0;
};

// The checks a save (and the printing of a new bill) runs first, in their
// order, with their questions asked through the prompter; a question answered
// No refuses with an empty message. When the lines pass, the goods lines are
// numbered 1..n (hh), the header's je becomes the sum of their zkje,
// ye = je - sfje - yhje, and an empty handler, account or department
// becomes null (fill_bill). Only goods in `cached` are tested against prices.
std::optional<CheckFailure> check_bill(Bill& b, const QHash<QString, CachedPrices>& cached);
// What the check fills in once the lines passed, without any question.
void fill_bill(Bill& b);

struct BillSaveOptions {
  bool draft = false;            // saved as a draft, nothing posted
  bool finishing_draft = false;  // a saved draft: its id and number stay
  bool direct_issue = false;     // "是否直接出库？" answered Yes
  // The partner last chosen in the window, whose price history is kept.
  QString partner_code, partner_name;
  QDateTime now;  // the saving moment; the clock when not set
};

// Every goods line needs its unit cost (cbjj) before the save: the window
// asks for the missing ones first. The line stores the cost its goods leave
// at, the average found under the lock for moving-average goods (an average
// of 0 refuses, unless the line carries a cost typed for them), whether they
// leave at once or their pending issue is posted at it later. A bill that
// issues at once takes each serial line's ticked numbers
// (serials::Outgoing); one whose issue waits leaves them to the posting of
// its pending issue. On success the header carries the saved id, number and
// flags; on failure nothing is written and the header is as it was.
SaveResult save_bill(Bill& b, const BillSaveOptions& o);

// Red reversal of the posted sales bill (kind 4) or retail bill (kind 7)
// with this id: a negated copy under the same number dated login_date,
// posted back through stock, serial numbers, order progress, receivable
// and the goods' sales total (bills only), cash, the member card, invoice
// records and the discount. A bill whose issue waits in a pending product
// issue takes that issue with it, and is refused once it was reviewed; a bill
// whose numbers came back or moved on since is refused (serials::give_back).
ReversalResult reverse_bill(qint64 bill_id);

extern const QString kPendingIssueReviewed;  // "产品出库单已审核，不能红冲。  "

}  // namespace sales
