#pragma once
// The counter settings of one operator: a row of `xtpz` of their own, keyed
// by `czyid`, beside the system row 1.
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace sales {

// The `id` of the operator's counter row, created with the defaults when the
// operator has none. The new row's id is taken under the table's write lock,
// so workstations creating rows at the same moment get different ids, and
// it is never 1, the system row. Throws db::DbError.
qint64 ensure_counter_row(db::Connection& c, qint64 czyid);

// What the counters read of the row when they are shown.
struct CounterSettings {
  bool found = false;
  // Rights: date, partner, warehouse, discount, cash account, line grid.
  bool xgrq = false, xgdw = false, xgck = false, xgzk = false, xgzh = false, jrbbj = false;
  QString dwbm, ckbm, zhbm;  // default partner, warehouse and cash account
  QString dz, dh;            // address and telephone printed on the receipt
};

// The operator's row. An operator without one has every right off and the
// system row's default partner, warehouse and cash account; `found` is false
// then.
CounterSettings read_counter_settings(db::Connection& c, qint64 czyid);

}  // namespace sales
