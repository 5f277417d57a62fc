// Saving a 16-line sales bill as the window does (check, then the save
// transaction: id, number, stock issues, sales totals, price history,
// receivable, cash, header and lines) against the same statements through the
// raw driver (sqlite3 / libpq), on the same database, in one run.
#include <QApplication>

#include "bench/raw_postings.h"
#include "bench/support.h"
#include "sales/bill/bill_save.h"
#include "schema/schema.h"
#include "shell/dm1.h"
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
    lines.push_back({QString("G%1").arg(i, 2, 10, QLatin1Char('0')), batch ? "P1" : "", 1.0 + i % 3,
                     1.25 * i, QDate()});
  }
  return lines;
}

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
void layer_run(const std::vector<sales::Bill>& bills) {
  for (sales::Bill b : bills) {
    if (sales::check_bill(b, {}) ||
        !sales::save_bill(b, {.partner_code = "P1", .partner_name = "单位"}).ok) {
      std::fprintf(stderr, "save refused\n");
      std::exit(1);
    }
  }
}

const char* const kHeaderInsert =
    "insert into prindx (id,rq,dwbm,djbh,djlx,zdr,djgs,xjyhbm,sfje,ye,ckbm,skrq,draft,ifcheck,je,yhje,"
    "in_out_flag) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const kLineInsert =
    "insert into xsd (id,hh,spbm,ph,sl,dj,je,zk,zkdj,zkje,hsdj,hsje,cbjj) values (?,?,?,?,?,?,?,?,?,?,?,?,?)";

void raw_run(Raw& r, const std::vector<Line>& lines, bool sqlite) {
  const QString day = kDay.toString("yyyy-MM-dd") + " 00:00:00";
  const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
  for (int d = 0; d < kDocuments; ++d) {
    Row row;
    r.run("select skqx, ysksx, qmys-qmyf as ye from wldwbm where dwbm=?", {"P1"}, &row);
    r.direct(sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
    if (!sqlite) r.direct("LOCK TABLE prindx IN EXCLUSIVE MODE");
    r.run("select max(id) as num from prindx", {}, &row);
    const double id = row.null[0] ? 1 : row.num[0] + 1;
    r.run("select count(*) as num from prindx where hcd<>1 and djlx=? and rq=?", {4.0, day}, &row);
    QString number = QString("XS-%1-%2").arg(kDay.toString("yyyy-MM-dd")).arg(qint64(row.num[0]) + 1);
    r.run("select count(*) from prindx where djbh=?", {number}, &row);
    r.run("select 1 from prindx where djbh = ? and draft = 0 and id <> ? limit 1", {number, id}, &row);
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
      r.run("select isusesn from spbm where spbm = ?", {l.spbm}, &row);
    }
    r.run("update wldwbm set qmys=qmys+? where dwbm=?", {total - 10, "P1"}, nullptr);
    r.run("update xjyhbm set qmye=qmye+? where bm=?", {10.0, "01"}, nullptr);
    r.run(kHeaderInsert,
          {id, day, "P1", number, 4.0, "bench", "自定义", "01", 10.0, total - 10, "W1", day, 0.0, "t", total, 0.0,
           0.0},
          nullptr);
    hh = 0;
    for (const Line& l : lines) {
      const double price = l.cost * 2;
      const double je = l.qty * price;
      r.run(kLineInsert, {id, double(++hh), l.spbm, l.ph, l.qty, price, je, 1.0, price, je, price, je, l.cost},
            nullptr);
    }
    r.direct("COMMIT");
  }
}

// Goods with plenty in stock, at the cost the bills issue them at.
void setup(db::Connection& c, const std::vector<Line>& lines) {
  db::Transaction t(c);
  c.exec("insert into ckbm (ckbm,ckmc) values (?,?)", {"W1", "仓库"});
  c.exec("insert into wldwbm (dwbm,dwmc) values (?,?)", {"P1", "单位"});
  c.exec("insert into xjyhbm (bm,mc) values (?,?)", {"01", "现金"});
  for (const Line& l : lines) {
    c.exec("insert into spbm (spbm,spmc,cbsf) values (?,?,?)",
           {l.spbm, "商品" + l.spbm, l.ph.isEmpty() ? QString("加权平均法") : kCostByBatch});
    if (!post_stock_in(l.spbm, "W1", l.ph, 1e6, l.cost, {})) std::exit(1);
  }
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
  min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
  czy_id = 1;
  czy_name = "bench";
  const std::vector<Line> lines = document_lines();
  setup(set.db(), lines);

  const bool sqlite = test::engine() == db::Engine::SQLite;
  std::unique_ptr<Raw> raw = open_raw(sqlite, set.folder(), set.code());

  // Warm both paths; the first save also writes the price history rows.
  const std::vector<sales::Bill> bills(kDocuments, make_bill(lines));
  layer_run(bills);
  raw_run(*raw, lines, sqlite);
  double layer = 0;
  double rawMs = 0;
  bench::compare(kRounds, [&] { layer_run(bills); }, [&] { raw_run(*raw, lines, sqlite); }, layer, rawMs);
  bench::report(QString("%1 sales bills of %2 lines, one save each").arg(kDocuments).arg(kLines), layer, rawMs,
                "(target <= 1.3)");
  return 0;
}
