/*
 * Sets up the sales order window purely from constants: a document description with its buttons
 * and a set of texts, both handed to shell::OrderWindow, which supplies the behaviour.
 */
#include "sales/order/txsdd.h"

#include "shell/shared_state.h"

using shell::DocButton;

namespace {

// Initialised by position, so values must keep the order of DocSpec's members.
const shell::DocSpec kSpec{
    2, "销售订单", nullptr, "xsdd", 112, false, nullptr,
    {{DocButton::Print, "BitBtn1", "打印(&P)"},
     {DocButton::Save, "BitBtn2", "保存单据(&A)"},
     {DocButton::Stop, "BitBtn7", "执行中止"},
     {DocButton::Prev, "BitBtn11", "前一张"},
     {DocButton::Next, "BitBtn12", "后一张"},
     {DocButton::Layout, "BitBtn6", "单据配置"},
     {DocButton::Exit, "BitBtn3", "退出(&Q)"}},
    true};

// The partner check reads as the purchase order's.
const shell::OrderTexts kTexts{"购货单位(必填)", "供货单位不能为空。  ", 2, &SpInfo::ysj1, "出货仓库(必填)", "说  明"};

}  // namespace

Txsdd::Txsdd(QWidget* parent) : shell::OrderWindow(kSpec, kTexts, parent) { setObjectName(QStringLiteral("Txsdd")); }
