#pragma once
// Reads the cells of one sheet of a workbook as text: .xlsx (shared and inline
// strings, numbers, the stored result of a formula; nothing is evaluated, no
// macro, link or external data is followed) and .xls (through freexl). The
// file, the unpacked parts and the row count are capped, so a crafted or huge
// file is refused instead of filling the memory.
#include <QString>
#include <QStringList>
#include <QVector>

namespace excel {

struct WorkbookLimits {
  qint64 maxFileBytes = 64LL << 20;   // the file on disk
  qint64 maxPartBytes = 512LL << 20;  // one unpacked part of an .xlsx
  int maxRows = 200000;               // rows of the used range
  int keepColumns = 64;               // columns kept per row (the rest is counted, not kept)
};

class WorkbookReader {
 public:
  enum class Status { Ok, CannotOpen, NotAWorkbook, TooLarge };

  // Reads the workbook's active sheet (.xlsx; the first sheet of an .xls).
  // The kind is told by the file's first bytes, not by its name.
  Status read(const QString& path, const WorkbookLimits& limits = {});

  // The used range from cell A1: rows and columns up to the last cell that
  // holds something.
  int rowCount() const { return rows_; }
  int columnCount() const { return columns_; }
  // The cell's text as the sheet shows it (row and column from 0); empty
  // outside the used range or beyond keepColumns.
  QString text(int row, int column) const;

 private:
  Status readXlsx(const QString& path, const WorkbookLimits& limits);
  Status readXls(const QString& path, const WorkbookLimits& limits);
  void setCell(int row, int column, const QString& text, const WorkbookLimits& limits);
  QVector<QStringList> cells_;
  int rows_ = 0;
  int columns_ = 0;
};

// The text a number shows in a general cell: whole numbers without a decimal
// point, others with up to 15 significant digits.
QString number_text(double v);

}  // namespace excel
