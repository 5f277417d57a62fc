#include "ledgers/register.h"

#include "ledgers/queries/tywdjcx.h"
#include "shell/mainform.h"
#include "shell/registry.h"

namespace ledgers {

void register_windows() {
  register_window_show(QStringLiteral("Tywdjcx1"), [] { shell::window<Tywdjcx1>()->exec(); });
  register_window_show(QStringLiteral("Tywdjcx"), [] { shell::window<Tywdjcx>()->exec(); });
}

}  // namespace ledgers
