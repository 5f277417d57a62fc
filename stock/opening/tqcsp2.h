#pragma once
// 期初批次 (Tqcsp2): the opening batches of one goods item costed by specific
// batch in the warehouse chosen in the opening-stock list; 批次录入 (Tqcsp3):
// one batch's opening quantity, cost, number and production date.
#include <QDate>
#include <QDialog>

#include "platform/db/dataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class Tqcsp;
namespace stock {
class SerialQuantity;
}
namespace ui {
class DateEdit;
class Grid;
class NumberEdit;
}  // namespace ui

class Tqcsp2 : public QDialog {
  Q_OBJECT
 public:
  explicit Tqcsp2(QWidget* parent = nullptr);

  QLabel* Label1;  // 仓库：…
  QLabel* Label2;  // 商品：…
  ui::Grid* dxDBGrid1;
  QPushButton* BitBtn1;  // 增加
  QPushButton* BitBtn2;  // 修改
  QPushButton* BitBtn3;  // 删除
  QPushButton* BitBtn4;  // 退出
  db::Dataset ADOQuery1;  // sppctz rows of the warehouse and goods

  void set_list(Tqcsp* list, int row);
  void FormShow();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  int current_row() const;
  void select_row(int row);
  const QString& warehouse() const { return ckbm_; }
  const QString& goods() const { return spbm_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void load(qint64 focusId);
  void entry(qint64 id);
  void show_in_list();
  Tqcsp* list_ = nullptr;
  int row_ = -1;
  QString ckbm_, spbm_;
};

class Tqcsp3 : public QDialog {
  Q_OBJECT
 public:
  explicit Tqcsp3(QWidget* parent = nullptr);

  ui::NumberEdit* dxEdit1;  // 期初数量：
  ui::NumberEdit* dxEdit2;  // 成本价：
  QLineEdit* dxEdit3;       // 批号：
  ui::DateEdit* dxDateEdit1;  // 生产日期：
  QPushButton* BitBtn1;     // 确定
  QPushButton* BitBtn2;     // 取消

  // The batch to edit: a stored one by id, or a new one (id 0).
  void set_batch(const QString& ckbm, const QString& spbm, qint64 id);
  qint64 batch_id() const { return id_; }
  void FormShow();
  void quantity_clicked();
  void BitBtn1Click();
  bool serial_mode() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QString ckbm_, spbm_;
  // The cost, or 确定 when a used batch keeps its cost.
  QWidget* after_quantity() const;
  qint64 id_ = 0;
  stock::SerialQuantity* serials_;
  double b0_ = 0, j0_ = 0, sl0_ = 0;
  QString ph0_;
  QDate scrq0_;
};
