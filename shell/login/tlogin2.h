#pragma once
// Login wizard page 3: the operator, the password and the business date.
#include <QDialog>

#include "platform/db/dataset.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class DateEdit;
}

class Tlogin2 : public QDialog {
  Q_OBJECT
 public:
  explicit Tlogin2(QWidget* parent = nullptr);

  // Confirms the deletion of a set: lists only its administrator, read on c,
  // and checks his password without logging him in.
  void set_admin_check(db::Connection* c);

  QTableView* dxDBGrid1;  // operator names
  QLineEdit* dxEdit1;     // password
  ui::DateEdit* DBDateTimeEditEh1;  // the business date
  QPushButton* BitBtn1;  // 进入系统
  QPushButton* BitBtn2;  // 取消
  db::Dataset ADOQuery1;

  void FormShow();
  void BitBtn1Click();
  void BitBtn2Click();
  int current_row() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  db::Connection* adminCheck_ = nullptr;
};
