#pragma once
// Opening goods lent out (期初借出商品, Tjcsp) and borrowed in (期初借进商品,
// Tjrsp): per goods the opening quantity and cost of one partner or of all,
// edited per partner and goods in Tjcsp1 / Tjrsp1 while the books are not
// opened.
#include "stock/borrowed/opening_list.h"

class QCheckBox;

namespace stock {

struct BorrowLendKind {
  const OpeningLedger& (*ledger)();
  const char* window;
  const char* caption;
  const char* printKey;
};

class BorrowLendList : public OpeningList {
  Q_OBJECT
 public:
  BorrowLendList(const BorrowLendKind& kind, QWidget* parent);

  QCheckBox* CheckBox1;  // 只显示数量不为0的记录
  QPushButton* BitBtn1;  // 过滤
  QPushButton* BitBtn2;  // 修改
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出

  void FormShow() override;
  void CheckBox1Click();
  void BitBtn3Click();

 protected:
  void fill_list() override;

 private:
  const BorrowLendKind& kind_;
};

}  // namespace stock

class Tjcsp1 : public stock::OpeningEdit {
  Q_OBJECT
 public:
  explicit Tjcsp1(QWidget* parent = nullptr);
};

class Tjrsp1 : public stock::OpeningEdit {
  Q_OBJECT
 public:
  explicit Tjrsp1(QWidget* parent = nullptr);
};

class Tjcsp : public stock::BorrowLendList {
  Q_OBJECT
 public:
  explicit Tjcsp(QWidget* parent = nullptr);

 protected:
  stock::OpeningEdit* edit_window() override;
};

class Tjrsp : public stock::BorrowLendList {
  Q_OBJECT
 public:
  explicit Tjrsp(QWidget* parent = nullptr);

 protected:
  stock::OpeningEdit* edit_window() override;
};
