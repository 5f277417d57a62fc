// The receipt window's save button, exit-prompt save and red reversal: the
// questions are asked first, then the business save runs in its transaction.
#include <QLabel>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "purchase/receipt/tjhd.h"
#include "shell/boxes.h"
#include "shell/shared_state.h"

namespace {

// These are the jhd columns the save writes, except id and gzckbm, which save_receipt fills in
// itself. spmc is not stored with the line; it is carried for the last-price record.
constexpr const char* kCarried[] = {"hh",   "spbm", "scrq", "ph",   "sl",   "fzsl", "dj",   "je",   "zk",
                                    "zkdj", "zkje", "sll",  "sj",   "hsdj", "hsje", "bz",   "kpje", "yyid",
                                    "yyhh", "cbjj", "sptm", "ckbm", "ckmc", "taxflag", "spmc"};

}  // namespace

// Keys are lower-cased because the checks and the save look header values up by lower-case name.
purchase::Receipt Tjhd::receipt_on_screen() const {
  purchase::Receipt r;
  for (const QString& col : ADOQuery1.columns()) r.header[col.toLower()] = header(col);
  // Both amounts are taken from their boxes and replace whatever the header copy held.
  r.header["sfje"] = db::to_double(dxDBCurrencyEdit1->value());
  r.header["yhje"] = db::to_double(dxDBCurrencyEdit2->value());
  if (sys_config.jhd_tax) r.header["taxje"] = totals.tax;
  // Blank rows are copied too, so an index in r.lines is also the grid row; take_checked and the
  // row in a refusal depend on that.
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    QVariantMap line;
    for (const char* col : kCarried)
      if (ADOQuery2.hasColumn(QLatin1String(col))) line[QLatin1String(col)] = ADOQuery2.value(row, QLatin1String(col));
    r.lines << line;
  }
  return r;
}

// What the check filled in goes back to the screen: the line numbers and the
// header's amounts.
void Tjhd::take_checked(const purchase::Receipt& r) {
  for (int row = 0; row < r.lines.size() && row < ADOQuery2.rowCount(); ++row)
    if (r.lines[row].contains("hh")) ADOQuery2.setValue(row, QStringLiteral("hh"), r.lines[row].value("hh"));
  for (const char* key : {"je", "ye", "jsr", "xjyhbm", "bmbm"}) set_header(QLatin1String(key), r.header.value(key));
}

// The check works on a copy, so a refusal leaves the screen's numbers and amounts untouched.
bool Tjhd::save_check() {
  purchase::Receipt r = receipt_on_screen();
  if (const auto failure = purchase::check_receipt(r)) {
    show_refusal(*failure, failure->field == QLatin1String("sfje") ? dxDBCurrencyEdit1 : nullptr);
    return false;
  }
  take_checked(r);
  return true;
}

bool Tjhd::save_data() {
  purchase::Receipt r = receipt_on_screen();
  // The receipt was read afresh, so the check runs again to fill in hh, je and ye before saving. A
  // failure here returns without a message; save_check is where refusals are shown.
  if (purchase::check_receipt(r)) return false;
  purchase::SaveOptions o;
  o.draft = post_action == QLatin1String("draft");
  o.finishing_draft = finishing_draft();
  o.direct_stock_in = direct_stock_in;
  o.serial_number = header(QStringLiteral("djbh")).toString();
  o.warehouse_text = dxButtonEdit2->text();
  o.partner_name = dxButtonEdit1->text();
  const purchase::SaveResult saved = purchase::save_receipt(r, o);
  if (!saved.ok) {
    if (!saved.message.isEmpty()) show_info(saved.message);
    // The capacity message begins with the warehouse's name, so only its ending can be compared.
    if (saved.message.endsWith(purchase::kCapacityRefused)) dxButtonEdit2->setFocus();
    return false;
  }
  return true;
}

// After a save by the button the next receipt keeps this one's warehouse
// rather than the preset.
void Tjhd::next_document() {
  // Read before append_init, which starts the next document in the same header.
  const QString warehouse = header(QStringLiteral("ckbm")).toString();
  append_init();
  // If the last receipt had no header warehouse, whatever append_init left stays in place.
  if (!warehouse.isEmpty()) {
    set_header(QStringLiteral("ckbm"), warehouse);
    picker(QStringLiteral("ckbm"))->show_code(warehouse);
  }
}

// 红冲单据.
void Tjhd::reverse_document() {
  if (!confirm_reversal()) return;
  const purchase::ReversalResult done = purchase::reverse_receipt(doc_id());
  // Refusals come through here as well, with an already reversed receipt flagged apart from other
  // failures.
  reversal_done(done.ok, done.message, done.already_done);
}
