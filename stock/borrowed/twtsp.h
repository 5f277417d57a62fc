#pragma once
// Goods out on consignment: Twtsp lists per goods the consigned quantity,
// consignment value and cost of one partner or of all, as opening values
// (para1 "qc", 期初委托商品) or as they stand now (any other mode, 委托商品库存);
// Twtsp1 edits the opening values of one partner and goods while the books
// are not opened; Twtspfb shows how one goods item is spread over the
// partners.
#include <QDialog>

#include "platform/db/dataset.h"
#include "stock/borrowed/opening_list.h"

class QLabel;
class QRadioButton;

class Twtsp1 : public stock::OpeningEdit {
  Q_OBJECT
 public:
  explicit Twtsp1(QWidget* parent = nullptr);
};

class Twtsp : public stock::OpeningList {
  Q_OBJECT
 public:
  explicit Twtsp(QWidget* parent = nullptr);

  QRadioButton* RadioButton1;  // 全部
  QRadioButton* RadioButton2;  // 金额为0
  QRadioButton* RadioButton3;  // 金额不为0
  QPushButton* BitBtn1;        // 过滤
  QPushButton* BitBtn2;        // 修改期初
  QPushButton* BitBtn3;        // 商品分布
  QPushButton* BitBtn4;        // 委托明细
  QPushButton* BitBtn5;        // 打印预览
  QPushButton* BitBtn6;        // 配置
  QPushButton* BitBtn7;        // 退出

  const QString& mode() const { return mode_; }
  void FormShow() override;
  void RadioClick();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn6Click();

 protected:
  void fill_list() override;
  stock::OpeningEdit* edit_window() override;

 private:
  QString mode_;
};

class Twtspfb : public QDialog {
  Q_OBJECT
 public:
  explicit Twtspfb(QWidget* parent = nullptr);

  QLabel* Label1;  // 商品名称：
  QLabel* Label2;  // the goods name
  ui::Grid* dxDBGrid1;
  QPushButton* BitBtn1;  // 退出
  db::Dataset ADOQuery1;

  // para1 the mode ("qc" opening quantities, else the present ones), para2
  // the goods code.
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
};
