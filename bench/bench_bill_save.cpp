// Saving a 16-line sales bill as the window does (check, then the save
// transaction: id, number, stock issues, sales totals, price history,
// receivable, cash, header and lines) against the same statements through the
// raw driver (sqlite3 / libpq), on the same database, in one run.
#include <QApplication>

#include "bench/support/documents.h"
#include "bench/support/raw_postings.h"
#include "bench/support/run.h"
#include "sales/bill/bill_save.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

using namespace bench;

constexpr int kLines = 16;
constexpr int kBatchLines = 4;
constexpr int kDocuments = 20;
constexpr int kRounds = 21;
const QDate kDay(2026, 12, 10);

sales::Bill make_bill(const std::vector<Line>& lines) {
  sales::Bill b;
  b.header = {{"djbh", "XS-preview"}, {"rq", QDateTime(kDay, QTime(0, 0))}, {"skrq", QDateTime(kDay, QTime(0, 0))},
              {"dwbm", "P1"}, {"ckbm", "W1"}, {"xjyhbm", "01"}, {"sfje", 10.0}, {"yhje", 0.0}, {"zdr", "bench"},
              {"djgs", "自定义"}};
  for (const Line& l : lines) {
    const double price = l.cost * 2;
    const double je = l.qty * price;
    b.lines << QVariantMap{{"spbm", l.spbm}, {"spmc", "商品" + l.spbm}, {"sl", l.qty},   {"dj", price},
                           {"je", je},       {"zk", 1.0},           {"zkdj", price}, {"zkje", je},
                           {"hsdj", price},  {"hsje", je},          {"ph", l.ph},    {"cbjj", l.cost}};
  }
  return b;
}

// The window hands the save a bill it has already read from its grid, as the
// raw side has its lines at hand: the bills are made before timing.
void layer_save(sales::Bill& b) {
  if (sales::check_bill(b, {}) || !sales::save_bill(b, {.partner_code = "P1", .partner_name = "单位"}).ok) {
    std::fprintf(stderr, "save refused\n");
    std::exit(1);
  }
}

const char* const kHeaderInsert =
    "insert into prindx (id,rq,dwbm,djbh,djlx,zdr,djgs,xjyhbm,sfje,ye,ckbm,skrq,draft,ifcheck,je,yhje,"
    "in_out_flag) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const kLineInsert =
    "insert into xsd (id,hh,spbm,ph,sl,dj,je,zk,zkdj,zkje,hsdj,hsje,cbjj,gzckbm,cbje) "
    "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

void raw_save(Raw& r, const std::vector<Line>& lines, const CodeRead& codes, bool sqlite) {
  const QString day = kDay.toString("yyyy-MM-dd") + " 00:00:00";
  const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
  Row row;
  r.run("select skqx, ysksx, qmys-qmyf as ye from wldwbm where dwbm=?", {"P1"}, &row);
  const auto [id, number] = raw_open_document(r, sqlite, 4, "XS", kDay, true);
  codes.run(r);
  double total = 0;
  int hh = 0;
  for (const Line& l : lines) {
    ++hh;
    const double price = l.cost * 2;
    const double je = l.qty * price;
    total += je;
    raw_line(r, l, false);
    r.run("update spbm set xsje=xsje+? where spbm=?", {je, l.spbm}, nullptr);
    r.run("update pricetrack set saleprice=?, salediscount=?, saledatetime=? where spbm=? and wldwbm=?",
          {price, 1.0, now, l.spbm, "P1"}, nullptr);
  }
  r.run("update wldwbm set qmys=qmys+? where dwbm=?", {total - 10, "P1"}, nullptr);
  r.run("update xjyhbm set qmye=qmye+? where bm=?", {10.0, "01"}, nullptr);
  r.run(kHeaderInsert,
        {id, day, "P1", number, 4.0, "bench", "自定义", "01", 10.0, total - 10, "W1", day, 0.0, "t", total, 0.0, 0.0},
        nullptr);
  hh = 0;
  for (const Line& l : lines) {
    const double price = l.cost * 2;
    const double je = l.qty * price;
    r.run(kLineInsert,
          {id, double(++hh), l.spbm, l.ph, l.qty, price, je, 1.0, price, je, price, je, l.cost, "W1",
           schema::cost_amount(l.qty, l.cost)},
          nullptr);
  }
  r.direct("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_bill_save", false);
  bench::log_in(kDay);
  const std::vector<Line> lines = bench::document_lines(kLines, kBatchLines, 1.0);
  // Goods with plenty in stock, at the cost the bills issue them at.
  bench::add_masters(set.db(), lines, 1e6);

  const bool sqlite = !bench::pg();
  std::unique_ptr<Raw> raw = bench::open_raw(set);
  bench::share_server_core(*raw);
  const CodeRead codes({{9, "xjyhbm", "bm", {"01"}}, goods_codes(lines), {11, "wldwbm", "dwbm", {"P1"}},
                       {12, "ckbm", "ckbm", {"W1"}}});

  bench::compare_document_saves<sales::Bill>(
      QString("a sales bill of %1 lines").arg(kLines), kRounds, kDocuments, [&] { return make_bill(lines); },
      layer_save, [&] { raw_save(*raw, lines, codes, sqlite); });
  return bench::outcome();
}
