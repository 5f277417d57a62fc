/*
 * Edits short lists of names in a grid, one database table per dialog. FormShow loads the table
 * into ADOQuery1, which the grid's model works on directly, so adding, typing and deleting touch
 * only the dataset. save_and_close then replaces the whole table with the grid's rows and closes;
 * hiding the window clears the dataset, so the writing has to come first. The classes at the end
 * supply just a table, a caption and an object name.
 */
#include "masterdata/units/units.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/datasetmodel.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"

namespace masterdata {

// The table name is kept as a pointer and placed straight into the SQL text, so pass a string
// literal.
NameListBase::NameListBase(const char* table, const char* caption, QWidget* parent)
    : QDialog(parent), table_(table) {
  setWindowTitle(QString::fromUtf8(caption));
  resize(320, 400);
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  auto* model = new db::DatasetModel(&ADOQuery1, dxDBGrid1);
  model->setColumns({{QStringLiteral("mc"), QStringLiteral("单位名称"), true}});
  dxDBGrid1->setModel(model);
  dxDBGrid1->verticalHeader()->hide();
  dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // With all triggers on, merely moving to a cell opens its editor.
  dxDBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("增加"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("删除"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &NameListBase::add_row);
  connect(BitBtn2, &QPushButton::clicked, this, &NameListBase::delete_row);
  connect(BitBtn3, &QPushButton::clicked, this, &NameListBase::save_and_close);
}

void NameListBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Skips shows sent by the window system, where a reload would discard unsaved names.
  if (!e->spontaneous()) FormShow();
}

void NameListBase::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  // Whatever was not written through 返回 is dropped.
  if (!e->spontaneous()) ADOQuery1.clear();
}

void NameListBase::FormShow() {
  try {
    // Ordering by bm brings back the order in which the rows were last saved.
    ADOQuery1.load(account_db(), QStringLiteral("select  * from %1 order by bm").arg(QLatin1String(table_)));
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->setCurrentIndex(dxDBGrid1->model()->index(0, 0));
}

void NameListBase::add_row() {
  const int row = ADOQuery1.appendRow();
  // Making the new row's cell current lets the user type its name at once.
  dxDBGrid1->setCurrentIndex(dxDBGrid1->model()->index(row, 0));
  dxDBGrid1->setFocus();
}

void NameListBase::delete_row() {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (ADOQuery1.rowCount() == 0) return;
  // Without a current cell the first row is deleted.
  const int row = i.isValid() ? i.row() : 0;
  ADOQuery1.deleteRow(row);
  if (ADOQuery1.rowCount() > 0)
    dxDBGrid1->setCurrentIndex(dxDBGrid1->model()->index(qMin(row, ADOQuery1.rowCount() - 1), 0));
  dxDBGrid1->setFocus();
}

bool NameListBase::save_and_close() {
  // A name still being typed belongs to the list: leaving its editor commits it.
  dxDBGrid1->setFocus();
  db::Connection& c = account_db();
  try {
    // The table has no key of its own: the positions are the rows, so the
    // list is written whole, in the grid's order.
    db::Transaction t(c);
    c.exec(QStringLiteral("delete from %1").arg(QLatin1String(table_)));
    int bm = 0;
    for (int r = 0; r < ADOQuery1.rowCount(); ++r) {
      const QVariant mc = ADOQuery1.value(r, QStringLiteral("mc"));
      // A row added and left empty is not stored.
      if (ADOQuery1.state(r) == db::RowState::Inserted && mc.toString().isEmpty()) continue;
      // bm advances only for rows that are stored, so skipped ones leave no gap: "A", an empty new
      // row and "B" are saved as 1 and 2. A stored row whose name was cleared is still written.
      c.exec(QStringLiteral("insert into %1 (bm, mc) values (?, ?)").arg(QLatin1String(table_)), {++bm, mc});
    }
    t.commit();
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  accept();
  return true;
}

// QDialog would treat Esc as reject and lose the changes, so the key is caught before it gets
// there.
void NameListBase::keyPressEvent(QKeyEvent* e) {
  // Esc is 返回; only the close box leaves without writing.
  if (e->key() == Qt::Key_Escape) {
    save_and_close();
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace masterdata

Tjbdw::Tjbdw(QWidget* parent) : NameListBase("jbdwbm", "基本单位编辑", parent) {
  setObjectName(QStringLiteral("Tjbdw"));
}
Tjbfzdw::Tjbfzdw(QWidget* parent) : NameListBase("JBFZDW", "辅助单位编辑", parent) {
  setObjectName(QStringLiteral("Tjbfzdw"));
}
Tjbkuwei::Tjbkuwei(QWidget* parent) : NameListBase("jbkuwei", "商品库位编辑", parent) {
  setObjectName(QStringLiteral("Tjbkuwei"));
}
