#pragma once
// "POS外部设备配置": the models and ports of the cash drawer and the customer
// display, kept in the settings file (POS_TYPE, POS_PORT).
#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

class Tpossetting : public QDialog {
  Q_OBJECT
 public:
  explicit Tpossetting(QWidget* parent = nullptr);

  // The seven port choices of each group, in this order.
  static const QStringList& port_names();

  // Pulses the drawer on the port stored in the settings file (not the
  // choice ticked and not yet confirmed).
  void OpenCashBox();
  // Writes the two models and the two ticked ports; false when the settings
  // file could not be written.
  bool save_data();

  // The port ticked in a group; the pending value written on "确定".
  QString drawer_port() const { return drawerPort_; }
  QString display_port() const { return displayPort_; }

  QTabWidget* PageControl1;
  QComboBox* ComboBox1;        // 钱箱类型
  QComboBox* ComboBox2;        // 客显屏型号
  QGroupBox* RadioGroup1;      // 钱箱端口
  QGroupBox* RadioGroup2;      // 客显屏端口
  QButtonGroup* drawerPorts;   // the radio buttons of RadioGroup1, ids 0 … 6
  QButtonGroup* displayPorts;  // the radio buttons of RadioGroup2
  QPushButton* BitBtn1;        // 确定
  QPushButton* BitBtn2;        // 取消
  QPushButton* BitBtn3;        // 测试

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void FormShow();
  void BitBtn1Click();
  QString drawerPort_;
  QString displayPort_;
};
