#include "ledgers/register.h"

#include "ledgers/accounts/bill_invoices.h"
#include "ledgers/accounts/cash_ledger.h"
#include "ledgers/accounts/tcqys.h"
#include "ledgers/accounts/tysyf.h"
#include "ledgers/accounts/tysyfmxz.h"
#include "ledgers/accounts/tysyfmxzbyspbm.h"
#include "ledgers/borrowed/tjjjccx.h"
#include "ledgers/borrowed/tjjjcmxz.h"
#include "ledgers/consignment/twtkh.h"
#include "ledgers/consignment/twtmxz.h"
#include "ledgers/invoices/tbilltrace.h"
#include "ledgers/invoices/tbilltracespbm.h"
#include "ledgers/invoices/tkpcx.h"
#include "ledgers/lists/doc_lists.h"
#include "ledgers/lists/tbqzcx.h"
#include "ledgers/orders/tddcx.h"
#include "ledgers/orders/tddcx1.h"
#include "ledgers/queries/tywdjcx.h"
#include "ledgers/queries/tywdraftcx.h"
#include "ledgers/stock/distribution.h"
#include "ledgers/stock/tkcmxz.h"
#include "ledgers/stock/tthcjmxz.h"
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
  // Receivables and payables, the overdue bills and the bills of one goods item.
  register_window_show(QStringLiteral("Tysyf"), [] { shell::window<Tysyf>()->exec(); });
  register_window_show(QStringLiteral("Tysyfmxz"), [] { shell::window<Tysyfmxz>()->exec(); });
  register_window_show(QStringLiteral("Tcqys"), [] { shell::window<Tcqys>()->exec(); });
  register_window_show(QStringLiteral("Tysyfmxzbyspbm"), [] { shell::window<Tysyfmxzbyspbm>()->exec(); });
  // Sales invoice tracking
  register_window_show(QStringLiteral("Tkpcx"), [] { shell::window<Tkpcx>()->exec(); });
  register_window_show(QStringLiteral("Tbilltracelist"), [] { shell::window<Tbilltracelist>()->exec(); });
  register_window_show(QStringLiteral("Tbilltrace"), [] { shell::window<Tbilltrace>()->exec(); });
  register_window_show(QStringLiteral("Tbilltraceadd"), [] { shell::window<Tbilltraceadd>()->exec(); });
  register_window_show(QStringLiteral("Tbilltraceupdate"), [] { shell::window<Tbilltraceupdate>()->exec(); });
  register_window_show(QStringLiteral("Tbilltracespbm"), [] { shell::window<Tbilltracespbm>()->exec(); });
  register_window_show(QStringLiteral("Tspbmglbilltracespbm1"), [] { shell::window<Tspbmglbilltracespbm1>()->exec(); });
  register_bill_invoices([](const QString& rq, const QString& djbh, const QString& djlx, qint64 id) {
    Tbilltrace* w = shell::window<Tbilltrace>();
    w->set_values(rq, djbh, djlx, id);
    w->exec();
  });
  // Settlement query and the statistics' drill-down list.
  register_window_show(QStringLiteral("Tdjjscx"), [] { shell::window<Tdjjscx>()->exec(); });
  register_window_show(QStringLiteral("Tmldjcx"), [] { shell::window<Tmldjcx>()->exec(); });
  register_window_show(QStringLiteral("Tbqzcx"), [] { shell::window<Tbqzcx>()->exec(); });
  // Cash and bank balances and an account's ledger.
  register_window_show(QStringLiteral("Tyh"), [] { shell::window<Tyh>()->exec(); });
  register_window_show(QStringLiteral("Tyhmxz"), [] { shell::window<Tyhmxz>()->exec(); });
  // Stock by warehouse, sales by warehouse, stock by size and model.
  register_window_show(QStringLiteral("Tspckfb"), [] { shell::window<Tspckfb>()->exec(); });
  register_window_show(QStringLiteral("Tspxsckfb"), [] { shell::window<Tspxsckfb>()->exec(); });
  register_window_show(QStringLiteral("Tspggxpxhtj"), [] { shell::window<Tspggxpxhtj>()->exec(); });
  // The purchase-return price differences, opened by the business result.
  register_window_show(QStringLiteral("Tthcjmxz"), [] { shell::window<Tthcjmxz>()->exec(); });
  // Goods borrowed in and lent out, by partner and goods, and their ledger.
  register_window_show(QStringLiteral("Tjjjccx"), [] { shell::window<Tjjjccx>()->exec(); });
  register_window_show(QStringLiteral("Tjjjcmxz"), [] { shell::window<Tjjjcmxz>()->exec(); });
  // Consignment: a goods item's ledger (opened by the consigned-goods list and
  // the consignment analysis), the customers and a customer's settlements.
  register_window_show(QStringLiteral("Twtmxz"), [] { shell::window<Twtmxz>()->exec(); });
  register_window_show(QStringLiteral("Twtkh"), [] { shell::window<Twtkh>()->exec(); });
  register_window_show(QStringLiteral("Twtkhmxz"), [] { shell::window<Twtkhmxz>()->exec(); });
}

}  // namespace ledgers
