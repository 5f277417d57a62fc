#pragma once
// 期初数据修改 (Tqcsp1): the opening quantity and unit cost of one goods item
// costed by moving average in the warehouse chosen in the opening-stock list.
// Serial goods take their quantity from the opening serial numbers typed.
#include <QDialog>

class QLineEdit;
class QPushButton;
class Tqcsp;
namespace stock {
class SerialQuantity;
}
namespace ui {
class NumberEdit;
}

class Tqcsp1 : public QDialog {
  Q_OBJECT
 public:
  explicit Tqcsp1(QWidget* parent = nullptr);

  ui::NumberEdit* dxEdit1;  // 期初数量：
  ui::NumberEdit* dxEdit2;  // 成本均价：
  QLineEdit* dxEdit3;       // 金额： (computed)
  QPushButton* BitBtn1;     // 确定
  QPushButton* BitBtn2;     // 取消

  // The list window and its row the edit is for; set before each show.
  void set_list(Tqcsp* list, int row);
  void FormShow();
  // A click in the quantity field of serial goods: the opening serial dialog.
  void quantity_clicked();
  void BitBtn1Click();
  void BitBtn2Click();
  bool serial_mode() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void show_amount();
  Tqcsp* list_ = nullptr;
  int row_ = -1;
  QString ckbm_, spbm_;
  stock::SerialQuantity* serials_;
};
