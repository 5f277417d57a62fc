#pragma once
// Writes one .xlsx workbook: sheets of cells, numbers as numeric cells and
// everything else as text (never as a formula, whatever it looks like). The
// file is written when close() is called, under a temporary name renamed over
// the target, so a failed write leaves any earlier file whole.
#include <QString>
#include <QVariant>

#include <memory>

namespace excel {

// `name` as a sheet may be named: the characters a sheet name may not hold
// ([ ] : * ? / \ and control characters) become "_", blanks and apostrophes
// leave both ends, at most 31 UTF-16 units without cutting a character in
// two; "Sheet1" when nothing is left.
QString sheet_name(const QString& name);

class XlsxWriter {
 public:
  explicit XlsxWriter(const QString& path);
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // Starts a new sheet, named by sheet_name(name); later writes go to it. A
  // workbook needs at least one (the first write adds "Sheet1" when none was
  // started).
  void addSheet(const QString& name = {});
  // row and column count from 0. Numbers (int, double, ...) are stored as
  // numbers, a null or invalid value leaves the cell empty, dates as text
  // "yyyy-MM-dd" (date-times "yyyy-MM-dd hh:mm:ss"), the rest as text.
  void write(int row, int column, const QVariant& value);
  // A number shown through a display mask ("0.00", "#,##0.00", "0.##"): a
  // mask with fixed places or thousands gives the cell that number format;
  // the others show the number as it is, which the caller has rounded.
  void write(int row, int column, const QVariant& value, const QString& mask);
  void writeRow(int row, const QVariantList& values);
  // Bold text, for headings.
  void writeHeading(int row, int column, const QString& text);
  void setColumnWidth(int column, double characters);

  // Writes the file; false with the reason, as the user reads it, when it
  // could not be written.
  bool close(QString* error = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace excel
