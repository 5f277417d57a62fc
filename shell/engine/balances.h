#pragma once
// Running balances that document saves move besides stock: cash and bank
// accounts, partners' receivables and payables, goods borrowed in (`jjsptz`)
// and lent out (`jcsptz`), and goods out on consignment (`wtdxtz`).
//
// Like the stock postings they run on the account-set connection inside the
// caller's save transaction, never begin or end one, and throw db::DbError
// when called outside one. The goods ledgers never go below zero (KG10 plays
// no part): a refusal returns false with nothing written by that call. Their
// cost and consignment amounts are kept to 2 decimals. The goods code "0" is
// accepted with no effect.
#include <QString>

// Adds a signed amount to the account's balance `qmye`. Always true; an
// unknown account changes nothing.
bool post_cash_balance(const QString& account, double amount);
// kind "ys" adds to the receivable `qmys`, "yf" to the payable `qmyf`. Always
// true; an unknown partner or kind changes nothing.
bool post_partner_balance(const QString& partner, const QString& kind, double amount);

// kind "jj": the borrowed-in ledger `jjsptz`; any other text the lent-out
// ledger `jcsptz`. In adds qty at the unit cost, out takes it away.
bool post_borrow_lend_in(const QString& spbm, const QString& dwbm, const QString& kind, double qty,
                         double cost);
bool post_borrow_lend_out(const QString& spbm, const QString& dwbm, const QString& kind, double qty,
                          double cost);
// The ledger's unit cost `cbjj`; 0 when there is no row.
double read_borrow_lend_cost(const QString& spbm, const QString& dwbm, const QString& kind);

// In adds qty with its cost amount and consignment amount; out takes them away.
bool post_consign_in(const QString& spbm, const QString& dwbm, double qty, double cost_amount,
                     double consign_amount);
bool post_consign_out(const QString& spbm, const QString& dwbm, double qty, double cost_amount,
                      double consign_amount);
// The unit cost `cbjj` (0 when there is no row); result_price := the unit
// consignment price `dxjj` (0 when there is no row).
double read_consign_cost(const QString& spbm, const QString& dwbm);
