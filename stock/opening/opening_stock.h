#pragma once
// Writing opening stock before the books are opened: the opening quantity of
// one goods item in one warehouse (goods costed by moving average) and the
// opening batches (goods costed by specific batch). Each write moves the
// present stock by the same difference, so that until the books are opened
// the present stock equals the opening stock: the stock row of the warehouse
// (`sptz.qcsl`, `sptz.sl`), the warehouse's running total `ckbm.kczl`, the
// goods' opening totals (`qckcsl`, `qckcje`, `qccbjj`) and present totals
// (`kcsl`, `kcje`, `cbjj`), and the operator's typed opening serial numbers.
//
// Each function is one transaction on the connection; it reads the stored
// values under the write lock, so two workstations never lose each other's
// change. Each writes only while the books are not opened, read again
// under the settings lock (shell::lock_openings), and only values every
// save would write (shell::check_written): otherwise it writes nothing and
// gives the refusal's message. Database errors throw db::DbError after the
// rollback.
#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace stock {

// The stored stock row of a warehouse and goods (0 and 0 when there is none).
struct StockRow {
  double qcsl = 0;
  double sl = 0;
};
StockRow read_stock_row(db::Connection& c, const QString& ckbm, const QString& spbm);

// Opening quantity q at unit cost `cost` of goods in a warehouse. With
// `serials` the operator's typed opening numbers of the goods (role 6) become
// opening stock of the warehouse (role 5, tag -1).
struct OpeningRow {
  QString ckbm;
  QString spbm;
  double qty = 0;
  double cost = 0;
  bool serials = false;
};
// The refusal's message; empty when written.
QString save_opening_row(db::Connection& c, const OpeningRow& row, const QString& operatorId);

// One opening batch: a new one (id 0) or a stored one.
struct OpeningBatch {
  qint64 id = 0;
  QString ckbm;
  QString spbm;
  QString ph;
  QDate scrq;  // invalid: no production date
  double qty = 0;
  double cost = 0;
};
struct StoredBatch {
  bool found = false;
  double qcsl = 0;
  double sl = 0;
  double jj = 0;
  bool used = false;  // gzbz: a posting has moved it
};
StoredBatch read_batch(db::Connection& c, qint64 id);
// Another batch of the warehouse and goods with the same cost, number and date.
bool batch_taken(db::Connection& c, const OpeningBatch& b);
// Why a batch is not written, besides the refusals of every opening write:
// another batch has the same cost, number and date (batch_taken); the change
// would take the batch's present quantity below 0.
extern const QString kBatchTaken;       // "错误信息，同样的批次已经存在。"
extern const QString kBatchBelowStock;  // "批次库存数量不能为负值。"
// Writes the batch (appending a new one) and moves the stock row and the
// totals by its change; returns the batch's id. With `serials`, as above.
// The refusals are read under the write lock; a refused batch writes nothing
// and returns 0 with the message in `refused`.
qint64 save_opening_batch(db::Connection& c, const OpeningBatch& b, bool serials, const QString& operatorId,
                          QString* refused = nullptr);
// Deletes a batch and takes its opening quantity and value off the stock row
// and the totals. False, nothing written, when the batch is gone or used
// (`refused` empty) or when refused (its message).
bool delete_opening_batch(db::Connection& c, qint64 id, QString* refused = nullptr);

// Whether the goods' stock is kept by serial number (spbm.isusesn).
bool goods_use_serials(db::Connection& c, const QString& spbm);
// Drops the operator's opening serial numbers of the goods typed and not saved.
void forget_typed_serials(db::Connection& c, const QString& spbm, const QString& operatorId);

// What the list shows of the goods after a write: the opening quantity of the
// warehouse and the goods' opening unit cost.
struct OpeningShown {
  double qty = 0;
  double cost = 0;
};
OpeningShown read_opening_shown(db::Connection& c, const QString& ckbm, const QString& spbm);

}  // namespace stock
