#include "statistics/register.h"

#include "shell/mainform.h"
#include "shell/registry.h"
#include "statistics/consignment/twtfx.h"
#include "statistics/income/business_result.h"
#include "statistics/accounts/twlfx.h"
#include "statistics/accounts/tyszlfx.h"
#include "statistics/income/income_stats.h"
#include "statistics/income/pivots.h"
#include "statistics/income/project_expense.h"
#include "statistics/receipts/daily.h"
#include "statistics/receipts/receipts.h"
#include "statistics/sales/cost_stats.h"
#include "statistics/sales/goods_sales.h"
#include "statistics/sales/kind_stats.h"
#include "statistics/sales/project_stats.h"
#include "statistics/sales/ranking.h"
#include "statistics/sales/sellers.h"
#include "statistics/sales/tree_sales.h"
#include "statistics/sales/order_stats.h"
#include "statistics/sales/trade_stats.h"
#include "statistics/stock/doc_stats.h"
#include "statistics/stock/tjxctj.h"
#include "statistics/stock/tqnjxctj.h"

namespace statistics {

void register_windows() {
  // Stock document statistics
  register_window_show(QStringLiteral("Tlldjtj"), [] { shell::window<Tlldjtj>()->exec(); });
  register_window_show(QStringLiteral("Tjjjcdjtj"), [] { shell::window<Tjjjcdjtj>()->exec(); });
  register_window_show(QStringLiteral("Tykdjtj"), [] { shell::window<Tykdjtj>()->exec(); });
  register_window_show(QStringLiteral("Ttjdjtj"), [] { shell::window<Ttjdjtj>()->exec(); });
  // Stock statistics of a period: in, out and balance; by document kind
  register_window_show(QStringLiteral("Tjxctj"), [] { shell::window<Tjxctj>()->exec(); });
  register_window_show(QStringLiteral("Tqnjxctj"), [] { shell::window<Tqnjxctj>()->exec(); });

  // Purchase and sales statistics by dimension, and their document list
  register_window_show(QStringLiteral("Tdwjhtj"), [] { shell::window<Tdwjhtj>()->exec(); });
  register_window_show(QStringLiteral("Tjhxsmx"), [] { shell::window<Tjhxsmx>()->exec(); });

  // Purchase and sales statistics by document kind; the sales ranking
  register_window_show(QStringLiteral("Tjhxsdjtj"), [] { shell::window<Tjhxsdjtj>()->exec(); });
  register_window_show(QStringLiteral("Txsphtj"), [] { shell::window<Txsphtj>()->exec(); });
  // Sales with their discount, month by month, by category, region and
  // department (with the items behind a row), best and slow sellers
  register_window_show(QStringLiteral("Txszktj"), [] { shell::window<Txszktj>()->exec(); });
  register_window_show(QStringLiteral("Tlyxstj"), [] { shell::window<Tlyxstj>()->exec(); });
  register_window_show(QStringLiteral("Tfldqtj"), [] { shell::window<Tfldqtj>()->exec(); });
  register_window_show(QStringLiteral("Tfldqtj1"), [] { shell::window<Tfldqtj1>()->exec(); });
  register_window_show(QStringLiteral("Tcxzxsp"), [] { shell::window<Tcxzxsp>()->exec(); });
  // Order statistics by dimension, and their list of orders
  register_window_show(QStringLiteral("Tdwjhddtj"), [] { shell::window<Tdwjhddtj>()->exec(); });
  register_window_show(QStringLiteral("Tjhxsddmx"), [] { shell::window<Tjhxsddmx>()->exec(); });

  // Purchases and sales by project, and their document list
  register_window_show(QStringLiteral("Tprojectjhtj"), [] { shell::window<Tprojectjhtj>()->exec(); });
  register_window_show(QStringLiteral("Tprojectjhxsmx"), [] { shell::window<Tprojectjhxsmx>()->exec(); });

  // Other income and expense by item, over a year by month, and their document list
  register_window_show(QStringLiteral("Tsrfytj"), [] { shell::window<Tsrfytj>()->exec(); });
  register_window_show(QStringLiteral("Tlysrfytj"), [] { shell::window<Tlysrfytj>()->exec(); });
  register_window_show(QStringLiteral("Tsrfymx"), [] { shell::window<Tsrfymx>()->exec(); });
  // Other income and expense by employee, department or partner
  register_window_show(QStringLiteral("Tjsrbmsrfytj"), [] { shell::window<Tjsrbmsrfytj>()->exec(); });
  register_window_show(QStringLiteral("Tbmsrfytj"), [] { shell::window<Tbmsrfytj>()->exec(); });
  // Expenses by project and item, and one project's expenses by item and account
  register_window_show(QStringLiteral("Tprojectsrfytj"), [] { shell::window<Tprojectsrfytj>()->exec(); });
  register_window_show(QStringLiteral("Tprojectsrfymingxitjy"),
                       [] { shell::window<Tprojectsrfymingxitjy>()->exec(); });

  // Receipts per partner and per employee, receivables per employee, and their document lists
  register_window_show(QStringLiteral("Tdwhktj"), [] { shell::window<Tdwhktj>()->exec(); });
  register_window_show(QStringLiteral("Tdwhkmxz"), [] { shell::window<Tdwhkmxz>()->exec(); });
  register_window_show(QStringLiteral("Tjsrhktj"), [] { shell::window<Tjsrhktj>()->exec(); });
  register_window_show(QStringLiteral("Tjsrhkmxz"), [] { shell::window<Tjsrhkmxz>()->exec(); });
  register_window_show(QStringLiteral("Tjsrysk"), [] { shell::window<Tjsrysk>()->exec(); });
  register_window_show(QStringLiteral("Tjsrysmxz"), [] { shell::window<Tjsrysmxz>()->exec(); });
  // Daily receipts and payments by operator and account
  register_window_show(QStringLiteral("Tsfkrb"), [] { shell::window<Tsfkrb>()->exec(); });

  // Cost of sales and its lines
  register_window_show(QStringLiteral("Txscbfx"), [] { shell::window<Txscbfx>()->exec(); });
  register_window_show(QStringLiteral("Txscbmx"), [] { shell::window<Txscbmx>()->exec(); });
  // The business result of a period
  register_window_show(QStringLiteral("Tjyqktj"), [] { shell::window<Tjyqktj>()->exec(); });
  // Partner analysis; receivables ageing, its conditions first
  register_window_show(QStringLiteral("Twlfx"), [] { shell::window<Twlfx>()->exec(); });
  register_window_show(QStringLiteral("Tyszlfx"), [] { shell::window<Tyszlfx>()->exec(); });
  register_window_show(QStringLiteral("Tyszlfx1"), [] { shell::window<Tyszlfx1>()->exec(); });
  // Consignment: what went to consignees in a period, per goods item
  register_window_show(QStringLiteral("Twtfx"), [] { shell::window<Twtfx>()->exec(); });
}

}  // namespace statistics
