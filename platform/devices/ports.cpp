/*
 * Sends bytes to a till device known by a port name. PortOut() resolves the name through
 * device_path(), then hands the data to writeSerial() or writeParallel(), which open the device,
 * write and close it for each call. The name-to-path map is one static shared by lookups and
 * changes, built on first use. The escpos functions only build byte strings; the caller passes
 * them to PortOut().
 */
#include "platform/devices/ports.h"

#include <QHash>
#include <QSerialPort>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace devices {
namespace {

// A drawer pulse or a display line is a handful of bytes; a port that takes
// longer than this is not there.
constexpr int kWriteMs = 2000;

// The keys of standard are the accepted names; the other two maps hold only replacements for them.
// A lookup prefers overrides, then fromEnvironment, then standard.
struct PortMap {
  QHash<QString, QString> standard;
  QHash<QString, QString> fromEnvironment;
  QHash<QString, QString> overrides;
};

PortMap& portMap() {
  static PortMap m = [] {
    PortMap p;
    // Port names count from 1 and devices from 0: COM3 is /dev/ttyS2.
    for (int i = 1; i <= 4; ++i)
      p.standard.insert(QStringLiteral("COM%1").arg(i), QStringLiteral("/dev/ttyS%1").arg(i - 1));
    for (int i = 1; i <= 2; ++i)
      p.standard.insert(QStringLiteral("LPT%1").arg(i), QStringLiteral("/dev/lp%1").arg(i - 1));
    const QStringList pairs =
        qEnvironmentVariable("TALLYRA_PORT_MAP").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
      const int eq = pair.indexOf(QLatin1Char('='));
      // Drops a pair without "=" or with nothing before it. The split is at the first "=", so a
      // path may contain more; a repeated name keeps its last path.
      if (eq <= 0) continue;
      const QString name = pair.left(eq).trimmed();
      const QString path = pair.mid(eq + 1).trimmed();
      if (p.standard.contains(name) && !path.isEmpty()) p.fromEnvironment.insert(name, path);
    }
    return p;
  }();
  return m;
}

// Goes by the port's name, not its path: COM1 pointed elsewhere is still opened as a serial line.
bool isSerial(const QString& port) { return port.startsWith(QLatin1String("COM")); }

void writeSerial(const QString& path, const QByteArray& data) {
  QSerialPort port;
  port.setPortName(path);
  port.setBaudRate(QSerialPort::Baud9600);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
  if (!port.open(QIODevice::WriteOnly)) return;
  // write() only fills QSerialPort's buffer; the wait hands the bytes to the system, and tcdrain()
  // then waits until they are sent.
  if (port.write(data) == data.size() && port.waitForBytesWritten(kWriteMs)) {
    // The bytes leave the line before close() puts the old line settings back.
    ::tcdrain(port.handle());
  }
  port.close();
}

void writeParallel(const QString& path, const QByteArray& data) {
  // Non-blocking: a printer port whose device is off-line must not hold up
  // the till; the pulse is then lost, as with a drawer that is not there.
  const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    // A device that would block ends the loop here, and the remaining bytes are dropped.
    if (n <= 0) break;
    done += n;
  }
  ::close(fd);
}

}  // namespace

QString device_path(const QString& port) {
  const PortMap& m = portMap();
  if (!m.standard.contains(port)) return QString();
  if (m.overrides.contains(port)) return m.overrides.value(port);
  return m.fromEnvironment.value(port, m.standard.value(port));
}

void set_device_path(const QString& port, const QString& path) {
  PortMap& m = portMap();
  if (!m.standard.contains(port)) return;
  if (path.isEmpty()) m.overrides.remove(port);
  else m.overrides.insert(port, path);
}

void reset_device_paths() { portMap().overrides.clear(); }

void PortOut(const QString& port, const QByteArray& data) {
  const QString path = device_path(port);
  if (path.isEmpty() || data.isEmpty()) return;
  if (isSerial(port)) writeSerial(path, data);
  else writeParallel(path, data);
}

namespace escpos {

QByteArray drawer_pulse(int pin) {
  // The last two bytes count steps of 2 ms: 0x14 is 20, so 40 ms on, and 0x50 is 80, so 160 ms
  // off. The explicit size below keeps the 0x00 of pin 0, which would otherwise end the string.
  const char bytes[] = {0x1B, 0x70, char(pin == 0 ? 0x00 : 0x01), 0x14, 0x50};
  return QByteArray(bytes, sizeof bytes);
}

QByteArray display_clear() { return QByteArray(1, 0x0C); }
QByteArray display_mark_total() { return QByteArrayLiteral("\x1B\x73\x32"); }
QByteArray display_mark_change() { return QByteArrayLiteral("\x1B\x73\x34"); }
// The text goes in as given, neither cut nor padded to a display's width.
QByteArray display_line(const QByteArray& text) {
  return QByteArrayLiteral("\x1B\x51\x41") + text + QByteArray(1, 0x0D);
}

}  // namespace escpos

}  // namespace devices
