#pragma once
// "序列号显示": the numbers of one line of a saved document (Tserialdisplay)
// and the numbers of a goods item in stock (Tserialdisplaynoprindx). Read only.
#include "shell/dialogs/serial_base.h"

class Tserialdisplay : public SerialDialog {
  Q_OBJECT
 public:
  explicit Tserialdisplay(QWidget* parent = nullptr);
  QPushButton* BitBtn1;  // 关 闭

 protected:
  void FormShow() override;
};

class Tserialdisplaynoprindx : public SerialDialog {
  Q_OBJECT
 public:
  explicit Tserialdisplaynoprindx(QWidget* parent = nullptr);
  QPushButton* BitBtn1;  // 关 闭

 protected:
  void FormShow() override;
};
