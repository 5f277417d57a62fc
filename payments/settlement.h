#pragma once
// Settling open documents with a payment (kind 3) or a receipt (kind 6):
// which documents a voucher settles, how an amount is spread over them, and
// the voucher kinds' differences.
#include <QVector>

#include <optional>

#include "shell/frame/settlement_lines.h"

namespace payments {

// What differs between the payment and the receipt voucher.
struct VoucherKind {
  int djlx;                // 3, 6
  const char* window;      // Tfkd, Tskd
  const char* line_table;  // fkd, skd
  const char* print_key;
  QVector<int> settles;    // the kinds of open documents it settles
  int return_kind;         // shown negative, its balance written with the sign changed
  const char* balance;     // post_partner_balance kind: "yf" payable, "ys" receivable
  int cash_sign;           // the account: -1 the money leaves it, +1 it arrives
  int discount_sign;       // the discount document's amount per unit of discount
};
const VoucherKind& payment_voucher();
const VoucherKind& receipt_voucher();
const VoucherKind* find_voucher(int djlx);

// The partner's posted, unreversed documents of the voucher's kinds that are
// still open (ye not 0), oldest first, as prindx holds them.
QVector<shell::OpenDocument> open_items(const VoucherKind& kind, const QString& dwbm);

// Automatic allocation. `ye` holds the balance shown on each line (a return
// negative), nothing for a line without a document; the pool is the payment
// plus the discount. Returns the settlement amount of each line (0 on an
// empty line) and what is left of the pool:
//  1. every return is used in full and adds to the pool;
//  2. documents with a positive balance are paid in list order while the
//     pool lasts;
//  3. a pool still left gives returns back, in list order: a return larger
//     than the rest is used only in part, a smaller one is released.
struct Allocation {
  QVector<double> jsje;
  double left = 0;
};
Allocation allocate(const QVector<std::optional<double>>& ye, double payment, double discount);

}  // namespace payments
