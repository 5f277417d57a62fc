#pragma once
// The quantity box of the opening windows. For goods with serial numbers it
// is read-only: its quantity is the count of the numbers typed in the
// opening serial dialog, which a click or F4 opens (F4 being the keyboard's
// double-click, as on a document's quantity cell). Enter and typed keys are
// left to the window: Enter moves on, a digit changes nothing.
#include <QObject>
#include <functional>

class QLineEdit;

namespace stock {

class SerialQuantity : public QObject {
 public:
  SerialQuantity(QLineEdit* box, std::function<void()> open_dialog);

  // Serial mode on: the box is read-only and a click or F4 opens the dialog;
  // off: an ordinary number box.
  void set_serial(bool on);
  bool serial() const { return serial_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLineEdit* box_;
  std::function<void()> open_;
  bool serial_ = false;
};

}  // namespace stock
