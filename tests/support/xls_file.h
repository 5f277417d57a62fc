#pragma once
// Small .xls workbooks for tests: one sheet in the BIFF8 (or BIFF5) format inside a
// compound file, text cells through the shared string table (long ones
// going on in CONTINUE records), numbers as NUMBER records, number formats
// as FORMAT and XF records, formulas as FORMULA records with their stored
// result (a text result in the STRING record after), and in BIFF8 the
// EXTERNSHEET entries the 3D references of FormulaTokens name. Enough for a
// reader to open; nothing else.
#include <QString>
#include <QVariant>
#include <QVector>

namespace test {

// rows[r][c]: a QString becomes a text cell, a number a numeric cell, a bool
// a truth value, a BookCell (book_cell.h) what it says, an empty or null
// value no cell. False when the file cannot be written.
bool write_xls(const QString& path, const QVector<QVariantList>& rows);

// The same rows as Excel 5 and 95 keep them (BIFF5, in the "Book" stream):
// no shared strings, every text as bytes of the code page (936: GBK) in a
// LABEL record, formula texts likewise.
bool write_xls95(const QString& path, const QVector<QVariantList>& rows, int codePage = 936);

}  // namespace test
