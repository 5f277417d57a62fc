#pragma once
// The batch actions on a posted goods line of a purchase return (kind 2), a
// sales bill (4), a sales return (5), a retail bill (7) or a retail return
// (8) whose goods are costed by specific batch (指定批次法), shared by the
// purchase-return price differences and the cost of sales:
//  - 调整批次成本 moves the line onto another batch of its warehouse: the
//    line's quantity goes back into its old batch at its old cost and leaves
//    the chosen one at that batch's cost (a return to stock, kinds 5 and 8,
//    the other way round), and the line takes the chosen batch's number,
//    production date and cost; the postings and the line's update are one
//    transaction. The warehouse's and the goods' quantities stay; the stock
//    value changes by the difference of the two costs. The return to the
//    old batch takes back what the line's posting moved, by the rule it
//    was posted under; the line is then posted at cost (ValueRule).
//  - 拆分数量 splits the line in two through Tcfdj, so that the parts can
//    then be moved apart.
// The warehouse is the one the line was posted in (posted_warehouse).
#include <QDate>
#include <QString>

#include "shell/engine/posting.h"

namespace shell {

struct BatchLine {
  int kind = 0;
  qint64 id = 0;
  int hh = 0;
  QString spbm;
  QString spmc;
  QString cbsf;  // the goods' cost method
  QString ckbm;  // the warehouse the line moved its stock in
  double sl = 0;
  double cbjj = 0;
  QString ph;
  QDate scrq;             // invalid: none
  bool reversed = false;  // the document is reversed, or is a reversal copy
  bool deferred = false;  // a sales bill whose goods leave through a product issue
  ValueRule rule = ValueRule::AtCost;  // how its posting moved the stock value
};

// The line of a posted document; false when there is none. Throws db::DbError.
bool read_batch_line(int kind, qint64 id, int hh, BatchLine& out);

// The line as it stands now, read inside the caller's transaction after the
// header lock it takes (the first lock of every write of the books): another
// workstation may have reversed the document or changed the line since it was
// shown. Throws db::DbError with the message to show when the document is
// gone (kDocumentGone), the line is gone or changed (kBatchLineChanged: its goods, quantity, cost, batch or
// warehouse are not those of `shown`), or its document is reversed
// ("不处理已红冲单据。") or issues through a product issue.
BatchLine batch_line_under_lock(const BatchLine& shown);
extern const QString kBatchLineChanged;  // "单据已经被修改，请重新打开。  "

// The batch a line is moved onto.
struct BatchTarget {
  double cost = 0;
  QString ph;
  QDate scrq;  // invalid: none
};

// The stock of both batches and the line, in one transaction. False, with
// nothing written, when a posting is refused for stock (the caller says the
// goods code followed by "商品库存数量不够。"). Throws db::DbError, with
// nothing written, on any other failure, with the message to show when the
// line changed meanwhile (batch_line_under_lock).
bool move_line_batch(const BatchLine& line, const BatchTarget& to);

// What 调整批次成本 did: whether the line moved, and its cost amount before
// and after (the quantity times each cost, at cents).
struct BatchAdjusted {
  bool moved = false;
  double oldAmount = 0;
  double newAmount = 0;
};

// 调整批次成本 on a line as the windows run it: refused with
// "不处理已红冲单据。" on a reversed document, "不处理由产品出库单出库的单据。"
// on a sales bill whose goods leave through a product issue, and
// "只调整指定批次法核算的商品成本。" for other goods; then the batch picker over
// the line's warehouse ("pcmx"), before any transaction; then the move, and
// the goods code followed by "商品库存数量不够。" when it is refused. A
// database error rolls back whole and is shown.
BatchAdjusted adjust_line_batch(int kind, qint64 id, int hh);

// 拆分数量 on a line: refused as 调整批次成本 is, with
// "只拆分指定批次法核算的商品数量。" for other goods; otherwise Tcfdj over
// the line. True when the line was split.
bool split_batch_line(int kind, qint64 id, int hh);

}  // namespace shell
