#include "purchase/return/tjhthd.h"

#include <QLabel>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dialogs/pick_source.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dialogs/tserialinputout.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/engine/posting.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

using shell::DocButton;

namespace {

const shell::DocSpec kSpec{
    2, "进货退货单", "jhthd", "jhthd", 2, false, "Tdjyy",
    {{DocButton::Print, "BitBtn1", "打印(&P)"},
     {DocButton::Save, "BitBtn2", "保存单据(&A)"},
     {DocButton::History, "BitBtn4", "收款过程"},
     {DocButton::Order, "BitBtn5", "原进货单"},
     {DocButton::Prev, "BitBtn11", "前一张"},
     {DocButton::Next, "BitBtn12", "后一张"},
     {DocButton::Layout, "BitBtn6", "单据配置"},
     {DocButton::Reverse, "BitBtn7", "红冲"},
     {DocButton::Exit, "BitBtn3", "退出(&Q)"}}, false, 0, true};

// The grid's columns in their order; the batch and its date come from the
// cost routine, the amounts from the arithmetic.
const QVector<shell::LineColumn> kColumns{
    {"spbm", "商品编码", true, nullptr, nullptr},
    {"spmc", "商品名称", false, nullptr, nullptr},
    {"spgg", "规格", false, nullptr, nullptr},
    {"spxh", "型号", false, nullptr, nullptr},
    {"spcd", "产地", false, nullptr, nullptr},
    {"jbdw", "单位", false, nullptr, nullptr},
    {"fzdw", "辅助单位", false, nullptr, nullptr},
    {"ph", "批号", false, nullptr, nullptr},
    {"scrq", "生产日期", false, nullptr, nullptr},
    {"taxflag", "标志", true, nullptr, nullptr},
    {"sl", "数量", true, "#.######", "0.######"},
    {"fzsl", "辅助数量", false, nullptr, nullptr},
    {"dj", "单价", true, "#.######", nullptr},
    {"je", "金额", false, "#.##", "#.##"},
    {"zk", "折扣", true, "#.##", nullptr},
    {"zkdj", "折扣单价", false, "#.######", nullptr},
    {"zkje", "折扣金额", false, "#.##", "#.##"},
    {"sll", "税率", true, "#.####", nullptr},
    {"sj", "税金", false, "#.##", "#.##"},
    {"hsdj", "含税单价", false, "#.######", nullptr},
    {"hsje", "含税金额", false, "#.##", "#.##"},
    {"jbkuwei", "库位", false, nullptr, nullptr},
    {"sptm", "商品条码", false, nullptr, nullptr},
    {"bz", "备注", true, nullptr, nullptr},
    {"userdefinecontent1", "自定义字段1", false, nullptr, nullptr},
    {"userdefinecontent2", "自定义字段2", false, nullptr, nullptr},
    {"userdefinecontent3", "自定义字段3", false, nullptr, nullptr},
    {"userdefinecontent4", "自定义字段4", false, nullptr, nullptr},
    {"userdefinecontent5", "自定义字段5", false, nullptr, nullptr},
    {"userdefinecontent6", "自定义字段6", false, nullptr, nullptr}};

const shell::PricedSpec kPriced{
    .lines_table = "jhthd",
    .partner_label = "供货单位(必填)",
    .warehouse_label = "出货仓库(必填)",
    .dept_label = "部门",
    .account_label = "收款账户",
    .amount_label = "收款金额",
    .memo_label = "说明",
    .goods_button = "商品详情",
    .partner_button = "往来单位详情",
    .warehouse_var = "出货仓库",
    .no_partner = "",
    .stock_question = "",
    .history_para = "1",
    .price_table = "pricetracktuihuo",
    .price_column = "buyprice",
    .order_lines = "",
    .order_kind = shell::SourceKind::PurchaseReceipt,
    .price_switch = 0,
    .line_warehouse_switch = 0,
    .amount_switch = 0,
    .amount_tax_switch = 0,
    .tax = nullptr,
    .taxflag_default = &SysConfig::jhd_taxflag_default,
    .stock_prompt = nullptr,
    .separate_stock = nullptr,
    .discount_amount = false,
    .amount_decimals = 2,
    .quantity_keeps_amount = false,
};

}  // namespace

Tjhthd::Tjhthd(QWidget* parent) : shell::PricedGoodsWindow({&kSpec}, kPriced, kColumns, parent) {
  setObjectName(QStringLiteral("Tjhthd"));
}

// The return rounds je, zkje and sj to cents and leaves hsje as their sum; a
// discount is typed to two decimals and 0 counts as none.
shell::MathProfile Tjhthd::profile() const { return shell::return_order_profile(sys_config); }

// ---- showing -------------------------------------------------------------

void Tjhthd::on_show() {
  serial_jhthd_src = false;
  // Copies of a source receipt's numbers left by a return never saved.
  serials::drop_source_serials(shell::SourceKind::PurchaseReceipt);
  shell::PricedGoodsWindow::on_show();
}

bool Tjhthd::has_content() const { return !dxButtonEdit1->text().isEmpty() || !dxButtonEdit2->text().isEmpty(); }

void Tjhthd::ask_exit() {
  ask_save_question();
}

void Tjhthd::on_close() {
  serial_jhthd_src = false;
  if (account_db().isOpen()) serials::drop_source_serials(shell::SourceKind::PurchaseReceipt);
  shell::PricedGoodsWindow::on_close();
}

// ---- lines ---------------------------------------------------------------

// A resolved line takes the partner's last return price, unless it came from
// a source receipt, no discount and the default tax rate and flag.
void Tjhthd::goods_found(int row) {
  // Lines of a source receipt keep its prices.
  if (!serial_jhthd_src) ADOQuery2.setValue(row, QStringLiteral("dj"), last_price());
  if (ADOQuery2.number(row, QStringLiteral("zk")) == 0) {
    ADOQuery2.setValue(row, QStringLiteral("zk"), 1.0);
    if (ADOQuery2.number(row, QStringLiteral("sll")) == 0 && DBGridEh1->isFieldVisible(QStringLiteral("sll")))
      ADOQuery2.setValue(row, QStringLiteral("sll"), sys_config.SLL);
  }
  if (sys_config.jhd_taxflag_default) ADOQuery2.setValue(row, QStringLiteral("taxflag"), QStringLiteral("Y"));
  re_calc(row);
}

bool Tjhthd::get_cbjj_info(int row) {
  outgoing_cost(row);
  return true;
}

// ---- buttons -------------------------------------------------------------

// 原进货单: the lines of a receipt of the partner, at the receipt's prices,
// and its serial numbers offered for the choice, in place of any receipt
// chosen before.
void Tjhthd::BitBtn5Click() {
  serial_jhthd_src = true;
  // The goods leave at the cost the receipt took them in at, which is also
  // the key of their batch.
  copy_source_document(shell::SourceKind::PurchaseReceipt, "jhd", "zkdj");
}

shell::PrintVars Tjhthd::print_vars() { return return_print_vars(); }

// ---- saving and red reversal ---------------------------------------------

purchase::ReturnDocument Tjhthd::on_screen() const {
  purchase::ReturnDocument r;
  document_on_screen(r.header, r.lines);
  return r;
}

bool Tjhthd::save_check() { return check_return_on_screen(purchase::kReturnAmount); }

bool Tjhthd::save_data() {
  purchase::ReturnDocument r = on_screen();
  if (purchase::check_return(r)) return false;
  const purchase::SaveResult saved =
      purchase::save_return(r, {.partner_name = dxButtonEdit1->text(), .tax_total = totals.tax});
  if (!saved.ok) {
    if (!saved.message.isEmpty()) show_info(saved.message);
    return false;
  }
  return true;
}

// 红冲.
void Tjhthd::reverse_document() {
  if (!confirm_reversal()) return;
  const purchase::ReversalResult done = purchase::reverse_return(doc_id());
  reversal_done(done.ok, done.message, done.already_done);
}
