#include "sales/register.h"

#include "sales/retail/tpossetting.h"
#include "sales/retail/tpospz.h"
#include "shell/mainform.h"
#include "shell/registry.h"

namespace sales {

void register_windows() {
  register_window_show(QStringLiteral("Tpospz"), [] { shell::window<Tpospz>()->exec(); });
  register_window_show(QStringLiteral("Tpossetting"), [] { shell::window<Tpossetting>()->exec(); });
}

}  // namespace sales
