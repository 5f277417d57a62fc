/*
 * Lets the user pick an engine and, for a server, its address, login mode, user and password, then
 * opens the maintenance connection from them. Showing the page fills the fields from the saved
 * settings. The next button builds connection parameters, opens master_db(), and only after that
 * succeeds saves the settings, sets login_step to "1" and accepts. The engine lives as item data
 * in ComboBox1, and provider(), set_provider() and providerChanged() all work from it. A failed
 * attempt keeps the page open with the fields as typed.
 */
#include "shell/login/tlogin.h"

#include <QButtonGroup>
#include <QComboBox>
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
const QString kEmbedded = QStringLiteral("SQLite");
const QString kServer = QStringLiteral("PostgreSQL");
}  // namespace

Tlogin::Tlogin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tlogin"));
  setWindowTitle(QStringLiteral("登录向导"));
  setFixedSize(401, 299);

  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The data file must stay item 0: set_provider() falls back to that index when the settings name
  // no engine.
  ComboBox1->addItem(QStringLiteral("本机数据文件"), kEmbedded);
  ComboBox1->addItem(QStringLiteral("PostgreSQL 数据库服务器"), kServer);
  dxEdit1 = new QLineEdit(this);
  dxEdit1->setObjectName(QStringLiteral("dxEdit1"));
  dxEdit2 = new QLineEdit(this);
  dxEdit2->setObjectName(QStringLiteral("dxEdit2"));
  dxEdit3 = new QLineEdit(this);
  dxEdit3->setObjectName(QStringLiteral("dxEdit3"));
  shell::make_password_field(dxEdit3);
  RadioButton1 = new QRadioButton(QStringLiteral("使用 WINDOWS NT 集成安全设置模式"), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("使用指定的用户名和密码模式"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("下一步>"), true);
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("取消"));

  // One group, so the arrow keys move between the two modes.
  auto* modes = new QButtonGroup(this);
  modes->addButton(RadioButton1);
  modes->addButton(RadioButton2);
  Label1 = label(QString(), this);
  Label1->setObjectName(QStringLiteral("Label1"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(label(QStringLiteral("系统将登陆到您所指定的机器。在登录之前，"), this));
  layout->addWidget(label(QStringLiteral("请确认网络已经正确连接。"), this));
  layout->addWidget(label(QStringLiteral("选择服务器："), this));
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(3);
  grid->addWidget(label(QStringLiteral("数据库："), this), 0, 0);
  grid->addWidget(ComboBox1, 0, 1);
  grid->addWidget(label(QStringLiteral("1.输入服务器名称或IP："), this), 1, 0);
  grid->addWidget(dxEdit1, 1, 1);
  grid->addWidget(label(QStringLiteral("2.选择登陆服务器的模式："), this), 2, 0, 1, 2);
  grid->addWidget(RadioButton1, 3, 0, 1, 2);
  grid->addWidget(RadioButton2, 4, 0, 1, 2);
  grid->addWidget(label(QStringLiteral("用户名："), this), 5, 0);
  grid->addWidget(dxEdit2, 5, 1);
  grid->addWidget(label(QStringLiteral("密  码："), this), 6, 0);
  grid->addWidget(dxEdit3, 6, 1);
  layout->addLayout(grid);
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);

  // Tab follows the page from top to bottom: server, mode, user, password.
  QWidget::setTabOrder(ComboBox1, dxEdit1);
  QWidget::setTabOrder(dxEdit1, RadioButton1);
  QWidget::setTabOrder(RadioButton1, RadioButton2);
  QWidget::setTabOrder(RadioButton2, dxEdit2);
  QWidget::setTabOrder(dxEdit2, dxEdit3);
  QWidget::setTabOrder(dxEdit3, Button1);
  QWidget::setTabOrder(Button1, Button2);

  connect(Button1, &QPushButton::clicked, this, &Tlogin::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Tlogin::Button2Click);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Tlogin::providerChanged);
  // The combo took its first index before the signal was connected, so the starting label and
  // enabled state are set by a direct call.
  providerChanged();
}

// Returns the item data, not the caption, so captions can be reworded without changing what is
// saved or connected to.
QString Tlogin::provider() const { return ComboBox1->currentData().toString(); }

// Selects the engine by name, ignoring case and outer spaces. "postgresql" matches item 1; an
// empty name gives item 0; an unknown name such as "Other" matches nothing and is appended as item
// 2.
void Tlogin::set_provider(const QString& provider) {
  const QString p = provider.trimmed();
  int i = 0;  // nothing named: the data file
  if (!p.isEmpty()) {
    i = -1;
    // The test on i ends the search at the first match.
    for (int k = 0; k < ComboBox1->count() && i < 0; ++k)
      if (ComboBox1->itemData(k).toString().compare(p, Qt::CaseInsensitive) == 0) i = k;
    if (i < 0) {
      // Keeping the unknown name as its own entry makes provider() return it unchanged instead of
      // passing the data file off as the user's choice. A second call with the same name finds
      // this entry, so none is added twice.
      ComboBox1->addItem(p, p);
      i = ComboBox1->count() - 1;
    }
  }
  ComboBox1->setCurrentIndex(i);
  // setCurrentIndex() signals only a changed index. The direct call covers an unchanged one;
  // running twice after a change does no harm, as it only sets widget states.
  providerChanged();
}

void Tlogin::providerChanged() {
  // An unknown engine counts as a server too, so its fields stay editable. The exact comparison is
  // enough because set_provider() selects the existing item whatever the case of the name it was
  // given.
  const bool server = provider() != kEmbedded;
  for (QWidget* w : std::initializer_list<QWidget*>{dxEdit1, dxEdit2, dxEdit3, RadioButton1, RadioButton2})
    w->setEnabled(server);
  // The text names the server the page connects to.
  const bool postgres = provider().compare(kServer, Qt::CaseInsensitive) == 0;
  Label1->setText(QStringLiteral("请输入服务器(%1)的机器名称或IP地址，")
                      .arg(postgres ? QStringLiteral("数据库服务器") : QStringLiteral("SQL Server")));
}

void Tlogin::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; reloading then would overwrite what the user has typed.
  if (!e->spontaneous()) FormShow();
}

void Tlogin::getcomname() { dxEdit1->setText(shell::computer_name()); }

void Tlogin::FormShow() {
  const shell::ServerSettings s = shell::read_server_settings();
  set_provider(s.provider);
  dxEdit1->setText(s.name);
  // The placeholder is replaced by the real computer name, and from then on that name is what
  // Button1Click() connects with and saves.
  if (dxEdit1->text() == QLatin1String("#local#")) getcomname();
  dxEdit2->setText(s.user);
  dxEdit3->setText(s.password);
  if (s.windowsMode) RadioButton1->setChecked(true);
  else RadioButton2->setChecked(true);
}

void Tlogin::Button1Click() {
  const QString chosen = provider();
  const bool windowsMode = RadioButton1->isChecked();
  db::Connection& master = master_db();
  // The earlier connection is closed before the new fields are even checked, so after an unknown
  // engine the former server's session is gone as well.
  master.close();
  db::ConnectParams p;
  const bool known = shell::master_connect_params(chosen, dxEdit1->text(), dxEdit2->text(),
                                                  dxEdit3->text(), windowsMode, &p);
  // Set before the attempt, so it describes the target even when opening fails; an unknown engine
  // leaves the former text in place.
  if (known) conn_base = shell::describe_connection(p);
  QString reason;
  // The order matters: for an unknown engine open() is skipped, so unfilled parameters are not
  // used, and the empty reason leaves only the general message.
  if (!known || !master.open(p, &reason)) {
    // The server's own reason below, so a refused login can be told from an
    // unreachable server.
    QString text = QStringLiteral("数据库连接失败！    ");
    if (!reason.trimmed().isEmpty()) text += QLatin1Char('\n') + reason.trimmed();
    show_info(text);
    return;
  }
  // Reached only with an open connection, so a mistyped server does not replace the last working
  // one in the file. The password is not passed on.
  shell::write_server_settings(dxEdit1->text(), dxEdit2->text(), windowsMode, chosen);
  login_step = QStringLiteral("1");
  accept();
}

void Tlogin::Button2Click() { reject(); }
