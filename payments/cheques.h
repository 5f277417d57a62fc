#pragma once
// The cheque register: Tcheckbilladd enters, shows (open_mode 2) and edits
// (3) one cheque, Tcheckbillcx1 collects the search conditions and
// Tcheckbillcx lists the cheques found, opening, editing and deleting them.
// A cheque touches no balance and no document.
#include <QDialog>
#include <QVariantMap>

#include "shell/conditions.h"
#include "shell/conditions_window.h"
#include "views/doclist.h"

class QLineEdit;
class QPushButton;
namespace ui {
class ButtonEdit;
class DateEdit;
class Grid;
}  // namespace ui
namespace shell {
class PickerField;
}

namespace payments {

// Writes a cheque (the checkbill columns by name) in one transaction: a new
// row when id is 0, else over row id, after the checks every save makes
// (texts within their columns, the account and partner still there). False,
// with nothing written and the reason in `refused`, when refused or after a
// database error.
bool save_cheque(const QVariantMap& cheque, qint64 id, QString* refused = nullptr);
// Deletes a cheque in one transaction; false after a database error.
bool delete_cheque(qint64 id);

}  // namespace payments

class Tcheckbilladd : public QDialog {
  Q_OBJECT
 public:
  explicit Tcheckbilladd(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit1;  // 账户
  ui::ButtonEdit* dxButtonEdit2;  // 往来单位
  QLineEdit* DBEdit1;             // 支票号
  ui::DateEdit* DBDateTimeEditEh1;  // 录入日期
  QLineEdit* DBMemo1;             // 备注：
  QPushButton* BitBtn1;           // 保存(&S)
  QPushButton* BitBtn2;           // 退出(&Q)

  void FormShow();
  // 保存(&S): the checks, then the write; a blank new cheque follows.
  bool save();
  int mode() const { return mode_; }
  qint64 cheque_id() const { return id_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void blank();
  shell::PickerField* account_;
  shell::PickerField* partner_;
  QString bank_bm_, bank_mc_, wldwbm_, wldwmc_;
  int mode_ = 1;
  qint64 id_ = 0;
};

class Tcheckbillcx1 : public shell::ConditionsWindow {
  Q_OBJECT
 public:
  explicit Tcheckbillcx1(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit1;  // 往来单位
  ui::ButtonEdit* dxButtonEdit2;  // 账户
  QLineEdit* Edit1;               // 支票号
  ui::DateEdit* DateEdit1;        // 开始日期
  ui::DateEdit* DateEdit2;        // 结束日期
  QPushButton* BitBtn1;           // 确定
  QPushButton* BitBtn2;           // 取消

  void FormShow();
  // 确定: result_conditions := the search; result_flag := 1.
  void confirm();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  shell::PickerField* partner_;
  shell::PickerField* account_;
};

// The list of cheques found, read a chunk at a time in the order of entry.
class Tcheckbillcx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tcheckbillcx(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 过滤
  QPushButton* BitBtn2;  // 修改
  QPushButton* BitBtn3;  // 查看支票
  QPushButton* BitBtn4;  // 删除
  QPushButton* BitBtn5;  // 退出

  // Reads the search of result_conditions.
  void FormShow();
  void filter();
  // 修改 (mode 3) and 查看支票 (mode 2) on the current row.
  void open_cheque(int mode);
  void delete_current();

 protected:
  void showEvent(QShowEvent* e) override;
  void grid_enter() override { open_cheque(2); }
};
