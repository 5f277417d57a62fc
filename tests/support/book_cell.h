#pragma once
// A cell of a test workbook with more to it than a plain value: a number
// format, or a formula and the result the file stores for it. Put in a row
// of write_xls or write_xlsx_cells as a QVariant.
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace test {

struct BookCell {
  enum Kind {
    Value,          // the value itself
    Formula,        // a formula whose stored result is the value (a number, text or truth value)
    ErrorFormula,   // a formula whose stored result is an error (#DIV/0!)
    UnstoredFormula, // a formula with no stored result (a text result whose record is missing)
    TextFormulaNumber, // CONCATENATE("组合","名称") with the number stored as its result (a suite
                       // that works formulas out on opening stores 0)
    ErrorValue,      // an error typed into the cell (#N/A)
    NumberFormula    // `formula` (`tokens` in an .xls) with the number `value` stored as its result
  };
  Kind kind = Value;
  QVariant value;
  QString format;  // the number format's code; empty for the general one
  QString formula;      // NumberFormula: as an .xlsx keeps it
  QByteArray tokens;    // as Excel 97 keeps it
  QByteArray tokens95;  // as Excel 95 keeps it
  QString name;         // a defined name (a function kept by name) its tokens call name 1
  // Kept as a shared (or array) formula whose group begins at this cell and
  // takes in the members below it; a member has no formula of its own.
  bool shared = false;
  bool array = false;
};

// 42 shown through `format`, e.g. "000000" or "h:mm".
QVariant formatted(double v, const QString& format);
QVariant formula(const QVariant& stored, const QString& format = {});
QVariant formula_error();
QVariant formula_unstored();
QVariant text_formula_with_number(double stored);
QVariant error_value();
QVariant number_formula(double stored, const QString& formula, const QByteArray& tokens, const QByteArray& tokens95,
                        const QString& name = {});
// A cell of the shared or array formula begun in a cell above it in the same
// column, with the number `stored` as its result.
QVariant group_member(double stored, bool array = false);
// A text shown through `format`, e.g. "\"编号\"@".
QVariant formatted_text(const QString& text, const QString& format);

// Pieces of a binary formula (its tokens in reverse Polish order), as Excel
// 97 (BIFF8) or, with `old`, Excel 95 keeps them. Rows and columns from 0.
struct FormulaTokens {
  bool old = false;
  QByteArray b;
  FormulaTokens& u8(int v);
  FormulaTokens& u16(int v);
  FormulaTokens& ref(int row, int col);
  // A cell by its offset from the formula's cell, as a shared formula keeps it.
  FormulaTokens& refN(int rows, int cols);
  FormulaTokens& area(int row, int c1, int c2) { return block(row, c1, row, c2); }
  FormulaTokens& block(int r1, int c1, int r2, int c2);
  // A cell or block of the sheet after this one (`sheet` 1), named by its
  // sheet, of this one (0), or of the span from this one to the next (2).
  FormulaTokens& ref3d(int row, int col, int sheet = 1);
  FormulaTokens& block3d(int r1, int c1, int r2, int c2, int sheet = 1);
  FormulaTokens& sheets(int sheet);
  FormulaTokens& integer(int v) { return u8(0x1E).u16(v); }
  FormulaTokens& boolean(bool v) { return u8(0x1D).u8(v ? 1 : 0); }
  FormulaTokens& text(const QString& t);
  FormulaTokens& func(int id) { return u8(0x41).u16(id); }
  FormulaTokens& funcVar(int args, int id) { return u8(0x42).u8(args).u16(id); }
  FormulaTokens& name(int index);
  FormulaTokens& attr(int bits, int data) { return u8(0x19).u8(bits).u16(data); }
  // Operators.
  FormulaTokens& add() { return u8(0x03); }
  FormulaTokens& join() { return u8(0x08); }
  FormulaTokens& less() { return u8(0x09); }
  FormulaTokens& equal() { return u8(0x0B); }
  FormulaTokens& greater() { return u8(0x0D); }
  FormulaTokens& paren() { return u8(0x15); }
};

// A formula with the number `stored` kept as its result: `formula` as an
// .xlsx keeps it, its tokens built by `build` for both binary formats.
template <class F>
QVariant number_formula(double stored, const QString& formula, F build, const QString& name = {}) {
  FormulaTokens t8, t5;
  t5.old = true;
  build(t8);
  build(t5);
  return number_formula(stored, formula, t8.b, t5.b, name);
}

// The cell a row's QVariant stands for: plain values as Value cells.
BookCell book_cell(const QVariant& v);

}  // namespace test

Q_DECLARE_METATYPE(test::BookCell)
