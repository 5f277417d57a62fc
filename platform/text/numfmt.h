#pragma once
// Rounding by a display mask, as the documents do it: the value's decimal text
// at 15 significant digits, rounded half away from zero at the mask's last
// place, trailing optional zeros dropped.
#include <QDate>
#include <QString>

namespace text {

// Masks: "0", "0.##", "0.####", "0.00", "#,##0.00" ('0' digits are always
// shown, '#' digits only when not zero; ',' groups thousands).
QString format_mask(double value, const QString& mask);
// Round to at most `decimals` places (the "0.###…" masks) and read back;
// infinity and NaN are returned as they are.
double round_to(double value, int decimals);
// The value rounded to 6 decimals, on which signs and zero are tested.
double round6(double value);
// "0" for 0 decimals, else "0." followed by that many '#' (0 to 6).
QString decimals_mask(int decimals);
// Shortest decimal text of a double ("." separator, up to 15 significant digits).
QString plain_number(double value);

// Every quantity, price and amount typed or written lies within ±10^12: far
// from the precision of a double, so that balances keep their cents and no
// value absorbs the others.
inline constexpr double kNumberBound = 1e12;
// Finite and within ±kNumberBound.
bool number_in_range(double value);
// Dates a box takes and a save writes: 1900-01-01 to 2099-12-31.
bool date_in_range(const QDate& d);
// The refusal of one outside them, and its text after the word 日期 (a
// save's refusal puts the field's name there).
extern const QString kDateOutOfRange;
// The answer to a date typed only in part (a day or month missing).
extern const QString kDateUnfinished;
// A date as a user types it in a cell: "2026-12-01", "2026-12-1",
// "20261201", "2026/12/1" or "2026.12.1"; invalid for anything else.
QDate typed_date(const QString& text);
extern const QString kDateOutOfRangeAfterName;

}  // namespace text
