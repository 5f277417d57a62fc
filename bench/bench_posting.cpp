// Posting the 16 lines of one document (stock receipts or issues, then the
// partner and cash balances) through the shared postings against the same
// statements through the raw driver (sqlite3 / libpq), on the same database.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/raw.h"
#include "bench/support/raw_postings.h"
#include "bench/support/run.h"
#include "platform/text/numfmt.h"
#include "schema/schema.h"
#include "shell/engine/balances.h"
#include "shell/dm1.h"
#include "shell/engine/posting.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

using namespace bench;

constexpr int kLines = 16;
constexpr int kBatchLines = 4;  // the last lines are goods kept in batches
constexpr int kDocuments = 40;  // receipts and issues, alternating
constexpr int kRounds = 7;


std::vector<Line> document_lines() {
  std::vector<Line> lines;
  for (int i = 1; i <= kLines; ++i) {
    const bool batch = i > kLines - kBatchLines;
    lines.push_back({QString("G%1").arg(i, 2, 10, QLatin1Char('0')), batch ? "P1" : "", 2.5 + i % 3,
                     1.25 * i + 0.01, batch && i % 2 ? QDate(2009, 3, 5) : QDate()});
  }
  return lines;
}

double document_total(const std::vector<Line>& lines) {
  double total = 0;
  for (const Line& l : lines) total += l.qty * l.cost;
  return total;
}

// ------------------------------------------------------------- through the layer

void layer_document(const std::vector<Line>& lines, bool receive, double total) {
  for (const Line& l : lines) {
    const bool ok = receive ? post_stock_in(l.spbm, "W1", l.ph, l.qty, l.cost, l.scrq)
                            : post_stock_out(l.spbm, "W1", l.ph, l.qty, l.cost, l.scrq);
    if (!ok) {
      std::fprintf(stderr, "posting refused\n");
      std::exit(1);
    }
  }
  post_partner_balance("P1", receive ? "yf" : "ys", total);
  post_cash_balance("01", receive ? -total : total);
}

// ------------------------------------------------------------- the raw driver

void raw_document(Raw& r, const std::vector<Line>& lines, bool receive, double total) {
  for (const Line& l : lines) raw_line(r, l, receive);
  r.run(receive ? "update wldwbm set qmyf=qmyf+? where dwbm=?" : "update wldwbm set qmys=qmys+? where dwbm=?",
        {total, "P1"}, nullptr);
  r.run("update xjyhbm set qmye=qmye+? where bm=?", {receive ? -total : total, "01"}, nullptr);
}

// ------------------------------------------------------------- the runs

// Documents alternate receipt and issue, so stock returns to where it began.
// oneTransaction: all documents in one transaction (the statements alone);
// otherwise each document commits as a save does.
void layer_run(const std::vector<Line>& lines, double total, bool oneTransaction) {
  db::Connection& c = account_db();
  if (oneTransaction) c.begin();
  for (int d = 0; d < kDocuments; ++d) {
    db::Transaction t(c);
    layer_document(lines, d % 2 == 0, total);
    t.commit();
  }
  if (oneTransaction) c.commit();
}

void raw_run(Raw& r, const std::vector<Line>& lines, double total, bool oneTransaction, bool sqlite) {
  const char* begin = sqlite ? "BEGIN IMMEDIATE" : "BEGIN";
  if (oneTransaction) r.direct(begin);
  for (int d = 0; d < kDocuments; ++d) {
    if (!oneTransaction) r.direct(begin);
    raw_document(r, lines, d % 2 == 0, total);
    if (!oneTransaction) r.direct("COMMIT");
  }
  if (oneTransaction) r.direct("COMMIT");
}

void setup(db::Connection& c, const std::vector<Line>& lines) {
  db::Transaction t(c);
  c.exec("insert into ckbm (ckbm,ckmc) values (?,?)", {"W1", "仓库"});
  c.exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {"P1", "单位"});
  c.exec("insert into xjyhbm (bm,mc) values (?,?)", {"01", "现金"});
  for (int i = 0; i < int(lines.size()); ++i)
    c.exec("insert into spbm (spbm,spmc,cbsf) values (?,?,?)",
           {lines[i].spbm, "商品" + lines[i].spbm, lines[i].ph.isEmpty() ? QString("加权平均法") : kCostByBatch});
  // Opening stock, so that every later document finds its rows.
  for (const Line& l : lines) post_stock_in(l.spbm, "W1", l.ph, 100, l.cost, l.scrq);
  t.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_posting", false);
  const std::vector<Line> lines = document_lines();
  const double total = document_total(lines);
  setup(set.db(), lines);

  const bool sqlite = !bench::pg();
  std::unique_ptr<Raw> raw = bench::open_raw(set);

  // Warm both paths (statement caches, pages) before timing.
  layer_run(lines, total, true);
  raw_run(*raw, lines, total, true, sqlite);
  raw->statements = 0;
  raw_run(*raw, lines, total, true, sqlite);
  const double perLine = double(raw->statements) / (kDocuments * kLines);

  for (const bool one : {true, false}) {
    double layer = 0;
    double rawMs = 0;
    bench::compare(kRounds, [&] { layer_run(lines, total, one); },
                   [&] { raw_run(*raw, lines, total, one, sqlite); }, layer, rawMs);
    bench::report(QString("%1 documents of %2 lines, %3").arg(kDocuments).arg(kLines)
                      .arg(one ? "statements" : "one save each"),
                  layer, rawMs,
                  QString("(%1 statements per line; target <= 1.5)").arg(perLine, 0, 'f', 2));
  }
  return 0;
}
