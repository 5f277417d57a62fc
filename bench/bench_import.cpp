// Importing 50,000 goods rows from an .xlsx workbook through the import
// window, as 导入数据 does it: reading the sheet, then one transaction that
// looks every code up and inserts the row. Reports the reading alone and the
// whole import, best of a few runs on a fresh goods table (goal: under 5 s on
// SQLite).
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/support.h"
#include "masterdata/import/texcel.h"
#include "platform/excel/workbook_reader.h"
#include "platform/excel/xlsx_writer.h"
#include "platform/ui/buttonedit.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "tests/support/fixture.h"

namespace {
constexpr int kRows = 50000;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  test::AccountSet set;
  if (!set.ok()) return 1;
  QTemporaryDir dir;
  const QString path = dir.filePath("goods.xlsx");
  {
    excel::XlsxWriter w(path);
    w.writeRow(0, {QStringLiteral("商品编码"), QStringLiteral("商品全名")});
    for (int r = 1; r <= kRows; ++r)
      w.writeRow(r, {QStringLiteral("G%1").arg(r, 6, 10, QLatin1Char('0')), QStringLiteral("测试商品%1号").arg(r),
                     QStringLiteral("简称%1").arg(r), QStringLiteral("M%1").arg(r % 50), QStringLiteral("规格"),
                     QStringLiteral("个"), QStringLiteral("杭州"), r % 100, r % 10, QStringLiteral("备注")});
    QString error;
    if (!w.close(&error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
  }
  // A few existing goods, so that some rows are staged.
  for (int r = 1; r <= kRows; r += 1000)
    set.db().exec(QStringLiteral("insert into spbm (spbm, spmc) values (?, 'x')"),
                  {QStringLiteral("g%1").arg(r, 6, 10, QLatin1Char('0'))});

  const double readMs = bench::best_ms(3, [&] {
    excel::WorkbookReader book;
    if (book.read(path) != excel::WorkbookReader::Status::Ok || book.rowCount() != kRows + 1) std::abort();
  });

  shell::ScriptedPrompter prompter;
  Texcel* w = shell::window<Texcel>();
  const double importMs = bench::best_ms(3, [&] {
    set.db().exec(QStringLiteral("delete from spbm where spmc <> 'x'"));
    w->discard_staging();
    w->pages[Texcel::Goods].FileEdit->setText(path);
    w->import_file(Texcel::Goods);
  });
  const qint64 goods = set.db().scalar(QStringLiteral("select count(*) from spbm")).toLongLong();
  const qint64 staged = set.db().scalar(QStringLiteral("select count(*) from spbm_tmp")).toLongLong();
  QTextStream(stdout) << QStringLiteral("import of %1 goods rows from .xlsx (%2): reading %3 s, whole import %4 s; "
                                        "%5 goods, %6 staged; last message: %7\n")
                             .arg(kRows)
                             .arg(test::engine() == db::Engine::SQLite ? "SQLite" : "PostgreSQL")
                             .arg(readMs / 1000, 0, 'f', 2)
                             .arg(importMs / 1000, 0, 'f', 2)
                             .arg(goods)
                             .arg(staged)
                             .arg(prompter.lastMessage());
  shell::clear_windows();
  return 0;
}
