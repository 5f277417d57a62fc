#include "payments/register.h"

#include "payments/tfkd.h"
#include "payments/tyhcq.h"
#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/registry.h"

namespace payments {

void register_windows() {
  register_window_instance(QStringLiteral("Tfkd"), [] { return shell::window<Tfkd>(); });
  register_window_instance(QStringLiteral("Tskd"), [] { return shell::window<Tskd>(); });
  register_window_instance(QStringLiteral("Tyhcq"), [] { return shell::window<Tyhcq>(); });
  register_document_window(3, [] { shell::window<Tfkd>()->exec(); });
  register_document_window(6, [] { shell::window<Tskd>()->exec(); });
  register_document_window(23, [] { shell::window<Tyhcq>()->exec(); });
}

}  // namespace payments
