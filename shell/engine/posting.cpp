#include "shell/engine/posting.h"

#include <charconv>
#include <cmath>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"

namespace {

// What a movement needs to know before it writes, read in one statement: the
// goods' cost method and stock, the warehouse's stock row of the goods (null
// when there is none), whether the goods carry serial numbers and, for
// receipts, the room left in the warehouse (null when it has no capacity),
// from the warehouse's running total.
const QString kReadForReceipt = QStringLiteral(
    "select s.cbsf,s.kcsl,(select sl from sptz where ckbm=? and spbm=?),s.isusesn,"
    "(select b.kcsx-b.kczl from ckbm b where b.ckbm=? and b.kcsx is not null)"
    " from spbm s where s.spbm=?");
const QString kReadForIssue = QStringLiteral(
    "select s.cbsf,s.kcsl,(select sl from sptz where ckbm=? and spbm=?),s.isusesn,s.cbjj,s.spmc from spbm s where s.spbm=?");

// A batch is found by warehouse, goods, its exact unit cost, batch number and
// production date.
const QString kBatchRead = QStringLiteral(
    "select sl from sppctz where ckbm=? and spbm=? and jj=? and ph=? and scrq=?");
const QString kBatchReadUndated = QStringLiteral(
    "select sl from sppctz where ckbm=? and spbm=? and jj=? and ph=? and scrq is null");
const QString kBatchUpdate = QStringLiteral(
    "update sppctz set gzbz=1,sl=sl+? where ckbm=? and spbm=? and jj=? and ph=? and scrq=?");
const QString kBatchUpdateUndated = QStringLiteral(
    "update sppctz set gzbz=1,sl=sl+? where ckbm=? and spbm=? and jj=? and ph=? and scrq is null");
const QString kBatchInsert = QStringLiteral(
    "insert into sppctz (ckbm,spbm,sl,jj,ph,scrq) values (?,?,?,?,?,?)");

const QString kWarehouseInsert = QStringLiteral("insert into sptz (ckbm,spbm,sl) values (?,?,?)");
const QString kWarehouseUpdate = QStringLiteral("update sptz set sl=sl+? where ckbm=? and spbm=?");
const QString kWarehouseTotal = QStringLiteral("update ckbm set kczl=kczl+? where ckbm=?");

// Goods totals. The unit cost becomes the moving average of the new totals, or
// the receipt's cost when the stock comes to exactly zero, or stays when an
// issue empties the stock; it is 0 whenever the stock value is.
const QString kGoodsAverage = QStringLiteral(
    "update spbm set gzbz=1,kcsl=kcsl+?,kcje=kcje+?,"
    "cbjj=case when round(kcje+?,6)=0 then 0 else round((kcje+?)/(kcsl+?),6) end where spbm=?");
const QString kGoodsCostOfReceipt = QStringLiteral(
    "update spbm set gzbz=1,kcsl=kcsl+?,kcje=kcje+?,"
    "cbjj=case when round(kcje+?,6)=0 then 0 else cast(? as double precision) end where spbm=?");
const QString kGoodsCostKept = QStringLiteral(
    "update spbm set gzbz=1,kcsl=kcsl+?,kcje=kcje+?,"
    "cbjj=case when round(kcje+?,6)=0 then 0 else cbjj end where spbm=?");

enum class Mode { Receive, Issue, Check };

// An issue at the moving average the posting reads (post_issue): how the
// line finds its cost; the cost it left at and the refusal for a missing one
// come back here.
struct AtAverage {
  IssueCost how = IssueCost::Average;
  double cost = 0;
  QString no_cost;
  bool read = false;
};

// The cost an issue leaves at, from what it read of the goods (their cost
// method, average and name): goods kept in batches and a cost given keep
// `cost`, the line's; any other takes the average of this moment, not the
// one the line showed when typed. False when `AverageOrRefuse` finds 0.
bool take_issue_cost(AtAverage& average, bool byBatch, const QVariant& cbjj, const QVariant& name, double& cost) {
  if (byBatch || average.how == IssueCost::Given) return true;
  cost = required_number(cbjj, "cbjj");
  if (average.how == IssueCost::AverageOrRefuse && is_zero6(cost)) {
    average.no_cost = no_average_cost(name.toString());
    return false;
  }
  average.cost = cost;
  average.read = true;
  return true;
}

QVariantList batch_key(const QString& ckbm, const QString& spbm, double jj, const QString& ph,
                       const QDate& scrq) {
  QVariantList key{ckbm, spbm, jj, ph};
  if (scrq.isValid()) key << scrq;
  return key;
}

bool move_stock(Mode mode, const QString& spbm, const QString& ckbm, const QString& ph, double sl,
                double cost, const QDate& scrq, StockFound* found = nullptr, AtAverage* average = nullptr,
                ValueRule rule = ValueRule::AtCost) {
  if (average) average->cost = cost;
  if (spbm == QLatin1String("0")) return true;
  db::Connection& c = account_db();
  const bool receive = mode == Mode::Receive;
  const double qty = as_written(sl);
  const double delta = receive ? qty : -qty;
  const bool negativeAllowed = sys_config.KG[10];

  bool byBatch = false;
  double kcsl = 0;
  QVariant warehouseSl;
  {
    db::Query r = receive ? c.run(kReadForReceipt, {ckbm, spbm, ckbm, spbm})
                          : c.run(kReadForIssue, {ckbm, spbm, spbm});
    if (!r.next()) throw db::DbError(QStringLiteral("goods %1 not found").arg(spbm));
    byBatch = required_text(r.value(0), "cbsf") == kCostByBatch;
    kcsl = required_number(r.value(1), "kcsl");
    warehouseSl = r.value(2);
    if (found) {
      found->warehouseBefore = warehouseSl.isNull() ? 0 : db::to_double(warehouseSl);
      found->serials = r.value(3).toInt() != 0;  // as uses_serials reads it
    }
    if (receive) {
      const QVariant room = r.value(4);
      if (!room.isNull() && below_zero6(db::to_double(room) - qty)) return false;
    } else if (average && !take_issue_cost(*average, byBatch, r.value(4), r.value(5), cost)) {
      return false;
    }
  }
  const double jj = as_written(cost);

  bool batchFound = false;
  if (byBatch) {
    double batchSl = 0;
    {
      db::Query b = c.run(scrq.isValid() ? kBatchRead : kBatchReadUndated,
                          batch_key(ckbm, spbm, jj, ph, scrq));
      if (b.next()) {
        batchFound = true;
        batchSl = required_number(b.value(0), "sl");
      }
    }
    if (batchFound) {
      if (below_zero6(batchSl + delta) && !negativeAllowed) return false;
    } else if (below_zero6(delta) && (receive || !negativeAllowed)) {
      // A receipt never opens a batch below zero, whatever KG10 says.
      return false;
    }
  }
  const bool warehouseFound = !warehouseSl.isNull();
  const double warehouseAfter = warehouseFound ? db::to_double(warehouseSl) + delta : delta;
  if (below_zero6(warehouseAfter) && !negativeAllowed) return false;
  if (mode == Mode::Check) return true;

  // Every test has passed: nothing is written before this point.
  if (byBatch) {
    if (batchFound) {
      QVariantList v{delta};
      v << batch_key(ckbm, spbm, jj, ph, scrq);
      c.exec(scrq.isValid() ? kBatchUpdate : kBatchUpdateUndated, v);
    } else {
      c.exec(kBatchInsert, {ckbm, spbm, delta, jj, ph, scrq.isValid() ? QVariant(scrq) : QVariant()});
    }
  }
  if (warehouseFound) c.exec(kWarehouseUpdate, {delta, ckbm, spbm});
  else c.exec(kWarehouseInsert, {ckbm, spbm, delta});
  c.exec(kWarehouseTotal, {delta, ckbm});

  // The stock value moves by the amount at 4 decimals, up for a receipt and
  // down for an issue, whatever the sign of the cost (ValueRule).
  const double valued = rule == ValueRule::Absolute && below_zero6(cost) ? -cost : cost;
  const double amount = text::round_to(valued * sl, 4);
  const double valueDelta = receive ? amount : -amount;
  const bool stockLeft = !is_zero6(kcsl + delta);
  if (stockLeft)
    c.exec(kGoodsAverage, {delta, valueDelta, valueDelta, valueDelta, delta, spbm});
  else if (receive)
    c.exec(kGoodsCostOfReceipt, {delta, valueDelta, valueDelta, jj, spbm});
  else
    c.exec(kGoodsCostKept, {delta, valueDelta, valueDelta, spbm});
  return true;
}

}  // namespace

double as_written(double value) {
  // The same 15 significant digits text::plain_number writes, without the
  // detour through QString.
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
  double out = value;
  std::from_chars(buf, end, out);
  return out;
}

// Rounded to 6 decimals, a value of at least 0.000001 in size keeps its sign
// and is not zero.
bool below_zero6(double value) {
  if (value <= -1e-6) return true;
  if (value >= 1e-6) return false;
  return text::round6(value) < 0;
}

bool is_zero6(double value) {
  if (std::fabs(value) >= 1e-6) return false;
  return text::round6(value) == 0;
}

void require_transaction(const char* function) {
  if (!account_db().inTransaction())
    throw db::DbError(QStringLiteral("%1 outside a transaction").arg(QLatin1String(function)));
}

ValueRule value_rule(const QVariant& mark) {
  return db::to_int64(mark) == 1 ? ValueRule::Absolute : ValueRule::AtCost;
}

ValueRule value_rule(const QVariantMap& line) { return value_rule(line.value(QLatin1String(kAbsoluteIssue))); }

bool post_stock_in(const QString& spbm, const QString& ckbm, const QString& ph, double sl,
                   double cost, const QDate& scrq, StockFound* found, ValueRule rule) {
  require_transaction("post_stock_in");
  return move_stock(Mode::Receive, spbm, ckbm, ph, sl, cost, scrq, found, nullptr, rule);
}

bool post_stock_out(const QString& spbm, const QString& ckbm, const QString& ph, double sl,
                    double cost, const QDate& scrq, StockFound* found, ValueRule rule) {
  require_transaction("post_stock_out");
  return move_stock(Mode::Issue, spbm, ckbm, ph, sl, cost, scrq, found, nullptr, rule);
}

Issued post_issue(const QString& spbm, const QString& ckbm, const QString& ph, double sl, double line_cost,
                  IssueCost how, const QDate& scrq, StockFound* found) {
  require_transaction("post_issue");
  AtAverage average{.how = how};
  Issued out;
  out.posted = move_stock(Mode::Issue, spbm, ckbm, ph, sl, line_cost, scrq, found, &average);
  out.cost = average.cost;
  out.no_cost = average.no_cost;
  out.averaged = average.read;
  return out;
}

Issued issue_cost(const QString& spbm, double line_cost, IssueCost how) {
  require_transaction("issue_cost");
  AtAverage average{.how = how, .cost = line_cost};
  Issued out;
  out.posted = true;
  if (spbm != QLatin1String("0")) {
    db::Query r = account_db().run(QStringLiteral("select cbsf,cbjj,spmc from spbm where spbm=?"), {spbm});
    if (!r.next()) throw db::DbError(QStringLiteral("goods %1 not found").arg(spbm));
    double cost = line_cost;
    out.posted = take_issue_cost(average, required_text(r.value(0), "cbsf") == kCostByBatch, r.value(1),
                                 r.value(2), cost);
  }
  out.cost = average.cost;
  out.no_cost = average.no_cost;
  out.averaged = average.read;
  return out;
}

IssueCost bill_issue_cost(const QVariantMap& line, double line_cost) {
  return line.value(kCostTyped).toBool() && !is_zero6(line_cost) ? IssueCost::Given : IssueCost::AverageOrRefuse;
}

QString no_average_cost(const QString& name) {
  return QStringLiteral("商品 ") + name + QStringLiteral(" 没有库存均价");
}

QString posted_warehouse(const QVariantMap& line, const QString& header_warehouse) {
  for (const char* key : {"gzckbm", "ckbm"})
    if (const QString w = shell::text_of(line, key); !w.isEmpty()) return w;
  return header_warehouse;
}

QString posted_warehouse_sql(const QString& table, const QString& line, const QString& header_warehouse) {
  const bool own = schema::table_columns(table).contains(QStringLiteral("ckbm"));
  return own ? QStringLiteral("coalesce(nullif(%1.gzckbm,''),nullif(%1.ckbm,''),%2)").arg(line, header_warehouse)
             : QStringLiteral("coalesce(nullif(%1.gzckbm,''),%2)").arg(line, header_warehouse);
}

double write_off_goods_value(const QString& spbm) {
  require_transaction("write_off_goods_value");
  db::Connection& c = account_db();
  const QVariant kcje = c.scalar(QStringLiteral("select kcje from spbm where spbm=?"), {spbm});
  if (kcje.isNull()) throw db::DbError(QStringLiteral("goods %1 not found").arg(spbm));
  c.exec(QStringLiteral("update spbm set kcje=0 where spbm=?"), {spbm});
  return db::to_double(kcje);
}

void take_back_written_off(const QString& spbm, double written_off) {
  require_transaction("take_back_written_off");
  if (written_off == 0) return;
  account_db().exec(QStringLiteral("update spbm set kcje=kcje+?,cbjj=case when round(kcje+?,6)=0 then 0 "
                                   "when round(kcsl,6)=0 then cbjj else round((kcje+?)/kcsl,6) end where spbm=?"),
                    {written_off, written_off, written_off, spbm});
}

bool check_stock_out(const QString& spbm, const QString& ckbm, const QString& ph, double sl,
                     double cost, const QDate& scrq) {
  return move_stock(Mode::Check, spbm, ckbm, ph, sl, cost, scrq);
}

void recount_warehouse_stock(db::Connection& c) {
  c.exec(QStringLiteral(
      "update ckbm set kczl=coalesce((select sum(a.sl) from sptz a where a.ckbm=ckbm.ckbm),0)"));
}
