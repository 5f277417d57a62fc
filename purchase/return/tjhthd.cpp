#include "purchase/return/tjhthd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dialogs/pick_source.h"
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

const QString kChoosePartner = QStringLiteral("请选择往来单位。  ");

bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

Tjhthd::Tjhthd(QWidget* parent) : shell::GoodsDocWindow({&kSpec}, QStringLiteral("jhthd"), kColumns, parent) {
  setObjectName(QStringLiteral("Tjhthd"));
  resize(1100, 640);
  BitBtn1 = button(DocButton::Print);
  BitBtn2 = button(DocButton::Save);
  BitBtn3 = button(DocButton::Exit);
  BitBtn4 = button(DocButton::History);
  BitBtn5 = button(DocButton::Order);
  BitBtn6 = button(DocButton::Layout);
  BitBtn7 = button(DocButton::Reverse);
  BitBtn11 = button(DocButton::Prev);
  BitBtn12 = button(DocButton::Next);

  using shell::PickerSlot;
  shell::PickerField* partner = add_picker(QStringLiteral("dxButtonEdit1"), QStringLiteral("供货单位(必填)"),
                                           QStringLiteral("dwbm"), {QStringLiteral("wldw"), QStringLiteral("Twldwbmcx"), PickerSlot::Partner});
  shell::PickerField* warehouse = add_picker(QStringLiteral("dxButtonEdit2"), QStringLiteral("出货仓库(必填)"),
                                             QStringLiteral("ckbm"), {QStringLiteral("ckbm"), QStringLiteral("Tckbmcx"), PickerSlot::Warehouse});
  add_header_widget(DBDateTimeEditEh1, QStringLiteral("录入日期"));
  shell::PickerField* dept = add_picker(QStringLiteral("dxButtonEdit3"), QStringLiteral("部门"), QStringLiteral("bmbm"),
                                        {QStringLiteral("bmbm"), QStringLiteral("Tbmbmcx"), PickerSlot::Result});
  shell::PickerField* handler = add_picker(QStringLiteral("dxButtonEdit4"), QStringLiteral("经手人"), QStringLiteral("jsr"),
                                           {QStringLiteral("ygbm"), QStringLiteral("Tygbmcx"), PickerSlot::Result});
  add_header_widget(dxDBEdit3, QStringLiteral("编号"));
  shell::PickerField* account = add_picker(QStringLiteral("dxButtonEdit5"), QStringLiteral("收款账户"), QStringLiteral("xjyhbm"),
                                           {QStringLiteral("xjyhbm"), QStringLiteral("Txjyhbmcx"), PickerSlot::Result});
  dxDBCurrencyEdit1 = new ui::NumberEdit(this);
  dxDBCurrencyEdit1->setObjectName(QStringLiteral("dxDBCurrencyEdit1"));
  dxDBCurrencyEdit1->setDecimals(2);
  dxDBCurrencyEdit1->setDisplayMask(QStringLiteral("0.##"));
  add_header_widget(dxDBCurrencyEdit1, QStringLiteral("收款金额"));
  add_header_widget(dxDBEdit2, QStringLiteral("说明"));
  shell::PickerField* project = add_picker(QStringLiteral("dxButtonEdit6"), QStringLiteral("项目"), QStringLiteral("project_bm"),
                                           {QStringLiteral("project"), QStringLiteral("Tprojectcx"), PickerSlot::Result});
  dxButtonEdit1 = partner->edit();
  dxButtonEdit2 = warehouse->edit();
  dxButtonEdit3 = dept->edit();
  dxButtonEdit4 = handler->edit();
  dxButtonEdit5 = account->edit();
  dxButtonEdit6 = project->edit();
  add_info_buttons(QStringLiteral("商品详情"), QStringLiteral("往来单位详情"));

  Label19 = new QLabel(QStringLiteral("应收税金: "), this);
  Label19->setObjectName(QStringLiteral("Label19"));
  totals_row()->addWidget(Label19);
  totals_row()->addStretch();

  // Where Enter goes after a header choice.
  auto grid = [this]() -> QWidget* { return DBGridEh1; };
  partner->next_focus = [this] { return static_cast<QWidget*>(dxButtonEdit2); };
  warehouse->next_focus = [this, grid]() -> QWidget* {
    if (sys_config.KG[8]) return dxButtonEdit3;
    if (sys_config.KG[7]) return dxButtonEdit4;
    return grid();
  };
  dept->next_focus = [this, grid]() -> QWidget* { return sys_config.KG[7] ? static_cast<QWidget*>(dxButtonEdit4) : grid(); };
  handler->next_focus = [this] { return static_cast<QWidget*>(dxDBEdit2); };
  account->next_focus = [this] { return static_cast<QWidget*>(dxDBCurrencyEdit1); };
  project->next_focus = grid;
  connect(partner, &shell::PickerField::chosen, this, &Tjhthd::partner_chosen);
  connect(project, &shell::PickerField::chosen, this, [this, project] {
    set_header(QStringLiteral("project_mc"), project->name());
    result1.clear();
    result2.clear();
  });
  connect(dxDBEdit2, &QLineEdit::returnPressed, this, [this] { DBGridEh1->setFocus(); });
  connect(dxDBCurrencyEdit1, &QLineEdit::textEdited, this, [this] {
    set_header(QStringLiteral("sfje"), db::to_double(dxDBCurrencyEdit1->value()));
  });
  connect(dxDBCurrencyEdit1, &QLineEdit::returnPressed, this, [this] { dxDBEdit2->setFocus(); });

  lines->init_line = [this](int row) { init_line(row); };
  lines->cell_editable = [this](int row, const QString& f) { return cell_editable(row, f); };
  lines->cell_confirmed = [this](int row, const QString& f, const QString& t) { cell_typed(row, f, t); };
  lines->goods_entered = [this](int row, const QString& t) { goods_enter(row, t); };
  lines->goods_confirmed = [this](int row, const QString& t) {
    if (editable() && t.trimmed().isEmpty()) set_row_null(row);
  };
  lines->enter_cell = [this](int row, const QString&) {
    if (editable()) goods_picker(row);
  };
  lines->double_clicked = [this](int row, const QString& f) { DBGridEh1DblClick(row, f); };

  connect(BitBtn2, &QPushButton::clicked, this, &Tjhthd::BitBtn2Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Tjhthd::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, &Tjhthd::BitBtn5Click);
  connect(BitBtn6, &QPushButton::clicked, this, &Tjhthd::BitBtn6Click);
}

// The return rounds je, zkje and sj to cents and leaves hsje as their sum; a
// discount is typed to two decimals and 0 counts as none.
shell::MathProfile Tjhthd::profile() const { return shell::return_order_profile(sys_config); }

// ---- showing -------------------------------------------------------------

void Tjhthd::on_show() {
  serial_jhthd_src = false;
  // Copies of a source receipt's numbers left by a return never saved.
  purchase::drop_source_serials();
  tax_total = 0;
  lines->forget_serial_goods();
  for (int i = 1; i <= 6; ++i)
    lines->set_caption(QStringLiteral("userdefinecontent%1").arg(i),
                       sys_config.isuse_userdefinename ? sys_config.userdefinename[i]
                                                       : QStringLiteral("自定义字段%1").arg(i));
  dxButtonEdit6->setVisible(sys_config.KG[12]);
  for (QLabel* l : findChildren<QLabel*>())
    if (l->buddy() == dxButtonEdit6) l->setVisible(sys_config.KG[12]);
}

void Tjhthd::apply_layout() { shell::show_init(DBGridEh1, 2); }

void Tjhthd::set_member_editable(bool on) { dxDBCurrencyEdit1->setReadOnly(!on); }

void Tjhthd::header_defaults() { dxDBCurrencyEdit1->setValue(0.0); }

void Tjhthd::after_new() { refresh_tax(); }

void Tjhthd::after_load() {
  const QString project = header(QStringLiteral("project_mc")).toString();
  if (!project.isEmpty()) dxButtonEdit6->setText(project);
  dxDBCurrencyEdit1->setValue(header(QStringLiteral("sfje")));
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_goods(row)) get_sp_info(row, QStringLiteral("bm"));
  lines->show_saved_columns();
  refresh_tax();
  lines->set_current(0, QStringLiteral("spbm"));
}

bool Tjhthd::has_content() const { return !dxButtonEdit1->text().isEmpty() || !dxButtonEdit2->text().isEmpty(); }

void Tjhthd::ask_exit() {
  post_action = ask_confirm(QStringLiteral("单据是否保存。   ")) ? QStringLiteral("bill") : QStringLiteral("exit");
}

void Tjhthd::on_close() {
  serial_jhthd_src = false;
  if (account_db().isOpen()) purchase::drop_source_serials();
  tax_total = 0;
  Label19->setText(QStringLiteral("应收税金: "));
  GoodsDocWindow::on_close();
}

// ---- lines ---------------------------------------------------------------

void Tjhthd::init_line(int row) {
  for (const char* f : {"spbm", "ph", "bz", "sptm", "taxflag"}) ADOQuery2.setValue(row, QLatin1String(f), QString());
  for (const char* f : {"sl", "dj", "je", "zk", "zkdj", "zkje", "sll", "sj", "hsdj", "hsje", "kpje", "fzsl", "cbjj"})
    ADOQuery2.setValue(row, QLatin1String(f), 0.0);
  ADOQuery2.setValue(row, QStringLiteral("yyid"), 0);
  ADOQuery2.setValue(row, QStringLiteral("yyhh"), 0);
}

// The quantity of serial goods comes only from the serial choice.
bool Tjhthd::cell_editable(int row, const QString& f) {
  if (!editable()) return false;
  if (same(f, "sl") && lines->is_goods(row)) return !lines->serial_goods(line_text(row, "spbm"));
  return true;
}

bool Tjhthd::find_goods(const QString& code, const QString& how) { return lookup_goods_price(code, how, sel_dwbm); }

void Tjhthd::goods_found(int row) {
  // Lines of a source receipt keep its prices.
  if (!serial_jhthd_src) ADOQuery2.setValue(row, QStringLiteral("dj"), sp_info.buyprice_th);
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

// 应收税金: the tax of the lines flagged "Y".
void Tjhthd::refresh_tax() {
  shell::Totals totals;
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    totals.add(lines->line(row), line_text(row, "taxflag") == QLatin1String("Y"));
  tax_total = totals.tax;
  Label19->setText(QStringLiteral("应收税金: ") + text::plain_number(tax_total));
}

// A confirmed cell, as the line rules say per column.
void Tjhthd::cell_typed(int row, const QString& field, const QString& text) {
  if (!editable()) return;
  const bool blank = !lines->is_goods(row);
  const QByteArray f = field.toLower().toLatin1();
  if (f == "bz") {
    ADOQuery2.setValue(row, field, blank ? QString() : text);
    return;
  }
  if (f == "taxflag") {
    QString flag = text.trimmed().toUpper();
    if (flag.isEmpty() && sys_config.jhd_taxflag_default) flag = QStringLiteral("Y");
    if (flag != QLatin1String("Y") && flag != QLatin1String("N") && !flag.isEmpty()) return;
    ADOQuery2.setValue(row, QStringLiteral("taxflag"), flag);
    refresh_tax();
    return;
  }
  if (f != "sl" && f != "dj" && f != "zk" && f != "sll") return;
  if (blank) {
    ADOQuery2.setValue(row, field, 0.0);
    return;
  }
  const shell::MathProfile p = profile();
  if (f == "zk") ADOQuery2.setValue(row, field, shell::typed_discount(text, p));
  else if (f == "sll") ADOQuery2.setValue(row, field, shell::typed_tax_rate(text, p));
  else ADOQuery2.setValue(row, field, shell::typed_number(text));
  re_calc(row);
  refresh_tax();
}

void Tjhthd::DBGridEh1DblClick(int row, const QString& field) {
  if (row < 0 || row >= ADOQuery2.rowCount()) return;
  if (serial_double_click(row, field)) return;
  if (same(field, "spbm") && mode() == 1) goods_picker(row);
}

// ---- header --------------------------------------------------------------

// Every goods line takes the partner's last return price (0 when nothing was
// ever returned to it).
void Tjhthd::partner_chosen() {
  sel_dwbm = header(QStringLiteral("dwbm")).toString();
  sel_dwmc = dxButtonEdit1->text();
  db::Connection& c = account_db();
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    if (!lines->is_goods(row)) continue;
    const QVariant price = c.scalar(QStringLiteral("select buyprice from pricetracktuihuo where spbm=? and wldwbm=?"),
                                    {line_text(row, "spbm"), sel_dwbm});
    ADOQuery2.setValue(row, QStringLiteral("dj"), price.isNull() ? 0.0 : db::to_double(price));
    re_calc(row);
  }
  refresh_tax();
}

// ---- buttons -------------------------------------------------------------

void Tjhthd::BitBtn4Click() {
  if (mode() == 1) return;
  open_id = db::to_int64(header(QStringLiteral("id")));
  para1 = QStringLiteral("1");
  show_registered_window(QStringLiteral("Tfkgc"));
}

// 原进货单: the lines of a receipt of the partner, at the receipt's prices,
// and its serial numbers offered for the choice, in place of any receipt
// chosen before.
void Tjhthd::BitBtn5Click() {
  serial_jhthd_src = true;
  if (dxButtonEdit1->text().isEmpty()) {
    show_info(kChoosePartner);
    dxButtonEdit1->setFocus();
    return;
  }
  const auto source = shell::pick_source(shell::SourceKind::PurchaseReceipt, header(QStringLiteral("dwbm")).toString());
  if (!source) return;
  const qint64 receipt = source->id;
  const QString number = source->djbh;
  // One source per return: the lines of a receipt chosen before go, as its
  // serial copies do below; lines typed by hand stay.
  for (int row = ADOQuery2.rowCount() - 1; row >= 0; --row)
    if (db::to_int64(ADOQuery2.value(row, QStringLiteral("yyid"))) != 0) ADOQuery2.deleteRow(row);
  lines->delete_blank_lines();
  const bool discount = DBGridEh1->isFieldVisible(QStringLiteral("zk"));
  const bool tax = DBGridEh1->isFieldVisible(QStringLiteral("sll"));
  db::Query q = account_db().run(
      QStringLiteral("select spbm, sl, dj, ph, scrq, hh, zk, sll, zkdj from jhd where id=? order by hh"), {receipt});
  while (q.next()) {
    const int row = ADOQuery2.appendRow();
    init_line(row);
    ADOQuery2.setValue(row, QStringLiteral("spbm"), q.value(0).toString());
    ADOQuery2.setValue(row, QStringLiteral("sl"), db::to_double(q.value(1)));
    ADOQuery2.setValue(row, QStringLiteral("dj"), db::to_double(q.value(2)));
    ADOQuery2.setValue(row, QStringLiteral("ph"), q.value(3).toString());
    ADOQuery2.setValue(row, QStringLiteral("scrq"), q.value(4).isNull() ? QVariant() : QVariant(db::date_text(db::to_date(q.value(4)))));
    // The goods leave at the cost the receipt took them in at, which is
    // also the key of their batch.
    ADOQuery2.setValue(row, QStringLiteral("cbjj"), db::to_double(q.value(8)));
    ADOQuery2.setValue(row, QStringLiteral("yyhh"), q.value(5).toInt());
    ADOQuery2.setValue(row, QStringLiteral("yyid"), receipt);
    ADOQuery2.setValue(row, QStringLiteral("bz"), number);
    ADOQuery2.setValue(row, QStringLiteral("zk"), discount ? db::to_double(q.value(6)) : 1.0);
    ADOQuery2.setValue(row, QStringLiteral("sll"), tax ? db::to_double(q.value(7)) : 0.0);
    get_sp_info(row, QStringLiteral("bm"));
    re_calc(row);
  }
  purchase::copy_source_serials(receipt);
  lines->append_blanks(16);
  lines->set_current(0, QStringLiteral("spbm"));
  refresh_tax();
}

void Tjhthd::BitBtn6Click() {
  shell::edit_layout(2);
  apply_layout();
  if (mode() != 1) return;
  lines->reset_hidden_columns([this](int row) { re_calc(row); });
  refresh_tax();
}

shell::PrintVars Tjhthd::print_vars() {
  QString dwmc, dz, dh, khh, sh, yb;
  db::Query q = account_db().run(QStringLiteral("select dwmc, dz, dh, khh, sh, yb from wldwbm where dwbm=?"),
                                 {header(QStringLiteral("dwbm")).toString()});
  if (q.next()) {
    dwmc = q.value(0).toString();
    dz = q.value(1).toString();
    dh = q.value(2).toString();
    khh = q.value(3).toString();
    sh = q.value(4).toString();
    yb = q.value(5).toString();
  }
  shell::PrintVars v{{QStringLiteral("单位名称"), dwmc},
                     {QStringLiteral("单位地址"), dz},
                     {QStringLiteral("单位电话"), dh},
                     {QStringLiteral("单位帐号"), khh},
                     {QStringLiteral("单位税号"), sh},
                     {QStringLiteral("单位邮编"), yb},
                     {QStringLiteral("收付款账户"), dxButtonEdit5->text()},
                     {QStringLiteral("收付金额"), dxDBCurrencyEdit1->text()},
                     {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
                     {QStringLiteral("单据编号"), dxDBEdit3->text()},
                     {QStringLiteral("单据经手人"), dxButtonEdit4->text()},
                     {QStringLiteral("出货仓库"), dxButtonEdit2->text()}};
  if (sys_config.KG[12]) v.push_back({QStringLiteral("项目名称"), dxButtonEdit6->text()});
  return v;
}

// ---- saving and red reversal ---------------------------------------------

purchase::ReturnDocument Tjhthd::on_screen() const {
  purchase::ReturnDocument r;
  for (const QString& col : ADOQuery1.columns()) r.header[col.toLower()] = header(col);
  r.header["sfje"] = db::to_double(dxDBCurrencyEdit1->value());
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    QVariantMap line;
    for (const QString& col : ADOQuery2.columns()) line[col.toLower()] = ADOQuery2.value(row, col);
    r.lines << line;
  }
  return r;
}

bool Tjhthd::save_check() {
  purchase::ReturnDocument r = on_screen();
  if (const auto failure = purchase::check_return(r)) {
    show_info(failure->message);
    QWidget* target = header_control(failure->field);
    if (failure->field == "sfje") target = dxDBCurrencyEdit1;
    if (!target) target = DBGridEh1;
    if (target->isEnabled()) target->setFocus();
    return false;
  }
  // What the check filled in goes back to the screen: the line numbers and
  // the header's amounts.
  for (int row = 0; row < r.lines.size() && row < ADOQuery2.rowCount(); ++row)
    if (r.lines[row].contains("hh")) ADOQuery2.setValue(row, QStringLiteral("hh"), r.lines[row].value("hh"));
  for (const char* key : {"je", "ye", "jsr", "xjyhbm", "bmbm"}) set_header(QLatin1String(key), r.header.value(key));
  return true;
}

bool Tjhthd::save_data() {
  purchase::ReturnDocument r = on_screen();
  if (purchase::check_return(r)) return false;
  const purchase::SaveResult saved =
      purchase::save_return(r, {.partner_name = dxButtonEdit1->text(), .tax_total = tax_total});
  if (!saved.ok) {
    if (!saved.message.isEmpty()) show_info(saved.message);
    return false;
  }
  return true;
}

// 保存单据(&A).
void Tjhthd::BitBtn2Click() {
  if (mode() != 1) return;
  if (!sys_config.okflag) {
    show_info(shell::kOkflagRefused);
    return;
  }
  post_action = QStringLiteral("bill");
  if (!save_check() || !save_data()) return;
  sel_dwbm.clear();
  sel_dwmc.clear();
  sp_info = SpInfo();
  append_init();
  if (dxButtonEdit1->isEnabled()) dxButtonEdit1->setFocus();
}

// 红冲.
void Tjhthd::reverse_document() {
  if (!confirm_reversal()) return;
  const purchase::ReversalResult done = purchase::reverse_return(doc_id());
  reversal_done(done.ok, done.message, done.already_done);
}
