/*
 * Posts one goods line through the raw session: it reads the goods and warehouse stock, updates or
 * inserts the batch when the goods are costed by batch, then the warehouse stock, the warehouse
 * total, and last the goods' own quantity, value and unit cost. The statements bind by position,
 * so the order of values in raw_line has to follow the marks in each text.
 */
#pragma once
// The raw-driver side of the posting benchmarks: the statements the shared
// stock postings run for one line, with the same decisions.
#include <QString>

#include "bench/support/documents.h"
#include "bench/support/raw.h"
#include "platform/text/numfmt.h"
#include "shell/engine/posting.h"

namespace bench {

// The statements of the shared postings, run with the same decisions.
const char* const kReadForReceipt =
    "select s.cbsf,s.kcsl,(select sl from sptz where ckbm=? and spbm=?),s.isusesn,"
    "(select b.kcsx-b.kczl from ckbm b where b.ckbm=? and b.kcsx is not null)"
    " from spbm s where s.spbm=?";
// The columns are in the same order as in kReadForReceipt, so raw_line can use the same indexes
// for both.
const char* const kReadForIssue =
    "select s.cbsf,s.kcsl,(select sl from sptz where ckbm=? and spbm=?),s.isusesn from spbm s where s.spbm=?";
const char* const kBatchRead = "select sl from sppctz where ckbm=? and spbm=? and jj=? and ph=? and scrq=?";
// A comparison with null is never true in SQL, so a batch without a date needs its own text, with
// one mark fewer.
const char* const kBatchReadUndated =
    "select sl from sppctz where ckbm=? and spbm=? and jj=? and ph=? and scrq is null";
const char* const kBatchUpdate =
    "update sppctz set gzbz=1,sl=sl+? where ckbm=? and spbm=? and jj=? and ph=? and scrq=?";
const char* const kBatchUpdateUndated =
    "update sppctz set gzbz=1,sl=sl+? where ckbm=? and spbm=? and jj=? and ph=? and scrq is null";
const char* const kBatchInsert = "insert into sppctz (ckbm,spbm,sl,jj,ph,scrq) values (?,?,?,?,?,?)";
const char* const kWarehouseInsert = "insert into sptz (ckbm,spbm,sl) values (?,?,?)";
const char* const kWarehouseUpdate = "update sptz set sl=sl+? where ckbm=? and spbm=?";
const char* const kWarehouseTotal = "update ckbm set kczl=kczl+? where ckbm=?";
// The right-hand sides see the values before the update, so cbjj adds the changes again. With 10
// in stock worth 20, a receipt of 5 at 5 gives 45 / 15, a cost of 3.
const char* const kGoodsAverage =
    "update spbm set gzbz=1,kcsl=kcsl+?,kcje=kcje+?,"
    "cbjj=case when round(kcje+?,6)=0 then 0 else round((kcje+?)/(kcsl+?),6) end where spbm=?";
// For a receipt that brings the quantity to zero, where the average would divide by zero: the
// receipt's own cost is taken.
const char* const kGoodsCostOfReceipt =
    "update spbm set gzbz=1,kcsl=kcsl+?,kcje=kcje+?,"
    "cbjj=case when round(kcje+?,6)=0 then 0 else cast(? as double precision) end where spbm=?";
const char* const kGoodsCostKept =
    "update spbm set gzbz=1,kcsl=kcsl+?,kcje=kcje+?,"
    "cbjj=case when round(kcje+?,6)=0 then 0 else cbjj end where spbm=?";

inline void raw_line(Raw& r, const Line& l, bool receive, const QString& wh = "W1") {
  const double qty = l.qty;
  const double delta = receive ? qty : -qty;
  Row row;
  // The goods must exist, since the columns are read below whether or not a row came back.
  if (receive) r.run(kReadForReceipt, {wh, l.spbm, wh, l.spbm}, &row);
  else r.run(kReadForIssue, {wh, l.spbm, l.spbm}, &row);
  const bool byBatch = row.text[0] == kCostByBatch.toUtf8();
  const double kcsl = row.num[1];
  // The sub-select gives null when the warehouse has no row for the goods.
  const bool warehouseFound = !row.null[2];
  const QString date = l.scrq.isValid() ? l.scrq.toString("yyyy-MM-dd") + " 00:00:00" : QString();
  if (byBatch) {
    Params key{wh, l.spbm, l.cost, l.ph};
    if (l.scrq.isValid()) key.emplace_back(date);
    Row b;
    const bool found = r.run(l.scrq.isValid() ? kBatchRead : kBatchReadUndated, key, &b);
    if (found) {
      // The change goes first because sl=sl+? stands before the key in the text.
      Params v{delta};
      v.insert(v.end(), key.begin(), key.end());
      r.run(l.scrq.isValid() ? kBatchUpdate : kBatchUpdateUndated, v, nullptr);
    } else {
      r.run(kBatchInsert, {wh, l.spbm, delta, l.cost, l.ph, l.scrq.isValid() ? Param(date) : Param()}, nullptr);
    }
  }
  if (warehouseFound) r.run(kWarehouseUpdate, {delta, wh, l.spbm}, nullptr);
  else r.run(kWarehouseInsert, {wh, l.spbm, delta}, nullptr);
  r.run(kWarehouseTotal, {delta, wh}, nullptr);
  const double amount = text::round_to(l.cost * l.qty, 4);
  const double valueDelta = receive ? amount : -amount;
  // Tested on the quantity read before the update: stock of -5 and a receipt of 5 come to zero, so
  // the average is not used.
  if (!is_zero6(kcsl + delta))
    r.run(kGoodsAverage, {delta, valueDelta, valueDelta, valueDelta, delta, l.spbm}, nullptr);
  else if (receive)
    r.run(kGoodsCostOfReceipt, {delta, valueDelta, valueDelta, l.cost, l.spbm}, nullptr);
  else
    r.run(kGoodsCostKept, {delta, valueDelta, valueDelta, l.spbm}, nullptr);
}

}  // namespace bench
