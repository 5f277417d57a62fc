/*
 * Edits the opening quantity and unit cost of one goods in one warehouse. The list window calls
 * set_list before exec; FormShow then fills the boxes from that row, and BitBtn1Click checks,
 * saves and hands the saved figures back to the list. For goods with serial numbers the quantity
 * comes from the serial dialog through the shared serial_count. Both buttons end in done, which
 * leaves serial mode and resets serial_qc.
 */
#include "stock/opening/tqcsp1.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"
#include "stock/opening/opening_stock.h"
#include "stock/opening/serial_quantity.h"
#include "stock/opening/tqcsp.h"

namespace {

double number_of(const ui::NumberEdit* e) { return db::to_double(e->value()); }

}  // namespace

Tqcsp1::Tqcsp1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tqcsp1"));
  setWindowTitle(QStringLiteral("期初数据修改"));
  dxEdit1 = new ui::NumberEdit(this);
  dxEdit1->setObjectName(QStringLiteral("dxEdit1"));
  dxEdit1->setDecimals(6);
  dxEdit1->setAllowNegative(true);
  dxEdit2 = new ui::NumberEdit(this);
  dxEdit2->setObjectName(QStringLiteral("dxEdit2"));
  dxEdit2->setDecimals(6);
  dxEdit3 = new QLineEdit(this);
  dxEdit3->setObjectName(QStringLiteral("dxEdit3"));
  dxEdit3->setEnabled(false);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("期初数量："), dxEdit1);
  form->addRow(QStringLiteral("成本均价："), dxEdit2);
  form->addRow(QStringLiteral("金额："), dxEdit3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(320, 160);

  // Qt calls the filter installed last first, so on dxEdit1 the dialog's own filter sees a key
  // before SerialQuantity does. It takes Enter and lets F4 through to open the serial dialog.
  serials_ = new stock::SerialQuantity(dxEdit1, [this] { quantity_clicked(); });
  dxEdit1->installEventFilter(this);
  dxEdit2->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &Tqcsp1::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tqcsp1::BitBtn2Click);
}

// Must run before exec, as FormShow reads the row through these. The list is not owned; without
// one the goods code is empty and the figures are 0.
void Tqcsp1::set_list(Tqcsp* list, int row) {
  list_ = list;
  row_ = row;
}

bool Tqcsp1::serial_mode() const { return serials_->serial(); }

void Tqcsp1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tqcsp1::FormShow() {
  serial_qc = true;
  db::Connection& c = account_db();
  ckbm_ = list_ ? list_->warehouse() : QString();
  spbm_ = list_ ? list_->list.value(row_, QStringLiteral("spbm")).toString() : QString();
  bool serial = false;
  try {
    serial = stock::goods_use_serials(c, spbm_);
  } catch (const db::DbError&) {
  }
  serials_->set_serial(serial);
  const double cost = list_ ? db::to_double(list_->list.value(row_, QStringLiteral("qccbjj"))) : 0;
  dxEdit1->setValue(list_ ? list_->list.value(row_, QStringLiteral("qckcsl")) : QVariant(0));
  dxEdit2->setValue(cost);
  // With 10 pieces over all warehouses, 4 of them here, and a cost of 2.5, the amount first shows
  // 25; show_amount later makes it 10, from the boxes alone.
  double total = 0;
  try {
    stock::forget_typed_serials(c, spbm_, QString::number(czy_id));
    total = db::to_double(c.scalar(QStringLiteral("select qckcsl from spbm where spbm=?"), {spbm_}));
  } catch (const db::DbError&) {
  }
  // First the goods' opening amount over all warehouses.
  dxEdit3->setText(text::format_mask(total * cost, QStringLiteral("0.##")));
  dxEdit1->setFocus();
}

void Tqcsp1::show_amount() {
  dxEdit3->setText(text::format_mask(number_of(dxEdit1) * number_of(dxEdit2), QStringLiteral("0.##")));
}

void Tqcsp1::quantity_clicked() {
  if (!serials_->serial()) return;
  sp_info.spbm = spbm_;
  sel_ckbm = ckbm_;
  show_registered_window(QStringLiteral("Tserialinputqc"));
  // The serial dialog leaves its count in the shared serial_count, which is zeroed once taken so
  // that it cannot be counted again.
  dxEdit1->setText(text::plain_number(serial_count));
  serial_count = 0;
  if (dxEdit2->isEmpty()) dxEdit2->setText(QStringLiteral("0"));
  show_amount();
  dxEdit2->setFocus();
}

void Tqcsp1::BitBtn1Click() {
  const double q = number_of(dxEdit1);
  const double cost = number_of(dxEdit2);
  if (q > 0 && cost == 0 && !ask_confirm(QStringLiteral("期初成本单价为零，是否继续？"))) return;
  db::Connection& c = account_db();
  try {
    const stock::StockRow row = stock::read_stock_row(c, ckbm_, spbm_);
    // The new opening quantity replaces the old one within the stock: with sl 5, qcsl 8 and a new
    // quantity of 2 the stock would become -1, so the user is asked.
    if (below_zero6(row.sl + q - row.qcsl) && !ask_confirm(QStringLiteral("库存数量出现负值，是否继续？"))) return;
    // An empty text means saved; any other is the reason for a refusal, and the window stays open.
    if (const QString refused =
            stock::save_opening_row(c, {ckbm_, spbm_, q, cost, serials_->serial()}, QString::number(czy_id));
        !refused.isEmpty()) {
      show_info(refused);
      return;
    }
  } catch (const db::DbError& e) {
    // Rolled back; the window stays open with what was typed.
    show_info(shell::save_failed("opening stock save", e));
    return;
  }
  if (list_) {
    try {
      // Read back after the save, so the row shows what the database holds. An error here only
      // leaves the row as it was.
      const stock::OpeningShown shown = stock::read_opening_shown(c, ckbm_, spbm_);
      list_->show_saved(row_, shown.qty, shown.cost);
    } catch (const db::DbError&) {
    }
  }
  serials_->set_serial(false);
  accept();
}

void Tqcsp1::BitBtn2Click() {
  try {
    stock::forget_typed_serials(account_db(), spbm_, QString::number(czy_id));
  } catch (const db::DbError&) {
  }
  serials_->set_serial(false);
  reject();
}

bool Tqcsp1::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
  const auto* k = static_cast<QKeyEvent*>(e);
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (o == dxEdit1 && enter) {
    dxEdit2->setFocus();
    return true;
  }
  if (o == dxEdit2) {
    // Every key first turns an empty cost into 0 and shows the amount of
    // the texts as they stand before the key.
    if (dxEdit2->isEmpty()) dxEdit2->setText(QStringLiteral("0"));
    // With quantity 3 and cost 1, typing a 2 still shows 3; the next key, Enter included, shows 36
    // for a cost of 12.
    show_amount();
    if (enter) {
      BitBtn1->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Also reached by Escape, so serial mode and serial_qc are reset however the window closes.
void Tqcsp1::done(int r) {
  serials_->set_serial(false);
  serial_qc = false;
  QDialog::done(r);
}
