#include "purchase/order/tjhdd.h"

#include "shell/shared_state.h"

using shell::DocButton;

namespace {

const shell::DocSpec kSpec{
    1, "进货订单", nullptr, "jhdd", 111, false, nullptr,
    {{DocButton::Print, "BitBtn1", "打印(&P)"},
     {DocButton::Save, "BitBtn2", "保存单据"},
     {DocButton::Stop, "BitBtn7", "执行中止"},
     {DocButton::Prev, "BitBtn11", "前一张"},
     {DocButton::Next, "BitBtn12", "后一张"},
     {DocButton::Layout, "BitBtn6", "单据配置"},
     {DocButton::Exit, "BitBtn3", "退出(&Q)"}},
    true};

const shell::OrderTexts kTexts{"供货单位(必填)", "供货单位不能为空。  ", 1, &SpInfo::zxjj};

}  // namespace

Tjhdd::Tjhdd(QWidget* parent) : shell::OrderWindow(kSpec, kTexts, parent) { setObjectName(QStringLiteral("Tjhdd")); }
