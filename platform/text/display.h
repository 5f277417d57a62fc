#pragma once
// A value as every grid, printout and workbook shows it: numbers through their
// display mask, dates through their date format, texts as they are. The grids
// draw their cells with it and the report engine prints with it, so a figure
// reads the same on screen, on paper and in an exported workbook.
#include <QString>
#include <QVariant>

namespace text {

// A value held as a number (not a text of digits, not a truth value).
bool is_number(const QVariant& value);
// True for a number mask ("0.##", "#,##0.00"): only 0 # , and one dot.
bool is_number_mask(const QString& format);
// The number a mask shows, as a number: the value rounded to the mask's last
// place (a workbook cell holds this, so it shows what the grid shows).
double mask_value(double value, const QString& mask);
// The text shown for a value: a number by its mask (without one, its shortest
// decimal text), a date or a stored date text ("yyyy-MM-dd[ hh:mm:ss]") by its
// date format (without one, the date alone when it has no time), anything
// else as it is; nothing for a null value.
QString display_value(const QVariant& value, const QString& format);

}  // namespace text
