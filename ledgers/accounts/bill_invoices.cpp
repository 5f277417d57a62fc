/*
 * Keeps one callback for showing invoice records; a later registration replaces it.
 */
#include "ledgers/accounts/bill_invoices.h"

namespace ledgers {
namespace {

BillInvoicesShow& registered() {
  // Built on first use, so registration may come at any time.
  static BillInvoicesShow show;
  return show;
}

}  // namespace

void register_bill_invoices(BillInvoicesShow show) { registered() = std::move(show); }

bool show_bill_invoices(const QString& rq, const QString& djbh, const QString& djlx, qint64 id) {
  if (!registered()) return false;
  registered()(rq, djbh, djlx, id);
  return true;
}

}  // namespace ledgers
