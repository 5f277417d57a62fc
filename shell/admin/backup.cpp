#include "shell/admin/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "platform/db/crash_point.h"
#include "platform/db/lock_order.h"
#include "platform/db/script.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "shell/engine/posting.h"
#include "shell/guard.h"

namespace shell {

namespace {

// The one-row table in which a backup file records the version of the tables
// it was made from (schema::kAccountSetVersion). A file without it was written
// before backups recorded their version: version 0.
const QString kVersionTable = QStringLiteral("backup_schema");

// Why a restore was refused, in the user's words.
const QString kNotABackup = QStringLiteral("所选文件不是帐套备份文件。");
const QString kDamaged = QStringLiteral("备份文件已损坏。");
const QString kNewer = QStringLiteral("备份文件来自较新版本的程序，不能在这里恢复。");
const QString kInUse = QStringLiteral("帐套正在被其他程序使用，请先在其他工作站上退出本软件。");
const QString kNotWritten = QStringLiteral("备份文件的数据不能写入帐套，帐套没有改变。");
const QString kNoSettings = QStringLiteral("备份文件中没有系统设置或操作员。");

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

// Rows copied in the caller's transaction.
void copy_rows(db::Connection& from, db::Connection& to, const QString& table,
               const QStringList& cols) {
  db::Query src = from.run(QStringLiteral("select %1 from %2").arg(cols.join(QLatin1Char(',')), table));
  to.load(table, cols, src);
}

// A file written here is held alone while open (nobody else has any business
// with it), which also spares it the writers' lock file beside it.
bool open_file(db::Connection& c, const QString& path, bool readOnly, QString* error) {
  db::ConnectParams p;
  p.database = path;
  p.readOnly = readOnly;
  p.exclusive = !readOnly;
  return c.open(p, error);
}

QString unique_name(const QString& prefix) {
  return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void set_error(QString* error, const QString& text) {
  if (error) *error = text;
}

// ------------------------------------------------------------ temporary files

// A backup is written to "." + the target's name + "." + 32 hex digits +
// ".tmp" beside the target. While it is written the backup holds a lock on one
// byte of it far beyond any data: a lock of the open file (not of the process),
// which SQLite's own locks on the file and their release leave alone, and
// which the system drops when the process dies. A temporary file of this
// naming nobody holds was left by a backup that died.
const QRegularExpression& temporary_name() {
  static const QRegularExpression re(QStringLiteral("^\\..+\\.[0-9a-f]{32}\\.tmp$"));
  return re;
}
constexpr off_t kClaimByte = off_t(1) << 40;

class Claim {
 public:
  // Opens the file (creating it when asked, never over an existing one) and
  // takes its lock; held() is false when either fails.
  Claim(const QString& path, bool create) {
    fd_ = ::open(QFile::encodeName(path).constData(),
                 O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0), 0600);
    if (fd_ < 0) return;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kClaimByte;
    fl.l_len = 1;
    if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Claim() {
    if (fd_ >= 0) ::close(fd_);
  }
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

void clear_leftover_temporaries(const QDir& dir) {
  const QStringList names =
      dir.entryList(QStringList{QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (!temporary_name().match(name).hasMatch()) continue;
    const QString path = dir.filePath(name);
    Claim c(path, false);
    if (c.held()) QFile::remove(path);
  }
}

// ------------------------------------------------------------------ restoring

// The tables of the current version, with the columns that hold numbers.
struct TableShape {
  QString name;
  QStringList columns;  // lower case
  QStringList numbers;
};

QList<TableShape> current_tables() {
  db::Connection mem(unique_name(QStringLiteral("shape-")));
  db::ConnectParams p;
  p.database = QStringLiteral(":memory:");
  if (!mem.open(p)) throw db::DbError(QStringLiteral("cannot open a database in memory"));
  schema::install_account_set(mem);
  static const QRegularExpression number(QStringLiteral("int|float|double|real|numeric|decimal"));
  QList<TableShape> out;
  for (const QString& table : db::table_names(mem)) {
    TableShape t;
    t.name = table;
    db::Query q = mem.run(QStringLiteral("select name, type from pragma_table_info(?)"), {table});
    while (q.next()) {
      const QString col = q.value(0).toString().toLower();
      t.columns << col;
      if (number.match(q.value(1).toString().toLower()).hasMatch()) t.numbers << col;
    }
    out << t;
  }
  return out;
}

// The version a backup file records: -1 when the record is damaged.
int backup_version(db::Connection& bak) {
  if (db::to_int64(bak.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and "
                                             "lower(name)=?"),
                              {kVersionTable})) == 0)
    return 0;
  db::Query q = bak.run(QStringLiteral("select version, typeof(version) from %1").arg(kVersionTable));
  if (!q.next() || q.value(1).toString() != QLatin1String("integer")) return -1;
  const qint64 v = db::to_int64(q.value(0));
  if (q.next() || v < 0) return -1;
  return int(v);
}

// Every table of the current version is in the file as a table (not a view)
// with all its columns, numbers in its number columns, and settings and an
// operator are there. Empty when so, else why not.
QString check_backup(db::Connection& bak, const QList<TableShape>& tables) {
  QSet<QString> real;
  {
    db::Query q = bak.run(QStringLiteral("select lower(name) from sqlite_master where type='table'"));
    while (q.next()) real.insert(q.value(0).toString());
  }
  for (const TableShape& t : tables) {
    if (!real.contains(t.name.toLower()))
      return QStringLiteral("备份文件不完整：缺少数据表 %1。").arg(t.name);
    QSet<QString> have;
    db::Query q = bak.run(QStringLiteral("select lower(name) from pragma_table_info(?)"), {t.name});
    while (q.next()) have.insert(q.value(0).toString());
    for (const QString& col : t.columns)
      if (!have.contains(col)) return QStringLiteral("备份文件不完整：数据表 %1 缺少列 %2。").arg(t.name, col);
    if (t.numbers.isEmpty()) continue;
    // Numbers sort before text and text before blobs, and '' stays text
    // beside a number column: only text or a blob is >= ''.
    QStringList bad;
    for (const QString& col : t.numbers) bad << QStringLiteral("%1>=''").arg(col);
    if (bak.run(QStringLiteral("select 1 from %1 where %2 limit 1").arg(t.name, bad.join(QStringLiteral(" or "))))
            .next())
      return QStringLiteral("备份文件中数据表 %1 的数字列里有不是数字的值。").arg(t.name);
  }
  if (!bak.run(QStringLiteral("select 1 from xtpz limit 1")).next() ||
      !bak.run(QStringLiteral("select 1 from czyxx limit 1")).next())
    return kNoSettings;
  return {};
}

// Thrown when another session turns out to be on the set.
struct SetInUse {};

// Other sessions on the set's database (PostgreSQL).
bool others_connected(db::Connection& set) {
  return db::to_int64(set.scalar(QStringLiteral(
             "select count(*) from pg_stat_activity where datname=current_database() and "
             "pid<>pg_backend_pid() and backend_type='client backend'"))) > 0;
}

// Whether the table has the same columns, in the same order, in the set and
// in the attached file. The schema is the function's second argument: a
// prefix (bak.pragma_table_info) is not read as one, and every table would
// seem to be the set's own.
bool same_columns(db::Connection& set, const QString& table) {
  const auto names = [&](const QString& schema) {
    QStringList out;
    db::Query q = set.run(QStringLiteral("select lower(name) from pragma_table_info(?, ?) order by cid"), {table, schema});
    while (q.next()) out << q.value(0).toString();
    return out;
  };
  return names(QStringLiteral("main")) == names(QStringLiteral("bak"));
}

// Replaces the rows of every table with the file's, in one transaction, and
// recounts what the rows imply.
void replace_rows(db::Connection& set, db::Connection& bak, const QString& bakPath,
                  const QList<TableShape>& tables) {
  const bool pg = set.engine() == db::Engine::PostgreSQL;
  if (!pg) set.exec(QStringLiteral("ATTACH DATABASE ? AS bak"), {bakPath});
  try {
    db::Transaction t(set);
    QStringList names;
    for (const TableShape& s : tables) names << s.name;
    // SQLite: the transaction holds the file, every table of it, against
    // every other workstation; the locks only tell the write check so.
    if (!pg) db::lock_tables(set, names);
    if (pg) {
      // Held to the end: no session that connects meanwhile reads a table
      // before the new rows are all in.
      set.execDirect(QStringLiteral("SET LOCAL lock_timeout = '10s'"));
      set.execDirect(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(names.join(QLatin1Char(','))));
      if (others_connected(set)) throw SetInUse();
      set.execDirect(QStringLiteral("TRUNCATE TABLE %1").arg(names.join(QLatin1Char(','))));
    }
    // SQLite copies a table's records and index entries as they are only
    // into a table without triggers: they come back once the lines are in.
    if (!pg) schema::drop_cost_amount_triggers(set);
    for (const TableShape& s : tables) {
      const QString list = s.columns.join(QLatin1Char(','));
      if (pg) {
        copy_rows(bak, set, s.name, s.columns);
        if (s.columns.contains(QStringLiteral("id"))) db::follow_id_sequence(set, s.name);
      } else {
        set.exec(QStringLiteral("delete from main.%1").arg(s.name));
        // With the same columns in the same order the engine copies the
        // file's records and index entries as they are, without building
        // the indexes row by row; otherwise the columns are matched by name.
        if (same_columns(set, s.name))
          set.exec(QStringLiteral("insert into main.%1 select * from bak.%1").arg(s.name));
        else
          set.exec(QStringLiteral("insert into main.%1 (%2) select %2 from bak.%1").arg(s.name, list));
      }
    }
    // Each line's cost amount from its quantity and cost, whatever the file
    // holds (a line an older program wrote without it).
    schema::keep_cost_amounts(set);
    recount_warehouse_stock(set);
    t.commit();
  } catch (...) {
    if (!pg) set.execDirect(QStringLiteral("DETACH DATABASE bak"));
    throw;
  }
  if (!pg) set.execDirect(QStringLiteral("DETACH DATABASE bak"));
}

// The restore proper once the file is known to be a backup of `version`;
// empty when done, else why not.
QString restore_checked(db::Connection& set, const QString& path, int version) {
  // An older backup is brought up to date on a copy, by the set's own steps.
  QTemporaryDir scratch;
  QString source = path;
  if (version < schema::kAccountSetVersion) {
    source = scratch.filePath(QStringLiteral("upgrade.db"));
    if (!scratch.isValid() || !QFile::copy(path, source)) return kNotWritten;
    QFile(source).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db::Connection up(unique_name(QStringLiteral("upgrade-")));
    if (!open_file(up, source, false, nullptr)) return kDamaged;
    try {
      // Step by step, each in its own transaction as at a sign-in: one
      // transaction around them all would ask for table locks against the
      // program's order. The copy is thrown away on any failure.
      schema::upgrade_account_set(up, version);
      up.execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (const db::DbError& e) {
      // A copy the disk had no room for is not a damaged file.
      return e.cause() == db::DbCause::Other ? kDamaged : e.message();
    }
  }
  db::Connection bak(unique_name(QStringLiteral("restore-")));
  if (!open_file(bak, source, true, nullptr)) return kNotABackup;
  QList<TableShape> tables;
  try {
    tables = current_tables();
    const QString why = check_backup(bak, tables);
    if (!why.isEmpty()) return why;
  } catch (const db::DbError&) {
    return kDamaged;
  }

  if (set.engine() == db::Engine::PostgreSQL) {
    try {
      if (others_connected(set)) return kInUse;
      replace_rows(set, bak, source, tables);
      return {};
    } catch (const SetInUse&) {
      return kInUse;
    } catch (const db::DbError& e) {
      return with_cause(kNotWritten, e);
    }
  }
  // The embedded set is restored on a connection that holds the file alone:
  // the set's own one goes meanwhile, and any other (of another program or
  // workstation) refuses the restore.
  bak.close();  // read across inside the engine
  const db::ConnectParams params = set.params();
  set.close();
  QString why;
  {
    db::ConnectParams alone = params;
    alone.exclusive = true;
    db::Connection held(unique_name(QStringLiteral("restore-set-")));
    if (!held.open(alone, nullptr)) {
      why = kInUse;
    } else {
      try {
        replace_rows(held, bak, source, tables);
      } catch (const db::DbError& e) {
        why = with_cause(kNotWritten, e);
      }
    }
  }
  set.open(params);
  return why;
}

}  // namespace

QString backup_file_name(const QString& code, const QDate& day) {
  return QStringLiteral("%1-%2-%3-%4.bak").arg(code).arg(day.year()).arg(day.month()).arg(day.day());
}

bool backup_account_set(db::Connection& set, const QString& path, QString* error, db::DbCause* cause) {
  if (cause) *cause = db::DbCause::Other;
  const auto system_failed = [&](const QString& text) {
    if (cause) *cause = db::errno_cause(errno);
    set_error(error, text);
  };
  const QFileInfo target(path);
  if (path.isEmpty() || !target.dir().exists()) {
    set_error(error, QStringLiteral("no such folder: %1").arg(path));
    return false;
  }
  clear_leftover_temporaries(target.dir());
  // Beside the target, so the final rename stays on one file system.
  const QString tmp = target.dir().filePath(QStringLiteral(".") + target.fileName() +
                                            QStringLiteral(".") +
                                            QUuid::createUuid().toString(QUuid::Id128) +
                                            QStringLiteral(".tmp"));
  // Created empty, as VACUUM INTO wants it, and held until it is renamed.
  Claim claim(tmp, true);
  if (!claim.held()) {
    system_failed(QStringLiteral("cannot write %1").arg(tmp));
    return false;
  }
  bool ok = false;
  try {
    db::Connection out(unique_name(QStringLiteral("backup-")));
    if (set.engine() == db::Engine::SQLite) {
      // A consistent copy of the whole file, read in one transaction.
      set.exec(QStringLiteral("VACUUM INTO ?"), {tmp});
      if (!open_file(out, tmp, false, error)) throw db::DbError(QStringLiteral("cannot open ") + tmp);
      out.execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } else {
      if (!open_file(out, tmp, false, error)) throw db::DbError(QStringLiteral("cannot open ") + tmp);
      out.execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
      out.execDirect(QStringLiteral("PRAGMA synchronous=OFF"));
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
    {
      db::Transaction v(out);
      out.execDirect(QStringLiteral("create table %1 (version integer not null)").arg(kVersionTable));
      out.exec(QStringLiteral("insert into %1 (version) values (?)").arg(kVersionTable),
               {schema::kAccountSetVersion});
      v.commit();
    }
    out.close();
    ok = true;
  } catch (const db::DbError& e) {
    if (cause) *cause = e.cause();
    set_error(error, e.message());
  }
  if (ok) {
    // Flush the file before it replaces an earlier backup: a disk that
    // fills up may refuse the pages only now.
    QFile f(tmp);
    if (f.open(QIODevice::ReadWrite)) {
      ok = f.flush() && ::fsync(f.handle()) == 0;
      if (!ok) system_failed(QStringLiteral("cannot write %1").arg(tmp));
      f.close();
    }
    db::crash_point("backup-before-rename");
    if (ok) {
      // rename() replaces an earlier backup in one step: there is never a
      // moment without a complete file at path.
      ok = ::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0;
      if (!ok) system_failed(QStringLiteral("cannot write %1").arg(path));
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
    for (const char* t : {"xtpz", "prindx", "czyxx"}) {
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
    set_error(error, kNotABackup);
    return false;
  }
  int version = -1;
  {
    db::Connection bak(unique_name(QStringLiteral("version-")));
    if (!open_file(bak, path, true, nullptr)) {
      set_error(error, kNotABackup);
      return false;
    }
    try {
      version = backup_version(bak);
    } catch (const db::DbError&) {
    }
  }
  if (version < 0) {
    set_error(error, kDamaged);
    return false;
  }
  if (version > schema::kAccountSetVersion) {
    set_error(error, kNewer);
    return false;
  }
  const QString why = restore_checked(set, path, version);
  set_error(error, why);
  return why.isEmpty();
}

}  // namespace shell
