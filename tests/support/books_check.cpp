#include "tests/support/books_check.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"

namespace test {

namespace {

// A goods line table, its kind, its direction (+1 into the warehouse) and
// the column of the unit cost its movement posts at: the cost that moves the
// goods value and keys the batch of goods kept in batches.
struct Moving {
  int djlx;
  const char* table;
  int sign;
  const char* cost;
};
const Moving kMoving[] = {{1, "jhd", +1, "zkdj"},    {2, "jhthd", -1, "cbjj"}, {4, "xsd", -1, "cbjj"},
                          {5, "xsthd", +1, "cbjj"},  {7, "lsd", -1, "cbjj"},   {8, "lsthd", +1, "cbjj"},
                          {9, "lld", -1, "dj"},      {10, "tld", +1, "dj"},    {11, "ccprk", +1, "dj"},
                          {12, "bsd", -1, "dj"},     {13, "byd", +1, "dj"},    {17, "jjd", +1, "dj"},
                          {18, "jjhcd", -1, "dj"},   {19, "jcd", -1, "dj"},    {20, "jchrd", +1, "dj"},
                          {28, "wtfh", -1, "cbjj"},  {30, "wtth", +1, "cbjj"}, {40, "ccpck", -1, "dj"}};
// Goods line tables without a unit cost column (cbjj) of their own.
const QSet<QString> kNoLineCost = {"lld", "tld", "ccprk", "bsd", "byd", "jjd", "jjhcd", "jcd", "jchrd", "ccpck", "zzcx"};
// Goods line tables of kinds that move no stock.
const QSet<QString> kNoStock = {"wtjs", "wttj"};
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

// The rules of serial numbers: they hold whatever documents were cleaned up.
const QSet<QString> kSerialRules = {QStringLiteral("serials"), QStringLiteral("settled serials"),
                                    QStringLiteral("opening serials"), QStringLiteral("lent serials"),
                                    QStringLiteral("borrowed serials")};

// At 6 decimals; figures of many digits are summed in doubles by both sides,
// whose last places may differ by the rounding of each addition.
// `scale`: the size of the figures a compared one was worked out from.
bool differ(double a, double b, double scale = 0) {
  const double d = std::fabs(a - b);
  return d >= 5e-7 && d > 1e-13 * std::max({std::fabs(a), std::fabs(b), std::fabs(scale)});
}
QString num(double v) { return text::format_mask(v, QStringLiteral("0.######")); }
// A unit cost with the digits that tell two apart at 6 decimals.
QString num6(double v) { return QString::number(v, 'g', 12); }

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

// Every posted movement of stock, as rows of goods (spbm), warehouse (ckbm),
// signed quantity (sl) and the document that posted it (did). For goods
// kept in batches (Batches) and for all goods (Values) each row also tells
// the unit cost it posted at (jj), its batch number (ph) and production
// date (scrq), whether the posting issued it (issued 1: a stock-out
// posting, its reversal included) by the absolute amount of a negative
// cost (absolute 1: the line's jdzbz), its line (hh), where it stands among
// the document's postings (after 1: an assembly's produced lines, posted
// after every consumed one; side 1: a transfer line's receipt, posted just
// after its issue), whether it is a retail sale (retail 1), which sets the
// goods value to 0 when it takes its warehouse below zero, and whether its
// line says it did (marked 1). Values also tells whether the line took the
// moving average found under the lock (judged 1: see average_issues), and
// gives a bill whose goods wait for a pending issue a row of quantity 0 at
// its place, for the cost its line stores.
struct Movements {
  QString sql;
  QVariantList values;
};
enum class Moved { Stock, Batches, Values };
// The kinds whose issues leave at the moving average the posting reads: the
// sales bill, the retail bill, the consignment dispatch, the requisition,
// the lend, and (apart) the issuing side of a transfer and of a price
// adjustment and an assembly's consumed lines.
const QSet<int> kIssueAtAverage = {4, 7, 28, 9, 19};
Movements movements(Moved what, const QString& typedCost = {}) {
  Movements m;
  QStringList parts;
  const bool costed = what != Moved::Stock;
  const bool values = what == Moved::Values;
  const QString goods = what == Moved::Batches ? QStringLiteral(" and l.spbm in (select spbm from spbm where cbsf='指定批次法')")
                                               : QString();
  auto cost = [&](const QString& column, const QString& issued) {
    return costed ? QStringLiteral(", l.%1 as jj, coalesce(l.ph,'') as ph, l.scrq as scrq, %2 as issued, "
                                   "case when %2=1 then l.jdzbz else 0 end as absolute")
                        .arg(column, issued)
                  : QString();
  };
  // A line that took the average: of a document posted new (not a copy),
  // by this program (it records the warehouse it posted in; an older one
  // did not, and one that issued by the absolute amount is older still),
  // its cost not typed by the caller (`typedCost`).
  const QString typed = typedCost.isEmpty()
                            ? QString()
                            : QStringLiteral(" and not exists (select 1 from %1 t where t.id=l.id and t.hh=l.hh)").arg(typedCost);
  const QString took = QStringLiteral("h.hcd=0 and nullif(l.gzckbm,'') is not null and coalesce(l.jdzbz,0)=0") + typed;
  auto judged = [&](const QString& when) {
    return values ? QStringLiteral(", case when %1 then 1 else 0 end as judged").arg(when) : QString();
  };
  auto line = [&](int after, int side, int retail) {
    if (!costed) return QStringLiteral(", h.id as did");
    return QStringLiteral(", h.id as did, l.hh as hh, %1 as after, %2 as side, %3 as retail, %4 as marked, %5 as qlje")
        .arg(after)
        .arg(side)
        .arg(retail ? QStringLiteral("case when h.hcd=0 then 1 else 0 end") : QStringLiteral("0"),
             retail ? QStringLiteral("case when h.hcd=0 and l.bz='出现过负库存' then 1 else 0 end") : QStringLiteral("0"),
             retail ? QStringLiteral("l.qlje") : QStringLiteral("0"));
  };
  for (const Moving& k : kMoving) {
    const QString table = QLatin1String(k.table);
    // The warehouse the save recorded on the line; a line from before it was
    // recorded, its own when it names one, else the header's.
    const QString warehouse = kLineWarehouse.contains(table)
                                  ? QStringLiteral("coalesce(nullif(l.gzckbm,''),nullif(l.ckbm,''),h.ckbm)")
                                  : QStringLiteral("coalesce(nullif(l.gzckbm,''),h.ckbm)");
    // A receipt or bill whose movement waits in a pending document moves
    // nothing until that one is posted.
    const QString waiting = k.djlx == 1 || k.djlx == 4 ? QStringLiteral(" and coalesce(h.in_out_flag,0)=0") : QString();
    const QString select = QStringLiteral("select l.spbm as spbm, %1 as ckbm%2, l.sl*%3 as sl%4%5 from %6 l join prindx h on h.id=l.id "
                                          "where h.djlx=? and h.draft=0 and l.spbm<>'0'%7");
    const QString at = judged(kIssueAtAverage.contains(k.djlx) ? took : QStringLiteral("1=0"));
    parts << select.arg(warehouse, cost(QLatin1String(k.cost), k.sign < 0 ? QStringLiteral("1") : QStringLiteral("0")))
                 .arg(k.sign)
                 .arg(line(0, 0, k.djlx == 7), at, table, waiting + goods);
    m.values << k.djlx;
    // A bill leaving its goods to a pending issue took the average at its
    // own place: its line stores it, and the pending issue posts at it.
    if (values && k.djlx == 4) {
      parts << select.arg(warehouse, cost(QLatin1String(k.cost), QStringLiteral("1")))
                   .arg(0)
                   .arg(line(0, 0, 0), at, table, QStringLiteral(" and h.in_out_flag=1"));
      m.values << k.djlx;
    }
  }
  // Transfers and price adjustments leave ckbm at the average (a price
  // adjustment at the one before its first line of the goods) and enter
  // ckbm2 at the line's price; the assembly consumes (rkckbz '0') out of
  // ckbm and produces into ckbm2.
  for (const char* t : {"chyk:14", "chtj:15"}) {
    const QString table = QString::fromLatin1(t).section(':', 0, 0);
    const int djlx = QString::fromLatin1(t).section(':', 1).toInt();
    const QString first = djlx == 15 ? QStringLiteral(" and not exists (select 1 from chtj e where e.id=l.id and e.spbm=l.spbm and e.hh<l.hh)")
                                     : QString();
    parts << QStringLiteral("select l.spbm, coalesce(nullif(l.gzckbm,''),h.ckbm)%1, -l.sl%2%3 from %4 l join prindx h on h.id=l.id "
                            "where h.djlx=? and h.draft=0%5").arg(cost(QStringLiteral("cbjj"), QStringLiteral("1")), line(0, 0, 0),
                                                               judged(took + first), table, goods)
          << QStringLiteral("select l.spbm, h.ckbm2%1, l.sl%2%3 from %4 l join prindx h on h.id=l.id "
                            "where h.djlx=? and h.draft=0%5").arg(cost(QStringLiteral("dj"), QStringLiteral("0")), line(0, 1, 0),
                                                               judged(QStringLiteral("1=0")), table, goods);
    m.values << djlx << djlx;
  }
  for (const bool consumed : {true, false})
    parts << QStringLiteral("select l.spbm, coalesce(nullif(l.gzckbm,''),h.%1)%2, %3l.sl%4%5 from zzcx l join prindx h on h.id=l.id "
                            "where h.djlx=16 and h.draft=0 and %6%7")
                 .arg(consumed ? QStringLiteral("ckbm") : QStringLiteral("ckbm2"),
                      cost(QStringLiteral("dj"), consumed ? QStringLiteral("1") : QStringLiteral("0")),
                      consumed ? QStringLiteral("-") : QString(), line(consumed ? 0 : 1, 0, 0),
                      judged(consumed ? took : QStringLiteral("1=0")),
                      consumed ? QStringLiteral("coalesce(l.rkckbz,'')<>'1'") : QStringLiteral("l.rkckbz='1'"), goods);
  m.sql = parts.join(QStringLiteral(" union all "));
  return m;
}

// A batch by warehouse, goods, unit cost, number and date, as text: the
// columns from `first` on of the row.
QString batch_key(const db::Query& q, int first) {
  const QDate d = q.value(first + 4).isNull() ? QDate() : db::to_date(q.value(first + 4));
  return QStringList{q.value(first).toString(), q.value(first + 1).toString(),
                     num(db::to_double(q.value(first + 2))), q.value(first + 3).toString(),
                     d.isValid() ? d.toString(Qt::ISODate) : QString()}
      .join(QLatin1Char('|'));
}

// What the books' documents add to the expected side of the compared
// figures, document by document, gathered before a clean-up deletes some
// (clean_up_carried): what the deleted ones had added is then carried.
struct Contributions {
  // Per figure (rule|what|key), per document: what it adds, and the size of
  // the movements that make it (the rounding of doubles carried with them).
  struct Part {
    double sum = 0, size = 0;
  };
  QMap<QString, QHash<qint64, Part>> byDocument;
  void add(const QString& figure, qint64 did, double v, double size) {
    Part& p = byDocument[figure][did];
    p.sum += v;
    p.size += size;
  }
  // The postings that move the goods values, as the replay orders them.
  struct Posting {
    QString spbm;
    QString ckbm;  // the warehouse it moved
    qint64 did;
    int hh;
    int after = 0, side = 0;  // its place among its document's postings (movements)
    double sl = 0;            // the signed quantity
    double cost = 0;          // the unit cost it posted at, as the line stores it
    bool receipt = false;     // posted as a receipt (its reversal's too)
    bool retail = false;      // a retail sale, which sets the value to 0 below zero
    bool marked = false;      // its line says it went below zero
    bool judged = false;      // it took the moving average found under the lock
    double amount = 0;        // what it moved the value by
    // A retail sale's: what its line says its reset wrote off (0 when it
    // reset nothing); none on a marked line saved before lines kept it.
    std::optional<double> writtenOff;
    // Placed by the caller's record of a late posting (its newest document
    // posted before, and the record's number) instead of by its document.
    qint64 placedAfter = -1;
    qint64 placeNumber = 0;
    // How far the posting may have been from the amount worked out here: a
    // rounding at 4 decimals apart, and a cost typed on the line that the
    // cost it posted at differs from in the 7th decimal.
    double slack = 0.0001;
    // As a clean-up carries it: every field but the amount in the key.
    QString carried_key() const {
      return QStringList{spbm, ckbm, QString::number(did), QString::number(hh), QString::number(after),
                         QString::number(side), QString::number(sl, 'g', 17), QString::number(cost, 'g', 17),
                         QString::number(int(receipt) + 2 * int(retail))}
          .join(QLatin1Char('|'));
    }
    static std::optional<Posting> from_carried(const QString& key, double amount) {
      const QStringList f = key.split(QLatin1Char('|'));
      if (f.size() != 9) return std::nullopt;
      Posting p{f[0], f[1], f[2].toLongLong(), f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toDouble(),
                f[7].toDouble(), (f[8].toInt() & 1) != 0, (f[8].toInt() & 2) != 0};
      p.amount = amount;
      return p;
    }
  };
  QList<Posting> postings;
  // Per document: the violations its going brings about on documents left
  // (a reversal pair's other half), as "!rule|subject".
  QHash<qint64, QStringList> excused;
};

// The key under which a clean-up carries a posting of a goods value: where
// it stands, what it moved and whether it could set the value to 0.
const QString kCarriedPosting = QStringLiteral("goods value|posted|");
// The key under which a clean-up carries the size of what it carries of a
// figure: the rounding of doubles that comes with it.
const QString kCarriedSize = QStringLiteral("~");

class Checker {
 public:
  explicit Checker(db::Connection& c) : c_(c) {}
  QList<BooksViolation> out;
  // What clean-ups carried of each compared figure, by rule, what and key:
  // what the documents they deleted had added to its expected side.
  QMap<QString, double> carried;
  // The postings of goods values deleted documents had made.
  QList<Contributions::Posting> carriedPostings;
  // Set while gathering what each document adds (nothing is reported).
  Contributions* contributions = nullptr;

  // Documents posted after their id was given, each placed in the order of
  // postings just after the newest document posted before it.
  void posted_late(const QString& table) {
    if (table.isEmpty()) return;
    // A table made before it recorded batch moves holds documents alone.
    QStringList columns;
    {
      db::Query q = c_.run(QStringLiteral("select * from %1 where 1=0").arg(table));
      for (int i = 0; i < q.columnCount(); ++i) columns << q.columnName(i).toLower();
    }
    const bool moves = columns.contains(QStringLiteral("hh"));
    db::Query q = c_.run(moves ? QStringLiteral("select id, posted_after, n, hh, jj from %1 order by n").arg(table)
                               : QStringLiteral("select id, posted_after, 0, null, null from %1").arg(table));
    while (q.next()) {
      const qint64 id = db::to_int64(q.value(0)), after = db::to_int64(q.value(1)), n = db::to_int64(q.value(2));
      if (q.value(3).isNull()) postedAfter_[id] = {after, n};
      else movedLate_[QStringLiteral("%1|%2").arg(id).arg(q.value(3).toInt())] << MovedLate{after, n, db::to_double(q.value(4))};
    }
  }

  // The lines whose cost the caller typed (id, hh).
  void typed_cost(const QString& table) { typedCost_ = table; }

  void carry(const QString& table) {
    if (table.isEmpty()) return;
    db::Query q = c_.run(QStringLiteral("select k, sum(v) from %1 group by k").arg(table));
    while (q.next()) {
      const QString k = q.value(0).toString();
      const double v = db::to_double(q.value(1));
      if (k.startsWith(kCarriedPosting)) {
        if (const auto p = Contributions::Posting::from_carried(k.mid(kCarriedPosting.size()), v)) carriedPostings << *p;
      } else {
        carried[k] = v;
      }
    }
  }

  void add(const QString& rule, const QString& subject, const QString& detail) {
    if (contributions) return;
    if (!kSerialRules.contains(rule) && !rule.startsWith(QLatin1String("older ")) &&
        carried.contains(QLatin1Char('!') + rule + QLatin1Char('|') + subject))
      return;
    out << BooksViolation{rule, subject, detail};
  }

  // The expected side of a compared figure (`figure`: rule|what) from a
  // statement whose rows are its key columns k1..kN, the document (did) and
  // the value (v): summed per key into `into`, and the size of what moved it
  // into `scale`; while contributions are gathered, per document as well.
  // `side`: Stored when the rows add to the stored side instead (a ledger
  // compared with the documents that explain it): what a deleted document
  // added there is carried off the expected side.
  enum class Side { Expected, Stored };
  void expect(const QString& figure, int keys, const QString& rows, const QVariantList& values, Sums& into,
              Sums* scale = nullptr, Side side = Side::Expected) {
    QStringList k;
    for (int i = 1; i <= keys; ++i) k << QStringLiteral("k%1").arg(i);
    const QString columns = k.join(QStringLiteral(", "));
    if (contributions) {
      db::Query q =
          c_.run(QStringLiteral("select %1, did, sum(v), sum(abs(v)) from (%2) x group by %1, did").arg(columns, rows), values);
      while (q.next()) {
        QStringList key;
        for (int i = 0; i < keys; ++i) key << q.value(i).toString();
        contributions->add(figure + QLatin1Char('|') + key.join(QLatin1Char('|')), db::to_int64(q.value(keys)),
                           (side == Side::Stored ? -1 : 1) * db::to_double(q.value(keys + 1)),
                           db::to_double(q.value(keys + 2)));
      }
      return;
    }
    db::Query q = c_.run(QStringLiteral("select %1, sum(v), sum(abs(v)) from (%2) x group by %1").arg(columns, rows), values);
    while (q.next()) {
      QStringList key;
      for (int i = 0; i < keys; ++i) key << q.value(i).toString();
      into[key.join(QLatin1Char('|'))] += db::to_double(q.value(keys));
      if (scale) (*scale)[key.join(QLatin1Char('|'))] += db::to_double(q.value(keys + 1));
    }
  }

  // Two sums that must agree key by key (a key missing on one side is 0).
  // `scale`: per key, the size of all that moved it (the sum of the
  // movements' absolute values): a running total over amounts of 10^9 and
  // the sum that checks it each carry the rounding of doubles at that size.
  // `ruleOf`, when given, names the rule per key instead.
  void compare(const QString& rule, const Sums& stored, const Sums& expected, const QString& what,
               const std::function<QString(const QString&)>& subject, const Sums& scale = {},
               const std::function<QString(const QString&)>& ruleOf = {}) {
    if (contributions) return;
    QSet<QString> keys(stored.keyBegin(), stored.keyEnd());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) keys.insert(it.key());
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    for (const QString& k : sorted) {
      const QString key = rule + QLatin1Char('|') + what + QLatin1Char('|') + k;
      const double s = stored.value(k), e = expected.value(k) + carried.value(key);
      if (differ(s, e, scale.value(k) + carried.value(kCarriedSize + key)))
        add(ruleOf ? ruleOf(k) : rule, subject(k), QStringLiteral("%1 %2, expected %3").arg(what, num(s), num(e)));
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
    const Movements m = movements(Moved::Stock);
    expect(QStringLiteral("stock|stock"), 2, QStringLiteral("select spbm as k1, ckbm as k2, did, sl as v from (%1) m").arg(m.sql),
           m.values, expected);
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

  // A unit cost kept as amount / quantity: the postings round it to 6
  // decimals; an opening window (`opening`) to the price decimals of the
  // settings then (which may have changed since).
  static bool unit_cost_of(double stored, double amount, double quantity, bool opening = false) {
    const double x = amount / quantity;
    if (std::fabs(stored - x) <= 5e-7 + 1e-12 * std::fabs(x)) return true;
    if (opening)
      for (int decimals = 0; decimals < 6; ++decimals)
        if (!differ(stored, text::round_to(x, decimals), x)) return true;
    return false;
  }

  // Goods kept in batches: each batch holds its opening quantity and what
  // the posted lines naming it (warehouse, goods, unit cost, batch number,
  // production date) moved; the goods value is the batches' quantity × cost,
  // each opening batch's amount rounded to 2 decimals and each movement's to
  // 4, except that a line issued at a negative unit cost by its absolute
  // amount (marked jdzbz, from before issues moved the value at cost)
  // lowered the value where its batch's quantity × cost rose: the value is
  // twice that amount below the batches'. A
  // retail sale that took the stock below zero sets the value to 0
  // ("出现过负库存" on its line): from then on the value no longer follows
  // the batches.
  void batches() {
    const Movements m = movements(Moved::Batches);
    Sums stored, expected;
    QMap<QString, int> moves;  // per goods: how many, and the size of their values
    Sums moved;
    Sums belowBatches;  // per goods: what issues by the absolute amount took beyond their batches' value
    {
      // Gathering what each document adds, by document as well.
      const QString group = contributions ? QStringLiteral("ckbm, spbm, jj, ph, scrq, did") : QStringLiteral("ckbm, spbm, jj, ph, scrq");
      db::Query q = c_.run(QStringLiteral("select ckbm, spbm, jj, ph, scrq, sum(sl), count(*), sum(abs(sl*jj)), "
                                          "sum(case when absolute=1 and jj<=-0.0000005 then -2*sl*jj else 0 end)%1 from (%2) m "
                                          "group by %3").arg(contributions ? QStringLiteral(", did") : QString(), m.sql, group),
                           m.values);
      while (q.next()) {
        if (contributions) {
          const qint64 did = db::to_int64(q.value(9));
          contributions->add(QStringLiteral("batch|moved|") + batch_key(q, 0), did, db::to_double(q.value(5)), 0);
          contributions->add(QStringLiteral("goods value|below|") + q.value(1).toString(), did, db::to_double(q.value(8)),
                             db::to_double(q.value(7)));
          continue;
        }
        expected[batch_key(q, 0)] += db::to_double(q.value(5));
        moves[q.value(1).toString()] += q.value(6).toInt();
        moved[q.value(1).toString()] += db::to_double(q.value(7));
        belowBatches[q.value(1).toString()] += db::to_double(q.value(8));
      }
    }
    {
      db::Query q = c_.run(QStringLiteral("select p.ckbm, p.spbm, p.jj, p.ph, p.scrq, p.sl-p.qcsl from sppctz p "
                                          "join spbm s on s.spbm=p.spbm where s.cbsf='指定批次法'"));
      while (q.next()) stored[batch_key(q, 0)] += db::to_double(q.value(5));
    }
    compare(QStringLiteral("batch"), stored, expected, QStringLiteral("moved"), [](const QString& k) {
      const QStringList f = k.split(QLatin1Char('|'));
      return QStringLiteral("batch %1 at %2 dated %3 of goods %4 in %5").arg(f[3], f[2], f[4], f[1], f[0]);
    });
    if (contributions) return;

    db::Query v = c_.run(QStringLiteral(
        "select s.spbm, s.kcje, coalesce(sum(p.sl*p.jj),0), sum(case when p.qcsl<>0 then 1 else 0 end), "
        "coalesce(sum(abs(p.sl*p.jj)),0) from spbm s left join sppctz p on p.spbm=s.spbm where s.cbsf='指定批次法' "
        "group by s.spbm, s.kcje"));
    while (v.next()) {
      const QString spbm = v.value(0).toString();
      if (replay().goods.value(spbm).reset) continue;  // valued by its postings since (goods_values)
      const double kcje = db::to_double(v.value(1)),
                   value = db::to_double(v.value(2)) + belowBatches.value(spbm) +
                           carried.value(QStringLiteral("goods value|below|") + spbm);
      // Each rounding at most half a unit, and a hair for the doubles.
      const double rounding = 0.005 * v.value(3).toInt() + 0.00005 * moves.value(spbm) + 1e-9;
      if (std::fabs(kcje - value) > rounding &&
          differ(kcje, value,
                 db::to_double(v.value(4)) + moved.value(spbm) + carried.value(kCarriedSize + QStringLiteral("goods value|below|") + spbm)))
        add(QStringLiteral("goods value"), QStringLiteral("goods ") + spbm,
            QStringLiteral("kcje %1, its batches %2").arg(num(kcje), num(value)));
    }
  }

  // Two averages at 6 decimals, each rounded on its own: one apart in the
  // last place where the value over the quantity fell on the half, and the
  // rounding of doubles where the figures run to 12 digits and more. Each
  // side sums the value in doubles of its own order: `slack` is what that
  // rounding can make of the average (Replayed::averageSlack).
  static bool same_average(double a, double b, double slack) {
    return std::fabs(a - b) <= 1.000001e-6 + 1e-12 * std::max(std::fabs(a), std::fabs(b)) + slack;
  }

  // The postings of every goods item replayed in their order (documents by
  // id, one posted after its id was given just after the newest document
  // posted before it, a document's postings in the order its save made
  // them): per goods the quantity, the value and the moving average as the
  // postings write them, and per warehouse the quantity, from the openings.
  // A retail sale that takes its warehouse below zero sets the value to 0
  // after its own movement. Worked out once, for the rules that read it.
  struct Replayed {
    double value = 0, average = 0;
    double scale = 0, rounding = 0;  // the size of what moved the value, and the slack of its postings
    // What the rounding of the value's sums of doubles (at the size of what
    // moved it, as differ() allows for) can make of the average worked out
    // from it over the quantity.
    double averageSlack = 0;
    bool reset = false;              // a retail sale set the value to 0
    bool moved = false;              // anything posted since the opening
    double openingQuantity = 0, openingValue = 0;
    // Whether a unit cost is the average the opening left: the opening
    // window rounds it to the price decimals of the settings then, and the
    // clearing of the books leaves the opening's unit cost.
    bool opening_average(double cost) const {
      return !differ(cost, average) ||
             (text::round6(openingQuantity) != 0 && unit_cost_of(cost, openingValue, openingQuantity, true));
    }
  };
  struct Replay {
    QHash<QString, Replayed> goods;
    QSet<QString> byBatch;
  };
  const Replay& replay() {
    if (replay_) return *replay_;
    replay_.emplace();
    Replay& r = *replay_;
    QList<Contributions::Posting> postings = value_postings();
    postings << carriedPostings;
    // A line moved to another batch since it posted (调整批次成本) posted
    // at the cost it had before the first move; each move took it back in
    // at the one cost and out at the next, where the caller recorded it.
    // The moves are added once the loop is done: adding them to `postings`
    // as it runs would move the posting being read.
    QList<Contributions::Posting> moved;
    for (qsizetype i = 0; i < postings.size(); ++i) {
      Contributions::Posting& p = postings[i];
      const auto it = movedLate_.constFind(QStringLiteral("%1|%2").arg(p.did).arg(p.hh));
      if (it == movedLate_.constEnd() || p.sl == 0) continue;
      const QList<MovedLate>& moves = *it;
      for (qsizetype k = 0; k < moves.size(); ++k) {
        const double next = k + 1 < moves.size() ? moves[k + 1].cost : p.cost;
        Contributions::Posting m = p;
        m.sl = 0;
        m.retail = m.marked = m.judged = false;
        m.amount = text::round_to(next * p.sl, 4) - text::round_to(moves[k].cost * p.sl, 4);
        m.placedAfter = moves[k].after;
        m.placeNumber = moves[k].n;
        moved << m;
      }
      p.cost = moves.first().cost;
      p.amount = text::round_to(p.cost * p.sl, 4);
    }
    postings << moved;
    // In the order of postings: a document given its id when it posted is
    // placed by it, one posted later (and a batch move) just after the
    // newest posted before it, in the order they were recorded.
    const auto order = [this](const Contributions::Posting& p) {
      if (p.placedAfter >= 0) return std::tuple{p.placedAfter, 1, p.placeNumber, p.did, 2, p.hh, 0};
      const auto it = postedAfter_.constFind(p.did);
      return it == postedAfter_.constEnd() ? std::tuple{p.did, 0, qint64(0), p.did, p.after, p.hh, p.side}
                                           : std::tuple{it->first, 1, it->second, p.did, p.after, p.hh, p.side};
    };
    std::stable_sort(postings.begin(), postings.end(),
                     [&](const Contributions::Posting& a, const Contributions::Posting& b) { return order(a) < order(b); });
    QHash<QString, double> quantity;
    Sums warehouse;
    {
      db::Query q = c_.run(QStringLiteral("select spbm, qckcsl, qckcje, qccbjj, cbsf from spbm"));
      while (q.next()) {
        const QString spbm = q.value(0).toString();
        quantity[spbm] = db::to_double(q.value(1));
        Replayed& g = r.goods[spbm];
        g.value = g.openingValue = db::to_double(q.value(2));
        g.average = db::to_double(q.value(3));
        g.openingQuantity = db::to_double(q.value(1));
        if (q.value(4).toString() == QStringLiteral("指定批次法")) r.byBatch.insert(spbm);
      }
      add_rows(c_, warehouse, QStringLiteral("select spbm, ckbm, qcsl from sptz"));
    }
    // Per retail sale, goods and warehouse: the lines of goods kept in
    // batches yet to come, the stock before the first, whether one says it
    // went below zero.
    QHash<QString, int> retailLines;
    QHash<QString, double> retailBefore;
    QHash<QString, bool> retailMarked;
    QHash<QString, double> retailWrittenOff;  // what its lines say they wrote off
    QSet<QString> retailUnknown;              // a line that does not say
    for (const Contributions::Posting& p : std::as_const(postings))
      if (p.retail && r.byBatch.contains(p.spbm)) ++retailLines[QStringLiteral("%1|%2|%3").arg(p.did).arg(p.spbm, p.ckbm)];
    for (const Contributions::Posting& p : std::as_const(postings)) {
      Replayed& g = r.goods[p.spbm];
      double& q = quantity[p.spbm];
      double& w = warehouse[p.spbm + QLatin1Char('|') + p.ckbm];
      const bool average = !r.byBatch.contains(p.spbm);
      // The line took the average as this posting found it: one posted while
      // it was 0 carries a cost typed for the goods.
      if (average && p.judged && text::round6(g.average) != 0 &&
          (g.moved ? !same_average(p.cost, g.average, g.averageSlack) : !g.opening_average(p.cost)))
        add(QStringLiteral("issue cost"), doc(p.did),
            QStringLiteral("line %1 of goods %2 at %3, the average %4").arg(p.hh).arg(p.spbm, num6(p.cost), num6(g.average)));
      // A retail sale's line below zero sets the value to 0 after it. A line
      // of goods kept in batches may have been split into parts since (the
      // new part numbered after the document's lines, without the mark):
      // their lines of one goods in one sale are taken together, and the
      // value is 0 after the last when it leaves the warehouse below zero.
      bool below = false, judgeWriteOff = false;
      double wroteOff = 0;
      if (p.retail) {
        const QString group = QStringLiteral("%1|%2|%3").arg(p.did).arg(p.spbm, p.ckbm);
        const bool last = !average ? --retailLines[group] == 0 : true;
        if (!average && !retailBefore.contains(group)) retailBefore[group] = w;
        retailMarked[group] |= p.marked;
        retailWrittenOff[group] += p.writtenOff.value_or(0);
        if (!p.writtenOff) retailUnknown.insert(group);
        if (last) {
          wroteOff = retailWrittenOff.take(group);
          judgeWriteOff = !retailUnknown.remove(group);
          below = text::round6(w + p.sl) < 0;
          if (below != retailMarked.value(group))
            add(QStringLiteral("retail reset"), doc(p.did),
                QStringLiteral("goods %1 in %2: %3 before selling %4, %5")
                    .arg(p.spbm, p.ckbm, num(average ? w : retailBefore.value(group)),
                         num(average ? -p.sl : retailBefore.value(group) - w - p.sl),
                         retailMarked.value(group) ? QStringLiteral("marked below zero")
                                                   : QStringLiteral("not marked below zero")));
          retailMarked.remove(group);
        }
      }
      if (p.sl == 0 && p.amount == 0) continue;  // a bill's place, its goods waiting
      g.moved = true;
      g.value += p.amount;
      g.scale += std::fabs(p.amount);
      g.rounding += p.slack;
      // The average as the posting writes it: of the new totals; at a
      // receipt that leaves no stock its cost, at an issue the one before;
      // 0 whenever the value is.
      if (text::round6(q + p.sl) != 0) {
        g.average = text::round6(g.value / (q + p.sl));
        g.averageSlack = 1e-13 * g.scale / std::fabs(q + p.sl);
      } else if (p.receipt) {
        g.average = p.cost;
        g.averageSlack = 0;
      }
      if (text::round6(g.value) == 0) g.average = g.averageSlack = 0;
      q += p.sl;
      w += p.sl;
      // The sale keeps on its lines what its reset wrote off: the value its
      // movement left, and nothing where it did not go below zero.
      if (judgeWriteOff) {
        const double off = below ? g.value : 0;
        if (std::fabs(wroteOff - off) > g.rounding + 1e-9 && differ(wroteOff, off, g.scale))
          add(QStringLiteral("retail reset"), doc(p.did),
              QStringLiteral("goods %1 in %2: its lines wrote off %3, the value then %4")
                  .arg(p.spbm, p.ckbm, num(wroteOff), num(off)));
      }
      if (below) {
        g.value = 0;
        g.scale = g.rounding = 0;
        g.reset = true;
      }
    }
    return r;
  }

  // Every posting of a goods value as the stored lines tell it.
  QList<Contributions::Posting> value_postings() {
    const Movements m = movements(Moved::Values, typedCost_);
    QList<Contributions::Posting> postings;
    db::Query q = c_.run(QStringLiteral("select spbm, ckbm, did, hh, after, side, sl, jj, issued, absolute, retail, marked, "
                                        "judged, qlje from (%1) m").arg(m.sql),
                         m.values);
    while (q.next()) {
      const double jj = db::to_double(q.value(7)), sl = db::to_double(q.value(6));
      const double cost = q.value(9).toInt() == 1 && jj <= -0.0000005 ? -jj : jj;
      Contributions::Posting p{q.value(0).toString(), q.value(1).toString(), db::to_int64(q.value(2)), q.value(3).toInt(),
                               q.value(4).toInt(), q.value(5).toInt(), sl, jj, q.value(8).toInt() == 0,
                               q.value(10).toInt() == 1, q.value(11).toInt() == 1, q.value(12).toInt() == 1};
      p.amount = text::round_to(cost * sl, 4);
      p.slack = 0.0001 + 0.0000005 * std::fabs(sl);
      const QVariant qlje = q.value(13);
      if (p.retail && (!qlje.isNull() || !p.marked)) p.writtenOff = qlje.isNull() ? 0 : db::to_double(qlje);
      postings << p;
      // A retail sale's reversal takes back what the sale wrote off, just
      // after its own movement (its line keeps that negated).
      if (!p.retail && !qlje.isNull() && db::to_double(qlje) != 0) {
        Contributions::Posting back = p;
        back.sl = 0;
        back.marked = back.judged = back.receipt = false;
        back.amount = -db::to_double(qlje);
        back.slack = 0;
        postings << back;
      }
    }
    return postings;
  }

  // Goods costed at the moving average: the value is the opening value and
  // what every posted line moved, in the order of the postings: the line's
  // quantity at the unit cost it stores, rounded to 4 decimals as the
  // posting rounds it, up into stock and down out of it, a negative cost
  // included; a line issued by the absolute amount of a negative cost
  // (jdzbz) lowered it by that amount. A retail sale that took its
  // warehouse below zero set the value to 0 after its own movement: what
  // was posted before it no longer counts. Goods kept in batches are valued
  // so once such a sale set their value to 0 (batches() values them until
  // then).
  void goods_values() {
    if (contributions) {
      contributions->postings << value_postings();
      return;
    }
    const Replay& r = replay();
    db::Query q = c_.run(QStringLiteral("select spbm, kcje from spbm order by spbm"));
    while (q.next()) {
      const QString spbm = q.value(0).toString();
      const Replayed g = r.goods.value(spbm);
      if (r.byBatch.contains(spbm) && !g.reset) continue;
      const double kcje = db::to_double(q.value(1));
      if (std::fabs(kcje - g.value) > g.rounding + 1e-9 && differ(kcje, g.value, g.scale))
        add(QStringLiteral("goods value"), QStringLiteral("goods ") + spbm,
            QStringLiteral("kcje %1, its postings %2").arg(num(kcje), num(g.value)));
    }
  }

  // Every moving-average goods' unit cost is the average its postings left
  // (the opening's until one posts, as the opening window or the clearing
  // of the books left it). A value of 0 leaves to the average a cost typed
  // for goods without one, until the next posting. Goods kept in batches,
  // whose batch moves the books do not place, keep their value over their
  // quantity at 6 decimals while both are not 0 (their opening's as typed
  // while they stand at it).
  void average_cost() {
    const Replay& r = replay();
    db::Query q = c_.run(QStringLiteral("select spbm, cbjj, kcsl, kcje, qckcsl, qckcje, qccbjj from spbm order by spbm"));
    while (q.next()) {
      const QString spbm = q.value(0).toString();
      const double cbjj = db::to_double(q.value(1)), kcsl = db::to_double(q.value(2)), kcje = db::to_double(q.value(3));
      if (r.byBatch.contains(spbm)) {
        if (text::round6(kcsl) == 0 || text::round6(kcje) == 0 || unit_cost_of(cbjj, kcje, kcsl)) continue;
        if (kcsl == db::to_double(q.value(4)) && kcje == db::to_double(q.value(5)) && cbjj == db::to_double(q.value(6)))
          continue;
        add(QStringLiteral("average cost"), QStringLiteral("goods ") + spbm,
            QStringLiteral("cbjj %1 for kcje %2 over kcsl %3").arg(num6(cbjj), num(kcje), num(kcsl)));
        continue;
      }
      const Replayed g = r.goods.value(spbm);
      if (text::round6(g.average) == 0 && text::round6(g.value) == 0) continue;
      if (g.moved ? !same_average(cbjj, g.average, g.averageSlack) : !g.opening_average(cbjj))
        add(QStringLiteral("average cost"), QStringLiteral("goods ") + spbm,
            QStringLiteral("cbjj %1, its postings %2").arg(num6(cbjj), num6(g.average)));
    }
  }

  // The goods' opening totals are those of their warehouses and batches:
  // the quantity the warehouses' opening quantities; for goods kept in
  // batches the opening batches' quantities, the amount theirs (each
  // rounded to 2 decimals) and the unit cost amount / quantity at the price
  // decimals; for the others the amount is quantity × unit cost at 2
  // decimals.
  void opening_totals() {
    db::Query q = c_.run(QStringLiteral(
        "select s.spbm, s.cbsf, s.qckcsl, s.qckcje, s.qccbjj, "
        "coalesce((select sum(t.qcsl) from sptz t where t.spbm=s.spbm),0), "
        "coalesce((select sum(p.qcsl) from sppctz p where p.spbm=s.spbm),0), "
        "coalesce((select sum(p.qcsl*p.jj) from sppctz p where p.spbm=s.spbm),0), "
        "(select count(*) from sppctz p where p.spbm=s.spbm and p.qcsl<>0) from spbm s "
        "where s.qckcsl<>0 or s.qckcje<>0 or exists (select 1 from sptz t where t.spbm=s.spbm and t.qcsl<>0) "
        "or exists (select 1 from sppctz p where p.spbm=s.spbm and p.qcsl<>0)"));
    while (q.next()) {
      const QString goods = QStringLiteral("goods ") + q.value(0).toString();
      const bool byBatch = q.value(1).toString() == QStringLiteral("指定批次法");
      const double qckcsl = db::to_double(q.value(2)), qckcje = db::to_double(q.value(3)),
                   qccbjj = db::to_double(q.value(4)), houses = db::to_double(q.value(5)),
                   batchQty = db::to_double(q.value(6)), batchValue = db::to_double(q.value(7));
      if (differ(qckcsl, houses))
        add(QStringLiteral("opening total"), goods, QStringLiteral("qckcsl %1, its warehouses %2").arg(num(qckcsl), num(houses)));
      if (!byBatch) {
        const double amount = text::round_to(qckcsl * qccbjj, 2);
        if (differ(qckcje, amount))
          add(QStringLiteral("opening total"), goods,
              QStringLiteral("qckcje %1 for %2 × %3 (%4)").arg(num(qckcje), num(qckcsl), num(qccbjj), num(amount)));
        continue;
      }
      if (differ(qckcsl, batchQty))
        add(QStringLiteral("opening total"), goods, QStringLiteral("qckcsl %1, its batches %2").arg(num(qckcsl), num(batchQty)));
      if (std::fabs(qckcje - batchValue) > 0.005 * q.value(8).toInt() + 1e-9 * std::max(1.0, std::fabs(batchValue)))
        add(QStringLiteral("opening total"), goods, QStringLiteral("qckcje %1, its batches %2").arg(num(qckcje), num(batchValue)));
      if (text::round6(qckcsl) != 0 && !unit_cost_of(qccbjj, qckcje, qckcsl, true))
        add(QStringLiteral("opening total"), goods,
            QStringLiteral("qccbjj %1 for %2 over %3").arg(num(qccbjj), num(qckcje), num(qckcsl)));
    }
  }

  // The goods' sales total (xsje) is what their posted sales bills sold,
  // quantity × discounted price line by line; retail bills do not count.
  void sales_totals() {
    Sums stored, expected, scale;
    add_rows(c_, stored, QStringLiteral("select spbm, xsje from spbm where xsje<>0"));
    expect(QStringLiteral("sales total|xsje"), 1,
           QStringLiteral("select l.spbm as k1, h.id as did, l.sl*l.zkdj as v from xsd l join prindx h on h.id=l.id "
                          "where h.djlx=4 and h.draft=0"),
           {}, expected, &scale);
    compare(QStringLiteral("sales total"), stored, expected, QStringLiteral("xsje"),
            [](const QString& k) { return QStringLiteral("goods ") + k; }, scale);
  }

  // A reversal copy takes back what its original moved: line by line the
  // same goods, batch, prices and unit costs, posted in the same warehouse
  // by the rule the original's issue was posted under, the quantity and
  // amounts negated.
  void reversal_lines() {
    QStringList parts;
    for (const Moving& k : kMoving) parts << QLatin1String(k.table);
    parts << QStringLiteral("chyk") << QStringLiteral("chtj") << QStringLiteral("zzcx") << QStringLiteral("wtjs")
          << QStringLiteral("wttj");
    // The amounts each line table keeps beside je.
    const QSet<QString> billLines = {"jhd", "jhthd", "xsd", "xsthd", "lsd", "lsthd"};
    const QSet<QString> costAmount = {"jhthd", "xsd", "xsthd", "lsd", "lsthd", "chtj", "wtfh", "wtjs", "wtth"};
    QStringList selects;
    for (const QString& t : parts) {
      QStringList differs;
      auto same = [&](const QString& column, const QString& original, const QString& copy) {
        differs << QStringLiteral("case when %1 then '%2, ' else '' end")
                       .arg(QStringLiteral("%1<>%2").arg(original, copy), column);
      };
      auto number = [&](const char* column, bool negated) {
        differs << QStringLiteral("case when (case when o.%1 is null then 1 else 0 end)<>(case when c.%1 is null then 1 "
                                  "else 0 end) or abs(o.%1%2c.%1)>0.0000005 then '%1, ' else '' end")
                       .arg(QLatin1String(column), negated ? QStringLiteral("+") : QStringLiteral("-"));
      };
      same(QStringLiteral("spbm"), QStringLiteral("o.spbm"), QStringLiteral("c.spbm"));
      same(QStringLiteral("ph"), QStringLiteral("coalesce(o.ph,'')"), QStringLiteral("coalesce(c.ph,'')"));
      differs << QStringLiteral("case when coalesce(o.scrq,c.scrq) is not null and (o.scrq is null or c.scrq is null or "
                                "o.scrq<>c.scrq) then 'scrq, ' else '' end");
      number("sl", true);
      number("dj", false);
      number("je", true);
      // A receipt posts at zkdj; its cbjj is the cost shown as typed.
      if (t == QLatin1String("jhd")) number("zkdj", false);
      else if (!kNoLineCost.contains(t)) number("cbjj", false);
      if (billLines.contains(t))
        for (const char* column : {"zkje", "sj", "hsje", "kpje"}) number(column, true);
      if (t == QLatin1String("lsd")) number("qlje", true);
      if (costAmount.contains(t)) number("cbje", true);
      // The settlement and the consignment price adjustment move no stock.
      if (!kNoStock.contains(t)) {
        differs << QStringLiteral("case when o.jdzbz<>c.jdzbz then 'jdzbz, ' else '' end");
        auto posted = [&](const char* l, const char* h) {
          const QString line = QLatin1String(l), header = QLatin1String(h);
          const QString own = t == QLatin1String("zzcx")
                                  ? QStringLiteral("case when %1.rkckbz='1' then %2.ckbm2 else %2.ckbm end").arg(line, header)
                                  : header + QStringLiteral(".ckbm");
          return kLineWarehouse.contains(t) ? QStringLiteral("coalesce(nullif(%1.gzckbm,''),nullif(%1.ckbm,''),%2,'')").arg(line, own)
                                            : QStringLiteral("coalesce(nullif(%1.gzckbm,''),%2,'')").arg(line, own);
        };
        same(QStringLiteral("posted warehouse"), posted("o", "ho"), posted("c", "hc"));
        if (t == QLatin1String("chyk") || t == QLatin1String("chtj"))
          same(QStringLiteral("ckbm2"), QStringLiteral("coalesce(ho.ckbm2,'')"), QStringLiteral("coalesce(hc.ckbm2,'')"));
      }
      selects << QStringLiteral(
                     "select c.id, c.hh, '%1' as t, case when o.id is null then 'no original line, ' else %2 end as what "
                     "from prindx hc join prindx ho on ho.djbh=hc.djbh and +ho.djlx=+hc.djlx and ho.hcd=0 and ho.hcbz=1 "
                     "and +ho.id<+hc.id join %1 c on c.id=hc.id left join %1 o on o.id=ho.id and o.hh=c.hh%3 "
                     "where hc.hcd=1")
                     .arg(t, differs.join(QStringLiteral(" || ")),
                          // An assembly numbers its consumed and produced lines apart.
                          t == QLatin1String("zzcx") ? QStringLiteral(" and o.rkckbz=c.rkckbz") : QString())
              // And no line of the original is left out of its copy.
              << QStringLiteral(
                     "select hc.id, o.hh, '%1', 'left out, ' from prindx hc join prindx ho on ho.djbh=hc.djbh and "
                     "+ho.djlx=+hc.djlx and ho.hcd=0 and ho.hcbz=1 and +ho.id<+hc.id join %1 o on o.id=ho.id where "
                     "hc.hcd=1 and not exists (select 1 from %1 c where c.id=hc.id and c.hh=o.hh%2)")
                     .arg(t, t == QLatin1String("zzcx") ? QStringLiteral(" and c.rkckbz=o.rkckbz") : QString());
    }
    db::Query q = c_.run(QStringLiteral("select id, hh, t, what from (%1) x where what<>'' order by id, hh")
                             .arg(selects.join(QStringLiteral(" union all "))));
    while (q.next())
      add(QStringLiteral("reversal lines"), doc(db::to_int64(q.value(0))),
          QStringLiteral("line %1 (%2) is not its original's taken back: %3")
              .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString().chopped(2)));
  }

  // What the settings forbid, asked in one statement, so that the settings
  // and the rows they speak for are read as they stood together while other
  // workstations write: stock or a batch below zero while negative stock is
  // not allowed (KG10), a document posted while the books are not opened
  // (okflag; taking the opening back is refused once one is posted).
  void setting_rules(const QString& leftBelowZero) {
    // With negative stock off a row may stay below zero only as the switch
    // found it: the settings window switches it off whatever the stock, and
    // no posting moves a row below zero while it is off.
    const QString below = QStringLiteral("sl<-0.0000005");
    const QString stockRow = leftBelowZero.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" and not exists (select 1 from %1 n where n.ledger='w' and "
                                                  "n.ckbm=t.ckbm and n.spbm=t.spbm and abs(n.sl-t.sl)<0.0000005)")
                                       .arg(leftBelowZero);
    const QString batchRow = leftBelowZero.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" and not exists (select 1 from %1 n where n.ledger='b' and "
                                                  "n.bid=b.id and abs(n.sl-b.sl)<0.0000005)")
                                       .arg(leftBelowZero);
    db::Query q = c_.run(QStringLiteral(
        "select x.KG10, x.okflag, (select count(*) from sptz t where t.%1%2)+(select count(*) from sppctz b where b.%1%3), "
        "case when x.okflag=0 then (select count(*) from prindx where draft=0) else 0 end from xtpz x where x.ID=1")
                             .arg(below, stockRow, batchRow));
    if (!q.next()) return;
    const bool negativeAllowed = q.value(0).toInt() != 0, opened = q.value(1).toInt() != 0;
    if (!negativeAllowed && q.value(2).toInt() > 0) {
      db::Query s = c_.run(QStringLiteral("select t.spbm, t.ckbm, t.sl from sptz t where t.%1%2 order by t.spbm, t.ckbm")
                               .arg(below, stockRow));
      while (s.next())
        add(QStringLiteral("negative stock"), QStringLiteral("goods %1 in %2").arg(s.value(0).toString(), s.value(1).toString()),
            num(db::to_double(s.value(2))));
      db::Query b = c_.run(QStringLiteral("select b.spbm, b.ckbm, b.ph, b.jj, b.sl from sppctz b where b.%1%2 order by b.id")
                               .arg(below, batchRow));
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

  // The serial rows an older version left on a set it wrote before the set
  // was upgraded (a table of their ids, named by the caller): their goods
  // and numbers.
  void older_serials(const QString& table) {
    if (table.isEmpty()) return;
    db::Query q = c_.run(QStringLiteral("select distinct r.spbm, r.sn from serial r where r.id in (select id from %1)").arg(table));
    while (q.next()) {
      olderGoods_.insert(q.value(0).toString());
      olderNumbers_.insert(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString());
    }
  }
  // The rule a serial violation of the goods (or one number of them) is
  // reported under: apart, as "older " + the rule, when an older version
  // left rows of them.
  QString serial_rule(const QString& rule, const QString& spbm, const QString& sn = {}) const {
    const bool older = sn.isNull() ? olderGoods_.contains(spbm) : olderNumbers_.contains(spbm + QLatin1Char('|') + sn);
    return older ? QStringLiteral("older ") + rule : rule;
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
    compare(
        QStringLiteral("serials"), stockOf, numbers, QStringLiteral("stock"),
        [](const QString& k) {
          return QStringLiteral("goods %1 in %2 against its numbers in stock").arg(k.section('|', 0, 0), k.section('|', 1));
        },
        {}, [this](const QString& k) { return serial_rule(QStringLiteral("serials"), k.section('|', 0, 0)); });
    db::Query d = c_.run(QStringLiteral("select r.spbm, r.sn, count(*) from serial r where %1 "
                                        "group by r.spbm, r.sn having count(*)>1").arg(inStock));
    while (d.next())
      add(serial_rule(QStringLiteral("serials"), d.value(0).toString(), d.value(1).toString()),
          QStringLiteral("number %1 of goods %2").arg(d.value(1).toString(), d.value(0).toString()),
          QStringLiteral("in stock %1 times").arg(d.value(2).toInt()));
    consigned_serials();
    partner_serials();
  }

  // A number a settlement settled stays settled: the stock row that held it
  // when it was settled keeps the settled tag (3, opening -5) until the
  // settlement is reversed, and no other row takes that tag (a settled
  // number comes back only by a row of its own). So each number has as many
  // stock rows tagged settled as live settlements. The rows are told by
  // their tag, not by their age: a row typed before a settlement (on a
  // draft, or in the entry dialog) may receive the number after it.
  void settled_serials() {
    db::Query q = c_.run(QStringLiteral(
        "select spbm, sn, sum(case when update_flag=12 then 1 else 0 end), sum(case when update_flag=12 then 0 "
        "else 1 end) from serial where tag<>-3 and ((update_flag=12 and vchtype=29) or (update_flag=2 and "
        "vchtype<>2 and tag=3) or (update_flag=5 and tag=-5)) group by spbm, sn having sum(case when "
        "update_flag=12 then 1 else -1 end)<>0 order by spbm, sn"));
    while (q.next())
      add(serial_rule(QStringLiteral("settled serials"), q.value(0).toString(), q.value(1).toString()),
          QStringLiteral("number %1 of goods %2").arg(q.value(1).toString(), q.value(0).toString()),
          QStringLiteral("settled %1 times, %2 stock rows tagged settled")
              .arg(q.value(2).toInt())
              .arg(q.value(3).toInt()));
  }

  // The opening numbers of serial goods stay with the warehouse whose
  // opening quantity counts them, whatever has happened to them since.
  void opening_serials() {
    Sums opening, numbers;
    add_rows(c_, opening, QStringLiteral("select t.spbm, t.ckbm, t.qcsl from sptz t join spbm s on s.spbm=t.spbm "
                                         "where s.isusesn<>0"));
    add_rows(c_, numbers, QStringLiteral("select r.spbm, r.ckbm, count(*) from serial r join spbm s on s.spbm=r.spbm "
                                         "where s.isusesn<>0 and r.update_flag=5 group by r.spbm, r.ckbm"));
    compare(
        QStringLiteral("opening serials"), opening, numbers, QStringLiteral("opening quantity"),
        [](const QString& k) {
          return QStringLiteral("goods %1 in %2 against its opening numbers").arg(k.section('|', 0, 0), k.section('|', 1));
        },
        {}, [this](const QString& k) { return serial_rule(QStringLiteral("opening serials"), k.section('|', 0, 0)); });
  }

  // The partner a dispatch row consigned its number to (the row as `row`,
  // its header joined as `header` when it stands): the one the row records;
  // a row written before dispatches recorded it, its header's.
  static QString consignee(const char* row, const char* header) {
    return QStringLiteral("coalesce(nullif(%1.dwbm,''),%2.dwbm)").arg(QLatin1String(row), QLatin1String(header));
  }

  // Per partner and serial goods, the consigned quantity is the count of
  // numbers consigned to the partner and not settled: numbers whose latest
  // stock row (not reversed) is marked consigned (7, opening -4), the
  // partner being that of the latest dispatch not reversed that took them
  // (consignee); besides them the quantity holds what moved without numbers:
  // the opening consigned quantity (its numbers, if any, name no partner), less what
  // settlements settled without numbers and what returns brought back that
  // no dispatch to the partner still held (numbers these books never saw,
  // consigned before they began, or that left the books otherwise: sold,
  // issued, lent, given back to their lender). Reversed documents and their copies
  // cancel out and are left aside. A consigned number typed in again by an
  // incoming document counts with those consigned: the ledger still holds
  // its unit.
  void consigned_serials() {
    Sums ledger, numbers;
    add_rows(c_, ledger, QStringLiteral("select w.dwbm, w.spbm, w.sl-w.qcsl from wtdxtz w join spbm s on s.spbm=w.spbm "
                                        "where s.isusesn<>0"));
    add_rows(c_, numbers, QStringLiteral(
        "select %1, r.spbm, count(*) from serial r join spbm s on s.spbm=r.spbm "
        "join serial c on c.id=(select max(x.id) from serial x where x.sn=r.sn and x.spbm=r.spbm and "
        "x.update_flag=3 and x.vchtype=28 and x.tag<>-3) left join prindx h on h.id=c.prindxid and h.djlx=28 "
        "where s.isusesn<>0 and ((r.update_flag=2 and r.vchtype<>2 and r.tag=7) or (r.update_flag=5 and r.tag=-4)) "
        "and r.id=(select max(y.id) from serial y where y.sn=r.sn and y.spbm=r.spbm and ((y.update_flag=2 and "
        "y.vchtype<>2) or y.update_flag=5) and y.tag<>-3) group by %1, r.spbm").arg(consignee("c", "h")));
    // A consigned number an incoming document typed in again as new (it held
    // no place in stock): the ledger still holds the unit its dispatch
    // consigned, no settlement or return having ended it before the number's
    // next dispatch, while the number stands in another stock row (or is
    // consigned again by a later dispatch).
    add_rows(c_, numbers, QStringLiteral(
        "select %1, d.spbm, count(*) from serial d left join prindx h on h.id=d.prindxid and h.djlx=28 "
        "join spbm s on s.spbm=d.spbm "
        "where s.isusesn<>0 and d.update_flag=3 and d.vchtype=28 and d.tag<>-3 and not exists (select 1 from serial e "
        "where e.sn=d.sn and e.spbm=d.spbm and e.id>d.id and e.tag<>-3 and ((e.update_flag=12 and e.vchtype=29) or "
        "(e.update_flag=13 and e.vchtype=30)) and not exists (select 1 from serial n where n.sn=d.sn and "
        "n.spbm=d.spbm and n.update_flag=3 and n.vchtype=28 and n.tag<>-3 and n.id>d.id and n.id<e.id)) and "
        "(exists (select 1 from serial n where n.sn=d.sn and n.spbm=d.spbm and n.update_flag=3 and n.vchtype=28 "
        "and n.tag<>-3 and n.id>d.id) or not exists (select 1 from serial r where r.id=(select max(y.id) from serial "
        "y where y.sn=d.sn and y.spbm=d.spbm and ((y.update_flag=2 and y.vchtype<>2) or y.update_flag=5) and "
        "y.tag<>-3) and ((r.update_flag=2 and r.tag=7) or (r.update_flag=5 and r.tag=-4)))) group by %1, d.spbm")
                             .arg(consignee("d", "h")));
    // What settlements and returns add to the ledger's side stays there when
    // a clean-up deletes them, as the ledger does.
    expect(QStringLiteral("serials|consigned"), 2, QStringLiteral(
        "select h.dwbm as k1, l.spbm as k2, h.id as did, l.sl-(select count(*) from serial z where z.prindxid=l.id and "
        "z.vchtype=29 and z.update_flag=12 and z.spbm=l.spbm and z.vchlineno=l.hh) as v from wtjs l join prindx h on "
        "h.id=l.id join spbm s on s.spbm=l.spbm where s.isusesn<>0 and h.djlx=29 and h.draft=0 and h.hcd=0 and h.hcbz=0"),
           {}, ledger, nullptr, Side::Stored);
    expect(QStringLiteral("serials|consigned"), 2, QStringLiteral(
        "select h.dwbm as k1, z.spbm as k2, h.id as did, 1 as v from serial z join prindx h on h.id=z.prindxid "
        "join spbm s on s.spbm=z.spbm "
        "where s.isusesn<>0 and z.update_flag=13 and z.vchtype=30 and h.djlx=30 and h.draft=0 and h.hcd=0 and "
        "h.hcbz=0 and not exists (select 1 from serial d left join prindx dh on dh.id=d.prindxid and dh.djlx=28 "
        "where d.sn=z.sn and d.spbm=z.spbm and d.update_flag=3 and d.vchtype=28 and d.tag<>-3 and d.id<z.id and "
        "%1=h.dwbm and not exists (select 1 from serial e where e.sn=z.sn and e.spbm=z.spbm and e.id>d.id and "
        "e.id<z.id and e.tag<>-3 and ((e.update_flag=12 and e.vchtype=29) or (e.update_flag=13 and e.vchtype=30))))")
               .arg(consignee("d", "dh")),
           {}, ledger, nullptr, Side::Stored);
    compare(
        QStringLiteral("serials"), ledger, numbers, QStringLiteral("consigned"),
        [](const QString& k) {
          return QStringLiteral("goods %1 consigned to %2 against its numbers").arg(k.section('|', 1), k.section('|', 0, 0));
        },
        {}, [this](const QString& k) { return serial_rule(QStringLiteral("serials"), k.section('|', 1)); });
  }

  // Per serial goods, over all partners (the rows name none), the quantity
  // lent out is the count of numbers lends took out less those returns of
  // lent goods brought in, and the quantity borrowed in the count of
  // numbers borrowings brought in less those givings back took out: rows of
  // documents not reversed (a reversal tags its own -3), also once 数据清理
  // removed the documents. Not the numbers lent now: a return of lent goods
  // may bring in any number not in stock, and a lent number may come in by
  // any incoming document, the lend standing. Besides the numbers the
  // quantity holds what moved without them: the opening quantity, and the
  // lines of standing documents posted before the goods were tracked by
  // number, before any document took a number of them (a line of a later
  // one carries its quantity of numbers).
  void partner_serials() {
    struct Ledger {
      const char* rule;
      const char* table;
      int in, out;  // the kinds moving the ledger up and down
      const char* inLines;
      const char* outLines;
      // The role of the rows each kind's line leaves: the ledger's up kind's
      // and down kind's.
      int inRole, outRole;
    };
    const Ledger ledgers[] = {{"lent serials", "jcsptz", 19, 20, "jcd", "jchrd", 3, 2},
                              {"borrowed serials", "jjsptz", 17, 18, "jjd", "jjhcd", 2, 3}};
    for (const Ledger& l : ledgers) {
      Sums ledger, numbers;
      add_rows(c_, ledger, QStringLiteral("select j.spbm, j.sl-j.qcsl from %1 j join spbm s on s.spbm=j.spbm "
                                          "where s.isusesn<>0").arg(QLatin1String(l.table)));
      for (const auto& [kind, lines, role, sign] :
           {std::tuple{l.in, l.inLines, l.inRole, -1}, std::tuple{l.out, l.outLines, l.outRole, +1}}) {
        add_rows(c_, ledger, QStringLiteral(
            "select m.spbm, %1*m.sl from %2 m join prindx h on h.id=m.id join spbm s on s.spbm=m.spbm where "
            "s.isusesn<>0 and h.djlx=? and h.draft=0 and h.hcd=0 and h.hcbz=0 and not exists (select 1 from "
            "serial z where z.prindxid=m.id and z.vchlineno=m.hh and z.spbm=m.spbm and z.vchtype=? and "
            "z.update_flag=?) and not exists (select 1 from serial z where z.spbm=m.spbm and z.prindxid<>0 and "
            "z.prindxid<=m.id)").arg(sign).arg(QLatin1String(lines)), {kind, kind, role});
        add_rows(c_, numbers, QStringLiteral(
            "select r.spbm, %1*count(*) from serial r join spbm s on s.spbm=r.spbm where s.isusesn<>0 and "
            "r.vchtype=? and r.update_flag=? and r.tag<>-3 group by r.spbm").arg(-sign), {kind, role});
      }
      const QString rule = QLatin1String(l.rule);
      const QString what = rule.section(QLatin1Char(' '), 0, 0);
      compare(
          rule, ledger, numbers, what,
          [what](const QString& k) { return QStringLiteral("goods %1 %2 against its numbers").arg(k, what); }, {},
          [this, rule](const QString& k) { return serial_rule(rule, k); });
    }
  }

  // The goods ledgers kept per partner: borrowed in, lent out, consigned.
  // Quantity, cost amount (and consignment amount) are the opening ones and
  // what the posted lines moved: borrowed and lent goods at the line's unit
  // price, quantity × dj at 2 decimals; consigned goods at the line's cost
  // amount (cbje) and quantity × dj at 2 decimals (a consignment price
  // adjustment moves that alone). The unit values are amount / quantity
  // while the quantity is not 0; the opening amounts are the opening
  // quantity × unit values at 2 decimals.
  static constexpr const char* kPartnerFigures[3] = {"quantity", "cost amount", "consignment amount"};
  void partner_goods() {
    struct Move {
      const char* table;
      int djlx;
      int sign;
      bool quantity;  // moves the quantity and the cost amount
    };
    struct Ledger {
      const char* table;
      QList<Move> moves;
      bool consigned;
    };
    const Ledger ledgers[] = {{"jjsptz", {{"jjd", 17, +1, true}, {"jjhcd", 18, -1, true}}, false},
                              {"jcsptz", {{"jcd", 19, +1, true}, {"jchrd", 20, -1, true}}, false},
                              {"wtdxtz",
                               {{"wtfh", 28, +1, true}, {"wtjs", 29, -1, true}, {"wtth", 30, -1, true},
                                {"wttj", 31, +1, false}},
                               true}};
    for (const Ledger& l : ledgers) {
      const QString table = QLatin1String(l.table);
      Sums stored[3], expected[3], scale[3];  // scale: the size of all that moved each
      QMap<QString, QList<double>> units;  // per key, the unit values and the opening
      {
        db::Query q = c_.run(l.consigned ? QStringLiteral("select dwbm, spbm, sl, cbje, dxje, qcsl, qccbje, qcdxje, cbjj, "
                                                          "dxjj, qccbjj, qcdxjj from wtdxtz")
                                         : QStringLiteral("select dwbm, spbm, sl, cbje, 0, qcsl, qccbje, 0, cbjj, 0, "
                                                          "qccbjj, 0 from %1").arg(table));
        while (q.next()) {
          const QString k = q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
          for (int i = 0; i < 3; ++i) {
            stored[i][k] += db::to_double(q.value(2 + i));
            expected[i][k] += db::to_double(q.value(5 + i));
            scale[i][k] += std::fabs(db::to_double(q.value(5 + i)));
          }
          // Stored cbjj, dxjj, then the opening's qcsl, qccbje, qcdxje, qccbjj, qcdxjj.
          units[k] = {db::to_double(q.value(8)),  db::to_double(q.value(9)), db::to_double(q.value(5)),
                      db::to_double(q.value(6)),  db::to_double(q.value(7)), db::to_double(q.value(10)),
                      db::to_double(q.value(11))};
          const double qcsl = db::to_double(q.value(5));
          for (int i = 0; i < (l.consigned ? 2 : 1); ++i) {
            const double amount = text::round_to(qcsl * db::to_double(q.value(10 + i)), 2);
            if (differ(db::to_double(q.value(6 + i)), amount))
              add(QStringLiteral("opening total"),
                  QStringLiteral("goods %1 of partner %2 (%3)").arg(q.value(1).toString(), q.value(0).toString(), table),
                  QStringLiteral("%1 %2 for %3 × %4").arg(i == 0 ? QStringLiteral("qccbje") : QStringLiteral("qcdxje"),
                                                          num(db::to_double(q.value(6 + i))), num(qcsl),
                                                          num(db::to_double(q.value(10 + i)))));
          }
        }
      }
      QStringList parts;
      QVariantList values;
      for (const Move& m : l.moves) {
        parts << QStringLiteral("select h.dwbm, m.spbm, %1, m.sl, %2, m.dj, h.id from %3 m join prindx h on h.id=m.id "
                                "where h.djlx=? and h.draft=0 and m.spbm<>'0'")
                     .arg(m.quantity ? m.sign : 0)
                     .arg(l.consigned && m.quantity ? QStringLiteral("m.cbje") : QStringLiteral("0"), QLatin1String(m.table));
        values << m.djlx;
      }
      QMap<int, int> signs;
      for (const Move& m : l.moves) signs[m.djlx] = m.sign;
      db::Query q = c_.run(parts.join(QStringLiteral(" union all ")), values);
      while (q.next()) {
        const QString k = q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        const int sign = q.value(2).toInt();
        const double sl = db::to_double(q.value(3)), dj = db::to_double(q.value(5));
        const double moved[3] = {sign * sl,
                                 l.consigned ? sign * db::to_double(q.value(4)) : sign * text::round_to(sl * dj, 2),
                                 // The price adjustment moves the consignment amount up.
                                 l.consigned ? (sign == 0 ? 1 : sign) * text::round_to(sl * dj, 2) : 0.0};
        for (int i = 0; i < 3; ++i) {
          expected[i][k] += moved[i];
          scale[i][k] += std::fabs(moved[i]);
          if (contributions)
            contributions->add(table + QLatin1Char('|') + kPartnerFigures[i] + QLatin1Char('|') + k,
                               db::to_int64(q.value(6)), moved[i], std::fabs(moved[i]));
        }
      }
      auto subject = [](const QString& k) {
        return QStringLiteral("goods %1 of partner %2").arg(k.section('|', 1), k.section('|', 0, 0));
      };
      for (int i = 0; i < (l.consigned ? 3 : 2); ++i)
        compare(table, stored[i], expected[i], QLatin1String(kPartnerFigures[i]), subject, scale[i]);
      for (auto it = units.cbegin(); it != units.cend(); ++it) {
        const double sl = stored[0].value(it.key());
        if (text::round6(sl) == 0) continue;
        const QList<double>& u = it.value();
        for (int i = 0; i < (l.consigned ? 2 : 1); ++i)
          // A row standing at its opening keeps the unit value typed for it.
          if (!unit_cost_of(u[i], stored[1 + i].value(it.key()), sl) &&
              !(sl == u[2] && stored[1 + i].value(it.key()) == u[3 + i] && u[i] == u[5 + i]))
            add(table, subject(it.key()),
                QStringLiteral("%1 %2 for %3 over %4").arg(i == 0 ? QStringLiteral("cbjj") : QStringLiteral("dxjj"),
                                                           num(u[i]), num(stored[1 + i].value(it.key())), num(sl)));
      }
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
      expect(QStringLiteral("partner|") + side, 1,
             QStringLiteral("select dwbm as k1, id as did, %1 as v from (select id, dwbm, djlx, coalesce(je,0) je, "
                            "coalesce(sfje,0) sfje, yhje from prindx where draft=0 and dwbm is not null) d")
                 .arg(formula),
             {}, expected, &scale);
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
    expect(QStringLiteral("account|balance"), 1,
           QStringLiteral("select xjyhbm as k1, id as did, %1 as v from (select id, xjyhbm, djlx, coalesce(je,0) je, "
                          "coalesce(sfje,0) sfje, case when djlx=21 and exists (select 1 from fyzc f where f.id=p.id and "
                          "f.bm='1000') then 1 else 0 end discount from prindx p where draft=0 and xjyhbm is not null) d "
                          "union all select ckbm2, id, je from prindx where djlx=23 and draft=0 and ckbm2 is not null")
               .arg(cash),
           {}, expected, &scale);
    compare(QStringLiteral("account"), stored, expected, QStringLiteral("balance"),
            [](const QString& k) { return QStringLiteral("account ") + k; }, scale);
  }

  void settlements() {
    // Each settleable document's open amount is what it raised less what
    // vouchers settle of it (a return's settled amount shown negative), and
    // lies between 0 and its amount. A reversed document may stay settled
    // until the voucher's 重选单据 or reversal releases it.
    if (contributions) {
      Sums none;
      // A voucher's line settles its document until either goes: the
      // document's settled amount stays when the voucher goes. A return's
      // line settles a negative amount, so the voucher's other lines may
      // settle that much beyond its pool when the return goes; a document's
      // line that goes with it only lowers what the voucher settles (and
      // 重选单据 settles the pool anew).
      expect(QStringLiteral("open amount|settled"), 1,
             QStringLiteral("select djid as k1, id as did, jsje as v from fkd union all select djid, id, jsje from skd"), {},
             none);
      expect(QStringLiteral("voucher settles|settled"), 1,
             QStringLiteral("select id as k1, djid as did, jsje as v from fkd where jsje<0 union all "
                            "select id, djid, jsje from skd where jsje<0"),
             {}, none);
      return;
    }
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
                   settled = db::to_double(q.value(5)) + carried.value(QStringLiteral("open amount|settled|%1").arg(id));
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
        const double settled =
            db::to_double(v.value(4)) + carried.value(QStringLiteral("voucher settles|settled|%1").arg(id));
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

  // Each order line has delivered what the receipts (purchase orders) and
  // sales bills (sales orders) taken from it hold, posted and not reversed
  // (a reversal takes its original's quantity back), also once 数据清理
  // removed them; a line may be delivered beyond what was ordered. A line
  // naming an order line no longer stored (the order cleaned up) is left
  // aside.
  void orders() {
    Sums stored, expected, scale;
    for (const auto& [orders, lines, djlx] : {std::tuple{"jhdd", "jhd", 1}, std::tuple{"xsdd", "xsd", 4}}) {
      const QString o = QLatin1String(orders);
      if (!contributions)
        add_rows(c_, stored, QStringLiteral("select '%1', id, hh, jhsl from %1").arg(o));
      expect(QStringLiteral("order|delivered"), 3,
             QStringLiteral("select '%1' as k1, l.yyid as k2, l.yyhh as k3, h.id as did, l.sl as v from %2 l join prindx h "
                            "on h.id=l.id where h.djlx=? and h.draft=0 and h.hcd=0 and h.hcbz=0 and l.yyid>0 and exists "
                            "(select 1 from %1 d where d.id=l.yyid and d.hh=l.yyhh)").arg(o, QLatin1String(lines)),
             {djlx}, expected, &scale);
    }
    compare(QStringLiteral("order"), stored, expected, QStringLiteral("delivered"), [](const QString& k) {
      return QStringLiteral("order %1 line %2 (%3)").arg(k.section('|', 1, 1), k.section('|', 2), k.section('|', 0, 0));
    }, scale);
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
    // The pair is found by number alone (+ keeps the kind and id off the
    // indexes): by kind and id it is a scan of the kind per copy.
    if (contributions) {
      // A clean-up that deletes one half of a pair leaves the other alone.
      db::Query p = c_.run(QStringLiteral(
          "select o.id, c.id from prindx c join prindx o on o.djbh=c.djbh and +o.djlx=+c.djlx and o.hcd=0 and "
          "o.hcbz=1 where c.hcd=1"));
      while (p.next()) {
        const qint64 original = db::to_int64(p.value(0)), copy = db::to_int64(p.value(1));
        contributions->excused[original] << QStringLiteral("!reversal pair|") + doc(copy);
        contributions->excused[copy] << QStringLiteral("!reversal pair|") + doc(original);
      }
      return;
    }
    // The header amounts a kind's reversal negates: the amount, and what
    // was paid (and the discount) of the kinds that move money.
    QStringList negated;
    for (const auto& [column, kinds] : {std::pair{"je", "0=0"}, std::pair{"sfje", "c.djlx in (1,2,3,4,5,6,7,8,28,29,30,31)"},
                                        std::pair{"yhje", "c.djlx in (1,3,4,6,7)"}})
      negated << QStringLiteral("case when %2 and (case when o.%1 is null then 1 else 0 end<>case when c.%1 is null "
                                "then 1 else 0 end or abs(o.%1+c.%1)>0.0000005) then '%1 ' || coalesce(cast(c.%1 as varchar(40)),'null') "
                                "|| ' against the original''s ' || coalesce(cast(o.%1 as varchar(40)),'null') || '; ' else '' end")
                     .arg(QLatin1String(column), QLatin1String(kinds));
    db::Query q = c_.run(QStringLiteral(
        "select c.id, count(o.id), max(%1) from prindx c left join prindx o on o.djbh=c.djbh and "
        "+o.djlx=+c.djlx and o.hcd=0 and o.hcbz=1 and o.draft=0 and +o.id<+c.id where c.hcd=1 group by c.id")
                             .arg(negated.join(QStringLiteral(" || "))));
    while (q.next()) {
      const qint64 id = db::to_int64(q.value(0));
      if (q.value(1).toInt() != 1)
        add(QStringLiteral("reversal pair"), doc(id), QStringLiteral("%1 reversed originals").arg(q.value(1).toInt()));
      else if (!q.value(2).toString().isEmpty())
        add(QStringLiteral("reversal pair"), doc(id), q.value(2).toString().chopped(2));
    }
    db::Query o = c_.run(QStringLiteral(
        "select o.id, count(c.id) from prindx o left join prindx c on c.djbh=o.djbh and +c.djlx=+o.djlx and c.hcd=1 "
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

  // A pending document's line keeps the price its source's line posted at
  // (the line of the same number and goods): a pending product receipt the
  // price after discount of its receipt's line, a pending product issue the
  // cost its bill's line took. A reversal copy is judged as a copy.
  void pending_prices() {
    if (contributions) return;
    for (const auto& [djlx, table, source, price] : {std::tuple{11, "ccprk", "jhd", "zkdj"}, std::tuple{40, "ccpck", "xsd", "cbjj"}}) {
      db::Query q = c_.run(QStringLiteral("select h.id, l.hh, l.spbm, l.dj, s.%1 from %2 l join prindx h on h.id=l.id "
                                          "join %3 s on s.id=h.yyid and s.hh=l.hh and s.spbm=l.spbm "
                                          "where h.djlx=? and h.hcd=0 and h.draft in (0,3)")
                               .arg(QLatin1String(price), QLatin1String(table), QLatin1String(source)),
                           {djlx});
      while (q.next()) {
        const double dj = db::to_double(q.value(3)), posted = db::to_double(q.value(4));
        if (text::round6(dj - posted) != 0)
          add(QStringLiteral("pending price"), doc(db::to_int64(q.value(0))),
              QStringLiteral("line %1 of goods %2 at %3, its source's line at %4")
                  .arg(q.value(1).toString(), q.value(2).toString(), num6(dj), num6(posted)));
      }
    }
  }

  // A transfer's line arrives at the cost it left at: its price (dj) is the
  // unit cost the issue found (cbjj).
  void transfer_costs() {
    if (contributions) return;
    db::Query q = c_.run(QStringLiteral("select l.id, l.hh, l.spbm, l.dj, l.cbjj from chyk l join prindx h on h.id=l.id "
                                        "where h.djlx=14 and h.draft=0"));
    while (q.next()) {
      const double dj = db::to_double(q.value(3)), cbjj = db::to_double(q.value(4));
      if (text::round6(dj - cbjj) != 0)
        add(QStringLiteral("transfer cost"), doc(db::to_int64(q.value(0))),
            QStringLiteral("line %1 of goods %2 arrives at %3, left at %4")
                .arg(q.value(1).toString(), q.value(2).toString(), num6(dj), num6(cbjj)));
    }
  }

 private:
  db::Connection& c_;
  QSet<QString> olderGoods_, olderNumbers_;
  // Per document posted late: the newest document posted before it, and
  // the record's number.
  QHash<qint64, std::pair<qint64, qint64>> postedAfter_;
  // Per line (id|hh) of goods kept in batches moved to another batch since
  // it posted, each move: where, and the cost the line had before it.
  struct MovedLate {
    qint64 after, n;
    double cost;
  };
  QHash<QString, QList<MovedLate>> movedLate_;
  QString typedCost_;
  std::optional<Replay> replay_;
};

}  // namespace

namespace {

// The numeric columns of the books: each table that the saves and openings
// write, its columns a space apart, and the rules of the check that read
// them, or (none) why they hold no balance to check.

// Figures a goods line holds as the window left them.
const char* const kAsEntered = "the line's price, discount, tax and amounts as entered: what the document says, "
                               "no running figure";
const char* const kLineKey = "the line's document and line number";
const char* const kSecondUnit = "the quantity in the second unit, shown beside sl";
const char* const kOrderRef = "the order line the line delivers (an order reference)";

struct Columns {
  const char* table;
  const char* columns;  // a space apart
  const char* rules;    // the rules that read them, or null
  const char* why;      // with no rule: why they hold no balance
};
const Columns kColumns[] = {
    // Goods and their stock.
    {"spbm", "kcsl", "goods total", nullptr},
    {"spbm", "kcje", "average cost, goods value", nullptr},
    {"spbm", "cbjj", "average cost", nullptr},
    {"spbm", "qckcsl qckcje qccbjj", "opening total, goods value, average cost", nullptr},
    {"spbm", "xsje", "sales total", nullptr},
    {"spbm", "dunitratio", nullptr, "the second unit's ratio, a master figure"},
    {"spbm", "BZQ kcsx kcxx", nullptr, "shelf life and stock limits, master figures"},
    {"spbm", "ysj1 ysj2 ysj3 lsj zdsj zgsj zxjj", nullptr, "prices: preset, lowest, highest, the last paid"},
    {"spbm", "gzbz zz tjbz isusesn", nullptr, "flags: moved, not in use, chosen for statistics, serial numbers"},
    {"spbm", "kpje", nullptr, "written by no save: invoiced totals are kept in billtrackspbmsumtable"},
    {"sptz", "sl qcsl", "stock, opening total, opening serials, retail reset", nullptr},
    {"sppctz", "sl qcsl jj", "batch", nullptr},
    {"sppctz", "id", nullptr, "the batch's row number"},
    {"sppctz", "gzbz", nullptr, "flag: the batch has moved"},
    {"ckbm", "kczl", "warehouse total", nullptr},
    {"ckbm", "kcsx kcxx", nullptr, "the warehouse's capacity and lower limit, master figures"},
    // Goods held by partners.
    {"jjsptz", "sl qcsl", "jjsptz, borrowed serials", nullptr},
    {"jjsptz", "cbje cbjj qccbje qccbjj", "jjsptz", nullptr},
    {"jcsptz", "sl qcsl", "jcsptz, lent serials", nullptr},
    {"jcsptz", "cbje cbjj qccbje qccbjj", "jcsptz", nullptr},
    {"wtdxtz", "sl cbje cbjj dxje dxjj qcsl qccbje qccbjj qcdxje qcdxjj", "wtdxtz", nullptr},
    {"jjsptz", "gzbz", nullptr, "flag: the row has moved"},
    {"jcsptz", "gzbz", nullptr, "flag: the row has moved"},
    {"wtdxtz", "gzbz", nullptr, "flag: the row has moved"},
    // Money.
    {"wldwbm", "qcys qcyf qmys qmyf", "partner", nullptr},
    {"wldwbm", "skqx ysksx", nullptr, "the partner's payment term and credit limit, master figures"},
    {"wldwbm", "zz", nullptr, "flag: not in use"},
    {"xjyhbm", "qcye qmye", "account", nullptr},
    {"xjyhbm", "zz", nullptr, "flag: not in use"},
    {"hyk", "ljje", nullptr,
     "the card's running sales: it outlives the clearing of the books, which deletes the documents behind it"},
    {"hyk", "scje", nullptr, "the amount of the card's last sale"},
    {"hyk", "sybz", nullptr, "flag: the card's state"},
    // Documents.
    {"prindx", "je sfje yhje", "partner, account, reversal pair", nullptr},
    {"prindx", "ye", "open amount", nullptr},
    {"prindx", "kpje", "invoice", nullptr},
    {"prindx", "hcd hcbz", "reversal pair", nullptr},
    {"prindx", "draft in_out_flag", "stock, order", nullptr},
    {"prindx", "id djlx hh yyid", nullptr, "the document's key, kind, line count and the document it waits for"},
    {"prindx", "dj taxje zhekou dzbz", nullptr, "figures and flags of the header as entered"},
    {"prindx", "hcxm", nullptr, "a mark of the upgrade that gave older reversal copies their project; never read"},
    {"fkd", "jsje", "open amount, voucher settles", nullptr},
    {"skd", "jsje", "open amount, voucher settles", nullptr},
    {"fkd", "id hh djid", nullptr, "the voucher line's key and the document it settles"},
    {"skd", "id hh djid", nullptr, "the voucher line's key and the document it settles"},
    {"billtrack", "money", "invoice", nullptr},
    {"billtrack", "id prindx_id person_id", nullptr, "the record's key, document and operator"},
    {"billtrackspbm", "kpje kpsl", "invoice, invoice totals", nullptr},
    {"billtrackspbm", "xsje xssl wkpje wkpsl", nullptr, "the line's sold and not yet invoiced figures when invoiced"},
    {"billtrackspbm", "billtrack_id person_id hh", nullptr, "the invoice line's key and operator"},
    {"billtrackspbmsumtable", "kpje kpsl", "invoice totals", nullptr},
    {"billtrackspbmsumtable", "xsje xssl", nullptr, "sold figures copied when first invoiced"},
    {"prindxdd", "id djlx", nullptr, "the order's key and kind"},
    {"prindxdd", "je", nullptr, "the order's amount as entered"},
    {"prindxdd", "wcbz yzxbz", nullptr, "flags: complete, taken by a document"},
    {"jhdd", "jhsl", "order", nullptr},
    {"xsdd", "jhsl", "order", nullptr},
    {"jhdd", "sl dj je zk zkdj zkje sll sj hsdj hsje", nullptr, "the order line as entered"},
    {"xsdd", "sl dj je zk zkdj zkje sll sj hsdj hsje", nullptr, "the order line as entered"},
    {"jhdd", "id hh", nullptr, kLineKey},
    {"xsdd", "id hh", nullptr, kLineKey},
    {"jhdd", "fzsl", nullptr, kSecondUnit},
    {"xsdd", "fzsl", nullptr, kSecondUnit},
    {"serial", "update_flag tag", "serials, settled serials, opening serials, lent serials, borrowed serials", nullptr},
    {"serial", "id prindxid vchtype vchcode vchlineno serialInputId goodsid", nullptr,
     "the number's row and the document line it belongs to"},
    {"serial", "checkflag", nullptr, "flag: ticked in a number dialog"},
    {"pricetrack", "buyprice buydiscount saleprice salediscount", nullptr, "the last prices, offered as defaults"},
    {"pricetracktuihuo", "buyprice buydiscount saleprice salediscount", nullptr, "the last return prices"},
    {"prindxcg", "id djlx je hcbz hcd sfje ye", nullptr, "a retail bill put aside at the counter: moves nothing"},
    {"lsdcg", "id hh sl dj cbjj je zk zkdj zkje sll sj hsdj hsje kpje", nullptr,
     "a line of a retail bill put aside: moves nothing"},
    // Lines of the documents.
    {"jhd", "sl", "stock, batch, reversal lines", nullptr},
    {"jhd", "zkdj", "batch, goods value, reversal lines, pending price", nullptr},
    {"jhd", "dj zk sll hsdj cbjj", nullptr, kAsEntered},
    {"jhd", "je zkje sj hsje", "reversal lines", nullptr},
    {"jhd", "kpje", "reversal lines", nullptr},
    {"jhd", "id hh", nullptr, kLineKey},
    {"jhd", "yyid yyhh", "order", nullptr},
    {"jhd", "fzsl", nullptr, kSecondUnit},
    {"jhthd", "sl", "stock, batch, reversal lines", nullptr},
    {"jhthd", "cbjj", "batch, goods value, reversal lines", nullptr},
    {"jhthd", "dj zk zkdj sll hsdj", nullptr, kAsEntered},
    {"jhthd", "je zkje sj hsje", "reversal lines", nullptr},
    {"jhthd", "cbje", "cost amount, reversal lines", nullptr},
    {"jhthd", "kpje", "reversal lines", nullptr},
    {"jhthd", "id hh", nullptr, kLineKey},
    {"jhthd", "yyid yyhh", nullptr, kOrderRef},
    {"jhthd", "fzsl", nullptr, kSecondUnit},
    {"xsd", "sl", "stock, batch, reversal lines", nullptr},
    {"xsd", "cbjj", "batch, goods value, reversal lines, issue cost, pending price", nullptr},
    {"xsd", "zkdj", "sales total", nullptr},
    {"xsd", "dj zk sll hsdj", nullptr, kAsEntered},
    {"xsd", "je zkje sj hsje", "reversal lines", nullptr},
    {"xsd", "cbje", "cost amount, reversal lines", nullptr},
    {"xsd", "kpje", "reversal lines", nullptr},
    {"xsd", "id hh", nullptr, kLineKey},
    {"xsd", "yyid yyhh", "order", nullptr},
    {"xsd", "fzsl", nullptr, kSecondUnit},
    {"xsthd", "sl", "stock, batch, reversal lines", nullptr},
    {"xsthd", "cbjj", "batch, goods value, reversal lines", nullptr},
    {"xsthd", "dj zk zkdj sll hsdj", nullptr, kAsEntered},
    {"xsthd", "je zkje sj hsje", "reversal lines", nullptr},
    {"xsthd", "cbje", "cost amount, reversal lines", nullptr},
    {"xsthd", "kpje", "reversal lines", nullptr},
    {"xsthd", "id hh", nullptr, kLineKey},
    {"xsthd", "yyid yyhh", nullptr, kOrderRef},
    {"xsthd", "fzsl", nullptr, kSecondUnit},
    {"lsd", "sl", "stock, batch, reversal lines", nullptr},
    {"lsd", "cbjj", "batch, goods value, reversal lines, issue cost", nullptr},
    {"lsd", "dj zk zkdj sll hsdj", nullptr, kAsEntered},
    {"lsd", "je zkje sj hsje", "reversal lines", nullptr},
    {"lsd", "cbje", "cost amount, reversal lines", nullptr},
    {"lsd", "kpje", "reversal lines", nullptr},
    {"lsd", "id hh", nullptr, kLineKey},
    {"lsd", "yyid yyhh", nullptr, kOrderRef},
    {"lsd", "fzsl", nullptr, kSecondUnit},
    {"lsthd", "sl", "stock, batch, reversal lines", nullptr},
    {"lsthd", "cbjj", "batch, goods value, reversal lines", nullptr},
    {"lsthd", "dj zk zkdj sll hsdj", nullptr, kAsEntered},
    {"lsthd", "je zkje sj hsje", "reversal lines", nullptr},
    {"lsthd", "cbje", "cost amount, reversal lines", nullptr},
    {"lsthd", "kpje", "reversal lines", nullptr},
    {"lsthd", "id hh", nullptr, kLineKey},
    {"lsthd", "yyid yyhh", nullptr, kOrderRef},
    {"lsthd", "fzsl", nullptr, kSecondUnit},
    {"lld", "sl", "stock, batch, reversal lines", nullptr},
    {"lld", "dj", "batch, goods value, reversal lines, issue cost", nullptr},
    {"lld", "je", "reversal lines", nullptr},
    {"lld", "id hh", nullptr, kLineKey},
    {"lld", "fzsl", nullptr, kSecondUnit},
    {"tld", "sl", "stock, batch, reversal lines", nullptr},
    {"tld", "dj", "batch, goods value, reversal lines", nullptr},
    {"tld", "je", "reversal lines", nullptr},
    {"tld", "id hh", nullptr, kLineKey},
    {"tld", "fzsl", nullptr, kSecondUnit},
    {"ccprk", "sl", "stock, batch, reversal lines", nullptr},
    {"ccprk", "dj", "batch, goods value, reversal lines, pending price", nullptr},
    {"ccprk", "je", "reversal lines", nullptr},
    {"ccprk", "id hh", nullptr, kLineKey},
    {"ccprk", "fzsl", nullptr, kSecondUnit},
    {"bsd", "sl", "stock, batch, reversal lines", nullptr},
    {"bsd", "dj", "batch, goods value, reversal lines", nullptr},
    {"bsd", "je", "reversal lines", nullptr},
    {"bsd", "id hh", nullptr, kLineKey},
    {"bsd", "fzsl", nullptr, kSecondUnit},
    {"byd", "sl", "stock, batch, reversal lines", nullptr},
    {"byd", "dj", "batch, goods value, reversal lines", nullptr},
    {"byd", "je", "reversal lines", nullptr},
    {"byd", "id hh", nullptr, kLineKey},
    {"byd", "fzsl", nullptr, kSecondUnit},
    {"ccpck", "sl", "stock, batch, reversal lines", nullptr},
    {"ccpck", "dj", "batch, goods value, reversal lines, pending price", nullptr},
    {"ccpck", "je", "reversal lines", nullptr},
    {"ccpck", "id hh", nullptr, kLineKey},
    {"ccpck", "fzsl", nullptr, kSecondUnit},
    {"zzcx", "sl", "stock, batch, reversal lines", nullptr},
    {"zzcx", "dj", "batch, goods value, reversal lines, issue cost", nullptr},
    {"zzcx", "je", "reversal lines", nullptr},
    {"zzcx", "id hh", nullptr, kLineKey},
    {"zzcx", "fzsl", nullptr, kSecondUnit},
    {"jjd", "sl", "stock, batch, reversal lines, jjsptz, borrowed serials", nullptr},
    {"jjd", "dj", "batch, goods value, reversal lines, jjsptz", nullptr},
    {"jjd", "je", "reversal lines", nullptr},
    {"jjd", "id hh", nullptr, kLineKey},
    {"jjd", "fzsl", nullptr, kSecondUnit},
    {"jjhcd", "sl", "stock, batch, reversal lines, jjsptz, borrowed serials", nullptr},
    {"jjhcd", "dj", "batch, goods value, reversal lines, jjsptz", nullptr},
    {"jjhcd", "je", "reversal lines", nullptr},
    {"jjhcd", "id hh", nullptr, kLineKey},
    {"jjhcd", "fzsl", nullptr, kSecondUnit},
    {"jcd", "sl", "stock, batch, reversal lines, jcsptz, lent serials", nullptr},
    {"jcd", "dj", "batch, goods value, reversal lines, jcsptz, issue cost", nullptr},
    {"jcd", "je", "reversal lines", nullptr},
    {"jcd", "id hh", nullptr, kLineKey},
    {"jcd", "fzsl", nullptr, kSecondUnit},
    {"jchrd", "sl", "stock, batch, reversal lines, jcsptz, lent serials", nullptr},
    {"jchrd", "dj", "batch, goods value, reversal lines, jcsptz", nullptr},
    {"jchrd", "je", "reversal lines", nullptr},
    {"jchrd", "id hh", nullptr, kLineKey},
    {"jchrd", "fzsl", nullptr, kSecondUnit},
    {"chyk", "sl", "stock, batch, reversal lines", nullptr},
    {"chyk", "dj", "batch, goods value, reversal lines, transfer cost", nullptr},
    {"chyk", "cbjj", "batch, goods value, reversal lines, issue cost, transfer cost", nullptr},
    {"chyk", "je", "reversal lines", nullptr},
    {"chyk", "id hh", nullptr, kLineKey},
    {"chyk", "fzsl", nullptr, kSecondUnit},
    {"chtj", "sl", "stock, batch, reversal lines", nullptr},
    {"chtj", "dj", "batch, goods value, reversal lines", nullptr},
    {"chtj", "cbjj", "batch, goods value, reversal lines, issue cost", nullptr},
    {"chtj", "cbje", "cost amount, reversal lines", nullptr},
    {"chtj", "je", "reversal lines", nullptr},
    {"chtj", "id hh", nullptr, kLineKey},
    {"chtj", "fzsl", nullptr, kSecondUnit},
    {"wtfh", "sl", "wtdxtz, stock, batch, reversal lines", nullptr},
    {"wtfh", "dj", "wtdxtz", nullptr},
    {"wtfh", "cbjj", "batch, goods value, cost amount, reversal lines, issue cost", nullptr},
    {"wtfh", "cbje", "wtdxtz, cost amount, reversal lines", nullptr},
    {"wtfh", "je", "reversal lines", nullptr},
    {"wtfh", "id hh", nullptr, kLineKey},
    {"wtfh", "fzsl", nullptr, kSecondUnit},
    {"wtth", "sl", "wtdxtz, stock, batch, reversal lines", nullptr},
    {"wtth", "dj", "wtdxtz", nullptr},
    {"wtth", "cbjj", "batch, goods value, cost amount, reversal lines", nullptr},
    {"wtth", "cbje", "wtdxtz, cost amount, reversal lines", nullptr},
    {"wtth", "je", "reversal lines", nullptr},
    {"wtth", "id hh", nullptr, kLineKey},
    {"wtth", "fzsl", nullptr, kSecondUnit},
    {"wtjs", "sl", "wtdxtz, reversal lines", nullptr},
    {"wtjs", "dj", "wtdxtz", nullptr},
    {"wtjs", "cbjj", "cost amount, reversal lines", nullptr},
    {"wtjs", "cbje", "wtdxtz, cost amount, reversal lines", nullptr},
    {"wtjs", "je", "reversal lines", nullptr},
    {"wtjs", "id hh", nullptr, kLineKey},
    {"wtjs", "fzsl", nullptr, kSecondUnit},
    {"wttj", "sl", "wtdxtz, reversal lines", nullptr},
    {"wttj", "dj", "wtdxtz", nullptr},
    {"wttj", "cbjj", nullptr, "the consignment cost shown, not posted by a price adjustment"},
    {"wttj", "je", "reversal lines", nullptr},
    {"wttj", "id hh", nullptr, kLineKey},
    {"wttj", "fzsl", nullptr, kSecondUnit},
    // Lines issued by the absolute amount of a negative unit cost; a receipt's
    // is never marked, and its reversal copy keeps it as it is.
    {"jhd", "jdzbz", "reversal lines", nullptr},
    {"jhthd", "jdzbz", "goods value, reversal lines", nullptr},
    {"xsd", "jdzbz", "goods value, reversal lines", nullptr},
    {"xsthd", "jdzbz", "reversal lines", nullptr},
    {"lsd", "jdzbz", "goods value, reversal lines", nullptr},
    // What a retail sale's reset wrote off, and its reversal took back.
    {"lsd", "qlje", "goods value, retail reset, reversal lines", nullptr},
    {"lsthd", "jdzbz", "reversal lines", nullptr},
    {"wtfh", "jdzbz", "goods value, reversal lines", nullptr},
    {"wtth", "jdzbz", "reversal lines", nullptr},
    {"ccprk", "jdzbz", "reversal lines", nullptr},
    {"lld", "jdzbz", "goods value, reversal lines", nullptr},
    {"tld", "jdzbz", "reversal lines", nullptr},
    {"ccpck", "jdzbz", "goods value, reversal lines", nullptr},
    {"bsd", "jdzbz", "goods value, reversal lines", nullptr},
    {"byd", "jdzbz", "reversal lines", nullptr},
    {"chyk", "jdzbz", "goods value, reversal lines", nullptr},
    {"chtj", "jdzbz", "goods value, reversal lines", nullptr},
    {"zzcx", "jdzbz", "goods value, reversal lines", nullptr},
    {"jjd", "jdzbz", "reversal lines", nullptr},
    {"jjhcd", "jdzbz", "goods value, reversal lines", nullptr},
    {"jcd", "jdzbz", "goods value, reversal lines", nullptr},
    {"jchrd", "jdzbz", "reversal lines", nullptr},
    {"fyzc", "je", nullptr, "an item's amount as entered; the header's je is what moves partners and accounts"},
    {"fyzc", "id hh", nullptr, kLineKey},
    {"qtsy", "je", nullptr, "an item's amount as entered; the header's je is what moves partners and accounts"},
    {"qtsy", "id hh", nullptr, kLineKey},
    {"yfkzj", "je", nullptr, "an item's amount as entered; the header's je is what moves partners and accounts"},
    {"yfkzj", "id hh", nullptr, kLineKey},
    {"yfkjs", "je", nullptr, "an item's amount as entered; the header's je is what moves partners and accounts"},
    {"yfkjs", "id hh", nullptr, kLineKey},
    {"yskzj", "je", nullptr, "an item's amount as entered; the header's je is what moves partners and accounts"},
    {"yskzj", "id hh", nullptr, kLineKey},
    {"yskjs", "je", nullptr, "an item's amount as entered; the header's je is what moves partners and accounts"},
    {"yskjs", "id hh", nullptr, kLineKey},
};

// The tables of an account set that no save or opening writes as part of
// the books.
const char* const kOutside[][2] = {
    {"xtpz", "the settings"},
    {"czyxx", "the operators and their rights"},
    {"sjlog", "the log of operations"},
    {"lpz", "the window layouts"},
    {"report", "the print forms"},
    {"fxqj", "the ageing periods of the receivables"},
    {"customer", "the customer contacts"},
    {"contact", "the customer contacts"},
    {"khfl", "the customer categories"},
    {"spbm_tmp", "goods being imported"},
    {"wldwbm_tmp", "partners being imported"},
    {"ygbm", "the employees"},
    {"fybm", "the expense items"},
    {"sybm", "the income items"},
    {"dqbm", "the regions"},
    {"bmbm", "the departments"},
    {"project", "the projects: no save moves their figures"},
    {"flbm", "the goods categories"},
    {"wlflbm", "the partner categories"},
    {"ckflbm", "the warehouse categories"},
    {"jbdwbm", "the unit names"},
    {"JBFZDW", "the second unit names"},
    {"jbkuwei", "the storage places"},
    {"checkbill", "the cheque register: no balance reads it"},
};

}  // namespace

QList<BooksColumn> books_columns() {
  QList<BooksColumn> out;
  for (const Columns& c : kColumns)
    for (const QString& column : QString::fromLatin1(c.columns).split(QLatin1Char(' ')))
      out << BooksColumn{QLatin1String(c.table), column, c.rules ? QString::fromUtf8(c.rules) : QString(),
                         c.why ? QString::fromUtf8(c.why) : QString()};
  return out;
}

QStringList books_rules() {
  return {QStringLiteral("stock"),          QStringLiteral("goods total"),     QStringLiteral("warehouse total"),
          QStringLiteral("batches"),        QStringLiteral("batch"),           QStringLiteral("goods value"),
          QStringLiteral("average cost"),   QStringLiteral("issue cost"),      QStringLiteral("retail reset"),
          QStringLiteral("opening total"),   QStringLiteral("sales total"),
          QStringLiteral("negative stock"), QStringLiteral("books not opened"), QStringLiteral("serials"),
          QStringLiteral("jjsptz"),         QStringLiteral("jcsptz"),          QStringLiteral("wtdxtz"),
          QStringLiteral("partner"),        QStringLiteral("account"),         QStringLiteral("open amount"),
          QStringLiteral("voucher settles"), QStringLiteral("reversed settles"), QStringLiteral("invoice on reversed"),
          QStringLiteral("invoice"),        QStringLiteral("invoice totals"),  QStringLiteral("order"),
          QStringLiteral("lines without header"), QStringLiteral("header without lines"),
          QStringLiteral("settles nothing"), QStringLiteral("reversal pair"),  QStringLiteral("reversal lines"),
          QStringLiteral("number"),         QStringLiteral("cost amount"),     QStringLiteral("settled serials"),
          QStringLiteral("opening serials"), QStringLiteral("lent serials"), QStringLiteral("borrowed serials"),
          QStringLiteral("older serials"), QStringLiteral("older settled serials"),
          QStringLiteral("older opening serials"), QStringLiteral("older lent serials"),
          QStringLiteral("older borrowed serials"), QStringLiteral("pending price"), QStringLiteral("transfer cost")};
}

QMap<QString, QString> tables_outside_books() {
  QMap<QString, QString> out;
  for (const auto& t : kOutside) out.insert(QLatin1String(t[0]), QString::fromUtf8(t[1]));
  return out;
}

QList<BooksViolation> check_serial_books(db::Connection& c, const QString& olderSerials) {
  Checker k(c);
  k.older_serials(olderSerials);
  k.serials();
  k.settled_serials();
  return k.out;
}

QList<BooksViolation> check_setting_rules(db::Connection& c, const QString& leftBelowZero) {
  Checker k(c);
  k.setting_rules(leftBelowZero);
  return k.out;
}

namespace {

void run_rules(Checker& k, const QString& leftBelowZero, const QString& olderSerials) {
  k.older_serials(olderSerials);
  k.stock();
  k.setting_rules(leftBelowZero);
  k.serials();
  k.settled_serials();
  k.opening_serials();
  k.batches();
  k.goods_values();
  k.average_cost();
  k.opening_totals();
  k.sales_totals();
  k.partner_goods();
  k.money();
  k.settlements();
  k.invoices();
  k.orders();
  k.whole_documents();
  k.reversals();
  k.reversal_lines();
  k.cost_amounts();
  k.pending_prices();
  k.transfer_costs();
}

}  // namespace

QList<BooksViolation> check_books(db::Connection& c, const QString& leftBelowZero, const QString& olderSerials,
                                  const QString& cleanedUp, const QString& postedLate, const QString& typedCost) {
  Checker k(c);
  k.carry(cleanedUp);
  k.posted_late(postedLate);
  k.typed_cost(typedCost);
  run_rules(k, leftBelowZero, olderSerials);
  return k.out;
}

namespace {

// What each document adds to the expected side of the figures a clean-up
// leaves standing: the running balances, the goods values, the open amounts
// vouchers settle, and the reversal pairs it may split.
Contributions contributions_now(db::Connection& c) {
  Contributions out;
  Checker k(c);
  k.contributions = &out;
  k.stock();
  k.consigned_serials();
  k.batches();
  k.goods_values();
  k.sales_totals();
  k.partner_goods();
  k.money();
  k.settlements();
  k.orders();
  k.reversals();
  return out;
}

QSet<qint64> document_ids(db::Connection& c) {
  QSet<qint64> ids;
  db::Query q = c.run(QStringLiteral("select id from prindx"));
  while (q.next()) ids.insert(db::to_int64(q.value(0)));
  return ids;
}

}  // namespace

void clean_up_carried(db::Connection& c, const QString& cleanedUp, const std::function<void()>& cleanUp) {
  // Read before and after under the clean-up's locks: a save of another
  // workstation in between would read as the clean-up's.
  if (!c.inTransaction()) throw db::DbError(QStringLiteral("clean_up_carried outside the clean-up's transaction"));
  const Contributions before = contributions_now(c);
  QSet<qint64> gone = document_ids(c);
  cleanUp();
  gone.subtract(document_ids(c));
  QMap<QString, double> carry;
  for (auto it = before.byDocument.cbegin(); it != before.byDocument.cend(); ++it)
    for (auto d = it.value().cbegin(); d != it.value().cend(); ++d)
      if (gone.contains(d.key())) {
        carry[it.key()] += d.value().sum;
        carry[kCarriedSize + it.key()] += d.value().size;
      }
  for (const Contributions::Posting& p : before.postings)
    if (gone.contains(p.did))
      carry[kCarriedPosting + p.carried_key()] += p.amount;
  for (const qint64 id : std::as_const(gone))
    for (const QString& key : before.excused.value(id)) carry[key] = 1;
  for (auto it = carry.cbegin(); it != carry.cend(); ++it)
    if (text::round6(it.value()) != 0 || it.key().startsWith(QLatin1Char('!')) || it.key().startsWith(kCarriedPosting))
      c.exec(QStringLiteral("insert into %1 (k, v) values (?, ?)").arg(cleanedUp), {it.key(), it.value()});
}

QString books_text(const QList<BooksViolation>& v) {
  QStringList lines;
  for (const BooksViolation& x : v) lines << QStringLiteral("%1: %2: %3").arg(x.rule, x.subject, x.detail);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace test
