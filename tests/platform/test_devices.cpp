// The drawer and display ports: which names are acted on, the bytes that
// reach the device, and that nothing is created or truncated.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/devices/ports.h"
#include "tests/support/fixture.h"
#include "tests/support/pty.h"

namespace {
// The same names device_path() resolves by default, spelled exactly as it wants them. Two tests
// loop over the list to point each port at a pseudo terminal.
const QStringList kPorts = {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2"};
}

class DevicesTest : public QObject {
  Q_OBJECT
 private slots:
  // An override set through set_device_path() outlives the test method that set it. Qt calls
  // cleanup() even after a failed check has left a method early, so no port stays pointed at a
  // terminal or folder that is gone.
  void init() { devices::reset_device_paths(); }
  void cleanup() { devices::reset_device_paths(); }

  void standard_device_files() {
    QCOMPARE(devices::device_path("COM1"), QString("/dev/ttyS0"));
    QCOMPARE(devices::device_path("COM4"), QString("/dev/ttyS3"));
    QCOMPARE(devices::device_path("LPT1"), QString("/dev/lp0"));
    QCOMPARE(devices::device_path("LPT2"), QString("/dev/lp1"));
    // Near misses: wrong case, a number out of range, a leading blank, a raw device path. Each has
    // to give an empty path, so matching is exact and nothing is trimmed.
    for (const char* none : {"无", "", "com1", "Com1", "COM5", "COM0", "LPT3", "lpt1", " COM1", "/dev/ttyS0", "PRN"})
      QVERIFY2(devices::device_path(QString::fromUtf8(none)).isEmpty(), none);
  }

  void serial_and_parallel_get_exactly_the_bytes() {
    for (const QString& port : kPorts) {
      test::PseudoTerminal pty;
      QVERIFY(pty.ok());
      devices::set_device_path(port, pty.path());
      const QByteArray pulse = devices::escpos::drawer_pulse(0);
      devices::PortOut(port, pulse);
      // The argument of drawer_pulse() comes back as the third byte, 00 and then 01. Draining once
      // after both writes also proves their order and that nothing is added between them.
      devices::PortOut(port, devices::escpos::drawer_pulse(1));
      QCOMPARE(pty.drain(), QByteArray::fromHex("1b70001450" "1b70011450"));
      // An empty path drops the override before this round's terminal is destroyed.
      devices::set_device_path(port, QString());
    }
  }

  void other_names_write_nothing_and_create_nothing() {
    // Every acted-on name points at the terminal, so a write under any of
    // them would show; the working folder shows a file made from the name.
    test::PseudoTerminal pty;
    QVERIFY(pty.ok());
    for (const QString& port : kPorts) devices::set_device_path(port, pty.path());
    // The working folder sits inside a folder of its own, so "../x" is ours to watch.
    QTemporaryDir parent;
    QDir(parent.path()).mkdir("work");
    const QDir dir(parent.filePath("work"));
    const QString old = QDir::currentPath();
    // Relative names such as "COM5" or "../x" would be created from the working folder, so it is
    // moved to where the test can look.
    QDir::setCurrent(dir.path());
    const QString outside = dir.filePath("device");
    for (const QString& name : {QString("无"), QString(), QString("com1"), QString("lpt2"), QString("COM5"),
                                QString("LPT3"), QString("PRN"), outside, QString("../x")})
      devices::PortOut(name, devices::escpos::drawer_pulse(0));
    // Restored ahead of the checks, because a failing QCOMPARE returns at once and would leave
    // later tests in a deleted folder.
    QDir::setCurrent(old);
    QCOMPARE(pty.drain(), QByteArray());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(!QFile::exists(dir.filePath("../x")));
  }

  void missing_devices_are_not_created_and_files_not_truncated() {
    QTemporaryDir dir;
    devices::set_device_path("COM2", dir.filePath("ttyS1"));
    devices::set_device_path("LPT1", dir.filePath("lp0"));
    devices::PortOut("COM2", devices::escpos::drawer_pulse(0));
    devices::PortOut("LPT1", devices::escpos::drawer_pulse(0));
    QVERIFY(!QFile::exists(dir.filePath("ttyS1")));
    QVERIFY(!QFile::exists(dir.filePath("lp0")));

    // A name pointed at an ordinary file: written over in place, never cut.
    QFile f(dir.filePath("printer"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("0123456789ABCDEF");
    f.close();
    devices::set_device_path("LPT2", f.fileName());
    // Two bytes replace the first two of sixteen and the other fourteen stay. Opening with
    // truncation would leave just "xy".
    devices::PortOut("LPT2", "xy");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("xy23456789ABCDEF"));
  }

  void override_is_limited_to_the_six_names() {
    // set_device_path() reports nothing for a name it does not take; the refusal shows in
    // device_path() staying empty.
    devices::set_device_path("COM9", "/dev/null");
    devices::set_device_path("com1", "/dev/null");
    QVERIFY(devices::device_path("COM9").isEmpty());
    QVERIFY(devices::device_path("com1").isEmpty());
    devices::set_device_path("COM1", "/dev/ttyUSB0");
    QCOMPARE(devices::device_path("COM1"), QString("/dev/ttyUSB0"));
    devices::set_device_path("COM1", QString());
    QCOMPARE(devices::device_path("COM1"), QString("/dev/ttyS0"));
  }

  void display_messages() {
    QCOMPARE(devices::escpos::display_clear(), QByteArray::fromHex("0c"));
    QCOMPARE(devices::escpos::display_mark_total(), QByteArray::fromHex("1b7332"));
    QCOMPARE(devices::escpos::display_mark_change(), QByteArray::fromHex("1b7334"));
    QCOMPARE(devices::escpos::display_line("12.5"), QByteArray::fromHex("1b5141") + "12.5" + QByteArray::fromHex("0d"));
  }
};

TALLYRA_TEST_MAIN(DevicesTest)
#include "test_devices.moc"
