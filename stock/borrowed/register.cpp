/*
 * Maps four window names to functions that each fetch their window through shell::window and run
 * it modally, so callers can open these windows knowing only the name.
 */
#include "stock/borrowed/register.h"

#include "shell/mainform.h"
#include "shell/registry.h"
#include "stock/borrowed/tjcsp.h"
#include "stock/borrowed/twtsp.h"

namespace stock {

void register_borrowed_windows() {
  register_window_show(QStringLiteral("Tjcsp"), [] { shell::window<Tjcsp>()->exec(); });
  register_window_show(QStringLiteral("Tjrsp"), [] { shell::window<Tjrsp>()->exec(); });
  register_window_show(QStringLiteral("Twtsp"), [] { shell::window<Twtsp>()->exec(); });
  register_window_show(QStringLiteral("Twtspfb"), [] { shell::window<Twtspfb>()->exec(); });
}

}  // namespace stock
