#include "tests/support/book_cell.h"

namespace test {

QVariant formatted(double v, const QString& format) {
  return QVariant::fromValue(BookCell{BookCell::Value, v, format});
}
QVariant formula(const QVariant& stored, const QString& format) {
  return QVariant::fromValue(BookCell{BookCell::Formula, stored, format});
}
QVariant formula_error() { return QVariant::fromValue(BookCell{BookCell::ErrorFormula, {}, {}}); }
QVariant formula_unstored() { return QVariant::fromValue(BookCell{BookCell::UnstoredFormula, {}, {}}); }
QVariant text_formula_with_number(double stored) {
  return QVariant::fromValue(BookCell{BookCell::TextFormulaNumber, stored, {}});
}
QVariant number_formula(double stored, const QString& formula, const QByteArray& tokens, const QByteArray& tokens95,
                        const QString& name) {
  return QVariant::fromValue(BookCell{BookCell::NumberFormula, stored, {}, formula, tokens, tokens95, name});
}
QVariant formatted_text(const QString& text, const QString& format) {
  return QVariant::fromValue(BookCell{BookCell::Value, text, format});
}
QVariant error_value() { return QVariant::fromValue(BookCell{BookCell::ErrorValue, {}, {}}); }

BookCell book_cell(const QVariant& v) {
  if (v.canConvert<BookCell>() && v.typeId() == qMetaTypeId<BookCell>()) return v.value<BookCell>();
  return BookCell{BookCell::Value, v, {}};
}

}  // namespace test
