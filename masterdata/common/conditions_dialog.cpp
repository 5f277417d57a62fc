/*
 * Builds a dialog of captioned text boxes from a list and turns their texts into a condition set.
 * The outcome travels through shared state: the flag is 0 when the window shows, okClick stores
 * the set and raises it to 1, and run_conditions reads it once the dialog has closed. Entry i of
 * boxes_ describes entry i of edits_.
 */
#include "masterdata/common/conditions_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace masterdata {

QueryConditionsBase::QueryConditionsBase(const QVector<ConditionBox>& boxes, QWidget* parent)
    : ConditionsWindow(parent), boxes_(boxes) {
  setWindowTitle(QStringLiteral("查询条件"));
  auto* grid = grid_ = new QGridLayout;
  for (int i = 0; i < boxes.size(); ++i) {
    // The default row is the box's index, not the row after the previous box: rows -1, 5, -1 give
    // 0, 5, 2.
    const int row = boxes[i].row >= 0 ? boxes[i].row : i;
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(boxes[i].objectName));
    shell::limit_gbk_bytes(e, boxes[i].bytes);
    e->installEventFilter(this);
    grid->addWidget(new QLabel(QString::fromUtf8(boxes[i].caption), this), row, 0);
    grid->addWidget(e, row, 1);
    edits_ << e;
  }
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(320, 60 + 32 * static_cast<int>(boxes.size()));
  connect(BitBtn1, &QPushButton::clicked, this, &QueryConditionsBase::okClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void QueryConditionsBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Restoring a minimised window must not clear the boxes or the flag.
  if (!e->spontaneous()) FormShow();
}

void QueryConditionsBase::FormShow() {
  result_flag = 0;
  for (int i = 0; i < boxes_.size(); ++i)
    if (!boxes_[i].kept) edits_[i]->clear();
  // A window of its own fields only focuses them in shown().
  if (!edits_.isEmpty()) edits_.first()->setFocus();
  shown();
}

bool QueryConditionsBase::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // The cast pointer is only compared, so an object that is none of the boxes yields -1 and
    // falls through to QDialog.
    const int i = edits_.indexOf(static_cast<QLineEdit*>(o));
    if (i >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      // enter_next has the first say. With inEnterOrder true, false, true, Enter in box 0 goes to
      // box 2, in box 2 to 确定, and in box 1 confirms at once. Returning true keeps the key from
      // also reaching the dialog's own handling of Enter.
      if (QWidget* w = enter_next(i)) {
        w->setFocus();
        return true;
      }
      if (!boxes_[i].inEnterOrder) {
        okClick();
        return true;
      }
      int next = i + 1;
      while (next < boxes_.size() && !boxes_[next].inEnterOrder) ++next;
      if (next < boxes_.size()) edits_[next]->setFocus();
      else BitBtn1->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void QueryConditionsBase::okClick() {
  shell::ConditionSet set;
  for (int i = 0; i < boxes_.size(); ++i)
    set.add(QString::fromLatin1(boxes_[i].field), shell::Match::Contains, edits_[i]->text().trimmed());
  add_conditions(set);
  // Set and flag must be in place before accept, because run_conditions reads the flag as soon as
  // exec returns.
  result_conditions = set;
  result_flag = 1;
  accept();
}

bool run_conditions(QDialog* conditions) {
  // Cleared first so that an earlier 确定 can't make a cancelled dialog look confirmed.
  result_flag = 0;
  conditions->exec();
  return result_flag > 0;
}

}  // namespace masterdata
