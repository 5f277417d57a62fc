#pragma once
// What every benchmark program shares: the engine under test, the account
// set it fills, the timing of a step against a limit or against the same
// work on the raw driver, and the outcome the program exits with.
//
//   int main(int argc, char** argv) {
//     qputenv("QT_QPA_PLATFORM", "offscreen");
//     QApplication app(argc, argv);
//     if (!bench::engine_ready()) return 0;
//     bench::Books set("bench_x");
//     fill(); bench::analyze(account_db());
//     bench::timed("shown", kRounds, 200, [&] { w.FormShow(); });
//     return bench::outcome();
//   }
#include <QString>

#include <functional>
#include <vector>

#include "tests/support/fixture.h"

namespace bench {

// False (after saying so) when the engine under test has no server here.
bool engine_ready();
// The engine under test is PostgreSQL.
bool pg();

// A fresh account set opened on the program's connections, with the settings
// loaded from it unless told otherwise; the program ends (1) with a message
// when it cannot be made. Dropped with the object.
class Books : public test::AccountSet {
 public:
  explicit Books(const char* bench, bool loadSettings = true);
};

// Best of `rounds` runs of fn, in milliseconds.
double best_ms(int rounds, const std::function<void()>& fn);
// Runs the two alternately, `rounds` times each, so both meet the same machine
// load and disk state; gives the best time of each.
void compare(int rounds, const std::function<void()>& layer, const std::function<void()>& raw,
             double& layerMs, double& rawMs);
void report(const QString& what, double layerMs, double rawMs, const QString& extra = {});

// Best of `rounds` runs of fn printed against a limit in milliseconds; false
// when it took longer.
bool within_limit(const QString& what, int rounds, double limitMs, const std::function<void()>& fn);
// The same, a step over its limit counted as a failure of the program.
void timed(const QString& what, int rounds, double limitMs, const std::function<void()>& fn);
void count_failure();
// What main returns: 1 when any step failed its limit or target, else 0.
int outcome();

// A save (or any write) set against its raw statements, on a machine that
// others load at the same time. Each round runs `batch` saves of each side,
// one of each by turns (the raw one first every other time), so that the two
// meet the same load and disk; the figures are the median time of one save
// of each side over every round, and their ratio.
struct Ratio {
  double layerMs = 0;
  double rawMs = 0;
  double ratio = 0;
  int saves = 0;  // of each side
};
// `settle` runs, untimed, before every round (see empty_log).
Ratio paired(int rounds, int batch, const std::function<void()>& layer, const std::function<void()>& raw,
             const std::function<void()>& settle = {});
// Prints the figures against the target ratio; above it counts as a failure.
void report_ratio(const QString& what, const Ratio& r, double target);
// What a document save may cost beside its raw statements.
inline constexpr double kSaveTarget = 1.2;
// A save bench's figures: a round of both sides untimed (statement caches,
// pages, rows a first save adds), then `rounds` paired rounds of `batch`
// saves, the log emptied before each, reported against the target.
void compare_saves(const QString& what, int rounds, int batch, const std::function<void()>& layer,
                   const std::function<void()>& raw, double target = kSaveTarget);
// The same, each layer save handed a document of its own, made before the
// timing and kept until the end: the window hands over what it has just read
// from its grid and keeps it after the save.
template <class Document, class Make, class Save>
void compare_document_saves(const QString& what, int rounds, int batch, Make make, Save layer,
                            const std::function<void()>& raw, double target = kSaveTarget) {
  std::vector<Document> documents;
  documents.reserve(size_t((rounds + 1) * batch));
  for (int i = 0; i < (rounds + 1) * batch; ++i) documents.push_back(make());
  size_t next = 0;
  compare_saves(what, rounds, batch, [&] { layer(documents.at(next++)); }, raw, target);
}
// Folds the SQLite write-ahead log into the file and empties it (nothing on
// PostgreSQL): a batch then never pays for folding in the pages another wrote.
void empty_log();

}  // namespace bench
