#include "ledgers/register.h"

#include "ledgers/orders/tddcx.h"
#include "ledgers/orders/tddcx1.h"
#include "ledgers/queries/tywdjcx.h"
#include "ledgers/queries/tywdraftcx.h"
#include "ledgers/stock/tkcmxz.h"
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
  // The stock ledger, opened by the stock lists and statistics with their parameters.
  register_window_show(QStringLiteral("Tkcmxz"), [] { shell::window<Tkcmxz>()->exec(); });
}

}  // namespace ledgers
