/*
 * Lists partners with their consignment balances in one dialog and, in a second, runs one
 * partner's documents with the amount left after each. The two are linked through shared
 * variables: a handler fills para1 to para3, opens a window by its registered name and reads any
 * answer from the result variables, so these must be copied before the next window or lookup
 * reuses them. Every programmatic showing starts afresh in FormShow, which builds the query again.
 * The ledger works its opening back from the present balance with the same rows_sql that lists the
 * documents, so both follow one set of conditions.
 */
#include "ledgers/consignment/twtkh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "views/consign_source.h"
#include "views/statwindow.h"

namespace {

using views::Footer;

// Twtmxz tests the same number, so costs are hidden from the same operators in both places.
constexpr int kCostRight = 28;
constexpr int kLayout = 284;

// The field names must match the columns of kCustomers. Its nonzero column has no entry here
// because it serves the amount filter and is not displayed.
const QVector<views::DocListColumn> kCustomerColumns = {
    {"dwbm", "单位编码", Footer::Text, "合计", 100},
    {"dwmc", "单位名称", Footer::Count, nullptr, 220},
    {"dxje", "未结算金额", Footer::Sum, "#.##", 110},
    {"cbje", "成本金额", Footer::Sum, "#.##", 110},
    {"dh", "电话", Footer::None, nullptr, 120},
    {"lxr", "联系人"}};

// Each partner in use with the sums of its balance rows (by the balances'
// partner index); `nonzero` tells the amount buttons whether either sum, at
// the number rule's 6 decimals, is left.
const QString kCustomers = QStringLiteral(
    "select dwbm,dwmc,dxje,cbje,case when round(dxje,6)=0 and round(cbje,6)=0 then 0 else 1 end as nonzero,dh,lxr from "
    "(select w.dwbm,w.dwmc,coalesce((select sum(t.dxje) from wtdxtz t where t.dwbm=w.dwbm),0) as dxje,"
    "%1 as cbje,w.dh,w.lxr from wldwbm w where w.zz=0) k");

// ye does not come from rows_sql but from balances(). It has no footer because adding up running
// balances gives no meaningful figure.
const QVector<views::DocListColumn> kLedgerColumns = {
    {"rq", "日期", Footer::Text, "合计", 90},
    {"djbh", "编号", Footer::Count, nullptr, 140},
    {"djlx", "单据类型", Footer::None, nullptr, 90},
    {"zy", "摘要", Footer::None, nullptr, 160},
    {"zjje", "增加金额", Footer::Sum, "0.##"},
    {"jsje", "减少金额", Footer::Sum, "0.##"},
    {"ye", "结算金额", Footer::None, nullptr}};

}  // namespace

// ---------------------------------------------------------------------------
// 委托代销客户结算查询

Twtkh::Twtkh(QWidget* parent)
    : DocListBase(QStringLiteral("Twtkh"), QStringLiteral("委托代销客户结算查询"), kCustomerColumns, parent) {
  // The rows are partners, not documents, and kCustomers returns neither a document kind nor a
  // reversal mark, so both field names are emptied.
  list.kindField.clear();
  list.reversedField.clear();
  // The three radio buttons share one parent, which is what makes Qt treat them as mutually
  // exclusive.
  RadioButton1 = new QRadioButton(QStringLiteral("全部"), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("金额为0"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3 = new QRadioButton(QStringLiteral("金额不为0"), this);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  // Done before the toggled handlers are connected, so no filter runs while the dialog is still
  // being built.
  RadioButton1->setChecked(true);
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("结算明细"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("单位详情"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("过滤"));
  Button4 = shell::make_button(this, QStringLiteral("Button4"), QStringLiteral("配置"));
  Button5 = shell::make_button(this, QStringLiteral("Button5"), QStringLiteral("打印预览"));
  Button6 = shell::make_button(this, QStringLiteral("Button6"), QStringLiteral("退出"));

  auto* top = new QHBoxLayout;
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) top->addWidget(r);
  top->addStretch();
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5, Button6}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1);

  connect(Button1, &QPushButton::clicked, this, &Twtkh::ledgerClick);
  connect(Button2, &QPushButton::clicked, this, &Twtkh::detailsClick);
  connect(Button3, &QPushButton::clicked, this, &Twtkh::filterClick);
  connect(Button4, &QPushButton::clicked, this, &Twtkh::layoutClick);
  connect(Button5, &QPushButton::clicked, this, &Twtkh::printClick);
  connect(Button6, &QPushButton::clicked, this, &QDialog::reject);
  // A change of choice fires toggled twice, once for the button going off and once for the one
  // going on. Acting on the latter alone applies the filter once.
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) amount_filter_changed();
    });
}

// Spontaneous show events come from the window system, for example on restoring a minimised
// window. Skipping them keeps the user's filter and position instead of reloading.
void Twtkh::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

bool Twtkh::checkcbjj() const { return shell::operator_has_right(account_db(), kCostRight); }

void Twtkh::FormShow() {
  place();
  costRight_ = checkcbjj();
  reset_sort();
  {
    // Checking the button would otherwise run amount_filter_changed on the previous source. The
    // button that goes off still signals, but its handler ignores the off state.
    const QSignalBlocker block(RadioButton1);
    RadioButton1->setChecked(true);
  }
  // Without the cost right the stored cost is not even queried, and nonzero then rests on dxje
  // alone: a partner with dxje 0 and cbje 50 gets 1 with the right and 0 without it.
  set_source(kCustomers.arg(costRight_ ? QStringLiteral("coalesce((select sum(t.cbje) from wtdxtz t where t.dwbm=w.dwbm),0)")
                                       : QStringLiteral("cast(0 as float)")),
             {}, QStringLiteral("dwbm"));
  show_init();
  dxDBGrid1->setFocus();
}

void Twtkh::show_init() { shell::show_init(dxDBGrid1, kLayout); }

// With 全部 checked no condition is added, and the empty set lifts the filter.
void Twtkh::amount_filter_changed() {
  shell::ConditionSet f;
  if (RadioButton2->isChecked()) f.add(QStringLiteral("nonzero"), shell::Match::Exact, 0);
  else if (RadioButton3->isChecked()) f.add(QStringLiteral("nonzero"), shell::Match::Exact, 1);
  set_filter(f, false);
}

bool Twtkh::filterClick() {
  // Cleared beforehand because these are shared: a flag left by an earlier window would make a
  // cancelled filter look confirmed.
  result_flag = 0;
  result_conditions = shell::ConditionSet();
  show_registered_window(QStringLiteral("Tbmcxtj"));
  dxDBGrid1->setFocus();
  if (result_flag == 0) return false;
  // The filter's code and name are the partners' own columns here.
  shell::ConditionSet f;
  for (const shell::Condition& c : result_conditions.items())
    f.add(c.field == QLatin1String("bm") ? QStringLiteral("dwbm") : QStringLiteral("dwmc"), c.match, c.value);
  set_filter(f, false);
  return true;
}

bool Twtkh::ledgerClick() {
  if (empty()) return false;
  // The picked dates arrive in result1 and result2 and must be moved to para1 and para2 before the
  // ledger opens, since its FormShow reads its parameters there and its name lookup reuses
  // result2.
  const QString dwbm = current_value(QStringLiteral("dwbm")).toString();
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq"));
  if (result_flag == 0) {
    dxDBGrid1->setFocus();
    return false;
  }
  para1 = result1;
  para2 = result2;
  para3 = dwbm;
  show_registered_window(QStringLiteral("Twtkhmxz"));
  dxDBGrid1->setFocus();
  return true;
}

void Twtkh::detailsClick() {
  if (empty()) return;
  open_mode = 3;
  para1 = current_value(QStringLiteral("dwbm")).toString();
  show_registered_window(QStringLiteral("Twldwbm1"));
  dxDBGrid1->setFocus();
}

void Twtkh::layoutClick() {
  shell::edit_layout(kLayout);
  show_init();
  dxDBGrid1->setFocus();
}

void Twtkh::printClick() {
  print(QStringLiteral("wtkh"));
  dxDBGrid1->setFocus();
}

// ---------------------------------------------------------------------------
// 委托代理结算明细

Twtkhmxz::Twtkhmxz(QWidget* parent)
    : LedgerBase(QStringLiteral("Twtkhmxz"), QStringLiteral("委托代理结算明细"), kLedgerColumns, parent) {
  resize(820, 520);
  dxDBGrid1->setDateField(QStringLiteral("rq"));
  // The running amount, as a number.
  dxDBGrid1->setDisplayMask(QStringLiteral("ye"), QStringLiteral("0.##"));
}

void Twtkhmxz::showEvent(QShowEvent* e) {
  LedgerBase::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// Values are appended in the order of the question marks: kinds, partner, start, then the end if
// wanted. A new condition must keep text and values in step. je goes unchanged into one column by
// the sign of its kind, so a je of -50 in a raising kind shows as an increase of -50.
QString Twtkhmxz::rows_sql(QVariantList& values, bool toEnd) const {
  // The four consignment kinds, each sought with the partner in the
  // receivables index (djlx, draft, dwbm …).
  QStringList kinds;
  for (const views::ConsignSource& s : views::kConsignSources) {
    kinds << QStringLiteral("?");
    values << s.kind;
  }
  const QString sign = views::consign_sign(QStringLiteral("djlx"));
  QString sql = QStringLiteral(
                    "select id,djlx,hcbz,rq,djbh,zy,je,case when %1>0 then je else 0 end as zjje,"
                    "case when %1<0 then je else 0 end as jsje from prindx "
                    "where djlx in (%2) and draft=0 and dwbm=? and rq>=?")
                    .arg(sign, kinds.join(QLatin1Char(',')));
  values << p_.partner << views::period_start(p_.start);
  // The bound is below the day after the end, not up to the end itself, so a document stamped in
  // the afternoon of the last day is still listed.
  if (toEnd) {
    sql += QStringLiteral(" and rq<?");
    values << views::day_after(p_.end);
  }
  return sql;
}

// Each row adds its increase less its decrease: from an opening of 100, an increase of 30 and a
// decrease of 50 give 130 and then 80.
QVector<views::Balance> Twtkhmxz::balances() const {
  return {{QStringLiteral("ye"), QStringLiteral("lb_r.zjje-lb_r.jsje"), true}};
}

void Twtkhmxz::FormShow() {
  if (mainform) move(mainform->geometry().center() - rect().center());
  // Copied first, because rows_sql reads p_ and the shared parameters may change while the window
  // is open.
  p_ = Params{para1, para2, para3};
  setWindowTitle(QStringLiteral("委托代理结算明细 期间") + p_.start + QStringLiteral("至") + p_.end);
  // A successful lookup leaves the name in result2. When the code is not found the name is
  // emptied, so no earlier partner's name stays.
  partnerName_ = lookup_code_name(QStringLiteral("wldw"), p_.partner, QStringLiteral("bm")) ? result2 : QString();
  Label1->setText(QStringLiteral("单位名称：") + partnerName_);

  // The unsettled amount of now less every document from the start date on.
  double opening = 0;
  // Example: 120 now, with +50 and -10 in the period and -20 after it, is a net movement of 20 and
  // an opening of 100. The listed rows then end at 140, the amount before the later -20.
  try {
    opening = db::to_double(
        account_db().scalar(QStringLiteral("select sum(dxje) from wtdxtz where dwbm=?"), {p_.partner}));
    QVariantList moved;
    opening -= db::to_double(account_db().scalar(
        QStringLiteral("select sum(m.zjje-m.jsje) from (%1) m").arg(rows_sql(moved, false)), moved));
  } catch (const db::DbError&) {
    // If the second query fails, opening already holds the present amount, which is not an
    // opening, so it is discarded.
    opening = 0;
  }
  QVariantList values;
  const QString sql = rows_sql(values);
  set_opening(QStringLiteral("期初结算金额：") + text::plain_number(opening), opening);
  set_rows(sql, values, QStringLiteral("id"));
  dxDBGrid1->setFocus();
}

void Twtkhmxz::Button1Click() {
  // The printed period is taken from the window title, so a change to the title text in FormShow
  // also affects the print.
  print(QStringLiteral("wtkhmxz"),
        {{QStringLiteral("小标题"), partnerName_}, {QStringLiteral("期间"), views::period_variable(windowTitle())}});
  dxDBGrid1->setFocus();
}
