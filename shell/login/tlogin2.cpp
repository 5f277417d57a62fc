/*
 * Checks one operator's password and, in a normal login, makes that operator the current one.
 * FormShow() loads the operators into ADOQuery1, and BitBtn1Click() compares the typed password's
 * digest with the chosen row. With set_admin_check() the page reads only the row with id 1 from
 * the given connection and leaves the shared operator state alone. In both modes success sets
 * login_step to "1"; the caller sets it to "0" beforehand to tell success from cancelling.
 */
#include "shell/login/tlogin2.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/commit.h"
#include "platform/ui/dateedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/password.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "shell/guard.h"

Tlogin2::Tlogin2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tlogin2"));
  setWindowTitle(QStringLiteral("登录向导"));
  setFixedSize(401, 299);

  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("name"), QStringLiteral("操作员"), false}});
  dxDBGrid1->horizontalHeader()->hide();
  dxEdit1 = new QLineEdit(this);
  dxEdit1->setObjectName(QStringLiteral("dxEdit1"));
  shell::make_password_field(dxEdit1);
  DBDateTimeEditEh1 = new ui::DateEdit(this);
  DBDateTimeEditEh1->setObjectName(QStringLiteral("DBDateTimeEditEh1"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("进入系统"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("请在下面列表中用光标选择要登录本系统"), this));
  layout->addWidget(new QLabel(QStringLiteral("的操作员名称。 管理员默认密码为空。"), this));
  layout->addWidget(new QLabel(QStringLiteral("选择操作员："), this));
  layout->addWidget(dxDBGrid1, 1);
  auto* pwd = new QHBoxLayout;
  pwd->addWidget(new QLabel(QStringLiteral("输入密码："), this));
  pwd->addWidget(dxEdit1);
  layout->addLayout(pwd);
  auto* date = new QHBoxLayout;
  date->addWidget(new QLabel(QStringLiteral("操作日期："), this));
  date->addWidget(DBDateTimeEditEh1);
  layout->addLayout(date);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &Tlogin2::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tlogin2::BitBtn2Click);
  connect(dxDBGrid1, &QTableView::doubleClicked, this, [this] { BitBtn1Click(); });
}

// Call it before the page is shown, because FormShow() picks its query by this pointer. The
// connection is not owned and must outlive the page.
void Tlogin2::set_admin_check(db::Connection* c) { adminCheck_ = c; }

void Tlogin2::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A window-system show, such as restoring the window, must not clear the typed password or reset
  // the date.
  if (!e->spontaneous()) FormShow();
}

void Tlogin2::FormShow() {
  try {
    if (adminCheck_)
      ADOQuery1.load(*adminCheck_, QStringLiteral("select * from czyxx where id=? order by id"), {1});
    else
      ADOQuery1.load(account_db(), QStringLiteral("select * from czyxx order by id"));
  } catch (const db::DbError& e) {
    // With the list emptied, current_row() returns -1 and the login button does nothing.
    ADOQuery1.clear();
    show_info(shell::with_cause(QStringLiteral("数据库连接失败!"), e));
  }
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->selectRow(0);
  dxEdit1->clear();
  DBDateTimeEditEh1->setDate(QDate::currentDate());
}

// Falls back to the first row when no valid one is current: with three rows, a current row 1 gives
// 1 and no current row gives 0. An empty list gives -1, which callers must test before reading a
// row.
int Tlogin2::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void Tlogin2::BitBtn1Click() {
  // The date as the box shows it: one typed in part, or out of the range,
  // is answered by the box and nobody logs in.
  if (!ui::commit_screen(this)) return;
  if (DBDateTimeEditEh1->isUnfinished()) {
    DBDateTimeEditEh1->take_typed();
    return;
  }
  const int row = current_row();
  if (row < 0) return;
  const QDate date = DBDateTimeEditEh1->date();
  if (!date.isValid()) {
    show_info(QStringLiteral("请输入操作日期。   "));
    return;
  }
  // Spaces around the stored digest and its letter case do not count, while the typed password is
  // digested exactly as entered, spaces included.
  const QString stored = ADOQuery1.text(row, QStringLiteral("mm")).trimmed();
  if (password_digest(dxEdit1->text()).compare(stored, Qt::CaseInsensitive) != 0) {
    show_info(QStringLiteral("密码错误!"));
    return;
  }
  // Confirming a deletion skips this block, so the name, date, id and rights of whoever is logged
  // in stay as they were.
  if (!adminCheck_) {
    czy_name = ADOQuery1.text(row, QStringLiteral("name"));
    login_date = QDateTime(date, QTime(0, 0));
    czy_id = int(db::to_int64(ADOQuery1.value(row, QStringLiteral("id"))));
    // Only the value 1 grants printing; 0 or 2 does not.
    print_right = db::to_int64(ADOQuery1.value(row, QStringLiteral("bz33"))) == 1;
    shell::apply_rights(shell::rights_from_row(
        [this, row](const QString& col) { return ADOQuery1.value(row, col); }));
  }
  login_step = QStringLiteral("1");
  // accept() ends in done(), which empties ADOQuery1, so everything needed from the row has to be
  // read before this point.
  accept();
}

void Tlogin2::BitBtn2Click() { reject(); }

// Accepting, cancelling and closing the window all end here, so the loaded operator rows, stored
// digests included, are dropped each time.
void Tlogin2::done(int r) {
  QDialog::done(r);
  ADOQuery1.clear();
}
