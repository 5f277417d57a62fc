/*
 * Lists partners with their receivable and payable netted to one side, and opens a partner's
 * ledger or details from the current row. Two things narrow the list in different ways: the
 * partner box goes into the statement through load, while the radio buttons become a filter on the
 * computed nonzero column. load passes that filter along, so a new partner choice does not lose
 * it.
 */
#include "ledgers/accounts/tysyf.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"
#include "views/partner_box.h"

namespace {

using views::Footer;

// qmys and qmyf are the netted figures of the statement below, not the stored ones: 500 against
// 200 shows 300 and 0, 200 against 500 shows 0 and 300.
const QVector<views::DocListColumn> kColumns = {
    {"dwbm", "单位编码", Footer::Text, "合计", 100},
    {"dwmc", "单位名称", Footer::Count, nullptr, 220},
    {"qmys", "应收金额", Footer::Sum, "#.##", 110},
    {"qmyf", "应付金额", Footer::Sum, "#.##", 110},
    {"dh", "电话", Footer::None, nullptr, 120},
    {"lxr", "联系人"}};

// Each partner's receivable and payable netted against each other (at the
// number rule's 6 decimals); `nonzero` tells the amount filter whether
// anything is left.
const QString kStatement = QStringLiteral(
    "select dwbm,dwmc,case when ce>=0 then ce else 0 end as qmys,case when ce>=0 then 0 else -ce end as qmyf,"
    "case when ce=0 then 0 else 1 end as nonzero,dh,lxr from "
    "(select dwbm,dwmc,round(qmys-qmyf,6) as ce,dh,lxr from wldwbm where zz=0%1) w");

}  // namespace

Tysyf::Tysyf(QWidget* parent) : DocListBase(QStringLiteral("Tysyf"), QStringLiteral("应收应付"), kColumns, parent) {
  // The rows are partners, not documents: the statement returns no kind and no reversed flag, so
  // the base gets no field names for them.
  list.kindField.clear();
  list.reversedField.clear();
  partner = new views::PartnerBox(this);
  partner->changed = [this] { load(); };
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("往来明细"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("往来对帐"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("单位详情"));
  Button4 = shell::make_button(this, QStringLiteral("Button4"), QStringLiteral("打印预览"));
  Button5 = shell::make_button(this, QStringLiteral("Button5"), QStringLiteral("退出"));
  RadioButton1 = new QRadioButton(QStringLiteral("全部"), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("金额为0"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3 = new QRadioButton(QStringLiteral("金额不为0"), this);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  // Set before the toggled signals are connected, so that building the dialog runs no filter.
  RadioButton1->setChecked(true);

  auto* top = new QHBoxLayout;
  top->addWidget(partner);
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) top->addWidget(r);
  top->addStretch();
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1);

  connect(Button1, &QPushButton::clicked, this, [this] { ledgerClick(QStringLiteral("mx")); });
  connect(Button2, &QPushButton::clicked, this, [this] { ledgerClick(QStringLiteral("dz")); });
  connect(Button3, &QPushButton::clicked, this, &Tysyf::detailsClick);
  connect(Button4, &QPushButton::clicked, this, &Tysyf::printClick);
  connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
  // A change of choice toggles two buttons, one off and one on; only the one switched on sets the
  // filter, so it runs once.
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) amount_filter_changed();
    });
}

void Tysyf::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // Restoring a minimized window arrives as a spontaneous show and must not reset the user's
  // choices.
  if (!e->spontaneous()) FormShow();
}

void Tysyf::FormShow() {
  place();
  partner->reset();
  reset_sort();
  if (RadioButton1->isChecked()) load();
  else RadioButton1->setChecked(true);  // reads through the filter's change
  dxDBGrid1->setFocus();
}

namespace {

// 全部 adds no condition; the other two compare the 0 or 1 that the statement computes after
// rounding, so a residue below 6 decimals counts as 0.
shell::ConditionSet amount_filter(const Tysyf* w) {
  shell::ConditionSet f;
  if (w->RadioButton2->isChecked()) f.add(QStringLiteral("nonzero"), shell::Match::Exact, 0);
  else if (w->RadioButton3->isChecked()) f.add(QStringLiteral("nonzero"), shell::Match::Exact, 1);
  return f;
}

}  // namespace

void Tysyf::load() {
  const bool one = !partner->code().isEmpty();
  // The placeholder and its value come and go together: without a partner code %1 becomes empty
  // and nothing is bound.
  set_source(kStatement.arg(one ? QStringLiteral(" and dwbm=?") : QString()),
             one ? QVariantList{partner->code()} : QVariantList{}, QStringLiteral("dwbm"), amount_filter(this));
}

void Tysyf::amount_filter_changed() { set_filter(amount_filter(this), false); }

void Tysyf::ledgerClick(const QString& mode) {
  if (empty()) return;
  views::show_partner_ledger(current_value(QStringLiteral("dwbm")).toString(), mode);
  dxDBGrid1->setFocus();
}

void Tysyf::detailsClick() {
  if (empty()) return;
  // Mode and partner code are set before the window is opened, since show_registered_window is
  // given only its name.
  open_mode = 3;
  para1 = current_value(QStringLiteral("dwbm")).toString();
  show_registered_window(QStringLiteral("Twldwbm1"));
  dxDBGrid1->setFocus();
}

void Tysyf::printClick() { print(QStringLiteral("ysyf")); }
