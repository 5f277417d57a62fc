#include "platform/db/writer_queue.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>

#include "platform/db/error.h"

namespace db::detail {
namespace {

// Byte 0 guards the counter (file bytes 0..7); ticket n is byte kTickets + n.
// Locks beyond the end of a file are allowed, so the file stays 8 bytes long.
constexpr off_t kTickets = off_t(1) << 32;

// Locks of an open file description (not of the process): two connections of
// one process queue like two processes, and closing one file keeps the other's.
bool setLock(int fd, short type, off_t start, off_t len, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Whether any other writer holds a ticket byte in [start, start + len).
bool anyLocked(int fd, off_t start, off_t len) {
  if (len <= 0) return false;
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

void pause(long micros) {
  struct timespec ts {0, micros * 1000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

WriterQueue::WriterQueue(const QString& file) : path_(lock_file(file)), database_(file) {}

WriterQueue::~WriterQueue() {
  release();
  if (fd_ >= 0) ::close(fd_);
}

QString WriterQueue::lock_file(const QString& file) { return file + QStringLiteral("-lock"); }

bool WriterQueue::openFile() {
  if (fd_ >= 0) return true;
  if (unusable_) return false;
  // The lock file is as open to others as the database itself.
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(QFile::encodeName(database_).constData(), &st) == 0) mode = st.st_mode & 0666;
  fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
  if (fd_ < 0) unusable_ = true;
  return fd_ >= 0;
}

void WriterQueue::acquire(int timeoutMs) {
  if (held() || !openFile()) return;

  // Draw a ticket: the counter is read and advanced under the lock of byte 0,
  // and the ticket's byte is locked before that lock is let go, so a later
  // ticket always sees this one waiting.
  if (!setLock(fd_, F_WRLCK, 0, 1, true)) {
    unusable_ = true;
    return;
  }
  long long next = 0;
  if (::pread(fd_, &next, sizeof next, 0) != ssize_t(sizeof next) || next < 0) next = 0;
  long long ticket = next;
  // A byte already locked can only follow a damaged counter: skip it.
  while (!setLock(fd_, F_WRLCK, kTickets + ticket, 1, false)) ++ticket;
  const long long after = ticket + 1;
  (void)::pwrite(fd_, &after, sizeof after, 0);
  setLock(fd_, F_UNLCK, 0, 1, false);
  ticket_ = ticket;

  // Our turn comes when no lower ticket is held: every earlier writer has
  // finished, given up or died.
  QElapsedTimer clock;
  clock.start();
  long nap = 50;
  while (anyLocked(fd_, kTickets, ticket)) {
    if (clock.elapsed() > timeoutMs) {
      release();
      throw DbError(QStringLiteral("database is locked"));
    }
    pause(nap);
    nap = nap < 500 ? nap * 2 : 500;
  }
}

void WriterQueue::release() {
  if (!held()) return;
  setLock(fd_, F_UNLCK, kTickets + ticket_, 1, false);
  ticket_ = -1;
}

}  // namespace db::detail
