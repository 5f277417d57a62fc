#pragma once
// Login wizard: a new account set from the template.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class Tlogin3 : public QDialog {
  Q_OBJECT
 public:
  explicit Tlogin3(QWidget* parent = nullptr);

  QLineEdit* dxEdit1;  // code, upper case
  QLineEdit* dxEdit2;  // name
  QPushButton* BitBtn1;  // 下一步>
  QPushButton* BitBtn2;  // 取消

  void FormShow();
  // Checks the code as the user leaves the field.
  void dxEdit1Exit();
  // Creates, registers and opens the set.
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool refuseCode(const QString& code);
  bool checking_ = false;
};
