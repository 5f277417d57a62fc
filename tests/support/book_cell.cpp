#include "tests/support/book_cell.h"

#include "platform/text/gbk.h"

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
QVariant group_member(double stored, bool array) {
  BookCell cell{BookCell::NumberFormula, stored};
  cell.shared = !array;
  cell.array = array;
  return QVariant::fromValue(cell);
}
QVariant formatted_text(const QString& text, const QString& format) {
  return QVariant::fromValue(BookCell{BookCell::Value, text, format});
}
QVariant error_value() { return QVariant::fromValue(BookCell{BookCell::ErrorValue, {}, {}}); }

FormulaTokens& FormulaTokens::u8(int v) {
  b.append(char(v));
  return *this;
}
FormulaTokens& FormulaTokens::u16(int v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
FormulaTokens& FormulaTokens::ref(int row, int col) {
  return old ? u8(0x44).u16(row | 0xC000).u8(col) : u8(0x44).u16(row).u16(col | 0xC000);
}
FormulaTokens& FormulaTokens::refN(int rows, int cols) {
  return old ? u8(0x4C).u16((rows & 0x3FFF) | 0xC000).u8(cols & 0xFF) : u8(0x4C).u16(rows & 0xFFFF).u16((cols & 0xFF) | 0xC000);
}
FormulaTokens& FormulaTokens::block(int r1, int c1, int r2, int c2) {
  return old ? u8(0x45).u16(r1 | 0xC000).u16(r2 | 0xC000).u8(c1).u8(c2)
             : u8(0x45).u16(r1).u16(r2).u16(c1 | 0xC000).u16(c2 | 0xC000);
}
// Excel 95 names the sheets of its own book by their places (the first and
// the last of a span) after a negative book index; Excel 97 by an
// EXTERNSHEET entry, which write_xls gives as 0 the sheet after this one, 1
// this one, 2 the span from this one to the next.
FormulaTokens& FormulaTokens::sheets(int sheet) {
  if (old) {
    u16(0xFFFF);
    b.append(QByteArray(8, '\0'));
    return sheet == 2 ? u16(0).u16(1) : u16(sheet).u16(sheet);
  }
  return u16(sheet == 2 ? 2 : sheet == 0 ? 1 : 0);
}
FormulaTokens& FormulaTokens::ref3d(int row, int col, int sheet) {
  u8(0x5A).sheets(sheet);
  return old ? u16(row | 0xC000).u8(col) : u16(row).u16(col | 0xC000);
}
FormulaTokens& FormulaTokens::block3d(int r1, int c1, int r2, int c2, int sheet) {
  u8(0x5B).sheets(sheet);
  return old ? u16(r1 | 0xC000).u16(r2 | 0xC000).u8(c1).u8(c2) : u16(r1).u16(r2).u16(c1 | 0xC000).u16(c2 | 0xC000);
}
// Excel 95 keeps a text in the workbook's code page (936 in these files),
// Excel 97 as UTF-16 when it is not Latin-1.
FormulaTokens& FormulaTokens::text(const QString& t) {
  if (old) {
    const QByteArray bytes = text::to_gbk(t);
    u8(0x17).u8(int(bytes.size()));
    b.append(bytes);
    return *this;
  }
  bool wide = false;
  for (QChar c : t) wide = wide || c.unicode() > 0xFF;
  u8(0x17).u8(int(t.size())).u8(wide ? 1 : 0);
  for (QChar c : t) wide ? u16(c.unicode()) : u8(c.unicode());
  return *this;
}
FormulaTokens& FormulaTokens::name(int index) {
  u8(0x43).u16(index);
  b.append(QByteArray(old ? 12 : 2, '\0'));
  return *this;
}

BookCell book_cell(const QVariant& v) {
  if (v.canConvert<BookCell>() && v.typeId() == qMetaTypeId<BookCell>()) return v.value<BookCell>();
  return BookCell{BookCell::Value, v, {}};
}

}  // namespace test
