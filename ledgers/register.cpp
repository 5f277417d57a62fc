#include "ledgers/register.h"

#include "ledgers/lists/doc_lists.h"
#include "ledgers/lists/tbqzcx.h"
#include "ledgers/orders/tddcx.h"
#include "ledgers/orders/tddcx1.h"
#include "ledgers/queries/tywdjcx.h"
#include "ledgers/queries/tywdraftcx.h"
#include "shell/mainform.h"
#include "shell/registry.h"

namespace ledgers {

void register_windows() {
  register_window_show(QStringLiteral("Tywdjcx1"), [] { shell::window<Tywdjcx1>()->exec(); });
  register_window_show(QStringLiteral("Tywdjcx"), [] { shell::window<Tywdjcx>()->exec(); });
  register_window_show(QStringLiteral("Tywdraftcx1"), [] { shell::window<Tywdraftcx1>()->exec(); });
  register_window_show(QStringLiteral("Tywdraftcx"), [] { shell::window<Tywdraftcx>()->exec(); });
  register_window_show(QStringLiteral("Tddcx1"), [] { shell::window<Tddcx1>()->exec(); });
  register_window_show(QStringLiteral("Tddcx"), [] { shell::window<Tddcx>()->exec(); });
  // Settlement query and the statistics' drill-down list.
  register_window_show(QStringLiteral("Tdjjscx"), [] { shell::window<Tdjjscx>()->exec(); });
  register_window_show(QStringLiteral("Tmldjcx"), [] { shell::window<Tmldjcx>()->exec(); });
  register_window_show(QStringLiteral("Tbqzcx"), [] { shell::window<Tbqzcx>()->exec(); });
}

}  // namespace ledgers
