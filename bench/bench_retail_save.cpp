// Posting a 20-line retail bill as the counter does (check, then the posting
// transaction: id, number, stock issues, cash, header and lines) against the same statements through the raw driver (sqlite3 /
// libpq), on the same database holding a book of 10^6 retail lines, in one run.
#include <QApplication>

#include "bench/support/documents.h"
#include "bench/support/raw_postings.h"
#include "bench/support/run.h"
#include "sales/retail/retail_save.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

using namespace bench;

constexpr int kLines = 20;
constexpr int kBatchLines = 4;
constexpr int kDocuments = 20;
constexpr int kRounds = 21;
constexpr int kBookLines = 1000000;
const QDate kDay(2026, 12, 10);

sales::Bill make_bill(const std::vector<Line>& lines) {
  sales::Bill b;
  b.header = {{"djbh", "LS-preview"}, {"rq", QDateTime(kDay, QTime(0, 0))}, {"dwbm", "P1"}, {"ckbm", "W1"},
              {"xjyhbm", "01"},       {"sfje", 10.0},                      {"zdr", "bench"}, {"djgs", "自定义"},
              {"zhekou", 100.0}};
  for (const Line& l : lines) {
    const double price = l.cost * 2;
    const double je = l.qty * price;
    b.lines << QVariantMap{{"spbm", l.spbm}, {"spmc", "商品" + l.spbm}, {"sl", l.qty},   {"dj", price},
                           {"je", je},       {"zk", 1.0},           {"zkdj", price}, {"zkje", je},
                           {"hsdj", price},  {"hsje", je},          {"ph", l.ph},    {"cbjj", l.cost}};
  }
  return b;
}

void layer_save(sales::Bill& b) {
  if (sales::check_retail(b, sales::kRetailKind) || !sales::save_retail(b, sales::kRetailKind).ok) {
    std::fprintf(stderr, "posting refused\n");
    std::exit(1);
  }
}

const char* const kHeaderInsert =
    "insert into prindx (id,rq,dwbm,djbh,djlx,zdr,djgs,xjyhbm,sfje,ye,ckbm,zhekou,draft,hcbz,hcd,je,"
    "in_out_flag) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const kLineInsert =
    "insert into lsd (id,hh,spbm,ph,sl,dj,je,zk,zkdj,zkje,hsdj,hsje,cbjj,ckbm,gzckbm,cbje) "
    "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

void raw_save(Raw& r, const std::vector<Line>& lines, const CodeRead& codes, bool sqlite) {
  const QString day = kDay.toString("yyyy-MM-dd") + " 00:00:00";
  const auto [id, number] = raw_open_document(r, sqlite, 7, "LS", kDay, true);
  codes.run(r);
  double total = 0;
  for (const Line& l : lines) {
    total += l.qty * l.cost * 2;
    raw_line(r, l, false);
  }
  r.run("update xjyhbm set qmye=qmye+? where bm=?", {10.0, "01"}, nullptr);
  r.run(kHeaderInsert,
        {id, day, "P1", number, 7.0, "bench", "自定义", "01", 10.0, 0.0, "W1", 100.0, 0.0, 0.0, 0.0, total, 0.0},
        nullptr);
  int hh = 0;
  for (const Line& l : lines) {
    const double price = l.cost * 2;
    const double je = l.qty * price;
    r.run(kLineInsert,
          {id, double(++hh), l.spbm, l.ph, l.qty, price, je, 1.0, price, je, price, je, l.cost, "W1", "W1",
           schema::cost_amount(l.qty, l.cost)},
          nullptr);
  }
  r.direct("COMMIT");
}

// Goods with plenty in stock, and a book of retail lines already posted.
// The book is written by a session of its own, closed after: a session that
// has held the million lines' pages keeps a page table that large, and the
// engine walks it whenever the other session's commit makes it drop its
// cache, which would be counted against whichever side wrote the book.
void setup(test::AccountSet& set, const std::vector<Line>& lines) {
  bench::add_masters(set.db(), lines, 1e7);
  const std::unique_ptr<Raw> book = bench::open_raw(set);
  book->direct("BEGIN");
  book->run("insert into lsd (id,hh,spbm,sl,dj,je,ckbm) "
            "with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
            "select -1-i/20, i%20, 'G01', 1, 2, 2, 'W1' from n",
            {double(kBookLines)}, nullptr);
  book->direct("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_retail_save", false);
  bench::log_in(kDay);
  const std::vector<Line> lines = bench::document_lines(kLines, kBatchLines, 1.0);
  setup(set, lines);

  const bool sqlite = !bench::pg();
  std::unique_ptr<Raw> raw = bench::open_raw(set);
  bench::share_server_core(*raw);
  const CodeRead codes({{9, "xjyhbm", "bm", {"01"}}, goods_codes(lines), {11, "wldwbm", "dwbm", {"P1"}},
                       {12, "ckbm", "ckbm", {"W1"}}});

  bench::compare_document_saves<sales::Bill>(
      QString("a retail bill of %1 lines on a book of 10^6 lines").arg(kLines), kRounds, kDocuments,
      [&] { return make_bill(lines); }, layer_save, [&] { raw_save(*raw, lines, codes, sqlite); });
  return bench::outcome();
}
