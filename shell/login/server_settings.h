#pragma once
// Section `servers` of the settings file beside the program, and the
// connection to the server's maintenance database made from the server page.
#include <QString>

#include "platform/db/connection.h"

namespace shell {

struct ServerSettings {
  QString name;      // machine name or address; "#local#" stands for this computer
  QString user;
  QString password;  // only a value left in the file earlier; never written
  bool windowsMode = true;
  QString provider;  // "SQLite" (also when missing) or "PostgreSQL"
};

// The file's values with the defaults for missing keys ("#local#", "sa", empty,
// Windows mode, no provider).
ServerSettings read_server_settings();
// After a successful connection: server, user, mode (1 or 0) and the engine
// chosen (`Provider`). A password found in the file is removed.
bool write_server_settings(const QString& name, const QString& user, bool windowsMode,
                           const QString& provider);

QString computer_name();
// The login name of the operating-system user running the program.
QString os_user_name();

// The maintenance database for the fields of the server page. Embedded engine
// (no provider): data/master.db beside the program, the other fields unused.
// PostgreSQL: database `postgres` at the host ("host:port" allowed); in Windows
// mode the operating-system login with no password, over the local socket when
// the server names this computer; otherwise the typed user and password.
// False when the provider names no engine of this system.
bool master_connect_params(const QString& provider, const QString& server, const QString& user,
                           const QString& password, bool windowsMode, db::ConnectParams* out);

// What `conn_base` shows of a connection: engine, server and user, never a password.
QString describe_connection(const db::ConnectParams& p);

}  // namespace shell
