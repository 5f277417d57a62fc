#pragma once
// "选择日期范围": the small modal windows a report's caller shows first, for
// the period and a few conditions. Each window is one row of a table (its
// result_flag, the default start, a two-way choice, the conditions and the
// result slot of each); PeriodPickerBase walks the row. The windows live for
// the whole process, so the dates and the two-way choice stay as chosen last
// time; the conditions go back to "all" at every showing. 确定 hands back
// result1 (start) and result2 (end) as yyyy-MM-dd and the row's further
// results; 取消 leaves result_flag 0 and the results as they were.
#include <QDate>
#include <QVector>

#include "shell/conditions_window.h"

class QAbstractButton;
class QPushButton;
class QRadioButton;

namespace ui {
class ButtonEdit;
class DateEdit;
}  // namespace ui

namespace shell {

// What a condition box chooses from: its "all" label and text, its master
// picker and where that picker answers are fixed per kind.
enum class PeriodCondition { Partner, Warehouse, Goods, Department, Handler, Project };

struct PeriodConditionUse {
  PeriodCondition what;
  int slot;  // the result it goes to on 确定: 3 for result3 … 7 for result7
};

struct PeriodPickerSpec {
  const char* name;   // the class and object name, "Txzrq3"
  int flag;           // result_flag after 确定
  int start_days;     // an empty start date becomes login_date less these days
  // A two-way choice handed back in result3 (the first is chosen at first);
  // nullptr when the window has none.
  const char* choice[2];
  const char* choice_result[2];
  // Condition boxes in the order shown.
  PeriodConditionUse conditions[6];
  int condition_count;
};

// A condition of a report, in its picker or above its grid: the label that
// puts it back to all ("全部单位："), the text the box shows for all
// ("全部单位"), and its master picker, shown with para1 cleared (the goods
// picker opens on `held`); true with the chosen code and name, the picker's
// shared answers cleared.
QString condition_all_label(PeriodCondition what);
QString condition_all_text(PeriodCondition what);
bool pick_condition(PeriodCondition what, const QString& held, QString& code, QString& name);

// Such a condition on screen: the label, a read-only box whose
// button shows the picker, and the code held apart from the name shown.
// changed() follows a choice and a click on the label.
class ConditionBox : public QObject {
  Q_OBJECT
 public:
  ConditionBox(PeriodCondition what, QWidget* parent);
  QAbstractButton* label;
  ui::ButtonEdit* box;
  const QString& code() const { return code_; }
  // The box's button: a choice is taken and changed() follows; a cancelled
  // picker changes nothing.
  void pick();
  // The label: back to all, then changed().
  void set_all();
  // Back to all without changed() (a report taking new parameters).
  void reset();

 signals:
  void changed();

 private:
  PeriodCondition what_;
  QString code_;
};

class PeriodPickerBase : public ConditionsWindow {
  Q_OBJECT
 public:
  // spec: a row of the table, which outlives the window.
  PeriodPickerBase(const PeriodPickerSpec& spec, QWidget* parent);

  ui::DateEdit* DateEdit1;  // 开始日期
  ui::DateEdit* DateEdit2;  // 结束日期
  QPushButton* BitBtn1;     // 确定
  QPushButton* BitBtn2;     // 取消
  // The two-way choice (nullptr without one).
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;

  const PeriodPickerSpec& spec() const { return spec_; }
  // The condition boxes in the order shown, with their "all" labels (a click
  // puts the condition back to all) and the codes held for them.
  int condition_count() const { return static_cast<int>(boxes_.size()); }
  ui::ButtonEdit* condition_box(int i) const { return boxes_[i].cond->box; }
  QAbstractButton* condition_label(int i) const { return boxes_[i].cond->label; }
  QString condition_code(int i) const { return boxes_[i].cond->code(); }

  void FormShow();
  // 确定: refuses a start after the end; otherwise hands the choice back.
  void okClick();
  // The box's button: the master picker, its choice taken when there is one.
  void pick(int i);
  void set_all(int i);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Box {
    PeriodConditionUse use;
    ConditionBox* cond;
  };
  QDate start_default() const;
  // An empty (or unfinished) date box gets its default back.
  void fill_empty_dates();
  const PeriodPickerSpec& spec_;
  QVector<Box> boxes_;
};

// The row of a picker by its name, or nullptr.
const PeriodPickerSpec* find_period_picker(const QString& name);

// Registers the period pickers and the statistics' small condition windows
// (Txzsp, Tbmcxtj) under their names.
void register_condition_windows();

}  // namespace shell

class Txzrq : public shell::PeriodPickerBase {
  Q_OBJECT
 public:
  explicit Txzrq(QWidget* parent = nullptr);
};
class Txzrq1 : public shell::PeriodPickerBase {
  Q_OBJECT
 public:
  explicit Txzrq1(QWidget* parent = nullptr);
};
class Txzrq2 : public shell::PeriodPickerBase {
  Q_OBJECT
 public:
  explicit Txzrq2(QWidget* parent = nullptr);
};
class Txzrq3 : public shell::PeriodPickerBase {
  Q_OBJECT
 public:
  explicit Txzrq3(QWidget* parent = nullptr);
};
class Txzrq4 : public shell::PeriodPickerBase {
  Q_OBJECT
 public:
  explicit Txzrq4(QWidget* parent = nullptr);
};
class Txzrq5 : public shell::PeriodPickerBase {
  Q_OBJECT
 public:
  explicit Txzrq5(QWidget* parent = nullptr);
};
class Txzrq6 : public shell::PeriodPickerBase {
  Q_OBJECT
 public:
  explicit Txzrq6(QWidget* parent = nullptr);
};
class Txzrqproject : public shell::PeriodPickerBase {
  Q_OBJECT
 public:
  explicit Txzrqproject(QWidget* parent = nullptr);
};
