#pragma once
// How a cell's stored value reads as the sheet shows it: numbers and texts
// through their cell style's number format, and truth values. Shared by the
// readers of both workbook formats.
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVector>

namespace excel {

// The code of a built-in format, which a file may name by its number alone.
QString builtin_format(int id);

// A truth value as a sheet shows it.
QString boolean_text(bool v);

// A number format as a sheet shows a cell through it, whatever the column's
// width: its sections (positive, negative, zero, text, or chosen by
// [conditions]), quoted and escaped text, digit places with thousands
// separators, decimals, percent, scientific and fractions, dates and times;
// a section naming a Chinese locale ([$-804], [$-404], [$-zh-TW] …) shows
// Chinese month and day names and 上午/下午, [DBNum1] to [DBNum3] Chinese
// numerals; colours and other locales show nothing, a fill shows nothing and
// a "_x" blank as wide as x.
class NumberFormat {
 public:
  explicit NumberFormat(const QString& code = {});
  QString shown(double v, bool date1904) const;
  // A text cell's text as the format's text section (the fourth, or a
  // section of its own holding @) shows it.
  QString shownText(QStringView text) const;
  // Whether the format shows a text other than as it is.
  bool dressesText() const { return dresses_; }
  qint64 bytes() const;

  // One piece of a section.
  struct Token {
    enum Kind {
      Literal, Digit, Point, Comma, Percent, Exponent, Slash, Denominator, General, At,
      Year, Month, Minute, Day, Weekday, Hour, Second, Elapsed, AmPm
    } kind;
    // Literal: its text. Digit: 0, # or ?. Exponent: + or -. Denominator: a
    // fraction's written-out denominator ("100" of "?/100"). Weekday: "a" for
    // the Chinese weekday codes (aaa, aaaa). Elapsed: h, m or s. AmPm: the two
    // halves, "AM/PM", "A/P" or "上午/下午".
    QString text;
    int count = 0;  // letters of a date or time part
  };
  struct Section {
    QVector<Token> tokens;
    bool condition = false;  // [>100]: op and operand
    QString op;
    double operand = 0;
    bool date = false, time = false, elapsed = false, text = false;
    bool chinese = false;  // names a Chinese locale: [$-804], [$-404] …
    int native = 0;        // Chinese numerals: 1 to 3 for [DBNum1] to [DBNum3]
  };

 private:
  QVector<Section> sections_;
  int numberSections_ = 0;  // those that show numbers, from the first
  int textSection_ = -1;
  bool dresses_ = false;
};

// The number formats of a workbook's cell styles, each format told once.
class StyleFormats {
 public:
  // A format the file defines (or redefines) by its number.
  void define(int id, const QString& code);
  // The next cell style, showing numbers by format `id`.
  void addStyle(int id);
  QString shown(int style, double v, bool date1904) const;
  // A text in a cell of that style as it shows; a null string when the
  // style shows it as it is.
  QString shownText(int style, QStringView text) const;
  qint64 bytes() const { return bytes_; }

 private:
  const NumberFormat* format(int style) const;
  QHash<int, QString> codes_;
  QHash<int, int> index_;
  QVector<NumberFormat> formats_;
  QVector<int> styles_;
  qint64 bytes_ = 0;
};

}  // namespace excel
