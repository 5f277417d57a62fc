/*
 * Two modal helpers for the statistics, with opposite ways of giving a result. The goods picker
 * edits a dataset it loads on showing and empties on closing, and both toggle() and clear_all()
 * send their changes to the database through write(). The filter window touches no database: it
 * leaves a condition set and a flag in its base class for the caller to read after it closes.
 */
#include "shell/stat_pickers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

Txzsp::Txzsp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Txzsp"));
  setWindowTitle(QStringLiteral("统计商品选择"));
  resize(560, 460);
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("spbm"), QStringLiteral("商品编码"), false},
                                      {QStringLiteral("spmc"), QStringLiteral("商品名称"), false},
                                      {QStringLiteral("spgg"), QStringLiteral("商品规格"), false},
                                      {QStringLiteral("tjbz"), QStringLiteral("是否显示"), false}});
  dxDBGrid1->setCheckField(QStringLiteral("tjbz"));
  // The grid holds the focus, so Enter reaches it first; eventFilter() turns the key into a toggle
  // before the grid or the dialog acts on it.
  dxDBGrid1->installEventFilter(this);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("返回"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("显示"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("全部取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  buttons->addWidget(BitBtn1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { toggle(current_row()); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { clear_all(); });
  // A click anywhere on a row flips it; its check box is part of the row.
  connect(dxDBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { toggle(i.row()); });
}

void Txzsp::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance when a minimized window is
  // restored. Loading again then would lose the current row and any tick whose write failed.
  if (!e->spontaneous()) FormShow();
}

void Txzsp::FormShow() {
  try {
    ADOQuery1.load(account_db(), QStringLiteral("select  spbm,spmc,spgg,tjbz from spbm where zz=0 order by spbm"));
  } catch (const db::DbError& e) {
    // With the dataset emptied, current_row() gives -1 and toggle() refuses to act.
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  ADOQuery1.setUpdateTable(QStringLiteral("spbm"), {QStringLiteral("spbm")});
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->selectRow(0);
  dxDBGrid1->setFocus();
}

int Txzsp::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  return i.isValid() && i.row() < ADOQuery1.rowCount() ? i.row() : -1;
}

bool Txzsp::write() {
  // No change counts as success and opens no transaction, so clear_all() on an empty list returns
  // true.
  if (!ADOQuery1.hasChanges()) return true;
  try {
    db::Transaction t(account_db());
    ADOQuery1.applyUpdates(account_db());
    t.commit();
  } catch (const db::DbError& e) {
    // The rows stay as edited; the next write tries them again.
    show_message(e.message(), true);
    return false;
  }
  // Only after the commit: accepted earlier, the rows would no longer count as changed, and a
  // failed commit would leave the next write nothing to send.
  ADOQuery1.acceptUpdates();
  return true;
}

bool Txzsp::toggle(int row) {
  if (row < 0 || row >= ADOQuery1.rowCount()) return false;
  // An empty tick counts as off.
  const bool shown = db::to_flag(ADOQuery1.value(row, QStringLiteral("tjbz")));
  ADOQuery1.setValue(row, QStringLiteral("tjbz"), shown ? 0 : 1);
  const bool ok = write();
  dxDBGrid1->selectRow(row);
  return ok;
}

bool Txzsp::clear_all() {
  // The loop changes the rows in memory only; one write() then sends them in a single transaction
  // instead of one per row.
  for (int r = 0; r < ADOQuery1.rowCount(); ++r) ADOQuery1.setValue(r, QStringLiteral("tjbz"), 0);
  return write();
}

bool Txzsp::eventFilter(QObject* o, QEvent* e) {
  if (o == dxDBGrid1 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      toggle(current_row());
      // Returning true swallows the key, so the dialog does not also press a default button with
      // it.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// accept(), reject() and the window's close button all end here, so the rows are dropped whichever
// way the dialog closes, along with edits a failed write left behind.
void Txzsp::done(int r) {
  ADOQuery1.clear();
  QDialog::done(r);
}

Tbmcxtj::Tbmcxtj(QWidget* parent) : ConditionsWindow(parent) {
  setObjectName(QStringLiteral("Tbmcxtj"));
  setWindowTitle(QStringLiteral("过滤条件"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaxLength(20);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setMaxLength(60);
  for (QLineEdit* e : {Edit1, Edit2}) e->installEventFilter(this);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("编码："), Edit1);
  form->addRow(QStringLiteral("名称："), Edit2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setMinimumWidth(300);
  connect(BitBtn1, &QPushButton::clicked, this, &Tbmcxtj::okClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tbmcxtj::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tbmcxtj::FormShow() {
  Edit1->clear();
  Edit2->clear();
  // Cancelling sets nothing, so without this reset the caller would still see the 1 of an earlier
  // confirmation.
  result_flag = 0;
  Edit1->setFocus();
}

bool Tbmcxtj::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && (o == Edit1 || o == Edit2)) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter walks from the code to the name and on to 确定 rather than confirming from a
      // half-filled form.
      if (o == Edit1) Edit2->setFocus();
      else BitBtn1->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void Tbmcxtj::okClick() {
  shell::ConditionSet set;
  // Surrounding blanks are cut, so " 01 " is looked for as "01". Both fields are added even when
  // empty; how an empty text matches is left to ConditionSet.
  set.add(QStringLiteral("bm"), shell::Match::Contains, Edit1->text().trimmed())
      .add(QStringLiteral("mc"), shell::Match::Contains, Edit2->text().trimmed());
  result_conditions = set;
  // No filter text: the grid renders the set over its own columns.
  result1.clear();
  result2.clear();
  // Flag and conditions must be in place before accept(), which closes the dialog and lets the
  // caller go on.
  result_flag = 1;
  accept();
}
