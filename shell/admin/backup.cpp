#include "shell/admin/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cstdio>

#include <unistd.h>

#include "platform/db/crash_point.h"
#include "platform/db/script.h"
#include "schema/schema.h"

namespace shell {

namespace {

// The tables every account set holds; a file without them is no backup.
const char* const kCoreTables[] = {"xtpz", "prindx", "czyxx"};

QStringList column_names(db::Connection& c, const QString& table) {
  db::Query q = c.run(QStringLiteral("select * from %1 where 1=0").arg(table));
  QStringList cols;
  for (int i = 0; i < q.columnCount(); ++i) cols << q.columnName(i).toLower();
  return cols;
}

QStringList shared_columns(db::Connection& a, db::Connection& b, const QString& table) {
  const QStringList theirs = column_names(b, table);
  QStringList out;
  for (const QString& col : column_names(a, table))
    if (theirs.contains(col)) out << col;
  return out;
}

QSet<QString> lower_set(const QStringList& names) {
  QSet<QString> s;
  for (const QString& n : names) s.insert(n.toLower());
  return s;
}

// Rows copied one prepared insert at a time, in the caller's transaction.
void copy_rows(db::Connection& from, db::Connection& to, const QString& table,
               const QStringList& cols) {
  const QString list = cols.join(QLatin1Char(','));
  QStringList marks;
  for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
  const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(table, list, marks.join(QLatin1Char(',')));
  db::Query src = from.run(QStringLiteral("select %1 from %2").arg(list, table));
  while (src.next()) {
    db::Query dst = to.prepare(insert);
    for (int i = 0; i < cols.size(); ++i) dst.bind(src.value(i));
    dst.exec();
  }
}

bool open_file(db::Connection& c, const QString& path, bool readOnly, QString* error) {
  db::ConnectParams p;
  p.database = path;
  p.readOnly = readOnly;
  return c.open(p, error);
}

QString unique_name(const QString& prefix) {
  return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void set_error(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

QString backup_file_name(const QString& code, const QDate& day) {
  return QStringLiteral("%1-%2-%3-%4.bak").arg(code).arg(day.year()).arg(day.month()).arg(day.day());
}

bool backup_account_set(db::Connection& set, const QString& path, QString* error) {
  const QFileInfo target(path);
  if (path.isEmpty() || !target.dir().exists()) {
    set_error(error, QStringLiteral("no such folder: %1").arg(path));
    return false;
  }
  // Beside the target, so the final rename stays on one file system.
  const QString tmp = target.dir().filePath(QStringLiteral(".") + target.fileName() +
                                            QStringLiteral(".") +
                                            QUuid::createUuid().toString(QUuid::Id128) +
                                            QStringLiteral(".tmp"));
  bool ok = false;
  try {
    if (set.engine() == db::Engine::SQLite) {
      // A consistent copy of the whole file, read in one transaction.
      set.exec(QStringLiteral("VACUUM INTO ?"), {tmp});
      db::Connection out(unique_name(QStringLiteral("backup-")));
      if (!open_file(out, tmp, false, error)) throw db::DbError(QStringLiteral("cannot open ") + tmp);
      out.execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
      out.close();
    } else {
      db::Connection out(unique_name(QStringLiteral("backup-")));
      if (!open_file(out, tmp, false, error)) throw db::DbError(QStringLiteral("cannot open ") + tmp);
      out.execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
      out.execDirect(QStringLiteral("PRAGMA synchronous=OFF"));
      {
        db::Transaction w(out);
        schema::install_account_set(out);
        const QSet<QString> have = lower_set(db::table_names(out));
        // One snapshot of the set for every table.
        db::Transaction r(set);
        set.execDirect(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        for (const QString& table : db::table_names(set)) {
          if (!have.contains(table.toLower())) continue;
          copy_rows(set, out, table, shared_columns(set, out, table));
        }
        r.commit();
        w.commit();
      }
      out.close();
    }
    ok = true;
  } catch (const db::DbError& e) {
    set_error(error, e.message());
  }
  if (ok) {
    // Flush the file before it replaces an earlier backup.
    QFile f(tmp);
    if (f.open(QIODevice::ReadWrite)) {
      ok = f.flush();
      ::fsync(f.handle());
      f.close();
    }
    db::crash_point("backup-before-rename");
    if (ok) {
      // rename() replaces an earlier backup in one step: there is never a
      // moment without a complete file at path.
      ok = ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0;
      if (!ok) set_error(error, QStringLiteral("cannot write %1").arg(path));
    }
  }
  if (!ok) QFile::remove(tmp);
  return ok;
}

bool is_account_set_backup(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  db::Connection c(unique_name(QStringLiteral("check-")));
  if (!open_file(c, path, true, nullptr)) return false;
  bool ok = true;
  try {
    for (const char* t : kCoreTables) {
      if (!c.tableExists(QString::fromLatin1(t))) {
        ok = false;
        break;
      }
      c.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t)));
    }
  } catch (const db::DbError&) {
    ok = false;
  }
  c.close();
  return ok;
}

bool restore_account_set(db::Connection& set, const QString& path, QString* error) {
  if (!is_account_set_backup(path)) {
    set_error(error, QStringLiteral("not an account-set backup: %1").arg(path));
    return false;
  }
  db::Connection bak(unique_name(QStringLiteral("restore-")));
  if (!open_file(bak, path, true, error)) return false;
  bool ok = false;
  bool attached = false;
  try {
    const QSet<QString> inBackup = lower_set(db::table_names(bak));
    if (set.engine() == db::Engine::SQLite) {
      // The backup's rows go across inside the engine: no row passes through
      // the program.
      set.exec(QStringLiteral("ATTACH DATABASE ? AS bak"), {path});
      attached = true;
    }
    db::Transaction t(set);
    for (const QString& table : db::table_names(set)) {
      if (!inBackup.contains(table.toLower())) continue;
      const QStringList cols = shared_columns(set, bak, table);
      set.exec(QStringLiteral("delete from %1").arg(table));
      if (cols.isEmpty()) continue;
      if (attached) {
        const QString list = cols.join(QLatin1Char(','));
        set.exec(QStringLiteral("insert into main.%1 (%2) select %2 from bak.%1").arg(table, list));
      } else {
        copy_rows(bak, set, table, cols);
        if (cols.contains(QStringLiteral("id"))) db::follow_id_sequence(set, table);
      }
    }
    t.commit();
    ok = true;
  } catch (const db::DbError& e) {
    set_error(error, e.message());
  }
  if (attached) {
    try {
      set.exec(QStringLiteral("DETACH DATABASE bak"));
    } catch (const db::DbError&) {
    }
  }
  bak.close();
  return ok;
}

}  // namespace shell
