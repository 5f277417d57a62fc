#!/usr/bin/env bash
# Screenshots on a virtual 1600x1000 display with a window manager: the main
# window after a login (one per navigation page), the region list and the
# goods-category picker, the serial-number choice, the batch picker, the
# opening consigned goods with their edit dialog, the goods record and the
# goods picker, the partner, warehouse and member-card windows, the purchase
# receipt with five lines and the price reference, the purchase order
# (executed, and a new one typed by keyboard), a purchase receipt typed with
# the keyboard alone (its serial numbers in the entry dialog, then saved), the
# purchase return with lines copied from a receipt, and the opening-stock list
# with its category tree and its opening edit, the report designer with its
# preview, the receipt picker Tdjyy with receipts, the stock document window
# as a requisition and as an overage, the receipt voucher with its open items
# allocated, the cash transfer, and the sales bill with five lines and its
# totals and a reversed sales bill viewed from a query, and the window of
# borrowed and lent goods as a lend-out, and the consignment window as a
# settlement taken from a dispatch, and the sales order a bill has taken
# lines from, and the business-document query's condition window and its
# list with reversed documents in red, and the purchase orders listed by the
# order query, the expense document with its items and the opening
# receivables and payables, and the sales return with lines copied from a
# sales bill, and the retail counter with lines and change and the return
# counter (and a new set's counter worked by keys, its exit question), and the transfer and requisition statistics, and the stock
# statistics of a period by goods and by document kind.
# as a requisition and as an overage, the transfer window as a warehouse
# transfer and as a price adjustment, the assembly with both its grids filled,
# the receipt voucher with its open items allocated, and the cash transfer.
# Then the purchase return and order, the stock documents, the vouchers and
# the sales bill worked with the keyboard alone (*_kb_*.png: as opened, each
# picker reached by F4 or Enter, the lines typed, after the save).
# The review list of pending product receipts and issues, and one in the
# review window.
# Pictures go to $1 (default build/shots). Needs a build, Xvfb and openbox
# (apt-get install -y xvfb openbox).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TALLYRA_BUILD_DIR:-$root/build}"
out="${1:-$build/shots}"
cmake --build "$build" -j4 --target shots_mainform shots_receipt_keyboard shots_stock_documents shots_borrow_lend shots_documents_keyboard shots_counter masterdata_dbtest_pickers shell_dbtest_serials \
  shell_dbtest_txzpc stock_dbtest_opening_lists masterdata_dbtest_goods masterdata_dbtest_partners \
  purchase_dbtest_tjhd purchase_dbtest_tjhdd purchase_dbtest_tjhthd shell_dbtest_price_dialogs \
  stock_dbtest_opening_stock shell_dbtest_designer shell_dbtest_source_pickers payments_dbtest_money_windows \
  payments_dbtest_item_docs payments_dbtest_openings sales_dbtest_txsthd \
  sales_dbtest_txsd sales_dbtest_txsdd ledgers_dbtest_tywdjcx ledgers_dbtest_order_conditions \
  statistics_dbtest_doc_stats \
  statistics_dbtest_stock_stats \
  ledgers_dbtest_tkcmxz ledgers_dbtest_consignment ledgers_dbtest_receivables ledgers_dbtest_invoices ledgers_dbtest_doc_lists \
  stock_review_dbtest_review shell_dbtest_tcfdj statistics_dbtest_trade_stats statistics_dbtest_kind_ranking \
  statistics_dbtest_order_stats statistics_dbtest_project_stats \
  statistics_dbtest_income_pivots \
  statistics_dbtest_project_expense \
  statistics_dbtest_receipts \
  ledgers_dbtest_distribution \
  statistics_dbtest_cost_stats statistics_dbtest_business_result \
  statistics_dbtest_receivables_ageing statistics_dbtest_consignment_analysis \
  statistics_dbtest_sales_analyses \
  ledgers_dbtest_cash_ledger ledgers_dbtest_borrowed >/dev/null
mkdir -p "$out"

# A free display number.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
DISPLAY=":$n" openbox >/dev/null 2>&1 &
wm=$!
sleep 1
export DISPLAY=":$n" QT_QPA_PLATFORM=xcb TALLYRA_TEST_ENGINE=sqlite TALLYRA_SHOTS="$out"
"$build/tests/shots_mainform" "$out"
"$build/tests/masterdata_dbtest_pickers" screenshots
"$build/tests/masterdata_dbtest_partners" screenshots
"$build/tests/shell_dbtest_serials" screenshot
"$build/tests/shell_dbtest_txzpc" screenshot
"$build/tests/stock_dbtest_opening_lists" screenshot
"$build/tests/masterdata_dbtest_goods" screenshots
"$build/tests/purchase_dbtest_tjhd" screenshot
"$build/tests/shots_receipt_keyboard" "$out"
"$build/tests/purchase_dbtest_tjhdd" screenshot
"$build/tests/purchase_dbtest_tjhthd" screenshot
"$build/tests/shell_dbtest_price_dialogs" screenshot
"$build/tests/stock_dbtest_opening_stock" screenshot
"$build/tests/shell_dbtest_designer" screenshot
"$build/tests/shell_dbtest_source_pickers" screenshot
"$build/tests/shots_stock_documents" "$out"
"$build/tests/payments_dbtest_money_windows" screenshots
"$build/tests/payments_dbtest_item_docs" screenshots
"$build/tests/payments_dbtest_openings" screenshots
"$build/tests/sales_dbtest_txsd" screenshot
"$build/tests/sales_dbtest_txsdd" screenshot
"$build/tests/sales_dbtest_txsthd" screenshot
"$build/tests/shots_borrow_lend" "$out"
"$build/tests/shots_documents_keyboard" "$out"
"$build/tests/ledgers_dbtest_tywdjcx" screenshot
"$build/tests/ledgers_dbtest_order_conditions" screenshot
"$build/tests/shots_counter" "$out"
"$build/tests/statistics_dbtest_doc_stats" screenshot
"$build/tests/statistics_dbtest_stock_stats" screenshot
# The stock ledger of a batch, a reversed bill in red.
"$build/tests/ledgers_dbtest_tkcmxz" screenshot
# The consignment ledger of a goods item at one consignee, a reversal in red.
"$build/tests/ledgers_dbtest_consignment" screenshot
# The consignment analysis of a month over every partner.
"$build/tests/statistics_dbtest_consignment_analysis" screenshot
# The ledger of a cash account with its running balance.
"$build/tests/ledgers_dbtest_cash_ledger" screenshot
# The goods borrowed in by partner and goods item, and one pair's ledger.
"$build/tests/ledgers_dbtest_borrowed" screenshot
# The partner ledger reconciling.
"$build/tests/ledgers_dbtest_receivables" screenshot
"$build/tests/ledgers_dbtest_invoices" screenshot
"$build/tests/ledgers_dbtest_doc_lists" screenshot
"$build/tests/stock_review_dbtest_review" screenshot
# The line split of a sales bill line with its parts typed.
"$build/tests/shell_dbtest_tcfdj" screenshot
# The purchase and sales statistics by employee.
"$build/tests/statistics_dbtest_trade_stats" screenshot
# The sales ranking by goods, ranked by amount.
"$build/tests/statistics_dbtest_kind_ranking" screenshot
# The order statistics by goods and the orders of one goods item.
"$build/tests/statistics_dbtest_order_stats" screenshot
# Sales by project and the purchases of one project.
"$build/tests/statistics_dbtest_project_stats" screenshot
# Expenses by department, parents rolled up.
"$build/tests/statistics_dbtest_income_pivots" screenshot
# The stock of each goods item in three warehouses.
"$build/tests/ledgers_dbtest_distribution" screenshot
"$build/tests/statistics_dbtest_project_expense" screenshot
# The daily receipts by operator, a column per account.
"$build/tests/statistics_dbtest_receipts" screenshot
# The lines of a sales bill with their cost and profit; the business result.
"$build/tests/statistics_dbtest_cost_stats" screenshot
"$build/tests/statistics_dbtest_business_result" screenshot
# The receivables ageing of a few partners.
"$build/tests/statistics_dbtest_receivables_ageing" screenshot
# Sales by goods category, parents, 其它 and 合计 rolled up.
"$build/tests/statistics_dbtest_sales_analyses" screenshot
echo "screenshots in $out"
