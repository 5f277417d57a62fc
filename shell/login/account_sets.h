#pragma once
// Account sets: the registry `erp_ztmc` in the server's maintenance database,
// connecting to a set, creating one from the template and deleting one.
#include <QString>

#include "platform/db/connection.h"

namespace shell {

// A code as stored and used: trimmed and in upper case.
QString normalized_set_code(const QString& typed);

// A code names a file or a database, so it must be one ASCII letter followed
// by at most 19 letters or digits.
enum class CodeProblem { None, Empty, LeadingDigit, NotAllowed };
CodeProblem check_set_code(const QString& code);
// "帐套代号第一位不能用数字" or "注意：帐套代码不能用汉字  "; empty otherwise.
QString code_problem_message(CodeProblem problem);

// Where the set `code` lives on the server of the maintenance connection.
db::ConnectParams set_connect_params(db::Connection& master, const QString& code);
// Opens c on the set. False (c closed) for a code that is not valid, a set
// whose file is missing (an embedded set is never created by connecting) or a
// connection that fails. A set made by an earlier version is brought up to
// date first (schema::upgrade_account_set); false when that fails.
bool open_account_set(db::Connection& c, db::Connection& master, const QString& code,
                      QString* error = nullptr);
// c is open on the set `code`.
bool connected_to_set(db::Connection& c, db::Connection& master, const QString& code);

// Creates the registry when it is missing; false when that fails.
bool ensure_registry(db::Connection& master);
bool set_code_registered(db::Connection& master, const QString& code);
// Leftover files of an unregistered embedded set (data, -wal, -shm, -lock).
void remove_set_files(db::Connection& master, const QString& code);
// Makes the set from the template (never over an existing database) and
// registers it; the set appears under its code only complete and registered.
// The new id; 0 when the code was registered meanwhile; -1 when it failed.
int create_account_set(db::Connection& master, const QString& code, const QString& name,
                       QString* error = nullptr);
// Registers the set as 1 + the largest id, under the registry's lock. 0 when
// the code was registered meanwhile.
int register_account_set(db::Connection& master, const QString& code, const QString& name);
// Drops the set's database (PostgreSQL) or deletes its files (embedded).
// False, with nothing removed, while any connection has the set open.
bool drop_set_database(db::Connection& master, const QString& code, QString* error = nullptr);
// Removes the registry row `id` and the set together: when the set cannot be
// dropped (in use, or the drop fails) the row stays, and the other way round.
bool delete_account_set(db::Connection& master, int id, const QString& code,
                        QString* error = nullptr);

}  // namespace shell
