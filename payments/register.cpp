/*
 * Ties the money windows' class names and document kinds to lambdas that fetch the window through
 * shell::window when called: an instance entry hands the window back to its caller, while a show
 * or document entry runs it with exec().
 */
#include "payments/register.h"

#include "payments/cheques.h"
#include "payments/item_window.h"
#include "payments/openings.h"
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
  // The number must be the djlx the window's own spec carries, as 3 is for Tfkd, 6 for Tskd and 23
  // for Tyhcq.
  register_document_window(3, [] { shell::window<Tfkd>()->exec(); });
  register_document_window(6, [] { shell::window<Tskd>()->exec(); });
  register_document_window(23, [] { shell::window<Tyhcq>()->exec(); });
  register_window_instance(QStringLiteral("Tfyzc"), [] { return shell::window<Tfyzc>(); });
  register_window_instance(QStringLiteral("Tyfys"), [] { return shell::window<Tyfys>(); });
  // Kinds 21 and 22 share one window, and the lambda captures nothing, so the kind is not passed
  // on to it.
  for (int kind : {21, 22}) register_document_window(kind, [] { shell::window<Tfyzc>()->exec(); });
  register_window_show(QStringLiteral("Tqcysyf"), [] { shell::window<Tqcysyf>()->exec(); });
  register_window_show(QStringLiteral("Tqcxjyh"), [] { shell::window<Tqcxjyh>()->exec(); });
  register_window_show(QStringLiteral("Tcheckbilladd"), [] { shell::window<Tcheckbilladd>()->exec(); });
  register_window_show(QStringLiteral("Tcheckbillcx1"), [] { shell::window<Tcheckbillcx1>()->exec(); });
  register_window_show(QStringLiteral("Tcheckbillcx"), [] { shell::window<Tcheckbillcx>()->exec(); });
  for (int kind : {24, 25, 26, 27}) register_document_window(kind, [] { shell::window<Tyfys>()->exec(); });
}

}  // namespace payments
