// The counter's goods lines: scanning, the goods picker, typed cells, prices,
// the arithmetic of a line and the bill, and the member card.
#include "sales/retail/counter_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "sales/retail/pos_devices.h"
#include "sales/retail/receipt.h"
#include "sales/retail/retail_save.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/lookups.h"
#include "shell/frame/doc_window.h"
#include "shell/frame/picker_field.h"
#include "shell/frame/priced_goods_window.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace sales {

using shell::same_field;

namespace {

const QString kNotFound = QStringLiteral("没有检索到指定商品 。  ");

}  // namespace

// ---- goods -----------------------------------------------------------------

int CounterWindow::add_line() {
  // Hands out the row the next article goes on. A trailing row without goods is reused and
  // otherwise one blank is appended, so scanning never leaves a gap: the blank that scan() adds
  // after one article takes the next. Blanks further up are not looked at.
  const int n = ADOQuery2.rowCount();
  if (n > 0 && !lines->is_goods(n - 1)) return n - 1;
  lines->append_blanks(1);
  return ADOQuery2.rowCount() - 1;
}

// Resolves the barcode box into sp_info and writes a new line from it. Each scan takes a row of
// its own, so the same article scanned twice gives two lines. Outside mode 1 the goods are looked
// up and cached, but no line is written.
void CounterWindow::scan() {
  const QString code = Edit1->text().trimmed();
  if (code.isEmpty()) return;
  // A barcode, else a goods code; never a name.
  if (!lookup_goods(code, QStringLiteral("tm")) && !lookup_goods(code, QStringLiteral("bm"))) {
    show_info(kNotFound);
    Edit1->clear();
    Edit1->setFocus();
    return;
  }
  if (!lines->cached(sp_info.spbm)) lines->remember(sp_info);
  if (mode_ == 1) {
    const int row = add_line();
    ADOQuery2.setValue(row, QStringLiteral("spbm"), sp_info.spbm);
    // A quantity box that is empty, zero or negative counts as one piece.
    ADOQuery2.setValue(row, QStringLiteral("sl"), db::to_double(Edit2->value()) > 0 ? db::to_double(Edit2->value()) : 1.0);
    ADOQuery2.setValue(row, QStringLiteral("dj"), sp_info.lsj);
    // The box holds a percentage and the line a fraction: 85 becomes 0.85, while an empty or zero
    // box counts as 100 and gives 1.
    const double zk = db::to_double(dxDBCurrencyEdit2->value());
    ADOQuery2.setValue(row, QStringLiteral("zk"), (zk > 0 ? zk : 100) / 100);
    lines->show_goods(row);
    re_calc(row);
    get_cbjj_info(row);
    if (settings_.jrbbj) lines->append_blanks(1);
    // Appending the blank must not take the cursor away from the article just scanned.
    lines->set_current(row, QStringLiteral("spbm"));
  }
  Edit1->clear();
  // The quantity belongs to one scan and falls back to 1. The discount box is left alone and so
  // applies to the scans that follow.
  Edit2->setValue(1.0);
  Edit1->setFocus();
}

// Resolves the code standing in the row, trying the kind named by `how` first, then the other
// code, and the name last, which scan() never does. On false the row is untouched. Outside mode 1
// it answers true without writing to the line.
bool CounterWindow::get_sp_info(int row, const QString& how) {
  const QString code = ADOQuery2.text(row, QStringLiteral("spbm")).trimmed();
  const QStringList order = how == QLatin1String("tm") ? QStringList{"tm", "bm", "mc"} : QStringList{"bm", "tm", "mc"};
  bool found = false;
  for (const QString& m : order)
    if ((found = find_goods(code, m))) break;
  if (!found) return false;
  if (!lines->cached(sp_info.spbm)) lines->remember(sp_info);
  if (mode_ != 1) return true;
  ADOQuery2.setValue(row, QStringLiteral("spbm"), sp_info.spbm);
  lines->show_goods(row);
  // A price already on the line survives when its goods are resolved again; only a zero price
  // takes lsj.
  if (ADOQuery2.number(row, QStringLiteral("dj")) == 0) ADOQuery2.setValue(row, QStringLiteral("dj"), sp_info.lsj);
  // With the discount right, the box replaces whatever discount the line had.
  if (settings_.xgzk) ADOQuery2.setValue(row, QStringLiteral("zk"), db::to_double(dxDBCurrencyEdit2->value()) / 100);
  // New lines start with zk 0, and an empty discount box gives 0 as well; both mean full price
  // here, which is a fraction of 1.
  if (ADOQuery2.number(row, QStringLiteral("zk")) == 0) ADOQuery2.setValue(row, QStringLiteral("zk"), 1.0);
  re_calc(row);
  return true;
}

// Empties a row in place instead of deleting it, so the other rows keep their positions. The
// recalculation then takes its amount out of the total.
void CounterWindow::set_row_null(int row) {
  ADOQuery2.setValue(row, QStringLiteral("spbm"), QString());
  for (const char* f : {"sl", "dj", "zk", "sll"}) ADOQuery2.setValue(row, QLatin1String(f), 0.0);
  lines->show_goods(row);
  re_calc(row);
}

// The typed text goes into the row first because get_sp_info() reads the code from there, and the
// picker takes the same text as its starting value.
void CounterWindow::goods_enter(int row, const QString& text) {
  if (!settings_.jrbbj) return;
  ADOQuery2.setValue(row, QStringLiteral("spbm"), text);
  if (get_sp_info(row, QStringLiteral("tm"))) {
    get_cbjj_info(row);
    if (row == ADOQuery2.rowCount() - 1) lines->append_blanks(1);
    lines->goods_done(row);
    return;
  }
  goods_picker(row);
}

void CounterWindow::goods_picker(int row) {
  if (!settings_.jrbbj || row < 0) return;
  // The picker is driven through shared variables: the warehouse and the present code go in,
  // result_flag and result1 come back. The flag is cleared first, or a choice left by an earlier
  // window would count as this one's.
  para1 = header(QStringLiteral("ckbm")).toString();
  para2 = ADOQuery2.text(row, QStringLiteral("spbm"));
  result_flag = 0;
  show_registered_window(QStringLiteral("Tspbmcx"));
  if (result_flag > 0) {
    ADOQuery2.setValue(row, QStringLiteral("spbm"), result1);
    const bool found = get_sp_info(row, QStringLiteral("bm"));
    get_cbjj_info(row);
    if (found) {
      if (row == ADOQuery2.rowCount() - 1) lines->append_blanks(1);
      lines->goods_done(row);
      return;
    }
  } else if (get_sp_info(row, QStringLiteral("bm"))) {
    // The picker was left without a choice, but the text already in the cell proved to be goods,
    // so the line stands.
    get_cbjj_info(row);
  } else {
    // Neither a choice nor a usable code: unresolved text must not stay on the bill as if it were
    // goods.
    set_row_null(row);
  }
  // The successful pick has returned above. The other ways through end here, and only a last row
  // that holds goods gets a blank after it.
  if (lines->is_goods(row) && row == ADOQuery2.rowCount() - 1) lines->append_blanks(1);
}

bool CounterWindow::cell_editable(int row, const QString& field) {
  if (!settings_.jrbbj || mode_ != 1) return false;
  if (same_field(field, "dj") && !price_editable()) return false;
  // A serial goods' quantity is the count of its numbers.
  if (same_field(field, "sl") && lines->is_goods(row) && lines->serial_goods(ADOQuery2.text(row, QStringLiteral("spbm"))))
    return false;
  return true;
}

// Takes a confirmed cell into the line. The figures go on to re_calc(), a remark returns early
// because no amount depends on it, and a field not named here is dropped.
void CounterWindow::cell_typed(int row, const QString& field, const QString& text) {
  if (!lines->is_goods(row)) return;
  const shell::MathProfile p = profile();
  if (same_field(field, "sl") || same_field(field, "dj")) {
    ADOQuery2.setValue(row, field.toLower(), shell::typed_number(text));
  } else if (same_field(field, "zk")) {
    ADOQuery2.setValue(row, QStringLiteral("zk"), shell::typed_discount(text, p));
  } else if (same_field(field, "sll")) {
    ADOQuery2.setValue(row, QStringLiteral("sll"), shell::typed_tax_rate(text, p));
  } else if (same_field(field, "fzsl")) {
    ADOQuery2.setValue(row, QStringLiteral("fzsl"), shell::typed_number(text));
    // A nonzero auxiliary quantity goes through re_calc2() first, so that the re_calc() at the end
    // starts from the line it left. Zero skips that step.
    if (ADOQuery2.number(row, QStringLiteral("fzsl")) != 0) {
      shell::Line l = lines->line(row);
      shell::re_calc2(l);
      lines->put(row, l);
    }
  } else if (same_field(field, "bz")) {
    ADOQuery2.setValue(row, QStringLiteral("bz"), text);
    return;
  } else {
    return;
  }
  re_calc(row);
}

// The serial quantity is handled before the jrbbj test, so an operator without the grid right can
// still enter or view serial numbers. Price and goods need the right.
void CounterWindow::double_click(int row, const QString& field) {
  if (row < 0 || row >= ADOQuery2.rowCount()) return;
  const QString spbm = ADOQuery2.text(row, QStringLiteral("spbm"));
  if (same_field(field, "sl") && lines->is_goods(row) && lines->serial_goods(spbm)) {
    sp_info.spbm = spbm;
    if (mode_ == 1) {
      serial_dialog();
      ADOQuery2.setValue(row, QStringLiteral("sl"), static_cast<double>(serial_count));
      // The count is shared with the dialog and is cleared once taken, so that it cannot turn up
      // on another line.
      serial_count = 0;
      re_calc(row);
    } else {
      sel_id = id_;
      show_registered_window(QStringLiteral("Tserialdisplay"));
    }
    return;
  }
  if (!settings_.jrbbj) return;
  if (same_field(field, "dj") && lines->is_goods(row)) {
    price_reference(row);
    return;
  }
  if (same_field(field, "spbm")) goods_picker(row);
}

void CounterWindow::price_reference(int row) {
  jgck_spbm = ADOQuery2.text(row, QStringLiteral("spbm"));
  // Only a counter that shares its partner insists on one here.
  if (spec_.shares_partner && sel_dwbm.isEmpty()) {
    show_info(QStringLiteral("您没有选择购货单位"));
    return;
  }
  result_flag = 0;
  show_registered_window(QStringLiteral("Tjgck"));
  if (result_flag <= 0) return;
  ADOQuery2.setValue(row, QStringLiteral("dj"), result_price);
  re_calc(row);
}

// ---- arithmetic ------------------------------------------------------------

void CounterWindow::re_calc(int row) {
  // A row outside the grid skips the line arithmetic, but the total is still renewed.
  if (row >= 0 && row < ADOQuery2.rowCount()) {
    shell::Line l = lines->line(row);
    shell::re_calc(l, profile());
    lines->put(row, l);
  }
  re_calc_total();
}

// Adds up hsje over all rows; blanks hold 0 and do no harm. The tendered box is set to the new
// total, so an amount typed before a line changed is replaced.
void CounterWindow::re_calc_total() {
  double sum = 0;
  for (int r = 0; r < ADOQuery2.rowCount(); ++r) sum += ADOQuery2.number(r, QStringLiteral("hsje"));
  total_ = sum;
  Label9->setText(text::format_mask(sum, QStringLiteral("0.##")));
  display_amount_due(sum);
  Label10->setText(QStringLiteral("0"));
  // A changed text here runs tendered_changed(), which reads the amount due from Label9, so that
  // label has to be set first. When the text stays the same no signal comes, which is why Label10
  // is put to 0 by hand above.
  dxDBCurrencyEdit1->setValue(sum);
}

void CounterWindow::tendered_changed() {
  const double tendered = db::to_double(dxDBCurrencyEdit1->value());
  // The amount due is read back from the label, so the change agrees with the rounded figure the
  // customer sees and not with the unrounded sum.
  const double change = shell::counter_change(tendered, Label9->text().toDouble());
  const QString text = text::format_mask(change, QStringLiteral("0.##"));
  Label10->setText(text);
  display_change(change);
  set_header(QStringLiteral("sfje"), tendered);
}

// Blank rows are refused, which keeps the open row at the end of the grid. The remaining lines
// keep their amounts, so the total alone is renewed.
void CounterWindow::delete_line() {
  const int row = lines->current_row();
  if (row < 0 || row >= ADOQuery2.rowCount() || !lines->is_goods(row)) return;
  ADOQuery2.deleteRow(row);
  re_calc_total();
}

// ---- member card -----------------------------------------------------------

void CounterWindow::lr_kh() {
  QString kh;
  // Leaving the card window without a choice keeps the card the bill already had.
  if (!shell::PricedGoodsWindow::pick_member_card(kh)) return;
  set_header(QStringLiteral("kh"), kh);
  Label14->setText(QStringLiteral("会员卡(F2)：") + kh);
}

}  // namespace sales
