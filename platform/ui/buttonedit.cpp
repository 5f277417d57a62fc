#include "platform/ui/buttonedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include "platform/ui/closing.h"
#include "platform/ui/commit.h"
#include "platform/ui/focus_entry.h"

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
  follow_focus_entries();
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

// Entered to type (focus_entry.h), the code or name shows selected.
void ButtonEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (focus_entry(e) == FocusEntry::Typing) selectAll();
}

// Away (focus_entry.h) the box stays as it is, typed text and all.
void ButtonEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (focus_exit(e) == FocusExit::Left) emit left();
}

}  // namespace ui
