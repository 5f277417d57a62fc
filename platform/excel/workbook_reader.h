#pragma once
// Reads the cells of one sheet of a workbook as text: .xlsx and .xls (Excel 5
// to 2003, its compound file opened by libgsf; Excel 5 and 95 texts in the
// workbook's code page). Texts, numbers, truth values, errors (#N/A) and the
// stored result of a formula are read alike; nothing is evaluated, no macro,
// link or external data is followed. A number, and a text, shows as its
// cell's number format shows it, whatever the column's width; the number
// itself can be read too. The file, the unpacked
// parts, the row count and the text kept are capped, and both formats are
// read as a stream, so a crafted or huge file is refused instead of filling
// the memory.
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/excel/formula_text.h"

namespace excel {

class StyleFormats;

struct WorkbookLimits {
  qint64 maxFileBytes = 64LL << 20;   // the file on disk
  qint64 maxPartBytes = 512LL << 20;  // one unpacked part of an .xlsx
  int maxRows = 200000;               // rows of the used range
  int keepColumns = 64;               // columns kept per row (the rest is counted, not kept)
  // What the reader keeps of an .xlsx: the shared strings, the kept cells and
  // their texts. Bounds the memory of a small file that unpacks to much.
  qint64 maxKeptBytes = 96LL << 20;
};

class WorkbookReader {
 public:
  enum class Status { Ok, CannotOpen, NotAWorkbook, TooLarge };

  // Reads the workbook's active sheet (the first worksheet when the active
  // one is a chart).
  // The kind is told by the file's first bytes, not by its name.
  Status read(const QString& path, const WorkbookLimits& limits = {});

  // The used range from cell A1: rows and columns up to the last cell that
  // holds something.
  int rowCount() const { return rows_; }
  int columnCount() const { return columns_; }
  // The cell's text as the sheet shows it (row and column from 0); empty
  // outside the used range or beyond keepColumns.
  QString text(int row, int column) const;
  // The cell's value as stored: a number in the general form whatever its
  // format shows (a date as its serial number); any other cell as text().
  QString value(int row, int column) const;
  // False for a cell that holds something with no value to read: a formula
  // whose result the file does not store, or whose stored result does not
  // fit it (a number for a formula that can give nothing but text). Its text
  // is empty.
  bool readable(int row, int column) const;

 private:
  Status readXlsx(const QString& path, const WorkbookLimits& limits);
  Status readXls(const QString& path, const WorkbookLimits& limits);
  // Counts a cell with text in the used range and keeps it when its column
  // is kept: as the kept text number `text`, or (text < 0) as a new text
  // `own`; `number` is a number's general form where the cell shows it
  // otherwise. False when the kept bytes would pass the cap.
  bool setCell(int row, int column, qint64 text, QStringView own, const WorkbookLimits& limits,
               QStringView number = {});
  // Counts and keeps a cell without a readable value; false past the cap.
  bool setUnreadable(int row, int column, const WorkbookLimits& limits);
  // A number as its cell's style shows it.
  bool setNumber(int row, int column, int style, double v, const StyleFormats& styles, bool date1904,
                 const WorkbookLimits& limits);
  // A formula cell with the number `v` stored, by what its formula gives at
  // the shift its place gives: no value when nothing but text, the number
  // when a number can be, else it waits for the whole sheet. `result`: the
  // formula's in formulas_ (a group's), or -1 for a result of its own.
  bool formulaNumber(int row, int column, int style, double v, const FormulaResult& r, int result, int rowShift,
                     int columnShift, const StyleFormats& styles, bool date1904, const WorkbookLimits& limits);
  // Once the sheet is read: each waiting formula cell has no value when
  // every cell it names holds text, else its number.
  bool settleFormulas(const StyleFormats& styles, bool date1904, const WorkbookLimits& limits);
  quint32 addText(QStringView s);
  qint64 keptBytes() const;
  void finish();
  void clear();

  struct Cell {
    quint32 row;
    quint32 column;
    quint32 text;   // kUnreadable for a cell with no value to read
    quint32 value;  // the text of its value, text unless a number shows otherwise
  };
  static constexpr quint32 kUnreadable = 0xFFFFFFFF;
  const Cell* find(int row, int column) const;
  QString keptText(quint32 text) const;
  // Every kept text one after another (shared strings first, then the texts
  // of other cells): text i runs from starts_[i] to starts_[i + 1].
  QString chars_;
  QVector<quint32> starts_ = {0};
  QVector<Cell> cells_;        // by row and column once read
  QVector<quint32> rowStart_;  // row r's cells are cells_[rowStart_[r] .. rowStart_[r + 1])
  qint64 styleBytes_ = 0;      // what the styles part left in memory
  FormulaCells formulas_;      // the sheet's text cells and the formula cells waiting on them
  int rows_ = 0;
  int columns_ = 0;
};

// The text a number shows in a general cell: whole numbers without a decimal
// point, others with up to 15 significant digits.
QString number_text(double v);

}  // namespace excel
