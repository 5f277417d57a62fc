// Backing up and restoring an account set holding 100,000 documents with
// 1,600,000 lines (a tenth of that on PostgreSQL, whose restore goes row by
// row), in seconds.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "bench/support.h"
#include "shell/admin/backup.h"
#include "tests/support/fixture.h"

namespace {

void fill(db::Connection& c, int documents, int linesEach) {
  c.execDirect(QStringLiteral(
      "create table b_lines (id BIGINT not null, hh integer not null, spbm varchar(20), "
      "sl FLOAT, dj FLOAT, je FLOAT, bz varchar(100))"));
  c.execDirect(QStringLiteral("create index b_lines_id on b_lines (id, hh)"));
  db::Transaction t(c);
  for (int id = 1; id <= documents; ++id) {
    c.exec(QStringLiteral("insert into prindx (id, rq, djbh, djlx, dwbm, je) values (?, ?, ?, 1, 'S01', ?)"),
           {id, QStringLiteral("2026-%1-%2 00:00:00").arg(1 + id % 12, 2, 10, QLatin1Char('0'))
                    .arg(1 + id % 28, 2, 10, QLatin1Char('0')),
            QStringLiteral("JH-%1").arg(id), id * 1.5});
    for (int hh = 1; hh <= linesEach; ++hh)
      c.exec(QStringLiteral("insert into b_lines (id, hh, spbm, sl, dj, je, bz) values (?, ?, ?, ?, ?, ?, ?)"),
             {id, hh, QStringLiteral("G%1").arg(hh * 7 % 1000), hh * 1.0, 2.5, hh * 2.5,
              QStringLiteral("第%1行").arg(hh)});
  }
  t.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  test::AccountSet set;
  if (!set.ok()) return 1;
  const bool pg = test::engine() == db::Engine::PostgreSQL;
  const int documents = pg ? 10000 : 100000;
  fill(set.db(), documents, 16);
  const QString file = set.folder() + QStringLiteral("/bench.bak");

  QElapsedTimer t;
  t.start();
  if (!shell::backup_account_set(set.db(), file)) return 2;
  const double backup = t.nsecsElapsed() / 1e9;
  t.restart();
  if (!shell::restore_account_set(set.db(), file)) return 3;
  const double restore = t.nsecsElapsed() / 1e9;
  QTextStream(stdout) << (pg ? "PostgreSQL" : "SQLite") << ": " << documents << " documents, "
                      << documents * 16 << " lines: backup " << QString::number(backup, 'f', 2)
                      << " s, restore " << QString::number(restore, 'f', 2)
                      << " s (target on SQLite at 100,000 documents: each under 10 s)\n";
  return 0;
}
