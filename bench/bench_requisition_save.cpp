// Saving a 16-line requisition as the stock document window does (check, then
// the save transaction: id, number, stock issues at cost, serial test, header
// and lines) against the same statements through the raw driver (sqlite3 /
// libpq), on the same database, in one run.
#include <QApplication>

#include "bench/raw_postings.h"
#include "bench/support.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"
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
    lines.push_back({QString("G%1").arg(i, 2, 10, QLatin1Char('0')), batch ? "P1" : "", 2.0 + i % 3, 1.25 * i, QDate()});
  }
  return lines;
}

stock::StockDocument make_document(const std::vector<Line>& lines) {
  stock::StockDocument d;
  d.header = {{"djbh", "LL-preview"}, {"rq", QDateTime(kDay, QTime(0, 0))}, {"ckbm", "W1"},
              {"zdr", "bench"},       {"djgs", "自定义"},                   {"zy", "领用"}};
  for (const Line& l : lines)
    d.lines << QVariantMap{{"spbm", l.spbm}, {"sl", l.qty}, {"dj", l.cost}, {"je", text::round_to(l.qty * l.cost, 2)},
                           {"ph", l.ph},     {"bz", ""},    {"fzsl", 0.0}};
  return d;
}

void layer_run(const std::vector<stock::StockDocument>& documents) {
  const shell::DocSpec& kind = *stock::stock_doc_spec(9);
  for (stock::StockDocument d : documents) {
    if (stock::check_stock_document(d, kind) || !stock::save_stock_document(d, kind).ok) {
      std::fprintf(stderr, "save refused\n");
      std::exit(1);
    }
  }
}

const char* const kHeaderInsert =
    "insert into prindx (id,rq,djbh,djlx,zy,je,zdr,djgs,ckbm) values (?,?,?,?,?,?,?,?,?)";
const char* const kLineInsert = "insert into lld (id,hh,spbm,scrq,ph,sl,dj,je,bz,fzsl) values (?,?,?,?,?,?,?,?,?,?)";

void raw_run(Raw& r, const std::vector<Line>& lines, bool sqlite) {
  const QString day = kDay.toString("yyyy-MM-dd") + " 00:00:00";
  for (int d = 0; d < kDocuments; ++d) {
    r.direct(sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
    if (!sqlite) r.direct("LOCK TABLE prindx IN EXCLUSIVE MODE");
    Row row;
    r.run("select max(id) as num from prindx", {}, &row);
    const double id = row.null[0] ? 1 : row.num[0] + 1;
    r.run("select count(*) as num from prindx where hcd<>1 and djlx=? and rq=?", {9.0, day}, &row);
    const QString number = QString("LL-%1-%2").arg(kDay.toString("yyyy-MM-dd")).arg(qint64(row.num[0]) + 1);
    r.run("select count(*) from prindx where djbh=?", {number}, &row);
    double total = 0;
    int hh = 0;
    for (const Line& l : lines) {
      ++hh;
      const double je = text::round_to(l.qty * l.cost, 2);
      total += je;
      raw_line(r, l, false);
      r.run("select isusesn from spbm where spbm = ?", {l.spbm}, &row);
      r.run(kLineInsert, {id, double(hh), l.spbm, Param(), l.ph, l.qty, l.cost, je, "", 0.0}, nullptr);
    }
    r.run(kHeaderInsert, {id, day, number, 9.0, "领用", total, "bench", "自定义", "W1"}, nullptr);
    r.direct("COMMIT");
  }
}

// Stock enough for every round: each goods in the warehouse, the batch goods
// in their batch at the line's cost.
void setup(db::Connection& c, const std::vector<Line>& lines) {
  db::Transaction t(c);
  c.exec("insert into ckbm (ckbm,ckmc) values (?,?)", {"W1", "仓库"});
  for (const Line& l : lines) {
    const bool batch = !l.ph.isEmpty();
    c.exec("insert into spbm (spbm,spmc,cbsf,kcsl,kcje,cbjj) values (?,?,?,?,?,?)",
           {l.spbm, "商品" + l.spbm, batch ? kCostByBatch : QString("加权平均法"), 1e7, 1e7 * l.cost, l.cost});
    c.exec("insert into sptz (ckbm,spbm,sl) values (?,?,?)", {"W1", l.spbm, 1e7});
    if (batch)
      c.exec("insert into sppctz (ckbm,spbm,sl,jj,ph) values (?,?,?,?,?)", {"W1", l.spbm, 1e7, l.cost, l.ph});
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
  czy_id = 1;
  czy_name = "bench";
  const std::vector<Line> lines = document_lines();
  setup(set.db(), lines);

  const bool sqlite = test::engine() == db::Engine::SQLite;
  std::unique_ptr<Raw> raw = open_raw(sqlite, set.folder(), set.code());

  const std::vector<stock::StockDocument> documents(kDocuments, make_document(lines));
  layer_run(documents);
  raw_run(*raw, lines, sqlite);
  double layer = 0;
  double rawMs = 0;
  bench::compare(kRounds, [&] { layer_run(documents); }, [&] { raw_run(*raw, lines, sqlite); }, layer, rawMs);
  bench::report(QString("%1 requisitions of %2 lines, one save each").arg(kDocuments).arg(kLines), layer, rawMs,
                "(target <= 1.3)");
  return 0;
}
