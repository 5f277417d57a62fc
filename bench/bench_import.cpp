// Importing 50,000 goods rows from an .xlsx workbook through the import
// window, as 导入数据 does it: reading the sheet, then one transaction that
// looks the codes up and inserts the rows. Reports the reading alone and the
// whole import, best of a few runs on a fresh goods table (goal: under 5 s on
// both engines), against the raw driver inserting the same rows one prepared
// statement each in one transaction.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "masterdata/import/texcel.h"
#include "platform/excel/workbook_reader.h"
#include "platform/excel/xlsx_writer.h"
#include "platform/ui/buttonedit.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "schema/schema.h"
#include "tests/support/fixture.h"

namespace {
constexpr int kRows = 50000;
const char* const kInsert =
    "insert into spbm (spbm,spmc,spjc,spxh,spgg,jbdw,spcd,kcsx,kcxx,bz,pybm,fl,cbsf) "
    "values (%s1,%s2,%s3,%s4,%s5,%s6,%s7,%s8,%s9,%s10,%s11,%s12,%s13)";

// The values of sheet row r as texts, in the insert's order.
QList<QByteArray> row_values(int r) {
  return {QStringLiteral("R%1").arg(r, 6, 10, QLatin1Char('0')).toUtf8(), QStringLiteral("测试商品%1号").arg(r).toUtf8(),
          QStringLiteral("简称%1").arg(r).toUtf8(), QStringLiteral("M%1").arg(r % 50).toUtf8(), "规格", "个", "杭州",
          QByteArray::number(r % 100), QByteArray::number(r % 10), "备注", "CSSP", "00", "加权平均法"};
}

QByteArray insert_sql(bool pg) {
  QByteArray sql(kInsert);
  for (int i = 13; i >= 1; --i) sql.replace("%s" + QByteArray::number(i), pg ? "$" + QByteArray::number(i) : "?");
  return sql;
}

void sqlite_run(sqlite3* db) {
  bench::sqlite_exec(db, "BEGIN IMMEDIATE");
  bench::sqlite_exec(db, "delete from spbm where spmc <> 'x'");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, insert_sql(false).constData(), -1, &ins, nullptr);
  for (int r = 1; r <= kRows; ++r) {
    const QList<QByteArray> v = row_values(r);
    for (int i = 0; i < v.size(); ++i)
      if (i == 7 || i == 8) sqlite3_bind_int(ins, i + 1, v[i].toInt());
      else sqlite3_bind_text(ins, i + 1, v[i].constData(), int(v[i].size()), SQLITE_TRANSIENT);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  bench::sqlite_exec(db, "COMMIT");
}

void pg_run(PGconn* c, bool& prepared) {
  if (!prepared) {
    PQclear(PQprepare(c, "ins", insert_sql(true).constData(), 13, nullptr));
    prepared = true;
  }
  bench::pg_exec(c, "BEGIN");
  bench::pg_exec(c, "delete from spbm where spmc <> 'x'");
  for (int r = 1; r <= kRows; ++r) {
    const QList<QByteArray> v = row_values(r);
    const char* p[13];
    for (int i = 0; i < 13; ++i) p[i] = v[i].constData();
    PQclear(PQexecPrepared(c, "ins", 13, p, nullptr, nullptr, 0));
  }
  bench::pg_exec(c, "COMMIT");
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_import", false);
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
  auto import = [&] {
    set.db().exec(QStringLiteral("delete from spbm where spmc <> 'x'"));
    w->discard_staging();
    w->pages[Texcel::Goods].FileEdit->setText(path);
    w->import_file(Texcel::Goods);
  };
  double importMs = 0, rawMs = 0;
  const bool pg = test::engine() == db::Engine::PostgreSQL;
  if (!pg) {
    sqlite3* h = bench::open_sqlite(schema::sqlite_file(set.folder() + "/data", set.code()));
    bench::compare(3, import, [&] { sqlite_run(h); }, importMs, rawMs);
    sqlite3_close(h);
  } else {
    PGconn* h = bench::open_pg(schema::pg_database(set.code()));
    bool prepared = false;
    bench::compare(3, import, [&] { pg_run(h, prepared); }, importMs, rawMs);
    PQfinish(h);
  }
  // The last run was the raw one: import once more to count what it left.
  import();
  const qint64 goods = set.db().scalar(QStringLiteral("select count(*) from spbm")).toLongLong();
  const qint64 staged = set.db().scalar(QStringLiteral("select count(*) from spbm_tmp")).toLongLong();
  bench::report(QStringLiteral("import of %1 goods rows (%2)").arg(kRows).arg(pg ? "PostgreSQL" : "SQLite"), importMs,
                rawMs,
                QStringLiteral("(raw: one prepared insert per row); reading alone %1 ms; %2 goods, %3 staged; "
                               "last message: %4")
                    .arg(readMs, 0, 'f', 0)
                    .arg(goods)
                    .arg(staged)
                    .arg(prompter.lastMessage()));
  shell::clear_windows();
  return 0;
}
