#pragma once
// Backing up an account set into a file and restoring it from one. A backup is
// a SQLite database on both engines, so it moves between them.
#include <QDate>
#include <QString>

#include "platform/db/connection.h"

namespace shell {

// "CODE-Y-M-D.bak", the numbers without leading zeros.
QString backup_file_name(const QString& code, const QDate& day);

// Writes every table of the set into a new file at path, with the version of
// its tables. The file is written under a temporary name and renamed over path
// only when complete, so a failure (or the process dying) leaves an earlier
// backup at path as it was; what a backup that died left in the folder goes
// when the next one there starts. On a failure `cause` tells what the
// engine or the system named (a full disk, the server gone), else Other.
bool backup_account_set(db::Connection& set, const QString& path, QString* error = nullptr,
                        db::DbCause* cause = nullptr);

// True when path opens as a database holding the tables of an account set.
bool is_account_set_backup(const QString& path);

// Replaces the rows of every table of the set with the backup's, in one
// transaction, and recounts the warehouses' running totals. Before anything
// changes it refuses, with the reason in the user's words in `error`, a file
// that is no backup, is damaged or incomplete, holds text in number columns or
// no settings row or operator, or comes from a newer version; and a set any
// other program has open. A backup of an older version is brought up to date
// by the set's own upgrade steps. On SQLite the set's connection is closed
// meanwhile and opened again afterwards.
bool restore_account_set(db::Connection& set, const QString& path, QString* error = nullptr);

}  // namespace shell
