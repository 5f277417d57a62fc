#pragma once
// Test fixtures: the engine under test, a throwaway program folder and a fresh
// account set per case, opened on the data module's connections.
#include <QDate>
#include <QElapsedTimer>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>
#include <QtTest>

#include <functional>
#include <memory>

#include "platform/db/connection.h"

namespace test {

db::Engine engine();
bool engine_available();  // PostgreSQL needs TALLYRA_TEST_PG
// Connection to the server's maintenance database (PostgreSQL) or a master.db
// in dataDir (SQLite).
db::ConnectParams master_params(const QString& dataDir);
QString template_file();

// The administrator (operator 1, every right) at work on the open account set
// from `day`: the set's settings loaded, its books opened. False when the
// settings cannot be read.
bool log_in_as_administrator(const QDate& day);

// A setting that decides what a save may do ("okflag", "KG10",
// "jhd_inflag", "xsd_outflag") switched as the settings window or 开帐 leave
// it: stored in the set's settings row, which every save reads under its
// lock, and in this workstation's copy.
void book_setting(const char* column, bool on);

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

// A registered set of this code, for tests that need one but do not test its
// making: on PostgreSQL a copy of the run's source set, which holds the very
// rows the making writes; on SQLite the making itself, as fast.
bool make_registered_set(db::Connection& master, const QString& code, const QString& name);
// True when `master` is a PostgreSQL session open on the server and database
// of `p`, outside a transaction: a finished case's, which the next may use.
bool reusable_master(const db::Connection& master, const db::ConnectParams& p);
// Drops the PostgreSQL database of a set, without waiting for the server.
void drop_set_later(const QString& code);

// Takes every trigger off the set, as the previous version made and upgraded
// sets without them (the upgrade puts them back).
void drop_triggers(db::Connection& c);

// Every row of every table of the connection as text, tables by name and rows
// sorted, numbers at 6 decimals: two texts are equal when a step changed
// nothing. Tables named in `skip` are left out.
QString database_text(db::Connection& c, const QStringList& skip = {});

// Drives modal windows as they come up: each step waits for the modal window
// of that object name and acts on it (clicks, typing); steps may open further
// modal windows whose steps follow. A window that does not come up within the
// time limit fails the script, and every modal window still open is rejected
// so that the test cannot hang.
class ModalScript : public QObject {
 public:
  explicit ModalScript(int timeoutMs = 15000);
  ModalScript& on(const QString& objectName, std::function<void(QWidget*)> act);
  bool done() const { return steps_.isEmpty(); }
  bool failed() const { return failed_; }
  // Names of the steps that ran, in order.
  const QStringList& ran() const { return ran_; }

 private:
  struct Step {
    QString name;
    std::function<void(QWidget*)> act;
  };
  void poll();
  QList<Step> steps_;
  QStringList ran_;
  QTimer timer_;
  QElapsedTimer clock_;
  int timeoutMs_;
  bool failed_ = false;
};

// Rejects (or closes) every modal window still open, the innermost first.
void reject_modal_windows();

// Empty when the engine plans to reach every table of the statement through
// an index on its conditions; else the plan, which reads some table whole.
// PostgreSQL is asked with sequential scans priced out, so that the answer
// says whether an index can serve, not which is cheaper on a few test rows.
QString full_scan_in_plan(db::Connection& c, const QString& sql, const QVariantList& values = {});

// The text of a PDF file through pdftotext (pages end in form feeds); empty
// when the tool is not installed.
QString pdf_text(const QString& file);

// A word of a PDF as pdftotext -bbox places it: its page (from 0), its text
// and its box in millimetres from the paper's top left.
struct PdfWord {
  int page = 0;
  QString text;
  QRectF box;
};
// Every word of a PDF; empty when the tool is not installed.
QVector<PdfWord> pdf_words(const QString& file);

// The seeds of a seeded walk from an environment variable ("1,5,9" or
// "1-20"), `fallback` when it is not set.
QList<quint32> seeds_from_env(const char* variable, const QList<quint32>& fallback);
// A positive count from an environment variable, `fallback` when it is not
// set.
int count_from_env(const char* variable, int fallback);

// Main of a test executable: runs the object, mapping "all skipped" to the
// skip code that CTest reports as skipped. A test that fails with a modal
// window open has the window rejected, so that it cannot hang.
int run_tests(QObject* tests, int argc, char** argv);

// The version of an account set just before the first schema change that
// adds `column` (an older set to upgrade or restore); 0 when none adds it.
int version_before(const char* column);

}  // namespace test

#define TALLYRA_TEST_MAIN(Class)                      \
  int main(int argc, char** argv) {                   \
    QApplication app(argc, argv);                     \
    Class tc;                                         \
    return test::run_tests(&tc, argc, argv);          \
  }
