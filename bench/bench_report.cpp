// Rendering a long report: 10,000 detail rows laid out by the system template
// and written to a PDF, the time given per 1,000 rows (goal: under 0.2 s).
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "bench/support/run.h"
#include "platform/report/engine.h"

// Builds two tables in memory and times three things, each as the best of three runs: laying out a
// report, laying it out and writing the PDF, and sizing columns of a wider list. The figures are
// printed beside their goals, and the exit code does not depend on them.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  constexpr int kRows = 10000;
  report::TableSource rows({"hh", "spbm", "spmc", "spgg", "jbdw", "sl", "dj", "je"});
  // Values follow the order of the field names above. Row 38 has quantity 39 at 6.25, amount
  // 243.75.
  for (int i = 1; i <= kRows; ++i)
    rows.addRow({i, QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("商品名称%1号").arg(i),
                 QStringLiteral("规格%1").arg(i % 37), QStringLiteral("个"), double(i % 50 + 1), 3.25 + i % 7,
                 (i % 50 + 1) * (3.25 + i % 7)});
  const report::Variables vars{{"本单位名称", "东方商贸有限公司"}, {"单位名称", "客户甲"}, {"单据编号", "XS-1"}};
  QTemporaryDir dir;
  const QString file = dir.filePath("bench.pdf");
  int pages = 0;
  double layoutMs = bench::best_ms(3, [&] {
    const report::Document d = report::build(report::automatic_template({}), rows, vars);
    pages = d.pageCount();
  });
  // The document is built again inside the timing, so this figure includes layout and is not the
  // PDF step alone.
  double totalMs = bench::best_ms(3, [&] {
    const report::Document d = report::build(report::automatic_template({}), rows, vars);
    report::write_pdf(d, file);
  });
  // Milliseconds become seconds, then are divided by the thousands of rows: 1,500 ms for 10,000
  // rows gives 0.15 s.
  std::printf("report: %d rows, %d pages; layout %.1f ms, layout + PDF %.1f ms: %.3f s per 1,000 rows (goal < 0.2 s)\n",
              kRows, pages, layoutMs, totalMs, totalMs / 1000.0 / (kRows / 1000.0));

  // Sizing the system template's columns from every row of a long, wide list.
  constexpr int kLong = 100000;
  QStringList fields;
  for (int c = 0; c < 19; ++c) fields << QStringLiteral("f%1").arg(c);
  report::TableSource wide(fields);
  for (int i = 1; i <= kLong; ++i) {
    QVariantList line;
    // Columns repeat in threes as code, name and number, giving 7, 6 and 6 of them. Only the
    // number columns get a format below, so both loops must use the same remainder.
    for (int c = 0; c < 19; ++c) {
      if (c % 3 == 0) line << QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0'));
      else if (c % 3 == 1) line << QStringLiteral("商品名称%1号").arg(i % 997);
      else line << (i % 1000) * 1.2345 + c;
    }
    wide.addRow(line);
  }
  QVector<report::Column> columns;
  for (int c = 0; c < 19; ++c)
    columns.push_back({fields[c], QStringLiteral("列%1").arg(c), c % 3 == 2 ? QStringLiteral("0.##") : QString()});
  // The parts are discarded, as only the time to size them is wanted.
  const double sizeMs = bench::best_ms(3, [&] {
    report::automatic_parts(wide, vars, columns, report::Page());
  });
  std::printf("system template: %d rows x 19 columns sized in %.1f ms (goal < 500 ms)\n", kLong, sizeMs);
  return 0;
}
