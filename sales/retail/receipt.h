#pragma once
// The counter's receipt: the template file data/postemp beside the program
// (data/postemp.rmf when the first is missing), a declarative report
// template whose first column header, detail and summary bands are the
// receipt's head, line and foot. The page is cut to the bill: its height is
// the two top margins, the head, one line band per line, the foot and 3 mm.
// Printed straight to the printer, without preview or dialog.
#include <QString>

#include <functional>

#include "platform/report/engine.h"
#include "platform/report/rowsource.h"
#include "platform/report/template.h"

namespace sales {

// The file the receipt is read from (and the designer saves to).
QString receipt_file();
// The template of the file; false when there is none or it is not a
// template (the receipt then prints nothing).
bool load_receipt(report::Template& t);
// Cuts the first page to `lines` line bands; false when the template lacks
// one of the three bands (it is left as it was).
bool size_receipt(report::Template& t, int lines);

// The eight variables, in their order.
struct ReceiptVars {
  QString rq, djbh, operator_name, account, tendered, change, dz, dh;
  report::Variables variables() const;
};

// Loads, sizes and lays out the receipt over the rows; an empty document
// when the template is missing or cannot be sized.
report::Document receipt_document(const report::RowSource& rows, const ReceiptVars& vars);
// Prints the receipt; nothing reaches the cashier when it cannot be printed.
void print_receipt(const report::RowSource& rows, const ReceiptVars& vars);
// Where receipts go instead of the default printer (tests write PDFs); an
// empty function puts the printer back.
using ReceiptPrinter = std::function<void(const report::Document&)>;
void set_receipt_printer(ReceiptPrinter p);

}  // namespace sales
