/*
 * Lets a click or a plain F4 on a line edit run a callback while serial mode is on, and leaves the
 * box alone otherwise.
 */
#include "stock/opening/serial_quantity.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace stock {

SerialQuantity::SerialQuantity(QLineEdit* box, std::function<void()> open_dialog)
    : QObject(box), box_(box), open_(std::move(open_dialog)) {
  // The box is also the parent, so the filter goes away together with the widget it watches.
  box_->installEventFilter(this);
}

void SerialQuantity::set_serial(bool on) {
  serial_ = on;
  box_->setReadOnly(on);
  box_->setToolTip(on ? QStringLiteral("单击或按F4输入序列号") : QString());
}

bool SerialQuantity::eventFilter(QObject* o, QEvent* e) {
  if (o != box_ || !serial_) return false;
  const bool click = e->type() == QEvent::MouseButtonPress;
  const bool f4 = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4 &&
                  static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier;
  if (!click && !f4) return false;
  open_();
  return true;
}

}  // namespace stock
