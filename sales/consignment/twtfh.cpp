/*
 * Runs one entry window for four kinds of consignment document, switching fields, editable cells
 * and the source of the unit cost on doc_kind(). Input sits in the header, the line grid ADOQuery2
 * and the amount box, and consign_on_screen gathers them into one StockDocument. A save passes
 * through save_check, which writes computed values back to the screen, and then save_data, which
 * reads the screen again. The flag from_dispatch_ decides both how a settlement's quantities are
 * entered and whether its save claims copied serial numbers.
 */
#include "sales/consignment/twtfh.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "sales/consignment/consign_save.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dialogs/pick_source.h"
#include "shell/dm1.h"
#include "shell/engine/balances.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"

using shell::DocButton;
using shell::same_field;

Twtfh::Twtfh(QWidget* parent) : Tlld(sales::consign_specs(), parent) {
  setObjectName(QStringLiteral("Twtfh"));
  BitBtn5 = button(DocButton::Order);
  shell::PickerField* account = picker(QStringLiteral("xjyhbm"));
  dxButtonEdit5 = account->edit();
  dxDBCurrencyEdit1 = header_box<ui::NumberEdit>("dxDBCurrencyEdit1");
  connect(account, &shell::PickerField::chosen, this, [] {
    result1.clear();
    result2.clear();
  });
  connect(dxDBCurrencyEdit1, &QLineEdit::textEdited, this,
          [this] { set_header(QStringLiteral("sfje"), db::to_double(dxDBCurrencyEdit1->value())); });
  // After a save the partner of the next document takes the focus.
  disconnect(BitBtn2, &QPushButton::clicked, this, nullptr);
  // The disconnect drops the slots this object already had on the button, those of the base class
  // included, so one click runs a single save.
  connect(BitBtn2, &QPushButton::clicked, this, &Twtfh::BitBtn2Click);
  connect(BitBtn5, &QPushButton::clicked, this, &Twtfh::BitBtn5Click);
  // Called here because a virtual call made while Tlld is being constructed cannot reach this
  // override.
  kind_chosen();
}

// ---- showing -------------------------------------------------------------

void Twtfh::kind_chosen() {
  Tlld::kind_chosen();
  const int kind = doc_kind();
  // The field and its label shown and taking input, or neither.
  for (auto [field, shown] : {std::pair<QWidget*, bool>{dxButtonEdit2, kind == 28 || kind == 30},
                              std::pair<QWidget*, bool>{dxButtonEdit5, kind == 29},
                              std::pair<QWidget*, bool>{dxDBCurrencyEdit1, kind == 29}}) {
    show_header_box(field, shown);
    field->setEnabled(shown);
  }
  BitBtn5->setVisible(kind == 29);
}

// The same window serves one document after another, so a flag left true would make a plain
// settlement claim copied numbers.
void Twtfh::on_show() {
  Tlld::on_show();
  from_dispatch_ = false;
  serial_wtjs = false;
}

// Setting the box from code does not emit textEdited, so the handler that fills the header's sfje
// is not run; consign_on_screen reads the box itself.
void Twtfh::header_defaults() { dxDBCurrencyEdit1->setValue(0.0); }

void Twtfh::focus_partner() {
  if (dxButtonEdit1->isEnabled() && !dxButtonEdit1->isReadOnly()) dxButtonEdit1->setFocus();
}

void Twtfh::after_new() {
  Tlld::after_new();
  focus_partner();
}

void Twtfh::after_load() {
  Tlld::after_load();
  const QVariant sfje = header(QStringLiteral("sfje"));
  dxDBCurrencyEdit1->setValue(sfje.isNull() ? QVariant(0.0) : sfje);
}

// Every kind takes the layout of the dispatch; the settlement and the price
// adjustment carry no batch.
void Twtfh::apply_layout() {
  shell::show_init(DBGridEh1, spec().layout_kind);
  if (doc_kind() == 29 || doc_kind() == 31)
    for (const char* f : {"ph", "scrq"}) DBGridEh1->setFieldVisible(QLatin1String(f), false);
}

// Read-only is separate from the enabled state set in kind_chosen, so an editable dispatch still
// has this box disabled.
void Twtfh::set_member_editable(bool on) { dxDBCurrencyEdit1->setReadOnly(!on); }

bool Twtfh::has_content() const { return !dxButtonEdit1->text().isEmpty(); }

void Twtfh::on_close() {
  from_dispatch_ = false;
  serial_wtjs = false;
  Tlld::on_close();
}

// ---- lines ---------------------------------------------------------------

// A settlement not taken from a dispatch takes no numbers, so its quantity is
// typed; a price adjustment has none.
bool Twtfh::serial_dialog() const {
  const int kind = doc_kind();
  return kind == 28 || kind == 30 || (kind == 29 && from_dispatch_);
}

// A dispatch's batch comes from the batch picker; a return's is typed.
bool Twtfh::cell_editable(int row, const QString& f) {
  if (!editable()) return false;
  if (same_field(f, "ph") || same_field(f, "scrq")) return doc_kind() == 30;
  // Closed for serial goods on kinds 28 and 30, and on 29 once lines come from a dispatch, because
  // there the dialog supplies the quantity.
  if (same_field(f, "sl") && lines->is_goods(row))
    return !serial_dialog() || !lines->serial_goods(line_text(row, "spbm"));
  return Tlld::cell_editable(row, f);
}

void Twtfh::DBGridEh1DblClick(int row, const QString& field) {
  if (same_field(field, "sl") && mode() == 1 && !serial_dialog()) return;
  Tlld::DBGridEh1DblClick(row, field);
}

void Twtfh::get_cbjj_info(int row) {
  switch (doc_kind()) {
    case 28:
      get_cbjj_info1(row);
      break;
    case 29:
    case 30: {
      const QString dwbm = header(QStringLiteral("dwbm")).toString();
      const QString spbm = line_text(row, "spbm");
      // The ledger cost depends on both goods and partner; with either one empty the cost is 0 and
      // nothing is looked up.
      ADOQuery2.setValue(row, QStringLiteral("cbjj"), dwbm.isEmpty() || spbm.isEmpty() ? 0.0 : read_consign_cost(spbm, dwbm));
      break;
    }
    default:
      ADOQuery2.setValue(row, QStringLiteral("cbjj"), 0.0);
  }
  re_calc(row);
}

// ---- buttons -------------------------------------------------------------

void Twtfh::BitBtn2Click() {
  if (mode() != 1) return;
  if (!books_opened()) {
    show_info(shell::kOkflagRefused);
    return;
  }
  post_action = QStringLiteral("bill");
  // The order matters: save_check shows refusals, asks the credit question and fills in numbers
  // and totals that save_data then reads. If either fails, no new document is started and the
  // entry stays on screen.
  if (!save_check() || !save_data()) return;
  sp_info = SpInfo();
  append_init();
  focus_partner();
}

void Twtfh::BitBtn5Click() {
  if (mode() != 1 || doc_kind() != 29) return;
  from_dispatch_ = true;
  serial_wtjs = true;
  if (dxButtonEdit1->text().isEmpty()) {
    show_info(QStringLiteral("请选择往来单位。  "));
    dxButtonEdit1->setFocus();
    return;
  }
  const auto dispatch = shell::pick_source(shell::SourceKind::ConsignmentDispatch, header(QStringLiteral("dwbm")).toString());
  if (!dispatch) return;
  lines->delete_blank_lines();
  // The loop reads columns by position, 0 for spbm to 7 for bz, so the select list and the indexes
  // must change together. Rows are appended, so goods lines already entered stay.
  db::Query q = account_db().run(
      QStringLiteral("select spbm, sl, dj, ph, scrq, cbjj, hh, bz from wtfh where id=? order by hh"), {dispatch->id});
  while (q.next()) {
    const int row = ADOQuery2.appendRow();
    init_line(row);
    ADOQuery2.setValue(row, QStringLiteral("spbm"), q.value(0).toString());
    ADOQuery2.setValue(row, QStringLiteral("sl"), db::to_double(q.value(1)));
    ADOQuery2.setValue(row, QStringLiteral("dj"), db::to_double(q.value(2)));
    ADOQuery2.setValue(row, QStringLiteral("ph"), q.value(3).toString());
    ADOQuery2.setValue(row, QStringLiteral("scrq"),
                       q.value(4).isNull() ? QVariant() : QVariant(db::date_text(db::to_date(q.value(4)))));
    // Stands only if the goods cannot be resolved. Otherwise get_cbjj_info replaces it: a dispatch
    // cost of 10 with a ledger cost of 12 ends as 12.
    ADOQuery2.setValue(row, QStringLiteral("cbjj"), db::to_double(q.value(5)));
    ADOQuery2.setValue(row, QStringLiteral("hh"), q.value(6).toInt());
    ADOQuery2.setValue(row, QStringLiteral("bz"), q.value(7).toString());
    // The cost is the partner's present one in the ledger.
    if (get_sp_info(row, QStringLiteral("bm"))) get_cbjj_info(row);
    // get_cbjj_info already recalculates; this call also covers a line whose goods were not
    // resolved.
    re_calc(row);
  }
  sales::copy_dispatch_serials(dispatch->id);
  source_lines_taken();
}

shell::PrintVars Twtfh::print_vars() {
  return {{QStringLiteral("单位名称"), dxButtonEdit1->text()},
          {QStringLiteral("收付款账户"), dxButtonEdit5->text()},
          {QStringLiteral("收付金额"), dxDBCurrencyEdit1->text()},
          {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
          {QStringLiteral("单据编号"), dxDBEdit3->text()},
          {QStringLiteral("单据经手人"), dxButtonEdit4->text()}};
}

// ---- saving and red reversal ---------------------------------------------

stock::StockDocument Twtfh::consign_on_screen() const {
  stock::StockDocument d;
  for (const QString& col : ADOQuery1.columns()) d.header[col.toLower()] = header(col);
  // Taken from the box rather than the header, which follows typing only and would miss a value
  // set from code.
  d.header["sfje"] = db::to_double(dxDBCurrencyEdit1->value());
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    QVariantMap line;
    for (const QString& col : sales::consign_line_columns())
      if (col != QLatin1String("id")) line[col] = ADOQuery2.value(row, col);
    d.lines << line;
  }
  return d;
}

// Works on a copy of the screen, so a refusal or a declined credit question leaves the entry
// unchanged.
bool Twtfh::save_check() {
  stock::StockDocument d = consign_on_screen();
  if (const auto failure = sales::check_consignment(d, spec())) {
    show_refusal(*failure, failure->field == QLatin1String("sfje") ? dxDBCurrencyEdit1 : nullptr);
    return false;
  }
  if (doc_kind() == 29) {
    // With je 1000 and sfje 300 the check left ye at 700, and the question depends on the
    // receivable including that 700. With sfje 1000, ye is 0 and nothing is asked.
    if (const auto total = sales::credit_exceeded(header(QStringLiteral("dwbm")).toString(), db::to_double(d.header.value("ye")))) {
      if (!ask_confirm_no(QStringLiteral("应收款已超过受信额度，累计应收款为%1,是否继续？").arg(text::plain_number(*total)))) {
        // Focus goes to the amount received because raising it lowers ye.
        if (dxDBCurrencyEdit1->isEnabled()) dxDBCurrencyEdit1->setFocus();
        return false;
      }
    }
  }
  // Indexes match because consign_on_screen adds one line for each grid row, in order.
  for (int row = 0; row < d.lines.size() && row < ADOQuery2.rowCount(); ++row)
    if (d.lines[row].contains("hh")) ADOQuery2.setValue(row, QStringLiteral("hh"), d.lines[row].value("hh"));
  for (const char* key : {"je", "sfje", "ye", "jsr", "bmbm", "xjyhbm", "ckbm"})
    if (d.header.contains(QLatin1String(key))) set_header(QLatin1String(key), d.header.value(key));
  return true;
}

bool Twtfh::save_data() {
  stock::StockDocument d = consign_on_screen();
  // Repeated because this fresh copy needs its own numbering and totals. A failure is silent here,
  // as save_check is where refusals are shown.
  if (sales::check_consignment(d, spec())) return false;
  const shell::SaveResult saved = sales::save_consignment(d, spec(), from_dispatch_);
  if (!saved.ok) {
    if (!saved.message.isEmpty()) show_info(saved.message);
    return false;
  }
  return true;
}

void Twtfh::reverse_document() {
  // Asked before the reversal starts, since no dialog may run inside its transaction.
  if (!confirm_reversal()) return;
  const shell::ReversalResult done = sales::reverse_consignment(doc_id(), spec().djlx);
  reversal_done(done.ok, done.message, done.already_done);
}
