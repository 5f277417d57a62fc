#include "stock/opening/opening_stock.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "shell/engine/openings.h"
#include "shell/engine/posting.h"
#include "shell/dialogs/serial_base.h"
#include "shell/engine/save_steps.h"
#include "shell/shared_state.h"

namespace stock {

const QString kBatchTaken = QStringLiteral("错误信息，同样的批次已经存在。");
const QString kBatchBelowStock = QStringLiteral("批次库存数量不能为负值。");

namespace {

struct GoodsTotals {
  double qckcsl = 0, qckcje = 0, qccbjj = 0, kcsl = 0, kcje = 0, cbjj = 0;
};

// A refusal found on the way through a write: thrown to the step, whose
// transaction then rolls back whatever it had written.
struct Refused {
  QString message;
};

// What a step is about to write, checked as every save checks it (numbers
// finite and within bounds, texts within their columns, codes naming
// records).
void check(const QString& table, const QVariantMap& row) {
  if (QString refused = shell::check_written(table, row); !refused.isEmpty()) throw Refused{refused};
}

// Takes the row locks of the stock row and the goods (PostgreSQL; SQLite
// holds the whole file from the start of the transaction), so the values read
// next stay the stored ones until the commit.
void lock_rows(db::Connection& c, const QString& ckbm, const QString& spbm) {
  c.exec(QStringLiteral("update sptz set qcsl=qcsl where ckbm=? and spbm=?"), {ckbm, spbm});
  c.exec(QStringLiteral("update spbm set qckcsl=qckcsl where spbm=?"), {spbm});
}

GoodsTotals read_totals(db::Connection& c, const QString& spbm) {
  db::Query q = c.run(QStringLiteral("select qckcsl,qckcje,qccbjj,kcsl,kcje,cbjj from spbm where spbm=?"), {spbm});
  if (!q.next()) throw db::DbError(QStringLiteral("goods %1 not found").arg(spbm));
  GoodsTotals t;
  t.qckcsl = db::to_double(q.value(0));
  t.qckcje = db::to_double(q.value(1));
  t.qccbjj = db::to_double(q.value(2));
  t.kcsl = db::to_double(q.value(3));
  t.kcje = db::to_double(q.value(4));
  t.cbjj = db::to_double(q.value(5));
  return t;
}

// Written at 15 significant digits, as the postings write, so that adding and
// taking off the same amounts comes back to exactly 0.
void write_totals(db::Connection& c, const QString& spbm, const GoodsTotals& t) {
  // The opening totals first: they are what was typed for.
  check(QStringLiteral("spbm"), {{"spbm", spbm}, {"qckcsl", t.qckcsl}, {"qckcje", t.qckcje}, {"qccbjj", t.qccbjj}});
  check(QStringLiteral("spbm"), {{"kcsl", t.kcsl}, {"kcje", t.kcje}, {"cbjj", t.cbjj}});
  c.exec(QStringLiteral("update spbm set qckcsl=?,qckcje=?,qccbjj=?,kcsl=?,kcje=?,cbjj=? where spbm=?"),
         {as_written(t.qckcsl), as_written(t.qckcje), as_written(t.qccbjj), as_written(t.kcsl), as_written(t.kcje),
          as_written(t.cbjj), spbm});
}

double price(double v) { return text::round_to(v, sys_config.DJXS); }
double money(double v) { return text::round_to(v, 2); }

// The opening quantity of the warehouse and its quantity on hand move by d;
// so does the warehouse's running total.
void move_stock_row(db::Connection& c, const QString& ckbm, const QString& spbm, double d) {
  bool found = false;
  StockRow r;
  {
    db::Query q = c.run(QStringLiteral("select qcsl,sl from sptz where ckbm=? and spbm=?"), {ckbm, spbm});
    if (q.next()) {
      found = true;
      r.qcsl = db::to_double(q.value(0));
      r.sl = db::to_double(q.value(1));
    }
  }
  const double qcsl = as_written(r.qcsl + d), sl = as_written(r.sl + d);
  check(QStringLiteral("sptz"), {{"ckbm", ckbm}, {"spbm", spbm}, {"qcsl", qcsl}, {"sl", sl}});
  if (found)
    c.exec(QStringLiteral("update sptz set qcsl=?,sl=? where ckbm=? and spbm=?"), {qcsl, sl, ckbm, spbm});
  else
    c.exec(QStringLiteral("insert into sptz (ckbm,spbm,sl,qcsl) values (?,?,?,?)"), {ckbm, spbm, sl, qcsl});
  c.exec(QStringLiteral("update ckbm set kczl=kczl+? where ckbm=?"), {as_written(sl - r.sl), ckbm});
}

// The present totals follow the opening ones: they move by the change of the
// opening quantity and amount.
void follow_opening(GoodsTotals& t, const GoodsTotals& before) {
  t.kcsl = before.kcsl + t.qckcsl - before.qckcsl;
  t.kcje = before.kcje + t.qckcje - before.qckcje;
}

void claim_serials(db::Connection& c, const QString& ckbm, const QString& spbm, const QString& op) {
  // Saved numbers deleted in the dialog go with the row that no longer
  // counts them.
  serials::apply_opening_deletes(c, spbm, ckbm);
  if (!serials::moves(0, serials::State::NeverSeen, serials::State::InStock)) return;
  // Only this operator's typed numbers: another workstation's stay typed.
  c.exec(QStringLiteral("update serial set tag=-1,update_flag=5,employee=?,ckbm=? "
                        "where spbm=? and update_flag=6 and employee=?"),
         {op, ckbm, spbm, op});
}

QVariant date_value(const QDate& d) { return d.isValid() ? QVariant(db::date_text(d)) : QVariant(); }

}  // namespace

StockRow read_stock_row(db::Connection& c, const QString& ckbm, const QString& spbm) {
  StockRow r;
  db::Query q = c.run(QStringLiteral("select qcsl,sl from sptz where ckbm=? and spbm=?"), {ckbm, spbm});
  if (q.next()) {
    r.qcsl = db::to_double(q.value(0));
    r.sl = db::to_double(q.value(1));
  }
  return r;
}

QString save_opening_row(db::Connection& c, const OpeningRow& row, const QString& operatorId) try {
  db::Transaction t(c);
  if (!shell::lock_openings(c)) return shell::kBooksOpened;
  // What was typed, before anything is worked out from it.
  check(QStringLiteral("sptz"), {{"ckbm", row.ckbm}, {"spbm", row.spbm}, {"qcsl", row.qty}});
  check(QStringLiteral("spbm"), {{"spbm", row.spbm}, {"qccbjj", row.cost}});
  lock_rows(c, row.ckbm, row.spbm);
  const double d = row.qty - read_stock_row(c, row.ckbm, row.spbm).qcsl;
  const GoodsTotals before = read_totals(c, row.spbm);
  move_stock_row(c, row.ckbm, row.spbm, d);
  GoodsTotals g = before;
  g.qccbjj = row.cost;
  g.qckcsl = before.qckcsl + d;
  g.qckcje = money(g.qckcsl * row.cost);
  follow_opening(g, before);
  g.cbjj = is_zero6(g.kcsl) ? row.cost : price(g.kcje / g.kcsl);
  write_totals(c, row.spbm, g);
  if (row.serials) claim_serials(c, row.ckbm, row.spbm, operatorId);
  t.commit();
  return QString();
} catch (const Refused& r) {
  return r.message;
}

StoredBatch read_batch(db::Connection& c, qint64 id) {
  StoredBatch b;
  db::Query q = c.run(QStringLiteral("select qcsl,sl,jj,gzbz from sppctz where id=?"), {id});
  if (q.next()) {
    b.found = true;
    b.qcsl = db::to_double(q.value(0));
    b.sl = db::to_double(q.value(1));
    b.jj = db::to_double(q.value(2));
    b.used = db::to_flag(q.value(3));
  }
  return b;
}

bool batch_taken(db::Connection& c, const OpeningBatch& b) {
  QString sql = QStringLiteral("select count(*) from sppctz where ckbm=? and spbm=? and jj=? and ph=?");
  QVariantList v{b.ckbm, b.spbm, b.cost, b.ph};
  if (b.scrq.isValid()) {
    sql += QStringLiteral(" and scrq=?");
    v << db::date_text(b.scrq);
  } else {
    sql += QStringLiteral(" and scrq is null");
  }
  if (b.id != 0) {
    sql += QStringLiteral(" and id<>?");
    v << b.id;
  }
  return db::to_int64(c.scalar(sql, v)) > 0;
}

namespace {

// The goods' opening amount moves by the batch's value change; the unit
// costs become the new averages, or stay when the quantity comes to 0.
void move_batch_totals(db::Connection& c, const QString& spbm, double d, double valueChange) {
  const GoodsTotals before = read_totals(c, spbm);
  GoodsTotals g = before;
  g.qckcsl = before.qckcsl + d;
  g.qckcje = before.qckcje + valueChange;
  if (!is_zero6(g.qckcsl)) g.qccbjj = price(g.qckcje / g.qckcsl);
  follow_opening(g, before);
  if (!is_zero6(g.kcsl)) g.cbjj = price(g.kcje / g.kcsl);
  write_totals(c, spbm, g);
}

}  // namespace

qint64 save_opening_batch(db::Connection& c, const OpeningBatch& b, bool serials, const QString& operatorId,
                          QString* refused) try {
  if (refused) refused->clear();
  db::Transaction t(c);
  if (!shell::lock_openings(c)) throw Refused{shell::kBooksOpened};
  const QVariant scrq = date_value(b.scrq);
  check(QStringLiteral("sppctz"),
        {{"ckbm", b.ckbm}, {"spbm", b.spbm}, {"ph", b.ph}, {"scrq", scrq}, {"qcsl", b.qty}, {"jj", b.cost}});
  lock_rows(c, b.ckbm, b.spbm);
  StoredBatch stored;
  if (b.id != 0) {
    stored = read_batch(c, b.id);
    if (!stored.found) throw db::DbError(QStringLiteral("batch %1 not found").arg(b.id));
  }
  const double d = b.qty - stored.qcsl;
  // Checked under the lock, so two workstations cannot both pass them.
  if (batch_taken(c, b)) throw Refused{kBatchTaken};
  if (below_zero6(stored.sl + d)) throw Refused{kBatchBelowStock};
  check(QStringLiteral("sppctz"), {{"sl", as_written(stored.sl + d)}});
  qint64 id = b.id;
  if (id != 0) {
    c.exec(QStringLiteral("update sppctz set qcsl=?,jj=?,ph=?,scrq=?,sl=? where id=?"),
           {b.qty, b.cost, b.ph, scrq, as_written(stored.sl + d), id});
  } else {
    c.exec(QStringLiteral("insert into sppctz (ckbm,spbm,sl,jj,ph,scrq,gzbz,qcsl) values (?,?,?,?,?,?,0,?)"),
           {b.ckbm, b.spbm, b.qty, b.cost, b.ph, scrq, b.qty});
    id = db::to_int64(c.scalar(QStringLiteral("select max(id) from sppctz where ckbm=? and spbm=?"),
                               {b.ckbm, b.spbm}));
  }
  move_stock_row(c, b.ckbm, b.spbm, d);
  move_batch_totals(c, b.spbm, d, money(b.qty * b.cost) - money(stored.qcsl * stored.jj));
  if (serials) claim_serials(c, b.ckbm, b.spbm, operatorId);
  t.commit();
  return id;
} catch (const Refused& r) {
  if (refused) *refused = r.message;
  return 0;
}

bool delete_opening_batch(db::Connection& c, qint64 id, QString* refused) try {
  if (refused) refused->clear();
  db::Transaction t(c);
  if (!shell::lock_openings(c)) throw Refused{shell::kBooksOpened};
  QString ckbm, spbm;
  {
    db::Query q = c.run(QStringLiteral("select ckbm,spbm from sppctz where id=?"), {id});
    if (!q.next()) return false;
    ckbm = q.value(0).toString();
    spbm = q.value(1).toString();
  }
  lock_rows(c, ckbm, spbm);
  const StoredBatch stored = read_batch(c, id);
  if (!stored.found || stored.used) return false;
  c.exec(QStringLiteral("delete from sppctz where id=?"), {id});
  move_stock_row(c, ckbm, spbm, -stored.qcsl);
  move_batch_totals(c, spbm, -stored.qcsl, -money(stored.qcsl * stored.jj));
  t.commit();
  return true;
} catch (const Refused& r) {
  if (refused) *refused = r.message;
  return false;
}

bool goods_use_serials(db::Connection& c, const QString& spbm) {
  return db::to_flag(c.scalar(QStringLiteral("select isusesn as isusesn from spbm  where spbm=?"), {spbm}));
}

void forget_typed_serials(db::Connection& c, const QString& spbm, const QString& operatorId) {
  serials::forget_opening_deletes(spbm);
  c.exec(QStringLiteral("delete from serial where update_flag=6 and employee=? and spbm=?"), {operatorId, spbm});
}

OpeningShown read_opening_shown(db::Connection& c, const QString& ckbm, const QString& spbm) {
  OpeningShown s;
  s.qty = read_stock_row(c, ckbm, spbm).qcsl;
  s.cost = db::to_double(c.scalar(QStringLiteral("select qccbjj from spbm where spbm=?"), {spbm}));
  return s;
}

}  // namespace stock
