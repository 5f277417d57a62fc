#include "shell/login/tlogin1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/account_sets.h"
#include "shell/login/tlogin2.h"
#include "shell/login/tlogin3.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/rights.h"
#include "shell/engine/settings.h"
#include "shell/guard.h"
#include "shell/shared_state.h"

Tlogin1::Tlogin1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tlogin1"));
  setWindowTitle(QStringLiteral("登录向导"));
  setFixedSize(401, 299);

  dxDBGrid1 = shell::make_list_view(this, QStringLiteral("dxDBGrid1"), &ADOQuery1,
                                     {{QStringLiteral("code"), QStringLiteral("帐套代码"), false},
                                      {QStringLiteral("ztmc"), QStringLiteral("帐套名称"), false}});
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("创建"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("删除"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("下一步>"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));

  auto* layout = new QVBoxLayout(this);
  for (const char* line : {"成功登陆服务器。请在帐套列表中用光标选择", "您要管理的帐套，如果您没有选择，系统默认为",
                           "选择第一套。", "同时，您可以创建新的帐套或删除不再需要的帐套。"})
    layout->addWidget(new QLabel(QString::fromUtf8(line), this));
  layout->addWidget(new QLabel(QStringLiteral("选择帐套："), this));
  layout->addWidget(dxDBGrid1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, &Tlogin1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Tlogin1::Button2Click);
  connect(BitBtn1, &QPushButton::clicked, this, &Tlogin1::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tlogin1::BitBtn2Click);
  connect(dxDBGrid1, &QTableView::doubleClicked, this, [this] { BitBtn1Click(); });
}

void Tlogin1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

bool Tlogin1::zt_init() {
  if (shell::ensure_registry(master_db())) return true;
  show_info(QStringLiteral("初始化帐套出现错误。   "));
  return false;
}

void Tlogin1::FormShow() {
  bool ok = false;
  try {
    ok = master_db().tableExists(QStringLiteral("erp_ztmc"));
  } catch (const db::DbError&) {
  }
  if (!ok && !zt_init()) {
    ADOQuery1.clear();
    return;
  }
  list();
}

void Tlogin1::list() {
  try {
    ADOQuery1.load(master_db(), QStringLiteral("select * from erp_ztmc order by id"));
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  // With no choice made, the first set is the one chosen.
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->selectRow(0);
}

int Tlogin1::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void Tlogin1::BitBtn1Click() {
  const int row = current_row();
  if (row < 0) return;
  const QString code = ADOQuery1.text(row, QStringLiteral("code"));
  const QString name = ADOQuery1.text(row, QStringLiteral("ztmc"));
  if (!shell::open_account_set(account_db(), master_db(), code)) {
    show_info(QStringLiteral("数据库连接失败!"));
    return;
  }
  login_step = QStringLiteral("0");
  zt_code = code;
  {
    Tlogin2 page(this);
    page.exec();
  }
  if (login_step == QLatin1String("0")) return;  // back on this page

  // Without its settings row the set cannot be used: the choice fails, rather
  // than running on the settings of the set used before.
  bool loaded = false;
  QString failed = QStringLiteral("读取帐套的系统配置出错，不能进入该帐套。   ");
  try {
    loaded = load_settings();
  } catch (const db::DbError& e) {
    failed = shell::with_cause(failed, e);
  }
  if (!loaded) {
    login_step = QStringLiteral("0");
    show_info(failed);
    return;
  }
  zt_name = name;
  show_status_bar();
  shell::apply_set_switches();
  login_step = QStringLiteral("1");
  accept();
}

void Tlogin1::Button1Click() {
  {
    Tlogin3 page(this);
    page.exec();
  }
  // The list read again holds the new set; the user chooses it: the first
  // set stays the one chosen by default.
  list();
  // The keys come back here once the new-set page and its box are gone, with
  // 下一步 taking the next Enter.
  activateWindow();
  BitBtn1->setFocus(Qt::OtherFocusReason);
}

void Tlogin1::Button2Click() {
  const int row = current_row();
  if (row < 0) return;
  const QString code = ADOQuery1.text(row, QStringLiteral("code"));
  const int id = int(db::to_int64(ADOQuery1.value(row, QStringLiteral("id"))));
  if (code == zt_code) {
    show_info(QStringLiteral("正在打开的帐套不能在这里删除！    "));
    return;
  }
  if (!ask_confirm_no(QStringLiteral("确实要删除吗?    "))) return;

  db::Connection& master = master_db();
  {
    // The administrator of the set being deleted confirms with his password;
    // who is logged in here does not change.
    db::Connection target(QStringLiteral("Tlogin1-delete"));
    if (!shell::open_account_set(target, master, code)) {
      show_info(QStringLiteral("数据库连接失败!"));
      return;
    }
    Tlogin2 page(this);
    page.set_admin_check(&target);
    login_step = QStringLiteral("0");
    page.exec();
  }
  if (login_step == QLatin1String("0")) return;
  login_step = QStringLiteral("0");

  // No session of this program may hold the database being dropped; one of
  // another program (or workstation) makes the deletion fail whole.
  if (shell::connected_to_set(account_db(), master, code)) account_db().close();
  if (!shell::delete_account_set(master, id, code)) {
    show_info(QStringLiteral("删除出错！    "));
    return;
  }
  list();
}

void Tlogin1::BitBtn2Click() { reject(); }

void Tlogin1::done(int r) {
  QDialog::done(r);
  if (closed_) return;
  closed_ = true;
  FormClose();
}

void Tlogin1::FormClose() {
  ADOQuery1.clear();
  // Only a completed login has a set and an operator to remind.
  if (login_step == QLatin1String("1")) shell::run_startup_reminders();
}
