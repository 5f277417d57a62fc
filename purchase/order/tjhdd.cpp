#include "purchase/order/tjhdd.h"

#include "shell/shared_state.h"

using shell::DocButton;

namespace {

const shell::DocSpec kSpec{
    .djlx = 1,
    .caption = "进货订单",
    .serial_word = nullptr,
    .print_key = "jhdd",
    .layout_kind = 111,
    .drafts = false,
    .source_picker = nullptr,
    .buttons = {{DocButton::Print, "BitBtn1", "打印(&P)"},
                {DocButton::Save, "BitBtn2", "保存单据"},
                {DocButton::Stop, "BitBtn7", "执行中止"},
                {DocButton::Prev, "BitBtn11", "前一张"},
                {DocButton::Next, "BitBtn12", "后一张"},
                {DocButton::Layout, "BitBtn6", "单据配置"},
                {DocButton::Exit, "BitBtn3", "退出(&Q)"}},
    .orders = true,
    .header = {shell::required(shell::partner_row("dxButtonEdit1", "供货单位(必填)")),
               shell::handler_row("dxButtonEdit4"),
               shell::number_row(),
               shell::entry_date_row(),
               shell::date_row("DBDateTimeEditEh2", "交货日期", "jhrq"),
               shell::memo_row()}};

const shell::OrderTexts kTexts{"供货单位不能为空。  ", 1, &SpInfo::zxjj};

}  // namespace

Tjhdd::Tjhdd(QWidget* parent) : shell::OrderWindow(kSpec, kTexts, parent) { setObjectName(QStringLiteral("Tjhdd")); }
