#include "tests/support/books_check.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"

namespace test {

namespace {

// A goods line table, its kind and its direction (+1 into the warehouse).
struct Moving {
  int djlx;
  const char* table;
  int sign;
};
const Moving kMoving[] = {{1, "jhd", +1},    {2, "jhthd", -1}, {4, "xsd", -1},  {5, "xsthd", +1}, {7, "lsd", -1},
                          {8, "lsthd", +1},  {9, "lld", -1},   {10, "tld", +1}, {11, "ccprk", +1}, {12, "bsd", -1},
                          {13, "byd", +1},   {17, "jjd", +1},  {18, "jjhcd", -1}, {19, "jcd", -1}, {20, "jchrd", +1},
                          {28, "wtfh", -1},  {30, "wtth", +1}, {40, "ccpck", -1}};
// Line tables that carry a warehouse of their own.
const QSet<QString> kLineWarehouse = {"jhd", "xsd", "lsd"};

// Every kind that has lines, with its line table.
struct Lined {
  int djlx;
  const char* table;
};
const Lined kLined[] = {{1, "jhd"},   {2, "jhthd"}, {4, "xsd"},   {5, "xsthd"}, {7, "lsd"},   {8, "lsthd"},
                        {9, "lld"},   {10, "tld"},  {11, "ccprk"}, {12, "bsd"},  {13, "byd"},  {14, "chyk"},
                        {15, "chtj"}, {16, "zzcx"}, {17, "jjd"},  {18, "jjhcd"}, {19, "jcd"}, {20, "jchrd"},
                        {21, "fyzc"}, {22, "qtsy"}, {24, "yfkzj"}, {25, "yfkjs"}, {26, "yskzj"}, {27, "yskjs"},
                        {28, "wtfh"}, {29, "wtjs"}, {30, "wtth"}, {31, "wttj"}, {40, "ccpck"}};

// At 6 decimals; figures of many digits are summed in doubles by both sides,
// whose last places may differ by the rounding of each addition.
// `scale`: the size of the figures a compared one was worked out from.
bool differ(double a, double b, double scale = 0) {
  const double d = std::fabs(a - b);
  return d >= 5e-7 && d > 1e-13 * std::max({std::fabs(a), std::fabs(b), std::fabs(scale)});
}
QString num(double v) { return text::format_mask(v, QStringLiteral("0.######")); }

using Sums = QMap<QString, double>;

// Adds each row's value (last column) under the key of its other columns.
void add_rows(db::Connection& c, Sums& into, const QString& sql, const QVariantList& v = {}) {
  db::Query q = c.run(sql, v);
  const int n = q.columnCount();
  while (q.next()) {
    QStringList key;
    for (int i = 0; i < n - 1; ++i) key << q.value(i).toString();
    into[key.join(QLatin1Char('|'))] += db::to_double(q.value(n - 1));
  }
}

class Checker {
 public:
  explicit Checker(db::Connection& c) : c_(c) {}
  QList<BooksViolation> out;

  void add(const QString& rule, const QString& subject, const QString& detail) { out << BooksViolation{rule, subject, detail}; }

  // Two sums that must agree key by key (a key missing on one side is 0).
  // `scale`: per key, the size of all that moved it (the sum of the
  // movements' absolute values): a running total over amounts of 10^9 and
  // the sum that checks it each carry the rounding of doubles at that size.
  void compare(const QString& rule, const Sums& stored, const Sums& expected, const QString& what,
               const std::function<QString(const QString&)>& subject, const Sums& scale = {}) {
    QSet<QString> keys(stored.keyBegin(), stored.keyEnd());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) keys.insert(it.key());
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    for (const QString& k : sorted) {
      const double s = stored.value(k), e = expected.value(k);
      if (differ(s, e, scale.value(k))) add(rule, subject(k), QStringLiteral("%1 %2, expected %3").arg(what, num(s), num(e)));
    }
  }

  QString doc(qint64 id) {
    db::Query q = c_.run(QStringLiteral("select djlx, djbh from prindx where id=?"), {id});
    if (!q.next()) return QStringLiteral("document %1 (gone)").arg(id);
    return QStringLiteral("document %1 (kind %2, %3)").arg(id).arg(q.value(0).toInt()).arg(q.value(1).toString());
  }

  void stock() {
    Sums stored, expected;
    add_rows(c_, stored, QStringLiteral("select spbm, ckbm, sl from sptz"));
    add_rows(c_, expected, QStringLiteral("select spbm, ckbm, qcsl from sptz"));
    // Every movement in one statement: a check runs after every step of a
    // walk, and each statement is a round trip to the server.
    QStringList parts;
    QVariantList values;
    for (const Moving& m : kMoving) {
      const QString table = QLatin1String(m.table);
      const QString warehouse = kLineWarehouse.contains(table)
                                    ? QStringLiteral("case when h.ckbm is null or h.ckbm='' then l.ckbm else h.ckbm end")
                                    : QStringLiteral("h.ckbm");
      // A receipt or bill whose movement waits in a pending document moves
      // nothing until that one is posted.
      const QString waiting = m.djlx == 1 || m.djlx == 4 ? QStringLiteral(" and coalesce(h.in_out_flag,0)=0") : QString();
      parts << QStringLiteral("select l.spbm as spbm, %1 as ckbm, l.sl*%2 as sl from %3 l join prindx h on h.id=l.id "
                              "where h.djlx=? and h.draft=0 and l.spbm<>'0'%4")
                   .arg(warehouse)
                   .arg(m.sign)
                   .arg(table, waiting);
      values << m.djlx;
    }
    // Transfers and price adjustments leave ckbm and enter ckbm2; the
    // assembly consumes (rkckbz '0') out of ckbm and produces into ckbm2.
    for (const char* t : {"chyk:14", "chtj:15"}) {
      const QString table = QString::fromLatin1(t).section(':', 0, 0);
      const int djlx = QString::fromLatin1(t).section(':', 1).toInt();
      parts << QStringLiteral("select l.spbm, h.ckbm, -l.sl from %1 l join prindx h on h.id=l.id "
                              "where h.djlx=? and h.draft=0").arg(table)
            << QStringLiteral("select l.spbm, h.ckbm2, l.sl from %1 l join prindx h on h.id=l.id "
                              "where h.djlx=? and h.draft=0").arg(table);
      values << djlx << djlx;
    }
    parts << QStringLiteral("select l.spbm, case when l.rkckbz='1' then h.ckbm2 else h.ckbm end, "
                            "case when l.rkckbz='1' then l.sl else -l.sl end from zzcx l join prindx h on h.id=l.id "
                            "where h.djlx=16 and h.draft=0");
    add_rows(c_, expected, QStringLiteral("select spbm, ckbm, sum(sl) from (%1) m group by spbm, ckbm")
                               .arg(parts.join(QStringLiteral(" union all "))), values);
    auto where = [](const QString& k) {
      return QStringLiteral("goods %1 in %2").arg(k.section('|', 0, 0), k.section('|', 1));
    };
    compare(QStringLiteral("stock"), stored, expected, QStringLiteral("stock"), where);

    // The goods totals and the warehouses' running totals are sums of rows.
    Sums goods, goodsRows;
    add_rows(c_, goods, QStringLiteral("select spbm, kcsl from spbm"));
    add_rows(c_, goodsRows, QStringLiteral("select spbm, sum(sl) from sptz group by spbm"));
    compare(QStringLiteral("goods total"), goods, goodsRows, QStringLiteral("kcsl"),
            [](const QString& k) { return QStringLiteral("goods ") + k; });
    Sums houses, houseRows;
    add_rows(c_, houses, QStringLiteral("select ckbm, kczl from ckbm"));
    add_rows(c_, houseRows, QStringLiteral("select ckbm, sum(sl) from sptz group by ckbm"));
    compare(QStringLiteral("warehouse total"), houses, houseRows, QStringLiteral("kczl"),
            [](const QString& k) { return QStringLiteral("warehouse ") + k; });

    // Goods costed by batch: the batches of a warehouse add up to its stock.
    Sums batchStock, batches;
    add_rows(c_, batchStock, QStringLiteral("select t.spbm, t.ckbm, t.sl from sptz t join spbm s on s.spbm=t.spbm "
                                            "where s.cbsf='指定批次法'"));
    add_rows(c_, batches, QStringLiteral("select p.spbm, p.ckbm, sum(p.sl) from sppctz p join spbm s on s.spbm=p.spbm "
                                         "where s.cbsf='指定批次法' group by p.spbm, p.ckbm"));
    compare(QStringLiteral("batches"), batchStock, batches, QStringLiteral("stock"),
            [&](const QString& k) { return where(k) + QStringLiteral(" against its batches"); });
  }

  // What the settings forbid, asked in one statement, so that the settings
  // and the rows they speak for are read as they stood together while other
  // workstations write: stock or a batch below zero while negative stock is
  // not allowed (KG10), a document posted while the books are not opened
  // (okflag; taking the opening back is refused once one is posted).
  void setting_rules() {
    const QString below = QStringLiteral("sl<-0.0000005");
    db::Query q = c_.run(QStringLiteral(
        "select x.KG10, x.okflag, (select count(*) from sptz where %1)+(select count(*) from sppctz where %1), "
        "case when x.okflag=0 then (select count(*) from prindx where draft=0) else 0 end from xtpz x where x.ID=1")
                             .arg(below));
    if (!q.next()) return;
    const bool negativeAllowed = q.value(0).toInt() != 0, opened = q.value(1).toInt() != 0;
    if (!negativeAllowed && q.value(2).toInt() > 0) {
      db::Query s = c_.run(QStringLiteral("select spbm, ckbm, sl from sptz where %1 order by spbm, ckbm").arg(below));
      while (s.next())
        add(QStringLiteral("negative stock"), QStringLiteral("goods %1 in %2").arg(s.value(0).toString(), s.value(1).toString()),
            num(db::to_double(s.value(2))));
      db::Query b = c_.run(QStringLiteral("select spbm, ckbm, ph, jj, sl from sppctz where %1 order by id").arg(below));
      while (b.next())
        add(QStringLiteral("negative stock"),
            QStringLiteral("batch %1 at %2 of goods %3 in %4")
                .arg(b.value(2).toString(), num(db::to_double(b.value(3))), b.value(0).toString(), b.value(1).toString()),
            num(db::to_double(b.value(4))));
    }
    if (!opened && q.value(3).toInt() > 0)
      add(QStringLiteral("books not opened"), QStringLiteral("the books (okflag 0)"),
          QStringLiteral("%1 documents posted").arg(q.value(3).toInt()));
  }

  void serials() {
    // A number in stock: a received row (role 2, tag 0) other than a
    // purchase return's copy, or an opening row (role 5, tag -1).
    const QString inStock =
        QStringLiteral("((r.update_flag=2 and r.tag=0 and r.vchtype<>2) or (r.update_flag=5 and r.tag=-1))");
    Sums stockOf, numbers;
    add_rows(c_, stockOf, QStringLiteral("select t.spbm, t.ckbm, t.sl from sptz t join spbm s on s.spbm=t.spbm "
                                         "where s.isusesn<>0"));
    add_rows(c_, numbers, QStringLiteral("select r.spbm, r.ckbm, count(*) from serial r join spbm s on s.spbm=r.spbm "
                                         "where s.isusesn<>0 and %1 group by r.spbm, r.ckbm").arg(inStock));
    compare(QStringLiteral("serials"), stockOf, numbers, QStringLiteral("stock"), [](const QString& k) {
      return QStringLiteral("goods %1 in %2 against its numbers in stock").arg(k.section('|', 0, 0), k.section('|', 1));
    });
    db::Query d = c_.run(QStringLiteral("select r.spbm, r.sn, count(*) from serial r where %1 "
                                        "group by r.spbm, r.sn having count(*)>1").arg(inStock));
    while (d.next())
      add(QStringLiteral("serials"), QStringLiteral("number %1 of goods %2").arg(d.value(1).toString(), d.value(0).toString()),
          QStringLiteral("in stock %1 times").arg(d.value(2).toInt()));
    consigned_serials();
  }

  // Per partner and serial goods, the consigned quantity is the count of
  // numbers consigned to the partner and not settled: numbers whose latest
  // stock row (not reversed) is marked consigned (7, opening -4), the
  // partner being that of the latest dispatch not reversed that took them.
  // Goods consigned without numbers stand outside: an opening consigned
  // quantity, a settlement line that took no numbers, a return of numbers
  // these books never saw.
  void consigned_serials() {
    Sums ledger, numbers;
    add_rows(c_, ledger, QStringLiteral("select w.dwbm, w.spbm, w.sl from wtdxtz w join spbm s on s.spbm=w.spbm "
                                        "where s.isusesn<>0"));
    add_rows(c_, numbers, QStringLiteral(
        "select h.dwbm, r.spbm, count(*) from serial r join spbm s on s.spbm=r.spbm "
        "join serial c on c.id=(select max(x.id) from serial x where x.sn=r.sn and x.spbm=r.spbm and "
        "x.update_flag=3 and x.vchtype=28 and x.tag<>-3) join prindx h on h.id=c.prindxid "
        "where s.isusesn<>0 and ((r.update_flag=2 and r.vchtype<>2 and r.tag=7) or (r.update_flag=5 and r.tag=-4)) "
        "and r.id=(select max(y.id) from serial y where y.sn=r.sn and y.spbm=r.spbm and ((y.update_flag=2 and "
        "y.vchtype<>2) or y.update_flag=5) and y.tag<>-3) group by h.dwbm, r.spbm"));
    QSet<QString> unnumbered;
    db::Query u = c_.run(QStringLiteral(
        "select w.dwbm, w.spbm from wtdxtz w where w.qcsl<>0 "
        "union select h.dwbm, l.spbm from wtjs l join prindx h on h.id=l.id where h.djlx=29 and h.draft=0 and "
        "h.hcd=0 and h.hcbz=0 and l.sl<>(select count(*) from serial z where z.prindxid=l.id and z.vchtype=29 and "
        "z.update_flag=12 and z.spbm=l.spbm and z.vchlineno=l.hh) "
        "union select h.dwbm, z.spbm from serial z join prindx h on h.id=z.prindxid where z.update_flag=2 and "
        "z.vchtype=30 and not exists (select 1 from serial o where o.sn=z.sn and o.spbm=z.spbm and "
        "o.update_flag=5 and o.tag=-14)"));
    while (u.next()) unnumbered.insert(u.value(0).toString() + QLatin1Char('|') + u.value(1).toString());
    for (const QString& k : unnumbered) {
      ledger.remove(k);
      numbers.remove(k);
    }
    compare(QStringLiteral("serials"), ledger, numbers, QStringLiteral("consigned"), [](const QString& k) {
      return QStringLiteral("goods %1 consigned to %2 against its numbers").arg(k.section('|', 1), k.section('|', 0, 0));
    });
  }

  // The goods ledgers kept per partner: borrowed in, lent out, consigned.
  void partner_goods() {
    struct Ledger {
      const char* table;
      QList<QPair<const char*, int>> moves;  // line table of a kind, direction
      QList<int> kinds;
    };
    const Ledger ledgers[] = {{"jjsptz", {{"jjd", +1}, {"jjhcd", -1}}, {17, 18}},
                              {"jcsptz", {{"jcd", +1}, {"jchrd", -1}}, {19, 20}},
                              {"wtdxtz", {{"wtfh", +1}, {"wtjs", -1}, {"wtth", -1}}, {28, 29, 30}}};
    for (const Ledger& l : ledgers) {
      Sums stored, expected;
      add_rows(c_, stored, QStringLiteral("select dwbm, spbm, sl from %1").arg(QLatin1String(l.table)));
      add_rows(c_, expected, QStringLiteral("select dwbm, spbm, qcsl from %1").arg(QLatin1String(l.table)));
      for (int i = 0; i < l.moves.size(); ++i)
        add_rows(c_, expected,
                 QStringLiteral("select h.dwbm, m.spbm, sum(m.sl)*%1 from %2 m join prindx h on h.id=m.id "
                                "where h.djlx=? and h.draft=0 group by h.dwbm, m.spbm")
                     .arg(l.moves[i].second)
                     .arg(QLatin1String(l.moves[i].first)),
                 {l.kinds[i]});
      compare(QLatin1String(l.table), stored, expected, QStringLiteral("quantity"), [](const QString& k) {
        return QStringLiteral("goods %1 of partner %2").arg(k.section('|', 1), k.section('|', 0, 0));
      });
    }
  }

  void money() {
    // What each posted document raised on its partner's receivable (ys)
    // and payable (yf).
    const QString ys = QStringLiteral(
        "case djlx when 4 then je-sfje-coalesce(yhje,0) when 5 then -(je-sfje) when 6 then -sfje "
        "when 26 then je when 27 then -je when 29 then je-sfje else 0 end");
    const QString yf = QStringLiteral(
        "case djlx when 1 then je-sfje-coalesce(yhje,0) when 2 then -(je-sfje) when 3 then -sfje "
        "when 24 then je when 25 then -je else 0 end");
    for (const auto& [side, formula, opening, present] :
         {std::tuple{QStringLiteral("receivable"), ys, "qcys", "qmys"},
          std::tuple{QStringLiteral("payable"), yf, "qcyf", "qmyf"}}) {
      Sums stored, expected;
      add_rows(c_, stored, QStringLiteral("select dwbm, %1 from wldwbm").arg(QLatin1String(present)));
      add_rows(c_, expected, QStringLiteral("select dwbm, %1 from wldwbm").arg(QLatin1String(opening)));
      Sums scale;
      for (const auto& [into, sum] : {std::pair{&expected, QStringLiteral("sum(%1)")}, std::pair{&scale, QStringLiteral("sum(abs(%1))")}})
        add_rows(c_, *into,
                 QStringLiteral("select dwbm, %1 from (select dwbm, djlx, coalesce(je,0) je, coalesce(sfje,0) sfje, "
                                "yhje from prindx where draft=0 and dwbm is not null) d group by dwbm")
                     .arg(sum.arg(formula)));
      compare(QStringLiteral("partner"), stored, expected, side,
              [](const QString& k) { return QStringLiteral("partner ") + k; }, scale);
    }

    // Accounts: what each posted document paid (-) or received (+).
    const QString cash = QStringLiteral(
        "case djlx when 1 then -sfje when 2 then sfje when 3 then -sfje when 4 then sfje when 5 then -sfje "
        "when 6 then sfje when 7 then sfje when 8 then -sfje when 29 then sfje when 22 then je when 23 then -je "
        "when 21 then case when discount=1 then 0 else -je end else 0 end");
    Sums stored, expected;
    add_rows(c_, stored, QStringLiteral("select bm, qmye from xjyhbm"));
    add_rows(c_, expected, QStringLiteral("select bm, qcye from xjyhbm"));
    Sums scale;
    for (const auto& [into, sum] : {std::pair{&expected, QStringLiteral("sum(%1)")}, std::pair{&scale, QStringLiteral("sum(abs(%1))")}}) {
      add_rows(c_, *into,
               QStringLiteral("select xjyhbm, %1 from (select xjyhbm, djlx, coalesce(je,0) je, coalesce(sfje,0) sfje, "
                              "case when djlx=21 and exists (select 1 from fyzc f where f.id=p.id and f.bm='1000') "
                              "then 1 else 0 end discount from prindx p where draft=0 and xjyhbm is not null) d "
                              "group by xjyhbm")
                   .arg(sum.arg(cash)));
      add_rows(c_, *into,
               QStringLiteral("select ckbm2, %1 from prindx where djlx=23 and draft=0 and ckbm2 is not null "
                              "group by ckbm2").arg(sum.arg(QStringLiteral("je"))));
    }
    compare(QStringLiteral("account"), stored, expected, QStringLiteral("balance"),
            [](const QString& k) { return QStringLiteral("account ") + k; }, scale);
  }

  void settlements() {
    // Each settleable document's open amount is what it raised less what
    // vouchers settle of it (a return's settled amount shown negative), and
    // lies between 0 and its amount. A reversed document may stay settled
    // until the voucher's 重选单据 or reversal releases it.
    db::Query q = c_.run(QStringLiteral(
        "select p.id, p.djlx, p.je, p.ye, "
        "case when p.djlx in (1,4) then p.je-p.sfje-coalesce(p.yhje,0) else p.je-p.sfje end, "
        "coalesce((select sum(f.jsje) from fkd f where f.djid=p.id),0)+"
        "coalesce((select sum(s.jsje) from skd s where s.djid=p.id),0) "
        "from prindx p where p.djlx in (1,2,4,5,29) and p.draft=0 and p.hcd=0 order by p.id"));
    while (q.next()) {
      const qint64 id = db::to_int64(q.value(0));
      const int djlx = q.value(1).toInt();
      const double je = db::to_double(q.value(2)), ye = db::to_double(q.value(3)), raised = db::to_double(q.value(4)),
                   settled = db::to_double(q.value(5));
      const double expected = djlx == 2 || djlx == 5 ? raised + settled : raised - settled;
      if (differ(ye, expected, std::max(std::fabs(raised), std::fabs(settled))))
        add(QStringLiteral("open amount"), doc(id),
            QStringLiteral("ye %1, expected %2 (raised %3, settled %4)").arg(num(ye), num(expected), num(raised), num(settled)));
      if (text::round6(raised) >= 0 && (text::round6(ye) < 0 || differ(std::max(ye, je), je)))
        add(QStringLiteral("open amount"), doc(id), QStringLiteral("ye %1 outside 0..%2").arg(num(ye), num(je)));
    }
    // A voucher settles at most its pool (the payment plus the discount; the
    // stored amount is the payment less the discount); a reversed one
    // settles nothing.
    for (const char* t : {"fkd", "skd"}) {
      // Lines of returns settle negative amounts, so a pool of 100 may be
      // made of lines of 10^9: their sum carries the rounding of that size.
      db::Query v = c_.run(QStringLiteral("select p.id, p.je, coalesce(p.yhje,0), p.hcbz, sum(l.jsje), count(*), "
                                          "sum(abs(l.jsje)) from prindx p join %1 l on l.id=p.id "
                                          "group by p.id, p.je, p.yhje, p.hcbz")
                               .arg(QLatin1String(t)));
      while (v.next()) {
        const qint64 id = db::to_int64(v.value(0));
        const double pool = db::to_double(v.value(1)) + 2 * db::to_double(v.value(2));
        const double settled = db::to_double(v.value(4));
        if (v.value(3).toInt() != 0)
          add(QStringLiteral("reversed settles"), doc(id), QStringLiteral("%1 lines settling %2").arg(v.value(5).toInt()).arg(num(settled)));
        else if (settled > pool && differ(settled, pool, db::to_double(v.value(6))))
          add(QStringLiteral("voucher settles"), doc(id), QStringLiteral("settles %1 of %2").arg(num(settled), num(pool)));
      }
    }
  }

  void invoices() {
    // A reversed document carries no invoiced amount: its reversal took its
    // records away, and its entry offers no lines (a record of 0 stands).
    db::Query r = c_.run(QStringLiteral("select p.id, count(b.id), p.kpje from prindx p left join billtrack b on "
                                        "b.prindx_id=p.id where p.hcbz=1 and (b.money<>0 or p.kpje<>0) "
                                        "group by p.id, p.kpje"));
    while (r.next())
      add(QStringLiteral("invoice on reversed"), doc(db::to_int64(r.value(0))),
          QStringLiteral("%1 invoices, kpje %2").arg(r.value(1).toInt()).arg(num(db::to_double(r.value(2)))));
    // The document's kpje, each record's money and the totals per
    // warehouse and goods are sums of the invoice lines.
    Sums kpje, money;
    add_rows(c_, kpje, QStringLiteral("select id, kpje from prindx where kpje<>0 or id in (select prindx_id from billtrack)"));
    add_rows(c_, money, QStringLiteral("select prindx_id, sum(money) from billtrack group by prindx_id"));
    compare(QStringLiteral("invoice"), kpje, money, QStringLiteral("kpje"),
            [&](const QString& k) { return doc(k.toLongLong()); });
    Sums records, recordLines;
    add_rows(c_, records, QStringLiteral("select id, money from billtrack"));
    add_rows(c_, recordLines, QStringLiteral("select b.id, sum(s.kpje) from billtrack b join billtrackspbm s on "
                                             "s.billtrack_id=b.id group by b.id"));
    compare(QStringLiteral("invoice"), records, recordLines, QStringLiteral("money"),
            [](const QString& k) { return QStringLiteral("invoice record ") + k; });
    for (const char* f : {"kpje", "kpsl"}) {
      Sums totals, sums;
      add_rows(c_, totals, QStringLiteral("select ckbm, spbm, %1 from billtrackspbmsumtable").arg(QLatin1String(f)));
      add_rows(c_, sums, QStringLiteral("select ckbm, spbm, sum(%1) from billtrackspbm group by ckbm, spbm").arg(QLatin1String(f)));
      compare(QStringLiteral("invoice totals"), totals, sums, QLatin1String(f),
              [](const QString& k) { return QStringLiteral("goods %1 in %2").arg(k.section('|', 1), k.section('|', 0, 0)); });
    }
  }

  void orders() {
    // A receipt or bill may take more of an order line than was ordered (the
    // order is then complete); what no document delivered is never taken
    // back, so no line is delivered below nothing.
    for (const char* t : {"jhdd", "xsdd"}) {
      db::Query q = c_.run(QStringLiteral("select l.id, l.hh, l.sl, l.jhsl from %1 l where l.jhsl<0")
                               .arg(QLatin1String(t)));
      while (q.next())
        if (text::round6(db::to_double(q.value(3))) < 0)
          add(QStringLiteral("order"), QStringLiteral("order %1 line %2 (%3)").arg(q.value(0).toString(), q.value(1).toString(), QLatin1String(t)),
              QStringLiteral("delivered %1 of %2").arg(num(db::to_double(q.value(3))), num(db::to_double(q.value(2)))));
    }
  }

  void whole_documents() {
    // Lines of a header of another kind, or of none (fyzc also holds the
    // discount documents, kind 21 as well), and headers without lines: each
    // in one statement over every kind.
    QStringList orphans, bare;
    QVariantList orphanValues, bareValues;
    for (const Lined& k : kLined) {
      const QString table = QLatin1String(k.table);
      orphans << QStringLiteral("select '%1' as t, l.id as id from %1 l left join prindx h on h.id=l.id "
                                "where h.id is null or h.djlx<>?").arg(table);
      orphanValues << k.djlx;
      bare << QStringLiteral("(h.djlx=? and not exists (select 1 from %1 l where l.id=h.id))").arg(table);
      bareValues << k.djlx;
    }
    db::Query orphan = c_.run(QStringLiteral("select t, id, count(*) from (%1) o group by t, id order by t, id")
                                  .arg(orphans.join(QStringLiteral(" union all "))), orphanValues);
    while (orphan.next())
      add(QStringLiteral("lines without header"), QStringLiteral("%1 id %2").arg(orphan.value(0).toString(), orphan.value(1).toString()),
          QStringLiteral("%1 lines").arg(orphan.value(2).toInt()));
    db::Query none = c_.run(QStringLiteral("select h.id from prindx h where %1 order by h.id").arg(bare.join(QStringLiteral(" or "))),
                            bareValues);
    while (none.next()) add(QStringLiteral("header without lines"), doc(db::to_int64(none.value(0))), {});
    for (const char* t : {"fkd", "skd"}) {
      const int djlx = QLatin1String(t) == QLatin1String("fkd") ? 3 : 6;
      db::Query orphan = c_.run(QStringLiteral("select l.id from %1 l left join prindx h on h.id=l.id "
                                               "where h.id is null or h.djlx<>? group by l.id").arg(QLatin1String(t)), {djlx});
      while (orphan.next())
        add(QStringLiteral("lines without header"), QStringLiteral("%1 id %2").arg(QLatin1String(t), orphan.value(0).toString()), {});
      db::Query gone = c_.run(QStringLiteral("select l.id, l.djid from %1 l left join prindx d on d.id=l.djid "
                                             "where d.id is null").arg(QLatin1String(t)));
      while (gone.next())
        add(QStringLiteral("settles nothing"), doc(db::to_int64(gone.value(0))),
            QStringLiteral("settles missing document %1").arg(gone.value(1).toString()));
    }
    for (const char* t : {"jhdd:1", "xsdd:2"}) {
      const QString table = QString::fromLatin1(t).section(':', 0, 0);
      const int djlx = QString::fromLatin1(t).section(':', 1).toInt();
      db::Query orphan = c_.run(QStringLiteral("select l.id from %1 l left join prindxdd h on h.id=l.id "
                                               "where h.id is null or h.djlx<>? group by l.id").arg(table), {djlx});
      while (orphan.next()) add(QStringLiteral("lines without header"), QStringLiteral("%1 id %2").arg(table, orphan.value(0).toString()), {});
      db::Query bare = c_.run(QStringLiteral("select h.id from prindxdd h where h.djlx=? and not exists "
                                             "(select 1 from %1 l where l.id=h.id)").arg(table), {djlx});
      while (bare.next()) add(QStringLiteral("header without lines"), QStringLiteral("order %1").arg(bare.value(0).toString()), table);
    }
  }

  void reversals() {
    // Every copy has its one reversed original of the same kind and number,
    // with the amount negated, and every reversed original its one copy.
    db::Query q = c_.run(QStringLiteral(
        "select c.id, count(o.id), min(o.je), max(c.je) from prindx c left join prindx o on o.djlx=c.djlx and "
        "o.djbh=c.djbh and o.hcd=0 and o.hcbz=1 and o.draft=0 and o.id<c.id where c.hcd=1 group by c.id"));
    while (q.next()) {
      const qint64 id = db::to_int64(q.value(0));
      if (q.value(1).toInt() != 1)
        add(QStringLiteral("reversal pair"), doc(id), QStringLiteral("%1 reversed originals").arg(q.value(1).toInt()));
      else if (differ(db::to_double(q.value(2)), -db::to_double(q.value(3))))
        add(QStringLiteral("reversal pair"), doc(id),
            QStringLiteral("je %1 against the original's %2").arg(num(db::to_double(q.value(3))), num(db::to_double(q.value(2)))));
    }
    db::Query o = c_.run(QStringLiteral(
        "select o.id, count(c.id) from prindx o left join prindx c on c.djlx=o.djlx and c.djbh=o.djbh and c.hcd=1 "
        "where o.hcd=0 and o.hcbz=1 group by o.id"));
    while (o.next())
      if (o.value(1).toInt() != 1)
        add(QStringLiteral("reversal pair"), doc(db::to_int64(o.value(0))), QStringLiteral("%1 copies").arg(o.value(1).toInt()));
    // Document numbers are unique per kind among posted documents.
    db::Query n = c_.run(QStringLiteral("select djlx, djbh, count(*) from prindx where hcd=0 and draft=0 "
                                        "group by djlx, djbh having count(*)>1"));
    while (n.next())
      add(QStringLiteral("number"), QStringLiteral("kind %1 number %2").arg(n.value(0).toString(), n.value(1).toString()),
          QStringLiteral("%1 documents").arg(n.value(2).toInt()));
    db::Query d = c_.run(QStringLiteral("select djlx, djbh, count(*) from prindxdd group by djlx, djbh having count(*)>1"));
    while (d.next())
      add(QStringLiteral("number"), QStringLiteral("order kind %1 number %2").arg(d.value(0).toString(), d.value(1).toString()),
          QStringLiteral("%1 orders").arg(d.value(2).toInt()));
  }

  void cost_amounts() {
    // Every line that carries its cost keeps the amount of it: sl × cbjj at
    // 2 decimals, rounded on the product's 15 significant digits.
    for (const char* table : {"jhthd", "xsd", "xsthd", "lsd", "lsthd", "chtj", "wtfh", "wtjs", "wtth"}) {
      db::Query q = c_.run(QStringLiteral("select id, hh, sl, cbjj, cbje from %1").arg(QLatin1String(table)));
      while (q.next()) {
        const double sl = db::to_double(q.value(2)), cbjj = db::to_double(q.value(3)), cbje = db::to_double(q.value(4));
        const double amount = text::round_to(sl * cbjj, 2);
        if (differ(cbje, amount))
          add(QStringLiteral("cost amount"),
              QStringLiteral("%1 line %2 of document %3").arg(QLatin1String(table), q.value(1).toString(), q.value(0).toString()),
              QStringLiteral("cbje %1 for %2 × %3 (%4)").arg(num(cbje), num(sl), num(cbjj), num(amount)));
      }
    }
  }

 private:
  db::Connection& c_;
};

}  // namespace

QList<BooksViolation> check_serial_books(db::Connection& c) {
  Checker k(c);
  k.serials();
  return k.out;
}

QList<BooksViolation> check_setting_rules(db::Connection& c) {
  Checker k(c);
  k.setting_rules();
  return k.out;
}

QList<BooksViolation> check_books(db::Connection& c) {
  Checker k(c);
  k.stock();
  k.setting_rules();
  k.serials();
  k.partner_goods();
  k.money();
  k.settlements();
  k.invoices();
  k.orders();
  k.whole_documents();
  k.reversals();
  k.cost_amounts();
  return k.out;
}

QString books_text(const QList<BooksViolation>& v) {
  QStringList lines;
  for (const BooksViolation& x : v) lines << QStringLiteral("%1: %2: %3").arg(x.rule, x.subject, x.detail);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace test
