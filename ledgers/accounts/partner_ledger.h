#pragma once
// The partner ledger's rows (应收应付明细): the posted documents of one
// partner in a period, each with the amount by which it raised and lowered
// what the partner owes (receivable view) or is owed (payable view), and the
// part of it not yet invoiced. Reading and the per-kind rules live here,
// apart from the window, so that they are checked without one.
#include <QDateTime>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

namespace ledgers {

enum class LedgerView { Receivable, Payable };
// Detail (往来明细) leaves out documents settled in full when entered;
// reconciliation (往来对帐) lists every document and lets the user tick them.
enum class LedgerMode { Detail, Reconcile };

struct LedgerRow {
  qint64 id = 0;
  int djlx = 0;
  bool hcbz = false;
  bool hcd = false;
  QDateTime rq;
  QString djbh;
  QString zy;
  double je = 0;
  double sfje = 0;
  double yhje = 0;
  double kpje = 0;
  bool dzbz = false;
  bool storedDzbz = false;  // the tick as read (or last saved)
  double zjje = 0;          // 增加金额
  double jsje = 0;          // 减少金额
  double ysyfye = 0;        // the row's own net effect
  double wkpje = 0;         // 未开票金额
};

// Sets 增加金额, 减少金额, the row's net effect and its not-invoiced amount
// by its kind and the view; false when the mode leaves the row out.
bool apply_ledger_rules(LedgerRow& r, LedgerView view, LedgerMode mode);
// The not-invoiced amount: je − kpje − yhje; 0 for payments and receipts.
double not_invoiced(const LedgerRow& r);

struct LedgerPartner {
  bool found = false;
  QString dwbm;
  QString dwmc;
  double opening = 0;  // the books' opening: qcys − qcyf (receivable) or qcyf − qcys
};
LedgerPartner read_ledger_partner(db::Connection& c, const QString& dwbm, LedgerView view);

// The statement of read_partner_ledger, bound with the partner, the start
// and the day after the end.
QString partner_ledger_statement();

// The documents of the partner dated from `start` to `end` (both included),
// in id order, with the rules applied; throws db::DbError.
QVector<LedgerRow> read_partner_ledger(db::Connection& c, const QString& dwbm, const QDate& start, const QDate& end,
                                       LedgerView view, LedgerMode mode);

// Writes the reconciled tick of every row whose tick differs from the one
// read, and nothing else, in one transaction; the rows then hold their ticks
// as stored. Returns how many were written; throws db::DbError, leaving the
// rows as they were.
int save_reconciled(db::Connection& c, QVector<LedgerRow>& rows);

// The invoiced amount of a document as its invoice records left it.
double read_invoiced(db::Connection& c, qint64 id);

}  // namespace ledgers
