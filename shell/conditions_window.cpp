#include "shell/conditions_window.h"

#include "shell/shared_state.h"

namespace shell {

void ConditionsWindow::done(int r) {
  if (r == QDialog::Rejected) result_flag = 0;
  QDialog::done(r);
}

}  // namespace shell
