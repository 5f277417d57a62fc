/*
 * Supplies what money documents have in common: the question on leaving, the save button, the
 * title, and the display of refused checks and failed saves. Saving a new document requires opened
 * books, then save_check, then save_data, each step stopping the rest when it fails. Subclasses
 * provide the checks, the storing and the first field.
 */
#include "payments/money_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/engine/settings.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace payments {

shell::HeaderRow money_amount_row(const char* name, const char* label, const char* column) {
  return shell::amount_row(name, label, column, 6, 2, true);
}

MoneyWindow::MoneyWindow(const shell::DocSpec& spec, QWidget* parent) : shell::DocWindow(spec, parent) {}
MoneyWindow::MoneyWindow(const QList<const shell::DocSpec*>& kinds, QWidget* parent)
    : shell::DocWindow(kinds, parent) {}

// Closing the question without a choice keeps the document on screen.
bool MoneyWindow::exit_window() {
  // True lets the window close. A refused check or a failed save gives false, so the entry stays
  // on screen.
  if (mode() == 1 && has_content() && !untouched()) {
    const std::optional<bool> save = ask_confirm_or_stay(shell::kSaveQuestion);
    if (!save) return false;
    if (!*save) return true;
    if (!books_opened()) {
      show_info(shell::kOkflagRefused);
      return false;
    }
    return save_check() && save_data();
  }
  // Runs only for subclasses that override changed_after_save, and does not ask for opened books.
  if (mode() >= 2 && changed_after_save()) {
    const std::optional<bool> save = ask_confirm_or_stay(shell::kSaveQuestion);
    if (!save) return false;
    if (!*save) return true;
    return save_check() && save_changed();
  }
  return true;
}

void MoneyWindow::save_button() {
  if (mode() != 1) return;
  if (!books_opened()) {
    show_info(shell::kOkflagRefused);
    return;
  }
  // append_init comes last because it replaces the entry with a blank one; after a failure the
  // typed document must remain.
  if (!save_check() || !save_data()) return;
  append_init();
  if (first_field()->isEnabled()) first_field()->setFocus();
}

QLabel* MoneyWindow::add_title(const QString& text) {
  auto* l = new QLabel(text, this);
  l->setObjectName(QStringLiteral("Label1"));
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("QLabel { font-size: 16pt; font-weight: bold; }"));
  add_above_header(l);
  return l;
}

QPushButton* MoneyWindow::add_partner_button() {
  QPushButton* b = shell::make_button(this, QStringLiteral("SpeedButton1"), QStringLiteral("..."));
  b->setToolTip(QStringLiteral("往来单位详情"));
  b->setFixedWidth(32);
  header_layout()->addWidget(b, 0, 6, Qt::AlignLeft);
  return b;
}

bool MoneyWindow::accept_check(const std::optional<CheckFailure>& refused) {
  if (!refused) return true;
  show_refusal(*refused, field_control(refused->field));
  return false;
}

bool MoneyWindow::accept_save(const SaveResult& saved) {
  // A failure without a text shows nothing here but still returns false.
  if (!saved.ok && !saved.message.isEmpty()) show_info(saved.message);
  return saved.ok;
}

QVariantMap MoneyWindow::header_on_screen() const {
  QVariantMap h;
  // Lower-case keys let lookups such as "je" work whatever case the columns have.
  for (const QString& col : ADOQuery1.columns()) h[col.toLower()] = header(col);
  return h;
}

}  // namespace payments
