#include "purchase/register.h"

#include "purchase/order/tjhdd.h"
#include "purchase/receipt/tjhd.h"
#include "purchase/return/tjhthd.h"
#include "shell/mainform.h"
#include "shell/registry.h"

namespace purchase {

void register_windows() {
  register_window_show(QStringLiteral("Tjhd"), [] { shell::window<Tjhd>()->exec(); });
  register_window_show(QStringLiteral("Tjhdd"), [] { shell::window<Tjhdd>()->exec(); });
  register_window_show(QStringLiteral("Tjhthd"), [] { shell::window<Tjhthd>()->exec(); });
}

}  // namespace purchase
