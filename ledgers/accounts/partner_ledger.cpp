/*
 * Reads a partner's documents and turns each into ledger amounts: the statement picks the kinds,
 * the rule table says which stored amounts raise and lower the balance, and the view decides the
 * side. read_partner_ledger drops the rows the rules refuse. Ticks changed later by the caller are
 * found by comparing dzbz with storedDzbz, and only those are written by save_reconciled.
 */
#include "ledgers/accounts/partner_ledger.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"

namespace ledgers {
namespace {

// What a document adds to and takes from the receivable, by kind. The
// payable view exchanges the two.
enum class Amount { Zero, Je, Sfje, JeLessDiscount };

struct KindRule {
  int djlx;
  Amount increase;
  Amount decrease;
  bool droppedWhenSettled;  // left out of the detail mode when je = sfje
};

// The entries are written for the receivable view. Their kinds must agree with kKinds: a kind only
// in the statement is read and then dropped by apply_ledger_rules, a kind only here is not read at
// all.
constexpr KindRule kRules[] = {
    {1, Amount::Sfje, Amount::JeLessDiscount, true},  // 进货单
    {2, Amount::Je, Amount::Sfje, true},              // 进货退货单
    {3, Amount::Sfje, Amount::Zero, false},           // 付款单
    {4, Amount::JeLessDiscount, Amount::Sfje, true},  // 销售单
    {5, Amount::Sfje, Amount::Je, true},              // 销售退货单
    {6, Amount::Zero, Amount::Sfje, false},           // 收款单
    {7, Amount::Je, Amount::Sfje, true},              // 零售单
    {8, Amount::Sfje, Amount::Je, true},              // 零售退货单
    {24, Amount::Sfje, Amount::Je, true},             // 应付款增加
    {25, Amount::Je, Amount::Sfje, true},             // 应付款减少
    {26, Amount::Je, Amount::Sfje, true},             // 应收款增加
    {27, Amount::Sfje, Amount::Je, true},             // 应收款减少
    {29, Amount::Je, Amount::Sfje, true},             // 委托结算单
};

const KindRule* rule_of(int djlx) {
  for (const KindRule& k : kRules)
    if (k.djlx == djlx) return &k;
  return nullptr;
}

double amount(const LedgerRow& r, Amount a) {
  switch (a) {
    case Amount::Je: return r.je;
    case Amount::Sfje: return r.sfje;
    case Amount::JeLessDiscount: return r.je - r.yhje;
    case Amount::Zero: break;
  }
  return 0;
}

// The kinds the ledger lists, as the statement's condition.
const QString kKinds = QStringLiteral("((djlx>=1 and djlx<=8) or (djlx>=24 and djlx<=27) or djlx=29)");

}  // namespace

double not_invoiced(const LedgerRow& r) {
  if (r.djlx == 3 || r.djlx == 6) return 0;
  // A je of 100 with 30 invoiced and a yhje of 5 leaves 65.
  return r.je - r.kpje - r.yhje;
}

// A 进货单 with je 100, yhje 5 and sfje 40 has up 40 and down 95 as receivable; the payable view
// swaps them, so its net effect is 55. A row of a kind without a rule is left untouched and gives
// false.
bool apply_ledger_rules(LedgerRow& r, LedgerView view, LedgerMode mode) {
  const KindRule* k = rule_of(r.djlx);
  if (!k) return false;
  double up = amount(r, k->increase), down = amount(r, k->decrease);
  if (view == LedgerView::Payable) std::swap(up, down);
  r.zjje = up;
  r.jsje = down;
  r.ysyfye = up - down;
  r.wkpje = not_invoiced(r);
  // Rounding keeps binary residue from counting as a difference: 0.1 + 0.2 against 0.3 is settled.
  // A dropped row has its amounts set all the same.
  return !(mode == LedgerMode::Detail && k->droppedWhenSettled && text::round6(r.je - r.sfje) == 0);
}

LedgerPartner read_ledger_partner(db::Connection& c, const QString& dwbm, LedgerView view) {
  LedgerPartner p;
  db::Query q = c.run(QStringLiteral("select dwbm,dwmc,qcys,qcyf from wldwbm where dwbm=?"), {dwbm});
  if (!q.next()) return p;
  p.found = true;
  p.dwbm = q.value(0).toString();
  p.dwmc = q.value(1).toString();
  const double ys = db::to_double(q.value(2)), yf = db::to_double(q.value(3));
  // With qcys 500 and qcyf 200 the receivable opening is 300 and the payable one −300.
  p.opening = view == LedgerView::Receivable ? ys - yf : yf - ys;
  return p;
}

QString partner_ledger_statement() {
  return QStringLiteral("select id,djlx,hcbz,hcd,rq,djbh,zy,je,sfje,yhje,kpje,dzbz from prindx where ") + kKinds +
         QStringLiteral(" and dwbm=? and rq>=? and rq<? and draft=0 order by id");
}

QVector<LedgerRow> read_partner_ledger(db::Connection& c, const QString& dwbm, const QDate& start, const QDate& end,
                                       LedgerView view, LedgerMode mode) {
  QVector<LedgerRow> rows;
  // The upper bound is the day after the end, compared with <, so documents carrying a time on the
  // last day are included.
  db::Query q = c.run(partner_ledger_statement(), {dwbm, db::date_text(start), db::date_text(end.addDays(1))});
  while (q.next()) {
    LedgerRow r;
    r.id = db::to_int64(q.value(0));
    r.djlx = static_cast<int>(db::to_int64(q.value(1)));
    r.hcbz = db::to_flag(q.value(2));
    r.hcd = db::to_flag(q.value(3));
    r.rq = db::to_datetime(q.value(4));
    r.djbh = q.value(5).toString();
    r.zy = q.value(6).toString();
    r.je = db::to_double(q.value(7));
    r.sfje = db::to_double(q.value(8));
    r.yhje = db::to_double(q.value(9));
    r.kpje = db::to_double(q.value(10));
    r.dzbz = r.storedDzbz = db::to_flag(q.value(11));
    if (apply_ledger_rules(r, view, mode)) rows.push_back(std::move(r));
  }
  return rows;
}

int save_reconciled(db::Connection& c, QVector<LedgerRow>& rows) {
  int written = 0;
  {
    db::Transaction t(c);
    // The header lock, as every write of the documents' headers.
    c.lockTable(QStringLiteral("prindx"));
    for (const LedgerRow& r : rows) {
      if (r.dzbz == r.storedDzbz) continue;
      c.exec(QStringLiteral("update prindx set dzbz=? where id=?"), {r.dzbz ? 1 : 0, r.id});
      ++written;
    }
    t.commit();
  }
  // Runs only after the commit: if a write throws, storedDzbz keeps its old values and the next
  // save tries the same ticks again.
  for (LedgerRow& r : rows) r.storedDzbz = r.dzbz;
  return written;
}

double read_invoiced(db::Connection& c, qint64 id) {
  return db::to_double(c.scalar(QStringLiteral("select kpje from prindx where id=?"), {id}));
}

}  // namespace ledgers
