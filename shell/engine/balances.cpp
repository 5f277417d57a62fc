/*
 * Moves account, partner and goods-ledger balances by signed amounts. Cash and partner balances
 * are single in-place updates. The goods ledgers share one path: a Ledger holds the prepared SQL
 * for a table, and post_ledger reads the quantity, refuses a negative result, then picks the
 * insert or update form. The public functions check for a transaction first, round the figures and
 * turn an issue into negative values. The read functions need no transaction.
 */
#include "shell/engine/balances.h"

#include <QStringList>

#include "platform/db/connection.h"
#include "platform/text/numfmt.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"

namespace {

// The statements of one goods ledger keyed by partner and goods: a quantity
// `sl`, amounts (`cbje`, and `dxje` for consignment) and the unit values kept
// as amount / quantity at 6 decimals (`cbjj`, `dxjj`). The "averaged" forms
// also set the unit values; they are used when the new quantity is not zero,
// so a ledger emptied keeps its last unit values.
struct Ledger {
  // The order of the marks in these texts is a contract with post_ledger, which binds its values
  // by position.
  QString read, insert, insertAveraged, update, updateAveraged;
  int amounts = 0;

  // The two column lists run in parallel: unit column i is amount column i divided by the
  // quantity, so both need the same length.
  Ledger(const QString& table, const QStringList& amountColumns, const QStringList& unitColumns)
      : amounts(static_cast<int>(amountColumns.size())) {
    const QString key = QStringLiteral(" where dwbm=? and spbm=?");
    read = QStringLiteral("select sl from %1").arg(table) + key;
    QString cols = QStringLiteral("dwbm,spbm,sl");
    QString marks = QStringLiteral("?,?,?");
    QString set = QStringLiteral("gzbz=1,sl=sl+?");
    QString units;
    QString unitMarks;
    QString unitSet;
    for (int i = 0; i < amounts; ++i) {
      cols += QLatin1Char(',') + amountColumns[i];
      marks += QStringLiteral(",?");
      set += QStringLiteral(",%1=%1+?").arg(amountColumns[i]);
      units += QLatin1Char(',') + unitColumns[i];
      // The casts make this a floating-point division whatever type the parameters arrive as.
      unitMarks += QStringLiteral(",round(cast(? as double precision)/cast(? as double precision),6)");
      // The right-hand sides of an SQL update see the old column values, so the change is added
      // again here. With `sl` 10 and `cbje` 50, adding 5 for 40 gives (50+40)/(10+5) = 6.
      unitSet += QStringLiteral(",%1=round((%2+?)/(sl+?),6)").arg(unitColumns[i], amountColumns[i]);
    }
    insert = QStringLiteral("insert into %1 (%2,gzbz) values (%3,1)").arg(table, cols, marks);
    insertAveraged = QStringLiteral("insert into %1 (%2%3,gzbz) values (%4%5,1)")
                         .arg(table, cols, units, marks, unitMarks);
    update = QStringLiteral("update %1 set %2").arg(table, set) + key;
    updateAveraged = QStringLiteral("update %1 set %2%3").arg(table, set, unitSet) + key;
  }
};

// Built on the first call and shared by all later ones.
const Ledger& borrowed_in() {
  static const Ledger l(QStringLiteral("jjsptz"), {QStringLiteral("cbje")}, {QStringLiteral("cbjj")});
  return l;
}
const Ledger& lent_out() {
  static const Ledger l(QStringLiteral("jcsptz"), {QStringLiteral("cbje")}, {QStringLiteral("cbjj")});
  return l;
}
const Ledger& consigned() {
  static const Ledger l(QStringLiteral("wtdxtz"), {QStringLiteral("cbje"), QStringLiteral("dxje")},
                        {QStringLiteral("cbjj"), QStringLiteral("dxjj")});
  return l;
}
const Ledger& borrow_lend_ledger(const QString& kind) {
  return kind == QLatin1String("jj") ? borrowed_in() : lent_out();
}

// Adds qty and the amounts (all signed, already as written) to the row of the
// partner and goods, creating it on first use; false when the quantity would
// fall below zero.
bool post_ledger(const Ledger& l, const QString& spbm, const QString& dwbm, double qty,
                 const QList<double>& amounts) {
  if (spbm == QLatin1String("0")) return true;
  db::Connection& c = account_db();
  bool found = false;
  double sl = 0;
  {
    db::Query q = c.run(l.read, {dwbm, spbm});
    if (q.next()) {
      found = true;
      sl = required_number(q.value(0), "sl");
    }
  }
  // Without a row the balance starts from zero, so an issue from a missing row is refused like any
  // other shortage.
  const double after = found ? sl + qty : qty;
  if (below_zero6(after)) return false;
  // A quantity of zero takes the plain form, which also avoids a division by zero.
  const bool averaged = !is_zero6(after);
  QVariantList v;
  // An update binds the changes first and the keys last. For consignment, 2 pieces with amounts 30
  // and 40 bind as 2, 30, 40, then 30, 2, 40, 2 for the two unit values, then partner and goods.
  if (found) {
    v << qty;
    for (double a : amounts) v << a;
    if (averaged)
      for (double a : amounts) v << a << qty;
    v << dwbm << spbm;
    c.exec(averaged ? l.updateAveraged : l.update, v);
  } else {
    // An insert starts with the keys instead, because its columns begin with them.
    v << dwbm << spbm << qty;
    for (double a : amounts) v << a;
    if (averaged)
      for (double a : amounts) v << a << qty;
    c.exec(averaged ? l.insertAveraged : l.insert, v);
  }
  return true;
}

double amount2(double v) { return text::round_to(v, 2); }

}  // namespace

bool post_cash_balance(const QString& account, double amount) {
  require_transaction("post_cash_balance");
  // The addition happens in the database, so no balance read earlier can overwrite another
  // posting.
  account_db().exec(QStringLiteral("update xjyhbm set qmye=qmye+? where bm=?"),
                    {as_written(amount), account});
  return true;
}

bool post_partner_balance(const QString& partner, const QString& kind, double amount) {
  require_transaction("post_partner_balance");
  if (kind == QLatin1String("ys"))
    account_db().exec(QStringLiteral("update wldwbm set qmys=qmys+? where dwbm=?"),
                      {as_written(amount), partner});
  else if (kind == QLatin1String("yf"))
    account_db().exec(QStringLiteral("update wldwbm set qmyf=qmyf+? where dwbm=?"),
                      {as_written(amount), partner});
  return true;
}

bool post_borrow_lend_in(const QString& spbm, const QString& dwbm, const QString& kind, double qty,
                         double cost) {
  require_transaction("post_borrow_lend_in");
  // The amount is rounded once, after multiplying: 3 at 1.333 is 3.999 and is stored as 4.00.
  return post_ledger(borrow_lend_ledger(kind), spbm, dwbm, as_written(qty), {amount2(qty * cost)});
}

bool post_borrow_lend_out(const QString& spbm, const QString& dwbm, const QString& kind, double qty,
                          double cost) {
  require_transaction("post_borrow_lend_out");
  // Negates after rounding, so an issue takes off exactly what a receipt of the same quantity and
  // cost added: 4.00 in, -4.00 out.
  return post_ledger(borrow_lend_ledger(kind), spbm, dwbm, -as_written(qty), {-amount2(qty * cost)});
}

double read_borrow_lend_cost(const QString& spbm, const QString& dwbm, const QString& kind) {
  // A table name cannot be bound as a parameter; it is one of two fixed names, so `kind` itself
  // never enters the SQL.
  const QString table = kind == QLatin1String("jj") ? QStringLiteral("jjsptz") : QStringLiteral("jcsptz");
  db::Query q = account_db().run(
      QStringLiteral("select cbjj from %1 where dwbm=? and spbm=?").arg(table), {dwbm, spbm});
  return q.next() ? required_number(q.value(0), "cbjj") : 0.0;
}

bool post_consign_in(const QString& spbm, const QString& dwbm, double qty, double cost_amount,
                     double consign_amount) {
  require_transaction("post_consign_in");
  return post_ledger(consigned(), spbm, dwbm, as_written(qty),
                     {amount2(cost_amount), amount2(consign_amount)});
}

bool post_consign_out(const QString& spbm, const QString& dwbm, double qty, double cost_amount,
                      double consign_amount) {
  require_transaction("post_consign_out");
  return post_ledger(consigned(), spbm, dwbm, -as_written(qty),
                     {-amount2(cost_amount), -amount2(consign_amount)});
}

// Gives two answers: the cost as return value and the consignment price in the shared
// result_price, to be read before something else overwrites it.
double read_consign_cost(const QString& spbm, const QString& dwbm) {
  db::Query q = account_db().run(QStringLiteral("select cbjj,dxjj from wtdxtz where dwbm=? and spbm=?"),
                                 {dwbm, spbm});
  if (!q.next()) {
    // Reset too, so a price from an earlier call is not taken for this goods item.
    result_price = 0;
    return 0;
  }
  const double cbjj = required_number(q.value(0), "cbjj");
  result_price = required_number(q.value(1), "dxjj");
  return cbjj;
}
