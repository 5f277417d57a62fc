#include "purchase/receipt/tjhd.h"

#include <QAction>
#include <QApplication>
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
#include "shell/dialogs/tserialinput.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

using shell::DocButton;

namespace {

const shell::DocSpec kSpec{
    1, "进货入库单", "jhd", "jhd", 1, true, "Tddyy",
    {{DocButton::Print, "BitBtn1", "打印(&P)"},
     {DocButton::Save, "BitBtn2", "保存单据"},
     {DocButton::History, "BitBtn4", "付款过程"},
     {DocButton::Order, "BitBtn5", "选择订单"},
     {DocButton::Prev, "BitBtn11", "前一张"},
     {DocButton::Next, "BitBtn12", "后一张"},
     {DocButton::Layout, "BitBtn6", "单据配置"},
     {DocButton::Reverse, "BitBtn7", "红冲单据"},
     {DocButton::Exit, "BitBtn3", "退出(&Q)"}}, false, purchase::kReceiptCounterSwitch};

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

const QString kNoPartner = QStringLiteral("您没有选择供货单位");
const QString kChoosePartner = QStringLiteral("请选择往来单位。  ");

bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

ui::NumberEdit* amount_edit(QWidget* parent, const char* name) {
  auto* e = new ui::NumberEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setDecimals(4);
  e->setDisplayMask(QStringLiteral("0.####"));
  return e;
}

}  // namespace

Tjhd::Tjhd(QWidget* parent) : shell::GoodsDocWindow({&kSpec}, QStringLiteral("jhd"), kColumns, parent) {
  setObjectName(QStringLiteral("Tjhd"));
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
  shell::PickerField* warehouse = add_picker(QStringLiteral("dxButtonEdit2"), QStringLiteral("收货仓库(必填)"),
                                             QStringLiteral("ckbm"), {QStringLiteral("ckbm"), QStringLiteral("Tckbmcx"), PickerSlot::Warehouse});
  add_header_widget(DBDateTimeEditEh1, QStringLiteral("录入日期"));
  shell::PickerField* dept = add_picker(QStringLiteral("dxButtonEdit3"), QStringLiteral("部门"), QStringLiteral("bmbm"),
                                        {QStringLiteral("bmbm"), QStringLiteral("Tbmbmcx"), PickerSlot::Result});
  shell::PickerField* handler = add_picker(QStringLiteral("dxButtonEdit4"), QStringLiteral("经手人"), QStringLiteral("jsr"),
                                           {QStringLiteral("ygbm"), QStringLiteral("Tygbmcx"), PickerSlot::Result});
  add_header_widget(dxDBEdit3, QStringLiteral("编号"));
  shell::PickerField* account = add_picker(QStringLiteral("dxButtonEdit5"), QStringLiteral("付款账户"), QStringLiteral("xjyhbm"),
                                           {QStringLiteral("xjyhbm"), QStringLiteral("Txjyhbmcx"), PickerSlot::Result});
  dxDBCurrencyEdit1 = amount_edit(this, "dxDBCurrencyEdit1");
  add_header_widget(dxDBCurrencyEdit1, QStringLiteral("付款金额"));
  dxDBCurrencyEdit2 = amount_edit(this, "dxDBCurrencyEdit2");
  add_header_widget(dxDBCurrencyEdit2, QStringLiteral("优惠金额:"));
  add_header_widget(dxDBEdit2, QStringLiteral("说明"));
  shell::PickerField* project = add_picker(QStringLiteral("dxButtonEdit6"), QStringLiteral("项目"), QStringLiteral("project_bm"),
                                           {QStringLiteral("project"), QStringLiteral("Tprojectcx"), PickerSlot::Result});
  dxButtonEdit1 = partner->edit();
  dxButtonEdit2 = warehouse->edit();
  dxButtonEdit3 = dept->edit();
  dxButtonEdit4 = handler->edit();
  dxButtonEdit5 = account->edit();
  dxButtonEdit6 = project->edit();
  add_info_buttons(QStringLiteral("商品信息"), QStringLiteral("单位信息"));

  Label15 = new QLabel(QStringLiteral("折前合计金额: "), this);
  Label15->setObjectName(QStringLiteral("Label15"));
  Label16 = new QLabel(QStringLiteral("合计金额: "), this);
  Label16->setObjectName(QStringLiteral("Label16"));
  Label18 = new QLabel(QStringLiteral("优惠后金额: "), this);
  Label18->setObjectName(QStringLiteral("Label18"));
  Label19 = new QLabel(QStringLiteral("应收税金: "), this);
  Label19->setObjectName(QStringLiteral("Label19"));
  for (QLabel* l : {Label15, Label16, Label18, Label19}) totals_row()->addWidget(l);
  totals_row()->addStretch();

  // Where Enter goes after a header choice.
  auto grid = [this]() -> QWidget* { return DBGridEh1; };
  partner->next_focus = [this] { return static_cast<QWidget*>(dxButtonEdit2); };
  warehouse->next_focus = [this, grid]() -> QWidget* {
    if (sys_config.KG[8]) return dxButtonEdit3;
    if (sys_config.KG[7]) return dxButtonEdit4;
    return grid();
  };
  warehouse->enter_fallback = [this, warehouse] {
    if (sys_config.KG[22]) DBGridEh1->setFocus();
    else warehouse->click();
  };
  dept->next_focus = [this, grid]() -> QWidget* { return sys_config.KG[7] ? static_cast<QWidget*>(dxButtonEdit4) : grid(); };
  handler->next_focus = [this] { return static_cast<QWidget*>(dxDBEdit2); };
  account->next_focus = [this] { return static_cast<QWidget*>(dxDBCurrencyEdit1); };
  project->next_focus = grid;
  connect(partner, &shell::PickerField::chosen, this, &Tjhd::partner_chosen);
  connect(project, &shell::PickerField::chosen, this, [this, project] {
    set_header(QStringLiteral("project_mc"), project->name());
    result1.clear();
    result2.clear();
  });
  connect(dxDBEdit2, &QLineEdit::returnPressed, this, [this] { DBGridEh1->setFocus(); });
  connect(dxDBCurrencyEdit1, &QLineEdit::textEdited, this, [this] {
    set_header(QStringLiteral("sfje"), db::to_double(dxDBCurrencyEdit1->value()));
  });
  connect(dxDBCurrencyEdit2, &QLineEdit::textEdited, this, &Tjhd::dxDBCurrencyEdit2Change);
  connect(dxDBCurrencyEdit2, &QLineEdit::returnPressed, this, &Tjhd::dxDBCurrencyEdit2Change);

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

  connect(BitBtn2, &QPushButton::clicked, this, &Tjhd::BitBtn2Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Tjhd::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, &Tjhd::BitBtn5Click);
  connect(BitBtn6, &QPushButton::clicked, this, &Tjhd::BitBtn6Click);
  auto* Action1 = new QAction(this);
  Action1->setObjectName(QStringLiteral("Action1"));
  Action1->setShortcut(Qt::Key_F11);
  addAction(Action1);
  connect(Action1, &QAction::triggered, this, &Tjhd::BitBtn2Click);
}

shell::MathProfile Tjhd::profile() const { return shell::receipt_profile(sys_config); }

// ---- showing -------------------------------------------------------------

void Tjhd::on_show() {
  printing_for_save = false;
  saving_for_print = false;
  lines_from_order = false;
  direct_stock_in = false;
  totals = {};
  lines->forget_serial_goods();
  for (int i = 1; i <= 6; ++i)
    lines->set_caption(QStringLiteral("userdefinecontent%1").arg(i),
                       sys_config.isuse_userdefinename ? sys_config.userdefinename[i]
                                                       : QStringLiteral("自定义字段%1").arg(i));
  DBGridEh1->setFieldVisible(QStringLiteral("ckbm"), sys_config.KG[22]);
  DBGridEh1->setFieldVisible(QStringLiteral("ckmc"), sys_config.KG[22]);
  DBGridEh1->setFieldVisible(QStringLiteral("taxflag"), sys_config.jhd_tax);
  Label19->setVisible(sys_config.jhd_tax);
  dxButtonEdit6->setVisible(sys_config.KG[12]);
  for (QLabel* l : findChildren<QLabel*>())
    if (l->buddy() == dxButtonEdit6) l->setVisible(sys_config.KG[12]);
}

void Tjhd::apply_layout() {
  QStringList keep;
  if (!sys_config.KG[22]) keep << QStringLiteral("ckbm") << QStringLiteral("ckmc");
  shell::show_init(DBGridEh1, 1, keep);
}

void Tjhd::set_member_editable(bool on) {
  dxDBCurrencyEdit1->setReadOnly(!on);
  dxDBCurrencyEdit2->setReadOnly(!on);
}

void Tjhd::header_defaults() {
  set_header(QStringLiteral("yhje"), 0.0);
  dxDBCurrencyEdit1->setValue(0.0);
  dxDBCurrencyEdit2->setValue(QVariant());
  dxDBCurrencyEdit2->setText(QStringLiteral("0"));
}

void Tjhd::after_new() {
  refresh_totals();
  preset_warehouse();
}

void Tjhd::after_load() {
  if (finishing_draft()) {
    sel_dwbm = header(QStringLiteral("dwbm")).toString();
    sel_dwmc = dxButtonEdit1->text();
  }
  dxButtonEdit6->setText(header(QStringLiteral("project_mc")).toString().isEmpty() ? dxButtonEdit6->text()
                                                                                   : header(QStringLiteral("project_mc")).toString());
  dxDBCurrencyEdit1->setValue(header(QStringLiteral("sfje")));
  const QVariant yhje = header(QStringLiteral("yhje"));
  dxDBCurrencyEdit2->setValue(yhje.isNull() ? QVariant(0.0) : yhje);
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_goods(row)) get_sp_info(row, QStringLiteral("bm"));
  lines->show_saved_columns();
  refresh_totals();
  lines->set_current(0, QStringLiteral("spbm"));
}

// The warehouse with the most free room (capacity less what it holds; a
// warehouse without a capacity counts 0).
void Tjhd::preset_warehouse() {
  db::Query q = account_db().run(QStringLiteral(
      "select ckbm, ckmc from ckbm order by coalesce(kcsx - kczl, 0) desc, ckbm limit 1"));
  if (!q.next()) return;
  const QString code = q.value(0).toString();
  picker(QStringLiteral("ckbm"))->set(code, q.value(1).toString());
  set_header(QStringLiteral("ckbm"), code);
}

bool Tjhd::has_content() const {
  return !dxButtonEdit1->text().isEmpty() || (!sys_config.KG[22] && !dxButtonEdit2->text().isEmpty()) ||
         sys_config.KG[22];
}

void Tjhd::on_close() {
  lines_from_order = false;
  totals = {};
  Label15->setText(QStringLiteral("折前合计金额: "));
  Label16->setText(QStringLiteral("合计金额: "));
  Label18->setText(QStringLiteral("优惠后金额: "));
  GoodsDocWindow::on_close();
}

// ---- lines ---------------------------------------------------------------

void Tjhd::init_line(int row) {
  for (const char* f : {"spbm", "ph", "bz", "ckbm", "ckmc", "sptm", "taxflag"}) ADOQuery2.setValue(row, QLatin1String(f), QString());
  for (const char* f : {"sl", "dj", "je", "zk", "zkdj", "zkje", "sll", "sj", "hsdj", "hsje", "kpje", "fzsl", "cbjj"})
    ADOQuery2.setValue(row, QLatin1String(f), 0.0);
  ADOQuery2.setValue(row, QStringLiteral("yyid"), 0);
  ADOQuery2.setValue(row, QStringLiteral("yyhh"), 0);
}

bool Tjhd::cell_editable(int row, const QString& f) {
  if (!editable()) return false;
  if (same(f, "je")) return sys_config.KG[26];
  if (same(f, "hsje")) return sys_config.KG[28];
  if (same(f, "ckbm")) return sys_config.KG[22];
  if (same(f, "sl") && lines->is_goods(row)) return !(serial_goods(line_text(row, "spbm")) && !sys_config.jhd_inflag);
  return true;
}

bool Tjhd::serial_goods(const QString& spbm) {
  return lines->serial_goods(spbm);
}

bool Tjhd::find_goods(const QString& code, const QString& how) { return lookup_goods_price(code, how, sel_dwbm); }

// A resolved line takes the header's warehouse (one per line), the goods'
// last purchase price, no discount and the default tax rate and flag.
void Tjhd::goods_found(int row) {
  const bool draft = finishing_draft();
  const QString ckbm = header(QStringLiteral("ckbm")).toString();
  if (sys_config.KG[22] && !draft && !ckbm.isEmpty()) {
    ADOQuery2.setValue(row, QStringLiteral("ckbm"), ckbm);
    ADOQuery2.setValue(row, QStringLiteral("ckmc"), dxButtonEdit2->text());
  }
  if (!draft && ADOQuery2.number(row, QStringLiteral("dj")) == 0 && sys_config.KG[1])
    ADOQuery2.setValue(row, QStringLiteral("dj"), sp_info.zxjj);
  if (ADOQuery2.number(row, QStringLiteral("zk")) == 0) {
    ADOQuery2.setValue(row, QStringLiteral("zk"), 1.0);
    if (ADOQuery2.number(row, QStringLiteral("sll")) == 0 && DBGridEh1->isFieldVisible(QStringLiteral("sll")))
      ADOQuery2.setValue(row, QStringLiteral("sll"), sys_config.SLL);
  }
  if (!draft && sys_config.jhd_taxflag_default) ADOQuery2.setValue(row, QStringLiteral("taxflag"), QStringLiteral("Y"));
  re_calc(row);
}

bool Tjhd::re_calc1(int row) {
  shell::Line l = lines->line(row);
  shell::re_calc1(l, profile(), finishing_draft() || lines_from_order);
  lines->put(row, l);
  return true;
}

bool Tjhd::re_calc_tax(int row) {
  shell::Line l = lines->line(row);
  shell::re_calc_tax(l, profile(), finishing_draft() || lines_from_order);
  lines->put(row, l);
  return true;
}

void Tjhd::refresh_totals() {
  totals = {};
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    totals.add(lines->line(row), line_text(row, "taxflag") == QLatin1String("Y"));
  Label15->setText(QStringLiteral("折前合计金额: ") + text::plain_number(totals.je));
  Label16->setText(QStringLiteral("合计金额: ") + text::plain_number(totals.zkje));
  Label19->setText(QStringLiteral("应收税金: ") + text::plain_number(totals.tax));
  Label18->setText(QStringLiteral("优惠后金额: ") +
                   text::plain_number(totals.after_discount(db::to_double(dxDBCurrencyEdit2->value()))));
}

// The document discount: its change (not below 0) and Enter show the amount
// after it.
void Tjhd::dxDBCurrencyEdit2Change() {
  const double yhje = db::to_double(dxDBCurrencyEdit2->value());
  if (yhje < 0) return;
  set_header(QStringLiteral("yhje"), yhje);
  refresh_totals();
}

// A confirmed cell, as the line rules say per column.
void Tjhd::cell_typed(int row, const QString& field, const QString& text) {
  if (!editable()) return;
  const bool blank = !lines->is_goods(row);
  const QByteArray f = field.toLower().toLatin1();
  if (f == "ph" || f == "bz") {
    if (!blank) ADOQuery2.setValue(row, field, text);
    return;
  }
  if (f == "scrq") {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    ADOQuery2.setValue(row, QStringLiteral("scrq"), blank || !d.isValid() ? QVariant() : QVariant(db::date_text(d)));
    return;
  }
  if (f == "taxflag") {
    QString flag = text.trimmed().toUpper();
    if (flag.isEmpty() && sys_config.jhd_taxflag_default) flag = QStringLiteral("Y");
    if (flag != QLatin1String("Y") && flag != QLatin1String("N") && !flag.isEmpty()) return;
    ADOQuery2.setValue(row, QStringLiteral("taxflag"), flag);
    refresh_totals();
    return;
  }
  if (f == "ckbm") {
    if (blank) return;
    ADOQuery2.setValue(row, QStringLiteral("ckbm"), text);
    const QString keep1 = result1, keep2 = result2;
    // A code that is no warehouse shows no name (the save refuses it); a
    // warehouse keeps its code as stored.
    const bool found = lookup_code_name(QStringLiteral("ckbm"), text, QStringLiteral("bm"));
    if (found) ADOQuery2.setValue(row, QStringLiteral("ckbm"), result1);
    ADOQuery2.setValue(row, QStringLiteral("ckmc"), found ? result2 : QString());
    result1 = keep1;
    result2 = keep2;
    return;
  }
  const bool numeric = f == "sl" || f == "dj" || f == "je" || f == "hsje" || f == "zk" || f == "sll";
  if (!numeric) return;
  if (blank) {
    ADOQuery2.setValue(row, field, 0.0);
    return;
  }
  const shell::MathProfile p = profile();
  if (f == "sl") {
    ADOQuery2.setValue(row, QStringLiteral("sl"), shell::typed_number(text));
    if (ADOQuery2.number(row, QStringLiteral("je")) != 0) re_calc1(row);
    else re_calc(row);
  } else if (f == "dj") {
    ADOQuery2.setValue(row, QStringLiteral("dj"), shell::typed_number(text));
    re_calc(row);
  } else if (f == "je") {
    ADOQuery2.setValue(row, QStringLiteral("je"), shell::typed_number(text));
    re_calc1(row);
  } else if (f == "hsje") {
    ADOQuery2.setValue(row, QStringLiteral("hsje"), shell::typed_number(text));
    re_calc_tax(row);
  } else if (f == "zk") {
    ADOQuery2.setValue(row, QStringLiteral("zk"), shell::typed_discount(text, p));
    re_calc(row);
  } else if (f == "sll") {
    ADOQuery2.setValue(row, QStringLiteral("sll"), shell::typed_tax_rate(text, p));
    re_calc(row);
  }
  refresh_totals();
}

void Tjhd::DBGridEh1DblClick(int row, const QString& field) {
  if (row < 0 || row >= ADOQuery2.rowCount()) return;
  const QString spbm = line_text(row, "spbm");
  const bool goods = lines->is_goods(row);
  sp_info.spbm.clear();
  if (serial_double_click(row, field)) return;
  if (same(field, "dj") && sys_config.KG[1] && goods) {
    if (!editable()) return;
    jgck_spbm = spbm;
    if (sel_dwbm.isEmpty()) {
      show_info(kNoPartner);
      return;
    }
    result_flag = 0;
    show_registered_window(QStringLiteral("Tjgck"));
    if (result_flag > 0) {
      ADOQuery2.setValue(row, QStringLiteral("dj"), result_price);
      re_calc(row);
      refresh_totals();
    }
    return;
  }
  if (same(field, "ckbm") && sys_config.KG[22] && goods && editable()) {
    result_flag = 0;
    para1.clear();
    show_registered_window(QStringLiteral("Tckbmcx"));
    if (result_flag > 0 || !sel_ckbm.isEmpty()) {
      ADOQuery2.setValue(row, QStringLiteral("ckbm"), sel_ckbm);
      ADOQuery2.setValue(row, QStringLiteral("ckmc"), sel_ckmc);
    }
    sel_ckbm.clear();
    sel_ckmc.clear();
    return;
  }
  if (same(field, "spbm") && mode() == 1) goods_picker(row);
}

// ---- header --------------------------------------------------------------

// Every goods line takes the partner's last purchase price (0 when never
// bought from it).
void Tjhd::partner_chosen() {
  sel_dwbm = header(QStringLiteral("dwbm")).toString();
  sel_dwmc = dxButtonEdit1->text();
  db::Connection& c = account_db();
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    if (!lines->is_goods(row)) continue;
    const QVariant price = c.scalar(QStringLiteral("select buyprice from pricetrack where spbm=? and wldwbm=?"),
                                    {line_text(row, "spbm"), sel_dwbm});
    ADOQuery2.setValue(row, QStringLiteral("dj"), price.isNull() ? 0.0 : db::to_double(price));
    re_calc(row);
  }
  refresh_totals();
}

// ---- buttons -------------------------------------------------------------

void Tjhd::BitBtn1Click() {
  print_document();
  if (sys_config.print1 && !printing_for_save) {
    saving_for_print = true;
    BitBtn2Click();
    saving_for_print = false;
  }
}


void Tjhd::BitBtn4Click() {
  if (mode() == 1) return;
  open_id = db::to_int64(header(QStringLiteral("id")));
  para1 = QStringLiteral("1");
  show_registered_window(QStringLiteral("Tfkgc"));
}

void Tjhd::BitBtn5Click() {
  lines_from_order = true;
  if (dxButtonEdit1->text().isEmpty()) {
    show_info(kChoosePartner);
    dxButtonEdit1->setFocus();
    return;
  }
  const auto chosen = shell::pick_source(shell::SourceKind::PurchaseOrder, header(QStringLiteral("dwbm")).toString());
  if (!chosen) return;
  const qint64 order = chosen->id;
  const QString number = chosen->djbh;
  lines->delete_blank_lines();
  const bool discount = DBGridEh1->isFieldVisible(QStringLiteral("zk"));
  const bool tax = DBGridEh1->isFieldVisible(QStringLiteral("sll"));
  db::Query q = account_db().run(
      QStringLiteral("select spbm, sl, jhsl, dj, ph, scrq, hh, zk, sll from jhdd where id=? order by hh"), {order});
  while (q.next()) {
    const int row = ADOQuery2.appendRow();
    init_line(row);
    ADOQuery2.setValue(row, QStringLiteral("spbm"), q.value(0).toString());
    ADOQuery2.setValue(row, QStringLiteral("sl"), db::to_double(q.value(1)) - db::to_double(q.value(2)));
    ADOQuery2.setValue(row, QStringLiteral("dj"), db::to_double(q.value(3)));
    ADOQuery2.setValue(row, QStringLiteral("ph"), q.value(4).toString());
    ADOQuery2.setValue(row, QStringLiteral("scrq"), q.value(5));
    ADOQuery2.setValue(row, QStringLiteral("cbjj"), 0.0);
    ADOQuery2.setValue(row, QStringLiteral("yyid"), order);
    ADOQuery2.setValue(row, QStringLiteral("yyhh"), q.value(6).toInt());
    ADOQuery2.setValue(row, QStringLiteral("bz"), number);
    ADOQuery2.setValue(row, QStringLiteral("zk"), discount ? db::to_double(q.value(7)) : 1.0);
    ADOQuery2.setValue(row, QStringLiteral("sll"), tax ? db::to_double(q.value(8)) : 0.0);
    get_sp_info(row, QStringLiteral("bm"));
    re_calc(row);
  }
  lines->append_blanks(16);
  lines->set_current(0, QStringLiteral("spbm"));
  refresh_totals();
}

void Tjhd::BitBtn6Click() {
  shell::edit_layout(1);
  apply_layout();
  if (mode() == 1) {
    lines->reset_hidden_columns([this](int row) { re_calc(row); });
    refresh_totals();
  }
}

shell::PrintVars Tjhd::print_vars() {
  QString dwmc, dwbm, dz, dh, khh, sh, yb, lxr;
  db::Query q = account_db().run(
      QStringLiteral("select dwbm, lxr, dwmc, dz, dh, khh, sh, yb from wldwbm where dwbm=?"),
      {header(QStringLiteral("dwbm")).toString()});
  if (q.next()) {
    dwbm = q.value(0).toString();
    lxr = q.value(1).toString();
    dwmc = q.value(2).toString();
    dz = q.value(3).toString();
    dh = q.value(4).toString();
    khh = q.value(5).toString();
    sh = q.value(6).toString();
    yb = q.value(7).toString();
  }
  shell::PrintVars v{{QStringLiteral("单位名称"), dwmc},
                     {QStringLiteral("单位编码"), dwbm},
                     {QStringLiteral("单位地址"), dz},
                     {QStringLiteral("单位电话"), dh},
                     {QStringLiteral("单位帐号"), khh},
                     {QStringLiteral("单位税号"), sh},
                     {QStringLiteral("单位邮编"), yb},
                     {QStringLiteral("单位联系人"), lxr},
                     {QStringLiteral("收付款账户"), dxButtonEdit5->text()},
                     {QStringLiteral("收付金额"), dxDBCurrencyEdit1->text()},
                     {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
                     {QStringLiteral("单据编号"), dxDBEdit3->text()},
                     {QStringLiteral("单据经手人"), dxButtonEdit4->text()},
                     {QStringLiteral("单据说明"), dxDBEdit2->text()},
                     {QStringLiteral("收货仓库"), dxButtonEdit2->text()}};
  if (sys_config.KG[12]) v.push_back({QStringLiteral("项目名称"), dxButtonEdit6->text()});
  return v;
}
