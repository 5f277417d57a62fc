/*
 * Runs one document over two grids: shared line methods act on the current side, reached through
 * grid_side(), side_ds() and side_lines(), and GridScope picks that side where a loop visits both.
 * The rows differ by the rkckbz mark, which the filters, new rows, saving and printing all use.
 * For saving, on_screen() joins the grids with consumed rows first, and save_check() depends on
 * that order to carry results back to the right rows.
 */
#include "stock/documents/tzzcx.h"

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
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"

using shell::same_field;

namespace {

// The two grids have the same columns; the consumed grid's batch, date and
// cost come from the goods or the batch picker, the produced grid's are typed.
QVector<shell::LineColumn> columns(bool produced) {
  // The flag after the caption differs by grid: ph and scrq have it only when produced is true,
  // and dj has it where price_given, asked with !produced, says no.
  return {{"spbm", "商品编码", true, nullptr, nullptr},
          {"spmc", "商品名称", false, nullptr, nullptr},
          {"spgg", "规格", false, nullptr, nullptr},
          {"spxh", "型号", false, nullptr, nullptr},
          {"spcd", "产地", false, nullptr, nullptr},
          {"jbdw", "单位", false, nullptr, nullptr},
          {"fzdw", "辅助单位", false, nullptr, nullptr},
          {"ph", "批号", produced, nullptr, nullptr},
          {"scrq", "生产日期", produced, nullptr, nullptr},
          {"sl", "数量", true, "#.######", "#.######"},
          {"fzsl", "辅助数量", false, nullptr, nullptr},
          {"dj", "成本价", !stock::price_given(stock::assembly_doc_spec().djlx, !produced), "#.######", nullptr},
          {"je", "金额", false, "#.##", "#.##"},
          {"jbkuwei", "库位", false, nullptr, nullptr},
          {"bz", "备注", true, nullptr, nullptr}};
}


// These are also sort keys: print_set orders by rkckbz, so "0" brings the consumed lines out
// before "1".
const QString kConsumed = QStringLiteral("0");
const QString kProduced = QStringLiteral("1");

}  // namespace

Tzzcx::Tzzcx(QWidget* parent) : Tlld({&stock::assembly_doc_spec()}, columns(false), parent) {
  setObjectName(QStringLiteral("Tzzcx"));
  // The base constructor got the consumed columns; this call brings in the produced grid before
  // lines2 and DBGridEh2 are used below.
  add_second_grid(columns(true), {"zzcxd_out", true}, {"zzcxd_in", false});
  // Both grids share one line table, so each is held to its own mark. init_line must give new rows
  // the same value.
  lines->set_filter(QStringLiteral("rkckbz"), kConsumed);
  lines2->set_filter(QStringLiteral("rkckbz"), kProduced);
  DBGridEh1->setFooterText(QStringLiteral("spbm"), QStringLiteral("出库商品"));
  DBGridEh2->setFooterText(QStringLiteral("spbm"), QStringLiteral("入库商品"));
  // The assembly has no goods-details button.
  delete SpeedButton1;
  // Cleared so that no pointer to the deleted button stays in the member.
  SpeedButton1 = nullptr;

  dxButtonEdit5 = picker(QStringLiteral("ckbm2"))->edit();
}

// ---- showing -------------------------------------------------------------

void Tzzcx::on_show() {
  Tlld::on_show();
  // cell_editable asks lines2 which goods use serials, so what it remembers is dropped at each
  // show.
  lines2->forget_serial_goods();
}

void Tzzcx::after_new() {
  Tlld::after_new();
  lines2->set_current(0, QStringLiteral("spbm"));
}

void Tzzcx::after_load() {
  for (int side : {0, 1}) {
    // The scope lasts for one pass, so get_sp_info, side_ds and side_lines all work on the same
    // grid.
    GridScope scope(this, side);
    for (int row = 0; row < side_ds().rowCount(); ++row)
      if (side_lines()->is_goods(row)) get_sp_info(row, QStringLiteral("bm"));
    side_lines()->set_current(0, QStringLiteral("spbm"));
  }
}

// Both grids show the columns of the layout of kind 16 alike.
void Tzzcx::apply_layout() {
  shell::show_init(DBGridEh1, spec().layout_kind);
  shell::show_init(DBGridEh2, spec().layout_kind);
}

// ---- lines ---------------------------------------------------------------

void Tzzcx::init_line(int row) {
  db::Dataset& ds = side_ds();
  for (const char* f : {"spbm", "ph", "bz"}) ds.setValue(row, QLatin1String(f), QString());
  for (const char* f : {"sl", "dj", "je", "fzsl"}) ds.setValue(row, QLatin1String(f), 0.0);
  // The mark follows the grid the row is added in; on_screen later sets it again by dataset.
  ds.setValue(row, QStringLiteral("rkckbz"), grid_side() == 1 ? kProduced : kConsumed);
}

// The quantity of serial goods comes only from the serial dialog; the rest
// as the grid's columns say.
bool Tzzcx::cell_editable(int row, const QString& f) {
  if (!editable()) return false;
  // A blank row's sl falls through to true, but cell_typed keeps it at 0 until the row has goods.
  if (same_field(f, "sl") && side_lines()->is_goods(row)) return !side_lines()->serial_goods(line_text(row, "spbm"));
  return true;
}

// A consumed line is costed at once; a produced one waits for its typed cost.
void Tzzcx::goods_resolved(int row) {
  if (grid_side() == 1) return;
  // The cost comes first because re_calc works the line out from it.
  get_cbjj_info1(row);
  re_calc(row);
}

QString Tzzcx::picker_warehouse() const {
  return header(grid_side() == 1 ? QStringLiteral("ckbm2") : QStringLiteral("ckbm")).toString();
}

void Tzzcx::cell_typed(int row, const QString& field, const QString& text) {
  if (!editable()) return;
  if (text_cell(row, field, text)) return;
  if (!same_field(field, "sl") && !same_field(field, "dj")) return;
  const bool blank = !side_lines()->is_goods(row);
  // Typing 12 on a row without goods stores 0 and skips the recalculation.
  side_ds().setValue(row, field, blank ? 0.0 : shell::typed_number(text));
  if (!blank) re_calc(row);
}

// ---- printing ------------------------------------------------------------

db::Dataset& Tzzcx::print_set() {
  const qint64 id = db::to_int64(header(QStringLiteral("id")));
  // For a new document the id is 0, and the query then serves to give print_set_ the columns that
  // the copy loop below goes through.
  print_set_.load(account_db(),
                  QStringLiteral("select a.spbm,b.spmc,b.spgg,b.spxh,b.spcd,a.sl,a.dj,a.je,a.rkckbz,a.hh "
                                 "from zzcx a,spbm b where a.spbm=b.spbm and a.id=? order by a.rkckbz,a.hh"),
                  {mode() == 1 ? 0 : id});
  // A document being entered has nothing saved: its lines on screen print.
  if (mode() == 1) {
    for (int side : {0, 1}) {
      GridScope scope(this, side);
      const db::Dataset& ds = side_ds();
      for (int row = 0; row < ds.rowCount(); ++row) {
        if (!side_lines()->is_goods(row)) continue;
        const int to = print_set_.appendRow();
        for (const QString& col : print_set_.columns()) print_set_.setValue(to, col, ds.value(row, col));
        print_set_.setValue(to, QStringLiteral("rkckbz"), side == 1 ? kProduced : kConsumed);
      }
    }
  }
  // Renumbers across both sides: two consumed and three produced lines become 1 to 5, whatever hh
  // they held before.
  for (int row = 0; row < print_set_.rowCount(); ++row) print_set_.setValue(row, QStringLiteral("hh"), row + 1);
  return print_set_;
}

void Tzzcx::print_button() {
  // A new document must pass the same check as a save before it prints; in other modes the saved
  // lines print without it.
  if (mode() == 1 && !save_check()) return;
  QVector<report::Column> cols{{QStringLiteral("hh"), QStringLiteral("行号")},
                               {QStringLiteral("spbm"), QStringLiteral("商品编码")},
                               {QStringLiteral("spmc"), QStringLiteral("商品名称")},
                               {QStringLiteral("spgg"), QStringLiteral("规格")},
                               {QStringLiteral("spxh"), QStringLiteral("型号")},
                               {QStringLiteral("spcd"), QStringLiteral("产地")},
                               {QStringLiteral("sl"), QStringLiteral("数量")},
                               {QStringLiteral("dj"), QStringLiteral("成本价")},
                               {QStringLiteral("je"), QStringLiteral("金额")}};
  // Both grids show their figures alike.
  shell::take_grid_formats(cols, print_view());
  shell::print_rows(print_set(), QString::fromLatin1(spec().print_key), print_vars(), QString::number(spec().djlx),
                    {.columns = cols, .title = document_title()});
  // print_set() returned a reference to this member, so it is emptied only after print_rows has
  // returned.
  print_set_.clear();
  if (dxButtonEdit5->isEnabled() && !dxButtonEdit5->isReadOnly()) dxButtonEdit5->setFocus();
}

shell::PrintVars Tzzcx::print_vars() {
  return {{QStringLiteral("出货仓库"), dxButtonEdit2->text()},
          {QStringLiteral("入货仓库"), dxButtonEdit5->text()},
          {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
          {QStringLiteral("单据编号"), dxDBEdit3->text()},
          {QStringLiteral("摘要"), dxDBEdit2->text()},
          {QStringLiteral("单据经手人"), dxButtonEdit4->text()}};
}

// ---- saving --------------------------------------------------------------

stock::StockDocument Tzzcx::on_screen() const {
  stock::StockDocument d;
  // Keys are lowered so that lookups such as "je" in save_check work whatever the case of the
  // column names.
  for (const QString& col : ADOQuery1.columns()) d.header[col.toLower()] = header(col);
  for (const db::Dataset* ds : {&ADOQuery2, &ADOQuery3})
    for (int row = 0; row < ds->rowCount(); ++row) {
      QVariantMap line;
      for (const QString& col : stock::line_columns(doc_kind()))
        if (col != QLatin1String("id")) line[col] = ds->value(row, col);
      // The mark is decided by which dataset the row sits in, not by the value stored in the row.
      line["rkckbz"] = ds == &ADOQuery3 ? kProduced : kConsumed;
      d.lines << line;
    }
  return d;
}

bool Tzzcx::save_check() {
  stock::StockDocument d = on_screen();
  // Rows are counted from 0 over the joined list: with three consumed rows, a produced failure at
  // row 4 becomes row 1 of the lower grid.
  if (auto failure = stock::check_stock_document(d, spec())) {
    // The check counts the produced goods' lines after the consumed ones.
    if (failure->field == QLatin1String("produced") && failure->row >= ADOQuery2.rowCount())
      failure->row -= ADOQuery2.rowCount();
    show_refusal(*failure);
    return false;
  }
  // The index runs on across both grids without a reset: with three consumed rows, the first
  // produced one is d.lines[3]. This holds because on_screen adds a line for every row, blank ones
  // included; skipping any there would shift the results onto wrong rows.
  int i = 0;
  for (db::Dataset* ds : {&ADOQuery2, &ADOQuery3})
    for (int row = 0; row < ds->rowCount(); ++row, ++i) {
      ds->setValue(row, QStringLiteral("rkckbz"), d.lines[i].value("rkckbz"));
      // Without an hh in the checked line, the grid keeps its own number instead of getting an
      // empty value.
      if (d.lines[i].contains("hh")) ds->setValue(row, QStringLiteral("hh"), d.lines[i].value("hh"));
    }
  // Takes these values from the checked copy back into the header; a refusal returns earlier and
  // leaves header and grids as they were.
  for (const char* key : {"je", "jsr", "bmbm", "ye"}) set_header(QLatin1String(key), d.header.value(key));
  return true;
}
