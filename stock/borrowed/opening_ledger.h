#pragma once
// Opening balances of goods held at partners: lent out (jcsptz), borrowed in
// (jjsptz) and out on consignment (wtdxtz). One row per partner and goods keeps
// the opening values (qc…) beside the running ones that the documents move.
// Entering an opening value sets the running value with it while no document
// has touched the row, and shifts the running value by the change once one
// has, so the movements since the opening stay as they are.
#include <QString>
#include <QVector>

#include <optional>

namespace db {
class Connection;
}

namespace stock {

// A unit value and the amount it gives with the quantity, opening and running
// columns: cost (qccbjj, qccbje; cbjj, cbje) and, for consigned goods, the
// consignment price (qcdxjj, qcdxje; dxjj, dxje).
struct PricedAmount {
  const char* price;        // opening unit value column
  const char* amount;       // opening amount column
  const char* runPrice;     // running unit value column
  const char* runAmount;    // running amount column
  const char* priceLabel;   // caption of the unit value box
  const char* amountLabel;  // caption of the amount box
  const char* zeroQuestion;  // asked when a quantity has no unit value
};

struct OpeningLedger {
  const char* table;
  const char* qtyLabel;
  // Asked when the change of an opening quantity takes the running quantity
  // below 0.
  const char* negativeQuestion;
  QVector<PricedAmount> amounts;  // cost first
};

const OpeningLedger& lent_ledger();       // jcsptz
const OpeningLedger& borrowed_ledger();   // jjsptz
const OpeningLedger& consigned_ledger();  // wtdxtz

enum class BalanceState { New, Unposted, Posted };

// One ledger row as stored (all zero and New when there is none).
struct Balance {
  BalanceState state = BalanceState::New;
  double qcsl = 0, sl = 0;
  QVector<double> price, amount;        // opening, per PricedAmount
  QVector<double> runPrice, runAmount;  // running, per PricedAmount
};

Balance read_balance(db::Connection& c, const OpeningLedger& l, const QString& dwbm, const QString& spbm);

// The opening quantity and unit values a user entered; the amounts are
// quantity × unit value rounded to cents.
struct OpeningEntry {
  double qcsl = 0;
  QVector<double> price;
  double amount(int k) const;
};

// Writes the opening values of one partner and goods in one transaction and
// returns the row as written. The row is read again under the table's lock,
// so a posting or an edit made meanwhile on another workstation is shifted,
// not overwritten. Only while the books are not opened (shell::lock_openings)
// and with values every save would write (shell::check_written): otherwise
// nothing is written, none is returned and `refused` holds the message.
// Throws db::DbError (nothing written).
std::optional<Balance> write_opening(db::Connection& c, const OpeningLedger& l, const QString& dwbm,
                                     const QString& spbm, const OpeningEntry& e, QString* refused = nullptr);

// The running quantity after the opening quantity of `b` becomes qcsl.
double shifted_quantity(const Balance& b, double qcsl);

}  // namespace stock
