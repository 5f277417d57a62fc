#pragma once
// An embedded database file held for one's own use, as a server refuses to
// drop a database while anyone is connected to it.
#include <QString>

namespace db {

class ExclusiveFile {
 public:
  // Takes the file at once or not at all: held() is false when the file is
  // missing, is no database, or any connection (of this program or another)
  // has it open. While held, no other connection can read or write it.
  explicit ExclusiveFile(const QString& path);
  ~ExclusiveFile();
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;
  bool held() const { return handle_ != nullptr; }
  // Lets the file go (before its files are removed, or to give it back).
  void release();

 private:
  void* handle_ = nullptr;  // sqlite3*
};

}  // namespace db
