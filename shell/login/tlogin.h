#pragma once
// Login wizard page 1: the server, its login mode, and the settings file.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tlogin : public QDialog {
  Q_OBJECT
 public:
  explicit Tlogin(QWidget* parent = nullptr);

  QLabel* Label1;  // the first line of the explanation, naming the server
  QComboBox* ComboBox1;  // engine: the embedded data file or a PostgreSQL server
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
  // The engine as the settings file names it: "SQLite" or "PostgreSQL"; a
  // name of another system read from the file stays as it is (and fails).
  QString provider() const;
  void set_provider(const QString& provider);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Server, mode, user and password serve a server only.
  void providerChanged();
};
