#pragma once
// 库存商品盘点表 (Tpczk): the stock-status list as a count sheet, one line per
// goods and, for goods kept in batches, one line per batch in stock.
#include <QDialog>

#include "platform/db/dataset.h"

class QLabel;
class QPushButton;
class Tqcsp;
namespace ui {
class Grid;
}

class Tpczk : public QDialog {
  Q_OBJECT
 public:
  explicit Tpczk(QWidget* parent = nullptr);

  QLabel* Label1;  // the list window's warehouse text
  ui::Grid* dxDBGrid1;
  QPushButton* BitBtn1;  // 打印预览
  QPushButton* BitBtn2;  // 退出
  db::Dataset ADOQuery1;  // the sheet

  void set_list(Tqcsp* list) { list_ = list; }
  void FormShow();
  // Builds the sheet from the list window's rows as it shows them.
  void build();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  Tqcsp* list_ = nullptr;
};
