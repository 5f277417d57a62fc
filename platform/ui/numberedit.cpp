/*
 * Shows a nullable number as text and hands it back without the rounding a display mask brings.
 * setValue keeps the loaded value beside the text made from it, and value compares the box with
 * that text before parsing. The validator limits what can be typed and is updated whenever the
 * decimals or the sign rule change.
 */
#include "platform/ui/numberedit.h"

#include <QFocusEvent>

#include "platform/text/numfmt.h"
#include "platform/ui/closing.h"
#include "platform/ui/commit.h"
#include "platform/ui/focus_entry.h"
#include "platform/ui/validators.h"

namespace ui {

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  validator_ = new NumberValidator(this);
  setValidator(validator_);
  updateValidator();
  hold_focus_out_of_closing_windows();
  commit_before_actions();
  follow_focus_entries();
}

void NumberEdit::setDecimals(int decimals) {
  decimals_ = qMax(0, decimals);
  updateValidator();
}

void NumberEdit::setAllowNegative(bool allow) {
  negative_ = allow;
  updateValidator();
}

void NumberEdit::updateValidator() {
  validator_->setDecimals(decimals_);
  validator_->setAllowNegative(negative_);
}

void NumberEdit::setValue(const QVariant& value) {
  loaded_ = value;
  if (value.isNull()) {
    loadedText_.clear();
  } else {
    const double v = value.toDouble();
    loadedText_ = mask_.isEmpty() ? text::plain_number(v) : text::format_mask(v, mask_);
  }
  setText(loadedText_);
}

// Entered to type (focus_entry.h), what is typed next replaces the value.
void NumberEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (focus_entry(e) == FocusEntry::Typing) selectAll();
}

QVariant NumberEdit::value() const {
  const QString t = text().trimmed();
  if (t.isEmpty()) return {};
  // With mask "0.##" a loaded 1.23456 shows as 1.23; left untouched it comes back as 1.23456.
  if (!loaded_.isNull() && t == loadedText_) return loaded_;
  bool ok = false;
  const double v = t.toDouble(&ok);
  // A minus alone passes the validator but does not parse, so it reads as null.
  return ok ? QVariant(v) : QVariant();
}

}  // namespace ui
