/*
 * Turns what the user does in one or two grids of goods lines into changes of the line datasets
 * behind them. Each grid event runs under a GridScope for its side, and the steps below then reach
 * the right grid through side_ds, side_lines and line_text. A typed or picked code is written into
 * the line, resolved by get_sp_info into the shared sp_info, and followed by goods_resolved,
 * refresh_totals and goods_done. Dialogs are called through shared variables: para1 to para3 go
 * in, result_flag and the result values come out, so these must be set just before a dialog is
 * shown and read right after it.
 */
#include "shell/frame/goods_doc_window.h"

#include <QGridLayout>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/commit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dialogs/tserialinput.h"
#include "shell/dialogs/tserialinputout.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/lookups.h"
#include "shell/engine/posting.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace shell {

namespace {
}  // namespace

GoodsDocWindow::GoodsDocWindow(const QList<const DocSpec*>& kinds, const QString& line_table,
                               const QVector<LineColumn>& columns, QWidget* parent)
    : DocWindow(kinds, parent) {
  // The lines object supplies the grid, so it has to exist before the grid is placed and its
  // callbacks are wired.
  lines = new GoodsLines(ADOQuery2, line_table, columns, this);
  DBGridEh1 = lines->grid();
  set_lines_widget(DBGridEh1);
  wire(lines, 0);
}

// Every step a grid hands to the window works on that grid's lines.
void GoodsDocWindow::wire(GoodsLines* l, int side) {
  l->init_line = [this, side](int row) {
    GridScope g(this, side);
    init_line(row);
  };
  l->cell_editable = [this, side](int row, const QString& f) {
    GridScope g(this, side);
    return cell_editable(row, f);
  };
  l->cell_confirmed = [this, side](int row, const QString& f, const QString& t) {
    GridScope g(this, side);
    cell_typed(row, f, t);
  };
  l->goods_entered = [this, side](int row, const QString& t) {
    GridScope g(this, side);
    goods_enter(row, t);
  };
  // Leaving an emptied goods cell blanks the line.
  l->goods_confirmed = [this, side](int row, const QString& t) {
    // Only an emptied cell is handled here; a cell left with text in it is not touched. The change
    // is announced through goods_touched before the line is blanked.
    if (!editable() || !t.trimmed().isEmpty()) return;
    GridScope g(this, side);
    goods_touched();
    set_row_null(row);
  };
  l->enter_cell = [this, side](int row, const QString&) {
    GridScope g(this, side);
    goods_picker(row);
  };
  // What F4 runs on a cell, said in its tooltip.
  l->grid()->setCellAction(QStringLiteral("spbm"), QStringLiteral("选择商品"), [this](int) { return editable(); });
  // The hint applies only where a double click would open a serial window: the grid has a serial
  // word, the line holds goods, and those goods carry serial numbers.
  l->grid()->setCellAction(QStringLiteral("sl"), QStringLiteral("录入序列号"), [this, side, l](int row) {
    GridScope g(this, side);
    return grid_serials().word && l->is_goods(row) && l->serial_goods(line_text(row, "spbm"));
  });
  l->double_clicked = [this, side](int row, const QString& f) {
    GridScope g(this, side);
    // With two grids each side has its own serial word, so the shared one is switched to the
    // clicked side before the handler can open a serial dialog. With one grid serials_ is not
    // filled in and the shared word is left alone.
    if (lines2) serial_djlx = QString::fromLatin1(serials_[side].word);
    if (side == 1) DBGridEh2DblClick(row, f);
    else DBGridEh1DblClick(row, f);
  };
}

// Both datasets write to the same table, the one the constructor gave the first grid. Once lines2
// is set, grid_serials answers per side instead of from the kind's row.
void GoodsDocWindow::add_second_grid(const QVector<LineColumn>& columns, GridSerials first, GridSerials second) {
  lines2 = new GoodsLines(ADOQuery3, ADOQuery2.updateTable(), columns, this);
  DBGridEh2 = lines2->grid();
  DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
  set_lines_widget(DBGridEh2);
  // Tab goes from the first grid to the second.
  setTabOrder(DBGridEh1, DBGridEh2);
  serials_[0] = first;
  serials_[1] = second;
  wire(lines2, 1);
}

// With a single grid the answer is read from spec() at each call, because a window of several
// kinds can change its row between shows.
GoodsDocWindow::GridSerials GoodsDocWindow::grid_serials() const {
  if (lines2) return serials_[side_ == 1 ? 1 : 0];
  return {spec().serial_word, spec().serial_out};
}

void GoodsDocWindow::new_lines() {
  lines->open(0);
  if (lines2) lines2->open(0);
}

void GoodsDocWindow::load_lines(qint64 id) {
  lines->open(id);
  if (lines2) lines2->open(id);
}

// Falls back to the first grid's dataset while there is no second grid, whatever side_ says.
QString GoodsDocWindow::line_text(int row, const char* field) const {
  return (side_ == 1 && lines2 ? ADOQuery3 : ADOQuery2).text(row, QLatin1String(field));
}

QTableView* GoodsDocWindow::print_view() { return DBGridEh1; }

// Only goods count as an entry: a line with just a remark or a quantity does not make the document
// entered.
bool GoodsDocWindow::lines_entered() const {
  for (const GoodsLines* l : {lines, lines2})
    for (int row = 0; l && row < l->rowCount(); ++row)
      if (l->is_goods(row)) return true;
  return false;
}

// A refusal whose field is "produced" belongs to the second grid, any other to the first. Without
// a row or column the grid just takes the focus and its cursor stays where it is.
void GoodsDocWindow::focus_line(const CheckFailure& f) {
  GoodsLines* gl = lines2 && f.field == QLatin1String("produced") ? lines2 : lines;
  if (!gl->grid()->isVisible() || !gl->grid()->isEnabled()) return;
  if (f.row >= 0 && !f.column.isEmpty()) gl->focus_cell(f.row, f.column);
  else gl->grid()->setFocus();
}

void GoodsDocWindow::add_info_buttons(const QString& goods_caption, const QString& partner_caption) {
  if (!goods_caption.isEmpty()) {
    SpeedButton1 = make_button(this, QStringLiteral("SpeedButton1"), goods_caption);
    header_layout()->addWidget(SpeedButton1, 0, 6);
    connect(SpeedButton1, &QPushButton::clicked, this, &GoodsDocWindow::SpeedButton1Click);
  }
  if (!partner_caption.isEmpty()) {
    SpeedButton2 = make_button(this, QStringLiteral("SpeedButton2"), partner_caption);
    header_layout()->addWidget(SpeedButton2, 1, 6);
    connect(SpeedButton2, &QPushButton::clicked, this, &GoodsDocWindow::SpeedButton2Click);
  }
}

void GoodsDocWindow::SpeedButton1Click() {
  const int row = lines->current_row();
  if (lines->is_goods(row)) show_record(QStringLiteral("Tspbm1"), line_text(row, "spbm"));
}

void GoodsDocWindow::SpeedButton2Click() {
  show_record(QStringLiteral("Twldwbm1"), header(QStringLiteral("dwbm")).toString());
}

bool GoodsDocWindow::find_goods(const QString& code, const QString& how) { return lookup_goods(code, how); }

// Resolves the code standing in the line, so callers write it there first. The lookups run until
// one hits: "tm" tries tm, bm, mc; any other value tries bm, tm, mc. When none hits, the line is
// left as it was and the caller decides what happens to it.
bool GoodsDocWindow::get_sp_info(int row, const QString& how) {
  const QString code = line_text(row, "spbm");
  const QStringList order = how == QLatin1String("tm") ? QStringList{"tm", "bm", "mc"} : QStringList{"bm", "tm", "mc"};
  bool found = false;
  for (const QString& m : order)
    if ((found = find_goods(code, m))) break;
  if (!found) return false;
  // One goods display serves both grids.
  for (GoodsLines* l : {lines, lines2})
    if (l && !l->cached(sp_info.spbm)) l->remember(sp_info);
  GoodsLines* gl = side_lines();
  db::Dataset& ds = side_ds();
  // A viewed document only gets its goods shown; returning here keeps its row unwritten and
  // goods_found from running.
  if (!editable()) {
    gl->show_goods(row);
    return true;
  }
  // The resolved code replaces a typed barcode or name.
  ds.setValue(row, QStringLiteral("spbm"), sp_info.spbm);
  if (ds.hasColumn(QStringLiteral("sptm"))) ds.setValue(row, QStringLiteral("sptm"), sp_info.sptm);
  gl->show_goods(row);
  goods_found(row);
  return true;
}

// The line tables differ in their columns, hence the hasColumn checks. The code is cleared first,
// so that show_goods and re_calc at the end work on an already blank line.
void GoodsDocWindow::set_row_null(int row) {
  db::Dataset& ds = side_ds();
  for (const char* f : {"spbm", "bz", "ph", "ckbm", "ckmc", "sptm", "taxflag"})
    if (ds.hasColumn(QLatin1String(f))) ds.setValue(row, QLatin1String(f), QString());
  for (const char* f : {"sl", "dj", "zk", "sll", "kpje", "cbjj"})
    if (ds.hasColumn(QLatin1String(f))) ds.setValue(row, QLatin1String(f), 0.0);
  for (const char* f : {"yyid", "yyhh"})
    if (ds.hasColumn(QLatin1String(f))) ds.setValue(row, QLatin1String(f), 0);
  ds.setValue(row, QStringLiteral("scrq"), QVariant());
  side_lines()->show_goods(row);
  re_calc(row);
}

// Works on a copy of the line, which put writes back. The shell:: prefix is needed because the
// member of the same name hides the free function.
bool GoodsDocWindow::re_calc(int row) {
  GoodsLines* gl = side_lines();
  Line l = gl->line(row);
  shell::re_calc(l, profile());
  gl->put(row, l);
  return true;
}

// The text goes into the line before the lookup because get_sp_info reads it from there. If
// nothing matches, it stays there and goods_picker passes it on as para2.
void GoodsDocWindow::goods_enter(int row, const QString& text) {
  if (!editable()) return;
  goods_touched();
  side_ds().setValue(row, QStringLiteral("spbm"), text);
  if (get_sp_info(row, QStringLiteral("tm"))) {
    goods_resolved(row);
    refresh_totals();
    side_lines()->goods_done(row);
    return;
  }
  goods_picker(row);
}

void GoodsDocWindow::goods_picker(int row) {
  if (!editable()) return;
  goods_touched();
  para1 = picker_warehouse();
  para2 = line_text(row, "spbm");
  // Cleared first, so that a choice left over from an earlier dialog is not taken for one made in
  // this one.
  result_flag = 0;
  show_registered_window(QStringLiteral("Tspbmcx"));
  const bool chosen = result_flag > 0;
  if (chosen) side_ds().setValue(row, QStringLiteral("spbm"), result1);
  // The lookup runs even after a cancelled picker. A line that held a valid code before is thus
  // resolved again and kept, while a typed text that matches nothing leads to set_row_null below.
  const bool found = get_sp_info(row, QStringLiteral("bm"));
  if (found) goods_resolved(row);
  else if (!chosen) set_row_null(row);
  refresh_totals();
  // A goods chosen moves on as a typed code does; nothing chosen stays.
  if (found && chosen) side_lines()->goods_done(row);
}

// Returns an unchosen BatchChoice when the dialog ends without a result. The date is taken from
// result_date, and result2 only tells whether there is one.
BatchChoice GoodsDocWindow::pick_batch(const QString& ckbm, const QString& spbm, const QString& mode) {
  para1 = ckbm;
  para2 = spbm;
  para3 = mode;
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzpc"));
  BatchChoice b;
  if (result_flag <= 0) return b;
  b.chosen = true;
  b.price = result_price;
  b.ph = result1;
  if (!result2.isEmpty()) b.scrq = db::date_text(result_date.date());
  return b;
}

void GoodsDocWindow::outgoing_cost(int row) { outgoing_cost(side_ds(), row, header(QStringLiteral("ckbm")).toString()); }

// The costing method comes from sp_info, so get_sp_info must have resolved this same line just
// before. Goods with any other method keep the line's cost, batch and date unchanged.
void GoodsDocWindow::outgoing_cost(db::Dataset& ds, int row, const QString& ckbm) {
  if (sp_info.cbsf == kCostByBatch) {
    const BatchChoice b = pick_batch(ckbm, ds.text(row, QStringLiteral("spbm")), QStringLiteral("lrdj"));
    ds.setValue(row, QStringLiteral("cbjj"), b.price);
    ds.setValue(row, QStringLiteral("ph"), b.ph);
    ds.setValue(row, QStringLiteral("scrq"), b.scrq);
  } else if (sp_info.cbsf == QStringLiteral("加权平均法")) {
    ds.setValue(row, QStringLiteral("cbjj"), sp_info.cbjj);
    ds.setValue(row, QStringLiteral("ph"), QString());
    ds.setValue(row, QStringLiteral("scrq"), QVariant());
  }
}

// True means the click was used up here, and grid_double_click then does not go on to the goods
// picker. While serial_entry() holds, numbers are entered or taken out of stock; otherwise those
// of the document are only displayed.
bool GoodsDocWindow::serial_double_click(int row, const QString& field) {
  const GridSerials serials = grid_serials();
  GoodsLines* gl = side_lines();
  if (!serials.word || !same_field(field, "sl") || !gl->is_goods(row)) return false;
  const QString spbm = line_text(row, "spbm");
  if (!gl->serial_goods(spbm)) return false;
  sp_info.spbm = spbm;
  if (serial_entry()) {
    const QString djbh = serial_djbh();
    if (serials.out) {
      serial_ckbm = issuing_warehouse(row);
      shell::window<Tserialinputout>()->set_djbh(djbh);
      show_registered_window(QStringLiteral("Tserialinputout"));
    } else {
      shell::window<Tserialinputin>()->set_djbh(djbh);
      show_registered_window(QStringLiteral("Tserialinputin"));
    }
    // The quantity becomes the number of serials, replacing what was typed: a line of 5 with
    // serial_count at 3 ends up as 3. The count is then reset so it does not carry over to another
    // line.
    side_ds().setValue(row, QStringLiteral("sl"), static_cast<double>(serial_count));
    serial_count = 0;
    re_calc(row);
    refresh_totals();
  } else {
    sel_id = doc_id();
    show_registered_window(QStringLiteral("Tserialdisplay"));
  }
  return true;
}

void GoodsDocWindow::DBGridEh1DblClick(int row, const QString& field) { grid_double_click(row, field); }

// The row is checked against the dataset first, so a click outside the lines does nothing.
void GoodsDocWindow::grid_double_click(int row, const QString& field) {
  if (row < 0 || row >= side_ds().rowCount()) return;
  if (serial_double_click(row, field)) return;
  if (same_field(field, "spbm")) goods_picker(row);
}

bool GoodsDocWindow::re_calc2(int row) {
  GoodsLines* gl = side_lines();
  Line l = gl->line(row);
  shell::re_calc2(l);
  gl->put(row, l);
  return true;
}

// True means the field was dealt with, even if its text was refused; false leaves other fields to
// the caller. On a line without goods the typed text is dropped and the field emptied.
bool GoodsDocWindow::text_cell(int row, const QString& field, const QString& text) {
  const bool blank = !side_lines()->is_goods(row);
  db::Dataset& ds = side_ds();
  if (same_field(field, "ph") || same_field(field, "bz")) {
    ds.setValue(row, field, blank ? QString() : text);
    return true;
  }
  if (same_field(field, "scrq")) {
    // Typed in any of the usual forms; anything else is refused, the line
    // keeping its date, never emptied unasked.
    const QDate d = ::text::typed_date(text);
    if (!blank && !text.trimmed().isEmpty() && !::text::date_in_range(d)) {
      show_info(QStringLiteral("生产日期") + ::text::kDateOutOfRangeAfterName);
      ui::refuse_typed(this);
      return true;
    }
    // Reached with a date in range, an emptied cell or a line without goods; the last two store a
    // null date.
    ds.setValue(row, QStringLiteral("scrq"), blank || !d.isValid() ? QVariant() : QVariant(db::date_text(d)));
    return true;
  }
  return false;
}

void GoodsDocWindow::on_close() {
  ADOQuery1.clear();
  ADOQuery2.clear();
  ADOQuery3.clear();
}

// Expects the source's lines to be in place already, as the blanks go after them. The cursor goes
// to the first line's quantity, or to its goods code if the layout lacks or hides that column.
void GoodsDocWindow::source_lines_taken() {
  lines->append_blanks(16);
  const int sl = DBGridEh1->fieldColumn(QStringLiteral("sl"));
  lines->focus_cell(0, sl >= 0 && !DBGridEh1->isColumnHidden(sl) ? QStringLiteral("sl") : QStringLiteral("spbm"));
}

}  // namespace shell
