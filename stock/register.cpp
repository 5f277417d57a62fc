#include "stock/register.h"

#include "shell/mainform.h"
#include "shell/registry.h"
#include "stock/borrowed/register.h"
#include "stock/checks/tkcbj.h"
#include "stock/checks/tpczk.h"
#include "stock/opening/tqcsp.h"

namespace stock {

void register_windows() {
  register_borrowed_windows();
  // Opening stock and stock status, the stocktaking sheet and the stock alarm
  // (the login's start-up reminders show Tkcbj by this name).
  register_window_show(QStringLiteral("Tqcsp"), [] { shell::window<Tqcsp>()->exec(); });
  register_window_show(QStringLiteral("Tqcsp4"), [] { shell::window<Tqcsp4>()->exec(); });
  register_window_show(QStringLiteral("Tkcbj"), [] { shell::window<Tkcbj>()->exec(); });
}

}  // namespace stock
