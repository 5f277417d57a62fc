/*
 * Lists sales documents of one period with the part of each total that is invoiced and the part
 * still open. Showing the window runs FormShow, which copies the shared para1 and para2, puts the
 * selectors back to their first entry and has read() bind the period to the statement. Partner,
 * settlement and reversal are not part of that SQL: they go through row_filter, so changing them
 * replaces the filter and leaves the period alone. A new period comes back from the period window
 * in result1 and result2, is copied into para1 and para2, and starts again at FormShow.
 */
#include "ledgers/invoices/tkpcx.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ledgers/invoices/tbilltrace.h"
#include "masterdata/common/picker.h"
#include "masterdata/partners/partners.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace {

using views::Footer;

const QString kAllPartners = QStringLiteral("全部单位");

// The field names have to match the columns and aliases of kStatement; wkpje exists only there, as
// je minus kpje. The statement also selects id, hcbz and dwbm, which are not shown but are needed:
// id by recordsClick, the other two by row_filter.
const QVector<views::DocListColumn> kColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djlx", "单据类型", Footer::None, nullptr, 90},
    {"djbh", "编号", Footer::Count, nullptr, 150},
    {"dwmc", "往来单位", Footer::None, nullptr, 160},
    {"zy", "摘要", Footer::None, nullptr, 160},
    {"je", "总金额", Footer::Sum, "0.##"},
    {"kpje", "已开票金额", Footer::Sum, "0.##"},
    {"wkpje", "未开票金额", Footer::Sum, "0.##"}};

// The sales documents of the period whose partner is on file; the end date
// takes the whole day.
const QString kStatement = QStringLiteral(
    "select a.id,a.rq,a.djlx,a.djbh,a.hcbz,a.dwbm,b.dwmc,a.je,a.kpje,a.je-a.kpje as wkpje,a.zy,a.jsr "
    "from prindx a,wldwbm b where a.dwbm=b.dwbm and a.djlx in (4,5,7,8,29) and a.rq >= ? and a.rq < ? "
    "and a.draft=0");

}  // namespace

Tkpcx::Tkpcx(QWidget* parent) : DocListBase(QStringLiteral("Tkpcx"), QStringLiteral("销售开票查询"), kColumns, parent) {
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  const char* const captions[] = {"打印预览", "退出", "查看单据", "期间"};
  // Captions and members are paired by index, so both arrays keep the same order; entry 0 becomes
  // the object named Button1.
  QPushButton** buttons[] = {&Button1, &Button2, &Button3, &Button4};
  auto* buttonRow = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    *buttons[i] = shell::make_button(this, QStringLiteral("Button%1").arg(i + 1), QString::fromUtf8(captions[i]));
    buttonRow->addWidget(*buttons[i]);
  }
  buttonRow->addStretch();
  Label1 = new QLabel(QStringLiteral("全部单位："), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter catches the mouse release instead.
  Label1->installEventFilter(this);
  cxButtonEdit1 = new ui::ButtonEdit(this);
  cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
  cxButtonEdit1->setReadOnly(true);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({QStringLiteral("全部"), QStringLiteral("未开完票单据"), QStringLiteral("已开完票单据")});
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItems({QStringLiteral("全部"), QStringLiteral("未红冲的单据"), QStringLiteral("已红冲的单据")});
  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(cxButtonEdit1);
  top->addSpacing(20);
  top->addWidget(new QLabel(QStringLiteral("结算类型："), this));
  top->addWidget(ComboBox1);
  top->addSpacing(20);
  top->addWidget(new QLabel(QStringLiteral("红冲类型："), this));
  top->addWidget(ComboBox2);
  top->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttonRow);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);

  // A double click lists the row's invoices; Enter opens the document.
  disconnect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, &Tkpcx::recordsClick);
  connect(cxButtonEdit1, &ui::ButtonEdit::buttonClicked, this, &Tkpcx::partnerClick);
  // activated fires on a choice by the user, not on setCurrentIndex, so the resets in FormShow do
  // not run the filter before the new period is read.
  connect(ComboBox1, &QComboBox::activated, this, &Tkpcx::filter_changed);
  connect(ComboBox2, &QComboBox::activated, this, &Tkpcx::filter_changed);
  connect(Button1, &QPushButton::clicked, this, &Tkpcx::printClick);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button3, &QPushButton::clicked, this, &Tkpcx::viewClick);
  connect(Button4, &QPushButton::clicked, this, &Tkpcx::periodClick);
}

void Tkpcx::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; reacting to them would throw away the chosen partner and filters.
  if (!e->spontaneous()) FormShow();
}

bool Tkpcx::eventFilter(QObject* o, QEvent* e) {
  if (o == Label1 && e->type() == QEvent::MouseButtonRelease) {
    allPartners();
    return true;
  }
  return DocListBase::eventFilter(o, e);
}

// The order matters: read() uses start_, end_, partner_code and both drop-downs, so they are all
// set before it. As periodClick ends here too, a new period also drops the partner and the two
// filters.
void Tkpcx::FormShow() {
  place();
  start_ = para1;
  end_ = para2;
  reset_sort();
  partner_code.clear();
  cxButtonEdit1->setText(kAllPartners);
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(0);
  read();
  setWindowTitle(QStringLiteral("销售开票查询  期间") + start_ + QStringLiteral("至") + end_);
  dxDBGrid1->setFocus();
}

namespace {

// The two numbers are the drop-down positions, 0 adding no condition. A total of 100 with 60
// invoiced leaves wkpje 40 and passes for settled 1; with 100 invoiced it leaves 0 and passes for
// settled 2. Testing for a difference from 0 rather than for more than 0 keeps negative remainders
// among the open ones.
shell::ConditionSet row_filter(const QString& partner, int settled, int reversed) {
  using shell::Match;
  shell::ConditionSet f;
  // The statement fetches only kinds 4 and above, so this condition removes no row.
  f.add(QStringLiteral("djlx"), Match::AtLeast, 1);
  f.add(QStringLiteral("dwbm"), Match::Exact, partner);
  if (settled == 1) f.add(QStringLiteral("wkpje"), Match::Differs, 0.0);
  else if (settled == 2) f.add(QStringLiteral("wkpje"), Match::Exact, 0.0);
  if (reversed == 1) f.add(QStringLiteral("hcbz"), Match::Exact, 0);
  else if (reversed == 2) f.add(QStringLiteral("hcbz"), Match::Exact, 1);
  return f;
}

}  // namespace

void Tkpcx::read() {
  const QDate from = QDate::fromString(start_, QStringLiteral("yyyy-MM-dd"));
  const QDate to = QDate::fromString(end_, QStringLiteral("yyyy-MM-dd"));
  // The upper bound is exclusive and one day later: an end day of 31 March binds 1 April, so a
  // document saved on the evening of the 31st is still read.
  set_source(kStatement, {db::date_text(from), db::date_text(to.addDays(1))}, QStringLiteral("id"),
             row_filter(partner_code, ComboBox1->currentIndex(), ComboBox2->currentIndex()));
}

// Callers update partner_code or the drop-downs first, since the filter is rebuilt from their
// current state.
void Tkpcx::filter_changed() {
  set_filter(row_filter(partner_code, ComboBox1->currentIndex(), ComboBox2->currentIndex()), false);
}

void Tkpcx::partnerClick() {
  // A cancelled picker returns no value, and the previous partner with its code and name stays in
  // force.
  if (auto chosen = masterdata::run_picker(shell::window<Twldwbmcx>(), QString())) {
    partner_code = chosen->code;
    cxButtonEdit1->setText(chosen->name);
    filter_changed();
  }
  dxDBGrid1->setFocus();
}

void Tkpcx::allPartners() {
  partner_code.clear();
  cxButtonEdit1->setText(kAllPartners);
  filter_changed();
}

void Tkpcx::viewClick() { open_current(3); }

void Tkpcx::recordsClick() {
  if (empty()) return;
  Tbilltracelist* w = shell::window<Tbilltracelist>();
  // The date is handed over as the grid displays it, the other three as values of the current row;
  // the id is what identifies the document beyond its number.
  w->set_values(dxDBGrid1->cellText(current_row(), QStringLiteral("rq")), current_value(QStringLiteral("djbh")).toString(),
                current_value(QStringLiteral("djlx")).toString(), db::to_int64(current_value(QStringLiteral("id"))));
  w->exec();
  dxDBGrid1->setFocus();
}

void Tkpcx::periodClick() {
  // result_flag is shared between windows. Without clearing it, a value left from an earlier
  // dialog would make a cancelled choice look confirmed.
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq"));
  if (result_flag == 0) return;
  para1 = result1;
  para2 = result2;
  FormShow();
}

void Tkpcx::printClick() {
  const QString caption = windowTitle();
  // The title set by FormShow has its first 期 in 期间, so the text from there on is the period
  // without the window name. A title without it prints an empty period.
  const int at = caption.indexOf(QStringLiteral("期"));
  print(QStringLiteral("kpcx"), {{QStringLiteral("期间"), (at < 0 ? QString() : caption.mid(at)).left(200)}});
}
