#include "purchase/register.h"

#include "purchase/order/tjhdd.h"
#include "purchase/receipt/tjhd.h"
#include "purchase/return/tjhthd.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/registry.h"

namespace purchase {

void register_windows() {
  register_window_show(QStringLiteral("Tjhd"), [] { shell::window<Tjhd>()->exec(); });
  register_window_show(QStringLiteral("Tjhdd"), [] { shell::window<Tjhdd>()->exec(); });
  register_window_show(QStringLiteral("Tjhthd"), [] { shell::window<Tjhthd>()->exec(); });
  // Saved receipts and returns, opened from a settled line or a query.
  register_document_window(1, [] { shell::window<Tjhd>()->exec(); });
  register_document_window(2, [] { shell::window<Tjhthd>()->exec(); });
}

}  // namespace purchase
