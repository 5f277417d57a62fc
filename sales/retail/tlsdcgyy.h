#pragma once
// "零售挂单引用": the operator's held retail bills, to recall one or delete
// one. Answers result_flag 1 and open_id := the held bill's id when a held
// bill was chosen, else result_flag 0; `chosen` is the held bill as the list
// read it, which the recall takes (the id alone may be another's by then).
// Fourteen blank rows follow the list so it never looks empty; they choose
// nothing.
#include <QDialog>
#include <QList>

#include "sales/retail/retail_save.h"

class QPushButton;
class QStandardItemModel;

namespace ui {
class Grid;
}

class Tlsdcgyy : public QDialog {
  Q_OBJECT
 public:
  explicit Tlsdcgyy(QWidget* parent = nullptr);

  ui::Grid* DBGridEh1;
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消
  QPushButton* BitBtn3;  // 删除

  void FormShow();
  // The operator's held bills as they now stand, the first row current.
  void read_list();
  // The held bill's id on a row; 0 for a blank row.
  qint64 row_id(int row) const;
  void choose();
  void delete_current();

  // The held bill the last showing chose, as the list read it (id 0: none).
  sales::HeldBill chosen;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QStandardItemModel* model_;
  QList<sales::HeldBill> bills_;
};
