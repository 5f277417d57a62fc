// The stock statistics on books of 200,000 documents (1,600,000 lines) over
// 14 months and 10,000 goods: each window of a year, for all warehouses and
// for one, set against its floor measured in the same run on the same engine
// and sessions: every line of the year the window must read, read once (one
// scan per line table over the lines of its kind, dates and warehouse,
// summing the values the window sums, totalled by goods and by the span and
// side each of its columns counts), through the same side-by-side sessions
// (one a core for a window of many statements, the connection alone for one
// of a few, and so for its floor). A window takes at most 1.5 times its
// floor, best of 7 turns each (more for a short one). The stock document
// statistics (every kind) are set against theirs the same way. The machine's
// load goes with the figures.
//
//   bench_statistics            (TALLYRA_TEST_ENGINE=sqlite or pg)
//   BENCH_EXPLAIN=1 bench_statistics   also prints each statement's plan, the
//       time of each alone, and the window's statements on the raw driver
//   BENCH_DOCUMENTS=n bench_statistics   smaller books of n documents
//   BENCH_ONLY=regex bench_statistics    only the windows whose title matches
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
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
#include "views/movement_source.h"

namespace {

constexpr int kGoods = 10000;
constexpr int kDays = 425;  // 2024-01-01 to the end of February 2025
constexpr int kRounds = 7;
// A window against the floor of what it must read.
constexpr double kFloorTarget = 1.5;

int documents() {
  const int n = qEnvironmentVariableIntValue("BENCH_DOCUMENTS");
  return n > 0 ? n : 200000;
}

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
  const QString day = bench::day_sql("2024-01-01", QStringLiteral("i * %1 / %2").arg(kDays).arg(documents()));
  // One in a hundred is a draft; half of them in each warehouse.
  c.exec(series + QStringLiteral("insert into prindx (id,rq,djlx,djbh,ckbm,ckbm2,draft,hcd,hcbz,je,zdr) "
                                 "select i, %1, %2, 'D-' || i, case when i % 2 = 0 then '01' else '02' end, "
                                 "case when i % 2 = 0 then '02' else '01' end, case when i % 100 = 0 then 1 else 0 end, "
                                 "0, 0, 0, '管理员' from s")
                      .arg(day, kind),
         {documents()});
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

// ---------------------------------------------------------------- the floor

// A side of a table the window counts apart: the warehouse column it moves
// in and its own condition on the line (an assembly's grid), "" for none.
struct FloorSide {
  QString warehouseColumn;
  QString extra;
  bool operator==(const FloorSide&) const = default;
};

// What a window must read of one line table: the lines of its kind dated in
// the period, after its end or both (the posted ones, or every one), of the
// chosen warehouse in the column of any of its sides, and the values it
// sums, told apart as the window's columns tell them: by span (in the
// period, after its end) when it reads both, and by side when its sides
// take different lines.
struct FloorRead {
  QString table;
  int djlx = 0;
  bool period = false;
  bool later = false;
  bool postedOnly = true;
  QStringList sums;
  QVector<FloorSide> sides;
};

void add_unique(QStringList& list, const QString& value) {
  if (!list.contains(value)) list << value;
}

FloorRead& read_of(QVector<FloorRead>& reads, const char* table, int djlx) {
  for (FloorRead& r : reads)
    if (r.table == QLatin1String(table)) return r;
  reads.push_back({.table = QString::fromLatin1(table), .djlx = djlx, .sums = {QStringLiteral("a.sl")}});
  return reads.last();
}

QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Every stock movement after the period's end, and with `inPeriod` in the
// period as well, each line by what it moved.
void add_movements(QVector<FloorRead>& reads, bool inPeriod) {
  for (const views::MovementSource& m : views::kMovementSources) {
    FloorRead& r = read_of(reads, std::string(m.table).c_str(), m.kind);
    r.later = true;
    r.period = r.period || inPeriod;
    add_unique(r.sums, views::moved_quantity(m));
    add_unique(r.sums, views::moved_value(m));
    const QString extra = text(m.extra);
    const FloorSide side{views::posted_warehouse(m),
                         extra.isEmpty() ? QString() : extra.mid(extra.indexOf(QLatin1String("and ")) + 4)};
    if (!r.sides.contains(side)) r.sides << side;
  }
}

// 进销存统计: purchases and sales of the period (amount after discount, the
// cost of a sale; a consignment settlement's amount and cost), every stock
// movement after its end.
QVector<FloorRead> jxctj_floor() {
  QVector<FloorRead> reads;
  struct Trade {
    const char* table;
    int djlx;
    QStringList sums;
  };
  const Trade trades[] = {{"jhd", 1, {"a.zkje"}},          {"jhthd", 2, {"a.zkje"}},         {"xsd", 4, {"a.zkje", "a.cbje"}},
                          {"xsthd", 5, {"a.zkje", "a.cbje"}}, {"lsd", 7, {"a.zkje", "a.cbje"}}, {"lsthd", 8, {"a.zkje", "a.cbje"}},
                          {"wtjs", 29, {"a.je", "a.cbje"}}};
  for (const Trade& t : trades) {
    FloorRead& r = read_of(reads, t.table, t.djlx);
    r.period = true;
    for (const QString& s : t.sums) add_unique(r.sums, s);
    if (!r.sides.contains(FloorSide{QStringLiteral("b.ckbm"), {}})) r.sides << FloorSide{QStringLiteral("b.ckbm"), {}};
  }
  add_movements(reads, false);
  return reads;
}

// 入库出库列表: every stock movement in the period and after its end.
QVector<FloorRead> qnjxctj_floor() {
  QVector<FloorRead> reads;
  add_movements(reads, true);
  return reads;
}

// A stock document statistics kind: every line of the kind in the period,
// drafts too, in the warehouse of either side.
QVector<FloorRead> doc_floor(const statistics::DocStatMember& m, const statistics::DocStatKind& k) {
  FloorRead r{.table = QString::fromLatin1(k.table), .djlx = k.djlx, .period = true, .postedOnly = false};
  r.sums = {QStringLiteral("a.sl"), QStringLiteral("a.je")};
  r.sides = {{QStringLiteral("b.ckbm"), {}}};
  if (m.shape == statistics::DocStatShape::Transfer) {
    const bool assembly = r.table == QLatin1String("zzcx");
    r.sides = {{QStringLiteral("b.ckbm"), assembly ? QStringLiteral("a.rkckbz='0'") : QString()},
               {QStringLiteral("b.ckbm2"), assembly ? QStringLiteral("a.rkckbz='1'") : QString()}};
  }
  if (m.shape == statistics::DocStatShape::Price) r.sums << QStringLiteral("a.cbje") << QStringLiteral("round(a.je-a.sl*a.cbjj,2)");
  return {r};
}

constexpr int kFloorValues = 16;

// The statement of a read. PostgreSQL totals the lines by goods; SQLite
// would sort every line to group them, which costs several times the read,
// and hands the lines to be totalled as they come.
views::Source floor_source(const FloorRead& r, const QString& warehouse, const QString& start, const QString& end) {
  const bool sqlite = !bench::pg();
  views::Source s{.name = r.table, .lines = sqlite};
  QStringList columns;
  for (int i = 0; i < r.sums.size(); ++i) {
    const QString alias = QStringLiteral("c%1").arg(i);
    columns << (sqlite ? r.sums[i] : QStringLiteral("sum(%1)").arg(r.sums[i])) + QStringLiteral(" as ") + alias;
    s.adds << views::Add{alias, alias};
  }
  QVariantList columnValues;
  // Each side's lines; the sides are counted apart when they differ.
  QStringList sides;
  QVector<QVariantList> sideValues;
  for (const FloorSide& side : r.sides) {
    QStringList parts;
    QVariantList values;
    if (!warehouse.isEmpty()) {
      parts << side.warehouseColumn + QStringLiteral("=?");
      values << warehouse;
    }
    if (!side.extra.isEmpty()) parts << side.extra;
    // Sides taking the same lines are one (every side without a warehouse).
    const QString sql = parts.join(QStringLiteral(" and "));
    if (!sides.contains(sql)) {
      sides << sql;
      sideValues << values;
    }
  }
  QStringList bucket;
  int bit = 1;
  if (r.period && r.later) {
    bucket << (sqlite ? QStringLiteral("case when +b.rq>=? then 1 else 0 end") : QStringLiteral("case when b.rq>=? then 1 else 0 end"));
    columnValues << views::day_after(end);
    bit <<= 1;
  }
  if (sides.size() > 1)
    for (int i = 0; i < sides.size(); ++i, bit <<= 1) {
      bucket << QStringLiteral("case when %1 then %2 else 0 end").arg(sides[i]).arg(bit);
      columnValues << sideValues[i];
    }
  if (!bucket.isEmpty()) {
    columns << bucket.join(QStringLiteral(" + ")) + QStringLiteral(" as bk");
    s.bucket = QStringLiteral("bk");
  }
  s.sql = QStringLiteral("select a.spbm,") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + r.table +
          QStringLiteral(" a,prindx b where a.id=b.id and b.djlx=? and b.rq>=?");
  s.values = columnValues;
  s.values << r.djlx << (r.period ? views::period_start(start) : views::day_after(end));
  if (!r.later) {
    s.sql += QStringLiteral(" and b.rq<?");
    s.values << views::day_after(end);
  }
  // The lines of any side.
  QStringList any;
  for (int i = 0; i < sides.size(); ++i) {
    if (sides[i].isEmpty()) {
      any.clear();
      break;
    }
    any << QStringLiteral("(") + sides[i] + QStringLiteral(")");
  }
  if (!any.isEmpty()) {
    s.sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
    for (const QVariantList& v : sideValues) s.values << v;
  }
  if (r.postedOnly) s.sql += QStringLiteral(" and b.draft=0");
  if (!sqlite) s.sql += bucket.isEmpty() ? QStringLiteral(" group by a.spbm") : QStringLiteral(" group by a.spbm,bk");
  return s;
}

// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg
// tells it.
QString load_average() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
  return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

// The window's time (best of each, computed by turns with its floor) against
// the floor; above the target counts as a failure.
void against_floor(const QString& what, const std::function<void()>& window, const QVector<FloorRead>& reads,
                   const QString& warehouse, const QString& start, const QString& end) {
  if (const QString only = qEnvironmentVariable("BENCH_ONLY"); !only.isEmpty() && !what.contains(QRegularExpression(only)))
    return;
  QVector<views::Source> sources;
  for (const FloorRead& r : reads) {
    sources << floor_source(r, warehouse, start, end);
    bench::explain(sources.last().sql, sources.last().values, QStringLiteral("  floor ") + r.table);
  }
  QStringList values;
  for (int i = 0; i < kFloorValues; ++i) values << QStringLiteral("c%1").arg(i);
  views::RowSet rows;
  rows.load(account_db(), QStringLiteral("select spbm from spbm order by spbm"), {}, QStringLiteral("spbm"), values);
  const auto floor = [&] { views::merge_all(account_db(), rows, sources); };
  // A short window takes more turns, about two seconds of its floor's, so a
  // few turns a busy machine slows do not decide its best.
  const int rounds = std::clamp(int(2000 / std::max(1.0, bench::best_ms(1, floor))), kRounds, 4 * kRounds);
  double windowMs = 0, floorMs = 0;
  bench::compare(rounds, window, floor, windowMs, floorMs);
  const double ratio = windowMs / floorMs;
  const bool met = ratio <= kFloorTarget;
  if (!met) bench::count_failure();
  QTextStream(stdout) << QString("%1: %2 ms, floor %3 ms (%4 tables, best of %8), ratio %5 (target <= %6: %7)\n")
                             .arg(what, -40)
                             .arg(windowMs, 0, 'f', 1)
                             .arg(floorMs, 0, 'f', 1)
                             .arg(reads.size())
                             .arg(ratio, 0, 'f', 2)
                             .arg(kFloorTarget, 0, 'f', 1)
                             .arg(met ? "met" : "MISSED")
                             .arg(rounds);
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
  QTextStream(stdout) << QString("books of %1 documents filled in %2 s; up to %3 sessions a window\n")
                             .arg(documents())
                             .arg(filling.elapsed() / 1000.0, 0, 'f', 1)
                             .arg(QThread::idealThreadCount());
  QTextStream(stdout) << "load " << load_average() << "\n";
  const bool detail = qEnvironmentVariableIsSet("BENCH_EXPLAIN");
  const QString start = QStringLiteral("2024-01-01"), end = QStringLiteral("2024-12-31");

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
    para1 = start;
    para2 = end;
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
    against_floor(QString::fromUtf8(k.what), [&] { w->compute(); }, k.byKind ? qnjxctj_floor() : jxctj_floor(),
                  QString::fromLatin1(k.warehouse), start, end);
    if (!detail) continue;

    const views::StatParams p = year(QString::fromLatin1(k.warehouse), k.mode);
    const QVector<views::Source> sources =
        k.byKind ? statistics::stock::qnjxctj_sources(p) : statistics::stock::jxctj_sources(p);
    QVector<QByteArray> statements;
    for (const views::Source& s : sources) {
      bench::explain(s.sql, s.values, s.name);
      // Each statement alone, as one session of the window reads it.
      views::RowSet rows;
      rows.load(account_db(), QStringLiteral("select spbm from spbm order by spbm"), {}, QStringLiteral("spbm"),
                w->rows().columns().mid(w->rows().first_accumulator()));
      QTextStream(stdout) << QString("    %1: %2 ms\n")
                                 .arg(s.name, -36)
                                 .arg(bench::best_ms(1, [&] { views::merge(account_db(), rows, s); }), 0, 'f', 1);
      statements << bench::literal(s.sql, s.values);
    }
    bench::compare_statements(
        QString::fromUtf8(k.what) + QStringLiteral(" statements, one after another"), kRounds,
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

  // The stock document statistics of the year: every kind of each, and the
  // two-sided kinds for one warehouse too.
  struct DocCase {
    const char* name;
    std::function<views::StatWindowBase*()> window;
  };
  const DocCase docCases[] = {
      {"Tlldjtj", [] { return shell::window<Tlldjtj>(); }},
      {"Tjjjcdjtj", [] { return shell::window<Tjjjcdjtj>(); }},
      {"Tykdjtj", [] { return shell::window<Tykdjtj>(); }},
      {"Ttjdjtj", [] { return shell::window<Ttjdjtj>(); }},
  };
  for (const DocCase& k : docCases) {
    const statistics::DocStatMember& m = *statistics::doc_stat_member(QString::fromLatin1(k.name));
    for (int i = 0; i < m.kindCount; ++i) {
      const statistics::DocStatKind& kind = m.kinds[i];
      const bool twoSided = m.shape == statistics::DocStatShape::Transfer;
      for (const QString& warehouse : twoSided ? QStringList{QString(), QStringLiteral("01")} : QStringList{QString()}) {
        para1 = start;
        para2 = end;
        para3 = para4 = para6 = para7 = QString();
        para5 = warehouse;
        open_mode = kind.selector;
        views::StatWindowBase* w = k.window();
        w->resize(1200, 700);
        w->FormShow();
        if (w->rows().rowCount() < kGoods) {
          std::fprintf(stderr, "bench_statistics: rows missing (%d)\n", w->rows().rowCount());
          return 1;
        }
        const QString what = QStringLiteral("%1 %2%3").arg(QString::fromLatin1(k.name), QString::fromLatin1(kind.table),
                                                          warehouse.isEmpty() ? QString() : QStringLiteral(", warehouse ") + warehouse);
        against_floor(what, [&] { w->compute(); }, doc_floor(m, kind), warehouse, start, end);
      }
    }
  }

  QTextStream(stdout) << "load " << load_average() << "\n";
  shell::clear_windows();
  return bench::outcome();
}
