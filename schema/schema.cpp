#include "schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include "platform/db/script.h"

namespace schema {
namespace {

QString readResource(const QString& name) {
  QFile f(QStringLiteral(":/schema/") + name);
  if (!f.open(QIODevice::ReadOnly)) throw db::DbError(QStringLiteral("missing script %1").arg(name));
  return QString::fromUtf8(f.readAll());
}

QStringList scriptsMatching(bool seeds) {
  QStringList names = QDir(QStringLiteral(":/schema")).entryList(QDir::Files, QDir::Name);
  QStringList out;
  // The shell's tables first: later scripts may rely on them.
  for (const QString& n : names) {
    if (!n.endsWith(QLatin1String(".sql")) || n == QLatin1String("master.sql")) continue;
    if (n.startsWith(QLatin1String("seed")) != seeds) continue;
    if (n == QLatin1String("shell.sql") || n == QLatin1String("seed.sql")) out.prepend(n);
    else out << n;
  }
  return out;
}

bool safeIdentifier(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[a-z][a-z0-9_]{0,62}$"));
  return re.match(s).hasMatch();
}

}  // namespace

QStringList account_set_scripts() { return scriptsMatching(false); }

void install_account_set(db::Connection& c) {
  for (const QString& n : account_set_scripts()) db::run_script(c, readResource(n));
}

void seed_account_set(db::Connection& c) {
  for (const QString& n : scriptsMatching(true)) db::run_script(c, readResource(n));
}

void install_master(db::Connection& master) {
  if (!master.tableExists(QStringLiteral("erp_ztmc")))
    db::run_script(master, readResource(QStringLiteral("master.sql")));
}

bool build_template(const QString& path, QString* error) {
  const QString tmp = path + QStringLiteral(".tmp");
  QFile::remove(tmp);
  {
    db::Connection c(QStringLiteral("template-") + QUuid::createUuid().toString());
    db::ConnectParams p;
    p.database = tmp;
    if (!c.open(p, error)) return false;
    try {
      // The template is a single file: no write-ahead log beside it.
      c.execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
      db::Transaction t(c);
      install_account_set(c);
      seed_account_set(c);
      t.commit();
    } catch (const db::DbError& e) {
      if (error) *error = e.message() + QStringLiteral(": ") + e.sql();
      c.close();
      QFile::remove(tmp);
      return false;
    }
    c.close();
  }
  QFile::remove(path);
  if (!QFile::rename(tmp, path)) {
    if (error) *error = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  return true;
}

QString sqlite_file(const QString& dataDir, const QString& code) {
  return QDir(dataDir).filePath(code + QStringLiteral(".db"));
}

QString pg_database(const QString& code) { return code.toLower(); }

db::ConnectParams account_set_params(const db::ConnectParams& master, const QString& dataDir,
                                     const QString& code) {
  db::ConnectParams p = master;
  p.database = master.engine == db::Engine::SQLite ? sqlite_file(dataDir, code) : pg_database(code);
  return p;
}

bool create_account_set(db::Connection& master, const QString& templateFile,
                        const QString& dataDir, const QString& code, QString* error) {
  if (!QFileInfo::exists(templateFile)) {
    if (error) *error = QStringLiteral("template %1 is missing").arg(templateFile);
    return false;
  }
  if (master.engine() == db::Engine::SQLite) {
    const QString target = sqlite_file(dataDir, code);
    if (QFileInfo::exists(target)) {
      if (error) *error = QStringLiteral("%1 exists").arg(target);
      return false;
    }
    QDir().mkpath(dataDir);
    const QString tmp = target + QStringLiteral(".new");
    QFile::remove(tmp);
    if (!QFile::copy(templateFile, tmp) || !QFile::rename(tmp, target)) {
      QFile::remove(tmp);
      if (error) *error = QStringLiteral("cannot write %1").arg(target);
      return false;
    }
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                 QFile::WriteGroup);
    return true;
  }

  const QString dbName = pg_database(code);
  if (!safeIdentifier(dbName)) {
    if (error) *error = QStringLiteral("invalid database name %1").arg(dbName);
    return false;
  }
  try {
    // CREATE DATABASE fails when the name is taken: an existing database is
    // never touched.
    master.execDirect(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(dbName));
  } catch (const db::DbError& e) {
    if (error) *error = e.message();
    return false;
  }
  bool ok = false;
  {
    db::Connection target(QStringLiteral("newset-") + QUuid::createUuid().toString());
    db::Connection tmpl(QStringLiteral("tmpl-") + QUuid::createUuid().toString());
    db::ConnectParams tp;
    tp.database = templateFile;
    tp.readOnly = true;
    if (target.open(account_set_params(master.params(), dataDir, code), error) &&
        tmpl.open(tp, error)) {
      try {
        db::Transaction t(target);
        install_account_set(target);
        for (const QString& table : db::table_names(tmpl)) db::copy_table(tmpl, target, table);
        t.commit();
        ok = true;
      } catch (const db::DbError& e) {
        if (error) *error = e.message();
      }
    }
    target.close();
    tmpl.close();
  }
  if (!ok) {
    try {
      master.execDirect(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(dbName));
    } catch (const db::DbError&) {
    }
  }
  return ok;
}

}  // namespace schema
