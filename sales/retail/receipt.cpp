/*
 * Turns the rows of a bill into a printed receipt: the template is loaded, its page cut to the
 * number of rows, laid out with the variables and handed to the hook or the default printer. A
 * failure on the way yields a document without pages, which ends the printing silently.
 */
#include "sales/retail/receipt.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#include "shell/app_paths.h"

namespace sales {

namespace {

// The one hook that set_receipt_printer fills and print_receipt reads; it starts empty, which
// means the real printer.
ReceiptPrinter& printer_hook() {
  static ReceiptPrinter p;
  return p;
}

const report::Band* first_band(const report::Template& t, report::BandKind kind) {
  for (const report::Band& b : t.bands)
    if (b.kind == kind) return &b;
  return nullptr;
}

}  // namespace

QString receipt_file() {
  const QString f = shell::data_dir() + QStringLiteral("/postemp");
  if (QFile::exists(f)) return f;
  const QString rmf = f + QStringLiteral(".rmf");
  // With neither file present the plain name is returned, so opening it fails in load_receipt.
  return QFile::exists(rmf) ? rmf : f;
}

bool load_receipt(report::Template& t) {
  QFile f(receipt_file());
  if (!f.open(QIODevice::ReadOnly)) return false;
  return report::parse(f.readAll(), t);
}

bool size_receipt(report::Template& t, int lines) {
  const report::Band* head = first_band(t, report::BandKind::ColumnHeader);
  const report::Band* line = first_band(t, report::BandKind::Detail);
  const report::Band* foot = first_band(t, report::BandKind::Summary);
  if (!head || !line || !foot) return false;
  // In tenths of a millimetre, rounded, with 3 mm to spare.
  const double mm = 2 * t.page.top + head->height + line->height * lines + foot->height;
  // With a top margin of 5, a head of 20, three lines of 4 and a foot of 15, mm is 57 and the
  // height (570 + 30) / 10 = 60.
  const double height = (std::round(mm * 10) + 30) / 10;
  report::Page& p = t.page;
  double w = p.width, h = p.height;
  // A named size keeps its dimensions in the paper table, so they are fetched before the name
  // gives way to Custom.
  if (p.size != QLatin1String("Custom")) report::paper_size(p.size, w, h);
  // Only the height as printed changes: across the paper when it lies.
  if (p.landscape) w = height;
  else h = height;
  p.size = QStringLiteral("Custom");
  p.width = w;
  p.height = h;
  return true;
}

report::Variables ReceiptVars::variables() const {
  return {{QStringLiteral("日期"), rq},           {QStringLiteral("编号"), djbh},
          {QStringLiteral("收银员"), operator_name}, {QStringLiteral("收款账户"), account},
          {QStringLiteral("收款金额"), tendered},   {QStringLiteral("找零"), change},
          {QStringLiteral("地址"), dz},             {QStringLiteral("电话"), dh}};
}

report::Document receipt_document(const report::RowSource& rows, const ReceiptVars& vars) {
  report::Template t;
  if (!load_receipt(t) || !size_receipt(t, rows.rowCount())) return {};
  return report::build(t, rows, vars.variables());
}

void set_receipt_printer(ReceiptPrinter p) { printer_hook() = std::move(p); }

void print_receipt(const report::RowSource& rows, const ReceiptVars& vars) {
  const report::Document doc = receipt_document(rows, vars);
  // Checked before the hook, so a replacement printer is not called for an empty document either.
  if (doc.pageCount() == 0) return;
  if (printer_hook()) {
    printer_hook()(doc);
    return;
  }
  if (QPrinterInfo::defaultPrinter().isNull()) return;
  QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("postemp"));
  report::print(doc, printer);
}

}  // namespace sales
