#include "sales/retail/tlsthd.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/buttonedit.h"
#include "platform/ui/numberedit.h"
#include "sales/retail/pos_devices.h"
#include "sales/retail/retail_save.h"
#include "shell/boxes.h"
#include "shell/dialogs/tserialinput.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/frame/doc_window.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace {

const sales::CounterSpec kReturn{.djlx = sales::kRetailReturnKind,
                                 .caption = "零售退货单",
                                 .lines_table = "lsthd",
                                 .serial_word = "lsthd",
                                 .partner_label = "退货单位",
                                 .warehouse_label = "入货仓库",
                                 .account_label = "付款账户",
                                 .due_label = "应付金额",
                                 .tendered_label = "付款金额(F11)",
                                 .shares_partner = false};

}  // namespace

Tlsthd::Tlsthd(QWidget* parent) : sales::CounterWindow(kReturn, parent) {
  setObjectName(QStringLiteral("Tlsthd"));
  // A return is neither held nor posted apart from its receipt, and takes
  // its layout and receipt from the retail counter.
  BitBtn2->hide();
  for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn8, BitBtn9}) b->setEnabled(false);
  Label12->hide();
  BitBtn11->hide();
}

shell::MathProfile Tlsthd::profile() const { return shell::return_counter_profile(sys_config); }

bool Tlsthd::find_goods(const QString& code, const QString& how) { return lookup_goods(code, how); }

void Tlsthd::member_show() {
  Label12->hide();
  BitBtn11->hide();
}

// Goods come back at their latest purchase price, else at the moving
// average; the batch stays as typed.
void Tlsthd::get_cbjj_info(int row) {
  ADOQuery2.setValue(row, QStringLiteral("cbjj"), sp_info.zxjj != 0 ? sp_info.zxjj : sp_info.cbjj);
}

void Tlsthd::serial_dialog() {
  shell::window<Tserialinputin>()->set_djbh(dxDBEdit3->text());
  show_registered_window(QStringLiteral("Tserialinputin"));
}

// A return posted at the counter's exit pays out and prints as the settings say.
bool Tlsthd::print_on_posting() const { return sys_config.lsthdposprint; }
