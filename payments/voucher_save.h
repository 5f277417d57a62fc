#pragma once
// Saving the money documents and undoing them: the payment and receipt
// vouchers with their settlement lines, and the cash transfer. The windows
// hand over what they hold (the header's prindx columns by lower-case name,
// the lines in list order); each save, reselection and reversal is one
// transaction on the account-set connection that any database error rolls
// back whole. A failed save leaves the header as it was before the attempt,
// so a retry never takes the discount off twice.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "payments/settlement.h"
#include "shell/engine/doc_rows.h"

namespace payments {

// A refused check names the header field the focus goes to ("djbh", "rq", a
// picker's column, "sfje", "je").
using shell::CheckFailure;
using shell::ReversalResult;
using shell::SaveResult;

// What every money document checks first, in this order: its number, then
// its date against the opening of the books and the last month end.
std::optional<CheckFailure> check_number_and_date(const QVariantMap& header);
extern const QString kNoDepartment;  // "部门不能为空。  "
extern const QString kNoHandler;     // "经手人不能为空。  "
// Blank text becomes null.
void null_when_empty(QVariantMap& header, const char* key);

// The red reversal frame of a money document of kind djlx: under the lock the
// document is marked reversed (unless it was meanwhile, or is a reversal
// copy), `undo` puts back what it posted (and may write the copy's lines), and
// the copy is written: dated login_date, the `copied` columns as they were,
// the `negated` ones with their sign changed, "（红字反冲）", this operator.
ReversalResult run_reversal(int djlx, qint64 id, const QStringList& negated, const QStringList& copied,
                            const std::function<void(const QVariantMap& doc, const QVariantMap& copy)>& undo);

// One settlement line: the document it settles (0: none), that document's
// kind, the amount as shown (a return negative) and the document's open
// balance as the window read it (shown the same way).
struct SettledLine {
  int hh = 0;
  qint64 djid = 0;
  int djlx = 0;
  double jsje = 0;
  double ye = 0;
};

struct Voucher {
  QVariantMap header;  // sfje and yhje as typed: the payment and the discount
  QList<SettledLine> lines;
};

// The checks of a payment or receipt voucher, in their order. When all pass,
// an empty handler and department (and on receipts the account) become null.
std::optional<CheckFailure> check_voucher(const VoucherKind& kind, QVariantMap& header);

// The voucher's save: id and number under the lock; je = sfje = payment less
// discount, yhje = the discount; every line that settles something lowers its
// document's open balance; the partner's balance and the account move by the
// stored payment; a discount above 0 is booked as an expense document; then
// the header and the lines that settle something are written.
// Under the lock every document a line settles is read again: one settled
// meanwhile by another workstation (its balance no longer the one the window
// read), reversed or gone refuses the save with kBalanceChanged, and the
// window lists the open documents again. What one voucher settles is not
// bounded by the balances.
SaveResult save_voucher(const VoucherKind& kind, Voucher& v);
extern const QString kBalanceChanged;  // "单据余额已经被修改，请重新结算。  "

// 重选单据: the saved lines of voucher `id` give their documents back what
// they settled and are deleted, in one transaction of their own under the
// lock of the save that follows. Refused with kBalanceChanged, nothing
// written, when under the lock the voucher is reversed or gone, or its
// stored lines are no longer `shown` (the lines the window shows: another
// workstation released or allocated it meanwhile); a database error gives
// kSaveFailed.
SaveResult release_settlement(const VoucherKind& kind, qint64 id, const QList<SettledLine>& shown);
// The new allocation after 重选单据 (save_data_xg): under the lock of a save,
// the lines that settle something are written under `id` and lower their
// documents' balances. Refused with kBalanceChanged, nothing written, when
// under the lock the voucher is reversed or gone, holds lines again (another
// workstation's allocation), or a document's balance is not the one the
// window read.
SaveResult save_settlement(const VoucherKind& kind, qint64 id, const QList<SettledLine>& lines);

// Red reversal of voucher `id`: the settled documents are open again by what
// it settled, its lines go, the partner's balance and the account are put
// back by the stored payment, and a negated copy without lines is added. The
// discount document stays.
ReversalResult reverse_voucher(const VoucherKind& kind, qint64 id);

// The cash transfer (kind 23): header only, from account xjyhbm to ckbm2.
// `from_name` and `to_name` are the names the two account fields show.
std::optional<CheckFailure> check_transfer(QVariantMap& header, const QString& from_name, const QString& to_name);
SaveResult save_transfer(QVariantMap& header);
ReversalResult reverse_transfer(qint64 id);

}  // namespace payments
