#include "shell/login/tlogin.h"

#include <QGridLayout>
#include <QShowEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/server_settings.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace {
QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }
}  // namespace

Tlogin::Tlogin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tlogin"));
  setWindowTitle(QStringLiteral("登录向导"));
  setFixedSize(401, 299);

  dxEdit1 = new QLineEdit(this);
  dxEdit1->setObjectName(QStringLiteral("dxEdit1"));
  dxEdit2 = new QLineEdit(this);
  dxEdit2->setObjectName(QStringLiteral("dxEdit2"));
  dxEdit3 = new QLineEdit(this);
  dxEdit3->setObjectName(QStringLiteral("dxEdit3"));
  dxEdit3->setEchoMode(QLineEdit::Password);
  RadioButton1 = new QRadioButton(QStringLiteral("使用 WINDOWS NT 集成安全设置模式"), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("使用指定的用户名和密码模式"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("下一步>"), true);
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("取消"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label(QStringLiteral("请输入服务器(SQL Server)的机器名称或IP地址，"), this));
  layout->addWidget(label(QStringLiteral("系统将登陆到您所指定的机器。在登录之前，"), this));
  layout->addWidget(label(QStringLiteral("请确认网络已经正确连接。"), this));
  layout->addWidget(label(QStringLiteral("选择服务器："), this));
  auto* grid = new QGridLayout;
  grid->addWidget(label(QStringLiteral("1.输入服务器名称或IP："), this), 0, 0);
  grid->addWidget(dxEdit1, 0, 1);
  grid->addWidget(label(QStringLiteral("2.选择登陆服务器的模式："), this), 1, 0, 1, 2);
  grid->addWidget(RadioButton1, 2, 0, 1, 2);
  grid->addWidget(RadioButton2, 3, 0, 1, 2);
  grid->addWidget(label(QStringLiteral("用户名："), this), 4, 0);
  grid->addWidget(dxEdit2, 4, 1);
  grid->addWidget(label(QStringLiteral("密  码："), this), 5, 0);
  grid->addWidget(dxEdit3, 5, 1);
  layout->addLayout(grid);
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, &Tlogin::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Tlogin::Button2Click);
}

void Tlogin::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tlogin::getcomname() { dxEdit1->setText(shell::computer_name()); }

void Tlogin::FormShow() {
  const shell::ServerSettings s = shell::read_server_settings();
  dxEdit1->setText(s.name);
  if (dxEdit1->text() == QLatin1String("#local#")) getcomname();
  dxEdit2->setText(s.user);
  dxEdit3->setText(s.password);
  if (s.windowsMode) RadioButton1->setChecked(true);
  else RadioButton2->setChecked(true);
}

void Tlogin::Button1Click() {
  const shell::ServerSettings s = shell::read_server_settings();  // Provider, read each time
  const bool windowsMode = RadioButton1->isChecked();
  db::Connection& master = master_db();
  master.close();
  db::ConnectParams p;
  const bool known = shell::master_connect_params(s.provider, dxEdit1->text(), dxEdit2->text(),
                                                  dxEdit3->text(), windowsMode, &p);
  if (known) conn_base = shell::describe_connection(p);
  if (!known || !master.open(p)) {
    show_info(QStringLiteral("数据库连接失败！    "));
    return;
  }
  shell::write_server_settings(dxEdit1->text(), dxEdit2->text(), windowsMode);
  login_step = QStringLiteral("1");
  accept();
}

void Tlogin::Button2Click() { reject(); }
