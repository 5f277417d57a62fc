#pragma once
// Two small windows of the statistics:
//  - "统计商品选择" (Txzsp) ticks the goods in use that the stock statistics
//    restricted to chosen goods show (spbm.tjbz); every toggle is written at
//    once, so the choice stays even when the statistics are left untouched.
//  - "过滤条件" (Tbmcxtj) turns a typed code and name into a filter of the
//    rows a result grid holds: result_conditions with the fields "bm" and "mc"
//    (each containing its text), result_flag 1. The grid renders the set over
//    its own columns (bm/mc, or dwbm/dwmc where partner columns keep their
//    table names), so typed text only ever matches as itself.
#include <QDialog>

#include "platform/db/dataset.h"
#include "shell/conditions_window.h"

class QLineEdit;
class QPushButton;

namespace ui {
class Grid;
}

class Txzsp : public QDialog {
  Q_OBJECT
 public:
  explicit Txzsp(QWidget* parent = nullptr);

  ui::Grid* dxDBGrid1;   // 商品编码, 商品名称, 商品规格, 是否显示
  QPushButton* BitBtn1;  // 返回
  QPushButton* BitBtn2;  // 显示
  QPushButton* BitBtn3;  // 全部取消
  db::Dataset ADOQuery1;

  void FormShow();
  // 显示 (also a click, a double click or Enter on a row): flips the row's
  // tick and writes it. False when nothing was written.
  bool toggle(int row);
  // 全部取消: every tick off, written at once.
  bool clear_all();
  int current_row() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool write();
};

class Tbmcxtj : public shell::ConditionsWindow {
  Q_OBJECT
 public:
  explicit Tbmcxtj(QWidget* parent = nullptr);

  QLineEdit* Edit1;      // 编码：
  QLineEdit* Edit2;      // 名称：
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消

  void FormShow();
  void okClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
