/*
 * Reads and writes one row of an opening ledger, found by dwbm and spbm. An OpeningLedger supplies
 * the table, column names and captions, so the same code serves the three tables. write_opening
 * locks, reads the row again through read_balance, derives the running values from the row's
 * state, checks the result and only then inserts or updates. The vectors in Balance and
 * OpeningEntry run parallel to the ledger's amounts: index k means the same PricedAmount in each.
 */
#include "stock/borrowed/opening_ledger.h"

#include <QStringList>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "shell/engine/openings.h"
#include "shell/engine/save_steps.h"
#include "shell/shared_state.h"

namespace stock {
namespace {

const PricedAmount kCost{"qccbjj", "qccbje", "cbjj", "cbje", "成本均价：", "金额：", "期初成本单价为零，是否继续？"};

QString col(const char* name) { return QString::fromLatin1(name); }

}  // namespace

const OpeningLedger& lent_ledger() {
  static const OpeningLedger l{"jcsptz", "借出数量：", "借出商品数量为负值，是否继续？", {kCost}};
  return l;
}

const OpeningLedger& borrowed_ledger() {
  static const OpeningLedger l{"jjsptz", "借入数量：", "借入商品数量为负值，是否继续？", {kCost}};
  return l;
}

// The only ledger with two amounts: index 0 is the cost, index 1 the consignment price, and
// callers rely on the cost being at 0.
const OpeningLedger& consigned_ledger() {
  static const OpeningLedger l{
      "wtdxtz",
      "期初数量：",
      "代销商品数量为负值，是否继续？",
      {{"qccbjj", "qccbje", "cbjj", "cbje", "成本均价：", "成本金额：", "期初成本单价为零，是否继续？"},
       {"qcdxjj", "qcdxje", "dxjj", "dxje", "代销均价：", "代销金额：", "代销单价为零，是否继续？"}}};
  return l;
}

Balance read_balance(db::Connection& c, const OpeningLedger& l, const QString& dwbm, const QString& spbm) {
  QStringList cols{QStringLiteral("qcsl"), QStringLiteral("sl"), QStringLiteral("gzbz")};
  for (const PricedAmount& a : l.amounts) cols << col(a.price) << col(a.amount) << col(a.runPrice) << col(a.runAmount);
  const int n = static_cast<int>(l.amounts.size());
  Balance b;
  // Sized before the query, so that a missing row still gives one zero per amount and callers can
  // index the vectors.
  b.price.fill(0, n);
  b.amount.fill(0, n);
  b.runPrice.fill(0, n);
  b.runAmount.fill(0, n);
  db::Query q = c.run(QStringLiteral("select %1 from %2 where dwbm=? and spbm=?").arg(cols.join(','), col(l.table)),
                      {dwbm, spbm});
  if (!q.next()) return b;
  // Any gzbz but 0 counts as posted, an empty one included.
  const QVariant gzbz = q.value(QStringLiteral("gzbz"));
  b.state = !gzbz.isNull() && db::to_int64(gzbz) == 0 ? BalanceState::Unposted : BalanceState::Posted;
  b.qcsl = db::to_double(q.value(QStringLiteral("qcsl")));
  b.sl = db::to_double(q.value(QStringLiteral("sl")));
  for (int k = 0; k < n; ++k) {
    const PricedAmount& a = l.amounts[k];
    b.price[k] = db::to_double(q.value(col(a.price)));
    b.amount[k] = db::to_double(q.value(col(a.amount)));
    b.runPrice[k] = db::to_double(q.value(col(a.runPrice)));
    b.runAmount[k] = db::to_double(q.value(col(a.runAmount)));
  }
  return b;
}

// For example 3 × 1.333 = 3.999 gives 4.00. value(k) yields 0 for a price that was not entered.
double OpeningEntry::amount(int k) const { return text::round_to(qcsl * price.value(k), 2); }

// With an opening of 10 and a running quantity of 7, a new opening of 12 gives 7 + 12 - 10 = 9:
// the 3 that went out since stay out.
double shifted_quantity(const Balance& b, double qcsl) { return b.sl + qcsl - b.qcsl; }

std::optional<Balance> write_opening(db::Connection& c, const OpeningLedger& l, const QString& dwbm,
                                     const QString& spbm, const OpeningEntry& e, QString* refused) {
  const int n = static_cast<int>(l.amounts.size());
  const QString table = col(l.table);
  if (refused) refused->clear();
  // Leaves write_opening before its commit, so nothing is kept.
  auto refuse = [refused](const QString& message) {
    if (refused) *refused = message;
    return std::nullopt;
  };
  db::Transaction t(c);
  if (!shell::lock_openings(c)) return refuse(shell::kBooksOpened);
  c.lockTable(table);
  // Read only after the lock, because the shift below is a difference against the stored values
  // and an older copy would lose movements posted meanwhile.
  const Balance before = read_balance(c, l, dwbm, spbm);

  Balance after = before;
  after.qcsl = e.qcsl;
  for (int k = 0; k < n; ++k) {
    after.price[k] = e.price.value(k);
    after.amount[k] = e.amount(k);
  }
  if (before.state == BalanceState::Posted) {
    // Documents have moved the row since the opening: keep their movements
    // and move the running values by the change of the opening ones.
    after.sl = shifted_quantity(before, e.qcsl);
    // Opening 10 at 2.00 is 20; with 14 left running, a new opening of 12 at 2.00 (24) gives 14 +
    // 24 - 20 = 18. Over a running quantity of 9 the unit value below becomes 2.
    for (int k = 0; k < n; ++k) after.runAmount[k] = before.runAmount[k] + after.amount[k] - before.amount[k];
    // A quantity of 0 cannot be divided by; the running unit value then stays as it was stored.
    if (text::round6(after.sl) != 0) {
      for (int k = 0; k < n; ++k)
        after.runPrice[k] = text::format_mask(after.runAmount[k] / after.sl, sys_config.djxs_format).toDouble();
    }
  } else {
    after.sl = after.qcsl;
    after.runPrice = after.price;
    after.runAmount = after.amount;
  }

  QStringList cols{QStringLiteral("qcsl"), QStringLiteral("sl")};
  QVariantList values{after.qcsl, after.sl};
  // Names and values are appended in the same order, since the statements below bind them by
  // position.
  for (int k = 0; k < n; ++k) {
    const PricedAmount& a = l.amounts[k];
    cols << col(a.price) << col(a.amount) << col(a.runPrice) << col(a.runAmount);
    values << after.price[k] << after.amount[k] << after.runPrice[k] << after.runAmount[k];
  }
  // What was typed first, then all the row will hold.
  QVariantMap typed{{"dwbm", dwbm}, {"spbm", spbm}, {"qcsl", e.qcsl}}, row;
  for (int k = 0; k < n; ++k) typed[col(l.amounts[k].price)] = e.price.value(k);
  for (int k = 0; k < cols.size(); ++k) row[cols[k]] = values[k];
  for (const QVariantMap* r : {&typed, &row})
    if (const QString why = shell::check_written(table, *r); !why.isEmpty()) return refuse(why);
  // The two keys come first, then one placeholder per column: 6 columns for a ledger with one
  // amount, 10 for the one with two.
  if (before.state == BalanceState::New) {
    // gzbz keeps the table's default 0: the row stays editable as unposted.
    c.exec(QStringLiteral("insert into %1 (dwbm,spbm,%2) values (?,?%3)")
               .arg(table, cols.join(','), QStringLiteral(",?").repeated(cols.size())),
           QVariantList{dwbm, spbm} + values);
    after.state = BalanceState::Unposted;
  } else {
    QStringList sets;
    for (const QString& k : cols) sets << k + QStringLiteral("=?");
    c.exec(QStringLiteral("update %1 set %2 where dwbm=? and spbm=?").arg(table, sets.join(',')),
           values + QVariantList{dwbm, spbm});
  }
  t.commit();
  return after;
}

}  // namespace stock
