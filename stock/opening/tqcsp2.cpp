/*
 * Two dialogs edit the opening batches stored in sppctz. The first lists the batches of one goods
 * item in one warehouse and opens the second to add or change one. After an accepted entry or a
 * deletion it reloads its rows and passes the item's new opening quantity and cost to the list
 * window it serves. set_list and set_batch only store keys, so they must run before the dialog is
 * shown, when FormShow reads by them. A failed save is reported and leaves the entry dialog open.
 */
#include "stock/opening/tqcsp2.h"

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
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "stock/opening/opening_stock.h"
#include "stock/opening/serial_quantity.h"
#include "stock/opening/tqcsp.h"

namespace {

double number_of(const ui::NumberEdit* e) { return db::to_double(e->value()); }

}  // namespace

// ------------------------------------------------------------------ Tqcsp2

Tqcsp2::Tqcsp2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tqcsp2"));
  setWindowTitle(QStringLiteral("期初批次"));
  resize(560, 380);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("qcsl"), QStringLiteral("期初数量"), false},
                                      {QStringLiteral("jj"), QStringLiteral("进价"), false},
                                      {QStringLiteral("ph"), QStringLiteral("批号"), false},
                                      {QStringLiteral("scrq"), QStringLiteral("生产日期"), false}});
  // Six optional decimals, as many as Tqcsp3 accepts for quantity and cost.
  dxDBGrid1->setDisplayMask(QStringLiteral("qcsl"), QStringLiteral("0.######"));
  dxDBGrid1->setDisplayMask(QStringLiteral("jj"), QStringLiteral("0.######"));
  dxDBGrid1->setDateField(QStringLiteral("scrq"));
  dxDBGrid1->setFooterSum(QStringLiteral("qcsl"), QStringLiteral("0.######"));
  dxDBGrid1->setFooterCount(QStringLiteral("ph"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("增加"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("修改"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("删除"));
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addSpacing(24);
  top->addWidget(Label2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &Tqcsp2::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tqcsp2::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &Tqcsp2::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, &Tqcsp2::BitBtn2Click);
}

// A null list is allowed: the keys then stay empty and show_in_list does nothing. The row is kept
// as an index and used again after each change, so it must still mean the same goods item then.
void Tqcsp2::set_list(Tqcsp* list, int row) {
  list_ = list;
  row_ = row;
}

void Tqcsp2::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored; reloading then would lose the selected row.
  if (!e->spontaneous()) FormShow();
}

void Tqcsp2::FormShow() {
  serial_qc = true;
  ckbm_ = list_ ? list_->warehouse() : QString();
  spbm_ = list_ ? list_->list.value(row_, QStringLiteral("spbm")).toString() : QString();
  load(0);
  Label1->setText(QStringLiteral("仓库：") + (list_ ? list_->warehouse_text() : QString()));
  // lookup_goods must run first: the name is taken from the shared sp_info, and only when the
  // goods item was found.
  Label2->setText(QStringLiteral("商品：") + (lookup_goods(spbm_, QStringLiteral("bm")) ? sp_info.spmc : QString()));
  BitBtn1->setFocus();
}

void Tqcsp2::load(qint64 focusId) {
  try {
    ADOQuery1.load(account_db(), QStringLiteral("select  * from sppctz  where ckbm=? and spbm=?  order by id"),
                   {ckbm_, spbm_});
  } catch (const db::DbError&) {
    // A failed read leaves an empty grid, so rows of an earlier goods item cannot be changed or
    // deleted under the new one.
    ADOQuery1.clear();
  }
  // Starts on the first row, or -1 without rows, and moves to the row whose id is focusId. With
  // ids 5, 8, 9 a focusId of 8 gives row 1; 0, the id of a batch not yet stored, leaves row 0.
  int row = ADOQuery1.rowCount() > 0 ? 0 : -1;
  for (int r = 0; r < ADOQuery1.rowCount(); ++r)
    if (db::to_int64(ADOQuery1.value(r, QStringLiteral("id"))) == focusId) row = r;
  if (row >= 0) select_row(row);
}

// Without a valid grid selection the first batch counts as current, so 修改 and 删除 act on it; -1
// means there are no rows.
int Tqcsp2::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void Tqcsp2::select_row(int row) { dxDBGrid1->selectRow(row); }

// Reads the item's figures back from the database instead of adding up the grid. If that fails,
// the list row keeps its old figures; the batch change itself is already stored.
void Tqcsp2::show_in_list() {
  if (!list_) return;
  try {
    const stock::OpeningShown shown = stock::read_opening_shown(account_db(), ckbm_, spbm_);
    list_->show_saved(row_, shown.qty, shown.cost);
  } catch (const db::DbError&) {
  }
}

void Tqcsp2::entry(qint64 id) {
  Tqcsp3* w = shell::window<Tqcsp3>();
  w->set_batch(ckbm_, spbm_, id);
  if (w->exec() == QDialog::Accepted) {
    // The id is read after exec because saving a new batch replaces its 0 with the stored id,
    // which lets load select the new row.
    load(w->batch_id());
    show_in_list();
  }
}

void Tqcsp2::BitBtn1Click() { entry(0); }

void Tqcsp2::BitBtn2Click() {
  const int row = current_row();
  if (row < 0) return;
  entry(db::to_int64(ADOQuery1.value(row, QStringLiteral("id"))));
}

void Tqcsp2::BitBtn3Click() {
  const int row = current_row();
  if (row < 0) return;
  // This flag is as old as the last load, so delete_opening_batch can still refuse below with its
  // own message.
  if (db::to_flag(ADOQuery1.value(row, QStringLiteral("gzbz")))) {
    show_info(QStringLiteral("批次已使用不能删除。"));
    return;
  }
  try {
    QString refused;
    if (!stock::delete_opening_batch(account_db(), db::to_int64(ADOQuery1.value(row, QStringLiteral("id"))),
                                     &refused)) {
      if (!refused.isEmpty()) {
        show_info(refused);
        return;
      }
      // Moved or deleted meanwhile at another workstation: show what is stored.
      load(0);
      return;
    }
  } catch (const db::DbError&) {
    return;
  }
  load(0);
  // load(0) went to the first row; this returns to the place of the deleted one. Deleting row 2 of
  // three leaves two rows, and min(2, 1) selects the new last row.
  if (ADOQuery1.rowCount() > 0) select_row(qMin(row, ADOQuery1.rowCount() - 1));
  show_in_list();
}

void Tqcsp2::done(int r) {
  // Both accept and reject end here, so no rows outlive the dialog's closing; the next show loads
  // them afresh.
  ADOQuery1.clear();
  QDialog::done(r);
}

// ------------------------------------------------------------------ Tqcsp3

Tqcsp3::Tqcsp3(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tqcsp3"));
  setWindowTitle(QStringLiteral("批次录入"));
  dxEdit1 = new ui::NumberEdit(this);
  dxEdit1->setObjectName(QStringLiteral("dxEdit1"));
  dxEdit1->setDecimals(6);
  // A minus sign can be typed here and in the cost; BitBtn1Click refuses the negative value.
  dxEdit1->setAllowNegative(true);
  dxEdit1->setDisplayMask(QStringLiteral("0.######"));
  dxEdit2 = new ui::NumberEdit(this);
  dxEdit2->setObjectName(QStringLiteral("dxEdit2"));
  dxEdit2->setDecimals(6);
  dxEdit2->setAllowNegative(true);
  dxEdit2->setDisplayMask(QStringLiteral("0.######"));
  dxEdit3 = new QLineEdit(this);
  dxEdit3->setObjectName(QStringLiteral("dxEdit3"));
  // The limit counts GBK bytes, where a Chinese character takes two: 15 ASCII characters fit, but
  // only 7 Chinese ones.
  shell::limit_gbk_bytes(dxEdit3, 15);
  dxDateEdit1 = new ui::DateEdit(this);
  dxDateEdit1->setObjectName(QStringLiteral("dxDateEdit1"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("期初数量："), dxEdit1);
  form->addRow(QStringLiteral("成本价："), dxEdit2);
  form->addRow(QStringLiteral("批号："), dxEdit3);
  form->addRow(QStringLiteral("生产日期："), dxDateEdit1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(320, 200);
  serials_ = new stock::SerialQuantity(dxEdit1, [this] { quantity_clicked(); });
  for (QWidget* w : std::initializer_list<QWidget*>{dxEdit1, dxEdit2, dxEdit3, dxDateEdit1}) w->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &Tqcsp3::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tqcsp3::set_batch(const QString& ckbm, const QString& spbm, qint64 id) {
  ckbm_ = ckbm;
  spbm_ = spbm;
  id_ = id;
}

void Tqcsp3::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tqcsp3::FormShow() {
  db::Connection& c = account_db();
  // Cleared before reading, so a new batch does not start with the values of the one edited
  // before. These fields fill the form and are also what BitBtn1Click compares against to detect a
  // change.
  b0_ = j0_ = sl0_ = 0;
  ph0_.clear();
  scrq0_ = QDate();
  bool used = false;
  bool serial = false;
  try {
    serial = stock::goods_use_serials(c, spbm_);
    // Drops numbers this operator typed earlier without saving; quantity_clicked counts such rows
    // and would otherwise add them to this batch.
    stock::forget_typed_serials(c, spbm_, QString::number(czy_id));
    if (id_ != 0) {
      db::Query q = c.run(QStringLiteral("select qcsl,jj,sl,ph,scrq,gzbz from sppctz where id=?"), {id_});
      if (q.next()) {
        b0_ = db::to_double(q.value(0));
        j0_ = db::to_double(q.value(1));
        sl0_ = db::to_double(q.value(2));
        ph0_ = q.value(3).toString();
        // A null date becomes an invalid QDate, the same value a new batch starts with.
        scrq0_ = q.value(4).isNull() ? QDate() : db::to_date(q.value(4));
        used = db::to_flag(q.value(5));
      }
    }
  } catch (const db::DbError&) {
    serial = false;
  }
  serials_->set_serial(serial);
  dxEdit1->setValue(b0_);
  dxEdit2->setValue(j0_);
  dxEdit3->setText(ph0_);
  dxDateEdit1->setDate(scrq0_);
  // A used batch keeps its cost, number and date: postings found it by them.
  for (QWidget* w : std::initializer_list<QWidget*>{dxEdit2, dxEdit3, dxDateEdit1}) w->setEnabled(!used);
  dxEdit1->setFocus();
}

bool Tqcsp3::serial_mode() const { return serials_->serial(); }

QWidget* Tqcsp3::after_quantity() const { return dxEdit2->isEnabled() ? static_cast<QWidget*>(dxEdit2) : BitBtn1; }

void Tqcsp3::quantity_clicked() {
  if (!serials_->serial()) return;
  // The serial window is opened by name without arguments, so the goods item and warehouse are put
  // in shared state before it shows.
  sp_info.spbm = spbm_;
  sel_ckbm = ckbm_;
  show_registered_window(QStringLiteral("Tserialinputqc"));
  // The batch holds what it held plus the numbers typed in this visit.
  double typed = 0;
  try {
    typed = db::to_double(account_db().scalar(
        QStringLiteral("select count(*) from serial where update_flag=6 and employee=? and spbm=? and ckbm=?"),
        {QString::number(czy_id), spbm_, ckbm_}));
  } catch (const db::DbError&) {
  }
  // Adds to the stored quantity, not to the field, so repeated clicks do not count numbers twice:
  // with 5 stored, 3 typed numbers give 8, and 2 more give 10. If the count fails, the field
  // returns to the stored quantity.
  dxEdit1->setText(text::plain_number(b0_ + typed));
  serial_count = 0;
  if (dxEdit2->isEmpty()) dxEdit2->setText(QStringLiteral("0"));
  after_quantity()->setFocus();
}

void Tqcsp3::BitBtn1Click() {
  const double q = number_of(dxEdit1);
  const double j = number_of(dxEdit2);
  const QString ph = dxEdit3->text().trimmed();
  const QDate scrq = dxDateEdit1->date();
  // An untouched stored batch closes as accepted without checks or a write, so a stored zero cost
  // is not questioned again.
  if (id_ != 0 && q == b0_ && j == j0_ && ph == ph0_ && scrq == scrq0_) {
    accept();
    return;
  }
  if (q < 0 || j < 0) {
    show_info(QStringLiteral("数量、单价不能为负值。"));
    dxEdit1->setFocus();
    return;
  }
  if (q == 0) {
    show_info(QStringLiteral("数量不能为零。"));
    dxEdit1->setFocus();
    return;
  }
  // Quantity is above zero by now, so only the cost decides: 10 pieces at 0 bring up the question,
  // and No returns to the form with everything as typed.
  if (q > 0 && j == 0 && !ask_confirm(QStringLiteral("期初成本单价为零，是否继续？"))) return;
  db::Connection& c = account_db();
  const stock::OpeningBatch b{id_, ckbm_, spbm_, ph, scrq, q, j};
  QString refused;
  qint64 id = 0;
  try {
    id = stock::save_opening_batch(c, b, serials_->serial(), QString::number(czy_id), &refused);
  } catch (const db::DbError& e) {
    // Rolled back; the window stays open with what was typed.
    show_info(shell::save_failed("opening batch save", e));
    return;
  }
  // A refusal arrives as text, not as an exception, and must be tested before the returned id is
  // taken over.
  if (!refused.isEmpty()) {
    show_info(refused);
    return;
  }
  // Tqcsp2::entry reads this through batch_id() once the dialog has closed.
  id_ = id;
  accept();
}

// Enter, on the main keys or the keypad, walks from quantity to cost, number, date and 确定.
// Returning true consumes the key; passed on, it could press the dialog's default button and save
// half-filled fields.
bool Tqcsp3::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (o == dxEdit1) after_quantity()->setFocus();
      else if (o == dxEdit2) dxEdit3->setFocus();
      else if (o == dxEdit3) dxDateEdit1->setFocus();
      else if (o == dxDateEdit1) BitBtn1->setFocus();
      else return QDialog::eventFilter(o, e);
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void Tqcsp3::done(int r) {
  // Serial mode belongs to one visit; FormShow sets it again for the next goods item.
  serials_->set_serial(false);
  QDialog::done(r);
}
