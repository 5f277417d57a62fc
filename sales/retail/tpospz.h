#pragma once
// "POS配置": the logged-in operator's counter settings (their own row of
// `xtpz`), made with the defaults on first use. Each control is named after
// its column.
#include <QDialog>

#include "platform/db/dataset.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

class Tpospz : public QDialog {
  Q_OBJECT
 public:
  explicit Tpospz(QWidget* parent = nullptr);

  // The default code boxes: partner, warehouse, cash account.
  enum CodeBox { Partner, Warehouse, Account };

  // Opens the operator's row, creating it first when there is none, and shows
  // it. False when the row could not be made or read.
  bool show_init();
  // Writes the row; false (with a message) when the database refused.
  bool save_data();
  // Enter in a code box: the typed text by code, then by name; otherwise the
  // picker. The button and a double-click show the picker at once.
  void code_enter(CodeBox box);
  void code_pick(CodeBox box);
  // Leaving a code box: an empty box clears the column, any other text shows
  // the stored code's name again.
  void code_exit(CodeBox box);

  const db::Dataset& row() const { return *ds_; }

  QTabWidget* PageControl1;
  QLineEdit* DWBM;  // 默认供货单位 (shows the name)
  QLineEdit* CKBM;  // 默认供货仓库
  QLineEdit* ZHBM;  // 默认收款账户
  QToolButton* DWBMButton;
  QToolButton* CKBMButton;
  QToolButton* ZHBMButton;
  QCheckBox* XGRQ;
  QCheckBox* XGDW;
  QCheckBox* XGCK;
  QCheckBox* XGZH;
  QCheckBox* XGZK;
  QCheckBox* JRBBJ;
  QSpinBox* SBMWS;
  QLineEdit* SBM;
  QSpinBox* TMWS;
  QSpinBox* SJWS;
  QSpinBox* ZLWS;
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消
  QPushButton* BitBtn3;  // 配置POS外设

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void BitBtn1Click();
  void BitBtn2Click();
  QLineEdit* edit(CodeBox box) const;
  void set_code(CodeBox box, const QString& code, const QString& name);
  db::Dataset* ds_;
};
