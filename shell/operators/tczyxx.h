#pragma once
// 选择操作员: the operators of the account set; adds, edits and deletes them
// and removes passwords. The administrator (id 1) is kept as he is.
#include <QDialog>

#include "platform/db/dataset.h"

class QPushButton;
class QTableView;

class Tczyxx : public QDialog {
  Q_OBJECT
 public:
  explicit Tczyxx(QWidget* parent = nullptr);

  QTableView* dxDBGrid1;
  QPushButton* BitBtn1;  // 增加
  QPushButton* BitBtn2;  // 修改
  QPushButton* BitBtn3;  // 删除
  QPushButton* BitBtn4;  // 取消密码
  QPushButton* BitBtn5;  // 返回
  db::Dataset ADOQuery1;

  void FormShow();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn5Click();
  int current_row() const;
  void select_row(int row);
  // Writes the pending changes of the list in one transaction. On failure
  // nothing is written, the changes stay pending and the user is told.
  bool save_list();
  // Drops the pending changes; the cursor stays where it was.
  void cancel_changes();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showEdit(int row);
  bool isAdministrator(int row) const;
};
