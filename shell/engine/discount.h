#pragma once
// The discount taken on a document (a purchase receipt, a sales bill, a
// payment or receipt voucher), booked as an expense document: a prindx row
// of kind 21 numbered on login_date and one fyzc line of item 1000. Runs in
// the caller's save or reversal transaction.
#include <QString>
#include <QVariantMap>

namespace shell {

// `source` holds the document's prindx columns by lower-case name; the
// expense document takes its date, partner, handler, department, maker, form,
// account ('1' when it has none), paid amount, balance, warehouses, card and
// project. Its id is one above the next free id, as the source's own header
// is written after it; `amount` is its je and yhje and the line's amount,
// `memo` the line's remark and `zy` its memo. Returns the new id.
qint64 write_discount_document(const QVariantMap& source, double amount, const QString& memo, const QString& zy);

}  // namespace shell
