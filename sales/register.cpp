#include "sales/register.h"

#include "sales/bill/txsd.h"
#include "sales/consignment/twtfh.h"
#include "sales/order/txsdd.h"
#include "sales/return/txsthd.h"
#include "sales/retail/tlsd.h"
#include "sales/retail/tlsdcgyy.h"
#include "sales/retail/tlsthd.h"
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
  // Sales returns from the menu; saved sales returns, and retail returns,
  // open in the sales return window.
  register_window_show(QStringLiteral("Txsthd"), [] { shell::window<Txsthd>()->exec(); });
  for (int kind : {5, 8}) register_document_window(kind, [] { shell::window<Txsthd>()->exec(); });
  // The consignment documents: the menu's four items and saved documents of
  // kinds 28 to 31 (the kind in para1).
  register_window_show(QStringLiteral("Twtfh"), [] { shell::window<Twtfh>()->exec(); });
  for (int kind : {28, 29, 30, 31}) register_document_window(kind, [] { shell::window<Twtfh>()->exec(); });
  // Sales orders open by name: the menu, the order query and 查看单据.
  register_window_show(QStringLiteral("Txsdd"), [] { shell::window<Txsdd>()->exec(); });
  // The counters, opened from the menu for new bills only; their saved bills
  // open in the sales bill window (above) and the sales return window.
  register_window_show(QStringLiteral("Tlsd"), [] { shell::window<Tlsd>()->exec(); });
  register_window_show(QStringLiteral("Tlsthd"), [] { shell::window<Tlsthd>()->exec(); });
  register_window_show(QStringLiteral("Tlsdcgyy"), [] { shell::window<Tlsdcgyy>()->exec(); });
  register_window_show(QStringLiteral("Tpospz"), [] { shell::window<Tpospz>()->exec(); });
  register_window_show(QStringLiteral("Tpossetting"), [] { shell::window<Tpossetting>()->exec(); });
}

}  // namespace sales
