#include "payments/tyhcq.h"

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
                           .centred = true,
                           // The accounts first: the focus goes to the first field.
                           .header = {shell::account_row("dxButtonEdit3", "取款账户"),
                                      shell::account_row("dxButtonEdit4", "存款账户", "ckbm2"),
                                      payments::money_amount_row("dxDBCurrencyEdit1", "收款金额", "je"),
                                      shell::dept_row("dxButtonEdit1", "部    门"),
                                      shell::handler_row("dxButtonEdit2"),
                                      shell::entry_date_row(),
                                      shell::number_row(),
                                      shell::memo_row("说    明")}};

}  // namespace

Tyhcq::Tyhcq(QWidget* parent) : payments::MoneyWindow(kSpec, parent) {
  setObjectName(QStringLiteral("Tyhcq"));
  resize(640, 240);
  BitBtn1 = button(DocButton::Print);
  BitBtn2 = button(DocButton::Save);
  BitBtn3 = button(DocButton::Exit);
  BitBtn4 = button(DocButton::Prev);
  BitBtn5 = button(DocButton::Next);
  BitBtn6 = button(DocButton::Reverse);

  dxButtonEdit1 = picker(QStringLiteral("bmbm"))->edit();
  dxButtonEdit2 = picker(QStringLiteral("jsr"))->edit();
  dxButtonEdit3 = picker(QStringLiteral("xjyhbm"))->edit();
  dxButtonEdit4 = picker(QStringLiteral("ckbm2"))->edit();
  dxDBCurrencyEdit1 = header_box<ui::NumberEdit>("dxDBCurrencyEdit1");
  Label1 = add_title(QStringLiteral("存现取现转账"));

  connect(BitBtn2, &QPushButton::clicked, this, &Tyhcq::save_button);
}

QWidget* Tyhcq::first_field() const { return dxButtonEdit3; }

QWidget* Tyhcq::field_control(const QString& field) const {
  if (field == QLatin1String("je")) return dxDBCurrencyEdit1;
  return header_control(field);
}

void Tyhcq::header_defaults() {
  set_header(QStringLiteral("je"), 0.0);
  dxDBCurrencyEdit1->setValue(0.0);
}

void Tyhcq::after_load() { dxDBCurrencyEdit1->setValue(header(QStringLiteral("je"))); }

void Tyhcq::set_member_editable(bool on) { dxDBCurrencyEdit1->setReadOnly(!on); }

bool Tyhcq::has_content() const { return !dxButtonEdit3->text().isEmpty(); }

void Tyhcq::on_close() { ADOQuery1.clear(); }

QVariantMap Tyhcq::transfer_on_screen() const {
  QVariantMap h = header_on_screen();
  h["je"] = db::to_double(dxDBCurrencyEdit1->value());
  return h;
}

bool Tyhcq::save_check() {
  QVariantMap h = transfer_on_screen();
  if (!accept_check(payments::check_transfer(h, dxButtonEdit3->text(), dxButtonEdit4->text()))) return false;
  for (const char* key : {"jsr", "bmbm"}) set_header(QLatin1String(key), h.value(key));
  return true;
}

bool Tyhcq::save_data() {
  QVariantMap h = transfer_on_screen();
  if (payments::check_transfer(h, dxButtonEdit3->text(), dxButtonEdit4->text())) return false;
  return accept_save(payments::save_transfer(h));
}

void Tyhcq::reverse_document() {
  if (!confirm_reversal()) return;
  const payments::ReversalResult r = payments::reverse_transfer(doc_id());
  reversal_done(r.ok, r.message, r.already_done);
}

shell::PrintVars Tyhcq::print_vars() {
  return {{QStringLiteral("取款账户"), dxButtonEdit3->text()}, {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
          {QStringLiteral("单据编号"), dxDBEdit3->text()},     {QStringLiteral("摘要"), dxDBEdit2->text()},
          {QStringLiteral("存款账户"), dxButtonEdit4->text()}, {QStringLiteral("金额"), dxDBCurrencyEdit1->text()},
          {QStringLiteral("单据经手人"), dxButtonEdit2->text()}};
}
