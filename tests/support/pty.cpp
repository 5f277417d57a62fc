/*
 * Opens a linked master and slave terminal and collects, on the master side, the bytes written to
 * the slave. Both read() and drain() gather them through chunk(), which gives up after a silent
 * wait, so neither can block for good.
 */
#include "tests/support/pty.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace test {
namespace {
const QByteArray kMarker = QByteArrayLiteral("\x7f<end-of-test-output>\x7f");
}

PseudoTerminal::PseudoTerminal() {
  termios raw{};
  cfmakeraw(&raw);
  char name[256] = {};
  if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
    master_ = slave_ = -1;
    return;
  }
  path_ = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

// Whatever arrives next, waiting up to 10 s for the first byte; empty on
// timeout or error.
QByteArray PseudoTerminal::chunk() {
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    const int r = ::poll(&p, 1, 10000);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return {};
    char buf[256];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    return QByteArray(buf, n);
  }
}

// Can return more than count bytes, because a chunk of up to 256 is added whole; fewer mean a
// timeout or an error.
QByteArray PseudoTerminal::read(int count) {
  QByteArray got;
  while (got.size() < count) {
    const QByteArray more = chunk();
    if (more.isEmpty()) break;
    got += more;
  }
  return got;
}

QByteArray PseudoTerminal::drain() {
  if (::write(slave_, kMarker.constData(), size_t(kMarker.size())) != kMarker.size()) return {};
  QByteArray got;
  // The marker may arrive split over two chunks, so the end of everything gathered is tested, not
  // the latest chunk alone.
  while (!got.endsWith(kMarker)) {
    const QByteArray more = chunk();
    if (more.isEmpty()) return got;  // no marker: the test sees the difference
    got += more;
  }
  got.chop(kMarker.size());
  return got;
}

}  // namespace test
