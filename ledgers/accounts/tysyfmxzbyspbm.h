#pragma once
// 商品销售单: the sales bills of a period holding a goods item, neither
// reversed nor reversal copies, each with its whole amount, reconciled
// tick, invoiced and not-invoiced amounts. Opened from the invoice
// tracking by goods with para1/para2 the period, para3 the goods code,
// para4 "ys", para5 the goods name.
#include "views/doclist.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class Tysyfmxzbyspbm : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tysyfmxzbyspbm(QWidget* parent = nullptr);

  QLabel* Label1;        // 商品编码：
  QLabel* Label2;        // 商品名称：
  QCheckBox* CheckBox1;  // 不显示红冲
  QComboBox* ComboBox1;  // 全部 / 只显示未对帐单据 / 只显示已对帐单据
  QPushButton* Button1;  // 查看单据
  QPushButton* Button2;  // 打印预览
  QPushButton* Button3;  // 保存退出 (only closes)

  void FormShow();
  void read_dj();
  void reversed_filter_changed();   // 不显示红冲
  void reconciled_filter_changed(); // the combo box
  // A double click: the invoice records on 开票金额, the bill elsewhere.
  void cell_double_clicked(int column);
  void printClick();

  void done(int r) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString start_, end_, spbm_, spmc_;
};
