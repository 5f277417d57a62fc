/*
 * Sets up the purchase receipt window: constant tables describe its buttons, header boxes, grid
 * columns and pricing switches, and the priced goods base class works from them. The overrides
 * supply what is particular to a purchase, namely the arithmetic profile, the last price, a preset
 * warehouse for a new document and the test for entered content. The warehouse is held twice, as a
 * code in the header and as text in its box, and the two must stay in step because saving stores
 * the first and quotes the second in its message.
 */
#include "purchase/receipt/tjhd.h"

#include "platform/ui/buttonedit.h"
#include "shell/dialogs/pick_source.h"
#include "shell/dm1.h"
#include "shell/frame/picker_field.h"
#include "shell/shared_state.h"

using shell::DocButton;

namespace {

// counter_switch is the constant save_receipt also passes to make_number, so the window and the
// save follow one setting. The amount fields sfje and yhje are the header keys check_receipt
// subtracts from the line total: 100 with 30 paid and 5 discount leaves ye at 65.
const shell::DocSpec kSpec{
    .djlx = 1,
    .caption = "进货入库单",
    .serial_word = "jhd",
    .print_key = "jhd",
    .layout_kind = 1,
    .drafts = true,
    .source_picker = "Tddyy",
    .buttons = {{DocButton::Print, "BitBtn1", "打印(&P)"},
                {DocButton::Save, "BitBtn2", "保存单据"},
                {DocButton::History, "BitBtn4", "付款过程"},
                {DocButton::Order, "BitBtn5", "选择订单"},
                {DocButton::Prev, "BitBtn11", "前一张"},
                {DocButton::Next, "BitBtn12", "后一张"},
                {DocButton::Layout, "BitBtn6", "单据配置"},
                {DocButton::Reverse, "BitBtn7", "红冲单据"},
                {DocButton::Exit, "BitBtn3", "退出(&Q)"}},
    .counter_switch = purchase::kReceiptCounterSwitch,
    .header = {shell::required(shell::partner_row("dxButtonEdit1", "供货单位(必填)")),
               shell::required(shell::warehouse_row("dxButtonEdit2", "收货仓库(必填)")),
               shell::entry_date_row(),
               shell::dept_row("dxButtonEdit3", "部门"),
               shell::handler_row("dxButtonEdit4"),
               shell::number_row(),
               shell::account_row("dxButtonEdit5", "付款账户"),
               shell::amount_row("dxDBCurrencyEdit1", "付款金额", "sfje", 4, 4),
               shell::amount_row("dxDBCurrencyEdit2", "优惠金额:", "yhje", 4, 4),
               shell::memo_row("说明"),
               shell::project_row("dxButtonEdit6")}};

// The grid's columns in their order; typed columns follow the switches and
// the mode as cell_editable says.
const QVector<shell::LineColumn> kColumns{
    {"spbm", "商品编码", true, nullptr, nullptr},
    {"spmc", "商品名称", false, nullptr, nullptr},
    {"ckbm", "仓库编码", true, nullptr, nullptr},
    {"ckmc", "仓库名称", false, nullptr, nullptr},
    {"spgg", "规格", false, nullptr, nullptr},
    {"spxh", "型号", false, nullptr, nullptr},
    {"spcd", "产地", false, nullptr, nullptr},
    {"jbdw", "单位", false, nullptr, nullptr},
    {"fzdw", "辅助单位", false, nullptr, nullptr},
    {"ph", "批号", true, nullptr, nullptr},
    {"scrq", "生产日期", true, nullptr, nullptr},
    {"taxflag", "标志", true, nullptr, nullptr},
    {"sl", "数量", true, "#.######", "0.######"},
    {"fzsl", "辅助数量", false, nullptr, nullptr},
    {"dj", "单价", true, "#.######", nullptr},
    {"je", "金额", true, "#.######", "0.####"},
    {"zk", "折扣", true, "#.######", nullptr},
    {"zkdj", "折扣单价", false, "#.######", nullptr},
    {"zkje", "折扣金额", false, "#.######", "0.####"},
    {"sll", "税率", true, "#.######", nullptr},
    {"sj", "税金", false, "#.##", "#.##"},
    {"hsdj", "含税单价", false, "#.######", nullptr},
    {"hsje", "含税金额", true, "#.######", "#.##"},
    {"bz", "备注", true, nullptr, nullptr},
    {"jbkuwei", "库位", false, nullptr, nullptr},
    {"sptm", "商品条码", false, nullptr, nullptr},
    {"userdefinecontent1", "自定义字段1", false, nullptr, nullptr},
    {"userdefinecontent2", "自定义字段2", false, nullptr, nullptr},
    {"userdefinecontent3", "自定义字段3", false, nullptr, nullptr},
    {"userdefinecontent4", "自定义字段4", false, nullptr, nullptr},
    {"userdefinecontent5", "自定义字段5", false, nullptr, nullptr},
    {"userdefinecontent6", "自定义字段6", false, nullptr, nullptr}};

// The save tests KG[22], jhd_tax and jhd_inflag itself, so a switch changed only here would leave
// window and save disagreeing. KG[22] makes each line name its own warehouse; jhd_inflag sends a
// bill's goods to a pending receipt unless KG[22] is on or direct stock-in was chosen.
const shell::PricedSpec kPriced{
    .lines_table = "jhd",
    .goods_button = "商品信息",
    .partner_button = "单位信息",
    .warehouse_var = "收货仓库",
    .no_partner = "您没有选择供货单位",
    .stock_question = "是否直接入库？",
    .history_para = "1",
    .price_table = "pricetrack",
    .price_column = "buyprice",
    .order_lines = "jhdd",
    .order_kind = shell::SourceKind::PurchaseOrder,
    .price_switch = 1,
    .line_warehouse_switch = 22,
    .amount_switch = 26,
    .amount_tax_switch = 28,
    .tax = &SysConfig::jhd_tax,
    .taxflag_default = &SysConfig::jhd_taxflag_default,
    .stock_prompt = &SysConfig::jhd_inpromptflag,
    .separate_stock = &SysConfig::jhd_inflag,
};

}  // namespace

Tjhd::Tjhd(QWidget* parent) : shell::PricedGoodsWindow({&kSpec}, kPriced, kColumns, parent) {
  setObjectName(QStringLiteral("Tjhd"));
}

shell::MathProfile Tjhd::profile() const { return shell::receipt_profile(sys_config); }

// The partner's last purchase price of the goods.
double Tjhd::last_price() const { return sp_info.zxjj; }

void Tjhd::after_new() {
  shell::PricedGoodsWindow::after_new();
  preset_warehouse();
}

// The warehouse with the most free room (capacity less what it holds; a
// warehouse without a capacity counts 0).
void Tjhd::preset_warehouse() {
  // A warehouse with capacity 100 holding 30 ranks at 70; one with capacity 50 holding 60 ranks at
  // -10, below a warehouse without a capacity. Equal room is settled by the lower code, so the
  // choice is repeatable.
  db::Query q = account_db().run(QStringLiteral(
      "select ckbm, ckmc from ckbm order by coalesce(kcsx - kczl, 0) desc, ckbm limit 1"));
  // With no warehouse on file, the box and the header stay as they were.
  if (!q.next()) return;
  const QString code = q.value(0).toString();
  picker(QStringLiteral("ckbm"))->set(code, q.value(1).toString());
  set_header(QStringLiteral("ckbm"), code);
}

// With KG[22] on, this is true even for an untouched window. With it off, supplier or warehouse
// text is enough, so a preset warehouse alone counts as content.
bool Tjhd::has_content() const {
  return !dxButtonEdit1->text().isEmpty() || (!sys_config.KG[22] && !dxButtonEdit2->text().isEmpty()) ||
         sys_config.KG[22];
}
