// Eight processes saving documents into one account set at once, each saving
// again as soon as its last save ended: how long a save waits for its turn to
// write (from its start until it holds the write lock), worst and 99th
// percentile, and how evenly the saves fall to the processes. On SQLite the
// same run on the raw driver (its own busy handler, no turns) stands beside it.
#include <sqlite3.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/support/raw.h"
#include "bench/support/run.h"
#include "platform/db/script.h"
#include "schema/schema.h"
#include "tests/support/fixture.h"

namespace {

constexpr int kProcesses = 8;
// Each line is an insert of its own, so one save runs 17 inserts with its header.
constexpr int kLines = 16;

int seconds() {
  const int s = qEnvironmentVariableIntValue("TALLYRA_BENCH_SECONDS");
  return s > 0 ? s : 20;
}

// Both times count from the start of the save, so saveMs includes the wait. A saveMs of -1 marks a
// raw save that never got the lock.
struct Sample {
  double waitMs;
  double saveMs;
};

// Called once after the timed loop, so that writing to the pipe does not fall between saves and
// ease the contention.
void print(const std::vector<Sample>& samples) {
  QTextStream out(stdout);
  for (const Sample& s : samples) out << "S " << s.waitMs << ' ' << s.saveMs << '\n';
}

// One save: the next header id under the table lock, the header and its lines.
int layerWorker(const QString& home, const QString& code, int forSeconds) {
  const QString dataDir = home + QStringLiteral("/data");
  db::Connection c(QStringLiteral("worker"));
  QString error;
  if (!c.open(schema::account_set_params(test::master_params(dataDir), dataDir, code), &error)) {
    std::fprintf(stderr, "open failed: %s\n", qPrintable(error));
    return 1;
  }
  std::vector<Sample> samples;
  QElapsedTimer run;
  run.start();
  while (run.elapsed() < forSeconds * 1000) {
    QElapsedTimer t;
    t.start();
    // The clock covers both opening the transaction and locking the table, since the wait for a
    // turn may fall in either.
    db::Transaction tx(c);
    c.lockTable(QStringLiteral("b_hdr"));
    const double wait = t.nsecsElapsed() / 1e6;
    // Read while the lock is held, so no two processes can arrive at the same id. An empty table
    // gives 0 + 1 = 1.
    const qint64 id = c.scalar(QStringLiteral("select coalesce(max(id), 0) + 1 from b_hdr")).toLongLong();
    c.exec(QStringLiteral("insert into b_hdr (id, djbh, je) values (?, ?, ?)"),
           {id, QStringLiteral("JH-%1").arg(id), 100.5});
    for (int i = 1; i <= kLines; ++i)
      c.exec(QStringLiteral("insert into b_line (hid, n, spbm, sl, dj) values (?, ?, ?, ?, ?)"),
             {id, i, QStringLiteral("G%1").arg(i), 2.5, 1.25 * i});
    tx.commit();
    // Taken after the commit, so the save time includes making it durable.
    samples.push_back({wait, t.nsecsElapsed() / 1e6});
  }
  print(samples);
  return 0;
}

// For statements that return no rows. The reset lets the statement be bound and run again; on an
// error the whole process exits with 1, and its samples are not printed.
void step(sqlite3* db, sqlite3_stmt* st) {
  if (sqlite3_step(st) != SQLITE_DONE) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  sqlite3_reset(st);
}

// The same save as layerWorker() makes, with the same values and number of lines, on statements
// prepared once. The two must stay alike or their figures can't be compared.
int rawWorker(const QString& home, const QString& code, int forSeconds) {
  sqlite3* db = bench::open_sqlite(schema::sqlite_file(home + QStringLiteral("/data"), code));
  bench::sqlite_exec(db, "PRAGMA synchronous=FULL");
  sqlite3_stmt* next = nullptr;
  sqlite3_stmt* hdr = nullptr;
  sqlite3_stmt* line = nullptr;
  sqlite3_prepare_v2(db, "select coalesce(max(id), 0) + 1 from b_hdr", -1, &next, nullptr);
  sqlite3_prepare_v2(db, "insert into b_hdr (id, djbh, je) values (?, ?, ?)", -1, &hdr, nullptr);
  sqlite3_prepare_v2(db, "insert into b_line (hid, n, spbm, sl, dj) values (?, ?, ?, ?, ?)", -1, &line, nullptr);
  std::vector<Sample> samples;
  QElapsedTimer run;
  run.start();
  while (run.elapsed() < forSeconds * 1000) {
    QElapsedTimer t;
    t.start();
    // IMMEDIATE takes the write lock at the start, so the time up to here is the whole wait. A
    // plain BEGIN would put it off until the first insert, after the id was read.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      // "database is locked" after the busy time-out: a save that failed.
      samples.push_back({t.nsecsElapsed() / 1e6, -1});
      // The failed attempt is kept as a sample with its wait, and the next turn of the loop starts
      // a new save with a new clock.
      continue;
    }
    const double wait = t.nsecsElapsed() / 1e6;
    // Not run through step(), which accepts only SQLITE_DONE, while this statement returns a row.
    sqlite3_step(next);
    const sqlite3_int64 id = sqlite3_column_int64(next, 0);
    sqlite3_reset(next);
    const QByteArray djbh = QStringLiteral("JH-%1").arg(id).toUtf8();
    sqlite3_bind_int64(hdr, 1, id);
    // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the life of
    // the local byte array.
    sqlite3_bind_text(hdr, 2, djbh.constData(), int(djbh.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(hdr, 3, 100.5);
    step(db, hdr);
    for (int i = 1; i <= kLines; ++i) {
      const QByteArray spbm = QStringLiteral("G%1").arg(i).toUtf8();
      sqlite3_bind_int64(line, 1, id);
      sqlite3_bind_int(line, 2, i);
      sqlite3_bind_text(line, 3, spbm.constData(), int(spbm.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(line, 4, 2.5);
      sqlite3_bind_double(line, 5, 1.25 * i);
      step(db, line);
    }
    bench::sqlite_exec(db, "COMMIT");
    samples.push_back({wait, t.nsecsElapsed() / 1e6});
  }
  // The statements go before the connection, because sqlite3_close() refuses to close while any
  // are left.
  sqlite3_finalize(next);
  sqlite3_finalize(hdr);
  sqlite3_finalize(line);
  sqlite3_close(db);
  print(samples);
  return 0;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

// Starts all the workers before waiting for the first, so that they compete, then gathers their
// samples into one report line. It returns only when all have ended, so two calls never overlap.
void runAll(const QString& mode, const QString& what, const QString& home, const QString& code) {
  std::vector<QProcess*> workers;
  for (int i = 0; i < kProcesses; ++i) {
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {mode, home, code, QString::number(seconds())});
    workers.push_back(p);
  }
  std::vector<double> waits;
  std::vector<int> perProcess;
  int failed = 0;
  for (QProcess* p : workers) {
    p->waitForFinished(-1);
    int n = 0;
    for (const QByteArray& l : p->readAllStandardOutput().split('\n')) {
      const QList<QByteArray> f = l.split(' ');
      if (f.size() != 3 || f[0] != "S") continue;
      // A save that failed is left out of the process's count, but its wait stays in the figures:
      // "S 5000 -1" adds one failure and a wait of 5000 ms.
      if (f[2].toDouble() < 0) ++failed;
      else ++n;
      waits.push_back(f[1].toDouble());
    }
    const QByteArray err = p->readAllStandardError();
    if (!err.isEmpty()) std::fprintf(stderr, "%s", err.constData());
    perProcess.push_back(n);
    delete p;
  }
  // These are iterators into perProcess; it has one entry for each process and so is never empty.
  const auto [lo, hi] = std::minmax_element(perProcess.begin(), perProcess.end());
  QTextStream(stdout) << QString("%1: %2 saves in %3 s by %4 processes (%5 to %6 each), %7 failed; "
                                 "wait worst %8 ms, p99 %9 ms, median %10 ms\n")
                             .arg(what, -30)
                             .arg(waits.size() - failed)
                             .arg(seconds())
                             .arg(kProcesses)
                             .arg(*lo)
                             .arg(*hi)
                             .arg(failed)
                             .arg(waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end()), 0, 'f', 1)
                             .arg(percentile(waits, 0.99), 0, 'f', 1)
                             .arg(percentile(waits, 0.5), 0, 'f', 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Five arguments mean a child started by runAll(): the program, mode, home, code and seconds.
  if (argc == 5) {
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString home = QString::fromLocal8Bit(argv[2]);
    const QString code = QString::fromLocal8Bit(argv[3]);
    const int s = QByteArray(argv[4]).toInt();
    if (mode == QLatin1String("--layer")) return layerWorker(home, code, s);
    if (mode == QLatin1String("--raw")) return rawWorker(home, code, s);
    return 2;
  }
  QApplication app(argc, argv);
  if (!bench::engine_ready()) return 0;
  bench::Books set("bench_writers", false);
  // The tables must exist before the first worker starts, as the workers only read and insert.
  db::run_script(set.db(), QStringLiteral(
      "create table b_hdr (id integer not null primary key, djbh varchar(30), je FLOAT);\n"
      "create table b_line (hid integer not null, n integer not null, spbm varchar(20), sl FLOAT, dj FLOAT);\n"
      "create index b_line_hid on b_line (hid);"));
  const bool pg = test::engine() == db::Engine::PostgreSQL;
  runAll(QStringLiteral("--layer"), pg ? QStringLiteral("layer, PostgreSQL") : QStringLiteral("layer, SQLite"),
         set.folder(), set.code());
  if (!pg) {
    // Emptied so that the raw run also starts with id 1 and does not write into tables the first
    // run has filled.
    set.db().exec(QStringLiteral("delete from b_line"));
    set.db().exec(QStringLiteral("delete from b_hdr"));
    runAll(QStringLiteral("--raw"), QStringLiteral("raw driver, SQLite"), set.folder(), set.code());
  }
  return 0;
}
