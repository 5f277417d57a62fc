/*
 * Derives the program's data, backup, temporary and settings paths from one base folder: app_path
 * when it is filled, otherwise the folder program_folder() finds. They are plain strings; nothing
 * here creates a folder.
 */
#include "shell/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "shell/shared_state.h"

namespace shell {

QString program_folder() {
  const QString home = qEnvironmentVariable("TALLYRA_HOME");
  QString dir = home.isEmpty() ? QCoreApplication::applicationDirPath() : home;
  // A relative TALLYRA_HOME is resolved against the current working directory.
  dir = QDir::cleanPath(QDir(dir).absolutePath());
  return dir;
}

static QString base() { return app_path.isEmpty() ? program_folder() : app_path; }

QString data_dir() { return base() + QStringLiteral("/data"); }
QString template_file() { return data_dir() + QStringLiteral("/erpdata"); }
QString backup_dir() { return base() + QStringLiteral("/bak"); }
QString temp_dir() { return base() + QStringLiteral("/temp"); }
QString settings_file() { return base() + QStringLiteral("/vendrik.ini"); }

}  // namespace shell
