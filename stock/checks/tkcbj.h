#pragma once
// 库存上限报警 / 库存下限报警 (Tkcbj): goods whose total stock lies above their
// upper or below their lower limit ("sxbj" / "xxbj" in para1), with the
// amount by which they miss it. A limit of 0 or less is no limit.
#include <QDialog>

#include "platform/db/dataset.h"

class QPushButton;
namespace ui {
class Grid;
}

class Tkcbj : public QDialog {
  Q_OBJECT
 public:
  explicit Tkcbj(QWidget* parent = nullptr);

  ui::Grid* dxDBGrid1;
  QPushButton* BitBtn1;  // 商品详情
  QPushButton* BitBtn2;  // 打印预览
  QPushButton* BitBtn3;  // 退出
  db::Dataset ADOQuery1;

  void FormShow();
  void BitBtn1Click();
  void BitBtn2Click();
  bool upper() const { return upper_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool upper_ = true;
};
