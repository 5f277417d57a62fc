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
#include "platform/ui/focus_entry.h"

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
  follow_focus_entries();
}

// text() drops the blanks of the mask and keeps its separators: "2026-1-5"
// for "2026-1_-5_".
DateEdit::Typed DateEdit::typed() const {
  const QStringList parts = text().split(QLatin1Char('-'));
  if (parts.size() != 3) return Typed::Unfinished;
  const QString y = parts[0].trimmed(), m = parts[1].trimmed(), d = parts[2].trimmed();
  if (y.isEmpty() && m.isEmpty() && d.isEmpty()) return Typed::Empty;
  if (y.size() != 4 || m.isEmpty() || d.isEmpty()) return Typed::Unfinished;
  return text::date_in_range(QDate(y.toInt(), m.toInt(), d.toInt())) ? Typed::Whole : Typed::Refused;
}

QDate DateEdit::date() const {
  if (typed() != Typed::Whole) return {};
  const QStringList parts = text().split(QLatin1Char('-'));
  return QDate(parts[0].toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
}

void DateEdit::setDate(const QDate& d) {
  setText(d.isValid() ? d.toString(kFormat) : QString());
  held_ = text();
  fresh_ = true;
}

void DateEdit::setDateIfNone(const QDate& d) {
  if (typed() == Typed::Empty || typed() == Typed::Refused) setDate(d);
}

bool DateEdit::isEmpty() const { return typed() == Typed::Empty; }

bool DateEdit::isUnfinished() const { return typed() == Typed::Unfinished; }

int DateEdit::typed_end() const {
  const QString shown = displayText();
  for (int i = shown.size() - 1; i >= 0; --i) {
    if (!shown[i].isDigit()) continue;
    // Past a separator right after the digit: the mask puts a cursor set
    // back onto a separator before it, where the next key would overwrite
    // the part already typed ("2026-11" finished as "2026-17").
    if (i + 1 < shown.size() && shown[i + 1] == QLatin1Char('-')) return i + 2;
    return i + 1;
  }
  return 0;
}

namespace {
void show_refusal(QWidget* box, const QString& message) {
  if (refusal()) refusal()(message);
  else QMessageBox::warning(box->window(), QString(), message);
}
}  // namespace

bool DateEdit::take_typed() {
  const Typed t = typed();
  if (t == Typed::Empty) return true;
  if (t == Typed::Whole) {
    // Shown in full, so the window hears a whole date.
    const QString full = date().toString(kFormat);
    if (text() != full) setText(full);
    return true;
  }
  if (t == Typed::Refused) setText(held_);
  show_refusal(this, t == Typed::Refused ? text::kDateOutOfRange : text::kDateUnfinished);
  refuse_typed(this);
  if (!window_closing(this)) {
    setFocus(Qt::OtherFocusReason);
    if (t == Typed::Refused) {
      selectAll();
      fresh_ = true;
    } else {
      // The typing goes on where it stopped.
      deselect();
      setCursorPosition(typed_end());
      fresh_ = false;
    }
  }
  return false;
}

bool DateEdit::focusNextPrevChild(bool next) {
  if (hasFocus() && !take_typed()) return true;
  return QLineEdit::focusNextPrevChild(next);
}

void DateEdit::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (!take_typed()) {
      e->accept();
      return;
    }
    QLineEdit::keyPressEvent(e);
    return;
  }
  const bool modified = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const QString t = e->text();
  const bool types = !modified && !t.isEmpty() && t.at(0).isPrint();
  const bool erases = !modified && (key == Qt::Key_Backspace || key == Qt::Key_Delete);
  const bool pastes = e->matches(QKeySequence::Paste);
  if ((types || erases || pastes) && !isReadOnly()) {
    // The first key typed replaces the date held, wherever the cursor stands.
    if (fresh_) {
      clear();
      setCursorPosition(0);
      if (erases) {
        fresh_ = false;
        e->accept();
        return;
      }
    }
    fresh_ = false;
  }
  if (types && (t == QLatin1String("/") || t == QLatin1String("."))) {
    // The usual other separators end a part as "-" does.
    QKeyEvent dash(QEvent::KeyPress, Qt::Key_Minus, e->modifiers(), QStringLiteral("-"));
    QLineEdit::keyPressEvent(&dash);
    e->setAccepted(dash.isAccepted());
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void DateEdit::focusInEvent(QFocusEvent* e) {
  // Back from its own refusal the box keeps what it held before.
  const Typed t = typed();
  if (t == Typed::Empty || t == Typed::Whole) held_ = text();
  QLineEdit::focusInEvent(e);
  const FocusEntry entry = focus_entry(e);
  if (t == Typed::Unfinished) {
    // Back to be finished: the typing goes on where it stopped.
    fresh_ = false;
    deselect();
    setCursorPosition(typed_end());
    return;
  }
  // Its own popup closing, or the user back from another program: the box
  // goes on as it was left.
  if (entry == FocusEntry::Resumed) return;
  fresh_ = true;
  // Entered to type (focus_entry.h): the date shows selected, as what the
  // next key replaces.
  if (entry == FocusEntry::Typing) selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent* e) {
  // A popup (a menu, a completer) or another window coming up (a message,
  // the box's own refusal) leaves the box entered; a closing window never
  // gets here (closing.h).
  const Typed t = typed();
  const bool stays = e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason;
  if (stays || t == Typed::Empty || t == Typed::Whole) {
    if (t == Typed::Whole && !stays) {
      const QString full = date().toString(kFormat);
      if (text() != full) setText(full);
    }
    QLineEdit::focusOutEvent(e);
    return;
  }
  // A refused date goes back before the box is left, so no handler of the
  // box ever sees it; an unfinished one stays to be finished (no handler
  // hears it: the mask takes no part-typed text as entered).
  if (t == Typed::Refused) setText(held_);
  QLineEdit::focusOutEvent(e);
  // Shown once the focus has settled: then the box takes it back. Until
  // then no action of the window goes through (commit.h).
  refuse_typed(this);
  set_refusal_pending(this, true);
  QPointer<DateEdit> self(this);
  const QString message = t == Typed::Refused ? text::kDateOutOfRange : text::kDateUnfinished;
  QTimer::singleShot(0, this, [self, message, t] {
    if (!self) return;
    set_refusal_pending(self, false);
    if (window_closing(self)) return;
    show_refusal(self, message);
    if (self && !window_closing(self)) {
      self->setFocus(Qt::OtherFocusReason);
      if (t == Typed::Refused) {
        self->selectAll();
      } else {
        self->deselect();
        self->setCursorPosition(self->typed_end());
      }
    }
  });
}

}  // namespace ui
