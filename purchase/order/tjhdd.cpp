/*
 * Defines the purchase order window entirely through two constants handed to the shared order
 * window, so its behaviour comes from that base class.
 */
#include "purchase/order/tjhdd.h"

#include "shell/shared_state.h"

namespace {

const shell::DocSpec kSpec{
    .djlx = 1,
    .caption = "进货订单",
    .serial_word = nullptr,
    .print_key = "jhdd",
    .layout_kind = 111,
    .drafts = false,
    .source_picker = nullptr,
    .buttons = shell::order_buttons("保存单据"),
    .orders = true,
    .header = {shell::required(shell::partner_row("dxButtonEdit1", "供货单位(必填)")),
               shell::handler_row("dxButtonEdit4"),
               shell::number_row(),
               shell::entry_date_row(),
               shell::date_row("DBDateTimeEditEh2", "交货日期", "jhrq"),
               shell::memo_row()}};

// A posted purchase receipt overwrites the goods table's zxjj column with a line's discounted
// price unless that price is zero.
const shell::OrderTexts kTexts{"供货单位不能为空。  ", 1, &SpInfo::zxjj};

}  // namespace

Tjhdd::Tjhdd(QWidget* parent) : shell::OrderWindow(kSpec, kTexts, parent) { setObjectName(QStringLiteral("Tjhdd")); }
