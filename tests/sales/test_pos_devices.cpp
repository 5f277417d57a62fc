// The counter's drawer and display driven from the settings file: the bytes
// on the wire, and nothing for ports that name no device.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/devices/ports.h"
#include "sales/retail/pos_devices.h"
#include "shell/app_paths.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/support/pty.h"

namespace {

// Writes small settings files, calls the retail drawer and display functions, and compares the
// exact bytes that reach two pseudo-terminals. Port names are mapped to those terminals once,
// before the first test; a test then writes its settings, acts and drains what arrived. The
// terminals are shared by the tests, so bytes left undrained by one would surface in a later one.
// The last test leaves the devices alone and checks how saving treats the rest of the settings
// file.
const QByteArray kPulses = QByteArray::fromHex("1b70001450" "1b70011450");

// QVERIFY returns only from this helper, so after a failed open the calling test is marked failed
// but still runs on. The file closes as f goes out of scope, before the caller acts.
void write_ini(const QString& text) {
  QFile f(shell::settings_file());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

}  // namespace

class PosDevicesTest : public QObject {
  Q_OBJECT
  QTemporaryDir home_;
  test::PseudoTerminal drawer_;
  test::PseudoTerminal display_;

 private slots:
  void initTestCase() {
    QVERIFY(drawer_.ok() && display_.ok());
    app_path = home_.path();
    devices::set_device_path("COM1", drawer_.path());
    // Both names lead to one terminal, so serial and parallel rows expect the same bytes from a
    // single drain.
    devices::set_device_path("LPT2", drawer_.path());
    devices::set_device_path("COM3", display_.path());
  }
  void cleanupTestCase() { devices::reset_device_paths(); }

  void drawer_gets_the_two_pulses_per_opening_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("openings");
    QTest::newRow("serial, once") << "COM1" << 1;
    QTest::newRow("serial, twice") << "COM1" << 2;
    QTest::newRow("parallel, twice") << "LPT2" << 2;
  }
  void drawer_gets_the_two_pulses_per_opening() {
    QFETCH(QString, port);
    QFETCH(int, openings);
    write_ini("[servers]\nname=#local#\n[POS_PORT]\nmoneybox=" + port + "\ncustomer_display=COM3\n");
    for (int i = 0; i < openings; ++i) sales::OpenCashBox();
    QCOMPARE(drawer_.drain(), kPulses.repeated(openings));
    QCOMPARE(display_.drain(), QByteArray());
  }

  void drawer_port_naming_no_device_data() {
    QTest::addColumn<QString>("ini");
    QTest::newRow("no sections") << "[servers]\nname=#local#\n";
    QTest::newRow("none") << "[POS_PORT]\nmoneybox=无\n";
    QTest::newRow("empty") << "[POS_PORT]\nmoneybox=\n";
    // Port names match by exact case: COM1 is mapped to the drawer's terminal, yet com1 must send
    // nothing.
    QTest::newRow("lower case") << "[POS_PORT]\nmoneybox=com1\n";
    QTest::newRow("unknown") << "[POS_PORT]\nmoneybox=COM7\n";
    QTest::newRow("a path") << "[POS_PORT]\nmoneybox=drawer.out\n";
  }
  void drawer_port_naming_no_device() {
    QFETCH(QString, ini);
    write_ini(ini);
    const QString old = QDir::currentPath();
    // A port name opened as a plain file would be created relative to the working directory, so
    // moving here makes a stray file show up in the listing below. The old directory comes back
    // before the comparisons because a failing QCOMPARE returns at once.
    QDir::setCurrent(home_.path());
    sales::OpenCashBox();
    QDir::setCurrent(old);
    QCOMPARE(drawer_.drain(), QByteArray());
    // Only the settings file lies in the program folder.
    QCOMPARE(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vendrik.ini"});
  }

  // The first opening must send nothing and the second one set of pulses, so the port has to be
  // read afresh for each opening.
  void a_port_saved_meanwhile_is_used_by_the_next_opening() {
    write_ini("[POS_PORT]\nmoneybox=无\n");
    sales::OpenCashBox();
    write_ini("[POS_PORT]\nmoneybox=COM1\n");
    sales::OpenCashBox();
    QCOMPARE(drawer_.drain(), kPulses);
  }

  void display_messages_data() {
    QTest::addColumn<int>("message");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray line = QByteArray::fromHex("1b5141");
    const QByteArray cr = QByteArray::fromHex("0d");
    QTest::newRow("clear") << 0 << 0.0 << QByteArray::fromHex("0c");
    QTest::newRow("total unrounded") << 1 << 12.3456 << QByteArray::fromHex("1b7332") + line + "12.3456" + cr;
    QTest::newRow("total whole") << 1 << 87.0 << QByteArray::fromHex("1b7332") + line + "87" + cr;
    QTest::newRow("change 100 - 87.5") << 2 << 100 - 87.5 << QByteArray::fromHex("1b7334") + line + "12.5" + cr;
    // 0.125 is exact in binary, so this is a true tie that must round to 0.13, not to the even
    // 0.12. A total, by contrast, keeps all four decimals of 12.3456.
    QTest::newRow("change rounded") << 2 << 0.125 << QByteArray::fromHex("1b7334") + line + "0.13" + cr;
    QTest::newRow("change short") << 2 << -3.456 << QByteArray::fromHex("1b7334") + line + "-3.46" + cr;
    QTest::newRow("no change") << 2 << 0.0 << QByteArray::fromHex("1b7334") + line + "0" + cr;
  }
  void display_messages() {
    QFETCH(int, message);
    QFETCH(double, amount);
    QFETCH(QByteArray, bytes);
    write_ini("[POS_PORT]\nmoneybox=COM1\ncustomer_display=COM3\n");
    switch (message) {
      case 0: sales::display_clear(); break;
      case 1: sales::display_amount_due(amount); break;
      case 2: sales::display_change(amount); break;
    }
    QCOMPARE(display_.drain(), bytes);
    QCOMPARE(drawer_.drain(), QByteArray());
  }

  void display_port_naming_no_device_gets_nothing() {
    for (const char* port : {"无", "", "com3", "COM9"}) {
      write_ini(QStringLiteral("[POS_PORT]\ncustomer_display=%1\n").arg(QString::fromUtf8(port)));
      sales::display_change(12.5);
      sales::display_clear();
    }
    QCOMPARE(display_.drain(), QByteArray());
  }

  void settings_round_trip_keeps_other_sections() {
    write_ini("[servers]\nname=srv\nuser=sa\n");
    sales::PosSettings s;
    s.moneybox = "LPT1";
    s.customer_display = "COM2";
    s.moneybox_type = "缺省";
    s.customer_display_type = "DIY-POS PD-LED8";
    QVERIFY(sales::write_pos_settings(s));
    const sales::PosSettings r = sales::read_pos_settings();
    QCOMPARE(r.moneybox, s.moneybox);
    QCOMPARE(r.customer_display, s.customer_display);
    QCOMPARE(r.moneybox_type, s.moneybox_type);
    QCOMPARE(r.customer_display_type, s.customer_display_type);
    QFile f(shell::settings_file());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compares the whole text: the existing section stays first and unchanged, and the Chinese
    // value is stored as plain UTF-8.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QString("[servers]\nname=srv\nuser=sa\n[POS_TYPE]\nmoneybox_type=缺省\n"
                     "customer_display_type=DIY-POS PD-LED8\n[POS_PORT]\nmoneybox=LPT1\ncustomer_display=COM2\n"));
  }
};

TALLYRA_TEST_MAIN(PosDevicesTest)
#include "test_pos_devices.moc"
