#pragma once
// Goods borrowed from partners ("jj") and lent to them ("jc"): the balance
// table the documents keep per partner and goods, the line tables that raise
// and lower it, and the texts the two windows show for each.
#include <QString>

namespace ledgers {

struct BorrowMode {
  const char* code;          // "jj" / "jc"
  const char* balances;      // jjsptz / jcsptz
  const char* caption;       // of the list
  const char* quantity;      // title of the list's quantity column
  const char* increases;     // line table raising the balance
  int increaseKind;          // its prindx.djlx
  const char* decreases;     // line table lowering it
  int decreaseKind;
  const char* ledgerPrefix;  // the ledger's caption before the period
  const char* word;          // print variable 借进借出
};

// "jj" borrowed in; any other text lent out.
const BorrowMode& borrow_mode(const QString& code);

}  // namespace ledgers
