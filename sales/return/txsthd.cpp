/*
 * The window in which a sales return is typed, saved, browsed and reversed, and in which a retail
 * return is shown and reversed. Constant tables describe the buttons, labels and columns to the
 * shared goods window, and the overrides supply what is particular to returns: price, cost,
 * editable cells and the member card key. Lines copied from a sales bill set serial_xsthd_src,
 * which keeps their prices from being replaced; showing and closing clear it. Saving and reversing
 * collect what is needed from the window and leave the database work to the sales functions.
 */
#include "sales/return/txsthd.h"

#include <QKeyEvent>
#include <QLabel>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dialogs/pick_source.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"

using shell::DocButton;
using shell::same_field;

namespace {

// Must stay above the two specs that use it, because constants in one file are initialised in the
// order they are defined.
const QVector<shell::DocButtonSpec> kButtons{{DocButton::Save, "BitBtn2", "保存单据(&A)"},
                                             {DocButton::Print, "BitBtn1", "打印(&P)"},
                                             {DocButton::Order, "BitBtn5", "原销售单"},
                                             {DocButton::Layout, "BitBtn6", "单据配置"},
                                             {DocButton::Reverse, "BitBtn7", "红冲"},
                                             {DocButton::History, "BitBtn4", "付款过程"},
                                             {DocButton::Prev, "BitBtn11", "前一张"},
                                             {DocButton::Next, "BitBtn12", "后一张"},
                                             {DocButton::Exit, "BitBtn3", "退出(&Q)"}};

// The kind must match kSalesReturnKind, which the save writes itself. There are no drafts, in line
// with the save storing draft as 0.
const shell::DocSpec kReturn{.djlx = 5,
                             .caption = "销售退货单",
                             .serial_word = "xsthd",
                             .print_key = "xsthd",
                             .layout_kind = 5,
                             .drafts = false,
                             .source_picker = "Tdjyy",
                             .buttons = kButtons,
                             .browse_every_row = true};
// A retail return, shown and reversed only: its own lines and layout rows,
// printed as a sales return.
const shell::DocSpec kRetailReturn{.djlx = 8,
                                   .caption = "销售退货单",
                                   .serial_word = "lsthd",
                                   .print_key = "xsthd",
                                   .layout_kind = 8,
                                   .drafts = false,
                                   .source_picker = "Tdjyy",
                                   .buttons = kButtons,
                                   .browse_every_row = true};

// One table serves both kinds. It names xsthd for the lines, and kind_chosen() points the line set
// at lsthd when a retail return is shown.
const shell::PricedSpec kPriced{
    .lines_table = "xsthd",
    .partner_label = "退货单位(必填)",
    .warehouse_label = "进货仓库(必填)",
    .dept_label = "部门",
    .account_label = "付款账户",
    .amount_label = "付款金额",
    .memo_label = "说明",
    .goods_button = "商品详情",
    .partner_button = "往来单位详情",
    .warehouse_var = "进货仓库",
    .no_partner = "",
    .stock_question = "",
    .history_para = "2",
    .price_table = "pricetracktuihuo",
    .price_column = "saleprice",
    .order_lines = "",
    .order_kind = shell::SourceKind::SalesBill,
    .price_switch = 0,
    .line_warehouse_switch = 0,
    .amount_switch = 0,
    .amount_tax_switch = 0,
    .tax = nullptr,
    .taxflag_default = &SysConfig::xsd_taxflag_default,
    .stock_prompt = nullptr,
    .separate_stock = nullptr,
    .discount_amount = false,
    .amount_decimals = 2,
    .quantity_keeps_amount = false,
};

// The grid's columns in their order.
const QVector<shell::LineColumn> kColumns{
    {"spbm", "商品编码", true, nullptr, nullptr},
    {"spmc", "商品名称", false, nullptr, nullptr},
    {"spgg", "规格", false, nullptr, nullptr},
    {"spxh", "型号", false, nullptr, nullptr},
    {"spcd", "产地", false, nullptr, nullptr},
    {"jbdw", "单位", false, nullptr, nullptr},
    {"fzdw", "辅助单位", false, nullptr, nullptr},
    {"ph", "批号", true, nullptr, nullptr},
    {"scrq", "生产日期", true, nullptr, nullptr},
    {"taxflag", "标志", true, nullptr, nullptr},
    {"sl", "数量", true, "#.######", "#.######"},
    {"fzsl", "辅助数量", false, nullptr, nullptr},
    {"dj", "单价", true, "#.######", nullptr},
    {"je", "金额", false, "#.##", "#.##"},
    {"zk", "折扣", true, "#.######", nullptr},
    {"zkdj", "折扣单价", true, "#.######", nullptr},
    {"zkje", "折扣金额", true, "#.##", "#.##"},
    {"sll", "税率", true, "#.######", nullptr},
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


}  // namespace

// The window is given the addresses of the two specs, so they have to outlive it; as constants of
// the file they do. The base constructor has already made the edits and the grid that the body
// below puts its event filter on.
Txsthd::Txsthd(QWidget* parent) : shell::PricedGoodsWindow({&kReturn, &kRetailReturn}, kPriced, kColumns, parent) {
  setObjectName(QStringLiteral("Txsthd"));
  Label1 = new QLabel(QStringLiteral("销售退货单"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setStyleSheet(QStringLiteral("QLabel { font-size: 18pt; font-weight: bold; }"));
  add_above_header(Label1);
  // F2 anywhere a return is typed opens the member card.
  for (QWidget* w : std::initializer_list<QWidget*>{dxButtonEdit1, dxButtonEdit2, dxButtonEdit3, dxButtonEdit4,
                                                    dxButtonEdit5, DBGridEh1, dxDBEdit2, dxDBCurrencyEdit1})
    w->installEventFilter(this);
}

// Amounts, discounted amounts and tax to cents, the amount with tax their
// sum; a discount typed as 0 stays 0.
shell::MathProfile Txsthd::profile() const { return shell::sales_return_profile(sys_config); }

// ---- showing -------------------------------------------------------------

void Txsthd::kind_chosen() {
  // A retail return's lines carry no barcode and no tax flag.
  if (doc_kind() == 8) lines->set_table(QStringLiteral("lsthd"), {QStringLiteral("sptm"), QStringLiteral("taxflag")});
  else lines->set_table(QStringLiteral("xsthd"));
}

void Txsthd::on_show() {
  // Cleared before the base class runs, so that nothing it does while showing still treats lines
  // as copied from the previous document's sales bill.
  serial_xsthd_src = false;
  shell::PricedGoodsWindow::on_show();
}

// Judged by these two boxes alone: rows in the grid do not count as content while both are empty.
bool Txsthd::has_content() const { return !dxButtonEdit1->text().isEmpty() || !dxButtonEdit2->text().isEmpty(); }

void Txsthd::ask_exit() {
  ask_save_question();
}

void Txsthd::on_close() {
  serial_xsthd_src = false;
  shell::PricedGoodsWindow::on_close();
}

// ---- lines ---------------------------------------------------------------

// A resolved line takes the partner's last return price (whatever KG2 says),
// unless lines were copied from a sales bill; no discount, the default tax
// rate and flag.
void Txsthd::goods_found(int row) {
  // The flag belongs to the window, not to a row. While it is set, a line typed after a copy is
  // not given the last return price either.
  if (!serial_xsthd_src) ADOQuery2.setValue(row, QStringLiteral("dj"), last_price());
  // A zk of 0 marks a line not filled in yet, and 1 stands for the full price. A new row gets zk 1
  // and, when its sll is 0 and that column is visible, the default rate; a row that already has zk
  // 0.9 keeps both its values.
  if (ADOQuery2.number(row, QStringLiteral("zk")) == 0) {
    ADOQuery2.setValue(row, QStringLiteral("zk"), 1.0);
    if (ADOQuery2.number(row, QStringLiteral("sll")) == 0 && DBGridEh1->isFieldVisible(QStringLiteral("sll")))
      ADOQuery2.setValue(row, QStringLiteral("sll"), sys_config.SLL);
  }
  // Unlike the discount and the rate, the flag is written each time a line is resolved while the
  // switch is on, replacing what the row held.
  if (sys_config.xsd_taxflag_default) ADOQuery2.setValue(row, QStringLiteral("taxflag"), QStringLiteral("Y"));
  // Has to come last, since the amounts are worked out from the price, discount, rate and flag set
  // above.
  re_calc(row);
}

// The goods come back at their moving-average cost, or without one at the
// partner's last purchase price; no batch is chosen.
bool Txsthd::get_cbjj_info(int row) {
  // sp_info must already describe this row's goods. With cbjj 0 and zxjj 12.5 the line costs 12.5;
  // with both 0 it costs 0. The save posts the goods into stock at this figure, and a reversal
  // takes them out at the stored one.
  ADOQuery2.setValue(row, QStringLiteral("cbjj"), sp_info.cbjj != 0 ? sp_info.cbjj : sp_info.zxjj);
  // The result does not depend on the cost, so goods with no known cost can still be returned.
  return true;
}

bool Txsthd::cell_editable(int row, const QString& f) {
  // With the switch off these two columns are locked although kColumns marks them as editable.
  // Otherwise the decision, as for the other columns, is left to the base class.
  if ((same_field(f, "zkdj") || same_field(f, "zkje")) && !sys_config.KG[30]) return false;
  return shell::PricedGoodsWindow::cell_editable(row, f);
}

bool Txsthd::eventFilter(QObject* o, QEvent* e) {
  // Outside mode 1 the key goes on to the base class. When it is handled, returning true uses it
  // up, so the focused box or the grid does not act on it as well.
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 && mode() == 1) {
    lr_kh();
    return true;
  }
  return shell::PricedGoodsWindow::eventFilter(o, e);
}

// ---- buttons -------------------------------------------------------------

// 原销售单: the lines of one of the partner's sales bills, the whole quantity
// at the sale's price and cost, and the numbers it sold as this return's.
void Txsthd::BitBtn5Click() {
  // Set before the copy starts, so that a line resolved while copying already keeps the sale's
  // price instead of taking the last return price.
  serial_xsthd_src = true;
  copy_source_document(shell::SourceKind::SalesBill, "xsd", "cbjj");
}

// ---- saving and red reversal ---------------------------------------------

sales::Bill Txsthd::on_screen() const {
  sales::Bill r;
  document_on_screen(r.header, r.lines);
  return r;
}

// Uses the same amount column as check_sales_return, so the check on the screen and the one in
// save_data add up the same figure.
bool Txsthd::save_check() { return check_return_on_screen(sales::kSalesReturnAmount); }

bool Txsthd::save_data() {
  sales::Bill b = on_screen();
  // A returned value means a failed check. The check is repeated because this bill is freshly read
  // from the window and needs its line numbers and je filled in before it is posted. No message is
  // shown at this point.
  if (sales::check_sales_return(b)) return false;
  // No saving moment is passed, so the clock at the time of the save is used. The partner is the
  // one last chosen in the window, under whom the return prices are kept.
  const shell::SaveResult saved = sales::save_sales_return(b, {.partner_code = sel_dwbm, .partner_name = sel_dwmc});
  if (!saved.ok) {
    // A failure without a message still returns false, so the caller must go by the result and not
    // by whether a box appeared.
    if (!saved.message.isEmpty()) show_info(saved.message);
    return false;
  }
  return true;
}

// 红冲.
void Txsthd::reverse_document() {
  if (!confirm_reversal()) return;
  // The id alone is enough for both kinds, because the reversal reads the kind from the stored
  // header.
  const shell::ReversalResult done = sales::reverse_sales_return(doc_id());
  reversal_done(done.ok, done.message, done.already_done);
}
