/*
 * Keeps the operators in an in-memory dataset and writes changes to table czyxx in one transaction
 * under a table lock. Adding and editing set the shared open_mode and hand the row to a modal
 * Tczyxx1, which calls back into save_list or cancel_changes. Deleting and removing a password
 * change the row here and then save, or cancel if the save fails, so no change outlives the action
 * that made it. The row with id 1 is refused before any of the edit, delete and password actions
 * touches it.
 */
#include "shell/operators/tczyxx.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/operators/tczyxx1.h"
#include "shell/password.h"
#include "shell/prompter.h"
#include "shell/shared_state.h"
#include "shell/guard.h"

namespace {
const QString kSaveFailed = QStringLiteral("保存出错！   ");
const QString kConfirmCaption = QStringLiteral("确认信息");
}  // namespace

Tczyxx::Tczyxx(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tczyxx"));
  setWindowTitle(QStringLiteral("选择操作员"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  resize(360, 360);

  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("name"), QStringLiteral("操作员姓名"), false}});
  auto* buttons = new QVBoxLayout;
  int n = 0;
  for (QPushButton** b : {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5}) {
    static const char* const captions[] = {"增加", "修改", "删除", "取消密码", "返回"};
    *b = shell::make_button(this, QStringLiteral("BitBtn%1").arg(n + 1), QString::fromUtf8(captions[n]));
    buttons->addWidget(*b);
    ++n;
  }
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &Tczyxx::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tczyxx::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &Tczyxx::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Tczyxx::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, &Tczyxx::BitBtn5Click);
  // A double click on a row acts like 修改, with the same refusal for the administrator.
  connect(dxDBGrid1, &QTableView::doubleClicked, this, [this] { BitBtn2Click(); });
}

void Tczyxx::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example when the window is restored.
  // Reloading then would throw away the cursor and any row still being edited.
  if (!e->spontaneous()) FormShow();
}

void Tczyxx::FormShow() {
  try {
    ADOQuery1.load(account_db(), QStringLiteral("select * from czyxx order by id"));
  } catch (const db::DbError&) {
    // An unreadable table leaves an empty list. current_row then gives -1, and edit, delete and
    // password removal do nothing.
    ADOQuery1.clear();
  }
  ADOQuery1.setUpdateTable(QStringLiteral("czyxx"), {QStringLiteral("id")});
  if (ADOQuery1.rowCount() > 0) select_row(0);
}

// Falls back to the first row when the view has no valid current index, so -1 means exactly that
// the list is empty. Callers test for it before they touch the dataset.
int Tczyxx::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void Tczyxx::select_row(int row) { dxDBGrid1->selectRow(row); }

bool Tczyxx::isAdministrator(int row) const {
  return db::to_int64(ADOQuery1.value(row, QStringLiteral("id"))) == 1;
}

bool Tczyxx::save_list() {
  db::Connection& c = account_db();
  // Read before the updates are accepted, because the list may be shorter afterwards. With row 4
  // held and four rows left, qMin gives 3, the last row.
  const int row = current_row();
  try {
    db::Transaction t(c);
    c.lockTable(QStringLiteral("czyxx"));
    // A new operator takes the next id under the lock, so two workstations
    // adding at once do not meet on one id.
    for (int r = 0; r < ADOQuery1.rowCount(); ++r) {
      if (ADOQuery1.state(r) != db::RowState::Inserted) continue;
      const qint64 next =
          db::to_int64(c.scalar(QStringLiteral("select max(id) as aa from  czyxx "))) + 1;
      ADOQuery1.setValue(r, QStringLiteral("id"), next);
    }
    ADOQuery1.applyUpdates(c);
    t.commit();
  } catch (const db::DbError& e) {
    show_info(shell::with_cause(kSaveFailed, e));
    return false;
  }
  // The rows are marked as stored only after the commit. If anything above throws, they keep their
  // pending state, so the caller can try again or call cancel_changes.
  ADOQuery1.acceptUpdates();
  // The cursor stays where it was.
  if (row >= 0 && ADOQuery1.rowCount() > 0) select_row(qMin(row, ADOQuery1.rowCount() - 1));
  return true;
}

void Tczyxx::cancel_changes() {
  const int row = current_row();
  ADOQuery1.cancelUpdates();
  if (row >= 0 && ADOQuery1.rowCount() > 0) select_row(qMin(row, ADOQuery1.rowCount() - 1));
}

// set_row must come before exec, because the edit window fills its fields from the list when it is
// shown. exec returns only after that window has saved or dropped the changes.
void Tczyxx::showEdit(int row) {
  Tczyxx1 edit(this);
  edit.set_row(this, row);
  edit.exec();
}

void Tczyxx::BitBtn1Click() {
  if (ADOQuery1.rowCount() >= 10000001) {
    show_info(QStringLiteral("项目最多10000000个。  "));
    return;
  }
  // This id is provisional. save_list takes a new one under the table lock, so the 1 that remains
  // after a failed query is not what gets stored.
  qint64 id = 1;
  try {
    id = db::to_int64(account_db().scalar(QStringLiteral("select max(id) as aa from  czyxx "))) + 1;
  } catch (const db::DbError&) {
  }
  const int row = ADOQuery1.appendRow();
  ADOQuery1.setValue(row, QStringLiteral("id"), id);
  ADOQuery1.setValue(row, QStringLiteral("name"), QString());
  // A new operator starts without rights. The loop covers bz31 and bz32 too, which the edit window
  // has no box for and would otherwise leave unset.
  for (int k = 1; k <= 33; ++k) ADOQuery1.setValue(row, QStringLiteral("bz%1").arg(k), 0);
  select_row(row);
  // Tczyxx1 reads open_mode when it is shown, so it has to be set before showEdit.
  open_mode = 1;
  showEdit(row);
}

void Tczyxx::BitBtn2Click() {
  const int row = current_row();
  if (row < 0) return;
  if (isAdministrator(row)) {
    show_info(QStringLiteral("管理员不能修改。   "));
    return;
  }
  open_mode = 2;
  showEdit(row);
}

void Tczyxx::BitBtn3Click() {
  const int row = current_row();
  if (row < 0) return;
  if (isAdministrator(row)) {
    show_info(QStringLiteral("管理员不能删除。   "));
    return;
  }
  if (!shell::prompter().question(shell::BoxIcon::Warning, kConfirmCaption,
                                  QStringLiteral("确实要删除吗?"), true))
    return;
  ADOQuery1.deleteRow(row);
  // The row is already marked deleted in the list. If the save fails, cancelling brings it back,
  // so the list agrees with the table again.
  if (!save_list()) cancel_changes();
}

void Tczyxx::BitBtn4Click() {
  const int row = current_row();
  if (row < 0) return;
  if (isAdministrator(row)) {
    show_info(QStringLiteral("管理员密码不能取消。   "));
    return;
  }
  if (!shell::prompter().question(shell::BoxIcon::Warning, kConfirmCaption,
                                  QStringLiteral("确实要取消吗?"), true))
    return;
  // Removing a password stores the digest of the empty text and not an empty column, so that the
  // digest of an empty entry matches it.
  ADOQuery1.setValue(row, QStringLiteral("mm"), password_digest(QString()));
  if (!save_list()) cancel_changes();
}

void Tczyxx::BitBtn5Click() { reject(); }
