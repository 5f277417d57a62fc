#include "statistics/accounts/receivables.h"

#include <QRegularExpression>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "shell/engine/documents.h"
#include "shell/shared_state.h"
#include "statistics/receipts/receipts.h"

namespace statistics {

namespace {

// The kinds both analyses read: purchases, sales and retail, their returns,
// payments and receipts, the adjustments and consignment settlements.
constexpr int kKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 24, 25, 26, 27, 29};

// What a kind adds to the sales (je) and to the money received (sfje) of
// the partner analysis' period.
struct SalesRule {
  int djlx;
  double xsje;
  double hkje;
};
constexpr SalesRule kSales[] = {{4, 1, 1}, {5, -1, -1}, {6, 0, 1}, {7, 1, 1}, {8, -1, -1}, {29, 1, 1}};

const ReceivableEffect* net_factors(int djlx) {
  for (const ReceivableEffect& f : receivable_effects())
    if (f.djlx == djlx) return &f;
  return nullptr;
}

// Adds the net receivable of the kind's sums in span i to an accumulator.
void add_net(QVector<views::Add>& adds, int djlx, int span, const QString& to) {
  const ReceivableEffect* f = net_factors(djlx);
  if (!f) return;
  if (f->je != 0) adds.push_back({QStringLiteral("je%1").arg(span), to, f->je});
  if (f->sfje != 0) adds.push_back({QStringLiteral("sf%1").arg(span), to, f->sfje});
  if (f->yhje != 0) adds.push_back({QStringLiteral("yh%1").arg(span), to, f->yhje});
}

// The smallest identifier of a document dated from start to end.
qint64 first_id(const QDate& start, const QDate& end) {
  prindx_id_range(start, end);
  return open_id2;
}

}  // namespace

views::Source span_source(int djlx, qint64 firstId, const QVector<DateSpan>& spans) {
  views::Source s;
  s.name = QStringLiteral("djlx%1").arg(djlx);
  s.key = QStringLiteral("dwbm");
  // The discount only of the kinds whose save took it off the balance.
  const ReceivableEffect* f = net_factors(djlx);
  QVector<std::pair<QString, QString>> amounts = {{QStringLiteral("je"), QStringLiteral("je")},
                                                  {QStringLiteral("sfje"), QStringLiteral("sf")}};
  if (f && f->yhje != 0) amounts.push_back({QStringLiteral("yhje"), QStringLiteral("yh")});
  QString sql = QStringLiteral("select dwbm");
  for (int i = 0; i < spans.size(); ++i) {
    QStringList cond;
    QVariantList bounds;
    if (spans[i].from.isValid()) {
      cond << QStringLiteral("rq>=?");
      bounds << db::date_text(spans[i].from);
    }
    if (spans[i].to.isValid()) {
      cond << QStringLiteral("rq<?");
      bounds << db::date_text(spans[i].to.addDays(1));
    }
    const QString when = cond.isEmpty() ? QStringLiteral("1=1") : cond.join(QStringLiteral(" and "));
    for (const auto& [column, alias] : amounts) {
      sql += QStringLiteral(",sum(case when %1 then %2 else 0 end) as %3%4").arg(when, column, alias).arg(i);
      s.values << bounds;
    }
  }
  sql += QStringLiteral(" from prindx where djlx=? and draft=0 and id>=? group by dwbm");
  s.values << djlx << firstId;
  s.sql = sql;
  return s;
}

// ------------------------------------------------------------------ 客户往来分析

QString partner_analysis_start(const QString& start) {
  return start.isEmpty() ? QStringLiteral("2007-01-01") : start;
}

QString partner_analysis_end(const QString& end) {
  return end.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : end;
}

void partner_analysis(db::Connection& c, const QString& start, const QString& end, views::RowSet& rows) {
  rows.load(c, QStringLiteral("select dwbm,dwmc,qmys,qmyf,ysksx from wldwbm where zz=0 order by dwbm"), {},
            QStringLiteral("dwbm"),
            {QStringLiteral("xsje"), QStringLiteral("hkje"), QStringLiteral("ysk"), QStringLiteral("yfk"),
             QStringLiteral("zz")});
  const QDate from = QDate::fromString(start, QStringLiteral("yyyy-MM-dd"));
  const QDate to = QDate::fromString(end, QStringLiteral("yyyy-MM-dd"));
  // From the first document dated on or after the start: documents after the
  // period roll the end balances back even when none is dated inside it.
  const qint64 firstId = first_id(from, QDate(9999, 12, 31));
  if (firstId > 0) {
    const QVector<DateSpan> spans = {{from, to}, {to.addDays(1), QDate()}};
    QVector<views::Source> sources;
    for (int djlx : kKinds) {
      views::Source s = span_source(djlx, firstId, spans);
      for (const SalesRule& r : kSales)
        if (r.djlx == djlx) {
          if (r.xsje != 0) s.adds.push_back({QStringLiteral("je0"), QStringLiteral("xsje"), r.xsje});
          if (r.hkje != 0) s.adds.push_back({QStringLiteral("sf0"), QStringLiteral("hkje"), r.hkje});
        }
      add_net(s.adds, djlx, 1, QStringLiteral("ysk"));
      if (!s.adds.isEmpty()) sources.push_back(std::move(s));
    }
    merge_all(c, rows, sources);
  }
  // ysk holds what the documents after the period changed.
  for (int r = 0; r < rows.rowCount(); ++r) {
    const double v = text::round6(rows.number(r, QStringLiteral("qmys")) - rows.number(r, QStringLiteral("qmyf")) -
                                  rows.number(r, QStringLiteral("ysk")));
    if (v < 0) {
      rows.set(r, QStringLiteral("yfk"), -v);
      rows.set(r, QStringLiteral("ysk"), 0.0);
      continue;
    }
    rows.set(r, QStringLiteral("ysk"), v);
    const double limit = rows.number(r, QStringLiteral("ysksx"));
    if (limit > 0 && v > limit) rows.set(r, QStringLiteral("zz"), 1);
  }
}

// ------------------------------------------------------------------ 帐龄分析

QVector<AgeingPeriod> read_ageing_periods(db::Connection& c) {
  QVector<AgeingPeriod> out;
  db::Query q = c.run(QStringLiteral("select id,mc,ts from fxqj where id<9 order by id"));
  while (q.next()) {
    AgeingPeriod p;
    p.id = static_cast<int>(db::to_int64(q.value(0)));
    p.mc = p.storedMc = q.value(1).toString();
    p.ts = p.storedTs = static_cast<int>(db::to_int64(q.value(2)));
    out.push_back(p);
  }
  return out;
}

bool edit_ageing_width(QVector<AgeingPeriod>& periods, int index, const QString& text) {
  if (index < 0 || index >= periods.size()) return false;
  static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
  const QString t = text.trimmed();
  int ts = 1;
  if (!t.isEmpty()) {
    if (!whole.match(t).hasMatch()) return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    ts = ok && v >= 0 && v <= 10000 ? static_cast<int>(v) : 1;
  }
  periods[index].ts = ts;
  int a = 0;
  for (int k = 0; k < periods.size(); ++k) {
    if (k >= index) {
      periods[k].mc = k == periods.size() - 1
                          ? QStringLiteral("%1天以上").arg(a + 1)
                          : QStringLiteral("%1至%2天").arg(a + 1).arg(a + periods[k].ts);
    }
    a += periods[k].ts;
  }
  return true;
}

int save_ageing_periods(db::Connection& c, QVector<AgeingPeriod>& periods) {
  int written = 0;
  {
    db::Transaction t(c);
    for (const AgeingPeriod& p : periods) {
      if (p.mc == p.storedMc && p.ts == p.storedTs) continue;
      c.exec(QStringLiteral("update fxqj set mc=?,ts=? where id=?"), {p.mc, p.ts, p.id});
      ++written;
    }
    t.commit();
  }
  for (AgeingPeriod& p : periods) {
    p.storedMc = p.mc;
    p.storedTs = p.ts;
  }
  return written;
}

void allocate_ageing(views::RowSet& rows, int row) {
  double rest = text::round6(rows.number(row, QStringLiteral("qmys")) - rows.number(row, QStringLiteral("ys0")));
  const bool owed = rest >= 0;
  double total = 0;
  for (int k = 1; k < kAgeingPeriods; ++k) {
    const QString bucket = QStringLiteral("ys%1").arg(k);
    const double amount = text::round6(rows.number(row, bucket));
    double keep = 0;
    // Only an amount of the rest's own sign is kept, and no more of it than is left.
    if (rest != 0 && (owed ? amount > 0 : amount < 0)) keep = owed ? std::min(amount, rest) : std::max(amount, rest);
    rows.set(row, bucket, keep);
    rest = text::round6(rest - keep);
    total += keep;
  }
  rows.set(row, QStringLiteral("ys8"), rest);
  rows.set(row, QStringLiteral("yshj"), text::round6(total + rest));
}

void receivables_ageing(db::Connection& c, const QDate& cutoff, const QSet<QString>& chosen, views::RowSet& rows,
                        QStringList* titles) {
  const QVector<AgeingPeriod> periods = read_ageing_periods(c);
  QStringList accumulators;
  for (int k = 0; k <= kAgeingPeriods; ++k) accumulators << QStringLiteral("ys%1").arg(k);
  accumulators << QStringLiteral("yshj");
  rows.load(c, QStringLiteral("select dwbm,dwmc,qmys-qmyf as qmys from wldwbm where zz=0 order by dwbm"), {},
            QStringLiteral("dwbm"), accumulators);
  rows.retain([&](int r) { return chosen.contains(rows.code(r)); });
  if (titles) {
    titles->clear();
    for (const AgeingPeriod& p : periods) *titles << p.mc;
  }
  // Bucket k ends where bucket k - 1 began less a day and spans TS(k) + 1 days.
  int ts[kAgeingPeriods] = {};
  for (int k = 0; k < periods.size() && k < kAgeingPeriods; ++k) ts[k] = periods[k].ts;
  QVector<DateSpan> spans;
  QDate end = cutoff;
  for (int k = 0; k < kAgeingPeriods - 1; ++k) {
    spans.push_back({end.addDays(-ts[k]), end});
    end = end.addDays(-ts[k] - 1);
  }
  const QDate oldest = spans.last().from;
  // Documents after the cut-off: bucket 0, taken off the receivable now.
  // Those older than the buckets are part of the receivable at the cut-off
  // and are not read.
  spans.push_back({cutoff.addDays(1), QDate()});

  // From the first document dated in the buckets or after the cut-off, so
  // every document of either is read whatever order they were entered in.
  const qint64 firstId = rows.rowCount() > 0 ? first_id(oldest, QDate(9999, 12, 31)) : 0;
  if (firstId > 0) {
    QVector<views::Source> sources;
    for (const ReceivableEffect& f : receivable_effects()) {
      views::Source s = span_source(f.djlx, firstId, spans);
      for (int i = 0; i < spans.size(); ++i)
        add_net(s.adds, f.djlx, i, QStringLiteral("ys%1").arg(i < kAgeingPeriods - 1 ? i + 1 : 0));
      sources.push_back(std::move(s));
    }
    merge_all(c, rows, sources);
  }
  for (int r = 0; r < rows.rowCount(); ++r) allocate_ageing(rows, r);
}

}  // namespace statistics
