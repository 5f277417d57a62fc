#include "bench/support/documents.h"

#include <cstdio>
#include <cstdlib>

#include "platform/db/connection.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"

namespace bench {

std::vector<Line> document_lines(int count, int batches, double base) {
  std::vector<Line> lines;
  for (int i = 1; i <= count; ++i) {
    const bool batch = i > count - batches;
    lines.push_back({QString("G%1").arg(i, 2, 10, QLatin1Char('0')), batch ? "P1" : "", base + i % 3, 1.25 * i,
                     QDate()});
  }
  return lines;
}

void add_masters(db::Connection& c, const std::vector<Line>& lines, double stock) {
  db::Transaction t(c);
  c.exec("insert into ckbm (ckbm,ckmc) values (?,?)", {"W1", "仓库"});
  c.exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {"P1", "单位"});
  c.exec("insert into xjyhbm (bm,mc) values (?,?)", {"01", "现金"});
  for (const Line& l : lines) {
    c.exec("insert into spbm (spbm,spmc,cbsf) values (?,?,?)",
           {l.spbm, "商品" + l.spbm, l.ph.isEmpty() ? QString("加权平均法") : kCostByBatch});
    if (stock > 0 && !post_stock_in(l.spbm, "W1", l.ph, stock, l.cost, {})) {
      std::fprintf(stderr, "stock refused\n");
      std::exit(1);
    }
  }
  t.commit();
}

void log_in(const QDate& day) {
  sys_config.okflag = true;
  login_date = QDateTime(day, QTime(0, 0));
  min_rq = QDateTime(QDate(day.year(), 1, 1), QTime(0, 0));
  czy_id = 1;
  czy_name = "bench";
}

}  // namespace bench
