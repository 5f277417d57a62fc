#pragma once
// Stock postings: every movement of goods into or out of a warehouse keeps the
// batch ledger `sppctz` (goods costed "指定批次法" only), the warehouse ledger
// `sptz` with the warehouse's running total `ckbm.kczl`, and the goods totals
// of `spbm` (kcsl, kcje and the moving-average cost cbjj) in step.
//
// They run on the account-set connection inside the caller's save transaction
// and never begin, commit or roll back; called outside a transaction they throw
// db::DbError. False means refused for stock: nothing was written by that call,
// and the caller rolls back and says "商品库存数量不够。". Database errors, an
// unknown goods code and null columns throw db::DbError.
//
// Arguments: goods code, warehouse code, batch number (may be empty), quantity
// (normally positive), unit cost (the cost at which the goods enter or leave
// the books, and the batch's cost key), production date (null for none). The
// goods code "0" is accepted with no effect. Negative stock in warehouses and
// batches is allowed only with sys_config.KG[10]; a batch that does not exist
// never receives a negative quantity.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
}

// Cost method of goods kept in batches (spbm.cbsf).
inline const QString kCostByBatch = QStringLiteral("指定批次法");

// What a posting read of the goods before it wrote, handed to a save that
// would otherwise read it again for every line: the warehouse's stock of the
// goods before the movement (0 when it had none) and whether the goods carry
// serial numbers (spbm.isusesn).
struct StockFound {
  double warehouseBefore = 0;
  bool serials = false;
};

// How a posting moves the goods value (spbm.kcje). Every posting moves it
// by the unit cost times the quantity, a receipt up and an issue down, a
// negative cost included: an issue at -4 raises it by 4 a unit (AtCost).
// Lines issued before that took a negative unit cost out by its absolute
// amount, lowering the value as a positive cost would; each such line is
// marked (kAbsoluteIssue 1, set when a set of that time is upgraded), and
// what takes it back, a reversal or the return to its old batch when its
// batch changes, moves the value by the absolute amount the other way
// (Absolute), so that exactly what the line moved is undone.
enum class ValueRule { AtCost, Absolute };
// The goods-line column that marks a line issued by the absolute amount; a
// reversal copy keeps its original's mark, a split line's parts keep it,
// and a change of batch clears it (the line is then posted at cost).
inline const char* const kAbsoluteIssue = "jdzbz";
// The rule a saved line's issue was posted under, by its mark (the line
// as read, or the mark's value).
ValueRule value_rule(const QVariantMap& line);
ValueRule value_rule(const QVariant& mark);

bool post_stock_in(const QString& spbm, const QString& ckbm, const QString& ph, double sl,
                   double cost, const QDate& scrq, StockFound* found = nullptr,
                   ValueRule rule = ValueRule::AtCost);
bool post_stock_out(const QString& spbm, const QString& ckbm, const QString& ph, double sl,
                    double cost, const QDate& scrq, StockFound* found = nullptr,
                    ValueRule rule = ValueRule::AtCost);
// The outgoing posting of a sales bill, a retail bill, a consignment
// dispatch, a requisition, a lend, the issuing side of a transfer and of a
// price adjustment and the consumed lines of an assembly. Goods costed by
// moving average leave at spbm.cbjj as this call reads it, under the
// caller's header lock, whatever the line showed when it was typed (another
// workstation may have received or issued since), an average of 0 included;
// goods kept in batches leave at the line's cost (their batch's key). With
// `Given` the line's cost stands whatever the average: a cost typed because
// the goods had none, or one the same save read before. With
// `AverageOrRefuse` (the bills, which ask for a cost the goods lack before
// their transaction) an average of 0 refuses with `no_cost` ("商品 … 没有库存
// 均价"), nothing written; `posted` false with no_cost empty is the refusal
// for stock. The caller stores `cost` on the line.
enum class IssueCost { Average, AverageOrRefuse, Given };
struct Issued {
  bool posted = false;
  QString no_cost;
  double cost = 0;
  bool averaged = false;  // the cost is the average read (not a batch's or one given)
};
Issued post_issue(const QString& spbm, const QString& ckbm, const QString& ph, double sl, double line_cost,
                  IssueCost how, const QDate& scrq, StockFound* found = nullptr);
// The cost an issue that waits (a bill's pending product issue, posted at
// the cost its line stores) leaves at, decided as post_issue decides it,
// under the caller's header lock, with nothing moved: `posted` false (with
// no_cost) only when `AverageOrRefuse` finds an average of 0.
Issued issue_cost(const QString& spbm, double line_cost, IssueCost how);
// How a bill line leaves: at a cost typed for goods without one (other than
// 0), else at the average, refused at 0.
IssueCost bill_issue_cost(const QVariantMap& line, double line_cost);
// "商品 " + name + " 没有库存均价".
QString no_average_cost(const QString& name);
// The line key a window sets when the user typed a cost for goods that had
// none (not a column).
inline const char* const kCostTyped = "cost_typed";

// The warehouse a saved goods line was posted in, where its reversal and a
// change of its batch post it again: the one its save recorded (gzckbm); on
// a line saved before lines recorded it, its own ckbm when it names one,
// else `header_warehouse`. The multi-warehouse switches as they stand now
// never decide it.
QString posted_warehouse(const QVariantMap& line, const QString& header_warehouse);
// The same as an SQL expression over the line alias `line` of `table` and
// the header's warehouse expression.
QString posted_warehouse_sql(const QString& table, const QString& line, const QString& header_warehouse);

// A retail sale that takes its warehouse's stock of the goods below zero
// sets the goods value (spbm.kcje) to 0 after its issue, the average left as
// it was. The value it found there is written off: the sale keeps it on its
// line (kWrittenOff), and its reversal takes exactly that back after putting
// the quantity back, so that the sale and its reversal leave the value where
// the other movements alone leave it. Returns the value written off.
double write_off_goods_value(const QString& spbm);
// Takes back a value a sale's reset wrote off: the goods value rises by
// `written_off` and the average follows as a posting's does (the value over
// the quantity, kept when no stock is left, 0 when the value is).
void take_back_written_off(const QString& spbm, double written_off);
// The retail line column that keeps what its sale's reset wrote off (0 for
// a line that reset nothing; null on lines saved before it was kept, whose
// reversal takes nothing back). A reversal copy keeps it negated.
inline const char* const kWrittenOff = "qlje";

// Whether post_stock_out with the same arguments would pass its stock tests;
// writes nothing and needs no transaction.
bool check_stock_out(const QString& spbm, const QString& ckbm, const QString& ph, double sl,
                     double cost, const QDate& scrq);

// Sets every warehouse's running total of stock (ckbm.kczl, which the capacity
// test reads) to the sum of its sptz rows. The postings keep it as they go;
// a step that rewrites sptz rows by other statements (clearing the account
// set, opening stock, restoring a backup, whose totals may be of an older
// version or not agree with its rows) calls this in its transaction afterwards.
void recount_warehouse_stock(db::Connection& c);

// A quantity, unit cost or signed amount as the postings store it: its decimal
// text at 15 significant digits, read back.
double as_written(double value);
// Sign tests on the value rounded to 6 decimals (text::round6); values well
// away from zero are decided without formatting, which every line would
// otherwise pay several times.
bool below_zero6(double value);
bool is_zero6(double value);
// Throws db::DbError unless the account-set connection is inside a transaction.
void require_transaction(const char* function);
