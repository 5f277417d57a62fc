#pragma once
// 修改及授权: one operator's name, initial password and rights, edited on the
// current row of the operator list.
#include <QDialog>
#include <QHash>

class QCheckBox;
class QLineEdit;
class QPushButton;
class Tczyxx;

class Tczyxx1 : public QDialog {
  Q_OBJECT
 public:
  explicit Tczyxx1(QWidget* parent = nullptr);
  // The list and the row edited; open_mode says 1 add or 2 edit.
  void set_row(Tczyxx* list, int row);

  QLineEdit* dxEdit1;  // name
  QLineEdit* dxEdit2;  // password (add only)
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消
  QPushButton* BitBtn3;  // 全选
  QPushButton* BitBtn4;  // 全消
  // The box of right k ("CheckBox<k>"); bz31 and bz32 have none.
  QCheckBox* check_box(int k) const { return boxes_.value(k); }

  void FormShow();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void setAll(int value);
  Tczyxx* list_ = nullptr;
  int row_ = -1;
  int mode_ = 0;
  bool saved_ = false;
  QHash<int, QCheckBox*> boxes_;
};
