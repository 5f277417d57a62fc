#include "stock/documents/tjjjc.h"

#include <QLineEdit>

#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "shell/boxes.h"
#include "shell/engine/posting.h"
#include "stock/documents/stock_kinds.h"
#include "stock/documents/stock_save.h"

using shell::same_field;

namespace {
}  // namespace

Tjjjc::Tjjjc(QWidget* parent) : Tlld(stock::borrow_lend_specs(), parent) {
  setObjectName(QStringLiteral("Tjjjc"));
}

void Tjjjc::focus_partner() {
  if (dxButtonEdit1->isEnabled() && !dxButtonEdit1->isReadOnly()) dxButtonEdit1->setFocus();
}

void Tjjjc::after_new() {
  Tlld::after_new();
  partner_held_.clear();
  focus_partner();
}

void Tjjjc::after_load() {
  Tlld::after_load();
  partner_held_ = header(QStringLiteral("dwbm")).toString();
}

// A return is priced from the partner's balance: another partner prices
// every line again. A borrow-in or lend-out keeps its prices.
void Tjjjc::header_chosen(const QString& column) {
  Tlld::header_chosen(column);
  if (column != QLatin1String("dwbm")) return;
  const QString now = header(QStringLiteral("dwbm")).toString();
  if (now == partner_held_) return;
  partner_held_ = now;
  if (stock::new_line_price(doc_kind()) != stock::NewLinePrice::PartnerLedger) return;
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_goods(row)) get_cbjj_info(row);
}

// A lend-out's batch comes only from the batch picker.
bool Tjjjc::cell_editable(int row, const QString& field) {
  if (!editable()) return false;
  if (same_field(field, "ph") || same_field(field, "scrq")) return doc_kind() != 19;
  return Tlld::cell_editable(row, field);
}

shell::PrintVars Tjjjc::print_vars() {
  shell::PrintVars vars = Tlld::print_vars();
  vars[0] = {QStringLiteral("单位"), dxButtonEdit1->text()};
  return vars;
}

bool Tjjjc::ask_zero_costs() {
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    if (!lines->is_goods(row) || text::round6(ADOQuery2.number(row, QStringLiteral("dj"))) != 0) continue;
    const QString name = line_text(row, "spmc");
    const double cost = input_number(QStringLiteral("商品 %1 均价为0,请输入均价").arg(name));
    if (text::round6(cost) == 0) {
      show_info(no_average_cost(name));
      return false;
    }
    // A cost typed below 0 is refused as a typed price is; the line keeps 0,
    // so the next save asks again.
    if (text::round6(cost) < 0) {
      show_refusal({stock::kNegativePrice, QStringLiteral("lines"), row, QStringLiteral("dj")});
      return false;
    }
    ADOQuery2.setValue(row, QStringLiteral("dj"), cost);
    re_calc(row);
  }
  return true;
}

bool Tjjjc::save_data() {
  if (doc_kind() == 17 && !ask_zero_costs()) return false;
  return Tlld::save_data();
}
