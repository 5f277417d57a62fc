/*
 * Turns what is typed or picked in a header box into a code held here and a name left in the box.
 * click() and enter() both finish in take(), which sets the pair, stores it, emits chosen() and
 * moves the focus; leave() sets and stores but neither emits nor moves. Lookups and pickers answer
 * through the shared globals result1, result2 and the sel_ variables, so show_code() and leave(),
 * which run without a choice, put result1 and result2 back.
 */
#include "shell/frame/picker_field.h"

#include <QEvent>
#include <QKeyEvent>

#include "shell/engine/lookups.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace shell {

PickerField::PickerField(ui::ButtonEdit* edit, PickerUse use, QObject* parent)
    : QObject(parent), edit_(edit), use_(std::move(use)) {
  edit_->installEventFilter(this);
  connect(edit_, &ui::ButtonEdit::buttonClicked, this, [this] { click(); });
  connect(edit_, &QLineEdit::textEdited, this, [this] { typed_ = true; });
  // Only a box left within the program is resolved: one the user went to
  // another program from, or into its menu from, waits as it was.
  connect(edit_, &ui::ButtonEdit::left, this, &PickerField::leave);
}

// Display only: the store callback is not called. code_ keeps the given code even when the lookup
// fails, so code() can be filled while the box is empty.
void PickerField::show_code(const QString& code) {
  code_ = code;
  typed_ = false;
  edit_->clear();
  if (code.trimmed().isEmpty()) return;
  const QString keep1 = result1, keep2 = result2;
  if (lookup_code_name(use_.kind, code, QStringLiteral("bm"))) edit_->setText(result2);
  result1 = keep1;
  result2 = keep2;
}

void PickerField::set(const QString& code, const QString& name) {
  code_ = code;
  typed_ = false;
  edit_->setText(name);
}

void PickerField::clear() { set(QString(), QString()); }

void PickerField::take(const QString& code, const QString& name) {
  set(code, name);
  // Stored before chosen() is emitted, because a listener such as
  // PricedGoodsWindow::partner_chosen reads the new code from the header.
  if (store) store(code, name);
  emit chosen();
  move_on();
}

void PickerField::move_on() {
  if (!next_focus) return;
  if (QWidget* w = next_focus()) w->setFocus();
}

bool PickerField::click() {
  if (may_edit && !may_edit()) return false;
  // The picker may take the focus from the box; busy_ makes leave() return at once meanwhile, so
  // the typed text is not cleared under it.
  busy_ = true;
  para1 = edit_->text().trimmed();
  result_flag = 0;
  show_registered_window(use_.picker);
  busy_ = false;
  if (result_flag <= 0) {
    edit_->setFocus();
    return false;
  }
  QString code, name;
  switch (use_.slot) {
    case PickerSlot::Result:
      code = result1;
      name = result2;
      break;
    case PickerSlot::Partner:
      code = sel_dwbm;
      name = sel_dwmc;
      break;
    case PickerSlot::Warehouse:
      code = sel_ckbm;
      name = sel_ckmc;
      // A code left in sel_ckbm could pass for an answer later: the grid's warehouse double click
      // accepts a non-empty one even without result_flag.
      sel_ckbm.clear();
      sel_ckmc.clear();
      break;
  }
  take(code, name);
  return true;
}

bool PickerField::enter() {
  if (may_edit && !may_edit()) return false;
  const QString text = edit_->text().trimmed();
  if (!text.isEmpty() && (lookup_code_name(use_.kind, text, QStringLiteral("bm")) ||
                          lookup_code_name(use_.kind, text, QStringLiteral("mc")))) {
    const QString code = result1, name = result2;
    take(code, name);
    return true;
  }
  // A fallback reports nothing back, so enter() answers false even when the fallback itself opened
  // the picker and something was chosen.
  if (enter_fallback) enter_fallback();
  else if (click()) return true;
  // Nothing chosen: Enter still moves on, so an empty box is no trap (unless
  // the window's fallback put the focus somewhere itself).
  if (edit_->window()->focusWidget() == edit_) move_on();
  return false;
}

void PickerField::leave() {
  if (!typed_ || busy_) return;
  const bool blank = edit_->text().trimmed().isEmpty();
  const QString before = code_;
  QString code, name;
  if (!blank && !before.trimmed().isEmpty()) {
    const QString keep1 = result1, keep2 = result2;
    if (lookup_code_name(use_.kind, before, QStringLiteral("bm"))) {
      code = before;
      name = result2;
    }
    result1 = keep1;
    result2 = keep2;
  }
  set(code, name);
  // Without chosen(), a partner put back here does not reprice the lines.
  if (store) store(code, name);
}

bool PickerField::eventFilter(QObject* o, QEvent* e) {
  if (o == edit_) {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
        enter();
        return true;
      }
    } else if (e->type() == QEvent::MouseButtonDblClick) {
      click();
      return true;
    }
  }
  return QObject::eventFilter(o, e);
}

}  // namespace shell
