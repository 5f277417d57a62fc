#include "platform/ui/dateedit.h"

#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "platform/text/numfmt.h"
#include "platform/ui/closing.h"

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
  return digits.trimmed().size() == 8 && !digits.contains(QLatin1Char(' ')) && !text::date_in_range(date());
}

void DateEdit::focusInEvent(QFocusEvent* e) {
  // Back from its own refusal the box keeps what it held before.
  if (!refused()) held_ = text();
  QLineEdit::focusInEvent(e);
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
  // Shown once the focus has settled: then the box takes it back.
  QPointer<DateEdit> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self || window_closing(self)) return;
    if (refusal()) refusal()(text::kDateOutOfRange);
    else QMessageBox::warning(self->window(), QString(), text::kDateOutOfRange);
    if (self && !window_closing(self)) {
      self->setFocus(Qt::OtherFocusReason);
      self->selectAll();
    }
  });
}

}  // namespace ui
