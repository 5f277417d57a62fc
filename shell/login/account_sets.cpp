#include "shell/login/account_sets.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

#include "platform/db/filelock.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/app_paths.h"
#include "shell/mainform.h"
#include "shell/smallforms.h"

namespace shell {
namespace {

QStringList sqliteFiles(const QString& code) {
  const QString f = schema::sqlite_file(data_dir(), code);
  return {f, f + QStringLiteral("-wal"), f + QStringLiteral("-shm"), f + QStringLiteral("-lock")};
}

}  // namespace

QString normalized_set_code(const QString& typed) { return typed.trimmed().toUpper(); }

CodeProblem check_set_code(const QString& code) {
  static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9]{0,19}$"));
  if (code.isEmpty()) return CodeProblem::Empty;
  if (re.match(code).hasMatch()) return CodeProblem::None;
  const QChar first = code.at(0);
  if (first >= QLatin1Char('0') && first <= QLatin1Char('9')) return CodeProblem::LeadingDigit;
  return CodeProblem::NotAllowed;
}

QString code_problem_message(CodeProblem problem) {
  switch (problem) {
    case CodeProblem::LeadingDigit: return QStringLiteral("帐套代号第一位不能用数字");
    case CodeProblem::NotAllowed: return QStringLiteral("注意：帐套代码不能用汉字  ");
    default: return QString();
  }
}

db::ConnectParams set_connect_params(db::Connection& master, const QString& code) {
  return schema::account_set_params(master.params(), data_dir(), code);
}

bool open_account_set(db::Connection& c, db::Connection& master, const QString& code,
                      QString* error) {
  c.close();
  if (check_set_code(code) != CodeProblem::None) {
    if (error) *error = QStringLiteral("invalid account set code");
    return false;
  }
  const db::ConnectParams p = set_connect_params(master, code);
  if (p.engine == db::Engine::SQLite && !QFileInfo::exists(p.database)) {
    if (error) *error = QStringLiteral("%1 is missing").arg(p.database);
    return false;
  }
  if (!c.open(p, error)) return false;
  // A set made by an earlier version: the wait window is up while it is
  // brought up to date (a program with windows only).
  std::unique_ptr<Tupgradewait> wait;
  try {
    schema::upgrade_account_set(c, 0, [&] {
      if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
      wait = std::make_unique<Tupgradewait>(mainform);
      show_now(wait.get());
    });
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    c.close();
    return false;
  }
  return true;
}

bool connected_to_set(db::Connection& c, db::Connection& master, const QString& code) {
  if (!c.isOpen()) return false;
  const db::ConnectParams p = set_connect_params(master, code);
  const db::ConnectParams& o = c.params();
  return o.engine == p.engine && o.database == p.database && o.host == p.host && o.port == p.port;
}

bool ensure_registry(db::Connection& master) {
  try {
    schema::install_master(master);
    return true;
  } catch (const db::DbError&) {
    return false;
  }
}

bool set_code_registered(db::Connection& master, const QString& code) {
  return db::to_int64(master.scalar(QStringLiteral("select count(*) from erp_ztmc where code = ?"),
                                    {code})) > 0;
}

void remove_set_files(db::Connection& master, const QString& code) {
  if (master.engine() != db::Engine::SQLite || check_set_code(code) != CodeProblem::None) return;
  for (const QString& f : sqliteFiles(code)) QFile::remove(f);
}

int create_account_set(db::Connection& master, const QString& code, const QString& name,
                       QString* error) {
  if (check_set_code(code) != CodeProblem::None) return -1;
  int id = -1;
  const bool made = schema::create_account_set(
      master, template_file(), data_dir(), code, error, [&](db::Connection& m) {
        id = register_account_set(m, code, name);
        return id > 0;
      });
  if (made) return id;
  return id == 0 ? 0 : -1;
}

int register_account_set(db::Connection& master, const QString& code, const QString& name) {
  db::Transaction t(master);
  master.lockTable(QStringLiteral("erp_ztmc"));
  if (set_code_registered(master, code)) return 0;
  const int id =
      int(db::to_int64(master.scalar(QStringLiteral("select max(id) as dd  from erp_ztmc ")))) + 1;
  master.exec(QStringLiteral("insert into erp_ztmc (id,code,ztmc) values (?,?,?)"), {id, code, name});
  t.commit();
  return id;
}

namespace {

// The files of an embedded set, removed while the set is held so that no
// program opens it meanwhile. The data file goes first: without it the set
// is gone, whatever becomes of its journal files.
bool remove_held_files(const QString& code, QString* error) {
  const QStringList files = sqliteFiles(code);
  if (!QFileInfo::exists(files.first())) {
    for (const QString& f : files) QFile::remove(f);
    return true;
  }
  db::ExclusiveFile held(files.first());
  if (!held.held()) {
    if (error) *error = QStringLiteral("%1 is in use").arg(files.first());
    return false;
  }
  if (!QFile::remove(files.first())) {
    if (error) *error = QStringLiteral("cannot delete %1").arg(files.first());
    return false;
  }
  for (const QString& f : files.mid(1)) QFile::remove(f);
  return true;
}

}  // namespace

bool drop_set_database(db::Connection& master, const QString& code, QString* error) {
  if (check_set_code(code) != CodeProblem::None) {
    if (error) *error = QStringLiteral("invalid account set code");
    return false;
  }
  if (master.engine() == db::Engine::SQLite) return remove_held_files(code, error);
  // A connection of its own: the drop cannot run inside the registry's
  // transaction. The server refuses while anyone is connected to the set.
  db::Connection drop(QStringLiteral("drop-account-set"));
  if (!drop.open(master.params(), error)) return false;
  try {
    // The server itself waits five seconds for the others to leave before it
    // refuses; a set a user is on is refused at once. One who comes in
    // between still gets the server's refusal. The server's own workers
    // (autovacuum on a set just filled) are not users: the drop stops them.
    const QString dbName = schema::pg_database(code);
    if (db::to_int64(drop.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = ? "
                                                "and backend_type = 'client backend'"),
                                 {dbName})) > 0) {
      if (error) *error = QStringLiteral("database %1 is being accessed by other users").arg(dbName);
      return false;
    }
    // The name passed the code check above: letters and digits only.
    drop.execDirect(QStringLiteral("DROP DATABASE %1").arg(schema::pg_identifier(schema::pg_database(code))));
    return true;
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return false;
  }
}

bool delete_account_set(db::Connection& master, int id, const QString& code, QString* error) {
  try {
    db::Transaction t(master);
    master.exec(QStringLiteral("delete from erp_ztmc where id = ?"), {id});
    if (!drop_set_database(master, code, error)) return false;  // the row stays
    t.commit();
    return true;
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return false;
  }
}

}  // namespace shell
