/*
 * Passes byte sequences from devices::escpos to the drawer's or the display's port through
 * devices::PortOut. Nothing is cached here: the port is looked up in the settings file again for
 * each drawer opening and each send to the display. A display message of two parts is therefore
 * two sends, a mark and then the figure.
 */
#include "sales/retail/pos_devices.h"

#include "platform/devices/ports.h"
#include "platform/text/gbk.h"
#include "platform/text/numfmt.h"
#include "shell/app_paths.h"
#include "shell/login/inifile.h"

namespace sales {
namespace {

const QString kPorts = QStringLiteral("POS_PORT");
const QString kTypes = QStringLiteral("POS_TYPE");

// A null value becomes text that is empty but not null, so isNull() is false for whatever this
// returns.
QString read(const shell::IniFile& ini, const QString& section, const QString& key) {
  const QString v = ini.value(section, key);
  return v.isNull() ? QString(QLatin1String("")) : v;
}

QString port_setting(const QString& key) {
  return read(shell::IniFile(shell::settings_file()), kPorts, key);
}

}  // namespace

PosSettings read_pos_settings() {
  const shell::IniFile ini(shell::settings_file());
  PosSettings s;
  s.moneybox = read(ini, kPorts, QStringLiteral("moneybox"));
  s.customer_display = read(ini, kPorts, QStringLiteral("customer_display"));
  s.moneybox_type = read(ini, kTypes, QStringLiteral("moneybox_type"));
  s.customer_display_type = read(ini, kTypes, QStringLiteral("customer_display_type"));
  return s;
}

bool write_pos_settings(const PosSettings& s) {
  shell::IniFile ini(shell::settings_file());
  ini.setValue(kTypes, QStringLiteral("moneybox_type"), s.moneybox_type);
  ini.setValue(kTypes, QStringLiteral("customer_display_type"), s.customer_display_type);
  ini.setValue(kPorts, QStringLiteral("moneybox"), s.moneybox);
  ini.setValue(kPorts, QStringLiteral("customer_display"), s.customer_display);
  // Only the result of save() is reported; the four setValue calls before it are not checked.
  return ini.save();
}

void OpenCashBox() {
  // Read once, so both pulses go to the same port even if the settings change in between.
  const QString port = port_setting(QStringLiteral("moneybox"));
  devices::PortOut(port, devices::escpos::drawer_pulse(0));
  devices::PortOut(port, devices::escpos::drawer_pulse(1));
}

void com_send(const QByteArray& bytes) {
  devices::PortOut(port_setting(QStringLiteral("customer_display")), bytes);
}

void display_clear() { com_send(devices::escpos::display_clear()); }

void display_amount_due(double total) {
  com_send(devices::escpos::display_mark_total());
  com_send(devices::escpos::display_line(text::to_gbk(text::plain_number(total))));
}

void display_change(double change) {
  com_send(devices::escpos::display_mark_change());
  // The mask's decimals are optional, so a change of 3.50 goes out as 3.5.
  com_send(devices::escpos::display_line(text::to_gbk(text::format_mask(change, QStringLiteral("0.##")))));
}

}  // namespace sales
