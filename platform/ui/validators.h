#pragma once
// What the shared boxes and grid cells accept while typing: a text within a
// column's width counted in GBK bytes, and a plain decimal number within the
// bound every quantity, price and amount keeps (text::kNumberBound).
#include <QValidator>

namespace ui {

// No more than `bytes` GBK bytes: a Chinese character counts two.
class GbkLengthValidator : public QValidator {
 public:
  GbkLengthValidator(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
  State validate(QString& input, int& pos) const override;

 private:
  int bytes_;
};

// Digits with one point and at most `decimals` places after it (-1: any
// number of places; 0: whole numbers), a leading minus when negatives are
// allowed, and a value within ±text::kNumberBound.
class NumberValidator : public QValidator {
 public:
  explicit NumberValidator(QObject* parent, int decimals = -1, bool negative = true)
      : QValidator(parent), decimals_(decimals), negative_(negative) {}
  void setDecimals(int decimals) { decimals_ = decimals; }
  void setAllowNegative(bool allow) { negative_ = allow; }
  State validate(QString& input, int& pos) const override;

 private:
  int decimals_;
  bool negative_;
};

}  // namespace ui
