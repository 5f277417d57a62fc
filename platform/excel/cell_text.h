#pragma once
// How a cell's stored value reads as the sheet shows it: numbers through
// their cell style's format, truth values, and whether a formula gives text
// (its stored result then has to be text too). Shared by the readers of
// both workbook formats.
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVector>

namespace excel {

// Whether a worksheet function of this name (CONCATENATE, LEFT, TEXT …)
// gives text; the name is compared without case or an "_xlfn." prefix.
bool text_function(QStringView name);
// The same for a function by its number in a binary formula.
bool text_function(int number);
// Whether a formula as an .xlsx keeps it gives text at its outermost step:
// a quoted text, a joining "&" or a text function around the whole.
bool formula_gives_text(QStringView formula);

// The code of a built-in format, which a file may name by its number alone.
QString builtin_format(int id);

// A truth value as a sheet shows it.
QString boolean_text(bool v);

// One piece of a number format's first section.
struct FormatToken {
  enum Kind { Literal, Part, Elapsed, AmPm, Digit, Symbol } kind;
  // Literal: its text. Part: the letters, the first telling what they show:
  // y year, M month, d day, h hour, n minute, s second. Elapsed: h, m or s
  // repeated. AmPm: the two texts. Digit: 0, # or ?. Symbol: . , % / E.
  QString text;
};

// What a cell style's number format makes of a number, as far as the text
// read from it goes: dates as yyyy-MM-dd, times as the format shows them,
// whole numbers shaped as shown (padded with zeros, text placed among their
// digits: 000-0000-0000); any other number in the general form (its
// decimals and separators are the format's dress, not its value).
class NumberFormat {
 public:
  enum Kind { Plain, Date, Time, DateTime, Shaped };

  explicit NumberFormat(const QString& code = {});
  Kind kind() const { return kind_; }
  qint64 bytes() const;
  QString shown(double v, bool date1904) const;

 private:
  QString shaped(double v) const;
  QVector<FormatToken> tokens_;
  Kind kind_ = Plain;
  int sections_ = 1;
  bool seconds_ = false;
};

// The number formats of a workbook's cell styles, each format told once.
class StyleFormats {
 public:
  // A format the file defines (or redefines) by its number.
  void define(int id, const QString& code);
  // The next cell style, showing numbers by format `id`.
  void addStyle(int id);
  QString shown(int style, double v, bool date1904) const;
  qint64 bytes() const { return bytes_; }

 private:
  QHash<int, QString> codes_;
  QHash<int, int> index_;
  QVector<NumberFormat> formats_;
  QVector<int> styles_;
  qint64 bytes_ = 0;
};

}  // namespace excel
