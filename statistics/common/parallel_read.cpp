/*
 * Runs the statements of several sources on worker threads and adds their figures to the row set
 * afterwards. The workers fill one slot per source through fetch(), which does not touch the rows;
 * once they have joined, the calling thread hands the slots to apply() in source order. Cases that
 * gain nothing from workers, or cannot use them, go through merge() instead.
 */
#include "statistics/common/parallel_read.h"

#include <QAtomicInteger>

#include <thread>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/values.h"

namespace statistics {

namespace {

// The rows a statement gave: its key and the values the source adds, in the
// order of its adds.
struct Fetched {
  QVector<QVariant> keys;
  QVector<QVector<double>> values;
};

Fetched fetch(db::Connection& c, const Source& s) {
  Fetched out;
  db::Query q = c.run(s.sql, s.values);
  QVector<int> from;
  int key = -1;
  bool named = false;
  while (q.next()) {
    // Names are looked up on the first row, so a statement without rows gives an empty result and
    // does not complain about a missing column.
    if (!named) {
      for (const Add& a : s.adds) {
        int found = -1;
        for (int k = 0; k < q.columnCount(); ++k)
          if (q.columnName(k).compare(a.from, Qt::CaseInsensitive) == 0) found = k;
        if (found < 0) throw db::DbError(QStringLiteral("no column %1 in %2").arg(a.from, s.name));
        from << found;
      }
      for (int k = 0; k < q.columnCount(); ++k)
        if (q.columnName(k).compare(s.key, Qt::CaseInsensitive) == 0) key = k;
      if (key < 0) throw db::DbError(QStringLiteral("no column %1 in %2").arg(s.key, s.name));
      named = true;
    }
    out.keys << q.value(key);
    QVector<double> v(from.size());
    for (int i = 0; i < from.size(); ++i) v[i] = db::to_double(q.value(from[i]));
    out.values << v;
  }
  return out;
}

void apply(RowSet& rows, const Source& s, const Fetched& f) {
  QVector<int> to;
  for (const Add& a : s.adds) {
    to << rows.columnIndex(a.to);
    if (to.last() < 0) throw db::DbError(QStringLiteral("no column %1 in the statistics rows").arg(a.to));
  }
  for (int r = 0; r < f.keys.size(); ++r) {
    const QVariant& key = f.keys[r];
    // A null key counts under nullKey; without one the row is dropped, as is a key that find()
    // does not know.
    if (key.isNull() && s.nullKey.isEmpty()) continue;
    const int row = rows.find(key.isNull() ? s.nullKey : key.toString());
    if (row < 0) continue;
    for (int i = 0; i < to.size(); ++i) rows.add(row, to[i], s.adds[i].sign * f.values[r][i]);
  }
}

QAtomicInteger<int> sessions;

}  // namespace

void merge_all(db::Connection& c, RowSet& rows, const QVector<Source>& sources, int workers) {
  const db::ConnectParams& params = c.params();
  // A second connection to an in-memory SQLite database would open an empty one of its own.
  const bool alone = params.engine == db::Engine::SQLite &&
                     (params.exclusive || params.database.isEmpty() || params.database == QLatin1String(":memory:"));
  if (c.inTransaction() || alone || workers < 2 || sources.size() < 2) {
    for (const Source& s : sources) merge(c, rows, s);
    return;
  }
  const int n = static_cast<int>(sources.size());
  workers = std::min(workers, n);
  // Each worker writes only its own elements.
  std::vector<Fetched> fetched(n);
  std::vector<QString> errors(workers);
  // char, because vector<bool> packs its elements together and threads must not write neighbouring
  // bits at the same time.
  std::vector<char> connected(workers, 0);
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      db::ConnectParams p = params;
      if (p.engine == db::Engine::SQLite) p.readOnly = true;
      db::Connection reader(QStringLiteral("statistics-reader-%1").arg(sessions.fetchAndAddRelaxed(1)));
      if (!reader.open(p)) return;
      connected[w] = 1;
      try {
        // Sources are dealt out by stride: with 10 sources and 4 workers, worker 1 reads 1, 5 and
        // 9.
        for (int k = w; k < n; k += workers) fetched[k] = fetch(reader, sources[k]);
      } catch (const db::DbError& e) {
        // An exception leaving the thread's function would end the program, so the message is kept
        // for the calling thread to throw.
        errors[w] = e.message();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int w = 0; w < workers; ++w) {
    if (!errors[w].isEmpty()) throw db::DbError(errors[w]);
    // A worker that could not connect leaves its share to this connection.
    if (!connected[w])
      for (int k = w; k < n; k += workers) fetched[k] = fetch(c, sources[k]);
  }
  for (int k = 0; k < n; ++k) apply(rows, sources[k], fetched[k]);
}

}  // namespace statistics
