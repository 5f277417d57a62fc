#pragma once
// The counter's devices as the settings file names them: sections POS_PORT
// (the ports of the cash drawer and the customer display) and POS_TYPE (their
// models). Every read goes to the file on disk, so a port saved in the device
// settings is used by the next drawer opening of a counter already open.
#include <QByteArray>
#include <QString>

namespace sales {

struct PosSettings {
  QString moneybox;               // POS_PORT: the drawer's port
  QString customer_display;       // POS_PORT: the display's port
  QString moneybox_type;          // POS_TYPE: the drawer's model
  QString customer_display_type;  // POS_TYPE: the display's model
};

// Missing keys read as the empty text.
PosSettings read_pos_settings();
// Writes the two models, then the two ports; false when the file could not be
// written.
bool write_pos_settings(const PosSettings& s);

// Opens the cash drawer on the port stored in the settings file: the pulse for
// connector pin 2, then the one for pin 5, each through its own opening of the
// port. Nothing happens for a port that names no device, and no failure is
// reported.
void OpenCashBox();

// Sends bytes to the customer display on the port stored as
// `customer_display`; nothing is sent when it names no device.
void com_send(const QByteArray& bytes);

// The display messages of the counters.
void display_clear();
// The total in its shortest form (up to 15 significant digits, not rounded to
// cents): 12.3456 shows as 12.3456.
void display_amount_due(double total);
// The change with at most two decimals, "-" when the tendered amount is short.
void display_change(double change);

}  // namespace sales
