#include "stock/register.h"

#include "shell/mainform.h"
#include "shell/opener.h"
#include "shell/registry.h"
#include "stock/borrowed/register.h"
#include "stock/checks/tkcbj.h"
#include "stock/checks/tpczk.h"
#include "stock/documents/tchyk.h"
#include "stock/documents/tjjjc.h"
#include "stock/documents/tlld.h"
#include "stock/documents/tzzcx.h"
#include "stock/opening/tqcsp.h"
#include "stock/review/tlldsh.h"
#include "stock/review/tywdjcprkckcx.h"

namespace stock {

void register_windows() {
  register_borrowed_windows();
  // Opening stock and stock status, the stocktaking sheet and the stock alarm
  // (the login's start-up reminders show Tkcbj by this name).
  register_window_show(QStringLiteral("Tqcsp"), [] { shell::window<Tqcsp>()->exec(); });
  register_window_show(QStringLiteral("Tqcsp4"), [] { shell::window<Tqcsp4>()->exec(); });
  register_window_show(QStringLiteral("Tkcbj"), [] { shell::window<Tkcbj>()->exec(); });
  // The requisition family: the menu's six items and saved documents of
  // kinds 9 to 13 and 40 (the kind in para1).
  register_window_show(QStringLiteral("Tlld"), [] { shell::window<Tlld>()->exec(); });
  for (int kind : {9, 10, 11, 12, 13, 40})
    register_document_window(kind, [] { shell::window<Tlld>()->exec(); });
  // The transfer and the price adjustment (the kind in para1).
  register_window_show(QStringLiteral("Tchyk"), [] { shell::window<Tchyk>()->exec(); });
  for (int kind : {14, 15})
    register_document_window(kind, [] { shell::window<Tchyk>()->exec(); });
  // The assembly: the menu's item and saved documents of kind 16.
  register_window_show(QStringLiteral("Tzzcx"), [] { shell::window<Tzzcx>()->exec(); });
  register_document_window(16, [] { shell::window<Tzzcx>()->exec(); });
  // The review of pending product receipts and issues: the menu's three
  // items show the conditions, then the list, which opens a row for posting.
  register_window_show(QStringLiteral("Tywdjcprkckcx1"), [] { shell::window<Tywdjcprkckcx1>()->exec(); });
  register_window_show(QStringLiteral("Tywdjcprkckcx"), [] { shell::window<Tywdjcprkckcx>()->exec(); });
  register_window_show(QStringLiteral("Tlldsh"), [] { shell::window<Tlldsh>()->exec(); });
  // Goods borrowed from and lent to partners: the menu's four items and
  // saved documents of kinds 17 to 20.
  register_window_show(QStringLiteral("Tjjjc"), [] { shell::window<Tjjjc>()->exec(); });
  for (int kind : {17, 18, 19, 20})
    register_document_window(kind, [] { shell::window<Tjjjc>()->exec(); });
}

}  // namespace stock
