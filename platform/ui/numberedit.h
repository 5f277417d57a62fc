#pragma once
// A number box bound to a nullable numeric column: it may be left empty, shows
// a loaded value through a display mask and accepts only digits, one point (up
// to the set decimals) and, when allowed, a leading minus, for a value within
// ±10^12 (text::kNumberBound). Entered to type (Tab, Enter moving on, the
// program, a picker or a message closing: focus_entry.h) it selects its whole
// text, so what is typed replaces the value instead of being appended to it;
// the user coming back from another program goes on where the typing stopped.
#include <QLineEdit>
#include <QVariant>

namespace ui {

class NumberValidator;

class NumberEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit NumberEdit(QWidget* parent = nullptr);

  // Places accepted after the point; 0 accepts whole numbers only.
  void setDecimals(int decimals);
  int decimals() const { return decimals_; }
  void setAllowNegative(bool allow);
  // Mask a loaded value is shown with ("0", "0.##", ...); empty: plain text.
  void setDisplayMask(const QString& mask) { mask_ = mask; }

  // A null value empties the box.
  void setValue(const QVariant& value);
  // Null when the box is empty. While the text is still the one setValue
  // showed, the loaded value itself, so a display mask never rounds it.
  QVariant value() const;
  bool isEmpty() const { return text().trimmed().isEmpty(); }

 protected:
  void focusInEvent(QFocusEvent* e) override;

 private:
  void updateValidator();
  NumberValidator* validator_ = nullptr;
  int decimals_ = 2;
  bool negative_ = false;
  QString mask_;
  QVariant loaded_;
  QString loadedText_;
};

}  // namespace ui
