#include "tests/support/fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QProcess>
#include <QCryptographicHash>
#include <QStandardPaths>
#include <QUuid>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <vector>

#include <libpq-fe.h>

#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/login/account_sets.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

#include "platform/db/script.h"
#include "platform/db/values.h"

namespace test {

db::Engine engine() {
  return qEnvironmentVariable("TALLYRA_TEST_ENGINE") == QLatin1String("pg") ? db::Engine::PostgreSQL
                                                                            : db::Engine::SQLite;
}

bool engine_available() {
  return engine() == db::Engine::SQLite || !qEnvironmentVariable("TALLYRA_TEST_PG").isEmpty();
}

bool log_in_as_administrator(const QDate& day) {
  if (!load_settings()) return false;
  book_setting("okflag", true);
  czy_id = 1;
  czy_name = QStringLiteral("管理员");
  login_date = QDateTime(day, QTime(0, 0));
  shell::set_current_rights(shell::all_rights());
  return true;
}

void book_setting(const char* column, bool on) {
  const QString name = QString::fromLatin1(column);
  if (name == QLatin1String("okflag")) sys_config.okflag = on;
  else if (name == QLatin1String("KG10")) sys_config.KG[10] = on;
  else if (name == QLatin1String("jhd_inflag")) sys_config.jhd_inflag = on;
  else if (name == QLatin1String("xsd_outflag")) sys_config.xsd_outflag = on;
  else qFatal("book_setting: %s is not a book setting", column);
  if (account_db().isOpen())
    account_db().exec(QStringLiteral("update xtpz set %1=? where id=1").arg(name), {on ? 1 : 0});
}

QString template_file() { return QStringLiteral(TALLYRA_TEMPLATE_FILE); }

db::ConnectParams master_params(const QString& dataDir) {
  db::ConnectParams p;
  p.engine = engine();
  if (p.engine == db::Engine::SQLite) {
    p.database = QDir(dataDir).filePath(QStringLiteral("master.db"));
    return p;
  }
  // TALLYRA_TEST_PG: "host=127.0.0.1 port=55432 user=postgres [password=…]"
  p.database = QStringLiteral("postgres");
  for (const QString& kv : qEnvironmentVariable("TALLYRA_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString k = kv.section(QLatin1Char('='), 0, 0);
    const QString v = kv.section(QLatin1Char('='), 1);
    if (k == QLatin1String("host")) p.host = v;
    else if (k == QLatin1String("port")) p.port = v.toInt();
    else if (k == QLatin1String("user")) p.user = v;
    else if (k == QLatin1String("password")) p.password = v;
  }
  return p;
}

namespace {

// On PostgreSQL each case's set is a copy of one source set built from the
// template file by the first program of a run that asks: the server copies a
// database far faster than the schema scripts run, and the copy starts from
// the very rows a set made the production way holds. Its name comes from the
// template's bytes, so every program of a run shares it and a changed schema
// gets a source of its own. Nobody connects to it, as the server copies a
// database only while no session is on it.
struct PgSource {
  QString database;  // empty until found or built
  QString strategy;  // how the server copies it
  bool tried = false;
};
PgSource& pg_source() {
  static PgSource s;
  return s;
}

QString pg_source_code() {
  QFile f(template_file());
  const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  return QStringLiteral("ztpl") +
         QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(20));
}

// Programs of one run start together: one builds the source while the others
// wait for it on this session lock.
constexpr qint64 kSourceLock = 74100034;

QString pg_source_database(db::Connection& master, const QString& dataDir, QString* error) {
  PgSource& s = pg_source();
  if (s.tried) {
    if (s.database.isEmpty() && error) *error = QStringLiteral("the run's source set could not be built");
    return s.database;
  }
  s.tried = true;
  const QString code = pg_source_code();
  const QString database = schema::pg_database(code);
  try {
    master.scalar(QStringLiteral("select pg_advisory_lock(%1)").arg(kSourceLock));
    struct Unlock {
      db::Connection& m;
      ~Unlock() {
        try {
          m.scalar(QStringLiteral("select pg_advisory_unlock(%1)").arg(kSourceLock));
        } catch (const db::DbError&) {
        }
      }
    } unlock{master};
    if (db::to_int64(master.scalar(QStringLiteral("select count(*) from pg_database where datname=?"), {database})) == 0) {
      if (!schema::create_account_set(master, template_file(), dataDir, code, error)) return {};
      // Keeps every session off it, the autovacuum daemon's too.
      master.execDirect(
          QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(schema::pg_identifier(database)));
    }
    // Servers from 15 on copy through the write-ahead log unless told to
    // copy the files, which is several times faster for a set this small.
    if (db::to_int64(master.scalar(QStringLiteral("select current_setting('server_version_num')::int"))) >= 150000)
      s.strategy = QStringLiteral(" STRATEGY FILE_COPY");
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return {};
  }
  s.database = database;
  return s.database;
}

// The sets of one program are made and dropped on sessions of its own, ahead
// of the cases: the sets of the next cases are copied while this case runs,
// and the set of a finished case is dropped while the next ones run, so that
// a case seldom waits on the server. A program whose cases are quicker than a
// copy keeps more copies under way, up to kMostAhead. The names carry the
// program's number, which its first session holds as a lock: a set whose
// number nobody holds was left by a program that died, and the next program
// to start drops it.
class PgSets {
 public:
  static PgSets& instance() {
    static PgSets s;
    return s;
  }

  // A new set copied from the source; its code, or empty with the error.
  // `session` gets a session opened on it ahead, as the program opens one.
  QString take(const QString& source, const QString& strategy, db::Connection& session, QString* error) {
    if (!start(error)) return {};
    // Set once: the copies under way read them.
    if (source_.isEmpty()) {
      source_ = source;
      strategy_ = strategy;
    }
    const bool first = ahead_.empty();
    if (first) makeAhead();
    Ahead next = std::move(ahead_.front());
    ahead_.pop_front();
    // Cases quicker than a copy: copy further ahead from now on.
    if (!first && next.made.wait_for(std::chrono::seconds(0)) != std::future_status::ready && depth_ < kMostAhead)
      ++depth_;
    QString code = next.code;
    const QString e = next.made.get();
    free_.push_back(next.creator);
    if (!e.isEmpty()) {
      qWarning("copying %s failed: %s", qPrintable(code), qPrintable(e));
      code = newCode();
      const QString again = prepare(creators_[free_.back()], code, *next.session);
      if (!again.isEmpty()) {
        if (error) *error = again;
        return {};
      }
    }
    session.takeSession(*next.session);
    while (static_cast<int>(ahead_.size()) < depth_ && !free_.empty()) makeAhead();
    return code;
  }

  // A set of this code, copied from the source, for the tests that name
  // their sets: the copy made ahead for it, renamed, or one made now. Either
  // way the copy for the next such set starts at once; it has no session on
  // it, which a rename would wait for.
  bool makeNamed(const QString& source, const QString& strategy, db::Connection& master, const QString& code,
                 QString* error) {
    if (!start(error)) return false;
    if (source_.isEmpty()) {
      source_ = source;
      strategy_ = strategy;
    }
    const QString database = schema::pg_identifier(schema::pg_database(code));
    bool made = false;
    if (spare_.made.valid()) {
      const QString e = spare_.made.get();
      if (e.isEmpty()) {
        try {
          master.execDirect(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                .arg(schema::pg_identifier(schema::pg_database(spare_.code)), database));
          made = true;
        } catch (const db::DbError& x) {
          qWarning("renaming %s failed: %s", qPrintable(spare_.code), qPrintable(x.message()));
          drop(spare_.code);
        }
      }
    }
    if (!made) {
      try {
        master.execDirect(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                              .arg(database, schema::pg_identifier(source_), strategy_));
      } catch (const db::DbError& x) {
        if (error) *error = x.message();
        return false;
      }
    }
    spare_.code = newCode();
    spare_.made = std::async(std::launch::async, [this, next = spare_.code] {
      if (!spareCreator_) spareCreator_ = PQconnectdb(conninfo().constData());
      QString e;
      if (!send(spareCreator_, createSql(next), &e)) return e;
      return finish(spareCreator_);
    });
    return true;
  }

  // Drops the set of a finished case without waiting for the server, unless
  // every drop session is still busy with an earlier one.
  void drop(const QString& code) {
    if (droppers_.empty()) {
      // A set that outlives the program's run of its cases.
      PGconn* c = PQconnectdb(conninfo().constData());
      PQclear(PQexec(c, dropSql(code).toUtf8().constData()));
      PQfinish(c);
      return;
    }
    Dropper* d = nullptr;
    for (Dropper& x : droppers_)
      if (!x.busy || (PQconsumeInput(x.conn) && !PQisBusy(x.conn))) {
        d = &x;
        break;
      }
    if (!d && droppers_.size() < static_cast<size_t>(kDroppers)) {
      PGconn* c = PQconnectdb(conninfo().constData());
      if (PQstatus(c) == CONNECTION_OK) {
        droppers_.push_back({c, false});
        d = &droppers_.back();
      } else {
        PQfinish(c);
      }
    }
    if (!d) d = &droppers_[nextDropper_++ % droppers_.size()];
    if (d->busy) {
      const QString e = finish(d->conn);
      if (!e.isEmpty()) qWarning("dropping a set failed: %s", qPrintable(e));
    }
    QString error;
    d->busy = send(d->conn, dropSql(code), &error);
    if (!d->busy) qWarning("dropping %s failed: %s", qPrintable(code), qPrintable(error));
  }

  // End of the program: the sets made ahead go too. The last drops are left
  // to the server, which finishes a command whose client has gone.
  void close() {
    if (creators_.empty()) return;
    while (!ahead_.empty()) {
      Ahead a = std::move(ahead_.front());
      ahead_.pop_front();
      a.made.get();
      a.session->close();
      drop(a.code);
    }
    if (spare_.made.valid()) {
      spare_.made.get();
      drop(spare_.code);
    }
    if (spareCreator_) PQfinish(spareCreator_);
    spareCreator_ = nullptr;
    for (Dropper& d : droppers_) {
      if (d.busy) finish(d.conn);
      PQfinish(d.conn);
    }
    droppers_.clear();
    for (PGconn* c : creators_)
      if (c) PQfinish(c);
    creators_.clear();
    free_.clear();
    depth_ = 1;
  }

 private:
  static constexpr int kLockClass = 7410;
  static constexpr int kMostAhead = 3;
  static constexpr int kDroppers = 3;

  struct Ahead {
    QString code;
    int creator = 0;
    std::unique_ptr<db::Connection> session;
    std::future<QString> made;  // the error of making it
  };
  struct Dropper {
    PGconn* conn = nullptr;
    bool busy = false;
  };
  struct Spare {
    QString code;
    std::future<QString> made;  // the error of making it
  };

  ~PgSets() { close(); }

  // Opens the first creating and dropping sessions; the others open when a
  // program's cases turn out quick enough to need them.
  bool start(QString* error) {
    if (!creators_.empty()) return true;
    PGconn* creator = PQconnectdb(conninfo().constData());
    PGconn* dropper = PQconnectdb(conninfo().constData());
    if (PQstatus(creator) != CONNECTION_OK || PQstatus(dropper) != CONNECTION_OK) {
      if (error) *error = QString::fromUtf8(PQerrorMessage(PQstatus(creator) != CONNECTION_OK ? creator : dropper));
      PQfinish(creator);
      PQfinish(dropper);
      return false;
    }
    creators_.assign(kMostAhead, nullptr);
    creators_[0] = creator;
    droppers_.push_back({dropper, false});
    for (int i = 0; i < kMostAhead; ++i) free_.push_back(i);
    do {
      program_ = QRandomGenerator::global()->bounded(1, 0x7fffffff);
    } while (query(creators_[0], QStringLiteral("select pg_try_advisory_lock(%1,%2)").arg(kLockClass).arg(program_)) != "t");
    sweep();
    return true;
  }

  // Starts copying the set of a case to come on a free creating session.
  void makeAhead() {
    const int creator = free_.front();
    free_.pop_front();
    Ahead a;
    a.code = newCode();
    a.creator = creator;
    a.session = std::make_unique<db::Connection>(QStringLiteral("case-") + a.code);
    a.made = std::async(std::launch::async, [this, creator, code = a.code, session = a.session.get()] {
      PGconn*& c = creators_[creator];
      if (!c) c = PQconnectdb(conninfo().constData());
      return prepare(c, code, *session);
    });
    ahead_.push_back(std::move(a));
  }

  // Drops the sets of programs that are gone.
  void sweep() {
    PGconn* c = creators_[0];
    QStringList names;
    PGresult* r = PQexec(c, "select datname from pg_database where datname ~ '^tq[0-9a-f]{12}$'");
    for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
      names << QString::fromLatin1(PQgetvalue(r, i, 0));
    PQclear(r);
    for (const QString& name : names) {
      const qint64 owner = name.mid(2, 8).toLongLong(nullptr, 16);
      if (owner == program_) continue;
      if (query(c, QStringLiteral("select pg_try_advisory_lock(%1,%2)").arg(kLockClass).arg(owner)) != "t") continue;
      QString error;
      if (!send(c, dropSql(name), &error) || !(error = finish(c)).isEmpty())
        qWarning("dropping the left set %s failed: %s", qPrintable(name), qPrintable(error));
      query(c, QStringLiteral("select pg_advisory_unlock(%1,%2)").arg(kLockClass).arg(owner));
    }
  }

  // Copies the source to a set of this code and opens the case's session on
  // it, so that the case does not wait for the server to start one. A session
  // that fails to open leaves the case to open its own, and fail there.
  QString prepare(PGconn* creator, const QString& code, db::Connection& session) const {
    QString error;
    if (!send(creator, createSql(code), &error) || !(error = finish(creator)).isEmpty()) return error;
    if (session.open(schema::account_set_params(master_params(QString()), QString(), code))) {
      // A new session builds its caches of the catalogues with its first
      // statements; the data module's own first read, made here ahead, leaves
      // the case a session that has run a while.
      try {
        session.execDirect(QStringLiteral("select * from xtpz where id=1"));
      } catch (const db::DbError&) {
      }
    }
    return {};
  }

  static QByteArray conninfo(const QString& database = QStringLiteral("postgres")) { return qgetenv("TALLYRA_TEST_PG") + " dbname=" + database.toUtf8(); }

  // Called on the program's thread only, so the count needs no lock.
  QString newCode() {
    return QStringLiteral("TQ%1%2").arg(program_, 8, 16, QLatin1Char('0')).arg(++count_, 4, 16, QLatin1Char('0')).toUpper();
  }
  QString createSql(const QString& code) const {
    return QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
        .arg(schema::pg_identifier(schema::pg_database(code)), schema::pg_identifier(source_), strategy_);
  }
  static QString dropSql(const QString& code) {
    return QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(schema::pg_identifier(schema::pg_database(code)));
  }

  static QByteArray query(PGconn* c, const QString& sql) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const QByteArray v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
    PQclear(r);
    return v;
  }
  static bool send(PGconn* c, const QString& sql, QString* error) {
    if (PQsendQuery(c, sql.toUtf8().constData())) return true;
    if (error) *error = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    return false;
  }
  // Waits for the command sent last; its error, or empty.
  static QString finish(PGconn* c) {
    QString error;
    while (PGresult* r = PQgetResult(c)) {
      if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty())
        error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
      PQclear(r);
    }
    return error;
  }

  std::vector<PGconn*> creators_;
  std::deque<int> free_;  // creating sessions with no copy under way
  std::deque<Ahead> ahead_;  // in the order the cases take them
  Spare spare_;              // the next set a test names
  PGconn* spareCreator_ = nullptr;
  int depth_ = 1;
  std::vector<Dropper> droppers_;
  size_t nextDropper_ = 0;
  qint64 program_ = 0;
  int count_ = 0;
  QString source_;
  QString strategy_;
};

// The case's set, and on PostgreSQL the session opened on it ahead.
bool create_case_set(db::Connection& master, const QString& dataDir, db::Connection& session, QString* code,
                     QString* error) {
  if (engine() == db::Engine::SQLite) {
    *code = QStringLiteral("T") + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    return schema::create_account_set(master, template_file(), dataDir, *code, error);
  }
  const QString source = pg_source_database(master, dataDir, error);
  if (source.isEmpty()) return false;
  *code = PgSets::instance().take(source, pg_source().strategy, session, error);
  return !code->isEmpty();
}

}  // namespace

bool reusable_master(const db::Connection& master, const db::ConnectParams& p) {
  if (p.engine != db::Engine::PostgreSQL || !master.isOpen() || master.inTransaction()) return false;
  const db::ConnectParams& q = master.params();
  if (q.engine != p.engine || q.database != p.database || q.host != p.host || q.port != p.port || q.user != p.user ||
      q.password != p.password)
    return false;
  return true;
}

AccountSet::AccountSet() {
  reset_shared_state();
  if (!engine_available()) return;
  const QString home = dir_.path();
  qputenv("TALLYRA_HOME", home.toUtf8());
  app_path = home;
  const QString dataDir = home + QStringLiteral("/data");
  QDir().mkpath(dataDir);
  QFile::copy(template_file(), dataDir + QStringLiteral("/erpdata"));

  TDM1* dm = create_data_module();
  QString error;
  if (!reusable_master(dm->ADOConnection2, master_params(dataDir)) && !dm->ADOConnection2.open(master_params(dataDir), &error)) {
    qWarning("master connection failed: %s", qPrintable(error));
    return;
  }
  dm->ADOConnection1.close();
  if (!create_case_set(dm->ADOConnection2, dataDir, dm->ADOConnection1, &code_, &error)) {
    qWarning("creating the account set failed: %s", qPrintable(error));
    return;
  }
  if (!dm->ADOConnection1.isOpen() && !dm->ADOConnection1.open(schema::account_set_params(master_params(dataDir), dataDir, code_), &error)) {
    qWarning("account set connection failed: %s", qPrintable(error));
    return;
  }
  zt_code = code_;
  ok_ = true;
}

AccountSet::~AccountSet() {
  shell::clear_windows();
  TDM1* dm = create_data_module();
  dm->ADOConnection1.close();
  if (engine() == db::Engine::PostgreSQL && !code_.isEmpty()) PgSets::instance().drop(code_);
  // The server's maintenance database outlives the case; its session serves
  // the next one.
  if (engine() != db::Engine::PostgreSQL) dm->ADOConnection2.close();
  reset_shared_state();
}

bool make_registered_set(db::Connection& master, const QString& code, const QString& name) {
  if (!shell::ensure_registry(master)) return false;
  if (engine() == db::Engine::SQLite) return shell::create_account_set(master, code, name) > 0;
  QString error;
  const QString source = pg_source_database(master, QString(), &error);
  if (source.isEmpty()) {
    qWarning("no source set: %s", qPrintable(error));
    return false;
  }
  if (!PgSets::instance().makeNamed(source, pg_source().strategy, master, code, &error)) {
    qWarning("copying the source set failed: %s", qPrintable(error));
    return false;
  }
  return shell::register_account_set(master, code, name) > 0;
}

void drop_set_later(const QString& code) {
  if (engine() == db::Engine::PostgreSQL) PgSets::instance().drop(code);
}

db::Connection& AccountSet::db() { return account_db(); }
db::Connection& AccountSet::master() { return master_db(); }

std::unique_ptr<db::Connection> AccountSet::second_connection(const QString& name) {
  auto c = std::make_unique<db::Connection>(name);
  QString error;
  const QString dataDir = folder() + QStringLiteral("/data");
  if (!c->open(schema::account_set_params(master_params(dataDir), dataDir, code_), &error))
    qWarning("second connection failed: %s", qPrintable(error));
  return c;
}

ModalScript::ModalScript(int timeoutMs) : timeoutMs_(timeoutMs) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
  clock_.start();
  timer_.start();
}

ModalScript& ModalScript::on(const QString& objectName, std::function<void(QWidget*)> act) {
  steps_.push_back({objectName, std::move(act)});
  clock_.restart();
  return *this;
}

void ModalScript::poll() {
  QWidget* w = QApplication::activeModalWidget();
  if (!steps_.isEmpty() && w && w->isVisible() && w->objectName() == steps_.first().name) {
    // Taken before acting, and acted on from a timer of its own: the act may
    // open a modal window whose step runs from inside it, and a timer does
    // not fire again while its own slot runs.
    const Step step = steps_.takeFirst();
    ran_ << step.name;
    clock_.restart();
    QPointer<QWidget> target(w);
    QTimer::singleShot(0, this, [step, target] {
      if (target) step.act(target);
    });
    return;
  }
  if (steps_.isEmpty() || clock_.elapsed() < timeoutMs_) return;
  qWarning("modal window %s did not come up (active: %s)", qPrintable(steps_.first().name),
           w ? qPrintable(w->objectName()) : "none");
  failed_ = true;
  steps_.clear();
  reject_modal_windows();
}

void reject_modal_windows() {
  while (QWidget* m = QApplication::activeModalWidget()) {
    if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
    else m->close();
    QApplication::processEvents();
    if (QApplication::activeModalWidget() == m) break;
  }
}

void drop_triggers(db::Connection& c) {
  QStringList drops;
  {
    const bool pg = c.engine() == db::Engine::PostgreSQL;
    db::Query q = pg ? c.run(QStringLiteral("select t.tgname, r.relname from pg_trigger t join pg_class r on "
                                            "r.oid=t.tgrelid where r.relnamespace=cast(current_schema() as "
                                            "regnamespace) and not t.tgisinternal"))
                     : c.run(QStringLiteral("select name, tbl_name from sqlite_master where type='trigger'"));
    while (q.next())
      drops << (pg ? QStringLiteral("drop trigger %1 on %2").arg(q.value(0).toString(), q.value(1).toString())
                   : QStringLiteral("drop trigger %1").arg(q.value(0).toString()));
  }
  for (const QString& sql : drops) c.execDirect(sql);
}

QString full_scan_in_plan(db::Connection& c, const QString& sql, const QVariantList& values) {
  QStringList lines;
  bool scan = false;
  if (c.engine() == db::Engine::SQLite) {
    db::Query q = c.run(QStringLiteral("explain query plan ") + sql, values);
    // A subquery materialized once is read whole by design; its own steps
    // are checked as they come.
    QStringList materialized;
    while (q.next()) {
      const QString step = q.value(QStringLiteral("detail")).toString();
      lines << step;
      if (step.startsWith(QLatin1String("MATERIALIZE "))) materialized << step.mid(12);
      if (step.startsWith(QLatin1String("SCAN ")) && step != QLatin1String("SCAN CONSTANT ROW") &&
          !materialized.contains(step.mid(5)))
        scan = true;
    }
  } else {
    c.execDirect(QStringLiteral("SET enable_seqscan TO off"));
    {
      db::Query q = c.run(QStringLiteral("explain ") + sql, values);
      while (q.next()) lines << q.value(0).toString();
    }
    c.execDirect(QStringLiteral("SET enable_seqscan TO on"));
    int indexScans = 0;
    int conditions = 0;
    for (const QString& l : lines) {
      if (l.contains(QLatin1String("Seq Scan"))) scan = true;
      if (l.contains(QLatin1String(" Scan using ")) || l.contains(QLatin1String("Bitmap Index Scan on "))) ++indexScans;
      if (l.contains(QLatin1String("Index Cond: "))) ++conditions;
    }
    // An index read whole has no condition.
    if (conditions < indexScans) scan = true;
  }
  return scan ? lines.join(QLatin1Char('\n')) : QString();
}

QList<quint32> seeds_from_env(const char* variable, const QList<quint32>& fallback) {
  const QString s = qEnvironmentVariable(variable);
  if (s.isEmpty()) return fallback;
  QList<quint32> out;
  for (const QString& part : s.split(',', Qt::SkipEmptyParts)) {
    if (part.contains('-')) {
      for (quint32 i = part.section('-', 0, 0).toUInt(); i <= part.section('-', 1).toUInt(); ++i) out << i;
    } else {
      out << part.toUInt();
    }
  }
  return out;
}

int count_from_env(const char* variable, int fallback) {
  const int n = qEnvironmentVariableIntValue(variable);
  return n > 0 ? n : fallback;
}

int run_tests(QObject* tests, int argc, char** argv) {
  db::pin_time_zone();
  if (!engine_available()) {
    // Nothing here can run on this engine: report the whole file as skipped.
    qInfo("skipped: no PostgreSQL server (TALLYRA_TEST_PG)");
    return 77;
  }
  // A compare that fails while a modal window is open returns from the step
  // that was to close it, and the test would wait on the window until the
  // watchdog ends the run: once the running test has failed, its modal
  // windows are rejected, and it fails in seconds.
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QTest::currentTestFailed() && QApplication::activeModalWidget()) reject_modal_windows();
  });
  closer.start();
  const int result = QTest::qExec(tests, argc, argv);
  if (engine() == db::Engine::PostgreSQL) PgSets::instance().close();
  return result;
}

QString pdf_text(const QString& file) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return {};
  QProcess p;
  p.start(tool, {QStringLiteral("-layout"), file, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QVector<PdfWord> pdf_words(const QString& file) {
  QVector<PdfWord> out;
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return out;
  QProcess p;
  p.start(tool, {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  p.waitForFinished(60000);
  // <page ...> opens each page; <word xMin=".." yMin=".." xMax=".." yMax="..">text</word>, in points.
  QXmlStreamReader x(p.readAllStandardOutput());
  int page = -1;
  const double mm = 25.4 / 72;
  while (!x.atEnd()) {
    if (x.readNext() != QXmlStreamReader::StartElement) continue;
    if (x.name() == u"page") {
      ++page;
    } else if (x.name() == u"word") {
      const auto a = x.attributes();
      const double left = a.value("xMin").toDouble() * mm, top = a.value("yMin").toDouble() * mm;
      const double right = a.value("xMax").toDouble() * mm, bottom = a.value("yMax").toDouble() * mm;
      out.push_back({page, x.readElementText(), QRectF(QPointF(left, top), QPointF(right, bottom))});
    }
  }
  return out;
}

QString database_text(db::Connection& c, const QStringList& skip) {
  QString out;
  for (const QString& table : db::table_names(c)) {
    if (skip.contains(table, Qt::CaseInsensitive)) continue;
    QStringList rows;
    db::Query q = c.run(QStringLiteral("select * from %1").arg(table));
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.columnCount(); ++i) {
        const QVariant v = q.value(i);
        bool isNumber = false;
        const double d = v.toString().toDouble(&isNumber);
        if (v.isNull()) cells << QStringLiteral("<null>");
        else if (isNumber) cells << QString::number(d, 'f', 6);
        else cells << v.toString();
      }
      rows << cells.join(QLatin1Char('|'));
    }
    std::sort(rows.begin(), rows.end());
    out += table + QLatin1Char('\n') + rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
  }
  return out;
}

int version_before(const char* column) {
  for (int i = 0; i < int(std::size(schema::kSchemaChanges)); ++i)
    if (schema::kSchemaChanges[i].column && qstrcmp(schema::kSchemaChanges[i].column, column) == 0) return i + 1;
  return 0;
}

}  // namespace test
