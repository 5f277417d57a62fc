/*
 * Runs the transfer document of kind 23, which moves one amount from a withdrawal account to a
 * deposit account and has a header but no lines. The codes live in the header, while the amount is
 * typed in its own box and joined to them by transfer_on_screen. Saving takes that map twice:
 * save_check tests it and puts codes back into the header, then save_data gathers it anew, tests
 * it again and writes it. Loading and the defaults go the other way and fill the box.
 */
#include "payments/tyhcq.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/shared_state.h"

using shell::DocButton;

namespace {

// Header only, kept in the middle of the desktop.
const shell::DocSpec kSpec{.djlx = 23,
                           .caption = "存现取现转账",
                           .serial_word = nullptr,
                           .print_key = "yhcq",
                           .layout_kind = 0,
                           .drafts = false,
                           .source_picker = nullptr,
                           .buttons = {{DocButton::Print, "BitBtn1", "打印"},
                                       {DocButton::Save, "BitBtn2", "保存(&A)"},
                                       {DocButton::Exit, "BitBtn3", "退出(&Q)"},
                                       {DocButton::Prev, "BitBtn4", "前一张"},
                                       {DocButton::Next, "BitBtn5", "后一张"},
                                       {DocButton::Reverse, "BitBtn6", "红冲"}},
                           .blank_lines = 0,
                           .blank_after_saved = 0,
                           .centred = true};

}  // namespace

// The add_picker and add_header_widget calls run in the order the fields are to appear, which is
// not the order of the object names: dxButtonEdit3 and dxButtonEdit4 come before 1 and 2.
Tyhcq::Tyhcq(QWidget* parent) : payments::MoneyWindow(kSpec, parent) {
  setObjectName(QStringLiteral("Tyhcq"));
  resize(640, 240);
  BitBtn1 = button(DocButton::Print);
  BitBtn2 = button(DocButton::Save);
  BitBtn3 = button(DocButton::Exit);
  BitBtn4 = button(DocButton::Prev);
  BitBtn5 = button(DocButton::Next);
  BitBtn6 = button(DocButton::Reverse);

  using shell::PickerSlot;
  // The accounts first: the focus goes to the first field.
  shell::PickerField* from = add_picker(QStringLiteral("dxButtonEdit3"), QStringLiteral("取款账户"), QStringLiteral("xjyhbm"),
                                        {QStringLiteral("xjyhbm"), QStringLiteral("Txjyhbmcx"), PickerSlot::Result});
  // Both accounts are picked from the same window, Txjyhbmcx, and with the same result name; only
  // the header field differs, xjyhbm for the withdrawal and ckbm2 for the deposit.
  shell::PickerField* to = add_picker(QStringLiteral("dxButtonEdit4"), QStringLiteral("存款账户"), QStringLiteral("ckbm2"),
                                      {QStringLiteral("xjyhbm"), QStringLiteral("Txjyhbmcx"), PickerSlot::Result});
  dxDBCurrencyEdit1 = amount_edit("dxDBCurrencyEdit1");
  add_header_widget(dxDBCurrencyEdit1, QStringLiteral("收款金额"));
  shell::PickerField* dept = add_picker(QStringLiteral("dxButtonEdit1"), QStringLiteral("部    门"), QStringLiteral("bmbm"),
                                        {QStringLiteral("bmbm"), QStringLiteral("Tbmbmcx"), PickerSlot::Result});
  shell::PickerField* handler = add_picker(QStringLiteral("dxButtonEdit2"), QStringLiteral("经手人"), QStringLiteral("jsr"),
                                           {QStringLiteral("ygbm"), QStringLiteral("Tygbmcx"), PickerSlot::Result});
  // The date, number and memo boxes are not created here, only placed, so their position in the
  // header is fixed by these calls.
  add_header_widget(DBDateTimeEditEh1, QStringLiteral("录入日期"));
  add_header_widget(dxDBEdit3, QStringLiteral("编号"));
  add_header_widget(dxDBEdit2, QStringLiteral("说    明"));
  dxButtonEdit1 = dept->edit();
  dxButtonEdit2 = handler->edit();
  dxButtonEdit3 = from->edit();
  dxButtonEdit4 = to->edit();
  Label1 = add_title(QStringLiteral("存现取现转账"));

  connect(BitBtn2, &QPushButton::clicked, this, &Tyhcq::save_button);
}

QWidget* Tyhcq::first_field() const { return dxButtonEdit3; }

QWidget* Tyhcq::field_control(const QString& field) const {
  // The amount box is made by this class and not by a picker, so je is answered here; other fields
  // are left to header_control.
  if (field == QLatin1String("je")) return dxDBCurrencyEdit1;
  return header_control(field);
}

// Sets the header and the box alike, so that neither keeps the amount of the document shown
// before.
void Tyhcq::header_defaults() {
  set_header(QStringLiteral("je"), 0.0);
  dxDBCurrencyEdit1->setValue(0.0);
}

void Tyhcq::after_load() { dxDBCurrencyEdit1->setValue(header(QStringLiteral("je"))); }

void Tyhcq::set_member_editable(bool on) { dxDBCurrencyEdit1->setReadOnly(!on); }

// The withdrawal account alone decides; a deposit account or an amount without it does not count
// as content.
bool Tyhcq::has_content() const { return !dxButtonEdit3->text().isEmpty(); }

void Tyhcq::on_close() { ADOQuery1.clear(); }

QVariantMap Tyhcq::transfer_on_screen() const {
  QVariantMap h = header_on_screen();
  // Overrides the header's je, which is not updated here as the user types; a save that used
  // header_on_screen directly could miss the amount typed.
  h["je"] = db::to_double(dxDBCurrencyEdit1->value());
  return h;
}

bool Tyhcq::save_check() {
  QVariantMap h = transfer_on_screen();
  // The check gets the account texts as displayed besides the map, which holds the codes.
  if (!accept_check(payments::check_transfer(h, dxButtonEdit3->text(), dxButtonEdit4->text()))) return false;
  // The handler and the department are put back as they stand after the check; the two account
  // codes are not touched.
  for (const char* key : {"jsr", "bmbm"}) set_header(QLatin1String(key), h.value(key));
  return true;
}

bool Tyhcq::save_data() {
  QVariantMap h = transfer_on_screen();
  // Repeats the test on the fresh map and stops before anything is written; the refusal itself
  // goes through accept_check in save_check.
  if (payments::check_transfer(h, dxButtonEdit3->text(), dxButtonEdit4->text())) return false;
  return accept_save(payments::save_transfer(h));
}

void Tyhcq::reverse_document() {
  // Declining the confirmation leaves before reverse_transfer is called; otherwise its outcome,
  // already_done included, goes to reversal_done, whether it worked or not.
  if (!confirm_reversal()) return;
  const payments::ReversalResult r = payments::reverse_transfer(doc_id());
  reversal_done(r.ok, r.message, r.already_done);
}

shell::PrintVars Tyhcq::print_vars() {
  // Values are the texts on display, paired with the names a print layout refers to, so renaming
  // one here would break a layout that uses it.
  return {{QStringLiteral("取款账户"), dxButtonEdit3->text()}, {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
          {QStringLiteral("单据编号"), dxDBEdit3->text()},     {QStringLiteral("摘要"), dxDBEdit2->text()},
          {QStringLiteral("存款账户"), dxButtonEdit4->text()}, {QStringLiteral("金额"), dxDBCurrencyEdit1->text()},
          {QStringLiteral("单据经手人"), dxButtonEdit2->text()}};
}
