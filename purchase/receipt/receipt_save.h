#pragma once
// Saving a purchase receipt (as a draft or as a posted bill) and reversing a
// posted one. The window hands over what it holds: the header's prindx
// columns and its grid lines (jhd columns, plus spmc); each save or reversal
// is one transaction on the account-set connection that any refusal or
// database error rolls back whole. No dialog runs inside it: the window asks
// its questions first.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "shell/engine/doc_rows.h"
#include "shell/engine/save_steps.h"

namespace purchase {

using shell::CheckFailure;
using shell::kShortageRefused;  // "商品库存数量不够。", after the goods code
using shell::ReversalResult;
using shell::SaveResult;

// The KG switch that numbers receipts from the settings counter.
inline constexpr int kReceiptCounterSwitch = 24;

struct Receipt {
  QVariantMap header;        // prindx columns by lower-case name
  QList<QVariantMap> lines;  // grid order; a line with an empty spbm is blank
};

// The checks a save (and the printing of a new receipt) runs first, in their
// order. When all pass, the goods lines are numbered 1..n (hh), the header's
// je becomes the sum of their zkje and ye = je - sfje - yhje, and an empty
// handler, account or department becomes null.
std::optional<CheckFailure> check_receipt(Receipt& r);

struct SaveOptions {
  bool draft = false;            // saved as a draft, nothing posted
  bool finishing_draft = false;  // a saved draft: its id and number stay
  bool direct_stock_in = false;  // "是否直接入库？" answered Yes
  // The number the operator's serial rows were typed under (the number the
  // window last showed); they are claimed by it and carry the final number.
  QString serial_number;
  QString warehouse_text;  // the warehouse box as shown, for the capacity message
  QString partner_name;    // the partner's name, kept with the last prices
  QDateTime now;           // the saving moment; the clock when not set
};

// On success the header carries the saved id, number and flags. On failure
// nothing is written and the header is as it was before the attempt.
SaveResult save_receipt(Receipt& r, const SaveOptions& o);

// Red reversal of the posted receipt with this id: a negated copy under the
// same number dated login_date, posted back through stock, serials, order
// progress, payable, cash and the discount.
ReversalResult reverse_receipt(qint64 receipt_id);

extern const QString kCapacityRefused;   // "  仓库空间不够！", after the warehouse
extern const QString kPendingReviewed;   // the pending product receipt was reviewed
using shell::kDraftSavedElsewhere;
using shell::kOrderChanged;  // an order line credited was rewritten since it was chosen

}  // namespace purchase
