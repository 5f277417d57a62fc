#pragma once
// The invoice records of one sales bill (开票记录), shown from the lists of
// sales bills. The invoice windows register how they show them; the lists
// only call show_bill_invoices, so neither needs the other's headers.
#include <QString>

#include <functional>

namespace ledgers {

// Shows the records modally: the bill's date as displayed, its number, its
// kind as text ("4") and its id.
using BillInvoicesShow = std::function<void(const QString& rq, const QString& djbh, const QString& djlx, qint64 id)>;

void register_bill_invoices(BillInvoicesShow show);
// False (and nothing shown) while no window is registered.
bool show_bill_invoices(const QString& rq, const QString& djbh, const QString& djlx, qint64 id);

}  // namespace ledgers
