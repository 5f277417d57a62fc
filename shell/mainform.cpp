#include "shell/mainform.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include "shell/shared_state.h"

Tmainform* mainform = nullptr;

namespace {
std::function<void(Tmainform*)>& loginDriver() {
  static std::function<void(Tmainform*)> d;
  return d;
}
}  // namespace

void Tmainform::set_login_driver(std::function<void(Tmainform*)> driver) {
  loginDriver() = std::move(driver);
}

Tmainform::Tmainform(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Tmainform"));
  setWindowTitle(QStringLiteral("Tallyra进销存"));
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  setCentralWidget(Panel1);

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("dxStatusBar1"));
  const int widths[5] = {230, 150, 150, 220, 80};
  for (int i = 0; i < 5; ++i) {
    panels_[i] = new QLabel(bar);
    panels_[i]->setObjectName(QStringLiteral("dxStatusBar1Panel%1").arg(i));
    panels_[i]->setAlignment(Qt::AlignCenter);
    panels_[i]->setMinimumWidth(widths[i]);
    bar->addWidget(panels_[i]);
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, &Tmainform::Timer1Timer);
  if (!mainform) mainform = this;
}

Tmainform::~Tmainform() {
  if (mainform == this) mainform = nullptr;
}

void Tmainform::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void Tmainform::FormShow() {
  cur_djlx = QStringLiteral("-100");
  from_draft = 0;
  Timer1->start();
}

void Tmainform::Timer1Timer() {
  if (loginDriver()) loginDriver()(this);
}

bool show_status_bar() {
  if (!mainform) return true;
  mainform->statusPanel(0)->setText(QStringLiteral("帐套：") + zt_name);
  QString date;
  if (login_date.isValid()) {
    date = login_date.time() == QTime(0, 0)
               ? login_date.toString(QStringLiteral("yyyy-MM-dd"))
               : login_date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  mainform->statusPanel(1)->setText(QStringLiteral("上机日期：") + date);
  mainform->statusPanel(2)->setText(QStringLiteral("操作员：") + czy_name);
  mainform->statusPanel(3)->setText(sys_config.DWQC);
  return true;
}
