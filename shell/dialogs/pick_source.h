#pragma once
// Choosing the earlier document a new one takes its lines from ("单据引用"):
//   if (const auto doc = shell::pick_source(shell::SourceKind::PurchaseOrder, dwbm))
//     read the lines of doc->id ...
// The picker is opened by name, so callers need not include its header.
#include <QString>
#include <QtGlobal>

#include <optional>

namespace shell {

enum class SourceKind {
  PurchaseOrder,        // open purchase orders (a purchase receipt's 选择订单)
  SalesOrder,           // open sales orders (a sales bill)
  PurchaseReceipt,      // posted purchase receipts (a purchase return)
  SalesBill,            // posted sales bills (a sales return)
  ConsignmentDispatch,  // consignment dispatches (a consignment settlement)
};

struct SourceDoc {
  qint64 id = 0;
  QString djbh;
};

// Shows the picker of the kind over the partner's documents. The chosen
// document, or nothing (cancelled, a blank row, or no picker in this
// program). Leaves para1, para2, result_flag, open_id and result1 as the
// picker protocol does.
std::optional<SourceDoc> pick_source(SourceKind kind, const QString& dwbm);

}  // namespace shell
