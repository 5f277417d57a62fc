/*
 * Builds a return out of the lines of a saved source document and carries it through check, print,
 * save and reversal. The source button appends one grid row per source line and stamps it with the
 * source's id, by which the next click finds and replaces it. The flag behind source_.from_source
 * is shared with the serial dialogs: the button sets it, goods_found reads it to leave prices
 * alone, show and close clear it. Checking works on a copy of the screen and writes its results
 * back on a pass; saving and reversing go to the member hooks.
 */
#include "shell/frame/source_return_window.h"

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dialogs/pick_source.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/save_steps.h"
#include "shell/shared_state.h"

namespace shell {

SourceReturnWindow::SourceReturnWindow(const QList<const DocSpec*>& kinds, const PricedSpec& priced,
                                       const SourceReturn& source, const QVector<LineColumn>& columns,
                                       QWidget* parent)
    : PricedGoodsWindow(kinds, priced, columns, parent), source_(source) {}

// ---- showing -------------------------------------------------------------

void SourceReturnWindow::on_show() {
  *source_.from_source = false;
  // The flag is cleared before the base class shows the window, so a line resolved in there takes
  // last_price() and is not held for a source line.
  PricedGoodsWindow::on_show();
}

// The flag is reached through a pointer and outlives the window, so closing has to clear it as
// well.
void SourceReturnWindow::on_close() {
  *source_.from_source = false;
  PricedGoodsWindow::on_close();
}

// Two header fields decide this; lines in the grid do not count as content.
bool SourceReturnWindow::has_content() const {
  return !dxButtonEdit1->text().isEmpty() || !dxButtonEdit2->text().isEmpty();
}

// ---- lines ---------------------------------------------------------------

void SourceReturnWindow::goods_found(int row) {
  // Lines of a source document keep its prices.
  if (!*source_.from_source) ADOQuery2.setValue(row, QStringLiteral("dj"), last_price());
  // A zk of 0 stands for a discount not set yet, and 1.0 for none. The tax rate default sits
  // inside this branch, so a line that already has a discount keeps a rate of 0.
  if (ADOQuery2.number(row, QStringLiteral("zk")) == 0) {
    ADOQuery2.setValue(row, QStringLiteral("zk"), 1.0);
    if (ADOQuery2.number(row, QStringLiteral("sll")) == 0 && DBGridEh1->isFieldVisible(QStringLiteral("sll")))
      ADOQuery2.setValue(row, QStringLiteral("sll"), sys_config.SLL);
  }
  // taxflag_default is a pointer to a member of sys_config: the spec names which switch this kind
  // of return follows.
  if (sys_config.*priced().taxflag_default) ADOQuery2.setValue(row, QStringLiteral("taxflag"), QStringLiteral("Y"));
  re_calc(row);
}

// ---- buttons -------------------------------------------------------------

void SourceReturnWindow::BitBtn5Click() {
  *source_.from_source = true;
  if (!partner_given()) return;
  const SourceKind kind = priced().order_kind;
  const auto source = pick_source(kind, header(QStringLiteral("dwbm")).toString());
  // Without a chosen source the lines stay as they are; deleting starts only after this point.
  if (!source) return;
  const qint64 id = source->id;
  const QString number = source->djbh;
  // One source per return: the lines of a document chosen before go, as its
  // serial copies do below.
  for (int row = ADOQuery2.rowCount() - 1; row >= 0; --row)
    if (db::to_int64(ADOQuery2.value(row, QStringLiteral("yyid"))) != 0) ADOQuery2.deleteRow(row);
  // The loop above runs from the last row up, so a deletion does not shift the rows still to be
  // looked at. Dropping the empty lines next lets the copied rows follow straight after those
  // typed by hand.
  lines->delete_blank_lines();
  // A column that is hidden is not copied: the row then gets the neutral value, 1.0 for zk and 0.0
  // for sll, so no unseen discount or rate works on it.
  const bool discount = DBGridEh1->isFieldVisible(QStringLiteral("zk"));
  const bool tax = DBGridEh1->isFieldVisible(QStringLiteral("sll"));
  // Column and table names cannot be bound as parameters, so they come from the specs' fixed
  // strings; the id is bound. The cost column is last, hence value(8) below.
  db::Query q = account_db().run(
      QStringLiteral("select spbm, sl, dj, ph, scrq, hh, zk, sll, %1 from %2 where id=? order by hh")
          .arg(QLatin1String(source_.cost_column), QLatin1String(priced().order_lines)),
      {id});
  while (q.next()) {
    const int row = ADOQuery2.appendRow();
    // Runs before the copying, so that the source's values have the last word in the row.
    init_line(row);
    ADOQuery2.setValue(row, QStringLiteral("spbm"), q.value(0).toString());
    ADOQuery2.setValue(row, QStringLiteral("sl"), db::to_double(q.value(1)));
    ADOQuery2.setValue(row, QStringLiteral("dj"), db::to_double(q.value(2)));
    ADOQuery2.setValue(row, QStringLiteral("ph"), q.value(3).toString());
    ADOQuery2.setValue(row, QStringLiteral("scrq"),
                       q.value(4).isNull() ? QVariant() : QVariant(db::date_text(db::to_date(q.value(4)))));
    ADOQuery2.setValue(row, QStringLiteral("cbjj"), db::to_double(q.value(8)));
    // yyhh and yyid together point back to the source line. A yyid other than 0 is also what marks
    // the row for removal when another source is chosen.
    ADOQuery2.setValue(row, QStringLiteral("yyhh"), q.value(5).toInt());
    ADOQuery2.setValue(row, QStringLiteral("yyid"), id);
    ADOQuery2.setValue(row, QStringLiteral("bz"), number);
    ADOQuery2.setValue(row, QStringLiteral("zk"), discount ? db::to_double(q.value(6)) : 1.0);
    ADOQuery2.setValue(row, QStringLiteral("sll"), tax ? db::to_double(q.value(7)) : 0.0);
    // The row needs its spbm before the goods are looked up, and re_calc comes last, when price,
    // quantity, discount and rate are all in.
    get_sp_info(row, QStringLiteral("bm"));
    re_calc(row);
  }
  // Serials are copied once for the whole document, not per line, and the totals wait until the
  // last row is in.
  serials::copy_source_serials(kind, id);
  refresh_totals();
  source_lines_taken();
}

// ---- saving and red reversal ---------------------------------------------

void SourceReturnWindow::document_on_screen(QVariantMap& h, QList<QVariantMap>& rows) const {
  for (const QString& col : ADOQuery1.columns()) h[col.toLower()] = header(col);
  // Set after the loop, so the figure in the edit field replaces an sfje copied from the header.
  h["sfje"] = db::to_double(dxDBCurrencyEdit1->value());
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    QVariantMap line;
    for (const QString& col : ADOQuery2.columns()) line[col.toLower()] = ADOQuery2.value(row, col);
    rows << line;
  }
}

bool SourceReturnWindow::save_check() {
  // The check fills in line numbers and amounts on these copies, so a refusal leaves grid and
  // header as the user typed them.
  QVariantMap h;
  QList<QVariantMap> rows;
  document_on_screen(h, rows);
  if (const auto failure = check_return_document(h, rows, source_.amount)) {
    show_refusal(*failure, failure->field == QLatin1String("sfje") ? dxDBCurrencyEdit1 : nullptr);
    return false;
  }
  // Rows are matched by position: document_on_screen made one map per grid row, in grid order.
  for (int row = 0; row < rows.size() && row < ADOQuery2.rowCount(); ++row)
    if (rows[row].contains("hh")) ADOQuery2.setValue(row, QStringLiteral("hh"), rows[row].value("hh"));
  for (const char* key : {"je", "ye", "jsr", "xjyhbm", "bmbm"}) set_header(QLatin1String(key), h.value(key));
  return true;
}

PrintVars SourceReturnWindow::print_vars() {
  PrintVars v = partner_print_vars();
  v << PrintVars{{QStringLiteral("收付款账户"), dxButtonEdit5->text()},
                 {QStringLiteral("收付金额"), dxDBCurrencyEdit1->text()},
                 {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
                 {QStringLiteral("单据编号"), dxDBEdit3->text()},
                 {QStringLiteral("单据经手人"), dxButtonEdit4->text()},
                 {QString::fromUtf8(priced().warehouse_var), dxButtonEdit2->text()}};
  if (sys_config.KG[12]) v.push_back({QStringLiteral("项目名称"), dxButtonEdit6->text()});
  return v;
}

bool SourceReturnWindow::save_data() {
  const SaveResult saved = save_on_screen();
  // A failure with an empty message stays silent, because the refused check has already shown its
  // own.
  if (!saved.ok && !saved.message.isEmpty()) show_info(saved.message);
  return saved.ok;
}

// 红冲.
void SourceReturnWindow::reverse_document() {
  if (!confirm_reversal()) return;
  const ReversalResult done = reverse_saved(doc_id());
  reversal_done(done.ok, done.message, done.already_done);
}

}  // namespace shell
