/*
 * Lists the overdue sales bills with one query, run when the application shows the dialog, with
 * the business date bound as the limit. Choosing a partner narrows the list through a filter on
 * dwbm and leaves the statement as it is. Closing the dialog also empties two shared parameters
 * for the window that follows.
 */
#include "ledgers/accounts/tcqys.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"
#include "views/partner_box.h"

namespace {

using views::Footer;

// The field names must be those the statement returns, including the computed ysje: je 1000 with
// ye 300 gives 700.
const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djbh", "编号", Footer::Count, nullptr, 150},
    {"dwmc", "往来单位", Footer::None, nullptr, 200},
    {"je", "销售金额", Footer::Sum, "0.##", 110},
    {"ysje", "已付金额", Footer::Sum, "0.##", 110},
    {"ye", "未付金额", Footer::Sum, "0.##", 110},
    {"skrq", "收款期限", Footer::None, nullptr, 90}};

// Due strictly before the business date: a bill due today is not overdue.
const QString kStatement = QStringLiteral(
    "select a.id,a.rq,a.djlx,a.djbh,a.dwbm,b.dwmc,a.je,a.je-a.ye as ysje,a.ye,a.skrq,a.hcbz "
    "from prindx a join wldwbm b on a.dwbm=b.dwbm "
    "where a.djlx=4 and a.hcbz=0 and a.ye>0 and a.skrq<? and a.draft=0");

}  // namespace

Tcqys::Tcqys(QWidget* parent)
    : DocListBase(QStringLiteral("Tcqys"), QStringLiteral("超期应收款查询"), kColumns, parent) {
  partner = new views::PartnerBox(this);
  partner->changed = [this] { partner_changed(); };
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("查看单据"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("打印预览"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("退出"));
  for (const char* f : {"rq", "skrq"}) dxDBGrid1->setDateField(QString::fromLatin1(f));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button3}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(partner);
  layout->addWidget(dxDBGrid1);
  connect(Button1, &QPushButton::clicked, this, [this] { open_current(3); });
  connect(Button2, &QPushButton::clicked, this, &Tcqys::printClick);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void Tcqys::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // A spontaneous show comes from the window system, such as restoring a minimized window; the
  // list and the partner choice are then kept.
  if (!e->spontaneous()) FormShow();
}

void Tcqys::FormShow() {
  place();
  partner->reset();
  reset_sort();
  // The date fills the statement's one placeholder, so the list follows the business date and not
  // the clock.
  set_source(kStatement, {db::date_text(login_date.date())});
  dxDBGrid1->setFocus();
}

void Tcqys::partner_changed() {
  shell::ConditionSet f;
  f.add(QStringLiteral("dwbm"), shell::Match::Exact, partner->code());
  set_filter(f, false);
}

void Tcqys::printClick() { print(QStringLiteral("cqys")); }

// QDialog's accept and reject both end in done, so the parameters are emptied by either.
void Tcqys::done(int r) {
  // The customer analysis shown next at start-up takes its own period when
  // it finds these empty.
  para1.clear();
  para2.clear();
  DocListBase::done(r);
}
