#pragma once
// Price maintenance (物价管理): the sale prices of the goods in use beside
// their cost, edited one goods at a time or recomputed by a formula; and the
// two price and discount tracking views over the last prices per goods and
// partner.
#include <QDialog>

#include "masterdata/common/flat.h"
#include "masterdata/goods/goods_query.h"
#include "platform/db/dataset.h"
#include "shell/conditions_window.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
namespace ui {
class ButtonEdit;
class Grid;
class NumberEdit;
}  // namespace ui

// 物价管理 on the list base: 修改售价 (also Enter or double-click), 批量修改,
// 过滤条件, 打印预览, 退出.
class Twjgl : public masterdata::FlatListBase {
  Q_OBJECT
 public:
  explicit Twjgl(QWidget* parent = nullptr);

  void FormShow() override;
  void filterClick();
  void apply_conditions(const shell::ConditionSet& set);
  void editClick();
  void formulaClick();
  void printClick();
  void cancel_changes() override;
  // The margin (毛利％) of a row from its first sale price and cost.
  void recompute_margin(int row);
  // Every listed goods: target := source op constant (× and ÷ rounded to
  // `decimals`), all sent in one batch.
  void apply_formula(const QString& target, const QString& source, int op, double constant, int decimals);
  bool costVisible() const { return costVisible_; }

 protected:
  void hideEvent(QHideEvent* e) override;
  void add_row() override {}
  void edit_row() override { editClick(); }
  void query_click() override { filterClick(); }
  void print_click() override { printClick(); }
  void own_click(int) override { formulaClick(); }

 private:
  void reload();
  void updateFooter();
  masterdata::GoodsPager pager_;
  masterdata::GoodsStatement st_;
  bool filtered_ = false;
  bool costVisible_ = true;
  int appendFrom_ = 0;
};

// 价格修改: the five prices of the list's current row.
class Twjgl1 : public QDialog {
  Q_OBJECT
 public:
  explicit Twjgl1(QWidget* parent = nullptr);
  ui::NumberEdit* prices[5];  // ysj1, ysj2, ysj3, lsj, zdsj
  QPushButton* BitBtn1;       // 确定
  QPushButton* BitBtn2;       // 取消
  void FormShow();
  bool okClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int row_ = -1;
};

// 修改公式: the settings stay while the program runs.
class Twjgl2 : public QDialog {
  Q_OBJECT
 public:
  explicit Twjgl2(QWidget* parent = nullptr);
  QComboBox* ComboBox1;  // target
  QComboBox* ComboBox2;  // source
  QComboBox* ComboBox3;  // operation
  ui::NumberEdit* Edit1;  // constant
  QComboBox* ComboBox4;  // decimals
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消
  void okClick();

 protected:
  void showEvent(QShowEvent* e) override;
};

// 价格折扣跟踪 and 退货价格折扣跟踪: read-only; the purchase side shows only
// with the right 进货 (bz1), the sale side with 销售 (bz2).
class PriceTrackView : public QDialog {
  Q_OBJECT
 public:
  PriceTrackView(const char* table, bool discounts, QWidget* parent);
  ui::Grid* dxDBGrid1;
  QPushButton* BitBtn1;  // 过滤条件
  QPushButton* BitBtn2;  // 退出
  db::Dataset ADOQuery1;
  void FormShow();
  void filterClick();
  void apply_conditions(const shell::ConditionSet& set);
  void sort_by(int column);

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void open(const shell::ConditionSet& set);
  const char* table_;
  QSortFilterProxyModel* proxy_;
  bool buy_ = false, sale_ = false;
  bool nextAscending_ = false;
};

class Tzkgz : public PriceTrackView {
  Q_OBJECT
 public:
  explicit Tzkgz(QWidget* parent = nullptr);
};

class Ttuihuozkgz : public PriceTrackView {
  Q_OBJECT
 public:
  explicit Ttuihuozkgz(QWidget* parent = nullptr);
};

// 过滤条件 of the tracking views: result_flag 1 with the partner and goods
// codes in result_conditions (wldwbm, spbm; containment).
class Tzkgzgl : public shell::ConditionsWindow {
  Q_OBJECT
 public:
  explicit Tzkgzgl(QWidget* parent = nullptr);
  ui::ButtonEdit* Edit1;  // 往来单位
  ui::ButtonEdit* Edit2;  // 商    品
  QLabel* Label1;
  QLabel* Label2;
  QString partnerCode, goodsCode;
  void FormShow();
  void partnerEnter();
  void partnerPick();
  void goodsEnter();
  void goodsPick();
  void okClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
