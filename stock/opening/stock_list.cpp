#include "stock/opening/stock_list.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"

namespace stock {

namespace {

// The goods columns every list shows, as the goods filter names them.
const QHash<QString, QString>& goods_columns() {
  static const QHash<QString, QString> m{
      {QStringLiteral("spbm"), QStringLiteral("a.spbm")}, {QStringLiteral("sptm"), QStringLiteral("a.sptm")},
      {QStringLiteral("spmc"), QStringLiteral("a.spmc")}, {QStringLiteral("spgg"), QStringLiteral("a.spgg")},
      {QStringLiteral("spxh"), QStringLiteral("a.spxh")}, {QStringLiteral("spcd"), QStringLiteral("a.spcd")},
      {QStringLiteral("fl"), QStringLiteral("a.fl")},     {QStringLiteral("pybm"), QStringLiteral("a.pybm")}};
  return m;
}

// The goods of the list with the raw quantity q of the chosen warehouse (or
// of all) and the unit cost of the mode.
StockListSql core_sql(const db::Connection& c, const StockListSpec& spec) {
  StockListSql out;
  const bool opening = spec.mode == ListMode::Opening;
  const QString qtyColumn = opening ? QStringLiteral("qcsl") : QStringLiteral("sl");
  // All warehouses: the goods' own running totals, which the postings and the
  // opening windows keep equal to the sum of their stock rows (so the list
  // reads no stock row); one warehouse: its stock row.
  QString qty, from = QStringLiteral("spbm a");
  if (spec.ckbm.isEmpty()) {
    qty = opening ? QStringLiteral("a.qckcsl") : QStringLiteral("a.kcsl");
  } else {
    qty = QStringLiteral("coalesce(s.%1,0)").arg(qtyColumn);
    from += QStringLiteral(" left join sptz s on s.ckbm=? and s.spbm=a.spbm");
    out.values << spec.ckbm;
  }
  QString cost;
  if (!spec.costRight) cost = QStringLiteral("cast(0 as double precision)");
  else if (opening) cost = QStringLiteral("a.qccbjj");
  // The status list of a category shows the cost's absolute value, the list
  // on show the cost as it stands.
  else if (spec.categoryList) cost = QStringLiteral("abs(a.cbjj)");
  else cost = QStringLiteral("a.cbjj");

  out.sql = QStringLiteral(
                "select a.spbm,a.spmc,a.spgg,a.spxh,a.spcd,a.sptm,a.jbdw,a.fzdw,a.fl,a.pybm,a.cbsf,a.dunitratio,"
                "%1 as q,%2 as qccbjj from %3 where a.zz=0")
                .arg(qty, cost, from);
  if (spec.categoryList) {
    out.sql += QStringLiteral(" and a.fl=?");
    out.values << spec.category;
  } else if (opening) {
    // The opening list on show (all warehouses chosen): the goods with a stock
    // row. Choosing a warehouse later changes the quantities, not the goods.
    out.sql += QStringLiteral(" and exists (select 1 from sptz b where b.spbm=a.spbm)");
  }
  if (spec.filter == RowFilter::Goods) {
    const shell::SqlCondition cond = shell::render_sql(c, spec.goods, goods_columns());
    out.sql += cond.andClause();
    out.values += cond.values;
  }
  return out;
}

const QString kQty = QStringLiteral("round(t.q,4)");
const QString kAmount = QStringLiteral("round(round(t.q,4)*t.qccbjj,4)");

QString radio_where(RowFilter f) {
  switch (f) {
    case RowFilter::ZeroAmount: return QStringLiteral(" where %1=0 and %2=0").arg(kQty, kAmount);
    case RowFilter::NonZeroAmount: return QStringLiteral(" where (%1<>0 or %2<>0)").arg(kQty, kAmount);
    default: return {};
  }
}

}  // namespace

StockListSql stock_list_sql(const db::Connection& c, const StockListSpec& spec) {
  const StockListSql core = core_sql(c, spec);
  StockListSql out;
  out.sql = QStringLiteral(
                "select t.*,%1 as qckcsl,%2 as qckcje,"
                "case when coalesce(t.dunitratio,0)=0 then 0 else round(round(t.q,4)/t.dunitratio,4) end as fzsl"
                " from (%3) t%4")
                .arg(kQty, kAmount, core.sql, radio_where(spec.filter));
  out.values = core.values;
  return out;
}

StockListTotals stock_list_totals(db::Connection& c, const StockListSpec& spec) {
  const StockListSql core = core_sql(c, spec);
  db::Query q = c.run(QStringLiteral("select count(*),sum(%2),sum(%3) from (%1) t%4")
                          .arg(core.sql, kQty, kAmount, radio_where(spec.filter)),
                      core.values);
  StockListTotals out;
  if (q.next()) {
    out.rows = static_cast<int>(db::to_int64(q.value(0)));
    out.qty = db::to_double(q.value(1));
    out.amount = db::to_double(q.value(2));
  }
  return out;
}

bool has_cost_right(db::Connection& c, int operatorId) {
  return db::to_int64(c.scalar(QStringLiteral("select bz28 from czyxx where id=?"), {operatorId})) == 1;
}

}  // namespace stock
