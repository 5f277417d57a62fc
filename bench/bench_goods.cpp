// The goods windows over 100,000 goods: the goods picker's search, the goods
// list's category click and its first showing answer within 200 ms, and the
// list holds only the chunks the view asked for, not every row.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

#include "bench/support/fill.h"
#include "bench/support/run.h"
#include "masterdata/goods/goods.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

namespace {

// Fills 100 categories, 100,000 goods and stock for a third of them, then calls the handlers of
// the list window and the picker directly and measures them. A step goes through best(), the
// fastest of five runs, and check(), which prints the time and counts a failure when the limit is
// missed; main returns bench::outcome(). Order matters: the list is shown again after the category
// click, before a further chunk is fetched, and para1 names the warehouse before the picker opens.
constexpr int kGoods = 100000;
constexpr double kLimitMs = 200;
void check(const QString& what, double ms) {
  const bool ok = ms < kLimitMs;
  if (!ok) bench::count_failure();
  QTextStream(stdout) << QString("%1: %2 ms%3\n").arg(what).arg(ms, 0, 'f', 1).arg(ok ? "" : "  (over 200 ms)");
}

void fill() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  // 100 leaf categories of 1,000 goods each; one goods in a hundred not in use.
  c.exec("with recursive s(i) as (select 1 union all select i+1 from s where i<100) "
         "insert into flbm (id, parent, flbm, flmc, pybm, leval, sonnum) "
         "select 'C' || i, '-1', 'C' || (1000+i), '分类' || i, 'FL', 1, 0 from s");
  // Seven-digit numbers give codes of one length, G1000001 to G1100000. fl follows i % 100: goods
  // 1 goes to C1002, 99 to C1100 and 100 to C1001, so the goods not in use all share C1001.
  c.exec(bench::series() +
             "insert into spbm (spbm, spmc, sptm, spgg, pybm, fl, zz, kcsl) "
             "select 'G' || (1000000+i), '商品' || i, '69' || (100000000+i), 'GG' || (i % 97), 'SP' || i, "
             "'C' || (1000 + i % 100 + 1), case when i % 100 = 0 then 1 else 0 end, i % 13 from s",
         {kGoods});
  // Goods 3 gets 3.25 and goods 6 gets 6.25; the warehouse code K1 is the one the picker is opened
  // with.
  c.exec(bench::series() +
             "insert into sptz (ckbm, spbm, sl) select 'K1', 'G' || (1000000+i), i % 7 + 0.25 from s where i % 3 = 0",
         {kGoods});
  t.commit();
}

template <class F>
double best(F fn) {
  return bench::best_ms(5, fn);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_goods", false);
  czy_id = 1;
  sys_config.KG[5] = true;
  QElapsedTimer t;
  t.start();
  fill();
  QTextStream(stdout) << QString("filled %1 goods in %2 s\n").arg(kGoods).arg(t.elapsed() / 1000.0, 0, 'f', 1);

  auto* list = shell::window<Tspbm>();
  check("goods list, first showing", best([&] { list->FormShow(); }));
  QTextStream(stdout) << QString("  rows held after showing: %1\n").arg(list->ADOQuery1.rowCount());
  // Holding all rows would mean the list read the table in full, which counts as a failure
  // whatever the time.
  if (list->ADOQuery1.rowCount() >= kGoods) bench::count_failure();
  check("goods list, category click", best([&] { list->tree_click(50); }));
  list->FormShow();
  // The five runs fetch successive chunks, and the quickest one counts.
  check("goods list, scrolling one chunk further", best([&] { list->dxDBGrid1->model()->fetchMore({}); }));
  check("goods list, a condition from the filter", best([&] {
          shell::ConditionSet s;
          s.add("spmc", shell::Match::Contains, "商品9999");
          list->apply_conditions(s);
        }));

  auto* picker = shell::window<Tspbmcx>();
  para1 = "K1";
  para2.clear();
  picker->FormShow();
  // 11,112 of the pinyin codes begin with SP1, one is SP99999, and 商品4242 begins 11 names. mode is
  // the entry picked in ComboBox1.
  const struct {
    const char* what;
    const char* text;
    int mode;
  } searches[] = {{"picker, pinyin mode, many matches", "SP1", 5},
                  {"picker, pinyin mode, one match", "SP99999", 5},
                  {"picker, pinyin mode, no match", "NOSUCH", 5},
                  {"picker, by code", "G1050000", 0},
                  {"picker, by name", "商品4242", 1}};
  for (const auto& s : searches) {
    picker->ComboBox1->setCurrentIndex(s.mode);
    check(s.what, best([&] {
            picker->load();  // an empty grid: the search reads the table
            picker->Edit1->setText(QString::fromUtf8(s.text));
            picker->search();
          }));
  }
  check("picker, category click with warehouse stock", best([&] { picker->tree_click(10); }));
  QTextStream(stdout) << (bench::outcome() ? "FAILED\n" : "all within 200 ms\n");
  return bench::outcome();
}
