// Saving a 16-line purchase receipt as the window does (check, then the save
// transaction: id, number, stock postings, latest prices, price history,
// payable, cash, header and lines) against the same statements through the
// raw driver (sqlite3 / libpq), on the same database, in one run.
#include <QApplication>

#include "bench/support/documents.h"
#include "bench/support/raw_postings.h"
#include "bench/support/run.h"
#include "purchase/receipt/receipt_save.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

using namespace bench;

// Times one purchase receipt by two paths on one database. main opens the books, logs in on kDay,
// adds master rows for a fixed set of lines and gives compare_document_saves a maker and two
// savers. The layered path takes receipts from make_receipt through layer_save. The raw path has
// raw_save issue its statements from the same lines, so quantities, costs and batches agree. The
// literals P1, W1, 01 and the 10 paid are repeated in both and must be changed together.
constexpr int kLines = 16;
constexpr int kBatchLines = 4;
constexpr int kDocuments = 20;
constexpr int kRounds = 21;
const QDate kDay(2026, 12, 10);

// The discount factor is 1, so the discounted and taxed prices equal the cost and all three
// amounts equal qty * cost. A line of 2 at 5 carries 10 in je, zkje and hsje.
purchase::Receipt make_receipt(const std::vector<Line>& lines) {
  purchase::Receipt r;
  r.header = {{"djbh", "JH-preview"}, {"rq", QDateTime(kDay, QTime(0, 0))}, {"dwbm", "P1"}, {"ckbm", "W1"},
              {"xjyhbm", "01"}, {"sfje", 10.0}, {"yhje", 0.0}, {"zdr", "bench"}, {"djgs", "自定义"}};
  for (const Line& l : lines) {
    const double je = l.qty * l.cost;
    r.lines << QVariantMap{{"spbm", l.spbm}, {"spmc", "商品" + l.spbm}, {"sl", l.qty}, {"dj", l.cost},
                           {"je", je},       {"zk", 1.0},           {"zkdj", l.cost}, {"zkje", je},
                           {"hsdj", l.cost}, {"hsje", je},          {"ph", l.ph}};
  }
  return r;
}

// The window hands the save a receipt it has already read from its grid, as
// the raw side has its lines at hand: the receipts are made before timing.
void layer_save(purchase::Receipt& r) {
  // The check must come first and return nothing before the save is tried. Either refusal ends the
  // process, because a save that stopped early would otherwise be timed as a fast one.
  if (purchase::check_receipt(r) || !purchase::save_receipt(r, {.partner_name = "单位"}).ok) {
    std::fprintf(stderr, "save refused\n");
    std::exit(1);
  }
}

const char* const kHeaderInsert =
    "insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,djgs,xjyhbm,sfje,ye,ckbm,draft,ifcheck,"
    "yhje,taxje,in_out_flag) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const kLineInsert =
    "insert into jhd (id,hh,spbm,scrq,ph,sl,fzsl,dj,je,zk,zkdj,zkje,sll,sj,hsdj,hsje,bz,kpje,yyid,yyhh,cbjj,"
    "sptm,ckbm,ckmc,taxflag,gzckbm) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Opens no transaction itself: raw_open_document comes first and yields the id and number that the
// later rows need, and the COMMIT at the end closes the work. The values bound to each insert are
// positional and must keep the order of its column list.
void raw_save(Raw& r, const std::vector<Line>& lines, const CodeRead& codes, bool sqlite) {
  const QString day = kDay.toString("yyyy-MM-dd") + " 00:00:00";
  const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
  const auto [id, number] = raw_open_document(r, sqlite, 1, "JH", kDay, true);
  codes.run(r);
  double total = 0;
  int hh = 0;
  // hh numbers the lines from 1, and total gathers the amounts that the partner balance and header
  // need, so both are written after the loop.
  for (const Line& l : lines) {
    ++hh;
    const double je = l.qty * l.cost;
    total += je;
    raw_line(r, l, true);
    r.run("update spbm set zxjj=? where spbm=?", {l.cost, l.spbm}, nullptr);
    r.run("update pricetrack set buyprice=?, buydiscount=?, buydatetime=? where spbm=? and wldwbm=?",
          {l.cost, 1.0, now, l.spbm, "P1"}, nullptr);
    r.run(kLineInsert, {id,  double(hh), l.spbm, Param(), l.ph, l.qty, 0.0, l.cost, je, 1.0, l.cost, je, 0.0,
                        0.0, l.cost,     je,     "",      0.0,  0.0,   0.0, 0.0,    "", "",  "",     "", "W1"},
          nullptr);
  }
  // The 10 paid at once is kept out of the partner's balance and taken from the cash account. For
  // a total of 250, qmyf rises by 240, qmye falls by 10 and the header's ye is 240.
  r.run("update wldwbm set qmyf=qmyf+? where dwbm=?", {total - 10, "P1"}, nullptr);
  r.run("update xjyhbm set qmye=qmye+? where bm=?", {-10.0, "01"}, nullptr);
  r.run(kHeaderInsert, {id,       day,  "P1", number,     1.0,  Param(), Param(), Param(), total, "bench",
                        "自定义", "01", 10.0, total - 10, "W1", 0.0,     "t",     0.0,     0.0,   0.0},
        nullptr);
  r.direct("COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_receipt_save", false);
  bench::log_in(kDay);
  const std::vector<Line> lines = bench::document_lines(kLines, kBatchLines, 2.0);
  bench::add_masters(set.db(), lines);

  const bool sqlite = !bench::pg();
  std::unique_ptr<Raw> raw = bench::open_raw(set);
  bench::share_server_core(*raw);
  // These are the codes the receipt refers to. The object is built once, outside the timing, but
  // raw_save runs its reads for every document.
  const CodeRead codes({{9, "xjyhbm", "bm", {"01"}}, goods_codes(lines), {11, "wldwbm", "dwbm", {"P1"}},
                       {12, "ckbm", "ckbm", {"W1"}}});

  bench::compare_document_saves<purchase::Receipt>(
      QString("a receipt of %1 lines").arg(kLines), kRounds, kDocuments, [&] { return make_receipt(lines); },
      layer_save, [&] { raw_save(*raw, lines, codes, sqlite); });
  return bench::outcome();
}
