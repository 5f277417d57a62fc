#pragma once
// Test fixtures: the engine under test, a throwaway program folder and a fresh
// account set per case, opened on the data module's connections.
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "platform/db/connection.h"

namespace test {

db::Engine engine();
bool engine_available();  // PostgreSQL needs TALLYRA_TEST_PG
// Connection to the server's maintenance database (PostgreSQL) or a master.db
// in dataDir (SQLite).
db::ConnectParams master_params(const QString& dataDir);
QString template_file();

// Skips the current test function when the engine under test is not available.
#define TALLYRA_REQUIRE_ENGINE()                                               \
  do {                                                                         \
    if (!test::engine_available()) QSKIP("no PostgreSQL server (TALLYRA_TEST_PG)"); \
  } while (0)

// A program folder (TALLYRA_HOME, app_path) with data/erpdata and a new
// account set opened on DM1: ADOConnection1 the set, ADOConnection2 master.
// Dropped again when the fixture goes.
class AccountSet {
 public:
  AccountSet();
  ~AccountSet();
  bool ok() const { return ok_; }
  const QString& code() const { return code_; }
  QString folder() const { return dir_.path(); }
  db::Connection& db();
  db::Connection& master();
  // A second connection to the same set, for tests of two workstations.
  std::unique_ptr<db::Connection> second_connection(const QString& name);

 private:
  QTemporaryDir dir_;
  QString code_;
  bool ok_ = false;
};

// Main of a test executable: runs the object, mapping "all skipped" to the
// skip code that CTest reports as skipped.
int run_tests(QObject* tests, int argc, char** argv);

}  // namespace test

#define TALLYRA_TEST_MAIN(Class)                      \
  int main(int argc, char** argv) {                   \
    QApplication app(argc, argv);                     \
    Class tc;                                         \
    return test::run_tests(&tc, argc, argv);          \
  }
