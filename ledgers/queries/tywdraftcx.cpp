#include "ledgers/queries/tywdraftcx.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ledgers/queries/draft_delete.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/login/widgets.h"
#include "shell/opener.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

Tywdraftcx1::Tywdraftcx1(QWidget* parent)
    : Tywdjcx1(QStringLiteral("Tywdraftcx1"), QStringLiteral("草稿查询条件"), 1, parent) {}

Tywdraftcx2::Tywdraftcx2(QWidget* parent) : Tywdjcx2(parent) {
  setObjectName(QStringLiteral("Tywdraftcx2"));
  setWindowTitle(QStringLiteral("草稿部分数据修改"));
}

Tywdraftcx::Tywdraftcx(QWidget* parent)
    : Tywdjcx(QStringLiteral("Tywdraftcx"), QStringLiteral("草稿查询"), QStringLiteral("Tywdraftcx1"),
              QStringLiteral("ywdjcx"), parent) {
  // Drafts are never reversed: no reversal selector.
  Label2->hide();
  ComboBox2->hide();
  Button1->setText(QStringLiteral("查看草稿"));
  disconnect(Button1, &QPushButton::clicked, this, nullptr);
  connect(Button1, &QPushButton::clicked, this, &Tywdraftcx::viewDraftClick);
  disconnect(Button2, &QPushButton::clicked, this, nullptr);
  connect(Button2, &QPushButton::clicked, this, &Tywdraftcx::editClick);
  Button7 = shell::make_button(this, QStringLiteral("Button7"), QStringLiteral("删除"));
  button_row->insertWidget(button_row->indexOf(Button2) + 1, Button7);
  connect(Button7, &QPushButton::clicked, this, &Tywdraftcx::deleteClick);
}

void Tywdraftcx::viewDraftClick() {
  if (empty()) return;
  return_value.clear();
  sel_id = db::to_int64(current_value(QStringLiteral("id")));
  const int kind = static_cast<int>(db::to_int64(current_value(QStringLiteral("djlx"))));
  from_draft = 1;
  open_document(kind, 1, sel_id);
  // The window resets it when it closes; a kind without a window never did.
  from_draft = 0;
  // Whatever happened to the draft there (finished, saved again), the list
  // shows it as it now stands.
  reload();
  dxDBGrid1->setFocus();
}

void Tywdraftcx::editClick() {
  if (!may_edit_current()) return;
  Tywdraftcx2* w = shell::window<Tywdraftcx2>();
  w->set_list(this);
  w->exec();
  dxDBGrid1->setFocus();
}

void Tywdraftcx::deleteClick() {
  if (empty()) return;
  sel_id = db::to_int64(current_value(QStringLiteral("id")));
  bool deleted = false;
  try {
    deleted = ledgers::delete_draft(sel_id);
  } catch (const db::DbError& e) {
    show_info(e.message());
    return;
  }
  // A draft posted meanwhile on another workstation stays; the list read
  // again shows it gone from the drafts.
  if (deleted) show_message(QStringLiteral("草稿删除成功"));
  reload();
  dxDBGrid1->setFocus();
}
