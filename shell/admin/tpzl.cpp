/*
 * Shows and switches the columns of one layout kind, and applies such a layout to other grids.
 * FormShow loads the `lpz` rows of the kind in para1 into ADOQuery1, which the list displays; a
 * click or Enter leads to switch_row, which changes those rows in memory and writes them in one
 * transaction. The free show_init reads the same table with its own query and shares no state with
 * the window, so a grid already on screen changes only when show_init is called for it.
 */
#include "shell/admin/tpzl.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

Tpzl::Tpzl(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tpzl"));
  setWindowTitle(QStringLiteral("单据列显示设置"));
  resize(360, 460);
  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("hh"), QStringLiteral("行号"), false},
                                      {QStringLiteral("zdm"), QStringLiteral("列名称"), false},
                                      {QStringLiteral("xsbz"), QStringLiteral("是否显示"), false}});
  dxDBGrid1->setCheckField(QStringLiteral("xsbz"));
  // The filter lets Enter on the current row do the same as a click.
  dxDBGrid1->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dxDBGrid1);
  // A click anywhere on a row switches it; the check box of the row is part
  // of the row, so its own toggle signal is not used as well.
  connect(dxDBGrid1, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { switch_row(i.row()); });
}

void Tpzl::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tpzl::FormShow() {
  try {
    ADOQuery1.load(account_db(),
                   QStringLiteral("select  * from lpz where djlx=? order by hh"),
                   {para1.trimmed().toInt()});
  } catch (const db::DbError& e) {
    // With the list emptied, current_row gives -1 and switch_row refuses each row number, so
    // nothing can be written after a failed load.
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  ADOQuery1.setUpdateTable(QStringLiteral("lpz"), {QStringLiteral("id")});
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->selectRow(0);
  dxDBGrid1->setFocus();
}

int Tpzl::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  return i.isValid() && i.row() < ADOQuery1.rowCount() ? i.row() : -1;
}

bool Tpzl::switch_row(int row) {
  if (row < 0 || row >= ADOQuery1.rowCount()) return false;
  if (db::to_flag(ADOQuery1.value(row, QStringLiteral("xtbz")))) return false;
  const qint64 group = db::to_int64(ADOQuery1.value(row, QStringLiteral("zh")));
  // Each row is inverted from its own value, not set to match the clicked one: a group holding 1,
  // 1, 0 becomes 0, 0, 1. Columns of one group can thus be alternatives as well as companions.
  for (int r = 0; r < ADOQuery1.rowCount(); ++r) {
    if (db::to_int64(ADOQuery1.value(r, QStringLiteral("zh"))) != group) continue;
    const bool shown = db::to_flag(ADOQuery1.value(r, QStringLiteral("xsbz")));
    ADOQuery1.setValue(r, QStringLiteral("xsbz"), shown ? 0 : 1);
  }
  try {
    db::Transaction t(account_db());
    ADOQuery1.applyUpdates(account_db());
    t.commit();
  } catch (const db::DbError& e) {
    // Puts the old flags back, so the list again agrees with the table.
    ADOQuery1.cancelUpdates();
    show_message(e.message(), true);
    return false;
  }
  ADOQuery1.acceptUpdates();
  dxDBGrid1->selectRow(row);
  return true;
}

bool Tpzl::eventFilter(QObject* o, QEvent* e) {
  if (o == dxDBGrid1 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      switch_row(current_row());
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void Tpzl::done(int r) {
  ADOQuery1.clear();
  QDialog::done(r);
}

namespace shell {

void show_init(ui::Grid* grid, int kind, const QStringList& keep, int skip_group) {
  QString sql = QStringLiteral("select zdlm, xsbz from lpz where djlx=? and xtbz=0");
  QVariantList values{kind};
  if (skip_group != 0) {
    sql += QStringLiteral(" and zh<>?");
    values << skip_group;
  }
  sql += QStringLiteral(" order by hh");
  db::Query q = account_db().run(sql, values);
  // A field named in `keep` is matched without regard to case.
  while (q.next()) {
    const QString field = q.value(0).toString().trimmed();
    if (keep.contains(field, Qt::CaseInsensitive)) continue;
    grid->setFieldVisible(field, db::to_flag(q.value(1)));
  }
}

void edit_layout(int kind) {
  // Set before the window opens, because FormShow takes the kind from para1 when it is shown.
  para1 = QString::number(kind);
  window<Tpzl>()->exec();
}

}  // namespace shell
