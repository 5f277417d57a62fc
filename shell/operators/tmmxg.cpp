/*
 * Changes the password of the operator whose id is in the shared czy_id. FormShow fetches the
 * stored digest each time the window is shown, and 确定 compares the typed old password with it
 * before updating the row directly, without the operator list. A failed check or update leaves the
 * window open with the entries as typed.
 */
#include "shell/operators/tmmxg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/password.h"
#include "shell/shared_state.h"
#include "shell/guard.h"

Tmmxg::Tmmxg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tmmxg"));
  setWindowTitle(QStringLiteral("密码修改"));

  auto* grid = new QGridLayout;
  int n = 0;
  for (QLineEdit** e : {&dxEdit1, &dxEdit2, &dxEdit3}) {
    static const char* const captions[] = {"原密码：", "新密码：", "新密码确认："};
    *e = new QLineEdit(this);
    (*e)->setObjectName(QStringLiteral("dxEdit%1").arg(n + 1));
    shell::make_password_field(*e);
    grid->addWidget(new QLabel(QString::fromUtf8(captions[n]), this), n, 0);
    grid->addWidget(*e, n, 1);
    ++n;
  }
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &Tmmxg::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tmmxg::BitBtn2Click);
}

void Tmmxg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show by the program reloads; a restore by the window system keeps what has been typed.
  if (!e->spontaneous()) FormShow();
}

void Tmmxg::FormShow() {
  stored_.clear();
  try {
    // Surrounding blanks are stripped so that the comparison sees the digest's digits alone.
    stored_ = account_db()
                  .scalar(QStringLiteral("select mm from czyxx  where id=?"), {czy_id})
                  .toString()
                  .trimmed();
  } catch (const db::DbError&) {
  }
  dxEdit1->clear();
  dxEdit2->clear();
  dxEdit3->clear();
  dxEdit1->setFocus();
}

void Tmmxg::BitBtn1Click() {
  // Digests are compared, since the stored password cannot be read back. Case is ignored because
  // password_digest writes lower-case hexadecimal, while a stored digest may be in capitals.
  if (password_digest(dxEdit1->text()).compare(stored_, Qt::CaseInsensitive) != 0) {
    show_info(QStringLiteral("原密码不对！   "));
    return;
  }
  if (dxEdit2->text() != dxEdit3->text()) {
    show_info(QStringLiteral("请重新输入新密码！   "));
    return;
  }
  // The new password may be empty: it is encodable, and its digest stands for no password.
  if (!password_encodable(dxEdit2->text())) {
    show_info(password_not_encodable_message());
    dxEdit2->setFocus();
    return;
  }
  try {
    account_db().exec(QStringLiteral("update czyxx set mm=? where id=?"),
                      {password_digest(dxEdit2->text()), czy_id});
  } catch (const db::DbError& e) {
    show_info(shell::with_cause(QStringLiteral("保存出错！   "), e));
    return;
  }
  // An operator without a password who presses 确定 on three empty fields passes the checks and
  // stores the same digest again. Nothing has changed for him, so the window closes without a
  // message.
  if (!dxEdit1->text().isEmpty() || !dxEdit2->text().isEmpty() || !dxEdit3->text().isEmpty())
    show_info(QStringLiteral("修改成功！     "));
  accept();
}

void Tmmxg::BitBtn2Click() { reject(); }
