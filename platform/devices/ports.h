#pragma once
// The till's devices on the serial and parallel ports: a port name as the
// settings file stores it ("COM1" … "COM4", "LPT1", "LPT2") stands for a
// device file; any other name ("无", empty, lower case, a path) stands for
// none and nothing is written.
//
// Writes never report failure: a missing drawer, a busy port or a printer that
// is switched off must not stop a sale.
#include <QByteArray>
#include <QString>

namespace devices {

// The device file a port name stands for; empty when the name stands for none.
// COM1-COM4 are /dev/ttyS0-/dev/ttyS3, LPT1 and LPT2 /dev/lp0 and /dev/lp1,
// unless the map was changed (below).
QString device_path(const QString& port);

// Points one of the port names at another device, e.g. COM1 at /dev/ttyUSB0
// or a test's pseudo-terminal; an empty path puts the standard one back.
// Names outside the six are ignored. The environment variable
// TALLYRA_PORT_MAP ("COM1=/dev/ttyUSB0;LPT1=/dev/usb/lp0") is read once, on
// first use, and set_device_path overrides it.
void set_device_path(const QString& port, const QString& path);
// Forgets every change made by set_device_path.
void reset_device_paths();

// Writes the bytes to the named port: a serial port is opened through
// QSerialPort (9600 baud, 8 data bits, no parity, one stop bit), a parallel
// port as a plain device file; both are opened for writing only, never
// created or truncated, and closed again after the write.
void PortOut(const QString& port, const QByteArray& data);

// What the cash drawer and the customer display are sent.
namespace escpos {
// Drawer pulse on connector pin 2, then pin 5: ESC p m t1 t2, 40 ms on, 160 ms off.
QByteArray drawer_pulse(int pin);  // pin 0 (connector pin 2) or 1 (pin 5)
// Customer display: clear; the indicator for the amount due or the change,
// then the amount line (ESC Q A, the text, CR).
QByteArray display_clear();
QByteArray display_mark_total();
QByteArray display_mark_change();
QByteArray display_line(const QByteArray& text);
}  // namespace escpos

}  // namespace devices
