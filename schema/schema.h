#pragma once
// Installing the tables of an account set and of the registry, and making a new
// account set from the template file.
#include <QString>
#include <QStringList>

#include "platform/db/connection.h"

namespace schema {

// The table scripts of an account set, in the order they are installed.
QStringList account_set_scripts();
void install_account_set(db::Connection& c);
void seed_account_set(db::Connection& c);
// Creates the registry table in the maintenance database when it is missing.
void install_master(db::Connection& master);

// Writes a fresh template account set (a SQLite file) to path.
bool build_template(const QString& path, QString* error);

// Where an account set's data lives: the SQLite file or the PostgreSQL database.
QString sqlite_file(const QString& dataDir, const QString& code);
QString pg_database(const QString& code);

// Creates the account set `code` from the template file: on SQLite a copy of
// the file in dataDir, on PostgreSQL a new database on master's server with the
// template's rows copied table by table. Never overwrites an existing set.
bool create_account_set(db::Connection& master, const QString& templateFile,
                        const QString& dataDir, const QString& code, QString* error);
// Connection parameters of the account set `code` on master's server.
db::ConnectParams account_set_params(const db::ConnectParams& master, const QString& dataDir,
                                     const QString& code);

}  // namespace schema
