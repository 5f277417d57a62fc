/*
 * Shows the rows of one family's table as a tree and lets the user add, change and delete them.
 * FormShow loads the table into ADOQuery1, and refresh_tree builds the nodes from it, tagging each
 * with its row index; the actions find their row through the focused node's tag. Adding and
 * editing go through showEdit to a window that works on the same dataset, while delete_row writes
 * by itself. Since tags are plain indexes, the tree must be rebuilt whenever rows come or go.
 */
#include "masterdata/trees/tree_list.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "masterdata/trees/code_tree.h"
#include "masterdata/trees/tree_edit.h"
#include "platform/db/values.h"
#include "platform/ui/treelist.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace masterdata {

TreeListBase::TreeListBase(const TreeFamily& family, QWidget* parent) : QDialog(parent), family_(family) {
  setWindowTitle(QString::fromUtf8(family.listCaption));
  resize(640, 460);
  cxDBTreeList1 = new ui::TreeList(this);
  cxDBTreeList1->setObjectName(QStringLiteral("cxDBTreeList1"));
  cxDBTreeList1->setColumns({QString::fromUtf8(family.codeCaption), QString::fromUtf8(family.nameCaption),
                             QStringLiteral("备注")},
                            0, family.codeDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  cxDBTreeList1->setColumnWidth(0, 180);
  cxDBTreeList1->setColumnWidth(1, 220);

  auto* buttons = new QVBoxLayout;
  static const char* const captions[] = {"增加同级", "增加下级", "修 改", "删 除", "返回"};
  QPushButton** btns[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5};
  for (int i = 0; i < 5; ++i) {
    *btns[i] = shell::make_button(this, QStringLiteral("BitBtn%1").arg(i + 1), QString::fromUtf8(captions[i]));
    buttons->addWidget(*btns[i]);
  }
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(cxDBTreeList1, 1);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &TreeListBase::add_sibling);
  connect(BitBtn2, &QPushButton::clicked, this, &TreeListBase::add_child);
  connect(BitBtn3, &QPushButton::clicked, this, &TreeListBase::edit_row);
  connect(BitBtn4, &QPushButton::clicked, this, &TreeListBase::delete_row);
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
  connect(cxDBTreeList1, &ui::TreeList::activatedByKey, this, &TreeListBase::edit_row);
  connect(cxDBTreeList1, &QTreeWidget::itemDoubleClicked, this, [this] { edit_row(); });
}

void TreeListBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TreeListBase::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // The next showing reads the table afresh.
  if (!e->spontaneous()) ADOQuery1.clear();
}

void TreeListBase::FormShow() {
  try {
    ADOQuery1.load(account_db(), QStringLiteral("select * from %1%2")
                                     .arg(QLatin1String(family_.table), QLatin1String(family_.listOrder)));
  } catch (const db::DbError&) {
    // A failed load shows an empty list.
    ADOQuery1.clear();
  }
  // Counter families have an id before the row is written, so it can identify the row. Elsewhere a
  // new row has no id yet, and the code serves instead.
  const QStringList keys = {family_.counter ? QStringLiteral("id") : QString::fromLatin1(family_.codeColumn)};
  ADOQuery1.setUpdateTable(QString::fromLatin1(family_.table), keys);
  refresh_tree(ADOQuery1.rowCount() > 0 ? 0 : -1);
  if (auto* top = cxDBTreeList1->topLevelItem(0); top && cxDBTreeList1->currentItem() == nullptr)
    cxDBTreeList1->setCurrentItem(top);
  cxDBTreeList1->setFocus();
}

void TreeListBase::refresh_tree(int row) {
  QVector<ui::TreeList::Row> rows;
  rows.reserve(ADOQuery1.rowCount());
  const QString code = QString::fromLatin1(family_.codeColumn);
  const QString name = QString::fromLatin1(family_.nameColumn);
  for (int r = 0; r < ADOQuery1.rowCount(); ++r) {
    ui::TreeList::Row t;
    const QVariant id = ADOQuery1.value(r, QStringLiteral("id"));
    // A row not written yet has no key of the database's; it has no children.
    t.key = id.isNull() ? QStringLiteral("new:%1").arg(r) : id.toString().trimmed();
    // Parent and key are compared as trimmed text, so a number and a padded string of the same id
    // still match.
    t.parent = ADOQuery1.value(r, QStringLiteral("parent")).toString().trimmed();
    t.texts = QStringList{ADOQuery1.text(r, code), ADOQuery1.text(r, name), ADOQuery1.text(r, QStringLiteral("bz"))};
    t.tag = r;
    rows << t;
  }
  cxDBTreeList1->setRows(rows);
  if (row >= 0) cxDBTreeList1->setCurrentTag(row);
}

// The range check covers a tree that still holds nodes after the dataset was cleared or shortened.
int TreeListBase::current_row() const {
  const int tag = cxDBTreeList1->currentTag();
  if (tag >= 0 && tag < ADOQuery1.rowCount()) return tag;
  return -1;
}

void TreeListBase::set_current_row(int row) { cxDBTreeList1->setCurrentTag(row); }

bool TreeListBase::current_has_children() const { return cxDBTreeList1->currentHasChildren(); }

// Indexes can shift when pending rows vanish or deleted ones return, so the focus is found again
// by code. A row not yet stored has no place to return to; its code is left empty and the search
// is skipped.
void TreeListBase::cancel_changes() {
  const int row = current_row();
  const QString code = row >= 0 && ADOQuery1.state(row) != db::RowState::Inserted
                           ? ADOQuery1.text(row, QString::fromLatin1(family_.codeColumn))
                           : QString();
  ADOQuery1.cancelUpdates();
  int back = -1;
  for (int r = 0; r < ADOQuery1.rowCount() && !code.isEmpty(); ++r)
    if (ADOQuery1.text(r, QString::fromLatin1(family_.codeColumn)) == code) back = r;
  refresh_tree(back);
}

void TreeListBase::showEdit(int mode) {
  // Must be set before exec, because showing the window makes its FormShow read it.
  open_mode = mode;
  TreeEditBase* e = edit_window();
  e->set_list(this);
  e->exec();
  refresh_tree(current_row());
}

// Needs no current row: on an empty list the edit window starts a top row.
void TreeListBase::add_sibling() { showEdit(tree::AddSibling); }

void TreeListBase::add_child() {
  const int row = current_row();
  if (row < 0) return;
  const QString code = ADOQuery1.text(row, QString::fromLatin1(family_.codeColumn)).trimmed();
  // Checked before the window opens, since opening it already appends a row and may use up a
  // counter number.
  if (!tree::can_add_child(code, family_.width())) {
    show_info(QStringLiteral("代码最多5级。"));
    return;
  }
  showEdit(tree::AddChild);
}

void TreeListBase::edit_row() {
  if (current_row() < 0) return;
  showEdit(tree::Edit);
}

void TreeListBase::delete_row() {
  const int row = current_row();
  if (row < 0) return;
  // A quick check on the tree as drawn; the database is asked again inside the transaction.
  if (current_has_children()) {
    show_info(QStringLiteral(" 不能删除汇总编码。"));
    return;
  }
  if (!ask_confirm(QStringLiteral("确认要删除？   "))) return;
  db::Connection& c = account_db();
  const QString table = QString::fromLatin1(family_.table);
  const QString codeColumn = QString::fromLatin1(family_.codeColumn);
  const QString code = ADOQuery1.text(row, codeColumn).trimmed();
  // Code and parent are read now, because the row leaves the dataset before the parent's mark is
  // updated.
  const QString parent = ADOQuery1.value(row, QStringLiteral("parent")).toString().trimmed();
  bool done = false;
  try {
    db::Transaction t(c);
    lock_uses(c, family_.kind);
    // Rows that name the code, or rows added below it meanwhile, keep it.
    if (!code_in_use(c, family_.kind, code) && !tree::rows_below(c, table, codeColumn, code)) {
      ADOQuery1.deleteRow(row);
      ADOQuery1.applyUpdates(c);
      // With the deletion already applied, finding no row under this parent means the last child
      // went, so the parent's sonnum returns to 0. Top rows have no parent to update.
      if (family_.markers && parent != QLatin1String("-1") &&
          c.scalar(QStringLiteral("select 1 from %1 where parent=? limit 1").arg(table), {parent}).isNull())
        c.exec(QStringLiteral("update %1 set sonnum=0 where id=?").arg(table), {parent});
      t.commit();
      done = true;
    }
  } catch (const db::DbError&) {
    done = false;
  }
  // A code in use and a database error end alike. The row is restored and then focused by its
  // index, as cancel_changes may have picked a neighbour's code.
  if (!done) {
    cancel_changes();
    set_current_row(row);
    show_info(kUsedCannotDelete);
    return;
  }
  ADOQuery1.acceptUpdates();
  // Focuses the row that moved up, or the new last one: deleting index 4 of 5 rows leaves 4, so 3
  // is chosen. An emptied list gives -1.
  refresh_tree(qMin(row, ADOQuery1.rowCount() - 1));
}

}  // namespace masterdata
