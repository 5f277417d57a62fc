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
  bool shared = false;  // kept as a shared formula whose group is this cell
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
// A text shown through `format`, e.g. "\"编号\"@".
QVariant formatted_text(const QString& text, const QString& format);

// The cell a row's QVariant stands for: plain values as Value cells.
BookCell book_cell(const QVariant& v);

}  // namespace test

Q_DECLARE_METATYPE(test::BookCell)
