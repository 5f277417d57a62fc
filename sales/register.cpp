#include "sales/register.h"

#include "sales/bill/txsd.h"
#include "sales/retail/tpossetting.h"
#include "sales/retail/tpospz.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/registry.h"

namespace sales {

void register_windows() {
  register_window_show(QStringLiteral("Txsd"), [] { shell::window<Txsd>()->exec(); });
  // Saved sales bills, and retail bills, open in the sales bill window.
  for (int kind : {4, 7}) register_document_window(kind, [] { shell::window<Txsd>()->exec(); });
  register_window_show(QStringLiteral("Tpospz"), [] { shell::window<Tpospz>()->exec(); });
  register_window_show(QStringLiteral("Tpossetting"), [] { shell::window<Tpossetting>()->exec(); });
}

}  // namespace sales
