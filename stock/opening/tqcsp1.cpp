#include "stock/opening/tqcsp1.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  auto* form = new QFormLayout;
  form->addRow(Label1);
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

  dxEdit1->installEventFilter(this);
  dxEdit2->installEventFilter(this);
  // The amount follows every key, as typed.
  connect(dxEdit1, &QLineEdit::textEdited, this, &Tqcsp1::show_amount);
  connect(dxEdit2, &QLineEdit::textEdited, this, &Tqcsp1::show_amount);
  connect(BitBtn1, &QPushButton::clicked, this, &Tqcsp1::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tqcsp1::BitBtn2Click);
}

void Tqcsp1::set_list(Tqcsp* list, int row) {
  list_ = list;
  row_ = row;
}

void Tqcsp1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tqcsp1::FormShow() {
  serial_qc = true;
  db::Connection& c = account_db();
  ckbm_ = list_ ? list_->warehouse() : QString();
  spbm_ = list_ ? list_->list.value(row_, QStringLiteral("spbm")).toString() : QString();
  try {
    serial_ = stock::goods_use_serials(c, spbm_);
  } catch (const db::DbError&) {
    serial_ = false;
  }
  // Which goods is being edited, as the list's row names it.
  Label1->setText(list_ ? QStringLiteral("%1  %2").arg(spbm_, list_->list.value(row_, QStringLiteral("spmc")).toString())
                        : spbm_);
  dxEdit1->setReadOnly(serial_);
  const double cost = list_ ? db::to_double(list_->list.value(row_, QStringLiteral("qccbjj"))) : 0;
  dxEdit1->setValue(list_ ? list_->list.value(row_, QStringLiteral("qckcsl")) : QVariant(0));
  dxEdit2->setValue(cost);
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
  if (!serial_) return;
  sp_info.spbm = spbm_;
  sel_ckbm = ckbm_;
  show_registered_window(QStringLiteral("Tserialinputqc"));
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
    if (below_zero6(row.sl + q - row.qcsl) && !ask_confirm(QStringLiteral("库存数量出现负值，是否继续？"))) return;
    if (const QString refused = stock::save_opening_row(c, {ckbm_, spbm_, q, cost, serial_}, QString::number(czy_id));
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
      const stock::OpeningShown shown = stock::read_opening_shown(c, ckbm_, spbm_);
      list_->show_saved(row_, shown.qty, shown.cost);
    } catch (const db::DbError&) {
    }
  }
  serial_ = false;
  accept();
}

void Tqcsp1::BitBtn2Click() {
  try {
    stock::forget_typed_serials(account_db(), spbm_, QString::number(czy_id));
  } catch (const db::DbError&) {
  }
  serial_ = false;
  reject();
}

bool Tqcsp1::eventFilter(QObject* o, QEvent* e) {
  if (o == dxEdit1 && e->type() == QEvent::MouseButtonPress && serial_) {
    quantity_clicked();
    return true;
  }
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // The serial numbers are typed in their dialog: F4 or Enter on the
    // quantity opens it, as a click does, and so does a digit typed there
    // (never dropped unseen).
    const bool typed = !k->text().isEmpty() && k->text().at(0).isPrint();
    if (o == dxEdit1 && serial_ && (enter || typed || k->key() == Qt::Key_F4)) {
      quantity_clicked();
      return true;
    }
    if (o == dxEdit1 && enter) {
      dxEdit2->setFocus();
      return true;
    }
    if (o == dxEdit2) {
      // Every key first turns an empty cost into 0 and shows the amount.
      if (dxEdit2->isEmpty()) dxEdit2->setText(QStringLiteral("0"));
      show_amount();
      if (enter) {
        BitBtn1->setFocus();
        return true;
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

void Tqcsp1::done(int r) {
  serial_ = false;
  dxEdit1->setReadOnly(false);
  serial_qc = false;
  QDialog::done(r);
}
