#pragma once
// 保质期查询: the batches in stock whose shelf life ends within N days of
// the business date (already expired ones too), by warehouse and batch row.
// Batches are those of goods costed by specific batch (sppctz); the expiry is
// the production date plus the goods item's shelf life (BZQ days), so a
// batch without a production date or an item without a shelf life is never
// listed. Without the cost right the batch cost shows 0. From a row: the
// goods record (view only) or the batch's stock ledger. Printed as "bqzcx".
// Reached from the menu, the navigation page and the start-up reminders.
#include "views/doclist.h"

class QAbstractButton;
class QPushButton;
class QSpinBox;
namespace shell {
class ConditionBox;
}
namespace ui {
class ButtonEdit;
}

class Tbqzcx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tbqzcx(QWidget* parent = nullptr);

  shell::ConditionBox* warehouse;
  QAbstractButton* Label1;  // 全部仓库
  ui::ButtonEdit* Edit1;    // the warehouse's name, or 全部仓库
  QSpinBox* SpinEdit1;      // 预计 N 天后
  QPushButton* Button1;     // 商品详情
  QPushButton* Button2;     // 批次明细
  QPushButton* Button3;     // 打印预览
  QPushButton* Button4;     // 退出

  void FormShow();
  // Reads the batches due by login_date + N days in the warehouse held.
  void show_ini();
  void goodsClick();       // 商品详情
  void batchClick();       // 批次明细
  void printClick();       // 打印预览

 protected:
  void showEvent(QShowEvent* e) override;
  void grid_enter() override { goodsClick(); }
};
