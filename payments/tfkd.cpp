/*
 * Runs the payment and the receipt voucher in one window class, told apart by the VoucherKind and
 * DocSpec given to the constructor. Choosing a partner lists its open documents on the lines,
 * which are then settled by hand or by auto_allocate. Saving a new voucher goes through save_check
 * and save_data, which both gather the screen into a Voucher. A saved voucher can be settled
 * again: reselect releases its old settlement, sets reselection and relists, and save_data_xg then
 * writes the new lines. The reselection flag decides which of the two saves applies and which
 * buttons and lines are open.
 */
#include "payments/tfkd.h"

#include <QLabel>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/save_steps.h"
#include "shell/frame/settlement_lines.h"
#include "shell/login/widgets.h"
#include "shell/opener.h"
#include "shell/shared_state.h"

using shell::DocButton;

namespace {

// Stays above the two specs, which take it as a value: objects in one source file are initialised
// in the order they are defined, so a spec placed earlier would get an empty list.
const QVector<shell::DocButtonSpec> kButtons{{DocButton::Print, "BitBtn1", "打印(&P)"},
                                             {DocButton::Save, "BitBtn2", "保存单据(&A)"},
                                             {DocButton::Exit, "BitBtn3", "退出(&Q)"},
                                             {DocButton::Allocate, "BitBtn4", "自动分配"},
                                             {DocButton::Reselect, "BitBtn5", "重选单据"},
                                             {DocButton::Prev, "BitBtn6", "前一张"},
                                             {DocButton::Next, "BitBtn7", "后一张"},
                                             {DocButton::Reverse, "BitBtn8", "红冲"}};

// A new voucher shows 10 empty lines, a saved one or a partner's open items
// 11 lines at least.
// The partner, whose open documents fill the lines, first.
QVector<shell::HeaderRow> header(const char* partner, const char* account, const char* amount) {
  // The constructor finds the two amount boxes by the object names given here, and the pickers by
  // their field, so a name changed here has to change there too.
  return {shell::required(shell::partner_row("dxButtonEdit1", partner)),
          shell::dept_row("dxButtonEdit2", "部门"),
          shell::handler_row("dxButtonEdit3"),
          shell::required(shell::account_row("dxButtonEdit4", account)),
          shell::required(payments::money_amount_row("dxDBCurrencyEdit1", amount, "sfje")),
          payments::money_amount_row("dxDBCurrencyEdit2", "优惠金额", "yhje"),
          shell::entry_date_row(),
          shell::number_row(),
          shell::memo_row()};
}

// Goes with payment_voucher(): djlx and print_key are the same in both, and the two are passed as
// a pair by Tfkd.
const shell::DocSpec kPaymentSpec{.djlx = 3, .caption = "付款单", .serial_word = nullptr, .print_key = "fkd",
                                  .layout_kind = 0, .drafts = false, .source_picker = nullptr, .buttons = kButtons,
                                  .blank_lines = 10, .blank_after_saved = 11,
                                  .header = header("收款单位(必填)", "付款账户(必填)", "付款金额(必填)")};
const shell::DocSpec kReceiptSpec{.djlx = 6, .caption = "收款单", .serial_word = nullptr, .print_key = "skd",
                                  .layout_kind = 0, .drafts = false, .source_picker = nullptr, .buttons = kButtons,
                                  .blank_lines = 10, .blank_after_saved = 11,
                                  .header = header("付款单位(必填)", "收款账户(必填)", "收款金额(必填)")};

}  // namespace

namespace payments {

// Keeps a reference to the kind, not a copy, so it has to outlive the window; payment_voucher()
// and receipt_voucher() return statics, which do.
VoucherWindow::VoucherWindow(const VoucherKind& kind, const shell::DocSpec& spec, QWidget* parent)
    : MoneyWindow(spec, parent), kind_(kind) {
  const bool pay = kind.djlx == payment_voucher().djlx;
  resize(960, 600);
  BitBtn1 = button(DocButton::Print);
  BitBtn2 = button(DocButton::Save);
  BitBtn3 = button(DocButton::Exit);
  BitBtn4 = button(DocButton::Allocate);
  BitBtn5 = button(DocButton::Reselect);
  BitBtn6 = button(DocButton::Prev);
  BitBtn7 = button(DocButton::Next);
  BitBtn8 = button(DocButton::Reverse);

  Label1 = add_title(pay ? QStringLiteral("付  款  单") : QStringLiteral("收  款  单"));
  shell::PickerField* partner = picker(QStringLiteral("dwbm"));
  dxButtonEdit1 = partner->edit();
  dxButtonEdit2 = picker(QStringLiteral("bmbm"))->edit();
  dxButtonEdit3 = picker(QStringLiteral("jsr"))->edit();
  dxButtonEdit4 = picker(QStringLiteral("xjyhbm"))->edit();
  dxDBCurrencyEdit1 = header_box<ui::NumberEdit>("dxDBCurrencyEdit1");
  dxDBCurrencyEdit2 = header_box<ui::NumberEdit>("dxDBCurrencyEdit2");
  SpeedButton1 = add_partner_button();

  // The lines work directly on ADOQuery2, the dataset that rowCount() and the hh values are read
  // from below. The return kind (2 for a payment, 5 for a receipt) tells them which documents to
  // show negative.
  lines = new shell::SettlementLines(ADOQuery2, QLatin1String(kind.line_table), kind.return_kind, this);
  DBGridEh1 = lines->grid();
  set_lines_widget(DBGridEh1);
  // The second condition opens the lines of a saved voucher while it is being settled again,
  // whatever editable() says of the document.
  lines->editable = [this] { return editable() || reselection != 0; };
  lines->double_clicked = [this](int row) { open_line(row); };
  // F4 on an open document's line shows the document.
  lines->grid()->setCellAction(QStringLiteral("djbh"), QStringLiteral("查看单据"),
                               [this](int row) { return lines->holds_document(row); });


  // A partner chosen lists its open documents (a code put back on leaving
  // the field lists nothing again); the picker's answer is not left for
  // another window.
  connect(partner, &shell::PickerField::chosen, this, [this] {
    // Cleared before the listing, which does not need them: select_qk_dj takes the partner from
    // the header's dwbm, so the header has to hold the new code by the time chosen is emitted.
    sel_dwbm.clear();
    sel_dwmc.clear();
    select_qk_dj();
  });
  connect(BitBtn2, &QPushButton::clicked, this, &VoucherWindow::save_button);
  connect(BitBtn4, &QPushButton::clicked, this, &VoucherWindow::auto_allocate);
  connect(BitBtn5, &QPushButton::clicked, this, &VoucherWindow::reselect);
  connect(SpeedButton1, &QPushButton::clicked, this, &VoucherWindow::SpeedButton1Click);
}

QTableView* VoucherWindow::print_view() { return DBGridEh1; }

QWidget* VoucherWindow::first_field() const { return dxButtonEdit1; }

void VoucherWindow::enter_lines() {
  if (!editable()) return;
  DBGridEh1->setFocus(Qt::TabFocusReason);
  const QModelIndex i = DBGridEh1->currentIndex();
  // Keeps the row the cursor was on and moves it to the amount column; with no current cell it
  // starts on the first row.
  DBGridEh1->setCurrentIndex(
      DBGridEh1->model()->index(i.isValid() ? i.row() : 0, DBGridEh1->fieldColumn(QStringLiteral("jsje"))));
}

QWidget* VoucherWindow::field_control(const QString& field) const {
  if (field == QLatin1String("sfje")) return dxDBCurrencyEdit1;
  return header_control(field);
}

// ---- showing -------------------------------------------------------------

void VoucherWindow::on_show() { reselection = 0; }

// The amounts are set in their boxes because voucher_on_screen reads them from there and not from
// the header.
void VoucherWindow::header_defaults() {
  set_header(QStringLiteral("djgs"), QVariant());
  dxDBCurrencyEdit1->setValue(0.0);
  dxDBCurrencyEdit2->setValue(0.0);
}

void VoucherWindow::new_lines() { lines->open_new(spec().blank_lines); }

void VoucherWindow::load_lines(qint64 id) { lines->open_saved(id, spec().blank_after_saved); }

void VoucherWindow::after_new() {}

// Amounts stored as null are shown as 0, the same as on a new voucher.
void VoucherWindow::after_load() {
  const QVariant sfje = header(QStringLiteral("sfje"));
  const QVariant yhje = header(QStringLiteral("yhje"));
  dxDBCurrencyEdit1->setValue(sfje.isNull() ? QVariant(0.0) : sfje);
  dxDBCurrencyEdit2->setValue(yhje.isNull() ? QVariant(0.0) : yhje);
}

void VoucherWindow::set_member_editable(bool on) {
  dxDBCurrencyEdit1->setReadOnly(!on);
  dxDBCurrencyEdit2->setReadOnly(!on);
}

// The partner alone counts as content; an amount typed without one does not.
bool VoucherWindow::has_content() const { return !dxButtonEdit1->text().isEmpty(); }

// These enabled states are also the guards of the actions: auto_allocate and reselect return at
// once when their button is off. Reselecting needs mode 2, a document not marked hcbz,
// kind_right() and no reselection already under way.
void VoucherWindow::member_state() {
  const bool flagged = db::to_flag(header(QStringLiteral("hcbz")));
  BitBtn4->setEnabled(mode() == 1 || reselection != 0);
  BitBtn5->setEnabled(mode() == 2 && !flagged && kind_right() && reselection == 0);
  // The old settlement is released by now and the new one not yet saved, so moving to another
  // document or reversing this one is shut off. Outside a reselection the three buttons are left
  // as they were set elsewhere.
  if (reselection != 0) {
    BitBtn6->setEnabled(false);
    BitBtn7->setEnabled(false);
    BitBtn8->setEnabled(false);
  }
}

void VoucherWindow::on_close() {
  reselection = 0;
  ADOQuery1.clear();
  ADOQuery2.clear();
}

// ---- lines ---------------------------------------------------------------

void VoucherWindow::select_qk_dj() {
  // open_items returns documents by id, and that order matters: auto_allocate pays them from the
  // top of the list down.
  lines->list(open_items(kind_, header(QStringLiteral("dwbm")).toString()), spec().blank_after_saved);
}

void VoucherWindow::auto_allocate() {
  if (!BitBtn4->isEnabled()) return;
  QVector<std::optional<double>> ye;
  // A line without a document goes in as nothing rather than being skipped, so that index i in ye
  // and in a.jsje stays the grid's row i.
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    ye << (lines->holds_document(row) ? std::optional<double>(lines->item(row).ye) : std::nullopt);
  // With balances -100, 300 and 500, a payment of 600 and a discount of 50, the pool is 650. The
  // return raises it to 750, 300 is paid whole and 500 gets the last 450; -100 + 300 + 450 is 650
  // again. With -100 and 30 and a payment of 20, 90 is left after the 30, so the return is cut to
  // -10.
  const Allocation a = allocate(ye, db::to_double(dxDBCurrencyEdit1->value()), db::to_double(dxDBCurrencyEdit2->value()));
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->holds_document(row)) lines->set_amount(row, a.jsje[row]);
  DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(0, DBGridEh1->fieldColumn(QStringLiteral("jsje"))));
}

void VoucherWindow::open_line(int row) {
  if (!lines->holds_document(row)) return;
  const shell::OpenDocument it = lines->item(row);
  // A payment opens documents of kinds 1 and 2, a receipt those of 4, 5 and 29; on a line of
  // another kind the double click does nothing.
  if (it.djlx == 0 || !kind_.settles.contains(it.djlx)) return;
  open_document(it.djlx, 2, it.id);
}

void VoucherWindow::SpeedButton1Click() { show_record(QStringLiteral("Twldwbm1"), header(QStringLiteral("dwbm")).toString()); }

// Every row is passed on, the blank ones too, so whatever takes this list has to cope with lines
// that hold no document. The balance shown goes along with the amount.
QList<SettledLine> VoucherWindow::lines_on_screen() const {
  QList<SettledLine> out;
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    out << SettledLine{ADOQuery2.value(row, QStringLiteral("hh")).toInt(), lines->document(row), lines->item(row).djlx,
                       lines->amount(row), lines->item(row).ye};
  return out;
}

// The two amounts come from their boxes and replace whatever the header holds under sfje and yhje.
Voucher VoucherWindow::voucher_on_screen() const {
  Voucher v;
  v.header = header_on_screen();
  v.header["sfje"] = db::to_double(dxDBCurrencyEdit1->value());
  v.header["yhje"] = db::to_double(dxDBCurrencyEdit2->value());
  v.lines = lines_on_screen();
  return v;
}

// ---- saving --------------------------------------------------------------

bool VoucherWindow::save_check() {
  Voucher v = voucher_on_screen();
  if (!accept_check(check_voucher(kind_, v.header))) return false;
  // Taken from v.header after the check, so that the window's header carries the same three codes
  // as the one that passed.
  for (const char* key : {"jsr", "bmbm", "xjyhbm"}) set_header(QLatin1String(key), v.header.value(key));
  return true;
}

bool VoucherWindow::save_data() {
  Voucher v = voucher_on_screen();
  // The voucher is gathered afresh, so it is checked again before it is written; a refusal here
  // just returns false, as save_check is where it is handed to accept_check.
  if (check_voucher(kind_, v.header)) return false;
  return accept_settlement(save_voucher(kind_, v));
}

// Passes the document's id and its lines but no header, so a reselection writes no change to the
// partner, account or amounts.
bool VoucherWindow::save_data_xg() { return accept_settlement(save_settlement(kind_, doc_id(), lines_on_screen())); }

// A document settled meanwhile elsewhere: after the refusal its open
// documents are listed again as they now stand, to be allocated anew.
bool VoucherWindow::accept_settlement(const SaveResult& saved) {
  const bool ok = accept_save(saved);
  // Only this refusal relists, which replaces the amounts typed; after another one the lines are
  // left alone here.
  if (saved.message == kBalanceChanged) select_qk_dj();
  return ok;
}

void VoucherWindow::reselect() {
  if (!BitBtn5->isEnabled()) return;
  if (!ask_confirm(QStringLiteral("确认重新结算票据？   "))) return;
  // The release has to come before the relisting. It needs the old lines, which select_qk_dj
  // replaces, and open_items skips balances of 0, so a document this voucher settled in full would
  // be missing from the new list. If it fails, the window stays as it was.
  if (const SaveResult released = release_settlement(kind_, doc_id(), lines_on_screen()); !released.ok) {
    show_info(released.message);
    return;
  }
  // Set before apply_state, so that the states worked out there can already follow the flag.
  reselection = 1;
  select_qk_dj();
  apply_state();
  // On to the lines just listed: the first one's amount to settle.
  DBGridEh1->setFocus(Qt::TabFocusReason);
  DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(0, DBGridEh1->fieldColumn(QStringLiteral("jsje"))));
}

void VoucherWindow::reverse_document() {
  if (!confirm_reversal()) return;
  const ReversalResult r = reverse_voucher(kind_, doc_id());
  reversal_done(r.ok, r.message, r.already_done);
}

shell::PrintVars VoucherWindow::print_vars() {
  db::Query q = account_db().run(QStringLiteral("select dwmc, dz, dh, khh, sh, yb from wldwbm where dwbm=?"),
                                 {header(QStringLiteral("dwbm")).toString()});
  const bool found = q.next();
  // A missing value prints as one blank, a missing partner as nothing.
  auto cell = [&](int i) {
    if (!found) return QString();
    return q.value(i).isNull() ? QStringLiteral(" ") : q.value(i).toString();
  };
  shell::PrintVars v;
  const char* const names[] = {"单位名称", "单位地址", "单位电话", "单位帐号", "单位税号", "单位邮编"};
  // The index serves both the name and the column of the select, so the two lists must keep the
  // same order: 单位帐号 at 3 is khh.
  for (int i = 0; i < 6; ++i) v.push_back({QString::fromUtf8(names[i]), cell(i)});
  // From here on the texts are taken from the controls, so they print as the window displays them.
  v.push_back({QStringLiteral("收付款账户"), dxButtonEdit4->text()});
  v.push_back({QStringLiteral("收付金额"), dxDBCurrencyEdit1->text()});
  v.push_back({QStringLiteral("制单日期"), DBDateTimeEditEh1->text()});
  v.push_back({QStringLiteral("单据编号"), dxDBEdit3->text()});
  v.push_back({QStringLiteral("单据经手人"), dxButtonEdit3->text()});
  return v;
}

}  // namespace payments

Tfkd::Tfkd(QWidget* parent) : payments::VoucherWindow(payments::payment_voucher(), kPaymentSpec, parent) {
  setObjectName(QStringLiteral("Tfkd"));
}

// Differs from Tfkd in its arguments alone, which again must belong together: kind and spec both
// carry djlx 6.
Tskd::Tskd(QWidget* parent) : payments::VoucherWindow(payments::receipt_voucher(), kReceiptSpec, parent) {
  setObjectName(QStringLiteral("Tskd"));
}
