#pragma once
// Typing serial numbers: "序列号录入" for an incoming document line
// (Tserialinputin) and for a goods item's opening stock in one warehouse
// (Tserialinputqc). Typed rows wait in `serial` for the document's save.
#include "shell/dialogs/serial_base.h"

class Tserialinputin : public SerialDialog {
  Q_OBJECT
 public:
  explicit Tserialinputin(QWidget* parent = nullptr);

  // Remembers the document number the following uses type under.
  bool set_djbh(const QString& djbh);
  const QString& djbh() const { return djbh_; }

  QPushButton* BitBtn1;  // 确 定
  QPushButton* BitBtn2;  // 取 消
  QPushButton* BitBtn3;  // 删除当前行
  QPushButton* BitBtn4;  // 删除全部

  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn4Click();

 protected:
  void FormShow() override;
  void enter_sn(const QString& sn) override;
  void cancelled() override;

 private:
  // The line's rows: this operator's typed rows under the number, and a
  // draft's saved rows.
  QString lineWhere(QVariantList* values) const;
  void reload();
  QString djbh_;
  QString goods_, word_;
  int vchtype_ = 0;
  bool draft_ = false;
  bool fromSale_ = false;  // a sales return filled from its sales bill
};

class Tserialinputqc : public SerialDialog {
  Q_OBJECT
 public:
  explicit Tserialinputqc(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 确 定
  QPushButton* BitBtn2;  // 取 消
  QPushButton* BitBtn3;  // 删除当前行
  QPushButton* BitBtn4;  // 删除全部

  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn4Click();

 protected:
  void FormShow() override;
  void enter_sn(const QString& sn) override;
  void cancelled() override;

 private:
  bool opening_write(const std::function<void()>& write);
  QString kept(QVariantList* values) const;
  QString goods_, ckbm_;
};
