#include "sales/bill/txsd.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dialogs/pick_source.h"
#include "shell/dm1.h"
#include "shell/engine/posting.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

using shell::DocButton;
using shell::same_field;

namespace {

const QVector<shell::DocButtonSpec> kButtons{{DocButton::Print, "BitBtn1", "打印(&P)"},
                                             {DocButton::Save, "BitBtn2", "保存单据(F11)"},
                                             {DocButton::History, "BitBtn4", "收款过程"},
                                             {DocButton::Order, "BitBtn5", "选择订单"},
                                             {DocButton::Prev, "BitBtn11", "前一张"},
                                             {DocButton::Next, "BitBtn12", "后一张"},
                                             {DocButton::Layout, "BitBtn6", "单据配置"},
                                             {DocButton::Reverse, "BitBtn7", "红冲"},
                                             {DocButton::Exit, "BitBtn3", "退出(&Q)"}};

// Both kinds' header; the due date last.
const QVector<shell::HeaderRow> kHeader{
    shell::required(shell::partner_row("dxButtonEdit1", "购货单位(必填)")),
    shell::required(shell::warehouse_row("dxButtonEdit2", "出货仓库(必填)")),
    shell::entry_date_row(),
    shell::dept_row("dxButtonEdit3", "部 门"),
    shell::handler_row("dxButtonEdit4"),
    shell::number_row(),
    shell::account_row("dxButtonEdit5", "收款账户"),
    shell::amount_row("dxDBCurrencyEdit1", "收款金额", "sfje", 4, 4),
    shell::amount_row("dxDBCurrencyEdit2", "优惠金额:", "yhje", 4, 4),
    shell::memo_row("说    明"),
    shell::project_row("dxButtonEdit6"),
    shell::date_row("DBDateTimeEditEh2", "收款日期", "skrq")};

const shell::DocSpec kBill{.djlx = 4,
                           .caption = "销售单",
                           .serial_word = "xsd",
                           .print_key = "xsd",
                           .layout_kind = 4,
                           .drafts = true,
                           .source_picker = "Tddyy",
                           .buttons = kButtons,
                           .counter_switch = 25,
                           .serial_out = true,
                           .browse_every_row = true,
                           .print_title = "销售出库单",
                           .header = kHeader};
// A retail bill, shown only: its own lines and layout, no drafts or orders.
const shell::DocSpec kRetail{.djlx = 7,
                             .caption = "销售单",
                             .serial_word = "xsd",
                             .print_key = "xsd",
                             .layout_kind = 7,
                             .drafts = false,
                             .source_picker = nullptr,
                             .buttons = kButtons,
                             .serial_out = true,
                             .browse_every_row = true,
                             .header = kHeader};

const shell::PricedSpec kPriced{
    .lines_table = "xsd",
    .goods_button = "商品信息",
    .partner_button = "单位信息",
    .warehouse_var = "出货仓库",
    .no_partner = "您没有选择购货单位",
    .stock_question = "是否直接出库？",
    .history_para = "2",
    .price_table = "pricetrack",
    .price_column = "saleprice",
    .order_lines = "xsdd",
    .order_kind = shell::SourceKind::SalesOrder,
    .price_switch = 2,
    .line_warehouse_switch = 23,
    .amount_switch = 27,
    .amount_tax_switch = 29,
    .tax = &SysConfig::xsd_tax,
    .taxflag_default = &SysConfig::xsd_taxflag_default,
    .stock_prompt = &SysConfig::xsd_outpromptflag,
    .separate_stock = &SysConfig::xsd_outflag,
};

// The grid's columns in their order (the line arithmetic's columns typed as
// the switches and the mode allow).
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
    {"ph", "批号", false, nullptr, nullptr},
    {"scrq", "生产日期", false, nullptr, nullptr},
    {"taxflag", "标志", true, nullptr, nullptr},
    {"sl", "数量", true, "#.######", "0.######"},
    {"fzsl", "辅助数量", false, nullptr, nullptr},
    {"dj", "单价", true, "#.######", nullptr},
    {"je", "金额", true, "#.####", "0.####"},
    {"zk", "折扣", true, "#.######", nullptr},
    {"zkdj", "折扣单价", true, "#.######", nullptr},
    {"zkje", "折扣金额", true, "#.####", "0.####"},
    {"sll", "税率", true, "#.######", nullptr},
    {"sj", "税金", false, "#.####", "0.####"},
    {"hsdj", "含税单价", false, "#.######", nullptr},
    {"hsje", "含税金额", true, "#.####", "0.####"},
    {"bz", "备注", true, nullptr, nullptr},
    {"sptm", "商品条码", false, nullptr, nullptr},
    {"jbkuwei", "库位", false, nullptr, nullptr},
    {"userdefinecontent1", "自定义字段1", false, nullptr, nullptr},
    {"userdefinecontent2", "自定义字段2", false, nullptr, nullptr},
    {"userdefinecontent3", "自定义字段3", false, nullptr, nullptr},
    {"userdefinecontent4", "自定义字段4", false, nullptr, nullptr},
    {"userdefinecontent5", "自定义字段5", false, nullptr, nullptr},
    {"userdefinecontent6", "自定义字段6", false, nullptr, nullptr}};


}  // namespace

Txsd::Txsd(QWidget* parent) : shell::PricedGoodsWindow({&kBill, &kRetail}, kPriced, kColumns, parent) {
  setObjectName(QStringLiteral("Txsd"));
  Label1 = new QLabel(QStringLiteral("销售出库单"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setStyleSheet(QStringLiteral("QLabel { font-size: 18pt; font-weight: bold; }"));
  add_above_header(Label1);
  DBDateTimeEditEh2 = header_box<ui::DateEdit>("DBDateTimeEditEh2");
  // A due date left empty is the business date.
  connect(DBDateTimeEditEh2, &QLineEdit::editingFinished, this, [this] {
    if (!editable()) return;
    DBDateTimeEditEh2->setDateIfNone(login_date.date());
    set_header(QStringLiteral("skrq"), db::date_text(DBDateTimeEditEh2->date()));
  });
  // F2 anywhere a bill is typed opens the member card.
  for (QWidget* w : std::initializer_list<QWidget*>{dxButtonEdit1, dxButtonEdit2, dxButtonEdit3, dxButtonEdit4,
                                                    dxButtonEdit5, DBGridEh1, dxDBEdit2, dxDBCurrencyEdit1,
                                                    dxDBCurrencyEdit2, DBDateTimeEditEh1, DBDateTimeEditEh2})
    w->installEventFilter(this);
}

shell::MathProfile Txsd::profile() const { return shell::sales_profile(sys_config); }

// The partner's last sale price of the goods (0 when never sold to it).
double Txsd::last_price() const { return sp_info.ysj1; }

// ---- showing -------------------------------------------------------------

void Txsd::kind_chosen() {
  // A retail bill's lines carry no barcode and no tax flag.
  if (doc_kind() == 7) lines->set_table(QStringLiteral("lsd"), {QStringLiteral("sptm"), QStringLiteral("taxflag")});
  else lines->set_table(QStringLiteral("xsd"));
}

void Txsd::header_defaults() {
  shell::PricedGoodsWindow::header_defaults();
  set_header(QStringLiteral("skrq"), db::date_text(login_date.date()));
  DBDateTimeEditEh2->setDate(login_date.date());
}

void Txsd::after_load() {
  shell::PricedGoodsWindow::after_load();
  const QVariant skrq = header(QStringLiteral("skrq"));
  DBDateTimeEditEh2->setDate(skrq.isNull() ? QDate() : db::to_date(skrq));
}

void Txsd::set_member_editable(bool on) {
  shell::PricedGoodsWindow::set_member_editable(on);
  DBDateTimeEditEh2->setReadOnly(!on);
}

// Entered: neither browsing nor the receipt history nor the reversal; a draft
// is saved but takes no order. Viewed: browsing and the receipt history.
void Txsd::member_state() {
  if (mode() != 1) return;
  for (QPushButton* b : {BitBtn11, BitBtn12, BitBtn4, BitBtn7}) b->setEnabled(false);
  BitBtn2->setEnabled(true);
  BitBtn6->setEnabled(true);
  if (finishing_draft()) BitBtn5->setEnabled(false);
}

bool Txsd::has_content() const {
  return !dxButtonEdit1->text().isEmpty() || !dxButtonEdit2->text().isEmpty();
}

// ---- lines ---------------------------------------------------------------

bool Txsd::cell_editable(int row, const QString& f) {
  if ((same_field(f, "zkdj") || same_field(f, "zkje")) && !sys_config.KG[30]) return false;
  return shell::PricedGoodsWindow::cell_editable(row, f);
}

bool Txsd::get_cbjj_info(int row) {
  outgoing_cost(row);
  return true;
}

// ---- member card ---------------------------------------------------------

bool Txsd::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2 && mode() == 1) {
    lr_kh();
    return true;
  }
  return shell::PricedGoodsWindow::eventFilter(o, e);
}

// ---- printing ------------------------------------------------------------

// A bill being entered is printed only when it would pass: the checks, a
// cost for every line (a cost typed here is the goods' cost from now on) and
// the stock to issue.
bool Txsd::print_check() {
  if (!save_check()) return false;
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    if (!lines->is_goods(row)) continue;
    if (!ask_missing_cost(row)) return false;
    const QString spbm = line_text(row, "spbm");
    const QString ckbm = issuing_warehouse(row);
    const QVariant scrq = ADOQuery2.value(row, QStringLiteral("scrq"));
    if (!check_stock_out(spbm, ckbm, line_text(row, "ph"), ADOQuery2.number(row, QStringLiteral("sl")),
                                ADOQuery2.number(row, QStringLiteral("cbjj")),
                                scrq.isNull() ? QDate() : db::to_date(scrq))) {
      show_info(spbm + QStringLiteral("商品库存数量不够。"));
      return false;
    }
  }
  return true;
}

bool Txsd::ask_missing_cost(int row) {
  if (ADOQuery2.number(row, QStringLiteral("cbjj")) != 0) return true;
  const QString name = line_text(row, "spmc");
  const double cost = input_number(QStringLiteral("商品 ") + name + QStringLiteral(" 均价为0,请输入均价"));
  if (cost == 0) {
    show_info(no_average_cost(name));
    return false;
  }
  ADOQuery2.setValue(row, QStringLiteral("cbjj"), cost);
  account_db().exec(QStringLiteral("update spbm set cbjj=? where spbm=?"), {cost, line_text(row, "spbm")});
  return true;
}

// ---- saving --------------------------------------------------------------

namespace {

constexpr const char* kCarried[] = {"hh",   "spbm", "scrq", "ph",   "sl",   "fzsl", "dj",   "je",   "zk",
                                    "zkdj", "zkje", "sll",  "sj",   "hsdj", "hsje", "bz",   "kpje", "yyid",
                                    "yyhh", "cbjj", "sptm", "ckbm", "ckmc", "taxflag", "spmc"};

}  // namespace

sales::Bill Txsd::bill_on_screen() const {
  sales::Bill b;
  for (const QString& col : ADOQuery1.columns()) b.header[col.toLower()] = header(col);
  b.header["sfje"] = db::to_double(dxDBCurrencyEdit1->value());
  b.header["yhje"] = dxDBCurrencyEdit2 ? db::to_double(dxDBCurrencyEdit2->value()) : 0.0;
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    QVariantMap line;
    for (const char* col : kCarried)
      if (ADOQuery2.hasColumn(QLatin1String(col))) line[QLatin1String(col)] = ADOQuery2.value(row, QLatin1String(col));
    b.lines << line;
  }
  return b;
}

// What the check filled in goes back to the screen: the line numbers and the
// header's amounts.
void Txsd::take_checked(const sales::Bill& b) {
  for (int row = 0; row < b.lines.size() && row < ADOQuery2.rowCount(); ++row)
    if (b.lines[row].contains("hh")) ADOQuery2.setValue(row, QStringLiteral("hh"), b.lines[row].value("hh"));
  for (const char* key : {"je", "ye", "jsr", "xjyhbm", "bmbm"}) set_header(QLatin1String(key), b.header.value(key));
}

bool Txsd::save_check() {
  sales::Bill b = bill_on_screen();
  QHash<QString, sales::CachedPrices> cached;
  for (const QVariantMap& line : b.lines) {
    const QString spbm = line.value("spbm").toString().trimmed();
    if (const SpInfo* g = lines->cached_info(spbm)) cached.insert(spbm, {g->cbjj, g->zdsj, g->zgsj});
  }
  const auto failure = sales::check_bill(b, cached);
  // The amounts and line numbers are the screen's as soon as the lines passed.
  take_checked(b);
  if (failure) {
    QWidget* target = nullptr;
    if (failure->field == "sfje") target = dxDBCurrencyEdit1;
    if (failure->field == "skrq") target = DBDateTimeEditEh2;
    show_refusal(*failure, target);
    return false;
  }
  return true;
}

void Txsd::refresh_costs() {
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    if (!lines->is_goods(row)) continue;
    const QString spbm = line_text(row, "spbm");
    const QVariantMap goods = shell::read_row(QStringLiteral("select cbsf, cbjj from spbm where spbm=?"), {spbm});
    if (goods.value("cbsf").toString() == kCostByBatch) {
      const QString ckbm = issuing_warehouse(row);
      const shell::BatchChoice c = pick_batch(ckbm, spbm, QStringLiteral("lrdj"));
      ADOQuery2.setValue(row, QStringLiteral("cbjj"), c.price);
      ADOQuery2.setValue(row, QStringLiteral("ph"), c.ph);
      ADOQuery2.setValue(row, QStringLiteral("scrq"), c.scrq);
    } else if (!goods.isEmpty()) {
      ADOQuery2.setValue(row, QStringLiteral("cbjj"), goods.value("cbjj").toDouble());
    }
  }
}

bool Txsd::save_data() {
  // Questions and pickers come before the transaction.
  if (finishing_draft()) refresh_costs();
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_goods(row) && !ask_missing_cost(row)) return false;
  sales::Bill b = bill_on_screen();
  sales::fill_bill(b);  // the check ran just before
  sales::BillSaveOptions o;
  o.draft = post_action == QLatin1String("draft");
  o.finishing_draft = finishing_draft();
  o.direct_issue = direct_stock_in;
  o.partner_code = sel_dwbm;
  o.partner_name = sel_dwmc;
  const sales::SaveResult saved = sales::save_bill(b, o);
  if (!saved.ok) {
    if (!saved.message.isEmpty()) show_info(saved.message);
    return false;
  }
  return true;
}

// 红冲.
void Txsd::reverse_document() {
  if (!confirm_reversal()) return;
  const sales::ReversalResult done = sales::reverse_bill(doc_id());
  reversal_done(done.ok, done.message, done.already_done);
}
