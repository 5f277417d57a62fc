#include "platform/ui/buttonedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include "platform/ui/closing.h"
#include "platform/ui/commit.h"

namespace ui {

ButtonEdit::ButtonEdit(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this)) {
  button_->setObjectName("button");
  button_->setText(QStringLiteral("…"));
  button_->setCursor(Qt::ArrowCursor);
  // The button is reached by F4, so Tab goes from box to box as in a form.
  button_->setFocusPolicy(Qt::NoFocus);
  connect(button_, &QToolButton::clicked, this, &ButtonEdit::buttonClicked);
  hold_focus_out_of_closing_windows();
  commit_before_actions();
}

void ButtonEdit::setButtonEnabled(bool enabled) { button_->setEnabled(enabled); }

void ButtonEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int side = height() - 2 * frame;
  button_->setGeometry(width() - frame - side, frame, side, side);
  setTextMargins(0, 0, side, 0);
}

void ButtonEdit::keyPressEvent(QKeyEvent* e) {
  const bool open = e->key() == Qt::Key_F4 ||
                    (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier));
  if (open && button_->isEnabled() && isEnabled()) {
    emit buttonClicked();
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

// Tab, Enter along a window's chain, a window putting the focus here, the
// picker or a message handing it back: the text shows selected. A click
// places the cursor where it lands; a menu closing (the box's own cut and
// paste) leaves the box as it was.
void ButtonEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason) selectAll();
}

}  // namespace ui
