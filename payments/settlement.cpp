#include "payments/settlement.h"

#include <algorithm>
#include <cmath>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "shell/dm1.h"

namespace payments {

const VoucherKind& payment_voucher() {
  static const VoucherKind k{3, "Tfkd", "fkd", "fkd", {1, 2}, 2, "yf", -1, -1};
  return k;
}

const VoucherKind& receipt_voucher() {
  static const VoucherKind k{6, "Tskd", "skd", "skd", {4, 5, 29}, 5, "ys", 1, 1};
  return k;
}

const VoucherKind* find_voucher(int djlx) {
  if (djlx == 3) return &payment_voucher();
  if (djlx == 6) return &receipt_voucher();
  return nullptr;
}

QVector<shell::OpenDocument> open_items(const VoucherKind& kind, const QString& dwbm) {
  QString marks;
  QVariantList values{dwbm};
  for (int k : kind.settles) {
    marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
    values << k;
  }
  // Served by the partner's index (dwbm, djlx, ...).
  db::Query q = account_db().run(QStringLiteral("select id, rq, djbh, zy, je, ye, djlx from prindx "
                                                "where dwbm=? and djlx in (%1) and ye<>0 and hcbz=0 and draft=0 "
                                                "order by id")
                                     .arg(marks),
                                 values);
  QVector<shell::OpenDocument> items;
  while (q.next()) {
    shell::OpenDocument it;
    it.id = db::to_int64(q.value(0));
    it.rq = db::to_datetime(q.value(1));
    it.djbh = q.value(2).toString();
    it.zy = q.value(3).toString();
    it.je = q.value(4).toDouble();
    it.ye = q.value(5).toDouble();
    it.djlx = q.value(6).toInt();
    items << it;
  }
  return items;
}

Allocation allocate(const QVector<std::optional<double>>& ye, double payment, double discount) {
  Allocation a;
  a.jsje.fill(0.0, ye.size());
  // A line takes a document's whole balance as it stands, or all that is
  // left of the pool: the pool is carried exactly, so the lines add up to it
  // and never settle more than the voucher by rounding. What is left is told
  // at 6 decimals, so that no residue of the arithmetic is settled on a
  // further line.
  double pool = text::round6(payment + discount);
  auto pool_left = [&pool] { return text::round6(pool) > 0; };
  for (int i = 0; i < ye.size(); ++i) {
    if (!ye[i] || *ye[i] >= 0) continue;
    a.jsje[i] = *ye[i];
    pool -= *ye[i];
  }
  for (int i = 0; i < ye.size() && pool_left(); ++i) {
    if (!ye[i] || *ye[i] <= 0) continue;
    a.jsje[i] = std::min(*ye[i], pool);
    pool -= a.jsje[i];
  }
  for (int i = 0; i < ye.size() && pool_left(); ++i) {
    if (!ye[i] || *ye[i] >= 0) continue;
    if (std::fabs(*ye[i]) >= pool) {
      a.jsje[i] += pool;
      pool = 0;
    } else {
      a.jsje[i] = 0;
      pool -= std::fabs(*ye[i]);
    }
  }
  a.left = text::round6(pool);
  return a;
}

}  // namespace payments
