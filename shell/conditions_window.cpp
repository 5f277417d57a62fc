#include "shell/conditions_window.h"

#include <QEvent>
#include <QLayout>

#include "platform/ui/focus_style.h"
#include "shell/shared_state.h"

namespace shell {

void ConditionsWindow::done(int r) {
  if (r == QDialog::Rejected) result_flag = 0;
  QDialog::done(r);
}

bool ConditionsWindow::event(QEvent* e) {
  // Set as each showing begins: every box a window adds is in place by then.
  if (e->type() == QEvent::Show && !e->spontaneous() && layout()) ui::tab_in_layout_order(layout());
  return QDialog::event(e);
}

}  // namespace shell
