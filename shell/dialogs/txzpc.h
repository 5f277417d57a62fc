#pragma once
// "批次信息": the batches of one goods item (in one warehouse, or in all),
// from which an outgoing line takes its cost, batch number and production
// date. para1 warehouse (empty: all), para2 goods, para3 mode: "lrdj" entering
// a line (进价 shown only with KG9), "pcmx" batch views, "llcx" view only
// (选择 off). A chosen batch answers result_flag 5 with result_price (cost),
// result1 (batch), result3 (warehouse), result_qty, result2 (date text or
// empty) and result_date.
#include <QDialog>

#include "platform/db/dataset.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {
class Grid;
}

class Txzpc : public QDialog {
  Q_OBJECT
 public:
  explicit Txzpc(QWidget* parent = nullptr);

  QLabel* Label1;        // 商品：
  QLabel* Label2;        // the goods name
  QCheckBox* CheckBox1;  // 不显示数量为0批次
  ui::Grid* dxDBGrid1;
  QPushButton* BitBtn1;  // 选择
  QPushButton* BitBtn2;  // 退出
  QPushButton* BitBtn3;  // 打印
  db::Dataset ADOQuery1;

  void FormShow();
  void BitBtn1Click();
  void BitBtn3Click();
  void CheckBox1Click();
  int current_row() const;
  void select_row(int row);

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void open_list();
  // Hands the list to the print dialog with its variables.
  void print_list();
  QString ckbm_, spbm_;
};
