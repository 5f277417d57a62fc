/*
 * Builds the date range windows from one table: each has two dates and, depending on its row, a
 * pair of radio buttons or boxes for conditions such as partner or warehouse. A window answers
 * through shared variables: okClick fills the result slots and sets result_flag last, and a flag
 * of 0 tells the caller it was cancelled. The condition boxes open further registered windows that
 * answer through the same variables, so pick_condition collects their answer at once and clears
 * the flag. register_condition_windows makes the windows available by name.
 */
#include "shell/period_picker.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "shell/boxes.h"
#include "shell/frame/picker_field.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/stat_pickers.h"

namespace shell {
namespace {

using C = PeriodCondition;

// Per kind of condition: the label that puts it back to all, the text the box
// shows for all, the master picker and where it answers.
struct ConditionKind {
  const char* label;
  const char* all;
  const char* picker;
  // Tells pick_condition which shared variables hold the chosen code and name.
  PickerSlot slot;
};

// The enum value is the index into the table, so the rows must stand in the order of
// PeriodCondition, and a new condition needs its row at the same position.
const ConditionKind& kind_of(PeriodCondition c) {
  static const ConditionKind kKinds[] = {
      {"全部单位：", "全部单位", "Twldwbmcx", PickerSlot::Partner},
      {"全部仓库：", "全部仓库", "Tckbmcx", PickerSlot::Warehouse},
      {"全部商品：", "全部商品", "Tspbmcx", PickerSlot::Result},
      {"全部部门：", "全部部门", "Tbmbmcx", PickerSlot::Result},
      {"经手人：", "全体人员", "Tygbmcx", PickerSlot::Result},
      {"全部项目：", "全部项目", "Tprojectcx", PickerSlot::Result},
  };
  return kKinds[static_cast<int>(c)];
}

// Slots 1 and 2 belong to the dates, so radio answers and conditions start at 3. A radio answer
// goes to result3, therefore no row with radio texts has a condition on slot 3. The last number
// must equal the number of conditions listed, because the constructor loops by it. Txzrq6, for
// example, puts the handler in result3 and the department in result4.
const PeriodPickerSpec kPickers[] = {
    {"Txzrq", 2, 30, {}, {}, {}, 0},
    {"Txzrq1", 3, 30, {"应收账款", "应付帐款"}, {"ys", "yf"}, {}, 0},
    {"Txzrq2", 3, 30, {}, {}, {{C::Partner, 3}}, 1},
    {"Txzrq3", 7, 30, {}, {},
     {{C::Partner, 3}, {C::Warehouse, 5}, {C::Goods, 4}, {C::Department, 7}, {C::Handler, 6}}, 5},
    {"Txzrq4", 3, 30, {}, {}, {{C::Warehouse, 3}}, 1},
    {"Txzrq5", 3, 0, {"销售、销售退货、收款单", "进货、进货退货、付款单"}, {"1", "3"}, {}, 0},
    {"Txzrq6", 4, 0, {}, {}, {{C::Department, 4}, {C::Handler, 3}}, 2},
    {"Txzrqproject", 7, 30, {}, {}, {{C::Project, 3}}, 1},
};

// Slots count from 1, so slot 3 is results[2]. A number outside 1 to 7 gives null, which okClick
// skips.
QString* result_slot(int n) {
  QString* const results[] = {&result1, &result2, &result3, &result4, &result5, &result6, &result7};
  return n >= 1 && n <= 7 ? results[n - 1] : nullptr;
}

// For names known to be in kPickers; Q_ASSERT checks this in debug builds only. Use
// find_period_picker for a name that may be unknown.
const PeriodPickerSpec& row(const char* name) {
  const PeriodPickerSpec* s = find_period_picker(QString::fromLatin1(name));
  Q_ASSERT(s);
  return *s;
}

}  // namespace

const PeriodPickerSpec* find_period_picker(const QString& name) {
  for (const PeriodPickerSpec& s : kPickers)
    if (name == QLatin1String(s.name)) return &s;
  return nullptr;
}

PeriodPickerBase::PeriodPickerBase(const PeriodPickerSpec& spec, QWidget* parent)
    : ConditionsWindow(parent), spec_(spec) {
  setObjectName(QString::fromLatin1(spec.name));
  setWindowTitle(QStringLiteral("选择日期范围"));
  auto* form = new QFormLayout;
  DateEdit1 = new ui::DateEdit(this);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  DateEdit2 = new ui::DateEdit(this);
  DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
  // The filter lets the window notice when a date box loses the focus; see eventFilter.
  for (ui::DateEdit* d : {DateEdit1, DateEdit2}) d->installEventFilter(this);
  form->addRow(QStringLiteral("开始日期："), DateEdit1);
  form->addRow(QStringLiteral("结束日期："), DateEdit2);

  // A row without radio texts creates no buttons, and okClick then leaves result3 to the
  // conditions.
  if (spec.choice[0]) {
    RadioButton1 = new QRadioButton(QString::fromUtf8(spec.choice[0]), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QString::fromUtf8(spec.choice[1]), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // One button is checked from the start, so there is an answer even if the user touches
    // neither. FormShow does not reset it, so a window shown again keeps the last choice.
    RadioButton1->setChecked(true);
    form->addRow(RadioButton1);
    form->addRow(RadioButton2);
  }
  for (int i = 0; i < spec.condition_count; ++i) {
    auto* cond = new ConditionBox(spec.conditions[i].what, this);
    cond->label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    cond->box->setObjectName(QStringLiteral("dxButtonEdit%1").arg(i + 1));
    form->addRow(cond->label, cond->box);
    boxes_.append({spec.conditions[i], cond});
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  BitBtn1 = make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &PeriodPickerBase::okClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumWidth(300);
}

void PeriodPickerBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// Counts back from the login date, not from today's clock. With 30 days, a login on 31 March gives
// 1 March; with 0, the range starts and ends on the login date.
QDate PeriodPickerBase::start_default() const { return login_date.date().addDays(-spec_.start_days); }

void PeriodPickerBase::fill_empty_dates() {
  DateEdit1->setDateIfNone(start_default());
  DateEdit2->setDateIfNone(login_date.date());
}

// Clears the flag first, so that closing without 确定 reads as cancelled. Dates already entered are
// kept when the window is shown again, while the conditions go back to all.
void PeriodPickerBase::FormShow() {
  result_flag = 0;
  fill_empty_dates();
  for (int i = 0; i < boxes_.size(); ++i) set_all(i);
  DateEdit1->setFocus();
}

// Resets without emitting changed, unlike ConditionBox::set_all, which is the user's click on the
// label.
void PeriodPickerBase::set_all(int i) { boxes_[i].cond->reset(); }

void PeriodPickerBase::pick(int i) { boxes_[i].cond->pick(); }

QString condition_all_label(PeriodCondition what) { return QString::fromUtf8(kind_of(what).label); }
QString condition_all_text(PeriodCondition what) { return QString::fromUtf8(kind_of(what).all); }

// The label and the box are children of the parent window, not of this object, so the window can
// lay them out and owns all three. The box is read-only because a typed name would have no code to
// go with it.
ConditionBox::ConditionBox(PeriodCondition what, QWidget* parent) : QObject(parent), what_(what) {
  auto* l = new QToolButton(parent);
  l->setText(condition_all_label(what));
  l->setAutoRaise(true);
  l->setCursor(Qt::PointingHandCursor);
  label = l;
  box = new ui::ButtonEdit(parent);
  box->setReadOnly(true);
  box->setMinimumWidth(160);
  reset();
  connect(label, &QAbstractButton::clicked, this, &ConditionBox::set_all);
  connect(box, &ui::ButtonEdit::buttonClicked, this, &ConditionBox::pick);
}

// The answer goes into local variables first. If the picker is cancelled, the held code and its
// name stay as they were and changed is not emitted.
void ConditionBox::pick() {
  QString code, name;
  if (!pick_condition(what_, code_, code, name)) return;
  code_ = code;
  box->setText(name);
  emit changed();
}

void ConditionBox::set_all() {
  reset();
  emit changed();
}

// An empty code stands for all; the text in the box is only for display and is never handed to the
// caller.
void ConditionBox::reset() {
  code_.clear();
  box->setText(condition_all_text(what_));
}

// Returns true only if something was chosen; otherwise code and name are untouched. The picker
// must be modal, because its answer is read as soon as the call returns.
bool pick_condition(PeriodCondition what, const QString& held, QString& code, QString& name) {
  const ConditionKind& k = kind_of(what);
  para1.clear();
  // The goods picker opens on the item held.
  if (what == PeriodCondition::Goods) para2 = held;
  // Cleared beforehand so that a flag left by an earlier window is not taken for an answer.
  result_flag = 0;
  show_registered_window(QString::fromLatin1(k.picker));
  if (result_flag <= 0) return false;
  switch (k.slot) {
    case PickerSlot::Result:
      code = result1;
      name = result2;
      break;
    case PickerSlot::Partner:
      code = sel_dwbm;
      name = sel_dwmc;
      // Cleared once read, so that a later reader does not find this partner and take it for its
      // own answer.
      sel_dwbm.clear();
      sel_dwmc.clear();
      break;
    case PickerSlot::Warehouse:
      code = sel_ckbm;
      name = sel_ckmc;
      sel_ckbm.clear();
      sel_ckmc.clear();
      break;
  }
  // The calling window reports through the same flag. Left set, it would make cancelling that
  // window look like 确定.
  result_flag = 0;
  return true;
}

// Pickers opened from the condition boxes may have overwritten result1 and result2, so all results
// are written here, at the very end. Equal dates are accepted and mean a single day. Slots that
// the window does not use keep their old contents.
void PeriodPickerBase::okClick() {
  fill_empty_dates();
  if (DateEdit1->date() > DateEdit2->date()) {
    show_info(QStringLiteral("结束日期不能小于开始日期。  "));
    DateEdit1->setFocus();
    return;
  }
  result1 = DateEdit1->text();
  result2 = DateEdit2->text();
  // With Txzrq1, the first button gives "ys" and the second "yf".
  if (RadioButton1)
    result3 = QString::fromLatin1(spec_.choice_result[RadioButton1->isChecked() ? 0 : 1]);
  for (const Box& b : boxes_)
    if (QString* slot = result_slot(b.use.slot)) *slot = b.cond->code();
  // Set only after the checks have passed and the slots are filled, and before accept, since the
  // caller looks at it once the window has closed.
  result_flag = spec_.flag;
  accept();
}

// Only watches: the event is passed on, so the date box still handles losing the focus itself.
// okClick fills the dates again because 确定 can be triggered by Enter while a date box still has
// the focus.
bool PeriodPickerBase::eventFilter(QObject* o, QEvent* e) {
  // A date box left empty gets its default again.
  if (e->type() == QEvent::FocusOut && (o == DateEdit1 || o == DateEdit2)) fill_empty_dates();
  return QDialog::eventFilter(o, e);
}

namespace {
// The window is asked for inside the lambda, so registering creates none; that happens when the
// name is first shown.
template <class T>
void add(const char* name) {
  register_window_show(QString::fromLatin1(name), [] { window<T>()->exec(); });
}
}  // namespace

// Must run before one of these windows is opened by name. The strings are the keys callers pass to
// show_registered_window.
void register_condition_windows() {
  add<Txzrq>("Txzrq");
  add<Txzrq1>("Txzrq1");
  add<Txzrq2>("Txzrq2");
  add<Txzrq3>("Txzrq3");
  add<Txzrq4>("Txzrq4");
  add<Txzrq5>("Txzrq5");
  add<Txzrq6>("Txzrq6");
  add<Txzrqproject>("Txzrqproject");
  add<Txzsp>("Txzsp");
  add<Tbmcxtj>("Tbmcxtj");
}

}  // namespace shell

// These classes differ only in their table row. The name must match an entry of kPickers exactly,
// as row looks it up while the window is being constructed.
Txzrq::Txzrq(QWidget* parent) : PeriodPickerBase(shell::row("Txzrq"), parent) {}
Txzrq1::Txzrq1(QWidget* parent) : PeriodPickerBase(shell::row("Txzrq1"), parent) {}
Txzrq2::Txzrq2(QWidget* parent) : PeriodPickerBase(shell::row("Txzrq2"), parent) {}
Txzrq3::Txzrq3(QWidget* parent) : PeriodPickerBase(shell::row("Txzrq3"), parent) {}
Txzrq4::Txzrq4(QWidget* parent) : PeriodPickerBase(shell::row("Txzrq4"), parent) {}
Txzrq5::Txzrq5(QWidget* parent) : PeriodPickerBase(shell::row("Txzrq5"), parent) {}
Txzrq6::Txzrq6(QWidget* parent) : PeriodPickerBase(shell::row("Txzrq6"), parent) {}
Txzrqproject::Txzrqproject(QWidget* parent) : PeriodPickerBase(shell::row("Txzrqproject"), parent) {}
