/*
 * Lists the operator's held bills and answers which one to recall, or deletes one on the spot.
 * Each showing resets the answer and reads the list afresh; bills_ and the grid's model are filled
 * together, so a grid row number is also the index into bills_. The caller reads result_flag and
 * chosen after the dialog closes.
 */
#include "sales/retail/tlsdcgyy.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/engine/doc_rows.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace {
constexpr int kBlankRows = 14;
}  // namespace

Tlsdcgyy::Tlsdcgyy(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tlsdcgyy"));
  setWindowTitle(QStringLiteral("零售挂单引用"));
  resize(640, 420);
  auto* body = new QVBoxLayout(this);
  model_ = new QStandardItemModel(0, 4, this);
  model_->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("单据号"), QStringLiteral("摘要"),
                                     QStringLiteral("购买单位")});
  DBGridEh1 = new ui::Grid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setModel(model_);
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEh1->horizontalHeader()->setStretchLastSection(true);
  DBGridEh1->setColumnWidth(0, 100);
  DBGridEh1->setColumnWidth(1, 140);
  DBGridEh1->setColumnWidth(2, 180);
  // The grid holds the focus, so its key presses are caught here to make Enter choose a row.
  DBGridEh1->installEventFilter(this);
  body->addWidget(DBGridEh1, 1);
  auto* buttons = new QHBoxLayout;
  body->addLayout(buttons);
  buttons->addStretch();
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("删除"));
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) buttons->addWidget(b);
  connect(BitBtn1, &QPushButton::clicked, this, &Tlsdcgyy::choose);
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    result_flag = 0;
    reject();
  });
  connect(BitBtn3, &QPushButton::clicked, this, &Tlsdcgyy::delete_current);
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
}

void Tlsdcgyy::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, such as restoring a minimised window, and
  // must not reset the choice or the list.
  if (!e->spontaneous()) FormShow();
}

void Tlsdcgyy::FormShow() {
  // Cleared on showing, so closing the dialog by any way other than choosing counts as no choice.
  result_flag = 0;
  chosen = {};
  read_list();
}

void Tlsdcgyy::read_list() {
  bills_ = sales::held_bills(czy_name);
  // The blanks carry id 0: three held bills give 17 rows, of which rows 3 to 16 choose nothing.
  for (int i = 0; i < kBlankRows; ++i) bills_ << sales::HeldBill{};
  model_->removeRows(0, model_->rowCount());
  for (const sales::HeldBill& b : bills_)
    model_->appendRow({new QStandardItem(b.rq), new QStandardItem(b.djbh), new QStandardItem(b.zy),
                       new QStandardItem(b.dwmc)});
  DBGridEh1->setCurrentIndex(model_->index(0, 0));
  DBGridEh1->setFocus();
}

// The range test also covers row -1, which Qt gives when no row is current.
qint64 Tlsdcgyy::row_id(int row) const { return row >= 0 && row < bills_.size() ? bills_[row].id : 0; }

void Tlsdcgyy::choose() {
  const int row = DBGridEh1->currentIndex().row();
  const qint64 id = row_id(row);
  // A blank row still closes the dialog, but with result_flag 0 and an empty chosen, which the
  // caller treats as a cancel.
  result_flag = id != 0 ? 1 : 0;
  chosen = id != 0 ? bills_[row] : sales::HeldBill{};
  if (id != 0) open_id = id;
  accept();
}

// At once, without a question. A held bill another till recalled or
// deleted first is said gone, and the list is read again.
void Tlsdcgyy::delete_current() {
  const int row = DBGridEh1->currentIndex().row();
  const qint64 id = row_id(row);
  if (id == 0) return;
  if (!sales::drop_held(bills_[row])) {
    show_info(shell::kDocumentGone);
    read_list();
    return;
  }
  // The row goes from both the list and the model, keeping their indexes in step without another
  // read.
  bills_.removeAt(row);
  model_->removeRow(row);
}

bool Tlsdcgyy::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGridEh1 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      choose();
      // Returning true keeps the key from the grid and from the dialog's default button.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}
