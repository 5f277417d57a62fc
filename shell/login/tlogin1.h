#pragma once
// Login wizard page 2: the account sets of the server; choosing one runs the
// operator page, and the page creates and deletes sets.
#include <QDialog>

#include "platform/db/dataset.h"

class QPushButton;
class QTableView;

class Tlogin1 : public QDialog {
  Q_OBJECT
 public:
  explicit Tlogin1(QWidget* parent = nullptr);

  QTableView* dxDBGrid1;
  QPushButton* Button1;  // 创建
  QPushButton* Button2;  // 删除
  QPushButton* BitBtn1;  // 下一步>
  QPushButton* BitBtn2;  // 取消
  db::Dataset ADOQuery1;  // erp_ztmc on the maintenance connection

  // Creates the registry when it is missing, then lists it.
  void FormShow();
  bool zt_init();
  void list();
  // Connects to the selected set and logs in.
  void BitBtn1Click();
  void Button1Click();
  void Button2Click();
  void BitBtn2Click();
  int current_row() const;

 protected:
  void showEvent(QShowEvent* e) override;
  // Closing after a completed login runs the start-up reminders.
  void done(int r) override;

 private:
  void FormClose();
  bool closed_ = false;
};
