/*
 * Runs the entry window for documents with priced goods lines: header boxes, line pricing, totals,
 * saving and printing. A PricedSpec supplies the tables, switches and texts that differ between
 * the kinds. Goods entry, typed cells, a partner choice and lines taken from an order write rows
 * of ADOQuery2, have them recalculated, and refresh_totals() then sums the grid again. sel_dwbm
 * carries the partner for price lookups and has to follow the header's dwbm. Print and save can
 * each call the other; in_print and in_save keep that from going round in a circle.
 */
#include "shell/frame/priced_goods_window.h"

#include <QAction>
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
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/engine/settings.h"
#include "shell/engine/save_steps.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace shell {

namespace {

const QString kChoosePartner = QStringLiteral("请选择往来单位。  ");
const QString kCardRefused = QStringLiteral("会员卡已停用，请与会员卡管理中心联系！  ");


// An unset settings flag reads as `otherwise`.
bool flag(bool SysConfig::*f, bool otherwise) { return f ? sys_config.*f : otherwise; }

// The texts in PricedSpec are UTF-8 char pointers, so they are converted here before they reach a
// box or a label.
QString utf8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

PricedGoodsWindow::PricedGoodsWindow(const QList<const DocSpec*>& kinds, const PricedSpec& priced,
                                     const QVector<LineColumn>& columns, QWidget* parent)
    : GoodsDocWindow(kinds, QLatin1String(priced.lines_table), columns, parent), priced_(priced) {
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

  // The boxes of the kind's header rows.
  PickerField* partner = picker(QStringLiteral("dwbm"));
  PickerField* warehouse = picker(QStringLiteral("ckbm"));
  PickerField* project = picker(QStringLiteral("project_bm"));
  // Each kind opened in this window needs header rows for dwbm, ckbm, bmbm, jsr, xjyhbm and
  // project_bm: picker() can answer null, and these boxes are taken as present from here on.
  dxButtonEdit1 = partner->edit();
  dxButtonEdit2 = warehouse->edit();
  dxButtonEdit3 = picker(QStringLiteral("bmbm"))->edit();
  dxButtonEdit4 = picker(QStringLiteral("jsr"))->edit();
  dxButtonEdit5 = picker(QStringLiteral("xjyhbm"))->edit();
  dxButtonEdit6 = project->edit();
  dxDBCurrencyEdit1 = header_box<ui::NumberEdit>("dxDBCurrencyEdit1");
  dxDBCurrencyEdit2 = header_box<ui::NumberEdit>("dxDBCurrencyEdit2");
  add_info_buttons(utf8(priced.goods_button), utf8(priced.partner_button));
  // The conditions for the ckbm and dj actions are the ones DBGridEh1DblClick tests before it
  // opens a picker; a change to one side belongs in the other too.
  DBGridEh1->setCellAction(QStringLiteral("ckbm"), QStringLiteral("选择仓库"), [this](int row) {
    return line_warehouses() && editable() && lines->is_goods(row);
  });
  DBGridEh1->setCellAction(QStringLiteral("dj"), QStringLiteral("查看价格参考"), [this](int row) {
    return editable() && sys_config.KG[priced_.price_switch] && lines->is_goods(row);
  });

  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    totals_row()->addWidget(l);
    return l;
  };
  // dxDBCurrencyEdit2 is null for a kind without a document discount. Label15, Label16 and Label18
  // exist only together with it, which is why refresh_totals() and on_close() test Label15 alone
  // for the three.
  if (dxDBCurrencyEdit2) {
    Label15 = label("Label15", QStringLiteral("折前合计金额: "));
    Label16 = label("Label16", QStringLiteral("合计金额: "));
    Label18 = label("Label18", QStringLiteral("优惠后金额: "));
  }
  Label19 = label("Label19", QStringLiteral("应收税金: "));
  totals_row()->addStretch();

  // A partner typed and not found, with the picker cancelled: the partner
  // held before stays, and the lines are priced for it again.
  partner->enter_fallback = [this, partner] {
    // A choice made in click() has already gone through chosen() and partner_chosen(), which
    // reprices, so nothing is left to do. On a cancel the box still holds the unknown text, and
    // show_code() replaces it from the header without storing anything.
    if (partner->click()) return;
    partner->show_code(header(QStringLiteral("dwbm")).toString());
    reprice();
  };
  // With a warehouse per line the header's may stay empty: Enter moves on.
  warehouse->enter_fallback = [this, warehouse] {
    if (!line_warehouses()) warehouse->click();
  };
  connect(partner, &PickerField::chosen, this, &PricedGoodsWindow::partner_chosen);
  // The name is kept in its own column beside the code, and after_load() shows that saved name.
  // The shared results are emptied once used.
  connect(project, &PickerField::chosen, this, [this, project] {
    set_header(QStringLiteral("project_mc"), project->name());
    result1.clear();
    result2.clear();
  });
  // textEdited comes from typing and not from setText(), so code can fill the box without writing
  // the header back through this handler.
  connect(dxDBCurrencyEdit1, &QLineEdit::textEdited, this, [this] {
    set_header(QStringLiteral("sfje"), db::to_double(dxDBCurrencyEdit1->value()));
  });
  if (dxDBCurrencyEdit2) {
    connect(dxDBCurrencyEdit2, &QLineEdit::textEdited, this, &PricedGoodsWindow::dxDBCurrencyEdit2Change);
    connect(dxDBCurrencyEdit2, &QLineEdit::returnPressed, this, &PricedGoodsWindow::dxDBCurrencyEdit2Change);
  }

  connect(BitBtn2, &QPushButton::clicked, this, &PricedGoodsWindow::BitBtn2Click);
  connect(BitBtn4, &QPushButton::clicked, this, &PricedGoodsWindow::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(BitBtn6, &QPushButton::clicked, this, &PricedGoodsWindow::BitBtn6Click);
  // The kinds with drafts save by F11 too.
  if (spec().drafts) {
    auto* Action1 = new QAction(this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(Qt::Key_F11);
    addAction(Action1);
    connect(Action1, &QAction::triggered, this, &PricedGoodsWindow::BitBtn2Click);
  }
}

// ---- showing -------------------------------------------------------------

void PricedGoodsWindow::on_show() {
  in_print = false;
  // BitBtn1Click leaves in_save set after its save; clearing it here lets a print save again at
  // the next opening.
  in_save = false;
  lines_from_order = false;
  direct_stock_in = false;
  totals = {};
  lines->forget_serial_goods();
  // userdefinename is read from index 1 to 6, matching the column names userdefinecontent1 to
  // userdefinecontent6; element 0 is not used here.
  for (int i = 1; i <= 6; ++i)
    lines->set_caption(QStringLiteral("userdefinecontent%1").arg(i),
                       sys_config.isuse_userdefinename ? sys_config.userdefinename[i]
                                                       : QStringLiteral("自定义字段%1").arg(i));
  DBGridEh1->setFieldVisible(QStringLiteral("ckbm"), line_warehouses());
  DBGridEh1->setFieldVisible(QStringLiteral("ckmc"), line_warehouses());
  // A null priced_.tax means the kind has no tax-flag setting; its column and Label19 are then
  // left as they are.
  if (priced_.tax) {
    DBGridEh1->setFieldVisible(QStringLiteral("taxflag"), sys_config.*priced_.tax);
    Label19->setVisible(sys_config.*priced_.tax);
  }
  // The same switch decides in print_vars() whether the project name is handed to the printout.
  show_header_box(dxButtonEdit6, sys_config.KG[12]);
}

// The two warehouse columns are named to show_init() just when lines carry no warehouse of their
// own, the case in which on_show() hides them.
void PricedGoodsWindow::apply_layout() {
  QStringList keep;
  if (!line_warehouses()) keep << QStringLiteral("ckbm") << QStringLiteral("ckmc");
  show_init(DBGridEh1, spec().layout_kind, keep);
}

void PricedGoodsWindow::set_member_editable(bool on) {
  dxDBCurrencyEdit1->setReadOnly(!on);
  if (dxDBCurrencyEdit2) dxDBCurrencyEdit2->setReadOnly(!on);
}

void PricedGoodsWindow::header_defaults() {
  dxDBCurrencyEdit1->setValue(0.0);
  if (!dxDBCurrencyEdit2) return;
  // The header is written directly: setting the box from code does not run
  // dxDBCurrencyEdit2Change, so the column would otherwise keep its old value.
  set_header(QStringLiteral("yhje"), 0.0);
  dxDBCurrencyEdit2->setValue(QVariant());
  dxDBCurrencyEdit2->setText(QStringLiteral("0"));
}

void PricedGoodsWindow::after_load() {
  // Otherwise partner_chosen() sets these two, but it also reprices. A draft gets its partner here
  // without that, so find_goods() has a partner to price by and the draft's saved prices stay.
  if (finishing_draft()) {
    sel_dwbm = header(QStringLiteral("dwbm")).toString();
    sel_dwmc = dxButtonEdit1->text();
  }
  // The saved name wins over whatever the box shows for the project code, and an empty one leaves
  // the box alone.
  const QString project = header(QStringLiteral("project_mc")).toString();
  if (!project.isEmpty()) dxButtonEdit6->setText(project);
  dxDBCurrencyEdit1->setValue(header(QStringLiteral("sfje")));
  if (dxDBCurrencyEdit2) {
    const QVariant yhje = header(QStringLiteral("yhje"));
    dxDBCurrencyEdit2->setValue(yhje.isNull() ? QVariant(0.0) : yhje);
  }
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_goods(row)) get_sp_info(row, QStringLiteral("bm"));
  lines->show_saved_columns();
  // Comes after the discount box is filled, because the amount after discount is worked out from
  // the box and not from the header.
  refresh_totals();
  lines->set_current(0, QStringLiteral("spbm"));
}

void PricedGoodsWindow::on_close() {
  lines_from_order = false;
  totals = {};
  if (Label15) {
    Label15->setText(QStringLiteral("折前合计金额: "));
    Label16->setText(QStringLiteral("合计金额: "));
    Label18->setText(QStringLiteral("优惠后金额: "));
  }
  Label19->setText(QStringLiteral("应收税金: "));
  GoodsDocWindow::on_close();
}

// Answering no does not hold the bill back: it only leaves direct_stock_in false. The result is
// true in either case.
bool PricedGoodsWindow::before_bill() {
  if (flag(priced_.stock_prompt, false)) direct_stock_in = ask_confirm(utf8(priced_.stock_question));
  return true;
}

// ---- lines ---------------------------------------------------------------

void PricedGoodsWindow::init_line(int row) {
  // The kinds use different line tables, so a text column is set only where the table has it. The
  // numeric columns below are set without that test and must exist in each kind's table.
  for (const char* f : {"spbm", "ph", "bz", "ckbm", "ckmc", "sptm", "taxflag"})
    if (ADOQuery2.hasColumn(QLatin1String(f))) ADOQuery2.setValue(row, QLatin1String(f), QString());
  for (const char* f : {"sl", "dj", "je", "zk", "zkdj", "zkje", "sll", "sj", "hsdj", "hsje", "kpje", "fzsl", "cbjj"})
    ADOQuery2.setValue(row, QLatin1String(f), 0.0);
  // A yyid of 0 marks a line typed by hand. reprice() goes by it: lines with another yyid came
  // from a source document and keep their price.
  ADOQuery2.setValue(row, QStringLiteral("yyid"), 0);
  ADOQuery2.setValue(row, QStringLiteral("yyhh"), 0);
}

// Decides per cell whether typing is allowed. The two amount columns depend on their own KG
// switches, the warehouse on line_warehouses(), and columns not named here are open as long as the
// document is editable.
bool PricedGoodsWindow::cell_editable(int row, const QString& f) {
  if (!editable()) return false;
  if (same_field(f, "je")) return sys_config.KG[priced_.amount_switch];
  if (same_field(f, "hsje")) return sys_config.KG[priced_.amount_tax_switch];
  if (same_field(f, "ckbm")) return line_warehouses();
  // The quantity of goods for which serial_goods() is true stays closed unless the kind's
  // separate_stock setting is on; a kind without that setting reads as off, so there it is closed
  // too.
  if (same_field(f, "sl") && lines->is_goods(row))
    return !(lines->serial_goods(line_text(row, "spbm")) && !flag(priced_.separate_stock, false));
  return true;
}

// Prices are looked up for sel_dwbm and not for the header's dwbm, so a stale sel_dwbm would bring
// another partner's prices.
bool PricedGoodsWindow::find_goods(const QString& code, const QString& how) {
  return lookup_goods_price(code, how, sel_dwbm);
}

// A draft's lines keep their own prices, warehouses and tax flags.
void PricedGoodsWindow::goods_found(int row) {
  const bool draft = finishing_draft();
  const QString ckbm = header(QStringLiteral("ckbm")).toString();
  if (line_warehouses() && !draft && !ckbm.isEmpty()) {
    ADOQuery2.setValue(row, QStringLiteral("ckbm"), ckbm);
    ADOQuery2.setValue(row, QStringLiteral("ckmc"), dxButtonEdit2->text());
  }
  // Only a price of 0 is filled in, so a price already on the line survives when its goods are
  // resolved again.
  if (!draft && ADOQuery2.number(row, QStringLiteral("dj")) == 0 && sys_config.KG[priced_.price_switch])
    ADOQuery2.setValue(row, QStringLiteral("dj"), last_price());
  // init_line() leaves zk at 0, which here means not set yet; 1.0 is the full price. The default
  // tax rate is given only inside this branch, so a line that already has a discount factor keeps
  // a tax rate of 0.
  if (ADOQuery2.number(row, QStringLiteral("zk")) == 0) {
    ADOQuery2.setValue(row, QStringLiteral("zk"), 1.0);
    if (ADOQuery2.number(row, QStringLiteral("sll")) == 0 && DBGridEh1->isFieldVisible(QStringLiteral("sll")))
      ADOQuery2.setValue(row, QStringLiteral("sll"), sys_config.SLL);
  }
  if (!draft && flag(priced_.taxflag_default, false)) ADOQuery2.setValue(row, QStringLiteral("taxflag"), QStringLiteral("Y"));
  // Runs last, once price, discount and tax rate are all in the row, so the amounts are worked out
  // from the final values.
  re_calc(row);
}

// The row is read into a Line, worked on by the free function of the same name and written back.
// The shell:: prefix is needed because the member hides that function. The totals are not
// refreshed here; that is up to the caller.
bool PricedGoodsWindow::re_calc1(int row) {
  Line l = lines->line(row);
  shell::re_calc1(l, profile(), keep_price());
  lines->put(row, l);
  return true;
}

bool PricedGoodsWindow::re_calc_tax(int row) {
  Line l = lines->line(row);
  shell::re_calc_tax(l, profile(), keep_price());
  lines->put(row, l);
  return true;
}

// Starts from zero and adds up the whole grid, so it can be called after any change and in any
// number. The second argument of add() says whether the line carries the tax flag Y.
void PricedGoodsWindow::refresh_totals() {
  totals = {};
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    totals.add(lines->line(row), line_text(row, "taxflag") == QLatin1String("Y"));
  Label19->setText(QStringLiteral("应收税金: ") + text::plain_number(totals.tax));
  // Kinds without a discount box show the tax alone and stop here, before dxDBCurrencyEdit2 is
  // used.
  if (!Label15) return;
  Label15->setText(QStringLiteral("折前合计金额: ") + text::plain_number(totals.je));
  Label16->setText(QStringLiteral("合计金额: ") + text::plain_number(totals.zkje));
  Label18->setText(QStringLiteral("优惠后金额: ") +
                   text::plain_number(totals.after_discount(db::to_double(dxDBCurrencyEdit2->value()))));
}

// The document discount: its change (not below 0) and Enter show the amount
// after it.
void PricedGoodsWindow::dxDBCurrencyEdit2Change() {
  const double yhje = db::to_double(dxDBCurrencyEdit2->value());
  if (yhje < 0) return;
  set_header(QStringLiteral("yhje"), yhje);
  refresh_totals();
}

// A confirmed cell, as the line rules say per column.
void PricedGoodsWindow::cell_typed(int row, const QString& field, const QString& text) {
  if (!editable()) return;
  const bool blank = !lines->is_goods(row);
  const QByteArray f = field.toLower().toLatin1();
  // The text columns are dealt with first; a true answer means the entry is finished, and nothing
  // below may work on it again.
  if (text_cell(row, field, text)) return;
  if (f == "taxflag") {
    // Typing " y " gives Y, and an empty entry becomes Y where the kind marks lines by default and
    // stays empty elsewhere. Anything else, such as X, is dropped and the old mark stays. The flag
    // changes no amount of the line, so refreshing the totals is enough.
    QString mark = text.trimmed().toUpper();
    if (mark.isEmpty() && flag(priced_.taxflag_default, false)) mark = QStringLiteral("Y");
    if (mark != QLatin1String("Y") && mark != QLatin1String("N") && !mark.isEmpty()) return;
    ADOQuery2.setValue(row, QStringLiteral("taxflag"), mark);
    refresh_totals();
    return;
  }
  if (f == "ckbm") {
    if (blank) return;
    ADOQuery2.setValue(row, QStringLiteral("ckbm"), text);
    // The lookup answers in the shared result1 and result2, which may still hold another picker's
    // answer, so they are kept and put back.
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
  if (blank) {
    // Nothing to work on: the discounted price and amount show 1, the others 0.
    if (f == "zkdj" || f == "zkje") ADOQuery2.setValue(row, field, 1.0);
    else if (ADOQuery2.hasColumn(field)) ADOQuery2.setValue(row, field, 0.0);
    return;
  }
  Line l = lines->line(row);
  // Unless the kind keeps the amount, a new quantity recalculates the whole line. With
  // quantity_keeps_amount on, the quantity goes through type_number() like the other number
  // columns.
  if (f == "sl" && !priced_.quantity_keeps_amount) {
    l.sl = typed_number(text);
    shell::re_calc(l, profile());
  } else if (!type_number(l, field, text, profile(), keep_price())) {
    // A false answer means the entry was not taken, so neither the row nor the totals are touched.
    return;
  }
  lines->put(row, l);
  // The second-unit quantity and the discounted price and amount leave the
  // totals as they are until the next cell that refreshes them.
  if (f != "fzsl" && f != "zkdj" && f != "zkje") refresh_totals();
}

void PricedGoodsWindow::DBGridEh1DblClick(int row, const QString& field) {
  if (row < 0 || row >= ADOQuery2.rowCount()) return;
  const QString spbm = line_text(row, "spbm");
  const bool goods = lines->is_goods(row);
  sp_info.spbm.clear();
  // Asked before the editable() test further down, so a double click reaches it on a document that
  // can no longer be changed as well.
  if (serial_double_click(row, field)) return;
  if (same_field(field, "ckbm") && line_warehouses() && goods && editable()) {
    result_flag = 0;
    para1.clear();
    show_registered_window(QStringLiteral("Tckbmcx"));
    // A code in sel_ckbm counts as an answer even when result_flag stayed 0. Both variables are
    // therefore emptied afterwards, or a later cancelled picker could put the previous warehouse
    // into another line.
    if (result_flag > 0 || !sel_ckbm.isEmpty()) {
      ADOQuery2.setValue(row, QStringLiteral("ckbm"), sel_ckbm);
      ADOQuery2.setValue(row, QStringLiteral("ckmc"), sel_ckmc);
    }
    sel_ckbm.clear();
    sel_ckmc.clear();
    return;
  }
  if (!editable()) return;
  if (same_field(field, "dj") && sys_config.KG[priced_.price_switch] && goods) {
    // The goods code is passed to the price window in jgck_spbm, and the chosen price comes back
    // in result_price. Without a partner the window is not opened.
    jgck_spbm = spbm;
    if (sel_dwbm.isEmpty()) {
      show_info(utf8(priced_.no_partner));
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
  if (same_field(field, "spbm")) goods_picker(row);
}

// ---- header --------------------------------------------------------------

// A partner chosen, the same one again included, reprices the lines.
void PricedGoodsWindow::partner_chosen() {
  // A partner resolved by Enter is answered in result1 and result2, not in sel_dwbm, so both
  // values are taken from the header and the box. This has to happen before reprice(), whose query
  // uses sel_dwbm.
  sel_dwbm = header(QStringLiteral("dwbm")).toString();
  sel_dwmc = dxButtonEdit1->text();
  reprice();
}

// Every typed goods line takes the partner's last price of its goods (0 when
// there is none), whatever the price switch says; a line taken from a source
// document (an order, the bill or receipt returned) keeps the source's price.
void PricedGoodsWindow::reprice() {
  db::Connection& c = account_db();
  // Table and column names cannot be bound as SQL parameters, so they are put into the text from
  // the PricedSpec; the goods and partner codes are bound.
  const QString sql = QStringLiteral("select %1 from %2 where spbm=? and wldwbm=?")
                          .arg(QLatin1String(priced_.price_column), QLatin1String(priced_.price_table));
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    if (!lines->is_goods(row) || db::to_int64(ADOQuery2.value(row, QStringLiteral("yyid"))) != 0) continue;
    const QVariant price = c.scalar(sql, {line_text(row, "spbm"), sel_dwbm});
    ADOQuery2.setValue(row, QStringLiteral("dj"), price.isNull() ? 0.0 : db::to_double(price));
    re_calc(row);
  }
  // Once after the loop is enough, since the sum covers the whole grid.
  refresh_totals();
  lines->set_current(0, QStringLiteral("spbm"));
}

// ---- buttons -------------------------------------------------------------

bool PricedGoodsWindow::BitBtn1Click() {
  // A print refused by its checks saves nothing either.
  if (!print_document()) return false;
  if (spec().drafts && sys_config.print1 && !in_save) {
    // in_print keeps BitBtn2Click from printing a second time. in_save is not taken back here, so
    // printing again does not save again.
    in_print = true;
    in_save = true;
    BitBtn2Click();
    in_print = false;
  }
  return true;
}

// 保存单据 and F11.
void PricedGoodsWindow::BitBtn2Click() {
  // The F11 action calls this directly, whatever is on screen, so a saved document has to be
  // turned away here.
  if (mode() != 1) return;
  if (!books_opened()) {
    show_info(kOkflagRefused);
    return;
  }
  // Asked before the checks, so the question also comes up for a document that save_check() then
  // refuses.
  if (flag(priced_.stock_prompt, false)) direct_stock_in = ask_confirm(utf8(priced_.stock_question));
  post_action = QStringLiteral("bill");
  if (!save_check()) return;
  // The kinds with drafts print before a save (print2) and save after a
  // print (print1), once per opening; a bill that may not be printed is not
  // posted.
  if (spec().drafts && sys_config.print2 && !in_print) {
    // With in_save up, BitBtn1Click only prints; otherwise its save after printing would call this
    // method again in the middle of this save.
    in_save = true;
    in_print = true;
    const bool printed = BitBtn1Click();
    in_save = false;
    if (!printed) return;
  }
  if (!save_data()) return;
  // Cleared only after the save has succeeded, so a failed one leaves the partner in place. Left
  // set afterwards, sel_dwbm would price the next document's goods for the previous partner.
  jgck_spbm.clear();
  sel_dwbm.clear();
  sel_dwmc.clear();
  sp_info = SpInfo();
  next_document();
  if (dxButtonEdit1->isEnabled()) dxButtonEdit1->setFocus();
}

void PricedGoodsWindow::BitBtn4Click() {
  // A document still being entered has no history to show. For a saved one, open_id and para1 tell
  // the opened window which document and which kind of history it is for.
  if (mode() == 1) return;
  open_id = db::to_int64(header(QStringLiteral("id")));
  para1 = QLatin1String(priced_.history_para);
  show_registered_window(QStringLiteral("Tfkgc"));
}

// 选择订单: the lines still to deliver or receive of one of the partner's
// open orders replace the blank lines.
void PricedGoodsWindow::BitBtn5Click() {
  lines_from_order = true;
  if (!partner_given()) return;
  const auto chosen = pick_source(priced_.order_kind, header(QStringLiteral("dwbm")).toString());
  if (!chosen) return;
  const qint64 order = chosen->id;
  const QString number = chosen->djbh;
  // Done only once an order is chosen, so a cancelled choice leaves the grid as it was. Lines
  // already typed stay, and the order's lines are appended after them.
  lines->delete_blank_lines();
  const bool discount = DBGridEh1->isFieldVisible(QStringLiteral("zk"));
  const bool tax = DBGridEh1->isFieldVisible(QStringLiteral("sll"));
  db::Query q = account_db().run(QStringLiteral("select spbm, sl, jhsl, dj, ph, scrq, hh, zk, sll from %1 where id=? order by hh")
                                     .arg(QLatin1String(priced_.order_lines)),
                                 {order});
  while (q.next()) {
    const int row = ADOQuery2.appendRow();
    // The query fills only part of the columns; this gives the rest their empty or zero start
    // values.
    init_line(row);
    ADOQuery2.setValue(row, QStringLiteral("spbm"), q.value(0).toString());
    // The quantity still open: 10 ordered with 4 delivered comes over as 6. The query does not
    // filter, so a line delivered in full is appended with 0.
    ADOQuery2.setValue(row, QStringLiteral("sl"), db::to_double(q.value(1)) - db::to_double(q.value(2)));
    ADOQuery2.setValue(row, QStringLiteral("dj"), db::to_double(q.value(3)));
    ADOQuery2.setValue(row, QStringLiteral("ph"), q.value(4).toString());
    ADOQuery2.setValue(row, QStringLiteral("scrq"), q.value(5));
    ADOQuery2.setValue(row, QStringLiteral("cbjj"), 0.0);
    // yyid and yyhh tie the line to the order and to its line number there. The non-zero yyid also
    // keeps reprice() from replacing the order's price.
    ADOQuery2.setValue(row, QStringLiteral("yyid"), order);
    ADOQuery2.setValue(row, QStringLiteral("yyhh"), q.value(6).toInt());
    ADOQuery2.setValue(row, QStringLiteral("bz"), number);
    // With the discount column hidden the order's discount is not taken over, since nobody could
    // see it in the amounts; 1.0 means none. The tax rate below follows the same rule with 0.
    ADOQuery2.setValue(row, QStringLiteral("zk"), discount ? db::to_double(q.value(7)) : 1.0);
    ADOQuery2.setValue(row, QStringLiteral("sll"), tax ? db::to_double(q.value(8)) : 0.0);
    // goods_found() fills a price or discount only where it is 0, so the order's own values have
    // to be in the row before the goods are looked up.
    get_sp_info(row, QStringLiteral("bm"));
    order_line_added(row);
    // Follows order_line_added(), so whatever that changes in the row is included in the amounts.
    re_calc(row);
  }
  refresh_totals();
  source_lines_taken();
}

// 单据配置: the layout is edited and applied; hidden discount and tax columns
// carry no discount and no tax on a document being entered.
void PricedGoodsWindow::BitBtn6Click() {
  edit_layout(spec().layout_kind);
  apply_layout();
  // A saved document keeps its stored discount and tax even when their columns are now hidden.
  if (mode() == 1) {
    lines->reset_hidden_columns([this](int row) { re_calc(row); });
    refresh_totals();
  }
}

bool PricedGoodsWindow::partner_given() {
  if (!dxButtonEdit1->text().isEmpty()) return true;
  show_info(kChoosePartner);
  dxButtonEdit1->setFocus();
  return false;
}

// Answers true only for a card with sybz 0 whose yxrq is not before the login date; one that ends
// on that very day still passes. kh is filled before this test, so a caller may use it only after
// a true answer, as lr_kh() does.
bool PricedGoodsWindow::pick_member_card(QString& kh) {
  result_flag = 0;
  show_registered_window(QStringLiteral("Tsrhykh"));
  if (result_flag == 0) return false;
  kh = result1;
  const QVariant found = account_db().scalar(
      QStringLiteral("select kh from hyk where kh=? and sybz=0 and yxrq>=?"), {kh, db::date_text(login_date.date())});
  if (found.isNull()) {
    show_info(kCardRefused);
    return false;
  }
  return true;
}

// A cancelled choice or a refused card leaves the kh already in the header as it is.
void PricedGoodsWindow::lr_kh() {
  QString kh;
  if (pick_member_card(kh)) set_header(QStringLiteral("kh"), kh);
}

PrintVars PricedGoodsWindow::print_vars() {
  QString dwmc, dwbm, dz, dh, khh, sh, yb, lxr;
  db::Query q = account_db().run(QStringLiteral("select dwbm, lxr, dwmc, dz, dh, khh, sh, yb from wldwbm where dwbm=?"),
                                 {header(QStringLiteral("dwbm")).toString()});
  // When the partner's row is not found, the variables are still handed over under their names,
  // with empty text.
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
  PrintVars v{{QStringLiteral("单位名称"), dwmc},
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
              {utf8(priced_.warehouse_var), dxButtonEdit2->text()}};
  // Added only while the project box is switched on, so with the switch off the variable is absent
  // and not just empty.
  if (sys_config.KG[12]) v.push_back({QStringLiteral("项目名称"), dxButtonEdit6->text()});
  return v;
}

}  // namespace shell
