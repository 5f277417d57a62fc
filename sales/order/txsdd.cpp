#include "sales/order/txsdd.h"

#include "shell/shared_state.h"

namespace {

const shell::DocSpec kSpec{
    .djlx = 2,
    .caption = "销售订单",
    .serial_word = nullptr,
    .print_key = "xsdd",
    .layout_kind = 112,
    .drafts = false,
    .source_picker = nullptr,
    .buttons = shell::order_buttons("保存单据(&A)"),
    .orders = true,
    .header = {shell::required(shell::partner_row("dxButtonEdit1", "购货单位(必填)")),
               shell::handler_row("dxButtonEdit4"),
               shell::required(shell::warehouse_row("dxButtonEdit2", "出货仓库(必填)")),
               shell::number_row(),
               shell::entry_date_row(),
               shell::date_row("DBDateTimeEditEh2", "交货日期", "jhrq"),
               shell::memo_row("说  明")}};

// The partner check reads as the purchase order's.
const shell::OrderTexts kTexts{"供货单位不能为空。  ", 2, &SpInfo::ysj1};

}  // namespace

Txsdd::Txsdd(QWidget* parent) : shell::OrderWindow(kSpec, kTexts, parent) { setObjectName(QStringLiteral("Txsdd")); }
