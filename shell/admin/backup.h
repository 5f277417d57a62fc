#pragma once
// Backing up an account set into a file and restoring it from one. A backup is
// a SQLite database on both engines, so it moves between them.
#include <QDate>
#include <QString>

#include "platform/db/connection.h"

namespace shell {

// "CODE-Y-M-D.bak", the numbers without leading zeros.
QString backup_file_name(const QString& code, const QDate& day);

// Writes every table of the set into a new file at path. The file is written
// under a temporary name and renamed over path only when complete, so a failure
// (or the process dying) leaves an earlier backup at path as it was.
bool backup_account_set(db::Connection& set, const QString& path, QString* error = nullptr);

// True when path opens as a database holding the tables of an account set.
bool is_account_set_backup(const QString& path);

// Replaces the rows of every table of the set that the backup holds with the
// backup's rows, in one transaction: on any failure the set stays as it was.
// Columns are matched by name; tables the backup lacks are left alone.
bool restore_account_set(db::Connection& set, const QString& path, QString* error = nullptr);

}  // namespace shell
