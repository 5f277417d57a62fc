// Saving a 16-line requisition as the stock document window does (check, then
// the save transaction: id, number, stock issues at cost with the serial
// test read with them, header and lines) against the same statements through
// the raw driver (sqlite3 / libpq), on the same database, in one run.
#include <QApplication>

#include "bench/support/documents.h"
#include "bench/support/raw_postings.h"
#include "bench/support/run.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
#include "tests/support/fixture.h"

namespace {

using namespace bench;

constexpr int kLines = 16;
constexpr int kBatchLines = 4;
constexpr int kDocuments = 20;
constexpr int kRounds = 21;
const QDate kDay(2026, 12, 10);

stock::StockDocument make_document(const std::vector<Line>& lines) {
  stock::StockDocument d;
  d.header = {{"djbh", "LL-preview"}, {"rq", QDateTime(kDay, QTime(0, 0))}, {"ckbm", "W1"},
              {"zdr", "bench"},       {"djgs", "自定义"},                   {"zy", "领用"}};
  for (const Line& l : lines)
    d.lines << QVariantMap{{"spbm", l.spbm}, {"sl", l.qty}, {"dj", l.cost}, {"je", text::round_to(l.qty * l.cost, 2)},
                           {"ph", l.ph},     {"bz", ""},    {"fzsl", 0.0}};
  return d;
}

void layer_save(stock::StockDocument& d) {
  const shell::DocSpec& kind = *stock::stock_doc_spec(9);
  if (stock::check_stock_document(d, kind) || !stock::save_stock_document(d, kind).ok) {
    std::fprintf(stderr, "save refused\n");
    std::exit(1);
  }
}

const char* const kHeaderInsert =
    "insert into prindx (id,rq,djbh,djlx,zy,je,zdr,djgs,ckbm) values (?,?,?,?,?,?,?,?,?)";
const char* const kLineInsert =
    "insert into lld (id,hh,spbm,scrq,ph,sl,dj,je,bz,fzsl,gzckbm) values (?,?,?,?,?,?,?,?,?,?,?)";

void raw_save(Raw& r, const std::vector<Line>& lines, const CodeRead& codes, bool sqlite) {
  const QString day = kDay.toString("yyyy-MM-dd") + " 00:00:00";
  const auto [id, number] = raw_open_document(r, sqlite, 9, "LL", kDay, false);
  codes.run(r);
  double total = 0;
  int hh = 0;
  for (const Line& l : lines) {
    ++hh;
    const double je = text::round_to(l.qty * l.cost, 2);
    total += je;
    raw_line(r, l, false);
    r.run(kLineInsert, {id, double(hh), l.spbm, Param(), l.ph, l.qty, l.cost, je, "", 0.0, "W1"}, nullptr);
  }
  r.run(kHeaderInsert, {id, day, number, 9.0, "领用", total, "bench", "自定义", "W1"}, nullptr);
  r.direct("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_requisition_save", false);
  bench::log_in(kDay);
  const std::vector<Line> lines = bench::document_lines(kLines, kBatchLines, 2.0);
  // Stock enough for every round: each goods in the warehouse, the batch goods
  // in their batch at the line's cost.
  bench::add_masters(set.db(), lines, 1e7);

  const bool sqlite = !bench::pg();
  std::unique_ptr<Raw> raw = bench::open_raw(set);
  bench::share_server_core(*raw);
  const CodeRead codes({goods_codes(lines), {12, "ckbm", "ckbm", {"W1"}}});

  bench::compare_document_saves<stock::StockDocument>(
      QString("a requisition of %1 lines").arg(kLines), kRounds, kDocuments, [&] { return make_document(lines); },
      layer_save, [&] { raw_save(*raw, lines, codes, sqlite); });
  return bench::outcome();
}
