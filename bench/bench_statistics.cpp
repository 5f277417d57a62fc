// The stock statistics on books of 200,000 documents (1,600,000 lines) over
// 14 months and 10,000 goods: a year of each window, for all warehouses and
// for one, computes within 300 ms. The same statements are run on the raw
// driver for comparison. The stock document statistics (one kind each) are
// timed over the same books, against the same limit.
//
//   bench_statistics            (TALLYRA_TEST_ENGINE=sqlite or pg)
//   BENCH_EXPLAIN=1 bench_statistics   also prints each statement's plan
#include <QApplication>
#include <QTextStream>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>

#include "bench/support/fill.h"
#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/stock/doc_stats.h"
#include "statistics/stock/stock_stats.h"
#include "statistics/stock/tjxctj.h"
#include "statistics/stock/tqnjxctj.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kGoods = 10000;
constexpr int kDocuments = 200000;
constexpr int kDays = 425;  // 2024-01-01 to the end of February 2025
constexpr int kRounds = 3;
constexpr double kLimitMs = 300;

struct LineKind {
  const char* table;
  int djlx;
};
// Every kind with goods lines, each as often as the others.
const LineKind kLineKinds[] = {{"jhd", 1},   {"jhthd", 2}, {"xsd", 4},    {"xsthd", 5}, {"lsd", 7},   {"lsthd", 8},
                               {"lld", 9},   {"tld", 10},  {"ccprk", 11}, {"ccpck", 40}, {"bsd", 12},  {"byd", 13},
                               {"chyk", 14}, {"chtj", 15}, {"zzcx", 16},  {"jjd", 17},  {"jjhcd", 18}, {"jcd", 19},
                               {"jchrd", 20}, {"wtfh", 28}, {"wtjs", 29}, {"wtth", 30}};

bool in(const char* table, std::initializer_list<const char*> set) {
  for (const char* t : set)
    if (qstrcmp(t, table) == 0) return true;
  return false;
}

void fill_set() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  const QString series = bench::series();
  c.exec("insert into ckbm (ckbm,ckmc) values ('01','一号库'),('02','二号库')");
  c.exec(series + "insert into spbm (spbm,spmc,kcsl,kcje,qckcje,zz,tjbz) "
                  "select 'G' || i, '商品' || i, 100, 1000, 500, 0, i % 2 from s",
         {kGoods});
  c.exec("insert into sptz (ckbm,spbm,sl) select '01',spbm,60 from spbm");
  c.exec("insert into sptz (ckbm,spbm,sl) select '02',spbm,40 from spbm");
  QString kind = QStringLiteral("case i % %1").arg(std::size(kLineKinds));
  for (int k = 0; k < int(std::size(kLineKinds)); ++k) kind += QStringLiteral(" when %1 then %2").arg(k).arg(kLineKinds[k].djlx);
  kind += QStringLiteral(" end");
  const QString day = bench::day_sql("2024-01-01", QStringLiteral("i * %1 / %2").arg(kDays).arg(kDocuments));
  // One in a hundred is a draft; half of them in each warehouse.
  c.exec(series + QStringLiteral("insert into prindx (id,rq,djlx,djbh,ckbm,ckbm2,draft,hcd,hcbz,je,zdr) "
                                 "select i, %1, %2, 'D-' || i, case when i % 2 = 0 then '01' else '02' end, "
                                 "case when i % 2 = 0 then '02' else '01' end, case when i % 100 = 0 then 1 else 0 end, "
                                 "0, 0, 0, '管理员' from s")
                      .arg(day, kind),
         {kDocuments});
  const QString lines = QStringLiteral("(select 1 as hh union all select 2 union all select 3 union all select 4 union all "
                                       "select 5 union all select 6 union all select 7 union all select 8) h");
  for (const LineKind& k : kLineKinds) {
    QString cols = QStringLiteral("id,hh,spbm,sl,dj,je");
    QString vals = QStringLiteral("p.id, h.hh, 'G' || (1 + (p.id * 7 + h.hh * 1237) % %1), 1 + h.hh, 10, 10.0 * (1 + h.hh)")
                       .arg(kGoods);
    if (in(k.table, {"jhd", "jhthd", "xsd", "xsthd", "lsd", "lsthd"})) {
      cols += QStringLiteral(",zkje");
      vals += QStringLiteral(", 9.5 * (1 + h.hh)");
    }
    if (in(k.table, {"jhthd", "xsd", "xsthd", "lsd", "lsthd", "wtfh", "wtjs", "wtth", "chyk", "chtj"})) {
      cols += QStringLiteral(",cbjj");
      vals += QStringLiteral(", 4.25");
    }
    // The cost amount posted with the line: 4.25 × sl is exact at 2 decimals.
    if (schema::carries_cost_amount(QString::fromLatin1(k.table))) {
      cols += QStringLiteral(",cbje");
      vals += QStringLiteral(", 4.25 * (1 + h.hh)");
    }
    if (qstrcmp(k.table, "zzcx") == 0) {
      cols += QStringLiteral(",rkckbz");
      vals += QStringLiteral(", case when h.hh <= 4 then '0' else '1' end");
    }
    c.exec(QStringLiteral("insert into %1 (%2) select %3 from prindx p, %4 where p.djlx = ?").arg(k.table, cols, vals, lines),
           {k.djlx});
  }
  t.commit();
  bench::analyze(c);
}

views::StatParams year(const QString& warehouse, int mode) {
  views::StatParams p;
  p.para[0] = QStringLiteral("2024-01-01");
  p.para[1] = QStringLiteral("2024-12-31");
  p.para[2] = warehouse;
  p.mode = mode;
  p.costRight = true;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_statistics");
  shell::set_current_rights(shell::all_rights());
  QElapsedTimer filling;
  filling.start();
  fill_set();
  QTextStream(stdout) << QString("books filled in %1 s\n").arg(filling.elapsed() / 1000.0, 0, 'f', 1);

  struct Case {
    const char* what;
    bool byKind;
    const char* warehouse;
    int mode;
  };
  const Case cases[] = {{"Tjxctj all goods, all warehouses", false, "", 1},
                        {"Tjxctj all goods, warehouse 01", false, "01", 1},
                        {"Tjxctj ticked goods, all warehouses", false, "", 2},
                        {"Tjxctj ticked goods, warehouse 01", false, "01", 2},
                        {"Tqnjxctj all warehouses", true, "", 0},
                        {"Tqnjxctj warehouse 01", true, "01", 0}};
  const std::unique_ptr<bench::Raw> driver = bench::open_raw(set);

  for (const Case& k : cases) {
    para1 = QStringLiteral("2024-01-01");
    para2 = QStringLiteral("2024-12-31");
    para3 = QString::fromLatin1(k.warehouse);
    open_mode = k.mode;
    views::StatWindowBase* w = k.byKind ? static_cast<views::StatWindowBase*>(shell::window<Tqnjxctj>())
                                             : static_cast<views::StatWindowBase*>(shell::window<Tjxctj>());
    w->resize(1200, 700);
    w->FormShow();
    if (w->rows().rowCount() < (k.mode == 2 ? kGoods / 2 : kGoods)) {
      std::fprintf(stderr, "bench_statistics: rows missing (%d)\n", w->rows().rowCount());
      return 1;
    }
    bench::timed(QString::fromUtf8(k.what), kRounds, kLimitMs, [&] { w->compute(); });

    const views::StatParams p = year(QString::fromLatin1(k.warehouse), k.mode);
    const QVector<views::Source> sources =
        k.byKind ? statistics::stock::qnjxctj_sources(p) : statistics::stock::jxctj_sources(p);
    QVector<QByteArray> statements;
    for (const views::Source& s : sources) {
      bench::explain(s.sql, s.values, s.name);
      if (qEnvironmentVariableIsSet("BENCH_EXPLAIN")) {
        // Each statement alone, as one session of the window reads it.
        views::RowSet rows;
        rows.load(account_db(), QStringLiteral("select spbm from spbm order by spbm"), {}, QStringLiteral("spbm"),
                  w->rows().columns().mid(w->rows().first_accumulator()));
        bench::timed(QStringLiteral("    ") + s.name, 1, kLimitMs, [&] { views::merge(account_db(), rows, s); });
      }
      statements << bench::literal(s.sql, s.values);
    }
    bench::compare_statements(
        QString::fromUtf8(k.what) + QStringLiteral(" statements"), kRounds,
        [&] {
          views::RowSet rows;
          views::Computed out;
          if (k.byKind)
            statistics::stock::compute_qnjxctj(account_db(), p, rows, out);
          else
            statistics::stock::compute_jxctj(account_db(), p, rows, out);
        },
        *driver, statements);
  }

  // The stock document statistics of the year, the first kind of each.
  struct DocCase {
    const char* what;
    std::function<views::StatWindowBase*()> window;
    const char* name;
  };
  const DocCase docCases[] = {
      {"Tlldjtj requisitions", [] { return shell::window<Tlldjtj>(); }, "Tlldjtj"},
      {"Tjjjcdjtj borrowed in", [] { return shell::window<Tjjjcdjtj>(); }, "Tjjjcdjtj"},
      {"Tykdjtj transfers", [] { return shell::window<Tykdjtj>(); }, "Tykdjtj"},
      {"Ttjdjtj price adjustments", [] { return shell::window<Ttjdjtj>(); }, "Ttjdjtj"},
  };
  for (const DocCase& k : docCases) {
    const statistics::DocStatMember* m = statistics::doc_stat_member(QString::fromLatin1(k.name));
    para1 = QStringLiteral("2024-01-01");
    para2 = QStringLiteral("2024-12-31");
    para3 = para4 = para5 = para6 = para7 = QString();
    open_mode = m && m->kinds[0].selector ? m->kinds[0].selector : 0;
    views::StatWindowBase* w = k.window();
    w->resize(1200, 700);
    w->FormShow();
    if (w->rows().rowCount() < kGoods) {
      std::fprintf(stderr, "bench_statistics: rows missing (%d)\n", w->rows().rowCount());
      return 1;
    }
    bench::timed(QString::fromUtf8(k.what), kRounds, kLimitMs, [&] { w->compute(); });
  }

  shell::clear_windows();
  return bench::outcome();
}
