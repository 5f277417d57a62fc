#include "platform/ui/dateedit.h"

#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "platform/text/numfmt.h"
#include "platform/ui/closing.h"
#include "platform/ui/commit.h"

namespace ui {

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd");

std::function<void(const QString&)>& refusal() {
  static std::function<void(const QString&)> show;
  return show;
}
}  // namespace

void limit_date_range(QDateTimeEdit* e) {
  e->setDateRange(QDate(1900, 1, 1), QDate(2099, 12, 31));
  hold_focus_out_of_closing_windows();
}

void DateEdit::set_refusal(std::function<void(const QString&)> show) { refusal() = std::move(show); }

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
  setInputMask(QStringLiteral("9999-99-99;_"));
  setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
  hold_focus_out_of_closing_windows();
  commit_before_actions();
}

QDate DateEdit::date() const { return QDate::fromString(text(), kFormat); }

void DateEdit::setDate(const QDate& d) {
  setText(d.isValid() ? d.toString(kFormat) : QString());
  held_ = text();
}

bool DateEdit::isEmpty() const {
  QString t = text();
  t.remove(QLatin1Char('-'));
  return t.trimmed().isEmpty();
}

bool DateEdit::refused() const {
  QString digits = text();
  digits.remove(QLatin1Char('-'));
  digits = digits.trimmed();
  // Empty is no date (a window may put its default); anything typed must be
  // a whole date of the range.
  if (digits.isEmpty()) return false;
  return digits.size() != 8 || digits.contains(QLatin1Char(' ')) || !text::date_in_range(date());
}

namespace {
void show_refusal(QWidget* box) {
  if (refusal()) refusal()(text::kDateOutOfRange);
  else QMessageBox::warning(box->window(), QString(), text::kDateOutOfRange);
}
}  // namespace

bool DateEdit::take_typed() {
  if (!refused()) return true;
  setText(held_);
  show_refusal(this);
  refuse_typed(this);
  if (!window_closing(this)) {
    setFocus(Qt::OtherFocusReason);
    selectAll();
  }
  return false;
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !take_typed()) {
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void DateEdit::focusInEvent(QFocusEvent* e) {
  // Back from its own refusal the box keeps what it held before.
  if (!refused()) held_ = text();
  QLineEdit::focusInEvent(e);
  // Put here by the window (Enter moving on, a picker or message handing
  // the focus back): typing starts at the year, as after Tab, instead of
  // falling off the end of the mask.
  const Qt::FocusReason r = e->reason();
  if (r != Qt::MouseFocusReason && r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason && !hasSelectedText())
    setCursorPosition(0);
}

void DateEdit::focusOutEvent(QFocusEvent* e) {
  // A popup (a menu, a completer) leaves the box entered; a closing window
  // never gets here (closing.h).
  if (e->reason() == Qt::PopupFocusReason || !refused()) {
    QLineEdit::focusOutEvent(e);
    return;
  }
  // The held date goes back before the box is left, so no handler of the
  // box ever sees the refused one.
  setText(held_);
  QLineEdit::focusOutEvent(e);
  // Shown once the focus has settled: then the box takes it back. Until
  // then no action of the window goes through (commit.h).
  refuse_typed(this);
  set_refusal_pending(this, true);
  QPointer<DateEdit> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    set_refusal_pending(self, false);
    if (window_closing(self)) return;
    show_refusal(self);
    if (self && !window_closing(self)) {
      self->setFocus(Qt::OtherFocusReason);
      self->selectAll();
    }
  });
}

}  // namespace ui
