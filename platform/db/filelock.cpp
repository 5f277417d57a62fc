#include "platform/db/filelock.h"

#include <sqlite3.h>

namespace db {

ExclusiveFile::ExclusiveFile(const QString& path) {
  sqlite3* h = nullptr;
  // Never creates the file.
  if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(h);
    return;
  }
  sqlite3_busy_timeout(h, 0);
  // In exclusive locking mode the first transaction takes the file's
  // exclusive lock and keeps it until the connection closes; every other
  // connection holds a shared lock while it has the file open, so this fails
  // at once when the file is in use.
  if (sqlite3_exec(h, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    sqlite3_close(h);
    return;
  }
  handle_ = h;
}

ExclusiveFile::~ExclusiveFile() { release(); }

void ExclusiveFile::release() {
  if (handle_) sqlite3_close(static_cast<sqlite3*>(handle_));
  handle_ = nullptr;
}

}  // namespace db
