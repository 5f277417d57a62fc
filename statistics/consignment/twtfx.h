#pragma once
// 委托代销往来分析 (Twtfx): every goods item in use with what was dispatched
// to consignees, returned and settled in a period, and what consignees held
// at its end, for one partner or all. Reached from the menu after Txzrq2
// (para1 start, para2 end, para3 partner, empty: all).
//
// The balances are those of now (wtdxtz) turned back by the documents dated
// after the period. The documents are read from the first one dated in the
// period onward by identifier (a later-dated document entered before it is
// not seen); with no document at all in the period the balances stay those
// of now and the period columns 0. Without the cost right (bz28) the cost
// amount is 0.
#include "views/statwindow.h"

class QCheckBox;

namespace statistics {

// The rows of the analysis: spbm, spmc and fhsl, fhjj, fhje, thsl, thje,
// jssl, jsjj, jsje, sl, dxje, cbje. Dates yyyy-MM-dd. False when no document
// is dated in the period. Throws db::DbError.
bool consignment_analysis(db::Connection& c, const QString& start, const QString& end, const QString& partner,
                          bool costRight, views::RowSet& rows);

}  // namespace statistics

class Twtfx : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Twtfx(QWidget* parent = nullptr);

  QCheckBox* CheckBox1;  // 只显示发货商品
  QCheckBox* CheckBox2;  // 只显示未结算商品
  QPushButton* BitBtn1;  // 往来明细
  QPushButton* BitBtn2;  // 商品详情
  QPushButton* BitBtn3;  // 期间
  QPushButton* BitBtn4;  // 配置
  QPushButton* BitBtn5;  // 打印预览
  QPushButton* BitBtn6;  // 退出

  // Applies the column layout 285.
  void show_init();
  // The two boxes: each narrows the rows and locks the other while ticked.
  void CheckBox1Click();
  void CheckBox2Click();
  // 往来明细: the consignment ledger of the row's goods item for the kept
  // period and partner. False when there are no rows.
  bool ledger();
  void configure();  // 配置

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
};
