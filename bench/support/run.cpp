/*
 * Times work on the layer against a limit or against the same work on the raw driver, prints the
 * figures, and turns misses into the program's exit code. Single steps are judged by their best
 * time; saves are judged by the medians of alternating pairs. timed and report_ratio add to one
 * failure count, which outcome reads, so outcome is called last.
 */
#include "bench/support/run.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"

namespace bench {

namespace {

int failures = 0;

// Takes a copy, since it sorts it. An even count gives the mean of the middle two: 4, 1, 3, 2
// gives 2.5.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

bool engine_ready() {
  db::pin_time_zone();  // as the program does at start
  if (test::engine_available()) return true;
  QTextStream(stdout) << "skipped: no PostgreSQL server (TALLYRA_TEST_PG)\n";
  return false;
}

bool pg() { return test::engine() == db::Engine::PostgreSQL; }

Books::Books(const char* bench, bool loadSettings) {
  if (!ok()) {
    std::fprintf(stderr, "%s: no account set\n", bench);
    std::exit(1);
  }
  if (loadSettings) load_settings();
}

double best_ms(int rounds, const std::function<void()>& fn) {
  // Higher than any real time, so the first round replaces it; with no rounds it is returned as it
  // stands.
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer t;
    t.start();
    fn();
    best = std::min(best, t.nsecsElapsed() / 1e6);
  }
  return best;
}

void compare(int rounds, const std::function<void()>& layer, const std::function<void()>& raw,
             double& layerMs, double& rawMs) {
  layerMs = 1e300;
  rawMs = 1e300;
  for (int i = 0; i < rounds; ++i) {
    // One run of each per round, so that a slow spell of the machine falls on both sides.
    layerMs = std::min(layerMs, best_ms(1, layer));
    rawMs = std::min(rawMs, best_ms(1, raw));
  }
}

void report(const QString& what, double layerMs, double rawMs, const QString& extra) {
  QTextStream(stdout) << QString("%1: layer %2 ms, raw %3 ms, ratio %4 %5\n")
                             .arg(what, -34)
                             .arg(layerMs, 0, 'f', 2)
                             .arg(rawMs, 0, 'f', 2)
                             .arg(layerMs / rawMs, 0, 'f', 2)
                             .arg(extra);
}

bool within_limit(const QString& what, int rounds, double limitMs, const std::function<void()>& fn) {
  const double ms = best_ms(rounds, fn);
  const bool ok = ms < limitMs;
  QTextStream(stdout) << QString("%1: %2 ms (limit %3) %4\n")
                             .arg(what, -40)
                             .arg(ms, 0, 'f', 1)
                             .arg(limitMs, 0, 'f', 0)
                             .arg(ok ? "ok" : "TOO SLOW");
  return ok;
}

void timed(const QString& what, int rounds, double limitMs, const std::function<void()>& fn) {
  // The step counts as failed, but the program goes on to its remaining steps.
  if (!within_limit(what, rounds, limitMs, fn)) count_failure();
}

void count_failure() { ++failures; }

int outcome() { return failures == 0 ? 0 : 1; }

Ratio paired(int rounds, int batch, const std::function<void()>& layer, const std::function<void()>& raw,
             const std::function<void()>& settle) {
  std::vector<double> layerMs, rawMs;
  layerMs.reserve(size_t(rounds * batch));
  rawMs.reserve(size_t(rounds * batch));
  bool rawFirst = false;
  for (int i = 0; i < rounds; ++i) {
    if (settle) settle();
    // rawFirst is not reset between rounds. With a batch of 3 the first round goes layer, raw,
    // layer first, and the second starts with raw.
    for (int k = 0; k < batch; ++k, rawFirst = !rawFirst) {
      if (rawFirst) rawMs.push_back(best_ms(1, raw));
      layerMs.push_back(best_ms(1, layer));
      if (!rawFirst) rawMs.push_back(best_ms(1, raw));
    }
  }
  const double l = median(layerMs), r = median(rawMs);
  return {l, r, l / r, rounds * batch};
}

void report_ratio(const QString& what, const Ratio& r, double target) {
  const bool met = r.ratio <= target;
  if (!met) count_failure();
  QTextStream(stdout) << QString("%1: layer %2 ms, raw %3 ms, ratio %4 (medians of %5 each; target <= %6: %7)\n")
                             .arg(what, -34)
                             .arg(r.layerMs, 0, 'f', 3)
                             .arg(r.rawMs, 0, 'f', 3)
                             .arg(r.ratio, 0, 'f', 2)
                             .arg(r.saves)
                             .arg(target, 0, 'f', 1)
                             .arg(met ? "met" : "MISSED");
}

void compare_saves(const QString& what, int rounds, int batch, const std::function<void()>& layer,
                   const std::function<void()>& raw, double target) {
  // These runs are untimed, but they use up documents: compare_document_saves makes (rounds + 1) *
  // batch of them, the extra batch being for this loop. A change here needs the same change there.
  for (int k = 0; k < batch; ++k) {
    layer();
    raw();
  }
  report_ratio(what, paired(rounds, batch, layer, raw, empty_log), target);
}

void empty_log() {
  // TRUNCATE also cuts the log file to zero length, so each round starts with the same empty log.
  if (!pg()) account_db().execDirect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

}  // namespace bench
