// Saving a 16-line purchase receipt as the window does (check, then the save
// transaction: id, number, stock postings, latest prices, price history,
// payable, cash, header and lines) against the same statements through the
// raw driver (sqlite3 / libpq), on the same database, in one run.
#include <QApplication>

#include "bench/raw_postings.h"
#include "bench/support.h"
#include "purchase/receipt/receipt_save.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

using namespace benchraw;

constexpr int kLines = 16;
constexpr int kBatchLines = 4;
constexpr int kDocuments = 20;
constexpr int kRounds = 15;
const QDate kDay(2026, 12, 10);

std::vector<Line> document_lines() {
  std::vector<Line> lines;
  for (int i = 1; i <= kLines; ++i) {
    const bool batch = i > kLines - kBatchLines;
    lines.push_back({QString("G%1").arg(i, 2, 10, QLatin1Char('0')), batch ? "P1" : "", 2.0 + i % 3,
                     1.25 * i, QDate()});
  }
  return lines;
}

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
void layer_run(const std::vector<purchase::Receipt>& receipts) {
  for (purchase::Receipt r : receipts) {
    if (purchase::check_receipt(r) || !purchase::save_receipt(r, {.partner_name = "单位"}).ok) {
      std::fprintf(stderr, "save refused\n");
      std::exit(1);
    }
  }
}

const char* const kHeaderInsert =
    "insert into prindx (id,rq,dwbm,djbh,djlx,zy,jsr,bmbm,je,zdr,djgs,xjyhbm,sfje,ye,ckbm,draft,ifcheck,"
    "yhje,taxje,in_out_flag) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const kLineInsert =
    "insert into jhd (id,hh,spbm,scrq,ph,sl,fzsl,dj,je,zk,zkdj,zkje,sll,sj,hsdj,hsje,bz,kpje,yyid,yyhh,cbjj,"
    "sptm,ckbm,ckmc,taxflag) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

void raw_run(Raw& r, const std::vector<Line>& lines, bool sqlite) {
  const QString day = kDay.toString("yyyy-MM-dd") + " 00:00:00";
  const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
  for (int d = 0; d < kDocuments; ++d) {
    r.direct(sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
    if (!sqlite) r.direct("LOCK TABLE prindx IN EXCLUSIVE MODE");
    Row row;
    r.run("select max(id) as num from prindx", {}, &row);
    const double id = row.null[0] ? 1 : row.num[0] + 1;
    r.run("select count(*) as num from prindx where hcd<>1 and djlx=? and rq=?", {1.0, day}, &row);
    QString number = QString("JH-%1-%2").arg(kDay.toString("yyyy-MM-dd")).arg(qint64(row.num[0]) + 1);
    r.run("select count(*) from prindx where djbh=?", {number}, &row);
    r.run("select 1 from prindx where djbh = ? and draft = 0 and id <> ? limit 1", {number, id}, &row);
    double total = 0;
    int hh = 0;
    for (const Line& l : lines) {
      ++hh;
      const double je = l.qty * l.cost;
      total += je;
      raw_line(r, l, true);
      r.run("update spbm set zxjj=? where spbm=?", {l.cost, l.spbm}, nullptr);
      r.run("update pricetrack set buyprice=?, buydiscount=?, buydatetime=? where spbm=? and wldwbm=?",
            {l.cost, 1.0, now, l.spbm, "P1"}, nullptr);
      r.run("select isusesn from spbm where spbm = ?", {l.spbm}, &row);
      r.run(kLineInsert,
            {id, double(hh), l.spbm, Param(), l.ph, l.qty, 0.0, l.cost, je, 1.0, l.cost, je, 0.0, 0.0, l.cost, je,
             "", 0.0, 0.0, 0.0, 0.0, "", "", "", ""},
            nullptr);
    }
    r.run("update wldwbm set qmyf=qmyf+? where dwbm=?", {total - 10, "P1"}, nullptr);
    r.run("update xjyhbm set qmye=qmye+? where bm=?", {-10.0, "01"}, nullptr);
    r.run(kHeaderInsert,
          {id, day, "P1", number, 1.0, Param(), Param(), Param(), total, "bench", "自定义", "01", 10.0, total - 10,
           "W1", 0.0, "t", 0.0, 0.0, 0.0},
          nullptr);
    r.direct("COMMIT");
  }
}

void setup(db::Connection& c, const std::vector<Line>& lines) {
  db::Transaction t(c);
  c.exec("insert into ckbm (ckbm,ckmc) values (?,?)", {"W1", "仓库"});
  c.exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {"P1", "单位"});
  c.exec("insert into xjyhbm (bm,mc) values (?,?)", {"01", "现金"});
  for (const Line& l : lines)
    c.exec("insert into spbm (spbm,spmc,cbsf) values (?,?,?)",
           {l.spbm, "商品" + l.spbm, l.ph.isEmpty() ? QString("加权平均法") : kCostByBatch});
  t.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  test::AccountSet set;
  if (!set.ok()) return 1;
  sys_config.okflag = true;
  login_date = QDateTime(kDay, QTime(0, 0));
  czy_id = 1;
  czy_name = "bench";
  const std::vector<Line> lines = document_lines();
  setup(set.db(), lines);

  const bool sqlite = test::engine() == db::Engine::SQLite;
  std::unique_ptr<Raw> raw = open_raw(sqlite, set.folder(), set.code());

  // Warm both paths; the first save also writes the price history rows.
  const std::vector<purchase::Receipt> receipts(kDocuments, make_receipt(lines));
  layer_run(receipts);
  raw_run(*raw, lines, sqlite);
  double layer = 0;
  double rawMs = 0;
  bench::compare(kRounds, [&] { layer_run(receipts); }, [&] { raw_run(*raw, lines, sqlite); }, layer, rawMs);
  bench::report(QString("%1 receipts of %2 lines, one save each").arg(kDocuments).arg(kLines), layer, rawMs,
                "(target <= 1.3)");
  return 0;
}
