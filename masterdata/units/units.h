#pragma once
// Lists of names the goods record offers: units of measure, auxiliary units
// and storage locations. Names are typed straight into the grid; a row's
// position is stored with it and gives the order the goods record offers.
#include <QDialog>

#include "platform/db/dataset.h"

class QPushButton;
namespace ui {
class Grid;
}

namespace masterdata {

class NameListBase : public QDialog {
  Q_OBJECT
 public:
  NameListBase(const char* table, const char* caption, QWidget* parent);

  ui::Grid* dxDBGrid1;
  QPushButton* BitBtn1;  // 增加
  QPushButton* BitBtn2;  // 删除
  QPushButton* BitBtn3;  // 返回
  db::Dataset ADOQuery1;

  void FormShow();
  void add_row();
  void delete_row();
  // Numbers the rows 1, 2, 3 … in the grid's order and writes everything in
  // one transaction, then closes. On a database error it stays open.
  bool save_and_close();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  const char* table_;
};

}  // namespace masterdata

class Tjbdw : public masterdata::NameListBase {
  Q_OBJECT
 public:
  explicit Tjbdw(QWidget* parent = nullptr);
};

class Tjbfzdw : public masterdata::NameListBase {
  Q_OBJECT
 public:
  explicit Tjbfzdw(QWidget* parent = nullptr);
};

class Tjbkuwei : public masterdata::NameListBase {
  Q_OBJECT
 public:
  explicit Tjbkuwei(QWidget* parent = nullptr);
};
