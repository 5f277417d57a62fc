// Posting a counter bill: the bill on screen, its checks and save, the
// receipt, and leaving the counter.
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
#include "shell/engine/settings.h"
#include "shell/frame/doc_window.h"
#include "shell/frame/picker_field.h"
#include "shell/frame/priced_goods_window.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace sales {

namespace {

// The line columns a posting or a hold takes from the grid.
constexpr const char* kCarried[] = {"hh", "spbm", "scrq", "ph",  "sl",   "fzsl", "dj",   "je",   "zk",   "zkdj",
                                    "zkje", "sll", "sj",  "hsdj", "hsje", "bz",  "kpje", "yyid", "yyhh", "cbjj", "spmc"};

// Follows the partner box's own label in save_check().
const QString kEmptySuffix = QStringLiteral("不能为空。  ");

}  // namespace

// ---- posting ---------------------------------------------------------------

Bill CounterWindow::bill_on_screen() const {
  // Collects the bill from the header row, the boxes and the grid. The boxes overrule the header
  // row because their handlers store a value only when editing finishes, and a bill may be posted
  // before that. Column names are lowered so that these assignments replace the copied entries
  // instead of standing beside them.
  Bill b;
  for (const QString& col : ADOQuery1.columns()) b.header[col.toLower()] = header(col);
  b.header["rq"] = db::date_text(DBDateTimeEditEh1->date());
  b.header["djbh"] = dxDBEdit3->text();
  b.header["zy"] = dxDBEdit2->text();
  b.header["sfje"] = db::to_double(dxDBCurrencyEdit1->value());
  // A box left empty holds no code, whatever was chosen before.
  if (dxButtonEdit1->text().trimmed().isEmpty()) b.header["dwbm"] = QString();
  if (dxButtonEdit2->text().trimmed().isEmpty()) b.header["ckbm"] = QString();
  if (dxButtonEdit3->text().trimmed().isEmpty()) b.header["xjyhbm"] = QString();
  // Blank rows are taken along, so that a line's index in the bill is its row in the grid.
  // write_back() matches the two by that index.
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    QVariantMap line;
    for (const char* col : kCarried)
      if (ADOQuery2.hasColumn(QLatin1String(col))) line[QLatin1String(col)] = ADOQuery2.value(row, QLatin1String(col));
    b.lines << line;
  }
  return b;
}

// Returns what the check or the save filled in to the screen. Lines are matched by position, so no
// grid row may be added or removed between bill_on_screen() and this call. A key the bill does not
// carry leaves its cell as it was.
void CounterWindow::write_back(const Bill& b) {
  for (int row = 0; row < b.lines.size() && row < ADOQuery2.rowCount(); ++row)
    for (const char* key : {"hh", "bz", "cbjj", "id"})
      if (b.lines[row].contains(QLatin1String(key))) ADOQuery2.setValue(row, QLatin1String(key), b.lines[row].value(key));
  for (const char* key : {"id", "djbh", "je", "ye"})
    if (b.header.contains(QLatin1String(key))) set_header(QLatin1String(key), b.header.value(key));
}

// Checks the bill and either puts the completed figures back on screen or explains the refusal and
// moves the cursor to its cause. It saves nothing; callers go on to save_data() only when this
// returns true.
bool CounterWindow::save_check() {
  Bill b = bill_on_screen();
  const auto failure = check_retail(b, spec_.djlx);
  if (!failure) {
    write_back(b);
    // sfje is not among the keys write_back() carries, so it is stored separately.
    set_header(QStringLiteral("sfje"), b.header.value("sfje"));
    return true;
  }
  // The till names its partner box in its own words.
  show_info(failure->field == QLatin1String("dwbm") ? QString::fromUtf8(spec_.partner_label) + kEmptySuffix
                                                    : failure->message);
  // The grid is the fallback for a failure whose field has no box below.
  QWidget* target = DBGridEh1;
  if (failure->field == "djbh") target = dxDBEdit3;
  else if (failure->field == "rq") target = DBDateTimeEditEh1;
  else if (failure->field == "dwbm") target = dxButtonEdit1;
  else if (failure->field == "ckbm") target = dxButtonEdit2;
  else if (failure->field == "sfje") target = dxDBCurrencyEdit1;
  // A line failure with a known row goes straight to the cell. A disabled box cannot take the
  // focus and is left alone.
  if (target == DBGridEh1 && failure->row >= 0) lines->focus_cell(failure->row, failure->column);
  else if (target->isEnabled()) target->setFocus();
  return false;
}

// Saves the bill that save_check() has passed. The bill is collected afresh, so the check runs
// once more to complete this copy; its answer is not looked at, which is why save_check() has to
// come first.
bool CounterWindow::save_data() {
  Bill b = bill_on_screen();
  check_retail(b, spec_.djlx);  // the numbers and amounts the check just gave
  // The cashier is asked for missing costs before the transaction.
  if (spec_.djlx == kRetailKind) {
    // A refusal ends here, before save_retail() is called, and the bill stays on screen. Returns
    // skip the question.
    if (const auto refused = ask_missing_costs(b)) {
      show_info(*refused);
      return false;
    }
  }
  const SaveResult saved = save_retail(b, spec_.djlx);
  if (!saved.ok) {
    // A save may fail without a message; the caller still gets false and keeps the bill.
    if (!saved.message.isEmpty()) show_info(saved.message);
    return false;
  }
  // The blank lines go only after the write-back, since removing one earlier would shift the rows
  // the results are matched to.
  write_back(b);
  lines->delete_blank_lines();
  // The number box takes the number the save returned, and the receipt reads it from there.
  dxDBEdit3->setText(saved.djbh);
  return true;
}

// The tick box exists only at the retail counter. Without it, or with it unticked, the receipt is
// printed.
bool CounterWindow::receipt_on_print() const { return !(CheckBox1 && CheckBox1->isChecked()); }

// Prints from the boxes and the grid, so it must run after the save, which settles the number, and
// before append_init(), which empties the lines.
void CounterWindow::print_receipt_now(const QString& tendered, const QString& change) {
  ReceiptVars v;
  v.rq = DBDateTimeEditEh1->text();
  v.djbh = dxDBEdit3->text();
  v.operator_name = czy_name;
  v.account = dxButtonEdit3->text();
  v.tendered = tendered;
  v.change = change;
  v.dz = settings_.dz;
  v.dh = settings_.dh;
  const shell::DatasetRows rows(&ADOQuery2);
  print_receipt(rows, v);
}

bool CounterWindow::BitBtn1Click() {
  // Both texts are taken before the check and the save, so the receipt shows what the cashier saw
  // when posting.
  const QString tendered = dxDBCurrencyEdit1->text(), change = Label10->text();
  // Each refusal returns false with the bill intact, and the button's handler then leaves the
  // cursor where it is.
  if (!save_check()) return false;
  if (!books_opened()) {
    show_info(shell::kOkflagRefused);
    return false;
  }
  if (!save_data()) return false;
  if (receipt_on_print()) print_receipt_now(tendered, change);
  open_mode = 1;
  mode_ = 1;
  // A fresh bill is opened only after the receipt has read the old one.
  append_init();
  OpenCashBox();
  Edit1->setFocus();
  return true;
}

// Posts and starts the next bill. A bill with neither partner nor warehouse text is ignored
// without a message.
void CounterWindow::BitBtn2Click() {
  if (mode_ != 1 || (dxButtonEdit1->text().isEmpty() && dxButtonEdit2->text().isEmpty())) return;
  if (!post_bill()) return;
  after_posting();
  append_init();
}

// The posting shared by BitBtn2Click() and exit_window(). Unlike BitBtn1Click() it lets
// print_on_posting() decide on both receipt and drawer, and it leaves starting the next bill to
// the caller.
bool CounterWindow::post_bill() {
  const QString tendered = dxDBCurrencyEdit1->text(), change = Label10->text();
  if (!books_opened()) {
    show_info(shell::kOkflagRefused);
    return false;
  }
  if (!save_check() || !save_data()) return false;
  if (print_on_posting()) {
    if (receipt_on_print()) print_receipt_now(tendered, change);
    OpenCashBox();
  }
  return true;
}

// ---- leaving ---------------------------------------------------------------

bool CounterWindow::exit_window() {
  // True means the window may close. Only mode 1 can hold an unposted bill, so other modes leave
  // without a question.
  if (mode_ != 1) return true;
  if (has_goods_lines()) {
    const std::optional<bool> post = ask_confirm_or_stay(shell::kSaveQuestion);
    if (!post) return false;  // closed without a choice: the bill stays
    // A posting that is refused also keeps the window open, so the bill can be corrected.
    if (*post) return post_bill();
  }
  // The bill is dropped with the serial numbers typed for it.
  if (!dxButtonEdit1->text().isEmpty() || !dxButtonEdit2->text().isEmpty() || has_goods_lines())
    account_db().exec(QStringLiteral("delete from serial where update_flag=0 and employee=?"), {QString::number(czy_id)});
  return true;
}

// Every way of closing the dialog passes here. Once exit_window() has agreed, closing_ stops a
// second call from asking again; FormShow() clears it for the next showing.
void CounterWindow::reject() {
  if (!closing_ && !exit_window()) return;
  closing_ = true;
  display_clear();
  // The ticks this operator left in the serial dialog go with the window.
  if (account_db().isOpen())
    account_db().exec(QStringLiteral("update serial set checkflag=0, checkczy='' where checkczy=?"),
                      {QString::number(czy_id)});
  ADOQuery1.clear();
  ADOQuery2.clear();
  // These variables are shared with other windows and are reset so that none of them works with
  // this counter's kind, partner or goods.
  cur_djlx = QStringLiteral("-100");
  sel_dwbm.clear();
  sel_dwmc.clear();
  jgck_spbm.clear();
  sp_info = SpInfo();
  // Default settings have every right off until FormShow() reads the operator's row again.
  settings_ = CounterSettings();
  QDialog::reject();
}

}  // namespace sales
