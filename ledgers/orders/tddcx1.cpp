/*
 * Asks for the conditions of the order list and turns the filled boxes into a condition set. The
 * caller puts the order kind in para1 before showing the window; shown() takes it up and offers a
 * default period. add_conditions() then writes the kind, dates, codes and completion into the set
 * and leaves the kind in result2, where Tddcx reads it. Enter leads from box to box through three
 * routes: the event filter here, the pickers' next_focus, and enter_next() for the text boxes.
 */
#include "ledgers/orders/tddcx1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "shell/frame/picker_field.h"
#include "shell/shared_state.h"

Tddcx1::Tddcx1(QWidget* parent)
    : QueryConditionsBase({{"djbh", "单据编号：", "Edit1", 20, true, true, 4}, {"zy", "摘要：", "Edit2", 60, true, true, 5}},
                          parent) {
  setObjectName(QStringLiteral("Tddcx1"));
  Edit1 = box(0);
  Edit2 = box(1);
  auto date_box = [this](const char* name) {
    auto* d = new ui::DateEdit(this);
    d->setObjectName(QString::fromLatin1(name));
    // The filter lets eventFilter() handle Enter in the date boxes. The name boxes made below get
    // none, as their pickers set the next focus themselves.
    d->installEventFilter(this);
    return d;
  };
  auto name_box = [this](const char* name) {
    auto* e = new ui::ButtonEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  dxDateEdit1 = date_box("dxDateEdit1");
  dxDateEdit2 = date_box("dxDateEdit2");
  cxButtonEdit1 = name_box("cxButtonEdit1");
  cxButtonEdit2 = name_box("cxButtonEdit2");
  dxDateEdit3 = date_box("dxDateEdit3");
  dxDateEdit4 = date_box("dxDateEdit4");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({QStringLiteral("全部"), QStringLiteral("未完成"), QStringLiteral("已完成")});
  ComboBox1->installEventFilter(this);

  QGridLayout* g = fields();
  // Rows 4 and 5 are left out here because the number and memo boxes given to the base constructor
  // carry 4 and 5.
  const struct {
    int row;
    const char* caption;
    QWidget* w;
  } rows[] = {{0, "单据日期从：", dxDateEdit1}, {1, "至：", dxDateEdit2},          {2, "往来单位：", cxButtonEdit1},
              {3, "经手人：", cxButtonEdit2},    {6, "到货日期从：", dxDateEdit3}, {7, "至：", dxDateEdit4},
              {8, "完成状态：", ComboBox1}};
  for (const auto& r : rows) {
    g->addWidget(new QLabel(QString::fromUtf8(r.caption), this), r.row, 0);
    g->addWidget(r.w, r.row, 1);
  }
  resize(360, 360);

  partner = new shell::PickerField(
      cxButtonEdit1, {QStringLiteral("wldw"), QStringLiteral("Twldwbmcx"), shell::PickerSlot::Partner}, this);
  // The partner picker's answer is taken here, not left for the next window.
  partner->store = [](const QString&, const QString&) {
    sel_dwbm.clear();
    sel_dwmc.clear();
  };
  partner->next_focus = [this] { return static_cast<QWidget*>(cxButtonEdit2); };
  handler = new shell::PickerField(cxButtonEdit2, {QStringLiteral("ygbm"), QStringLiteral("Tygbmcx")}, this);
  handler->next_focus = [this] { return static_cast<QWidget*>(Edit1); };

  // 确定 answers with the order query's own flag.
  disconnect(BitBtn1, nullptr, this, nullptr);
  connect(BitBtn1, &QPushButton::clicked, this, &Tddcx1::ok);
}

void Tddcx1::ok() {
  okClick();
  // Set after okClick(), so that 2 is the value the caller finds.
  result_flag = 2;
}

// Only empty date boxes are filled, so a period chosen earlier survives the next showing. The
// default counts from the login date, not the clock: a login on 31 March offers 1 March to 31
// March. The delivery dates get no default and so restrict nothing until they are filled.
void Tddcx1::shown() {
  order_kind = para1.trimmed();
  const QDate today = login_date.date();
  if (dxDateEdit1->isEmpty()) dxDateEdit1->setDate(today.addDays(-30));
  if (dxDateEdit2->isEmpty()) dxDateEdit2->setDate(today);
  dxDateEdit1->setFocus();
}

// Box 0 is the number and leads to the memo; the memo leads to the confirm button.
QWidget* Tddcx1::enter_next(int box) { return box == 0 ? static_cast<QWidget*>(Edit2) : BitBtn1; }

bool Tddcx1::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      QWidget* next = nullptr;
      if (o == dxDateEdit1) next = dxDateEdit2;
      else if (o == dxDateEdit2) next = BitBtn1;
      else if (o == dxDateEdit3) next = dxDateEdit4;
      else if (o == dxDateEdit4) next = ComboBox1;
      else if (o == ComboBox1) next = BitBtn1;
      if (next) {
        next->setFocus();
        // Returning true stops the key here, so the box that had the focus does not handle Enter
        // as well.
        return true;
      }
    }
  }
  return QueryConditionsBase::eventFilter(o, e);
}

void Tddcx1::add_conditions(shell::ConditionSet& set) {
  using shell::Match;
  set.add(QStringLiteral("djlx"), Match::Exact, order_kind.toInt());
  // End dates take the whole day, whatever time a row carries.
  if (dxDateEdit1->date().isValid()) set.add(QStringLiteral("rq"), Match::AtLeast, db::date_text(dxDateEdit1->date()));
  // An end date of 31 March becomes rq below 1 April, so an order stored at 18:00 on the 31st is
  // still found.
  if (dxDateEdit2->date().isValid())
    set.add(QStringLiteral("rq"), Match::Below, db::date_text(dxDateEdit2->date().addDays(1)));
  if (dxDateEdit3->date().isValid())
    set.add(QStringLiteral("jhrq"), Match::AtLeast, db::date_text(dxDateEdit3->date()));
  if (dxDateEdit4->date().isValid())
    set.add(QStringLiteral("jhrq"), Match::Below, db::date_text(dxDateEdit4->date().addDays(1)));
  // Held codes are the records' own codes: compared as stored.
  set.add(QStringLiteral("dwbm"), Match::Exact, partner->code());
  set.add(QStringLiteral("jsr"), Match::Exact, handler->code());
  // Entry 0 (全部) adds no condition; 未完成 is entry 1 and asks for wcbz 0, 已完成 is entry 2 and asks
  // for wcbz 1.
  if (ComboBox1->currentIndex() > 0) set.add(QStringLiteral("wcbz"), Match::Exact, ComboBox1->currentIndex() - 1);
  result2 = order_kind;
}
