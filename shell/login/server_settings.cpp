/*
 * Moves the login settings between the settings file and the form a connection needs. Reading
 * fills in defaults for missing entries, writing leaves the password out, and
 * master_connect_params turns provider, server and login into parameters for SQLite or PostgreSQL.
 * A port of 0 means none was given.
 */
#include "shell/login/server_settings.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include "shell/app_paths.h"
#include "shell/login/inifile.h"

namespace shell {
namespace {

const QString kSection = QStringLiteral("servers");

bool isLocalName(const QString& host) {
  static const QStringList aliases = {QString(), QStringLiteral("."), QStringLiteral("(local)"),
                                      QStringLiteral("localhost"), QStringLiteral("#local#")};
  for (const QString& a : aliases)
    if (host.compare(a, Qt::CaseInsensitive) == 0) return true;
  // The computer's own host name counts as local too, so typing it gives the same connection as an
  // alias.
  return host.compare(computer_name(), Qt::CaseInsensitive) == 0;
}

// "host", "host:port" or "[v6 address]:port".
void splitHostPort(const QString& server, QString* host, int* port) {
  QString s = server.trimmed();
  *port = 0;
  if (s.startsWith(QLatin1Char('['))) {
    const int close = s.indexOf(QLatin1Char(']'));
    if (close > 0) {
      *host = s.mid(1, close - 1);
      const QString rest = s.mid(close + 1);
      if (rest.startsWith(QLatin1Char(':'))) *port = rest.mid(1).toInt();
      return;
    }
  }
  const int colon = s.lastIndexOf(QLatin1Char(':'));
  // Only a single colon can introduce a port. Several mean a bare v6 address, which is kept whole
  // as the host.
  if (colon > 0 && s.indexOf(QLatin1Char(':')) == colon) {
    bool ok = false;
    const int p = s.mid(colon + 1).toInt(&ok);
    // "db1:5433" gives host db1 and port 5433; in "db1:70000" the number is out of range, so the
    // whole text stays the host.
    if (ok && p > 0 && p < 65536) {
      *host = s.left(colon);
      *port = p;
      return;
    }
  }
  *host = s;
}

}  // namespace

ServerSettings read_server_settings() {
  const IniFile ini(settings_file());
  ServerSettings s;
  s.name = ini.value(kSection, QStringLiteral("name"));
  // The test is for null, which value() returns for a missing entry, so only a missing name gets
  // the default.
  if (s.name.isNull()) s.name = QStringLiteral("#local#");
  s.user = ini.value(kSection, QStringLiteral("user"));
  if (s.user.isNull()) s.user = QStringLiteral("sa");
  s.password = ini.value(kSection, QStringLiteral("mm"));
  const QString fs = ini.value(kSection, QStringLiteral("fs"));
  // A missing fs means the operating-system login; a value other than 1 or true turns it off.
  s.windowsMode = fs.isNull() || fs == QLatin1String("1") ||
                  fs.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  s.provider = ini.value(kSection, QStringLiteral("Provider"));
  return s;
}

bool write_server_settings(const QString& name, const QString& user, bool windowsMode,
                           const QString& provider) {
  // The file is loaded first because save() writes it whole: entries not set here would otherwise
  // be lost.
  IniFile ini(settings_file());
  ini.setValue(kSection, QStringLiteral("Provider"), provider);
  ini.setValue(kSection, QStringLiteral("name"), name);
  ini.setValue(kSection, QStringLiteral("user"), user);
  ini.setValue(kSection, QStringLiteral("fs"), windowsMode ? QStringLiteral("1") : QStringLiteral("0"));
  // The password stays in memory only.
  ini.remove(kSection, QStringLiteral("mm"));
  return ini.save();
}

QString computer_name() { return QSysInfo::machineHostName(); }

QString os_user_name() {
  // The effective user is what peer authentication compares with the login name; the environment
  // is asked only when that user has no passwd entry.
  if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

bool master_connect_params(const QString& provider, const QString& server, const QString& user,
                           const QString& password, bool windowsMode, db::ConnectParams* out) {
  const QString p = provider.trimmed();
  db::ConnectParams c;
  // An empty provider means SQLite, where server, user and password play no part.
  if (p.isEmpty() || p.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
    c.engine = db::Engine::SQLite;
    c.database = data_dir() + QStringLiteral("/master.db");
    *out = c;
    return true;
  }
  // An unknown provider is refused with out left untouched.
  if (p.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) != 0) return false;
  c.engine = db::Engine::PostgreSQL;
  c.database = QStringLiteral("postgres");
  // The port has to be split off before the local test: "localhost:5433" matches no alias, but its
  // host part does, and the port survives when the host is cleared.
  splitHostPort(server, &c.host, &c.port);
  if (windowsMode) {
    // The operating-system login: peer authentication over the local socket
    // for this computer, Kerberos (GSSAPI) for another host; no password.
    if (isLocalName(c.host)) c.host.clear();
    c.user = os_user_name();
  } else {
    c.user = user;
    c.password = password;
  }
  *out = c;
  return true;
}

// Describes the connection without its password. An empty host, as the local operating-system
// login leaves it, is shown as "(local)".
QString describe_connection(const db::ConnectParams& p) {
  if (p.engine == db::Engine::SQLite)
    return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=").arg(data_dir());
  QString server = p.host.isEmpty() ? QStringLiteral("(local)") : p.host;
  if (p.port > 0) server += QStringLiteral(":%1").arg(p.port);
  return QStringLiteral("Provider=PostgreSQL;User ID=%1;Data Source=%2;Initial Catalog=")
      .arg(p.user, server);
}

}  // namespace shell
