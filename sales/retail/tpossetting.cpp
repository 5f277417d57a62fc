/*
 * Lets the user pick a model and a port for the cash drawer and for the customer display, and
 * stores the four values together. Each showing reloads the widgets from the stored settings; the
 * radio groups then keep the ticked captions in two pending strings, while the model texts stay in
 * their combo boxes. Confirming gathers both into one write, and closing empties them again, so
 * the pending values mean something only between a showing and the close.
 */
#include "sales/retail/tpossetting.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include "sales/retail/pos_devices.h"
#include "shell/boxes.h"
#include "shell/login/widgets.h"

namespace {

// The button ids equal the positions in port_names(), which is what lets the toggle handlers and
// tick() turn an id into a caption and back.
QGroupBox* make_port_group(QWidget* parent, const QString& name, const QString& caption,
                           QButtonGroup** group) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  auto* grid = new QGridLayout(box);
  *group = new QButtonGroup(box);
  const QStringList& ports = Tpossetting::port_names();
  for (int i = 0; i < ports.size(); ++i) {
    auto* b = new QRadioButton(ports[i], box);
    b->setObjectName(name + QStringLiteral("_%1").arg(i));
    (*group)->addButton(b, i);
    // Four buttons to a row: index 5 lands in row 1, column 1.
    grid->addWidget(b, i / 4, i % 4);
  }
  return box;
}

QComboBox* make_model_list(QWidget* parent, const QString& name) {
  auto* cb = new QComboBox(parent);
  cb->setObjectName(name);
  cb->setEditable(true);
  // Typed text is the model; it never becomes an entry of the list.
  cb->setInsertPolicy(QComboBox::NoInsert);
  cb->setMinimumContentsLength(18);
  return cb;
}

// Ticks the choice whose caption is the stored port; anything else ticks "无".
QString tick(QButtonGroup* group, const QString& stored) {
  // An unknown or empty port gives -1, which qMax raises to 0: "COM3" ticks button 3, "COM9" ticks
  // button 0.
  const int i = qMax(0, Tpossetting::port_names().indexOf(stored));
  group->button(i)->setChecked(true);
  // The caption is returned because a button that is already checked emits no toggle. After a
  // close has emptied the pending port, the signal alone would not fill it again.
  return Tpossetting::port_names().at(i);
}

void fill_models(QComboBox* cb, const QString& second, const QString& stored) {
  cb->clear();
  cb->addItems({QStringLiteral("无"), second});
  // Filling an empty combo box selects its first entry. The selection is dropped so that the box
  // shows the stored model, even one that is not in the list.
  cb->setCurrentIndex(-1);
  cb->setEditText(stored);
}

}  // namespace

const QStringList& Tpossetting::port_names() {
  static const QStringList names = {QStringLiteral("无"),   QStringLiteral("COM1"), QStringLiteral("COM2"),
                                    QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("LPT1"),
                                    QStringLiteral("LPT2")};
  return names;
}

Tpossetting::Tpossetting(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tpossetting"));
  setWindowTitle(QStringLiteral("POS外部设备配置"));

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto* page = new QWidget(PageControl1);
  page->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(page, QStringLiteral("POS设备"));

  ComboBox1 = make_model_list(page, QStringLiteral("ComboBox1"));
  ComboBox2 = make_model_list(page, QStringLiteral("ComboBox2"));
  BitBtn3 = shell::make_button(page, QStringLiteral("BitBtn3"), QStringLiteral("测试"));
  RadioGroup1 = make_port_group(page, QStringLiteral("RadioGroup1"), QStringLiteral("钱箱端口"), &drawerPorts);
  RadioGroup2 = make_port_group(page, QStringLiteral("RadioGroup2"), QStringLiteral("客显屏端口"), &displayPorts);

  // The two model lists line up, each above its port group.
  auto* drawer = new QGridLayout;
  drawer->addWidget(new QLabel(QStringLiteral("钱箱类型:"), page), 0, 0);
  drawer->addWidget(ComboBox1, 0, 1);
  drawer->addWidget(BitBtn3, 0, 2);
  drawer->addWidget(RadioGroup1, 1, 0, 1, 3);
  drawer->addItem(new QSpacerItem(0, 8), 2, 0);
  drawer->addWidget(new QLabel(QStringLiteral("客显屏型号:"), page), 3, 0);
  drawer->addWidget(ComboBox2, 3, 1);
  drawer->addWidget(RadioGroup2, 4, 0, 1, 3);
  drawer->setColumnStretch(1, 1);
  auto* v = new QVBoxLayout(page);
  v->addLayout(drawer);
  v->addStretch();

  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);

  // A change of choice toggles two buttons, the old one off and the new one on; without the test
  // on "on", the port being left could overwrite the new one.
  connect(drawerPorts, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) drawerPort_ = port_names().at(id);
  });
  connect(displayPorts, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) displayPort_ = port_names().at(id);
  });
  connect(BitBtn1, &QPushButton::clicked, this, &Tpossetting::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tpossetting::reject);
  connect(BitBtn3, &QPushButton::clicked, this, &Tpossetting::OpenCashBox);
}

void Tpossetting::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void Tpossetting::FormShow() {
  PageControl1->setCurrentIndex(0);
  const sales::PosSettings s = sales::read_pos_settings();
  drawerPort_ = tick(drawerPorts, s.moneybox);
  displayPort_ = tick(displayPorts, s.customer_display);
  fill_models(ComboBox1, QStringLiteral("缺省"), s.moneybox_type);
  fill_models(ComboBox2, QStringLiteral("DIY-POS PD-LED8"), s.customer_display_type);
  ComboBox1->setFocus();
}

void Tpossetting::OpenCashBox() { sales::OpenCashBox(); }

bool Tpossetting::save_data() {
  sales::PosSettings s;
  // The edit text is taken, not the list index, so a model typed by hand is stored as it stands.
  s.moneybox_type = ComboBox1->currentText();
  s.customer_display_type = ComboBox2->currentText();
  s.moneybox = drawerPort_;
  s.customer_display = displayPort_;
  return sales::write_pos_settings(s);
}

void Tpossetting::BitBtn1Click() {
  if (!save_data()) {
    show_info(QStringLiteral("保存出错！   "));
    // The dialog stays open with the choices untouched, so the user can try again.
    return;
  }
  accept();
}

// Whichever way the window closes, the next showing starts from the file.
void Tpossetting::done(int r) {
  // Slots connected directly to the dialog's closing signals run inside this call and still see
  // the pending ports; code after it finds them empty.
  QDialog::done(r);
  ComboBox1->clear();
  ComboBox2->clear();
  drawerPort_.clear();
  displayPort_.clear();
}
