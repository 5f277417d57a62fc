#pragma once
// "序列号选择" (Tserialinputout): the numbers an outgoing document line may
// take, ticked in the list or by typing them; and its search "序列号查找"
// (Tserialfilter). A tick is written to the row at once, owned by the operator
// who made it, and taken by the document's save.
#include "shell/dialogs/serial_base.h"

class Tserialinputout : public SerialDialog {
  Q_OBJECT
 public:
  explicit Tserialinputout(QWidget* parent = nullptr);

  bool set_djbh(const QString& djbh);
  const QString& djbh() const { return djbh_; }

  QPushButton* BitBtn1;  // 确 定
  QPushButton* BitBtn2;  // 取 消
  QPushButton* BitBtn3;  // 查  找
  QPushButton* BitBtn4;  // 清空选择

  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn4Click();
  // Ticks or unticks a listed row, as a click on its check box does.
  void toggle_row(int row);
  // The list's search texts (empty: no search).
  void set_search(const QString& sn, const QString& comment);

 protected:
  void FormShow() override;
  void enter_sn(const QString& sn) override;
  void cancelled() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // The rows the line may take, and the state a row must still be in to be
  // ticked.
  QString offerWhere(QVariantList* values);
  QString stateWhere(QVariantList* values) const;
  void reload();
  // Ticks the row unless another operator got there first; false then.
  bool tick(qint64 id);
  QString djbh_;
  QString goods_, word_, ckbm_;
  bool fromSource_ = false;
  int sourceKind_ = 0;
  QString searchSn_, searchComment_;
};

class Tserialfilter : public QDialog {
  Q_OBJECT
 public:
  explicit Tserialfilter(QWidget* parent = nullptr);

  QLineEdit* Edit1;  // 序列号：
  QLineEdit* Edit2;  // 说明：
  QPushButton* Button1;  // 确定
  QPushButton* Button2;  // 取消

  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
