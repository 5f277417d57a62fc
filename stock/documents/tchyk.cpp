#include "stock/documents/tchyk.h"

#include <QLabel>

#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/engine/documents.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"

using shell::same_field;

namespace {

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
    {"sl", "数量", true, "#.######", "#.######"},
    {"fzsl", "辅助数量", false, nullptr, nullptr},
    {"cbjj", "成本价", false, "#.######", nullptr},
    {"dj", "现成本价", true, "#.######", nullptr},
    {"je", "金额", false, "#.##", "#.##"},
    {"jbkuwei", "库位", false, nullptr, nullptr},
    {"bz", "备注", true, nullptr, nullptr}};


}  // namespace

Tchyk::Tchyk(QWidget* parent) : Tlld(stock::transfer_doc_specs(), kColumns, parent) {
  setObjectName(QStringLiteral("Tchyk"));
  dxButtonEdit5 = picker(QStringLiteral("ckbm2"))->edit();
  kind_chosen();
}

void Tchyk::kind_chosen() {
  Tlld::kind_chosen();
  if (!dxButtonEdit5) return;  // the base's own call, before the field exists
  show_header_box(dxButtonEdit5, transfer());
}

void Tchyk::on_show() {
  serial_ckbm.clear();
  Tlld::on_show();
}

// An adjustment's receiving warehouse is its own: not shown.
void Tchyk::after_load() {
  if (!transfer()) dxButtonEdit5->clear();
  Tlld::after_load();
}

// Both kinds read the layout of kind 14; the new cost shows for an
// adjustment only.
void Tchyk::apply_layout() {
  shell::show_init(DBGridEh1, spec().layout_kind);
  DBGridEh1->setFieldVisible(QStringLiteral("dj"), !transfer());
}

// The present cost, batch and date come from the goods or the batch; the new
// cost is typed for an adjustment; a transfer's quantity of serial goods
// comes from the serial dialog, an adjustment's is always typed.
bool Tchyk::cell_editable(int row, const QString& f) {
  if (!editable()) return false;
  if (same_field(f, "dj")) return !stock::price_given(doc_kind());
  if (same_field(f, "ph") || same_field(f, "scrq") || same_field(f, "cbjj")) return false;
  if (same_field(f, "sl") && lines->is_goods(row) && transfer()) return !lines->serial_goods(line_text(row, "spbm"));
  return true;
}

void Tchyk::get_cbjj_info(int row) {
  get_cbjj_info1(row);
  if (transfer()) ADOQuery2.setValue(row, QStringLiteral("dj"), ADOQuery2.number(row, QStringLiteral("cbjj")));
  re_calc(row);
}

void Tchyk::header_chosen(const QString& column) {
  if (same_field(column, "ckbm")) serial_ckbm = header(QStringLiteral("ckbm")).toString();
}

void Tchyk::DBGridEh1DblClick(int row, const QString& field) {
  // The outgoing dialog lists the sending warehouse's numbers.
  serial_ckbm = header(QStringLiteral("ckbm")).toString();
  Tlld::DBGridEh1DblClick(row, field);
}

void Tchyk::on_close() {
  serial_ckbm.clear();
  Tlld::on_close();
}

shell::PrintVars Tchyk::print_vars() {
  return {{QStringLiteral("仓库1"), dxButtonEdit2->text()},
          {QStringLiteral("仓库2"), transfer() ? dxButtonEdit5->text() : QString()},
          {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
          {QStringLiteral("单据编号"), dxDBEdit3->text()},
          {QStringLiteral("摘要"), dxDBEdit2->text()},
          {QStringLiteral("单据经手人"), dxButtonEdit4->text()}};
}
