#pragma once
// Posting a bill of the retail counter (kind 7) or of the retail return
// counter (kind 8), and putting a retail bill aside and taking it back. The
// counter hands over its header (prindx columns) and grid lines (lsd
// columns, plus spmc) as the sales bill does. Each posting, hold and recall is
// one transaction on the account-set connection that any refusal or database
// error rolls back whole; the cost prompt comes before it.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "sales/bill/bill_save.h"

namespace sales {

inline constexpr int kRetailKind = 7;
inline constexpr int kRetailReturnKind = 8;

// The posting checks of the counters, in their order. When they pass, the
// goods lines are numbered 1..n (hh), header je is the sum of their zkje (a
// return is valued as the bill it mirrors), ye is 0 and sfje the amount due
// or paid back: the lines' hsje at two places, not what the customer
// tendered.
std::optional<CheckFailure> check_retail(Bill& b, int kind);

// Lines of a retail bill whose cost is 0 get one typed by the cashier
// ("商品 … 均价为0,请输入均价"), before the posting's transaction. A cost left at
// 0 refuses the whole posting: the message "商品 … 没有库存均价" is returned.
std::optional<QString> ask_missing_costs(Bill& b);

// Posts the checked bill of `kind` (7 retail, 8 retail return): stock out
// (in), serial numbers sold (serials::Outgoing; returned), the cash account,
// the member card, then the header and lines. On success the header carries its id and number.
SaveResult save_retail(Bill& b, int kind);

// A held bill in the recall list: id 0 for none. Held bills take the
// largest id + 1, so the id of one recalled or deleted is given to the next
// held; with it the list reads the hold's own mark (gdbs, unique to each
// hold), and a recall or delete acts only on the held bill that carries
// both: a list read before finds a bill recalled since gone, whatever took
// its id, and the date, number, partner and memo it shows may all repeat.
struct HeldBill {
  qint64 id = 0;
  QString gdbs;
  QString rq, djbh, dwmc, zy;
};

// Puts the bill aside under the operator's name (zdr): its header and the
// lines with goods. False, with nothing stored and the reason in `refused`,
// when the save checks refuse it or the database fails.
bool hold_bill(const Bill& b, QString* refused = nullptr);
// The operator's held bills in the order they were held.
QList<HeldBill> held_bills(const QString& zdr);
// The held bill the list showed, as it was stored: the header columns a
// recall copies back and its lines; empty header when it is gone.
Bill read_held(const HeldBill& shown);
// Removes the held bill the list showed: true only when exactly that held
// bill went (a recall on another workstation took it first, or a bill held
// since carries its id: false, nothing removed).
bool drop_held(const HeldBill& shown);

}  // namespace sales
