#pragma once
// The six kinds of the requisition family on the stock document window: one
// DocSpec row each (title, serial word, serial direction, role and tags,
// printed title, the header with its warehouse label), all on the column layout of kind 9 and
// printed with the key "lld".
//
//   kind  title       stock  serial word  role  tags (in stock / opening)
//   9     领料单       out    lld          3     6 / -7
//   10    退料单       in     tld          2     -
//   11    产成品入库   in     cprkd        2     -
//   40    产成品出库   out    cprcd        3     9 / -12
//   12    报损单       out    bsd          19    4 / -9
//   13    报溢单       in     byd          2     5 / -10, unused: it only brings numbers in
//
// The transfer pair on the layout of kind 14, each line issued at its present
// cost cbjj and received at its new cost dj:
//   14    存货移库     from ckbm into ckbm2, serial word chykd, role 18, print key chyk
//   15    存货调价     ckbm into itself, no serial numbers, print key chtj
// and the assembly (16, 组装拆卸单, layout 16, print key zzcx).
#include <QList>
#include <QString>

#include "shell/frame/doc_window.h"

namespace stock {

const QList<const shell::DocSpec*>& stock_doc_specs();
// Kinds 11 and 40 as the review of pending documents shows them: the
// requisition family's rows with the review's buttons, centred, browsing
// every document of the kind.
const QList<const shell::DocSpec*>& review_doc_specs();
// Kinds 14 and 15.
const QList<const shell::DocSpec*>& transfer_doc_specs();
// Kind 16: its serial words are per grid ("zzcxd_out", "zzcxd_in"), none at
// show; consumed numbers get role-3 copies and the tags -11 / -2.
const shell::DocSpec& assembly_doc_spec();
// Goods borrowed from and lent to partners, on the column layout of kind 17,
// printed with the key "jjjc":
//
//   kind  title       stock  serial word  role  tags (in stock / opening)  partner ledger
//   17    借进单       in     jjd          2     -                          jjsptz grows
//   18    借进还出单   out    jjhcd        3     -11 / -2                   jjsptz shrinks
//   19    借出单       out    jcd          3     -11 / -2                   jcsptz grows
//   20    借出还入单   in     jchrd        2     -                          jcsptz shrinks
const QList<const shell::DocSpec*>& borrow_lend_specs();
// nullptr for a kind outside the families.
const shell::DocSpec* stock_doc_spec(int djlx);

// The partner ledger a kind moves besides stock: "jj" borrowed in, "jc" lent
// out; empty for the requisition family.
struct PartnerLedger {
  QString kind;
  bool grows = false;
};
PartnerLedger partner_ledger(int djlx);

// Goods leave the warehouse (kinds 9, 12, 40); the others bring them in.
inline bool issues_goods(const shell::DocSpec& s) { return s.serial_out; }
// A transfer kind: issued at cbjj out of ckbm, received at dj into ckbm2.
inline bool is_transfer(int djlx) { return djlx == 14 || djlx == 15; }
// The assembly: consumed lines (rkckbz "0") out of ckbm, produced lines
// ("1") into ckbm2, each at its own cost dj.
inline bool is_assembly(int djlx) { return djlx == 16; }
inline bool two_warehouses(int djlx) { return is_transfer(djlx) || is_assembly(djlx); }
// The requisition and its return carry a project.
inline bool has_project(int djlx) { return djlx == 9 || djlx == 10; }
// The line's unit cost is not the user's to change: the requisition's and
// its return's (the moving average, or the batch's), the transfer's (its
// present cost), the borrowing and lending kinds' (their cost rules) and an
// assembly's consumed line's. The windows show it read-only, and a save
// posts it, or the cost its posting finds, whatever its sign.
bool price_given(int djlx, bool consumed_line = false);
// How a new line is priced.
// PartnerLedger: the unit cost of the partner's balance in the kind's ledger.
enum class NewLinePrice { Cost, AverageCost, PurchasePrice, PartnerLedger, None };
NewLinePrice new_line_price(int djlx);

}  // namespace stock
