#pragma once
// Member cards (会员卡): the list with 停用 and 清除消费, the edit window on
// the list's row and the list's query conditions.
#include "masterdata/common/conditions_dialog.h"
#include "masterdata/common/flat.h"
#include "shell/conditions.h"

class QLineEdit;

class Thyk : public masterdata::FlatListBase {
  Q_OBJECT
 public:
  explicit Thyk(QWidget* parent = nullptr);
  QPushButton* BitBtn7;  // 清除消费
  QPushButton* BitBtn8;  // 停用

  // Empties the last purchase and the total of the current card, at once.
  void clear_consumption();
  // Stops an active card, or makes a stopped one active again, at once.
  void toggle_stop();
  void apply_conditions(const shell::ConditionSet& set);

 protected:
  masterdata::FlatEditBase* edit_window() override;
  void query_click() override;

 private:
  void write_now(int row);
};

class Thyk1 : public masterdata::FlatEditBase {
  Q_OBJECT
 public:
  explicit Thyk1(QWidget* parent = nullptr);
};

// 查询条件 of the card list. The boxes keep their text between uses.
class Thyk2 : public masterdata::QueryConditionsBase {
  Q_OBJECT
 public:
  explicit Thyk2(QWidget* parent = nullptr);
  QLineEdit* Edit1;  // 卡号
  QLineEdit* Edit2;  // 姓名
};
