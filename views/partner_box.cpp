/*
 * Keeps the chosen partner's code beside the text shown for it, and passes choices between windows
 * through the shared globals. Both the picker and the label end in set_partner, which updates code
 * and text before calling the window back. Each picker's result is read right after it returns,
 * before another window can overwrite it.
 */
#include "views/partner_box.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "platform/ui/buttonedit.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace views {
namespace {

const QString kAllPartners = QStringLiteral("全部单位");

}  // namespace

PartnerBox::PartnerBox(QWidget* parent) : QWidget(parent) {
  Label1 = new QToolButton(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setText(kAllPartners);
  Label1->setAutoRaise(true);
  Edit1 = new ui::ButtonEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  Edit1->setMinimumWidth(240);
  Edit1->setText(kAllPartners);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addStretch();
  connect(Edit1, &ui::ButtonEdit::buttonClicked, this, &PartnerBox::choose);
  connect(Label1, &QToolButton::clicked, this, [this] { set_partner(QString(), QString()); });
}

void PartnerBox::reset() {
  code_.clear();
  Edit1->setText(kAllPartners);
}

void PartnerBox::set_partner(const QString& code, const QString& name) {
  code_ = code;
  Edit1->setText(code.isEmpty() ? kAllPartners : name);
  // The callback may be unset, and calling an empty std::function throws.
  if (changed) changed();
}

void PartnerBox::choose() {
  para1.clear();
  // Zeroed before the picker opens, so that a result left by an earlier window is not taken for a
  // choice.
  result_flag = 0;
  show_registered_window(QStringLiteral("Twldwbmcx"));
  if (result_flag > 0) {
    // Copied and cleared first, because set_partner runs the window's own code, which then finds
    // no leftover selection in the globals.
    const QString code = sel_dwbm, name = sel_dwmc;
    sel_dwbm.clear();
    sel_dwmc.clear();
    set_partner(code, name);
  }
}

bool show_partner_ledger(const QString& dwbm, const QString& mode) {
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq1"));
  if (result_flag == 0) return false;
  // The period picker's results move into the ledger's parameters before it opens; the partner
  // takes the third place, so result3 goes to para4.
  para1 = result1;
  para2 = result2;
  para3 = dwbm;
  para4 = result3;
  para5 = mode;
  show_registered_window(QStringLiteral("Tysyfmxz"));
  return true;
}

}  // namespace views
