#pragma once
// 密码修改: the logged-in operator changes his own password.
#include <QDialog>

class QLineEdit;
class QPushButton;

class Tmmxg : public QDialog {
  Q_OBJECT
 public:
  explicit Tmmxg(QWidget* parent = nullptr);

  QLineEdit* dxEdit1;  // 原密码
  QLineEdit* dxEdit2;  // 新密码
  QLineEdit* dxEdit3;  // 新密码确认
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消

  void FormShow();
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString stored_;
};
