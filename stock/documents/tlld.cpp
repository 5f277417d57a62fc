/*
 * Runs the entry window for stock documents, and serves as the base that Tjjjc and Tchyk extend.
 * The current kind's spec sets caption, line table, layout and pricing rule. When goods are
 * resolved on a line, sp_info holds their data and get_cbjj_info turns it into the line's price,
 * which re_calc carries on. Saving runs save_check and then the virtual save_data; each takes its
 * own snapshot of header and grid through on_screen and hands it to stock_save. A successful save
 * is followed by a fresh blank document, a failed one leaves the screen as it is.
 */
#include "stock/documents/tlld.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/documents.h"
#include "shell/engine/posting.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"

using shell::DocButton;
using shell::same_field;

namespace {

// Used by the two shorter constructors, so borrowing and lending share it. Tchyk passes its own
// table, which has cbjj beside dj.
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
    {"sl", "数量", true, "#.######", "#.######"},
    {"fzsl", "辅助数量", false, nullptr, nullptr},
    {"dj", "单价", true, "#.######", nullptr},
    {"je", "金额", false, "#.##", "#.##"},
    {"jbkuwei", "库位", false, nullptr, nullptr},
    {"bz", "备注", true, nullptr, nullptr}};

// Compared as text with the goods' costing method in sp_info.cbsf, so it must match the stored
// wording exactly.
const QString kAverageCost = QStringLiteral("加权平均法");


// Kinds whose price and amount columns stay hidden: their lines carry no
// price of their own (9, 10 the cost, 11, 40 none).
bool price_hidden(int djlx) { return djlx == 9 || djlx == 10 || djlx == 11 || djlx == 40; }

}  // namespace

Tlld::Tlld(QWidget* parent) : Tlld(stock::stock_doc_specs(), kColumns, parent) {}

Tlld::Tlld(const QList<const shell::DocSpec*>& kinds, QWidget* parent) : Tlld(kinds, kColumns, parent) {}

// The list must not be empty and its first kind must be known to find_doc_kind, whose result is
// dereferenced here. That line table is only the starting one: kind_chosen sets the table of the
// current kind.
Tlld::Tlld(const QList<const shell::DocSpec*>& kinds, const QVector<shell::LineColumn>& columns, QWidget* parent)
    : shell::GoodsDocWindow(kinds, shell::find_doc_kind(kinds.first()->djlx)->line_table, columns, parent) {
  setObjectName(QStringLiteral("Tlld"));
  resize(1000, 600);
  BitBtn1 = button(DocButton::Print);
  BitBtn2 = button(DocButton::Save);
  BitBtn3 = button(DocButton::Exit);
  BitBtn6 = button(DocButton::Layout);
  BitBtn7 = button(DocButton::Reverse);
  BitBtn11 = button(DocButton::Prev);
  BitBtn12 = button(DocButton::Next);

  LabelTitle = new QLabel(this);
  LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
  LabelTitle->setAlignment(Qt::AlignCenter);
  LabelTitle->setStyleSheet(QStringLiteral("QLabel { font-size: 18pt; font-weight: bold; }"));
  add_above_header(LabelTitle);

  // The partner box is optional and tested for null below. Warehouse, department, handler and
  // project are used unchecked, so each family's spec must have those four header columns.
  shell::PickerField* partner_field = picker(QStringLiteral("dwbm"));
  shell::PickerField* project = picker(QStringLiteral("project_bm"));
  dxButtonEdit2 = picker(QStringLiteral("ckbm"))->edit();
  dxButtonEdit3 = picker(QStringLiteral("bmbm"))->edit();
  dxButtonEdit4 = picker(QStringLiteral("jsr"))->edit();
  dxButtonEdit6 = project->edit();
  add_info_buttons(QStringLiteral("商品详情"), partner_field ? QStringLiteral("往来单位详情") : QString());
  SpeedButton1->setToolTip(QStringLiteral("商品详情"));

  if (partner_field) {
    dxButtonEdit1 = partner_field->edit();
    // The picker's answer is taken once.
    connect(partner_field, &shell::PickerField::chosen, this, [] {
      sel_dwbm.clear();
      sel_dwmc.clear();
    });
  }
  connect(project, &shell::PickerField::chosen, this, [] {
    result1.clear();
    result2.clear();
  });


  connect(BitBtn2, &QPushButton::clicked, this, &Tlld::BitBtn2Click);
  connect(BitBtn6, &QPushButton::clicked, this, &Tlld::BitBtn6Click);
  // Needs LabelTitle, so it comes last. During this constructor the call reaches Tlld's version
  // even for a derived window, which is why Tchyk calls its own kind_chosen again once its extra
  // box is set.
  kind_chosen();
}

shell::MathProfile Tlld::profile() const { return shell::stock_profile(sys_config); }

// ---- showing -------------------------------------------------------------

void Tlld::kind_chosen() {
  const shell::DocSpec& s = spec();
  if (const shell::DocKind* k = shell::find_doc_kind(s.djlx)) lines->set_table(k->line_table);
  LabelTitle->setText(QString::fromUtf8(s.caption));
}

bool Tlld::project_shown() const { return stock::has_project(doc_kind()) && sys_config.KG[12]; }

void Tlld::show_project(bool shown) {
  show_header_box(dxButtonEdit6, shown);
  dxButtonEdit6->setEnabled(shown);
  header_label(dxButtonEdit6)->setEnabled(shown);
}

void Tlld::on_show() {
  lines->forget_serial_goods();
  show_project(project_shown());
}

void Tlld::apply_layout() {
  // The kinds of a family share its layout (9, or 17); the kinds without a
  // price of their own never show it.
  if (price_hidden(doc_kind())) {
    // The hiding follows show_init so that it has the last word over a layout shared with kinds
    // that do show a price.
    shell::show_init(DBGridEh1, spec().layout_kind, {QStringLiteral("dj"), QStringLiteral("je")});
    DBGridEh1->setFieldVisible(QStringLiteral("dj"), false);
    DBGridEh1->setFieldVisible(QStringLiteral("je"), false);
  } else {
    shell::show_init(DBGridEh1, spec().layout_kind);
  }
}

void Tlld::after_new() { lines->set_current(0, QStringLiteral("spbm")); }

void Tlld::after_load() {
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_goods(row)) get_sp_info(row, QStringLiteral("bm"));
  lines->set_current(0, QStringLiteral("spbm"));
}

// The chosen warehouse alone decides; typed lines without one do not count as content.
bool Tlld::has_content() const { return !dxButtonEdit2->text().isEmpty(); }

void Tlld::ask_exit() {
  ask_save_question();
}

void Tlld::on_close() {
  show_project(false);
  GoodsDocWindow::on_close();
}

// ---- lines ---------------------------------------------------------------

void Tlld::init_line(int row) {
  for (const char* f : {"spbm", "ph", "bz"}) ADOQuery2.setValue(row, QLatin1String(f), QString());
  // cbjj belongs to the transfer and adjustment columns and is absent from the table above, hence
  // the hasColumn test.
  for (const char* f : {"sl", "dj", "je", "fzsl", "cbjj"})
    if (ADOQuery2.hasColumn(QLatin1String(f))) ADOQuery2.setValue(row, QLatin1String(f), 0.0);
}

// A requisition's price, batch and date come from the goods or the batch;
// a requisition return's price is the moving-average cost, a borrowing or
// lending kind's comes from its cost rules; the quantity of serial goods
// comes only from the serial dialog.
bool Tlld::cell_editable(int row, const QString& f) {
  if (!editable()) return false;
  const int kind = doc_kind();
  if (same_field(f, "dj")) return !stock::price_given(kind);
  if (same_field(f, "ph") || same_field(f, "scrq")) return kind != 9;
  // On a blank line the quantity cell stays open, but cell_typed then stores 0 whatever was typed.
  if (same_field(f, "sl") && lines->is_goods(row)) return !lines->serial_goods(line_text(row, "spbm"));
  return true;
}

// Expects sp_info to hold the goods of this row already. It is not reached for Tchyk's lines,
// whose goods_resolved calls Tchyk's own method of the same name.
void Tlld::get_cbjj_info(int row) {
  switch (stock::new_line_price(doc_kind())) {
    case stock::NewLinePrice::Cost:
      get_cbjj_info1(row);
      break;
    case stock::NewLinePrice::AverageCost:
      ADOQuery2.setValue(row, QStringLiteral("dj"), sp_info.cbjj);
      break;
    case stock::NewLinePrice::PurchasePrice:
      // The cost stands in when zxjj is 0: zxjj 0 and cbjj 4.5 give 4.5, while zxjj 5 gives 5.
      ADOQuery2.setValue(row, QStringLiteral("dj"), sp_info.zxjj != 0 ? sp_info.zxjj : sp_info.cbjj);
      break;
    case stock::NewLinePrice::PartnerLedger: {
      const QString dwbm = header(QStringLiteral("dwbm")).toString();
      const QString spbm = line_text(row, "spbm");
      // Without a partner there is no balance to price from, so the line gets 0; Tjjjc prices its
      // lines again when another partner is chosen.
      ADOQuery2.setValue(row, QStringLiteral("dj"),
                         dwbm.isEmpty() || spbm.isEmpty()
                             ? 0.0
                             : read_borrow_lend_cost(spbm, dwbm, stock::partner_ledger(doc_kind()).kind));
      break;
    }
    case stock::NewLinePrice::None:
      return;
  }
  re_calc(row);
}

// The cost of goods leaving stock: the moving average, or the batch the user
// picks (none: cost 0, no batch).
void Tlld::get_cbjj_info1(int row) {
  // Batch and date are emptied so that none remains from goods entered on this line before. Under
  // a costing method other than the two tested here, the line's cost, batch and date stay
  // untouched.
  if (sp_info.cbsf == kAverageCost) {
    ADOQuery2.setValue(row, cost_field(), sp_info.cbjj);
    ADOQuery2.setValue(row, QStringLiteral("ph"), QString());
    ADOQuery2.setValue(row, QStringLiteral("scrq"), QVariant());
  } else if (sp_info.cbsf == kCostByBatch) {
    const shell::BatchChoice b =
        pick_batch(header(QStringLiteral("ckbm")).toString(), line_text(row, "spbm"), QStringLiteral("lrdj"));
    ADOQuery2.setValue(row, cost_field(), b.price);
    ADOQuery2.setValue(row, QStringLiteral("ph"), b.ph);
    ADOQuery2.setValue(row, QStringLiteral("scrq"), b.scrq);
  }
}

void Tlld::cell_typed(int row, const QString& field, const QString& text) {
  if (!editable()) return;
  const bool blank = !lines->is_goods(row);
  const QByteArray f = field.toLower().toLatin1();
  if (text_cell(row, field, text)) return;
  if (f != "sl" && f != "dj") return;
  ADOQuery2.setValue(row, field, blank ? 0.0 : shell::typed_number(text));
  if (!blank) re_calc(row);
}

// ---- buttons -------------------------------------------------------------

// 保存单据(&A): the next blank document follows a save.
void Tlld::BitBtn2Click() {
  if (mode() != 1) return;
  if (!books_opened()) {
    show_info(shell::kOkflagRefused);
    return;
  }
  post_action = QStringLiteral("bill");
  // The order matters: save_check shows refusals and writes line numbers and totals back to the
  // grid before save_data stores anything. If either returns false, the document stays on screen
  // to be corrected.
  if (!save_check() || !save_data()) return;
  sp_info = SpInfo();
  append_init();
  if (dxButtonEdit2->isEnabled()) dxButtonEdit2->setFocus();
}

void Tlld::BitBtn6Click() {
  if (mode() != 1) return;
  // The layout is stored per layout_kind, so a change here shows in the other kinds sharing it.
  // The virtual apply_layout then hides the columns this kind must not show.
  shell::edit_layout(spec().layout_kind);
  apply_layout();
}

shell::PrintVars Tlld::print_vars() {
  // The warehouse must stay the first entry: Tjjjc::print_vars replaces vars[0] with the partner.
  return {{QStringLiteral("仓库"), dxButtonEdit2->text()},
          {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
          {QStringLiteral("单据编号"), dxDBEdit3->text()},
          {QStringLiteral("摘要"), dxDBEdit2->text()},
          {QStringLiteral("标题"), QString::fromUtf8(spec().print_title)},
          {QStringLiteral("单据经手人"), dxButtonEdit4->text()}};
}

// ---- saving and red reversal ---------------------------------------------

stock::StockDocument Tlld::on_screen() const {
  stock::StockDocument d;
  for (const QString& col : ADOQuery1.columns()) d.header[col.toLower()] = header(col);
  // Blank rows are copied too, so that index i in d.lines is grid row i. save_check relies on this
  // to write results back, and refusals can name a row.
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    QVariantMap line;
    for (const QString& col : stock::line_columns(doc_kind()))
      if (col != QLatin1String("id")) line[col] = ADOQuery2.value(row, col);
    d.lines << line;
  }
  return d;
}

bool Tlld::save_check() {
  stock::StockDocument d = on_screen();
  if (const auto failure = stock::check_stock_document(d, spec())) {
    show_refusal(*failure);
    return false;
  }
  // With goods on rows 0 and 2 and row 1 blank, the numbers 1 and 2 go back to rows 0 and 2.
  for (int row = 0; row < d.lines.size() && row < ADOQuery2.rowCount(); ++row)
    if (d.lines[row].contains("hh")) ADOQuery2.setValue(row, QStringLiteral("hh"), d.lines[row].value("hh"));
  // The check changes only the snapshot, so its total and the emptied handler or department are
  // copied to the screen here. Not every kind has all five columns, hence the contains test.
  for (const char* key : {"je", "jsr", "bmbm", "ckbm2", "ye"})
    if (d.header.contains(QLatin1String(key))) set_header(QLatin1String(key), d.header.value(key));
  return true;
}

bool Tlld::save_data() {
  stock::StockDocument d = on_screen();
  // Checked again because this is a new snapshot, and Tjjjc may have filled in costs since
  // save_check. If line amounts 10 and 0 became 10 and 15 that way, the header total stored is 25,
  // not 10.
  if (stock::check_stock_document(d, spec())) return false;
  const shell::SaveResult saved = stock::save_stock_document(d, spec());
  if (!saved.ok) {
    if (!saved.message.isEmpty()) show_info(saved.message);
    return false;
  }
  return true;
}

// 红冲.
void Tlld::reverse_document() {
  if (!confirm_reversal()) return;
  // Works from the saved document's id, so nothing on screen enters the reversal.
  const shell::ReversalResult done = stock::reverse_stock_document(doc_id(), spec().djlx);
  reversal_done(done.ok, done.message, done.already_done);
}
