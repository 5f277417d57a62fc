#pragma once
// Login wizard page 1: the server, its login mode, and the settings file.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

class Tlogin : public QDialog {
  Q_OBJECT
 public:
  explicit Tlogin(QWidget* parent = nullptr);

  QLineEdit* dxEdit1;  // server
  QLineEdit* dxEdit2;  // user
  QLineEdit* dxEdit3;  // password
  QRadioButton* RadioButton1;  // Windows mode
  QRadioButton* RadioButton2;  // user name and password
  QPushButton* Button1;  // 下一步>
  QPushButton* Button2;  // 取消

  // Loads the fields from the settings file.
  void FormShow();
  // Connects to the server's maintenance database and saves the settings.
  void Button1Click();
  void Button2Click();
  void getcomname();

 protected:
  void showEvent(QShowEvent* e) override;
};
