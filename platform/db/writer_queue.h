#pragma once
// Write turns on one SQLite file, shared by every process that writes it.
//
// SQLite's own busy handler lets a waiting writer sleep and retry, so a
// process that writes again at once keeps winning and others starve. Here each
// writer draws a ticket from a lock file beside the database and holds a lock
// on its own ticket byte until its transaction ends; it may write once no
// lower ticket byte is locked. The kernel drops the locks of a process that
// dies, so a crashed writer never blocks the others.
#include <QString>

namespace db::detail {

class WriterQueue {
 public:
  // file: the SQLite database; the queue lives in file + "-lock".
  explicit WriterQueue(const QString& file);
  ~WriterQueue();
  WriterQueue(const WriterQueue&) = delete;
  WriterQueue& operator=(const WriterQueue&) = delete;

  // Waits for this writer's turn; throws DbError when it has not come within
  // timeoutMs. Without a usable lock file it returns at once (SQLite's own
  // locking still applies).
  void acquire(int timeoutMs);
  void release();
  bool held() const { return ticket_ >= 0; }

  static QString lock_file(const QString& file);

 private:
  bool openFile();
  QString path_;
  QString database_;
  int fd_ = -1;
  bool unusable_ = false;
  long long ticket_ = -1;
};

}  // namespace db::detail
