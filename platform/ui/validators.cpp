#include "platform/ui/validators.h"

#include "platform/text/gbk.h"
#include "platform/text/numfmt.h"

namespace ui {

QValidator::State GbkLengthValidator::validate(QString& input, int&) const {
  // No character takes more than two bytes.
  if (input.size() * 2 <= bytes_) return Acceptable;
  return text::gbk_length(input) <= bytes_ ? Acceptable : Invalid;
}

QValidator::State NumberValidator::validate(QString& input, int&) const {
  qsizetype i = 0;
  if (negative_ && input.startsWith(QLatin1Char('-'))) ++i;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < input.size(); ++i) {
    const QChar c = input[i];
    if (c == QLatin1Char('.') && !point && decimals_ != 0) {
      point = true;
    } else if (c.isDigit() && c.unicode() < 128) {
      (point ? decimals : digits)++;
      if (point && decimals_ >= 0 && decimals > decimals_) return Invalid;
    } else {
      return Invalid;
    }
  }
  // An empty box, or a sign or point alone, is taken as the box always took it.
  if (digits + decimals == 0) return Acceptable;
  return text::number_in_range(input.toDouble()) ? Acceptable : Invalid;
}

}  // namespace ui
